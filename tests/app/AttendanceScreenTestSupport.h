// What the tests of the attendance start and end screens share: the records' database with a user, two stores the
// user may work in and a manual clock at 2026-01-05 12:00 GMT; a recorder of the analytics events the records send;
// a window in a skin and a device form (the screen tests' own, drawn into build/screens/shell/); taps on views and
// the alert shown over the screens.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AgendaTestSupport.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ns/Bundle.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace apptest {

// The records' analytics events with their status.
class EventRecorder : public RecordRefreshService {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
        int status;
    };
    std::vector<Event> events;
    void logEventName(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters,
                      int status) override {
        events.push_back({name, parameters, status});
    }
};

// The screen tests' window helpers, used from a records fixture.
class ScreenWindow : public testsupport::ScreenWindow {
public:
    ScreenWindow() : testsupport::ScreenWindow("shell") {}
};

class AttendanceScreenTest : public AppRecordsTest {
protected:
    static constexpr const char* kNow = "2026-01-05 12:00:00";

    void SetUp() override {
        AppRecordsTest::SetUp();
        // The records' bundle holds the database settings only: the screens also need the skins, the pictures and
        // the string files of the application's bundle.
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        testsupport::useBundleFonts();
        clock->setNow(gmt(kNow));
        AppNeighbours::setRecordRefresh(recorder);
        rawExecute("INSERT INTO iuser (code, descr, country) VALUES ('U1', 'Maria Papadopoulou', 'GR')");
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active, address) VALUES "
            "('S1', 'Athens Centre', 'GR', 1, 1, 'Ermou 12'), ('S2', 'Piraeus Port', 'GR', 1, 1, 'Akti 3')");
        rawExecute(
            "INSERT INTO userstore (iuser, store, fdateactive, tdateactive) VALUES "
            "('U1', '*', '2020-01-01 00:00:00', '2030-12-31 00:00:00')");
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
    }

    // A new window in the skin and form showing the screen in a navigation controller (its bar hidden or not).
    std::shared_ptr<ZOVNavigationController> show(const char* skin, const testsupport::ScreenForm& form,
                                                  const ui::ViewControllerPtr& screen, bool barHidden) {
        screens.openWindow(skin, form);
        auto nav = ZOVNavigationController::createWithRoot(screen);
        nav->setNavigationBarHidden(barHidden, false);
        screens.showInWindow(nav);
        screens.window->layoutIfNeeded();
        return nav;
    }
    // A phone in the default skin.
    std::shared_ptr<ZOVNavigationController> show(const ui::ViewControllerPtr& screen, bool barHidden = true) {
        return show(testsupport::kScreenSkins[0], testsupport::kScreenForms[0], screen, barHidden);
    }

    // A finger on the middle of the view, through the window.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        const ui::Rect bounds = view->bounds();
        const ui::Point middle =
            view->convertPointToView({bounds.size.width / 2, bounds.size.height / 2}, screens.window.get());
        ui::EventInjector::tap(*screens.window, middle);
        screens.pump();
    }

    // The screen presented over the window's root (an alert, a picker), or null.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window ? screens.window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }

    std::shared_ptr<EventRecorder> recorder = std::make_shared<EventRecorder>();
    ScreenWindow screens;
};

}  // namespace apptest
