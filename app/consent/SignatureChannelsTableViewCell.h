// SignatureChannelsTableViewCell: a row of the consent's communication channels list: the accept button (a check box
// drawn by the skin) and the channel's caption. A channel the customer cannot be reached by (hasSelected -1) shows
// disabled and takes no touches. The list's section header is the same cell prepared as header (a caption and a
// border line, no button).
//
//     auto row = ZOVTableViewCell::newFromXibName<SignatureChannelsTableViewCell>("SignatureChannelsTableViewCell");
//     row->setSignatureChannelCellDelegate(page);
//     row->setCommunicationWay(way);          // refreshes the row
//
// The nib "SignatureChannelsTableViewCell" is registered in code when the library loads.
// Ownership: the row owns its entry (the page owns it too: the row writes its answer into the shared entry); the
// delegate and the outlets are held weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class CommunicationWay;
class SignatureChannelsTableViewCell;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

// The page that listens to its rows.
class SignatureChannelsTableViewCellDelegate {
public:
    virtual ~SignatureChannelsTableViewCellDelegate() = default;
    // The row's entry was accepted or declined (its hasSelected already holds the answer).
    virtual void signatureChannelsTableViewCellDidAcceptOrDeclineCommynication(
        SignatureChannelsTableViewCell& cell, const std::shared_ptr<CommunicationWay>& way) = 0;
};

class SignatureChannelsTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "SignatureChannelsTableViewCell";
    // The phone's accept button height.
    static constexpr double kPhoneAcceptButtonHeight = 45;

    using ZOVTableViewCell::ZOVTableViewCell;

    static void registerNib();

    const std::shared_ptr<CommunicationWay>& communicationWay() const { return m_communicationWay; }
    // Keeps the entry and refreshes the row.
    void setCommunicationWay(std::shared_ptr<CommunicationWay> way);
    std::shared_ptr<SignatureChannelsTableViewCellDelegate> signatureChannelCellDelegate() const {
        return m_delegate.lock();
    }
    void setSignatureChannelCellDelegate(const std::shared_ptr<SignatureChannelsTableViewCellDelegate>& delegate) {
        m_delegate = delegate;
    }

    // The caption from descr; an unavailable entry (-1) disables the row and unselects the button, any other
    // state enables it with the button selected exactly for 1.
    void updateUI();
    // The accept button's action: a tap on the chosen all-no entry does nothing; otherwise the button flips, the
    // entry's hasSelected follows (1 or 0) and the delegate is told.
    void didChannelAcceptButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Makes the row a section header: the border line shows and the accept button with its image goes.
    void prepareForHeaderView();

    void applySkin() override;
    void applyLanguage() override;

    std::shared_ptr<ZOVButton> channelAcceptButton() const { return m_channelAcceptButton.lock(); }
    std::shared_ptr<ZOVImageView> channelAcceptButtonImageView() const { return m_channelAcceptButtonImageView.lock(); }
    std::shared_ptr<ZOVLabel> channelTitleLabel() const { return m_channelTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> borderImageView() const { return m_borderImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> channelsAcceptButtonHeightConstraint() const {
        return m_channelsAcceptButtonHeightConstraint.lock();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SignatureChannelsTableViewCellNib;

    std::shared_ptr<CommunicationWay> m_communicationWay;
    std::weak_ptr<SignatureChannelsTableViewCellDelegate> m_delegate;
    std::weak_ptr<ZOVButton> m_channelAcceptButton;
    std::weak_ptr<ZOVImageView> m_channelAcceptButtonImageView;
    std::weak_ptr<ZOVLabel> m_channelTitleLabel;
    std::weak_ptr<ZOVImageView> m_borderImageView;
    std::weak_ptr<ui::LayoutConstraint> m_channelsAcceptButtonHeightConstraint;
};
