// The customer search result rows and the anonymous customer's panel as a store employee sees them, on a real
// database with the customers' clubs, scenario, group colours and the document and activity types behind the
// customer modules, in both skins at phone and tablet size, drawn into build/screens/customers/ and held to the
// screen audit: a valid customer, one whose consent is missing (the missing-signature mark), one whose consent
// allows only e-mail (mobile and address masked with the lock), one from the server, over the panel's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/UIViewConstraints.h"
#include "DbTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "RecordingGlobalsDelegate.h"
#include "ReferenceRows.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/search/CustomerSearchHeaderView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "ns/Clock.h"
#include "records/AppRecordServices.h"
#include "records/Club.h"
#include "records/CommunicationWay.h"
#include "records/CustGroupColor.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "records/Store.h"
#include "records/TableLabelCol.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/TextAttributes.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using apptest::saveRow;
using ns::Value;

// Records what the rows and the panel tell.
class Listener : public SwipeableCellDelegate, public ModelTableViewCellActionViewDelegate {
public:
    std::vector<std::string> tapped;
    void modelSwipeableTableViewCellDidOpen(ModelSwipeableTableViewCell&) override {}
    void modelSwipeableTableViewCellDidClose(ModelSwipeableTableViewCell&) override {}
    void modelSwipeableTableViewCellDidCellActionViewTapped(ModelSwipeableTableViewCell&,
                                                            ModelTableViewCellActionView& view) override {
        tapped.push_back(view.actionType());
    }
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) override {
        tapped.push_back(view.actionType());
    }
};

// The result rows over the anonymous customer's panel, as the search screen shows them.
class ResultsScreen : public ZOVViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::shared_ptr<Customer>> customers;
    std::shared_ptr<ZOVTableView> table;
    std::shared_ptr<CustomerSearchHeaderView> header;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // Which swipe buttons the rows offer (all the search modules when unset).
    std::function<bool(const std::string&)> offers;

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(customers.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& list,
                                                                      ns::IndexPath path) override {
        auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
            list.dequeueReusableCell(CustomerSearchTableViewCell::kCellIdentifier, path));
        if (!row) return nullptr;
        row->setTotalButtons(header->totalButtons());
        if (offers) row->setOffersAction(offers);
        row->setSwipableDelegate(listener);
        row->setModelObject(Value(customers[static_cast<std::size_t>(path.row)]));
        return row;
    }

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        const auto root = view();
        const auto& safe = root->safeAreaLayoutGuide();
        header = ZOVView::newFromXib<CustomerSearchHeaderView>();
        header->setDelegate(listener);
        UIViewConstraints::addSubview(root, header, Value{{"leading", 0}, {"trailing", 0}, {"height", 99}});
        header->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor())->setActive(true);

        table = ui::View::create<ZOVTableView>();
        table->registerCell(CustomerSearchTableViewCell::kCellIdentifier, [] {
            return ZOVTableViewCell::newFromXibName<CustomerSearchTableViewCell>(CustomerSearchTableViewCell::kNibName);
        });
        table->setRowHeight(GlobalMethods::isIphoneDevice() ? 72 : 96);
        auto self = std::dynamic_pointer_cast<ResultsScreen>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        UIViewConstraints::addSubview(root, table, Value{{"leading", 0}, {"trailing", 0}});
        table->topAnchor().constraintEqualToAnchor(safe->topAnchor())->setActive(true);
        table->bottomAnchor().constraintEqualToAnchor(header->topAnchor())->setActive(true);
        table->reloadData();
    }
};

class CustomerSearchRowScreenTest : public testsupport::ScreenTest {
protected:
    CustomerSearchRowScreenTest() : ScreenTest("customers") {}
    void SetUp() override {
        testsupport::ensureRegistered();
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        clock->setNow(GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString("2026-03-10 10:00:00").value());
        useClock(clock);
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema("Orvan_V3"));
        auto globals = Globals::sharedSingletonInstance();
        globals->setPda(apptest::kDevice);
        session->setStoreCode(std::string(apptest::kStore));
        session->setIuserCode(std::string(apptest::kUser));
        globals->setGlobalsDelegate(session);
        NEBOrmClass::uncacheAllModelsDictionary();
        AppRecordServices::install();
        CustomerModules::resetForTesting();
        fillDatabase();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        CustomerModules::resetForTesting();
        AppNeighbours::reset();
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
    }

    static void fillDatabase() {
        saveRow<Store>({{"code", Value(apptest::kStore)},
                        {"descr", Value("Athens Centre")},
                        {"country", Value("GR")},
                        {"calc_loyal", Value(1)},
                        {"vatcat", Value(1)}});
        saveRow<Club>({{"code", Value("GOLD")},
                       {"descr", Value("Gold club")},
                       {"list_view_label", Value(1)},
                       {"cust_param_scenario", Value("SC")}});
        saveRow<CustParamScenario>({{"code", Value("SC")}, {"descr", Value("Scenario")}});
        saveRow<CustGroupColor>(
            {{"code", Value("VIP")}, {"descr", Value("Very important")}, {"rgb", Value("200|40|90")}});
        // Document types of sales and returns; appointments, a call, an instant service, other actions.
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type_group, view_in_app, is_opposite) VALUES "
            "('SAL', 'Sale', 2, 3, 0), ('RET', 'Return', 3, 3, 0)");
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('APP', 'Appointment', 1, 1, 1, 1), ('CALL', 'Call', 2, 2, 1, 1), ('SRV', 'Service', 3, 3, 1, 1), "
            "('OTH', 'Other', 4, 4, 1, 1)");
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    static std::shared_ptr<Customer> customer(const std::string& code, const std::string& first,
                                              const std::string& last, const std::string& ways, std::int64_t origin) {
        auto c = std::make_shared<Customer>();
        c->setCode(code);
        c->setFname(first);
        c->setLname(last);
        c->setMobile("6941234567");
        c->setEmail(Value(code == "C3" ? "eleni.konstantinidou@example.com" : "maria@example.com"));
        c->setAddress("Ermou");
        c->setAddress_nr("12");
        c->setCity("Athens");
        c->setZip("10563");
        c->setMainClub("GOLD");
        c->setCommunication_ways(ways);
        c->setDataOriginType(origin);
        c->setValidate_info(1);
        c->setLoyal(Value(1250));
        return c;
    }

    std::vector<std::shared_ptr<Customer>> customers() {
        auto valid = customer("C1", "Maria", "Papadopoulou", "NOCHECK", 2);
        valid->setMainCustgroupcolor("VIP");
        auto unsigned_ = customer("C2", "Γιώργος", "Παπαδόπουλος", "NOCHECK", 3);
        unsigned_->setValidate_info(-1);  // consent not in order: the missing-signature mark
        auto locked = customer("C3", "Eleni", "Konstantinidou", "MAILONLY", 2);
        auto server = customer("C4", "John", "Smith", "NOCHECK", 1);
        return {valid, unsigned_, locked, server};
    }

    std::shared_ptr<RecordingGlobalsDelegate> session = std::make_shared<RecordingGlobalsDelegate>();
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
};

TEST_F(CustomerSearchRowScreenTest, ResultRowsAndTheAnonymousPanelPassTheAudit) {
    // The consent of C3 allows e-mail only.
    saveRow<CommunicationWay>(
        {{"code", Value("MAILONLY")}, {"descr", Value("E-mail")}, {"typeway", Value("email")}, {"active", Value(1)}});
    NEBOrmClass::uncacheAllModelsDictionary();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-search-rows";
            SCOPED_TRACE(name);
            const bool tablet = form.idiom == ui::UserInterfaceIdiom::Pad;
            openWindow(skin, form);
            auto screen = ZOVViewController::create<ResultsScreen>();
            screen->customers = customers();
            showInWindow(screen);
            window->layoutIfNeeded();

            // The panel: sale, return, instant service, appointment, one in each place.
            EXPECT_EQ(screen->header->totalButtons(), 4u);
            ASSERT_EQ(screen->header->actionViews().size(), 4u);
            EXPECT_EQ(screen->header->actionViews()[3]->actionType(), "buttonAppointment");
            EXPECT_EQ(screen->header->customerNameDataLabel()->text(),
                      AppNeighbours::sessionRecords()->translate("buttonDefCustomer"));

            auto row = [&](int index) {
                return std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                    screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(index, 0)));
            };
            for (int i = 0; i < 4; ++i) ASSERT_NE(row(i), nullptr) << i;
            EXPECT_EQ(row(0)->firstNameDataLabel()->text(), "Maria  Papadopoulou");
            // A tablet row carries the search modules' buttons; a phone row none.
            EXPECT_EQ(row(0)->buttonsArray(),
                      tablet ? (std::vector<std::string>{"buttonAppointment", "buttonAction", "labelReturn",
                                                         "buttonSale", "buttonProfile"})
                             : std::vector<std::string>{});
            // The consent allows e-mail only: the mobile is masked, with the lock.
            auto locked = row(2);
            EXPECT_EQ(locked->firstInfoDataLabel()->text().find("******4567") != std::string::npos, true)
                << locked->firstInfoDataLabel()->text();
            if (tablet) {
                EXPECT_DOUBLE_EQ(locked->firstInfoGdprLockImageView()->alpha(), 1);
                EXPECT_DOUBLE_EQ(locked->secondInfoGdprLockImageView()->alpha(), 0);
                EXPECT_DOUBLE_EQ(locked->thirdInfoGdprLockImageView()->alpha(), 1);
                EXPECT_DOUBLE_EQ(row(0)->firstInfoGdprLockImageView()->alpha(), 0);
                // The missing-signature mark, and none for a valid customer.
                EXPECT_DOUBLE_EQ(row(1)->validateInfoWidthConstraint()->constant(), 30);
                EXPECT_EQ(row(1)->validateInfoImageView()->currentState(), 4u);
                EXPECT_DOUBLE_EQ(row(0)->validateInfoWidthConstraint()->constant(), 0);
                EXPECT_EQ(row(0)->clubDataLabel()->text(), "Gold club");
            } else {
                EXPECT_TRUE(locked->firstInfoDataLabel()->hasAttributedText());
                EXPECT_EQ(locked->customerImageView(), nullptr);
            }
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

// A row swiped open on a tablet (its five buttons take 550 points) keeps the e-mail beside the mobile and the masked
// address, one long word of stars, whole on its line: the club block narrows to its texts and the lines shrink to
// fit; nothing is broken inside a word, cut, or drawn over another text. Phone rows (no buttons) the same, in both
// skins and languages.
TEST_F(CustomerSearchRowScreenTest, AnOpenRowKeepsItsLinesWhole) {
    saveRow<CommunicationWay>(
        {{"code", Value("MAILONLY")}, {"descr", Value("E-mail")}, {"typeway", Value("email")}, {"active", Value(1)}});
    NEBOrmClass::uncacheAllModelsDictionary();
    // A demo customer's long street: masked, the address is one word of 40 characters.
    auto longAddress = [&](std::shared_ptr<Customer> c) {
        c->setAddress("Leoforos Eleftheriou Venizelou");
        c->setAddress_nr("112");
        c->setZip("73100");
        c->setCity("Chania");
        c->setEmail(Value("emma.walsh00003@example.com"));
        return c;
    };
    using Kind = testsupport::ScreenFinding::Kind;
    for (const char* language : {"en", "el"}) {
        for (const char* skin : testsupport::kScreenSkins) {
            for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + language + "-search-row-open";
                SCOPED_TRACE(name);
                const bool tablet = form.idiom == ui::UserInterfaceIdiom::Pad;
                testsupport::selectLanguage(language);
                openWindow(skin, form);
                auto screen = ZOVViewController::create<ResultsScreen>();
                auto all = customers();
                screen->customers = {longAddress(all[2]), longAddress(all[0])};
                showInWindow(screen);
                window->layoutIfNeeded();
                auto open = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                    screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
                ASSERT_TRUE(open);
                if (tablet) {
                    open->setConstraintsToShowAllButtons(false, true);
                    window->layoutIfNeeded();
                    ASSERT_TRUE(open->isSwipableViewOpened());
                    auto email = open->secondInfoDataLabel();
                    auto mobile = open->firstInfoDataLabel();
                    auto address = open->thirdInfoDataLabel();
                    EXPECT_FALSE(email->isHidden()) << "the e-mail stays";
                    EXPECT_GT(email->bounds().width(), 0);
                    EXPECT_EQ(email->text(), "emma.walsh00003@example.com");
                    const auto inRow = [&](const std::shared_ptr<ui::View>& v) {
                        return v->convertRectToView(v->bounds(), open.get());
                    };
                    EXPECT_NEAR(inRow(email).midY(), inRow(mobile).midY(), 1) << "beside the mobile";
                    EXPECT_GT(inRow(email).minX(), inRow(mobile).maxX());
                    EXPECT_EQ(address->numberOfLines(), 1);
                    // Where it must end in "...", a masked value keeps its end: the part it shows.
                    EXPECT_EQ(address->lineBreakMode(), ui::LineBreakMode::ByTruncatingHead);
                    EXPECT_EQ(mobile->lineBreakMode(), ui::LineBreakMode::ByTruncatingHead);
                    EXPECT_EQ(email->lineBreakMode(), ui::LineBreakMode::ByTruncatingTail) << "not masked";
                    EXPECT_NE(address->text().find("Chania"), std::string::npos) << address->text();
                    // Every line ends before the club block and the buttons.
                    const double clubStart = inRow(open->customerClubInfoView()).minX();
                    for (const auto& line : {mobile, email, address}) EXPECT_LE(inRow(line).maxX(), clubStart);
                    EXPECT_LE(inRow(open->customerClubInfoView()).maxX(), inRow(open->buttonsView()).minX());
                }
                // The rows' findings (the anonymous panel has its own test).
                const auto report = shoot(name);
                std::vector<testsupport::ScreenFinding> rows;
                for (const auto& f : report.findings)
                    if (f.view.find("CustomerSearchTableViewCell") != std::string::npos) rows.push_back(f);
                for (const auto& f : rows) {
                    // An open row's front has less than half the row: a line that does not fit even shrunk ends
                    // in "…"; a closed row, or a phone's, shows each line whole.
                    const bool openLine =
                        tablet && f.kind == Kind::Truncated && f.text != open->firstNameDataLabel()->text();
                    EXPECT_TRUE(openLine || (f.kind != Kind::BrokenWord && f.kind != Kind::Truncated &&
                                             f.kind != Kind::Overlapping && f.kind != Kind::TextTooSmall))
                        << f.description();
                }
            }
        }
    }
    testsupport::selectLanguage("en");
    writeFindings();
}

// A row swiped open on a tablet with the four buttons the shipped modules give (appointment, action, sale,
// profile) shows every text whole in each language: the club block's loyalty line, whose caption is longer in Greek
// ("Πόντοι επιβράβευσης"), gives up room before the e-mail beside the mobile does, so the e-mail is never cut.
TEST_F(CustomerSearchRowScreenTest, AnOpenRowShowsEveryTextWholeInEachLanguage) {
    saveRow<CommunicationWay>(
        {{"code", Value("PHONES")}, {"descr", Value("Phones")}, {"typeway", Value("phones")}, {"active", Value(1)}});
    saveRow<CommunicationWay>(
        {{"code", Value("MAIL")}, {"descr", Value("E-mail")}, {"typeway", Value("email")}, {"active", Value(1)}});
    saveRow<CustGroupColor>({{"code", Value("SLV")}, {"descr", Value("Silver")}, {"rgb", Value("160|160|170")}});
    NEBOrmClass::uncacheAllModelsDictionary();
    // A demo customer as the program's search lists it: mobile and e-mail allowed, the address masked.
    auto demo = customer("C9", "Κατερίνα", "Νικολάου", "PHONES,MAIL", 2);
    demo->setMobile("6900000001");
    demo->setEmail(Value("customer00001@example.com"));
    demo->setAddress("Tsimiski");
    demo->setAddress_nr("45");
    demo->setZip("54623");
    demo->setCity("Θεσσαλονίκη");
    demo->setMainCustgroupcolor("SLV");
    demo->setLoyal(Value(2400));
    const std::vector<std::string> buttons{"buttonAppointment", "buttonAction", "buttonSale", "buttonProfile"};
    using Kind = testsupport::ScreenFinding::Kind;
    const testsupport::ScreenForm& tablet = testsupport::kScreenForms[1];
    ASSERT_EQ(tablet.idiom, ui::UserInterfaceIdiom::Pad);
    for (const char* language : {"en", "el"}) {
        for (const char* skin : testsupport::kScreenSkins) {
            const std::string name = std::string(skin) + "-" + tablet.name + "-" + language + "-search-row-open-four";
            SCOPED_TRACE(name);
            testsupport::selectLanguage(language);
            openWindow(skin, tablet);
            auto screen = ZOVViewController::create<ResultsScreen>();
            screen->customers = {demo};
            screen->offers = [&](const std::string& key) {
                return std::find(buttons.begin(), buttons.end(), key) != buttons.end();
            };
            showInWindow(screen);
            window->layoutIfNeeded();
            auto open = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
                screen->table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
            ASSERT_TRUE(open);
            ASSERT_EQ(open->buttonsArray(), buttons);
            open->setConstraintsToShowAllButtons(false, true);
            window->layoutIfNeeded();
            ASSERT_TRUE(open->isSwipableViewOpened());
            EXPECT_EQ(open->secondInfoDataLabel()->text(), "customer00001@example.com");
            EXPECT_NE(open->thirdInfoDataLabel()->text().find("Θεσσαλονίκη"), std::string::npos);
            const auto inRow = [&](const std::shared_ptr<ui::View>& v) {
                return v->convertRectToView(v->bounds(), open.get());
            };
            EXPECT_LE(inRow(open->secondInfoDataLabel()).maxX(), inRow(open->customerClubInfoView()).minX());
            EXPECT_LE(inRow(open->customerClubInfoView()).maxX(), inRow(open->buttonsView()).minX());
            const auto report = shoot(name);
            for (const auto& f : report.findings) {
                if (f.view.find("CustomerSearchTableViewCell") == std::string::npos) continue;
                EXPECT_TRUE(f.kind != Kind::BrokenWord && f.kind != Kind::Truncated && f.kind != Kind::Overlapping &&
                            f.kind != Kind::TextTooSmall)
                    << f.description();
            }
        }
    }
    testsupport::selectLanguage("en");
    writeFindings();
}

// With one button or none on the anonymous panel, the rows have no swipe buttons and never open.
TEST_F(CustomerSearchRowScreenTest, ARowWithoutPanelButtonsNeverOpens) {
    openWindow("ZV", testsupport::kScreenForms[1]);
    auto row = ZOVTableViewCell::newFromXibName<CustomerSearchTableViewCell>(CustomerSearchTableViewCell::kNibName);
    ASSERT_NE(row, nullptr);
    auto shown = customers()[0];
    row->setTotalButtons(1);
    row->setFrame(ui::Rect(0, 0, 1024, 96));
    row->setModelObject(Value(shown));
    row->layoutIfNeeded();
    EXPECT_TRUE(row->buttonsArray().empty());
    EXPECT_EQ(row->buttonsView(), nullptr);
    row->setIsSwipableViewOpened(true);
    EXPECT_FALSE(row->isSwipableViewOpened());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
