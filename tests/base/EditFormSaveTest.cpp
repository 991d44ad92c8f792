// The save of an edit form: which records it saves, its one transaction on the application's connection with the
// change-log rows, its result codes, the update notification, cancelling and the save action.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DbTestSupport.h"
#include "EditFormTestRecords.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "orm/NEBDbConnection.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Item = EditTableViewItem;
using ModelPtr = EditTableViewController::ModelPtr;

// The observer in SetUp and the forms from newForm() must use the same name. If they differed,
// `posted` would stay empty and the checks that nothing was posted would prove nothing.
constexpr const char* kNotification = "formCustomerUpdated";

// A customer form: name, city and phone of one customer, optionally its contacts as detail records.
class CustomerForm : public EditTableViewController {
public:
    // Has to be set before prepareEditViewController(), like the contacts, because the build hands
    // it to the items and registers it for the save.
    std::shared_ptr<FormCustomer> customer;
    std::vector<std::shared_ptr<FormContact>> contacts;
    std::shared_ptr<Item> contactsItem;
    // Test levers: the begin answer (nil: the database's), a begin that raises (0: no, 1: the connection's
    // exception, 2: another exception), a commit that raises.
    std::optional<ns::Value> beginAnswer;
    int throwOnBegin{0};
    bool failCommit{false};
    // Noted when a transaction is about to begin, so null means the save never got that far. The
    // pointer is not owned, and the tests only compare it with null.
    NEBDbConnection* lastConnection{nullptr};

    void buildEditViewController() override {
        EditTableViewController::buildEditViewController();
        for (const char* column : {"name", "city", "phone"}) addCellItem(Item::initWithColumnName(column, customer));
        addUpdateModel(customer);
        // Without contacts the customer is the only record to save, which is the case where the
        // notification carries no user info.
        if (contacts.empty()) return;
        // The item starts with an empty array of models, and the contacts are attached one by one
        // as detail items. Their order here is the order expected later in the user info.
        std::vector<std::shared_ptr<NEBOrmModel>> loaded;
        contactsItem = Item::initWithColumnNameForModelsArray("contacts", loaded, &FormContact::staticOrmClass());
        addCellItem(contactsItem);
        for (const auto& contact : contacts) contactsItem->addDetailItem(Item::initWithColumnName("phone", contact));
        // The customer is registered as a single record, the contacts through their class, so the
        // save finds them among the detail items.
        addUpdateModelClass(FormContact::staticOrmClass());
    }
    ns::Value beginUpdateTransaction(NEBDbConnection& connection) override {
        // Comes before the levers, so the connection is noted even when the begin raises or
        // answers no.
        lastConnection = &connection;
        if (throwOnBegin == 1) throw ns::Exception("NEBDbException", "database is locked");
        // Not an ns::Exception, so a save that handled only the connection's own exception would
        // let this one escape to the caller.
        if (throwOnBegin == 2) throw std::runtime_error("out of memory");
        if (beginAnswer) return *beginAnswer;
        return EditTableViewController::beginUpdateTransaction(connection);
    }
    void commitUpdateTransaction(NEBDbConnection& connection) override {
        // Raises before the real commit, when the rows have been written but the transaction is
        // still open. Only a rollback can then bring the tables back to empty.
        if (failCommit) throw ns::Exception("NEBDbException", "disk I/O error");
        EditTableViewController::commitUpdateTransaction(connection);
    }
};

class EditFormSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        editformtest::createFormDatabase();
        // The nil value in place of an object takes the notification from any sender, so one
        // observer serves every form a test creates.
        token = ns::NotificationCenter::defaultCenter().addObserver(
            kNotification, ns::Value(), [this](const ns::Notification& n) { posted.push_back(n); });
    }
    // The observer's lambda holds `this`. Left registered, it would write into a destroyed fixture
    // when a later test posts.
    void TearDown() override { ns::NotificationCenter::defaultCenter().removeObserver(token); }

    // The form comes back unprepared, so a test can still set contacts and levers before it calls
    // prepareEditViewController().
    std::shared_ptr<CustomerForm> newForm(const std::shared_ptr<FormCustomer>& customer) {
        auto form = ZOVViewController::create<CustomerForm>();
        form->customer = customer;
        form->setUpdateNotificationName(kNotification);
        return form;
    }
    static std::shared_ptr<FormCustomer> newCustomer(const char* code) {
        auto customer = std::make_shared<FormCustomer>();
        customer->setCode(code);
        return customer;
    }
    static std::shared_ptr<FormContact> newContact(const char* code, const char* phone) {
        auto contact = std::make_shared<FormContact>();
        contact->setCode(code);
        // Fixed to C1 for every contact, even where a test gives its form a customer with another
        // code.
        contact->setCustomer("C1");
        contact->setPhone(phone);
        return contact;
    }
    // Types a value into the form's item of the column, as its cell applies it.
    static void type(EditTableViewController& form, const char* column, const char* text) {
        form.getItemForColumn(column)->applyColumnValueAndRefreshDisplayValue(ns::Value(text), true);
    }
    // This and the next three count rows in the tables, so the tests compare what was stored and
    // not what the form holds in memory.
    static long long customers() { return editformtest::countRows("form_customer"); }
    static long long customerLogs() { return editformtest::countRows("form_customer_log"); }
    static long long contactRows() { return editformtest::countRows("form_contact"); }
    static long long contactLogs() { return editformtest::countRows("form_contact_log"); }

    ns::ObserverToken token;
    std::vector<ns::Notification> posted;
};

TEST_F(EditFormSaveTest, SavesAChangedRecordWithItsLogRowAndPostsWithoutUserInfo) {
    auto form = newForm(newCustomer("C1"));
    form->prepareEditViewController();
    // The code was set before the form was prepared and does not count as an edit. The answer is
    // 0, and nothing is posted.
    EXPECT_EQ(form->updateEditModels(), 0) << "nothing typed yet";
    EXPECT_TRUE(posted.empty());

    type(*form, "name", "Doe");
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(customerLogs(), 1);
    ASSERT_EQ(posted.size(), 1u);
    // The notification carries the very record the form edits, not a copy.
    EXPECT_EQ(posted[0].object.objectAs<FormCustomer>(), form->customer);
    EXPECT_TRUE(posted[0].userInfo.isNil()) << "only the main record was saved";
}

TEST_F(EditFormSaveTest, RequiredFieldRefusesTheSaveWithItsAlert) {
    auto form = newForm(newCustomer("C1"));
    form->prepareEditViewController();
    // The typed city makes the record changed, so the save goes on to validation and does not stop
    // with 0. The name is still empty, which gives -2.
    type(*form, "city", "Patras");
    EXPECT_EQ(form->updateEditModels(), -2);
    EXPECT_EQ(form->getItemForColumn("name")->activeAlertTitle(),
              std::optional<std::string>("messageEditRequiredField"));
    EXPECT_EQ(customers(), 0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(EditFormSaveTest, ValidatedItemOfTheFormRefusesWithTheFormsMessage) {
    class ValidatingForm : public CustomerForm {
    public:
        bool editDelegateValueValidateValue(ns::Object*, const ns::Value& value, const std::string&,
                                            const std::shared_ptr<ns::Object>&, const std::shared_ptr<Item>&) override {
            // The limit is on length: "12" has 2 characters and is refused, "12345" has 5 and
            // passes.
            return value.stringValue().size() > 3;
        }
    };
    auto form = ZOVViewController::create<ValidatingForm>();
    form->customer = newCustomer("C1");
    form->prepareEditViewController();
    // The item exists only after the form is prepared, so the flag cannot be set earlier.
    form->getItemForColumn("phone")->setValidationRequired(true);
    // Fills the required name, so that the phone alone can be the reason for the refusal.
    type(*form, "name", "Doe");
    type(*form, "phone", "12");
    EXPECT_EQ(form->updateEditModels(), -2);
    EXPECT_EQ(form->getItemForColumn("phone")->activeAlertTitle(),
              std::optional<std::string>("messageEditInvalidValue"));
    // The refusal does not block the form: a valid value in the same item lets the next save
    // through.
    type(*form, "phone", "12345");
    EXPECT_EQ(form->updateEditModels(), 1);
}

TEST_F(EditFormSaveTest, DetailRecordsOfOneClassGoToTheUserInfoAsAnArray) {
    auto form = newForm(newCustomer("C1"));
    form->contacts = {newContact("P1", "111"), newContact("P2", "222")};
    form->prepareEditViewController();
    type(*form, "name", "Doe");
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(contactRows(), 2);
    EXPECT_EQ(contactLogs(), 2);
    ASSERT_EQ(posted.size(), 1u);
    // The user info is keyed by class name. The contacts arrive as an array in the order they were
    // added, the customer as a plain object.
    const ns::Value saved = posted[0].userInfo["FormContact"];
    ASSERT_TRUE(saved.isArray());
    ASSERT_EQ(saved.array().size(), 2u);
    EXPECT_EQ(saved.array()[0].objectAs<FormContact>(), form->contacts[0]);
    EXPECT_EQ(saved.array()[1].objectAs<FormContact>(), form->contacts[1]);
    EXPECT_EQ(posted[0].userInfo["FormCustomer"].objectAs<FormCustomer>(), form->customer);
}

TEST_F(EditFormSaveTest, AFailingRecordRollsBackEveryWriteOfTheSave) {
    auto form = newForm(newCustomer("C1"));
    // The first contact can be written and the second fails, so the failure comes after rows of
    // the same save already exist.
    form->contacts = {newContact("P1", "111"), newContact("P2", "refused")};
    form->prepareEditViewController();
    type(*form, "name", "Doe");
    // The answer -1 stands for a save that failed while writing, as opposed to -2 for one stopped
    // by validation.
    EXPECT_EQ(form->updateEditModels(), -1);
    ns::RunLoop::main().runUntilIdle();  // the error alert is queued
    EXPECT_EQ(customers(), 0);
    EXPECT_EQ(customerLogs(), 0);
    EXPECT_EQ(contactRows(), 0) << "the first contact's row stayed";
    EXPECT_EQ(contactLogs(), 0) << "the first contact's change-log row stayed";
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(form->customer->name().stringValue(), "Doe") << "the edits stay in memory";

    // Mended, the same form saves everything: the records did not take the rolled-back writes for done.
    form->contacts[1]->setPhone("222");
    // Nothing is typed again here. If the customer or the first contact had been marked as saved
    // during the failed attempt, their rows would be missing from the counts below.
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(customers(), 1);
    EXPECT_EQ(customerLogs(), 1);
    EXPECT_EQ(contactRows(), 2);
    EXPECT_EQ(contactLogs(), 2);
}

TEST_F(EditFormSaveTest, AFailingCommitRollsBackAndAnswersFailure) {
    auto form = newForm(newCustomer("C1"));
    form->contacts = {newContact("P1", "111")};
    form->failCommit = true;
    form->prepareEditViewController();
    type(*form, "name", "Doe");
    EXPECT_EQ(form->updateEditModels(), -1);
    ns::RunLoop::main().runUntilIdle();
    // Counts cannot be negative, so a sum of 0 means that each of the four tables is empty.
    EXPECT_EQ(customers() + customerLogs() + contactRows() + contactLogs(), 0);
    EXPECT_TRUE(posted.empty());

    form->failCommit = false;
    EXPECT_EQ(form->updateEditModels(), 1);
    // One customer and one contact, each with its log row, make 4.
    EXPECT_EQ(customers() + customerLogs() + contactRows() + contactLogs(), 4);
}

TEST_F(EditFormSaveTest, ATransactionThatDoesNotBeginWritesNothing) {
    // Both a plain false and a nil answer have to count as a transaction that did not begin.
    for (const ns::Value& answer : {ns::Value(false), ns::Value()}) {
        auto form = newForm(newCustomer("C1"));
        form->beginAnswer = answer;
        form->prepareEditViewController();
        type(*form, "name", "Doe");
        EXPECT_EQ(form->updateEditModels(), -1);
        // Shows that the save reached the begin and was stopped by its answer, not by something
        // earlier such as validation.
        ASSERT_NE(form->lastConnection, nullptr);
        EXPECT_EQ(customers() + customerLogs(), 0);
        EXPECT_TRUE(posted.empty());
    }
}

// A begin that raises writes nothing and gives the connection back: the same form saves once the database lets it.
TEST_F(EditFormSaveTest, ATransactionWhoseBeginRaisesWritesNothingAndTheNextSaveWorks) {
    for (const int raising : {1, 2}) {
        SCOPED_TRACE(raising);
        // Each round ends with a successful save into the same database, so the second round needs
        // codes of its own.
        auto form = newForm(newCustomer(raising == 1 ? "C1" : "C2"));
        form->contacts = {newContact(raising == 1 ? "P1" : "P2", "111")};
        form->throwOnBegin = raising;
        form->prepareEditViewController();
        type(*form, "name", "Doe");
        // The first round starts from 0 and ends at 4, the second starts from 4 and ends at 8. The
        // checks therefore compare with this value and not with fixed counts.
        const long long before = customers() + customerLogs() + contactRows() + contactLogs();
        EXPECT_EQ(form->updateEditModels(), -1);
        ns::RunLoop::main().runUntilIdle();  // the error alert is queued
        EXPECT_EQ(customers() + customerLogs() + contactRows() + contactLogs(), before);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(form->customer->name().stringValue(), "Doe") << "the edits stay in memory";

        form->throwOnBegin = 0;
        EXPECT_EQ(form->updateEditModels(), 1);
        EXPECT_EQ(customers() + customerLogs() + contactRows() + contactLogs(), before + 4);
        // The successful save has posted. Without clearing, the next round would fail its check
        // that nothing was posted.
        posted.clear();
    }
}

// A database the form cannot connect to: the save answers failure, writes nothing and keeps the edits, and once the
// database can be reached again the same form saves them.
TEST_F(EditFormSaveTest, ASaveWithoutAConnectionWritesNothingAndKeepsTheEdits) {
    const std::string bundle = ns::Bundle::main()->bundlePath();
    const std::string settings = bundle + "/db.plist";
    const std::optional<ns::Value> good = ns::PropertyList::readFile(settings);
    // The original settings are written back further down, so the test must not go on and
    // overwrite the file without having them.
    ASSERT_TRUE(good);
    auto form = newForm(newCustomer("C1"));
    form->prepareEditViewController();
    type(*form, "name", "Doe");
    // Overwrites the bundle's own settings file. The checks up to the restoring line are EXPECT
    // and not ASSERT, so a failed one does not leave the changed file behind.
    testsupport::writePlist(settings,
                            ns::Value{{"Orvan_V3", ns::Value{{"type", "mysql"}, {"database", "Orvan_V3.sqlite"}}}});
    testsupport::useBundle(bundle);  // the changed list is read as a program started anew reads it
    EXPECT_EQ(form->updateEditModels(), -1);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(form->lastConnection, nullptr) << "no transaction without a connection";
    EXPECT_EQ(customers() + customerLogs(), 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(form->customer->name().stringValue(), "Doe");

    testsupport::writePlist(settings, *good);
    testsupport::useBundle(bundle);
    // Nothing is typed again: the edits kept in memory are saved as one customer row and one log
    // row.
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(customers() + customerLogs(), 2);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(EditFormSaveTest, NotUpdatableRunsTheHooksWithoutDatabase) {
    auto form = newForm(newCustomer("C1"));
    form->prepareEditViewController();
    form->setIsUpdatable(false);
    type(*form, "name", "Doe");
    // The answer is the same 1 as for a real save, so the code alone does not tell that the
    // database was left out. The null connection shows that no transaction was started.
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(form->lastConnection, nullptr);
    EXPECT_EQ(customers(), 0);
    EXPECT_TRUE(posted.empty());
}

TEST_F(EditFormSaveTest, CancelRestoresALoadedRecordAndKeepsANewOne) {
    // The row goes in by plain SQL, past the form, so that load() has stored values for the cancel
    // to return to.
    dbtest::raw(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                "INSERT INTO form_customer (code, name, city) VALUES ('C1', 'Doe', 'Patras');");
    auto loaded = newCustomer("C1");
    loaded->load();
    auto form = newForm(loaded);
    form->prepareEditViewController();
    type(*form, "city", "Volos");
    // The city goes from "Patras" to "Volos" and back to "Patras".
    form->cancelEdit();
    EXPECT_EQ(loaded->city().stringValue(), "Patras");

    auto fresh = newForm(newCustomer("C2"));
    fresh->prepareEditViewController();
    type(*fresh, "city", "Volos");
    // This record was never loaded, so there are no stored values to go back to and the typed city
    // remains.
    fresh->cancelEdit();
    EXPECT_EQ(fresh->customer->city().stringValue(), "Volos");
}

TEST_F(EditFormSaveTest, SaveActionIsEnabledByARealChangeOnly) {
    struct Recorder : EditDelegateMethodsUpdateProtocol {
        // Keeps every call in order, so the test sees how often the form reports and not only the
        // last state.
        std::vector<bool> states;
        void editDelegateUpdateEnableUpdateAction(ns::Object*, bool enabled) override { states.push_back(enabled); }
    };
    auto recorder = std::make_shared<Recorder>();
    auto form = newForm(newCustomer("C1"));
    form->setUpdateDelegate(recorder);
    form->prepareEditViewController();
    auto name = form->getItemForColumn("name");
    // The new text comes first and the old one second. Both are "Do", so the delegate hears
    // nothing.
    form->editDelegateValueDidChangedText(name.get(), "Do", "Do", "name", form->customer, name);
    EXPECT_TRUE(recorder->states.empty()) << "the same text changes nothing";
    // Three spaces against nil do count as a change and are reported, but as not enabled. This is
    // the false in the expected list.
    form->editDelegateValueDidApplyValue(name.get(), ns::Value("   "), ns::Value(), "name", form->customer, name);
    EXPECT_FALSE(form->isUpdateActionEnabled()) << "white space is no value";
    form->editDelegateValueDidChangedText(name.get(), "Doe", "Do", "name", form->customer, name);
    EXPECT_TRUE(form->isUpdateActionEnabled());
    form->editDelegateValueDidApplyValue(name.get(), ns::Value(), ns::Value(), "name", form->customer, name);
    EXPECT_TRUE(form->isUpdateActionEnabled()) << "once enabled it stays";
    // Four events give two reports: none for the same text, false for the spaces, true for "Doe",
    // and none for the final nil because the action is already enabled.
    EXPECT_EQ(recorder->states, (std::vector<bool>{false, true}));
}

TEST_F(EditFormSaveTest, EditModelWorksOnACopyUntilWrittenBack) {
    auto form = newForm(newCustomer("C1"));
    auto original = newCustomer("C9");
    form->addEditModel(original);
    // The copy is what the form edits, and the form can lead from either record to the other.
    auto copied = form->getCopiedModelFor(original);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(form->getOriginalModelFor(copied), original);
    copied->setValueForKey(ns::Value("Volos"), "city");
    // Must be checked before the next call, which changes the original.
    EXPECT_TRUE(original->city().isNil());
    // This call does more than list: it writes the changes of the copies back into their originals
    // and returns the originals that changed.
    EXPECT_EQ(form->getOriginalModifiedModelsArray(), (std::vector<ModelPtr>{original}));
    EXPECT_EQ(original->city().stringValue(), "Volos");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
