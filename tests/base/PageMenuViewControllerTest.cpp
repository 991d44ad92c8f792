// The page menu: pages made from menu items (handed over or read from the menu list under the screen's identifier),
// items that make no screen left out with their segments, the phone's strip settings and swiping, the tablet's
// segments-only paging, and which pans the menu container may take over the pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuPropertyList.h"
#include "PageMenu/PageMenuViewController.h"
#include "PageMenuTestPages.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVPageViewController.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationBar.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;
using pagemenutest::pageItem;
using pagemenutest::TestPage;

// A page menu that counts how often it is asked for its items and notes the pages it is handed.
class CountingPageMenu : public PageMenuViewController {
public:
    // Goes up on each call of the getter below, whether the page menu makes it or a test does, so
    // a check of the count has to come before any direct call.
    int itemRequests{0};
    // One entry per call of the setter, holding the number of pages. A missing list and an empty
    // one are both noted as 0.
    std::vector<std::size_t> handedPages;

    MenuItemList getMenuItemsArray() override {
        ++itemRequests;
        return PageMenuViewController::getMenuItemsArray();
    }
    void setViewControllersArray(ViewControllerList pages) override {
        // The size has to be read before the next line moves the list away.
        handedPages.push_back(pages ? pages->size() : 0);
        PageMenuViewController::setViewControllersArray(std::move(pages));
    }
};

// Runs each test with the bundle fonts, English captions and a clock moved by hand. A test may
// swap the main bundle for a temporary folder through useMenuList; TearDown undoes that, so tests
// don't depend on their order.
class PageMenuViewControllerTest : public testsupport::ScreenTest {
protected:
    PageMenuViewControllerTest() : ScreenTest("base-pagemenu") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        useClock(clock);
        // Noted before a test body runs, because useMenuList points the main bundle at another
        // folder.
        m_shippedBundle = ns::Bundle::main()->bundlePath();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        testsupport::useBundle(m_shippedBundle);
        // Dropped after the bundle is back, so that the next reader of the menu list gets it from
        // the restored bundle and not the items of a temporary folder.
        MenuPropertyList::resetCacheForTesting();
    }
    // Lets a touch or a first showing come to rest before anything is asserted, and lays out at
    // the end so that frames are current. It needs an open window.
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    // Uses one skin, since these tests look at behaviour and sizes and not at colours. Settings
    // that should count at the first showing have to be on the screen before this call.
    void show(const std::shared_ptr<PageMenuViewController>& screen, const testsupport::ScreenForm& form) {
        openWindow("ZV", form);
        showInWindow(screen);
        settle();
    }
    // Points the main bundle at a folder with only a menu list holding these page items under "pages".
    void useMenuList(const Value& pageItems) {
        const std::string folder = testsupport::tempDir();
        testsupport::writePlist(folder + "/Info.plist", Value{{"CFBundleIdentifier", Value("test.pagemenu")}});
        // The items lie three levels deep: company identifier, then "pageMenuItems", then the
        // screen's identifier. A screen finds them only if its menu identifier is "pages".
        testsupport::writePlist(
            folder + "/MenuPropertyList.plist",
            Value{{DEFAULT_COMPANY_IDENTIFIER, Value{{"pageMenuItems", Value{{"pages", pageItems}}}}}});
        testsupport::useBundle(folder);
        // Without this, a menu list read earlier from another bundle could still be the one that
        // answers.
        MenuPropertyList::resetCacheForTesting();
    }
    // Gives kNotFound when no page is selected, because the index of a null screen is kNotFound.
    std::uint64_t selectedIndex(PageViewController& screen) {
        return screen.getIndexForViewController(screen.selectedViewController());
    }
    // Null when nothing is selected or the selected screen is no TestPage; check it before reading
    // the heading where that can happen.
    std::shared_ptr<TestPage> selectedPage(PageViewController& screen) {
        return std::dynamic_pointer_cast<TestPage>(screen.selectedViewController());
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::string m_shippedBundle;
};

// Both helpers rely on the order of kScreenForms: the phone form first, the tablet form second.
const testsupport::ScreenForm& phone() { return testsupport::kScreenForms[0]; }
const testsupport::ScreenForm& tablet() { return testsupport::kScreenForms[1]; }

// ---- Pages from items ----

TEST_F(PageMenuViewControllerTest, EachItemMakesAPageCaptionedByItsLabel) {
    auto screen = ZOVViewController::newFromXib<CountingPageMenu>();
    screen->setMenuItemsArray(pagemenutest::threePageItems());
    // Asking for the pages is what makes them from the items; no window is needed for that.
    const auto pages = screen->viewControllersArray();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<TestPage>((*pages)[0])->heading, "Sales of the day");
    EXPECT_EQ(std::dynamic_pointer_cast<TestPage>((*pages)[1])->heading, "Open orders");
    EXPECT_EQ(std::dynamic_pointer_cast<TestPage>((*pages)[2])->heading, "Returns");
    EXPECT_EQ(screen->handedPages, std::vector<std::size_t>{3}) << "the pages go through setViewControllersArray";
    // Compares the page pointers, so equal lists mean the very same screens and not just three new
    // ones with the same texts.
    EXPECT_EQ(screen->viewControllersArray(), pages) << "made once";
    EXPECT_EQ(screen->handedPages.size(), 1u);
    EXPECT_EQ(screen->getTranslationKeyForSegment(0), "labelSales");
    EXPECT_EQ(screen->getTranslationKeyForSegment(2), "labelReturn");
    // With three items, 3 is the first index past the end. From there on the key is "Segment " and
    // the number instead of an item's label.
    EXPECT_EQ(screen->getTranslationKeyForSegment(3), "Segment 3");
    // The largest misuse of an index: kNotFound must get the same fallback text and not reach into
    // the items.
    EXPECT_EQ(screen->getTranslationKeyForSegment(PageViewController::kNotFound),
              "Segment " + std::to_string(PageViewController::kNotFound));

    show(screen, tablet());
    auto row = screen->topMenuView()->segmentedButtonsView();
    ASSERT_EQ(row->segments(), 3u);
    // The segment shows the translated caption of labelOrder, so this line depends on the English
    // language chosen in SetUp.
    EXPECT_EQ(row->getTitleForIndex(1), "Order");
    EXPECT_EQ(selectedPage(*screen)->heading, "Sales of the day");
}

TEST_F(PageMenuViewControllerTest, PagesSetByTheOwnerWinOverTheItems) {
    auto screen = ZOVViewController::newFromXib<PageMenuViewController>();
    screen->setMenuItemsArray(pagemenutest::threePageItems());
    auto own = pagemenutest::makePage("Own", "Handed over");
    // Comes after the items but before the pages are first read. The list is then already there,
    // and the three items make no pages.
    screen->setViewControllersArray(std::vector<ui::ViewControllerPtr>{own});
    ASSERT_TRUE(screen->viewControllersArray());
    EXPECT_EQ(*screen->viewControllersArray(), std::vector<ui::ViewControllerPtr>{own});

    auto empty = ZOVViewController::newFromXib<PageMenuViewController>();
    // Here the list itself is absent, both without items and with an empty item list. Items that
    // all fail to make a screen give a list that is present but empty instead.
    EXPECT_FALSE(empty->viewControllersArray()) << "no items, no pages";
    empty->setMenuItemsArray(std::vector<MenuItemPtr>{});
    EXPECT_FALSE(empty->viewControllersArray());
}

TEST_F(PageMenuViewControllerTest, ItemsComeFromTheMenuListUnderTheIdentifierOnce) {
    auto entry = [](const char* id, const char* label, const char* className) {
        return Value{{"menuID", Value(id)},
                     {"menuLabel", Value(label)},
                     {"visible", Value(true)},
                     {"viewControllerClassName", Value(className)}};
    };
    useMenuList(Value::array({entry("salesID", "labelSales", "PageMenuTestSalesPage"),
                              entry("returnsID", "labelReturn", "PageMenuTestReturnsPage")}));

    // Without an identifier there is nothing to look up, so the getter isn't called at all and the
    // count stays 0. The direct call comes last because it raises the count.
    auto withoutIdentifier = ZOVViewController::newFromXib<CountingPageMenu>();
    EXPECT_FALSE(withoutIdentifier->menuItemsArray());
    EXPECT_EQ(withoutIdentifier->itemRequests, 0);
    EXPECT_FALSE(withoutIdentifier->getMenuItemsArray());

    auto unknown = ZOVViewController::newFromXib<CountingPageMenu>();
    unknown->setMenuIdentifier("elsewhere");
    // An identifier the menu list doesn't know gives a present but empty item list, unlike a
    // missing identifier, which gives none. Neither leads to pages.
    ASSERT_TRUE(unknown->menuItemsArray());
    EXPECT_TRUE(unknown->menuItemsArray()->empty());
    EXPECT_FALSE(unknown->viewControllersArray());

    auto screen = ZOVViewController::newFromXib<CountingPageMenu>();
    screen->setMenuIdentifier("pages");
    ASSERT_TRUE(screen->menuItemsArray());
    ASSERT_EQ(screen->menuItemsArray()->size(), 2u);
    // The items were read twice above and asked for once. Making the pages reads them again, and
    // the count must still be 1 after that.
    EXPECT_EQ(screen->itemRequests, 1);
    const auto pages = screen->viewControllersArray();
    EXPECT_EQ(screen->itemRequests, 1) << "asked once";
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<TestPage>((*pages)[1])->heading, "Returns");
    EXPECT_EQ(screen->getTranslationKeyForSegment(1), "labelReturn");

    // Dropping the items lets the next read ask again.
    screen->setMenuItemsArray(std::nullopt);
    // Called only for its effect on the count, which goes from 1 to 2; the items themselves aren't
    // looked at.
    screen->menuItemsArray();
    EXPECT_EQ(screen->itemRequests, 2);
}

// An item whose screen class makes no screen gives no page, and no segment: page, segment and item keep one index.
TEST_F(PageMenuViewControllerTest, AnItemThatMakesNoScreenIsLeftOutWithItsSegment) {
    struct Case {
        const char* name;
        std::string className;
    };
    const Case cases[] = {
        {"a class name that names no class", "NoSuchScreenClass"},
        {"a class that is no screen", "MenuItem"},
        {"no class name", ""},
    };
    for (const Case& c : cases) {
        auto screen = ZOVViewController::newFromXib<CountingPageMenu>();
        // The failing item stands in the middle on purpose. If only the page were dropped, index 1
        // would pair the "Returns" page with the caption of labelOrder; at the end of the list
        // such a shift would go unseen.
        screen->setMenuItemsArray(std::vector<MenuItemPtr>{pageItem("labelSales", "PageMenuTestSalesPage"),
                                                           pageItem("labelOrder", c.className),
                                                           pageItem("labelReturn", "PageMenuTestReturnsPage")});
        // The pages are asked for before the items are counted: three items were handed over, and
        // two are expected once the pages have been made.
        const auto pages = screen->viewControllersArray();
        ASSERT_TRUE(pages) << c.name;
        ASSERT_EQ(pages->size(), 2u) << c.name;
        for (const auto& page : *pages) EXPECT_NE(page, nullptr) << c.name;
        ASSERT_EQ(screen->menuItemsArray()->size(), 2u) << c.name;
        EXPECT_EQ((*screen->menuItemsArray())[1]->menuLabel(), "labelReturn") << c.name;
        EXPECT_EQ(screen->getTranslationKeyForSegment(1), "labelReturn") << c.name;

        // Shown on a phone because the swipes further down turn no page on a tablet.
        show(screen, phone());
        auto row = screen->topMenuView()->segmentedButtonsView();
        ASSERT_EQ(row->segments(), 2u) << c.name;
        EXPECT_EQ(row->getTitleForIndex(0), "Sales") << c.name;
        EXPECT_EQ(row->getTitleForIndex(1), "Return") << c.name;

        pagemenutest::tapSegment(*window, *screen, 1);
        settle();
        // Guards the heading check on the next line, which would otherwise read through a null
        // pointer.
        ASSERT_NE(selectedPage(*screen), nullptr) << c.name;
        EXPECT_EQ(selectedPage(*screen)->heading, "Returns") << c.name << ": the second segment shows the third item";
        EXPECT_EQ(selectedIndex(*screen), 1u) << c.name;
        EXPECT_EQ(row->selectedSegment(), 1u) << c.name;

        // Swiping back from index 1 must land on 0, and forward on 1 again, so the neighbours
        // offered to a swipe skip the dropped item just as the segments do.
        pagemenutest::swipePages(*window, *screen, false);
        settle();
        EXPECT_EQ(selectedPage(*screen)->heading, "Sales of the day") << c.name;
        EXPECT_EQ(row->selectedSegment(), 0u) << c.name;
        pagemenutest::swipePages(*window, *screen, true);
        settle();
        EXPECT_EQ(selectedPage(*screen)->heading, "Returns") << c.name;
        EXPECT_EQ(row->selectedSegment(), 1u) << c.name;
    }
}

TEST_F(PageMenuViewControllerTest, NoItemMakingAScreenGivesNoPagesAndNoStrip) {
    auto screen = ZOVViewController::newFromXib<CountingPageMenu>();
    screen->setMenuItemsArray(std::vector<MenuItemPtr>{pageItem("labelSales", "NoSuchScreenClass")});
    show(screen, tablet());
    // The list is present and empty, so code that tests only for its presence must still cope with
    // having no first page.
    ASSERT_TRUE(screen->viewControllersArray());
    EXPECT_TRUE(screen->viewControllersArray()->empty());
    EXPECT_EQ(screen->selectedViewController(), nullptr);
    // The strip view still exists and can be asked for, but it hangs in no parent view.
    EXPECT_EQ(screen->topMenuView()->superview(), nullptr);
}

// ---- Phone and tablet ----

TEST_F(PageMenuViewControllerTest, CreationMakesItsOwnDelegateWithoutSwiping) {
    auto screen = ZOVViewController::newFromXib<PageMenuViewController>();
    EXPECT_EQ(std::dynamic_pointer_cast<PageMenuViewController>(screen->delegate()), screen);
    // Swiping is off right after creation. Showing the screen on a phone switches it on, which the
    // swipes column of the next test checks.
    EXPECT_TRUE(screen->shouldDisableSwipe());
}

TEST_F(PageMenuViewControllerTest, PhonesGetTheirOwnStripSettingsAndSwiping) {
    struct Case {
        const char* name;
        const testsupport::ScreenForm* form;
        Value own;
        Value expected;
        bool swipes;
    };
    // On a phone only height and bottom survive, with 50 and 4 filling in for what is not set;
    // other keys such as leading are dropped. A tablet leaves the settings as they were given,
    // even when there are none.
    const Case cases[] = {
        {"phone without settings", &phone(), Value(), Value{{"height", 50.0}, {"bottom", 4.0}}, true},
        {"phone: its own height counts", &phone(), Value{{"height", 64}}, Value{{"height", 64}, {"bottom", 4.0}}, true},
        {"phone: its own bottom counts, its leading is dropped", &phone(), Value{{"bottom", 8}, {"leading", 30}},
         Value{{"height", 50.0}, {"bottom", 8}}, true},
        {"tablet keeps its settings", &tablet(), Value{{"leading", 30}}, Value{{"leading", 30}}, false},
        {"tablet without settings", &tablet(), Value(), Value(), false},
    };
    for (const Case& c : cases) {
        openWindow("ZV", *c.form);
        auto screen = ZOVViewController::newFromXib<PageMenuViewController>();
        screen->setMenuItemsArray(pagemenutest::threePageItems());
        // Handed over before the screen is shown, because the phone's defaults are expected to be
        // merged in by the time the dictionary is read back below.
        screen->setTopMenuConstraintsDictionary(c.own);
        showInWindow(screen);
        settle();
        EXPECT_EQ(screen->topMenuConstraintsDictionary(), c.expected) << c.name;
        EXPECT_EQ(screen->shouldDisableSwipe(), !c.swipes) << c.name;
        // The strip is as high as its area less the bottom gap. With a height of 64 and a bottom
        // of 4 the area is 64 and the strip 60; with a bottom of 8 on a phone it is 50 and 42.
        // Values not in the settings come from the nib's measures.
        const double height = c.expected["height"].isNumber() ? c.expected["height"].doubleValue()
                                                              : PageViewController::kNibTopMenuHeight;
        const double bottom = c.expected["bottom"].isNumber() ? c.expected["bottom"].doubleValue()
                                                              : PageViewController::kDefaultTopMenuBottom;
        EXPECT_DOUBLE_EQ(screen->topMenuContainerView()->frame().height(), height) << c.name;
        EXPECT_DOUBLE_EQ(screen->topMenuView()->frame().height(), height - bottom) << c.name;
        // The leading constraint stays active without any settings or with a leading number. On
        // phones the merged dictionary has no leading, so it must be inactive there.
        const bool keepsLeading = !c.expected.isDictionary() || c.expected["leading"].isNumber();
        EXPECT_EQ(screen->topMenuLeadingConstraint()->isActive(), keepsLeading) << c.name;

        // A swipe turns the page on phones only; a tap on a segment turns it everywhere.
        pagemenutest::swipePages(*window, *screen, true);
        settle();
        EXPECT_EQ(selectedIndex(*screen), c.swipes ? 1u : 0u) << c.name;
        // Segment 2 is a real change in every case: the phone comes from page 1, the tablet from
        // page 0.
        pagemenutest::tapSegment(*window, *screen, 2);
        settle();
        EXPECT_EQ(selectedIndex(*screen), 2u) << c.name;
        EXPECT_EQ(screen->topMenuView()->segmentedButtonsView()->selectedSegment(), 2u) << c.name;
    }
}

TEST_F(PageMenuViewControllerTest, TheMenuContainerTakesOnlyNavigationBarPansOnTablets) {
    auto container = ZOVViewController::newFromXib<MenuContainerViewController>();
    auto screen = ZOVViewController::newFromXib<PageMenuViewController>();
    auto bar = ui::View::create<ui::NavigationBar>();
    auto plain = ui::View::create<ui::View>();
    auto onBar = ui::GestureRecognizer::create<ui::PanGestureRecognizer>();
    auto onView = ui::GestureRecognizer::create<ui::PanGestureRecognizer>();
    // Attached to no view, so the answer has to cope with a recognizer whose view is null.
    auto loose = ui::GestureRecognizer::create<ui::PanGestureRecognizer>();
    bar->addGestureRecognizer(onBar);
    plain->addGestureRecognizer(onView);
    struct Case {
        const char* name;
        const testsupport::ScreenForm* form;
        // A plain pointer is enough, since the shared pointers above keep the recognizers alive
        // for the whole test.
        ui::GestureRecognizer* recognizer;
        bool expected;
    };
    const Case cases[] = {
        {"tablet, on the navigation bar", &tablet(), onBar.get(), true},
        {"tablet, on a view", &tablet(), onView.get(), false},
        {"tablet, on no view", &tablet(), loose.get(), false},
        {"phone, on the navigation bar", &phone(), onBar.get(), false},
        {"phone, on a view", &phone(), onView.get(), false},
    };
    for (const Case& c : cases) {
        // Only the form of the open window changes between cases. The page menu itself is never
        // put into it, so the answer can't rest on the screen's own view being shown.
        openWindow("ZV", *c.form);
        EXPECT_EQ(screen->menuContainerViewControllerShouldhandlePanGestureRecognizer(*container, *c.recognizer),
                  c.expected)
            << c.name;
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
