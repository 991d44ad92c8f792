// EditDetailTableViewCell: one row of a detail list (EditDetailTableViewController): the text of one detail record
// on a coloured card, with an arrow at the trailing edge when the record can be opened.
//
//     table->registerCell("TableViewCellIdentifier",
//                         [] { return ZOVTableViewCell::newFromXib<EditDetailTableViewCell>(); });
//     cell->loadWithItem(rowItem);     // on every (re)use
//
// The cell becomes the row item's cell delegate when it loads it, and answers the item's row-height question: a
// text that needs more lines than the item's height allows makes the row grow to the wrapped text plus its margins.
// The nib "EditDetailTableViewCell" is registered in code when the library loads: the card (containerView) inset in
// the row, the label wrapping by word with its vertical margins as outlets, and the arrow.
//
// Ownership: the view tree owns the parts (outlets are weak, as the nib's); the row item is held weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>

#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "ZOVClasses/ZOVTableViewCell.h"

class EditTableViewItem;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ns {
class Bundle;
}
namespace ui {
class LayoutConstraint;
}

class EditDetailTableViewCell : public ZOVTableViewCell, public EditTableViewItemDelegate {
public:
    // What the row adds to the label's height and margins: the card's insets in the row.
    static constexpr double kRowExtraHeight = 12;

    using ZOVTableViewCell::ZOVTableViewCell;

    static std::string xibName() { return "EditDetailTableViewCell"; }
    static std::shared_ptr<ns::Bundle> getBundle();

    // Shows the row item: its attributed title, else its title; the text in the disabled colour for a disabled item;
    // the arrow and the touch highlight only for an item that opens a details screen.
    virtual void loadWithItem(const std::shared_ptr<EditTableViewItem>& item);
    std::shared_ptr<EditTableViewItem> editItem() const { return m_editItem.lock(); }
    // Stores the item and becomes its cell delegate; the item forgets its stored height and is marked as opening a
    // list screen of its own.
    void setEditItem(const std::shared_ptr<EditTableViewItem>& item);

    // For its own item: the label's height fitted to the room it has in the card, plus the label's margins and
    // kRowExtraHeight, when that is more than the proposal; otherwise (another item, or text that fits) nullopt,
    // so the proposal stands.
    std::optional<double> editTableViewItemGetNewRowHeight(EditTableViewItem& item, double proposed) override;

    void applySkin() override;

    // Outlets (null when gone from the view).
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVImageView> detailImageView() const { return m_detailImageView.lock(); }
    std::shared_ptr<ZOVLabel> editLabel() const { return m_editLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> topConstraint() const { return m_topConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> bottomConstraint() const { return m_bottomConstraint.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct EditDetailTableViewCellNib;

    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVImageView> m_detailImageView;
    std::weak_ptr<ZOVLabel> m_editLabel;
    std::weak_ptr<ui::LayoutConstraint> m_topConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_bottomConstraint;
    std::weak_ptr<EditTableViewItem> m_editItem;
};
