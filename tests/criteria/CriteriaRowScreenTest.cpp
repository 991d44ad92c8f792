// The criterion row as a store employee meets it, in both skins on a phone and a tablet, pictures under
// build/screens/criteria/ held to the screen audit:
//   - the "%" key of the keyboard's shortcut bar (tablets): tapped on an empty text it adds nothing, after typed
//     text it appends "%";
//   - the tablet row's caption and value on one line, filled and empty alike, beside switch rows.
#include <gtest/gtest.h>

#include <fstream>

#include "CriteriaListTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/ShortcutBar.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using criteriatest::CriteriaArray;
using criteriatest::criterion;

class CriteriaRowScreenTest : public criteriatest::CriteriaListTest {
protected:
    // The window with the keyboard's window over it (where the shortcut bar is), into <name>.png.
    void shootWithKeyboard(const std::string& name) {
        pump();
        window->layoutIfNeeded();
        auto keyboardWindow = ui::Keyboard::sharedKeyboard().keyboardWindow();
        if (keyboardWindow) keyboardWindow->layoutIfNeeded();
        auto picture = ui::ImageRenderer(window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
            window->layer()->renderInContext(c);
            if (keyboardWindow) keyboardWindow->layer()->renderInContext(c);
        });
        ASSERT_NE(picture, nullptr);
        const ns::Data png = picture->pngRepresentation();
        std::ofstream(screensDir() + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Taps the shortcut bar's key with that title, through the keyboard's window.
    void tapShortcut(const std::string& title) {
        auto bar = ui::Keyboard::sharedKeyboard().shortcutBar();
        ASSERT_NE(bar, nullptr) << "no shortcut bar";
        auto key = bar->buttonWithTitle(title);
        ASSERT_NE(key, nullptr) << "no key " << title;
        auto keyboardWindow = ui::Keyboard::sharedKeyboard().keyboardWindow();
        keyboardWindow->layoutIfNeeded();
        ui::EventInjector::tap(*keyboardWindow, key->convertPointToView(key->bounds().center(), nullptr));
        settle();
    }
};

TEST_F(CriteriaRowScreenTest, ThePercentKeyAppendsToTypedTextAndNothingToAnEmptyOne) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-percent-key";
            SCOPED_TRACE(name);
            open(form, {criterion("code", "labelCode"), criterion("descr", "labelDescription")}, skin);
            tapRow(0);
            auto text = cell(0)->criterioTextView();
            ASSERT_TRUE(text->isFirstResponder());
            auto bar = ui::Keyboard::sharedKeyboard().shortcutBar();
            if (form.idiom == ui::UserInterfaceIdiom::Phone) {
                // Phones have no shortcut bar.
                EXPECT_EQ(bar, nullptr);
                text->resignFirstResponder();
                settle();
                continue;
            }
            ASSERT_NE(bar, nullptr);
            tapShortcut("%");
            EXPECT_EQ(text->text(), "") << "nothing on an empty text";
            ui::EventInjector::typeText("AB");
            settle();
            tapShortcut("%");
            EXPECT_EQ(text->text(), "AB%");
            shootWithKeyboard(name);
            // Ending the edit keeps the text as the criterion's value.
            text->resignFirstResponder();
            settle();
            EXPECT_EQ((*criteria)[0]->valueObject().stringValue(), "AB%");
            EXPECT_EQ(ui::Keyboard::sharedKeyboard().shortcutBar(), nullptr);
            const auto report = shoot(name + "-after");
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

// A filled and an empty criterion of each way of choosing, and a switch with a long caption.
CriteriaArray mixedCriteria() {
    auto code = criterion("code", "labelCode");
    code->setValueObject(ns::Value("A-1042"));
    auto name = criterion("descr", "labelDescription");
    auto store = criterion("store", "labelStore", "CustomStores");
    store->setValueObject(ns::Value{{"code", "S1"}, {"descr", "Central store"}});
    auto phone = criterion("phone", "labelPhone", "NUMPAD");
    auto tourist = criterion("tourist", "labelIsTourist");
    tourist->setIsSwitch(true);
    tourist->setValueObject(ns::Value(true));
    auto consent = criterion("consent", "labelCallAppointment");
    consent->setIsSwitch(true);
    return {code, name, store, phone, tourist, consent};
}

// Where a view's rectangle lies in the window.
ui::Rect inWindow(const std::shared_ptr<ui::View>& view) { return view->convertRectToView(view->bounds(), nullptr); }

}  // namespace

TEST_F(CriteriaRowScreenTest, OnATabletCaptionAndValueShareTheirLineFilledOrEmpty) {
    const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
    for (const char* skin : testsupport::kScreenSkins) {
        const std::string name = std::string(skin) + "-tablet-row-layout";
        SCOPED_TRACE(name);
        open(tablet, mixedCriteria(), skin);
        std::optional<double> captionX;
        std::optional<double> valueX;
        for (std::int64_t row = 0; row < 4; ++row) {
            auto shown = cell(row);
            ASSERT_NE(shown, nullptr);
            const bool filled = !(*criteria)[std::size_t(row)]->displayValue().empty();
            auto caption = filled ? shown->filledCriterioTitleDataLabel() : shown->emptyCriterioTitleDataLabel();
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->alpha(), 1) << row;
            // Every caption starts at the same place, left-aligned, filled or empty.
            EXPECT_EQ(caption->textAlignment(), ui::TextAlignment::Left) << row;
            const ui::Rect captionFrame = inWindow(caption);
            if (!captionX) captionX = captionFrame.minX();
            EXPECT_NEAR(captionFrame.minX(), *captionX, 0.5) << row;
            // The value's first line is level with the caption.
            auto text = shown->criterioTextView();
            const ui::Rect textFrame = inWindow(text);
            if (!valueX) valueX = textFrame.minX();
            EXPECT_NEAR(textFrame.minX(), *valueX, 0.5) << row;
            const double lineMiddle =
                textFrame.minY() + text->textContainerInset().top + text->font()->lineHeight() / 2;
            EXPECT_NEAR(lineMiddle, captionFrame.midY(), 2.0) << row;
            // A filled caption shows on its box, with the box's arrow pointing at the value; an empty one has none.
            EXPECT_EQ(shown->hideHalfArrowImageView()->alpha(), filled ? 1 : 0) << row;
            EXPECT_EQ(shown->labelArrowImageView()->alpha(), filled ? 1 : 0) << row;
            EXPECT_LE(inWindow(shown->hideHalfArrowImageView()).maxX(), textFrame.minX()) << row;
        }
        const auto report = shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
