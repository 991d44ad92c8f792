// The consent trace details: which items a trace row yields (loyalty term, terms, the variables of the row's own
// parameterisation) and how each details row shows its item.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "records/CommunicationWay.h"
#include "records/CustomerTerm.h"
#include "records/Term.h"
#include "records/TermParam.h"
#include "records/TermVariable.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;

class CustomerTermTraceDetailsTest : public ConsentTest {
protected:
    CustomerTermTraceDetailsTest() : ConsentTest("consent-trace") {}
};

// Seeds a parameterisation, stores a customer under it and then reads the records back through
// their own lookups instead of through the seeding helpers.
TEST_F(CustomerTermTraceDetailsTest, TheSeededParameterisationAppliesToAStoredCustomer) {
    ConsentParameters parameters;
    // These three values go into the seeded row and are repeated as literals in the expectations
    // below, so change both places together.
    parameters.gdprStep = 1;
    parameters.acceptedFieldsGdprStep = "term,term_variable1";
    parameters.reqStatus = 2;
    seedConsentReferences(parameters);
    const StoredConsent stored = storeCustomerWithConsent("C1", {}, true);

    auto param = TermParam::cachedTermParamForClubAndStoreCode(kClub, kStore);
    ASSERT_TRUE(param);
    EXPECT_EQ(param->code(), Value(kTermParam));
    EXPECT_EQ(param->gdpr_step(), Value(1));
    EXPECT_EQ(param->req_status(), Value(2));
    EXPECT_EQ(param->accepted_fields_gdpr_step(), Value("term,term_variable1"));
    // Comparing whole vectors checks the order and the number of the codes as well as their names.
    EXPECT_EQ(param->communicationCodesArray(), (std::vector<std::string>{"sms", "email", "phones"}));
    // The language is passed explicitly: with "el" the lookup has to give the Greek short text.
    auto greekTerm = Term::termForCode(kTerm, std::string("el"));
    ASSERT_TRUE(greekTerm);
    EXPECT_EQ(greekTerm->short_descr(), Value(kTermShortEl));
    auto variable = TermVariable::getTermVariableForCode(kVariable2, "en");
    ASSERT_TRUE(variable);
    EXPECT_EQ(variable->module(), Value(CustomerTerm::kModuleConsultation));

    // The consent is looked up again by customer code, and its preference of "sms,email" is
    // narrower than the three codes the parameterisation offers.
    auto consent = CustomerTerm::initWithCustomer("C1");
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->communication_preferred(), Value("sms,email"));
    // Stops the test on a missing signature, because the next line dereferences it.
    ASSERT_TRUE(stored.signature);
    EXPECT_FALSE(stored.signature->signature().data().empty());
    EXPECT_EQ(stored.customer->getCustomerTerm(), stored.term);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
