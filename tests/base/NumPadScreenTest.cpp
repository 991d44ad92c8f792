// Pictures of the numeric keypad as the store's screens show it: presented as a keyboard from the bottom of a
// screen, in its main configurations (integer with stepper, decimal, phone pad with a dial prefix chosen, PIN pad,
// amount/percentage with the side grid, adding mode with its total line), in both skins at phone and tablet size,
// under build/screens/base-keypad/. Every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A keypad state: how the keypad is configured before it shows, and the keys tapped once it shows.
struct State {
    const char* name;
    std::function<void(NumPadViewController&)> configure;
    std::vector<std::string> keys;
};

ModelDataPickerObject::Ptr dialCode(const std::string& code, const std::string& descr) {
    auto value = ModelDataPickerObject::create();
    value->setCode(code);
    value->setDescr(descr);
    return value;
}

const std::vector<State>& states() {
    static const std::vector<State> all = {
        {"integer-stepper",
         [](NumPadViewController& p) {
             p.applyDecimalDigits(0);
             p.setUseStepper(true);
             p.setIsNumeric(true);
             p.setOverwriteString(true);
             p.applySelectedString("12");
         },
         {"+"}},
        {"decimal",
         [](NumPadViewController& p) {
             p.applyDecimalDigits(2);
             p.setOverwriteString(true);
             p.applySelectedString("0");
         },
         {"4", "2", "SEP", "5"}},
        {"phone-dial-prefix",
         [](NumPadViewController& p) {
             p.setUseClearAll(true);
             p.setIsPhonePad(true);
             auto greece = dialCode("30", "+30");
             p.applyListArray({greece, dialCode("357", "+357")}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
             p.applySelectedItem(greece, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
         },
         {}},
        {"pin",
         [](NumPadViewController& p) {
             p.setIsPinPad(true);
             p.setHideNumLabelView(true);
             p.applyMaxValue(4.0);
         },
         {"1", "2"}},
        {"amount-percent-right",
         [](NumPadViewController& p) {
             p.setEnableRightLayout(true);
             p.setUseAmountPerc(true);
             p.setNumPadTitle("labelSum");
             p.applySelectedString("25");
         },
         {"AMOUNT"}},
        {"adding-total",
         [](NumPadViewController& p) {
             p.setIsAddingValue(true);
             p.setIsNumeric(true);
             p.applySelectedString("3");
         },
         {"2"}},
    };
    return all;
}

class NumPadScreenTest : public testsupport::ScreenTest {
protected:
    NumPadScreenTest() : ScreenTest("base-keypad") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }

    // A store screen in a navigation controller, with the keypad of the state presented over it as a keyboard.
    void show(const char* skin, const testsupport::ScreenForm& form, const State& state) {
        openWindow(skin, form);
        auto host = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(host);
        showInWindow(nav);
        pad = NumPadViewController::newNumPad();
        state.configure(*pad);
        pad->presentAsKeyboardFromViewController(host);
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
        for (const std::string& key : state.keys) tap(key == "SEP" ? pad->decimalSeparator() : key);
    }

    std::shared_ptr<NumPadCollectionViewCell> cellOf(const std::string& code) {
        for (auto grid : {pad->numPadCollectionView(), pad->keyPadCollectionView()}) {
            if (!grid) continue;
            for (const auto& cell : grid->visibleCells()) {
                auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(cell);
                if (keyCell && keyCell->buttonObject() && keyCell->buttonObject()->code() == code) return keyCell;
            }
        }
        return nullptr;
    }
    void tap(const std::string& code) {
        auto cell = cellOf(code);
        ASSERT_NE(cell, nullptr) << "no key " << code;
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        ui::EventInjector::wait(0.5);
        pump();
        window->layoutIfNeeded();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVNavigationController> nav;
    std::shared_ptr<NumPadViewController> pad;
};

TEST_F(NumPadScreenTest, EveryKeypadPassesTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const State& state : states()) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + state.name;
                SCOPED_TRACE(name);
                show(skin, form, state);
                // Every key shows, and every image key has its image.
                const auto grid = pad->numPadCollectionView();
                ASSERT_NE(grid, nullptr);
                EXPECT_FALSE(grid->visibleCells().empty());
                for (auto g : {grid, pad->keyPadCollectionView()}) {
                    if (!g) continue;
                    for (const auto& cell : g->visibleCells()) {
                        auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(cell);
                        ASSERT_NE(keyCell, nullptr);
                        const auto& key = keyCell->buttonObject();
                        ASSERT_NE(key, nullptr);
                        // A chosen list value shows its own image, if any, in place of the key's.
                        const bool valueShown = pad->getSelectedItemForButton(key->code()) != nullptr;
                        if (!key->imageName().empty() && !valueShown) {
                            EXPECT_NE(keyCell->numImageView()->image(), nullptr) << key->code();
                            EXPECT_GT(keyCell->numImageView()->frame().width(), 0) << key->code();
                            EXPECT_EQ(keyCell->numImageView()->alpha(), 1) << key->code();
                        }
                        EXPECT_GT(cell->frame().width(), 20) << key->code();
                        EXPECT_GT(cell->frame().height(), 20) << key->code();
                    }
                }
                auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
