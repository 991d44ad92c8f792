// The edit cell's alert line, highlight and theme in a real form: error and warning colours, the timed warning over
// a lasting error, the caption giving way to the message, the floating layout's icon, the highlight of the edit
// part, the disabled caption, the tablet's inline date picker and the edit lines of a reused cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditTableViewCellPickerTestForm.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVLayer.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/DateFormatter.h"
#include "ns/UserDefaults.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Screen.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using pickertest::ItemPtr;
using pickertest::makeItem;

// Translation keys and not shown texts, so the checks do not depend on the language of the bundle.
constexpr const char* kInvalid = "messageEditInvalidValue";
constexpr const char* kTooLong = "messageEditMaximumLength";

// Looks the name up among the font colours of the skin in use at the time of the call. A colour
// missing on either side gives false, so a name the skin does not know fails the expectation
// instead of matching by accident.
bool sameColor(const ui::ColorPtr& shown, const char* name) {
    auto expected = UIColorSkin::colorThemeName(name, kColorCategoryFont);
    return shown && expected && shown->isEqual(*expected);
}

// Tests put items into the form member, show them and read the outcome from the cells. That member
// is constructed before SetUp runs, so the fonts, the skin and the screen size are in place only
// from show() on.
class EditTableViewCellAlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        ns::UserDefaults::standard().setObject(ns::Value("ZV"), "skin");
        useDevice(ui::UserInterfaceIdiom::Phone, {375, 667});
        // Notes the duration of each view animation as it begins, which lets a test tell an
        // animated change from an immediate one. The handler that was installed before is kept for
        // TearDown.
        previousHandler = ui::View::setAnimationBeginHandler(
            [this](double, double duration) { animationDurations.push_back(duration); });
    }
    // The handler captures this fixture and must be gone before the fixture is destroyed. The
    // device is reset as well, because an assertion that ends the tablet case early would
    // otherwise leave a tablet behind for the tests that follow.
    void TearDown() override {
        ui::View::setAnimationBeginHandler(previousHandler);
        useDevice(ui::UserInterfaceIdiom::Phone, {375, 667});
    }
    // Both settings live on shared objects and outlast the form, so a change made here stays until
    // it is set back.
    void useDevice(ui::UserInterfaceIdiom idiom, ui::Size size) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, size));
    }
    // A text item of at most three characters holding "abc".
    static ItemPtr shortText(bool required) {
        auto item = makeItem("code", EditTableViewItem::kItemTypeText, ns::Value("abc"));
        // The text fills the limit from the start, so the next character is one too many: "abc"
        // and "d" would make four.
        item->setLimit(3);
        item->setIsRequiredField(required);
        return item;
    }
    // The key the row's alert line shows, "" while it is hidden.
    static std::string shownKey(const std::shared_ptr<EditTableViewCell>& cell) {
        // The alert line is read from the cell that getParentCell answers. A line faded to alpha 0
        // still exists and may still carry a key, so the alpha is checked before the key.
        auto main = cell->getParentCell();
        if (!main->alertView() || main->alertView()->alpha() == 0) return "";
        return main->alertLabel()->translationKey().value_or("");
    }
    void typeIntoField(const std::shared_ptr<EditTableViewCell>& cell, const std::string& text) {
        // The tap comes first because the injected text goes to the field that has the focus. A
        // failed assertion leaves only this helper; the test that called it carries on.
        form.tap(cell->editTextField());
        ASSERT_TRUE(cell->editTextField()->isFirstResponder());
        ui::EventInjector::typeText(text);
        form.pump();
    }
    static int lineLayers(const std::shared_ptr<ui::View>& view, const std::string& side) {
        int count = 0;
        // Sublayers that are not a ZOVLayer fail the cast and are passed over, as are lines of
        // another side.
        for (const auto& layer : view->layer()->sublayers())
            if (auto* line = dynamic_cast<ZOVLayer*>(layer.get()); line && line->type() == side) ++count;
        return count;
    }

    pickertest::PickerTestForm form;
    std::vector<double> animationDurations;
    ui::View::AnimationBeginHandler previousHandler;
};

TEST_F(EditTableViewCellAlertTest, AMessageTakesTheErrorColourForItemsThatMustBeValidAndTheWarningColourOtherwise) {
    struct Case {
        const char* name;
        bool required;
        bool validationRequired;
        const char* color;
    };
    // Each flag is set alone, so a cell that looked at just one of them would fail a case.
    const Case cases[] = {
        {"required", true, false, "errorLabelColor"},
        {"validated", false, true, "errorLabelColor"},
        {"optional", false, false, "warningLabelColor"},
    };
    std::vector<ItemPtr> items;
    for (const Case& c : cases) {
        auto item = makeItem(c.name, EditTableViewItem::kItemTypeText, ns::Value("x"));
        item->setIsRequiredField(c.required);
        item->setValidationRequired(c.validationRequired);
        items.push_back(item);
    }
    form.show(items);
    // Items and cases have the same order, so i names the case, the item and the table row alike.
    // The alert is applied after show(), when the row already has a cell to display it.
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->applyAlertTitle(std::string(kInvalid), ns::Value("x"));
        auto cell = form.cell(static_cast<std::int64_t>(i));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(shownKey(cell), kInvalid) << cases[i].name;
        EXPECT_TRUE(sameColor(cell->alertLabel()->textColor(), cases[i].color)) << cases[i].name;
    }
}

TEST_F(EditTableViewCellAlertTest, ARefusedKeystrokeOverALastingErrorShowsTheWarningFiveSecondsThenTheErrorAgain) {
    auto item = shortText(true);
    form.show({item});
    // The flag is changed after the row has loaded once, so the reload below is needed before the
    // error can appear.
    form.rows->valuesAreValid = false;
    form.rows->table->reloadData();
    form.pump();
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(shownKey(cell), kInvalid) << "the invalid value is reported when the row loads";

    typeIntoField(cell, "d");
    EXPECT_EQ(cell->editTextField()->text(), "abc") << "the fourth character is refused";
    EXPECT_EQ(shownKey(cell), kTooLong);
    EXPECT_TRUE(sameColor(cell->alertLabel()->textColor(), "warningLabelColor"));

    // 4.9 seconds stay just inside the five, and the further 0.2 make 5.1 and pass them.
    ui::EventInjector::wait(4.9);
    EXPECT_EQ(shownKey(cell), kTooLong) << "still within five seconds";
    ui::EventInjector::wait(0.2);
    EXPECT_EQ(shownKey(cell), kInvalid) << "the error is back";
    EXPECT_TRUE(sameColor(cell->alertLabel()->textColor(), "errorLabelColor"));
    // With no timer left, nothing can fire later and take the restored error away.
    EXPECT_EQ(cell->alertTimer(), nullptr);
}

TEST_F(EditTableViewCellAlertTest, ARefusedKeystrokeOnAnEmptyLineShowsTheWarningAndHidesItAfterFiveSeconds) {
    auto item = shortText(false);
    form.show({item});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(shownKey(cell), "");

    typeIntoField(cell, "d");
    EXPECT_EQ(shownKey(cell), kTooLong);
    EXPECT_TRUE(sameColor(cell->alertLabel()->textColor(), "warningLabelColor"));
    typeIntoField(cell, "e");
    EXPECT_EQ(shownKey(cell), kTooLong) << "a repeated refusal leaves the message as it is";

    // The wait starts after the second refusal, so 5.1 seconds are enough whether the five count
    // from the first or from the second.
    ui::EventInjector::wait(5.1);
    EXPECT_EQ(shownKey(cell), "");
    EXPECT_EQ(cell->titleLabel()->alpha(), 1) << "the caption is back";
}

TEST_F(EditTableViewCellAlertTest, AMessageTakesTheCaptionsPlaceAndGivesItBackInAnimationsOfPointFourSeconds) {
    auto item = shortText(false);
    form.show({item});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->titleLabel()->alpha(), 1);

    // Showing the form may have begun animations of its own; clearing the list leaves just those
    // of the next call.
    animationDurations.clear();
    item->applyAlertTitle(std::string(kInvalid), ns::Value("abc"));
    EXPECT_EQ(cell->titleLabel()->alpha(), 0);
    EXPECT_EQ(cell->alertView()->alpha(), 1);
    // A single entry means that the caption and the message change in one animation. Two separate
    // ones would have left two durations.
    EXPECT_EQ(animationDurations, (std::vector<double>{EditTableViewCell::kAlertAnimationSeconds}));

    animationDurations.clear();
    // No title takes the message away, and the two alphas change places again.
    item->applyAlertTitle(std::nullopt, ns::Value());
    EXPECT_EQ(cell->titleLabel()->alpha(), 1);
    EXPECT_EQ(cell->alertView()->alpha(), 0);
    EXPECT_EQ(animationDurations, (std::vector<double>{EditTableViewCell::kAlertAnimationSeconds}));
}

TEST_F(EditTableViewCellAlertTest, InTheFloatingLayoutTheIconStandsInForTheLeftImageOnlyForAMessageWithoutValue) {
    auto item = makeItem("code", EditTableViewItem::kItemTypeText, ns::Value("abc"));
    item->setEnableFloatingView(true);
    item->setLeftImageName("searchSmallButton", 1);
    form.show({item});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    auto leftImage = cell->editTextField()->getLeftImageView();
    ASSERT_NE(leftImage, nullptr) << "the item's left image is shown";
    ASSERT_NE(cell->alertImageView(), nullptr);
    ASSERT_NE(cell->alertView(), nullptr);

    // The value is empty here, so the icon takes the place of the left image. With "abc" as the
    // value, further down, the image stays at 1 and the icon at 0.
    cell->showAlertLabelWithTitle(kInvalid, ns::Value());
    EXPECT_EQ(cell->alertImageView()->alpha(), 1);
    EXPECT_EQ(leftImage->alpha(), 0);

    // Puts the left image back without an animation, so the second message does not start from the
    // state the first one left.
    cell->hideAlertWithAnimation(false);
    EXPECT_EQ(leftImage->alpha(), 1);
    cell->showAlertLabelWithTitle(kInvalid, ns::Value("abc"));
    EXPECT_EQ(cell->alertImageView()->alpha(), 0);
    EXPECT_EQ(leftImage->alpha(), 1);
}

TEST_F(EditTableViewCellAlertTest, TheHighlightShowsAtOnceInFrontAndFadesOutInPointThreeSeconds) {
    auto item = shortText(false);
    form.show({item});
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    auto editPart = cell->mainEditView();

    animationDurations.clear();
    cell->showMainEditViewHighlight(true);
    auto overlay = cell->mainEditViewHighlightedImageView();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->alpha(), 1);
    // The last subview is drawn on top of its siblings.
    EXPECT_EQ(editPart->subviews().back(), overlay) << "in front of the edit part";
    EXPECT_EQ(overlay->frame(), editPart->bounds());
    EXPECT_TRUE(animationDurations.empty()) << "shown at once";

    // The alpha reads 0 as soon as the fade begins, so only the recorded duration shows that the
    // change is animated.
    cell->showMainEditViewHighlight(false);
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_EQ(animationDurations, (std::vector<double>{EditTableViewCell::kHighlightFadeSeconds}));
}

TEST_F(EditTableViewCellAlertTest, ADisabledItemsCaptionTakesTheDisabledColour) {
    // The enabled row is the counterpart: without it, a cell that gave every caption the disabled
    // colour would pass.
    auto enabled = makeItem("enabled", EditTableViewItem::kItemTypeText, ns::Value("x"));
    auto disabled = makeItem("disabled", EditTableViewItem::kItemTypeText, ns::Value("x"));
    disabled->setIsDisabled(true);
    form.show({enabled, disabled});
    ASSERT_NE(form.cell(0), nullptr);
    ASSERT_NE(form.cell(1), nullptr);
    EXPECT_TRUE(sameColor(form.cell(0)->titleLabel()->textColor(), "editLabelsColor"));
    EXPECT_TRUE(sameColor(form.cell(1)->titleLabel()->textColor(), "disabledLabelColor"));
    EXPECT_TRUE(sameColor(form.cell(1)->editTextField()->textColor(), "disabledLabelColor"));
}

TEST_F(EditTableViewCellAlertTest, OnATabletTheInlineDatePickerIsInsetLikeTheFieldsTextOnAPhoneItSpansTheArea) {
    struct Case {
        const char* name;
        ui::UserInterfaceIdiom idiom;
        ui::Size size;
        bool inset;
    };
    const Case cases[] = {
        {"tablet", ui::UserInterfaceIdiom::Pad, {1024, 768}, true},
        {"phone", ui::UserInterfaceIdiom::Phone, {375, 667}, false},
    };
    for (const Case& c : cases) {
        useDevice(c.idiom, c.size);
        // Each case builds its own form once the device is set. The fixture's form was constructed
        // before that and is not used here.
        pickertest::PickerTestForm shown;
        auto day = makeItem("day", EditTableViewItem::kItemTypeDate,
                            ns::Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-05-05 00:00:00")));
        shown.show({day}, c.size);
        auto cell = shown.cell(0);
        ASSERT_NE(cell, nullptr) << c.name;
        shown.tap(cell->editTextField());
        ASSERT_TRUE(day->isOpened()) << c.name;
        const ui::EdgeInsets insets = cell->editTextField()->getTextContainerInsets();
        // With an inset of 0 the tablet and the phone would expect the same left edge, and the
        // test could not tell them apart.
        ASSERT_GT(insets.left, 0) << c.name;
        // Bounds are relative to their own view, so both rectangles are converted to one common
        // space before their edges are compared.
        const ui::Rect area = cell->pickerView()->convertRectToView(cell->pickerView()->bounds(), nullptr);
        const ui::Rect field = cell->editTextField()->convertRectToView(cell->editTextField()->bounds(), nullptr);
        if (c.inset) {
            // For example, a field at x 20 with a width of 300 and insets of 8 expects the picker
            // area to run from 28 to 312. On the phone the same field expects it to start at 20.
            EXPECT_DOUBLE_EQ(area.origin.x, field.origin.x + insets.left) << c.name;
            EXPECT_DOUBLE_EQ(area.origin.x + area.size.width, field.origin.x + field.size.width - insets.right)
                << c.name;
        } else {
            EXPECT_DOUBLE_EQ(area.origin.x, field.origin.x) << c.name;
        }
    }
}

TEST_F(EditTableViewCellAlertTest, AReusedCellKeepsOneEditLineWhateverTheNumberOfLoads) {
    auto day = makeItem("day", EditTableViewItem::kItemTypeDate,
                        ns::Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString("2024-05-05 00:00:00")));
    form.show({day});
    // The row has loaded once in show() and loads three more times here, so a line added on each
    // load would be counted at least four times.
    for (int i = 0; i < 3; ++i) {
        form.rows->table->reloadData();
        form.pump();
    }
    auto cell = form.cell(0);
    ASSERT_NE(cell, nullptr);
    // The edit part has its line at the bottom and the picker area at the top, so each view is
    // searched for its own side.
    EXPECT_EQ(lineLayers(cell->mainEditView(), "bottom"), 1);
    EXPECT_EQ(lineLayers(cell->pickerView(), "top"), 1);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
