// The base screen: how screens are created (storyboard scene of exactly the asked class, nib, plain), appearance
// flags with the first-appearance hooks, the deferred refresh of translations, the update notification grouped by
// record class, child screens, record saves that fail, the popover answer, and the close and back buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmModel.h"
#include "ui/AlertController.h"
#include "ui/Device.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

#define UPDATE_TEST_COLUMNS(X) X(code, setCode, NSString)

class Customer : public NEBOrmModel {
    NEB_RECORD(Customer, NEBOrmModel, UPDATE_TEST_COLUMNS)
};
class CustomerNotes : public NEBOrmModel {
    NEB_RECORD(CustomerNotes, NEBOrmModel, UPDATE_TEST_COLUMNS)
};
NEB_RECORD_DEFINE(Customer, [](NEBOrmClass& c) { c.setTable("zov_test_customer").setPrimaryKey({"code"}); })
NEB_RECORD_DEFINE(CustomerNotes, [](NEBOrmClass& c) { c.setTable("zov_test_customer_notes").setPrimaryKey({"code"}); })

// A screen that counts its hooks.
class CountingScreen : public ZOVViewController {
public:
    static std::optional<std::string> storyboardName() { return "ZOVTestBoard"; }
    static std::optional<std::string> storyboardIdentifier() { return "Counting"; }

    void viewWillAppearForFirstTime() override { ++willFirst; }
    void viewDidAppearForFirstTime() override { ++didFirst; }
    void didLanguageUpdated() override {
        ZOVViewController::didLanguageUpdated();
        ++languageUpdates;
    }
    int willFirst{0};
    int didFirst{0};
    int languageUpdates{0};
    bool fromStoryboard{false};
};
class CountingSubScreen : public CountingScreen {};

// A screen without a storyboard: made from its nib.
class NibScreen : public ZOVViewController {
public:
    static std::string xibName() { return "ZOVTestNibScreen"; }
};

class ZOVViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::currentDevice()->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
        window = View::create<Window>(Screen::mainScreen()->bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        Storyboard::unregisterStoryboard("ZOVTestBoard");
        Nib::unregisterNib("ZOVTestNibScreen");
    }
    void pump() { ns::RunLoop::main().runUntilIdle(); }

    std::shared_ptr<Window> window;
};

TEST_F(ZOVViewControllerTest, CreationTakesOnlyAStoryboardSceneOfExactlyTheAskedClass) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ViewController>()> scene;  // null: no storyboard registered
        bool expectFromStoryboard;
    };
    const Case cases[] = {
        {"exact class",
         [] {
             auto vc = ZOVViewController::create<CountingScreen>();
             vc->fromStoryboard = true;
             return vc;
         },
         true},
        {"a subclass",
         [] {
             auto vc = ZOVViewController::create<CountingSubScreen>();
             vc->fromStoryboard = true;
             return vc;
         },
         false},
        {"another class", [] { return ZOVViewController::create<NibScreen>(); }, false},
        {"no storyboard", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storyboard::unregisterStoryboard("ZOVTestBoard");
        if (c.scene) Storyboard::registerViewController("ZOVTestBoard", "Counting", c.scene);
        auto vc = ZOVViewController::newViewController<CountingScreen>();
        ASSERT_TRUE(vc);
        EXPECT_EQ(typeid(*vc), typeid(CountingScreen));
        EXPECT_EQ(vc->fromStoryboard, c.expectFromStoryboard);
        EXPECT_FALSE(vc->currentLanguage().empty()) << "postInit ran";
    }
    // A blank identifier takes the initial scene; a blank storyboard name creates plainly.
    Storyboard::registerViewController("ZOVTestBoard", "", [] {
        auto vc = ZOVViewController::create<CountingScreen>();
        vc->fromStoryboard = true;
        return vc;
    });
    EXPECT_TRUE(ZOVViewController::newWithKeyIdentifier<CountingScreen>(" \n")->fromStoryboard);
    EXPECT_FALSE((ZOVViewController::newFromStoryboardWithIdentifier<CountingScreen>(std::string(" "), "Counting")
                      ->fromStoryboard));
}

TEST_F(ZOVViewControllerTest, ScreenWithoutStoryboardLoadsItsNibOrAPlainView) {
    auto plain = ZOVViewController::newViewController<NibScreen>();
    EXPECT_EQ(plain->nibName(), "ZOVTestNibScreen");
    EXPECT_TRUE(plain->view()) << "a missing nib gives a plain view rather than a failure";

    auto built = View::create(Rect(0, 0, 10, 10));
    built->setTag(77);
    Nib::registerNib("ZOVTestNibScreen", [built](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{built};
    });
    auto fromNib = ZOVViewController::newViewController<NibScreen>();
    EXPECT_EQ(fromNib->view(), built);
}

TEST_F(ZOVViewControllerTest, AppearanceFlagsAndFirstAppearanceHooks) {
    auto root = ZOVViewController::create<ZOVViewController>();
    window->setRootViewController(root);
    auto screen = ZOVViewController::create<CountingScreen>();
    screen->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        root->presentViewController(screen, false, nullptr);
        EXPECT_TRUE(screen->preparingViewControllerVisible());
        EXPECT_FALSE(screen->isViewControllerVisible());
        pump();
        EXPECT_TRUE(screen->isViewControllerVisible());
        EXPECT_FALSE(screen->preparingViewControllerVisible());
        EXPECT_TRUE(screen->didAppearedOnce());
        root->dismissViewControllerAnimated(false, nullptr);
        pump();
        EXPECT_FALSE(screen->isViewControllerVisible());
    }
    EXPECT_EQ(screen->willFirst, 1);
    EXPECT_EQ(screen->didFirst, 1);
}

TEST_F(ZOVViewControllerTest, LanguageChangeOfAHiddenScreenWaitsForItsNextAppearance) {
    auto root = ZOVViewController::create<ZOVViewController>();
    window->setRootViewController(root);
    auto screen = ZOVViewController::create<CountingScreen>();
    int posts = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(UpdateVCLanguageNotif, ns::Value(),
                                                                     [&](const ns::Notification&) { ++posts; });
    const std::string shown = screen->currentLanguage();
    const std::string other = shown == "el" ? "en" : "el";

    // Before the view loads: only the language changes.
    screen->updateLanguage(other);
    EXPECT_EQ(screen->currentLanguage(), other);
    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(screen->shouldRefreshTranslations());

    // Loaded and hidden: the refresh waits, and runs once at the next will-appear.
    screen->loadViewIfNeeded();
    screen->updateLanguage(shown);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(screen->shouldRefreshTranslations());
    EXPECT_EQ(screen->languageUpdates, 0);
    screen->updateLanguage(shown);  // the language already shown: nothing
    EXPECT_EQ(posts, 1);
    screen->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    root->presentViewController(screen, false, nullptr);
    pump();
    EXPECT_EQ(screen->languageUpdates, 1);
    EXPECT_FALSE(screen->shouldRefreshTranslations());

    // Visible: at once; the form without notification posts nothing.
    screen->updateLanguage(other, false);
    EXPECT_EQ(screen->languageUpdates, 2);
    EXPECT_EQ(posts, 1);

    // On its way back in (will-appear run, did-appear not yet, as a screen under one that is being dismissed): at
    // once, since the will-appear that would run a waiting refresh is already past.
    root->dismissViewControllerAnimated(false, nullptr);
    pump();
    screen->beginAppearanceTransition(true, false);
    ASSERT_TRUE(screen->preparingViewControllerVisible());
    screen->updateLanguage(shown, false);
    EXPECT_EQ(screen->languageUpdates, 3);
    EXPECT_FALSE(screen->shouldRefreshTranslations());
    screen->endAppearanceTransition();
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ZOVViewControllerTest, UpdateNotificationGroupsRecordsByClassName) {
    auto c1 = std::make_shared<Customer>();
    auto c2 = std::make_shared<Customer>();
    auto note = std::make_shared<CustomerNotes>();
    std::vector<ns::Notification> seen;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        "CustomerChanged", ns::Value(), [&](const ns::Notification& n) { seen.push_back(n); });

    const std::vector<std::shared_ptr<NEBOrmModel>> mixed{c1, note, c2};
    ZOVViewController::sendUpdateNotification("CustomerChanged", nullptr, &mixed);
    ASSERT_EQ(seen.size(), 1u);
    const ns::Value& info = seen[0].userInfo;
    ASSERT_TRUE(info.isDictionary());
    EXPECT_EQ(info.dictionary().size(), 2u);
    const ns::Value customers = info.objectForKey(ns::Value("Customer"));
    ASSERT_TRUE(customers.isArray());
    ASSERT_EQ(customers.array().size(), 2u);
    EXPECT_EQ(customers.array()[0].object(), c1) << "array order kept";
    EXPECT_EQ(customers.array()[1].object(), c2);
    EXPECT_EQ(info.objectForKey(ns::Value("CustomerNotes")).object(), note) << "one record stands alone";

    // The main record alone, or with an array of itself only: no user information.
    const std::vector<std::shared_ptr<NEBOrmModel>> itself{c1};
    ZOVViewController::sendUpdateNotification("CustomerChanged", c1, &itself);
    ZOVViewController::sendUpdateNotification("CustomerChanged", c1, nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[1].userInfo.isNull());
    EXPECT_TRUE(seen[2].userInfo.isNull());
    EXPECT_EQ(seen[1].object.object(), c1);

    // No records and no main record: an empty dictionary. A blank name posts nothing.
    ZOVViewController::sendUpdateNotification("CustomerChanged", nullptr, nullptr);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[3].userInfo.isDictionary());
    EXPECT_TRUE(seen[3].userInfo.dictionary().empty());
    ZOVViewController::sendUpdateNotification(" \t", c1, &mixed);
    EXPECT_EQ(seen.size(), 4u);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ZOVViewControllerTest, ChildScreensAreEmbeddedOnceAndRemovedByContainer) {
    auto screen = ZOVViewController::create<ZOVViewController>();
    window->setRootViewController(screen);
    auto left = View::create(Rect(0, 0, 100, 100));
    auto right = View::create(Rect(100, 0, 100, 100));
    screen->view()->addSubview(left);
    screen->view()->addSubview(right);
    auto a = std::make_shared<ViewController>();
    auto b = std::make_shared<ViewController>();
    auto c = std::make_shared<ViewController>();

    EXPECT_FALSE(screen->setChildViewController(nullptr, left, ns::Value())) << "nothing was embedded";
    EXPECT_FALSE(screen->setChildViewController(a, nullptr, ns::Value())) << "nowhere to embed";
    EXPECT_TRUE(screen->childViewControllers().empty());

    EXPECT_TRUE(screen->setChildViewController(a, left, ns::Value()));
    EXPECT_TRUE(screen->setChildViewController(a, right, ns::Value())) << "already a child: left in place";
    EXPECT_EQ(a->view()->superview(), left);
    EXPECT_TRUE(screen->setChildViewController(b, right, ns::Value()));
    // A new child in the same container replaces the one shown there.
    EXPECT_TRUE(screen->setChildViewController(c, left, ns::Value()));
    EXPECT_EQ(screen->childViewControllers(), (std::vector<ViewControllerPtr>{b, c}));
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(a->view()->superview(), nullptr);

    screen->removeChildViewControllersFromView(right);
    EXPECT_EQ(screen->childViewControllers(), (std::vector<ViewControllerPtr>{c}));
    screen->removeChildViewControllersFromView(nullptr);
    EXPECT_TRUE(screen->childViewControllers().empty());
}

TEST_F(ZOVViewControllerTest, RecordOperationsReportFailuresWithoutShowingTheRawReason) {
    auto screen = ZOVViewController::create<ZOVViewController>();
    window->setRootViewController(screen);
    EXPECT_FALSE(screen->updateModel(std::make_shared<Customer>(), nullptr)) << "no connection";
    EXPECT_TRUE(screen->updateModelsArray({})) << "nothing to save";
    pump();
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "no alert for those";

    // No database behind the record class: the batch fails and one alert comes, from the main queue.
    EXPECT_FALSE(screen->updateModelsArray({std::make_shared<Customer>()}));
    EXPECT_EQ(screen->presentedViewController(), nullptr) << "the alert comes after the call returned";
    pump();
    auto alert = std::dynamic_pointer_cast<AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);

    // The message: the failure's translated code where it names one that has a translation, else the reason.
    EXPECT_EQ(screen->updateErrorMessage("disk I/O error", ns::Value()), "Execution Error: disk I/O error");
    const ns::Value untranslated(ns::Dictionary{{ns::Value("DbErrorCode"), ns::Value("noSuchTranslationKeyXYZ")}});
    EXPECT_EQ(screen->updateErrorMessage("constraint failed", untranslated), "Execution Error: constraint failed");
}

TEST_F(ZOVViewControllerTest, PopoverStaysAPopoverOnPhones) {
    auto screen = ZOVViewController::create<ZOVViewController>();
    struct Case {
        UserInterfaceIdiom idiom;
        ModalPresentationStyle style;
        std::optional<ModalPresentationStyle> answer;
    };
    const Case cases[] = {
        {UserInterfaceIdiom::Phone, ModalPresentationStyle::Popover, ModalPresentationStyle::None},
        {UserInterfaceIdiom::Pad, ModalPresentationStyle::Popover, ModalPresentationStyle::Popover},
        {UserInterfaceIdiom::Phone, ModalPresentationStyle::FormSheet, ModalPresentationStyle::FormSheet},
    };
    for (const auto& c : cases) {
        Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        auto shown = std::make_shared<ViewController>();
        shown->setModalPresentationStyle(c.style);
        std::shared_ptr<PresentationController> held;
        if (c.style == ModalPresentationStyle::Popover) {
            held = shown->popoverPresentationController();
        } else {
            held = std::make_shared<PresentationController>(shown, screen);
        }
        EXPECT_EQ(screen->adaptivePresentationStyleForPresentationController(*held), c.answer);
        if (c.style == ModalPresentationStyle::Popover) {
            held->setDelegate(screen);
            EXPECT_EQ(held->adaptivePresentationStyle(), ModalPresentationStyle::Popover);
        }
    }
}

TEST_F(ZOVViewControllerTest, BackPopsAndClosePrefersTheNavigationControllerThenTheScreen) {
    auto root = ZOVViewController::create<ZOVViewController>();
    window->setRootViewController(root);
    auto first = ZOVViewController::create<ZOVViewController>();
    auto second = ZOVViewController::create<ZOVViewController>();
    auto nav = ZOVNavigationController::createWithRoot(first);
    nav->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    root->presentViewController(nav, false, nullptr);
    pump();
    nav->pushViewController(second, false);
    EXPECT_EQ(second->zovNavigationController(), nav);
    EXPECT_EQ(second->edgesForExtendedLayout(), RectEdgeNone) << "content starts below the bar";
    second->didBackButtonTapped(nullptr);
    EXPECT_EQ(nav->topViewController(), first);
    first->didCloseButtonTapped(nullptr);
    pump();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the navigation controller was dismissed";

    auto lone = ZOVViewController::create<ZOVViewController>();
    lone->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    root->presentViewController(lone, false, nullptr);
    pump();
    lone->didCancelButtonTapped(nullptr);
    pump();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
