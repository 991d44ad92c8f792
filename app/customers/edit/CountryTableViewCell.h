// CountryTableViewCell: a picker row that shows a country (its modelObject, a Country record) in four columns:
// code, name, two-letter and three-letter code. Country lists normally use the picker's own row; this one serves a
// picker configured with the identifier kCellIdentifier (the nib of that name builds it).
//
//     item->applyListCellIdentifier(std::string(CountryTableViewCell::kCellIdentifier));
//
// Ownership: the labels are owned by the view tree and held weakly. Threads: main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"

class Country;
class ZOVLabel;

class CountryTableViewCell : public ModelDataPickerTableViewCell {
public:
    static constexpr const char* kCellIdentifier = "CountryTableViewCell";

    using ModelDataPickerTableViewCell::ModelDataPickerTableViewCell;

    // The shown country; null when the entry is none.
    std::shared_ptr<Country> country() const;
    std::shared_ptr<ZOVLabel> codeDataLabel() const { return m_codeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> descrDataLabel() const { return m_descrDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> aplha2DataLabel() const { return m_aplha2DataLabel.lock(); }
    std::shared_ptr<ZOVLabel> aplha3DataLabel() const { return m_aplha3DataLabel.lock(); }

    // The four labels take the country's values (empty without a country).
    void updateUI() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CountryTableViewCellNib;
    std::weak_ptr<ZOVLabel> m_codeDataLabel;
    std::weak_ptr<ZOVLabel> m_descrDataLabel;
    std::weak_ptr<ZOVLabel> m_aplha2DataLabel;
    std::weak_ptr<ZOVLabel> m_aplha3DataLabel;
};
