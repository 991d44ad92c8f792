// The side menu list driven by taps: what the delegates hear when an ordinary entry is chosen (and chosen again),
// folding and unfolding an entry's sub-entries, a sub-entry chosen in the unfolded list, the sizes of the bottom
// strip's cells for their ratios, a screen made anew for each opening, the start entry, and a menu without strip
// entries. The menu is then drawn with a few entries, one selected, in both skins at phone and tablet size into
// build/screens/base-sidemenu/, where each picture must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuItem.h"
#include "Menu/MenuItemCollectionViewCell.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuScreenClass.h"
#include "Menu/MenuViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/UserDefaults.h"
#include "ui/CollectionViewLayoutAttributes.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

// A screen a menu entry opens by its class name.
class SideMenuTestScreen : public ZOVViewController {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        // The class object is built on the first call and then lives as long as the program. SetUp
        // therefore calls staticClass() before a test names the class by a plain string in a menu
        // entry.
        static const ZOVScreenClass<SideMenuTestScreen> cls("SideMenuTestScreen", &ZOVViewController::staticClass());
        return cls;
    }
};

// A screen that refuses to be shown from the strip while its flag is off.
class SideMenuRefusingScreen : public ZOVViewController {
public:
    // One flag shared by every instance, and it keeps its value from one test to the next, so a
    // test that depends on it must set it before the tap.
    static inline bool present = false;
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        // The getter ignores the object it is given and reads the flag at the moment of asking, so
        // flipping `present` takes effect even on a screen that already exists. There is no
        // setter.
        static const ZOVScreenClass<SideMenuRefusingScreen> cls(
            "SideMenuRefusingScreen", &ZOVViewController::staticClass(),
            {{"shouldBePresented", "NSNumber", [](const ns::Object&) { return ns::Value(present); }, nullptr}});
        return cls;
    }
};

namespace {

// Writes down what the menu tells it, and answers the entry's screen as the one it put on display.
class Recorder : public ns::Object, public MenuViewControllerDelegate {
public:
    // One line per call, a verb and the entry's identifier, in the order the calls came. Tests
    // clear it between steps so that a comparison covers the last tap alone.
    std::vector<std::string> heard;
    // Holding the screens keeps them alive. Without that, a freed screen's address could be given
    // to a later one, and comparing the pointers would no longer tell two screens apart.
    std::vector<ui::ViewControllerPtr> shown;

    void menuViewControllerDidSelectMenuItem(MenuViewController&, const MenuItemPtr& item) override {
        heard.push_back("select " + item->menuIdentifier());
    }
    ui::ViewControllerPtr menuViewControllerWillAppearViewControllerForMenuItem(MenuViewController&,
                                                                                const MenuItemPtr& item) override {
        // Noted before the screen is asked for, so the call is on record even when the entry has
        // no screen; the null is then answered as it is and not added to `shown`.
        heard.push_back("willAppear " + item->menuIdentifier());
        auto screen = item->mainViewController();
        if (screen) shown.push_back(screen);
        return screen;
    }
    void menuViewControllerDidAppearViewControllerForMenuItem(MenuViewController&, const ui::ViewControllerPtr&,
                                                              const MenuItemPtr& item) override {
        heard.push_back("didAppear " + item->menuIdentifier());
    }
    void menuViewControllerDidFinishedSelectMenuItem(MenuViewController&, const MenuItemPtr& item) override {
        heard.push_back("finished " + item->menuIdentifier());
    }
};

// Makes an entry whose screen is SideMenuTestScreen. With `screen` false no class name is set,
// which suits an entry that merely holds sub-entries. Parent links are not made here; a test that
// needs them sets them itself.
MenuItemPtr entry(const std::string& identifier, const std::string& caption, bool screen = true) {
    auto item = MenuItem::create();
    item->setMenuIdentifier(identifier);
    item->setMenuLabel(caption);
    item->setMenuImage("menuSettings");
    if (screen) item->setViewControllerClassName(SideMenuTestScreen::staticClass().name());
    return item;
}

// Builds the settings a MenuPropertyList reads, with the same row height for the left and the
// right menu. The strip height is fixed at 80, and the strip and demo tests count on that number.
ns::Value section(double rowHeight, const std::string& start = "") {
    ns::Value left{{"leftMenuRowHeight", rowHeight}, {"leftBottomMenuHeight", 80}};
    // The key is left out altogether when there is no start entry, rather than stored as an empty
    // string.
    if (!start.empty()) left.set(ns::Value("startMenuID"), ns::Value(start));
    return ns::Value{{"LeftMenu", left}, {"RightMenu", ns::Value{{"rightMenuRowHeight", rowHeight}}}};
}

// Fixture for the menu tests: showMenu puts a menu in a window, and tapRow and tapStripItem touch
// it at window coordinates, so a choice goes the way of a real tap. One recorder listens to each
// menu that a test shows, so its notes run on from one menu to the next until they are cleared.
class SideMenuTest : public testsupport::ScreenTest {
protected:
    SideMenuTest() : ScreenTest("base-sidemenu") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        (void)SideMenuTestScreen::staticClass();
        (void)SideMenuRefusingScreen::staticClass();
    }
    // The demo setting is removed here as well as in the demo test, because a failed check that
    // leaves the test early would otherwise hand the setting on to the next test.
    void TearDown() override {
        ns::UserDefaults::standard().removeObjectForKey("demo");
        ScreenTest::TearDown();
    }

    void tapStripItem(const std::shared_ptr<MenuViewController>& menu, std::int64_t item) {
        auto strip = menu->menuCollectionView();
        auto attributes = strip->layoutAttributesForItemAtIndexPath(ns::IndexPath{0, item});
        // A failed ASSERT leaves this helper but not the test that called it: the test goes on
        // without the tap, and its later checks may fail as a consequence.
        ASSERT_NE(attributes, nullptr);
        const ui::Rect frame = attributes->frame();
        // The item's frame is in the strip's own coordinates, while the tap is given in the
        // window's, so the centre is converted first.
        ui::EventInjector::tap(
            *window, strip->convertPointToView(
                         {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2}, nullptr));
        pump();
    }

    // A left menu over the given entries, shown in a phone window.
    std::shared_ptr<MenuViewController> showMenu(std::vector<MenuItemPtr> list, std::vector<MenuItemPtr> strip,
                                                 const ns::Value& listSection = section(80), const char* skin = "ZV",
                                                 const testsupport::ScreenForm& form = testsupport::kScreenForms[0]) {
        // Each call opens a window for its own menu, and the tap helpers go through `window`, so
        // they are meant for the menu shown last.
        openWindow(skin, form);
        auto menu = MenuViewController::newFromXib<MenuViewController>();
        // The type, the settings, the entries and the delegate are all in place before the menu
        // goes into the window. The start entry is already selected when this method returns, so
        // settings given after showInWindow would come too late for it.
        menu->setMenuType(MenuViewController::kLeftMenu);
        menu->setMenuPList(std::make_shared<MenuPropertyList>(listSection));
        menu->setMenuItemsArray(std::move(list));
        menu->setBottomMenuItemsArray(std::move(strip));
        menu->addDelegate(recorder);
        showInWindow(menu);
        return menu;
    }

    void tapRow(const std::shared_ptr<MenuViewController>& menu, std::int64_t row) {
        auto table = menu->menuTableView();
        const ui::Rect rect = table->rectForRowAtIndexPath(ns::IndexPath{0, row});
        // The height is capped so that the tap stays on the entry's own caption when the row is
        // unfolded. A row 320 high would have its middle at 160, among the sub-entries; with the
        // cap the tap lands 39.5 below the top. A row of 64 is tapped at 32.
        const ui::Point centre{rect.origin.x + rect.size.width / 2,
                               rect.origin.y + std::min(rect.size.height, 79.0) / 2};
        ui::EventInjector::tap(*window, table->convertPointToView(centre, nullptr));
        pump();
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(SideMenuTest, AnOrdinaryEntryTellsTheDelegatesAndChoosingItAgainOnlyFinishes) {
    auto customers = entry("customers", "Customers");
    auto agenda = entry("agenda", "Agenda");
    auto menu = showMenu({customers, agenda}, {});
    tapRow(menu, 1);
    EXPECT_EQ(recorder->heard,
              (std::vector<std::string>{"select agenda", "willAppear agenda", "didAppear agenda", "finished agenda"}));
    EXPECT_EQ(menu->selectedMenuItem(), agenda);
    // Cleared so that the next comparison shows what the second tap alone causes: no select,
    // willAppear or didAppear, just the closing call.
    recorder->heard.clear();
    tapRow(menu, 1);
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{"finished agenda"}));
    recorder->heard.clear();
    tapRow(menu, 0);
    EXPECT_EQ(recorder->heard.front(), "select customers");
    EXPECT_EQ(menu->selectedMenuItem(), customers);
}

TEST_F(SideMenuTest, AnEntryWithSubEntriesUnfoldsAndFoldsAndASubEntryIsChosenInIt) {
    auto reports = entry("reports", "Reports", false);
    reports->setSubMenuItemsArray(
        std::vector<MenuItemPtr>{entry("sales", "Sales"), entry("stock", "Stock"), entry("visits", "Visits")});
    // Setting the sub-entries does not stand in for the link back, so the test gives each one its
    // parent before the menu is shown.
    for (const auto& sub : *reports->subMenuItemsArray()) sub->setParentMenuItem(reports);
    auto menu = showMenu({entry("customers", "Customers"), reports}, {});
    auto table = menu->menuTableView();
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ns::IndexPath{0, 1}).size.height, 80);
    tapRow(menu, 1);
    EXPECT_EQ(menu->openedMenuItem(), reports);
    // The row grows by one row height for each sub-entry: 80 for the entry itself and 3 x 80 for
    // sales, stock and visits make 320.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ns::IndexPath{0, 1}).size.height, 320);
    // Unfolding is not a choice: the delegates hear nothing until a sub-entry is tapped.
    EXPECT_TRUE(recorder->heard.empty());

    // The second sub-entry, inside the unfolded row.
    window->layoutIfNeeded();
    // The cell is asked for after the layout pass, since the table inside it must have its
    // unfolded size before a point in it can be converted to the window.
    auto cell = std::dynamic_pointer_cast<MenuItemTableViewCell>(table->cellForRowAtIndexPath(ns::IndexPath{0, 1}));
    ASSERT_NE(cell, nullptr);
    auto inner = cell->moreMenuTableView();
    const ui::Rect subRow = inner->rectForRowAtIndexPath(ns::IndexPath{0, 1});
    // The point lies 20 below the top of sub-row 1 and is converted from the inner table, not the
    // outer one, because the rectangle is in the inner table's coordinates.
    ui::EventInjector::tap(*window, inner->convertPointToView({subRow.size.width / 2, subRow.origin.y + 20}, nullptr));
    pump();
    EXPECT_EQ(menu->selectedMenuItem(), (*reports->subMenuItemsArray())[1]);
    ASSERT_FALSE(recorder->heard.empty());
    EXPECT_EQ(recorder->heard.front(), "select stock");

    // This tap hits the caption part of the unfolded row, thanks to the cap in tapRow, and folds
    // it again. The row goes back from 320 to 80.
    tapRow(menu, 1);
    EXPECT_EQ(menu->openedMenuItem(), nullptr);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ns::IndexPath{0, 1}).size.height, 80);
}

TEST_F(SideMenuTest, OnlyARowWithSubEntriesShowsTheFoldOutArrowAfterTheListReloads) {
    auto reports = entry("reports", "Reports", false);
    reports->setSubMenuItemsArray(std::vector<MenuItemPtr>{entry("sales", "Sales")});
    auto menu = showMenu({entry("customers", "Customers"), entry("agenda", "Agenda"), reports}, {});
    // Loading the list a second time makes the check cover rows filled after a reload and not just
    // those of the first showing.
    menu->loadMenu();
    pump();
    window->layoutIfNeeded();
    for (std::int64_t row = 0; row < 3; ++row) {
        auto cell =
            std::dynamic_pointer_cast<MenuItemTableViewCell>(menu->menuTableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        // Checks both directions at once: row 2, the entry with a sub-entry, must have an arrow
        // image, and rows 0 and 1 must have none.
        EXPECT_EQ(cell->moreImageView()->image() != nullptr, row == 2) << row;
    }
}

TEST_F(SideMenuTest, StripCellsTakeTheirRatiosOfTheStrip) {
    // The ratios are percentages of a strip of 300 by 80, and a ratio of 0 means the full side. 50
    // gives a width of 150; 33.3 gives 99.9, expected as 99, so the fraction is dropped; a height
    // ratio of 50 gives 40.
    struct Case {
        double widthRatio0, heightRatio0, widthRatio1;
        ui::Size first, second;
        bool vertical;
    };
    const Case cases[] = {
        {50, 0, 50, {150, 80}, {150, 80}, false},
        {33.3, 0, 0, {99, 80}, {300, 80}, false},
        {0, 50, 100, {300, 40}, {300, 80}, true},
    };
    for (const Case& c : cases) {
        auto a = entry("a", "A");
        auto b = entry("b", "B");
        a->setBottomWidthRatioNumber(ns::Value(c.widthRatio0));
        a->setBottomHeightRatioNumber(ns::Value(c.heightRatio0));
        // The second entry gets no height ratio at all, and the full height of 80 is expected for
        // it in each case, the same as for a ratio of 0.
        b->setBottomWidthRatioNumber(ns::Value(c.widthRatio1));
        auto menu = showMenu({entry("customers", "Customers")}, {a, b});
        auto strip = menu->menuCollectionView();
        // A fixed frame makes the expected sizes independent of the width of the phone window.
        strip->setFrame(ui::Rect(0, 0, 300, 80));
        auto layout = strip->collectionViewLayout();
        SCOPED_TRACE(c.widthRatio0);
        EXPECT_EQ(menu->sizeForItemAtIndexPath(*strip, *layout, ns::IndexPath{0, 0}), c.first);
        EXPECT_EQ(menu->sizeForItemAtIndexPath(*strip, *layout, ns::IndexPath{0, 1}), c.second);
        auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(layout);
        ASSERT_NE(flow, nullptr);
        // The strip scrolls vertically just in the case where an entry has a height ratio, so that
        // its cells are stacked; the cases with width ratios alone keep the horizontal direction.
        EXPECT_EQ(flow->scrollDirection() == ui::CollectionViewScrollDirection::Vertical, c.vertical);
    }
}

TEST_F(SideMenuTest, AnEntryMadeAnewForEachOpeningShowsADifferentScreenEachTime) {
    auto customers = entry("customers", "Customers");
    customers->setInitMainViewControlerAlways(true);
    auto menu = showMenu({customers, entry("agenda", "Agenda")}, {});
    tapRow(menu, 0);
    // Another entry has to be chosen in between, because tapping the selected entry again does not
    // ask for its screen. The three taps give customers, agenda, customers, hence the comparison
    // of screens 0 and 2.
    tapRow(menu, 1);
    tapRow(menu, 0);
    ASSERT_EQ(recorder->shown.size(), 3u);
    EXPECT_NE(recorder->shown[0], recorder->shown[2]);
}

TEST_F(SideMenuTest, TheStartEntryOpensOnlyWhenItIsATopLevelListEntry) {
    // One identifier from each place an entry can stand: "agenda" in the list, "settings" in the
    // strip and "sales" below another entry. The last two must leave the menu with nothing
    // selected.
    for (const std::string start : {"agenda", "settings", "sales"}) {
        auto reports = entry("reports", "Reports", false);
        reports->setSubMenuItemsArray(std::vector<MenuItemPtr>{entry("sales", "Sales")});
        auto menu = showMenu({entry("customers", "Customers"), entry("agenda", "Agenda"), reports},
                             {entry("settings", "Settings")}, section(80, start));
        SCOPED_TRACE(start);
        if (start == "agenda") {
            ASSERT_NE(menu->selectedMenuItem(), nullptr);
            EXPECT_EQ(menu->selectedMenuItem()->menuIdentifier(), "agenda");
            EXPECT_EQ(menu->menuTableView()->indexPathForSelectedRow(), (ns::IndexPath{0, 1}));
        } else {
            EXPECT_EQ(menu->selectedMenuItem(), nullptr);
        }
        recorder->heard.clear();
    }
}

TEST_F(SideMenuTest, AMenuWithoutStripEntriesRemovesTheStripAndKeepsItRemovedAfterARefresh) {
    // Looks for the collection view itself among the direct subviews of the bottom view, so a
    // strip that was merely hidden or given no height would still count as present.
    const auto hasStrip = [](const std::shared_ptr<MenuViewController>& menu) {
        for (const auto& view : menu->bottomView()->subviews())
            if (std::dynamic_pointer_cast<ZOVCollectionView>(view)) return true;
        return false;
    };
    auto withStrip = showMenu({entry("customers", "Customers")}, {entry("settings", "Settings")});
    EXPECT_TRUE(hasStrip(withStrip));
    auto menu = showMenu({entry("customers", "Customers")}, {});
    EXPECT_FALSE(hasStrip(menu));
    // A refresh goes over the entries again and must not put the removed strip back.
    menu->refreshMenu();
    pump();
    EXPECT_FALSE(hasStrip(menu));
}

TEST_F(SideMenuTest, TheLogoIsShownOnlyWhenTheCurrentSkinHasItsImage) {
    struct Case {
        const char* image;
        const char* skin;
        // Index into kScreenForms; the height of the top area without a logo depends on it, 10 for
        // form 0 and 48 for form 1.
        int form;
        // Expected heights. With a logo on form 0 the top area is the 80 of the logo plus the 10
        // it has without one, 90 in all. An image found just through the skin's fallback counts as
        // no logo, so the last case expects 0 and 48.
        double logo, top;
    };
    // "menuSettings" is an image of the default skin that the dark skin only has through its fallback.
    const Case cases[] = {
        {"", "ZV", 0, 0, 10},
        {"", "ZV", 1, 0, 48},
        {"menuSettings", "ZV", 0, 80, 90},
        {"menuSettings", "ZVDark", 1, 0, 48},
    };
    for (const Case& c : cases) {
        ns::Value listSection = section(80);
        ns::Value left = listSection["LeftMenu"];
        // An empty name leaves the key out, so these cases stand for a menu whose settings name no
        // logo.
        if (*c.image) left.set(ns::Value("leftMenuLogoImage"), ns::Value(c.image));
        listSection.set(ns::Value("LeftMenu"), left);
        auto menu =
            showMenu({entry("customers", "Customers")}, {}, listSection, c.skin, testsupport::kScreenForms[c.form]);
        window->layoutIfNeeded();
        SCOPED_TRACE(std::string(c.image) + " " + c.skin);
        EXPECT_DOUBLE_EQ(menu->menuLogoImageView()->frame().size.height, c.logo);
        EXPECT_DOUBLE_EQ(menu->topView()->frame().size.height, c.top);
        // A logo that is not shown must not react to touches either, so it has no gesture
        // recognizer.
        EXPECT_EQ(menu->menuLogoImageView()->gestureRecognizers().empty(), c.logo == 0);
    }
}

TEST_F(SideMenuTest, TouchingTheLogoHighlightsItAndThenChoosesAnEmptyEntry) {
    ns::Value listSection = section(80);
    ns::Value left = listSection["LeftMenu"];
    left.set(ns::Value("leftMenuLogoImage"), ns::Value("menuSettings"));
    listSection.set(ns::Value("LeftMenu"), left);
    auto agenda = entry("agenda", "Agenda");
    auto menu = showMenu({agenda}, {}, listSection);
    // An entry is chosen first so that there is a selection in the list for the logo to clear.
    tapRow(menu, 0);
    recorder->heard.clear();
    auto logo = menu->menuLogoImageView();
    const ui::Point centre =
        logo->convertPointToView({logo->bounds().size.width / 2, logo->bounds().size.height / 2}, nullptr);
    // The touch is split into down and up because the highlight lasts just while the finger is
    // held: the state is 1 in between and 0 after the release.
    auto touch = ui::EventInjector::touchDown(*window, centre);
    pump();
    EXPECT_EQ(logo->currentState(), 1u);
    ui::EventInjector::touchUp(*window, touch);
    pump();
    EXPECT_EQ(logo->currentState(), 0u);
    ASSERT_NE(menu->selectedMenuItem(), nullptr);
    EXPECT_NE(menu->selectedMenuItem(), agenda);
    // The entry chosen by the logo has an empty identifier, so the recorder's line ends right
    // after the space.
    EXPECT_EQ(recorder->heard.front(), "select ");
    EXPECT_EQ(menu->menuTableView()->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(SideMenuTest, AStripEntryClearsTheListSelectionUnlessItsScreenRefuses) {
    auto refusing = entry("stock", "Stock");
    // Named by a string and not through staticClass(), as a menu's settings would name it; the
    // call in SetUp has already built the class object.
    refusing->setViewControllerClassName("SideMenuRefusingScreen");
    auto settings = entry("settings", "Settings");
    // Two halves fill the strip side by side, so both items can be tapped without scrolling.
    refusing->setBottomWidthRatioNumber(ns::Value(50));
    settings->setBottomWidthRatioNumber(ns::Value(50));
    auto agenda = entry("agenda", "Agenda");
    auto menu = showMenu({agenda}, {refusing, settings});
    tapRow(menu, 0);
    SideMenuRefusingScreen::present = false;
    tapStripItem(menu, 0);
    // A refusal must leave everything as it was: the list entry stays the selected one and its row
    // stays marked.
    EXPECT_EQ(menu->selectedMenuItem(), agenda);
    EXPECT_EQ(menu->menuTableView()->indexPathForSelectedRow(), (ns::IndexPath{0, 0}));
    tapStripItem(menu, 1);
    EXPECT_EQ(menu->selectedMenuItem(), settings);
    EXPECT_EQ(menu->menuTableView()->indexPathForSelectedRow(), std::nullopt);
    // The same entry is tapped again with the flag on, which shows that a refusal is not
    // remembered and the screen is asked anew.
    SideMenuRefusingScreen::present = true;
    tapStripItem(menu, 0);
    EXPECT_EQ(menu->selectedMenuItem(), refusing);
}

TEST_F(SideMenuTest, AnEntryPresentedFromTheMenuIsShownOverItAndNotToldToTheDelegates) {
    auto report = entry("report", "Report");
    report->setPresentFromMenu(true);
    report->setInitMainViewControlerAlways(true);
    auto menu = showMenu({report}, {});
    tapRow(menu, 0);
    // The screen is presented over the menu itself, so the delegates, who would otherwise put it
    // on display, are passed by and the selection stays empty.
    ASSERT_NE(menu->presentedViewController(), nullptr);
    EXPECT_TRUE(recorder->heard.empty());
    EXPECT_EQ(menu->selectedMenuItem(), nullptr);
}

TEST_F(SideMenuTest, ADemoInstallationLeavesRoomForItsCaptionAboveTheStrip) {
    ns::UserDefaults::standard().setObject(ns::Value(true), "demo");
    auto menu = showMenu({entry("customers", "Customers")}, {entry("settings", "Settings")});
    window->layoutIfNeeded();
    // The strip keeps its height of 80 and moves down by 30 for the caption, so the bottom view is
    // 80 + 30 = 110 high.
    EXPECT_DOUBLE_EQ(menu->bottomView()->frame().size.height, 110);
    EXPECT_DOUBLE_EQ(menu->menuCollectionView()->frame().origin.y, 30);
    // The setting is removed before a second menu is made; the first one is not expected to change
    // while it is on display.
    ns::UserDefaults::standard().removeObjectForKey("demo");
    auto plain = showMenu({entry("customers", "Customers")}, {entry("settings", "Settings")});
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(plain->bottomView()->frame().size.height, 80);
    EXPECT_DOUBLE_EQ(plain->menuCollectionView()->frame().origin.y, 0);
}

TEST_F(SideMenuTest, AMenuWithAFewEntriesOneSelectedPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // The entries are made anew for each picture, so no screen or selection from the
            // previous skin or size is carried over.
            auto customers = entry("customers", "Customers");
            customers->setMenuComments("Cards and consent");
            auto reports = entry("reports", "Reports", false);
            reports->setSubMenuItemsArray(std::vector<MenuItemPtr>{entry("sales", "Sales")});
            auto menu = showMenu({customers, entry("agenda", "Agenda"), reports}, {entry("settings", "Settings")},
                                 section(64), skin, form);
            tapRow(menu, 1);
            const std::string name = std::string(skin) + "-" + form.name + "-side-menu";
            const auto report = shoot(name);
            // An EXPECT lets the loop go on after a failure, so the remaining pictures are still
            // drawn and the findings are written once, after the last of them.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
