// ZOVScrollViewController: the base of screens whose content scrolls and holds text input. It keeps one main
// scroll view clear of the on-screen keyboard: when the keyboard rises it enlarges the scroll view's bottom
// insets by the part the keyboard covers and scrolls the edited field's container into view; when the keyboard
// goes, it restores the insets as they were before the first keyboard change.
//
// Use: subclass; call setMainScrollView (a screen whose own view is a scroll view gets it at load), and
// keyboardWillBeShownFrom(field, container) when editing starts. Keyboard notifications are observed from will
// appear (and from the assignment of a main scroll view) until did disappear.
// Also here: presentAsPopover, the popover presentation of a screen pointing at a view.
// Threads: main thread only; the scroll to the edited field runs in a later pass of the main queue.
#pragma once

#include <memory>
#include <optional>

#include "ZOVViewController.h"
#include "ui/Geometry.h"

namespace ui {
class ScrollView;
}

class ZOVScrollViewController : public ZOVViewController {
public:
    // Keyboard frames this high or lower (an accessory strip) are not a keyboard coming up.
    static constexpr double kMinimumKeyboardHeight = 60;
    // The room left above a field scrolled into view from below the top.
    static constexpr double kScrollTopMargin = 4;

    std::shared_ptr<ui::ScrollView> mainScrollView() const { return m_mainScrollView.lock(); }
    void setMainScrollView(const std::shared_ptr<ui::ScrollView>& scrollView);
    std::shared_ptr<ui::View> containerTextEditView() const { return m_containerTextEditView.lock(); }
    bool didRegisterKeyboardNotifications() const { return m_didRegisterKeyboardNotifications; }
    // The keyboard's end frame (screen coordinates) while it is up.
    std::optional<ui::Rect> keyboardActiveFrameValue() const { return m_keyboardActiveFrame; }
    // The insets recorded before the first keyboard change: content inset, indicator inset.
    std::optional<std::pair<ui::EdgeInsets, ui::EdgeInsets>> originalInsets() const { return m_original; }

    void keyboardWillBeShownFrom(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& container);
    // The edited view resigns and is forgotten.
    // Virtual: a screen that changed the focused input's keyboard (a scanner in its place) puts it back first.
    virtual void checkAndHideKeyboard();
    // Also forgets the container when the edited view is cleared.
    void setSelectedTextEditView(const std::shared_ptr<ui::View>& view) override;

    void registerKeyboardNotifications();
    void unRegisterKeyboardNotifications();
    void updateScrollViewContent();
    // Scrolls vertically so that the rectangle (content coordinates) is inside the visible part.
    void scrollToFrame(const ui::Rect& frame);

    // Hooks of the keyboard notifications; the base reacts in keyboardDidChangeFrame and keyboardWillBeHidden,
    // which overrides call.
    virtual void keyboardWillShow(const ns::Notification&) {}
    virtual void keyboardDidShow(const ns::Notification&) {}
    virtual void keyboardWillChangeFrame(const ns::Notification&) {}
    virtual void keyboardDidHide(const ns::Notification&) {}
    virtual void keyboardDidChangeFrame(const ns::Notification& notification);
    virtual void keyboardWillBeHidden(const ns::Notification& notification);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Shows `vc` from `from` as a popover pointing at the source view. Refused, with a log line, for a null
    // screen or presenter, a screen already presented, or a presenter already presenting. Animated: the content
    // starts 1 x 1 and grows to the size after the presentation. No size: the screen's own preferred size.
    static void presentAsPopover(const ui::ViewControllerPtr& vc, const ui::ViewControllerPtr& from,
                                 const std::shared_ptr<ui::View>& sourceView, ui::PopoverArrowDirection directions,
                                 bool animated = false, std::optional<ui::Size> preferredContentSize = std::nullopt);

protected:
    void viewDidLoad() override;

private:
    bool isReadyForKeyboard() const;

    bool m_didRegisterKeyboardNotifications{false};
    std::weak_ptr<ui::ScrollView> m_mainScrollView;
    std::weak_ptr<ui::View> m_containerTextEditView;
    std::optional<ui::Rect> m_keyboardActiveFrame;
    std::optional<std::pair<ui::EdgeInsets, ui::EdgeInsets>> m_original;
};
