// The profile's details card row of the consent: the consent status text of the customer's stored consent, composed
// once and kept on the customer record, and the button that opens the consent history; a masked row hides the
// button.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "consent/CustomerTermMethods.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace consenttest;
using ns::Value;

class CustomerProfileConsentRowTest : public ConsentTest {
protected:
    std::shared_ptr<CustomerProfileDetailTableViewCell> row(const std::shared_ptr<Customer>& customer, bool masked) {
        auto cell = ZOVTableViewCell::newFromXibName<CustomerProfileDetailTableViewCell>(
            CustomerProfileDetailTableViewCell::kNibName);
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setTypeCell(CustomerProfileDetailTableViewCell::kTypeCustomer);
        cell->setModelField("terms");
        cell->setScenarioToCheck(masked ? std::optional<std::string>("SC1") : std::nullopt);
        cell->setClubCode(std::string(kClub));
        cell->setModelObject(Value(customer));
        return cell;
    }
};

TEST_F(CustomerProfileConsentRowTest, TheRowShowsTheConsentStatusAndOffersItsHistory) {
    seedConsentReferences();
    auto stored = storeCustomerWithConsent("C1");
    auto customer = Customer::cachedCustomer("C1");
    ASSERT_TRUE(customer);
    ASSERT_FALSE(customer->termsAndSignature());

    auto cell = row(customer, false);
    ASSERT_TRUE(cell);
    const auto shown = cell->customerDataLabel()->customAttributedText();
    ASSERT_TRUE(shown);
    const std::string expected = CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
                                     customer->getCustomerTerm(), customer, cell->customerDataLabel()->font(),
                                     cell->customerDataLabel()->textColor(), GlobalMethods::isIphoneDevice(), false)
                                     .string();
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(shown->string(), expected);
    ASSERT_TRUE(customer->termsAndSignature()) << "the text is kept on the customer";
    EXPECT_EQ(customer->termsAndSignature()->string(), expected);
    ASSERT_TRUE(cell->customerButton());
    EXPECT_FALSE(cell->customerButton()->isHidden()) << "the history button shows";

    // A customer without a consent record: no text, no button.
    storeCustomer("C2");
    auto without = Customer::cachedCustomer("C2");
    ASSERT_TRUE(without);
    auto empty = row(without, false);
    const auto none = empty->customerDataLabel()->customAttributedText();
    EXPECT_TRUE(!none || none->length() == 0);
    EXPECT_TRUE(empty->customerButton()->isHidden());
}

// On a phone the consent's answers wrap between words as the row grows, and so does the value of a row reused for
// another field (a masked value, one long word after its lock, shrinks instead of breaking).
TEST_F(CustomerProfileConsentRowTest, OnAPhoneTheAnswersAndOtherValuesWrapBetweenWords) {
    seedConsentReferences();
    storeCustomerWithConsent("C1");
    screens.openWindow("ZV", testsupport::kScreenForms[0]);
    auto customer = Customer::cachedCustomer("C1");
    ASSERT_TRUE(customer);
    auto cell = row(customer, false);
    ASSERT_TRUE(cell);
    struct Case {
        const char* field;
        ui::LineBreakMode mode;
        int lines;
    };
    for (const Case& c :
         {Case{"terms", ui::LineBreakMode::ByWordWrapping, 0}, Case{"mobile", ui::LineBreakMode::ByWordWrapping, 0},
          Case{"terms", ui::LineBreakMode::ByWordWrapping, 0}}) {
        SCOPED_TRACE(c.field);
        cell->setModelField(c.field);
        cell->setModelObject(Value(customer));
        EXPECT_EQ(cell->customerDataLabel()->lineBreakMode(), c.mode);
        EXPECT_EQ(cell->customerDataLabel()->numberOfLines(), c.lines);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
