// TopContainerViewController: the modal container in which a screen is shown over another one (a record editor,
// a picker, a keypad ...). It covers the window with a dimmed background and lays the contained screen out in a
// panel whose size and place follow a size style (fixed sizes on tablets, nearly full screen on phones, or a custom
// size with insets and limits) and a presentation style (centred, sliding up from the bottom, rolling down under
// the tapped view, rolling down below the status bar, or sliding up over the presenting screen).
//
// Use:
//     TopContainerViewController::presentVC(editor, false, 3, self);        // size style 3, centred
//     ... and from inside the editor:  topContainer->dismissWithReturnedObject(record);
// Delegates (the contained screen, the presenting screen and that screen's own container, or others added with
// addDelegate) hear, in the order they were added, of the appearance, of the closing and of the returned object;
// the first that answers false to topContainerViewControllerShouldClose keeps a tap on the dimmed area from
// closing it.
//
// Ownership: the container owns the contained screen (and the navigation controller wrapping it); delegates,
// the presenting screen and the sender view are weak. Threads: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "ui/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/MailComposeViewController.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class MultiDelegateMethods;
class TopContainerViewController;
class ZOVView;
class ZOVImageView;
class ZOVContainerControllerView;
namespace ui {
class Image;
class ImageView;
class LayoutConstraint;
}  // namespace ui

// What the delegates of a container may hear; every operation is optional (the defaults answer "go on").
class TopContainerViewControllerDelegate {
public:
    virtual ~TopContainerViewControllerDelegate() = default;
    // Before a tap on the dimmed area closes the container; false keeps it open.
    virtual bool topContainerViewControllerShouldClose(TopContainerViewController&) { return true; }
    virtual void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>& /*contained*/,
        const std::shared_ptr<ns::Object>& /*returned*/) {}
    virtual void topContainerViewControllerWillAppear(TopContainerViewController&) {}
    virtual void topContainerViewControllerDidAppear(TopContainerViewController&) {}
    virtual void topContainerViewControllerWillDisappear(TopContainerViewController&) {}
    virtual void topContainerViewControllerDidDisappear(TopContainerViewController&) {}
    // Inside the opening (true) or closing (false) animation.
    virtual void topContainerViewControllerDidBeginPresentContainerViewController(TopContainerViewController&,
                                                                                  bool /*opening*/) {}
    virtual void topContainerViewControllerPresentationDidCompleted(TopContainerViewController&) {}
    // After the presentation with the progress indicator; false leaves the indicator up.
    virtual bool topContainerViewControllerShouldDismissProgressHUD(TopContainerViewController&) { return true; }
};

class TopContainerViewController : public ZOVViewController,
                                   public TopContainerViewControllerDelegate,
                                   public ui::GestureRecognizerDelegate,
                                   public ui::MailComposeViewControllerDelegate {
public:
    // Presentation styles.
    static constexpr std::uint64_t kPresentationCentered = 0;
    static constexpr std::uint64_t kPresentationFromBottom = 1;
    static constexpr std::uint64_t kPresentationUnderSender = 2;
    static constexpr std::uint64_t kPresentationBelowStatusBar = 3;
    static constexpr std::uint64_t kPresentationOverPresentingScreen = 4;
    // The size style that takes the caller's size, insets and limits.
    static constexpr std::uint64_t kSizeStyleCustom = 6;
    // The duration of the opening and closing animation of presentation styles 1 to 4.
    static constexpr double kAnimationDuration = 0.4;

    // The panel's size and place as the size style sets them.
    struct Sizing {
        ui::Size customSize;
        ui::EdgeInsets customEdgeInsets;
        ui::Size minSize;
        ui::Size maxSize;
    };
    // The sizing of a size style (see the table in the .cpp): on a phone or a tablet, for the window's safe area,
    // from the caller's values (used by the custom style 6); with a sender the top inset is kept as given.
    static Sizing sizingForSizeStyle(std::uint64_t sizeStyle, bool isPhone, const ui::EdgeInsets& safeArea,
                                     const Sizing& given, bool hasSender);

    // ---- Class operations ----
    // The general one: creates, adds the presenting screen (and its own container) as delegates, presents.
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 bool withProgressHud, std::uint64_t sizeStyle,
                                                                 std::uint64_t presentationStyle,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC,
                                                                 bool usingNavBar, ui::Size customSize,
                                                                 ui::EdgeInsets customInsets, ui::Size minSize,
                                                                 ui::Size maxSize, const ui::ViewPtr& sender);
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 bool withProgressHud, std::uint64_t sizeStyle,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC,
                                                                 bool usingNavBar = true);
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC,
                                                                 ui::Size customSize, ui::EdgeInsets customInsets);
    static std::shared_ptr<TopContainerViewController> presentFromBottomVC(
        const std::shared_ptr<ui::ViewController>& vc, std::uint64_t sizeStyle,
        const std::shared_ptr<ui::ViewController>& fromVC);
    static std::shared_ptr<TopContainerViewController> presentVCUnderView(
        const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC,
        const ui::ViewPtr& underView, ui::EdgeInsets customInsets);
    // Presentation style 0 with a navigation bar, no progress indicator.
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 std::uint64_t sizeStyle,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC);
    // Presentation style 0, size style 6 with the given size and insets (no limits).
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 bool withProgressHud,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC,
                                                                 ui::Size customSize, ui::EdgeInsets customInsets);
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 bool withProgressHud,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC,
                                                                 bool usingNavBar, ui::Size customSize,
                                                                 ui::EdgeInsets customInsets);
    // Every value given; presentation style 1 when fromBottom, else 0.
    static std::shared_ptr<TopContainerViewController> presentVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 bool withProgressHud, std::uint64_t sizeStyle,
                                                                 const std::shared_ptr<ui::ViewController>& fromVC,
                                                                 bool usingNavBar, ui::Size customSize,
                                                                 ui::EdgeInsets customInsets, ui::Size minSize,
                                                                 ui::Size maxSize, bool fromBottom);
    // From the bottom (presentation style 1), size style 1, navigation bar, no progress indicator.
    static std::shared_ptr<TopContainerViewController> presentFromBottomVC(
        const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC);
    static std::shared_ptr<TopContainerViewController> presentFromBottomVC(
        const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, std::uint64_t sizeStyle,
        const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar);
    // From the bottom, size style 6 with the given size and insets (no limits).
    static std::shared_ptr<TopContainerViewController> presentFromBottomVC(
        const std::shared_ptr<ui::ViewController>& vc, const std::shared_ptr<ui::ViewController>& fromVC,
        ui::Size customSize, ui::EdgeInsets customInsets);
    static std::shared_ptr<TopContainerViewController> presentFromBottomVC(
        const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud,
        const std::shared_ptr<ui::ViewController>& fromVC, bool usingNavBar, ui::Size customSize,
        ui::EdgeInsets customInsets);
    // Over the presenting screen (presentation style 4), size style 6, navigation bar: with the given size and
    // insets, or as large as the presenting view (its bounds width x its bounds height + its frame's origin y).
    static std::shared_ptr<TopContainerViewController> presentVCFromBottomOfViewController(
        const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud, ui::Size customSize,
        ui::EdgeInsets customInsets, const std::shared_ptr<ui::ViewController>& fromVC);
    static std::shared_ptr<TopContainerViewController> presentVCFromBottomOfViewController(
        const std::shared_ptr<ui::ViewController>& vc, bool withProgressHud,
        const std::shared_ptr<ui::ViewController>& fromVC);
    // Creates the container without presenting it.
    static std::shared_ptr<TopContainerViewController> newWithVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 std::uint64_t presentationStyle,
                                                                 std::uint64_t sizeStyle, const ui::ViewPtr& sender,
                                                                 bool usingNavBar, ui::Size customSize,
                                                                 ui::EdgeInsets customInsets, ui::Size minSize,
                                                                 ui::Size maxSize);

    // The same with size style 6, the given insets and zero sizes.
    static std::shared_ptr<TopContainerViewController> newWithVC(const std::shared_ptr<ui::ViewController>& vc,
                                                                 std::uint64_t presentationStyle,
                                                                 const ui::ViewPtr& sender, bool usingNavBar,
                                                                 ui::EdgeInsets customInsets);

    static std::optional<std::string> storyboardName() { return "CommonClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "TopContainerViewControllerStoryboardID"; }
    // Registers the container's scene with the storyboard registry (done once, on first use of newWithVC).
    static void registerStoryboardScene();

    // The status bar height, measured now (the top of the key window's safe area, at least the status bar's
    // bottom): it changes with the device, the orientation and the window.
    static double statusBarHeight();

    // ---- Instance operations ----
    // Presents from the screen: animated only for presentation style 0 without the progress indicator.
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& fromVC, bool withProgressHud);
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& fromVC, bool animated,
                                   bool withProgressHud);
    // Closes the container: the closing change, then (from the main queue) the returned object to every delegate,
    // then the platform dismissal with the completion.
    void dismissWithReturnedObject(const std::shared_ptr<ns::Object>& object);
    void dismissWithReturnedObject(const std::shared_ptr<ns::Object>& object, bool animated);
    void dismissWithReturnedObject(const std::shared_ptr<ns::Object>& object, bool animated,
                                   std::function<void()> completion);
    // The closing layout change at once, without dismissing.
    void prepareForDismiss();
    // Adds a delegate (an ns::Object implementing TopContainerViewControllerDelegate), held weakly; null and
    // duplicates are ignored.
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    const std::shared_ptr<MultiDelegateMethods>& delegateMethods();

    // The steps (public so that the presentation object and tests can run them).
    bool shouldCloseOnTap();
    bool isIndicatorViewEnabled() const;
    void checkAndActivateConstraints();
    void checkAndEnableIndicator();
    void checkPositionOfViewForIndicatorView();
    void checkAndAddTapGesturesForClosing();
    void presentVCAnimated(bool opening, bool animated);
    // What the white copy of the sender shows, and where the indicator points.
    struct SenderImage {
        std::shared_ptr<ui::Image> image;          // null: no copy
        std::shared_ptr<ui::ImageView> imageView;  // the image view the image came from, or null
        ui::ViewPtr viewForIndicator;              // the sender when nothing more precise was found
    };
    // A button sender gives its image view and image; an image-view sender itself and its image; any other sender
    // a template drawing of itself (its buttons un-highlighted first, the last of them the view for the
    // indicator). Without shouldHighlightSenderView: no image, the sender as the view for the indicator.
    SenderImage getSenderImageWithImageView();
    // Redraws the sender copy from the sender as it is now and moves it there; only while the copy is fully shown
    // (the work runs from the main queue).
    void refreshSenderImageView();
    void presentationDidCompleted();
    void didMainViewTapped();

    // ---- Hooks of the screen life cycle ----
    void postInit() override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;
    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Nested containers: a container opened from the screen inside this one.
    void topContainerViewControllerWillAppear(TopContainerViewController& other) override;
    void topContainerViewControllerWillDisappear(TopContainerViewController& other) override;
    // The tap recognisers begin only on the dimmed area (never on the panel) and only when closing is allowed.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    // A mail composer opened from the contained screen: its result goes to the support-mail helper, which
    // dismisses it and tells of a failure.
    void mailComposeControllerDidFinishWithResult(ui::MailComposeViewController& controller,
                                                  ui::MailComposeResult result, const ns::Error* error) override;

    // ---- Fields ----
    bool enableCloseOnTap() const { return m_enableCloseOnTap; }
    void setEnableCloseOnTap(bool e) { m_enableCloseOnTap = e; }
    bool shouldHighlightSenderView() const { return m_shouldHighlightSenderView; }
    void setShouldHighlightSenderView(bool h) { m_shouldHighlightSenderView = h; }
    std::shared_ptr<ZOVView> backgroundView();
    std::shared_ptr<ZOVView> backView();
    std::shared_ptr<ZOVContainerControllerView> mainContainerView();
    std::shared_ptr<ZOVView> indicatorView() const { return m_indicatorView.lock(); }
    const std::shared_ptr<ui::ViewController>& containerZOVViewController() const { return m_contained; }
    // Also adds the contained screen to the delegates.
    void setContainerZOVViewController(const std::shared_ptr<ui::ViewController>& vc);
    std::shared_ptr<ui::ViewController> presentedZOVViewController() const { return m_presentedFrom.lock(); }
    void setPresentedZOVViewController(const std::shared_ptr<ui::ViewController>& vc) { m_presentedFrom = vc; }
    const std::shared_ptr<ui::ViewController>& containerZOVNavigationController() const { return m_navigation; }
    std::uint64_t selectedPresentationStyle() const { return m_presentationStyle; }
    void setSelectedPresentationStyle(std::uint64_t s) { m_presentationStyle = s; }
    ui::ViewPtr senderView() const { return m_senderView.lock(); }
    void setSenderView(const ui::ViewPtr& v) { m_senderView = v; }
    ui::ViewPtr viewForIndicatorView() const { return m_viewForIndicatorView.lock(); }
    // The white copy of the sender shown above the dimmed background, or null.
    const std::shared_ptr<ZOVImageView>& senderImageView() const { return m_senderImageView; }
    // The copy's constraints by key: "alignRight", "alignTop" (or "top" for presentation style 3), "width",
    // "height".
    const std::map<std::string, std::shared_ptr<ui::LayoutConstraint>>& senderImageViewConstraintsDictionary() const {
        return m_senderImageViewConstraints;
    }
    const Sizing& sizing() const { return m_sizing; }
    void setSizing(const Sizing& s) { m_sizing = s; }
    ui::Size customSize() const { return m_sizing.customSize; }
    ui::EdgeInsets customEdgeInsets() const { return m_sizing.customEdgeInsets; }
    ui::Size minSize() const { return m_sizing.minSize; }
    ui::Size maxSize() const { return m_sizing.maxSize; }

    // The named constraints of the container's layout.
    enum class Constraint {
        BackViewTop,
        BackViewBottom,
        BackViewBottomWithTop,
        BackViewHeightRatio,
        IndicatorTrailing,
        IndicatorTop,
        MinWidth,
        MaxWidth,
        MinHeight,
        MaxHeight,
        Top,
        Left,
        Right,
        Bottom,
        CenterX,
        CenterY,
        Height,
        Width,
    };
    // The constraint in force under that name (a priority-999 copy once a limit replaced it), or null before the
    // view is loaded.
    std::shared_ptr<ui::LayoutConstraint> constraint(Constraint name) const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    TopContainerViewController();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // The sender's bounds origin in the coordinates of the application's window.
    ui::Point senderOriginInWindow() const;
    ui::Point copyOriginInWindow(const SenderImage& source) const;
    void makeSenderImageView(const SenderImage& source, ui::Point origin);
    void replaceWithLowPriorityCopy(Constraint name, const std::string& key, const ui::ViewPtr& first,
                                    const ui::ViewPtr& second);
    template <class Body>
    void forEachDelegate(Body&& body);

    bool m_enableCloseOnTap{false};
    bool m_shouldHighlightSenderView{false};
    bool m_presentedWithProgressHud{false};
    std::weak_ptr<ZOVView> m_backgroundView;
    std::weak_ptr<ZOVView> m_backView;
    std::weak_ptr<ZOVContainerControllerView> m_mainContainerView;
    std::weak_ptr<ZOVView> m_indicatorView;
    std::shared_ptr<ui::ViewController> m_contained;
    std::weak_ptr<ui::ViewController> m_presentedFrom;
    std::shared_ptr<ui::ViewController> m_navigation;
    std::uint64_t m_presentationStyle{kPresentationCentered};
    std::map<Constraint, std::shared_ptr<ui::LayoutConstraint>> m_constraints;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::weak_ptr<ui::View> m_senderView;
    std::weak_ptr<ui::View> m_viewForIndicatorView;
    std::shared_ptr<ZOVImageView> m_senderImageView;
    std::map<std::string, std::shared_ptr<ui::LayoutConstraint>> m_senderImageViewConstraints;
    Sizing m_sizing;
};
