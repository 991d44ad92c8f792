// The customer search's footer as store staff use it: the add-customer button (the club picker for two clubs, the
// new customer at once for one, the consent first when the club's consent parameters ask for it), the anonymous
// customer's panel (also across a language change), how the panels swap and close, when the add-customer button is
// missing, and a user change while the club picker is open.
#include <gtest/gtest.h>

#include <utility>

#include "CustomerSearchTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NotificationCenter.h"
#include "customers/page/CustomerNewPageViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customersearch;
using ns::Value;

namespace {

class CustomerSearchFooterTest : public CustomerSearchTest {
protected:
    // The screen shown in the modal container over the search, or null.
    std::shared_ptr<ui::ViewController> containedScreen() {
        auto container = std::dynamic_pointer_cast<TopContainerViewController>(driver.presented());
        return container ? container->containerZOVViewController() : nullptr;
    }
    void tapClubTile(std::int64_t index) {
        auto picker = search->existingModelDataPickerVC();
        ASSERT_TRUE(picker);
        auto grid = picker->modelDataCollectionView();
        ASSERT_TRUE(grid);
        screens.window->layoutIfNeeded();
        auto tile = grid->cellForItemAtIndexPath(ns::IndexPath::forRow(index, 0));
        ASSERT_TRUE(tile) << index;
        driver.tap(tile);
    }
    bool eventRecorded(const std::string& name) {
        for (const auto& event : session->events())
            if (event.name == name) return true;
        return false;
    }
};

}  // namespace

// Two clubs open the picker 140 points high; a club chosen there starts the new customer in that club and closes
// the panel. With one club the new customer starts at once, no panel opens and the button looks as before.
TEST_F(CustomerSearchFooterTest, TheAddCustomerButtonStartsANewCustomerInAClub) {
    showSearch();
    auto add = footerButton("buttonAddCustomer");
    ASSERT_TRUE(add);
    tapFooter("buttonAddCustomer");
    EXPECT_TRUE(search->isClubCollectionViewOpened());
    EXPECT_DOUBLE_EQ(search->panelHeight(), 140);
    EXPECT_TRUE(add->isActionSelected());
    EXPECT_FALSE(search->searchResultsTableView()->isScrollEnabled());
    ASSERT_EQ(search->existingModelDataPickerVC()->modelResultsMutableArray().size(), 2u);

    tapClubTile(1);
    ASSERT_TRUE(waitUntil([&] { return containedScreen() != nullptr; }));
    auto pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(containedScreen());
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->clubCode(), "SILVER");
    EXPECT_TRUE(eventRecorded("New_Customer_Search"));
    EXPECT_DOUBLE_EQ(search->panelHeight(), 0);
    EXPECT_FALSE(search->isClubCollectionViewOpened());
    EXPECT_FALSE(add->isActionSelected());
    EXPECT_TRUE(search->searchResultsTableView()->isScrollEnabled());
    driver.closeAlerts();

    apptest::rawExecute("UPDATE iuser SET clubs = 'GOLD' WHERE code = 'U1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    search->clearIuserClubsArray();
    tapFooter("buttonAddCustomer");
    ASSERT_TRUE(waitUntil([&] { return containedScreen() != nullptr; }));
    pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(containedScreen());
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->clubCode(), "GOLD");
    EXPECT_DOUBLE_EQ(search->panelHeight(), 0);
    EXPECT_FALSE(add->isActionSelected());
}

// A club whose consent parameters for the store's country put the consent first (gdpr_step 1) opens the consent
// screen for a new customer of the club; any other step opens the new customer's pages.
TEST_F(CustomerSearchFooterTest, TheConsentComesFirstWhenTheClubAsksForIt) {
    apptest::rawExecute("UPDATE iuser SET clubs = 'GOLD' WHERE code = 'U1'");
    for (const std::int64_t step : {1, 2}) {
        SCOPED_TRACE(step);
        apptest::rawExecute("DELETE FROM term_param; DELETE FROM term_param_per_store");
        apptest::rawExecute("INSERT INTO term_param (code, descr) VALUES ('T1', 'Consent')");
        apptest::rawExecute(
            "INSERT INTO term_param_per_store (term_param, country, store, club, gdpr_step, fdateactive, expiredate) "
            "VALUES ('T1', 'GR', '*', 'GOLD', " +
            std::to_string(step) + ", '2000-01-01 00:00:00', '2099-12-31 23:59:59')");
        NEBOrmClass::uncacheAllModelsDictionary();
        showSearch();
        tapFooter("buttonAddCustomer");
        ASSERT_TRUE(waitUntil([&] { return containedScreen() != nullptr; }));
        if (step == 1) {
            auto consent = std::dynamic_pointer_cast<customeredit::ConsentStandIn>(containedScreen());
            ASSERT_TRUE(consent);
            EXPECT_EQ(consent->newCustomerClub, "GOLD");
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<CustomerNewPageViewController>(containedScreen()));
        }
        driver.closeAlerts();
    }
}

// The anonymous customer's panel and the club picker swap in one move (the other button looks unselected again);
// a tap on the blurred list, a downward swipe on the panel, the criteria button and the start of typing each close
// the open panel, and change nothing with no panel open.
TEST_F(CustomerSearchFooterTest, PanelsSwapAndCloseAsTheUserTurnsAway) {
    showSearch();
    showList({localCustomer("C1"), localCustomer("C2")});
    auto anonymous = footerButton("buttonDefCustomer");
    auto add = footerButton("buttonAddCustomer");
    ASSERT_TRUE(anonymous && add);
    tapFooter("buttonAddCustomer");
    tapFooter("buttonDefCustomer");
    EXPECT_TRUE(search->isDefCustomerViewOpened());
    EXPECT_FALSE(search->isClubCollectionViewOpened());
    EXPECT_DOUBLE_EQ(search->panelHeight(), 110);
    EXPECT_TRUE(anonymous->isActionSelected());
    EXPECT_FALSE(add->isActionSelected());
    EXPECT_DOUBLE_EQ(search->existingModelDataPickerVC()->view()->alpha(), 0);
    ASSERT_TRUE(search->existingDefCustomerHeaderView());
    EXPECT_EQ(search->existingDefCustomerHeaderView()->totalButtons(), 4u);

    const struct {
        const char* name;
        std::function<void()> turnAway;
        bool alsoWithoutPanel;  // a swipe on a closed panel would be a swipe on the footer's buttons
    } ways[] = {
        {"a tap on the blurred list", [&] { tapRow(1); }, true},
        {"a downward swipe on the panel",
         [&] {
             auto panel = search->bottomContainerView();
             const ui::Rect frame = panel->convertRectToView(panel->bounds(), nullptr);
             const double x = frame.origin.x + frame.size.width / 2;
             ui::EventInjector::drag(*screens.window,
                                     {{x, frame.origin.y + 10}, {x, frame.origin.y + 50}, {x, frame.origin.y + 100}},
                                     0.02);
             ui::EventInjector::wait(1);
             screens.pump();
         },
         false},
        {"the criteria button", [&] { driver.tap(search->searchView()->showCriteriaButton()); }, true},
        {"typing in the search field", [&] { driver.tap(search->searchView()->searchTextField()); }, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        driver.closeAlerts();
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        if (!search->isDefCustomerViewOpened()) tapFooter("buttonDefCustomer");
        ASSERT_DOUBLE_EQ(search->panelHeight(), 110);
        way.turnAway();
        EXPECT_DOUBLE_EQ(search->panelHeight(), 0);
        EXPECT_FALSE(search->isDefCustomerViewOpened());
        EXPECT_FALSE(anonymous->isActionSelected());
        EXPECT_TRUE(search->searchResultsTableView()->isScrollEnabled());
        // Again with no panel open: nothing opens.
        if (!way.alsoWithoutPanel) continue;
        driver.closeAlerts();
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        way.turnAway();
        EXPECT_DOUBLE_EQ(search->panelHeight(), 0);
        EXPECT_FALSE(anonymous->isActionSelected());
        EXPECT_FALSE(add->isActionSelected());
    }
}

// The anonymous customer's panel is made the first time it opens and kept: its caption and its buttons' captions
// follow a language change made afterwards, whether the panel is open or closed at the time.
TEST_F(CustomerSearchFooterTest, TheAnonymousPanelFollowsALanguageChange) {
    const auto switchTo = [&](const char* language) {
        testsupport::selectLanguage(language);
        ns::NotificationCenter::defaultCenter().post(UpdateLanguageNotif);
        screens.pump();
    };
    // The caption's and each button's key with its text.
    using Texts = std::vector<std::pair<std::string, std::string>>;
    const auto panelTexts = [&] {
        Texts texts;
        auto panel = search->existingDefCustomerHeaderView();
        if (!panel) return texts;
        texts.emplace_back("buttonDefCustomer", panel->customerNameDataLabel()->text());
        for (std::size_t i = 0; i < CustomerSearchHeaderView::kMaxButtons; ++i)
            if (auto place = panel->buttonView(i))
                for (const auto& view : place->subviews())
                    if (auto button = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view))
                        texts.emplace_back(button->actionType(), button->actionViewLabel()->text());
        return texts;
    };
    const auto inSelectedLanguage = [](Texts texts) {
        for (auto& [key, text] : texts) text = AppNeighbours::sessionRecords()->translate(key);
        return texts;
    };

    switchTo("el");
    showSearch();
    tapFooter("buttonDefCustomer");
    ASSERT_TRUE(search->isDefCustomerViewOpened());
    const Texts greek = panelTexts();
    ASSERT_EQ(greek.size(), 5u);
    EXPECT_EQ(greek, inSelectedLanguage(greek));

    // Closed, then English: opened again it is in English.
    tapFooter("buttonDefCustomer");
    ASSERT_FALSE(search->isDefCustomerViewOpened());
    switchTo("en");
    tapFooter("buttonDefCustomer");
    ASSERT_TRUE(search->isDefCustomerViewOpened());
    const Texts english = panelTexts();
    EXPECT_EQ(english, inSelectedLanguage(greek));
    for (std::size_t i = 0; i < english.size() && i < greek.size(); ++i)
        EXPECT_NE(english[i].second, greek[i].second) << english[i].first;

    // Open while the language changes: it changes at once.
    switchTo("el");
    EXPECT_EQ(panelTexts(), greek);
    switchTo("en");
}

// No add-customer button in a store that does not add customers, nor without the customer-profile module; with
// neither footer button the footer bar goes.
TEST_F(CustomerSearchFooterTest, TheAddCustomerButtonNeedsTheStoreAndTheProfileModule) {
    apptest::rawExecute("UPDATE store SET disable_add_customer = 1 WHERE code = 'S1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    showSearch();
    EXPECT_FALSE(footerButton("buttonAddCustomer"));
    EXPECT_TRUE(footerButton("buttonDefCustomer"));

    apptest::rawExecute("UPDATE store SET disable_add_customer = 0 WHERE code = 'S1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    const std::filesystem::path file = ns::Bundle::main()->bundlePath() + "/GeneralAppSettings.plist";
    ns::Value list = *ns::PropertyList::readFile(file.string());
    list.mutableDictionary()[Value("DEFAULT")].mutableDictionary()[Value("Customers")] =
        Value{{"ProfileModule", Value{{"active", Value(false)}}}};
    std::filesystem::remove(file);
    testsupport::writePlist(file.string(), list);
    GeneralAppSettingsPlist::resetCacheForTesting();
    CustomerModules::resetForTesting();
    showSearch();
    EXPECT_FALSE(footerButton("buttonAddCustomer"));
    EXPECT_FALSE(footerButton("buttonDefCustomer"));
    EXPECT_FALSE(search->footerButtonView());
}

// A user change while the club picker is open keeps it open with the new user's clubs when there are two or more,
// and closes it otherwise.
TEST_F(CustomerSearchFooterTest, AUserChangeKeepsOrClosesTheOpenClubPicker) {
    apptest::rawExecute("INSERT INTO club (code, descr, active) VALUES ('BRONZE', 'Bronze club', 1)");
    apptest::rawExecute(
        "INSERT INTO iuser (code, descr, country, clubs) VALUES ('U2', 'Nikos Pappas', 'GR', "
        "'SILVER,BRONZE'), ('U3', 'Eleni Ioannou', 'GR', 'BRONZE')");
    NEBOrmClass::uncacheAllModelsDictionary();
    showSearch();
    tapFooter("buttonAddCustomer");
    auto picker = search->existingModelDataPickerVC();
    ASSERT_TRUE(picker);

    session->setIuserCode(std::string("U2"));
    ns::NotificationCenter::defaultCenter().post(UpdateCurrentUserNotif);
    screens.pump();
    EXPECT_EQ(search->existingModelDataPickerVC(), picker);
    EXPECT_TRUE(search->isClubCollectionViewOpened());
    ASSERT_EQ(picker->modelResultsMutableArray().size(), 2u);
    std::vector<std::string> codes;
    for (const Value& entry : picker->modelResultsMutableArray())
        codes.push_back(entry.objectAs<Club>()->code().stringValue());
    EXPECT_EQ(codes, (std::vector<std::string>{"BRONZE", "SILVER"}));

    session->setIuserCode(std::string("U3"));
    ns::NotificationCenter::defaultCenter().post(UpdateCurrentUserNotif);
    ui::EventInjector::wait(1);
    screens.pump();
    EXPECT_FALSE(search->existingModelDataPickerVC());
    EXPECT_FALSE(search->isClubCollectionViewOpened());
    EXPECT_DOUBLE_EQ(search->panelHeight(), 0);
    EXPECT_FALSE(footerButton("buttonAddCustomer")->isActionSelected());
    EXPECT_FALSE(picker->parentViewController());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
