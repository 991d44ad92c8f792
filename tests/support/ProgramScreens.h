// What a person sees of the running program's window: the screens presented over its root (each container or
// navigation taken for the screen it shows), the alert on top, the PIN screen, the store list and a keypad's keys.
// Shared by the tests' program driver and the benchmarks' session, which add their own taps and waits (the tests'
// failing through gtest, the benchmarks' ending the process); nothing here fails or waits.
//
//     if (auto pin = programtest::ProgramScreens::pinScreen()) ...
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ns/RunLoop.h"
#include "shell/PinSecurityViewController.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace programtest {

struct ProgramScreens {
    static std::shared_ptr<ui::Window> window() { return ui::Application::sharedApplication().keyWindow(); }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }
    // The view's frame in the window's coordinates.
    static ui::Rect frameInWindow(const std::shared_ptr<ui::View>& view) {
        auto w = window();
        if (!view || !w) return {};
        w->layoutIfNeeded();
        return view->convertRectToView(view->bounds(), w.get());
    }
    // What a screen shows inside it: a container's or a navigation's shown screen.
    static ui::ViewControllerPtr inner(ui::ViewControllerPtr vc) {
        if (auto top = std::dynamic_pointer_cast<TopContainerViewController>(vc))
            if (auto contained = top->containerZOVViewController()) vc = contained;
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc))
            if (auto shown = nav->topViewController()) vc = shown;
        return vc;
    }
    // The screens presented over the root, innermost last (as presented: containers and navigations themselves).
    static std::vector<ui::ViewControllerPtr> presentedChain() {
        std::vector<ui::ViewControllerPtr> out;
        auto w = window();
        for (ui::ViewControllerPtr vc = w ? w->rootViewController() : nullptr; vc; vc = vc->presentedViewController())
            out.push_back(vc);
        return out;
    }
    // The same chain with each container or navigation replaced by the screen it shows.
    static std::vector<ui::ViewControllerPtr> presented() {
        std::vector<ui::ViewControllerPtr> out;
        for (const auto& vc : presentedChain()) out.push_back(inner(vc));
        return out;
    }
    template <class T>
    static std::shared_ptr<T> shown() {
        for (const auto& vc : presented())
            if (auto found = std::dynamic_pointer_cast<T>(vc)) return found;
        return nullptr;
    }
    static std::shared_ptr<ui::AlertController> alert() {
        auto all = presented();
        return all.empty() ? nullptr : std::dynamic_pointer_cast<ui::AlertController>(all.back());
    }
    static std::string alertText() {
        auto a = alert();
        return a ? a->title() + ": " + a->message().value_or("") : "no alert";
    }
    // The PIN screen on top of the PIN screens' navigation.
    static std::shared_ptr<PinSecurityViewController> pinScreen() {
        auto pin = shown<PinSecurityViewController>();
        if (pin && pin->navigationController())
            if (auto top = std::dynamic_pointer_cast<PinSecurityViewController>(
                    pin->navigationController()->topViewController()))
                return top;
        return pin;
    }
    // The store picker the start screen shows (a popover on a tablet, a panel from the bottom on a phone).
    static std::shared_ptr<ModelDataPickerTableViewController> storePicker() {
        for (const auto& vc : presentedChain()) {
            std::vector<ui::ViewControllerPtr> todo{vc};
            while (!todo.empty()) {
                auto next = todo.back();
                todo.pop_back();
                if (auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(next)) return list;
                for (const auto& child : next->childViewControllers()) todo.push_back(child);
            }
        }
        return nullptr;
    }
    // The key of a PIN screen's keypad that enters `digit`; null without a keypad or such a key.
    static std::shared_ptr<NumPadCollectionViewCell> keypadKey(PinSecurityViewController& screen, char digit) {
        auto pad = screen.numpadViewController();
        if (!pad) return nullptr;
        for (const auto& cell : pad->numPadCollectionView()->visibleCells()) {
            auto key = std::dynamic_pointer_cast<NumPadCollectionViewCell>(cell);
            if (key && key->buttonObject() && key->buttonObject()->code() == std::string(1, digit)) return key;
        }
        return nullptr;
    }
};

}  // namespace programtest
