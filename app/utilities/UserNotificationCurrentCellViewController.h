// UserNotificationCurrentCellViewController: one notification of the inbox opened whole: its title, date, marks
// (read, favourite, important) and its text, whose links open the web page screen over the detail.
//
//     auto detail = ZOVViewController::newFromXib<UserNotificationCurrentCellViewController>();
//     detail->setNotification(record);              // then presented by the inbox in a top container
//
// Ownership: the record strongly; the nib's views weakly. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "ui/TextView.h"

// Forward declarations are enough here, since the header only holds and passes pointers to these
// types; code that uses the objects includes their headers.
class Notification;
class ZOVImageView;
class ZOVLabel;
class ZOVTextView;
namespace ui {
class LayoutConstraint;
}

// The delegate interface is a base class, so its header has to be included in full. Instances must
// be owned by a shared pointer, because loading the view and opening a link both call
// shared_from_this.
class UserNotificationCurrentCellViewController : public ZOVViewController, public ui::TextViewDelegate {
public:
    static std::string xibName() { return "UserNotificationCurrentCellViewController"; }
    static void registerNib();

    const std::shared_ptr<Notification>& notification() const { return m_notification; }
    // Only stores the record and refreshes nothing, so call it before the view loads.
    void setNotification(std::shared_ptr<Notification> notification) { m_notification = std::move(notification); }

    bool textViewShouldInteractWithURL(ui::TextView& textView, const std::string& url, ns::Range range) override;
    void openWebViewControllerForURLString(const std::string& url);

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> notifDescrLabel() const { return m_notifDescrLabel.lock(); }
    // The outlet getters return null until the nib has been built and again once the views are
    // gone, so test each result before use.
    std::shared_ptr<ZOVTextView> notifNotesTextViewAsLabel() const { return m_notifNotesTextViewAsLabel.lock(); }
    std::shared_ptr<ZOVLabel> notifDateLabel() const { return m_notifDateLabel.lock(); }
    std::shared_ptr<ZOVLabel> notifLineLabel() const { return m_notifLineLabel.lock(); }
    std::shared_ptr<ZOVImageView> readImageView() const { return m_readImageView.lock(); }
    std::shared_ptr<ZOVImageView> favoriteImageView() const { return m_favoriteImageView.lock(); }
    std::shared_ptr<ZOVImageView> importantImageView() const { return m_importantImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> notifDescrLeadingConstraint() const { return m_descrLeading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> notifDescrLeadingConstraintWithImageView() const {
        return m_descrLeadingWithImage.lock();
    }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    // The builder writes the private outlets directly. It has to keep this name and stay outside
    // the unnamed namespace, where it would be a different type without access.
    friend struct UserNotificationCurrentCellViewControllerNib;

    std::shared_ptr<Notification> m_notification;
    std::weak_ptr<ZOVLabel> m_notifDescrLabel, m_notifDateLabel, m_notifLineLabel;
    std::weak_ptr<ZOVTextView> m_notifNotesTextViewAsLabel;
    std::weak_ptr<ZOVImageView> m_readImageView, m_favoriteImageView, m_importantImageView;
    // Alternatives for the title's left edge; both stay active, and their priorities decide which
    // one applies.
    std::weak_ptr<ui::LayoutConstraint> m_descrLeading, m_descrLeadingWithImage;
};
