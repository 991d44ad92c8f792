// TableViewSectionHeaderView: a plain title strip for the sections of a list. It builds its two views in code on
// first read: a background (`mainContentView`, in "headerSectionLabelsBackgroundColor", filling the header's content
// view) and a
// title (`titleLabel`, in "headerSectionLabelsTextColor" with the font "labelHeaderSection") filling the strip
// between 12-point side insets. The constraints of the title are kept so that screens may move it:
//
//     TableViewSectionHeaderView::registerOnTableView(table, "sectionHeader");
//     auto header = std::static_pointer_cast<TableViewSectionHeaderView>(
//         table->dequeueReusableHeaderFooterView("sectionHeader"));
//     header->titleLabel()->applyTranslationKey("labelNotes");
//     header->titleLabelLeadingConstraint()->setConstant(25.0);
//
// The title's height constraint (30 points) is made inactive; activating it fixes the title's height.
// Ownership: the header holds its views and constraints strongly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
class TableView;
}  // namespace ui

class TableViewSectionHeaderView : public ZOVTableViewHeaderFooterView {
public:
    // The name of the nib the header is registered with.
    static std::string xibName() { return "TableViewSectionHeaderView"; }
    // Headers of the identifier come from the nib; nothing for a null table.
    static void registerOnTableView(const std::shared_ptr<ui::TableView>& table, const std::string& identifier);

    // The background, made on first read (pinned to the content view's four edges, behind what it holds).
    std::shared_ptr<ZOVView> mainContentView() const override;
    // The title, made on first read inside mainContentView (which it makes first when needed).
    std::shared_ptr<ZOVLabel> titleLabel() const override;

    // The title's constraints (null until titleLabel is first read).
    std::shared_ptr<ui::LayoutConstraint> titleLabelLeadingConstraint() const { return m_leading; }
    std::shared_ptr<ui::LayoutConstraint> titleLabelTrailingConstraint() const { return m_trailing; }
    std::shared_ptr<ui::LayoutConstraint> titleLabelTopConstraint() const { return m_top; }
    std::shared_ptr<ui::LayoutConstraint> titleLabelBottomConstraint() const { return m_bottom; }
    std::shared_ptr<ui::LayoutConstraint> titleLabelHeightConstraint() const { return m_height; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    mutable std::shared_ptr<ZOVView> m_mainContentView;
    mutable std::shared_ptr<ZOVLabel> m_titleLabel;
    mutable std::shared_ptr<ui::LayoutConstraint> m_leading;
    mutable std::shared_ptr<ui::LayoutConstraint> m_trailing;
    mutable std::shared_ptr<ui::LayoutConstraint> m_top;
    mutable std::shared_ptr<ui::LayoutConstraint> m_bottom;
    mutable std::shared_ptr<ui::LayoutConstraint> m_height;
};
