// NumPadCollectionViewCell: one key of the numeric keypad's grids. It shows the key's text and, when the key (or
// the value chosen from the key's list) names a skin image, that image: centred without text, 30 points wide before
// the text with it. Plain keys have rounded corners on a background container; the keys of a PIN pad are circles.
//
// Use: built by the nib "NumPadCollectionViewCell" (registered in code by NumPadViewController) and dequeued under
// kNumPadCellReuseIdentifier; the keypad calls loadWithButtonObject for every key it shows.
// Ownership: the cell keeps the key it shows; its subviews are weak outlets. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"

class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// The reuse identifier under which both grids of the keypad register the cell.
extern const char* const kNumPadCellReuseIdentifier;  // "NumPadCollectionViewCellIdentifier"

class NumPadCollectionViewCell : public ZOVCollectionViewCell {
public:
    static std::string xibName() { return "NumPadCollectionViewCell"; }
    // Registers the cell's nib (once).
    static void registerNib();

    bool useRoundButton() const { return m_useRoundButton; }
    // A change applies the corner style of the new value.
    void setUseRoundButton(bool round);
    const std::string& numPadButtonBackgroundContainerViewColorName() const { return m_containerColorName; }
    void setNumPadButtonBackgroundContainerViewColorName(const std::string& name) { m_containerColorName = name; }
    const ModelDataPickerObject::Ptr& buttonObject() const { return m_buttonObject; }

    std::shared_ptr<ZOVLabel> numLabel() const { return m_numLabel.lock(); }
    std::shared_ptr<ZOVImageView> numImageView() const { return m_numImageView.lock(); }
    std::shared_ptr<ZOVView> backgroundContainerView() const { return m_backgroundContainerView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> numImageViewCenterXConstraint() const { return m_imageCenterX; }
    std::shared_ptr<ui::LayoutConstraint> numImageViewWidthConstraint() const { return m_imageWidth; }
    std::shared_ptr<ui::LayoutConstraint> numImageViewHeightConstraint() const { return m_imageHeight; }
    std::shared_ptr<ui::LayoutConstraint> numLabelLeadingWithImageViewConstraint() const { return m_labelLeading; }

    void applySkin() override;
    // Shows the key, with the chosen value of its list overriding its image and text (see the .cpp).
    void loadWithButtonObject(const ModelDataPickerObject::Ptr& key, const ModelDataPickerObject::Ptr& selectedItem);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // Builds the nib's view tree into the cell.
    void buildContent();
    void applyCornerStyle();

    bool m_useRoundButton{false};
    std::string m_containerColorName;
    ModelDataPickerObject::Ptr m_buttonObject;
    ModelDataPickerObject::Ptr m_selectedItem;
    std::weak_ptr<ZOVLabel> m_numLabel;
    std::weak_ptr<ZOVImageView> m_numImageView;
    std::weak_ptr<ZOVView> m_backgroundContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_imageCenterX;
    std::shared_ptr<ui::LayoutConstraint> m_imageWidth;
    std::shared_ptr<ui::LayoutConstraint> m_imageHeight;
    std::shared_ptr<ui::LayoutConstraint> m_labelLeading;
    std::shared_ptr<ui::LayoutConstraint> m_labelCenterX;
};
