// SynchroStatusTableViewCell: one row of the synchronisation status list. It shows the status record set as its
// model object (a SynchroStatus): a success or error symbol, the packet name, the date and time of the last status
// change, and on failed rows an arrow that says the row opens the error text.
//
//     table->registerNib(SynchroStatusTableViewCell::kNibName, "synchroStatusCellIdentifier");
//     cell->setModelObject(ns::Value(status));            // redraws through updateUI
//
// The nib "SynchroStatusTableViewCell" is registered in code: symbol at the leading edge, the packet after it, the
// date before the arrow at the trailing edge.
// Ownership: the record is held weakly (ModelTableViewCell); the outlets are weak. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"

class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class SynchroStatusTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "SynchroStatusTableViewCell";
    // Registers the nib (done once when the library loads).
    static void registerNib();

    std::shared_ptr<ZOVLabel> packetDataLabel() const { return m_packetDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> statusDateDataLabel() const { return m_statusDateDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> statusImageView() const { return m_statusImageView.lock(); }
    std::shared_ptr<ZOVImageView> accessoryImageView() const { return m_accessoryImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> accessoryImageViewWidthConstaint() const {
        return m_accessoryImageViewWidthConstaint.lock();
    }

    // After the base: both labels regular at the medium size, the arrow "rightArrowButton" tinted
    // "editArrowListColor".
    void applySkin() override;
    // The record's symbol ("synchroError" or "synchroOk"), arrow (shown only with an error), packet and date.
    void updateUI() override;

    // What people read for a packet or GET table name: the phrase of the key "synchroPacket_<name>" in the
    // selected language ("Sales", "Changes from the central database"), or the name itself when no phrase exists.
    static std::string packetDisplayName(const std::string& packet);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SynchroStatusTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_packetDataLabel;
    std::weak_ptr<ZOVLabel> m_statusDateDataLabel;
    std::weak_ptr<ZOVImageView> m_statusImageView;
    std::weak_ptr<ZOVImageView> m_accessoryImageView;
    std::weak_ptr<ui::LayoutConstraint> m_accessoryImageViewWidthConstaint;
};
