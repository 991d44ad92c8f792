// SlideMenuCollectionViewCell: one entry of a floating action menu's list: the entry's caption (translated, or its
// description, code or number), its text colour and font, its image, and the separator lines between entries.
// Three nibs hold it: "SlideMenuCollectionViewCell" (an entry of the bottom bar: image above the caption),
// "SlideMenuVerticalCollectionViewCell" (a row of the corner button's list: image left of the caption) and
// "SlideMenuVerticalRightCollectionViewCell" (a row of the sub-entries: caption left of the image).
//
//     SlideMenuCollectionViewCell::registerNibs();
//     auto cell = ZOVCollectionViewCell::newFromXibName<SlideMenuCollectionViewCell>(
//         std::string(SlideMenuCollectionViewCell::kVerticalNibName));
//     cell->setMenuObject(entry);
//     cell->setIsLastCell(true);
//
// The bottom separator is the line between entries: every cell but the last shows it, the last shows its right
// separator instead. Turning separators off removes the bottom separator for good.
// Ownership: the cell holds its entry strongly and its subviews through its view tree. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"

class ZOVImageView;
class ZOVLabel;

class SlideMenuCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "SlideMenuCollectionViewCell";
    static constexpr const char* kVerticalNibName = "SlideMenuVerticalCollectionViewCell";
    static constexpr const char* kVerticalRightNibName = "SlideMenuVerticalRightCollectionViewCell";
    // Registers the three cell nibs (once; answers true).
    static bool registerNibs();
    static std::string xibName() { return kNibName; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Entry ----
    const ModelDataPickerObject::Ptr& menuObject() const { return m_menuObject; }
    // Stores the entry and shows its caption, caption style and picture; null clears caption and picture.
    void setMenuObject(const ModelDataPickerObject::Ptr& entry);

    // ---- Separators ----
    bool isLastCell() const { return m_isLastCell; }
    // The last cell shows the right separator and hides the bottom one; any other cell the opposite.
    void setIsLastCell(bool last);
    bool isSeparatorEnabled() const { return m_isSeparatorEnabled; }
    // NO takes the bottom separator out of the cell for good.
    void setIsSeparatorEnabled(bool enabled);

    // ---- Outlets ----
    std::shared_ptr<ZOVImageView> menuImageView() const { return m_menuImageView.lock(); }
    std::shared_ptr<ZOVLabel> menuLabel() const { return m_menuLabel.lock(); }
    std::shared_ptr<ZOVImageView> leftSeparatorImageView() const { return m_leftSeparatorImageView.lock(); }
    std::shared_ptr<ZOVImageView> rightSeparatorImageView() const { return m_rightSeparatorImageView.lock(); }
    std::shared_ptr<ZOVImageView> bottomSeparatorImageView() const { return m_bottomSeparatorImageView.lock(); }

    // ---- Hooks ----
    // The highlight overlay, separators on, the right separator hidden.
    void awakeFromNib() override;
    // Caption colour and alignment, the separators' colours and shadow images.
    void applySkin() override;
    // Empties the caption: the entry sets it again.
    void applyLanguage() override;

private:
    friend struct SlideMenuCollectionViewCellNib;

    void showCaption(const ModelDataPickerObject& entry, const std::shared_ptr<ZOVLabel>& label);
    // The caption's colour; answers the literal colour when the entry gave one, which then tints the image.
    ui::ColorPtr showCaptionStyle(const ModelDataPickerObject& entry, const std::shared_ptr<ZOVLabel>& label);
    void showPicture(const ModelDataPickerObject& entry, const ui::ColorPtr& literalColor);

    bool m_isLastCell{false};
    bool m_isSeparatorEnabled{false};
    std::weak_ptr<ZOVImageView> m_menuImageView;
    std::weak_ptr<ZOVLabel> m_menuLabel;
    std::weak_ptr<ZOVImageView> m_leftSeparatorImageView;
    std::weak_ptr<ZOVImageView> m_rightSeparatorImageView;
    std::weak_ptr<ZOVImageView> m_bottomSeparatorImageView;
    ModelDataPickerObject::Ptr m_menuObject;
};
