// The customer page: the screen base's same-customer rule, the pages kept by the active customer modules, the page
// kept for the same customer and the first page for another, the saved customer of an update notification (also one
// posted off the main thread) replacing the record everywhere, every page reached by a tap on its tab (phones too),
// the phone's header in the navigation bar, the margins of the menu list (not in the retail edition), and pictures
// of the page in both skins at phone and tablet size under build/screens/customers-page/, held to the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CustomerPageTestSupport.h"
#include "ScreenAudit.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "orm/AppDBConnection.h"
#include "records/ClubCustomer.h"
#include "ui/NavigationBar.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customerpage;
using ns::Value;

namespace {

// A screen of the base that notes, in its hook, which customer it still shows.
class HookProbe : public ZOVCustomerViewController {
public:
    std::vector<std::string> shownAtHook;
    void setIsSameCustomer(bool same) override {
        auto shown = customer();
        shownAtHook.push_back(shown ? shown->code().stringValue() : "none");
        ZOVCustomerViewController::setIsSameCustomer(same);
    }
};

std::shared_ptr<Customer> customerWithCode(const char* code) {
    auto customer = std::make_shared<Customer>();
    if (code) customer->setCode(std::string(code));
    return customer;
}

class CustomerPageScreenTest : public CustomerPageTest {
protected:
    // The index of the page shown by the page menu.
    static std::uint64_t selectedPage(CustomerContainerViewController& page) {
        auto menu = page.customerPage()->myPageMenuViewController();
        return menu->getIndexForViewController(menu->selectedViewController());
    }
    void tapSegment(CustomerContainerViewController& page, std::uint64_t index) {
        auto row = page.customerPage()->myPageMenuViewController()->topMenuView()->segmentedButtonsView();
        ASSERT_TRUE(row);
        auto button = row->getButtonForIndex(index);
        ASSERT_TRUE(button) << index;
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, button->convertPointToView(button->bounds().center(), nullptr));
        settle();
    }
    // The menu list with the page's margins, as a company's list may set them.
    void useMenuListWithMargins(double top, double left, double bottom, double right) {
        const std::filesystem::path file = bundle / "MenuPropertyList.plist";
        std::optional<Value> list =
            ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/MenuPropertyList.plist");
        ASSERT_TRUE(list);
        Value root = *list;
        Value section = root.objectForKey(Value("DEFAULT"));
        Value margins = section.objectForKey(Value("Margins"));
        for (const auto& [key, value] : {std::pair<const char*, double>{"mainTopMargin", top},
                                         {"mainLeftMargin", left},
                                         {"mainBottomMargin", bottom},
                                         {"mainRightMargin", right}})
            margins.mutableDictionary().insert_or_assign(Value(key), Value(value));
        section.mutableDictionary().insert_or_assign(Value("Margins"), margins);
        root.mutableDictionary().insert_or_assign(Value("DEFAULT"), section);
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        MenuPropertyList::resetCacheForTesting();
    }
};

}  // namespace

// ---- Screen base ----

TEST_F(CustomerPageScreenTest, TheSameCustomerIsOneWithTheSameCode) {
    const struct {
        const char* previous;  // nullptr: none shown before; "": a customer without a code
        const char* next;
        bool same;
    } cases[] = {
        {"C1", "C1", true}, {"C1", "C2", false}, {nullptr, "C1", false}, {"C1", "", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.previous ? c.previous : "none") + " -> " + c.next);
        auto screen = ZOVViewController::create<HookProbe>();
        auto previous = c.previous ? customerWithCode(*c.previous ? c.previous : nullptr) : nullptr;
        if (previous) screen->setCustomer(previous);
        auto next = customerWithCode(*c.next ? c.next : nullptr);
        screen->setCustomer(next);
        EXPECT_EQ(screen->isSameCustomer(), c.same);
        EXPECT_EQ(screen->customer(), next);
        // The hook ran while the screen still showed the previous record.
        const std::string before = !previous                     ? "none"
                                   : previous->code().isString() ? previous->code().stringValue()
                                                                 : "";
        EXPECT_EQ(screen->shownAtHook.back(), before);
    }
    // The customer is held weakly: one that has gone counts as none shown.
    auto screen = ZOVViewController::create<HookProbe>();
    {
        auto gone = customerWithCode("C1");
        screen->setCustomer(gone);
    }
    EXPECT_EQ(screen->customer(), nullptr);
    auto again = customerWithCode("C1");
    screen->setCustomer(again);
    EXPECT_FALSE(screen->isSameCustomer());
    EXPECT_EQ(screen->shownAtHook.back(), "none");
}

// ---- Pages ----

TEST_F(CustomerPageScreenTest, PagesAreTheEntriesOfActiveModules) {
    const struct {
        bool sales;
        bool appointments;
        std::vector<std::string> pages;
    } cases[] = {
        {true, true, {kDetailsPageName, kTransactionsPageName, kActivityPageName}},
        {true, false, {kDetailsPageName, kTransactionsPageName}},
        {false, true, {kDetailsPageName, kActivityPageName}},
        // The profile's entry has no module: it is always there.
        {false, false, {kDetailsPageName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sales) + std::to_string(c.appointments));
        writeCustomerModules(bundle / "GeneralAppSettings.plist", ModuleSettings{c.sales, c.appointments});
        auto menu = ZOVViewController::create<CustomerPageMenuViewController>();
        EXPECT_EQ(classNamesOf(*menu), c.pages);
        const auto items = menu->myPageMenuViewController()->menuItemsArray();
        ASSERT_TRUE(items);
        ASSERT_FALSE(items->empty());
        EXPECT_EQ(items->front()->menuLabel(), "menuLabelCustomerProfile");
    }
}

TEST_F(CustomerPageScreenTest, TheSameCustomerKeepsThePageAnotherShowsTheFirst) {
    // The first customer ever set makes no page switch.
    auto alone = ZOVViewController::create<CustomerPageMenuViewController>();
    alone->setCustomer(storedCustomer("C1"));
    EXPECT_EQ(alone->myPageMenuViewController()->selectedViewController(), nullptr);

    auto first = storedCustomer("C1");
    auto page = showPage(first, "ZV", testsupport::kScreenForms[1]);
    const auto pages = pagesOf(*page->customerPage());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(selectedPage(*page), 0u);
    for (const auto& each : pages) {
        ASSERT_TRUE(each);
        EXPECT_EQ(each->customer(), first);
        EXPECT_EQ(each->codesHanded, std::vector<std::string>{"C1"});
    }
    tapSegment(*page, 2);
    ASSERT_EQ(selectedPage(*page), 2u);

    auto same = storedCustomer("C1");
    page->setCustomer(same);
    settle();
    EXPECT_EQ(selectedPage(*page), 2u);
    for (const auto& each : pages) {
        EXPECT_EQ(each->customer(), same);
        EXPECT_TRUE(each->sameFlags.back());
    }

    auto other = storedCustomer("C2");
    page->setCustomer(other);
    settle();
    EXPECT_EQ(selectedPage(*page), 0u);
    for (const auto& each : pages) {
        EXPECT_EQ(each->codesHanded.back(), "C2");
        EXPECT_FALSE(each->sameFlags.back());
    }
    EXPECT_EQ(page->customerClubInfo()->customer(), other);
}

// ---- Update notification ----

TEST_F(CustomerPageScreenTest, ASavedEditOfTheCustomerReplacesItsRecordEverywhere) {
    auto shown = storedCustomer("C1");
    auto page = showPage(shown, "ZV", testsupport::kScreenForms[1]);
    const auto pages = pagesOf(*page->customerPage());
    ASSERT_EQ(pages.size(), 3u);

    // Neither a customer nor saved records: nothing changes.
    auto club = Club::cachedClubWithCode("GOLD");
    ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", Value(club), Value());
    settle();
    EXPECT_EQ(page->customer(), shown);

    // The form's save: the customer with its membership.
    auto saved = storedCustomer("C1");
    auto membership = std::make_shared<ClubCustomer>();
    membership->setClub(std::string("GOLD"));
    membership->setCustomer(std::string("C1"));
    const std::vector<std::shared_ptr<NEBOrmModel>> records{saved, membership};
    ZOVViewController::sendUpdateNotification("CustomerEditUpdateNotif", saved, &records);
    settle();
    EXPECT_EQ(page->customer(), saved);
    EXPECT_EQ(page->customerClubInfo()->customer(), saved);
    for (const auto& each : pages) {
        EXPECT_EQ(each->customer(), saved);
        EXPECT_TRUE(each->sameFlags.back()) << "the same customer keeps its page and its data";
    }

    // Another customer's save leaves the page alone.
    auto other = storedCustomer("C2");
    ZOVViewController::sendUpdateNotification("CustomerEditUpdateNotif", other, nullptr);
    settle();
    EXPECT_EQ(page->customer(), saved);
    for (const auto& each : pages) EXPECT_EQ(each->customer(), saved);

    // A save on another thread reaches the page on the main thread.
    auto later = storedCustomer("C1");
    std::thread poster([&] { ZOVViewController::sendUpdateNotification("CustomerEditUpdateNotif", later, nullptr); });
    poster.join();
    EXPECT_EQ(page->customer(), saved) << "not on the posting thread";
    settle();
    EXPECT_EQ(page->customer(), later);
    for (const auto& each : pages) EXPECT_EQ(each->customer(), later);
}

// ---- Layout ----

// Every page is reached by a person's tap on its tab, on a phone as on a tablet: the tabs show below the bar, where
// the finger lands on them and not on the bar or the page under them.
TEST_F(CustomerPageScreenTest, APersonsTapOnATabShowsItsPage) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            SCOPED_TRACE(std::string(skin) + "-" + form.name);
            auto page = showPage(storedCustomer("C1"), skin, form);
            auto row = page->customerPage()->myPageMenuViewController()->topMenuView()->segmentedButtonsView();
            ASSERT_TRUE(row);
            const ui::Rect bar = page->navigationController()->navigationBar()->convertRectToView(
                page->navigationController()->navigationBar()->bounds(), nullptr);
            // Activity, the transactions, back to the profile.
            for (const std::uint64_t index : {2u, 1u, 0u}) {
                SCOPED_TRACE(index);
                auto button = row->getButtonForIndex(index);
                ASSERT_TRUE(button);
                screens.window->layoutIfNeeded();
                const ui::Point centre = button->convertPointToView(button->bounds().center(), nullptr);
                EXPECT_GT(centre.y, bar.maxY()) << "the tab stands below the bar";
                auto hit = screens.window->hitTest(centre, nullptr);
                EXPECT_TRUE(hit && hit->isDescendantOfView(button.get())) << "the finger lands on the tab";
                tapSegment(*page, index);
                EXPECT_EQ(selectedPage(*page), index);
            }
        }
    }
}

TEST_F(CustomerPageScreenTest, APhoneShowsTheNameInTheBarATabletBesideThePages) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        auto page = showPage(storedCustomer("C1"), "ZV", form);
        auto header = page->customerClubInfo();
        ASSERT_TRUE(header);
        EXPECT_NE(header->fullNameDataLabel()->text().find("Papadopoulou"), std::string::npos);
        if (phone) {
            EXPECT_EQ(page->zovNavigationItem()->titleCustomView(), header->view());
            EXPECT_EQ(header->parentViewController(), nullptr);
            EXPECT_DOUBLE_EQ(page->navigationHelperViewHeightConstraint()->constant(), 0);
            EXPECT_DOUBLE_EQ(page->customerPage()->topMenuHeight(), PageMenuViewController::kPhoneTopMenuHeight)
                << "the strip stays, below the bar";
            EXPECT_EQ(page->customerInfoContainerView(), nullptr) << "taken out of the page";
            EXPECT_EQ(header->buttonContainerView(), nullptr);
        } else {
            EXPECT_EQ(page->zovNavigationItem()->titleKey(), "customer");
            EXPECT_EQ(header->parentViewController(), page);
            EXPECT_DOUBLE_EQ(page->customerPage()->topMenuHeight(),
                             CustomerContainerViewController::kTabletTopMenuHeight);
            ASSERT_TRUE(page->customerInfoContainerWidthConstraint());
            EXPECT_TRUE(page->customerInfoContainerWidthConstraint()->isActive());
        }
        EXPECT_FALSE(page->shouldCheckCustomer()) << "checked at the appearance";
    }
}

TEST_F(CustomerPageScreenTest, TheMenuListSetsTheMarginsExceptInTheRetailEdition) {
    useMenuListWithMargins(12, 8, 6, 4);
    for (const bool retail : {false, true}) {
        SCOPED_TRACE(retail ? "retail" : "full");
        if (retail) {
            // The application's folder is named after the edition: the database goes along.
            const std::string before = GlobalMethods::getApplicationLibraryPath().value_or("");
            AppDBConnection::sharedDBConnection().closeAllConnections();
            setInfo("AppName", Value("ORVANRetail"));
            const std::string after = GlobalMethods::getApplicationLibraryPath().value_or("");
            ASSERT_NE(before, after);
            std::filesystem::copy(
                before, after,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        }
        auto page = showPage(storedCustomer("C1"), "ZV", testsupport::kScreenForms[1]);
        EXPECT_DOUBLE_EQ(page->containerViewTopToSuperviewConstraint()->constant(), retail ? 0 : 12);
        EXPECT_DOUBLE_EQ(page->containerViewLeadingToSuperviewConstraint()->constant(), retail ? 0 : 8);
        EXPECT_DOUBLE_EQ(page->containerViewBottomToSuperviewConstraint()->constant(), retail ? 0 : 6);
        EXPECT_DOUBLE_EQ(page->containerViewTrailingToSuperviewConstraint()->constant(), retail ? 0 : 4);
        const ui::Rect box = page->containerView()->convertRectToView(page->containerView()->bounds(), nullptr);
        const ui::Rect root = page->view()->convertRectToView(page->view()->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(box.minX() - root.minX(), retail ? 0 : 8);
        EXPECT_DOUBLE_EQ(root.maxX() - box.maxX(), retail ? 0 : 4);
    }
}

// ---- Pictures ----

TEST_F(CustomerPageScreenTest, TheCustomerPagePassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-customer-page";
            SCOPED_TRACE(name);
            auto page = showPage(storedCustomer("C1"), skin, form);
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
