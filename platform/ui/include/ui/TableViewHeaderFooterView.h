// TableViewHeaderFooterView, minimal: a section header or footer of a table with its content view. Its text
// label and reuse come with the list machinery of a later stage.
//
// Use: View::create<TableViewHeaderFooterView>(frame); add content to contentView(), which fills the view and
// follows its size. Ownership and threads as View (main thread only).
#pragma once

#include "ui/View.h"

namespace ui {

class TableViewHeaderFooterView : public View {
public:
    // Never null after create().
    const ViewPtr& contentView() const { return m_contentView; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;

private:
    ViewPtr m_contentView;
};

}  // namespace ui
