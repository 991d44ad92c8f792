// Fonts of the user-interface stand-in: a face (by the platform's font name) at a point size, with its metrics.
//
// The faces come from the application bundle only: its "Fonts" folder is registered in a private font
// configuration (nothing of the machine's own fonts is visible), and the bundle's "FontNames.plist" maps the font
// names the screens use ("HelveticaNeue-Bold", "Arial" ...) to a shipped family, weight and style. So the same
// text measures the same on every machine. The bundle is the main bundle as it is at the first use of a font,
// unless setFontBundlePath names another (the built bundle, for tests and the hosts).
//
// A font is an immutable object held as FontPtr (std::shared_ptr<Font>); a null FontPtr is "no font" (nil). Being an
// ns::Object, it can stand in an ns::Value (the font attribute of attributed text). Metrics are read once, when
// the font is made. Fonts may be made and read from any thread (the font registry is locked).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ui/Geometry.h"

namespace ui {

class Font;
using FontPtr = std::shared_ptr<Font>;

enum class FontWeight { UltraLight, Light, Regular, Medium, Semibold, Bold, Heavy };

class Font : public ns::Object {
public:
    // The font of that name at the size (points, above 0), or null with a log line when the name is not in the font
    // table, the size is not a positive finite number, or the face cannot be loaded. The same name and size answer
    // the same (shared, immutable) font until the font bundle changes.
    static FontPtr fontWithName(const std::string& name, Float size);
    // The system fonts at the size (the table's "SystemFonts" entries); null only when the bundle has no fonts.
    static FontPtr systemFontOfSize(Float size);
    static FontPtr boldSystemFontOfSize(Float size);
    static FontPtr italicSystemFontOfSize(Float size);
    // The font names of the table, sorted.
    static std::vector<std::string> fontNames();

    // Where fonts come from: the bundle folder holding "Fonts/" and "FontNames.plist". Empty goes back to the main
    // bundle. Fonts made earlier keep their metrics; later ones come from the new folder. Thread-safe.
    static void setFontBundlePath(const std::string& path);

    // The same face at another size; null for a size that is not positive.
    FontPtr fontWithSize(Float size) const;
    // The face of the same family with the weight and style, at this size, as the font table names it (a name
    // that begins like this font's is preferred: "Arial" gives "Arial-BoldMT"); null when the table has none.
    FontPtr fontWithWeight(FontWeight weight, bool italic) const;

    const std::string& fontName() const { return m_name; }
    // The shipped family that renders it ("DejaVu Sans").
    const std::string& familyName() const { return m_family; }
    FontWeight weight() const { return m_weight; }
    bool isItalic() const { return m_italic; }
    Float pointSize() const { return m_pointSize; }
    // Above the baseline (positive).
    Float ascender() const { return m_ascender; }
    // Below the baseline (negative, as the platform answers it).
    Float descender() const { return m_descender; }
    Float capHeight() const { return m_capHeight; }
    Float xHeight() const { return m_xHeight; }
    // The extra space between lines that the face asks for (0 or more).
    Float leading() const { return m_leading; }
    // ascender - descender + leading: the height of one line of text.
    Float lineHeight() const { return m_lineHeight; }

    // The face as Pango describes it ("DejaVu Sans Bold Italic 12px"); for the drawing code. Made once, with the
    // font.
    const std::string& pangoDescription() const { return m_pangoDescription; }

    // Equal when name and size are equal.
    bool isEqual(const ns::Object& other) const override;
    std::size_t hash() const override;
    // "<UICTFont> font-family: "HelveticaNeue"; font-weight: normal; font-style: normal; font-size: 12.00pt"
    std::string description() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Use the factories; public for make_shared.
    Font(std::string name, std::string family, FontWeight weight, bool italic, Float size);

private:
    void readMetrics();

    std::string m_name;
    std::string m_family;
    FontWeight m_weight{FontWeight::Regular};
    bool m_italic{false};
    Float m_pointSize{0};
    Float m_ascender{0};
    Float m_descender{0};
    Float m_capHeight{0};
    Float m_xHeight{0};
    Float m_leading{0};
    Float m_lineHeight{0};
    std::string m_pangoDescription;
};

// Whether the two draw alike: the same font, or fonts of one size and description (none is like none).
bool fontsEqual(const FontPtr& a, const FontPtr& b);

}  // namespace ui
