// The icons the shipped menu list names. Every entry, sub-entry and bottom entry of the left menu, for the list as
// every company of the shipped bundle reads it, resolves to a skin image in both skins at each screen scale (1x, 2x,
// 3x: the variant of that scale itself, not another one scaled); each entry, chosen as a phone's bar shortcut, shows
// its icon on the shortcut button; and the main screen is drawn with its menu open, the documents' sub-entries
// unfolded and two shortcuts on a phone's bar, in both skins at phone and tablet size, under
// build/screens/menu-icons/, where every picture must pass the screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../base/MenuStatusBarTestSupport.h"
#include "AppTestSupport.h"
#include "DbTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuMainViewController.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuViewController.h"
#include "ScreenAudit.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "TestFonts.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/Bundle.h"
#include "ns/Date.h"
#include "ns/PropertyList.h"
#include "ns/UserDefaults.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmModel.h"
#include "records/Attendance.h"
#include "shell/AppMainViewController.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/MenuUserBarButtonItemView.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using statusbartest::postResult;
// A probe that could not reach its server.
constexpr std::int64_t kUnreachable = 7;

std::string shortcutsKey() { return AppSettings::getKeyCodeForAppSetting(AppSettings::kMenuBarShortcuts); }

// An icon a menu entry names: where the entry is (company, identifiers), the image name and its image group.
struct NamedIcon {
    std::string where;
    std::string name;
    std::int64_t group;
};

// The icons of the entries and of every entry under them (sub-entries, right-menu entries). An entry whose image
// name is empty (a sub-entry without caption or image) shows no icon and names none.
void collectIcons(const MenuItemList& items, const std::string& where, std::vector<NamedIcon>& out) {
    if (!items) return;
    for (const MenuItemPtr& item : *items) {
        if (!item) continue;
        const std::string here = where + "/" + item->menuIdentifier();
        if (!item->menuImage().empty())
            out.push_back({here, item->menuImage(), static_cast<std::int64_t>(item->menuImageBundlePath())});
        collectIcons(item->subMenuItemsArray(), here, out);
        collectIcons(item->rightMenuItemsArray(), here, out);
        collectIcons(item->rightBottomMenuItemsArray(), here, out);
    }
}

// The shipped menu list, read as each company of it reads it: the default section, and the default section with
// each company's section laid over it (as the program does for the company of its information list).
std::vector<std::pair<std::string, ns::Value>> shippedSections() {
    std::vector<std::pair<std::string, ns::Value>> sections;
    const auto path = ns::Bundle::main()->pathForResource("MenuPropertyList", "plist");
    EXPECT_TRUE(path && path->rfind(ORVAN_RESOURCES_DIR, 0) == 0) << "the shipped bundle's menu list is read";
    if (!path) return sections;
    const auto root = ns::PropertyList::readFile(*path);
    EXPECT_TRUE(root && root->isDictionary());
    if (!root || !root->isDictionary()) return sections;
    const ns::Value& base = (*root)[DEFAULT_COMPANY_IDENTIFIER];
    for (const auto& [key, value] : root->dictionary()) {
        if (!key.isString() || !value.isDictionary()) continue;
        sections.emplace_back(key.string(), key.string() == DEFAULT_COMPANY_IDENTIFIER
                                                ? value
                                                : MenuPropertyList::mapValuesFromDictionary(value, base));
    }
    return sections;
}

// Selects the skin as the settings screen does.
void selectSkin(const char* skin) {
    ns::UserDefaults::standard().setObject(ns::Value(skin), "skin");
    ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
}

// Every view of the tree, depth first.
void eachView(const ui::ViewPtr& view, const std::function<void(const ui::ViewPtr&)>& visit) {
    if (!view) return;
    visit(view);
    for (const ui::ViewPtr& sub : view->subviews()) eachView(sub, visit);
}

bool shownInWindow(const ui::ViewPtr& view) {
    if (!view->window()) return false;
    for (ui::View* v = view.get(); v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0) return false;
    return true;
}

class MenuIconsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ui::Image::setMainScreenScale(previousScale);
        selectSkin(testsupport::kScreenSkins[0]);
    }
    double previousScale = ui::Image::mainScreenScale();
};

TEST_F(MenuIconsTest, EveryIconOfTheShippedMenuListResolvesInBothSkinsAtEveryScale) {
    std::vector<NamedIcon> icons;
    for (const auto& [company, section] : shippedSections()) {
        MenuPropertyList list(section);
        collectIcons(list.leftMenuItemsArray(), company, icons);
        collectIcons(list.leftBottomMenuItemsArray(), company, icons);
    }
    ASSERT_FALSE(icons.empty()) << "the shipped menu list has entries";
    for (const char* skin : testsupport::kScreenSkins) {
        selectSkin(skin);
        for (const NamedIcon& icon : icons) {
            SCOPED_TRACE(std::string(skin) + " " + icon.where + " \"" + icon.name + "\"");
            ui::Size pointSize{};
            for (const int scale : {1, 2, 3}) {
                ui::Image::setMainScreenScale(scale);
                const ui::ImagePtr image = UIImageSkin::imageNamed(icon.name, icon.group);
                if (!image) {
                    ADD_FAILURE() << "no image at " << scale << "x";
                    continue;
                }
                EXPECT_EQ(image->scale(), scale) << "the " << scale << "x variant itself";
                // Every variant is the same icon: the same size in points.
                if (scale == 1) pointSize = image->size();
                EXPECT_EQ(image->size().width, pointSize.width) << "at " << scale << "x";
                EXPECT_EQ(image->size().height, pointSize.height) << "at " << scale << "x";
                EXPECT_GT(pointSize.width, 0);
            }
        }
    }
}

// ---- The main screen: the menu's icons and a phone's shortcuts ----

class MenuIconsScreenTest : public statusbartest::StatusBarTest {
protected:
    MenuIconsScreenTest() : StatusBarTest("menu-icons") {}
    void SetUp() override {
        StatusBarTest::SetUp();
        GeneralAppSettingsPlist::resetCacheForTesting();
        MenuPropertyList::resetCacheForTesting();
        dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                               apptest::bundleSchema(dbtest::kMain));
        NEBOrmClass::uncacheAllModelsDictionary();
        Globals::sharedSingletonInstance()->setPda(apptest::kDevice);
        Globals::sharedSingletonInstance()->setGlobalsDelegate(session);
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
        for (const std::string& key : {std::string("menuType"), shortcutsKey(), std::string("LastLoginUser"),
                                       std::string("LastLoginStore"), std::string("userIdleTime")})
            ns::UserDefaults::standard().removeObjectForKey(key);
        Globals::sharedSingletonInstance()->checkAndStopUserIdleTimer();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(nullptr);
        NEBOrmClass::uncacheAllModelsDictionary();
        StatusBarTest::TearDown();
        MenuPropertyList::resetCacheForTesting();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    // The program's main screen, made by its class name as the start-up screen makes it, shown in the skin and form.
    std::shared_ptr<AppMainViewController> showMain(const char* skin, const testsupport::ScreenForm& form) {
        ns::UserDefaults::standard().setObject(ns::Value(0), "menuType");
        openWindow(skin, form);
        ui::Screen::mainScreen()->setSafeAreaInsets({20, 0, 0, 0});
        const ns::Class* cls = ns::Class::named("AppMainViewController");
        auto main = cls ? std::dynamic_pointer_cast<AppMainViewController>(cls->create()) : nullptr;
        EXPECT_NE(main, nullptr);
        if (!main) return nullptr;
        showInWindow(main);
        quietChecker();
        postResult(JSON_URL_SYNCHRO, 0);
        postResult(JSON_URL_SYNCHRO2, 0);
        postResult(JSON_URL_REPORT, kUnreachable);
        settle();
        return main;
    }
    void tapView(const ui::ViewPtr& view) {
        const ui::Rect f = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, {f.midX(), f.midY()});
        settle();
    }

    std::shared_ptr<GlobalsDelegateObject> session = std::make_shared<GlobalsDelegateObject>();
};

// Each top-level entry of the shipped list, chosen as a phone's shortcut, shows its icon on the bar in both skins.
TEST_F(MenuIconsScreenTest, EveryShippedEntryAsAPhoneShortcutShowsItsIcon) {
    std::vector<std::string> identifiers;
    for (const MenuItemPtr& item : MenuPropertyList().leftMenuItemsArray().value_or(std::vector<MenuItemPtr>{}))
        if (item) identifiers.push_back(item->menuIdentifier());
    ASSERT_GE(identifiers.size(), 2u);
    for (const char* skin : testsupport::kScreenSkins) {
        for (std::size_t n = 0; n < identifiers.size(); n += 2) {
            // Two shortcuts at a time (the most a phone takes); an odd last one with the first entry.
            const std::string first = identifiers[n];
            const std::string second = identifiers[n + 1 < identifiers.size() ? n + 1 : 0];
            ns::UserDefaults::standard().setObject(ns::Value(first + "," + second), shortcutsKey());
            auto main = showMain(skin, testsupport::kScreenForms[0]);
            ASSERT_TRUE(main);
            auto bar = main->getMenuUserBarButtonItemView();
            ASSERT_TRUE(bar);
            ASSERT_EQ(bar->menuItemsArray().size(), 2u);
            const std::pair<std::string, std::shared_ptr<ZOVButton>> buttons[] = {
                {first, bar->rightMenuUserActionButton()}, {second, bar->leftMenuUserActionButton()}};
            for (const auto& [identifier, button] : buttons) {
                SCOPED_TRACE(std::string(skin) + " shortcut " + identifier);
                ASSERT_TRUE(button);
                EXPECT_EQ(button->alpha(), 1);
                EXPECT_NE(button->imageForState(ui::ControlStateNormal), nullptr) << "an empty shortcut button";
            }
        }
    }
}

// On a phone the bar with two shortcuts (menu closed); then the menu open with the documents' sub-entries unfolded:
// every entry shown carries its icon. The pictures are there to be looked at.
TEST_F(MenuIconsScreenTest, TheMenuWithItsIconsPassesTheAudit) {
    ns::UserDefaults::standard().setObject(ns::Value("agendaMenuID,transactionsMenuID"), shortcutsKey());
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-menu";
            SCOPED_TRACE(name);
            auto main = showMain(skin, form);
            ASSERT_TRUE(main);
            auto menu = main->leftMenuViewController();
            ASSERT_TRUE(menu);
            auto menuButton = main->mainContainerViewController()->leftMenuBarButton()->itemView();
            if (form.idiom == ui::UserInterfaceIdiom::Phone) {
                // The menu closed: the bar with its two shortcuts.
                if (main->leftActiveConstraint()->constant() >= main->leftMaxWidth()) tapView(menuButton);
                auto bar = main->getMenuUserBarButtonItemView();
                ASSERT_TRUE(bar);
                for (const auto& button : {bar->rightMenuUserActionButton(), bar->leftMenuUserActionButton()}) {
                    ASSERT_TRUE(button);
                    EXPECT_NE(button->imageForState(ui::ControlStateNormal), nullptr) << "an empty shortcut button";
                }
                auto report = shoot(name + "-bar");
                EXPECT_TRUE(report.isClean()) << name << "-bar\n" << report.summary();
            }
            if (main->leftActiveConstraint()->constant() < main->leftMaxWidth()) tapView(menuButton);
            ASSERT_DOUBLE_EQ(main->leftActiveConstraint()->constant(), main->leftMaxWidth());
            // The documents entry unfolds its sub-entries.
            const auto& entries = menu->menuItemsArray();
            std::int64_t documents = -1;
            for (std::size_t row = 0; row < entries.size(); ++row)
                if (entries[row]->menuIdentifier() == "transactionsMenuID") documents = static_cast<std::int64_t>(row);
            ASSERT_GE(documents, 0);
            auto table = menu->menuTableView();
            const ui::Rect row = table->rectForRowAtIndexPath(ns::IndexPath{0, documents});
            const ui::Point centre = table->convertPointToView({row.midX(), row.origin.y + 20}, window.get());
            ui::EventInjector::tap(*window, centre);
            settle();
            ASSERT_EQ(menu->openedMenuItem(), entries[static_cast<std::size_t>(documents)]);

            // Every entry shown, in the list, the unfolded sub-list and the bottom strip, shows an image.
            std::vector<std::string> shown;
            eachView(window, [&](const ui::ViewPtr& view) {
                const auto* cell = dynamic_cast<const MenuItemCellView*>(view.get());
                if (!cell || !cell->menuImage() || !shownInWindow(cell->menuImage())) return;
                const auto label = cell->menuLabel();
                const std::string caption = label ? label->text() : std::string();
                shown.push_back(caption);
                EXPECT_NE(cell->menuImage()->image(), nullptr) << "no icon beside \"" << caption << "\"";
            });
            // The five entries, the four documents and the settings.
            EXPECT_GE(shown.size(), 10u);
            auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
