/*
 * Runs a two-part criteria table: a fixed pair of criteria, category and report, above the
 * criteria that belong to the chosen report. Ending the edit of the report row leads to
 * setReportCode, which empties the selection, swaps in the criteria for that code and puts the
 * fixed pair back. A search stores deep copies of the whole state, and closing the panel compares
 * the live state with those copies and restores them when they differ. The selection dictionary,
 * the mandatory list and the criteria array live in the base class and are shared with it, so the
 * array is replaced before the pair is registered again. Table callbacks and picker preparation
 * handle the special cases here and pass the rest to the base.
 */
#include "reports/freereports/FReportCriteriaViewController.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "criteria/FReportsCriteriaMethods.h"
#include "documents/ItemSearchViewController.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/CustCategoryTran.h"
#include "records/Item.h"
#include "records/TableLabelCol.h"
#include "reports/freereports/FReportsCriteriaHeaderView.h"
#include "shell/AppSettings.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kPanelTitleKey = "labelSelectCategory";
constexpr const char* kPanelCategoryKey = "labelCategory";
constexpr const char* kPanelReportKey = "labelReport";
constexpr const char* kPanelCategoryModel = "FReportCategory";
constexpr const char* kPanelReportModel = "FReport";
// Compared with a criterion's pickerClass() to choose a dedicated picker; other picker classes go
// to the base.
constexpr const char* kPanelItemPicker = "Item";
constexpr const char* kPanelConsultationPicker = "Consultation";
constexpr const char* kPanelClubColumn = "club";
constexpr const char* kPanelBarColor = "searchBarBackgroundColor";
// Section numbers double as positions in the table, so they must stay below the count that
// numberOfSectionsInTableView returns.
constexpr std::int64_t kPanelCategoriesSection = 0;
constexpr std::int64_t kPanelCriteriaSection = 1;
// The category and the report are always selected: more than these means one of the report's own criteria.
constexpr std::size_t kPanelCategoryCriteriaCount = 2;

// Copies each criterion, not just the pointer, so that editing a live criterion cannot change a
// recorded one or the reverse. A null entry stays null, which keeps positions intact: {a, null, b}
// gives {copy of a, null, copy of b}.
CriteriaTableViewController::CriteriaArray copiesOfReportCriteria(
    const CriteriaTableViewController::CriteriaArray& criteria) {
    CriteriaTableViewController::CriteriaArray copies;
    copies.reserve(criteria.size());
    for (const auto& criterio : criteria) copies.push_back(criterio ? criterio->copy() : nullptr);
    return copies;
}

}  // namespace

// Builds the tail of a query on freport: joins first, then the where clause, then the order. With
// device view 2, clubs "'A','B'" and the retail edition, the conditions become device_view in ( 0,
// 2 ), club in ('A','B','*') and status_view in (2,3).
std::string FReportCriteriaViewController::reportWhereString(int deviceView, const std::string& clubLiterals,
                                                             bool retailEdition) {
    // The '*' entry is always added, so an empty club list still gives a valid in ('*') instead of
    // an empty pair of brackets.
    const std::string clubs = clubLiterals.empty() ? std::string("'*'") : clubLiterals + ",'*'";
    // Status 3 appears in both lists, so such a report is offered in either edition, while 1 and 2
    // each belong to one.
    const char* edition = retailEdition ? "and freport.status_view in (2,3) \n" : "and freport.status_view in (1,3) \n";
    // The text ends with its own order by, so a further condition cannot simply be appended to the
    // result.
    return "inner join freport_layout on freport_layout.freport = freport.code and freport_layout.type = 'table' and "
           "freport_layout.device_view in ( 0, " +
           std::to_string(deviceView) +
           " ) inner join freport_per_club on freport_per_club.freport = freport.code and freport_per_club.club in (" +
           clubs + ")where freport.freport_category = 'relatedValue' and freport.active = 1 " + edition +
           "order by freport.sort";
}

const ns::Class& FReportCriteriaViewController::staticClass() {
    // The local static is built once, on the first call. Its factory registers both nibs before it
    // loads the panel from its own.
    static const ns::Class cls("FReportCriteriaViewController", &CriteriaTableViewController::staticClass(), [] {
        CriteriaTableViewController::registerNib();
        FReportsCriteriaHeaderView::registerNib();
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<FReportCriteriaViewController>());
    });
    return cls;
}
const ns::Class& FReportCriteriaViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference calls staticClass() during static initialisation, so the class
// object does not have to wait for a first caller. Nothing reads the reference, hence
// maybe_unused.
[[maybe_unused]] const ns::Class& kFReportCriteriaViewControllerClass = FReportCriteriaViewController::staticClass();
}  // namespace

// Needs the panel to be owned by a shared_ptr already, so it must not be called from a
// constructor. The static cast holds because this is known to be an FReportCriteriaViewController.
std::shared_ptr<FReportCriteriaViewController> FReportCriteriaViewController::panelSelf() {
    return std::static_pointer_cast<FReportCriteriaViewController>(shared_from_this());
}

// ---- Loading and look ----

void FReportCriteriaViewController::viewDidLoad() {
    CriteriaTableViewController::viewDidLoad();
    if (auto table = criteriaTableView()) {
        FReportsCriteriaHeaderView::registerNib();
        // The identifier must be the one tableViewViewForHeaderInSection dequeues with; otherwise
        // that method gets no header and the clear button never appears.
        table->registerHeaderFooterView(kHeaderIdentifier, [] {
            return std::static_pointer_cast<ui::TableViewHeaderFooterView>(
                ZOVTableViewHeaderFooterView::newFromXib<FReportsCriteriaHeaderView>());
        });
    }
    // Pairs with the name check in notificationCenter, which refreshes the criteria's
    // translations.
    registerNotification(CustomTranslationsAddedLanguageDictionaryNotif);
    zovNavigationItem()->applyNavigationTitle(kPanelTitleKey);
}

// Phones get a faint shadow under the navigation bar, other devices a themed bar colour. Without a
// navigation controller only the base's skin is applied.
void FReportCriteriaViewController::applySkin() {
    CriteriaTableViewController::applySkin();
    auto navigation = navigationController();
    if (!navigation) return;
    if (auto bar = navigation->navigationBar()) {
        if (GlobalMethods::isIphoneDevice()) {
            bar->layer()->setShadowOpacity(0.3f);
            bar->layer()->setShadowOffset(ui::Size(0, 2));
        } else {
            UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(bar), kPanelBarColor);
        }
    }
}

// ---- Category criteria and the report ----

void FReportCriteriaViewController::createCategoriesCriteria() {
    auto category = Criterio::initWithModelName(kPanelCategoryModel, kCategoryColumn);
    category->setPickerClass(kPanelCategoryModel);
    category->setTranslationKey(kPanelCategoryKey);
    category->setIsMandatory(true);
    // Read by resetRelatedCriteriaValuesForCriterio: a change of category empties the criteria
    // with these column names, here the report.
    category->setCriteriaToReset({kReportColumn});

    auto report = Criterio::initWithModelName(kPanelReportModel, kReportColumn);
    report->setPickerClass(kPanelReportModel);
    report->setTranslationKey(kPanelReportKey);
    report->setIsMandatory(true);
    // This link keeps the report row closed in criteriaTableViewCellShouldBeginEditing until a
    // category is selected.
    report->setRelatedCriterio(kCategoryColumn);
    // The filter is a finished string, so later changes to the clubs or the edition reach it only
    // when the criteria are created again.
    report->setWhereString(reportWhereString(GlobalMethods::isIphoneDevice() ? kPhoneDeviceView : kTabletDeviceView,
                                             FReportsCriteriaMethods::currentUserClubList(),
                                             AppSettings::isRetailProduct()));
    // The order is part of the contract: criteriaTableViewCellDidEndEditingCriterio takes index 1
    // for the report, and the index is also the row in the table.
    setCategoriesArray({category, report});
}

// Entries are compared by pointer, so the same object joins the mandatory list once, but a copy
// counts as another entry. Code that swaps in new category criteria therefore calls
// setCriteriaMutableArray first.
void FReportCriteriaViewController::setCategoriesArray(const CriteriaArray& categories) {
    m_categoriesArray = categories;
    for (const auto& criterio : m_categoriesArray) {
        if (!criterio) continue;
        auto& mandatory = mandatoryCriteriaArray();
        if (criterio->isMandatory() && std::find(mandatory.begin(), mandatory.end(), criterio) == mandatory.end())
            mandatory.push_back(criterio);
        // Keyed by column name, so a copy replaces the earlier object for the same column instead
        // of adding a second entry.
        if (!criterio->valueObject().isNull()) selectedCriteriaMutableDictionary()[criterio->columnName()] = criterio;
    }
}

// Goes by identity, not by column name: a recorded copy of a category criterion does not count
// until setCategoriesArray makes it current.
bool FReportCriteriaViewController::isCategoryCriterio(const CriterioPtr& criterio) const {
    return criterio &&
           std::find(m_categoriesArray.begin(), m_categoriesArray.end(), criterio) != m_categoriesArray.end();
}

void FReportCriteriaViewController::reloadTable() {
    if (auto table = criteriaTableView()) table->reloadData();
}

// With the code unchanged, nothing is cleared or reloaded, so picking the same report again keeps
// the values already entered. An empty code leaves section 1 without rows.
void FReportCriteriaViewController::setReportCode(const std::string& code) {
    if (code != m_reportCode) {
        setSelectedIndexPathString("");
        // Everything is dropped here, and setCategoriesArray below puts back the category criteria
        // that hold a value. After a fresh pick of a report the selection thus holds two entries,
        // category and report.
        selectedCriteriaMutableDictionary().clear();
        std::shared_ptr<CriteriaArray> criteria = std::make_shared<CriteriaArray>();
        CriteriaArray categories = m_categoriesArray;
        if (!code.empty()) {
            // Returning to the report of the last search brings back its searched values. They are
            // copied again, so edits made afterwards leave the recorded state untouched and it can
            // be restored more than once.
            if (m_searched && m_searched->selectedReportCode == code) {
                *criteria = copiesOfReportCriteria(m_searched->allCriteria);
                categories = copiesOfReportCriteria(m_searched->categories);
            } else {
                *criteria = FReportsCriteriaMethods::shared().modelCriterioArrayForFReportCode(code);
            }
        }
        setCriteriaMutableArray(criteria);
        // The mandatory list was rebuilt from the report's criteria: the category criteria join it again.
        setCategoriesArray(categories);
        reloadTable();
    }
    m_reportCode = code;
}

// Counts the whole selection, category and report included: two entries leave the button disabled,
// a third enables it. The header is held weakly and exists only once the table has asked for it,
// so a missing one is simply skipped.
void FReportCriteriaViewController::enableOrNotClearCriterioButton() {
    if (criteriaMutableArray()->empty()) return;
    auto header = std::dynamic_pointer_cast<FReportsCriteriaHeaderView>(m_criteriaHeader.lock());
    if (!header) return;
    if (auto button = header->headerButton())
        button->setEnabled(selectedCriteriaMutableDictionary().size() > kPanelCategoryCriteriaCount);
}

void FReportCriteriaViewController::didClearCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // A header that is already gone only skips the disabling; the tap is still passed on to
    // didDoneButtonTapped.
    if (auto header = std::dynamic_pointer_cast<FReportsCriteriaHeaderView>(m_criteriaHeader.lock()))
        if (auto button = header->headerButton()) button->setEnabled(false);
    didDoneButtonTapped(sender);
}

// ---- Editing ----

bool FReportCriteriaViewController::criteriaTableViewCellShouldBeginEditing(CriteriaTableViewCell& cell) {
    auto criterio = cell.criterio();
    if (!criterio) return true;
    if (criterio->relatedCriterio().empty() || !criterio->relatedCriterioValue().empty()) return true;
    return selectedCriteriaMutableDictionary().count(criterio->relatedCriterio()) > 0;
}

void FReportCriteriaViewController::criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& cell,
                                                                               const CriterioPtr& criterio) {
    // The base finishes first, because setReportCode below may replace the selection and the
    // criteria array it works with.
    CriteriaTableViewController::criteriaTableViewCellDidEndEditingCriterio(cell, criterio);
    // Matched by pointer against index 1, the report. A null value is turned into an empty code,
    // which removes the previous report's criteria.
    if (criterio && m_categoriesArray.size() > 1 && criterio == m_categoriesArray[1])
        setReportCode(criterio->valueObject().isNull() ? std::string() : criterio->value());
}

void FReportCriteriaViewController::criteriaTableViewControllerDidSearchButtonTapped(
    const std::shared_ptr<ns::Object>& sender) {
    // The record is taken after the base has handled the search, so it includes whatever that step
    // changed in the criteria.
    CriteriaTableViewController::criteriaTableViewControllerDidSearchButtonTapped(sender);
    const std::string code = m_reportCode;
    // Without a report there is nothing to return to, so an older record is dropped too, and
    // closing then leads to the empty panel.
    if (code.empty() || m_categoriesArray.empty()) {
        m_searched.reset();
        return;
    }
    SearchedState state;
    state.selectedReportCode = code;
    state.categories = copiesOfReportCriteria(m_categoriesArray);
    // The full list is what gets restored, while the selected criteria below are kept for
    // comparison when the panel closes.
    state.allCriteria = copiesOfReportCriteria(*criteriaMutableArray());
    state.selectedCriteria = copiesOfReportCriteria(getSelectedCriteria());
    m_searched = std::move(state);
}

void FReportCriteriaViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    CriteriaTableViewController::didCloseButtonTapped(sender);
    checkAndResetToPreviousReportCode();
}

// There are three outcomes: no recorded search rebuilds an empty panel, an unchanged state is left
// alone, and anything else is replaced by copies of the record. The two that change the panel
// reload the table later.
void FReportCriteriaViewController::checkAndResetToPreviousReportCode() {
    std::weak_ptr<FReportCriteriaViewController> weak = panelSelf();
    // The reload is queued on the main queue instead of running inside the close. The weak pointer
    // lets it do nothing if the panel has gone by then.
    auto reloadLater = [weak] {
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto panel = weak.lock()) panel->reloadTable();
        });
    };
    if (!m_searched) {
        m_reportCode.clear();
        setSelectedIndexPathString("");
        selectedCriteriaMutableDictionary().clear();
        setCriteriaMutableArray(std::make_shared<CriteriaArray>());
        createCategoriesCriteria();
        reloadLater();
        return;
    }
    // The same report does not mean the same values. If the search had category, report and club
    // A, and the club is now B, both sides have three entries, but the display values differ and
    // the record is restored.
    if (m_reportCode == m_searched->selectedReportCode) {
        if (m_searched->selectedCriteria.empty()) return;
        const auto& current = selectedCriteriaMutableDictionary();
        // The sizes are compared first because the loop walks only the recorded criteria and would
        // not notice an additional one selected since.
        if (current.size() == m_searched->selectedCriteria.size()) {
            const bool same = std::all_of(m_searched->selectedCriteria.begin(), m_searched->selectedCriteria.end(),
                                          [&](const CriterioPtr& c) {
                                              if (!c) return false;
                                              auto found = current.find(c->columnName());
                                              return found != current.end() && found->second &&
                                                     found->second->displayValue() == c->displayValue();
                                          });
            if (same) return;
        }
    }
    if (m_searched->selectedReportCode.empty()) return;
    // Set directly, since setReportCode does nothing for an equal code and would miss a restore
    // where only the values differ.
    m_reportCode = m_searched->selectedReportCode;
    // Must come before setCategoriesArray, which adds the category criteria with a value to this
    // same dictionary.
    selectedCriteriaMutableDictionary().clear();
    setSelectedIndexPathString("");
    // Copies again, so the record survives the next round of edits and another close.
    auto criteria = std::make_shared<CriteriaArray>(copiesOfReportCriteria(m_searched->allCriteria));
    setCriteriaMutableArray(criteria);
    setCategoriesArray(copiesOfReportCriteria(m_searched->categories));
    reloadLater();
}

// ---- Clearing ----

void FReportCriteriaViewController::resetSelectedCriteriaArray(const CriteriaArray& criteria) {
    CriteriaArray own;
    for (const auto& criterio : criteria)
        if (criterio && !isCategoryCriterio(criterio)) own.push_back(criterio);
    CriteriaTableViewController::resetSelectedCriteriaArray(own);
}

// The category criteria are not in the array of the report's own criteria, so their dependents are
// looked up here; for other criteria, and for null, the base does the work. Changing the category
// empties the report through the column list set in createCategoriesCriteria.
void FReportCriteriaViewController::resetRelatedCriteriaValuesForCriterio(const CriterioPtr& criterio) {
    if (!isCategoryCriterio(criterio)) {
        CriteriaTableViewController::resetRelatedCriteriaValuesForCriterio(criterio);
        return;
    }
    const auto& columns = criterio->criteriaToReset();
    bool changed = false;
    for (const auto& dependent : m_categoriesArray) {
        // A dependent that cannot be edited keeps its value, as the user would have no way to
        // choose it again.
        if (!dependent || dependent == criterio || dependent->isNotEditable()) continue;
        if (std::find(columns.begin(), columns.end(), dependent->columnName()) == columns.end()) continue;
        dependent->setValueObject(ns::Value());
        // The picker's data goes along with the value, because it may have been loaded for the
        // previous category.
        dependent->setModelDataPicker(nullptr);
        // With the related value emptied, whether the dependent may be edited rests again on the
        // other criterion being in the selection.
        if (dependent->relatedCriterio() == criterio->columnName()) dependent->setRelatedCriterioValue(std::string());
        // Without a value it is no longer chosen.
        selectedCriteriaMutableDictionary().erase(dependent->columnName());
        changed = true;
    }
    if (changed) reloadTable();
}

// Drops only the picker data of the category criteria; their values, their place in the selection
// and the report's filter string stay as they are.
void FReportCriteriaViewController::checkAndUpdateForUserChanges() {
    for (const auto& criterio : m_categoriesArray)
        if (criterio) criterio->setModelDataPicker(nullptr);
}

// ---- Rows ----

std::optional<ns::IndexPath> FReportCriteriaViewController::getIndexPathForCriterio(const CriterioPtr& criterio) {
    if (!criterio) return std::nullopt;
    auto category = std::find(m_categoriesArray.begin(), m_categoriesArray.end(), criterio);
    if (category != m_categoriesArray.end())
        return ns::IndexPath::forRow(static_cast<std::int64_t>(category - m_categoriesArray.begin()),
                                     kPanelCategoriesSection);
    const auto& criteria = *criteriaMutableArray();
    auto found = std::find(criteria.begin(), criteria.end(), criterio);
    if (found == criteria.end()) return std::nullopt;
    return ns::IndexPath::forRow(static_cast<std::int64_t>(found - criteria.begin()), kPanelCriteriaSection);
}

// Stays at two even when no report is chosen; section 1 then has no header, because its height is
// 0 and its view null.
std::int64_t FReportCriteriaViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

std::int64_t FReportCriteriaViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) {
    if (section == kPanelCategoriesSection) return static_cast<std::int64_t>(m_categoriesArray.size());
    return CriteriaTableViewController::tableViewNumberOfRowsInSection(table, section);
}

std::shared_ptr<ui::TableViewCell> FReportCriteriaViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    if (indexPath.section != kPanelCategoriesSection)
        return CriteriaTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    auto cell = std::dynamic_pointer_cast<CriteriaTableViewCell>(
        table.dequeueReusableCell(tableViewCellIdentifierToRegister(), indexPath));
    // The table still receives a cell when the dequeued one is missing or of another type, instead
    // of a null pointer.
    if (!cell) return std::make_shared<ui::TableViewCell>();
    if (auto height = cell->myContentViewHeightConstraint()) height->setConstant(table.estimatedRowHeight());
    // Container and delegate are set before the model object, so the cell already has both when it
    // receives its criterion.
    cell->setContainerTableView(std::static_pointer_cast<ui::TableView>(table.shared_from_this()));
    cell->setCriterioCellDelegate(std::static_pointer_cast<CriteriaTableViewCellDelegate>(panelSelf()));
    // A row outside the array leaves the cell without a criterion instead of reading past the end.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_categoriesArray.size())
        cell->setModelObject(ns::Value(m_categoriesArray[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

// Uses the same condition as tableViewViewForHeaderInSection; the two must change together, or a
// header would get no space or leave an empty gap.
ui::Float FReportCriteriaViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) {
    return section == kPanelCriteriaSection && !criteriaMutableArray()->empty() ? kCriteriaHeaderHeight : 0;
}

std::shared_ptr<ui::View> FReportCriteriaViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                         std::int64_t section) {
    if (section != kPanelCriteriaSection || criteriaMutableArray()->empty()) return nullptr;
    auto header =
        std::dynamic_pointer_cast<FReportsCriteriaHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!header) return nullptr;
    // Remembered so that enableOrNotClearCriterioButton can update the button without a table
    // reload. Being weak, the pointer does not keep a discarded header alive.
    m_criteriaHeader = header;
    if (auto button = header->headerButton()) {
        // The state is set on each request, since a reused header still carries the state from its
        // last use.
        button->setEnabled(selectedCriteriaMutableDictionary().size() > kPanelCategoryCriteriaCount);
        // One action however often the header is reused.
        button->removeTarget(this, ui::ControlEventAllEvents);
        // The button stores the action, so a strong pointer captured in it would keep the panel
        // alive for as long as the button exists.
        std::weak_ptr<FReportCriteriaViewController> weak = panelSelf();
        button->addTarget(
            panelSelf(),
            [weak](ui::Control& sender, ui::Event*) {
                if (auto panel = weak.lock())
                    panel->didClearCriteriaButtonTapped(
                        std::static_pointer_cast<ns::Object>(sender.shared_from_this()));
            },
            ui::ControlEventTouchDown);
    }
    return header;
}

// ---- Pickers ----

std::shared_ptr<ui::ViewController> FReportCriteriaViewController::prepareViewControllerToPuchForCriterio(
    const CriterioPtr& criterio) {
    if (!criterio) return nullptr;
    // A criterion without multiple selection has a limit of 1, whatever number it carries.
    const std::int64_t limit = criterio->multiselect() ? criterio->multiselect_numofvalues() : 1;
    if (criterio->pickerClass() == kPanelItemPicker) {
        // Phones would use their own item search, which this program does not have: no picker there.
        if (GlobalMethods::isIphoneDevice()) {
            const ns::Class* phoneSearch = ns::Class::named(kPhoneItemSearchClass);
            if (!phoneSearch) return nullptr;
        }
        auto search = ZOVViewController::newFromXib<ItemSearchViewController>();
        if (!search) return nullptr;
        search->setOpenedInEditViewController(true);
        search->setSearchItemDelegate(std::static_pointer_cast<ItemSearchViewControllerDelegate>(panelSelf()));
        search->setNumberOfItemsToSelect(limit);
        ItemSearchViewController::Items chosen;
        // The value may be a single object or an array; both end up in one list, and entries that
        // are not an Item are left out.
        const ns::Value& value = criterio->valueObject();
        auto addItem = [&chosen](const ns::Value& v) {
            if (auto item = v.objectAs<Item>()) chosen.push_back(item);
        };
        if (value.isArray()) {
            for (const ns::Value& v : value.array()) addItem(v);
        } else {
            addItem(value);
        }
        search->setSelectedItemsMutableArray(std::move(chosen));
        return search;
    }
    if (criterio->pickerClass() == kPanelConsultationPicker) {
        // The consultation picker needs a club. One in the selection wins; otherwise the report's
        // own criteria are searched, and if several have that column the last one counts. With no
        // club found, there is no picker.
        std::string club;
        auto& selected = selectedCriteriaMutableDictionary();
        if (auto found = selected.find(kPanelClubColumn); found != selected.end() && found->second) {
            club = found->second->value();
        } else {
            for (const auto& c : *criteriaMutableArray())
                if (c && c->columnName() == kPanelClubColumn) club = c->value();
        }
        if (club.empty()) return nullptr;
        auto screen = ZOVViewController::newFromStoryboard<CustomerCategoriesViewController>();
        if (!screen) return nullptr;
        screen->setSelectedClub(club);
        screen->setIsFromCriteria(true);
        screen->setCategoriesDelegate(std::static_pointer_cast<CustomerCategoriesViewControllerDelegate>(panelSelf()));
        screen->setMultiselect_numofvalues(limit);
        CustCategoryTran::Choices chosen;
        const ns::Value& value = criterio->valueObject();
        auto addChoice = [&chosen](const ns::Value& v) {
            if (auto tran = v.objectAs<CustCategoryTran>()) chosen.push_back(tran);
        };
        if (value.isArray()) {
            for (const ns::Value& v : value.array()) addChoice(v);
        } else {
            addChoice(value);
        }
        screen->setCustomerSelectedTranCategories(chosen);
        return screen;
    }
    return CriteriaTableViewController::prepareViewControllerToPuchForCriterio(criterio);
}

// A missing answer and an empty list are treated alike: both pass an empty array on. Null entries
// are skipped.
void FReportCriteriaViewController::categoriesVCDidSelectCategoriesArray(
    CustomerCategoriesViewController&, const std::optional<CustCategoryTran::Choices>& chosen) {
    ns::Array values;
    for (const auto& tran : chosen.value_or(CustCategoryTran::Choices{}))
        if (tran) values.push_back(ns::Value(std::static_pointer_cast<ns::Object>(tran)));
    applyValueObjectToSelectedCriterioFromArray(values, false);
}

void FReportCriteriaViewController::itemSearchViewControllerDidCloseSearchWithSelectedItems(
    ItemSearchViewController& search, const std::vector<std::shared_ptr<Item>>& items) {
    // An empty result changes nothing: the current value stays and the search screen is not popped
    // here.
    if (items.empty()) return;
    // Pops only while the search itself is on top, so that a screen opened over it, or the panel
    // after the search has already left, is not removed by mistake.
    if (auto navigation = navigationController())
        if (navigation->topViewController().get() == &search) navigation->popViewControllerAnimated(true);
    ns::Array values;
    for (const auto& item : items)
        if (item) values.push_back(ns::Value(std::static_pointer_cast<ns::Object>(item)));
    applyValueObjectToSelectedCriterioFromArray(values);
}

void FReportCriteriaViewController::notificationCenter(const ns::Notification& notification) {
    // The base sees every notification first; only the one about added translations gets the extra
    // step for the report's own criteria.
    CriteriaTableViewController::notificationCenter(notification);
    if (notification.name == CustomTranslationsAddedLanguageDictionaryNotif)
        FReportsCriteriaMethods::shared().refreshTranslationsForCriteria(*criteriaMutableArray());
}
