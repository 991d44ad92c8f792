// CampaignTranDetailMoreTableViewCell: a text row of a campaign customer's phone detail, as high as its text: row 2
// shows the campaign's extra text for the customer (the record's more_info), row 3 the notes, each under its caption.
//
//     cell->loadWithActivityStatus(status, 3);   // the notes
//
// Ownership: the nib's views weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class CustomerActivityStatusObject;
class ZOVLabel;

class CampaignTranDetailMoreTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CampaignTranDetailMoreTableViewCell";
    static constexpr std::int64_t kMoreInfoRow = 2;
    static constexpr std::int64_t kNotesRow = 3;
    static constexpr const char* kMoreInfoTitleKey = "labelCampaignExtraText";
    static constexpr const char* kNotesTitleKey = "labelNotes";

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    // The text of the row (2 the extra text, 3 the notes; any other row empties it) with its caption.
    void loadWithActivityStatus(const std::shared_ptr<CustomerActivityStatusObject>& status, std::int64_t row);

    void awakeFromNib() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> titleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVLabel> dataLabel() const { return m_data.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CampaignTranDetailMoreTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_title, m_data;
};
