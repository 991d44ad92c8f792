// ModelTableViewCellActionView: one action button of the search lists: an icon over (swipe look) or beside (footer
// look) a translated caption, with a button over the whole view. Its action type is a translation key ("buttonAdd",
// "buttonProfile" ...), which also chooses the icon and the colour: the customer module whose caption the key is
// gives both; "buttonAdd..." types show the add icon and "buttonDefCustomer" / "buttonOrderBy..." an up and down
// arrow; an unknown type shows its caption alone in "customerSearchFooterTintColor".
//
//     auto add = ModelTableViewCellActionView::newFromXibWithActionType("buttonAdd", "en");   // swipe look
//     auto sale = ModelTableViewCellActionView::newFromXibWithActionType(
//         "buttonSale", ModelTableViewCellActionView::kSearchActionViewNibName, "en");           // footer look
//     sale->setActionViewDelegate(screen);   // hears cellActionViewDidButtonTapped
//
// The two looks are the nibs "ModelTableViewCellActionView" (the swipe buttons of the result cells) and
// "ModelTableViewSearchActionView" (the footer bar of the result lists), registered in code when the library
// loads. The view takes its look and language only once its action and nib are named (the factory does it).
// A tap reaches the delegate only when it answers the report; "buttonDefCustomer" and "buttonAddCustomer" toggle
// their selected look before it hears of it.
//
// Ownership: the delegate and the outlets are weak (the screen and the view tree own them). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVView.h"

class ModelTableViewCellActionView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

// What an action view tells its delegate.
class ModelTableViewCellActionViewDelegate {
public:
    virtual ~ModelTableViewCellActionViewDelegate() = default;
    // The view's button was tapped.
    virtual void cellActionViewDidButtonTapped(ModelTableViewCellActionView& /*view*/, ZOVButton& /*button*/) {}
    // Whether the delegate hears taps at all; one that does not (false) makes a tap do nothing.
    virtual bool respondsToCellActionViewDidButtonTapped() const { return true; }
};

class ModelTableViewCellActionView : public ZOVView {
public:
    // The swipe-button look, and the footer look that the result lists use.
    static constexpr const char* kActionViewNibName = "ModelTableViewCellActionView";
    static constexpr const char* kSearchActionViewNibName = "ModelTableViewSearchActionView";
    // The caption's colour when the action type has no module colour.
    static constexpr const char* kDefaultTintColorName = "customerSearchFooterTintColor";
    // The image view's states (ZOVImageView::currentState).
    static constexpr std::uint64_t kNormalState = 0;
    static constexpr std::uint64_t kSelectedState = 4;

    // ---- Creation ----
    // The swipe look (nib kActionViewNibName); see below.
    static std::shared_ptr<ModelTableViewCellActionView> newFromXibWithActionType(const std::string& actionType,
                                                                                  const std::string& language);
    // Loads the view from the nib, names its action and nib, shows the translation of the action type in the
    // language as caption, then takes its look (postNewFromXib). Null when the nib is not registered.
    static std::shared_ptr<ModelTableViewCellActionView> newFromXibWithActionType(const std::string& actionType,
                                                                                  const std::string& viewName,
                                                                                  const std::string& language);
    // Registers both nibs (done once when the library loads).
    static void registerNibs();

    // ---- Properties ----
    const std::string& actionType() const { return m_actionType; }
    void setActionType(const std::string& type) { m_actionType = type; }
    // The nib the view came from; empty until the factory names it.
    const std::string& actionView() const { return m_actionView; }
    void setActionView(const std::string& name) { m_actionView = name; }
    std::shared_ptr<ModelTableViewCellActionViewDelegate> actionViewDelegate() const {
        return m_actionViewDelegate.lock();
    }
    void setActionViewDelegate(const std::shared_ptr<ModelTableViewCellActionViewDelegate>& delegate) {
        m_actionViewDelegate = delegate;
    }

    // ---- Outlets ----
    std::shared_ptr<ZOVButton> actionViewButton() const { return m_actionViewButton.lock(); }
    std::shared_ptr<ZOVLabel> actionViewLabel() const { return m_actionViewLabel.lock(); }
    std::shared_ptr<ZOVImageView> actionImageView() const { return m_actionImageView.lock(); }
    std::shared_ptr<ZOVImageView> separatorImageView() const { return m_separatorImageView.lock(); }
    std::shared_ptr<ZOVImageView> bottomSeparatorImageView() const { return m_bottomSeparatorImageView.lock(); }

    // ---- Operations ----
    // The caption's (and the icon's) colour name: the module colour of the action type, else
    // kDefaultTintColorName (also for an empty type).
    std::string colorForType() const;
    // Whether the swipe look (nib kActionViewNibName) is shown.
    bool isSwipeButtonLook() const { return m_actionView == kActionViewNibName; }
    // Toggles the selected look: the icon between its normal and selected state, the caption's font.
    void selectDiselectButton();
    bool isActionSelected() const { return m_selected; }
    // Enables or disables the button; caption and icon at full opacity when enabled, at half when disabled.
    void setModelTableViewActionEnabled(bool enabled);
    // Takes the separator out of the view.
    void removeSeparatorImageViewFromView();
    // The button's action: with a delegate that answers the report, toggles "buttonDefCustomer" and
    // "buttonAddCustomer" first, then reports the tap. Without one nothing happens.
    void didActionViewButtonTapped(ZOVButton& sender);

    // ---- Hooks (nothing until actionView is set) ----
    void postNewFromXib() override;
    // The caption's colour and font, the icon (tinted in the same colour), the button's highlighted background and
    // the look's separators and background.
    void applySkin() override;
    // The footer look shows its caption only whole: when the caption does not fit beside the icon even at its
    // smallest size (a phone's content narrowed beside the open side menu), the icon stands alone in the middle;
    // the caption comes back with the room.
    void layoutSubviews() override;
    // Whether the footer look's caption is shown (always true for the swipe look).
    bool isCaptionShown() const;
    // Clears the button's own title; the caption carries the text.
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ModelTableViewCellActionViewNib;
    // The icon of the action type, or the image view taken out when the type has none.
    void applyImageForType();
    void applyCaptionFont();
    // Footer look: whether the caption fits whole, at its smallest size, in the room the view leaves beside the icon.
    bool footerCaptionFits() const;

    std::string m_actionType;
    std::string m_actionView;
    std::weak_ptr<ModelTableViewCellActionViewDelegate> m_actionViewDelegate;
    std::weak_ptr<ZOVButton> m_actionViewButton;
    std::weak_ptr<ZOVLabel> m_actionViewLabel;
    std::weak_ptr<ZOVImageView> m_actionImageView;
    std::weak_ptr<ZOVImageView> m_separatorImageView;
    std::weak_ptr<ZOVImageView> m_bottomSeparatorImageView;
    // Footer look: the gap between icon and caption, and the caption's zero width while it has no room.
    std::shared_ptr<ui::LayoutConstraint> m_footerCaptionGap;
    std::shared_ptr<ui::LayoutConstraint> m_footerCaptionCollapsed;
    bool m_selected{false};
};
