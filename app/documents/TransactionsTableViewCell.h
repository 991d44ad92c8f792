// TransactionsTableViewCell: the base of the document line rows. An expandable row (ResizableTableViewCell) that
// owns the column model (TransactionsItemsValueObject) of the line it shows; the model is made on first use with
// the row as the sender of its editing events.
//
//     row->setDefaultRowHeight(72);
//     row->loadWithTransactionObject(engine, line);            // the model loads the line; the row hears its edits
//     row->tranItemValueObject()->setEditTextViewDelegate(linesScreen);   // ... until the screen takes them
//
// The row is the model's first editing delegate and ignores what it hears (every operation keeps its default).
// Ownership: the model strongly; the line and the engine through the model (weakly). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "ModelDataPicker/ResizableTableViewCell.h"

class Pt;
class TransactionsItemsValueObject;
class TransactionsObject;
namespace ui {
class View;
}

class TransactionsTableViewCell : public ResizableTableViewCell, public EditTextViewDelegateProtocol {
public:
    static constexpr double kDefaultRowHeight = 60;

    using ResizableTableViewCell::ResizableTableViewCell;

    // The height of the closed row.
    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double height) { m_defaultRowHeight = height; }
    // Made on first use, with the row as its editing sender.
    const std::shared_ptr<TransactionsItemsValueObject>& tranItemValueObject();
    std::shared_ptr<Pt> ptModel() const;
    std::shared_ptr<TransactionsObject> tranObject() const;

    // The model loads the line in line mode and relays its editing events to the row.
    virtual void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                           const std::shared_ptr<Pt>& ptModel);
    // Hooks of the line row; the base shows no indicator and has no fields.
    virtual void applyLastSelected(bool /*selected*/) {}
    virtual std::shared_ptr<ui::View> getTextEditViewForColumn(const std::string& /*column*/) { return nullptr; }
    virtual bool isResizableEnabled() const { return true; }

    // The base wake-up, then no selection highlight.
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<TransactionsItemsValueObject> m_tranItemValueObject;
    double m_defaultRowHeight{kDefaultRowHeight};
};
