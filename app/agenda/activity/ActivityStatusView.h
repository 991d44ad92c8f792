// ActivityStatusView: the small status badge of the rows of appointments, activities and campaign customers. It
// shows the current status of its record as a tinted image and a translated title, shows the contact way by which a
// completed or canceled record was handled, and, when the status may be changed, opens a menu of status choices on
// a tap (a popover on a tablet, a bottom sheet on a phone) and hands the chosen entry to its status object, which
// opens the matching editor.
//
//     auto badge = ZOVView::newFromXib<ActivityStatusView>();        // the nib "ActivityStatusView"
//     container->addSubview(badge);
//     badge->setZovViewController(screen);
//     badge->loadWithModel(agd);             // a record, a CustomerActivityObject or a CustomerActivityStatusObject
//     badge->refreshCurrentStatusTitleWithDictionary(campaignTitles);   // campaign rows, after loading
//
// The nib "ActivityStatusView" has the menu button; the nib "ActivityStatusViewStatic" has none and only shows the
// status. Ownership: a status object handed in by the owner is held weakly (the owner keeps it); the badge's own is
// strong; the screen is weak; the record is held only by the button's userInfoObject (weak). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Menu/ActionMenuButton.h"
#include "ZOVClasses/ZOVView.h"

class CustomerActivityStatusObject;
class ZOVImageView;
class ZOVLabel;
class ZOVViewController;

class ActivityStatusView : public ZOVView, public ActionMenuButtonDelegate {
public:
    static std::string xibName() { return "ActivityStatusView"; }
    // The badge without a menu button.
    static constexpr const char* kStaticXibName = "ActivityStatusViewStatic";
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    // Registers the class and both nibs (done once, also when the library loads).
    static void registerClass();
    // A new badge (with its menu button, or the one without) filling `container` edge to edge; null when the nib
    // makes none or there is no container.
    static std::shared_ptr<ActivityStatusView> newFillingView(const std::shared_ptr<ui::View>& container,
                                                              bool withMenu);

    // Shows the status of the record (or of the handed-in status object, which then becomes the one in use).
    void loadWithModel(const std::shared_ptr<ns::Object>& model);
    // New status titles for the status object in use (null or empty: the default ones), shown at once. Nothing
    // before the first load.
    void refreshCurrentStatusTitleWithDictionary(const std::optional<std::map<std::int64_t, std::string>>& titles);
    bool allowUserInteraction() const { return m_allowUserInteraction; }
    // Interactive or disabled look; the badge's own touch handling follows.
    void setAllowUserInteraction(bool allow);

    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    // Also passed to the button and to the status object in use.
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen);

    // The status object in use (weak), and the badge's own (made on first read with the badge's screen).
    std::shared_ptr<CustomerActivityStatusObject> activityStatusObject() const { return m_activityStatusObject.lock(); }
    const std::shared_ptr<CustomerActivityStatusObject>& myActivityStatusObject();

    // The tap on the badge: opens the menu of choices while the button is fully opaque.
    void didViewTapped();
    // The menu's answer: hands the entry to the status object while the button holds a record.
    void actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton& button,
                                                         const ModelDataPickerObject::Ptr& entry) override;

    // Outlets (null where the nib has none).
    std::shared_ptr<ActionMenuButton> actionButton() const { return m_actionButton.lock(); }
    std::shared_ptr<ZOVLabel> statusTitleLabel() const { return m_statusTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    std::shared_ptr<ZOVImageView> completedActionImageView() const { return m_completedActionImageView.lock(); }
    std::shared_ptr<ZOVView> actionView() const { return m_actionView.lock(); }

    void applySkin() override;

protected:
    void awakeFromNib() override;
    // Keeps the title's minimum width at the width of its text at the smallest size it may shrink to.
    void layoutSubviews() override;

private:
    friend struct ActivityStatusViewNib;
    void applyEntryImage(const std::shared_ptr<ZOVImageView>& view, const ModelDataPickerObject::Ptr& entry,
                         const std::string& tintColorName);
    void updateTitleMinimumWidth();

    std::weak_ptr<ActionMenuButton> m_actionButton;
    std::weak_ptr<ZOVLabel> m_statusTitleLabel;
    std::weak_ptr<ZOVImageView> m_statusImageView;
    std::weak_ptr<ZOVImageView> m_completedActionImageView;
    std::weak_ptr<ZOVView> m_actionView;
    // The badge is as wide as its title needs at least: what the rows around it lay out against.
    std::shared_ptr<ui::LayoutConstraint> m_titleMinimumWidthConstraint;
    std::weak_ptr<CustomerActivityStatusObject> m_activityStatusObject;
    std::shared_ptr<CustomerActivityStatusObject> m_myActivityStatusObject;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    bool m_allowUserInteraction{false};
};
