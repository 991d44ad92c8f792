// The navigation controller of the screens and their typed bar buttons: sides, positions and spaces, defaults by
// type, replacement, visibility, the title width cap, taps reported to the screen and the delegate, the bar
// hidden as screens ask, and a pushed screen with its bar rendered to PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Window.h"

using namespace ui;

namespace {

using Items = ZOVNavigationItemMethods;

class ButtonScreen : public ZOVViewController, public ZOVNavigationItemDelegate {
public:
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>&) override { taps.push_back("done"); }
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>&) override { taps.push_back("cancel"); }
    void navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods&, const std::shared_ptr<ns::Object>&,
                                                       std::uint64_t index) override {
        taps.push_back("right " + std::to_string(index));
    }
    std::vector<std::string> taps;
};

std::string tr(const std::string& key, const std::string& language) {
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, language);
}

class ZOVNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        window = View::create<Window>(Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
        screen = ZOVViewController::create<ButtonScreen>();
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ButtonScreen> screen;
};

// The text of an item as shown: its own title, or that of the button it carries.
std::string shownTitle(const std::shared_ptr<BarButtonItem>& item) {
    if (auto button = std::dynamic_pointer_cast<Button>(item->customView())) return button->currentTitle().value_or("");
    return item->title();
}

TEST_F(ZOVNavigationTest, TypedButtonsGoToTheirSideWithTheirDefaults) {
    for (bool customBar : {false, true}) {
        SCOPED_TRACE(customBar ? "custom bar" : "platform bar");
        screen = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(screen, customBar);
        EXPECT_EQ(items->leftNavigationItemType(), Items::kNotFound);
        struct Case {
            std::uint64_t type;
            bool left;
            const char* key;
            const char* tap;
        };
        const Case cases[] = {
            {Items::kDone, false, "buttonDone", "done"},
            {Items::kSave, false, "buttonSave", "done"},
            {Items::kCancel, true, "buttonCancel", "cancel"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            screen->taps.clear();
            // A text item, as with the as-image settings off.
            items->addNavigationItemType(c.type, std::nullopt, std::nullopt, -1, false, nullptr, ns::Value(),
                                         BarButtonItemsSpace, 0);
            auto item = c.left ? items->leftBarButtonAtIndex(0) : items->rightBarButtonAtIndex(0);
            ASSERT_TRUE(item);
            EXPECT_EQ(c.left ? items->leftNavigationItemType() : items->rightNavigationItemType(), c.type);
            EXPECT_EQ(shownTitle(item), tr(c.key, screen->currentLanguage()));
            if (customBar) {
                EXPECT_EQ(item->customView()->superview(), c.left ? items->navBarLeftView() : items->navBarRightView());
                std::dynamic_pointer_cast<Button>(item->customView())
                    ->sendActionsForControlEvents(ControlEventTouchUpInside);
            } else {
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
        EXPECT_EQ(items->rightNavigationItemTypeAtIndex(0), Items::kSave);
        EXPECT_EQ(items->rightBarButtonsArray().size(), 1u);
        EXPECT_FALSE(items->shouldAddBackButton()) << "there are items at position 0";
    }
}

TEST_F(ZOVNavigationTest, BackButtonIsAnImageTitledOnTabletsOnly) {
    for (auto idiom : {UserInterfaceIdiom::Pad, UserInterfaceIdiom::Phone}) {
        Device::currentDevice()->setUserInterfaceIdiom(idiom);
        auto s = ZOVViewController::create<ButtonScreen>();
        auto items = Items::initWithViewController(s, false);
        items->addNavigationItemType(Items::kBack, "titleCustomers");
        auto back = items->leftBarButtonAtIndex(0);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->title(), idiom == UserInterfaceIdiom::Pad ? tr("titleCustomers", s->currentLanguage()) : "");
        EXPECT_GE(back->widthInBar(), Items::kImageButtonMinWidth);
    }
}

TEST_F(ZOVNavigationTest, PositionsReplaceAndSpaceTheItems) {
    auto items = Items::initWithViewController(screen, false);
    std::vector<std::shared_ptr<View>> views;
    for (int i = 0; i < 3; ++i) {
        views.push_back(View::create(Rect(0, 0, 30, 30)));
        items->addRightCustomView(views.back(), ns::Value(), static_cast<std::uint64_t>(i));
    }
    const auto& platformItems = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(platformItems.size(), 5u);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(platformItems[i]->isFixedSpace());
        EXPECT_EQ(platformItems[i]->width(), BarButtonItemsSpace);
    }
    EXPECT_EQ(platformItems[2]->customView(), views[1]);

    // Hiding the middle one leaves the other two, without spaces.
    items->rightBarButtonVisible(false, 1);
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 2u);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems()[1]->customView(), views[2]);

    // A second item at a position replaces the first; taps on custom items reach the delegate with the position.
    auto replacement = View::create(Rect(0, 0, 30, 30));
    items->addRightCustomView(replacement, ns::Value(), 0);
    EXPECT_EQ(items->rightBarButtonAtIndex(0)->customView(), replacement);
    EXPECT_EQ(items->rightBarButtonsArray().size(), 3u);
    items->didRightBarButtonTapped(items->rightBarButtonAtIndex(2));
    items->didRightBarButtonTapped(std::make_shared<BarButtonItem>());  // not one of ours: nothing
    EXPECT_EQ(screen->taps, (std::vector<std::string>{"right 2"}));

    items->rightBarButtonEnable(false, 2);
    EXPECT_FALSE(items->isRightBarButtonEnabledAtIndex(2));
    EXPECT_FALSE(items->isRightBarButtonEnabledAtIndex(7)) << "no item there";
}

TEST_F(ZOVNavigationTest, CustomBarLaysControlsIntoItsContainers) {
    auto items = Items::initWithViewController(screen, true);
    ASSERT_TRUE(items->navigationBarView());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty()) << "the platform item stays empty";
    auto first = View::create(Rect(0, 0, 30, 30));
    auto second = View::create(Rect(0, 0, 40, 30));
    items->addRightCustomView(first, ns::Value(), 0);
    items->addRightCustomView(second, ns::Value(), 1);
    EXPECT_EQ(items->navBarRightView()->subviews(), (std::vector<ViewPtr>{first, second}));
    auto bar = items->navigationBarView();
    bar->setFrame(Rect(0, 0, 600, 64));
    bar->layoutIfNeeded();
    EXPECT_EQ(first->convertRectToView(first->bounds(), bar.get()).maxX(), 600) << "position 0 at the right edge";
    EXPECT_EQ(second->convertRectToView(second->bounds(), bar.get()).maxX(), 600 - 30 - BarButtonItemsSpace);

    // Replacing position 0 takes the old control out; hiding hides the control.
    auto replacement = View::create(Rect(0, 0, 30, 30));
    items->addRightCustomView(replacement, ns::Value(), 0);
    EXPECT_EQ(first->superview(), nullptr);
    items->rightBarButtonVisible(false, 1);
    EXPECT_TRUE(second->isHidden());
    items->applyNavigationTitle("Customers");
    EXPECT_EQ(items->titleLabel()->superview(), items->navBarTitleView());
    EXPECT_EQ(items->titleKey(), "Customers");
}

TEST_F(ZOVNavigationTest, LongTitleIsCappedAndShrinks) {
    auto items = Items::initWithViewController(screen, false);
    const std::string longTitle = "A title far too long to be shown whole in the bar of a screen";
    items->applyNavigationTitle(longTitle);
    auto label = items->titleLabel();
    EXPECT_EQ(label->frame().width(), Items::kTitleMaxWidth);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_EQ(screen->navigationItem()->titleView(), label);
    items->applyNavigationTitle("Short");
    EXPECT_LT(label->frame().width(), Items::kTitleMaxWidth);
    EXPECT_FALSE(label->adjustsFontSizeToFitWidth());
}

TEST_F(ZOVNavigationTest, BarFollowsTheScreensWishUnlessAlwaysHidden) {
    auto first = ZOVViewController::create<ButtonScreen>();
    auto nav = ZOVNavigationController::createWithRoot(first);
    window->setRootViewController(nav);
    auto second = ZOVViewController::create<ButtonScreen>();
    second->zovNavigationItem()->setShouldHideNavigationBar(true);
    nav->pushViewController(second, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    first->zovNavigationItem()->setShouldHideNavigationBar(true);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "the top screen's wish applies at once";
    first->zovNavigationItem()->setShouldHideNavigationBar(false);
    nav->setNavigationBarAlwaysHidden(true);
    nav->pushViewController(ZOVViewController::create<ButtonScreen>(), false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->setNavigationBarHidden(false, false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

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
    if (auto custom = card->zovNavigationItem()->navigationBarView()) custom->setBackgroundColor(blue);
    window->layoutIfNeeded();

    const std::string path = testsupport::tempDir() + "/pushed-screen.png";
    ImageRenderer renderer(window->bounds().size, 1);
    ASSERT_TRUE(renderer.writePNG(path, [&](GraphicsContext& c) { window->layer()->renderInContext(c); }));
    auto image = renderer.image([&](GraphicsContext& c) { window->layer()->renderInContext(c); });
    ASSERT_TRUE(image);
    // The bar's colour along the top, the screen's white below it.
    const ColorPtr bar = image->colorAtPixel(300, 5);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->blue(), 0.7, 0.06);
    EXPECT_NEAR(bar->red(), 0.1, 0.06);
    const ColorPtr content = image->colorAtPixel(300, 300);
    ASSERT_TRUE(content);
    EXPECT_NEAR(content->red(), 1.0, 0.06);
    if (nav->shouldUseCustomNavigationBar()) {
        // The screen's own bar over the platform one, with a back item titled by the screen below.
        ASSERT_EQ(nav->customNavigationBarView(), card->zovNavigationItem()->navigationBarView());
        EXPECT_EQ(nav->customNavigationBarView()->frame().height(), nav->getCurrentNavigationBarHeight());
        EXPECT_EQ(card->zovNavigationItem()->leftNavigationItemType(), Items::kBack);
        EXPECT_EQ(card->view()->safeAreaInsets().top, nav->getCurrentNavigationBarHeight());
    } else {
        EXPECT_EQ(card->view()->frame().minY(), NavigationBar::kDefaultHeight) << "the content starts below the bar";
        ASSERT_TRUE(nav->navigationBar()->backButton());
    }
}

}  // namespace
