// What the consent texts' tests share: the consent records' database (stores S1 and S2 in Greece, S9 in Cyprus,
// the session at S1, English selected), the skins, string files and fonts of the application bundle, a window in a
// skin and a device form whose pictures go to build/screens/consent/, and a reading of a status text as one line of
// "<mark> <text>" per status line, the mark telling the icon's colour: "+" green, "x" red, "@" the ways' colour,
// "-" no icon.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ConsentTestSupport.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/AttributedString.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "ui/Color.h"
#include "ui/TextAttributes.h"

namespace consenttexts {

class ConsentScreenWindow : public testsupport::ScreenWindow {
public:
    ConsentScreenWindow() : ScreenWindow("consent") {}
};

class ConsentTextsTest : public apptest::ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        // The default skin, as the settings screen selects it: its fonts and colours are the status texts' defaults.
        ns::UserDefaults::standard().setObject(ns::Value(testsupport::kScreenSkins[0]), "skin");
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
    }
    void TearDown() override {
        screens.TearDown();
        ConsentTest::TearDown();
    }

    // The status text, one "<mark> <text>" per line (lines end at the line breaks of a list; a text without them
    // is read as one line per leading " <icon> ").
    static std::vector<std::string> statusLines(const ns::AttributedString& text) {
        static const std::string kIcon = ui::kAttachmentCharacter;
        std::vector<std::string> lines;
        const std::string& s = text.string();
        std::size_t byte = 0;
        std::size_t unit = 0;  // UTF-16 offset of `byte`
        auto unitsOf = [](const std::string& part) { return ns::utf16Length(part); };
        while (byte < s.size()) {
            // A line: " ", the icon or a space, " ", then the text up to the next line's start.
            std::string mark = "-";
            if (s.compare(byte, 1 + kIcon.size(), " " + kIcon) == 0) {
                const ns::Value colour = text.attributeAtIndex(ui::kForegroundColorAttributeName, unit + 1);
                mark = markOf(colour);
                byte += 1 + kIcon.size() + 1;
                unit += 3;
            } else if (s.compare(byte, 3, "   ") == 0) {
                byte += 3;
                unit += 3;
            }
            std::size_t end = s.find('\n', byte);
            const std::size_t nextIcon = s.find(" " + kIcon, byte);
            if (end == std::string::npos || (nextIcon != std::string::npos && nextIcon < end)) end = nextIcon;
            if (end == std::string::npos) end = s.size();
            const std::string body = s.substr(byte, end - byte);
            lines.push_back(mark + " " + body);
            unit += unitsOf(body);
            byte = end;
            if (byte < s.size() && s[byte] == '\n') {
                ++byte;
                ++unit;
            }
        }
        return lines;
    }
    static std::string markOf(const ns::Value& colour) {
        const auto is = [&](const char* name) {
            auto skin = UIColorSkin::colorThemeName(name, 2);
            auto given = colour.objectAs<ui::Color>();
            return skin && given && skin->isEqual(*given);
        };
        if (is("editMiniIconGreen")) return "+";
        if (is("editMiniIconRed")) return "x";
        if (is("progressBarUnCompletedBackgroundColor")) return "@";
        return "?";
    }

    ConsentScreenWindow screens;
};

}  // namespace consenttexts
