// SlideMenuDelegate: what a floating action menu (SlideMenuView) asks and tells the screen that shows it. Every
// operation is optional; a question without an answer counts as YES.
// Threads: called on the main thread.
#pragma once

#include <optional>

#include "ModelDataPicker/ModelDataPickerObject.h"

class SlideMenuView;

class SlideMenuDelegate {
public:
    virtual ~SlideMenuDelegate() = default;
    // Before the menu opens: NO keeps it closed. None: not answered.
    virtual std::optional<bool> slideMenuViewShouldPresent(SlideMenuView& menu) {
        (void)menu;
        return std::nullopt;
    }
    virtual void slideMenuViewWillPresent(SlideMenuView& menu) { (void)menu; }
    virtual void slideMenuViewDidPresent(SlideMenuView& menu) { (void)menu; }
    // Before the menu closes: NO keeps it open. None: not answered.
    virtual std::optional<bool> slideMenuViewShouldDismiss(SlideMenuView& menu) {
        (void)menu;
        return std::nullopt;
    }
    virtual void slideMenuViewWillDismiss(SlideMenuView& menu) { (void)menu; }
    virtual void slideMenuViewDidDismiss(SlideMenuView& menu) { (void)menu; }
    // The user or the code chose an entry (after the menu closed, when it closes for the choice).
    virtual void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) {
        (void)menu, (void)entry;
    }
};
