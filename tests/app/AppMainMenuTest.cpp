// The main screen with the menu list and in-app settings the program ships (resources/), as a user meets it after
// the shift starts, driven by taps: the closed menu leaves the content the whole width with every bar button on
// the screen; the rail that the shipped "Grid" menu type rests at shows icons only; an entry whose screen is not
// built yet shows a clear page instead of a blank one and the start page is the first entry that has a screen; a
// tap on the dimmed content closes the menu; the Documents entry unfolds into rows that fill it and turns its
// arrow; a pressed strip entry keeps its icon and caption readable. Pictures under build/screens/shell-menu/, in
// both skins at phone and tablet size, each audited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../base/MenuStatusBarTestSupport.h"
#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuContainerViewController.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/main/AgendaMainViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemCollectionViewCell.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuUnavailableViewController.h"
#include "Menu/MenuViewController.h"
#include "ScreenAudit.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "documents/TransactionsSearchViewController.h"
#include "ns/Date.h"
#include "ns/PropertyList.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/AppMainViewController.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/LoggedInUsersViewController.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "ui/EventInjector.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using statusbartest::postResult;
constexpr std::int64_t kUnreachable = 7;
constexpr double kTolerance = 0.5;

// A screen standing in for one that a later delivery brings (registered under that screen's class name only
// while a test needs it).
class MenuStandInScreen : public ZOVViewController {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls("MenuStandInScreen", &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<MenuStandInScreen>(); });
        return cls;
    }
};

ui::Rect inWindow(const std::shared_ptr<ui::View>& view) { return view->convertRectToView(view->bounds(), nullptr); }

bool shows(const std::shared_ptr<ui::View>& view) {
    for (auto v = view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
    }
    return true;
}

// The shown views of the tree that stick out of the window sideways.
void collectOffScreen(const std::shared_ptr<ui::View>& view, double width, std::vector<std::string>& out) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    const ui::Rect frame = inWindow(view);
    if (frame.size.width > 0 && (frame.minX() < -kTolerance || frame.maxX() > width + kTolerance)) {
        out.push_back(std::string(typeid(*view).name()) + " x " + std::to_string(frame.minX()) + "..." +
                      std::to_string(frame.maxX()));
    }
    for (const auto& sub : view->subviews()) collectOffScreen(sub, width, out);
}

class AppMainMenuTest : public statusbartest::StatusBarTest {
protected:
    AppMainMenuTest() : StatusBarTest("shell-menu") {}
    void SetUp() override {
        StatusBarTest::SetUp();
        GeneralAppSettingsPlist::resetCacheForTesting();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema(dbtest::kMain));
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setPda(apptest::kDevice);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
        // The shipped settings: no menu type of the user's own.
        ns::UserDefaults::standard().removeObjectForKey("menuType");
        auto attendance = std::make_shared<Attendance>();
        attendance->setAttid(1);
        attendance->setPda(std::string(apptest::kDevice));
        attendance->setIuser(std::string(apptest::kUser));
        attendance->setStore(std::string(apptest::kStore));
        attendance->setStart(ns::Date::now());
        GlobalsDelegateObject::applyCurrentAttendance(attendance);
    }
    void TearDown() override {
        ui::Screen::mainScreen()->setSafeAreaInsets({});
        ns::UserDefaults::standard().removeObjectForKey("menuType");
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        for (const char* key : {"LastLoginUser", "LastLoginStore", "Store_url_synchro2", "userIdleTime"})
            ns::UserDefaults::standard().removeObjectForKey(key);
        NEBOrmClass::uncacheAllModelsDictionary();
        StatusBarTest::TearDown();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    // The main screen as the start-up screen makes it, shown in a window of the form after the shift started.
    std::shared_ptr<AppMainViewController> showMain(const char* skin, const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
        const ns::Class* cls = ns::Class::named("AppMainViewController");
        if (!cls) return nullptr;
        auto frame = std::dynamic_pointer_cast<AppMainViewController>(cls->create());
        if (!frame) return nullptr;
        showInWindow(frame);
        quietChecker();
        postResult(JSON_URL_SYNCHRO, 0);
        postResult(JSON_URL_SYNCHRO2, 0);
        postResult(JSON_URL_REPORT, kUnreachable);
        settle();
        return frame;
    }
    void tapAt(const std::shared_ptr<ui::View>& view) {
        const ui::Rect f = inWindow(view);
        ui::EventInjector::tap(*window, {f.midX(), f.midY()});
        settle();
    }
    void tapMenuButton(const std::shared_ptr<AppMainViewController>& frame) {
        tapAt(frame->mainContainerViewController()->leftMenuBarButton()->itemView());
    }
    // Every shown view of the main container's bar lies on the screen, the user button too.
    void expectBarOnScreen(const std::shared_ptr<AppMainViewController>& frame) {
        auto nav = frame->mainContainerViewController()->navigationController();
        ASSERT_NE(nav, nullptr);
        std::vector<std::string> off;
        collectOffScreen(nav->navigationBar(), window->bounds().size.width, off);
        EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
        auto bar = frame->getMenuUserBarButtonItemView();
        ASSERT_NE(bar, nullptr);
        for (const std::shared_ptr<ui::View>& user : {std::shared_ptr<ui::View>(bar->userView()),
                                                      std::shared_ptr<ui::View>(bar->usersButton())}) {
            ASSERT_NE(user, nullptr);
            ASSERT_TRUE(shows(user));
            const ui::Rect f = inWindow(user);
            EXPECT_GE(f.size.width, 20);
            EXPECT_GE(f.minX(), -kTolerance);
            EXPECT_LE(f.maxX(), window->bounds().size.width + kTolerance);
        }
    }
    // The list row showing the entry of that identifier (top level), or null.
    std::shared_ptr<MenuItemTableViewCell> rowOf(const std::shared_ptr<AppMainViewController>& frame,
                                                 const std::string& identifier) {
        for (const auto& row : frame->leftMenuViewController()->menuTableView()->visibleCells()) {
            auto cell = std::dynamic_pointer_cast<MenuItemTableViewCell>(row);
            if (cell && cell->menuItem() && cell->menuItem()->menuIdentifier() == identifier) return cell;
        }
        return nullptr;
    }
    void audit(const std::string& name) {
        auto report = shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }

    std::shared_ptr<GlobalsDelegateObject> session = std::make_shared<GlobalsDelegateObject>();
};

TEST_F(AppMainMenuTest, TheShippedMenuRestsClosedWithTheWholeBarOnScreenAndATapOnTheDimmedContentClosesIt) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-";
            SCOPED_TRACE(name);
            auto frame = showMain(skin, form);
            ASSERT_NE(frame, nullptr);
            // After the start page opened, the menu is closed and the content has the whole width.
            ASSERT_NE(frame->mainContainerViewController()->hostedViewController(), nullptr);
            EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), frame->leftMinWidth());
            const ui::Rect main = inWindow(frame->mainContainerView());
            EXPECT_NEAR(main.minX(), 0, kTolerance);
            EXPECT_NEAR(main.size.width, window->bounds().size.width, kTolerance);
            expectBarOnScreen(frame);
            audit(name + "closed");

            // The menu button opens it over dimmed content; a tap on that content closes it again.
            tapMenuButton(frame);
            ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), frame->leftMaxWidth());
            auto overlay = frame->mainContainerViewController()->mainContainerDisableImageView();
            ASSERT_TRUE(shows(overlay));
            audit(name + "open");
            const ui::Rect shown = inWindow(frame->mainContainerView()).intersection(window->bounds());
            ui::EventInjector::tap(*window, {shown.midX(), shown.midY()});
            settle();
            EXPECT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), frame->leftMinWidth());
            EXPECT_FALSE(shows(overlay));
            EXPECT_NEAR(inWindow(frame->mainContainerView()).minX(), 0, kTolerance);

            // The users button opens the logged-in users screen, on a phone too.
            tapAt(frame->getMenuUserBarButtonItemView()->usersButton());
            auto users = std::dynamic_pointer_cast<TopContainerViewController>(frame->presentedViewController());
            ASSERT_NE(users, nullptr);
            EXPECT_NE(std::dynamic_pointer_cast<LoggedInUsersViewController>(users->containerZOVViewController()),
                      nullptr);
            users->dismissWithReturnedObject(nullptr, false);
            settle();
        }
    }
    writeFindings();
}

TEST_F(AppMainMenuTest, TheShippedRailMenuTypeShowsIconsOnlyBesideTheNarrowedContent) {
    // The second menu type the settings offer ("Grid"): the menu rests as a rail beside the content.
    const ns::Value values = SettingsInsideApplicationPlist::getValuesArrayForKeyCode("menuType");
    ASSERT_TRUE(values.isArray());
    ASSERT_EQ(values.array().size(), 2u);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-rail";
            SCOPED_TRACE(name);
            ns::UserDefaults::standard().setObject(values.array()[1], "menuType");
            auto frame = showMain(skin, form);
            ASSERT_NE(frame, nullptr);
            const double rail = frame->leftActiveConstraint()->constant();
            ASSERT_GT(rail, 0);
            ASSERT_LT(rail, MenuViewController::kIconOnlyWidth);
            // The content narrows beside the rail: nothing of it, nor of its bar, leaves the screen.
            const ui::Rect main = inWindow(frame->mainContainerView());
            EXPECT_NEAR(main.minX(), rail, kTolerance);
            EXPECT_NEAR(main.maxX(), window->bounds().size.width, kTolerance);
            expectBarOnScreen(frame);

            // Each entry of the rail shows its icon alone, centred in the part of the rail nothing covers, with the
            // image the menu list names; no caption is cut.
            auto menu = frame->leftMenuViewController();
            const double covered = form.idiom == ui::UserInterfaceIdiom::Phone ? MenuMainViewController::kPhoneStatusBarWidth
                                                                                : 0;
            std::vector<std::pair<std::shared_ptr<ZOVImageView>, MenuItemPtr>> icons;
            std::vector<std::shared_ptr<ZOVLabel>> captions;
            std::set<std::string> listed;
            std::size_t counted = 0;
            auto checkIcons = [&] {
                for (; counted < icons.size(); ++counted) {
                    const auto& [icon, item] = icons[counted];
                    SCOPED_TRACE(item->menuIdentifier());
                    ASSERT_TRUE(shows(icon));
                    const ui::Rect f = inWindow(icon);
                    EXPECT_NEAR(f.midX(), covered + (rail - covered) / 2, 1);
                    EXPECT_GE(f.minX(), covered - kTolerance);
                    EXPECT_LE(f.maxX(), rail + kTolerance);
                    EXPECT_EQ(icon->themeView()->backgroundImageThemeName(),
                              std::optional<std::string>(item->menuImage()));
                }
            };
            auto collectRows = [&] {
                for (const auto& row : menu->menuTableView()->visibleCells()) {
                    auto cell = std::dynamic_pointer_cast<MenuItemTableViewCell>(row);
                    ASSERT_NE(cell, nullptr);
                    if (!listed.insert(cell->menuItem()->menuIdentifier()).second) continue;
                    icons.emplace_back(cell->menuImage(), cell->menuItem());
                    captions.push_back(cell->menuLabel());
                }
            };
            collectRows();
            for (const auto& item : menu->menuCollectionView()->visibleCells()) {
                auto cell = std::dynamic_pointer_cast<MenuItemCollectionViewCell>(item);
                ASSERT_NE(cell, nullptr);
                icons.emplace_back(cell->menuImage(), cell->menuItem());
                captions.push_back(cell->menuLabel());
            }
            checkIcons();
            // A rail shorter than its entries scrolls: the last ones come into view at the end of the list.
            if (icons.size() < menu->menuItemsArray().size() + menu->bottomMenuItemsArray().size()) {
                auto list = menu->menuTableView();
                list->setContentOffset({0, std::max(0.0, list->contentSize().height - list->bounds().height())});
                window->layoutIfNeeded();
                collectRows();
                checkIcons();
                list->setContentOffset({0, 0});
                window->layoutIfNeeded();
            }
            ASSERT_EQ(icons.size(), menu->menuItemsArray().size() + menu->bottomMenuItemsArray().size());
            for (const auto& caption : captions) EXPECT_FALSE(shows(caption)) << caption->text();
            EXPECT_FALSE(shows(menu->bottomLabel()));
            audit(name);

            // The menu button opens the full menu, with captions, over the dimmed content.
            tapMenuButton(frame);
            ASSERT_DOUBLE_EQ(frame->leftActiveConstraint()->constant(), frame->leftMaxWidth());
            for (const auto& caption : captions) EXPECT_TRUE(shows(caption));
            audit(name + "-open");
        }
    }
    writeFindings();
}

// Inserts the entry after the side-menu entry of that identifier, wherever it stands in the section.
bool insertAfterEntry(ns::Value& node, const std::string& menuID, const ns::Value& entry) {
    if (node.isArray()) {
        auto& items = node.mutableArray();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].isDictionary() && items[i]["menuID"] == ns::Value(menuID) && items[i].contains("menuLabel")) {
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, entry);
                return true;
            }
            if (insertAfterEntry(items[i], menuID, entry)) return true;
        }
    } else if (node.isDictionary()) {
        for (auto& [key, value] : node.mutableDictionary())
            if (insertAfterEntry(value, menuID, entry)) return true;
    }
    return false;
}

// The shipped bundle with a menu list of the test's own: the shipped list with one more side-menu entry, after
// Reports, whose screen no build has.
constexpr const char* kUnbuiltMenuID = "testUnbuiltScreenMenuID";
std::string bundleWithAnUnbuiltEntry() {
    const std::filesystem::path resources(ORVAN_RESOURCES_DIR);
    const std::filesystem::path copy = testsupport::tempDir();
    for (const auto& entry : std::filesystem::directory_iterator(resources))
        if (entry.path().filename() != "MenuPropertyList.plist")
            std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
    std::optional<ns::Value> list = ns::PropertyList::readFile((resources / "MenuPropertyList.plist").string());
    EXPECT_TRUE(list && list->isDictionary());
    if (!list || !list->isDictionary()) return copy.string();
    ns::Value& section = list->mutableDictionary()[ns::Value("DEFAULT")];
    EXPECT_TRUE(insertAfterEntry(section, "reportsMenuID",
                                 ns::Value{{"visible", ns::Value(true)},
                                           {"menuID", ns::Value(kUnbuiltMenuID)},
                                           {"menuLabel", ns::Value("menuLabelReports")},
                                           {"viewControllerClassName", ns::Value("UnbuiltScreenViewController")}}));
    testsupport::writePlist((copy / "MenuPropertyList.plist").string(), *list);
    return copy.string();
}

TEST_F(AppMainMenuTest, AnEntryWithoutItsScreenSaysSoAndTheStartPageIsTheFirstEntryWithAScreen) {
    testsupport::useBundle(bundleWithAnUnbuiltEntry());
    MenuPropertyList::resetCacheForTesting();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-";
            SCOPED_TRACE(name);
            // The start entry's screen is built: it opens.
            auto frame = showMain(skin, form);
            ASSERT_NE(frame, nullptr);
            auto container = frame->mainContainerViewController();
            EXPECT_EQ(frame->leftMenuViewController()->selectedMenuItem()->menuIdentifier(),
                      MenuPropertyList().startMenuID());
            EXPECT_TRUE(container->hostedViewController());
            EXPECT_FALSE(std::dynamic_pointer_cast<MenuUnavailableViewController>(container->hostedViewController()));

            // An entry whose screen is not built, chosen from the menu, says it is not available under its caption.
            tapMenuButton(frame);
            auto unbuilt = rowOf(frame, kUnbuiltMenuID);
            ASSERT_NE(unbuilt, nullptr);
            tapAt(unbuilt->mainView());
            EXPECT_EQ(frame->leftMenuViewController()->selectedMenuItem()->menuIdentifier(), kUnbuiltMenuID);
            EXPECT_NE(std::dynamic_pointer_cast<MenuUnavailableViewController>(container->hostedViewController()),
                      nullptr);
            EXPECT_EQ(container->zovNavigationItem()->titleKey(), "menuLabelReports");
            audit(name + "unavailable-reports");
        }
    }
    writeFindings();

    // A later entry's screen existing too, the start entry, whose screen exists, stays the start page.
    openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    {
        // The agenda's own screen when this build has it; else a stand-in for the time of the test (the end of a
        // class object drops its name, so a stand-in never shadows a class that exists).
        std::unique_ptr<ns::Class> standIn;
        if (!ns::Class::named("AgendaMainViewController"))
            standIn = std::make_unique<ns::Class>("AgendaMainViewController", &ZOVViewController::staticClass(),
                                                  [] { return ZOVViewController::create<MenuStandInScreen>(); });
        auto frame = showMain(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->leftMenuViewController()->selectedMenuItem()->menuIdentifier(), "customersMenuID");
        auto hosted = frame->mainContainerViewController()->hostedViewController();
        ASSERT_NE(hosted, nullptr);
        EXPECT_NE(hosted->objectClass().name(), "AgendaMainViewController");
        window->setRootViewController(nullptr);
        pump();
    }
    testsupport::useBundle(ORVAN_RESOURCES_DIR);
    MenuPropertyList::resetCacheForTesting();
}

TEST_F(AppMainMenuTest, DocumentsUnfoldsIntoRowsThatFillItAndTurnsItsArrow) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-documents";
            SCOPED_TRACE(name);
            auto frame = showMain(skin, form);
            ASSERT_NE(frame, nullptr);
            tapMenuButton(frame);
            auto documents = rowOf(frame, "transactionsMenuID");
            ASSERT_NE(documents, nullptr);
            auto arrow = documents->moreImageView();
            ASSERT_TRUE(shows(arrow));
            EXPECT_EQ(arrow->transform(), ui::AffineTransform());
            tapAt(documents->mainView());
            documents = rowOf(frame, "transactionsMenuID");
            ASSERT_NE(documents, nullptr);
            const auto& subs = *documents->menuItem()->subMenuItemsArray();
            // Each opens the document search: a document itself opens from a customer, a search row or an
            // appointment, never empty from the menu.
            for (const auto& sub : subs)
                EXPECT_EQ(sub->viewControllerClassName(), "TransactionsSearchViewController") << sub->menuIdentifier();
            // Unfolded: the arrow turns, and the sub-entries' rows run from the entry's own content to the row's
            // end, one after the other, each with its caption inside the row: no entry is left out for an empty band.
            EXPECT_NE(documents->moreImageView()->transform(), ui::AffineTransform());
            auto list = documents->moreMenuTableView();
            ASSERT_TRUE(shows(list));
            const ui::Rect row = inWindow(documents);
            double bottom = inWindow(documents->mainView()).maxY();
            std::vector<std::shared_ptr<ui::TableViewCell>> rows = list->visibleCells();
            ASSERT_EQ(rows.size(), subs.size());
            for (const auto& sub : rows) {
                const ui::Rect f = inWindow(sub);
                EXPECT_NEAR(f.minY(), bottom, kTolerance);
                bottom = f.maxY();
                auto caption = std::dynamic_pointer_cast<MenuItemTableViewCell>(sub)->menuLabel();
                EXPECT_TRUE(shows(caption));
                EXPECT_LE(inWindow(caption).maxY(), row.maxY()) << caption->text();
            }
            EXPECT_GE(bottom, row.maxY() - kTolerance);
            audit(name);
            // Folded again, the arrow turns back.
            tapAt(documents->mainView());
            documents = rowOf(frame, "transactionsMenuID");
            ASSERT_NE(documents, nullptr);
            EXPECT_EQ(documents->moreImageView()->transform(), ui::AffineTransform());
        }
    }
    writeFindings();
}

TEST_F(AppMainMenuTest, APressedSettingsEntryKeepsItsIconAndCaptionOverTheHighlight) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-settings-pressed";
            SCOPED_TRACE(name);
            auto frame = showMain(skin, form);
            ASSERT_NE(frame, nullptr);
            tapMenuButton(frame);
            auto strip = frame->leftMenuViewController()->menuCollectionView();
            ASSERT_EQ(strip->visibleCells().size(), 1u);
            auto settings = std::dynamic_pointer_cast<MenuItemCollectionViewCell>(strip->visibleCells().front());
            ASSERT_NE(settings, nullptr);
            const ui::Rect f = inWindow(settings);
            auto touch = ui::EventInjector::touchDown(*window, {f.midX(), f.midY()});
            pump();
            auto highlight = settings->highlightedImageView();
            ASSERT_NE(highlight, nullptr);
            ASSERT_TRUE(shows(highlight));
            // The icon and the caption are drawn over the highlight, and the caption stays readable on it.
            const auto& order = highlight->superview()->subviews();
            auto indexOf = [&](const std::shared_ptr<ui::View>& view) {
                return std::find(order.begin(), order.end(), view) - order.begin();
            };
            EXPECT_LT(indexOf(highlight), indexOf(settings->menuImage()));
            EXPECT_LT(indexOf(highlight), indexOf(settings->menuLabel()));
            audit(name);
            ui::EventInjector::touchCancel(*window, touch);
            settle();
        }
    }
    writeFindings();
}

}  // namespace

// Each entry under Documents opens the document search on its own page: the shipped list names the search's scene
// of the entry's type.
TEST_F(AppMainMenuTest, EachDocumentsEntryOpensTheSearchOnItsOwnPage) {
    const MenuItemPtr documents = MenuPropertyList::getLeftMenuItemWithId("transactionsMenuID");
    ASSERT_TRUE(documents);
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"ordersMenuID", 1}, {"invoicesMenuID", 7}, {"inventoriesMenuID", 0}};
    for (const auto& [identifier, type] : cases) {
        const MenuItemPtr entry = MenuPropertyList::getMenuItemWithId(identifier, documents->subMenuItemsArray());
        ASSERT_TRUE(entry) << identifier;
        auto screen = std::dynamic_pointer_cast<TransactionsSearchViewController>(entry->getMainViewController());
        ASSERT_TRUE(screen) << identifier;
        EXPECT_EQ(screen->initialTransactionType(), type) << identifier;
    }
}

// The agenda entry opens the agenda screen, with its pages strip under the entry's caption; the schedule entry,
// listed beside it, says it is not available while its screen is not in the build.
TEST_F(AppMainMenuTest, TheAgendaEntryOpensTheAgendaAndTheScheduleEntryIsListed) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        const char* skin = testsupport::kScreenSkins[0];
        const std::string name = std::string(skin) + "-" + form.name + "-agenda";
        SCOPED_TRACE(name);
        auto frame = showMain(skin, form);
        ASSERT_NE(frame, nullptr);
        auto container = frame->mainContainerViewController();
        tapMenuButton(frame);
        ASSERT_NE(rowOf(frame, "scheduleMenuID"), nullptr);
        auto agenda = rowOf(frame, "agendaMenuID");
        ASSERT_NE(agenda, nullptr);
        tapAt(agenda->mainView());
        // The agenda shows its loading indicator while it fills its calendar, then takes it away.
        ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, 5.0);
        settle();
        EXPECT_FALSE(ZOVProgressHUD::isVisible());
        EXPECT_EQ(frame->leftMenuViewController()->selectedMenuItem()->menuIdentifier(), "agendaMenuID");
        auto hosted = container->hostedViewController();
        ASSERT_NE(hosted, nullptr);
        EXPECT_EQ(hosted->objectClass().name(), "AgendaMainViewController");
        EXPECT_EQ(container->zovNavigationItem()->titleKey(), "menuLabelAgenda");
        // The week's page lies whole in the calendar, whatever width the calendar had while the screen came up.
        if (auto screen = std::dynamic_pointer_cast<AgendaMainViewController>(hosted)) {
            auto week = screen->weekCalendarCollectionView();
            const double width = week->bounds().width();
            ASSERT_GT(width, 0);
            const double pages = week->contentOffset().x / width;
            EXPECT_NEAR(pages, std::round(pages), 0.001);
        }
        audit(name);

        tapMenuButton(frame);
        auto schedule = rowOf(frame, "scheduleMenuID");
        ASSERT_NE(schedule, nullptr);
        tapAt(schedule->mainView());
        const bool built = ns::Class::named("ScheduleMainViewController") != nullptr;
        EXPECT_EQ(std::dynamic_pointer_cast<MenuUnavailableViewController>(container->hostedViewController()) !=
                      nullptr,
                  !built);
        EXPECT_EQ(container->zovNavigationItem()->titleKey(), "menuLabelSchedule");
    }
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
