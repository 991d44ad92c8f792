/*
 * Keeps one weakly held main scroll view usable while the keyboard is up. Registration routes
 * keyboard notifications to the handler methods; a rising frame is stored, a hide clears it, and
 * both lead to updateScrollViewContent. That step works out the insets from the stored frame and
 * the insets recorded earlier, then scrolls the edited container into view. Assigning a main
 * scroll view forgets the recorded insets. The popover presentation at the end is static and
 * shares none of this state.
 */
#include "ZOVScrollViewController.h"

#include <algorithm>

#include "ZOVScrollView.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

// The content grows to its size a moment after an animated popover is shown.
constexpr double kPopoverGrowDelay = 0.1;
constexpr double kPopoverGrowDuration = 0.35;

std::optional<ui::Rect> frameOf(const ns::Notification& n, const char* key) {
    return ui::rectFromValue(n.userInfo[key]);
}

}  // namespace

void ZOVScrollViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(viewIfLoaded())) setMainScrollView(scroll);
}

void ZOVScrollViewController::setMainScrollView(const std::shared_ptr<ui::ScrollView>& scrollView) {
    auto current = mainScrollView();
    // Runs while the old scroll view and its recorded insets are still in place, so a hide
    // notification delivered during this call still acts on the old view.
    if (current && current != scrollView) checkAndHideKeyboard();
    m_mainScrollView = scrollView;
    if (scrollView) scrollView->setKeyboardDismissMode(ui::ScrollViewKeyboardDismissMode::Interactive);
    // The recorded insets belong to the previous scroll view; the next keyboard frame change
    // records those of the new one.
    m_original.reset();
    if (scrollView) {
        // Needs the member assigned above, because registration returns at once without a main
        // scroll view. It does nothing when the observers are already in place.
        registerKeyboardNotifications();
    } else if (m_didRegisterKeyboardNotifications) {
        unRegisterKeyboardNotifications();
    } else {
        registerKeyboardNotifications();
    }
}

void ZOVScrollViewController::keyboardWillBeShownFrom(const std::shared_ptr<ui::View>& view,
                                                      const std::shared_ptr<ui::View>& container) {
    // The container is stored second because the setter clears it when it is given no view.
    setSelectedTextEditView(view);
    m_containerTextEditView = container;
}

void ZOVScrollViewController::checkAndHideKeyboard() {
    if (auto edited = selectedTextEditView()) {
        // Resigning comes before forgetting, so code triggered by it can still read the selected
        // view and its container.
        edited->resignFirstResponder();
        setSelectedTextEditView(nullptr);
    }
}

void ZOVScrollViewController::setSelectedTextEditView(const std::shared_ptr<ui::View>& view) {
    ZOVViewController::setSelectedTextEditView(view);
    if (!view) m_containerTextEditView.reset();
}

void ZOVScrollViewController::registerKeyboardNotifications() {
    // Both appearing and assigning a scroll view lead here, in either order; the flag keeps each
    // handler from being registered twice.
    if (!mainScrollView() || m_didRegisterKeyboardNotifications) return;
    // The stored handlers hold the controller weakly, so a registration does not keep a closed
    // screen alive.
    std::weak_ptr<ZOVScrollViewController> weakSelf =
        std::static_pointer_cast<ZOVScrollViewController>(shared_from_this());
    const auto hook = [weakSelf](void (ZOVScrollViewController::*method)(const ns::Notification&)) {
        return [weakSelf, method](const ns::Notification& n) {
            // A call through a pointer to a virtual member still dispatches virtually, so a
            // subclass's override runs although the base's method is named below.
            if (auto self = weakSelf.lock()) ((*self).*method)(n);
        };
    };
    registerNotification(ui::UIKeyboardWillShowNotification, hook(&ZOVScrollViewController::keyboardWillShow));
    registerNotification(ui::UIKeyboardDidShowNotification, hook(&ZOVScrollViewController::keyboardDidShow));
    registerNotification(ui::UIKeyboardWillHideNotification, hook(&ZOVScrollViewController::keyboardWillBeHidden));
    registerNotification(ui::UIKeyboardDidHideNotification, hook(&ZOVScrollViewController::keyboardDidHide));
    registerNotification(ui::UIKeyboardWillChangeFrameNotification,
                         hook(&ZOVScrollViewController::keyboardWillChangeFrame));
    registerNotification(ui::UIKeyboardDidChangeFrameNotification,
                         hook(&ZOVScrollViewController::keyboardDidChangeFrame));
    m_didRegisterKeyboardNotifications = true;
}

void ZOVScrollViewController::unRegisterKeyboardNotifications() {
    if (!m_didRegisterKeyboardNotifications) return;
    // This list must match the names registered above: one left out would stay observed while the
    // flag says otherwise, and the next registration would add it again.
    for (const char* name : {ui::UIKeyboardWillShowNotification, ui::UIKeyboardDidShowNotification,
                             ui::UIKeyboardWillHideNotification, ui::UIKeyboardDidHideNotification,
                             ui::UIKeyboardWillChangeFrameNotification, ui::UIKeyboardDidChangeFrameNotification}) {
        unRegisterNotification(name);
    }
    m_didRegisterKeyboardNotifications = false;
}

void ZOVScrollViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    registerKeyboardNotifications();
}

void ZOVScrollViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    if (auto scroll = std::dynamic_pointer_cast<ZOVScrollView>(mainScrollView())) {
        const ui::Size preferred = preferredContentSize();
        // The width is the preferred one as it stands, while the height only grows. With a
        // preferred size of 320 x 600, a content height of 450 becomes 600 and one of 900 stays. A
        // main scroll view of another class is left alone.
        scroll->setContentSize(ui::Size(preferred.width, std::max(preferred.height, scroll->contentSize().height)));
    }
}

void ZOVScrollViewController::viewDidDisappear(bool animated) {
    ZOVViewController::viewDidDisappear(animated);
    unRegisterKeyboardNotifications();
}

bool ZOVScrollViewController::isReadyForKeyboard() const {
    auto scroll = mainScrollView();
    // Keyboard notifications reach every observer, including screens that are covered or not yet
    // laid out; those must not measure an overlap or record insets.
    return scroll && scroll->bounds().width() > 0 && scroll->bounds().height() > 0 && isViewControllerVisible();
}

void ZOVScrollViewController::keyboardDidChangeFrame(const ns::Notification& notification) {
    if (!isReadyForKeyboard()) return;
    auto scroll = mainScrollView();
    // Recorded once only: at a later frame change the insets may already include the keyboard's
    // share, and recording them again would make that share permanent.
    if (!m_original) m_original = std::make_pair(scroll->contentInset(), scroll->scrollIndicatorInsets());
    const auto begin = frameOf(notification, ui::UIKeyboardFrameBeginUserInfoKey);
    const auto end = frameOf(notification, ui::UIKeyboardFrameEndUserInfoKey);
    // A malformed notification changes nothing.
    if (!begin || !end) return;
    // Only an upward move of a tall enough frame counts. A top edge going from 800 to 500 with
    // height 300 is stored; a strip 44 high is not, nor is a frame moving down, since hiding has
    // its own handler.
    if (end->minY() < begin->minY() && end->height() > kMinimumKeyboardHeight) {
        m_keyboardActiveFrame = *end;
        updateScrollViewContent();
    }
}

void ZOVScrollViewController::keyboardWillBeHidden(const ns::Notification&) {
    if (!isReadyForKeyboard() || !m_keyboardActiveFrame) return;
    // Cleared before the update, which then finds no keyboard and puts the recorded indicator
    // insets back.
    m_keyboardActiveFrame.reset();
    updateScrollViewContent();
}

void ZOVScrollViewController::updateScrollViewContent() {
    auto scroll = mainScrollView();
    if (!scroll || !m_original) return;
    ui::EdgeInsets content = m_original->first;
    content.bottom = 0;
    ui::EdgeInsets indicators = m_original->second;
    if (m_keyboardActiveFrame) {
        // Converting to no particular view gives window coordinates. If the scroll view ends at
        // 800 and the keyboard starts at 500, the overlap is 300; if it ends at 450, the result is
        // -50 and no inset is added.
        const ui::Rect inWindow = scroll->convertRectToView(scroll->bounds(), nullptr);
        const double overlap = inWindow.maxY() - m_keyboardActiveFrame->minY();
        if (overlap > 0) {
            content.bottom = overlap;
            indicators.bottom = overlap;
        }
    }
    // Equal insets are not set again, so repeated notifications with the same frame cause no
    // needless change.
    if (!(scroll->contentInset() == content)) scroll->setContentInset(content);
    if (!(scroll->scrollIndicatorInsets() == indicators)) scroll->setScrollIndicatorInsets(indicators);
    if (auto container = containerTextEditView()) scrollToFrame(container->frame());
}

void ZOVScrollViewController::scrollToFrame(const ui::Rect& r) {
    auto scroll = mainScrollView();
    if (!scroll) return;
    const ui::EdgeInsets inset = scroll->contentInset();
    const ui::Point offset = scroll->contentOffset();
    // The part left after the insets: a height of 480 with a bottom inset of 200 shows 280 points
    // from the current offset.
    const ui::Rect v(offset.x, offset.y, scroll->bounds().width() - inset.left - inset.right,
                     scroll->bounds().height() - inset.top - inset.bottom);
    if (v.contains(r)) return;
    double y = offset.y;
    if (r.maxY() > v.maxY()) {
        // Moves just far enough to show the lower edge. With offset 0 and 280 visible, a field
        // from 300 to 340 gives 60. Content 600 high allows up to 320, so 60 stands; content 300
        // high would cap it at 20.
        y = v.minY() + (r.maxY() - v.maxY());
        y = std::min(y, std::max(0.0, scroll->contentSize().height - v.height()));
        y = std::max(0.0, y);
    } else if (r.minY() < v.minY()) {
        // A field starting at 50 gives 46, and one starting at 2 gives 0 instead of a negative
        // offset.
        y = std::max(0.0, r.minY() - kScrollTopMargin);
    }
    // A rectangle that sticks out only sideways fails the contains test but needs no vertical
    // move.
    if (y == offset.y) return;
    std::weak_ptr<ui::ScrollView> weakScroll = scroll;
    const ui::Point target(offset.x, y);
    ns::dispatchAsync(ns::mainQueue(), [weakScroll, target] {
        if (auto s = weakScroll.lock()) s->setContentOffset(target, true);
    });
}

void ZOVScrollViewController::presentAsPopover(const ui::ViewControllerPtr& vc, const ui::ViewControllerPtr& from,
                                               const std::shared_ptr<ui::View>& sourceView,
                                               ui::PopoverArrowDirection directions, bool animated,
                                               std::optional<ui::Size> preferredContentSize) {
    const auto name = [](const ui::ViewControllerPtr& c) { return c ? c->objectClass().name() : std::string("nil"); };
    if (!vc) {
        ns::NSLog("(Error) Tried to present as popover a nil ViewController from " + name(from) + ".");
        return;
    }
    if (auto presenter = vc->presentingViewController()) {
        ns::NSLog("(Error) Tried to present as popover ViewController " + name(vc) + " from " + name(from) +
                  " but is already presented by " + name(presenter) + ".");
        return;
    }
    if (!from) {
        ns::NSLog("(Error) Tried to present as popover ViewController " + name(vc) + " from nil ViewController ");
        return;
    }
    if (auto presented = from->presentedViewController()) {
        ns::NSLog("(Error) Tried to present as popover ViewController " + name(vc) + " from " + name(from) +
                  " but this is already presenting anonther viewcontroller (" + name(presented) + ").");
        return;
    }
    // Captured now because the animated case overwrites the property with 1 x 1 before presenting.
    const ui::Size size = preferredContentSize.value_or(vc->preferredContentSize());
    // The style must be set before the popover controller is requested, since UIKit supplies one
    // only for popover style and the result is used without a null test.
    vc->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    auto popover = vc->popoverPresentationController();
    popover->setPermittedArrowDirections(directions);
    if (auto delegate = std::dynamic_pointer_cast<ui::AdaptivePresentationControllerDelegate>(from)) {
        popover->setDelegate(delegate);
    }
    popover->setSourceView(sourceView);
    if (sourceView) popover->setSourceRect(sourceView->bounds());
    popover->setBackgroundColor(vc->view()->backgroundColor());
    vc->setPreferredContentSize(animated ? ui::Size(1, 1) : size);
    std::weak_ptr<ui::ViewController> weakVc = vc;
    from->presentViewController(vc, animated, [weakVc, animated, size] {
        auto shown = weakVc.lock();
        if (!shown) return;
        // With no passthrough views, touches outside the popover do not reach the views behind it.
        if (auto p = shown->popoverPresentationController()) p->setPassthroughViews({});
        if (!animated) return;
        ui::View::animate(
            kPopoverGrowDuration, kPopoverGrowDelay, ui::ViewAnimationOptionCurveEaseOut,
            [weakVc, size] {
                // Locked again because the screen may be gone by the time the delayed animation
                // block runs.
                if (auto s = weakVc.lock()) s->setPreferredContentSize(size);
            },
            nullptr);
    });
}
