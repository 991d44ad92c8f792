/*
 * Draws a section title on a coloured strip and lets tables obtain such headers through a nib
 * registered in code. The nib supplies a bare header; reading titleLabel builds the label and,
 * through mainContentView, the strip under it. Both getters are const yet add subviews, so they
 * cast constness away and cache the result in mutable members. They need the header to be owned by
 * a shared_ptr, because they call shared_from_this.
 */
#include "HeaderViews/TableViewSectionHeaderView.h"

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TableView.h"

namespace {

constexpr const char* kSectionBackgroundColorName = "headerSectionLabelsBackgroundColor";
constexpr const char* kSectionTitleColorName = "headerSectionLabelsTextColor";
constexpr const char* kSectionTitleFontName = "labelHeaderSection";
constexpr const char* kSectionTitleBackgroundColorName = "clearBackgroundColor";
constexpr double kSectionTitleSideInset = 12;
constexpr double kSectionTitleHeight = 30;

// The nib holds an empty header of the class: the header makes its views itself.
const bool kTableViewSectionHeaderViewNibRegistered = [] {
    // Runs while this file's static objects are initialised; the bool only gives the call a place
    // to run.
    ui::Nib::registerNib(TableViewSectionHeaderView::xibName(), [](const std::shared_ptr<ns::Object>&) {
        return std::vector<std::shared_ptr<ns::Object>>{ui::View::create<TableViewSectionHeaderView>()};
    });
    return true;
}();

}  // namespace

void TableViewSectionHeaderView::registerOnTableView(const std::shared_ptr<ui::TableView>& table,
                                                     const std::string& identifier) {
    (void)kTableViewSectionHeaderViewNibRegistered;
    if (!table) return;
    // The factory captures nothing, so the registration itself keeps neither the table nor a
    // header alive.
    table->registerHeaderFooterView(identifier, []() -> std::shared_ptr<ui::TableViewHeaderFooterView> {
        return ZOVTableViewHeaderFooterView::newFromXib<TableViewSectionHeaderView>();
    });
}

std::shared_ptr<ZOVView> TableViewSectionHeaderView::mainContentView() const {
    if (m_mainContentView) return m_mainContentView;
    auto self = std::const_pointer_cast<TableViewSectionHeaderView>(
        std::static_pointer_cast<const TableViewSectionHeaderView>(shared_from_this()));
    // A container keeps the default theme that the header gives its views away from the strip and its title, whose
    // own colours would otherwise be painted over.
    m_mainContentView = ui::View::create<ZOVContainerView>(self->bounds());
    // Theme 0 goes on first, so that the named background colour set next is the one that stays.
    m_mainContentView->applyTheme(0, self);
    UIViewTheme::applyThemeBackgroundColorName(m_mainContentView, kSectionBackgroundColorName);
    // Inside the content view, which takes the default theme's opaque background: a view behind it would not show.
    const auto& content = self->contentView();
    UIViewConstraints::addSubview(content, m_mainContentView, ns::Value());
    // At the back, the strip cannot cover views that the content view already holds.
    content->sendSubviewToBack(m_mainContentView.get());
    return m_mainContentView;
}

std::shared_ptr<ZOVLabel> TableViewSectionHeaderView::titleLabel() const {
    if (m_titleLabel) return m_titleLabel;
    auto self = std::const_pointer_cast<TableViewSectionHeaderView>(
        std::static_pointer_cast<const TableViewSectionHeaderView>(shared_from_this()));
    auto label = ui::View::create<ZOVLabel>();
    label->applyTheme(0, self);
    UIViewTheme::applyThemeTextColorName(label, kSectionTitleColorName);
    UIViewTheme::applyThemeFontName(label, kSectionTitleFontName);
    // The strip's colour shows through the title.
    UIViewTheme::applyThemeBackgroundColorName(label, kSectionTitleBackgroundColorName);
    // Read through the getter, not the member, so that the strip exists even when the title is
    // asked for first.
    const auto container = mainContentView();
    container->addSubview(label);
    // The side insets leave a 320-point strip a title of 320 - 12 - 12 = 296 points; top and
    // bottom at 0 give it the strip's full height.
    auto constraints = UIViewConstraints::addConstraints(container,
                                                         ns::Value{{"leading", kSectionTitleSideInset},
                                                                   {"trailing", kSectionTitleSideInset},
                                                                   {"top", 0},
                                                                   {"bottom", 0},
                                                                   {"height", kSectionTitleHeight}},
                                                         label);
    m_leading = constraints["leading"];
    m_trailing = constraints["trailing"];
    m_top = constraints["top"];
    m_bottom = constraints["bottom"];
    m_height = constraints["height"];
    // Top and bottom already settle the height; an active 30 beside them could hold only in a
    // strip exactly 30 points tall.
    if (m_height) m_height->setActive(false);
    m_titleLabel = label;
    return m_titleLabel;
}

const ns::Class& TableViewSectionHeaderView::staticClass() {
    // Built once, on the first call; it names the base's class object as parent, and the lambda
    // makes an instance.
    static const ns::Class cls("TableViewSectionHeaderView", &ZOVTableViewHeaderFooterView::staticClass(),
                               [] { return ui::View::create<TableViewSectionHeaderView>(); });
    return cls;
}

const ns::Class& TableViewSectionHeaderView::objectClass() const { return staticClass(); }
