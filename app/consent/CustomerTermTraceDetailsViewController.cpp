/*
 * Shows the answers of one consent change as a table with one row per text found.
 * setCustomerTermTrace does the real work: it has itemsForTrace build the items at once, and the
 * table callbacks afterwards only read that array. The nib builder supplies the table and
 * viewDidLoad connects it, so the trace may be set before or after the view loads. The array is a
 * snapshot: a later change to the trace or the language reaches the list only when the setter is
 * called again.
 */
#include "consent/CustomerTermTraceDetailsViewController.h"

#include <array>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerTermTraceDetailsTableViewCell.h"
#include "records/Customer.h"
#include "records/CustomerTermTrace.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermParam.h"
#include "records/TermVariable.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kListBackgroundColor = 5;
constexpr std::array<int, 3> kVariableNumbers{1, 2, 3};

// Wraps a text and its answer for the cell. An answer that is not a number leaves codeid unset, so
// the row shows the text without a status.
std::shared_ptr<ModelDataPickerObject> item(const std::shared_ptr<ns::Object>& object, const ns::Value& answer) {
    auto made = ModelDataPickerObject::create();
    made->setObject(ns::Value(object));
    if (answer.isNumber()) made->setCodeid(answer.integerValue());
    return made;
}

}  // namespace

// ---- The nib: the list over the whole view. ----

struct CustomerTermTraceDetailsViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        // The owner has to be this screen, because the table is stored in its private field; for
        // another owner the nib yields no views.
        auto screen = std::dynamic_pointer_cast<CustomerTermTraceDetailsViewController>(owner);
        if (!screen) return {};
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 600, 500));
        auto table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(table);
        const auto& guide = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            table->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            guide->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            guide->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
        });
        // The screen holds the table weakly. The root view owns it as a subview, so the table
        // lives as long as it stays in that view.
        screen->m_tableView = table;
        return {root};
    }
};

namespace {
// Initialising this constant runs the registration at load time; the comma expression only
// supplies the value true.
const bool kCustomerTermTraceDetailsViewControllerScreensRegistered =
    (CustomerTermTraceDetailsViewController::registerScreens(), true);
}  // namespace

void CustomerTermTraceDetailsViewController::registerScreens() {
    // The local static makes the registration run once, however often the function is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kClassName, &CustomerTermTraceDetailsViewControllerNib::build);
        // The row's nib is registered here too, so that viewDidLoad can hand its name to the
        // table.
        CustomerTermTraceDetailsTableViewCell::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kCustomerTermTraceDetailsViewControllerScreensRegistered;
}

// ---- Items ----

void CustomerTermTraceDetailsViewController::setCustomerTermTrace(const std::shared_ptr<CustomerTermTrace>& trace) {
    m_customerTermTrace = trace;
    // The language is read here, once for all the items. A null trace leaves an empty list.
    m_termVariablesArray = trace ? itemsForTrace(*trace, currentLanguage()) : Items{};
    // Before the view loads there is no table to reload; the data source set in viewDidLoad then
    // reads the array built here.
    if (auto table = termTraceDetailsTableView()) table->reloadData();
}

CustomerTermTraceDetailsViewController::Items CustomerTermTraceDetailsViewController::itemsForTrace(
    const CustomerTermTrace& trace, const std::string& language) {
    // The order of the push_back calls is the order of the rows on screen.
    Items items;
    if (const std::string code = trace.term_loyalty_policy().string(); !code.empty())
        if (auto loyalty = TermLoyaltyPolicy::getTermLoyaltyPolicyForCode(code, language))
            items.push_back(item(loyalty, trace.accepted_loyalty()));
    // Unlike the loyalty lookup above, this one takes no language: the term comes from the cache
    // as it is held there.
    if (const std::string code = trace.term().string(); !code.empty())
        if (auto term = Term::cachedTermForCode(code)) items.push_back(item(term, trace.accepted_term()));

    // The variables the change was asked under come with the row; a row without any (one read from the local
    // table, which does not keep them) falls back to the customer's current parameterisation.
    std::array<std::string, 3> codes;
    bool rowHasCodes = false;
    for (int n : kVariableNumbers) {
        // Numbers run from 1 and the array from 0, so term_variable1 goes to codes[0].
        codes[n - 1] = trace.valueForKey("term_variable" + std::to_string(n)).string();
        // One code is enough to count the row as having its own. With codes "A", "" and "", an
        // answer to variable 2 is left out below and is not paired with a code from the current
        // parameterisation.
        rowHasCodes = rowHasCodes || !codes[n - 1].empty();
    }
    const bool anyAnswer = !trace.accepted_variable1().isNull() || !trace.accepted_variable2().isNull() ||
                           !trace.accepted_variable3().isNull();
    // Without an answer the loop below would skip all three variables, so the customer lookup is
    // not worth making.
    if (!rowHasCodes && anyAnswer) {
        auto customer = Customer::cachedCustomer(trace.customer().string());
        // An unknown customer gives a null param; the codes then stay empty and no variable is
        // listed.
        auto param = customer ? TermParam::cachedTermParamForClubAndStoreCode(customer->getMainClub(),
                                                                              customer->initialstore().string())
                              : nullptr;
        if (param)
            for (int n : kVariableNumbers)
                codes[n - 1] = param->valueForKey("term_variable" + std::to_string(n)).string();
    }
    const std::string selected = SettingsBundle::languageSelection().string();
    for (int n : kVariableNumbers) {
        const ns::Value answer = trace.valueForKey("accepted_variable" + std::to_string(n));
        const std::string& code = codes[n - 1];
        // Null means not answered, while 0 is an answer. With codes "A", "B", "C" and answers 1,
        // null, 0, the list gets A with 1 and C with 0.
        if (answer.isNull() || code.empty()) continue;
        // The cached lookup takes no language, so it is used only when the wanted language is the
        // selected one; otherwise the language is passed explicitly.
        auto variable = language == selected ? TermVariable::getCachedTermVariableForCode(code)
                                             : TermVariable::getTermVariableForCode(code, language);
        if (variable) items.push_back(item(variable, answer));
    }
    return items;
}

// ---- Life cycle ----

void CustomerTermTraceDetailsViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    zovNavigationItem()->applyNavigationTitle(consenthelpers::kTermsAndSignatureTitleKey);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack);
    auto table = termTraceDetailsTableView();
    if (!table) return;
    table->hideEmptyCells();
    // The identifier must be registered before the table asks for a row, since
    // tableViewCellForRowAtIndexPath dequeues by it. This is why the data source is set last.
    table->registerNib(CustomerTermTraceDetailsTableViewCell::kNibName, kCellIdentifier);
    table->setEstimatedRowHeight(kEstimatedRowHeight);
    // Row heights follow from each cell's constraints, because the short texts differ in length;
    // the estimate stands in until a row is measured.
    table->setRowHeight(ui::TableViewAutomaticDimension);
    // The shared pointer is of a base type that does not know the table interfaces, hence the
    // dynamic casts.
    auto self = shared_from_this();
    table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self));
}

// ---- Table ----

std::int64_t CustomerTermTraceDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(m_termVariablesArray.size());
}

std::shared_ptr<ui::TableViewCell> CustomerTermTraceDetailsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<CustomerTermTraceDetailsTableViewCell>(cell);
    // The sign is tested before the cast to an unsigned type. A row outside the array, or a cell
    // of another class, is returned as dequeued, without being filled.
    if (row && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_termVariablesArray.size()) {
        row->setParentViewController(std::static_pointer_cast<ZOVViewController>(shared_from_this()));
        row->setTermVariableModelObject(m_termVariablesArray[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

ui::Float CustomerTermTraceDetailsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return ui::TableViewAutomaticDimension;
}

void CustomerTermTraceDetailsViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColor(termTraceDetailsTableView(), kListBackgroundColor);
}

const ns::Class& CustomerTermTraceDetailsViewController::objectClass() const { return staticClass(); }

const ns::Class& CustomerTermTraceDetailsViewController::staticClass() {
    // The class object is built on the first call, which registerScreens makes at load; its
    // factory creates the screen from the nib.
    static const ns::Class cls(kClassName, &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<CustomerTermTraceDetailsViewController>(); });
    return cls;
}
