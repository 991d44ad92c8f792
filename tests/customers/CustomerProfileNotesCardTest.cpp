// The notes card of the customer profile: notes grouped by day, newest first, under their day's header; row heights
// by the length and lines of the text; reloads for its own customer's notes only; no notes as the no-results label;
// the card in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerAddressTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/profile/CustomerProfileNotesCollectionViewCell.h"
#include "ns/DateFormatter.h"
#include "ns/NotificationCenter.h"
#include "records/Customer.h"
#include "records/CustomerNotes.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using customertest::rawExecute;
using Card = CustomerProfileNotesCollectionViewCell;

// Checks the notes card against three notes of customer C1 on two days, while C2 has none. The day
// helper turns a stored timestamp into the shown day through the shared formatters, so the
// expected headers follow the display format instead of a fixed text. loadedCard makes a card,
// sets its identifier, customer and club, and loads it; the tests then question the card as a
// table would, or store a further note and post notifications. The picture test loads its card by
// hand, after it has been laid out on a page.
std::string day(const char* text) {
    return GlobalFormatters::displayDateFormatter()->stringFromDate(
        GlobalFormatters::dbDateTimeFormatter()->dateFromString(text).value());
}

class CustomerProfileNotesCardTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        rawExecute("INSERT INTO customer (code, fname, lname) VALUES ('C1', 'Eleni', 'Georgiou'), ('C2', 'John', 'Smith')");
        // Notes 1 and 2 share a day but differ in time, device, store and user, and must still
        // land in one section. Note 3 is a day later and has three lines, which the row height
        // check uses.
        rawExecute(
            "INSERT INTO customer_notes (map, pda, curstore, customer, curdate, notes, iuser, canceled) VALUES "
            "(1, 'PDA-A1', 'S1', 'C1', '2026-03-09 09:00:00', 'Prefers e-mail', 'U1', 0), "
            "(2, 'PDA-B7', 'S2', 'C1', '2026-03-09 15:00:00', 'Member since 2019 (head office)', 'U9', 0), "
            "(3, 'PDA-A1', 'S1', 'C1', '2026-03-10 09:30:00', 'Asked for the new catalogue\nLikes linen\nSize M', "
            "'U1', 0)");
        customer = Customer::cachedCustomer("C1");
        ASSERT_TRUE(customer);
    }
    // The customer is a parameter so that a test can load the card for C2, who has no notes. A
    // failed creation is recorded here and returned as null for the caller to assert.
    std::shared_ptr<Card> loadedCard(const std::shared_ptr<Customer>& shown) {
        auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame(ui::Rect(0, 0, 600, 500));
        card->setSectionIdentifier(ns::Value(34));
        card->setCustomer(shown);
        card->setSelectedClub(std::string(kClub));
        card->loadDetailsIfNeeded();
        screens.pump();
        return card;
    }
    std::shared_ptr<Customer> customer;
};

TEST_F(CustomerProfileNotesCardTest, NotesOfADayFormOneSectionNewestFirst) {
    auto card = loadedCard(customer);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->detailsArray().size(), 2u);
    EXPECT_EQ(card->detailsArray()[0].stringValue(), day("2026-03-10 09:30:00"));
    EXPECT_EQ(card->detailsArray()[1].stringValue(), day("2026-03-09 09:00:00"));
    auto table = card->mainTableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(card->numberOfSectionsInTableView(*table), 2);
    EXPECT_EQ(card->tableViewNumberOfRowsInSection(*table, 1), 2);
    EXPECT_EQ(card->noteAtIndexPath(ns::IndexPath::forRow(0, 1))->map().integerValue(), 2);  // 15:00 before 09:00
    // Section 1 holds rows 0 and 1, so row 2 is past its end and must give no note.
    EXPECT_FALSE(card->noteAtIndexPath(ns::IndexPath::forRow(2, 1)));
    // The newest note has three lines, which is the tallest height in the table of
    // RowHeightsFollowTheText.
    EXPECT_DOUBLE_EQ(card->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0)), 85);
    auto header = std::dynamic_pointer_cast<ZOVTableViewHeaderView>(card->tableViewViewForHeaderInSection(*table, 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->headerTitleLabel()->text(), day("2026-03-09 09:00:00"));
}

TEST_F(CustomerProfileNotesCardTest, RowHeightsFollowTheText) {
    struct Case {
        std::string text;
        double height;
    };
    // These 110 letters take 220 bytes. Counted in bytes the text would pass the 201 that gives 65
    // below; counted in UTF-16 units it stays at 110 and gives 43.
    const std::string greek110 = [] {
        std::string s;
        for (int i = 0; i < 110; ++i) s += "\xCE\xB1";  // one UTF-16 unit, two bytes each
        return s;
    }();
    // Length and line count both raise the height. By length, 110 units give 43, 111 give 50, 201
    // give 65 and 301 give 85; by lines, two give 65 and three give 85 even for a few letters.
    // Empty text keeps the lowest height.
    for (const Case& c : {Case{std::string(111, 'a'), 50}, Case{std::string(110, 'a'), 43}, Case{greek110, 43},
                          Case{"one\ntwo\nthree", 85}, Case{"one\ntwo", 65}, Case{std::string(201, 'a'), 65},
                          Case{std::string(301, 'a'), 85}, Case{"", 43}})
        EXPECT_DOUBLE_EQ(Card::heightForNoteText(c.text), c.height) << c.text.size() << " bytes";
}

TEST_F(CustomerProfileNotesCardTest, ReloadsForItsCustomersNotesOnly) {
    auto card = loadedCard(customer);
    ASSERT_TRUE(card);
    // The new note falls on a third day, so a reload changes the section count from 2 to 3; on a
    // day already shown it would leave the count as it was.
    rawExecute(
        "INSERT INTO customer_notes (map, pda, curstore, customer, curdate, notes, iuser, canceled) VALUES "
        "(4, 'PDA-A1', 'S1', 'C1', '2026-03-08 10:00:00', 'Called about the order', 'U1', 0)");
    // None of these may mark the card: another customer's record, the right code as plain text
    // instead of a record, and an empty value. The new note is already stored, so a wrong reload
    // would show as 3.
    for (const ns::Value& object : {ns::Value(Customer::cachedCustomer("C2")), ns::Value("C1"), ns::Value()}) {
        ns::NotificationCenter::defaultCenter().post("customerNotesNotif", object);
        card->loadDetailsIfNeeded();
        screens.pump();
        EXPECT_EQ(card->detailsArray().size(), 2u);
    }
    ns::NotificationCenter::defaultCenter().post("customerNotesNotif", ns::Value(customer));
    card->loadDetailsIfNeeded();
    screens.pump();
    EXPECT_EQ(card->detailsArray().size(), 3u);
}

TEST_F(CustomerProfileNotesCardTest, NoNotesShowTheNoResultsLabel) {
    auto card = loadedCard(Customer::cachedCustomer("C2"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->detailsArray().empty());
    // Gives the label a second to reach its final alpha before it is read.
    ui::EventInjector::wait(1.0);
    screens.pump();
    EXPECT_GT(card->mainTableView()->noResultsLabel()->alpha(), 0.5);
}

TEST_F(CustomerProfileNotesCardTest, CardInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-notes-card";
            SCOPED_TRACE(name);
            auto host = ZOVViewController::create<ZOVViewController>();
            show(skin, form, host);
            auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
            ASSERT_TRUE(card);
            // The anchors below are to decide the size alone, without constraints derived from the
            // card's frame.
            card->setTranslatesAutoresizingMaskIntoConstraints(false);
            host->view()->addSubview(card);
            ui::LayoutConstraint::activateConstraints({
                card->leadingAnchor().constraintEqualToAnchor(host->view()->safeAreaLayoutGuide()->leadingAnchor()),
                card->topAnchor().constraintEqualToAnchor(host->view()->safeAreaLayoutGuide()->topAnchor()),
                host->view()->safeAreaLayoutGuide()->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor()),
                host->view()->safeAreaLayoutGuide()->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor()),
            });
            // The card takes its final size first and is loaded afterwards, so its rows are laid
            // out at the width the picture shows; loadedCard would load it before it had a page.
            settle();
            card->setSectionIdentifier(ns::Value(34));
            card->setCustomer(customer);
            card->setSelectedClub(std::string(kClub));
            card->loadDetailsIfNeeded();
            settle();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
