// What the user history screen tests share: the history content of UserHistoryTest, the bundle's application
// settings (customer-page modules 10 and 20 on: four pages), the screen resources, and a window per skin and form
// with the history as the window's root, as a page of the user page shows it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "Menu/ActionMenuButton.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "UserHistoryTestSupport.h"
#include "ZOVClasses/ZOVTableView.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "loyalty/UserTransactionsViewController.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "orm/NEBOrmModel.h"
#include "records/CustomerModules.h"
#include "records/Document.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace historytest {

class HistoryScreenTest : public UserHistoryTest {
protected:
    void SetUp() override {
        UserHistoryTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        // The shipped customer modules in the fixture's settings (which keep their own database settings).
        const std::filesystem::path file = bundle / "GeneralAppSettings.plist";
        const auto shipped =
            ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/GeneralAppSettings.plist");
        ASSERT_TRUE(shipped);
        std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
        ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
        ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
        if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(
            ns::Value("Customers"), shipped->objectForKey(ns::Value("DEFAULT")).objectForKey(ns::Value("Customers")));
        root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        // Document types and activity types offered in the application: the modules have something behind them.
        apptest::rawExecute("UPDATE document SET view_in_app = 3"  // shown in every edition
                            
                            "; UPDATE activity SET view_list = 1 WHERE code IN ('APP', 'CALL')");
        NEBOrmClass::uncacheAllModelsDictionary();
        GeneralAppSettingsPlist::resetCacheForTesting();
        CustomerModules::resetForTesting();
    }
    void TearDown() override {
        screens.TearDown();
        UserHistoryTest::TearDown();
    }

    // A window of the skin and form with a new history screen as its root, shown and settled.
    std::shared_ptr<UserTransactionsViewController> showHistory(const char* skin = "ZV",
                                                                const testsupport::ScreenForm& form =
                                                                    testsupport::kScreenForms[1]) {
        screens.openWindow(skin, form);
        auto made = ns::Class::named("UserTransactionsViewController");
        auto screen = made ? std::dynamic_pointer_cast<UserTransactionsViewController>(made->create()) : nullptr;
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        screens.showInWindow(screen);
        settle();
        return screen;
    }

    void settle() {
        for (int i = 0; i < 4; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    // Settles until the condition holds (the screens read the database on background queues), at most `seconds`
    // of real time.
    bool waitUntil(const std::function<bool()>& condition, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            settle();
        }
        return true;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }

    // The topmost screen presented over the window's root.
    ui::ViewControllerPtr presented() const {
        auto root = screens.window ? screens.window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }

    // The shown table of the page.
    static std::shared_ptr<CollectionTableView> page(UserTransactionsViewController& screen, std::uint64_t index) {
        return screen.tableViewForPage(index);
    }
    // The row cells of a page table, in order (sections after each other).
    static std::vector<std::shared_ptr<UserTransactionsTableViewCell>> rowsOf(ui::TableView& table) {
        std::vector<std::shared_ptr<UserTransactionsTableViewCell>> cells;
        for (std::int64_t s = 0; s < table.numberOfSections(); ++s)
            for (std::int64_t r = 0; r < table.numberOfRowsInSection(s); ++r)
                if (auto cell = std::dynamic_pointer_cast<UserTransactionsTableViewCell>(
                        table.cellForRowAtIndexPath(ns::IndexPath::forRow(r, s))))
                    cells.push_back(cell);
        return cells;
    }
    // The codes of the button's menu, in order.
    static std::vector<std::uint64_t> menuOf(ActionMenuButton& button) {
        std::vector<std::uint64_t> codes;
        for (const auto& entry : button.actionPickerMutableArray())
            if (entry) codes.push_back(static_cast<std::uint64_t>(entry->codeid().value_or(-1)));
        return codes;
    }

    testsupport::ScreenWindow screens{"history"};
};

}  // namespace historytest
