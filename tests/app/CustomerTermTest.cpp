// The consent record of a customer: its defaults and the parameterisation it starts from, which modules a declined
// consent variable refuses, whether a contact column may be emptied while accepted ways depend on it (and the ways
// noted for removal), and the text of the preferred ways.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "records/CustomerTerm.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Checks how a consent record takes its starting values from a parameterisation, and how its
// answers and preferred ways then decide what is allowed. This fixture saves one parameterisation
// with two consent variables before each test, while the second fixture saves communication ways
// instead. The customer handed to the consent decides through its club whether the
// parameterisation is found. In the contact column tests a refused call leaves the way's code
// noted in the consent, and a separate call later takes the noted codes out of the preferred list.
class CustomerTermTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        // The variables are crossed on purpose: slot 1 holds V3 and slot 2 holds V2. The answer
        // accepted_variable1 therefore speaks for V3, and a lookup that matched slot numbers to
        // variable codes would fail the module test. There is no third slot in use.
        saveRow<TermParam>({{"code", Value("T1")},
                            {"term", Value("TERMS")},
                            {"communication_param", Value("CP")},
                            {"term_variable1", Value("V3")},
                            {"term_variable2", Value("V2")}});
        // Ties T1 to one country, store and club. A customer of another club, such as SILVER
        // below, finds no parameterisation.
        perStore("T1", kCountry, kStore, kClub);
        variable("V2", CustomerTerm::kModuleConsultation);
        variable("V3", CustomerTerm::kModulePersonalRecommendation);
    }
};

TEST_F(CustomerTermTest, ANewConsentStartsUnansweredFromTheCustomersParameterisation) {
    CustomerTerm plain;
    plain.initWithDefaultValues();
    // An answer has three states: -1 is not answered, 0 is declined and 1 is accepted. A new
    // consent must not start at 0, which would read as a refusal.
    for (const char* answer : {"accepted_loyalty", "accepted_term", "accepted_sign", "accepted_variable1",
                               "accepted_variable2", "accepted_variable3"})
        EXPECT_EQ(plain.valueForKey(answer), Value(-1)) << answer;
    EXPECT_EQ(plain.iuser(), Value(kUser));
    EXPECT_EQ(plain.store(), Value(kStore));
    EXPECT_EQ(plain.pda(), Value(kDevice));
    EXPECT_TRUE(plain.curdate().isDate());

    auto customer = customerOf();
    CustomerTerm consent;
    consent.initWithDefaultValuesForCustomer(customer.get());
    EXPECT_EQ(consent.customer(), Value("C1"));
    EXPECT_EQ(consent.term_param(), Value("T1"));
    EXPECT_EQ(consent.term(), Value("TERMS"));
    EXPECT_EQ(consent.communication_param(), Value("CP"));
    EXPECT_EQ(consent.term_store(), Value(kStore));
    EXPECT_EQ(consent.accepted_term(), Value(-1));

    // Without a parameterisation the customer is still set and the four codes stay empty.
    CustomerTerm other;
    other.initWithDefaultValuesForCustomer(customerOf("SILVER").get());
    EXPECT_EQ(other.customer(), Value("C1"));
    for (const char* column : {"term_param", "term", "communication_param", "term_store"})
        EXPECT_TRUE(other.valueForKey(column).isNull()) << column;
}

TEST_F(CustomerTermTest, ADeclinedVariableRefusesOnlyItsModule) {
    struct Case {
        const char* name;
        std::string club;
        ns::Value v1, v2, v3;
        bool consultation, recommendation;
    };
    // Only 0 declines; -1 and null do not. With T1, a 0 in slot 2 reaches V2 and refuses
    // consultation, a 0 in slot 1 reaches V3 and refuses recommendation, and a 0 in slot 3 changes
    // nothing because T1 names no variable there. Without a parameterisation an answer can't be
    // matched to a module, so the single 0 in slot 2 refuses both.
    const std::vector<Case> cases{
        {"nothing answered", kClub, Value(-1), Value(-1), Value(-1), true, true},
        {"not answered is not declined", kClub, Value(-1), Value(1), Value(), true, true},
        {"variable 2 declined (consultation)", kClub, Value(1), Value(0), Value(1), false, true},
        {"variable 1 declined (recommendation)", kClub, Value(0), Value(1), Value(1), true, false},
        {"variable 3 declined but not used", kClub, Value(1), Value(1), Value(0), true, true},
        {"declined without a parameterisation", "SILVER", Value(1), Value(0), Value(1), false, false},
        {"nothing declined without a parameterisation", "SILVER", Value(1), Value(1), Value(-1), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto customer = customerOf(c.club);
        // The consent is not initialised for the customer, so the parameterisation has to be found
        // from the customer passed to the two calls.
        CustomerTerm consent;
        consent.setAccepted_variable1(c.v1);
        consent.setAccepted_variable2(c.v2);
        consent.setAccepted_variable3(c.v3);
        EXPECT_EQ(consent.shouldAllowModuleConsulationForCustomer(*customer), c.consultation);
        EXPECT_EQ(consent.shouldAllowModulePRForCustomer(*customer), c.recommendation);
    }
}

// Holds four ways whose codes, 1 to 4, are what the preferred list of a consent refers to. The
// way's type, not its code, decides which contact columns it depends on.
class ContactColumnsTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        way("1", "email");
        way("2", "phones");
        way("3", "sms");
        way("4", "other");
    }
    static std::vector<std::string> noted(const CustomerTerm& consent) {
        std::vector<std::string> out;
        // The note is not an array until a way has been noted, so that state is read as an empty
        // list.
        if (consent.typeWaysToRemove().isArray())
            for (const Value& code : consent.typeWaysToRemove().array()) out.push_back(code.stringValue());
        return out;
    }
};

TEST_F(ContactColumnsTest, EmptyingAColumnThatAnAcceptedWayNeedsIsRefusedAndNoted) {
    struct Case {
        const char* name;
        std::string preferred;
        std::string column;
        Value phone1;
        bool allowed;
        std::vector<std::string> noted;
    };
    // A phones way needs either mobile or phone1, and only a null phone1 counts as missing: an
    // empty string still lets mobile go. An sms way needs mobile whatever phone1 holds, so with
    // "2,3" and phone1 "210" the phones way gives no objection and only code 3 is noted. Codes
    // without a saved way, and ways of type other, hold no column back.
    const std::vector<Case> cases{
        {"e-mail of an e-mail way", "1,2", "email", Value("210"), false, {"1"}},
        {"mobile of phones without phone1", "1,2", "mobile", Value(), false, {"2"}},
        {"mobile of phones with phone1", "1,2", "mobile", Value("210"), true, {}},
        {"mobile of phones with an empty phone1", "1,2", "mobile", Value(""), true, {}},
        {"mobile of phones and sms", "2,3", "mobile", Value("210"), false, {"3"}},
        {"a column outside the four", "1,2", "fname", Value(), true, {}},
        {"no preferred ways", "", "email", Value(), true, {}},
        {"unknown ways", "8,9", "email", Value(), true, {}},
        {"a way of type other", "4", "address", Value(), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Customer customer;
        customer.setPhone1(c.phone1);
        customer.setMobile("699");
        CustomerTerm consent;
        consent.setCommunication_preferred(c.preferred);
        EXPECT_EQ(consent.shouldAllowNullValueAtCustomerColumn(c.column, customer), c.allowed);
        // The note is compared for the allowed cases too, so a call that permits the change must
        // leave nothing noted.
        EXPECT_EQ(noted(consent), c.noted);
    }
}

TEST_F(ContactColumnsTest, NotedWaysAreRemovedOnceAndTheNoteEmptied) {
    // Neither phone number is set, so emptying phone1 would leave the phones way without a number
    // and is refused.
    Customer customer;
    CustomerTerm consent;
    consent.setCommunication_preferred("1,2,3");
    EXPECT_FALSE(consent.shouldAllowNullValueAtCustomerColumn("email", customer));
    EXPECT_FALSE(consent.shouldAllowNullValueAtCustomerColumn("phone1", customer));
    EXPECT_EQ(noted(consent), (std::vector<std::string>{"1", "2"}));  // each call adds to the note
    // Takes 1 and 2 out of "1,2,3" and leaves "3". Because the note is emptied as well, the second
    // call below has nothing to remove and changes nothing.
    consent.removeChannelFromCommunicationPreferred();
    EXPECT_EQ(consent.communication_preferred(), Value("3"));
    EXPECT_TRUE(noted(consent).empty());
    consent.removeChannelFromCommunicationPreferred();
    EXPECT_EQ(consent.communication_preferred(), Value("3"));
}

TEST_F(ContactColumnsTest, PreferredWaysReadAsTranslatedTypeNames) {
    // The type has a space but its translation key, communication_postoffice, has none.
    way("5", "post office");
    addTranslations({
        {"communication_email", "E-mail"}, {"communication_phones", "Phones"}, {"communication_postoffice", "Post"}});
    EXPECT_EQ(CustomerTerm::getDescrForCommunicationPreferred(""), "");
    EXPECT_EQ(CustomerTerm::getDescrForCommunicationPreferred("1"), "E-mail");
    EXPECT_EQ(CustomerTerm::getDescrForCommunicationPreferred("1,2"), "E-mail, Phones");
    EXPECT_EQ(CustomerTerm::getDescrForCommunicationPreferred("5"), "Post");
    // Ways 1 and 6 share a type, so the text names it once instead of "E-mail, E-mail".
    way("6", "email");
    EXPECT_EQ(CustomerTerm::getDescrForCommunicationPreferred("1,6"), "E-mail");
}

TEST_F(CustomerTermTest, TheConsentIsSavedWithItsLogAndLoadedByCustomer) {
    // No consent is saved yet, so the lookup gives null, as it does for an empty customer code.
    EXPECT_EQ(CustomerTerm::initWithCustomer("C1"), nullptr);
    EXPECT_EQ(CustomerTerm::initWithCustomer(""), nullptr);
    auto consent = std::make_shared<CustomerTerm>();
    consent->initWithDefaultValuesForCustomer(customerOf().get());
    consent->setAccepted_term(1);
    consent->setCommunication_preferred("1,2");
    // The value lives only in the object, which is why the consent read back below has it null.
    consent->setStatus_upd(2);  // not a column
    consent->saveOnConnection(nullptr);
    // Saving the same object again updates the one consent but adds another log row, hence the
    // count of 2 below.
    consent->setAccepted_loyalty(0);
    consent->saveOnConnection(nullptr);

    std::shared_ptr<CustomerTerm> read = CustomerTerm::initWithCustomer("C1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->accepted_term(), Value(1));
    EXPECT_EQ(read->accepted_loyalty(), Value(0));
    EXPECT_EQ(read->term_store(), Value(kStore));
    EXPECT_TRUE(read->status_upd().isNull());
    EXPECT_EQ(rawScalar("SELECT count(*) FROM customer_term_log WHERE customer = 'C1'"), 2);
    // Writes a known date straight to the table, past the record class, so that C1 has one to
    // find. C2 has no consent and gets no date.
    rawExecute("UPDATE customer_term SET dbupddate = '2026-01-02 10:00:00.000'");
    auto newest = CustomerTerm::getLastCustomerTermDbUpdDateForCustomer("C1");
    ASSERT_TRUE(newest);
    EXPECT_FALSE(CustomerTerm::getLastCustomerTermDbUpdDateForCustomer("C2"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
