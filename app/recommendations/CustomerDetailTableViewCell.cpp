/*
 * Builds and runs a table row that contains a second table. A nib builder creates the cell and
 * gives buildBaseViews the inner table to lay out; awakeFromNib then makes the cell that table's
 * source and delegate and registers the row nib. From there the source methods answer from the
 * section keys and the rows stored under each key, and updateUI makes the table ask again. The
 * cell keeps weak pointers to the table and the shadow strips, so each use tests for null first.
 */
#include "recommendations/CustomerDetailTableViewCell.h"

#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "records/AppImageGroups.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

// Static, so that a subclass's nib builder can pass a table of its own kind: the consultation row
// passes its overview, the base nib a plain table.
void CustomerDetailTableViewCell::buildBaseViews(const std::shared_ptr<CustomerDetailTableViewCell>& cell,
                                                 const std::shared_ptr<ui::TableView>& innerTable) {
    const auto& content = cell->contentView();
    auto topShadow = ui::View::create<ZOVImageView>();
    auto bottomShadow = ui::View::create<ZOVImageView>();
    // The order matters: later subviews are drawn in front, so the table goes in before the
    // strips.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{innerTable, topShadow, bottomShadow}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(view);
    }
    // The strips lie over the table's edges and let touches through.
    topShadow->setUserInteractionEnabled(false);
    bottomShadow->setUserInteractionEnabled(false);
    ui::LayoutConstraint::activateConstraints({
        innerTable->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        innerTable->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
        content->trailingAnchor().constraintEqualToAnchor(innerTable->trailingAnchor()),
        content->bottomAnchor().constraintEqualToAnchor(innerTable->bottomAnchor()),
        topShadow->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        topShadow->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
        content->trailingAnchor().constraintEqualToAnchor(topShadow->trailingAnchor()),
        topShadow->heightAnchor().constraintEqualToConstant(kShadowStripHeight),
        content->bottomAnchor().constraintEqualToAnchor(bottomShadow->bottomAnchor()),
        bottomShadow->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
        content->trailingAnchor().constraintEqualToAnchor(bottomShadow->trailingAnchor()),
        bottomShadow->heightAnchor().constraintEqualToConstant(kShadowStripHeight),
    });
    // The content view owns the three views since addSubview, so weak pointers are enough here and
    // make no ownership cycle.
    cell->m_cellTableViewCell = innerTable;
    cell->m_sectionTopShadow = topShadow;
    cell->m_sectionBottomShadow = bottomShadow;
}

namespace {
std::vector<std::shared_ptr<ns::Object>> buildDetailNib(const std::shared_ptr<ns::Object>&) {
    auto cell = ui::View::create<CustomerDetailTableViewCell>(ui::Rect(0, 0, 320, 200));
    CustomerDetailTableViewCell::buildBaseViews(cell, ui::View::create<ZOVTableView>());
    return {cell};
}
// Runs the registration while the library's statics are initialised, so that the nib can be found
// by name before other code uses this class. The static local in registerNib keeps later calls
// from registering it again.
const bool kCustomerDetailTableViewCellNibRegistered = (CustomerDetailTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerDetailTableViewCellRegistered = CustomerDetailTableViewCell::staticClass();
}  // namespace

void CustomerDetailTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &buildDetailNib);
        return true;
    }();
    (void)registered;
    (void)kCustomerDetailTableViewCellNibRegistered;
}

// Needs a cell that is already owned by a shared_ptr, so it can't be called from a constructor.
std::shared_ptr<CustomerDetailTableViewCell> CustomerDetailTableViewCell::detailCellSelf() {
    return std::static_pointer_cast<CustomerDetailTableViewCell>(shared_from_this());
}

void CustomerDetailTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    // A subclass whose table serves itself has to set its source and delegate again after this
    // method, as the consultation row does.
    if (auto table = cellTableViewCell()) {
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(detailCellSelf()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(detailCellSelf()));
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        if (const auto nib = tableViewCellNibToRegister())
            table->registerNib(*nib, tableViewCellIdentifierToRegister());
    }
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Once out of the content view a strip has lost its owner there, and the weak outlet doesn't
    // keep it alive. That is why applySkin, which may run later, tests both strips.
    if (!AppSettings::useDetailSections()) {
        if (auto strip = sectionTopShadow()) strip->removeFromSuperview();
        if (auto strip = sectionBottomShadow()) strip->removeFromSuperview();
    }
}

void CustomerDetailTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    if (auto strip = sectionTopShadow())
        strip->applyThemeBackgroundColorWithImageName(kTopShadowImage, AppImageGroups::kCustomer);
    if (auto strip = sectionBottomShadow())
        strip->applyThemeBackgroundColorWithImageName(kBottomShadowImage, AppImageGroups::kCustomer);
}

void CustomerDetailTableViewCell::updateUI() {
    if (auto table = cellTableViewCell()) table->reloadData();
}

std::int64_t CustomerDetailTableViewCell::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(m_sectionsArray.size());
}

// A section outside the key list, or a key without an entry in the dictionary, counts as having no
// rows. With keys "A" and "B" and three rows stored under "A" alone, section 0 gives 3, section 1
// gives 0 and section 2 gives 0. The lookup uses find, so asking adds no empty entry to the map.
std::int64_t CustomerDetailTableViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section < 0 || static_cast<std::size_t>(section) >= m_sectionsArray.size()) return 0;
    const auto rows = m_rowsPerSectionDictionary.find(m_sectionsArray[static_cast<std::size_t>(section)]);
    return rows == m_rowsPerSectionDictionary.end() ? 0 : static_cast<std::int64_t>(rows->second.size());
}

std::shared_ptr<ui::TableViewCell> CustomerDetailTableViewCell::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                               ns::IndexPath) {
    return ui::View::create<ui::TableViewCell>();
}

ui::Float CustomerDetailTableViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kRowHeight;
}

ui::Float CustomerDetailTableViewCell::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) {
    return kFooterHeight;
}

const ns::Class& CustomerDetailTableViewCell::staticClass() {
    // Creating an instance through the class object goes through the nib, so the cell arrives with
    // its table and strips built.
    static const ns::Class cls("CustomerDetailTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ZOVTableViewCell::newFromXibName<CustomerDetailTableViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerDetailTableViewCell::objectClass() const { return staticClass(); }
