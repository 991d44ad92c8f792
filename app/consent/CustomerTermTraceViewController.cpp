/*
 * Lists a customer's recorded consent changes in a table and opens the details of a tapped row.
 * The rows are fetched once on a background queue and come back through didLoadTraces on the main
 * queue, which stores them and reloads the table. Three fields steer this: the optional row array
 * tells "not loaded" from "loaded but empty", the loading flag stops a second request, and the
 * generation number ties an answer to the customer it was asked for. The table gets its data
 * source and the first load only when the screen is about to appear, so a customer set earlier
 * costs no request.
 */
#include "consent/CustomerTermTraceViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerTermTraceDetailsViewController.h"
#include "consent/CustomerTermTraceTableViewCell.h"
#include "ns/Dispatch.h"
#include "records/Customer.h"
#include "records/CustomerTermTrace.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kTraceTitleKey = "labelTitleCustomerTermTrace";
constexpr const char* kTraceErrorTitleKey = "customerTermTraceErrorTitle";
constexpr const char* kHeaderBackgroundColor = "tableHeaderListBackgroundColor";
constexpr const char* kPhoneBorderColor = "lightBorderColor";
constexpr std::int64_t kPhoneBorderLayerTheme = 14;
// On a phone the rows start one point under the bar and fill the screen's width.
constexpr double kPhoneTop = 1.0;

// A missing customer and a code that is not a string both give the empty string, which
// loadCustomerTermTraceArray takes as "nothing to ask for".
std::string customerCodeOf(const std::shared_ptr<Customer>& customer) {
    if (!customer) return {};
    const ns::Value& code = customer->code();
    return code.isString() ? code.stringValue() : std::string();
}

}  // namespace

// ---- The scene's nib: a container with the header strip over the list. ----

struct CustomerTermTraceViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<CustomerTermTraceViewController>(owner);
        // The outlets are private fields of the screen, so an owner of another class gets no views
        // at all.
        if (!screen) return {};
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 600, 500));
        auto container = ui::View::create<ZOVView>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(container);
        auto header = ui::View::create<ZOVView>();
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        // A phone sets the strip's height to 0 in viewDidLoad; clipping keeps content from being
        // drawn outside a strip of that height.
        header->setClipsToBounds(true);
        container->addSubview(header);
        auto table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(table);
        const auto& guide = root->safeAreaLayoutGuide();
        auto top = container->topAnchor().constraintEqualToAnchor(guide->topAnchor());
        // Bottom and trailing are written from the guide to the container, so a positive constant
        // on any of the four edges moves the container inwards. Keep that direction when changing
        // one, because viewDidLoad sets their constants.
        auto bottom = guide->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor());
        auto leading = container->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor());
        auto trailing = guide->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor());
        auto height = header->heightAnchor().constraintEqualToConstant(CustomerTermTraceViewController::kHeaderHeight);
        ui::LayoutConstraint::activateConstraints({
            top,
            bottom,
            leading,
            trailing,
            height,
            header->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
            table->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
        });
        // The screen's outlets are weak: the view tree keeps the strip and the table alive, and
        // readers must lock them and allow for null.
        screen->m_headerContainerView = header;
        screen->m_termTraceTableView = table;
        screen->m_headerHeight = height;
        screen->m_top = top;
        screen->m_bottom = bottom;
        screen->m_leading = leading;
        screen->m_trailing = trailing;
        return {root};
    }
};

namespace {
// Initialising this constant runs the registration when the library loads, before anyone asks the
// storyboard for the screen.
const bool kCustomerTermTraceViewControllerScreensRegistered =
    (CustomerTermTraceViewController::registerScreens(), true);
}  // namespace

void CustomerTermTraceViewController::registerScreens() {
    // The function-local static makes later calls harmless: the nibs and the scene are registered
    // once, however often registerScreens is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &CustomerTermTraceViewControllerNib::build);
        CustomerTermTraceTableViewCell::registerNibs();
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<CustomerTermTraceViewController>();
            // The nib name has to be set before the view is loaded, since it decides which
            // registered builder supplies the views and fills the outlets.
            screen->setNibName(kSceneNibName);
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kCustomerTermTraceViewControllerScreensRegistered;
}

CustomerTermTraceViewController::CustomerTermTraceViewController() = default;
CustomerTermTraceViewController::~CustomerTermTraceViewController() = default;

// ---- Customer and rows ----

void CustomerTermTraceViewController::setCustomer(const std::shared_ptr<Customer>& customer) {
    ZOVCustomerViewController::setCustomer(customer);
    m_customer = customer;
    // Resetting to "absent" rather than to an empty list matters: loadCustomerTermTraceArray
    // returns early as soon as the array holds a value, even one without rows.
    m_customerTermTraceArray.reset();
    // A load still running is for the customer before: its answer is dropped.
    ++m_generation;
    // The old request cannot be stopped, so its flag and its progress indicator are cleared here.
    // Otherwise the load below would return early, and didLoadTraces, which drops the old answer
    // before touching either, would never clear them.
    if (m_loading) {
        m_loading = false;
        if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
    }
    // Before the first appearance the customer is only remembered; viewWillAppearForFirstTime
    // starts the load.
    if (!didAppearedOnce()) return;
    loadCustomerTermTraceArray();
    // Shows the emptied list at once, so the rows of the previous customer do not stay on screen
    // while the new ones load.
    if (auto table = termTraceTableView()) table->reloadData();
}

void CustomerTermTraceViewController::loadCustomerTermTraceArray() {
    // After a failed load the array is still absent and the flag is cleared, so a further call
    // asks the server again; after an answer without rows it does not.
    if (m_customerTermTraceArray || m_loading) return;
    const std::string code = customerCodeOf(m_customer);
    if (code.empty()) return;
    m_loading = true;
    if (isViewLoaded()) ZOVProgressHUD::showWithStatus(consenthelpers::kLoadingProgressKey, view());
    // The number is captured by value. If the customer changes from generation 3 to 4 during the
    // request, the answer still carries 3 and didLoadTraces ignores it.
    const std::uint64_t generation = m_generation;
    // The request holds the screen weakly, so closing the screen does not wait for the server; the
    // answer then finds nothing to lock and is discarded.
    std::weak_ptr<CustomerTermTraceViewController> weak =
        std::static_pointer_cast<CustomerTermTraceViewController>(shared_from_this());
    // The report is a blocking web request: never on the main thread.
    ns::dispatchAsync(ns::globalQueue(), [weak, generation, code] {
        ns::Error error;
        Traces traces = CustomerTermTrace::getCustomerTermTraceForCustomer(code, &error);
        // Fields and views are touched only after this hop back to the main queue. The lambda is
        // mutable so that the rows can be moved on instead of copied.
        ns::dispatchAsync(ns::mainQueue(), [weak, generation, traces = std::move(traces), error]() mutable {
            if (auto self = weak.lock()) self->didLoadTraces(generation, std::move(traces), error);
        });
    });
}

void CustomerTermTraceViewController::didLoadTraces(std::uint64_t generation, Traces traces, const ns::Error& error) {
    // This test must stay first: by now the loading flag and the progress indicator may belong to
    // a newer request, and clearing them would hide that load and allow a second one beside it.
    if (generation != m_generation) return;
    m_loading = false;
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
    // On an error the rows passed in are ignored and the array stays absent, so the table keeps
    // showing no rows.
    if (error.isSet()) {
        AlertControllerMethods::showAlertWithTitle(kTraceErrorTitleKey, error.localizedDescription(),
                                                   std::static_pointer_cast<ui::ViewController>(shared_from_this()));
        return;
    }
    // The array is filled before the reload because the data source methods read it directly.
    m_customerTermTraceArray = std::move(traces);
    if (auto table = termTraceTableView()) table->reloadData();
}

// ---- Life cycle ----

void CustomerTermTraceViewController::viewDidLoad() {
    ZOVCustomerViewController::viewDidLoad();
    zovNavigationItem()->applyNavigationTitle(kTraceTitleKey);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    auto table = termTraceTableView();
    if (GlobalMethods::isIphoneDevice()) {
        // The phone has no column header: viewWillAppearForFirstTime builds none there, and height
        // 0 lets the table start at the container's top.
        if (auto c = m_headerHeight.lock()) c->setConstant(0);
        if (auto c = m_top.lock()) c->setConstant(kPhoneTop);
        for (const auto& weak : {m_bottom, m_leading, m_trailing})
            if (auto c = weak.lock()) c->setConstant(0);
    }
    if (!table) return;
    // Either nib is registered under the same identifier, so tableViewCellForRowAtIndexPath needs
    // no device check of its own.
    table->registerNib(GlobalMethods::isIphoneDevice() ? CustomerTermTraceTableViewCell::kPhoneNibName
                                                       : CustomerTermTraceTableViewCell::kNibName,
                       kCellIdentifier);
    table->hideEmptyCells();
    // Rows size themselves to their status text; the estimate stands in for rows that have not
    // been measured yet.
    table->setEstimatedRowHeight(kEstimatedRowHeight);
    table->setRowHeight(ui::TableViewAutomaticDimension);
}

void CustomerTermTraceViewController::viewWillAppearForFirstTime() {
    ZOVCustomerViewController::viewWillAppearForFirstTime();
    if (!GlobalMethods::isIphoneDevice()) {
        auto header =
            ZOVTableViewCell::newFromXibName<CustomerTermTraceTableViewCell>(CustomerTermTraceTableViewCell::kNibName);
        auto strip = headerContainerView();
        auto main = header ? header->mainView() : nullptr;
        // Without a strip or a main view the header is skipped and the list works without
        // captions.
        if (strip && main) {
            // The captions are set while the view still sits in its cell; only then is it moved to
            // the strip. The local pointer keeps it alive between the removal and the adding.
            header->loadAsHeader();
            main->removeFromSuperview();
            main->setTranslatesAutoresizingMaskIntoConstraints(false);
            strip->addSubview(main);
            ui::LayoutConstraint::activateConstraints({
                main->topAnchor().constraintEqualToAnchor(strip->topAnchor()),
                main->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor()),
                strip->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                strip->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            });
            // The strip owns just the main view, and the cell refers to it weakly. Holding the
            // cell here keeps it alive after its view has moved.
            m_headerCell = header;
        }
    }
    // The load returns at once, so the reload below normally shows an empty table; didLoadTraces
    // reloads it when the rows arrive.
    loadCustomerTermTraceArray();
    if (auto table = termTraceTableView()) {
        auto self = shared_from_this();
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self));
        table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self));
        table->reloadData();
    }
}

// ---- Table ----

std::int64_t CustomerTermTraceViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return m_customerTermTraceArray ? static_cast<std::int64_t>(m_customerTermTraceArray->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerTermTraceViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<CustomerTermTraceTableViewCell>(cell);
    // The bounds test covers a reload that finds fewer rows, or none, after a change of customer.
    if (row && m_customerTermTraceArray && indexPath.row >= 0 &&
        static_cast<std::size_t>(indexPath.row) < m_customerTermTraceArray->size()) {
        // The customer goes in before the trace, because the cell builds its status text for the
        // customer it holds at that moment.
        row->setCustomer(m_customer);
        row->setCustomerTermTrace((*m_customerTermTraceArray)[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

ui::Float CustomerTermTraceViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return ui::TableViewAutomaticDimension;
}

void CustomerTermTraceViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    // A tap can arrive after setCustomer has dropped the rows, so the index is checked again here.
    if (!m_customerTermTraceArray || indexPath.row < 0 ||
        static_cast<std::size_t>(indexPath.row) >= m_customerTermTraceArray->size())
        return;
    const auto& trace = (*m_customerTermTraceArray)[static_cast<std::size_t>(indexPath.row)];
    // The details are found by class name; phones name a class that this system does not define, so a tap there
    // opens nothing.
    const ns::Class* cls =
        ns::Class::named(GlobalMethods::isIphoneDevice() ? kPhoneDetailsClassName : kDetailsClassName);
    if (!cls) return;
    auto details = std::dynamic_pointer_cast<CustomerTermTraceDetailsViewController>(cls->create());
    auto navigation = navigationController();
    if (!details || !navigation) return;
    // The row is handed over before the push, so the details screen has it when its view loads.
    // That screen holds it weakly; the array here is what keeps it alive.
    details->setCustomerTermTrace(trace);
    navigation->pushViewController(details, true);
}

// ---- Skin ----

void CustomerTermTraceViewController::applySkin() {
    ZOVCustomerViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), consenthelpers::kEditBackgroundColor);
    UIViewTheme::applyThemeBackgroundColorName(headerContainerView(), kHeaderBackgroundColor);
    if (GlobalMethods::isIphoneDevice())
        UIViewTheme::applyLayerThemeWithColorThemeName(view(), kPhoneBorderLayerTheme, kPhoneBorderColor);
}

const ns::Class& CustomerTermTraceViewController::objectClass() const { return staticClass(); }

const ns::Class& CustomerTermTraceViewController::staticClass() {
    // The factory goes through the storyboard, so an instance created from its class name gets the
    // same nib and set-up as one opened directly.
    static const ns::Class cls(kClassName, &ZOVCustomerViewController::staticClass(),
                               [] { return ZOVViewController::newFromStoryboard<CustomerTermTraceViewController>(); });
    return cls;
}
