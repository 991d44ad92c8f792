// MenuStatusBarViewController: the small screen without text that shows whether the three web-service addresses
// answer ("url_synchro", "url_synchro2", "url_report", one indicator each: hidden, connected or disconnected) and,
// with a blinking arrow, that the device's first download from the server is pending.
//
// Use: create it from its nib and embed it where the frame keeps its status strip:
//     auto bar = ZOVViewController::newFromXib<MenuStatusBarViewController>();
//     host->setChildViewController(bar, strip);
// It only listens: the connection checker posts CHECK_CONNECTION_NOTIF with each probe's result, the synchroniser
// posts the start and the end of the first download, and the reachability monitor posts its changes. It observes
// them from its first load and at every appearance, stops at every disappearance, and on appearing asks the checker
// to post its last results again, so that what was missed while off screen shows.
//
// An indicator's look is the state of its themed image view: 0 connected, 2 disconnected; the arrow's 0 is its
// plain look and 4 its coloured one. Hiding is by opacity. On a phone the indicators are coloured dots in a column
// (the bar sits in a narrow strip beside the left menu); on a tablet they are pictures in a row.
//
// Threads: the notifications may be posted on any thread (the checker and the synchroniser post from their own).
// The observer does nothing on the posting thread but queue the notification's handling on the main queue; every
// change of the views and the clearing of the checker's last check date happen there. Everything else runs on the
// main thread, the blinking timer on the main run loop.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"

class ZOVImageView;
class ZOVView;
namespace ns {
class Bundle;
class Timer;
}  // namespace ns
namespace ui {
class LayoutConstraint;
}

class MenuStatusBarViewController : public ZOVViewController {
public:
    using Ptr = std::shared_ptr<MenuStatusBarViewController>;

    // The interval of the initialisation arrow's blinking, in seconds.
    static constexpr double kBlinkIntervalSeconds = 0.7;
    // Looks of the indicators (states of their themed image views).
    static constexpr std::uint64_t kStateConnected = 0;
    static constexpr std::uint64_t kStateDisconnected = 2;
    static constexpr std::uint64_t kStateArrowPlain = 0;
    static constexpr std::uint64_t kStateArrowColoured = 4;
    // What the first indicator's leading constraint (with the initialisation showing) gives up, on a phone, when
    // the second service's indicator leaves the bar.
    static constexpr double kSynchro2Room = 8;

    MenuStatusBarViewController();
    ~MenuStatusBarViewController() override;

    static std::string xibName() { return "MenuStatusBarViewController"; }
    // This library's bundle.
    static std::shared_ptr<ns::Bundle> getBundle();

    void postInit() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void applySkin() override;

    // Observes the connection results, the initialisation notices and the reachability changes, only when
    // shouldRegisterNotifications is set; then clears the flag and the checker's last check date, so that the
    // checker probes again at its next tick.
    void registerMyNotifications();
    // Called on the posting thread: queues the handling of the notification on the main queue.
    void notificationCenter(const ns::Notification& notification) override;

    // The blinking timer (repeating, on the main run loop), made on first read.
    std::shared_ptr<ns::Timer> initializationTimer();
    // The arrow's state becomes 4 when it is not 4, else 0.
    void refreshInitializationImages();

    bool shouldRegisterNotifications() const { return m_shouldRegisterNotifications; }
    void setShouldRegisterNotifications(bool value) { m_shouldRegisterNotifications = value; }

    // ---- Outlets (weak, except the leading constraint with the initialisation) ----
    std::shared_ptr<ZOVView> backgroundView() const { return m_backgroundView.lock(); }
    std::shared_ptr<ZOVImageView> urlSynchro1ImageView() const { return m_urlSynchro1ImageView.lock(); }
    std::shared_ptr<ZOVImageView> urlSynchro2ImageView() const { return m_urlSynchro2ImageView.lock(); }
    std::shared_ptr<ZOVImageView> urlReportImageView() const { return m_urlReportImageView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& url1ImageViewWithInitializationLeadingConstraint() const {
        return m_url1ImageViewWithInitializationLeadingConstraint;
    }
    std::shared_ptr<ui::LayoutConstraint> url2ImageViewHeightConstraint() const {
        return m_url2ImageViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> imagesViewHeightConstraint() const {
        return m_imagesViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> imagesViewLeadingConstraint() const {
        return m_imagesViewLeadingConstraint.lock();
    }
    std::shared_ptr<ZOVImageView> initializationMainImageView() const { return m_initializationMainImageView.lock(); }
    std::shared_ptr<ZOVImageView> initializationSecondaryImageView() const {
        return m_initializationSecondaryImageView.lock();
    }
    std::shared_ptr<ZOVView> initializationContainerView() const { return m_initializationContainerView.lock(); }
    // The timer without making it (null before the first pending notice and after the completion notice).
    const std::shared_ptr<ns::Timer>& currentInitializationTimer() const { return m_initializationTimer; }

protected:
    void viewDidLoad() override;

private:
    friend struct MenuStatusBarViewControllerNib;

    // The handling of a notification, on the main queue.
    void handleNotification(const ns::Notification& notification);
    void applyConnectionResult(const ns::Notification& notification);
    void showInitialization();
    void hideInitialization();
    void stopObserving();
    // The row (a tablet) or column (a phone) that lays the indicators out.
    std::shared_ptr<ZOVView> imagesView() const { return m_imagesView.lock(); }

    bool m_shouldRegisterNotifications{false};
    std::weak_ptr<ZOVView> m_backgroundView;
    std::weak_ptr<ZOVView> m_imagesView;
    std::weak_ptr<ZOVImageView> m_urlSynchro1ImageView;
    std::weak_ptr<ZOVImageView> m_urlSynchro2ImageView;
    std::weak_ptr<ZOVImageView> m_urlReportImageView;
    std::shared_ptr<ui::LayoutConstraint> m_url1ImageViewWithInitializationLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_url2ImageViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_imagesViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_imagesViewLeadingConstraint;
    std::weak_ptr<ZOVImageView> m_initializationMainImageView;
    std::weak_ptr<ZOVImageView> m_initializationSecondaryImageView;
    std::weak_ptr<ZOVView> m_initializationContainerView;
    std::shared_ptr<ns::Timer> m_initializationTimer;
};
