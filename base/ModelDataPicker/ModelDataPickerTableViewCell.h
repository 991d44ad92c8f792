// ModelDataPickerTableViewCell: the default row of the selection lists. It shows one entry: its text, a colour box
// or a small skin image before the text, and, when the selection is shown as a check mark, a check mark at the
// trailing edge (otherwise the selection shows as the themed selected background).
//
//     table->registerCell("row", [] { return ZOVTableViewCell::newFromXibName<ModelDataPickerTableViewCell>(
//                                         ModelDataPickerTableViewCell::kNibName); });
//     cell->setModelObject(pickerValue);     // any entry: an object, a dictionary, a string or a number
//
// What it shows (updateUI, which application cells override): the entry's "descr" (an object that answers it, or a
// dictionary), a number's decimal text or a string itself; greyed out when the entry's "active" is set and false; a
// colour box 32 x 24 from "getBackgroundRGBColor". A picker value (ModelDataPickerObject) is then drawn by
// updateModelDataPickerObjectUI: translation, label colour and font, skin image or colour box, check mark. Any
// other entry shows no check mark, and a skin image 24 x 32 when it answers both "imageName" and "imageBundlePath".
//
// The layout comes from the nib "ModelDataPickerTableViewCell" (registered in code when the library loads).
// While the row is selected the platform clears the colours inside the row; the cell puts the box's colour back.
// Ownership: the entry is held weakly when it is an object (plain values by copy); the outlets weakly (the view
// tree owns them); the text's trailing constraint strongly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelEntryValues.h"
#include "ZOVClasses/ZOVTableViewCell.h"

class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class ModelDataPickerTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "ModelDataPickerTableViewCell";
    // Sizes of the box before the text: a colour swatch, and a skin image.
    static constexpr double kColorBoxWidth = 32;
    static constexpr double kColorBoxHeight = 24;
    static constexpr double kImageBoxWidth = 24;
    static constexpr double kImageBoxHeight = 32;
    // The theme text colour of the labels ("listColor") and of the check mark's tint ("tintDefaultColor").
    static constexpr std::int64_t kLabelTextColorIndex = 16;
    static constexpr std::int64_t kCheckMarkTintColorIndex = 6;

    using ZOVTableViewCell::ZOVTableViewCell;

    // ---- The entry ----
    ns::Value modelObject() const { return m_modelObject.get(); }
    // Stores the entry (weakly when it is an object) and redraws the cell (updateUI).
    virtual void setModelObject(const ns::Value& entry);
    // Draws the entry; see above. Application cells override it.
    virtual void updateUI();
    // The look of a picker value, on top of what updateUI drew; nothing when the entry is not a picker value.
    virtual void updateModelDataPickerObjectUI();
    // Free for subclasses; the class itself does not read it.
    const ns::Value& fieldsArray() const { return m_fieldsArray; }
    void setFieldsArray(ns::Value fields) { m_fieldsArray = std::move(fields); }

    // ---- Check mark ----
    bool selectedAsChecked() const { return m_selectedAsChecked; }
    // YES: no selection background (style None), the text's trailing constraint released so that the text ends
    // before the check mark. NO: the trailing constraint active again and the check mark removed from the cell for
    // good, so that the selection shows as the selected background.
    void setSelectedAsChecked(bool checked);
    // The check mark shows while selected; the box's colour is put back when the row becomes selected.
    void setSelected(bool selected, bool animated) override;
    using ZOVTableViewCell::setSelected;

    // ---- Outlets (connected by the nib) ----
    const std::shared_ptr<ui::LayoutConstraint>& firstDataLabelTrailingConstraint() const {
        return m_firstDataLabelTrailingConstraint;
    }
    void setFirstDataLabelTrailingConstraint(std::shared_ptr<ui::LayoutConstraint> c) {
        m_firstDataLabelTrailingConstraint = std::move(c);
    }
    std::shared_ptr<ZOVImageView> selectedImageView() const { return m_selectedImageView.lock(); }
    void setSelectedImageView(const std::shared_ptr<ZOVImageView>& view) { m_selectedImageView = view; }
    std::shared_ptr<ZOVLabel> firstDataLabel() const { return m_firstDataLabel.lock(); }
    void setFirstDataLabel(const std::shared_ptr<ZOVLabel>& label) { m_firstDataLabel = label; }
    std::shared_ptr<ZOVImageView> cellImageView() const { return m_cellImageView.lock(); }
    void setCellImageView(const std::shared_ptr<ZOVImageView>& view) { m_cellImageView = view; }
    std::shared_ptr<ui::LayoutConstraint> imageViewWidthConstraint() const { return m_imageViewWidthConstraint.lock(); }
    void setImageViewWidthConstraint(const std::shared_ptr<ui::LayoutConstraint>& c) { m_imageViewWidthConstraint = c; }
    std::shared_ptr<ui::LayoutConstraint> imageViewHeightConstraint() const {
        return m_imageViewHeightConstraint.lock();
    }
    void setImageViewHeightConstraint(const std::shared_ptr<ui::LayoutConstraint>& c) {
        m_imageViewHeightConstraint = c;
    }

    // ---- Skin ----
    // Check mark hidden, in "menuNavigationSelected" tinted; label text colour 16; the themed selected background;
    // separator line (style 11); the text left-aligned.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // The box: a colour (a skin colour name, an RGB text with "|", or a colour) and a size; remembered so that the
    // colour can be put back after the platform cleared it for the selection.
    void applyBoxColor(const ns::Value& colour);
    void putBackBoxColor();
    void setBoxSize(std::optional<double> width, std::optional<double> height);

    ModelEntryValues::EntryHolder m_modelObject;
    ns::Value m_fieldsArray;
    ns::Value m_boxColor;
    std::shared_ptr<ui::LayoutConstraint> m_firstDataLabelTrailingConstraint;
    std::weak_ptr<ZOVImageView> m_selectedImageView;
    std::weak_ptr<ZOVLabel> m_firstDataLabel;
    std::weak_ptr<ZOVImageView> m_cellImageView;
    std::weak_ptr<ui::LayoutConstraint> m_imageViewWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_imageViewHeightConstraint;
    bool m_selectedAsChecked{false};
};
