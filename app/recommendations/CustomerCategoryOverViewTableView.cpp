/*
 * Shows the chosen sub-category rows as a table with a section per category, acting as its own
 * data source and delegate. setOverviewDictionary stores the choices by category code and the
 * sorted sections; the table's callbacks then find a section's rows through rowsOfSection. Setting
 * the data does not reload the table, which is left to the caller. Heights of opened notes are
 * kept by index path in m_openNotes, shared by the cell, height and reset methods. The single and
 * the full view differ in headers, footers and heights.
 */
#include "recommendations/CustomerCategoryOverViewTableView.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "records/RecordValues.h"
#include "ui/LayoutConstraint.h"

namespace {
[[maybe_unused]] const ns::Class& kCustomerCategoryOverViewTableViewRegistered =
    CustomerCategoryOverViewTableView::staticClass();

// A missing category or a sort that is not a number counts as 0, and so comes before categories
// with a positive sort.
double sortOf(const std::shared_ptr<CustCategory>& category) {
    const ns::Value sort = category ? category->sort() : ns::Value();
    return sort.isNumber() ? sort.doubleValue() : 0;
}

// "section/row" back into its parts; false for a key of another form.
bool splitKey(const std::string& key, ns::IndexPath* path) {
    const std::size_t slash = key.find('/');
    if (slash == std::string::npos) return false;
    try {
        // "2/5" gives section 2, row 5. With "2/x" the section is already written when the row
        // fails, so the path may be used only after a true result.
        path->section = std::stoll(key.substr(0, slash));
        path->row = std::stoll(key.substr(slash + 1));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
}  // namespace

// Needs a shared_ptr that already owns the table, so neither this nor initialize may run from a
// constructor.
std::shared_ptr<CustomerCategoryOverViewTableView> CustomerCategoryOverViewTableView::overviewSelf() {
    return std::static_pointer_cast<CustomerCategoryOverViewTableView>(shared_from_this());
}

void CustomerCategoryOverViewTableView::initialize() {
    ZOVTableView::initialize();
    initializeTableView();
}

void CustomerCategoryOverViewTableView::initializeTableView() {
    setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(overviewSelf()));
    setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(overviewSelf()));
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Rows are not selectable; taps arrive through the notes button of a row and the header's
    // delegate.
    setAllowsSelection(false);
    // The nib is registered under its name first, then tied to the identifier that
    // tableViewCellForRowAtIndexPath dequeues.
    CustCategoryTranTableViewCell::registerNib();
    registerNib(CustCategoryTranTableViewCell::kNibName, CustCategoryTranTableViewCell::kIdentifier);
    ZOVTableViewHeaderView::registerOnTableView(std::static_pointer_cast<ui::TableView>(overviewSelf()),
                                                kHeaderIdentifier);
}

void CustomerCategoryOverViewTableView::setShouldBeSingleView(bool single) {
    m_singleView = single;
    // The single view's header is registered here, before the table can dequeue it. The full
    // view's header was registered at initialization, so switching back needs nothing more.
    if (single) CustCategoryMBHeaderView::registerOnTableView(*this);
}

// With categories given, they alone decide the sections: one without choices still gets a header
// with no rows, and a choice whose category is not among them is not shown. Without them, the
// sections come from the codes of the choices.
void CustomerCategoryOverViewTableView::setOverviewDictionary(
    const CustCategoryTran::ChoicesByCategory& overview, const std::optional<CustCategory::Categories>& categories) {
    m_overview = overview;
    if (categories) {
        m_sections = *categories;
        // Stable, so categories of equal sort keep the order given: sorts 2, none, 2 become none,
        // 2, 2, with the first 2 still ahead of the other.
        std::stable_sort(m_sections.begin(), m_sections.end(),
                         [](const auto& a, const auto& b) { return sortOf(a) < sortOf(b); });
        return;
    }
    std::vector<std::string> codes;
    for (const auto& [code, rows] : overview) codes.push_back(code);
    // An empty choice gives no sections without asking the cache.
    m_sections =
        codes.empty() ? CustCategory::Categories{} : CustCategory::getSortedCachedCustCategoriesWithCodes(codes);
}

// Converts untyped values for the typed overload. Keys that are not strings and entries of another
// type are dropped, while a string key whose value is no array keeps an empty row list.
void CustomerCategoryOverViewTableView::setOverviewDictionary(const ns::Value& overview,
                                                              const ns::Value& custCategoriesArray) {
    CustCategoryTran::ChoicesByCategory choices;
    if (overview.isDictionary())
        for (const auto& [key, value] : overview.dictionary()) {
            if (!key.isString()) continue;
            CustCategoryTran::Choices& rows = choices[key.stringValue()];
            if (value.isArray())
                for (const auto& entry : value.array())
                    if (auto row = entry.objectAs<CustCategoryTran>()) rows.push_back(row);
        }
    std::optional<CustCategory::Categories> categories;
    // An array, even an empty one, counts as a given list, so an empty one yields no sections. Any
    // other value leaves the optional unset, and the categories are looked up by code.
    if (custCategoriesArray.isArray()) {
        categories.emplace();
        for (const auto& entry : custCategoriesArray.array())
            if (auto category = entry.objectAs<CustCategory>()) categories->push_back(category);
    }
    setOverviewDictionary(choices, categories);
}

void CustomerCategoryOverViewTableView::resetAllTableViewCellHeight() {
    for (const auto& [key, height] : m_openNotes) {
        ns::IndexPath path;
        if (!splitKey(key, &path)) continue;
        // A row off screen has no cell here. It is closed when it is next dequeued, because its
        // entry is gone by then.
        if (auto row = std::dynamic_pointer_cast<CustCategoryTranTableViewCell>(cellForRowAtIndexPath(path)))
            row->closeNotesView();
    }
    // Cleared after the loop, which still walks the entries.
    m_openNotes.clear();
}

// Null without an overview, for a section out of range, for a null category and for a category
// without choices. The pointer leads into m_overview, so it must not be kept beyond the next
// setOverviewDictionary.
const CustCategoryTran::Choices* CustomerCategoryOverViewTableView::rowsOfSection(std::int64_t section) const {
    if (!m_overview || section < 0 || static_cast<std::size_t>(section) >= m_sections.size()) return nullptr;
    const auto& category = m_sections[static_cast<std::size_t>(section)];
    if (!category) return nullptr;
    const auto rows = m_overview->find(textOf(category->code()));
    return rows == m_overview->end() ? nullptr : &rows->second;
}

std::int64_t CustomerCategoryOverViewTableView::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(m_sections.size());
}

std::int64_t CustomerCategoryOverViewTableView::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto* rows = rowsOfSection(section);
    return rows ? static_cast<std::int64_t>(rows->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerCategoryOverViewTableView::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<CustCategoryTranTableViewCell>(
        table.dequeueReusableCell(CustCategoryTranTableViewCell::kIdentifier, indexPath));
    // A plain cell stands in, so the table does not receive null.
    if (!row) return ui::View::create<ui::TableViewCell>();
    row->setDelegate(std::static_pointer_cast<CustCategoryTranTableViewCellDelegate>(overviewSelf()));
    if (m_singleView && !m_headerButtons)
        if (auto leading = row->custSubCategoryLeadingConstraint()) leading->setConstant(kSingleRowLeading);
    // A reused row shows its own row's note state: open to the recorded height, else closed.
    const auto open = m_openNotes.find(NSStringAdditions::getStringFromIndexPath(indexPath));
    // A height recorded for a section that no longer exists counts as closed.
    if (open == m_openNotes.end() || static_cast<std::size_t>(indexPath.section) >= m_sections.size())
        row->closeNotesView();
    else if (auto height = row->notesHeightLayoutConstraint())
        height->setConstant(static_cast<ui::Float>(open->second));
    const auto* rows = rowsOfSection(indexPath.section);
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size()) {
        const auto& choice = (*rows)[static_cast<std::size_t>(indexPath.row)];
        row->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(choice)));
        // A null entry leaves the row without a description lookup, which needs the choice's code.
        if (!choice) return row;
        // A text in m_descriptions for the sub-category code takes precedence, and is set after
        // the model object so that it is not overwritten.
        if (const auto descr = m_descriptions.find(textOf(choice->csc_code())); descr != m_descriptions.end())
            if (auto title = row->custSubCategoryTitleLabel()) title->setText(descr->second);
    }
    return row;
}

// Uses the same key as the cell callback, so a row's height and its notes constraint agree. A row
// without an entry, or with a recorded 0, is kRowHeight high.
ui::Float CustomerCategoryOverViewTableView::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    const auto open = m_openNotes.find(NSStringAdditions::getStringFromIndexPath(indexPath));
    return static_cast<ui::Float>(kRowHeight + (open == m_openNotes.end() ? 0 : open->second));
}

ui::Float CustomerCategoryOverViewTableView::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    if (!m_singleView) return kFullHeaderHeight;
    return m_headerButtons ? kSingleHeaderHeightWithButtons : kSingleHeaderHeight;
}

ui::Float CustomerCategoryOverViewTableView::tableViewHeightForFooterInSection(ui::TableView& table,
                                                                               std::int64_t section) {
    // The footer takes up space only below a section with rows, and only in the single view with
    // header buttons; categories without choices stay close together.
    if (m_singleView && m_headerButtons && tableViewNumberOfRowsInSection(table, section) > 0)
        return kSingleFooterHeight;
    return static_cast<ui::Float>(kNoFooterHeight);
}

std::shared_ptr<ui::View> CustomerCategoryOverViewTableView::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                             std::int64_t section) {
    if (section < 0 || static_cast<std::size_t>(section) >= m_sections.size()) return nullptr;
    const auto& category = m_sections[static_cast<std::size_t>(section)];
    if (m_singleView) {
        auto header = std::dynamic_pointer_cast<CustCategoryMBHeaderView>(
            table.dequeueReusableHeaderFooterView(CustCategoryMBHeaderView::kIdentifier));
        if (!header) return nullptr;
        header->setShouldHaveHeaderButton(m_headerButtons);
        header->setCustCategory(category);
        // Set on each dequeue, as the header may be new or reused; it brings the tap to
        // didCustCategoryMBHeaderViewTappedCustCategory.
        header->setCustCategoryHeaderDelegate(
            std::static_pointer_cast<CustCategoryMBHeaderViewDelegate>(overviewSelf()));
        return header;
    }
    auto header =
        std::dynamic_pointer_cast<ZOVTableViewHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!header) return nullptr;
    // Title and colour are written for a null category too, so a reused header does not show the
    // previous one.
    if (auto title = header->headerTitleLabel()) title->setText(category ? textOf(category->descr()) : std::string());
    if (auto image = header->headerImageView()) image->setBackgroundColor(category ? category->tintColor() : nullptr);
    return header;
}

std::shared_ptr<ui::View> CustomerCategoryOverViewTableView::tableViewViewForFooterInSection(ui::TableView&,
                                                                                             std::int64_t) {
    // The single view gets a footer view for any section; the footer height callback decides how
    // much of it takes up space.
    if (!m_singleView) return nullptr;
    return ui::View::create<ZOVView>(frame());
}

void CustomerCategoryOverViewTableView::didCustCategoryTranTableViewCellNotesButtontapped(
    CustCategoryTranTableViewCell& cell, double height) {
    // The path is looked up at the tap, because cells are reused for other rows. A cell the table
    // does not find is ignored.
    const auto path = indexPathForCell(&cell);
    if (!path) return;
    // Recorded before the animation, since the height callback reads it when the table lays out
    // again.
    m_openNotes[NSStringAdditions::getStringFromIndexPath(*path)] = height;
    // Held weakly, so the animation block does not keep the table alive and does nothing once it
    // is gone.
    std::weak_ptr<CustomerCategoryOverViewTableView> weak = overviewSelf();
    ui::View::animate(kResizeSeconds, [weak] {
        if (auto self = weak.lock()) {
            // An empty update pair makes the table ask for the row heights again and animate the
            // change without reloading the cells.
            self->beginUpdates();
            self->endUpdates();
        }
    });
}

void CustomerCategoryOverViewTableView::didCustCategoryMBHeaderViewTappedCustCategory(
    CustCategoryMBHeaderView&, const std::shared_ptr<CustCategory>& category) {
    // The table opens nothing itself: it passes the category on, and without a delegate the tap
    // has no effect.
    if (auto delegate = overviewDictionaryDelegate())
        delegate->didCustomerCategoryOverViewTableViewTapped(*this, category);
}

const ns::Class& CustomerCategoryOverViewTableView::staticClass() {
    static const ns::Class cls("CustomerCategoryOverViewTableView", &ZOVTableView::staticClass(),
                               [] { return ui::View::create<CustomerCategoryOverViewTableView>(); });
    return cls;
}
const ns::Class& CustomerCategoryOverViewTableView::objectClass() const { return staticClass(); }
