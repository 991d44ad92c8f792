// CustCategoryTranTableViewCell: a row of the consultation overview: a chosen sub-category's description and, behind
// a notes button, its note, which opens below the title in a height that follows the note's length.
//
//     auto row = table.dequeueReusableCell(CustCategoryTranTableViewCell::kIdentifier, path);
//     row->setDelegate(overview);               // told of a note opening or closing (it resizes the row)
//     row->setModelObject(ns::Value(choice));   // a CustCategoryTran; draws the row
//
// On phones the notes button sits in a box at the row's end; on tablets that box is taken out.
// Ownership: the choice weakly (the model-row base), the delegate weakly, the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"

class CustCategoryTran;
class CustCategoryTranTableViewCell;
class ZOVButton;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// What a row tells the list that shows it.
class CustCategoryTranTableViewCellDelegate {
public:
    virtual ~CustCategoryTranTableViewCellDelegate() = default;
    // The note of the row opens to `height` (0: closes).
    virtual void didCustCategoryTranTableViewCellNotesButtontapped(CustCategoryTranTableViewCell& cell,
                                                                   double height) = 0;
};

class CustCategoryTranTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "CustCategoryTranTableViewCell";
    static constexpr const char* kIdentifier = "CustCategoryTranCellIdentifier";
    static constexpr double kTitleHeight = 34;
    static constexpr double kNoteAnimationSeconds = 0.5;

    using ModelTableViewCell::ModelTableViewCell;
    static void registerNib();

    // The open height of a note of that many characters: under 40 30, under 85 45, else 55.
    static double noteHeightForLength(std::size_t characters);

    std::shared_ptr<CustCategoryTran> custCategoryTran() const;
    std::shared_ptr<CustCategoryTranTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<CustCategoryTranTableViewCellDelegate>& delegate) { m_delegate = delegate; }
    // The height of the note area now (0: closed).
    double notesHeight() const;

    // Title, note and the notes button (hidden, and the note closed, for an empty note).
    void updateUI() override;
    // Closes the note at once.
    void closeNotesView();
    // The notes button: opens or closes the note (only with a delegate to resize the row).
    void didNotesButtonTapped();

    void awakeFromNib() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> custSubCategoryTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVButton> notesButton() const { return m_notesButton.lock(); }
    std::shared_ptr<ZOVLabel> notesDataLabel() const { return m_notes.lock(); }
    std::shared_ptr<ui::LayoutConstraint> notesHeightLayoutConstraint() const { return m_notesHeight.lock(); }
    std::shared_ptr<ui::LayoutConstraint> custSubCategoryLeadingConstraint() const { return m_titleLeading.lock(); }
    std::shared_ptr<ZOVView> rightButtonContainerView() const { return m_rightButtonContainer.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustCategoryTranTableViewCellNib;

    std::weak_ptr<CustCategoryTranTableViewCellDelegate> m_delegate;
    std::weak_ptr<ZOVLabel> m_title;
    std::weak_ptr<ZOVButton> m_notesButton;
    std::weak_ptr<ZOVLabel> m_notes;
    std::weak_ptr<ui::LayoutConstraint> m_notesHeight;
    std::weak_ptr<ui::LayoutConstraint> m_titleLeading;
    std::weak_ptr<ZOVView> m_rightButtonContainer;
};
