/*
 * Finds fonts by name in a font bundle and measures them with Pango. The bundle holds a table that
 * maps names to family, weight and style, and a folder of faces; loaded() reads both on first use
 * into one registry for the whole process, which pangoLock() guards. fontWithName looks a name up
 * there, makes the Font, reads its metrics and caches it, and the system font functions only
 * translate a kind into such a name. The detail functions share the same font map and context
 * settings with the text layout code.
 */
#include "ui/Font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "PangoSupport.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/PropertyList.h"

namespace ui {

namespace {

constexpr const char* kFontsFolder = "Fonts";
constexpr const char* kFontTableFile = "FontNames.plist";

struct FaceEntry {
    std::string family;
    FontWeight weight{FontWeight::Regular};
    bool italic{false};
};

// What the font bundle holds: the table and the font map over its faces.
struct FontRegistry {
    // Cleared by setFontBundlePath, which makes the next call of loaded() rebuild the members that
    // depend on the folder.
    bool loaded{false};
    std::string explicitPath;  // set by setFontBundlePath; empty: the main bundle
    std::string path;          // the folder loaded
    std::map<std::string, FaceEntry> faces;
    std::map<std::string, std::string> systemFonts;  // "regular" / "bold" / "italic" -> font name
    PangoFontMap* fontMap{nullptr};
    // Fonts made so far, by name and size: fonts are immutable, and reading a face's metrics costs a Pango
    // context and two layouts, too much for code that asks for its font at every drawing or cell.
    std::map<std::pair<std::string, Float>, FontPtr> fonts;
};

FontRegistry& fontRegistry() {
    static auto* r = new FontRegistry;  // lives for the whole process
    return *r;
}

const std::map<std::string, FontWeight>& weightNames() {
    static const std::map<std::string, FontWeight> names = {
        {"ultralight", FontWeight::UltraLight}, {"light", FontWeight::Light},       {"regular", FontWeight::Regular},
        {"medium", FontWeight::Medium},         {"semibold", FontWeight::Semibold}, {"bold", FontWeight::Bold},
        {"heavy", FontWeight::Heavy},
    };
    return names;
}

PangoWeight pangoWeight(FontWeight w) {
    switch (w) {
        case FontWeight::UltraLight:
            return PANGO_WEIGHT_ULTRALIGHT;
        case FontWeight::Light:
            return PANGO_WEIGHT_LIGHT;
        case FontWeight::Regular:
            return PANGO_WEIGHT_NORMAL;
        case FontWeight::Medium:
            return PANGO_WEIGHT_MEDIUM;
        case FontWeight::Semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::Bold:
            return PANGO_WEIGHT_BOLD;
        case FontWeight::Heavy:
            return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

void loadTable(FontRegistry& r) {
    // Emptied before reading, so after a failed read the tables are empty and lookups by name
    // return null instead of answering from the previous bundle.
    r.faces.clear();
    r.systemFonts.clear();
    const std::string tablePath = ns::appendingPathComponent(r.path, kFontTableFile);
    ns::Error error;
    std::optional<ns::Value> root = ns::PropertyList::readFile(tablePath, &error);
    if (!root || !root->isDictionary()) {
        ns::NSLog("Font: no readable font table at " + tablePath);
        return;
    }
    for (const auto& [key, entry] : (*root)["FontNames"].dictionary()) {
        if (!key.isString() || !entry.isDictionary()) continue;
        FaceEntry face;
        face.family = entry["family"].stringValue();
        auto w = weightNames().find(entry["weight"].stringValue());
        // An unknown weight or a missing family costs just this entry; the remaining ones are
        // still read.
        if (face.family.empty() || w == weightNames().end()) {
            ns::NSLog("Font: ignoring the malformed table entry " + key.string());
            continue;
        }
        face.weight = w->second;
        // Any style other than "italic", a missing one included, counts as upright.
        face.italic = entry["style"].stringValue() == "italic";
        r.faces[key.string()] = face;
    }
    // The names are not checked against the faces here; fontWithName does that when the font is
    // asked for.
    for (const auto& [key, name] : (*root)["SystemFonts"].dictionary())
        if (key.isString() && name.isString()) r.systemFonts[key.string()] = name.string();
}

// Folder paths are placed inside an XML document, where a folder called "R&D" would otherwise make
// the configuration unparsable.
std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A font configuration that knows only the faces of the folder: no system folders, no user configuration. Its
// cache goes to the application's caches folder (never the user's home).
FcConfig* privateConfig(const std::string& folder) {
    bool isDirectory = false;
    if (!ns::FileManager::defaultManager().fileExists(folder, &isDirectory) || !isDirectory) {
        // Only logged: the configuration is still built.
        ns::NSLog("Font: the font folder " + folder + " is missing");
    }
    const std::string cache =
        ns::appendingPathComponent(ns::FileManager::defaultManager().cachesDirectory(), "fontconfig");
    const std::string xml = "<?xml version=\"1.0\"?><fontconfig><dir>" + xmlEscaped(folder) + "</dir><cachedir>" +
                            xmlEscaped(cache) + "</cachedir></fontconfig>";
    // The caller owns the result and has to destroy it. A parse or build failure is logged and the
    // configuration returned all the same, so null means only that creation failed.
    FcConfig* config = FcConfigCreate();
    if (!config) return nullptr;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
        ns::NSLog("Font: cannot register the fonts of " + folder);
    }
    return config;
}

// Loads the table and the font map of the current font bundle when not done yet. Under pangoLock().
FontRegistry& loaded() {
    FontRegistry& r = fontRegistry();
    if (r.loaded) return r;
    r.path = r.explicitPath.empty() ? ns::Bundle::main()->bundlePath() : r.explicitPath;
    // Cached fonts were measured with the previous folder's faces. Fonts still held elsewhere stay
    // alive through their own shared pointers.
    r.fonts.clear();
    loadTable(r);
    if (r.fontMap) g_object_unref(r.fontMap);
    // The FreeType kind is asked for because the fontconfig cast below needs a font map based on
    // it.
    r.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    FcConfig* config = privateConfig(ns::appendingPathComponent(r.path, kFontsFolder));
    if (config) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(r.fontMap), config);
        FcConfigDestroy(config);  // the font map holds its own reference
    }
    // At 72 dots per inch one point equals one layout unit, so font sizes and view coordinates use
    // the same scale. applyContextOptions sets the same value on each context.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(r.fontMap), 72.0);
    r.loaded = true;
    return r;
}

std::string formatted(const char* format, double value) {
    char buffer[64];
    // snprintf never writes past the buffer; a longer result would be cut to 63 characters.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

namespace detail {

// Recursive, so a thread that already holds it can call functions that lock it again. It is never
// deleted, which keeps it usable during exit.
std::recursive_mutex& pangoLock() {
    static auto* m = new std::recursive_mutex;
    return *m;
}

// Takes no lock itself, so the caller must hold pangoLock(). The pointer is borrowed: the registry
// drops its reference when the bundle is reloaded.
PangoFontMap* fontMap() { return loaded().fontMap; }

// Hinting is off and glyph positions are not rounded, so text measures do not snap to the pixel
// grid. Measuring and drawing must use the same options, or the text would not fit the sizes
// computed for it.
void applyContextOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72.0);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLanguage* language = pango_language_from_string("en");
    pango_context_set_language(context, language);
}

PangoContext* newContext() {
    // The caller owns the new context and releases it with g_object_unref, as readMetrics does.
    PangoContext* context = pango_font_map_create_context(fontMap());
    applyContextOptions(context);
    return context;
}

std::string fontBundlePath() {
    std::lock_guard lock(pangoLock());
    // May load the whole bundle when nothing has used it yet.
    return loaded().path;
}

}  // namespace detail

// Sets up the description only. The metrics are not read here, so the functions that make fonts
// call readMetrics before handing one out.
Font::Font(std::string name, std::string family, FontWeight weight, bool italic, Float size)
    : m_name(std::move(name)), m_family(std::move(family)), m_weight(weight), m_italic(italic), m_pointSize(size) {
    // Kept as text, made once: the drawing code asks for it at every layout.
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, m_family.c_str());
    pango_font_description_set_weight(d, pangoWeight(m_weight));
    pango_font_description_set_style(d, m_italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango counts in units of 1/1024, so a size of 17 becomes 17408. Being absolute, it is not
    // scaled by the resolution.
    pango_font_description_set_absolute_size(d, m_pointSize * PANGO_SCALE);
    char* text = pango_font_description_to_string(d);
    m_pangoDescription = text;
    g_free(text);
    pango_font_description_free(d);
}

void Font::setFontBundlePath(const std::string& path) {
    std::lock_guard lock(detail::pangoLock());
    FontRegistry& r = fontRegistry();
    r.explicitPath = path;
    r.loaded = false;  // the font map is rebuilt on next use; contexts made earlier keep the old one alive
}

FontPtr Font::fontWithName(const std::string& name, Float size) {
    // Rejected before the cache is touched: a NaN in a key would break the ordering the map relies
    // on.
    if (!std::isfinite(size) || size <= 0) {
        ns::NSLog("Font: no font \"" + name + "\" at the size " + formatted("%g", size));
        return nullptr;
    }
    std::lock_guard lock(detail::pangoLock());
    FontRegistry& r = loaded();
    auto it = r.faces.find(name);
    if (it == r.faces.end()) {
        ns::NSLog("Font: unknown font name \"" + name + "\"");
        return nullptr;
    }
    // The size must match exactly: 17 and 17.5 are separate entries. Callers that hit the cache
    // share one Font object.
    if (auto cached = r.fonts.find({name, size}); cached != r.fonts.end()) return cached->second;
    auto font = std::make_shared<Font>(name, it->second.family, it->second.weight, it->second.italic, size);
    font->readMetrics();
    // An ascender of zero or less is taken as a sign that the face did not load. Such a font is
    // not cached, so the next request tries again and logs again.
    if (font->m_ascender <= 0) {
        ns::NSLog("Font: the face of \"" + name + "\" cannot be loaded");
        return nullptr;
    }
    r.fonts.emplace(std::make_pair(name, size), font);
    return font;
}

namespace {
// Translates "regular", "bold" or "italic" through the table into a font name. Null comes back
// when the table lacks the kind or the name it gives cannot be made into a font.
FontPtr systemFont(const char* kind, Float size) {
    std::string name;
    {
        std::lock_guard lock(detail::pangoLock());
        FontRegistry& r = loaded();
        auto it = r.systemFonts.find(kind);
        if (it == r.systemFonts.end()) {
            ns::NSLog(std::string("Font: the font table names no ") + kind + " system font");
            return nullptr;
        }
        name = it->second;
    }
    return Font::fontWithName(name, size);
}
}  // namespace

FontPtr Font::systemFontOfSize(Float size) { return systemFont("regular", size); }
FontPtr Font::boldSystemFontOfSize(Float size) { return systemFont("bold", size); }
FontPtr Font::italicSystemFontOfSize(Float size) { return systemFont("italic", size); }

std::vector<std::string> Font::fontNames() {
    std::lock_guard lock(detail::pangoLock());
    std::vector<std::string> names;
    // The faces sit in a std::map, so the names come out sorted.
    for (const auto& [name, face] : loaded().faces) names.push_back(name);
    return names;
}

FontPtr Font::fontWithSize(Float size) const {
    if (!std::isfinite(size) || size <= 0) return nullptr;
    // Built from this font's own attributes, without looking up the name or using the cache. Each
    // call therefore makes a new object and measures it anew, so repeated requests are cheaper
    // through fontWithName.
    auto font = std::make_shared<Font>(m_name, m_family, m_weight, m_italic, size);
    std::lock_guard lock(detail::pangoLock());
    font->readMetrics();
    return font;
}

FontPtr Font::fontWithWeight(FontWeight weight, bool italic) const {
    // Nothing to change, so the same object is returned. The const cast is needed because this
    // method is const while FontPtr is not.
    if (weight == m_weight && italic == m_italic)
        return std::const_pointer_cast<Font>(std::static_pointer_cast<const Font>(shared_from_this()));
    std::string best;
    std::size_t bestShared = 0;
    {
        std::lock_guard lock(detail::pangoLock());
        for (const auto& [name, face] : loaded().faces) {
            if (face.family != m_family || face.weight != weight || face.italic != italic) continue;
            // Counts the leading characters the two names share, to choose among faces that agree
            // in family, weight and slant. Starting from "Foo-Regular", "Foo-Bold" shares 4 and
            // "FooText-Bold" shares 3, so the first is taken.
            std::size_t shared = 0;
            while (shared < name.size() && shared < m_name.size() && name[shared] == m_name[shared]) ++shared;
            // The comparison is strict, so on a tie the name that sorts first is kept.
            if (best.empty() || shared > bestShared) best = name, bestShared = shared;
        }
    }
    return best.empty() ? nullptr : fontWithName(best, m_pointSize);
}

// Fills in the metrics through a temporary Pango context. It takes no lock, so the caller must
// hold pangoLock(); newContext may also load the bundle.
void Font::readMetrics() {
    PangoContext* context = detail::newContext();
    PangoFontDescription* d = pango_font_description_from_string(pangoDescription().c_str());
    PangoFontMetrics* metrics = pango_context_get_metrics(context, d, nullptr);
    const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    const double height = pango_font_metrics_get_height(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);

    // Cap and x heights: the ink tops of "H" and "x" above the baseline.
    auto inkTop = [&](const char* text) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, d);
        pango_layout_set_text(layout, text, -1);
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        const double baseline = pango_layout_get_baseline(layout);
        g_object_unref(layout);
        // Pango's y grows downward from the top of the layout. With the baseline at 15 and the ink
        // starting at 5, the letter is 10 high.
        return (baseline - ink.y) / double(PANGO_SCALE);
    };
    m_capHeight = inkTop("H");
    m_xHeight = inkTop("x");
    pango_font_description_free(d);
    g_object_unref(context);

    m_ascender = ascent;
    // Stored as a negative number, a distance below the baseline: a descent of 4 gives -4.
    m_descender = -descent;
    // The part of Pango's line height that ascent and descent do not cover. Ascent 12, descent 4
    // and height 18 give a leading of 2 and a line height of 18; a height of 0 gives no leading
    // and a line height of 16.
    m_leading = std::max(0.0, height - (ascent + descent));
    m_lineHeight = ascent + descent + m_leading;
}

bool Font::isEqual(const ns::Object& other) const {
    auto* f = dynamic_cast<const Font*>(&other);
    return f && f->m_name == m_name && f->m_pointSize == m_pointSize;
}

// Uses the same two fields as isEqual, so equal fonts have equal hashes. A field added to one must
// not break that rule in the other.
std::size_t Font::hash() const { return std::hash<std::string>()(m_name) ^ std::hash<double>()(m_pointSize); }

std::string Font::description() const {
    // Indexed by the numeric value of FontWeight, so the order and length of this list have to
    // follow the enum.
    static const char* weights[] = {"100", "300", "normal", "500", "600", "bold", "800"};
    return "<UICTFont> font-family: \"" + m_name + "\"; font-weight: " + weights[static_cast<int>(m_weight)] +
           "; font-style: " + (m_italic ? "italic" : "normal") + "; font-size: " + formatted("%.2f", m_pointSize) +
           "pt";
}

const ns::Class& Font::staticClass() {
    static const ns::Class cls("UIFont", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Font::objectClass() const { return staticClass(); }

// Compares what is drawn, not the name: two names for the same family, weight, slant and size are
// equal here but not for isEqual. Two null fonts are equal, a null and a real one are not.
bool fontsEqual(const FontPtr& a, const FontPtr& b) {
    if (a == b) return true;
    return a && b && a->pointSize() == b->pointSize() && a->pangoDescription() == b->pangoDescription();
}

}  // namespace ui
