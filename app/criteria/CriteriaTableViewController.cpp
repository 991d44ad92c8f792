/*
 * Runs a screen that lists search criteria: it builds the view in code, shows one row per
 * criterion, pushes a picker screen where a criterion needs one, and starts the search or clears
 * the choices. m_criteria is what the list shows, while m_selected holds, by column name, the
 * criteria that have a value. A new value is set on the criterion itself, and the report from its
 * row then updates m_selected, clears dependent criteria and enables the clear button. Picker
 * callbacks do not say which criterion they answer, so m_curCriterio must be set before a picker
 * is pushed. The one open row is remembered as text in m_selectedIndexPathString.
 */
#include "criteria/CriteriaTableViewController.h"

#include <algorithm>
#include <set>

#include "Categories/NSIndexPathAdditions.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "ns/Strings.h"
#include "records/AppNeighbours.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kSearchKey = "buttonSearch";
constexpr const char* kTitleKey = "labelSelectCriterio";
constexpr const char* kPeriodTitleKey = "labelSelectedPeriod";
constexpr const char* kBackground = "searchBarBackgroundColor";
constexpr const char* kPhoneOrRetailButtonBackground = "applyFilterButtonBackgroundColor";
constexpr const char* kButtonBackground = "tintDefaultColor";
// The title of the search button, readable on both of its backgrounds.
constexpr const char* kButtonText = "applyFilterButtonTextColor";
constexpr std::int64_t kButtonFontStyle = 4;
constexpr std::int64_t kButtonFontSize = 3;
constexpr double kFooterHeight = 0.01;

// Navigation item types and the bar's tint.
constexpr std::uint64_t kItemClose = 2;
constexpr std::uint64_t kItemDone = 4;
constexpr std::uint64_t kItemCustomRight = 7;
constexpr std::int64_t kBarTintColorIndex = 6;
constexpr std::int64_t kBarTintCategory = 2;
// The right bar items of the retail edition.
constexpr std::uint64_t kSearchItemIndex = 0;
// Used only in the retail edition, where search takes index 0. In the other edition the clear item
// is the only right item and has index 0, so code that enables it must choose the index by
// edition.
constexpr std::uint64_t kClearItemIndex = 1;
// The period list's group: today ... previous month and a custom range.
constexpr std::int64_t kPeriodGroup = 1;

// The edition, as the application shell answers it to the libraries below it.
bool isRetailEdition() { return AppNeighbours::recordRefresh()->isRetailProduct(); }

// Writes a path as section/row, so section 0, row 3 gives "0/3". The open row is stored in this
// form, compared with it when a cell is made, and parsed back by NSIndexPathAdditions, so the
// format must stay one which that parser reads.
std::string indexPathText(const ns::IndexPath& path) {
    return std::to_string(path.section) + "/" + std::to_string(path.row);
}

}  // namespace

// The screen's view: the list, and the search button under it (the bar takes the button's place when there is
// none).
struct CriteriaTableViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto table = ui::View::create<ZOVTableView>();
        auto button = ui::View::create<SearchButton>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(table);
        root->addSubview(button);
        auto top = table->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        auto leading = table->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor());
        auto trailing = table->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor());
        auto bottom = table->bottomAnchor().constraintEqualToAnchor(button->topAnchor());
        // Without the button the list reaches the bottom.
        auto bottomAlone = table->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor());
        // Both bottom constraints are active together. At required priority this one would
        // conflict with the list ending at the button's top; at low priority it gives way while
        // the button exists and takes over once the button is removed along with its constraints.
        bottomAlone->setPriority(ui::kLayoutPriorityDefaultLow);
        auto height =
            button->heightAnchor().constraintEqualToConstant(CriteriaTableViewController::kSearchButtonHeight);
        ui::LayoutConstraint::activateConstraints({
            top,
            leading,
            trailing,
            bottom,
            bottomAlone,
            button->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            button->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            button->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            height,
        });
        // The outlets are filled only when the owner is this screen class. With another owner the
        // view is still built and returned, but nothing is wired.
        if (auto screen = std::dynamic_pointer_cast<CriteriaTableViewController>(owner)) {
            screen->m_criteriaTableView = table;
            screen->m_top = top;
            screen->m_leading = leading;
            screen->m_trailing = trailing;
            screen->m_bottom = bottom;
            screen->m_searchButton = button;
            screen->m_searchButtonHeight = height;
        }
        return {root};
    }
};

namespace {
// Registers the nibs during static initialisation, before a screen is made. registerNib and what
// it calls must therefore not depend on globals of other source files, whose initialisation order
// is not fixed.
const bool kCriteriaTableViewControllerNibRegistered = (CriteriaTableViewController::registerNib(), true);
}  // namespace

void CriteriaTableViewController::registerNib() {
    // The function-local static runs the lambda once, however often registerNib is called. The
    // cell's nib is registered along with the screen's because the list cannot make its rows
    // without it.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &CriteriaTableViewControllerNib::build);
        CriteriaTableViewCell::registerNib();
        return true;
    }();
    (void)registered;
    (void)kCriteriaTableViewControllerNibRegistered;
}

const ns::Class& CriteriaTableViewController::staticClass() {
    static const ns::Class cls("CriteriaTableViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newViewController<CriteriaTableViewController>(); });
    return cls;
}

const ns::Class& CriteriaTableViewController::objectClass() const { return staticClass(); }

// Needs the screen to be owned by a shared_ptr already, so it must not be called from a
// constructor.
std::shared_ptr<CriteriaTableViewController> CriteriaTableViewController::self() {
    return std::static_pointer_cast<CriteriaTableViewController>(shared_from_this());
}

// ---- Loading and look ----

void CriteriaTableViewController::viewDidLoad() {
    ZOVScrollViewController::viewDidLoad();
    auto table = criteriaTableView();
    setMainScrollView(table);
    // The flag decides between a standalone screen with a title, bar items and a search, and a
    // bare list. In the second case the button goes and the low-priority bottom constraint
    // stretches the list.
    if (m_shouldHaveSearchButton) {
        const ns::Value language = SettingsBundle::languageSelection();
        updateLanguage(language.isString() ? std::optional<std::string>(language.stringValue()) : std::nullopt);
        zovNavigationItem()->applyNavigationTitle(kTitleKey);
        addNavigationButtons();
    } else if (auto button = searchButton()) {
        button->removeFromSuperview();
    }
    // The button is asked for again because either branch above may have removed it: the first
    // through addNavigationButtons in the retail edition, the second directly.
    if (auto button = searchButton()) {
        // The handler is kept by the button, which is part of this screen's own view. A strong
        // pointer here would close a cycle and keep the screen alive after it is dismissed.
        std::weak_ptr<CriteriaTableViewController> weak = self();
        button->addTarget(
            self(),
            [weak](ui::Control& sender, ui::Event*) {
                if (auto screen = weak.lock())
                    screen->didSearchButtonTapped(std::static_pointer_cast<ns::Object>(sender.shared_from_this()));
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto height = searchButtonHeightConstraint()) height->setConstant(kSearchButtonHeight);
    if (!table) return;
    // The estimate is more than a scrolling hint: tableViewCellForRowAtIndexPath copies it into
    // each cell's content height constraint, so changing it changes how high the rows are.
    table->setEstimatedRowHeight(GlobalMethods::isIphoneDevice() ? kPhoneEstimatedRowHeight
                                                                 : kTabletEstimatedRowHeight);
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    // The identifier must be the one tableViewCellForRowAtIndexPath dequeues with, and it is
    // registered before the data source is set, so that no row is asked for under an unknown
    // identifier.
    table->registerNib(CriteriaTableViewCell::kNibName, tableViewCellIdentifierToRegister());
    table->setDataSource(self());
    table->setDelegate(self());
}

std::shared_ptr<ui::Nib> CriteriaTableViewController::tableViewCellNibToRegister() {
    CriteriaTableViewCell::registerNib();
    return ui::Nib::nibWithName(CriteriaTableViewCell::kNibName);
}

void CriteriaTableViewController::applyLanguage() {
    ZOVScrollViewController::applyLanguage();
    if (auto button = searchButton()) button->applyTranslationKey(kSearchKey);
}

void CriteriaTableViewController::applySkin() {
    ZOVScrollViewController::applySkin();
    // Asking for view() would load the view if it did not exist yet, so a skin change that comes
    // early skips it.
    if (isViewLoaded()) UIViewTheme::applyThemeBackgroundColorName(view(), kBackground);
    if (auto table = criteriaTableView()) UIViewTheme::applyThemeBackgroundColorName(table, kBackground);
    if (auto button = searchButton()) {
        UIViewTheme::applyThemeFontStyle(button, kButtonFontStyle, kButtonFontSize);
        UIViewTheme::applyThemeTextColorName(button, kButtonText);
        UIViewTheme::applyThemeBackgroundColorName(button, GlobalMethods::isIphoneDevice() || isRetailEdition()
                                                               ? kPhoneOrRetailButtonBackground
                                                               : kButtonBackground);
    }
}

void CriteriaTableViewController::viewWillAppear(bool animated) {
    ZOVScrollViewController::viewWillAppear(animated);
    // On a tablet an embedded screen that is not on show leaves the keyboard to the screen that is.
    if (!GlobalMethods::isIphoneDevice() && !m_isCriteriaViewVisible && criteriaDelegate())
        unRegisterKeyboardNotifications();
}

void CriteriaTableViewController::addNavigationButtons() {
    auto items = zovNavigationItem();
    items->setDelegate(std::static_pointer_cast<ZOVNavigationItemDelegate>(self()));
    // The retail edition puts search and clear in the bar and drops the button under the list. The
    // other edition keeps that button and uses the Done item, shown with the clear image, to
    // clear; its tap arrives in didDoneButtonTapped instead of the right bar button callback.
    if (isRetailEdition()) {
        items->addNavigationItemType(kItemCustomRight, kSearchKey, kSearchItemIndex);
        items->addNavigationItemType(kItemCustomRight, kClearSelectedImageName, kSearchImageGroup, kClearItemIndex);
        items->rightBarButtonEnable(false, kClearItemIndex);
        if (auto button = searchButton()) button->removeFromSuperview();
    } else {
        items->addNavigationItemType(kItemDone, kClearSelectedImageName, kSearchImageGroup, 0);
        items->rightBarButtonEnable(false, 0);
    }
    items->applyThemeTintColor(kBarTintColorIndex, kBarTintCategory);
    items->addNavigationItemType(kItemClose);
}

// ---- Criteria ----

void CriteriaTableViewController::setCriteriaMutableArray(std::shared_ptr<CriteriaArray> criteria) {
    // The array is shared with the caller, not copied, and null becomes an empty list so that
    // later code can dereference m_criteria without a check. The mandatory list is rebuilt, but
    // m_selected is only added to: entries of other columns stay.
    m_criteria = criteria ? std::move(criteria) : std::make_shared<CriteriaArray>();
    m_mandatory.clear();
    for (const auto& criterio : *m_criteria) {
        if (!criterio) continue;
        // The search by pointer keeps a criterion that is listed twice from entering the mandatory
        // list twice.
        if (criterio->isMandatory() && std::find(m_mandatory.begin(), m_mandatory.end(), criterio) == m_mandatory.end())
            m_mandatory.push_back(criterio);
        if (!criterio->valueObject().isNull()) m_selected[criterio->columnName()] = criterio;
    }
}

// Returns a copy on purpose. resetAllSelectedCriteria walks this copy while the resets erase
// entries from m_selected; walking the map itself would invalidate the iterator.
CriteriaTableViewController::CriteriaArray CriteriaTableViewController::getSelectedCriteria() const {
    CriteriaArray selected;
    selected.reserve(m_selected.size());
    for (const auto& [column, criterio] : m_selected) selected.push_back(criterio);
    return selected;
}

// Locks the given criteria to their values. One that is not locked yet takes the place of the
// listed criterion with the same column, is marked and enters the selection. One that is already
// locked skips all that and only has its dependents reset again.
void CriteriaTableViewController::setNotEditableCriteriaArray(const CriteriaArray& criteria) {
    for (const auto& given : criteria) {
        if (!given) continue;
        if (!given->isNotEditable()) {
            auto listed = std::find_if(m_criteria->begin(), m_criteria->end(), [&](const CriterioPtr& c) {
                return c && c->columnName() == given->columnName();
            });
            const bool inList = std::find(m_criteria->begin(), m_criteria->end(), given) != m_criteria->end();
            // A replacement is needed only when another object holds the column. If the given
            // criterion is itself in the list, it already has its own settings and place.
            if (listed != m_criteria->end() && !inList) {
                // This is a reference into the object the list slot points to, and the slot may be
                // its last owner. The slot must be overwritten only after the last read of the old
                // settings.
                const Criterio& old = **listed;
                // Only settings the old criterion really has are carried over. For example, an old
                // picker class replaces the given one, but an empty old picker class leaves the
                // given one as it was.
                if (!old.whereString().empty()) given->setWhereString(old.whereString());
                if (!old.relatedCriterio().empty()) given->setRelatedCriterio(old.relatedCriterio());
                if (!old.criteriaToReset().empty()) given->setCriteriaToReset(old.criteriaToReset());
                if (old.isSwitch()) given->setIsSwitch(true);
                if (!old.pickerClass().empty()) given->setPickerClass(old.pickerClass());
                *listed = given;
            }
            given->setIsNotEditable(true);
            m_selected[given->columnName()] = given;
        }
        resetRelatedCriteriaForCriterio(given, true);
    }
}

// Decides whether a criterion belongs in m_selected after a change. A switch that is off counts as
// having no value although its value object may exist; for other kinds a display text that is
// blank counts as none.
bool CriteriaTableViewController::criterioHasValue(const Criterio& criterio) {
    if (criterio.isSwitch()) return criterio.valueObject().boolValue();
    return !ns::isBlank(criterio.displayValue());
}

// ---- Table ----

std::int64_t CriteriaTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(m_criteria->size());
}

std::shared_ptr<ui::TableViewCell> CriteriaTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CriteriaTableViewCell>(
        table.dequeueReusableCell(tableViewCellIdentifierToRegister(), indexPath));
    if (!cell) return std::make_shared<ui::TableViewCell>();
    if (auto height = cell->myContentViewHeightConstraint()) height->setConstant(table.estimatedRowHeight());
    // The table and delegate are set before the model object, so that they are in place when the
    // cell binds to its criterion and redraws.
    cell->setContainerTableView(std::static_pointer_cast<ui::TableView>(table.shared_from_this()));
    cell->setCriterioCellDelegate(std::static_pointer_cast<CriteriaTableViewCellDelegate>(self()));
    bool isOpenRow = false;
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_criteria->size()) {
        cell->setModelObject(ns::Value((*m_criteria)[static_cast<std::size_t>(indexPath.row)]));
        isOpenRow = indexPathText(indexPath) == m_selectedIndexPathString;
    }
    // A reused cell may still carry the open area of the row it showed before. It is closed here
    // without animation unless it now stands for the remembered open row.
    if (!isOpenRow && cell->isMoreInfoButtonSelected()) cell->applyMoreInfoSelection(false, false);
    return cell;
}

ui::Float CriteriaTableViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) { return 0; }

ui::Float CriteriaTableViewController::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) {
    return kFooterHeight;
}

ui::Float CriteriaTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return ui::TableViewAutomaticDimension;
}

// Looks the criterion up by pointer, not by column, and places it in section 0: the third one
// gives row 2. Null is refused explicitly because it could otherwise match an empty entry in the
// list.
std::optional<ns::IndexPath> CriteriaTableViewController::getIndexPathForCriterio(const CriterioPtr& criterio) {
    auto found = std::find(m_criteria->begin(), m_criteria->end(), criterio);
    if (!criterio || found == m_criteria->end()) return std::nullopt;
    return ns::IndexPath::forRow(static_cast<std::int64_t>(found - m_criteria->begin()), 0);
}

std::shared_ptr<CriteriaTableViewCell> CriteriaTableViewController::visibleCellForCriterio(
    const CriterioPtr& criterio) const {
    auto table = criteriaTableView();
    // The row as the screen places it (a subclass may show its criteria in several sections).
    const auto path = const_cast<CriteriaTableViewController*>(this)->getIndexPathForCriterio(criterio);
    if (!table || !path) return nullptr;
    // The table hands out cells only for rows on screen, so the result is null for a row that is
    // scrolled away, and callers must expect that.
    return std::dynamic_pointer_cast<CriteriaTableViewCell>(table->cellForRowAtIndexPath(*path));
}

// An empty update block makes the table measure its row heights again without reloading the cells,
// so a row can grow or shrink around a changed value.
void CriteriaTableViewController::emptyTableUpdates() {
    if (auto table = criteriaTableView()) {
        table->beginUpdates();
        table->endUpdates();
    }
}

// ---- Rows ----

void CriteriaTableViewController::criteriaTableViewCellDidReturnKeySearchTapped(CriteriaTableViewCell& cell) {
    didSearchButtonTapped(cell.shared_from_this());
}

bool CriteriaTableViewController::criteriaTableViewCellShouldBeginEditing(CriteriaTableViewCell&) { return true; }

void CriteriaTableViewController::criteriaTableViewCellWillBeginEditing(CriteriaTableViewCell& cell, bool willEdit) {
    // False means that the row's text view will not be edited, because the edit was blocked or the
    // value is chosen in some other way, so a keyboard left from another row is put away.
    if (!willEdit) {
        checkAndHideKeyboard();
        return;
    }
    m_curCriterio = cell.criterio();
    keyboardWillBeShownFrom(std::static_pointer_cast<ui::View>(cell.criterioTextView()),
                            std::static_pointer_cast<ui::View>(cell.shared_from_this()));
    closeOpenRow();
}

void CriteriaTableViewController::criteriaTableViewCellDidEndEditingCriterio(CriteriaTableViewCell& cell,
                                                                             const CriterioPtr& criterio) {
    if (criterio) {
        // With a value, the criterion is stored and its dependents are cleared. Each cleared
        // dependent that a row shows reports back here without a value and takes the other branch,
        // which resets nothing further. That is why two criteria that reset each other do not
        // loop.
        if (criterioHasValue(*criterio)) {
            m_selected[criterio->columnName()] = criterio;
            resetRelatedCriteriaForCriterio(criterio, true);
        } else {
            m_selected.erase(criterio->columnName());
        }
    }
    // The delegate is told after m_selected has changed, so a call to getSelectedCriteria from
    // there already sees the new state.
    if (auto d = criteriaDelegate()) d->criteriaTableViewControllerDidCriterioTableViewCellEndEditing(*this, cell);
    enableOrNotClearCriterioButton();
}

void CriteriaTableViewController::enableOrNotClearCriterioButton() {
    if (!m_shouldHaveSearchButton) return;
    // The index must match the one addNavigationButtons gave the clear item: 1 in the retail
    // edition, 0 otherwise.
    zovNavigationItem()->rightBarButtonEnable(!m_selected.empty(), isRetailEdition() ? kClearItemIndex : 0);
}

void CriteriaTableViewController::criteriaTableViewCellDidClearCriterio(CriteriaTableViewCell&,
                                                                        const CriterioPtr& criterio) {
    if (!criterio) return;
    resetSelectedCriteriaArray({criterio});
    // With false the dependents keep their values; they only lose their stored related value and
    // their data picker, so the next picker is prepared afresh.
    resetRelatedCriteriaForCriterio(criterio, false);
}

void CriteriaTableViewController::closeOpenRow() {
    // The check avoids a needless table update, and the brief switch of the global animation
    // setting, when no row is open.
    if (!m_selectedIndexPathString.empty()) resizeCellToOpenContainerViewControllerForCriterio(nullptr);
}

// Opens the given cell's row, closes the one open before, or both in one step. With "0/2" open, a
// call for row 5 closes row 2 and opens row 5, a second call for row 2 just closes it, and a null
// cell closes whatever is open.
void CriteriaTableViewController::resizeCellToOpenContainerViewControllerForCriterio(
    const std::shared_ptr<CriteriaTableViewCell>& cell) {
    auto table = criteriaTableView();
    // The old path must be read before the text is cleared two steps below, or the previously open
    // row could not be found and would stay open.
    const std::optional<ns::IndexPath> previous =
        NSIndexPathAdditions::getIndexPathFromString(m_selectedIndexPathString);
    m_selectedIndexPathString.clear();
    std::optional<ns::IndexPath> next;
    if (cell && table) {
        next = table->indexPathForCell(cell.get());
        // Asking for the row that is already open means closing it, so there is no next row and
        // the remembered text stays empty.
        if (next && previous && *next == *previous) next.reset();
        if (next) m_selectedIndexPathString = indexPathText(*next);
    }
    // This stays null when the open row has scrolled off screen. Its cell is then closed on reuse,
    // when tableViewCellForRowAtIndexPath finds that it is not the open row.
    std::shared_ptr<CriteriaTableViewCell> previousCell;
    if (previous && table)
        previousCell = std::dynamic_pointer_cast<CriteriaTableViewCell>(table->cellForRowAtIndexPath(*previous));
    // Closing alone happens at once; opening another row animates.
    const bool animations = ui::View::areAnimationsEnabled();
    // The setting is global to all views, hence the saved value that is put back after the update.
    // Both area changes lie inside one update block so that the table lays them out as a single
    // change.
    ui::View::setAnimationsEnabled(next.has_value());
    if (table) table->beginUpdates();
    if (previousCell) previousCell->applyMoreInfoSelection(false);
    if (next && cell) cell->applyMoreInfoSelection(true, false);
    if (table) table->endUpdates();
    ui::View::setAnimationsEnabled(animations);
}

void CriteriaTableViewController::criteriaTableViewCellPushViewControllerWithCriterio(CriteriaTableViewCell&,
                                                                                      const CriterioPtr& criterio) {
    closeOpenRow();
    // Set before the push because the picker's answer is applied to curCriterio().
    m_curCriterio = criterio;
    auto screen = prepareViewControllerToPuchForCriterio(criterio);
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    // A second tap while the picker is already on top pushes nothing.
    if (auto top = navigation->topViewController(); top && typeid(*top) == typeid(*screen)) return;
    navigation->pushViewController(screen, true);
}

std::shared_ptr<ui::ViewController> CriteriaTableViewController::prepareViewControllerToPuchForCriterio(
    const CriterioPtr& criterio) {
    // Without a picker class there is no screen to show; the caller takes null as nothing to push.
    if (!criterio || criterio->pickerClass().empty()) return nullptr;
    if (criterio->pickerClass() == Criterio::kPickerDatePeriod) {
        auto filter = FilterViewController::newFromXib<FilterViewController>();
        if (!filter) return nullptr;
        filter->enablePeriodsFilterAtSection(0, kPeriodGroup, false);
        filter->addDelegate(self());
        filter->setEnableListMode(true);
        filter->setMainTitle(kPeriodTitleKey);
        // Marks the period chosen earlier. The filter has its own period objects, so the match is
        // by codeid, and a custom range first copies its two dates into the filter's object before
        // that object is selected.
        if (auto chosen = criterio->valueObject().objectAs<SelectPeriodObject>()) {
            for (const auto& entry : filter->getPeriodsFilterArray().value_or(FilterArray{})) {
                auto period = std::dynamic_pointer_cast<SelectPeriodObject>(entry);
                if (!period || period->codeid() != chosen->codeid()) continue;
                if (period->isCustomPeriod() && chosen->isCustomPeriod())
                    period->applyCustomValuesFromDate(chosen->fromDate(), chosen->toDate());
                filter->applySelectedFilterArray({period}, 0);
                break;
            }
        }
        return filter;
    }
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    if (!list) return nullptr;
    list->setModelDataPickerDelegate(self());
    list->setShouldShowHideSearchForResultsCount(true);
    // The list takes its preselection as an array, whatever the criterion holds: a single value X
    // becomes [X], an array is copied as it is, and null gives an empty array.
    auto preselected = std::make_shared<ns::Array>();
    const ns::Value& chosen = criterio->valueObject();
    if (chosen.isArray()) {
        *preselected = chosen.array();
    } else if (!chosen.isNull()) {
        preselected->push_back(chosen);
    }
    // The current value of the related criterion is handed over before modelDataPicker() is called
    // below, so that a picker made at that point can take it into account.
    if (!criterio->relatedCriterio().empty()) {
        if (auto related = m_selected.find(criterio->relatedCriterio()); related != m_selected.end() && related->second)
            criterio->setRelatedCriterioValue(related->second->value());
    }
    list->setAllowsMultipleSelection(criterio->multiselect() != 0);
    list->setNumOfItemsToSelect(criterio->multiselect_numofvalues());
    list->setSelectedItemsArray(preselected);
    list->setModelDataPicker(criterio->modelDataPicker());
    return list;
}

// ---- Picked values ----

void CriteriaTableViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(
    ModelDataPickerViewController&, ns::Array selection) {
    applyValueObjectToSelectedCriterioFromArray(selection);
}

void CriteriaTableViewController::filterViewControllerDidSelectFilterObject(FilterViewController&,
                                                                            const ModelDataPickerObject::Ptr& value,
                                                                            std::uint64_t) {
    auto period = std::dynamic_pointer_cast<SelectPeriodObject>(value);
    auto criterio = curCriterio();
    // A custom period needs its dates first, so a tap on it neither sets a value nor leaves the
    // screen; it arrives later through filterViewControllerDidApplyFilterDictionary. Other periods
    // are complete at once and return the user to the list.
    if (!period || period->isCustomPeriod() || !criterio) return;
    criterio->setValueObject(ns::Value(period));
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void CriteriaTableViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                               const FilterDictionary& current,
                                                                               const FilterDictionary&) {
    auto criterio = curCriterio();
    // Key 0 is the section under which prepareViewControllerToPuchForCriterio enabled the periods.
    // Only the first entry is used, since a criterion holds one period.
    auto first = current.find(0);
    if (!criterio || first == current.end() || first->second.empty()) return;
    criterio->setValueObject(ns::Value(first->second.front()));
}

void CriteriaTableViewController::applyValueObjectToSelectedCriterioFromArray(const ns::Array& entries) {
    applyValueObjectToSelectedCriterioFromArray(entries, true);
}

void CriteriaTableViewController::applyValueObjectToSelectedCriterioFromArray(const ns::Array& entries,
                                                                              bool countCheck) {
    // An empty selection leaves the old value in place; clearing goes through
    // resetSelectedCriteriaArray.
    if (entries.empty()) return;
    auto criterio = curCriterio();
    if (criterio) {
        // One picked entry is stored bare, so [X] becomes X, while [X, Y] stays an array. With
        // countCheck false even a single entry stays wrapped as [X].
        criterio->setValueObject(entries.size() == 1 && countCheck ? entries.front() : ns::Value(entries));
        if (auto cell = visibleCellForCriterio(criterio)) cell->setModelObject(ns::Value(criterio));
    }
    emptyTableUpdates();
}

// ---- Clearing and related criteria ----

void CriteriaTableViewController::resetAllSelectedCriteria() {
    checkAndHideKeyboard();
    closeOpenRow();
    resetSelectedCriteriaArray(getSelectedCriteria());
    // Locked criteria survive the reset and stay in m_selected, so the clear button can remain
    // enabled afterwards.
    enableOrNotClearCriterioButton();
}

void CriteriaTableViewController::resetSelectedCriteriaArray(const CriteriaArray& criteria) {
    for (const auto& criterio : criteria) {
        if (!criterio || criterio->isNotEditable()) continue;
        // Setting null makes the row that shows the criterion report the change, and
        // criteriaTableViewCellDidEndEditingCriterio then removes it from m_selected.
        criterio->setValueObject(ns::Value());
        criterio->setModelDataPicker(nullptr);
        // A criterion that no row shows any more has nobody to report its change: it leaves the selection here.
        if (!criterio->delegate()) m_selected.erase(criterio->columnName());
    }
}

// Handles the criteria that depend on this one. With removeRelatedSelected those that have a value
// are cleared first; in both cases their related value and data picker are dropped afterwards.
void CriteriaTableViewController::resetRelatedCriteriaForCriterio(const CriterioPtr& criterio,
                                                                  bool removeRelatedSelected) {
    if (!criterio || criterio->criteriaToReset().empty()) return;
    if (removeRelatedSelected) {
        CriteriaArray dependents;
        for (const auto& column : criterio->criteriaToReset()) {
            if (auto found = m_selected.find(column); found != m_selected.end() && found->second)
                dependents.push_back(found->second);
        }
        resetSelectedCriteriaArray(dependents);
    }
    resetRelatedCriteriaValuesForCriterio(criterio);
}

void CriteriaTableViewController::resetRelatedCriteriaValuesForCriterio(const CriterioPtr& criterio) {
    if (!criterio) return;
    const std::set<std::string> columns(criterio->criteriaToReset().begin(), criterio->criteriaToReset().end());
    for (const auto& dependent : *m_criteria) {
        if (!dependent || dependent->isNotEditable() || !columns.count(dependent->columnName())) continue;
        // If criterion A lists B and C to reset but only B names A as its related criterion, then
        // B's related value is emptied while C's is left alone. Both lose their data picker.
        if (dependent->relatedCriterio() == criterio->columnName()) dependent->setRelatedCriterioValue(std::string());
        dependent->setModelDataPicker(nullptr);
    }
}

// ---- Mandatory criteria and the search ----

bool CriteriaTableViewController::allMandatoryCriteriaHasValue() { return checkCriteriaHasValue(m_mandatory); }

bool CriteriaTableViewController::checkCriteriaHasValue(const CriteriaArray& criteria) {
    bool allSet = true;
    CriterioPtr offScreen;
    auto table = criteriaTableView();
    for (const auto& criterio : criteria) {
        // The test is for a null value object, unlike criterioHasValue: a switch set to off passes
        // here as long as it has a value object. The loop goes on after the first gap so that
        // several visible rows can show their alert.
        if (!criterio || !criterio->valueObject().isNull()) continue;
        allSet = false;
        auto path = getIndexPathForCriterio(criterio);
        if (!table || !path) continue;
        const ui::Rect row = table->rectForRowAtIndexPath(*path);
        const ui::Rect visible = table->bounds();
        // The table's bounds start at its scroll offset, so both rectangles use the same
        // coordinates. With 100 to 500 visible, a row from 480 to 540 counts as off screen because
        // 540 lies past 500.
        const bool wholly = row.minY() >= visible.minY() && row.maxY() <= visible.maxY();
        if (wholly) {
            if (auto cell = std::dynamic_pointer_cast<CriteriaTableViewCell>(table->cellForRowAtIndexPath(*path))) {
                cell->showAlertLabelForRequiredFied(true);
                // An alert the user can already see makes scrolling to a gap found earlier
                // unnecessary.
                offScreen.reset();
            }
        } else if (!offScreen) {
            offScreen = criterio;
        }
    }
    if (offScreen && table) {
        // The dereference holds because offScreen is only set once a path was found for it, and
        // the list has not changed since.
        const auto path = *getIndexPathForCriterio(offScreen);
        // The completion runs after the scroll, when the screen may be closed or the criterion
        // replaced, so it keeps neither alive and does nothing if one is gone.
        std::weak_ptr<CriteriaTableViewController> weak = self();
        std::weak_ptr<Criterio> weakCriterio = offScreen;
        ui::View::animate(
            kScrollToMandatoryDuration,
            [table, path] { table->scrollToRow(path, ui::TableViewScrollPosition::None, false); },
            [weak, weakCriterio](bool) {
                auto screen = weak.lock();
                auto criterio = weakCriterio.lock();
                if (!screen || !criterio) return;
                // The rows scrolled in are made at the list's next layout.
                if (auto list = screen->criteriaTableView()) list->layoutIfNeeded();
                if (auto cell = screen->visibleCellForCriterio(criterio)) cell->showAlertLabelForRequiredFied(true);
            });
    }
    return allSet;
}

void CriteriaTableViewController::didSearchButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Keyboard and open area go first because the mandatory check measures rows against the
    // visible part of the list, and both affect that layout.
    checkAndHideKeyboard();
    closeOpenRow();
    // With nothing selected and empty searches not allowed, the check on the right is not reached,
    // so the tap shows no alerts either.
    if ((!m_selected.empty() || m_enableSearchForEmptyCriteria) && allMandatoryCriteriaHasValue())
        criteriaTableViewControllerDidSearchButtonTapped(sender);
}

void CriteriaTableViewController::criteriaTableViewControllerDidSearchButtonTapped(
    const std::shared_ptr<ns::Object>& sender) {
    // The delegate is called before the screen is dismissed, so it can still read the chosen
    // criteria from it. The sender may be null, as it is for a tap on the bar's search item.
    if (auto d = criteriaDelegate()) d->didCriteriaSearchButtonTapped(sender);
    if (m_shouldCloseOnSearch) dismissViewControllerAnimated(true, nullptr);
}

void CriteriaTableViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (!isRetailEdition()) resetAllSelectedCriteria();
}

void CriteriaTableViewController::navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods&,
                                                                                const std::shared_ptr<ns::Object>&,
                                                                                std::uint64_t index) {
    if (index == kSearchItemIndex) {
        didSearchButtonTapped(nullptr);
    } else if (index == kClearItemIndex) {
        resetAllSelectedCriteria();
    }
}

// ---- Visibility ----

void CriteriaTableViewController::setIsCriteriaViewVisible(bool visible) {
    m_isCriteriaViewVisible = visible;
    const bool tablet = !GlobalMethods::isIphoneDevice();
    if (visible) {
        // A user change noted while the screen was hidden is handled only now, and the flag is
        // cleared so that it is handled once.
        if (m_hasChangedUser) {
            checkAndUpdateForUserChanges();
            m_hasChangedUser = false;
        }
        if (tablet) registerKeyboardNotifications();
        return;
    }
    checkAndHideKeyboard();
    auto navigation = navigationController();
    // Leaves a picker that was pushed over this screen when the screen is hidden. A screen
    // embedded in a parent skips this and leaves the navigation stack alone.
    if (navigation && navigation->topViewController().get() != this && !parentViewController())
        navigation->popViewControllerAnimated(true);
    if (tablet) unRegisterKeyboardNotifications();
}
