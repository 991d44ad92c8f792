// The recommendation cards of the customer profile and of the consent's signature page: sections by group and
// category, unsaved selections handed on by the consent page, a reload for its own customer's save only, the rows'
// time marks, the detail row of a customer-detail list; the card in both skins on a phone and a tablet; and the
// callers that find the card by its nib name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecommendationTestSupport.h"
#include "consent/ConsentModuleViewsInterface.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "ns/NotificationCenter.h"
#include "recommendations/CustomerPRDetailTableViewCell.h"
#include "recommendations/CustomerPersonalRecommendationTableViewCell.h"
#include "recommendations/CustomerProfilePRCollectionViewCell.h"
#include "records/PrTranMaster.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace recommendationtest;
using Card = CustomerProfilePRCollectionViewCell;
using Keys = std::vector<std::string>;

// Runs the profile card against stored recommendations. A test stores headers and lines, makes a
// card from its nib and loads it for a customer and club, then compares the section keys, which
// are a group code alone or a group and category joined by a hyphen.
class RecommendationProfileCardTest : public RecommendationTest {
protected:
    // The fixed frame gives the card a size without a window. A nib that fails to load is reported
    // and returned as null, so callers that go on to use the card have to check it.
    std::shared_ptr<Card> newCard() {
        auto card = ZOVCollectionViewCell::newFromXibName<Card>(Card::kNibName);
        EXPECT_TRUE(card);
        if (card) card->setFrame(ui::Rect(0, 0, 600, 420));
        return card;
    }
    // Customer and club are set before the load, since they decide what is read. The card loads
    // only if it is marked as needing it, so calling this on a fresh card fills it.
    void load(Card& card, const std::shared_ptr<Customer>& customer, const char* club = kClub) {
        card.setSectionIdentifier(ns::Value(33));
        card.setCustomer(customer);
        card.setSelectedClub(std::optional<std::string>(club));
        card.loadDetailsIfNeeded();
        screens.pump();
    }
};

TEST_F(RecommendationProfileCardTest, SectionsByGroupAndCategoryFromStoredOrHandedSelections) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::string>>> stored;
        Keys sections;
    };
    // Stored lines read category/product/times, so C1/P1/3 is product P1 in category C1 for both
    // times. Group titles appear only when more than one group has something to show, and a header
    // without lines gives no section.
    const std::vector<Case> cases{
        {"one group: its categories only", {{"G1", {"C1/P1/3", "C2/P4/0"}}}, {"G1-C1", "G1-C2"}},
        {"two groups: each group, then its categories",
         {{"G1", {"C1/P1/3", "C2/P4/0"}}, {"G2", {"C1/P6/1"}}},
         {"G1", "G1-C1", "G1-C2", "G2", "G2-C1"}},
        {"a header without lines", {{"G1", {}}}, {}},
    };
    // Keeps counting across the cases, so no header reuses a number: the first case stores 501,
    // the second 502 and 503, the third 504.
    int map = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case stored, so the sections come from this case's lines alone.
        rawExecute("DELETE FROM pr_tran_detail");
        rawExecute("DELETE FROM pr_tran_master");
        for (const auto& [group, lines] : c.stored) storeHeader(++map, "C1", group, lines);
        auto card = newCard();
        load(*card, maria);
        EXPECT_EQ(card->sections().keys, c.sections);
        EXPECT_EQ(card->detailsArray().size(), c.sections.size());
    }
    // The consent page's unsaved choice, also of a group without a stored header, in place of the stored lines.
    auto screen = shownScreen();
    ASSERT_TRUE(screen);
    screen->setSelectedGroup("G2");
    screen->selectRecommendedItemAtIndexPath(pathOfRecommended(*screen, "P6"));
    auto card = newCard();
    // Handed over before the load, so that the load uses it. The last case left only an empty G1
    // header in the database, so G2-C1 can come from nowhere but this selection.
    card->setCustomerSelectedPRDictionary(screen->selectedOrderedItemsPerGroupDictionary());
    load(*card, maria);
    EXPECT_EQ(card->sections().keys, (Keys{"G2-C1"}));
    EXPECT_EQ(codes(card->sections().rows.at("G2-C1")), (Keys{"P6"}));
    // A key of one part is titled by its group, a key of two parts by its category alone.
    EXPECT_EQ(PrProfileSections::titleOf("G2"), "Hair care");
    EXPECT_EQ(PrProfileSections::titleOf("G2-C1"), "Cleansing");
}

TEST_F(RecommendationProfileCardTest, ASaveReloadsTheCardOfItsOwnCustomerOnly) {
    storeHeader(600, "C1", "G1", {"C1/P1/3"});
    auto card = newCard();
    load(*card, maria);
    ASSERT_EQ(card->sections().keys, (Keys{"G1-C1"}));
    // Written straight to the database, so the card knows nothing of the new line until a save is
    // announced.
    rawExecute(
        "INSERT INTO pr_tran_detail (map, pda, pr_categ, item, customer, used_daily) VALUES "
        "(600, 'TESTPDA', 'C2', 'P4', 'C1', 0)");
    auto other = std::make_shared<PrTranMaster>();
    other->setCustomer(ns::Value("C2"));
    // The announcement carries the saved header, and the card compares that header's customer with
    // its own before marking itself for a reload.
    ns::NotificationCenter::defaultCenter().post("customerPrNotification", ns::Value(other));
    screens.pump();
    // Needed for the check to mean anything: without this call the old sections would remain even
    // if the card had wrongly marked itself.
    card->loadDetailsIfNeeded();
    EXPECT_EQ(card->sections().keys, (Keys{"G1-C1"})) << "another customer's save";
    auto own = std::make_shared<PrTranMaster>();
    own->setCustomer(ns::Value("C1"));
    ns::NotificationCenter::defaultCenter().post("customerPrNotification", ns::Value(own));
    screens.pump();
    // The announcement only marks the card; the new C2 line shows up once this call has read the
    // stored lines again.
    card->loadDetailsIfNeeded();
    EXPECT_EQ(card->sections().keys, (Keys{"G1-C1", "G1-C2"}));
    // Another club marks the card for a reload.
    card->setSelectedClub(std::optional<std::string>("PLAIN"));
    EXPECT_TRUE(card->shouldRefreshCellData());
}

TEST_F(RecommendationProfileCardTest, ARowShowsTheChosenTimes) {
    struct Case {
        int usedDaily;
        double first, second;
        const char* firstCaption;
    };
    auto row = ZOVTableViewCell::newFromXibName<CustomerPRDetailTableViewCell>(CustomerPRDetailTableViewCell::kNibName);
    ASSERT_TRUE(row);
    // A single time always takes the first mark, whichever it is, so 2 puts the PM caption there
    // and leaves the second mark hidden. Both marks show only for exactly 3; a value outside 0 to
    // 3, such as 7, is shown like 1.
    for (const Case& c :
         {Case{3, 1, 1, "AM"}, Case{2, 1, 0, "PM"}, Case{1, 1, 0, "AM"}, Case{0, 0, 0, "AM"}, Case{7, 1, 0, "AM"}}) {
        auto line = std::make_shared<PrTranDetail>();
        line->setItem(ns::Value("P1"));
        line->setPr_categ(ns::Value("C1"));
        line->setUsed_daily(ns::Value(c.usedDaily));
        row->setModelObject(ns::Value(line));
        EXPECT_DOUBLE_EQ(row->firstDailyTitleLabel()->alpha(), c.first) << c.usedDaily;
        EXPECT_DOUBLE_EQ(row->firstDailyImageView()->alpha(), c.first) << c.usedDaily;
        EXPECT_DOUBLE_EQ(row->secondDailyTitleLabel()->alpha(), c.second) << c.usedDaily;
        // With no time chosen the first label is hidden, so its caption is not compared.
        if (c.first > 0) {
            EXPECT_EQ(row->firstDailyTitleLabel()->text(), c.firstCaption) << c.usedDaily;
        }
        // The line was given only the product's code, so the row has to look up the name itself.
        EXPECT_EQ(row->prItemDescriptionDataLabel()->text(), "Cleansing gel");
    }
    // The customer-detail row lists the same sections for the club held when the customer code is set.
    storeHeader(700, "C1", "G1", {"C1/P1/3", "C2/P4/0"});
    auto detail = ZOVTableViewCell::newFromXibName<CustomerPersonalRecommendationTableViewCell>(
        CustomerPersonalRecommendationTableViewCell::kNibName);
    ASSERT_TRUE(detail);
    detail->setClubCode("PLAIN");
    EXPECT_TRUE(detail->sections().keys.empty()) << "the club alone rebuilds nothing";
    detail->setCustomerCode("C1");
    EXPECT_EQ(detail->sectionsArray(), (Keys{"G1-C1", "G1-C2"}));
    // Section 1 is G1-C2, which holds the single line for P4.
    EXPECT_EQ(detail->cellTableViewCell()->numberOfRowsInSection(1), 1);
}

TEST_F(RecommendationProfileCardTest, TheCallersFindTheCardByItsNib) {
    // The profile's section 33 and the consent's signature page make the card from the same nib.
    auto fromProfile = ZOVCollectionViewCell::newFromXibName<ZOVCollectionViewCell>(
        CustomerProfileDetailsViewController::kPersonalRecommendationCellNib);
    // The nib was loaded through the base cell type, so this cast proves that the nib itself names
    // the card's class.
    EXPECT_TRUE(std::dynamic_pointer_cast<Card>(fromProfile));
    auto fromConsent = CustomerProfilePRCardInterface::newCard();
    ASSERT_TRUE(fromConsent.card);
    ASSERT_TRUE(fromConsent.interface);
    storeHeader(800, "C1", "G1", {"C1/P1/3"});
    fromConsent.interface->setCustomer(maria);
    fromConsent.interface->setSelectedClub("PLAIN");
    // An empty dictionary counts as no handed selection: the stored G1 line is still shown, not an
    // empty card.
    fromConsent.interface->setCustomerSelectedPRDictionary(ns::Value(ns::Dictionary{}));
    fromConsent.interface->loadDetails();
    screens.pump();
    EXPECT_EQ(std::dynamic_pointer_cast<Card>(fromConsent.card)->sections().keys, (Keys{"G1-C1"}));
}

TEST_F(RecommendationProfileCardTest, CardInBothSkinsOnPhoneAndTablet) {
    // The shipped captions, whose two marks side by side do not fit a phone's row beside a product's name.
    apptest::addTranslations({{"labelAm", "Morning"}, {"labelPm", "Evening"}});
    // Covers the different row layouts in one card: P1 with both marks, P2 with PM alone, P4 with
    // none. The second group makes the group titles appear as well.
    storeHeader(900, "C1", "G1", {"C1/P1/3", "C1/P2/2", "C2/P4/0"});
    storeHeader(901, "C1", "G2", {"C1/P6/1"});
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-recommendation-card";
            SCOPED_TRACE(name);
            auto host = ZOVViewController::create<ZOVViewController>();
            show(skin, form, host);
            auto card = newCard();
            ASSERT_TRUE(card);
            // Without this the 600 by 420 frame from newCard would become constraints of its own
            // and conflict with the four anchors that tie the card to the safe area.
            card->setTranslatesAutoresizingMaskIntoConstraints(false);
            host->view()->addSubview(card);
            const auto guide = host->view()->safeAreaLayoutGuide();
            ui::LayoutConstraint::activateConstraints({
                card->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
                card->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
                guide->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor()),
                guide->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor()),
            });
            // Lays the card out at the size of this screen before its rows are loaded; the second
            // call after the load does the same for the filled card before the picture is taken.
            settle();
            load(*card, maria);
            settle();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
