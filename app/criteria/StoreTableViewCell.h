// StoreTableViewCell: the row of the selection lists of stores. The lists pick it by name for the record classes
// "Store" and "Userstore" (reuse identifier "storeTableViewCellIdentifier"); it shows the store's code, its
// description and its address followed by the city, district and country, each after two blanks.
//
//     cell->setModelObject(store);         // a Store, or a picker value whose object is a Store
//
// A store whose `active` is 0 (also a dictionary entry with such a value) is drawn disabled but still takes
// touches; a missing value counts as active. A picker value gives the labels its label colour and the check mark
// its checked state; any other entry is never checked. An entry that is no store shows empty labels.
// The nib "StoreTableViewCell" is registered in code when the library loads.
//
// Ownership: the entry is held weakly (base); the outlets weakly (the view tree owns them). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"

class Store;
class ZOVLabel;

class StoreTableViewCell : public ModelDataPickerTableViewCell {
public:
    static constexpr const char* kNibName = "StoreTableViewCell";
    static constexpr const char* kCellIdentifier = "storeTableViewCellIdentifier";

    using ModelDataPickerTableViewCell::ModelDataPickerTableViewCell;

    // Registers the nib (done once when the library loads).
    static void registerNib();

    // The shown store: the entry when it is a Store, the object of a picker value when that is a Store, else null.
    std::shared_ptr<Store> store() const;
    // The address line: the address ("" without one), then "  <value>" for each non-empty city, district, country.
    static std::string addressTextForStore(const Store& store);

    // Replaces the base's drawing entirely (see above).
    void updateUI() override;
    // The base's look, then the fonts of the three labels.
    void applySkin() override;

    std::shared_ptr<ZOVLabel> codeDataLabel() const { return m_codeDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> descrDataLabel() const { return m_descrDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> addressDataLabel() const { return m_addressDataLabel.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct StoreTableViewCellNib;

    std::weak_ptr<ZOVLabel> m_codeDataLabel;
    std::weak_ptr<ZOVLabel> m_descrDataLabel;
    std::weak_ptr<ZOVLabel> m_addressDataLabel;
};
