// The application with its windows and notifications, the screen, the device, the pasteboard and the
// storyboard and nib registries.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Image.h"
#include "ui/Nib.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

struct Seen {
    std::string name;
    ApplicationState state;
};

}  // namespace

TEST(Application, ActiveStateChangesPostTheirNotificationsInOrder) {
    std::vector<Seen> seen;
    ns::ObserverScope scope;
    auto& app = Application::sharedApplication();
    for (const char* name : {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
                             UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification}) {
        scope.observe(name, ns::Value(), [&](const ns::Notification& n) {
            seen.push_back({n.name, app.applicationState()});
        });
    }
    struct Case {
        ApplicationState to;
        std::vector<std::pair<const char*, ApplicationState>> expected;
    };
    using S = ApplicationState;
    const Case cases[] = {
        {S::Inactive, {{UIApplicationWillResignActiveNotification, S::Active}}},
        {S::Active, {{UIApplicationDidBecomeActiveNotification, S::Active}}},
        {S::Background,
         {{UIApplicationWillResignActiveNotification, S::Active},
          {UIApplicationDidEnterBackgroundNotification, S::Background}}},
        {S::Background, {}},
        {S::Active,
         {{UIApplicationWillEnterForegroundNotification, S::Background},
          {UIApplicationDidBecomeActiveNotification, S::Active}}},
    };
    ASSERT_EQ(app.applicationState(), S::Active);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        seen.clear();
        app.setApplicationState(c.to);
        ASSERT_EQ(seen.size(), c.expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].name, c.expected[i].first);
            EXPECT_EQ(seen[i].state, c.expected[i].second);
        }
    }
}

TEST(Application, WindowsKeyWindowDelegateAndOpenedURLs) {
    auto& app = Application::sharedApplication();
    auto first = View::create<Window>(Screen::mainScreen()->bounds());
    auto second = View::create<Window>(Rect(0, 0, 100, 100));
    EXPECT_TRUE(first->isHidden());
    auto windows = app.windows();
    EXPECT_NE(std::find(windows.begin(), windows.end(), first), windows.end());
    EXPECT_NE(std::find(windows.begin(), windows.end(), second), windows.end());
    windows.clear();

    first->makeKeyAndVisible();
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(app.keyWindow(), first);
    second->makeKeyWindow();
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_FALSE(first->isKeyWindow());
    second.reset();
    EXPECT_EQ(app.keyWindow(), nullptr) << "the application does not keep windows alive";

    auto delegate = std::make_shared<ApplicationDelegate>();
    delegate->setWindow(first);
    app.setDelegate(delegate);
    EXPECT_EQ(app.delegate()->window(), first);

    // The root controller's view fills the window and follows its size.
    auto controller = std::make_shared<ViewController>();
    first->setRootViewController(controller);
    EXPECT_EQ(controller->view()->superview(), first);
    first->setFrame(Rect(0, 0, 500, 300));
    EXPECT_EQ(controller->view()->frame(), Rect(0, 0, 500, 300));
    auto replacement = std::make_shared<ViewController>();
    first->setRootViewController(replacement);
    EXPECT_EQ(controller->view()->superview(), nullptr);

    // Safe-area insets come from the screen, clipped to the part of the view they cover.
    Screen::mainScreen()->setSafeAreaInsets({20, 0, 10, 0});
    auto top = View::create(Rect(0, 5, 100, 50));
    first->addSubview(top);
    EXPECT_EQ(top->safeAreaInsets(), (EdgeInsets{15, 0, 0, 0}));
    Screen::mainScreen()->setSafeAreaInsets({});

    app.clearOpenedURLs();
    EXPECT_FALSE(app.openURL("tel:123")) << "nothing handles URLs until the host says so";
    app.setOpenURLHandler([](const std::string& url) { return url.rfind("mailto:", 0) == 0; });
    std::vector<bool> answers;
    app.openURL("mailto:shop@example.com", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"tel:123", "mailto:shop@example.com"}));
    app.setOpenURLHandler({});

    // Whether a URL can be opened is the host's answer, asked without opening or recording anything.
    app.clearOpenedURLs();
    EXPECT_FALSE(app.canOpenURL("tel:123")) << "nothing can open URLs until the host says so";
    app.setCanOpenURLHandler([](const std::string& url) { return url.rfind("tel:", 0) == 0; });
    EXPECT_TRUE(app.canOpenURL("tel:123"));
    EXPECT_FALSE(app.canOpenURL("sms:123"));
    EXPECT_FALSE(app.canOpenURL(""));
    EXPECT_TRUE(app.openedURLs().empty());
    app.setCanOpenURLHandler({});
    EXPECT_FALSE(app.canOpenURL("tel:123"));
    app.setDelegate(nullptr);
}

TEST(Screen, CaptureAndMirroringPostTheirNotifications) {
    auto screen = Screen::mainScreen();
    std::vector<std::string> seen;
    ns::ObserverScope scope;
    for (const char* name :
         {UIScreenCapturedDidChangeNotification, UIScreenDidConnectNotification, UIScreenDidDisconnectNotification}) {
        scope.observe(name, ns::Value(), [&](const ns::Notification& n) { seen.push_back(n.name); });
    }
    screen->setRecorded(true);
    screen->setRecorded(true);
    EXPECT_TRUE(screen->isCaptured());
    EXPECT_EQ(seen, std::vector<std::string>{UIScreenCapturedDidChangeNotification});
    seen.clear();
    screen->setMirrored(true);  // already captured: only the new screen is announced
    EXPECT_EQ(seen, std::vector<std::string>{UIScreenDidConnectNotification});
    ASSERT_EQ(Screen::screens().size(), 2u);
    EXPECT_EQ(Screen::screens()[1]->mirroredScreen(), screen);
    screen->setRecorded(false);
    EXPECT_TRUE(screen->isCaptured()) << "mirroring still captures";
    seen.clear();
    screen->setMirrored(false);
    EXPECT_EQ(seen,
              (std::vector<std::string>{UIScreenDidDisconnectNotification, UIScreenCapturedDidChangeNotification}));
    EXPECT_FALSE(screen->isCaptured());
    EXPECT_EQ(Screen::screens().size(), 1u);
}

TEST(Screen, MainScreenScaleIsTheScaleImagesAndRenderersUse) {
    auto screen = Screen::mainScreen();
    EXPECT_EQ(screen->scale(), 2);
    EXPECT_EQ(Image::mainScreenScale(), 2);
    screen->setScale(3);
    EXPECT_EQ(Image::mainScreenScale(), 3);
    Image::setMainScreenScale(1);
    EXPECT_EQ(screen->scale(), 1);
    screen->setScale(0);
    EXPECT_EQ(screen->scale(), 1);
}

TEST(Device, SettingsAndOrientationNotification) {
    auto device = Device::currentDevice();
    EXPECT_EQ(device->userInterfaceIdiom(), UserInterfaceIdiom::Pad);
    device->setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
    EXPECT_EQ(device->model(), "Phone");
    // The core reads the kind of device and the system version from the process: one value, never two.
    EXPECT_EQ(ns::ProcessInfo::userInterfaceIdiom(), ns::UserInterfaceIdiom::phone);
    device->setSystemVersion("15.1");
    EXPECT_EQ(ns::ProcessInfo::systemVersion(), "15.1");
    device->setSystemVersion("");
    int posted = 0;
    ns::ObserverScope scope;
    scope.observe(UIDeviceOrientationDidChangeNotification, ns::Value(), [&](const ns::Notification&) { ++posted; });
    device->setOrientation(DeviceOrientation::Portrait);
    device->setOrientation(DeviceOrientation::Portrait);
    EXPECT_EQ(posted, 1);
    device->setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
}

TEST(Pasteboard, ContentsAndChangeCount) {
    auto board = Pasteboard::generalPasteboard();
    const long start = board->changeCount();
    EXPECT_FALSE(board->string().has_value());
    board->setString("AB-123");
    EXPECT_EQ(board->string(), "AB-123");
    board->setStrings({"one", "two"});
    EXPECT_EQ(board->strings(), (std::vector<std::string>{"one", "two"}));
    board->setURL("https://example.com/a");
    EXPECT_EQ(board->URL(), "https://example.com/a");
    EXPECT_FALSE(board->hasStrings());
    board->clear();
    EXPECT_TRUE(board->items().empty());
    EXPECT_EQ(board->image(), nullptr);
    EXPECT_EQ(board->changeCount(), start + 4);
}

TEST(Registries, StoryboardAndNibLookupsAnswerNullWhenMissing) {
    EXPECT_EQ(Storyboard::storyboardWithName("Nowhere"), nullptr);
    EXPECT_EQ(Nib::nibWithName("Nowhere"), nullptr);

    class Card : public ViewController {
    public:
        bool awoke = false;
        void awakeFromNib() override { awoke = true; }
    };
    Storyboard::registerViewController("Main", "Card", [] { return std::make_shared<Card>(); });
    Storyboard::registerViewController("Main", "", [] { return std::make_shared<ViewController>(); });
    auto board = Storyboard::storyboardWithName("Main");
    ASSERT_TRUE(board);
    auto card = std::dynamic_pointer_cast<Card>(board->instantiateViewControllerWithIdentifier("Card"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->awoke);
    EXPECT_TRUE(board->instantiateInitialViewController());
    EXPECT_EQ(board->instantiateViewControllerWithIdentifier("Missing"), nullptr);
    Storyboard::unregisterStoryboard("Main");
    EXPECT_EQ(Storyboard::storyboardWithName("Main"), nullptr);

    class Cell : public View {
    public:
        int awakenings = 0;
        std::shared_ptr<View> badge;
        void awakeFromNib() override { ++awakenings; }
    };
    struct Owner : ns::Object {
        std::shared_ptr<Cell> cellOutlet;
    };
    Nib::registerNib("Cell", [](const std::shared_ptr<ns::Object>& owner) {
        auto cell = View::create<Cell>(Rect(0, 0, 100, 44));
        cell->badge = View::create<Cell>(Rect(80, 10, 10, 10));
        cell->addSubview(cell->badge);
        if (auto o = std::dynamic_pointer_cast<Owner>(owner)) o->cellOutlet = cell;
        return std::vector<std::shared_ptr<ns::Object>>{cell};
    });
    auto owner = std::make_shared<Owner>();
    auto nib = Nib::nibWithName("Cell");
    ASSERT_TRUE(nib);
    auto objects = nib->instantiateWithOwner(owner);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_TRUE(owner->cellOutlet);
    EXPECT_EQ(owner->cellOutlet->awakenings, 1);
    EXPECT_EQ(std::static_pointer_cast<Cell>(owner->cellOutlet->badge)->awakenings, 1);
    EXPECT_NE(nib->instantiateWithOwner(nullptr)[0], objects[0]) << "each instance is a new copy";
    Nib::unregisterNib("Cell");
}

// Views can tell whether a nib is building them (they are then configured when they wake, not at creation), also
// when a builder loads another nib or throws.
TEST(Registries, NibTellsWhileItsBuilderRuns) {
    std::vector<bool> seen;
    Nib::registerNib("Inner", [&seen](const std::shared_ptr<ns::Object>&) {
        seen.push_back(Nib::isInstantiating());
        return std::vector<std::shared_ptr<ns::Object>>{View::create()};
    });
    Nib::registerNib("Outer", [&seen](const std::shared_ptr<ns::Object>&) {
        seen.push_back(Nib::isInstantiating());
        Nib::nibWithName("Inner")->instantiateWithOwner(nullptr);
        seen.push_back(Nib::isInstantiating());
        return std::vector<std::shared_ptr<ns::Object>>{View::create()};
    });
    Nib::registerNib("Failing", [](const std::shared_ptr<ns::Object>&) -> std::vector<std::shared_ptr<ns::Object>> {
        throw std::runtime_error("broken nib");
    });
    EXPECT_FALSE(Nib::isInstantiating());
    Nib::nibWithName("Outer")->instantiateWithOwner(nullptr);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Nib::isInstantiating());
    EXPECT_THROW(Nib::nibWithName("Failing")->instantiateWithOwner(nullptr), std::runtime_error);
    EXPECT_FALSE(Nib::isInstantiating());
    for (const char* name : {"Inner", "Outer", "Failing"}) Nib::unregisterNib(name);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
