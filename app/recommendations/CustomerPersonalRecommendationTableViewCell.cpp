/*
 * Shows one customer's stored recommendations as sections of an inner table inside a detail row.
 * Setting the customer code takes a new PrProfileSections snapshot into m_sections, mirrors its
 * keys and lines into the base class's section and row containers, and reloads the table. The row
 * and header callbacks then read m_sections by index, so the snapshot and the mirrored containers
 * have to change together. Nib and class are registered during static initialisation.
 */
#include "recommendations/CustomerPersonalRecommendationTableViewCell.h"

#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "recommendations/CustomerPRDetailTableViewCell.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

struct CustomerPersonalRecommendationTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerPersonalRecommendationTableViewCell>(ui::Rect(0, 0, 600, 300));
        CustomerDetailTableViewCell::buildBaseViews(cell, ui::View::create<ZOVTableView>());
        auto title = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 24));
        cell->contentView()->addSubview(title);
        cell->m_groupTitleLabel = title;
        return {cell};
    }
};

namespace {
const bool kCustomerPersonalRecommendationTableViewCellNibRegistered =
    (CustomerPersonalRecommendationTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerPersonalRecommendationTableViewCellRegistered =
    CustomerPersonalRecommendationTableViewCell::staticClass();
}  // namespace

void CustomerPersonalRecommendationTableViewCell::registerNib() {
    // The static local runs the registration once, whether the call comes from the static
    // initialiser above or from other code. The line cell's nib is registered along with it
    // because the inner table takes its rows from that nib.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerPersonalRecommendationTableViewCellNib::build);
        CustomerPRDetailTableViewCell::registerNib();
        return true;
    }();
    (void)registered;
    (void)kCustomerPersonalRecommendationTableViewCellNibRegistered;
}

const ns::Class& CustomerPersonalRecommendationTableViewCell::staticClass() {
    static const ns::Class cls(
        "CustomerPersonalRecommendationTableViewCell", &CustomerDetailTableViewCell::staticClass(),
        [] { return ZOVTableViewCell::newFromXibName<CustomerPersonalRecommendationTableViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerPersonalRecommendationTableViewCell::objectClass() const { return staticClass(); }

std::optional<std::string> CustomerPersonalRecommendationTableViewCell::tableViewCellNibToRegister() const {
    return std::string(CustomerPRDetailTableViewCell::kNibName);
}

void CustomerPersonalRecommendationTableViewCell::setCustomerCode(const std::string& code) {
    CustomerDetailTableViewCell::setCustomerCode(code);
    initializeCustomerPersonalRecommendationDictionary();
}

void CustomerPersonalRecommendationTableViewCell::initializeCustomerPersonalRecommendationDictionary() {
    m_sections = PrProfileSections::stored(customerCode(), clubCode());
    sectionsArray() = m_sections.keys;
    rowsPerSectionDictionary().clear();
    for (const auto& [key, lines] : m_sections.rows)
        for (const auto& line : lines) rowsPerSectionDictionary()[key].push_back(ns::Value(line));
    // Indexing alone creates the entry, so a section key without lines still gets an empty row
    // list and the dictionary has an entry for each key in sectionsArray().
    for (const std::string& key : m_sections.keys) rowsPerSectionDictionary()[key];
    if (auto title = groupTitleLabel()) title->setText("");
    if (auto table = cellTableViewCell()) table->reloadData();
}

std::shared_ptr<ui::TableViewCell> CustomerPersonalRecommendationTableViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<CustomerPRDetailTableViewCell>(table.dequeueReusableCell(kPrRowIdentifier));
    if (!row) return std::make_shared<ui::TableViewCell>();
    // An index path outside the snapshot returns the row without a model instead of reading past
    // the end. The sign is tested before the cast, since a negative value would turn into a huge
    // unsigned one.
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < m_sections.keys.size()) {
        const auto& lines = m_sections.rows[m_sections.keys[static_cast<std::size_t>(indexPath.section)]];
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < lines.size())
            row->setModelObject(ns::Value(lines[static_cast<std::size_t>(indexPath.row)]));
    }
    return row;
}

ui::Float CustomerPersonalRecommendationTableViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return CustomerPRDetailTableViewCell::kTabletRowHeight;
}

ui::Float CustomerPersonalRecommendationTableViewCell::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> CustomerPersonalRecommendationTableViewCell::tableViewViewForHeaderInSection(
    ui::TableView&, std::int64_t section) {
    auto header = ZOVTableViewHeaderView::newFromXib<ZOVTableViewHeaderView>();
    // A section outside the snapshot gets the header as the nib made it, without a title; if the
    // nib gives no header the result is null.
    if (!header || section < 0 || static_cast<std::size_t>(section) >= m_sections.keys.size()) return header;
    const std::string& key = m_sections.keys[static_cast<std::size_t>(section)];
    if (auto title = header->headerTitleLabel()) title->setText(PrProfileSections::titleOf(key));
    // Category headers are set apart from group headers by a tinted image and a leading space of
    // 30; group headers keep the nib's own values.
    if (PrProfileSections::isCategory(key)) {
        if (auto image = header->headerImageView()) image->applyThemeBackgroundColorName("tintDefaultColor");
        if (auto leading = header->headerImageViewLeadingToSuperviewConstraint()) leading->setConstant(30);
    }
    return header;
}

void CustomerPersonalRecommendationTableViewCell::applySkin() {
    CustomerDetailTableViewCell::applySkin();
    // The title is held weakly, so it can be gone once the view tree has released it; the null
    // check lets a later skin change pass.
    if (auto title = groupTitleLabel()) title->removeFromSuperview();
}
