// UserNotificationModelCollectionViewCell: one card of the notifications inbox. It shows a notification's title,
// date, text (with its links) and its marks: the notice icon when important, the read mark and the favourite star.
// Pulling the card up past a sixth of its height toggles the read mark, pulling it down toggles the favourite mark;
// a pull toggles at most once, and letting go springs the card back. The changed record goes to the inbox, which
// saves it when it leaves the screen.
//
//     auto card = ZOVCollectionViewCell::newFromXibName<UserNotificationModelCollectionViewCell>(kNibName);
//     card->setUserNotifCollectionDelegate(inbox);   // held weakly: pans, changed records, re-filtering, taps
//     card->setParentViewController(inbox);          // held weakly: presents the web page screen of a link
//     card->setModelObject(notification);            // draws it (updateUI)
//
// Each card remembers the centre of its own moving part during a pan. A pan that is cancelled or fails springs the
// card back like one that ended, and every pan that began is reported as over exactly once, so the inbox's count
// of pans in progress always returns to zero.
//
// Ownership: the record and the delegates weakly; the nib's views weakly (the view tree owns them).
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ModelDataPicker/ModelCollectionViewCell.h"
#include "ui/GestureRecognizer.h"
#include "ui/Geometry.h"
#include "ui/TextView.h"

class Notification;
class UserNotificationModelCollectionViewCell;
class UserNotificationsViewController;
class ZOVImageView;
class ZOVLabel;
class ZOVTextView;
class ZOVView;
namespace ui {
class LayoutConstraint;
class TapGestureRecognizer;
class PanGestureRecognizer;
}  // namespace ui

// What a card tells the inbox; every operation is optional.
class UserNotificationModelCollectionViewCellDelegate {
public:
    virtual ~UserNotificationModelCollectionViewCellDelegate() = default;
    // A pan on a card began (true) or is over (false).
    virtual void setCellPanGestureIsOn(bool on) { (void)on; }
    // A record whose mark the user changed.
    virtual void addModelsToUpdate(const std::shared_ptr<Notification>& record) { (void)record; }
    // The filter is to be applied again (a pan toggled a mark).
    virtual void executeSegmentControlAction() {}
    // The card's text was tapped: open the card's detail.
    virtual void executeTextViewTapGesture(UserNotificationModelCollectionViewCell& cell) { (void)cell; }
};

class UserNotificationModelCollectionViewCell : public ModelCollectionViewCell,
                                                public ui::GestureRecognizerDelegate,
                                                public ui::TextViewDelegate {
public:
    static constexpr const char* kNibName = "UserNotificationModelCollectionViewCell";
    static constexpr const char* kReuseIdentifier = "userNotificationModelCollectionViewCellIdentifier";
    // panDirection values.
    static constexpr std::int64_t kPanUp = 0;
    static constexpr std::int64_t kPanDown = 1;
    static constexpr std::int64_t kPlainDisplay = 2;
    // A pull toggles once the card moved this fraction of its height.
    static constexpr double kToggleFraction = 1.0 / 6.0;
    static constexpr double kSpringBackDuration = 0.9;
    static constexpr double kStatusCaptionDuration = 0.3;
    // Priorities of the two title constraints: the one in use and the other.
    static constexpr float kConstraintOn = 990;
    static constexpr float kConstraintOff = 100;

    static void registerNib();

    // ---- Delegates (weak) ----
    std::shared_ptr<UserNotificationModelCollectionViewCellDelegate> userNotifCollectionDelegate() const {
        return m_delegate.lock();
    }
    void setUserNotifCollectionDelegate(const std::shared_ptr<UserNotificationModelCollectionViewCellDelegate>& d) {
        m_delegate = d;
    }
    std::shared_ptr<UserNotificationsViewController> parentViewController() const { return m_parent.lock(); }
    void setParentViewController(const std::shared_ptr<UserNotificationsViewController>& parent) { m_parent = parent; }

    // The record shown, or null.
    std::shared_ptr<Notification> notification() const;

    // ---- State ----
    std::int64_t panDirection() const { return m_panDirection; }
    void setPanDirection(std::int64_t direction) { m_panDirection = direction; }
    bool reachedChangeStatus() const { return m_reachedChangeStatus; }
    // Whether a pan of this card is in progress (began and not yet reported as over).
    bool isPanInProgress() const { return m_panReported; }
    // The centre of the moving part when the current pan began.
    ui::Point rememberedCenter() const { return m_rememberedCenter; }

    // ---- Drawing ----
    void updateUI() override;
    void setViewToStatusRead(bool read);
    void setViewToStatusFavorite(bool favorite);
    // 1 shows the state of the mark that panDirection changes; 0 toggles it and hands the record to the inbox.
    void updateUIOrModelForUpdateFlag(bool showOnly);

    // ---- Gestures and links ----
    void handlePan(ui::GestureRecognizer& recognizer);
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    void textViewTapRecognized(ui::GestureRecognizer& recognizer);
    bool textViewShouldInteractWithURL(ui::TextView& textView, const std::string& url, ns::Range range) override;
    void openWebViewControllerForURLString(const std::string& url);

    // ---- Outlets ----
    std::shared_ptr<ZOVView> wholeCellView() const { return m_wholeCellView.lock(); }
    std::shared_ptr<ZOVView> notifView() const { return m_notifView.lock(); }
    std::shared_ptr<ZOVLabel> notifDescrLabel() const { return m_notifDescrLabel.lock(); }
    std::shared_ptr<ZOVTextView> notifNotesTextView() const { return m_notifNotesTextView.lock(); }
    std::shared_ptr<ZOVLabel> notifDateLabel() const { return m_notifDateLabel.lock(); }
    std::shared_ptr<ZOVLabel> notifLineLabel() const { return m_notifLineLabel.lock(); }
    std::shared_ptr<ZOVLabel> readStatusLabel() const { return m_readStatusLabel.lock(); }
    std::shared_ptr<ZOVLabel> favoriteLabel() const { return m_favoriteLabel.lock(); }
    std::shared_ptr<ZOVImageView> readImageView() const { return m_readImageView.lock(); }
    std::shared_ptr<ZOVImageView> favoriteImageView() const { return m_favoriteImageView.lock(); }
    std::shared_ptr<ZOVImageView> importantImageView() const { return m_importantImageView.lock(); }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadowImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> notifDescrLeadingConstraint() const { return m_descrLeading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> notifDescrLeadingConstraintWithImageView() const {
        return m_descrLeadingWithImage.lock();
    }
    std::shared_ptr<ui::PanGestureRecognizer> panRecognizer() const { return m_pan.lock(); }

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;
    void prepareForReuse() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct UserNotificationModelCollectionViewCellNib;
    std::shared_ptr<UserNotificationModelCollectionViewCell> cellSelf();
    // The end of a pan however it ended: springs back, re-filters after a toggle, reports the pan as over.
    void finishPan();
    void reportPanOver();
    // Whether the recogniser's touch is on a link of the card's text.
    bool linkAtTouchOf(ui::GestureRecognizer& recognizer) const;

    std::weak_ptr<UserNotificationModelCollectionViewCellDelegate> m_delegate;
    std::weak_ptr<UserNotificationsViewController> m_parent;
    std::int64_t m_panDirection{kPlainDisplay};
    bool m_reachedChangeStatus{false};
    bool m_panReported{false};
    ui::Point m_rememberedCenter;
    // Counts the pans, so that a late spring-back of an earlier pan does not end a newer one.
    std::uint64_t m_panNumber{0};

    std::weak_ptr<ZOVView> m_wholeCellView, m_notifView;
    std::weak_ptr<ZOVLabel> m_notifDescrLabel, m_notifDateLabel, m_notifLineLabel, m_readStatusLabel, m_favoriteLabel;
    std::weak_ptr<ZOVTextView> m_notifNotesTextView;
    std::weak_ptr<ZOVImageView> m_readImageView, m_favoriteImageView, m_importantImageView, m_shadowImageView;
    std::weak_ptr<ui::LayoutConstraint> m_descrLeading, m_descrLeadingWithImage;
    std::weak_ptr<ui::PanGestureRecognizer> m_pan;
    std::weak_ptr<ui::TapGestureRecognizer> m_textTap;
};
