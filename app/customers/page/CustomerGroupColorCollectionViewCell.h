// CustomerGroupColorCollectionViewCell: one coloured tag of a customer's group colours: the colour's description on
// its background, in its label colour, with rounded corners.
//
//     auto cell = ZOVCollectionViewCell::newFromXibName<CustomerGroupColorCollectionViewCell>(
//         CustomerGroupColorCollectionViewCell::kNibName);
//     cell->setCustColor(colour);
//
// Ownership: the cell holds its colour; its views are its own. Threads: main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVCollectionViewCell.h"

class CustGroupColor;
class ZOVLabel;
class ZOVView;

class CustomerGroupColorCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "CustomerGroupColorCollectionViewCell";
    static constexpr const char* kReuseIdentifier = "CustomerGroupColorCollectionViewCellID";
    // Registers the nib (done once, when the library loads).
    static void registerNib();

    const std::shared_ptr<CustGroupColor>& custColor() const { return m_custColor; }
    // Shows the colour: its background, its label colour and its description.
    void setCustColor(std::shared_ptr<CustGroupColor> colour);

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVLabel> mainLabel() const { return m_mainLabel.lock(); }

    // Rounded corners for the tag, the colour's own colours again.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerGroupColorCollectionViewCellNib;

    std::shared_ptr<CustGroupColor> m_custColor;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVLabel> m_mainLabel;
};
