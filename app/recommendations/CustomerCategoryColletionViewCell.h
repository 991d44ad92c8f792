// CustomerCategoryColletionViewCell: a cell of the consultation screen's category collections: on the category strip
// (isButton NO) a dot in the category's colour and its description; on the button grid over the face picture
// (isButton YES) the dot alone. A cell without category is blank and takes no touches (a grid position no category
// fills).
//
//     cell->setIsButton(true);
//     cell->setModelObject(category);   // or null for an empty position
//
// Ownership: the category weakly (the model-tile base), the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ModelDataPicker/ModelCollectionViewCell.h"

class CustCategory;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class CustomerCategoryColletionViewCell : public ModelCollectionViewCell {
public:
    static constexpr const char* kNibName = "CustomerCategoryColletionViewCell";
    static constexpr const char* kStripIdentifier = "customerCategoryIdentifier";
    static constexpr const char* kButtonIdentifier = "buttonCategoryIdentifier";
    static constexpr const char* kDotImage = "categoryDotImage";

    static void registerNib();

    std::shared_ptr<CustCategory> custCategory() const;
    bool isButton() const { return m_isButton; }
    void setIsButton(bool isButton);
    void updateUI() override;
    void applySkin() override;

    std::shared_ptr<ZOVImageView> categoryImageView() const { return m_image.lock(); }
    std::shared_ptr<ZOVLabel> categoryTitleLabel() const { return m_title.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerCategoryColletionViewCellNib;
    void clearGridBackground();

    bool m_isButton{false};
    std::weak_ptr<ZOVImageView> m_image;
    std::weak_ptr<ZOVLabel> m_title;
    // The strip's layout (dot before the title) and the grid's (the dot centred).
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_stripConstraints;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_buttonConstraints;
};
