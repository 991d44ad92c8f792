// The floating action menu in both placements on a store screen, driven by injected taps on the manual clock: a
// single entry reported at once, the list opening and closing, a choice closing it before the delegate hears of it,
// sub-entries replacing the list in place, the overlay over the data view, and the entry operations and list sizes
// the menu works from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuCollectionViewCell.h"
#include "SlideMenu/SlideMenuView.h"
#include "SlideMenuTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/ImageView.h"
#include "ui/LayoutGuide.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Log = std::vector<std::string>;

// Hears the menu, and may refuse to open or close it.
class Listener : public ns::Object, public SlideMenuDelegate {
public:
    Log log;
    std::vector<ModelDataPickerObject::Ptr> chosen;
    std::optional<bool> mayPresent;
    std::optional<bool> mayDismiss;

    std::optional<bool> slideMenuViewShouldPresent(SlideMenuView&) override { return mayPresent; }
    void slideMenuViewWillPresent(SlideMenuView&) override { log.push_back("will present"); }
    void slideMenuViewDidPresent(SlideMenuView&) override { log.push_back("did present"); }
    std::optional<bool> slideMenuViewShouldDismiss(SlideMenuView&) override { return mayDismiss; }
    void slideMenuViewWillDismiss(SlideMenuView&) override { log.push_back("will dismiss"); }
    void slideMenuViewDidDismiss(SlideMenuView&) override { log.push_back("did dismiss"); }
    void slideMenuViewDidSelectMenuObject(SlideMenuView&, const ModelDataPickerObject::Ptr& entry) override {
        log.push_back("selected " + entry->code());
        chosen.push_back(entry);
    }
};

ModelDataPickerObject::Ptr entry(const std::string& code) {
    auto e = ModelDataPickerObject::create();
    e->setCode(code);
    e->setDescr(code);
    return e;
}

std::vector<std::string> codesOf(const std::optional<SlideMenuView::Entries>& entries) {
    std::vector<std::string> codes;
    if (entries)
        for (const auto& e : *entries) codes.push_back(e->code());
    return codes;
}

class SlideMenuViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        ns::Clock::setCurrent(clock);
        listener = std::make_shared<Listener>();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
        ns::Clock::setCurrent(nullptr);
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    // A store screen with a data view filling it and the menu: the bar along the bottom (in a 64-point bottom
    // container) or the round button in the corner of the screen's content.
    void show(std::uint64_t position, std::uint64_t type,
              ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Phone) {
        const ui::Size size = idiom == ui::UserInterfaceIdiom::Phone ? ui::Size{375, 667} : ui::Size{1024, 768};
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, size));
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, size));
        screen = ZOVViewController::create<ZOVViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        pump();
        auto root = screen->view();
        content = ui::View::create<ZOVView>();
        dataView = ui::View::create<ZOVView>();
        for (const auto& v : {content, dataView}) v->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(content);
        content->addSubview(dataView);
        const auto guide = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            content->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            content->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            dataView->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            dataView->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            dataView->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
        });
        menu = SlideMenuView::newSlideMenuView(position, type);
        ASSERT_NE(menu, nullptr);
        bar = slidemenutest::placeSlideMenu(menu, content, dataView, position);
        menu->setParentDataView(dataView);
        menu->setDelegate(listener);
        settle();
    }

    void tapAt(ui::Point point) {
        ui::EventInjector::tap(*window, point);
        settle();
    }
    void tapView(const std::shared_ptr<ui::View>& view) {
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        tapAt({frame.midX(), frame.midY()});
    }
    void tapButton() { tapView(menu->actionButton()); }
    std::shared_ptr<SlideMenuCollectionViewCell> cellAt(std::int64_t row) {
        return std::dynamic_pointer_cast<SlideMenuCollectionViewCell>(
            menu->mainCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, row}));
    }
    void tapRow(std::int64_t row) {
        auto cell = cellAt(row);
        ASSERT_NE(cell, nullptr) << "no row " << row;
        tapView(cell);
    }
    std::vector<std::string> shownCodes() {
        std::vector<std::string> codes;
        const long rows = menu->mainCollectionView()->numberOfItemsInSection(0);
        for (long row = 0; row < rows; ++row) {
            auto cell = cellAt(row);
            codes.push_back(cell && cell->menuObject() ? cell->menuObject()->code() : "?");
        }
        return codes;
    }
    void addEntries(std::initializer_list<const char*> codes) {
        SlideMenuView::Entries entries;
        for (const char* code : codes) entries.push_back(entry(code));
        menu->addMenuObjects(entries, 0);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVViewController> screen;
    std::shared_ptr<ZOVView> content;
    std::shared_ptr<ZOVView> dataView;
    std::shared_ptr<ZOVView> bar;
    std::shared_ptr<SlideMenuView> menu;
    std::shared_ptr<Listener> listener;
};

// ---- Creation ----

TEST_F(SlideMenuViewTest, FactoryLoadsThePlacementsNibOrNothing) {
    struct Case {
        std::uint64_t position;
        bool made;
        std::uint64_t portrait;
        std::uint64_t landscape;
        ui::CollectionViewScrollDirection direction;
        bool heightConstraint;
    };
    for (const Case& c :
         {Case{0, true, 5, 6, ui::CollectionViewScrollDirection::Horizontal, false},
          Case{1, true, 0, 0, ui::CollectionViewScrollDirection::Vertical, true},
          Case{2, false, 0, 0, ui::CollectionViewScrollDirection::Horizontal, false},
          Case{SlideMenuView::kNotSet, false, 0, 0, ui::CollectionViewScrollDirection::Vertical, false}}) {
        SCOPED_TRACE(c.position);
        auto m = SlideMenuView::newSlideMenuView(c.position, SlideMenuView::kTypeAdd);
        if (!c.made) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->menuPosition(), c.position);
        EXPECT_EQ(m->menuType(), SlideMenuView::kTypeAdd);
        EXPECT_EQ(m->portraitVisibleItems(), c.portrait);
        EXPECT_EQ(m->landscapeVisibleItems(), c.landscape);
        EXPECT_DOUBLE_EQ(m->totalInsets(), 16);
        ASSERT_NE(m->mainCollectionView(), nullptr);
        EXPECT_EQ(m->getIndexForCollectionView(m->mainCollectionView().get()), 0u);
        auto flow =
            std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(m->mainCollectionView()->collectionViewLayout());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->scrollDirection(), c.direction);
        EXPECT_EQ(m->mainCollectionHeightConstraint() != nullptr, c.heightConstraint);
        ASSERT_NE(m->hideMenuViewConstraint(), nullptr);
        EXPECT_TRUE(m->hideMenuViewConstraint()->isActive()) << "a new menu is hidden";
        EXPECT_DOUBLE_EQ(m->menuView()->alpha(), 0);
        EXPECT_FALSE(m->actionButton()->isEnabled()) << "disabled until the first entry";
        EXPECT_EQ(m->getCellIdentifierForIndex(0, false), "collectionViewMenuIdentifier_0");
        EXPECT_EQ(m->getCellIdentifierForIndex(3, true), "collectionViewMenuIdentifier_3_DETAIL");
        EXPECT_EQ(m->getCellIdentifierForIndex(SlideMenuView::kNotSet, false), std::nullopt);
        EXPECT_EQ(m->getFlowLayoutForCollectionView(nullptr, false), nullptr);
    }
}

TEST_F(SlideMenuViewTest, ButtonLooksFollowTheTypeAndPlacement) {
    struct Case {
        std::uint64_t position;
        std::uint64_t type;
        std::string title;
        bool image;
        std::uint64_t mode;
    };
    for (const Case& c : {Case{0, SlideMenuView::kTypeAdd, "Add", true, SlideMenuButton::kModeNone},
                          Case{0, SlideMenuView::kTypeEdit, "Edit", true, SlideMenuButton::kModeNone},
                          Case{1, SlideMenuView::kTypeAdd, "", true, SlideMenuButton::kModeNone},
                          Case{1, SlideMenuView::kTypeBurger, "", false, SlideMenuButton::kModeBurger}}) {
        SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.type));
        auto m = SlideMenuView::newSlideMenuView(c.position, c.type);
        ASSERT_NE(m, nullptr);
        auto button = m->actionButton();
        EXPECT_EQ(button->currentTitle().value_or(""), c.title);
        EXPECT_EQ(button->currentImage() != nullptr, c.image);
        EXPECT_EQ(button->currentMode(), c.mode);
    }
}

// ---- Entries ----

TEST_F(SlideMenuViewTest, EntriesAreAddedByIdentifierAndRemovedByIndex) {
    auto m = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    EXPECT_EQ(m->getAllMenuObjectsArray(), std::nullopt) << "nothing before the first change";
    EXPECT_EQ(m->getMenuObjectsArray(), std::nullopt);

    auto byCode = m->addMenuObjectWithId(ns::Value("AddButtonAction"));
    auto byNumber = m->addMenuObjectWithId(ns::Value(7), 1);
    auto byOther = m->addMenuObjectWithId(ns::Value());
    ASSERT_TRUE(byCode && byNumber && byOther);
    EXPECT_EQ(byCode->code(), "AddButtonAction");
    EXPECT_EQ(byNumber->codeid(), 7);
    EXPECT_TRUE(byOther->code().empty() && !byOther->codeid()) << "neither for a value of another kind";
    EXPECT_EQ(m->addMenuObjectWithId(ns::Value("X"), SlideMenuView::kNotSet), nullptr);
    EXPECT_TRUE(m->actionButton()->isEnabled());
    EXPECT_EQ(m->getAllMenuObjectsArray()->size(), 3u);
    EXPECT_EQ(m->getMenuObjectsArrayForIndex(1)->front(), byNumber);

    m->setShouldRefreshMenu(false);
    m->removeMenuObjectsAtIndex(1);
    EXPECT_TRUE(m->shouldRefreshMenu());
    EXPECT_EQ(m->getMenuObjectsArrayForIndex(1), std::nullopt);
    m->setShouldRefreshMenu(false);
    m->removeMenuObjectsAtIndex(SlideMenuView::kNotSet);
    m->removeMenuObjectsAtIndex(5);
    EXPECT_FALSE(m->shouldRefreshMenu()) << "nothing was removed";
    m->removeMenuObjectsAtIndex(0);
    EXPECT_TRUE(m->actionButton()->isEnabled()) << "removing a list leaves the button as it is";

    m = menu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    auto sub = m->addSubMenuObjectAtMenuObject(m->getMenuObjectsArray()->front());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(m->addSubMenuObjectAtMenuObject(ModelDataPickerObject::create()), nullptr) << "a parent without key";
    m->removeAllMenuObjects();
    EXPECT_FALSE(m->actionButton()->isEnabled());
    EXPECT_TRUE(m->getAllMenuObjectsArray()->empty());
    EXPECT_EQ(m->getSubMenuObjectsArrayForMenuObject(entry("A")), std::nullopt);
}

TEST_F(SlideMenuViewTest, EntriesSharingAKeyShareTheirSubEntries) {
    auto m = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    auto first = entry("SAME");
    auto second = entry("SAME");
    auto numbered = ModelDataPickerObject::create();
    numbered->setCode("SAME");
    numbered->setCodeid(1);
    m->addSubMenuObjects({entry("x")}, first);
    m->addSubMenuObjects({entry("y")}, second);
    EXPECT_EQ(codesOf(m->getSubMenuObjectsArrayForMenuObject(first)), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(m->getSubMenuObjectsArrayForMenuObject(numbered), std::nullopt) << "the number is its key";
    m->removeSubMenuObjectsArrayForMenuObject(second);
    EXPECT_EQ(m->getSubMenuObjectsArrayForMenuObject(first), std::nullopt);
}

// ---- The action button ----

TEST_F(SlideMenuViewTest, SingleEntryIsReportedAtOnceByATapButNotFromCode) {
    for (std::uint64_t position : {SlideMenuView::kPositionBottom, SlideMenuView::kPositionBottomRight}) {
        SCOPED_TRACE(position);
        listener = std::make_shared<Listener>();
        show(position, SlideMenuView::kTypeAdd);
        auto add = menu->addMenuObjectWithId(ns::Value("AddButtonAction"));
        add->setTranslationKey("buttonAdd");
        menu->didActionButtonTapped(nullptr);
        settle();
        EXPECT_TRUE(listener->log.empty()) << "a call from code does nothing";
        tapButton();
        EXPECT_EQ(listener->log, Log{"selected AddButtonAction"});
        EXPECT_FALSE(menu->isMenuVisible());
        EXPECT_EQ(menu->selectedMenuObject(), add);
        EXPECT_DOUBLE_EQ(menu->menuView()->alpha(), 0);
    }
}

TEST_F(SlideMenuViewTest, SingleEntryOpensTheListWhenAlwaysShownAsAMenu) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    menu->setShowMenuAlways(true);
    addEntries({"ONLY"});
    tapButton();
    EXPECT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(listener->log, (Log{"will present", "did present"}));
    EXPECT_EQ(shownCodes(), std::vector<std::string>{"ONLY"});
}

TEST_F(SlideMenuViewTest, EmptyMenuHasADisabledButtonThatDoesNothing) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    EXPECT_FALSE(menu->actionButton()->isEnabled());
    tapButton();
    menu->didActionButtonTapped(menu->actionButton());
    settle();
    EXPECT_TRUE(listener->log.empty());
    EXPECT_FALSE(menu->isMenuVisible());
}

// ---- Opening, choosing, closing ----

TEST_F(SlideMenuViewTest, ChoosingAnEntryClosesTheMenuBeforeTheDelegateHearsOfIt) {
    for (std::uint64_t position : {SlideMenuView::kPositionBottom, SlideMenuView::kPositionBottomRight}) {
        SCOPED_TRACE(position);
        listener = std::make_shared<Listener>();
        show(position, SlideMenuView::kTypeAdd);
        addEntries({"A", "B", "C"});
        tapButton();
        ASSERT_TRUE(menu->isMenuVisible());
        EXPECT_FALSE(menu->hideMenuViewConstraint()->isActive()) << "the panel is in its open place";
        EXPECT_DOUBLE_EQ(menu->menuView()->alpha(), 1);
        EXPECT_EQ(shownCodes(), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_TRUE(cellAt(2)->isLastCell());
        EXPECT_FALSE(cellAt(1)->isLastCell());
        listener->log.clear();

        tapRow(1);
        EXPECT_EQ(listener->log, (Log{"will dismiss", "did dismiss", "selected B"}));
        EXPECT_FALSE(menu->isMenuVisible());
        EXPECT_TRUE(menu->hideMenuViewConstraint()->isActive());
        EXPECT_DOUBLE_EQ(menu->menuView()->alpha(), 0);
    }
}

TEST_F(SlideMenuViewTest, MenuCountsAsOpenOnlyOnceItsAnimationCompletes) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    menu->didActionButtonTapped(menu->actionButton());
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_EQ(listener->log, Log{"will present"});
    // A second tap while it opens sees it closed and opens it again rather than closing it.
    menu->didActionButtonTapped(menu->actionButton());
    ui::EventInjector::wait(SlideMenuView::kAnimationDuration);
    pump();
    EXPECT_TRUE(menu->isMenuVisible());
    tapButton();
    EXPECT_FALSE(menu->isMenuVisible()) << "a tap on the button of an open menu closes it";
    EXPECT_EQ(listener->chosen.size(), 0u);
}

TEST_F(SlideMenuViewTest, DelegateMayKeepTheMenuClosedOrOpen) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    listener->mayPresent = false;
    tapButton();
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_TRUE(listener->log.empty());
    listener->mayPresent = true;
    listener->mayDismiss = false;
    tapButton();
    ASSERT_TRUE(menu->isMenuVisible());
    tapRow(0);
    EXPECT_TRUE(menu->isMenuVisible()) << "the delegate refused the close";
    EXPECT_TRUE(listener->chosen.empty()) << "a choice that cannot close the menu is not reported";
}

TEST_F(SlideMenuViewTest, AlwaysVisibleMenuReportsChoicesAtOnceAndStaysOpen) {
    show(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd, ui::UserInterfaceIdiom::Pad);
    menu->setAlwaysVisible(true);
    addEntries({"A", "B"});
    tapButton();
    ASSERT_TRUE(menu->isMenuVisible());
    listener->log.clear();
    tapRow(0);
    tapRow(1);
    EXPECT_EQ(listener->log, (Log{"selected A", "selected B"}));
    tapButton();
    menu->checkAndCloseMenu();
    settle();
    EXPECT_TRUE(menu->isMenuVisible()) << "neither the button nor checkAndCloseMenu closes it";
}

TEST_F(SlideMenuViewTest, OverlayDimsTheDataViewWhileOpenAndATapOnItCloses) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    tapButton();
    ASSERT_TRUE(menu->hasDisableView());
    auto overlay = menu->disableView();
    EXPECT_EQ(overlay->superview(), dataView);
    EXPECT_EQ(overlay->frame(), dataView->bounds());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    tapAt({40, 120});
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 0);
    EXPECT_TRUE(listener->chosen.empty());

    // Without a data view there is nothing to dim.
    auto bare = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    EXPECT_EQ(bare->disableView(), nullptr);
}

TEST_F(SlideMenuViewTest, TapOnThePanelAroundTheListClosesButATapOnAnEntryChooses) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    tapButton();
    ASSERT_TRUE(menu->isMenuVisible());
    auto panel = menu->menuView();
    const ui::Rect frame = panel->convertRectToView(panel->bounds(), window.get());
    tapAt({frame.midX(), frame.minY() + 2});
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_TRUE(listener->chosen.empty());
}

TEST_F(SlideMenuViewTest, ActionButtonTurnsWhileTheMenuIsOpen) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeBurger);
    menu->setAnimateActionButton(true);
    addEntries({"A", "B"});
    auto button = menu->actionButton();
    tapButton();
    EXPECT_EQ(button->currentMode(), SlideMenuButton::kModeCross);
    ASSERT_NE(button->topLayer(), nullptr);
    EXPECT_FALSE(ui::presentationTransform(*button->topLayer()).isIdentity()) << "the lines show the cross";
    tapButton();
    EXPECT_EQ(button->currentMode(), SlideMenuButton::kModeBurger);
    EXPECT_TRUE(ui::presentationTransform(*button->topLayer()).isIdentity());

    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    menu->setAnimateActionButton(true);
    addEntries({"A", "B"});
    auto image = menu->actionButton()->imageView();
    tapButton();
    EXPECT_FALSE(image->transform().isIdentity()) << "the add image turns into a cross";
    EXPECT_FALSE(image->clipsToBounds());
    tapButton();
    EXPECT_TRUE(image->transform().isIdentity());
    EXPECT_TRUE(image->clipsToBounds());
}

TEST_F(SlideMenuViewTest, ReplacedEntriesShowAtOnceInAnOpenList) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    tapButton();
    ASSERT_EQ(shownCodes(), (std::vector<std::string>{"A", "B"}));
    menu->replaceMenuObjects({entry("X"), entry("Y"), entry("Z")}, 0);
    settle();
    EXPECT_TRUE(menu->isMenuVisible());
    EXPECT_FALSE(menu->shouldRefreshMenu());
    EXPECT_EQ(menu->mainCollectionView()->numberOfItemsInSection(0), 3);
    ASSERT_NE(cellAt(0), nullptr);
    EXPECT_EQ(cellAt(0)->menuObject()->code(), "X");
    tapRow(0);
    ASSERT_EQ(listener->chosen.size(), 1u);
    EXPECT_EQ(listener->chosen.front()->code(), "X");
}

// ---- Sub-entries ----

TEST_F(SlideMenuViewTest, SubEntriesReplaceTheListInPlaceAndTheListComesBackAfterClosing) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    menu->addSubMenuObjects({entry("B1"), entry("B2"), entry("B3")}, menu->getMenuObjectsArray()->at(1));
    tapButton();
    tapRow(1);
    EXPECT_TRUE(menu->isMenuVisible()) << "an entry with sub-entries opens them instead of closing";
    EXPECT_TRUE(menu->isDetailModeEnabled());
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"B1", "B2", "B3"}));
    EXPECT_DOUBLE_EQ(menu->mainCollectionHeightConstraint()->constant(),
                     3 * menu->getFlowLayoutForCollectionView(menu->mainCollectionView(), true)->itemSize().height);
    EXPECT_EQ(menu->getCellIdentifierForCollectionView(menu->mainCollectionView().get()),
              "collectionViewMenuIdentifier_0_DETAIL");
    listener->log.clear();

    tapRow(2);
    EXPECT_EQ(listener->log, (Log{"will dismiss", "did dismiss", "selected B3"}));
    EXPECT_EQ(menu->detailMenuObject(), nullptr);
    tapButton();
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"A", "B"})) << "the entries again at the next opening";
}

TEST_F(SlideMenuViewTest, OneEntryWithSubEntriesOpensDirectlyOnThem) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeBurger);
    auto parent = menu->addMenuObjectWithId(ns::Value("Parent"));
    menu->addSubMenuObjects({entry("S1"), entry("S2"), entry("S3")}, parent);
    tapButton();
    EXPECT_TRUE(menu->isMenuVisible());
    EXPECT_FALSE(menu->isDetailModeEnabled()) << "they became the entries";
    EXPECT_EQ(codesOf(menu->getMenuObjectsArray()), (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(menu->getSubMenuObjectsArrayForMenuObject(parent), std::nullopt);
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"S1", "S2", "S3"}));
}

TEST_F(SlideMenuViewTest, EntriesChangedWhileSubEntriesAreShownAppearAtTheNextOpening) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B"});
    menu->addSubMenuObjects({entry("B1"), entry("B2")}, menu->getMenuObjectsArray()->at(1));
    tapButton();
    tapRow(1);
    ASSERT_TRUE(menu->isDetailModeEnabled());
    // The screen replaces its entries while the sub-entries are on show; the user then closes the menu.
    menu->removeAllMenuObjects();
    addEntries({"X", "Y", "Z"});
    menu->checkAndCloseMenu();
    settle();
    ASSERT_FALSE(menu->isMenuVisible());
    tapButton();
    EXPECT_EQ(shownCodes(), (std::vector<std::string>{"X", "Y", "Z"}));
}

TEST_F(SlideMenuViewTest, LeavingShownSubEntriesAsksForAReloadAndKeepsOneAlreadyAsked) {
    auto m = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    auto a = entry("A");
    auto b = entry("B");
    struct Case {
        const char* name;
        ModelDataPickerObject::Ptr before;
        bool flag;
        ModelDataPickerObject::Ptr after;
        bool expected;
    };
    for (const Case& c :
         {Case{"first shown", nullptr, false, a, false}, Case{"same again", a, false, a, false},
          Case{"another", a, false, b, true}, Case{"none", a, false, nullptr, true},
          Case{"asked already", a, true, a, true}, Case{"nothing shown", nullptr, true, nullptr, true}}) {
        SCOPED_TRACE(c.name);
        m->setDetailMenuObject(c.before);
        m->setShouldRefreshMenu(c.flag);
        m->setDetailMenuObject(c.after);
        EXPECT_EQ(m->shouldRefreshMenu(), c.expected);
    }
}

// ---- List sizes ----

TEST_F(SlideMenuViewTest, BarSharesItsWidthAmongTheVisibleEntries) {
    auto m = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
    auto list = m->mainCollectionView();
    auto device = ui::Device::currentDevice();
    const ui::DeviceOrientation before = device->orientation();
    struct Case {
        ui::DeviceOrientation orientation;
        double width;
        double cell;
    };
    // (width - 16) / 5 in portrait and / 6 in landscape, rounded half away from zero, at least 30.
    for (const Case& c :
         {Case{ui::DeviceOrientation::Portrait, 300, 57}, Case{ui::DeviceOrientation::Portrait, 298.5, 57},
          Case{ui::DeviceOrientation::Portrait, 296, 56}, Case{ui::DeviceOrientation::Portrait, 100, 30},
          Case{ui::DeviceOrientation::LandscapeLeft, 300, 47}, Case{ui::DeviceOrientation::LandscapeLeft, 1000, 164}}) {
        SCOPED_TRACE(c.width);
        device->setOrientation(c.orientation);
        list->setFrame(ui::Rect(0, 0, c.width, 60));
        const ui::Size size = m->getDefaultCellSizeForCollectionView(*list);
        EXPECT_DOUBLE_EQ(size.width, c.cell);
        auto answered = m->sizeForItemAtIndexPath(*list, *list->collectionViewLayout(), ns::IndexPath{0, 0});
        ASSERT_TRUE(answered);
        EXPECT_DOUBLE_EQ(answered->width, c.cell);
        EXPECT_DOUBLE_EQ(answered->height, 60) << "as high as the bar";
    }
    device->setOrientation(before);
    // An empty list keeps the layout's own size.
    list->setFrame(ui::Rect(0, 0, 0, 0));
    auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(list->collectionViewLayout());
    const ui::Size own = flow->itemSize();
    EXPECT_EQ(m->getDefaultCellSizeForCollectionView(*list), own);
}

// Fewer entries than the bar shows share the whole bar, so that no room is left at its ends to stand between the
// separators like blank buttons; more entries keep the bar's share and scroll.
TEST_F(SlideMenuViewTest, FewerEntriesThanTheBarShowsFillIt) {
    auto m = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
    auto list = m->mainCollectionView();
    auto device = ui::Device::currentDevice();
    const ui::DeviceOrientation before = device->orientation();
    device->setOrientation(ui::DeviceOrientation::LandscapeLeft);
    list->setFrame(ui::Rect(0, 0, 1000, 60));
    struct Case {
        std::vector<std::string> codes;
        double cell;
        double left;
    };
    for (const Case& c : {Case{{"A", "B", "C", "D", "E"}, 197, 7.5}, Case{{"A", "B"}, 492, 8},
                          Case{{"A", "B", "C", "D", "E", "F", "G"}, 164, 0}}) {
        SCOPED_TRACE(c.codes.size());
        SlideMenuView::Entries entries;
        for (const auto& code : c.codes) entries.push_back(entry(code));
        m->removeAllMenuObjects();
        m->addMenuObjects(entries, 0);
        auto size = m->sizeForItemAtIndexPath(*list, *list->collectionViewLayout(), ns::IndexPath{0, 0});
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->width, c.cell);
        auto inset = m->insetForSectionAtIndex(*list, *list->collectionViewLayout(), 0);
        ASSERT_TRUE(inset);
        EXPECT_DOUBLE_EQ(inset->left, c.left);
    }
    device->setOrientation(before);
}

TEST_F(SlideMenuViewTest, FewEntriesAreCentredInTheirList) {
    auto m = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    auto list = m->mainCollectionView();
    auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(list->collectionViewLayout());
    flow->setItemSize({200, 44});
    m->addMenuObjects({entry("A"), entry("B"), entry("C")}, 0);
    struct Case {
        double height;
        double top;
        double bottom;
    };
    for (const Case& c : {Case{200, 34, 34}, Case{133, 0.5, 0.5}, Case{100, 0, 0}}) {
        SCOPED_TRACE(c.height);
        list->setFrame(ui::Rect(0, 0, 200, c.height));
        auto inset = m->insetForSectionAtIndex(*list, *flow, 0);
        ASSERT_TRUE(inset);
        EXPECT_DOUBLE_EQ(inset->top, c.top);
        EXPECT_DOUBLE_EQ(inset->bottom, c.bottom);
    }
}

TEST_F(SlideMenuViewTest, CornerListIsAsHighAsItsRows) {
    show(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
    addEntries({"A", "B", "C", "D"});
    tapButton();
    auto flow =
        std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(menu->mainCollectionView()->collectionViewLayout());
    EXPECT_DOUBLE_EQ(menu->mainCollectionHeightConstraint()->constant(), 4 * flow->itemSize().height);
    EXPECT_DOUBLE_EQ(menu->mainCollectionView()->bounds().height(), 4 * flow->itemSize().height);
    const ui::Rect panel = menu->menuView()->convertRectToView(menu->menuView()->bounds(), window.get());
    const ui::Rect button = menu->actionButton()->convertRectToView(menu->actionButton()->bounds(), window.get());
    EXPECT_LE(panel.maxY(), button.minY()) << "the list opens above the button";
    EXPECT_DOUBLE_EQ(panel.maxX(), button.maxX());
    EXPECT_DOUBLE_EQ(button.width(), 60);
    EXPECT_DOUBLE_EQ(window->bounds().width() - button.maxX(), 10);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
