// Menu entries: built from item dictionaries (visibility and caption rules, presentation flags, child entries),
// their screens made from the class name alone, colours, the active and sub-menu tests, selection passed to the
// ancestors, and filling a menu cell.
#include <gtest/gtest.h>

#include <string>

#include "Menu/MenuItem.h"
#include "Menu/MenuPropertyList.h"
#include "Menu/MenuScreenClass.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Predicate.h"
#include "ui/Storyboard.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The name ties three places together: the themed screen's storyboard, the scenes registered in
// SetUp and their removal in TearDown. They have to use the same text for the lookup to work.
constexpr const char* kStoryboard = "MenuItemTestStoryboard";

// A themed screen with its own storyboard; `scene` tells how it was made.
class MenuThemedScreen : public ZOVViewController {
public:
    static std::optional<std::string> storyboardName() { return kStoryboard; }
    static std::optional<std::string> storyboardIdentifier() { return "defaultScene"; }
    // "plain" remains when the screen was made without a storyboard scene. The registered scene
    // factories overwrite it with their scene's name, so a test can tell from this one string
    // which way the screen was created.
    std::string scene{"plain"};

    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        // The class object is built from the screen type itself, while MenuPlainScreen passes a
        // factory to ns::Class. The two static storyboard functions are not virtual, so they can
        // be reached just through the type.
        static const ZOVScreenClass<MenuThemedScreen> cls("MenuThemedScreen", &ZOVViewController::staticClass());
        return cls;
    }

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        // The colour is set while the view loads, so it is not there before. Its green part of 0.5
        // is the number that the back colour test expects to find on the menu entry.
        view()->setBackgroundColor(ui::Color::rgba(0, 0.5, 0));
    }
};

// A screen that is not themed, registered with a plain factory.
class MenuPlainScreen : public ui::ViewController {
public:
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        // The factory ignores storyboards, so an entry's scene identifier has no effect on this
        // class.
        static const ns::Class cls("MenuPlainScreen", &ui::ViewController::staticClass(),
                                   [] { return std::make_shared<MenuPlainScreen>(); });
        return cls;
    }
};

// A cell with the outlets of a menu list cell.
class MenuTestCell : public ui::View, public MenuItemCellView {
public:
    // The outlets are public members as well as results of the accessors below. The entry fills
    // them through the accessors, and the test then looks at the same objects directly.
    std::shared_ptr<ZOVLabel> label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 200, 30));
    std::shared_ptr<ZOVLabel> comments = ui::View::create<ZOVLabel>(ui::Rect(0, 30, 200, 20));
    std::shared_ptr<ZOVImageView> icon = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 24, 24));
    std::shared_ptr<ZOVImageView> arrow = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 24, 24));

    std::shared_ptr<ZOVLabel> menuLabel() const override { return label; }
    std::shared_ptr<ZOVLabel> menuComments() const override { return comments; }
    std::shared_ptr<ZOVImageView> menuImage() const override { return icon; }
    std::shared_ptr<ZOVImageView> moreImageView() const override { return arrow; }
};

// Entries without a true "visible" flag are not built, so each dictionary meant to succeed needs
// it. Adding it here keeps the tables down to the fields that matter for the case.
Value visibleEntry(std::initializer_list<std::pair<const char*, Value>> fields) {
    Value d(fields);
    d.set(Value("visible"), Value(true));
    return d;
}

class MenuItemScreens : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        (void)MenuThemedScreen::staticClass();
        (void)MenuPlainScreen::staticClass();
        // Each factory captures the scene pointer by value, and it points to a string literal, so
        // it stays valid after the loop ends. Of the two scenes, "defaultScene" is the one the
        // themed screen names as its default, and "sceneA" must be asked for by identifier.
        for (const char* scene : {"defaultScene", "sceneA"}) {
            ui::Storyboard::registerViewController(kStoryboard, scene, [scene] {
                auto screen = ZOVViewController::create<MenuThemedScreen>();
                screen->scene = scene;
                return screen;
            });
        }
    }
    // The registrations are made through static functions and would outlast the fixture, so they
    // are taken out again after each test.
    void TearDown() override { ui::Storyboard::unregisterStoryboard(kStoryboard); }
};

// The screen inside a navigation controller, or the screen itself.
ui::ViewControllerPtr rootOf(const ui::ViewControllerPtr& screen) {
    // The front of the stack is the screen that was wrapped. A navigation controller passed in
    // here must therefore hold at least one screen.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen)) return nav->viewControllers().front();
    return screen;
}

}  // namespace

TEST(MenuItemBuild, VisibilityAndCaptionRules) {
    const auto parent = MenuItem::create();
    // The parent column decides which rule applies: a top-level entry needs a caption that is a
    // non-empty string, a sub-entry does not. The visibility flag has to be a real boolean for
    // both, so the string "YES" counts as not visible.
    const struct {
        const char* what;
        Value dictionary;
        bool hasParent;
        bool built;
    } cases[] = {
        {"no dictionary", Value::array({}), false, false},
        {"nil", Value(), true, false},
        {"visible missing", Value{{"menuLabel", Value("a")}}, false, false},
        {"visible false", Value{{"menuLabel", Value("a")}, {"visible", Value(false)}}, false, false},
        {"visible of the wrong kind", Value{{"menuLabel", Value("a")}, {"visible", Value("YES")}}, false, false},
        {"top level without caption", visibleEntry({{"menuID", Value("a")}}), false, false},
        {"top level with an empty caption", visibleEntry({{"menuLabel", Value("")}}), false, false},
        {"top level with a caption of the wrong kind", visibleEntry({{"menuLabel", Value(3)}}), false, false},
        {"top level with a caption", visibleEntry({{"menuLabel", Value("a")}}), false, true},
        {"sub-entry without caption", visibleEntry({{"menuID", Value("a")}}), true, true},
    };
    for (const auto& c : cases) {
        auto item = MenuPropertyList::createMenuItemFromDictionary(c.dictionary, c.hasParent ? parent : nullptr);
        EXPECT_EQ(item != nullptr, c.built) << c.what;
    }
}

TEST(MenuItemBuild, SubEntryWithoutCaptionHasNoCaptionAndNoIcon) {
    const auto parent = MenuItem::create();
    auto item = MenuPropertyList::createMenuItemFromDictionary(visibleEntry({{"menuID", Value("sub")}}), parent);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->menuLabel(), "");
    // With neither an image nor a caption there is no icon name. The two entries below show the
    // order of choice: an explicit image is used as it is, and without one the caption, here
    // "cap", serves as the image name.
    EXPECT_EQ(item->menuImage(), "");
    EXPECT_EQ(item->parentMenuItem(), parent);

    auto withImage = MenuPropertyList::createMenuItemFromDictionary(
        visibleEntry({{"menuID", Value("sub")}, {"menuImage", Value("icon")}}), parent);
    EXPECT_EQ(withImage->menuImage(), "icon");
    auto captioned =
        MenuPropertyList::createMenuItemFromDictionary(visibleEntry({{"menuLabel", Value("cap")}}), nullptr);
    EXPECT_EQ(captioned->menuImage(), "cap");
}

TEST(MenuItemBuild, PresentationFlags) {
    // The three ways of presentation exclude each other: top container comes first, then present
    // from menu, then popover. Each of them turns on the navigation controller and the renewed
    // creation by default. The second row sets all three and expects just topContainer, with both
    // defaults on and the size of 2 read.
    const struct {
        const char* what;
        Value dictionary;
        bool topContainer, presentFromMenu, popover, navController, initAlways;
        std::int64_t size;
    } cases[] = {
        {"none", visibleEntry({{"menuLabel", Value("a")}}), false, false, false, false, false, 0},
        {"top container wins; presentFromMenu is not read",
         visibleEntry({{"menuLabel", Value("a")},
                       {"topContainer", Value(true)},
                       {"presentFromMenu", Value(true)},
                       {"popover", Value(true)},
                       {"topContainerSize", Value(2)}}),
         true, false, false, true, true, 2},
        {"size without top container is not read",
         visibleEntry({{"menuLabel", Value("a")}, {"topContainerSize", Value(2)}}), false, false, false, false, false,
         0},
        {"present from menu wins over popover",
         visibleEntry({{"menuLabel", Value("a")}, {"presentFromMenu", Value(true)}, {"popover", Value(true)}}), false,
         true, false, true, true, 0},
        {"popover", visibleEntry({{"menuLabel", Value("a")}, {"popover", Value(true)}}), false, false, true, true, true,
         0},
        {"explicit flags override the defaults",
         visibleEntry({{"menuLabel", Value("a")},
                       {"popover", Value(true)},
                       {"navController", Value(false)},
                       {"initAlways", Value(false)}}),
         false, false, true, false, false, 0},
        {"explicit flags without presentation",
         visibleEntry({{"menuLabel", Value("a")}, {"navController", Value(true)}, {"initAlways", Value(true)}}), false,
         false, false, true, true, 0},
    };
    for (const auto& c : cases) {
        // No parent is passed, so each row needs its caption to be built at all. The caption has
        // no influence on the flags.
        auto item = MenuPropertyList::createMenuItemFromDictionary(c.dictionary, nullptr);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->topContainer(), c.topContainer) << c.what;
        EXPECT_EQ(item->presentFromMenu(), c.presentFromMenu) << c.what;
        EXPECT_EQ(item->popover(), c.popover) << c.what;
        EXPECT_EQ(item->navController(), c.navController) << c.what;
        EXPECT_EQ(item->initMainViewControlerAlways(), c.initAlways) << c.what;
        EXPECT_EQ(item->topContainerSize(), c.size) << c.what;
    }
}

TEST(MenuItemBuild, ChildEntriesStoryboardAndStripRatios) {
    // The parent carries a storyboard name for its children to inherit. Its lists mix valid
    // entries with some that must be dropped, so that both filtering and sorting into lists can be
    // checked on one dictionary.
    const Value d = visibleEntry(
        {{"menuLabel", Value("parent")},
         {"storyboardName", Value("Board")},
         {"bottomWidthRatio", Value(50)},
         {"bottomHeightRatio", Value("wide")},
         {"rightMenuItems",
          Value::array({visibleEntry({{"menuID", Value("r1")}}),
                        visibleEntry({{
                                          "menuID",
                                          Value("rb"),
                                      },
                                      {"bottom", Value(true)}}),
                        Value{{"menuID", Value("hidden")}}, Value(7), visibleEntry({{"menuID", Value("r2")}})})},
         {"subMenuItems",
          Value::array({visibleEntry({{"viewControllerIdentifier", Value("scene")}}),
                        visibleEntry({{"viewControllerIdentifier", Value("scene")}, {"storyboardName", Value("Own")}}),
                        visibleEntry({{"menuID", Value("noScene")}})})}});
    auto item = MenuPropertyList::createMenuItemFromDictionary(d, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->bottomWidthRatioNumber(), Value(50));
    // "wide" is a string where a number is expected, so the ratio is left unset instead of
    // becoming 0.
    EXPECT_TRUE(item->bottomHeightRatioNumber().isNil());
    ASSERT_TRUE(item->rightMenuItemsArray() && item->rightBottomMenuItemsArray() && item->subMenuItemsArray());
    // Of the five right entries, "r1" and "r2" end up here. "rb" goes to the bottom list because
    // of its flag, "hidden" lacks the visible flag, and 7 is not a dictionary. The order of the
    // remaining ones is kept, so "r2" moves up to index 1.
    ASSERT_EQ(item->rightMenuItemsArray()->size(), 2u);
    EXPECT_EQ(item->rightMenuItemsArray()->at(1)->menuIdentifier(), "r2");
    ASSERT_EQ(item->rightBottomMenuItemsArray()->size(), 1u);
    EXPECT_EQ(item->rightBottomMenuItemsArray()->front()->parentMenuItem(), item);

    const auto& subs = *item->subMenuItemsArray();
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0]->storyboardName(), "Board");  // the parent's, as the entry names a scene
    EXPECT_EQ(subs[1]->storyboardName(), "Own");
    // This entry names no scene, so it does not take over the parent's storyboard.
    EXPECT_EQ(subs[2]->storyboardName(), "");
    EXPECT_TRUE(item->hasSubMenu());

    // Child lists that hold nothing are absent.
    auto bare = MenuPropertyList::createMenuItemFromDictionary(
        visibleEntry({{"menuLabel", Value("x")},
                      {"subMenuItems", Value::array({Value{{"menuID", Value("h")}}})},
                      {"rightMenuItems", Value("not a list")}}),
        nullptr);
    // The list in the dictionary had one entry, and that one was not visible. The result is no
    // list at all rather than an empty one, so callers have to test for a value before they use
    // it.
    EXPECT_FALSE(bare->subMenuItemsArray().has_value());
    EXPECT_FALSE(bare->rightMenuItemsArray().has_value());
    EXPECT_FALSE(bare->rightBottomMenuItemsArray().has_value());
}

TEST(MenuItemTests, ActiveAndSubMenu) {
    // A class name alone does not make an entry active, and neither does a comment. An identifier,
    // a storyboard, a scene, a nib or a list of child entries does, each by itself.
    const struct {
        const char* what;
        Value dictionary;
        bool active;
    } cases[] = {
        {"only a class name", visibleEntry({{"viewControllerClassName", Value("MenuPlainScreen")}}), false},
        {"identifier", visibleEntry({{"menuID", Value("a")}}), true},
        {"storyboard", visibleEntry({{"storyboardName", Value("a")}}), true},
        {"scene", visibleEntry({{"viewControllerIdentifier", Value("a")}}), true},
        {"nib", visibleEntry({{"xibName", Value("a")}}), true},
        {"sub-entries", visibleEntry({{"subMenuItems", Value::array({visibleEntry({})})}}), true},
        {"right entries", visibleEntry({{"rightMenuItems", Value::array({visibleEntry({})})}}), true},
        {"right bottom entries",
         visibleEntry({{"rightMenuItems", Value::array({visibleEntry({{"bottom", Value(true)}})})}}), true},
        {"nothing", visibleEntry({{"menuComments", Value("c")}}), false},
    };
    const auto parent = MenuItem::create();
    for (const auto& c : cases) {
        // The shared parent is passed because none of the rows has a caption, and a top-level
        // entry without one would not be built.
        auto item = MenuPropertyList::createMenuItemFromDictionary(c.dictionary, parent);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->isActive(), c.active) << c.what;
        // This is read right after isActive() and must repeat its answer, so the order of the two
        // checks matters.
        EXPECT_EQ(item->lastActiveResult(), c.active) << c.what;
    }

    // Sub-menu: a child of an entry with sub-entries, or any entry with an identifier.
    auto top = MenuPropertyList::createMenuItemFromDictionary(
        visibleEntry({{"menuLabel", Value("top")}, {"subMenuItems", Value::array({visibleEntry({})})}}), nullptr);
    // Owning sub-entries does not make an entry part of a sub-menu. Its child is part of one,
    // although that child has no identifier.
    EXPECT_FALSE(top->isSubMenu());
    EXPECT_TRUE(top->subMenuItemsArray()->front()->isSubMenu());
    auto named = MenuItem::create();
    named->setMenuIdentifier("id");
    EXPECT_TRUE(named->isSubMenu());
    // No caption was set here, so the identifier stands in for it.
    EXPECT_EQ(named->menuLabel(), "id");
}

TEST(MenuItemTests, ColourStrings) {
    auto item = MenuItem::create();
    // The first three parts run up to 255 and the fourth is a percentage: 255 becomes a red of 1.0
    // and 50 an alpha of 0.5.
    item->setMenuTextColorString("255|0|0|50");
    ASSERT_NE(item->menuTextColor(), nullptr);
    EXPECT_DOUBLE_EQ(item->menuTextColor()->red(), 1.0);
    EXPECT_DOUBLE_EQ(item->menuTextColor()->alpha(), 0.5);
    // Two parts are too few for a colour, so the colour from the string before is gone as well.
    // The text itself is kept as it was given.
    item->setMenuTextColorString("255|0");
    EXPECT_EQ(item->menuTextColor(), nullptr);
    EXPECT_EQ(item->menuTextColorString(), "255|0");
    // Without a screen class, the screen marker is decoded as a colour string (no colour).
    item->setMenuBackColorString("[VIEWCONTROLLER]");
    EXPECT_EQ(item->menuBackColor(), nullptr);
}

TEST_F(MenuItemScreens, ScreenMadeFromTheClassName) {
    // An empty identifier leads to the class's default scene, while an unknown one leads to a
    // screen made without a scene, which keeps its "plain" mark. A name that finds a class but not
    // a screen class, as with "MenuItem", gives nothing, just like a missing one.
    const struct {
        const char* what;
        const char* className;
        const char* identifier;
        const char* expectedScene;  // null: a plain screen; "" : no screen
    } cases[] = {
        {"themed with identifier", "MenuThemedScreen", "sceneA", "sceneA"},
        {"themed without identifier: default creation", "MenuThemedScreen", "", "defaultScene"},
        {"themed with an unknown scene", "MenuThemedScreen", "nowhere", "plain"},
        {"plain class", "MenuPlainScreen", "sceneA", nullptr},
        {"missing class", "NoSuchScreenClass", "", ""},
        {"class that is no screen", "MenuItem", "", ""},
        {"no class name", "", "sceneA", ""},
    };
    for (const auto& c : cases) {
        auto item = MenuItem::create();
        item->setViewControllerClassName(c.className);
        item->setViewControllerIdentifier(c.identifier);
        ui::ViewControllerPtr screen = item->getMainViewController();
        // The pointer is tested before it is turned into a string, because building a std::string
        // from null is not allowed. Null has its own meaning in the table and is handled in the
        // next branch.
        if (c.expectedScene && std::string(c.expectedScene).empty()) {
            EXPECT_EQ(screen, nullptr) << c.what;
        } else if (!c.expectedScene) {
            EXPECT_NE(std::dynamic_pointer_cast<MenuPlainScreen>(screen), nullptr) << c.what;
        } else {
            auto themed = std::dynamic_pointer_cast<MenuThemedScreen>(screen);
            ASSERT_NE(themed, nullptr) << c.what;
            EXPECT_EQ(themed->scene, c.expectedScene) << c.what;
        }
    }
}

TEST_F(MenuItemScreens, NavigationWrapperAndKeptScreen) {
    // The wrapper needs the navigation flag and is left out for a top container, even when the
    // flag is set, as the second row shows.
    const struct {
        bool navController, topContainer, wrapped;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        auto item = MenuItem::create();
        item->setViewControllerClassName("MenuPlainScreen");
        item->setNavController(c.navController);
        item->setTopContainer(c.topContainer);
        auto screen = item->mainViewController();
        EXPECT_EQ(std::dynamic_pointer_cast<ZOVNavigationController>(screen) != nullptr, c.wrapped);
        EXPECT_NE(std::dynamic_pointer_cast<MenuPlainScreen>(rootOf(screen)), nullptr);
        EXPECT_EQ(item->mainViewController(), screen);  // kept
        // Setting null drops the kept screen, so the next call has to make a new one. The local
        // variable still holds the old screen, which means the new one cannot get the same address
        // and pass for it by chance.
        item->setMainViewController(nullptr);
        EXPECT_NE(item->mainViewController(), screen);  // made again
    }
}

TEST_F(MenuItemScreens, BackColourOfTheScreenInAnyCase) {
    // The marker is written in mixed case here, so its spelling must not matter. Presenting from
    // the menu turns the navigation controller on by default, which is why the screen is unwrapped
    // with rootOf() before its colour is compared.
    auto item = MenuPropertyList::createMenuItemFromDictionary(
        visibleEntry({{"menuLabel", Value("a")},
                      {"viewControllerClassName", Value("MenuThemedScreen")},
                      {"presentFromMenu", Value(true)},
                      {"menuBackColor", Value("[viewController]")}}),
        nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->menuBackColor(), nullptr);
    // The screen sets this colour when its view loads, so the value also shows that the view was
    // loaded to find it.
    EXPECT_DOUBLE_EQ(item->menuBackColor()->green(), 0.5);
    auto screen = rootOf(item->mainViewController());
    EXPECT_EQ(item->menuBackColor(), screen->view()->backgroundColor());
}

TEST_F(MenuItemScreens, SelectionReachesEveryAncestorWithoutKeepingTheScreen) {
    auto top = MenuItem::create();
    auto middle = MenuItem::create();
    auto leaf = MenuItem::create();
    // The parents are linked by hand to a chain of three. The selection is then made on the leaf
    // alone, so whatever the other two report must have travelled up through these links.
    middle->setParentMenuItem(top);
    leaf->setParentMenuItem(middle);
    top->setViewControllerClassName("MenuPlainScreen");
    {
        // The inner block holds the one strong reference on the test's side. When it ends the
        // screen is destroyed, provided that none of the three entries keeps it alive.
        auto shown = std::make_shared<MenuPlainScreen>();
        leaf->setSelectedViewController(shown);
        EXPECT_EQ(top->selectedViewController(), shown);
        EXPECT_EQ(middle->selectedViewController(), shown);
    }
    // The shown screen is gone: the entry falls back to its own screen and follows it weakly.
    auto own = top->selectedViewController();
    // The top entry is the one with a class name, so it can make a screen to fall back on. It is
    // the same screen that mainViewController() returns and not a second one.
    EXPECT_EQ(own, top->mainViewController());
    // With initMainViewControlerAlways the kept selection is ignored.
    auto other = std::make_shared<MenuPlainScreen>();
    // The other screen is still alive at the check below. It is passed over because of the flag,
    // and not because the weak reference had run out.
    top->setSelectedViewController(other);
    top->setInitMainViewControlerAlways(true);
    EXPECT_EQ(top->selectedViewController(), top->mainViewController());
}

TEST(MenuItemCell, FillsTheCellsOutlets) {
    testsupport::useBundleFonts();
    auto item = MenuPropertyList::createMenuItemFromDictionary(
        visibleEntry({{"menuLabel", Value("menuLabelCustomers")},
                      {"menuComments", Value("menuLabelAgenda")},
                      {"subMenuItems", Value::array({visibleEntry({{"menuID", Value("s")}})})}}),
        nullptr);
    auto cell = ui::View::create<MenuTestCell>(ui::Rect(0, 0, 240, 64));
    // The call both remembers the cell and fills its outlets. The labels get translation keys
    // rather than finished text, and the arrow gets an image because this entry has a visible
    // sub-entry.
    item->setCellView(cell);
    EXPECT_EQ(item->cellView(), cell);
    EXPECT_EQ(cell->label->translationKey(), std::optional<std::string>("menuLabelCustomers"));
    EXPECT_EQ(cell->comments->translationKey(), std::optional<std::string>("menuLabelAgenda"));
    EXPECT_NE(cell->arrow->image(), nullptr);  // fold-out arrow of an entry with sub-entries

    auto leaf = item->subMenuItemsArray()->front();
    auto leafCell = ui::View::create<MenuTestCell>(ui::Rect(0, 0, 240, 64));
    leaf->setCellView(leafCell);
    // The sub-entry has no entries of its own, so its arrow stays without an image.
    EXPECT_EQ(leafCell->arrow->image(), nullptr);
    // The entry does not keep its cell alive.
    leafCell.reset();
    EXPECT_EQ(leaf->cellView(), nullptr);
    // A view without outlets is only kept.
    auto plain = ui::View::create<ui::View>(ui::Rect(0, 0, 10, 10));
    // A plain ui::View does not implement MenuItemCellView, so there is nothing to fill. The entry
    // must still accept it and return it as its cell.
    leaf->setCellView(plain);
    EXPECT_EQ(leaf->cellView(), plain);
}

TEST(MenuItemKeys, EntriesAreFilteredByIdentifierThroughAPredicate) {
    auto profile = MenuItem::create();
    profile->setMenuIdentifier("customerPageMenuCustomerProfileID");
    profile->setModuleIdentifier("11");
    auto other = MenuItem::create();
    other->setMenuIdentifier("customerPageMenuCustomerActivityID");

    ns::Error error;
    // The predicate names the property as text, so the entry has to answer for that key by name.
    // One entry matches and the other does not, which rules out a predicate that accepts
    // everything.
    auto predicate = ns::Predicate::predicateWithFormat("menuIdentifier = 'customerPageMenuCustomerProfileID'", {},
                                                        &error);
    ASSERT_NE(predicate, nullptr);
    EXPECT_TRUE(predicate->evaluateWithObject(profile.get(), &error));
    EXPECT_FALSE(predicate->evaluateWithObject(other.get(), &error));
    EXPECT_EQ(profile->valueForKey("moduleIdentifier"), Value("11"));
    // Reading by key follows the same rule as the getter: without a caption of its own the entry
    // gives its identifier.
    EXPECT_EQ(profile->valueForKey("menuLabel"), Value("customerPageMenuCustomerProfileID"));

    profile->setValueForKey(Value(12), "menuComments");  // a value of the wrong kind clears the text
    EXPECT_EQ(profile->menuComments(), "");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
