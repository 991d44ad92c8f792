// The action buttons of the search lists: the icon and colour each action type chooses, the caption alone when a
// type has no icon, the look of the swipe buttons and of the footer bar, enabling, and what a tap does with and
// without a delegate that hears it, and a footer bar's captions shown whole or not at all as the bar narrows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "ScreenAudit.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ui/Control.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using View = ModelTableViewCellActionView;

// Notes each tap together with the selected state read during the call, which lets a test tell
// whether the view switched its look before or after telling its delegate.
class Listener : public ModelTableViewCellActionViewDelegate {
public:
    struct Tap {
        std::string type;
        bool selectedWhenHeard;
    };
    // Set to false, the listener is attached but says it does not hear taps, which the view must
    // treat like having no delegate.
    bool answers = true;
    std::vector<Tap> taps;

    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) override {
        taps.push_back({view.actionType(), view.isActionSelected()});
    }
    // The view asks this before it reports a tap, so a false answer leaves taps empty.
    bool respondsToCellActionViewDidButtonTapped() const override { return answers; }
};

class ModelTableViewCellActionViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
    }

    // Sends the event straight to the button, so no window, layout or touch position is needed.
    static void tap(View& view) { view.actionViewButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside); }
    // The icon still shown, or null once the view took it out.
    static std::shared_ptr<ZOVImageView> shownIcon(const View& view) {
        // A view may keep its pointer to an icon it has removed, so the superview decides whether
        // the icon counts as shown.
        auto icon = view.actionImageView();
        return icon && icon->superview() ? icon : nullptr;
    }
};

// One action type with the theme names it should choose; colours and images are compared by name,
// not by value.
struct TypeCase {
    const char* type;
    const char* colour;
    std::optional<std::string> normalImage;  // none: the icon is taken out
    // Without a value the normal image is expected to stay when the icon is selected.
    std::optional<std::string> selectedImage;
};

// Types that have no module colour of their own, the unknown and the empty one included, get
// customerSearchFooterTintColor. A new action type needs a row here with its colour and images.
const TypeCase kTypes[] = {
    {"buttonAdd", "customerSearchFooterTintColor", "addButton", std::nullopt},
    {"buttonAddCustomer", "customerSearchFooterTintColor", "addButton", std::nullopt},
    {"buttonAddCampaign", "customerSearchFooterTintColor", "addButton", std::nullopt},
    {"buttonDefCustomer", "customerSearchFooterTintColor", "upArrowButton", "downArrowButton"},
    {"buttonOrderByDate", "customerSearchFooterTintColor", "upArrowButton", "downArrowButton"},
    {"buttonSale", "customerSalesTintColor", "customerSalesButton", std::nullopt},
    {"labelReturn", "customerSalesTintColor", "customerTransactionReturn", std::nullopt},
    {"buttonAppointment", "customerAppointmentTintColor", "customerAppointmentButton", std::nullopt},
    {"buttonProfile", "customerProfileTintColor", "customerProfileButton", std::nullopt},
    // A store document has an icon but no module colour.
    {"labelInventory", "customerSearchFooterTintColor", "storeMenuInventory", std::nullopt},
    // No module at all, and no type.
    {"buttonSearch", "customerSearchFooterTintColor", std::nullopt, std::nullopt},
    {"", "customerSearchFooterTintColor", std::nullopt, std::nullopt},
};

// Runs the whole table against both nibs, because the choice of icon and colour must not depend on
// the look.
TEST_F(ModelTableViewCellActionViewTest, IconAndColourByActionTypeInBothLooks) {
    for (const char* nib : {View::kActionViewNibName, View::kSearchActionViewNibName}) {
        for (const TypeCase& c : kTypes) {
            // The quotes keep the empty type visible in a failure message.
            SCOPED_TRACE(std::string(nib) + " \"" + c.type + "\"");
            auto view = View::newFromXibWithActionType(c.type, nib, "en");
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->actionView(), nib);
            EXPECT_EQ(view->colorForType(), c.colour);
            EXPECT_EQ(view->actionViewLabel()->themeView()->textColorThemeName(), std::optional<std::string>(c.colour));
            auto icon = shownIcon(*view);
            // Stops the test if an icon is present where none is expected or the other way round,
            // since the checks below dereference it.
            ASSERT_EQ(icon != nullptr, c.normalImage.has_value());
            // Types without an image, such as "buttonSearch", are done here: they have no shown
            // icon left to inspect.
            if (!icon) continue;
            EXPECT_EQ(icon->themeView()->backgroundImageThemeName(), c.normalImage);
            EXPECT_NE(icon->image(), nullptr) << "the skin has the image";
            EXPECT_EQ(icon->themeView()->tintColorThemeName(), std::optional<std::string>(c.colour));
            // Selected, the arrows turn; every other icon stays.
            icon->setCurrentState(View::kSelectedState);
            // "buttonOrderByDate" goes from upArrowButton to downArrowButton, while "buttonSale"
            // has no selected image and so must still name customerSalesButton.
            EXPECT_EQ(icon->themeView()->backgroundImageThemeName(), c.selectedImage ? c.selectedImage : c.normalImage);
            EXPECT_NE(icon->image(), nullptr);
        }
    }
}

TEST_F(ModelTableViewCellActionViewTest, CaptionIsTheTranslationInTheGivenLanguage) {
    auto sale = View::newFromXibWithActionType("buttonSale", "en");
    EXPECT_EQ(sale->actionViewLabel()->text(), "Sale");
    // The language passed in decides, not the selected one: English stays selected while this view
    // is made in Greek.
    auto greek = View::newFromXibWithActionType("buttonSale", "el");
    EXPECT_EQ(greek->actionViewLabel()->text(), "Πώληση");
    // The button carries no text of its own.
    EXPECT_EQ(sale->actionViewButton()->titleForState(ui::ControlStateNormal).value_or(""), "");
}

TEST_F(ModelTableViewCellActionViewTest, ATypeWithoutIconShowsItsCaptionAloneInTheMiddle) {
    for (const char* nib : {View::kActionViewNibName, View::kSearchActionViewNibName}) {
        SCOPED_TRACE(nib);
        auto view = View::newFromXibWithActionType("buttonSearch", nib, "en");
        // The size is chosen so that the middle is easy to check: 110 by 120 puts the caption's
        // centre at 55, 60.
        view->setFrame(ui::Rect(0, 0, 110, 120));
        view->layoutIfNeeded();
        EXPECT_EQ(shownIcon(*view), nullptr);
        auto caption = view->actionViewLabel();
        // The caption's frame is relative to its own superview, so its bounds are converted to the
        // action view before the centres are compared.
        const ui::Rect frame = caption->convertRectToView(caption->bounds(), view.get());
        EXPECT_NEAR(frame.center().y, 60, 1);
        EXPECT_NEAR(frame.center().x, 55, 1);
        // A caption collapsed to no width could still have its centre in the right place.
        EXPECT_GT(frame.size.width, 0);
    }
}

// The short form of the factory gives the swipe look; the footer look comes from naming the search
// nib. The two differ in which separators show and in what the theme paints them with.
TEST_F(ModelTableViewCellActionViewTest, SwipeAndFooterLooks) {
    auto swipe = View::newFromXibWithActionType("buttonSale", "en");
    EXPECT_TRUE(swipe->isSwipeButtonLook());
    EXPECT_TRUE(swipe->bottomSeparatorImageView()->isHidden());
    // The hidden separator is coloured all the same, so it has the type's colour if it is ever
    // shown.
    EXPECT_EQ(swipe->bottomSeparatorImageView()->themeView()->backgroundColorThemeName(),
              std::optional<std::string>("customerSalesTintColor"));
    EXPECT_EQ(swipe->themeView()->backgroundColorThemeName(),
              std::optional<std::string>("customerListSwipeButtonsColor"));
    EXPECT_EQ(swipe->separatorImageView()->themeView()->backgroundImageThemeName(),
              std::optional<std::string>("rightShadow"));

    auto footer = View::newFromXibWithActionType("buttonSale", View::kSearchActionViewNibName, "en");
    EXPECT_FALSE(footer->isSwipeButtonLook());
    EXPECT_FALSE(footer->bottomSeparatorImageView()->isHidden());
    EXPECT_EQ(footer->separatorImageView()->themeView()->backgroundColorThemeName(),
              std::optional<std::string>("cellBorderColor"));

    footer->removeSeparatorImageViewFromView();
    // Either outcome counts as removed: the pointer cleared, or the view kept but detached from
    // its parent.
    EXPECT_TRUE(!footer->separatorImageView() || !footer->separatorImageView()->superview());
}

// Loading the nib directly skips the step in which the factory passes on the action type and nib
// name, so the caption has no themed colour and the icon stays in place whatever the type would
// be.
TEST_F(ModelTableViewCellActionViewTest, NoLookBeforeTheFactoryNamesActionAndNib) {
    auto bare = ZOVView::newFromXibName<View>(View::kActionViewNibName);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->actionView(), "");
    EXPECT_EQ(bare->actionViewLabel()->themeView()->textColorThemeName(), std::nullopt);
    EXPECT_NE(bare->actionImageView()->superview(), nullptr) << "the icon is only judged once the type is known";
    // An unknown nib gives null rather than a view without a look, so callers that pass a name
    // from elsewhere must check the result.
    EXPECT_EQ(View::newFromXibWithActionType("buttonSale", "NoSuchNib", "en"), nullptr);
}

// Enabling must undo the fading completely: caption and icon go from 0.5 back to 1.0 along with
// the button.
TEST_F(ModelTableViewCellActionViewTest, DisablingFadesCaptionAndIcon) {
    auto view = View::newFromXibWithActionType("buttonSale", "en");
    view->setModelTableViewActionEnabled(false);
    EXPECT_FALSE(view->actionViewButton()->isEnabled());
    EXPECT_DOUBLE_EQ(view->actionViewLabel()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(view->actionImageView()->alpha(), 0.5);
    view->setModelTableViewActionEnabled(true);
    EXPECT_TRUE(view->actionViewButton()->isEnabled());
    EXPECT_DOUBLE_EQ(view->actionViewLabel()->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(view->actionImageView()->alpha(), 1.0);
}

// These types keep a selected state that each tap flips, so the first tap is heard as selected and
// the second as not selected. Icon state and caption font follow it both ways.
TEST_F(ModelTableViewCellActionViewTest, TogglingTypesSwitchTheirLookBeforeTheDelegateHears) {
    // "buttonAddCustomer" has no second image, yet its icon state and font must switch as well.
    for (const char* type : {"buttonDefCustomer", "buttonAddCustomer"}) {
        SCOPED_TRACE(type);
        auto view = View::newFromXibWithActionType(type, "en");
        auto listener = std::make_shared<Listener>();
        view->setActionViewDelegate(listener);
        // Taken before the first tap, to compare the selected font with it and to see it come back
        // after the second.
        const auto regular = view->actionViewLabel()->font();
        tap(*view);
        ASSERT_EQ(listener->taps.size(), 1u);
        EXPECT_TRUE(listener->taps[0].selectedWhenHeard);
        EXPECT_EQ(view->actionImageView()->currentState(), View::kSelectedState);
        EXPECT_NE(view->actionViewLabel()->font()->fontName(), regular->fontName()) << "the selected font style";
        tap(*view);
        ASSERT_EQ(listener->taps.size(), 2u);
        EXPECT_FALSE(listener->taps[1].selectedWhenHeard);
        EXPECT_EQ(view->actionImageView()->currentState(), View::kNormalState);
        EXPECT_EQ(view->actionViewLabel()->font()->fontName(), regular->fontName());
    }
    // Other types only report.
    auto sale = View::newFromXibWithActionType("buttonSale", "en");
    auto listener = std::make_shared<Listener>();
    sale->setActionViewDelegate(listener);
    tap(*sale);
    ASSERT_EQ(listener->taps.size(), 1u);
    EXPECT_EQ(listener->taps[0].type, "buttonSale");
    // The tap was reported, but a type that does not toggle stays unselected.
    EXPECT_FALSE(sale->isActionSelected());
}

// The view switches its look only when somebody hears the tap. Toggling types are used on purpose,
// since another type would stay unselected anyway and prove nothing.
TEST_F(ModelTableViewCellActionViewTest, ATapWithoutADelegateThatHearsItDoesNothing) {
    auto alone = View::newFromXibWithActionType("buttonDefCustomer", "en");
    tap(*alone);
    EXPECT_FALSE(alone->isActionSelected());
    EXPECT_EQ(alone->actionImageView()->currentState(), View::kNormalState);

    auto deaf = std::make_shared<Listener>();
    deaf->answers = false;
    auto heard = View::newFromXibWithActionType("buttonDefCustomer", "en");
    heard->setActionViewDelegate(deaf);
    tap(*heard);
    EXPECT_FALSE(heard->isActionSelected());
    EXPECT_TRUE(deaf->taps.empty());

    // A delegate that went away counts as none.
    auto gone = std::make_shared<Listener>();
    heard->setActionViewDelegate(gone);
    // Drops the only strong reference. The view must not keep its delegate alive, so an owner has
    // to hold the delegate as long as it wants to hear taps.
    gone.reset();
    tap(*heard);
    EXPECT_FALSE(heard->isActionSelected());
}

// A footer bar as the search lists make it: the buttons side by side, of equal width. Narrowed (a phone's content
// beside the open side menu), a button that cannot show its caption whole, even at its smallest size, shows its
// icon alone in its middle; a lone button of 75 points drew "Ne…".
TEST_F(ModelTableViewCellActionViewTest, AFooterCaptionIsShownWholeOrNotAtAll) {
    // The action types that share the bar, and the width of the whole bar rather than of one
    // button.
    struct Case {
        std::vector<std::string> keys;
        double width;
    };
    const std::vector<std::string> lone{"buttonAddCustomer"};
    const std::vector<std::string> pair{"buttonAddCustomer", "buttonDefCustomer"};
    // The widths go from ample to far too narrow. A pair in 150 points gives each button about 75,
    // the same room as a lone button in a bar of 75.
    const Case cases[] = {{lone, 375}, {lone, 160}, {lone, 110}, {lone, 75}, {lone, 40},
                          {pair, 375}, {pair, 220}, {pair, 150}, {pair, 75}};
    // Captions differ in length between the languages, so the width at which one disappears does
    // too; the expected result is therefore worked out from each caption.
    for (const char* language : {"en", "el"}) {
        testsupport::selectLanguage(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(c.keys.size()) + " button(s) in " +
                         std::to_string(static_cast<int>(c.width)));
            auto bar = ui::View::create<ZOVView>(ui::Rect(0, 0, c.width, 56));
            std::vector<ui::ViewPtr> views;
            for (const std::string& key : c.keys)
                views.push_back(View::newFromXibWithActionType(key, View::kSearchActionViewNibName, language));
            UIViewConstraints::addSubviewsHorizontalyFromArray(bar, views);
            const auto report = testsupport::ScreenAudit::auditView(bar);
            // Whatever the width, no text may be cut off: a caption that does not fit has to be
            // hidden, not shortened.
            EXPECT_TRUE(report.ofKind(testsupport::ScreenFinding::Kind::Truncated).empty()) << report.summary();
            for (const auto& v : views) {
                // The cast holds because the list was filled with views from this factory only.
                auto view = std::static_pointer_cast<View>(v);
                auto caption = view->actionViewLabel();
                auto icon = view->actionImageView();
                SCOPED_TRACE(caption->text());
                const ui::Rect button = view->bounds();
                // What the caption needs at its smallest size, beside the icon and within the view's margins.
                const double needs =
                    caption->intrinsicContentSize().width * caption->minimumScaleFactor() + 24 + 6 + 2 * 6;
                // The fixed part is 24 + 6 + 12 = 42 points. A caption 100 points wide that may
                // shrink to half its size would need 50 + 42 = 92, so it would show in a button of
                // 110 but not in one of 75.
                EXPECT_EQ(view->isCaptionShown(), needs <= button.width());
                EXPECT_EQ(caption->isHidden(), !view->isCaptionShown());
                if (view->isCaptionShown()) {
                    // Scales the natural width by the font size really used and compares it with
                    // the label's room. A caption 100 points wide drawn at 8 of 10 points takes
                    // 80.
                    EXPECT_LE(caption->intrinsicContentSize().width * caption->effectiveFontSize() /
                                  caption->font()->pointSize(),
                              caption->bounds().width() + 0.5)
                        << "drawn whole";
                    // The checks after this are for an icon standing alone; beside a shown caption
                    // it is not centred.
                    continue;
                }
                const ui::Rect iconFrame = icon->convertRectToView(icon->bounds(), view.get());
                EXPECT_NEAR(iconFrame.center().x, button.center().x, 1) << "the icon alone in the middle";
                // Being centred is not enough in a narrow button: an icon wider than the button
                // would start left of its edge.
                EXPECT_GT(iconFrame.minX(), 0);
            }
        }
    }
    // A lone button as wide as a phone's narrowed content has no room for "New customer": its icon alone.
    auto bar = ui::View::create<ZOVView>(ui::Rect(0, 0, 75, 56));
    auto add = View::newFromXibWithActionType("buttonAddCustomer", View::kSearchActionViewNibName, "en");
    UIViewConstraints::addSubviewsHorizontalyFromArray(bar, {add});
    bar->layoutIfNeeded();
    // The decision is taken during layout, which is why the bar is laid out before this is read.
    EXPECT_FALSE(add->isCaptionShown());
    // Given the room again, the caption comes back.
    bar->setFrame(ui::Rect(0, 0, 375, 56));
    bar->layoutIfNeeded();
    // Hiding is not final. The same view judges its caption again when the bar grows from 75 to
    // 375 points, without being made anew.
    EXPECT_TRUE(add->isCaptionShown());
    EXPECT_FALSE(add->actionViewLabel()->isHidden());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
