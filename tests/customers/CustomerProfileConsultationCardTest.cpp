// The consultation card of the customer profile: the answers of the selected club by category, a change of club
// marks it for a reload, reloads for its own customer's consultation only, no no-results message; the card in both
// skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerAddressTestSupport.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/profile/CustomerProfileConsultationCollectionViewCell.h"
#include "ns/NotificationCenter.h"
#include "records/Customer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

using customertest::rawExecute;
using Card = CustomerProfileConsultationCollectionViewCell;

// Drives the consultation card of one customer against rows stored afresh for the test. SetUp
// gives club GOLD a category with questions and answers and club SILVER a category without them,
// then fetches customer C1. A test makes a card with newCard and passes it to load, which sets
// identifier, customer and club before asking for the data. Later changes of club, rows or
// notifications take effect when loadDetailsIfNeeded is called again, and overview() shows what
// the card then holds.
class CustomerProfileConsultationCardTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        rawExecute("UPDATE club SET clubcategory = 'BEAUTY' WHERE code = 'GOLD'");
        // HOME has no questions or answers below, so a switch to SILVER must leave the card empty.
        rawExecute("INSERT INTO club (code, descr, active, clubcategory) VALUES ('SILVER', 'Silver', 1, 'HOME')");
        rawExecute("INSERT INTO customer (code, fname, lname) VALUES ('C1', 'Eleni', 'Georgiou'), ('C2', 'John', 'Smith')");
        // The sort values 1 and 2 put the skin type first; the answers are inserted with the
        // fabrics first, so insertion order would give the wrong result.
        rawExecute(
            "INSERT INTO custcategory (code, descr, active, sort) VALUES ('SKIN', 'Skin type', 1, 1), "
            "('FABRIC', 'Preferred fabrics', 1, 2)");
        rawExecute(
            "INSERT INTO custsubcategory (code, descr, active) VALUES ('DRY', 'Dry', 1), ('COTTON', 'Cotton', 1), "
            "('LINEN', 'Linen', 1)");
        rawExecute(
            "INSERT INTO custrelcategory (clubcategory, cc_code, csc_code) VALUES ('BEAUTY', 'SKIN', 'DRY'), "
            "('BEAUTY', 'FABRIC', 'COTTON'), ('BEAUTY', 'FABRIC', 'LINEN')");
        rawExecute(
            "INSERT INTO custcategory_tran (customer, cc_code, csc_code, clubcategory, curdate) VALUES "
            "('C1', 'FABRIC', 'LINEN', 'BEAUTY', '2026-03-01 10:00:00'), "
            "('C1', 'FABRIC', 'COTTON', 'BEAUTY', '2026-03-01 10:00:00'), "
            "('C1', 'SKIN', 'DRY', 'BEAUTY', '2026-03-01 10:00:00')");
        customer = Customer::cachedCustomer("C1");
        ASSERT_TRUE(customer);
    }
    std::shared_ptr<Card> newCard() {
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value; the callers assert the pointer instead.
        auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
        EXPECT_TRUE(card);
        if (card) card->setFrame(ui::Rect(0, 0, 600, 400));
        return card;
    }
    void load(Card& card, const char* club = kClub) {
        card.setSectionIdentifier(ns::Value(32));
        card.setCustomer(customer);
        card.setSelectedClub(std::string(club));
        card.loadDetailsIfNeeded();
        screens.pump();
    }
    std::shared_ptr<Customer> customer;
};

TEST_F(CustomerProfileConsultationCardTest, AnswersOfTheClubByCategoryAndAClubChangeReloads) {
    auto card = newCard();
    ASSERT_TRUE(card);
    load(*card);
    // Three stored answers make two entries: Dry under the skin type, Cotton and Linen together
    // under the fabrics.
    ASSERT_EQ(card->overview().size(), 2u);
    EXPECT_EQ(card->overview()[0].title, "Skin type");
    EXPECT_EQ(card->overview()[0].answers, (std::vector<std::string>{"Dry"}));
    EXPECT_EQ(card->overview()[1].answers.size(), 2u);
    EXPECT_TRUE(card->detailsArray().empty());

    // The setter marks the card and leaves the loading to loadDetailsIfNeeded.
    card->setSelectedClub(std::string("SILVER"));
    EXPECT_TRUE(card->shouldRefreshCellData());
    card->loadDetailsIfNeeded();
    EXPECT_TRUE(card->overview().empty());
}

TEST_F(CustomerProfileConsultationCardTest, ReloadsForItsCustomersConsultationOnly) {
    auto card = newCard();
    ASSERT_TRUE(card);
    load(*card);
    // With the fabric answers gone, a card that has not reloaded still holds two categories and a
    // reloaded one holds one, so the count tells which happened.
    rawExecute("DELETE FROM custcategory_tran WHERE cc_code = 'FABRIC'");
    ns::NotificationCenter::defaultCenter().post("customerConsultationNotif", ns::Value(Customer::cachedCustomer("C2")));
    card->loadDetailsIfNeeded();
    EXPECT_EQ(card->overview().size(), 2u);
    ns::NotificationCenter::defaultCenter().post("customerConsultationNotif", ns::Value(customer));
    card->loadDetailsIfNeeded();
    EXPECT_EQ(card->overview().size(), 1u);
    // The label's alpha is read after a second, so that one fading in would be visible by then.
    ui::EventInjector::wait(1.0);
    screens.pump();
    auto table = card->mainTableView();
    EXPECT_TRUE(!table->noResultsLabel() || table->noResultsLabel()->alpha() < 0.5);
}

TEST_F(CustomerProfileConsultationCardTest, CardInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-consultation-card";
            SCOPED_TRACE(name);
            auto host = ZOVViewController::create<ZOVViewController>();
            show(skin, form, host);
            auto card = newCard();
            ASSERT_TRUE(card);
            // Otherwise the frame set in newCard would become constraints of its own, against the
            // four anchors below.
            card->setTranslatesAutoresizingMaskIntoConstraints(false);
            host->view()->addSubview(card);
            const auto guide = host->view()->safeAreaLayoutGuide();
            ui::LayoutConstraint::activateConstraints({
                card->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
                card->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
                guide->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor()),
                guide->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor()),
            });
            // The card gets its size from the anchors before its data is loaded, and settles once
            // more before the picture.
            settle();
            load(*card);
            settle();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
