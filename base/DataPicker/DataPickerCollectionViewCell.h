// DataPickerCollectionViewCell: one picker value of a DataPickerCollectionView. Before the value's text it shows an
// image or a colour swatch when the value names one; after it, a count bubble for a value with a count of 1 or more
// and an arrow for a value with sub-values. In a horizontally scrolling list the bubble is a check mark instead of
// the number and the text wraps to two lines.
//
// Use: built by the nibs "DataPickerCollectionViewCell" (vertical lists) and "DataPickerHorizontalCollectionViewCell"
// (horizontal lists), which DataPickerCollectionView registers; the list sets the presentation, then the value.
// Ownership: the cell holds its value weakly (the list's holder keeps the values); its subviews are weak outlets,
// its width constraints strong. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"

class ZOVButton;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class DataPickerCollectionViewCell : public ZOVCollectionViewCell {
public:
    static std::string xibName() { return "DataPickerCollectionViewCell"; }
    static constexpr const char* kHorizontalNibName = "DataPickerHorizontalCollectionViewCell";
    // Registers both nibs (once).
    static void registerNibs();

    bool horizontalPresentation() const { return m_horizontalPresentation; }
    // A change restyles the label and the bubble.
    void setHorizontalPresentation(bool horizontal);
    ModelDataPickerObject::Ptr dataPickerObject() const { return m_dataPickerObject.lock(); }
    // Keeps the value weakly and fills the cell from it (null empties the cell).
    void setDataPickerObject(const ModelDataPickerObject::Ptr& value);

    std::shared_ptr<ZOVImageView> dataImageView() const { return m_dataImageView.lock(); }
    std::shared_ptr<ZOVImageView> rightArrowImageView() const { return m_rightArrowImageView.lock(); }
    std::shared_ptr<ZOVLabel> dataLabel() const { return m_dataLabel.lock(); }
    std::shared_ptr<ZOVButton> bubbleButton() const { return m_bubbleButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& dataImageViewWidthConstraint() const { return m_imageWidth; }
    const std::shared_ptr<ui::LayoutConstraint>& dataImageContainerViewImageWidthConstraint() const {
        return m_areaImageWidth;
    }
    const std::shared_ptr<ui::LayoutConstraint>& dataImageContainerViewColorWidthConstraint() const {
        return m_areaColorWidth;
    }
    const std::shared_ptr<ui::LayoutConstraint>& rightArrowContainerViewWidthConstraint() const {
        return m_arrowAreaWidth;
    }
    const std::shared_ptr<ui::LayoutConstraint>& rightArrowImageViewWidthConstraint() const { return m_arrowWidth; }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // Builds a nib's view tree into the cell.
    void buildContent();
    void applyPresentation();
    void fill(const ModelDataPickerObject* value);

    bool m_horizontalPresentation{false};
    std::weak_ptr<ModelDataPickerObject> m_dataPickerObject;
    std::weak_ptr<ZOVImageView> m_dataImageView;
    std::weak_ptr<ZOVImageView> m_rightArrowImageView;
    std::shared_ptr<ui::LayoutConstraint> m_imageWidth;
    std::shared_ptr<ui::LayoutConstraint> m_areaImageWidth;
    std::shared_ptr<ui::LayoutConstraint> m_areaColorWidth;
    std::shared_ptr<ui::LayoutConstraint> m_arrowAreaWidth;
    std::shared_ptr<ui::LayoutConstraint> m_arrowWidth;
    // The bubble's width: folded to nothing while the bubble is hidden, so the text keeps the room.
    std::shared_ptr<ui::LayoutConstraint> m_bubbleWidth;
    std::weak_ptr<ZOVLabel> m_dataLabel;
    std::weak_ptr<ZOVButton> m_bubbleButton;
};
