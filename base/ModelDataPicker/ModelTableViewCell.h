// ModelTableViewCell: an expandable row bound to any entry (a record, a picker value, a dictionary, a plain
// value). Setting the entry redraws the row through updateUI, which the application's rows override; the base
// draws nothing.
//
//     class CustomerRow : public ModelTableViewCell {
//         void updateUI() override { m_name->setText(modelObject().objectAs<Customer>()->descr()); }
//     };
//     row->setModelObject(customer);
//
// Ownership: the entry is held weakly when it is an object (plain values by copy). Main thread only.
#pragma once

#include "ModelDataPicker/ModelEntryValues.h"
#include "ModelDataPicker/ResizableTableViewCell.h"

class ModelTableViewCell : public ResizableTableViewCell {
public:
    // The text colour theme of the row ("listColor").
    static constexpr std::int64_t kTextColorIndex = 16;

    using ResizableTableViewCell::ResizableTableViewCell;

    ns::Value modelObject() const { return m_modelObject.get(); }
    // Stores the entry and calls updateUI.
    virtual void setModelObject(const ns::Value& entry);
    // Hook: draws the entry; nothing in the base.
    virtual void updateUI() {}
    // The base's skin and the row's text colour theme.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    ModelEntryValues::EntryHolder m_modelObject;
};
