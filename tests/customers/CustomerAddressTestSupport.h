// What the tests of the customer's address form, card list and notes list share: the records' database with a
// store in Greece, a user, a club whose address scenario orders country, area, zip, city, street, number, the
// free-text lines and the mobile; two countries, a Greek dial code with a ten-digit mobile rule; the captions of
// these screens; a window in a skin and a device form whose pictures go to build/screens/customers/; taps and
// typing through the window; the alert or screen shown over the window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AgendaTestSupport.h"
#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "records/AppImageGroups.h"
#include "records/CustomerModelMethods.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/Responder.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace customertest {

using apptest::rawExecute;

// The screen tests' window helpers, used from a records fixture.
class CustomerScreenWindow : public testsupport::ScreenWindow {
public:
    CustomerScreenWindow() : ScreenWindow("customers") {}
};

class CustomerScreenTest : public apptest::AppRecordsTest {
protected:
    static constexpr const char* kNow = "2026-03-10 10:00:00";
    static constexpr const char* kClub = "GOLD";

    void SetUp() override {
        AppRecordsTest::SetUp();
        const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
        for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                     "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj"})
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
        testsupport::useBundleFonts();
        AppImageGroups::install();
        clock->setNow(apptest::gmt(kNow));
        rawExecute("INSERT INTO iuser (code, descr, country) VALUES ('U1', 'Maria Papadopoulou', 'GR')");
        rawExecute("INSERT INTO iuser (code, descr, country) VALUES ('U9', 'Head Office', 'GR')");
        rawExecute(
            "INSERT INTO store (code, descr, country, vatcat, active, check_mobile) VALUES "
            "('S1', 'Athens Centre', 'GR', 1, 1, 1), ('S2', 'Piraeus Port', 'GR', 1, 1, 0)");
        rawExecute(
            "INSERT INTO country (code, descr, alpha2, alpha3) VALUES ('GR', 'Greece', 'GR', 'GRC'), "
            "('DE', 'Germany', 'DE', 'DEU')");
        rawExecute(
            "INSERT INTO country_dial_code (phone_code, alpha2, mobile_format, phone_format) VALUES "
            "('30', 'GR', '10', '10'), ('49', 'DE', '10-11', '6-11')");
        rawExecute("INSERT INTO club (code, descr, cust_param_scenario, active) VALUES ('GOLD', 'Gold', 'SC1', 1)");
        int order = 1;
        for (const char* field : {"country", "area", "zip", "city", "address", "address_nr", "address_freetexts",
                                  "freetext1", "freetext2", "mobile"}) {
            rawExecute(std::string("INSERT INTO cust_param_address (cust_param_scenario, country, field, "
                                   "overview_sort, edit_sort) VALUES ('SC1', 'GR', '") +
                       field + "', " + std::to_string(order) + ", " + std::to_string(order) + ")");
            ++order;
        }
        apptest::addTranslations({
            {"labelAddressNotValidated", "Address not validated"},
            {"labelAddressValidated", "Address validated on the map"},
            {"labelAddressInValid", "Address not valid"},
            {"labelAddressUserValidated", "Address confirmed by you"},
            {"labelCardNumber", "Card number"},
            {"labelAddNewCard", "New card"},
            {"labelAddNewNote", "New note"},
            {"labelCustomerNotes", "Notes"},
            {"labelCustomerCards", "Cards"},
            {"labelDate", "Date"},
            {"labelStore", "Store"},
            {"buttonAdd", "Add"},
            {"titleCustomers", "Customers"},
            {"labelAddress", "Address"},
            {"alertTitleAddCustomerCard", "Card number in use"},
            {"alertMessageAddCustomerCard", "Another card already has this number."},
            {"alertTitleTransactionsAnonymousMobileValidation", "Mobile number"},
            {"messageCustomerValidationPhone", "The mobile number is not valid."},
        });
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
    }

    // A new window in the skin and form showing the root screen in a navigation controller with `screen` pushed
    // onto it (a list screen is always pushed from its form).
    std::shared_ptr<ZOVNavigationController> show(const char* skin, const testsupport::ScreenForm& form,
                                                  const ui::ViewControllerPtr& screen) {
        screens.openWindow(skin, form);
        auto nav = ZOVNavigationController::createWithRoot(ZOVViewController::create<ZOVViewController>());
        screens.showInWindow(nav);
        nav->pushViewController(screen, false);
        settle();
        return nav;
    }
    std::shared_ptr<ZOVNavigationController> show(const ui::ViewControllerPtr& screen, bool phone = false) {
        return show(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1], screen);
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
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
    // Types the text into the focused field, key by key.
    void type(const std::string& text) {
        ui::EventInjector::typeText(text);
        screens.pump();
    }

    // Taps the left (back) bar button of the screen on top.
    void tapBack(ZOVViewController& onTop) {
        auto item = onTop.zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_NE(item, nullptr);
        auto button = item->customView() ? item->customView() : item->itemView();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->window(), nullptr) << "the back button is in the bar";
        tap(button);
        settle();
    }

    ui::ViewControllerPtr presented() const {
        auto root = screens.window ? screens.window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const {
        return std::dynamic_pointer_cast<ui::AlertController>(presented());
    }
    void dismissAlert() {
        if (auto alert = shownAlert()) alert->dismissViewControllerAnimated(false, nullptr);
        screens.pump();
    }

    CustomerScreenWindow screens;
};

}  // namespace customertest
