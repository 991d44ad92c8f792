// What the tests of the notifications inbox share: the records' database with four notifications (read, unread and
// important with a link, read and favourite, unread), the skins, fonts and string files of the bundle, a window in a
// skin and device form whose pictures go to build/screens/utilities/, the inbox pushed in a navigation, and fingers
// on the cards (taps, pans held or let go, a cancelled touch) through the window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AgendaTestSupport.h"
#include "AppTestSupport.h"
#include "Menu/MenuPropertyList.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "GeneralClasses/Globals.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/WebViewScreenInterface.h"
#include "ns/Bundle.h"
#include "ns/RunLoop.h"
#include "records/AppImageGroups.h"
#include "records/Notification.h"
#include "ui/EventInjector.h"
#include "ui/Touch.h"
#include "ui/Window.h"
#include "utilities/UserNotificationCurrentCellViewController.h"
#include "utilities/UserNotificationModelCollectionViewCell.h"
#include "utilities/UserNotificationsViewController.h"

namespace inboxtest {

using apptest::rawExecute;
using apptest::rawScalar;

// The address of the second notification's link.
inline constexpr const char* kLinkAddress = "http://127.0.0.1:8080/pages/welcome.html";

// A web page screen for the programs that have none: it keeps the address it is given.
class StandInWebPage : public ZOVViewController, public WebViewScreenInterface {
public:
    const std::string& urlString() const override { return m_url; }
    void setUrlString(const std::string& url) override { m_url = url; }

private:
    std::string m_url;
};

// The web page screen's class: the program's own when it has one, else the stand-in, registered under its name for
// the rest of the process.
inline void ensureWebPageScreen() {
    if (ns::Class::named(WebViewScreenInterface::kClassName)) return;
    static const ns::Class standIn(WebViewScreenInterface::kClassName, &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::create<StandInWebPage>());
    });
}

class InboxWindow : public testsupport::ScreenWindow {
public:
    InboxWindow() : ScreenWindow("utilities") {}
};

class InboxTest : public apptest::AppRecordsTest {
protected:
    static constexpr const char* kNow = "2026-03-10 10:00:00";

    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                     "MenuPropertyList.plist", "Info.plist", "GeneralAppSettings.plist"})
            if (!std::filesystem::exists(bundle / resource))
                std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource,
                                                bundle / resource);
        MenuPropertyList::resetCacheForTesting();
        testsupport::useBundleFonts();
        AppImageGroups::install();
        clock->setNow(apptest::gmt(kNow));
        rawExecute(
            "INSERT INTO notification (codeid, descr, notes, fdateactive, reading, favorite, important) VALUES "
            "(1, 'New prices from Monday', 'The spring price list applies from Monday morning in every store.', "
            "'2026-03-09 09:00:00', 1, 0, 0), "
            "(2, 'Store opening hours', 'On Sunday the store opens at noon. <url>" +
            std::string(kLinkAddress) +
            "</url><link>Read the notice</link> for the details.', '2026-03-08 09:00:00', 0, 0, 1), "
            "(3, 'Staff meeting', 'The monthly staff meeting is on Friday at five in the back office.', "
            "'2026-03-07 09:00:00', 1, 1, 0), "
            "(4, 'Stock count', 'Count the shelves of the cosmetics corner before closing.', "
            "'2026-03-06 09:00:00', 0, 0, 0)");
        ensureWebPageScreen();
    }
    void TearDown() override {
        screens.TearDown();
        MenuPropertyList::resetCacheForTesting();
        AppRecordsTest::TearDown();
    }

    // A new window in the skin and form with the inbox pushed over a plain root screen.
    std::shared_ptr<UserNotificationsViewController> showInbox(const char* skin, const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        screens.showInWindow(nav);
        auto inbox = ZOVViewController::newFromXib<UserNotificationsViewController>();
        nav->pushViewController(inbox, false);
        settle();
        return inbox;
    }
    std::shared_ptr<UserNotificationsViewController> showInbox(bool phone = false) {
        return showInbox(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1]);
    }
    // The inbox leaves the screen (popped).
    void leave() {
        nav->popViewControllerAnimated(false);
        settle();
    }

    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }

    // The titles of the shown records, in order.
    static std::vector<std::string> shownTitles(UserNotificationsViewController& inbox) {
        std::vector<std::string> titles;
        for (const auto& entry : inbox.modelResultsMutableArray())
            if (auto record = entry.objectAs<Notification>()) titles.push_back(record->descr().stringValue());
        return titles;
    }
    // The visible card of the record with the code, or null.
    static std::shared_ptr<UserNotificationModelCollectionViewCell> cardOf(UserNotificationsViewController& inbox,
                                                                           std::int64_t codeid) {
        auto grid = inbox.modelDataCollectionView();
        if (!grid) return nullptr;
        for (const auto& cell : grid->visibleCells()) {
            auto card = std::dynamic_pointer_cast<UserNotificationModelCollectionViewCell>(cell);
            auto record = card ? card->notification() : nullptr;
            if (record && record->codeid().integerValue() == codeid) return card;
        }
        return nullptr;
    }
    // The point of the view (in its own coordinates) in the window.
    ui::Point inWindow(const std::shared_ptr<ui::View>& view, ui::Point point) const {
        return view->convertPointToView(point, screens.window.get());
    }
    void tapAt(const std::shared_ptr<ui::View>& view, ui::Point point) {
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, inWindow(view, point));
        screens.pump();
    }
    void tapMiddle(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        const ui::Rect b = view->bounds();
        tapAt(view, {b.width() / 2, b.height() / 2});
    }
    // A finger down on the card's moving part that moves by `dy` in steps of `step` points; left down.
    ui::TouchPtr pull(const std::shared_ptr<UserNotificationModelCollectionViewCell>& card, double dy,
                      double step = 8, double dx = 0) {
        auto note = card->notifView();
        const ui::Point start = inWindow(note, {note->bounds().width() / 2, note->bounds().height() / 2});
        auto touch = ui::EventInjector::touchDown(*screens.window, start);
        const int steps = static_cast<int>(std::abs(dy != 0 ? dy : dx) / step);
        for (int n = 1; n <= steps; ++n) {
            ui::EventInjector::wait(0.016);
            const double f = static_cast<double>(n) / steps;
            ui::EventInjector::touchMove(*screens.window, touch, {start.x + dx * f, start.y + dy * f});
            screens.pump();
        }
        return touch;
    }
    // The presented screen over the window's root (the top of a chain of presentations), or null.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window ? screens.window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // The screen inside the top container presented last, or null.
    ui::ViewControllerPtr presentedInContainer() const {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
        return container ? container->containerZOVViewController() : nullptr;
    }
    // The screen inside the top container presented last, once it is there: the detail comes up after the
    // progress indicator, which goes through a background queue first.
    ui::ViewControllerPtr waitForContainer() {
        ns::RunLoop::main().runUntil([&] { return presentedInContainer() != nullptr; }, 20);
        settle();
        return presentedInContainer();
    }
    // Closes the top container on top, and waits until it is gone.
    void closeContainer() {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented());
        ASSERT_TRUE(container);
        container->dismissWithReturnedObject(nullptr);
        ns::RunLoop::main().runUntil([&] { return presented() != container; }, 20);
        settle();
    }
    // Taps the text view on the first character of its link.
    void tapLink(const std::shared_ptr<ZOVTextView>& text) {
        ASSERT_TRUE(text && text->attributedText());
        const auto& linked = *text->attributedText();
        for (double y = 2; y < text->bounds().height(); y += 3)
            for (double x = 2; x < text->bounds().width(); x += 3) {
                const std::size_t index = text->characterIndexForPoint({x, y});
                if (index < linked.length() &&
                    !linked.attributeAtIndex(ns::kLinkAttributeName, index, nullptr).isNull()) {
                    tapAt(text, {x + 1, y});
                    settle();
                    return;
                }
            }
        FAIL() << "no link shown in the text";
    }

    InboxWindow screens;
    std::shared_ptr<ZOVNavigationController> nav;
};

}  // namespace inboxtest
