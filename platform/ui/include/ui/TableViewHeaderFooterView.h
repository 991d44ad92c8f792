// TableViewHeaderFooterView: a section header or footer of a table with its content view and a text label. The
// table makes the standard one for a section title; code registers its own under reuse identifiers
// (TableView::registerHeaderFooterView) and the table recycles them as sections scroll out of view.
//
// Use: View::create<TableViewHeaderFooterView>(frame, reuseIdentifier); add content to contentView(), which
// fills the view and follows its size. Ownership and threads as View (main thread only).
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class Label;

class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::string reuseIdentifier = {})
        : m_reuseIdentifier(std::move(reuseIdentifier)) {}

    // Never null after create().
    const ViewPtr& contentView() const { return m_contentView; }
    // Created in the content view on first use.
    std::shared_ptr<Label> textLabel();
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Called by the table before it hands the view out again from its reuse queue; the base does nothing.
    virtual void prepareForReuse() {}

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    std::string m_reuseIdentifier;
    ViewPtr m_contentView;
    std::shared_ptr<Label> m_textLabel;
};

}  // namespace ui
