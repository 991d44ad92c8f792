// The navigation controller of the screens and their typed bar buttons: sides, positions and spaces, defaults by
// type, replacement, visibility, the title width cap, taps reported to the screen and the delegate, the bar
// hidden as screens ask, and a pushed screen with its bar rendered to PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

using Items = ZOVNavigationItemMethods;

// The screen the tests drive. It turns each callback into a short string, so a test can compare
// the whole list and catch a missing, doubled or misdirected call in one check.
class ButtonScreen : public ZOVViewController, public ZOVNavigationItemDelegate {
public:
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>&) override { taps.push_back("done"); }
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>&) override { taps.push_back("cancel"); }
    // Right taps keep the reported index in the text, so position 2 is recorded as "right 2" and a
    // wrong position fails the comparison.
    void navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods&, const std::shared_ptr<ns::Object>&,
                                                       std::uint64_t index) override {
        taps.push_back("right " + std::to_string(index));
    }
    // Holds the taps in order of arrival and is not emptied by the screen itself; a test that
    // reuses one screen for several taps must clear it between them.
    std::vector<std::string> taps;
};

// Gets the expected text from the translation lookup, so the tests compare against a key's
// translation and hold in whichever language the screen uses.
std::string tr(const std::string& key, const std::string& language) {
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, language);
}

// Gives each test a key window of 1024 by 768 and an unattached screen. Tests that need a
// navigation controller put it into the window themselves; the others work on the items of the
// bare screen.
class ZOVNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any view is made, because several tests compare widths measured from text,
        // and those depend on the font in use.
        testsupport::useBundleFonts();
        // The device object is shared between tests, and one of them ends with it set to a phone,
        // so the tablet has to be set again here each time.
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        screen = ZOVViewController::create<ButtonScreen>();
    }
    void TearDown() override {
        // The window is let go before the run loop is drained, so work queued by its release also
        // runs here and does not spill into the next test.
        window.reset();
        ns::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ButtonScreen> screen;
};

// The text of an item as shown: its own title, or that of the button it carries.
std::string shownTitle(const std::shared_ptr<BarButtonItem>& item) {
    // The button is asked first because an item that carries one shows the button's text. An item
    // without a custom view fails the cast and falls through to its own title; a button without a
    // title counts as an empty string.
    if (auto button = std::dynamic_pointer_cast<Button>(item->customView())) return button->currentTitle().value_or("");
    return item->title();
}

// Adds the types one after another at position 0 in both kinds of bar and follows each from its
// side and default title through to the callback its tap causes.
TEST_F(ZOVNavigationTest, TypedButtonsGoToTheirSideWithTheirDefaults) {
    for (bool customBar : {false, true}) {
        SCOPED_TRACE(customBar ? "custom bar" : "platform bar");
        // A new screen for each kind of bar keeps the items and taps of the first round out of the
        // second.
        screen = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(screen, customBar);
        // An empty side answers with the not-found value, so the type can be asked for before
        // anything has been added.
        EXPECT_EQ(items->leftNavigationItemType(), Items::kNotFound);
        struct Case {
            std::uint64_t type;
            bool left;
            const char* key;
            // The entry the tap must leave in the screen's list. Save expects "done" as well: both
            // types report through the same callback.
            const char* tap;
        };
        const Case cases[] = {
            {Items::kDone, false, "buttonDone", "done"},
            {Items::kSave, false, "buttonSave", "done"},
            {Items::kCancel, true, "buttonCancel", "cancel"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            // Without this the list would still hold the previous row's tap, and the comparison
            // with a single entry below would fail.
            screen->taps.clear();
            // A text item, as with the as-image settings off.
            items->addNavigationItemType(c.type, std::nullopt, std::nullopt, -1, false, nullptr, ns::Value(),
                                         BarButtonItemsSpace, 0);
            auto item = c.left ? items->leftBarButtonAtIndex(0) : items->rightBarButtonAtIndex(0);
            ASSERT_TRUE(item);
            EXPECT_EQ(c.left ? items->leftNavigationItemType() : items->rightNavigationItemType(), c.type);
            EXPECT_EQ(shownTitle(item), tr(c.key, screen->currentLanguage()));
            if (customBar) {
                // In the custom bar the item is only a carrier: its control must sit in the
                // container of its side, and the tap is sent through the control. The platform
                // branch below fires the item itself.
                EXPECT_EQ(item->customView()->superview(), c.left ? items->navBarLeftView() : items->navBarRightView());
                std::dynamic_pointer_cast<Button>(item->customView())
                    ->sendActionsForControlEvents(ControlEventTouchUpInside);
            } else {
                // Compares the object, not only its text: the item the helper hands out must be
                // the very one set on the screen's navigation item.
                EXPECT_EQ(c.left ? screen->navigationItem()->leftBarButtonItem()
                                 : screen->navigationItem()->rightBarButtonItem(),
                          item);
                item->sendAction();
            }
            EXPECT_EQ(screen->taps, (std::vector<std::string>{c.tap}));
        }
        // Another type adds nothing without a custom view; a custom type needs a view or a key.
        items->addNavigationItemType(8);
        items->addNavigationItemTypeAsImageButton(Items::kRightCustom, false);
        // Done and Save were both added on the right at position 0, so Save has taken Done's place
        // and the count stays at one. The two calls just above must leave this as it is.
        EXPECT_EQ(items->rightNavigationItemTypeAtIndex(0), Items::kSave);
        EXPECT_EQ(items->rightBarButtonsArray().size(), 1u);
        EXPECT_FALSE(items->shouldAddBackButton()) << "there are items at position 0";
    }
}

// Runs the same back item under both device kinds. The title key is given each time, so an empty
// title on the phone comes from the device and not from a missing key.
TEST_F(ZOVNavigationTest, BackButtonIsAnImageTitledOnTabletsOnly) {
    for (auto idiom : {UserInterfaceIdiom::Pad, UserInterfaceIdiom::Phone}) {
        // Set before the screen and its items are made, so whatever reads the device kind while
        // they are built already sees the right one.
        Device::currentDevice()->setUserInterfaceIdiom(idiom);
        auto s = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(s, false);
        items->addNavigationItemType(Items::kBack, "titleCustomers");
        auto back = items->leftBarButtonAtIndex(0);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title(), idiom == UserInterfaceIdiom::Pad ? tr("titleCustomers", s->currentLanguage()) : "");
        // The minimum width must hold in both rounds, including the phone's, where no title adds
        // to the width.
        EXPECT_GE(back->widthInBar(), Items::kImageButtonMinWidth);
    }
}

TEST_F(ZOVNavigationTest, PositionsReplaceAndSpaceTheItems) {
    auto items = Items::initWithViewController(screen, false);
    std::vector<std::shared_ptr<View>> views;
    // Fills positions 0, 1 and 2 on the right, which gives the order view 0, space, view 1, space,
    // view 2 in the platform's list.
    for (int i = 0; i < 3; ++i) {
        views.push_back(View::create(Rect(0, 0, 30, 30)));
        items->addRightCustomView(views.back(), ns::Value(), static_cast<std::uint64_t>(i));
    }
    const auto& platformItems = screen->navigationItem()->rightBarButtonItems();
    // Three items need two spaces between them, so 3 + 2 = 5 entries. The spaces fall on indexes 1
    // and 3, and none stands at either end.
    ASSERT_EQ(platformItems.size(), 5u);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(platformItems[i]->isFixedSpace());
        EXPECT_EQ(platformItems[i]->width(), BarButtonItemsSpace);
    }
    // An index in the platform's list is not a position: position 1 is found at index 2 because a
    // space precedes it.
    EXPECT_EQ(platformItems[2]->customView(), views[1]);

    // Hiding the middle one leaves the other two, without spaces.
    items->rightBarButtonVisible(false, 1);
    // The list is fetched again after the change. With position 1 hidden it holds view 0 and view
    // 2 only, so the item of position 2 now stands at index 1.
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 2u);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems()[1]->customView(), views[2]);

    // A second item at a position replaces the first; taps on custom items reach the delegate with the position.
    auto replacement = View::create(Rect(0, 0, 30, 30));
    items->addRightCustomView(replacement, ns::Value(), 0);
    EXPECT_EQ(items->rightBarButtonAtIndex(0)->customView(), replacement);
    // The hidden item still counts, and the replacement took over position 0 instead of adding a
    // fourth entry, so the total stays at three.
    EXPECT_EQ(items->rightBarButtonsArray().size(), 3u);
    // With the middle item hidden this one is second in the bar, yet the delegate must hear 2: the
    // item is traced back to its position, not to its place among the visible ones.
    items->didRightBarButtonTapped(items->rightBarButtonAtIndex(2));
    items->didRightBarButtonTapped(std::make_shared<BarButtonItem>());  // not one of ours: nothing
    EXPECT_EQ(screen->taps, (std::vector<std::string>{"right 2"}));

    items->rightBarButtonEnable(false, 2);
    EXPECT_FALSE(items->isRightBarButtonEnabledAtIndex(2));
    // Asking about a position without an item answers false rather than failing.
    EXPECT_FALSE(items->isRightBarButtonEnabledAtIndex(7)) << "no item there";
}

// Covers the same positions, replacement and hiding for the custom bar, where the controls are
// subviews of a container and their places can be measured.
TEST_F(ZOVNavigationTest, CustomBarLaysControlsIntoItsContainers) {
    auto items = Items::initWithViewController(screen, true);
    ASSERT_TRUE(items->navigationBarView());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty()) << "the platform item stays empty";
    auto first = View::create(Rect(0, 0, 30, 30));
    auto second = View::create(Rect(0, 0, 40, 30));
    items->addRightCustomView(first, ns::Value(), 0);
    items->addRightCustomView(second, ns::Value(), 1);
    // The container holds just the controls, in order of position. The gap between them is no view
    // of its own, unlike the platform's fixed spaces, and shows only in the geometry checked
    // below.
    EXPECT_EQ(items->navBarRightView()->subviews(), (std::vector<ViewPtr>{first, second}));
    auto bar = items->navigationBarView();
    bar->setFrame(Rect(0, 0, 600, 64));
    // The frames are read right after this, so the layout must be forced; setting the bar's frame
    // alone does not promise that its subviews have been placed.
    bar->layoutIfNeeded();
    // The controls' frames are relative to their container, so they are converted to the bar's
    // coordinates before being compared with its 600 point width.
    EXPECT_EQ(first->convertRectToView(first->bounds(), bar.get()).maxX(), 600) << "position 0 at the right edge";
    // Positions count inwards from the right edge: the first control takes 30 points, then comes
    // the space, and the second control ends there.
    EXPECT_EQ(second->convertRectToView(second->bounds(), bar.get()).maxX(), 600 - 30 - BarButtonItemsSpace);

    // Replacing position 0 takes the old control out; hiding hides the control.
    auto replacement = View::create(Rect(0, 0, 30, 30));
    items->addRightCustomView(replacement, ns::Value(), 0);
    EXPECT_EQ(first->superview(), nullptr);
    items->rightBarButtonVisible(false, 1);
    // Hiding keeps the control in the container and only marks it hidden, whereas in the
    // platform's bar a hidden item leaves the list.
    EXPECT_TRUE(second->isHidden());
    items->applyNavigationTitle("Customers");
    EXPECT_EQ(items->titleLabel()->superview(), items->navBarTitleView());
    EXPECT_EQ(items->titleKey(), "Customers");
}

// Uses one label for a title over the cap and then for one under it, so the width must both stop
// at the cap and come down again.
TEST_F(ZOVNavigationTest, LongTitleIsCappedAndShrinks) {
    auto items = Items::initWithViewController(screen, false);
    const std::string longTitle = "A title far too long to be shown whole in the bar of a screen";
    items->applyNavigationTitle(longTitle);
    auto label = items->titleLabel();
    EXPECT_EQ(label->frame().width(), Items::kTitleMaxWidth);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    // The label must be the navigation item's title view itself, otherwise the width checked above
    // would belong to a label nobody sees.
    EXPECT_EQ(screen->navigationItem()->titleView(), label);
    items->applyNavigationTitle("Short");
    EXPECT_LT(label->frame().width(), Items::kTitleMaxWidth);
    // A title under the cap still shrinks where the bar leaves it less room than it measured, instead of being cut.
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    // The shrinking has a floor of 0.6 of the font size: a 20 point title may go down to 12 points
    // and no further.
    EXPECT_DOUBLE_EQ(label->minimumScaleFactor(), 0.6);
}

// Goes through the two things that decide whether the bar shows: the wish of the top screen, and
// the controller's own setting, which outranks it.
TEST_F(ZOVNavigationTest, BarFollowsTheScreensWishUnlessAlwaysHidden) {
    auto first = ZOVViewController::create<ButtonScreen>();
    auto nav = ZOVNavigationController::createWithRoot(first);
    window->setRootViewController(nav);
    auto second = ZOVViewController::create<ButtonScreen>();
    // The wish is set before the push, so the controller has to read it when the screen comes to
    // the top.
    second->zovNavigationItem()->setShouldHideNavigationBar(true);
    nav->pushViewController(second, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->popViewControllerAnimated(false);
    // The first screen made no wish to hide, so the bar must return; the second screen's wish must
    // not outlive its pop.
    EXPECT_FALSE(nav->isNavigationBarHidden());
    first->zovNavigationItem()->setShouldHideNavigationBar(true);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the top screen's wish applies at once";
    // The wish is withdrawn first, so that the hidden bar checked below can come only from the
    // controller's setting.
    first->zovNavigationItem()->setShouldHideNavigationBar(false);
    nav->setNavigationBarAlwaysHidden(true);
    nav->pushViewController(ZOVViewController::create<ButtonScreen>(), false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // Even a direct request to show the bar is overruled while the setting is on.
    nav->setNavigationBarHidden(false, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

// The engine that themes a control: the themed item's, else that of the button it carries.
std::shared_ptr<ZOVThemeViewMethods> engineOf(const std::shared_ptr<BarButtonItem>& item) {
    if (auto themed = std::dynamic_pointer_cast<ZOVBarButtonItem>(item)) {
        // An item that carries a button is passed over here, because what the user sees is the
        // button; its engine is fetched below instead.
        if (!themed->customButton()) return themed->getThemeView();
    }
    if (auto button = std::dynamic_pointer_cast<ZOVButton>(item->customView())) return button->getThemeView();
    return nullptr;
}

// Two colours are compared by value. If either is missing the pointers are compared, so two
// missing colours count as equal; callers that need a real colour must check for null themselves.
bool sameColor(const ColorPtr& a, const ColorPtr& b) { return a && b ? a->isEqual(*b) : a == b; }

// Walks the title through its states in order: label, disabled label, label again, the screen's
// own view, and back to the label. Each step relies on what the one before it left behind.
TEST_F(ZOVNavigationTest, TitleCanBeDisabledRestoredAndReplacedByTheScreensViewInEitherBar) {
    for (bool customBar : {false, true}) {
        SCOPED_TRACE(customBar ? "custom bar" : "platform bar");
        screen = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(screen, customBar);
        auto navItem = screen->navigationItem();
        // The title shown: the navigation item's title view in the platform's bar; in the custom bar, the one view
        // of the bar's title container (the navigation item's title view is then nobody's).
        auto shownTitle = [&]() -> ViewPtr {
            if (!customBar) return navItem->titleView();
            EXPECT_EQ(navItem->titleView(), nullptr);
            const auto& shown = items->navBarTitleView()->subviews();
            // The checks here do not stop the lambda, since the stopping kind cannot be used in a
            // function that returns a value. The line below therefore answers null for an empty
            // container.
            EXPECT_EQ(shown.size(), 1u);
            return shown.empty() ? nullptr : shown.back();
        };
        items->applyNavigationTitle("labelVersion");
        auto label = items->titleLabel();
        EXPECT_EQ(shownTitle(), label);

        items->navigationTitleEnable(false, std::string("labelDemo"));
        auto disabled = std::dynamic_pointer_cast<ZOVLabel>(shownTitle());
        ASSERT_NE(disabled, nullptr);
        EXPECT_NE(disabled, label) << "a label of its own";
        EXPECT_EQ(disabled->text(), tr("labelDemo", screen->currentLanguage()));
        EXPECT_EQ(disabled->frame().size, Size(244, 44));
        // The plain title is emptied too, so it cannot stand in for the label that is now shown as
        // a view.
        EXPECT_EQ(navItem->title(), "");

        items->navigationTitleEnable(true, std::nullopt);
        // Enabling brings back the same label object as before, so references to it stay valid
        // across a disable.
        EXPECT_EQ(shownTitle(), label);
        EXPECT_EQ(label->text(), "") << "an absent key clears the title";

        auto own = View::create<View>(Rect(0, 0, 120, 30));
        // From here on the screen's view wins. It must still be shown after enabling with a key,
        // and again after disabling and returning to the default.
        items->setTitleCustomView(own);
        items->navigationTitleEnable(true, std::string("labelDemo"));
        EXPECT_EQ(shownTitle(), own);
        items->navigationTitleEnable(false, std::string("labelDemo"));
        items->navigationTitleDefault();
        EXPECT_EQ(shownTitle(), own);

        items->applyNavigationTitle("labelVersion");
        EXPECT_EQ(items->titleCustomView(), nullptr) << "a title by key replaces the screen's view";
        items->navigationTitleDefault();
        // With the screen's view gone the default is once more the original label, not a newly
        // made one.
        EXPECT_EQ(shownTitle(), label);
    }
}

// Checks that an item's title can be changed in place, and that the entries give back the type,
// item and constraints each was added with.
TEST_F(ZOVNavigationTest, LeftButtonTitleAndEntriesWithTheirInfo) {
    for (bool customBar : {false, true}) {
        SCOPED_TRACE(customBar ? "custom bar" : "platform bar");
        screen = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(screen, customBar);
        items->applyLeftButtonTitle("labelDemo");  // no item: nothing happens
        items->addNavigationItemType(Items::kCancel, "labelVersion");
        auto custom = View::create<View>(Rect(0, 0, 30, 30));
        const ns::Value constraints{{"width", 30}, {"height", 30}};
        // Position 1 is left free on purpose of the check below: two entries are expected and not
        // three, so a gap in the positions makes no entry.
        items->addLeftCustomView(custom, constraints, 2);
        items->applyLeftButtonTitle("labelDemo");
        // The new title goes to the item at position 0, whose first title came from another key,
        // so an unchanged title would be noticed.
        EXPECT_EQ(shownTitle(items->leftBarButtonAtIndex(0)), tr("labelDemo", screen->currentLanguage()));

        const auto entries = items->leftBarButtonsArrayWithInfo();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].itemType, Items::kCancel);
        EXPECT_EQ(entries[0].barButton, items->leftBarButtonAtIndex(0));
        EXPECT_TRUE(entries[0].constraints.isNil()) << "no constraints given";
        EXPECT_EQ(entries[1].itemType, Items::kLeftCustom);
        EXPECT_EQ(entries[1].constraints, constraints);
        // The two sides keep separate lists: what was added on the left must not turn up on the
        // right.
        EXPECT_TRUE(items->rightBarButtonsArrayWithInfo().empty());
    }
}

TEST_F(ZOVNavigationTest, RethemingReachesEveryControlAndTheTitle) {
    const ColorPtr tint = UIColorSkin::colorThemeName("tintDefaultColor", kColorCategoryFont);
    // This guard matters because the comparison further down treats two missing colours as equal;
    // without it an unknown colour name could pass unnoticed.
    ASSERT_NE(tint, nullptr);
    for (bool customBar : {false, true}) {
        SCOPED_TRACE(customBar ? "custom bar" : "platform bar");
        screen = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(screen, customBar);
        EXPECT_EQ(items->tintColorThemeName(), "navigationItemDefaultColor");
        EXPECT_EQ(items->tintColorCategory(), 1);
        EXPECT_EQ(items->textColorThemeName(), "navigationItemDefaultColor") << "the title follows the buttons";
        items->addNavigationItemType(Items::kCancel, "labelVersion");                // text
        items->addNavigationItemType(Items::kBack, "backListButton", 1, 1);          // image
        items->addNavigationItemType(Items::kDone, std::string("labelVersion"), 0);  // text, right
        items->applyNavigationTitle("labelVersion");

        // Called after the items exist, so it must reach controls already made: text and image,
        // left and right.
        items->applyThemeTintColorName("tintDefaultColor", kColorCategoryFont);
        for (const auto& item :
             {items->leftBarButtonAtIndex(0), items->leftBarButtonAtIndex(1), items->rightBarButtonAtIndex(0)}) {
            ASSERT_NE(item, nullptr);
            // The kind of bar decides where the engine sits, on the item or on its button, so it
            // is looked up through the helper and the same checks serve both bars.
            auto engine = engineOf(item);
            ASSERT_NE(engine, nullptr);
            EXPECT_EQ(engine->tintColorThemeName(), "tintDefaultColor");
        }
        EXPECT_EQ(items->textColorThemeName(), "navigationItemDefaultColor") << "the tint does not recolour the title";

        items->applyThemeTextColorName("tintDefaultColor");
        // Compares the colour on the label itself, not the stored name, so the change must have
        // gone all the way to what is drawn.
        EXPECT_TRUE(sameColor(items->titleLabel()->textColor(), tint));

        items->applyThemeButtonsFontStyle(2, 3);
        auto engine = engineOf(items->rightBarButtonAtIndex(0));
        EXPECT_EQ(engine->fontStyle(), 2);
        EXPECT_EQ(engine->fontSize(), 3);
        // A text button added later takes the stored font too.
        items->addNavigationItemType(Items::kSave, std::string("labelVersion"), 1);
        // This item was added after the font call, so its style can only come from the value the
        // items object kept.
        EXPECT_EQ(engineOf(items->rightBarButtonAtIndex(1))->fontStyle(), 2);
    }
}

// The tint is set on the controller before the push, and the pushed screen's items must take it
// over. Here the title's colour follows along, unlike a tint set directly on the items, which
// leaves the title alone.
TEST_F(ZOVNavigationTest, ItemsOfAPushedScreenTakeTheNavigationControllersTint) {
    auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ButtonScreen>());
    nav->applyThemeTintColorName("tintDefaultColor", kColorCategoryFont);
    auto pushed = ZOVViewController::create<ButtonScreen>();
    nav->pushViewController(pushed, false);
    auto items = pushed->zovNavigationItem();
    EXPECT_EQ(items->tintColorThemeName(), "tintDefaultColor");
    EXPECT_EQ(items->textColorThemeName(), "tintDefaultColor");
}

TEST_F(ZOVNavigationTest, CustomBarTitledImageButtonsHugTheirSidesEdge) {
    auto items = Items::initWithViewController(screen, true);
    // Images the skin has, so that their places can be seen.
    items->addNavigationItemType(Items::kBack, std::string("labelVersion"), std::string("leftArrowButton"), 1, true,
                                 nullptr, ns::Value(), BarButtonItemsSpace, 0);
    items->addNavigationItemType(Items::kDone, std::string("labelVersion"), std::string("rightArrowButton"), 1, true,
                                 nullptr, ns::Value(), BarButtonItemsSpace, 0);
    struct Case {
        const char* name;
        std::shared_ptr<BarButtonItem> item;
        ControlContentHorizontalAlignment alignment;
        EdgeInsets insets;
        // Left and right are mirror images. On the left the order from the edge is image then
        // title, and on the right the image comes last, nearest the edge.
        bool imageOutside;  // the image between the title and the bar's edge: right of the title on the right
    };
    const Case cases[] = {
        {"left", items->leftBarButtonAtIndex(0), ControlContentHorizontalAlignment::Left, {0, 12, 0, 0}, false},
        {"right", items->rightBarButtonAtIndex(0), ControlContentHorizontalAlignment::Right, {0, 0, 0, 12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.item, nullptr);
        auto button = std::dynamic_pointer_cast<Button>(c.item->customView());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->contentHorizontalAlignment(), c.alignment);
        // Image and title carry the same insets, 12 points on the side of the bar's edge, so both
        // move inwards together and keep their distance from each other.
        EXPECT_EQ(button->imageEdgeInsets(), c.insets);
        EXPECT_EQ(button->titleEdgeInsets(), c.insets);

        // Without an image and a title the comparisons of their places would say nothing, so their
        // absence ends the test.
        ASSERT_NE(button->currentImage(), nullptr);
        ASSERT_TRUE(button->currentTitle().has_value());
        button->layoutIfNeeded();
        const Rect image = button->imageView()->frame();
        const Rect title = button->titleLabel()->frame();
        ASSERT_GT(image.size.width, 0);
        ASSERT_GT(title.size.width, 0);
        // A title laid out narrower than its natural width would be cut, so the frame must be at
        // least that wide.
        EXPECT_GE(title.size.width, button->titleLabel()->intrinsicContentSize().width) << "the whole title shows";
        if (c.imageOutside) {
            EXPECT_GE(image.origin.x, title.origin.x + title.size.width) << "the image lies right of the title";
            // The image ends 12 points before the button's right edge: in a button 100 points wide
            // it would end at 88.
            EXPECT_DOUBLE_EQ(image.origin.x + image.size.width, button->bounds().size.width - 12);
        } else {
            EXPECT_LE(image.origin.x + image.size.width, title.origin.x) << "the image lies left of the title";
            EXPECT_DOUBLE_EQ(image.origin.x, 12);
        }
    }
}

// Checks that a text button in the custom bar has its own background name for three control
// states, and its text colour and font name on the normal one.
TEST_F(ZOVNavigationTest, CustomBarTextButtonsTakeTheSkinsCustomButtonLook) {
    auto items = Items::initWithViewController(screen, true);
    items->addNavigationItemType(Items::kDone, std::string("labelVersion"), 0);
    auto button = std::dynamic_pointer_cast<ZOVButton>(items->rightBarButtonAtIndex(0)->customView());
    ASSERT_NE(button, nullptr);
    struct Case {
        ControlState state;
        const char* background;
    };
    const Case cases[] = {
        {ControlStateNormal, "navigationBarCustomButtonBackgroundColor"},
        {ControlStateDisabled, "navigationBarCustomButtonDisabledBackgroundColor"},
        {ControlStateHighlighted, "navigationBarCustomButtonHighlightedBackgroundColor"},
    };
    for (const Case& c : cases) {
        // Each state has an engine of its own, so the background name must be read from the engine
        // of that state.
        auto engine = button->getThemeViewForState(c.state);
        ASSERT_NE(engine, nullptr) << c.background;
        EXPECT_EQ(engine->backgroundColorThemeName(), c.background);
    }
    auto normal = button->getThemeViewForState(ControlStateNormal);
    EXPECT_EQ(normal->textColorThemeName(), "navigationBarCustomButtonTextColor");
    EXPECT_EQ(normal->fontThemeName(), "navigationBarCustomButton");

    // The title keeps 12 points of room on either side: a right button's title does not touch the bar's edge.
    button->layoutIfNeeded();
    const Rect title = button->titleLabel()->frame();
    ASSERT_GT(title.size.width, 0);
    EXPECT_GE(title.size.width, button->titleLabel()->intrinsicContentSize().width) << "the whole title shows";
    EXPECT_GE(title.origin.x, 12);
    // Together with the check above, the title must lie between 12 and the width less 12: in a
    // button 100 points wide, between 12 and 88.
    EXPECT_LE(title.origin.x + title.size.width, button->bounds().size.width - 12);
}

// Draws a pushed screen through the layer tree and reads two pixels back, then checks how the
// content makes room for whichever kind of bar is in use.
TEST_F(ZOVNavigationTest, PushedScreenRendersWithItsBar) {
    auto list = ZOVViewController::create<ButtonScreen>();
    list->setTitle("Customers");
    auto nav = ZOVNavigationController::createWithRoot(list);
    window->setRootViewController(nav);
    list->zovNavigationItem()->applyNavigationTitle("Customers");
    auto card = ZOVViewController::create<ButtonScreen>();
    card->zovNavigationItem()->applyNavigationTitle("Customer card");
    nav->pushViewController(card, false);
    card->view()->setBackgroundColor(Color::whiteColor());
    const ColorPtr blue = Color::rgba(0.1, 0.3, 0.7);
    nav->applyBarBackgroundColor(blue);
    // The custom bar lies over the platform's, so it is painted as well; the pixel read below is
    // then blue with either kind.
    if (auto custom = card->zovNavigationItem()->navigationBarView()) custom->setBackgroundColor(blue);
    // Drawing uses the frames as they stand, so the pending layout must be done first.
    window->layoutIfNeeded();
    // The title is set in the bundle's faces (without them it would be drawn as boxes).
    ASSERT_TRUE(card->zovNavigationItem()->titleLabel());
    const FontPtr titleFont = card->zovNavigationItem()->titleLabel()->font();
    ASSERT_TRUE(titleFont);
    EXPECT_GT(titleFont->ascender(), 0);

    const std::string path = testsupport::tempDir() + "/pushed-screen.png";
    // At scale 1 a point is a pixel, so the pixel positions read below can be taken as window
    // coordinates.
    ImageRenderer renderer(window->bounds().size, 1);
    ASSERT_TRUE(renderer.writePNG(path, [&](GraphicsContext& c) { window->layer()->renderInContext(c); }));
    // Drawn a second time into memory: the pixels are read from this image, while the PNG is only
    // checked for having been written.
    auto image = renderer.image([&](GraphicsContext& c) { window->layer()->renderInContext(c); });
    ASSERT_TRUE(image);
    // The bar's colour along the top, the screen's white below it.
    const ColorPtr bar = image->colorAtPixel(300, 5);
    ASSERT_TRUE(bar);
    // The tolerance of 0.06 is about 15 of 255 steps, which leaves room for rounding and colour
    // conversion but not for another colour.
    EXPECT_NEAR(bar->blue(), 0.7, 0.06);
    EXPECT_NEAR(bar->red(), 0.1, 0.06);
    const ColorPtr content = image->colorAtPixel(300, 300);
    ASSERT_TRUE(content);
    // Red alone tells the two areas apart, being 0.1 in the bar and 1.0 in the white content.
    EXPECT_NEAR(content->red(), 1.0, 0.06);
    if (nav->shouldUseCustomNavigationBar()) {
        // The screen's own bar over the platform one, with a back item titled by the screen below.
        ASSERT_EQ(nav->customNavigationBarView(), card->zovNavigationItem()->navigationBarView());
        EXPECT_EQ(nav->customNavigationBarView()->frame().height(), nav->getCurrentNavigationBarHeight());
        // The test added no back item; it is there as a result of the push.
        EXPECT_EQ(card->zovNavigationItem()->leftNavigationItemType(), Items::kBack);
        // With the custom bar the content gets its room through the top safe area inset. In the
        // platform branch below it is the view's frame that starts lower.
        EXPECT_EQ(card->view()->safeAreaInsets().top, nav->getCurrentNavigationBarHeight());
    } else {
        EXPECT_EQ(card->view()->frame().minY(), NavigationBar::kDefaultHeight) << "the content starts below the bar";
        ASSERT_TRUE(nav->navigationBar()->backButton());
    }
}

// The colour of the most opaque pixel of an image: what its ink looks like.
ColorPtr inkOf(const Image& image) {
    ColorPtr ink;
    // The size is in points and the pixels are scale times as many, so an image 24 points wide at
    // scale 2 is scanned over 48 columns.
    const int width = static_cast<int>(image.size().width * image.scale());
    const int height = static_cast<int>(image.size().height * image.scale());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ColorPtr c = image.colorAtPixel(x, y);
            // Only a strictly higher alpha replaces the candidate, so the first of several equally
            // opaque pixels wins. The result is null when no pixel could be read.
            if (c && (!ink || c->alpha() > ink->alpha())) ink = c;
        }
    }
    return ink;
}

// Under the custom bar a pushed screen shows the way back: the skin's back image (with the title of the screen
// below on tablets), in both skins.
TEST_F(ZOVNavigationTest, PushedScreenShowsAVisibleBackButton) {
    // Two device kinds times two skins give four rounds, each with new controllers, so nothing
    // built for one skin is carried into the next.
    for (auto idiom : {UserInterfaceIdiom::Phone, UserInterfaceIdiom::Pad}) {
        for (const char* skin : {"ZV", "ZVDark"}) {
            SCOPED_TRACE(std::string(skin) + (idiom == UserInterfaceIdiom::Phone ? " phone" : " tablet"));
            Device::currentDevice()->setUserInterfaceIdiom(idiom);
            // Stored before the screens are made, so that their images and colours are taken from
            // this skin.
            ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
            auto list = ZOVViewController::create<ButtonScreen>();
            list->zovNavigationItem()->applyNavigationTitle("titleCustomers");
            auto nav = ZOVNavigationController::createWithRoot(list);
            // The rest of the round looks for the button in the custom bar, so it stops here if
            // the controller does not use one.
            ASSERT_TRUE(nav->shouldUseCustomNavigationBar());
            window->setRootViewController(nav);
            auto card = ZOVViewController::create<ButtonScreen>();
            nav->pushViewController(card, false);
            window->layoutIfNeeded();
            ASSERT_EQ(card->zovNavigationItem()->leftNavigationItemType(), Items::kBack);
            auto back =
                std::dynamic_pointer_cast<Button>(card->zovNavigationItem()->leftBarButtonAtIndex(0)->customView());
            ASSERT_TRUE(back);
            EXPECT_FALSE(back->isHidden());
            // Not being hidden is not enough, since a button outside any view tree passes that
            // too; having a window shows that it is attached.
            EXPECT_TRUE(back->window()) << "the button is in the shown bar";
            const ImagePtr image = back->currentImage();
            ASSERT_TRUE(image) << "the skin's back image";
            EXPECT_GT(image->size().width, 0);
            // The custom bar shows the image in its own colours: its ink stands out from the bar.
            const ColorPtr bar = UIColorSkin::colorThemeName("navigationBarBackgroundColor", kColorCategoryBack);
            ASSERT_TRUE(bar);
            // The difference is taken without its sign, so light ink on a dark bar counts as well
            // as the reverse. Ink of 0.9 on a bar of 0.2 passes with 0.7, while ink of 0.4 fails
            // with 0.2.
            EXPECT_GT(std::fabs(inkOf(*image)->whiteLevel() - bar->whiteLevel()), 0.3);
            if (idiom == UserInterfaceIdiom::Pad) {
                // The key was given to the list and not to the card, so the title must have come
                // from the screen below.
                EXPECT_EQ(back->currentTitle(), tr("titleCustomers", card->currentLanguage()));
            }
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
