// The activity view-model: the values a row reads from an appointment (its start and, once completed, its finish
// activity) or an activity, the action menu by status, customer and edition, and what each entry opens (the
// appointment screen or the editor for an edit, the sales document, a new appointment, the new-customer screens),
// on real database files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActivityStatusTestSupport.h"
#include "ScreenForms.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "documents/TransactionsViewController.h"
#include "records/Customer.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activitystatustest;
using Row = CustomerActivityObject;

// Sets up what the activity row needs beyond the base fixture and builds rows for the tests. A
// typical test creates a record, wraps it with rowFor, reads values or menu entries, then passes
// an entry to didSelectPickerObject and looks at what the host presents or what the appointment
// log recorded.
class CustomerActivityObjectTest : public ActivityRecordsTest {
protected:
    CustomerActivityObjectTest() : ActivityRecordsTest("agenda-activity-menu") {}
    void SetUp() override {
        ActivityRecordsTest::SetUp();
        // The base SetUp must run first, because the statements below need its database. The rows
        // inserted here are the ones later expectations quote: the action text, the club shortcut
        // and the anonymous customer.
        useCustomerModules({"actionAppointmentID", "actionCallID"});
        apptest::rawExecute(
            "INSERT INTO document (code, descr, type_group, view_in_app, is_opposite) VALUES ('SAL', 'Sale', 2, 3, 0)");
        apptest::rawExecute("INSERT INTO action (code, descr) VALUES ('A1', 'Asked about sizes')");
        // The long name and the shortcut differ on purpose: the row is expected to show "GC", not
        // "Gold club".
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active, list_view_label, shortcut) VALUES ('GOLD', 'Gold club', 1, 1, "
            "'GC')");
        // The code is taken from Customer::defCustomerCode() rather than written out, so this row
        // and the appointments the tests make for the anonymous customer cannot drift apart.
        apptest::rawExecute(std::string("INSERT INTO customer (code, lname, active) VALUES ('") +
                            Customer::defCustomerCode() + "', 'Anonymous', 1)");
    }
    // Builds a fresh row on each call, so no menu or value carries over from an earlier record.
    // Without a host the row has no screen to present from, which is enough for reading values and
    // menus.
    std::shared_ptr<Row> rowFor(const std::shared_ptr<ns::Object>& model,
                                const std::shared_ptr<ZOVViewController>& host = nullptr) {
        auto row = std::make_shared<Row>();
        row->setZovViewController(host);
        row->loadWithModel(model);
        return row;
    }
};

TEST_F(CustomerActivityObjectTest, TheMenuFollowsTheStatusTheCustomerAndTheActivityType) {
    const std::string anonymous = Customer::defCustomerCode();
    using Codes = std::vector<std::int64_t>;
    // Code 0 is the edit entry, 91 the sale, 92 the new appointment and 93 the registration of the
    // customer. Completion adds 92, and 91 when the appointment is a visit. The anonymous customer
    // loses code 1 and, once completed, gains 93. Cancelling an appointment removes the edit entry
    // but keeps 92, while a canceled activity has an empty menu.
    const struct {
        const char* name;
        // A factory instead of a finished record, so each record is made inside the loop with an
        // id of its own.
        std::function<std::shared_ptr<ns::Object>(long long)> make;
        Codes menu;
    } cases[] = {
        {"pending appointment", [](long long id) { return appointment(id); }, Codes{0, 1}},
        {"completed visit appointment", [](long long id) { return appointment(id, 0, true); }, Codes{0, 1, 91, 92}},
        {"completed appointment of another type",
         [](long long id) { return appointment(id, 0, true, std::nullopt, "C1", true, "FUT"); }, Codes{0, 1, 92}},
        {"canceled appointment", [](long long id) { return appointment(id, 1); }, Codes{1, 92}},
        {"completed appointment of the anonymous customer",
         [&](long long id) { return appointment(id, 0, true, std::nullopt, anonymous); }, Codes{0, 91, 92, 93}},
        {"pending appointment of the anonymous customer",
         [&](long long id) { return appointment(id, 0, false, std::nullopt, anonymous); }, Codes{0}},
        {"plain activity",
         [](long long id) {
             return activity({id, "SALE"});
         },
         Codes{0}},
        {"canceled activity",
         [](long long id) {
             return activity({id, "SALE", "S1", 1});
         },
         Codes{}},
    };
    // An appointment's start is stored under the appointment's own id and its finish under that id
    // plus 1000, so appointments and activities draw from one counter. The eight cases use 1 to 8,
    // and the store check after the loop gets 9.
    long long id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = c.make(id++);
        auto row = rowFor(model);
        // The vectors are compared whole, so an extra entry or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(codesOf(row->actionPickerArray()), c.menu);
        // Each entry must also be found in the dictionary under its own code.
        for (std::int64_t code : c.menu) EXPECT_EQ(row->actionPickerMutableDictionary().at(code)->codeid(), code);
        // The single getter has to agree with the menu: it returns an entry exactly when 91 is
        // listed, and null otherwise.
        EXPECT_EQ(row->getNewSalePickerObject() != nullptr,
                  std::find(c.menu.begin(), c.menu.end(), 91) != c.menu.end());
    }

    // A store that may not add customers offers no registration.
    apptest::rawExecute("UPDATE store SET disable_add_customer = 1 WHERE code = 'S1'");
    // The raw UPDATE bypasses the models, so a store that is already cached would still allow new
    // customers. With the cache dropped, the menu goes from 0, 91, 92, 93 to 0, 91, 92.
    NEBOrmClass::uncacheAllModelsDictionary();
    auto agd = appointment(id++, 0, true, std::nullopt, anonymous);
    EXPECT_EQ(codesOf(rowFor(agd)->actionPickerArray()), (Codes{0, 91, 92}));
}

TEST_F(CustomerActivityObjectTest, EntriesCarryTheirTitlesImagesAndTheNewAppointmentLevel) {
    // A completed appointment of the anonymous customer is the one case whose menu holds 0, 91 and
    // 93 together, so a single row serves the whole table. Code 92 is checked separately because
    // its form depends on how many appointment types are offered.
    auto done = appointment(1, 0, true, std::nullopt, Customer::defCustomerCode());
    auto row = rowFor(done);
    const struct {
        std::int64_t code;
        const char* key;
        const char* image;
        std::int64_t group;
    } cases[] = {
        {0, "labelEdit", "editButton", 1},
        {91, "buttonSale", "saleButton", 90},
        {93, "buttonRegisterCustomer", "listCustomerNewButton", 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto entry = row->actionPickerMutableDictionary().at(c.code);
        EXPECT_EQ(entry->translationKey(), c.key);
        EXPECT_EQ(entry->imageName(), c.image);
        EXPECT_EQ(entry->imageBundlePath(), std::optional<std::int64_t>(c.group));
        EXPECT_EQ(entry->imageTintColorName(), "actionIconImageColor");
    }
    auto more = row->getNewAppointmentPickerObject();
    ASSERT_TRUE(more);
    auto appointments = row->newMenuAppointmentArray();
    ASSERT_TRUE(appointments);
    // With a single type there is no second level and the getter returns that very entry, compared
    // by pointer. With several it returns a parent entry whose object is the array of choices.
    if (appointments->size() == 1) {
        EXPECT_EQ(more, appointments->front()) << "one sub-module: its entry itself";
    } else {
        EXPECT_EQ(more->translationKey(), "labelNewAppointmentAction");
        EXPECT_EQ(more->imageName(), "listAppointmentActionButton");
        ASSERT_TRUE(more->object().isArray());
        EXPECT_EQ(more->object().array().size(), appointments->size());
    }
    // All these entries share code 92, so the codeid cannot tell them apart. The activity type in
    // code() does, and it is what the opened appointment screen receives.
    for (const auto& e : *appointments) {
        EXPECT_EQ(e->codeid(), std::optional<std::int64_t>(92));
        EXPECT_FALSE(e->code().empty()) << "the activity type of the new appointment";
        EXPECT_EQ(e->imageBundlePath(), std::optional<std::int64_t>(90));
    }
}

TEST_F(CustomerActivityObjectTest, ValuesComeFromTheFinishOnceCompletedAndFromTheStartBefore) {
    auto pending = appointment(1);
    // Makes a start with atid 2 and a finish with atid 1002. The updates below give the two
    // different notes and users, so each expected value shows which of them was read.
    auto done = appointment(2, 0, true, 1);
    apptest::rawExecute("UPDATE at SET notes = 'Start notes', curuser = 'U1' WHERE atid = 2");
    apptest::rawExecute("UPDATE at SET notes = 'Finish notes', curuser = 'U2', map = 44 WHERE atid = 1002");
    apptest::rawExecute("INSERT INTO iuser (code, descr) VALUES ('U1', 'Eleni'), ('U2', 'Nikos')");
    NEBOrmClass::uncacheAllModelsDictionary();
    // The object made above was built before the raw updates, so the appointment is loaded again
    // to pick up the new notes, user and map.
    done = Agd::initWithCodeid(2, "PDA-A1");
    auto row = rowFor(done);
    EXPECT_TRUE(row->isForAgenda());
    EXPECT_EQ(row->mainModel(), done);
    EXPECT_EQ(row->notes(), std::optional<std::string>("Finish notes"));
    EXPECT_EQ(row->iuserCode(), std::optional<std::string>("U2"));
    EXPECT_EQ(row->iuserDescr(), std::optional<std::string>("Nikos"));
    // Only the finish was given a map (44). The pending appointment below has no finish and
    // reports no sale.
    EXPECT_TRUE(row->hasSale());
    EXPECT_EQ(row->currentStatus(), 1);
    // The club is shown by its shortcut, not by its descr.
    EXPECT_EQ(row->clubDescr(), std::optional<std::string>("GC"));
    EXPECT_EQ(row->storeDescr(), std::optional<std::string>("Centre"));
    EXPECT_EQ(row->activityDescr(), std::optional<std::string>("Appointment"));
    EXPECT_TRUE(row->finishDate().isDate());

    auto before = rowFor(pending);
    EXPECT_TRUE(before->isPending());
    EXPECT_FALSE(before->finishDate().isDate()) << "no finish before completion";
    EXPECT_FALSE(before->hasSale());
    EXPECT_TRUE(before->shouldAllowsUserInteraction());

    // An appointment whose customer has no name on the device shows its code and is not touched.
    auto stranger = appointment(3, 0, false, std::nullopt, "C404");
    EXPECT_FALSE(rowFor(stranger)->shouldAllowsUserInteraction());
}

TEST_F(CustomerActivityObjectTest, ACampaignActionIsDescribedWithItsActivityTypeOutsideAppointments) {
    // The activity type is added in brackets only when both conditions hold: the activity comes
    // from a campaign and its type is not the appointment. The second and third cases each break
    // one of them and get the plain action text.
    const struct {
        const char* name;
        const char* activity;
        bool fromCampaign;
        const char* descr;
    } cases[] = {
        {"gift exchange of a campaign", "GIFT", true, "Asked about sizes (Gift exchange)"},
        {"appointment of a campaign", "APP", true, "Asked about sizes"},
        {"gift exchange outside campaigns", "GIFT", false, "Asked about sizes"},
    };
    long long id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = activity({id++, c.activity});
        if (c.fromCampaign) {
            // The campaign link is set on the object in memory before the row loads it, and no
            // database row is written for it here.
            at->setMap_campaign(ns::Value(7));
            at->setCampaign("SPRING");
        }
        auto row = rowFor(at);
        EXPECT_EQ(row->isFromCampaign(), c.fromCampaign);
        EXPECT_EQ(row->actionDescr(), std::optional<std::string>(c.descr));
        EXPECT_EQ(row->campaignDescr().has_value(), c.fromCampaign);
    }
}

TEST_F(CustomerActivityObjectTest, EditOpensTheAppointmentScreenForAPendingAppointmentAndTheEditorOtherwise) {
    auto host = showHost(testsupport::kScreenForms[1]);
    auto pending = appointment(1);
    // The entry comes from a second row that has no host, yet it works on the first. Selection
    // therefore depends on what the entry carries and on the row that receives it, not on the row
    // that made it.
    rowFor(pending, host)->didSelectPickerObject(rowFor(pending)->getEditActivityPickerObject());
    screens.pump();
    // The appointment screen used here writes its calls to a log instead of being presented, so
    // the log holds the evidence and the host stays empty.
    EXPECT_EQ(appointmentLog(), (std::vector<std::string>{"agd 1", "present"}));
    EXPECT_FALSE(host->presentedViewController());

    const struct {
        const char* name;
        std::shared_ptr<NEBOrmModel> model;
    } cases[] = {
        {"completed appointment", appointment(2, 0, true)},
        {"activity", activity({3, "SALE"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = rowFor(c.model, host);
        row->didSelectPickerObject(row->getEditActivityPickerObject());
        waitForPresented(host);
        auto editor = std::dynamic_pointer_cast<CustomerActivityEditViewController>(presentedInContainer(host));
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->isNew());
        // The host is used again by the next case, so the container is closed and the dismissal
        // pumped through before another editor is presented.
        closeContainer(host);
        screens.pump();
    }
    // Without a screen nothing opens.
    auto row = rowFor(pending);
    row->didSelectPickerObject(row->getEditActivityPickerObject());
    // Still the two lines logged for appointment 1: neither the editor cases nor the row without a
    // host reached the appointment screen.
    EXPECT_EQ(appointmentLog().size(), 2u);
}

TEST_F(CustomerActivityObjectTest, ANewAppointmentIsForTheCustomerAndTheChosenType) {
    auto host = showHost(testsupport::kScreenForms[1]);
    // The appointment is completed because a pending one does not offer code 92.
    auto done = appointment(1, 0, true);
    auto row = rowFor(done, host);
    auto entries = row->newMenuAppointmentArray();
    ASSERT_TRUE(entries && !entries->empty());
    row->didSelectPickerObject(entries->front());
    // The log names the customer and the type but no "agd" line: the screen starts a new
    // appointment and does not open appointment 1.
    EXPECT_EQ(appointmentLog(),
              (std::vector<std::string>{"customer C1", "activity " + entries->front()->code(), "present"}));
}

TEST_F(CustomerActivityObjectTest, ANewSaleOpensTheSalesDocumentOnTabletsAndWarnsOfAMissingOne) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        auto host = showHost(form);
        // Both screen forms run against the same database, so each needs its own appointment id.
        // The tablet gets 2, which is why the update further down addresses finish 1002.
        auto done = appointment(phone ? 1 : 2, 0, true);
        auto row = rowFor(done, host);
        auto entry = row->getNewSalePickerObject();
        ASSERT_TRUE(entry);
        row->didSelectPickerObject(entry);
        if (phone) {
            screens.pump();
            EXPECT_FALSE(host->presentedViewController()) << "no sales document on phones";
            continue;
        }
        waitForPresented(host);
        auto sale = std::dynamic_pointer_cast<TransactionsViewController>(presentedInContainer(host));
        ASSERT_TRUE(sale) << "a new sale for the appointment's customer";
        closeContainer(host);
        screens.pump();

        // A finish naming a document the device does not have: the alert, and no document.
        apptest::rawExecute("UPDATE at SET map = 404, pdasales = 'PDA-A1' WHERE atid = 1002");
        // Loaded again so that its finish carries map 404. The object in `done` was made before
        // the update.
        auto named = Agd::initWithCodeid(2, "PDA-A1");
        auto warned = rowFor(named, host);
        warned->didSelectPickerObject(warned->getNewSalePickerObject());
        waitForPresented(host);
        auto alert = host->presentedViewController();
        ASSERT_TRUE(alert);
        // Documents are shown inside a TopContainerViewController while the alert is presented
        // directly, so a failed cast tells the two apart.
        EXPECT_FALSE(std::dynamic_pointer_cast<TopContainerViewController>(alert)) << "an alert, not a document";
    }
}

TEST_F(CustomerActivityObjectTest, RegisteringTheAnonymousCustomerHandsTheRecordsToTheNewCustomerScreens) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        auto host = showHost(form);
        auto done = appointment(phone ? 1 : 2, 0, true, std::nullopt, Customer::defCustomerCode());
        auto row = rowFor(done, host);
        auto entry = row->getRegisterCustomerPickerObject();
        ASSERT_TRUE(entry);
        row->didSelectPickerObject(entry);
        waitForPresented(host);
        auto shown = presentedInContainer(host);
        std::vector<std::shared_ptr<NEBOrmModel>> records;
        if (phone) {
            // Inside this block `form` is the customer form and hides the loop's screen form. The
            // club checked below is the one inserted in SetUp.
            auto form = std::dynamic_pointer_cast<CustomerEditViewController>(shown);
            ASSERT_TRUE(form) << "the customer form on a phone";
            records = form->atModelsArray();
            EXPECT_EQ(form->clubCode(), std::optional<std::string>("GOLD"));
        } else {
            auto pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(shown);
            ASSERT_TRUE(pages) << "the paged new-customer screen on a tablet";
            records = pages->atModelsArray();
        }
        // The order is fixed: start, finish, appointment. They are compared by pointer, so the
        // new-customer screen works on the same objects the appointment holds and not on copies.
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0], done->startAt());
        EXPECT_EQ(records[1], done->finishAt());
        EXPECT_EQ(records[2], done);
        closeContainer(host);
        screens.pump();
    }
}

TEST_F(CustomerActivityObjectTest, AClubWhoseConsentComesFirstRegistersThroughTheConsentScreen) {
    // The store's country has to match the GR of the terms row inserted below.
    apptest::rawExecute("UPDATE store SET country = 'GR' WHERE code = 'S1'");
    apptest::rawExecute("INSERT INTO term_param (code, descr, term) VALUES ('T1', 'Main', 'TERMS')");
    // The terms are stored for store '*' and still apply to S1. The dates run from 2000 to the end
    // of 2099, so the result does not depend on the day the test runs.
    apptest::rawExecute(
        "INSERT INTO term_param_per_store (term_param, country, store, club, fdateactive, expiredate, gdpr_step) "
        "VALUES ('T1', 'GR', '*', 'GOLD', '2000-01-01 00:00:00', '2099-12-31 23:59:59', 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto host = showHost(testsupport::kScreenForms[1]);
    auto done = appointment(1, 0, true, std::nullopt, Customer::defCustomerCode());
    auto row = rowFor(done, host);
    row->didSelectPickerObject(row->getRegisterCustomerPickerObject());
    waitForPresented(host);
    auto consent =
        std::dynamic_pointer_cast<CustomerSignatureTermsAndChannelsViewController>(presentedInContainer(host));
    ASSERT_TRUE(consent) << "the consent screen first";
    // The consent screen receives the same three records as the customer screens, with the
    // appointment last.
    ASSERT_EQ(consent->atModelsArray().size(), 3u);
    EXPECT_EQ(consent->atModelsArray()[2], done);
    closeContainer(host);
    screens.pump();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
