// What the personal recommendation tests share: the customer screens' fixture (a records database, the skins and
// string files, a window in a skin and device form) with a small catalogue and two customers:
//   - club GOLD offers groups G1 ("Skin care") and G2 ("Hair care"); club PLAIN (no scenario) offers G1 alone;
//   - G1's categories by sort: C1 "Cleansing", C3 "Night care" (related to an inactive product only), C2 "Day care";
//   - collections COL1 (sort 1) and COL2 (sort 2);
//   - products P1 (C1, COL1, AM and PM), P2 (C1, COL2, AM), P3 (C1, no collection, PM), P4 (C2, COL1, none),
//     P5 (C3, inactive), P6 (G2's C1), P7 (active, related to nothing);
//   - customers C1 Maria Papadopoulou (an e-mail address, no consent) and C2 John Smith.
// The screen is made as the customer form makes it: by class name, the host's values set before it loads.
#pragma once

#include <memory>
#include <string>

#include "CustomerAddressTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "customers/edit/CustomerHostedScreensInterface.h"
#include "recommendations/CustomerPersonalRecommendationViewController.h"
#include "records/Customer.h"
#include "records/PrItem.h"
#include "records/PrTranDetail.h"

namespace recommendationtest {

using customertest::rawExecute;
using Screen = CustomerPersonalRecommendationViewController;

class RecommendationTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        rawExecute("INSERT INTO club (code, descr, active) VALUES ('PLAIN', 'Plain club', 1)");
        rawExecute(
            "INSERT INTO customer (code, fname, lname, email, language) VALUES "
            "('C1', 'Maria', 'Papadopoulou', 'maria@example.com', 'en'), ('C2', 'John', 'Smith', NULL, 'en')");
        rawExecute("INSERT INTO pr_group (code, descr, active) VALUES ('G1', 'Skin care', 1), ('G2', 'Hair care', 1)");
        rawExecute(
            "INSERT INTO pr_group_per_club (club, pr_group) VALUES ('GOLD', 'G1'), ('GOLD', 'G2'), ('PLAIN', 'G1')");
        rawExecute(
            "INSERT INTO pr_categ (code, descr, sort, active) VALUES ('C1', 'Cleansing', 1, 1), "
            "('C2', 'Day care', 3, 1), ('C3', 'Night care', 2, 1)");
        rawExecute(
            "INSERT INTO pr_collection (code, descr, sort) VALUES ('COL2', 'Premium line', 2), "
            "('COL1', 'Essentials', 1)");
        rawExecute(
            "INSERT INTO pr_item (item, descr, full_descr, pr_collection, used_daily, active) VALUES "
            "('P1', 'Cleansing gel', 'A soap-free gel', 'COL1', 3, 1), "
            "('P2', 'Micellar water', 'Removes make-up', 'COL2', 1, 1), "
            "('P3', 'Scrub', '', NULL, 2, 1), "
            "('P4', 'Day cream', 'Light cream', 'COL1', 0, 1), "
            "('P5', 'Night cream', NULL, NULL, 2, 0), "
            "('P6', 'Mild shampoo', 'For daily washing', NULL, 3, 1), "
            "('P7', 'Old serum', NULL, NULL, 1, 1)");
        rawExecute(
            "INSERT INTO pr_rel_per_item (pr_group, pr_categ, item) VALUES ('G1', 'C1', 'P1'), ('G1', 'C1', 'P2'), "
            "('G1', 'C1', 'P3'), ('G1', 'C2', 'P4'), ('G1', 'C3', 'P5'), ('G2', 'C1', 'P6')");
        apptest::addTranslations({
            {"menuLabelCustomerPR", "Recommendations"},
            {"labelSelectedItems", "Selected items"},
            {"buttonSelectGroup", "Choose a group"},
            {"labelAm", "AM"},
            {"labelPm", "PM"},
            {"labelNotes", "Notes"},
            {"labelMessageNoParameterization", "No recommendations are set up for this club"},
            {"labelPersonalRecommendationDeclinedGDPR", "The customer declined personal recommendations"},
        });
        maria = Customer::cachedCustomer("C1");
        ASSERT_TRUE(maria);
    }

    // A screen as the customer form makes it (its view not loaded yet).
    std::shared_ptr<Screen> newScreen(const std::string& club = kClub, bool isNew = false,
                                      const std::shared_ptr<Customer>& customer = nullptr) {
        auto made = std::dynamic_pointer_cast<Screen>(CustomerRecommendationScreenInterface::newScreen());
        EXPECT_TRUE(made);
        if (!made) return nullptr;
        made->setCustomer(customer ? customer : maria);
        made->setSelectedClub(club);
        made->setIsNewCustomer(isNew);
        return made;
    }
    // The screen with its view loaded, shown on a tablet in the default skin.
    std::shared_ptr<Screen> shownScreen(const std::string& club = kClub, bool isNew = false) {
        auto made = newScreen(club, isNew);
        if (made) show(made);
        return made;
    }
    // A stored header of the customer and group with its lines ("category/item/used_daily" each).
    void storeHeader(int map, const std::string& customer, const std::string& group,
                     const std::vector<std::string>& lines) {
        rawExecute("INSERT INTO pr_tran_master (map, pda, customer, pr_group, curdate) VALUES (" + std::to_string(map) +
                   ", 'TESTPDA', '" + customer + "', '" + group + "', '2026-03-01 10:00:00')");
        for (const std::string& line : lines) {
            const auto first = line.find('/');
            const auto second = line.find('/', first + 1);
            rawExecute("INSERT INTO pr_tran_detail (map, pda, pr_categ, item, customer, used_daily) VALUES (" +
                       std::to_string(map) + ", 'TESTPDA', '" + line.substr(0, first) + "', '" +
                       line.substr(first + 1, second - first - 1) + "', '" + customer + "', " +
                       line.substr(second + 1) + ")");
        }
    }
    // The stored lines of the customer: "group/category/item/used_daily" in that order.
    static std::vector<std::string> storedLines(const std::string& customer = "C1") {
        std::vector<std::string> lines;
        for (const auto& row : apptest::rawRows(
                 "SELECT m.pr_group || '/' || d.pr_categ || '/' || d.item || '/' || ifnull(d.used_daily, 'NULL') AS l "
                 "FROM pr_tran_detail d JOIN pr_tran_master m ON m.map = d.map AND m.pda = d.pda WHERE m.customer = '" +
                 customer + "' ORDER BY l"))
            lines.push_back(row.at("l"));
        return lines;
    }
    // The keys of an ordered dictionary.
    template <class D>
    static std::vector<std::string> keys(const D& dictionary) {
        return dictionary.allKeys();
    }
    // The item codes of a collection list.
    static std::vector<std::string> codes(const PrItem::Items& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->item().stringValue());
        return out;
    }
    static std::vector<std::string> codes(const PrTranDetail::Lines& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) out.push_back(line->item().stringValue());
        return out;
    }
    // The index path of a recommended product in the shown category; fails the test when it is not there.
    static ns::IndexPath pathOfRecommended(Screen& screen, const std::string& item) {
        const auto& collections = screen.selectedCategoryCollectionsOrderedDictionary();
        if (collections)
            for (std::size_t s = 0; s < collections->count(); ++s) {
                const auto& items = collections->valueAtIndex(s);
                for (std::size_t r = 0; r < items.size(); ++r)
                    if (items[r]->item().stringValue() == item)
                        return ns::IndexPath{static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)};
            }
        ADD_FAILURE() << item << " is not among the recommended products";
        return ns::IndexPath{0, 0};
    }
    static ns::IndexPath pathOfSelected(Screen& screen, const std::string& item) {
        auto shown = screen.selectionOfGroup(screen.selectedGroup().value_or(""));
        if (shown)
            for (std::size_t s = 0; s < shown->count(); ++s) {
                const auto& lines = shown->valueAtIndex(s);
                for (std::size_t r = 0; r < lines.size(); ++r)
                    if (lines[r]->item().stringValue() == item)
                        return ns::IndexPath{static_cast<std::int64_t>(s), static_cast<std::int64_t>(r)};
            }
        ADD_FAILURE() << item << " is not among the chosen lines";
        return ns::IndexPath{0, 0};
    }

    std::shared_ptr<Customer> maria;
};

}  // namespace recommendationtest
