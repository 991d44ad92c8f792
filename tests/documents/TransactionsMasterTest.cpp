// The document header panel and the header form over documents of the engine on a real database: what the panel
// shows per document type, the customer line driven by taps (the picker opens; the customer chosen there reaches
// the engine's header), the anonymous customer's checks, the badge; the form's rows per type, its date period in
// calendar days (also across daylight-saving changes), the rows that a preorder or the document's lines lock, the
// information status; the points display; and both screens drawn in both skins at tablet size and audited.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "DocumentsTestSupport.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/CustomerListViewController.h"
#include "documents/TransactionExchangeView.h"
#include "documents/TransactionsActionProtocol.h"
#include "documents/TransactionsLinkActivityViewController.h"
#include "documents/TransactionsMasterEditViewController.h"
#include "documents/TransactionsMasterViewController.h"
#include "ns/Calendar.h"
#include "ns/PropertyList.h"
#include "ns/TimeZone.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/Preorderdt.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace documentstest;
using ns::Value;

namespace {

constexpr double kPanelHeight = 60;

// The document screen's part: the panel in a strip at the top; taps and header changes are written down, and a
// header change goes on to the engine as the document screen passes it.
class HostScreen : public ZOVViewController, public TransactionsActionProtocol {
public:
    std::shared_ptr<TransactionsMasterViewController> panel;
    std::weak_ptr<TransactionsObject> engine;
    std::vector<std::string> heard;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        auto strip = ui::View::create<ZOVView>();
        strip->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(strip);
        ui::LayoutConstraint::activateConstraints(std::vector<std::shared_ptr<ui::LayoutConstraint>>{
            strip->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            strip->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            strip->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor()),
            strip->heightAnchor().constraintEqualToConstant(kPanelHeight),
        });
        panel = ZOVViewController::newViewController<TransactionsMasterViewController>();
        panel->setTransactionDelegate(std::dynamic_pointer_cast<TransactionsActionProtocol>(shared_from_this()));
        setChildViewController(panel, strip);
    }
    void transactionViewControllerDidButtonTapped(ui::ViewController&, ui::View*, const ns::Value& info) override {
        heard.push_back("tap " + (info.isNil() ? std::string("nil") : info.stringValue()));
    }
    void transactionViewControllerDtValueChangedTo(ui::ViewController&, const ns::Value& value,
                                                   const std::optional<std::string>&,
                                                   const std::string& column) override {
        heard.push_back("changed " + column);
        if (auto e = engine.lock()) e->refreshTransactionValue(value, column);
    }
};

ns::Date localDate(int year, int month, int day, int hour = 0) {
    ns::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    return *ns::Calendar::current().dateFromComponents(parts);
}

class TransactionsMasterTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        useScreenResources();
        testsupport::selectLanguage("en");
        writeGeneralSettings();
        // A stock count, a sell-in invoice, a second order code and a type with exactly one code beside the fixture's
        // types; item types, brands with placements, a template preorder.
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type, type_group, isvat, pricelist, imp_qty, imp_val, exp_qty, "
            "exp_val, merge_qty, default_qty, use_batch_number, is_mandatory_brand) VALUES "
            "('CNT', 'Count', 3, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0), ('SLI', 'Sell-in', 3, 7, 1, 1, 1, 1, 0, 0, 1, 1, 0, "
            "0), "
            "('ORB', 'Order by brand', 3, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 1);"
            "INSERT INTO brand (code, descr, active) VALUES ('B1', 'Aurora', 1), ('B2', 'Borealis', 1);"
            "INSERT INTO placement (code, descr, brand) VALUES ('P1', 'Window', 'B1'), ('P2', 'Shelf', 'B2');"
            "INSERT INTO preorderdt (prid, store, descr, itemtype, brand, placement, istemplate, fdateactive, "
            "tdateactive) VALUES (7, 'S1', 'Spring template', 'T', 'B1', 'P1', 1, '2020-01-01', '2099-12-31');"
            "INSERT INTO country (code, descr, alpha2) VALUES ('GR', 'Greece', 'GR');"
            "INSERT INTO country_dial_code (phone_code, alpha2, mobile_format, phone_format) VALUES "
            "('30', 'GR', '10', '10');"
            "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD');"
            "INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold club', 1);"
            // Offered in the application, so that the codes of a type make its code list.
            "UPDATE document SET view_in_app = 3, is_opposite = 0;"
            "UPDATE store SET req_nationality_in_tran = 1, check_mobile = 2;"
            "UPDATE itemtype SET vorder = 1, vapogr = 1;"
            "INSERT INTO itemtype (code, descr, vapogr) VALUES ('U', 'Samples', 1)");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        screens.TearDown();
        GeneralAppSettingsPlist::resetCacheForTesting();
        DocumentsTest::TearDown();
    }

    // The date periods: three days for customer sales, two for orders, none for stock counts (left out), five for
    // exports and imports, seven for sell-in invoices.
    static void writeGeneralSettings() {
        const std::filesystem::path file =
            std::filesystem::path(ns::Bundle::main()->bundlePath()) / "GeneralAppSettings.plist";
        // The bundle's list holds the database settings too: the periods are added to it.
        std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
        ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
        ns::Value section = root.objectForKey(Value("DEFAULT"));
        if (!section.isDictionary()) section = ns::Value(ns::Dictionary{});
        section.mutableDictionary().insert_or_assign(Value("Documents"),
                                                     Value{{"allowedPreviousInterval", Value(3)},
                                                           {"allowedPreviousIntervalOrders", Value(2)},
                                                           {"allowedPreviousIntervalExportsImports", Value(5)},
                                                           {"allowedPreviousIntervalSellin", Value(7)}});
        root.mutableDictionary().insert_or_assign(Value("DEFAULT"), section);
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        GeneralAppSettingsPlist::resetCacheForTesting();
    }

    std::shared_ptr<TransactionsObject> document(const char* code, const char* customerCode = kCustomer) {
        auto engine = newEngine();
        engine->createTransactionWithDocCode(code, customer(customerCode));
        return engine;
    }
    // A form bound to the engine, its rows built.
    static std::shared_ptr<TransactionsMasterEditViewController> formFor(const std::shared_ptr<TransactionsObject>& e) {
        auto form = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
        form->loadWithTransactionObject(e);
        form->loadViewIfNeeded();
        form->prepareEditViewController();  // as its first appearance does
        return form;
    }
    static std::vector<std::string> columns(TransactionsMasterEditViewController& form) {
        std::vector<std::string> out;
        for (const auto& item : form.editTableViewItemsMutableArray()) out.push_back(item->columnName());
        return out;
    }
    std::shared_ptr<HostScreen> showHost(const char* skin, const std::shared_ptr<TransactionsObject>& engine) {
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto host = ZOVViewController::create<HostScreen>();
        host->engine = engine;
        screens.showInWindow(host);
        host->panel->loadTempTransactionObject(engine);
        host->panel->loadWithTransactionObject(engine);
        settle();
        return host;
    }
    void settle() {
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    void tapOn(const std::shared_ptr<ui::View>& view) {
        const ui::Rect r = view->convertRectToView(view->bounds(), screens.window.get());
        ui::EventInjector::tap(*screens.window,
                               ui::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
        settle();
    }

    testsupport::ScreenWindow screens{"documents"};
};

}  // namespace

// What the panel's main info area holds for each type: the customer line (with the arrow only for an unfinished
// document of the anonymous customer) or the header-value fields in their order.
TEST_F(TransactionsMasterTest, ThePanelShowsTheHeaderOfEachType) {
    struct Case {
        const char* doc;
        const char* customerCode;
        std::optional<long long> preorder;
        bool customerLine;
        bool arrow;
        std::vector<std::string> fields;
    };
    for (const Case& c : {Case{kSale, kDefaultCustomer, std::nullopt, true, true, {}},
                          Case{kSale, kCustomer, std::nullopt, true, false, {}},
                          Case{kReturn, kDefaultCustomer, std::nullopt, true, true, {}},
                          Case{kOrder, kCustomer, std::nullopt, false, false, {"brand"}},
                          Case{kOrder, kCustomer, 7, false, false, {"brand", "preorderid"}},
                          Case{"CNT", kCustomer, std::nullopt, false, false, {"brand"}},
                          Case{"SLI", kCustomer, std::nullopt, false, false, {"brand", "tradecode"}},
                          Case{kExport, kCustomer, std::nullopt, false, false, {}}}) {
        const std::string name = std::string(c.doc) + "/" + c.customerCode;
        auto engine = document(c.doc, c.customerCode);
        engine->dt()->setBrand(Value("B1"));
        if (c.preorder) engine->dt()->setPreorderid(Value(*c.preorder));
        auto host = showHost(testsupport::kScreenSkins[0], engine);
        auto& panel = *host->panel;
        EXPECT_EQ(panel.customerLabel() != nullptr, c.customerLine) << name;
        EXPECT_EQ(panel.customerArrowImageView() != nullptr, c.arrow) << name;
        if (c.customerLine) {
            EXPECT_EQ(panel.customerLabel()->isUserInteractionEnabled(), c.arrow) << name;
        }
        std::vector<std::string> fields;
        for (const auto& [column, field] : panel.infoTextFieldsMutableDictionary()) fields.push_back(column);
        std::vector<std::string> expected = c.fields;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fields, expected) << name;
        EXPECT_EQ(panel.tranTypeImageView()->alpha(), 1) << name;
        EXPECT_EQ(panel.dateLabel()->text(),
                  GlobalFormatters::displayDateFormatter()->stringFromDate(engine->dt()->insdate().dateValue()))
            << name;
        if (auto brand = panel.getInfoTextFieldForColumn("brand")) {
            EXPECT_EQ(brand->text(), "Aurora") << name;
        }
    }
}

// The fields share the area: the last one reaches the trailing edge; a template preorder has its own image; the
// trade code's source mark follows the header's source document; the fields never start editing.
TEST_F(TransactionsMasterTest, TheHeaderValueFieldsFollowTheHeader) {
    auto order = document(kOrder);
    order->dt()->setPreorderid(Value(7));
    auto host = showHost(testsupport::kScreenSkins[0], order);
    auto area = host->panel->mainInfoView();
    auto brand = host->panel->getInfoTextFieldForColumn("brand");
    auto preorder = host->panel->getInfoTextFieldForColumn("preorderid");
    ASSERT_TRUE(brand && preorder);
    EXPECT_EQ(preorder->text(), "Spring template");
    EXPECT_EQ(preorder->textMethods()->leftImageView()->themeView()->backgroundImageThemeName(),
              ThemeName(std::string("transactionsPreorderTemplate")));
    EXPECT_DOUBLE_EQ(brand->frame().size.width, preorder->frame().size.width);
    EXPECT_DOUBLE_EQ(preorder->frame().origin.x + preorder->frame().size.width, area->bounds().size.width);
    EXPECT_FALSE(host->panel->textFieldShouldBeginEditing(*brand));

    auto sellin = document("SLI");
    sellin->dt()->setTradecode(Value("TR-9"));
    host = showHost(testsupport::kScreenSkins[0], sellin);
    auto trade = host->panel->getInfoTextFieldForColumn("tradecode");
    ASSERT_TRUE(trade);
    EXPECT_EQ(trade->text(), "TR-9");
    const auto& mark = trade->textMethods()->rightImageView();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isHidden());
    auto& form = *host->panel->transactionsEditViewController();
    host->panel->transactionViewControllerDtValueChangedTo(form, Value(41), std::nullopt, "relmap_from");
    EXPECT_FALSE(mark->isHidden());
    host->panel->transactionViewControllerDtValueChangedTo(form, Value::null(), std::nullopt, "relmap_from");
    EXPECT_TRUE(mark->isHidden());
    host->panel->transactionViewControllerDtValueChangedTo(form, Value("TR-10"), std::string("TR-10"), "tradecode");
    EXPECT_EQ(trade->text(), "TR-10");
    EXPECT_EQ(host->heard.back(), "changed tradecode");
}

// Driven by taps: the customer line of an anonymous sale opens the customer picker over the arrow; the customer
// chosen there reaches the engine's header through the form and the host; the line then shows the customer and no
// longer takes taps.
TEST_F(TransactionsMasterTest, ACustomerChosenFromTheCustomerLineChangesTheHeader) {
    auto engine = document(kSale, kDefaultCustomer);
    auto host = showHost(testsupport::kScreenSkins[0], engine);
    auto& panel = *host->panel;
    ASSERT_TRUE(panel.customerArrowImageView());
    tapOn(panel.customerLabel());
    EXPECT_EQ(host->heard, (std::vector<std::string>{"tap nil"}));
    // The panel presents through its host, the presentation context.
    auto presented = std::dynamic_pointer_cast<ZOVNavigationController>(host->presentedViewController());
    ASSERT_TRUE(presented);
    auto picker = std::dynamic_pointer_cast<CustomerListViewController>(presented->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker, panel.anonymousCustomerViewController());
    EXPECT_EQ(picker->popOverPresentedView(), panel.customerArrowImageView());
    EXPECT_EQ(picker->model(), engine->dt());

    picker->dismissWithSelectedCustomer(customer(kCustomer));
    settle();
    EXPECT_EQ(engine->dt()->customer(), Value(kCustomer));
    EXPECT_EQ(recorder->eventsStartingWith("column customer"), (std::vector<std::string>{"column customer old=00001"}));
    EXPECT_NE(std::find(host->heard.begin(), host->heard.end(), "changed customer"), host->heard.end());
    EXPECT_EQ(panel.customerArrowImageView(), nullptr);
    EXPECT_FALSE(panel.customerLabel()->isUserInteractionEnabled());
    EXPECT_NE(panel.customerLabel()->text().find("Maria"), std::string::npos) << panel.customerLabel()->text();

    // A finalised sale of the anonymous customer takes no taps either.
    auto finalised = document(kSale, kDefaultCustomer);
    finalised->dt()->setStatus(Value(1));
    host = showHost(testsupport::kScreenSkins[0], finalised);
    EXPECT_EQ(host->panel->customerArrowImageView(), nullptr);
    EXPECT_FALSE(host->panel->customerLabel()->isUserInteractionEnabled());
}

// The anonymous customer's details decide whether the picker may close: one alert per failed check, the mobile's
// first even for a tourist.
TEST_F(TransactionsMasterTest, TheAnonymousCustomersDetailsKeepThePickerOpen) {
    struct Case {
        const char* name;
        const char* mobile;
        const char* club;
        bool tourist;
        const char* country;
        std::optional<std::string> alertTitle;
    };
    for (const Case& c :
         {Case{"nothing given", "", "", false, "", std::nullopt},
          Case{"mobile and club", "6912345678", "GOLD", false, "", std::nullopt},
          Case{"mobile without club", "6912345678", "", false, "", "alertTitleTransactionsAnonymousClubRequired"},
          Case{"invalid mobile with club", "12", "GOLD", true, "", "alertTitleTransactionsAnonymousMobileValidation"},
          Case{"tourist without nationality", "", "", true, "", "alertTitleNationalityAnonymousRequired"},
          Case{"tourist with nationality", "", "", true, "GR", std::nullopt}}) {
        auto engine = document(kSale, kDefaultCustomer);
        auto dt = engine->dt();
        dt->setIs_tourist(Value(c.tourist ? 1 : 0));
        auto host = showHost(testsupport::kScreenSkins[0], engine);
        auto& panel = *host->panel;
        tapOn(panel.customerArrowImageView());
        // The details as the picker's rows leave them (it offers the user's club by itself).
        auto list = panel.anonymousCustomerViewController();
        ASSERT_TRUE(list) << c.name;
        if (auto mobile = list->getItemForColumn("mobile", dt))
            mobile->refreshWithColumnValue(*c.mobile ? Value(c.mobile) : Value::null());
        dt->setMobile(*c.mobile ? Value(c.mobile) : Value::null());
        dt->setClub(*c.club ? Value(c.club) : Value::null());
        dt->setCountry(*c.country ? Value(c.country) : Value::null());
        const bool closes = panel.shouldDismissAnonymousCustomerViewController();
        EXPECT_EQ(closes, !c.alertTitle) << c.name;
        screens.pump();
        auto shown = host->presentedViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(shown);
        EXPECT_EQ(alert != nullptr, c.alertTitle.has_value()) << c.name;
        if (alert && c.alertTitle) {
            EXPECT_EQ(alert->title(), NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(*c.alertTitle))
                << c.name;
        }
    }
}

// The form's rows per type, in order, with the rows that are read-only; a type with one document code has no code
// row; a lone item type is chosen for a new order.
TEST_F(TransactionsMasterTest, TheFormBuildsTheRowsOfEachType) {
    struct Case {
        const char* doc;
        bool finalised;
        std::vector<std::string> rows;
        std::vector<std::string> readOnly;
    };
    for (const Case& c :
         {Case{kSale, false, {"insdate", "doccode", "linkedAt", "notes"}, {}},
          Case{kSale, true, {"insdate", "doccode", "linkedAt", "notes"}, {"insdate", "doccode", "linkedAt", "notes"}},
          Case{kOrder, false, {"insdate", "doccode", "itemtype", "brand", "placement", "notes"}, {}},
          Case{"CNT", false, {"insdate", "itemtype", "brand", "mapapogr", "notes"}, {"insdate"}},
          Case{"SLI", false, {"insdate", "tradecode", "notes"}, {}}, Case{kExport, false, {"insdate", "notes"}, {}}}) {
        auto engine = document(c.doc);
        if (c.finalised) engine->dt()->setStatus(Value(1));
        auto form = formFor(engine);
        EXPECT_EQ(columns(*form), c.rows) << c.doc;
        std::vector<std::string> readOnly;
        for (const auto& item : form->editTableViewItemsMutableArray())
            if (item->isDisplayOnly()) readOnly.push_back(item->columnName());
        EXPECT_EQ(readOnly, c.readOnly) << c.doc;
    }
    // A sale's linked activities open the activity-linking screen of the engine.
    auto sale = document(kSale);
    auto saleForm = formFor(sale);
    auto links = std::dynamic_pointer_cast<TransactionsLinkActivityViewController>(
        saleForm->getItemForColumn("linkedAt", sale->dt())->customListViewController());
    ASSERT_TRUE(links);
    EXPECT_EQ(links->tranObject(), sale);

    // The order's brand is required only by the code that asks for it; the item type always.
    auto engine = document("ORB");
    auto form = formFor(engine);
    EXPECT_TRUE(form->getItemForColumn("itemtype", engine->dt())->isRequiredField());
    EXPECT_TRUE(form->getItemForColumn("brand", engine->dt())->isRequiredField());
    EXPECT_FALSE(formFor(document(kOrder))->isRequiredItemForColumn("brand"));

    // A new order: the template preorder offered, the only item type chosen.
    auto start = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
    start->createTransactionType(1);
    start->loadViewIfNeeded();
    start->prepareEditViewController();
    EXPECT_EQ(columns(*start), (std::vector<std::string>{"insdate", "doccode", "preorderid", "itemtype", "brand",
                                                         "placement", "notes"}));
    EXPECT_EQ(start->getDt()->itemtype(), Value("T"));
    EXPECT_EQ(start->getDt()->customer(), Value(Customer::defCustomerCode()));
    ASSERT_EQ(start->preorderDtArray().size(), 1u);
    EXPECT_EQ(start->preorderDtArray().front()->imageName(), "transactionsPreorderTemplate");
}

// The date period counts calendar days back from the header's day: 3 days on 10 May accept 7 to 10 May and refuse 6
// and 11 May; a daylight-saving change inside the period changes nothing; the message and the left button follow.
TEST_F(TransactionsMasterTest, TheDatePeriodCountsCalendarDays) {
    const ns::TimeZone before = ns::TimeZone::defaultTimeZone();
    ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
    struct Case {
        ns::Date reference;
        ns::Date chosen;
        bool accepted;
    };
    const std::vector<Case> cases{
        {localDate(2026, 5, 10, 15), localDate(2026, 5, 7), true},
        {localDate(2026, 5, 10, 15), localDate(2026, 5, 10), true},
        {localDate(2026, 5, 10, 15), localDate(2026, 5, 10, 18), true},
        {localDate(2026, 5, 10, 15), localDate(2026, 5, 6, 23), false},
        {localDate(2026, 5, 10, 15), localDate(2026, 5, 11), false},
        // Summer time began on 29 March: the days before it are 23 hours shorter in seconds.
        {localDate(2026, 3, 31, 9), localDate(2026, 3, 28), true},
        {localDate(2026, 3, 31, 9), localDate(2026, 3, 27, 23), false},
        // Summer time ended on 25 October.
        {localDate(2026, 10, 27, 9), localDate(2026, 10, 24), true},
        {localDate(2026, 10, 27, 9), localDate(2026, 10, 23, 22), false},
        {localDate(2026, 10, 27, 9), localDate(2026, 10, 28), false},
    };
    for (const Case& c : cases) {
        auto engine = document(kSale);
        engine->dt()->setCurdate(Value(c.reference));
        auto form = formFor(engine);
        ASSERT_EQ(form->previousDtPeriod(), 3);
        auto date = form->getItemForColumn("insdate", engine->dt());
        EXPECT_EQ(form->editDelegateValueValidateValue(nullptr, Value(c.chosen), "insdate", engine->dt(), date),
                  c.accepted)
            << GlobalFormatters::dbDateTimeFormatter()->stringFromDate(c.chosen);
        EXPECT_EQ(form->zovNavigationItem()->isLeftBarButtonEnabledAtIndex(0), c.accepted);
        EXPECT_EQ(form->editDelegateValueValidationMessageForColumn(nullptr, "insdate", engine->dt(), date),
                  "messageValidationDate");
    }
    ns::TimeZone::setDefaultTimeZone(before);

    // The period of each type; a stock count without a setting has none and shows its date read-only.
    for (const auto& [doc, period] : std::vector<std::pair<const char*, std::int64_t>>{
             {kSale, 3}, {kReturn, 3}, {kOrder, 2}, {"CNT", 0}, {kExport, 5}, {"SLI", 7}}) {
        auto form = formFor(document(doc));
        EXPECT_EQ(form->previousDtPeriod(), period) << doc;
        EXPECT_EQ(form->getItemForColumn("insdate", form->getDt())->isDisplayOnly(), period == 0) << doc;
    }
}

// A preorder chosen in a new order fixes item type, brand and placement to the preorder's; clearing it frees them.
// The rows that lines lock follow the document's lines: free while it has none, locked once one is added.
TEST_F(TransactionsMasterTest, APreorderOrTheDocumentsLinesLockTheItemRows) {
    auto start = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
    start->createTransactionType(1);
    start->loadViewIfNeeded();
    start->prepareEditViewController();
    auto dt = start->getDt();
    auto preorderRow = start->getItemForColumn("preorderid", dt);
    ASSERT_TRUE(preorderRow);
    preorderRow->applyListSelectedItemsArray(ns::Array{Value(start->preorderDtArray().front())});
    start->editDelegateValueDidApplyValue(nullptr, Value(7), Value("Spring template"), "preorderid", dt, preorderRow);
    for (const char* column : {"itemtype", "brand", "placement"}) {
        auto row = start->getItemForColumn(column, dt);
        EXPECT_TRUE(row->isDisplayOnly()) << column;
    }
    EXPECT_EQ(dt->brand(), Value("B1"));
    EXPECT_EQ(dt->placement(), Value("P1"));
    preorderRow->applyListSelectedItemsArray(ns::Array{});
    start->editDelegateValueDidApplyValue(nullptr, Value::null(), Value::null(), "preorderid", dt, preorderRow);
    for (const char* column : {"itemtype", "brand", "placement"})
        EXPECT_FALSE(start->getItemForColumn(column, dt)->isDisplayOnly()) << column;

    // The brand changed: the placement is cleared and offers the new brand's placements.
    dt->setBrand(Value("B2"));
    start->editDelegateValueDidApplyValue(nullptr, Value("B2"), Value("Borealis"), "brand", dt,
                                          start->getItemForColumn("brand", dt));
    auto placement = start->getItemForColumn("placement", dt);
    EXPECT_TRUE(dt->placement().isNull());
    ASSERT_TRUE(placement->listArray());
    ASSERT_EQ(placement->listArray()->size(), 1u);

    // The panel's form of an open order: lines lock the code, item type and brand rows.
    auto engine = document(kOrder);
    auto host = showHost(testsupport::kScreenSkins[0], engine);
    auto form = host->panel->transactionsEditViewController();
    form->loadViewIfNeeded();
    form->prepareEditViewController();
    EXPECT_FALSE(form->hasTransactionItems());
    EXPECT_FALSE(form->getItemForColumn("brand", engine->dt())->isDisplayOnly());
    engine->addItemModels({item(kItemA)});
    settle();
    EXPECT_TRUE(form->hasTransactionItems());
    for (const char* column : {"doccode", "itemtype", "brand", "placement"})
        EXPECT_TRUE(form->getItemForColumn(column, engine->dt())->isDisplayOnly()) << column;
    engine->removePtModels(engine->ptModelsArray());
    settle();
    EXPECT_FALSE(form->hasTransactionItems());
    EXPECT_FALSE(form->getItemForColumn("brand", engine->dt())->isDisplayOnly());
}

// The information status of the header and the panel's badge, updated when the form's container closes.
TEST_F(TransactionsMasterTest, TheBadgeShowsTheInformationStatus) {
    struct Case {
        const char* name;
        const char* doc;
        const char* customerCode;
        const char* notes;
        std::optional<long long> preorder;
        std::optional<std::int64_t> status;
    };
    for (const Case& c : {Case{"anonymous sale", kSale, kDefaultCustomer, "", std::nullopt, std::nullopt},
                          Case{"anonymous sale with notes", kSale, kDefaultCustomer, "Gift wrap", std::nullopt, 4},
                          Case{"named sale", kSale, kCustomer, "", std::nullopt, std::nullopt},
                          Case{"order with preorder", kOrder, kCustomer, "", 7, 4},
                          Case{"order with notes", kOrder, kCustomer, "Urgent", std::nullopt, 4}}) {
        auto engine = document(c.doc, c.customerCode);
        if (*c.notes) engine->dt()->setNotes(Value(c.notes));
        if (c.preorder) engine->dt()->setPreorderid(Value(*c.preorder));
        auto host = showHost(testsupport::kScreenSkins[0], engine);
        EXPECT_EQ(host->panel->transactionsEditViewController()->getImportantInfoNotificationStatus(), c.status)
            << c.name;
        EXPECT_EQ(host->panel->masterInfoImageView()->alpha(), c.status ? 1 : 0) << c.name;
    }

    // The more-info button opens the form; notes written there show on the badge once the form closes.
    auto engine = document(kOrder);
    auto host = showHost(testsupport::kScreenSkins[0], engine);
    EXPECT_EQ(host->panel->masterInfoImageView()->alpha(), 0);
    tapOn(host->panel->moreInfoButton());
    EXPECT_EQ(host->heard.front(), "tap 1");
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(host->presentedViewController());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->containerZOVViewController(), host->panel->transactionsEditViewController());
    engine->dt()->setNotes(Value("Deliver Monday"));
    host->panel->topContainerViewControllerWillDisappear(*container);
    EXPECT_EQ(host->heard.back(), "tap 0");
    EXPECT_EQ(host->panel->masterInfoImageView()->alpha(), 1);
}

// Next on a new order: disabled until the required rows are filled (the brand, for a code that asks for it); an
// unfinished order of the same code, item type and brand keeps the form open with its alert.
TEST_F(TransactionsMasterTest, StartingAnOrderChecksTheHeader) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto start = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
    start->createTransactionType(1);
    screens.showInWindow(ZOVNavigationController::createWithRoot(start));
    settle();
    auto dt = start->getDt();
    ASSERT_EQ(dt->doccode(), Value("ORB"));
    EXPECT_FALSE(start->isUpdateActionEnabled());
    auto brand = start->getItemForColumn("brand", dt);
    brand->applyColumnValueWithDisplayValue(Value("B1"), {});
    start->editDelegateUpdateEnableUpdateAction(start.get(), true);
    EXPECT_TRUE(start->isUpdateActionEnabled());

    apptest::rawExecute(std::string("INSERT INTO dt_temp (map, pda, store, doccode, itemtype, brand, status) VALUES "
                                    "(555, '") +
                        apptest::kDevice + "', '" + apptest::kStore + "', 'ORB', 'T', 'B1', 0)");
    EXPECT_FALSE(start->shouldDismmissAfterUpdate());
    screens.pump();
    auto alert =
        std::dynamic_pointer_cast<ui::AlertController>(screens.window->rootViewController()->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("alertTitleExistingTempTransactions"));
}

// The points display: the points with the display number format, the exchange caption for 0, and the parts that a
// finalised exchange or an inactive exchange module remove.
TEST_F(TransactionsMasterTest, ThePointsDisplayShowsPointsAndExchangedPoints) {
    auto points = ZOVView::newFromXib<TransactionExchangeView>();
    ASSERT_TRUE(points);
    EXPECT_EQ(points->loyalLabel()->text(), "");
    const std::string loyal = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelLoyal");
    const std::string caption =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelTitleExchange");
    const std::string exchanged = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelExchange");
    points->applyLoyal(Value(1250));
    EXPECT_EQ(points->loyalLabel()->text(), loyal + ": " + GlobalFormatters::numFormatter()->stringFromNumber(1250.0));
    points->applyLoyal(Value());
    EXPECT_EQ(points->loyalLabel()->text(), loyal + ": 0");
    points->applyExchange(Value(0));
    EXPECT_EQ(points->exchangeLabel()->text(), caption);
    points->applyExchange(Value(300));
    EXPECT_EQ(points->exchangeLabel()->text(), "300 " + exchanged);
    points->disableLoyals();
    EXPECT_TRUE(points->showOnlyExchanges());
    EXPECT_EQ(points->loyalLabel(), nullptr);
    points->applyLoyal(Value(5));  // nothing left to show it
    points->disableExchanges();
    EXPECT_TRUE(points->showOnlyLoyals());
    EXPECT_EQ(points->exchangeLabel(), nullptr);
    EXPECT_EQ(points->exchangeView(), nullptr);

    // Without the loyalty module the panel has no exchange model and its exchange button does nothing.
    auto host = showHost(testsupport::kScreenSkins[0], document(kSale));
    EXPECT_EQ(host->panel->exchangeObject(), nullptr);
    host->panel->didExchangeButtonTapped(nullptr);
    EXPECT_TRUE(host->heard.empty());
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

// The panel (anonymous sale with its arrow, order with its preorder, sell-in invoice) and the header form (a new
// order, an open sale) in both skins on a tablet, audited.
TEST_F(TransactionsMasterTest, ThePanelAndTheFormPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        struct Shot {
            const char* name;
            const char* doc;
            const char* customerCode;
        };
        for (const Shot& shot : {Shot{"sale", kSale, kDefaultCustomer}, Shot{"order", kOrder, kCustomer},
                                 Shot{"sellin", "SLI", kCustomer}}) {
            auto engine = document(shot.doc, shot.customerCode);
            engine->dt()->setBrand(Value("B1"));
            if (std::string(shot.doc) == kOrder) engine->dt()->setPreorderid(Value(7));
            if (std::string(shot.doc) == "SLI") engine->dt()->setTradecode(Value("TR-9"));
            engine->dt()->setNotes(Value("Deliver Monday"));
            auto host = showHost(skin, engine);
            const std::string name = std::string(skin) + "-tablet-header-" + shot.name;
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }

        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto start = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
        start->createTransactionType(1);
        auto navigation = ZOVNavigationController::createWithRoot(start);
        screens.showInWindow(navigation);
        settle();
        std::string name = std::string(skin) + "-tablet-header-form-new-order";
        auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();

        auto engine = document(kSale, kCustomer);
        engine->dt()->setNotes(Value("Deliver Monday"));
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto form = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
        form->loadWithTransactionObject(engine);
        screens.showInWindow(ZOVNavigationController::createWithRoot(form));
        settle();
        name = std::string(skin) + "-tablet-header-form-sale";
        report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
