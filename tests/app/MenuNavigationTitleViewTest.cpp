// The navigation title menu on a store screen in a navigation controller, driven by injected taps: its entries and
// the title they give, the closed menu (no arrow, a tap does nothing), the delegate that keeps the list closed, the
// popover list from which a tap chooses an entry, the helper that puts the title into the bar, and a screen whose own
// helper carries the menu, shown in the platform's bar and in the company's custom bar with an arrow that stands out
// from the bar; the menus drawn in both skins at phone and tablet size under build/screens/shell/.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "shell/MenuNavigationItemMethods.h"
#include "shell/MenuNavigationTitleView.h"
#include "ui/EventInjector.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/Layer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/PopoverPresentationController.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A store screen whose title is the menu; it records what the menu tells it and may keep the list closed.
class TitleMenuScreen : public ZOVViewController, public MenuNavigationTitleViewDelegate {
public:
    std::optional<bool> answer;
    int asked{0};
    std::vector<std::string> chosen;
    std::shared_ptr<MenuNavigationItemMethods> bar;

    std::optional<bool> menuNavigationTitleViewShouldSelect(MenuNavigationTitleView&) override {
        ++asked;
        return answer;
    }
    void menuNavigationTitleViewDidSelectedMenuItem(MenuNavigationTitleView&, const std::string& code) override {
        chosen.push_back(code);
    }
};

// The platform's bar, where the helper puts its title (a screen in the custom bar shows the bar of its own helper).
class PlatformBarNavigationController : public ZOVNavigationController {
public:
    bool shouldUseCustomNavigationBar() const override { return false; }
};

// The company's bar, which the navigation controller builds from the screen's own helper.
class CustomBarNavigationController : public ZOVNavigationController {
public:
    bool shouldUseCustomNavigationBar() const override { return true; }
};

// A store screen whose own navigation-bar helper carries the title menu.
class OwnTitleMenuScreen : public ZOVViewController,
                           public MenuNavigationItemScreen,
                           public MenuNavigationTitleViewDelegate {
public:
    std::vector<std::string> chosen;
    void menuNavigationTitleViewDidSelectedMenuItem(MenuNavigationTitleView&, const std::string& code) override {
        chosen.push_back(code);
    }
};

class MenuNavigationTitleViewTest : public testsupport::ScreenTest {
protected:
    MenuNavigationTitleViewTest() : ScreenTest("shell") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }

    // The screen in a navigation controller, its bar given the menu's entries (none: an empty menu).
    void show(const char* skin, const testsupport::ScreenForm& form, const std::vector<std::string>& codes) {
        openWindow(skin, form);
        screen = ZOVViewController::create<TitleMenuScreen>();
        screen->bar = MenuNavigationItemMethods::initWithViewController(screen, false);
        for (const auto& code : codes) screen->bar->addNavigationTitleViewMenuItem(code);
        auto nav = ui::NavigationController::createWithRootViewController<PlatformBarNavigationController>(screen);
        nav->postInit();
        showInWindow(nav);
        settle();
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    std::shared_ptr<MenuNavigationTitleView> title() { return screen->bar->menuTitleView(); }
    void tapTitle() {
        auto field = title()->menuTextField();
        ASSERT_NE(field, nullptr);
        const ui::Rect frame = field->convertRectToView(field->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        settle();
    }
    // The list the screen presents (the platform hands a child screen's presentation to its navigation controller).
    std::shared_ptr<ModelDataPickerTableViewController> openList() {
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(
            window->rootViewController()->presentedViewController());
    }
    void tapRow(std::int64_t row) {
        auto list = openList();
        ASSERT_NE(list, nullptr);
        auto cell = list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, row});
        ASSERT_NE(cell, nullptr) << "no row " << row;
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        settle();
    }
    bool arrowShows() {
        auto arrow = title()->menuTextField()->getRightImageView();
        return arrow && arrow->alpha() > 0 && !arrow->isHidden();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<TitleMenuScreen> screen;
};

const testsupport::ScreenForm& tablet() { return testsupport::kScreenForms[1]; }

TEST_F(MenuNavigationTitleViewTest, EntriesAndTheTitleTheyGive) {
    struct Entry {
        std::string code;
        std::optional<std::string> description;
    };
    const struct {
        const char* name;
        std::vector<Entry> entries;
        std::vector<std::string> codes;
        const char* title;
    } cases[] = {
        {"a code without description shows its caption",
         {{"menuLabelAgenda", std::nullopt}},
         {"menuLabelAgenda"},
         "Agenda"},
        {"the same code twice is one entry, the first is the title",
         {{"menuLabelAgenda", std::nullopt}, {"menuLabelTransactions", std::nullopt}, {"menuLabelAgenda", "Other"}},
         {"menuLabelAgenda", "menuLabelTransactions"},
         "Agenda"},
        {"a description is shown as it stands",
         {{"S1", "Main store"}, {"S2", std::nullopt}},
         {"S1", "S2"},
         "Main store"},
        {"blank codes are ignored",
         {{"", "Nothing"}, {" ", std::nullopt}, {"menuLabelSummary", std::nullopt}},
         {"menuLabelSummary"},
         "Summary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = ZOVView::newFromXib<MenuNavigationTitleView>();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->menuActivate());
        for (const Entry& e : c.entries) view->addMenuItem(e.code, e.description, std::nullopt, std::nullopt);
        std::vector<std::string> codes;
        for (const auto& entry : view->menuItemsMutableArray()) codes.push_back(entry->code());
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(view->currentTitle(), c.title);
        EXPECT_EQ(view->selectedMenuPickerObject(), view->menuItemsMutableArray().front());
        EXPECT_TRUE(view->menuActivate());
    }
}

TEST_F(MenuNavigationTitleViewTest, WithoutEntriesTheTitleShowsNoArrowAndATapOpensNothing) {
    show("ZV", tablet(), {});
    screen->bar->menuTitleView();
    screen->bar->navigationTitleDefault();
    settle();
    EXPECT_FALSE(title()->menuActivate());
    EXPECT_FALSE(arrowShows());
    tapTitle();
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(screen->asked, 0);
    // The field never edits.
    EXPECT_FALSE(title()->menuTextField()->isFirstResponder());
}

TEST_F(MenuNavigationTitleViewTest, TheScreenMayKeepTheListClosed) {
    show("ZV", tablet(), {"menuLabelAgenda", "menuLabelTransactions"});
    screen->answer = false;
    tapTitle();
    EXPECT_EQ(screen->asked, 1);
    EXPECT_EQ(openList(), nullptr);
    screen->bar->activateNavigationTitleViewMenu(false);
    EXPECT_FALSE(arrowShows());
    screen->answer = std::nullopt;
    tapTitle();
    EXPECT_EQ(screen->asked, 1);  // switched off: not even asked
    EXPECT_EQ(openList(), nullptr);
}

TEST_F(MenuNavigationTitleViewTest, ChoosingAnEntryFromThePopoverChangesTheTitleAndTellsTheScreen) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        show("ZV", form, {"menuLabelAgenda", "menuLabelTransactions", "menuLabelSummary"});
        EXPECT_TRUE(arrowShows());
        EXPECT_EQ(screen->bar->getTitle(), "Agenda");
        EXPECT_TRUE(screen->navigationItem()->title().empty());
        EXPECT_EQ(screen->navigationItem()->titleView(), title());
        tapTitle();
        auto list = openList();
        ASSERT_NE(list, nullptr);
        auto popover = list->popoverPresentationController();
        ASSERT_NE(popover, nullptr);
        EXPECT_EQ(popover->permittedArrowDirections(), ui::PopoverArrowDirectionUp);
        EXPECT_EQ(popover->sourceView(), title()->menuTextField());
        EXPECT_EQ(list->preferredContentSize(), (ui::Size{300, 3 * 50 + 12}));
        // The entry shown is the one marked in the list.
        ASSERT_EQ(list->selectedItemsArray().size(), 1u);
        EXPECT_EQ(list->selectedItemsArray()[0].objectAs<ModelDataPickerObject>()->code(), "menuLabelAgenda");
        tapRow(1);
        EXPECT_EQ(openList(), nullptr);
        EXPECT_EQ(screen->chosen, std::vector<std::string>{"menuLabelTransactions"});
        EXPECT_EQ(screen->bar->getTitle(), "Documents");
        // Opened again, the list marks the new title.
        tapTitle();
        ASSERT_NE(openList(), nullptr);
        EXPECT_EQ(openList()->selectedItemsArray()[0].objectAs<ModelDataPickerObject>()->code(),
                  "menuLabelTransactions");
    }
}

TEST_F(MenuNavigationTitleViewTest, TheHelperGivesWayToAScreensOwnTitleView) {
    show("ZV", tablet(), {"menuLabelAgenda"});
    EXPECT_EQ(screen->bar->titleCustomView(), title());
    // A title view of the screen's own wins; setting none drops the menu as well, and the label is the title again.
    auto own = ui::View::create<ZOVLabel>();
    screen->bar->setTitleCustomView(own);
    EXPECT_EQ(screen->bar->titleCustomView(), own);
    auto menu = title();
    screen->bar->setTitleCustomView(nullptr);
    EXPECT_EQ(screen->bar->titleCustomView(), nullptr);
    screen->bar->applyNavigationTitle("menuLabelSummary");
    EXPECT_EQ(screen->bar->getTitle(), "Summary");
    EXPECT_NE(title(), menu);  // a new, empty menu when asked again
    EXPECT_TRUE(title()->menuItemsMutableArray().empty());
    // Switching a menu that was never made does nothing.
    auto fresh = MenuNavigationItemMethods::initWithViewController(screen, false);
    fresh->activateNavigationTitleViewMenu(true);
    EXPECT_EQ(fresh->titleCustomView(), nullptr);
}

// The pixels of the view's area of the picture (drawn at scale 2) that stand out from the colour: a channel at least
// a quarter of its range away.
int pixelsStandingOutFrom(const ui::Image& picture, const ui::Rect& area, const ui::Color& from) {
    int count = 0;
    for (int y = static_cast<int>(area.minY() * 2); y < static_cast<int>(area.maxY() * 2); ++y) {
        for (int x = static_cast<int>(area.minX() * 2); x < static_cast<int>(area.maxX() * 2); ++x) {
            auto c = picture.colorAtPixel(x, y);
            if (c && (std::abs(c->red() - from.red()) > 0.25 || std::abs(c->green() - from.green()) > 0.25 ||
                      std::abs(c->blue() - from.blue()) > 0.25))
                ++count;
        }
    }
    return count;
}

TEST_F(MenuNavigationTitleViewTest, AScreensOwnHelperShowsTheMenuInEitherBarWithAnArrowThatStandsOut) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const bool customBar : {true, false}) {
                const std::string name =
                    std::string(skin) + "-" + form.name + (customBar ? "-titlemenu-custombar" : "-titlemenu-platformbar");
                SCOPED_TRACE(name);
                openWindow(skin, form);
                auto own = ZOVViewController::create<OwnTitleMenuScreen>();
                std::shared_ptr<ZOVNavigationController> nav;
                if (customBar) {
                    nav = ui::NavigationController::createWithRootViewController<CustomBarNavigationController>(own);
                } else {
                    nav = ui::NavigationController::createWithRootViewController<PlatformBarNavigationController>(own);
                }
                nav->postInit();
                auto bar = MenuNavigationItemScreen::menuNavigationItem(*own);
                ASSERT_NE(bar, nullptr) << "the screen's own helper is not the menu's";
                bar->addNavigationTitleViewMenuItem("menuLabelAgenda");
                bar->addNavigationTitleViewMenuItem("menuLabelTransactions");
                showInWindow(nav);
                settle();

                // The menu is the title of the bar the employee sees.
                auto menu = bar->menuTitleView();
                ASSERT_EQ(menu->window(), window);
                EXPECT_FALSE(menu->isHidden());
                if (customBar) {
                    ASSERT_NE(bar->navigationBarView(), nullptr);
                    EXPECT_TRUE(menu->isDescendantOfView(bar->navigationBarView().get()));
                    EXPECT_EQ(nav->customNavigationBarView(), bar->navigationBarView());
                    EXPECT_TRUE(nav->navigationBar()->isHidden());
                } else {
                    EXPECT_EQ(own->navigationItem()->titleView(), menu);
                }
                const ui::Rect frame = menu->convertRectToView(menu->bounds(), window.get());
                EXPECT_GT(frame.width(), 100);
                EXPECT_GE(frame.minY(), 0);
                EXPECT_LE(frame.maxY(), 20 + 64);

                // Its arrow stands out from the bar beside the title.
                window->layoutIfNeeded();
                auto picture = ui::ImageRenderer(window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
                    window->layer()->renderInContext(c);
                });
                ASSERT_NE(picture, nullptr);
                auto barColour = picture->colorAtPixel(static_cast<int>((frame.minX() - 6) * 2),
                                                       static_cast<int>(frame.midY() * 2));
                ASSERT_NE(barColour, nullptr);
                auto arrow = menu->menuTextField()->getRightImageView();
                ASSERT_NE(arrow, nullptr);
                const ui::Rect arrowFrame = arrow->convertRectToView(arrow->bounds(), window.get());
                EXPECT_GT(pixelsStandingOutFrom(*picture, arrowFrame, *barColour), 20)
                    << "the arrow is lost on the bar, " << arrowFrame.width() << " x " << arrowFrame.height();

                // A tap on the title opens the list; choosing an entry changes the title and tells the screen.
                const ui::Rect field = menu->menuTextField()->convertRectToView(menu->menuTextField()->bounds(),
                                                                                window.get());
                ui::EventInjector::tap(*window, {field.midX(), field.midY()});
                settle();
                auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(
                    window->rootViewController()->presentedViewController());
                ASSERT_NE(list, nullptr);
                auto report = shoot(name + "-open");
                EXPECT_TRUE(report.isClean()) << report.summary();
                auto cell = list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, 1});
                ASSERT_NE(cell, nullptr);
                const ui::Rect row = cell->convertRectToView(cell->bounds(), window.get());
                ui::EventInjector::tap(*window, {row.midX(), row.midY()});
                settle();
                EXPECT_EQ(own->chosen, std::vector<std::string>{"menuLabelTransactions"});
                EXPECT_EQ(bar->getTitle(), "Documents");
                report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    writeFindings();
}

TEST_F(MenuNavigationTitleViewTest, TheOpenMenuInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-titlemenu-open";
            SCOPED_TRACE(name);
            show(skin, form, {"menuLabelAgenda", "menuLabelTransactions", "menuLabelSummary"});
            tapTitle();
            ASSERT_NE(openList(), nullptr);
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
