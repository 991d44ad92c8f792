// CustomerSubCategoriesTableViewCell: a row of the sub-category picker: the sub-category's description, its note
// (while chosen) and a notes button that opens the note editor. Choosing the row gives its entry a choice row (a
// new CustCategoryTran of the sub-category) when it has none; un-choosing hides the note but keeps the entry's
// row, so that a note survives un-choosing and choosing again in the same picker.
//
// The picker lists of the class CustSubCategory pick this row by name (nib "CustomerSubCategoriesTableViewCell").
// Ownership: the entry weakly (the picker's list holds it), the picker and the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelDataPickerTableViewCell.h"
#include "TextView/TextViewViewController.h"

class CustSubCategoriesListObject;
class CustSubCategoryPickerViewController;
class ZOVButton;
class ZOVLabel;

class CustomerSubCategoriesTableViewCell : public ModelDataPickerTableViewCell, public TextViewViewControllerDelegate {
public:
    static constexpr const char* kNibName = "CustomerSubCategoriesTableViewCell";
    static constexpr const char* kIdentifier = "custSubCategoriesTableViewCellIdentifier";

    using ModelDataPickerTableViewCell::ModelDataPickerTableViewCell;
    static void registerNib();

    std::shared_ptr<CustSubCategoriesListObject> custSubCAtegoriesListObject() const;
    std::shared_ptr<CustSubCategoryPickerViewController> custSubCategoryPickerViewController() const {
        return m_picker.lock();
    }
    void setCustSubCategoryPickerViewController(const std::shared_ptr<CustSubCategoryPickerViewController>& picker) {
        m_picker = picker;
    }

    void updateUI() override;
    void setSelected(bool selected, bool animated) override;
    using ModelDataPickerTableViewCell::setSelected;
    // Gives the entry a new choice row of its sub-category.
    void createCustCategoryTran();
    // Opens the note editor, pushed on the picker's navigation controller.
    void didNotesButtonTapped();
    // The editor's note becomes the entry's.
    void textViewViewControllerDidEndEditingWithNotes(TextViewViewController& editor,
                                                      const std::string& notes) override;

    void applySkin() override;
    void applyLanguage() override;

    std::shared_ptr<ZOVLabel> custSubCategoryTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVLabel> notesDataLabel() const { return m_notes.lock(); }
    std::shared_ptr<ZOVButton> openNotesButton() const { return m_openNotes.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerSubCategoriesTableViewCellNib;
    // The notes button's image: tinted while the note is empty.
    void applyNotesImage(bool hasNote);

    std::weak_ptr<CustSubCategoryPickerViewController> m_picker;
    std::weak_ptr<ZOVLabel> m_title;
    std::weak_ptr<ZOVLabel> m_notes;
    std::weak_ptr<ZOVButton> m_openNotes;
};
