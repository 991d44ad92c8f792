// What the item search and barcode scanner tests share: the records' database with a store, a user and a few
// items (one of them with a quote in its code), the captions these screens show, the camera settings of the
// general settings list, a window in a skin and a device form whose pictures go to build/screens/documents/, taps
// and typing through the window, codes put in front of the camera, and the alert shown over the window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DocumentsTestSupport.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"
#include "records/AppImageGroups.h"
#include "shell/AppSettings.h"
#include "ui/AlertController.h"
#include "ui/CodeSource.h"
#include "ui/EventInjector.h"
#include "ui/Responder.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace itemscantest {

using apptest::rawExecute;

class DocumentScreenWindow : public testsupport::ScreenWindow {
public:
    DocumentScreenWindow() : ScreenWindow("documents") {}
};

class ItemScanTest : public apptest::AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        documentstest::useScreenResources();
        rawExecute("INSERT INTO iuser (code, descr, country) VALUES ('U1', 'Maria Papadopoulou', 'GR')");
        rawExecute("INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S1', 'Athens Centre', 'GR', 1, 1)");
        rawExecute(
            "INSERT INTO itemtype (code, descr, vsales, vsales2, vorder, rgb) VALUES ('SALE', 'Retail', 1, 0, 0, "
            "'200|40|40'), ('SRV', 'Service', 1, 0, 0, NULL)");
        rawExecute(
            "INSERT INTO item (code, descr, itemtype, active) VALUES ('A100', 'Green tea 100g', 'SALE', 1), "
            "('A101', 'Green tea 250g', 'SALE', 1), ('A102', 'Green tea gift box', 'SRV', 1), "
            "('O''NEIL-1', 'Teapot with a quote', 'SALE', 1), ('B200', 'Mug', 'SALE', 1)");
        rawExecute(
            "INSERT INTO item_barcode (item, barcode) VALUES ('A100', '5201000000100'), "
            "('O''NEIL-1', '5201000000999')");
        apptest::addTranslations({
            {"labelSearchItem", "Search items"},
            {"labelAddItems", "Add items"},
            {"labelItem", "Items"},
            {"labelItemBatchExpired", "Expires"},
            {"labelAvailableItems", "Available"},
            {"labelSelectedItems", "Selected"},
            {"alertTitleError", "Error"},
            {"messageNoRecords", "Nothing was found."},
            {"messageNoCameraAvailable", "No camera is available."},
            {"alertTitleNoMoreProducts", "No more items"},
            {"alertMessageNoMoreProducts", "No more items can be chosen."},
            {"buttonDone", "Done"},
            {"buttonBack", "Back"},
        });
        ui::CodeSource::clear();
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }

    // The camera settings of the general settings list ("App" of "DEFAULT"), read afresh.
    void useAppSettings(const ns::Dictionary& app) {
        const std::filesystem::path file = std::filesystem::path(ns::Bundle::main()->bundlePath()) /
                                           "GeneralAppSettings.plist";
        std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
        ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
        ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
        if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(ns::Value("App"), ns::Value(app));
        root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        AppSettings::resetCacheForTesting();
        GeneralAppSettingsPlist::resetCacheForTesting();
    }

    // A window of the skin and form with the screen as its root.
    void show(const char* skin, const testsupport::ScreenForm& form, const ui::ViewControllerPtr& root) {
        screens.openWindow(skin, form);
        screens.showInWindow(root);
        settle();
    }
    void show(const ui::ViewControllerPtr& root, bool phone = false) {
        show(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1], root);
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        screens.pump();
        if (screens.window) screens.window->layoutIfNeeded();
        screens.pump();
    }
    // Moves the manual clock on and runs what fell due.
    void advance(double seconds) {
        clock->advance(seconds);
        screens.pump();
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        const ui::Rect bounds = view->bounds();
        const ui::Point middle =
            view->convertPointToView({bounds.size.width / 2, bounds.size.height / 2}, screens.window.get());
        ui::EventInjector::tap(*screens.window, middle);
        screens.pump();
    }
    void type(const std::string& text) {
        ui::EventInjector::typeText(text);
        screens.pump();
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

    DocumentScreenWindow screens;
};

// A code in the middle of the camera's picture, or at an outline given in unit coordinates.
inline ui::RecognisedCode code(const std::string& text, ui::Rect outline = ui::Rect(0.3, 0.45, 0.4, 0.1)) {
    return {text, ui::Symbology::EAN13, outline};
}

}  // namespace itemscantest
