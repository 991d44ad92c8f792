// ActivityTableViewCell: the row of one customer activity (At) or one appointment (Agd with its start and finish
// activities) in a list (nib "ActivityTableViewCell"): times, customer, club, action, user, store, notes, campaign,
// completion date, sale mark, type and contact-way images, the status badge with its status menu, and the action
// menu. The same nib serves as the column header of those lists.
//
//     row->loadAsHeaderForAgenda();           // the agenda's header; loadAsHeader() for the customer profile's
//     row->setCalendarItem(item);             // the agenda: an item whose itemObject is an Agd
//     row->setIsForSummary(true);             // the agenda summary's compact, read-only rows
//     row->loadWithAt(activity);              // the customer profile: one activity
//
// Its values and menus come from a view-model of the activity (CustomerActivityObject) and from the status badge
// (ActivityStatusView, nib "ActivityStatusView"), both made on first use and following the row's screen. The agenda
// and summary layouts are taken once and kept. An agenda row reloads when the customer editor saves its entry or
// its customer ("CustomerEditUpdateNotif", "customerNewNotification"); a header observes nothing.
// Ownership: the shown record, the view-model and the badge strongly; the nib's views weakly, the switched
// constraints strongly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "agenda/activity/AgendaDetailTableViewCell.h"
#include "customers/profile/ActivityRowInterface.h"
#include "ui/TextView.h"

class ActivityStatusView;
class Agd;
class At;
class CustomerActivityObject;
class ZOVButton;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVTextView;
class ZOVView;

class ActivityTableViewCell : public AgendaDetailTableViewCell,
                              public ActivityRowInterface,
                              public ui::TextViewDelegate {
public:
    static constexpr const char* kNibName = "ActivityTableViewCell";
    static constexpr double kDefaultMainViewHeight = 50;
    // Image states: the appointment types, the contact ways, the summary's status bullet.
    static constexpr std::uint64_t kTypeAppointment = 1;
    static constexpr std::uint64_t kTypePhoneCall = 6;
    static constexpr std::uint64_t kTypeFutureCall = 7;
    static constexpr std::uint64_t kContactWaySMS = 4;
    static constexpr std::uint64_t kContactWayEmail = 5;
    static constexpr std::uint64_t kContactWayOther = 0;
    static constexpr std::uint64_t kBulletDone = 1;
    static constexpr std::uint64_t kBulletCancelled = 3;
    // The action menu's customer entry.
    static constexpr std::int64_t kCustomerEntry = 1;

    using AgendaDetailTableViewCell::AgendaDetailTableViewCell;
    static void registerNib();
    static std::string xibName() { return kNibName; }

    // ---- Loading ----
    // Fills the row from the activity (the customer profile); null empties the values.
    void loadWithAt(const std::shared_ptr<At>& activity) override;
    // Fills the row from the agenda entry (the agenda).
    void loadWithAgd(const std::shared_ptr<Agd>& agd);
    // The values common to both.
    void loadMainInfo();
    // The agenda's header: the agenda layout, then the header layout.
    void loadAsHeaderForAgenda();
    void loadAsHeader() override;
    bool isHeader() const { return m_isHeader; }

    bool isForAgenda() const { return m_isForAgenda; }
    // The first YES takes the agenda layout.
    void setIsForAgenda(bool agenda);
    // The first YES takes the summary layout, then the base's.
    void setIsForSummary(bool summary) override;
    void setAllowUserInteraction(bool allow) override;
    void setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) override;
    void setZovViewController(const std::shared_ptr<ZOVViewController>& controller) override;
    void setMainViewHeight(double height) override;
    double mainViewHeightFitting(double width, double height) override;

    // The view-model, made on first read with the row's screen.
    const std::shared_ptr<CustomerActivityObject>& customerActivityObject();
    // The status badge, made on first read from its nib with the row's screen and placed in its container (on the
    // main queue); null while the nib is missing.
    const std::shared_ptr<ActivityStatusView>& activityStatusView();
    bool hasActivityStatusView() const { return m_activityStatusView != nullptr; }

    // ---- Answers ----
    // Entry 1 opens the activity's customer through the agenda main delegate (not the anonymous customer); other
    // entries go to the view-model.
    void actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton& button,
                                                         const ModelDataPickerObject::Ptr& entry) override;
    // The notes are read-only in the row.
    bool textViewShouldBeginEditing(ui::TextView&) override { return false; }
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> mainView() const override { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> mainSubView() const { return m_mainSubView.lock(); }
    std::shared_ptr<ZOVView> customerView() const { return m_customerView.lock(); }
    std::shared_ptr<ZOVView> imagesView() const { return m_imagesView.lock(); }
    std::shared_ptr<ZOVView> detailView() const { return m_detailView.lock(); }
    std::shared_ptr<ZOVContainerView> activityStatusContainerView() const {
        return m_activityStatusContainerView.lock();
    }
    std::shared_ptr<ActionMenuButton> actionButton() const { return m_actionButton.lock(); }
    std::shared_ptr<ZOVButton> moreButton() const { return m_moreButton.lock(); }
    std::shared_ptr<ZOVImageView> bulletImageView() const { return m_bulletImageView.lock(); }
    std::shared_ptr<ZOVImageView> typeImageView() const { return m_typeImageView.lock(); }
    std::shared_ptr<ZOVImageView> activityImageView() const { return m_activityImageView.lock(); }
    std::shared_ptr<ZOVImageView> salesImageView() const { return m_salesImageView.lock(); }
    std::shared_ptr<ZOVImageView> salesContainerImageView() const { return m_salesContainerImageView.lock(); }
    std::shared_ptr<ZOVLabel> dateLabel() const { return m_dateLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerLabel() const { return m_customerLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerActionLabel() const { return m_customerActionLabel.lock(); }
    std::shared_ptr<ZOVLabel> clubDataLabel() const { return m_clubDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> actionDataLabel() const { return m_actionDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> iuserDataLabel() const { return m_iuserDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> storeDataLabel() const { return m_storeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> campaignDataLabel() const { return m_campaignDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> finishDateDataLabel() const { return m_finishDateDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> activityDataLabel() const { return m_activityDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> actionLabel() const { return m_actionLabel.lock(); }
    std::shared_ptr<ZOVLabel> iuserLabel() const { return m_iuserLabel.lock(); }
    std::shared_ptr<ZOVLabel> storeLabel() const { return m_storeLabel.lock(); }
    std::shared_ptr<ZOVLabel> notesLabel() const { return m_notesLabel.lock(); }
    std::shared_ptr<ZOVLabel> campaignLabel() const { return m_campaignLabel.lock(); }
    std::shared_ptr<ZOVLabel> finishDateLabel() const { return m_finishDateLabel.lock(); }
    std::shared_ptr<ZOVLabel> activityLabel() const { return m_activityLabel.lock(); }
    std::shared_ptr<ZOVTextView> notesTextView() const { return m_notesTextView.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& imagesViewLeadingConstraint() const {
        return m_imagesViewLeadingConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& activityImageViewWidthConstraint() const {
        return m_activityImageViewWidthConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& mainSubViewLeadingConstraint() const {
        return m_mainSubViewLeadingConstraint;
    }
    std::shared_ptr<ui::LayoutConstraint> customerViewLeadingConstraint() const {
        return m_customerViewLeadingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> mainViewTopConstraint() const { return m_mainViewTopConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> detailViewTopConstraint() const { return m_detailViewTopConstraint.lock(); }

    void connectViews() override;
    void awakeFromNib() override;
    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ActivityTableViewCellNib;
    void applyAgendaLayout();
    void applySummaryLayout();
    void reloadWithAgd(const std::shared_ptr<Agd>& agd);
    // Puts the badge into its container unless it is in one already.
    void placeActivityStatusView();
    // The header's sales caption as wide as its text needs at the smallest readable size, in the language shown.
    void fitSalesCaption();

    bool m_isHeader{false};
    bool m_isForAgenda{false};
    bool m_didApplyAgendaLayout{false};
    bool m_didApplySummaryLayout{false};
    // The shown record: the view-model and the button hold it weakly.
    std::shared_ptr<At> m_at;
    std::shared_ptr<Agd> m_agd;
    std::shared_ptr<CustomerActivityObject> m_customerActivityObject;
    std::shared_ptr<ActivityStatusView> m_activityStatusView;

    std::weak_ptr<ZOVView> m_mainView, m_mainSubView, m_customerView, m_imagesView, m_detailView;
    std::weak_ptr<ZOVContainerView> m_activityStatusContainerView;
    std::weak_ptr<ActionMenuButton> m_actionButton;
    std::weak_ptr<ZOVButton> m_moreButton;
    std::weak_ptr<ZOVImageView> m_bulletImageView, m_typeImageView, m_activityImageView, m_salesImageView,
        m_salesContainerImageView;
    std::weak_ptr<ZOVLabel> m_dateLabel, m_customerLabel, m_customerActionLabel, m_clubDataLabel, m_actionDataLabel,
        m_iuserDataLabel, m_storeDataLabel, m_campaignDataLabel, m_finishDateDataLabel, m_activityDataLabel;
    std::weak_ptr<ZOVLabel> m_actionLabel, m_iuserLabel, m_storeLabel, m_notesLabel, m_campaignLabel, m_finishDateLabel,
        m_activityLabel;
    std::weak_ptr<ZOVTextView> m_notesTextView;
    std::shared_ptr<ui::LayoutConstraint> m_imagesViewLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_activityImageViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_mainSubViewLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_customerViewLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_detailViewTopConstraint;
    // The images' vertical place (phones: the second line, centred again in the summary).
    std::shared_ptr<ui::LayoutConstraint> m_imagesCenterConstraint;
    // The kind's image and the gap after it, which take no room while the image is hidden.
    std::shared_ptr<ui::LayoutConstraint> m_typeImageViewWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_typeImageViewGapConstraint;
    double m_imageSide{0};
    // A phone's action beside the sale mark and the images on the second line, or on a line of its own under the
    // controls, across the row (setMainViewHeight).
    std::shared_ptr<ui::LayoutConstraint> m_actionBesideSalesConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_actionBesideImagesConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_actionToMarginConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_actionFromMarginConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_actionTopConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_phoneDateBottomConstraint;
    // The header's sales caption and its least width (fitSalesCaption).
    std::weak_ptr<ZOVLabel> m_salesCaption;
    std::shared_ptr<ui::LayoutConstraint> m_salesCaptionWidthConstraint;
};
