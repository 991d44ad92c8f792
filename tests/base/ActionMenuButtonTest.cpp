// The action menu button driven by injected taps: a store screen holds the button; a tap opens the list (a popover
// on a tablet, a bottom panel on a phone), a tap on a row chooses. The entry operations, the list's sizes, the
// delegates' veto and what they hear, the second step of an entry with sub-entries, and the chosen title.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/ImageView.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Hears the button; may refuse to open the list.
class Listener : public ns::Object, public ActionMenuButtonDelegate {
public:
    // Not owned, and null unless a test wants the order of calls. Two listeners can share one log,
    // which shows how their calls interleave.
    std::vector<std::string>* log{nullptr};
    std::string name;
    // Empty means no opinion, and the list opens; false refuses.
    std::optional<bool> answer;
    int asked{0};
    std::vector<std::uint64_t> codes;
    std::vector<ModelDataPickerObject::Ptr> entries;
    // One element for each report: true when the popover opens, false when it closes.
    std::vector<bool> presenting;

    std::optional<bool> actionMenuButtonShouldPresentActionList(ActionMenuButton&) override {
        // Counted before answering, so a test can tell a delegate that was asked from one the
        // button never reached.
        ++asked;
        return answer;
    }
    void actionMenuButtonIsPresentingActionList(ActionMenuButton&, bool open) override { presenting.push_back(open); }
    // A choice is reported twice to each delegate, first as a code and then as the entry object.
    // The differing log words let a test check that order.
    void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton&, std::uint64_t code) override {
        codes.push_back(code);
        if (log) log->push_back(name + " code");
    }
    void actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton&,
                                                         const ModelDataPickerObject::Ptr& entry) override {
        entries.push_back(entry);
        if (log) log->push_back(name + " entry");
    }
};

// The codes in list order, for comparing a whole list at once. An entry without a code appears as
// -1 and so is not silently skipped. The cast is there only to reach the accessor; nothing is
// changed through it.
std::vector<std::int64_t> codesOf(const ActionMenuButton& button) {
    std::vector<std::int64_t> codes;
    for (const auto& entry : const_cast<ActionMenuButton&>(button).actionPickerMutableArray())
        codes.push_back(entry->codeid().value_or(-1));
    return codes;
}

// Stores the sub-entries as an array in the entry's object, which is where the button looks for a
// second step. The code-id factory also makes entries for codes that are not built in, such as 5
// or 51, for which createModelObjectForActionCode() gives null.
ModelDataPickerObject::Ptr entryWithSubEntries(std::int64_t code, std::vector<std::int64_t> subCodes) {
    auto entry = ActionMenuButton::createModelObjectForActionCodeId(code);
    ns::Array subs;
    for (std::int64_t sub : subCodes)
        subs.push_back(ns::Value(ActionMenuButton::createModelObjectForActionCodeId(sub)));
    entry->setObject(ns::Value(subs));
    return entry;
}

// Tests of opening and choosing call show() and then tap; tests of the entry operations make a
// loose button and need no window. SetUp() gives each test a new listener, but a test that loops
// over devices must replace it itself.
class ActionMenuButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        ns::Clock::setCurrent(clock);
        listener = std::make_shared<Listener>();
    }
    void TearDown() override {
        // The window goes first, while the manual clock is still current, because closing runs the
        // pending work.
        closeWindow();
        // The current clock is shared by the whole process, so it is put back for the tests that
        // follow.
        ns::Clock::setCurrent(nullptr);
    }
    void closeWindow() {
        // Tests that never call show() have no window, hence the check. The root controller is
        // detached before the window is released, and pump() then runs what the closing left
        // queued.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }
    // Lets a second pass for animations, runs the queued work and brings the frames up to date, so
    // the next tap or check sees the final layout. It needs a window, so show() must have made
    // one.
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    // A store screen in a navigation controller, with the button at its top right, on a device of that kind.
    void show(ui::UserInterfaceIdiom idiom) {
        const ui::Size size = idiom == ui::UserInterfaceIdiom::Phone ? ui::Size{375, 667} : ui::Size{1024, 768};
        // The device kind and the screen size are set before the window, the screen and the button
        // are made, so that these are built for the right device.
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, size));
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, size));
        screen = ZOVViewController::create<ZOVViewController>();
        window->setRootViewController(ZOVNavigationController::createWithRoot(screen));
        window->makeKeyAndVisible();
        pump();
        // On the tablet the button spans 954 to 998 of 1024, on the phone 305 to 349 of 375, so it
        // lies fully inside the window and can be tapped.
        button = ui::View::create<ActionMenuButton>(ui::Rect(size.width - 70, 100, 44, 44));
        screen->view()->addSubview(button);
        button->setZovViewController(screen);
        // The fixture's listener is always the first delegate; a test that needs another order
        // removes it.
        button->addDelegate(listener);
        settle();
    }

    // The point is taken in window coordinates because the tap is injected into the window. It
    // therefore goes through hit testing like a finger's, and does not call the button directly.
    void tapButton() {
        const ui::Rect frame = button->convertRectToView(button->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        settle();
    }

    // The list on show: the popover's (inside its wrapper on a tablet) or the phone panel's, the top one of a stack.
    // What the screen presents (the platform hands a child screen's presentation to its navigation controller).
    ui::ViewControllerPtr presented() const { return window->rootViewController()->presentedViewController(); }

    // Unwraps step by step: a phone panel gives the controller it contains, a navigation
    // controller gives its top one, and a bare list is taken as it is. After a second step the
    // result is thus the sub-entries' list. With nothing presented each cast yields null, so a
    // null result also serves as the check that the list is closed.
    std::shared_ptr<ModelDataPickerTableViewController> openList() {
        auto presented = this->presented();
        if (auto panel = std::dynamic_pointer_cast<TopContainerViewController>(presented))
            presented = panel->containerZOVViewController();
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented))
            presented = nav->topViewController();
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(presented);
    }

    void tapRow(std::int64_t row) {
        auto list = openList();
        // A failed ASSERT leaves only this helper; the calling test goes on and reports its own
        // checks as well.
        ASSERT_NE(list, nullptr);
        auto cell = list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, row});
        ASSERT_NE(cell, nullptr) << "no row " << row;
        const ui::Rect frame = cell->convertRectToView(cell->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        settle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVViewController> screen;
    std::shared_ptr<ActionMenuButton> button;
    std::shared_ptr<Listener> listener;
};

// ---- Entries ----

TEST_F(ActionMenuButtonTest, BuiltInCodesMakeTheirEntriesAndOtherCodesNone) {
    struct Case {
        std::uint64_t code;
        const char* key;
        const char* image;
        const char* tint;
    };
    // Cancel and delete share image and tint, so only the code, the translation key and the
    // description tell them apart.
    for (const Case& c : {Case{0, "labelEdit", "editButton", "actionIconImageColor"},
                          Case{1, "labelView", "viewButton", "actionIconImageColor"},
                          Case{2, "buttonCancel", "canceledImageView", "statusCanceledBackgroundColor"},
                          Case{3, "buttonDelete", "canceledImageView", "statusCanceledBackgroundColor"}}) {
        SCOPED_TRACE(c.key);
        auto entry = ActionMenuButton::createModelObjectForActionCode(c.code);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->codeid(), static_cast<std::int64_t>(c.code));
        EXPECT_EQ(entry->translationKey(), c.key);
        EXPECT_EQ(entry->imageName(), c.image);
        EXPECT_EQ(entry->imageTintColorName(), c.tint);
        EXPECT_EQ(entry->imageBundlePath(), 1);
        // The description is built from the number, so code 2 gives "Action 2", whatever its
        // translation key.
        EXPECT_EQ(entry->descr(), "Action " + std::to_string(c.code));
        EXPECT_EQ(entry->labelTextColorName(), "popupTextColor");
    }
    // 4 is the first number after the built-in codes. The code-id factory below would accept it
    // and refuses only an absent id.
    EXPECT_EQ(ActionMenuButton::createModelObjectForActionCode(4), nullptr);
    EXPECT_EQ(ActionMenuButton::createModelObjectForActionCodeId(std::nullopt), nullptr);
}

TEST_F(ActionMenuButtonTest, AddReplaceAndRemoveKeepEachCodeOnce) {
    auto b = ui::View::create<ActionMenuButton>();
    b->addActionMenuCode(1);
    b->addActionMenuCode(1);
    b->addActionMenuCode(4);
    b->addActionMenuCode(ActionMenuButton::kNotFound);
    // Of the four calls only the first counts: the second 1 is a duplicate, and neither 4 nor
    // kNotFound has a built-in entry.
    EXPECT_EQ(codesOf(*b), (std::vector<std::int64_t>{1}));

    // An absent old code appends, unless the new code is already there.
    b->replaceActionMenuCode(3, 0);
    // 3 is absent, so this would append 1, but 1 is in the list already and nothing changes.
    b->replaceActionMenuCode(3, 1);
    EXPECT_EQ(codesOf(*b), (std::vector<std::int64_t>{1, 0}));
    // A present old code is replaced in place; an unknown new code changes nothing.
    b->replaceActionMenuCode(1, 2);
    // The list is now 2, 0. Code 7 makes no entry, so 0 must stay; removing it before looking up
    // the new code would lose it.
    b->replaceActionMenuCode(0, 7);
    EXPECT_EQ(codesOf(*b), (std::vector<std::int64_t>{2, 0}));

    EXPECT_EQ(b->getIndexForActionMenuCode(0), 1u);
    EXPECT_EQ(b->getIndexForActionMenuCode(3), ActionMenuButton::kNotFound);
    // kNotFound is also refused as a question, so the "no such code" result can be passed on
    // without matching an entry.
    EXPECT_EQ(b->getIndexForActionMenuCode(ActionMenuButton::kNotFound), ActionMenuButton::kNotFound);
    b->removeActionMenuCode(2);
    // Removing an absent code changes nothing.
    b->removeActionMenuCode(3);
    EXPECT_EQ(codesOf(*b), (std::vector<std::int64_t>{0}));
}

TEST_F(ActionMenuButtonTest, SelectingAnEntryMarksOnlyIt) {
    auto b = ui::View::create<ActionMenuButton>();
    b->addActionMenuCode(0);
    b->addActionMenuCode(1);
    auto view = b->actionPickerMutableArray()[1];
    b->applySelectedDataPickerObject(view);
    EXPECT_EQ(b->selectedDataPickerObject(), view);
    EXPECT_EQ(b->actionPickerMutableArray()[0]->isSelected(), 0);
    EXPECT_EQ(view->isSelected(), 1);
    // A stranger and nil are ignored.
    b->applySelectedDataPickerObject(ActionMenuButton::createModelObjectForActionCode(0));
    b->applySelectedDataPickerObject(nullptr);
    // The stranger above has code 0, just like the first entry, and is still ignored: the button
    // goes by the entry object and not by an equal code. Neither call clears the earlier
    // selection.
    EXPECT_EQ(b->selectedDataPickerObject(), view);
}

// ---- Opening ----

TEST_F(ActionMenuButtonTest, FirstTapOnAnEmptyButtonOffersEditAndCancelWhichStay) {
    for (auto idiom : {ui::UserInterfaceIdiom::Pad, ui::UserInterfaceIdiom::Phone}) {
        SCOPED_TRACE(idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone");
        show(idiom);
        // No code was added, so the button itself has to supply the entries on this tap.
        tapButton();
        auto list = openList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(codesOf(*button), (std::vector<std::int64_t>{0, 2}));
        ASSERT_EQ(list->modelResultsMutableArray().size(), 2u);
        EXPECT_EQ(list->modelResultsMutableArray()[0].objectAs<ModelDataPickerObject>()->translationKey(), "labelEdit");
        EXPECT_EQ(list->modelResultsMutableArray()[1].objectAs<ModelDataPickerObject>()->translationKey(),
                  "buttonCancel");
        // Row 1 is cancel, which has code 2; the listener hears the code and not the row number.
        tapRow(1);
        EXPECT_EQ(openList(), nullptr);
        EXPECT_EQ(listener->codes, (std::vector<std::uint64_t>{2}));
        tapButton();
        // The button is no longer empty, so the second tap adds nothing: still 0, 2 and not 0, 2,
        // 0, 2.
        EXPECT_EQ(codesOf(*button), (std::vector<std::int64_t>{0, 2}));
        closeWindow();
        // The next round must not find this round's code 2 in the listener.
        listener = std::make_shared<Listener>();
    }
}

TEST_F(ActionMenuButtonTest, ListHeightFollowsTheEntries) {
    struct Case {
        int entries;
        double height;
        double row;
    };
    // The height is the number of entries times the row height: a single entry gets a taller row,
    // 1 x 60 = 60, while three give 3 x 50 = 150. The width stays 200.
    for (const Case& c : {Case{1, 60, 60}, Case{3, 150, 50}}) {
        SCOPED_TRACE(c.entries);
        auto b = ui::View::create<ActionMenuButton>();
        for (int code = 0; code < c.entries; ++code) b->addActionMenuCode(static_cast<std::uint64_t>(code));
        // Asks for the list directly, so no window, tap or device kind is involved.
        auto list = b->getPickerViewControllerWithArray(b->actionPickerMutableArray());
        EXPECT_EQ(list->preferredContentSize(), (ui::Size{200, c.height}));
        EXPECT_EQ(list->modelDataPicker()->cellHeight(), c.row);
    }
}

TEST_F(ActionMenuButtonTest, PhonePanelRisesFromTheBottomAndStopsAt600) {
    show(ui::UserInterfaceIdiom::Phone);
    // Codes 10 to 20 are not built in and addActionMenuCode() would ignore them, so these eleven
    // entries go straight into the array.
    for (std::int64_t code = 10; code < 21; ++code)
        button->actionPickerMutableArray().push_back(ActionMenuButton::createModelObjectForActionCodeId(code));
    tapButton();
    auto panel = std::dynamic_pointer_cast<TopContainerViewController>(presented());
    ASSERT_NE(panel, nullptr);
    // The limit belongs to the panel around the list, so the panel is measured and not the list.
    EXPECT_EQ(panel->customSize(), (ui::Size{0, 600}));
    auto list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->modelDataPicker()->navigationTitle(), "labelSelectAction");
    EXPECT_TRUE(list->shouldHaveCloseButton());
    // The phone's list never turns the arrow: the panel is no popover.
    EXPECT_TRUE(listener->presenting.empty());
}

TEST_F(ActionMenuButtonTest, TabletPopoverPointsAtTheButtonAndTheThemeNarrowsItsArrow) {
    for (bool dropDown : {false, true}) {
        SCOPED_TRACE(dropDown ? "drop-down" : "default");
        show(ui::UserInterfaceIdiom::Pad);
        button->addActionMenuCode(1);
        // The theme has to be set before the tap, because the popover takes its arrow direction
        // and source view while opening.
        if (dropDown) button->applyTheme(ActionMenuButton::kThemeDropDown, nullptr);
        tapButton();
        auto list = openList();
        ASSERT_NE(list, nullptr);
        auto popover = list->popoverPresentationController();
        ASSERT_NE(popover, nullptr);
        EXPECT_EQ(list->modalPresentationStyle(), ui::ModalPresentationStyle::Popover);
        EXPECT_EQ(popover->permittedArrowDirections(),
                  dropDown ? ui::PopoverArrowDirectionUp : ui::PopoverArrowDirectionAny);
        // The drop-down shows its title, so the arrow points at its image.
        EXPECT_EQ(popover->sourceView(),
                  dropDown ? std::shared_ptr<ui::View>(button->imageView()) : std::shared_ptr<ui::View>(button));
        EXPECT_TRUE(list->openedAsPopover());
        // The list is still open here, so there is no closing report yet.
        EXPECT_EQ(listener->presenting, std::vector<bool>{true});
        closeWindow();
        listener = std::make_shared<Listener>();
    }
}

TEST_F(ActionMenuButtonTest, DelegateThatRefusesKeepsTheListClosedAndStopsTheQuestion) {
    show(ui::UserInterfaceIdiom::Pad);
    auto refusing = std::make_shared<Listener>();
    auto later = std::make_shared<Listener>();
    refusing->answer = false;
    // The fixture's listener would be asked first; without it the refusing one leads.
    button->removeDelegate(listener);
    button->addDelegate(refusing);
    button->addDelegate(later);
    tapButton();
    EXPECT_EQ(openList(), nullptr);
    EXPECT_EQ(refusing->asked, 1);
    // The first refusal settles the matter, so delegates added after it are not even asked.
    EXPECT_EQ(later->asked, 0);
    EXPECT_TRUE(refusing->presenting.empty());
}

TEST_F(ActionMenuButtonTest, WithoutAPresentingScreenATapShowsNothing) {
    show(ui::UserInterfaceIdiom::Pad);
    // show() has set the screen, so it is taken away again before the tap.
    button->setZovViewController(nullptr);
    tapButton();
    // Looks at the presentation itself, since openList() would also return null for something
    // other than a list.
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(listener->presenting.empty());
}

// ---- Choosing ----

TEST_F(ActionMenuButtonTest, ChoiceReachesEveryDelegateInOrderAndTurnsTheArrowBack) {
    show(ui::UserInterfaceIdiom::Pad);
    std::vector<std::string> log;
    auto second = std::make_shared<Listener>();
    listener->log = second->log = &log;
    listener->name = "first";
    second->name = "second";
    button->addDelegate(second);
    button->applyTheme(ActionMenuButton::kThemeArrow, nullptr);
    button->addActionMenuCode(0);
    button->addActionMenuCode(3);
    tapButton();
    // The arrow is turned as long as the list is open; the end of the test checks that it is back.
    EXPECT_NE(button->imageView()->transform(), ui::AffineTransform::identity());
    tapRow(1);
    EXPECT_EQ(openList(), nullptr);
    // Each delegate gets both of its calls before the next delegate hears anything.
    EXPECT_EQ(log, (std::vector<std::string>{"first code", "first entry", "second code", "second entry"}));
    EXPECT_EQ(listener->codes, std::vector<std::uint64_t>{3});
    ASSERT_EQ(listener->entries.size(), 1u);
    // The delegate receives the very object from the button's list and not an equal one.
    EXPECT_EQ(listener->entries[0], button->actionPickerMutableArray()[1]);
    EXPECT_EQ(button->selectedDataPickerObject(), button->actionPickerMutableArray()[1]);
    EXPECT_EQ(listener->presenting, (std::vector<bool>{true, false}));
    EXPECT_EQ(button->imageView()->transform(), ui::AffineTransform::identity());
}

TEST_F(ActionMenuButtonTest, ChosenEntryBecomesTheTitleWhenAsked) {
    show(ui::UserInterfaceIdiom::Phone);
    button->setEnableSelectedTitle(true);
    button->addActionMenuCode(0);
    button->addActionMenuCode(1);
    auto plain = ActionMenuButton::createModelObjectForActionCodeId(9);
    button->actionPickerMutableArray().push_back(plain);
    tapButton();
    tapRow(1);
    EXPECT_EQ(button->currentTitle(), NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelView"));
    // A missing translation could come back as the key itself, and the check above would then pass
    // on both sides; this one rules that out.
    EXPECT_NE(button->currentTitle(), "labelView");
    // No entry clears the title. The empty title is also the starting point for the part below.
    button->applyTitleForSelectedItem(nullptr);
    EXPECT_EQ(button->currentTitle(), "");

    // Without the flag the title stays as it is.
    button->setEnableSelectedTitle(false);
    tapButton();
    tapRow(0);
    // Row 0 was chosen, but with the flag off the title remains empty and does not become the edit
    // label.
    EXPECT_EQ(button->currentTitle(), "");
}

// On a tablet an entry with sub-entries opens them as a second step of the same popover, which grows for them;
// the delegates hear only of the sub-entry finally chosen.
TEST_F(ActionMenuButtonTest, SecondStepOnATabletGrowsThePopoverAndReportsOnlyTheFinalChoice) {
    show(ui::UserInterfaceIdiom::Pad);
    // This flag makes the button look for sub-entries and puts the list in a navigation
    // controller, so that a second list can be pushed.
    button->setPreActionStep(true);
    button->actionPickerMutableArray().push_back(entryWithSubEntries(5, {51, 52, 53}));
    tapButton();
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented());
    ASSERT_NE(nav, nullptr);
    // With the flag on, a single entry gets a row of 100, not the 60 it has without a second step.
    EXPECT_EQ(nav->preferredContentSize().height, 100);
    EXPECT_EQ(openList()->modelDataPicker()->cellHeight(), 100);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    tapRow(0);
    // Entry 5 has sub-entries, so tapping it only moves on and is not reported as a choice.
    EXPECT_TRUE(listener->codes.empty());
    auto second = openList();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Three sub-entries of 50 each make 150. The frame is checked as well, because a new preferred
    // size alone would not prove that the open popover grew.
    EXPECT_EQ(nav->preferredContentSize().height, 150);
    EXPECT_EQ(nav->view()->frame().height(), 150);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    tapRow(2);
    EXPECT_EQ(presented(), nullptr);
    // Row 2 of the second list is 53; code 5 from the first step never reaches the delegate.
    EXPECT_EQ(listener->codes, std::vector<std::uint64_t>{53});
    // The two steps count as one popover: one opening and one closing.
    EXPECT_EQ(listener->presenting, (std::vector<bool>{true, false}));
}

// Sub-entries count only with the flag and only for the button's own entries.
TEST_F(ActionMenuButtonTest, SubEntriesNeedTheFlagAndAnEntryOfTheList) {
    auto b = ui::View::create<ActionMenuButton>();
    auto own = entryWithSubEntries(5, {51, 52});
    b->actionPickerMutableArray().push_back(own);
    // The entry does hold sub-entries, but without the flag it counts as a plain choice.
    EXPECT_FALSE(b->getPickerArrayForPickerObject(own));
    b->setPreActionStep(true);
    ASSERT_TRUE(b->getPickerArrayForPickerObject(own));
    EXPECT_EQ(b->getPickerArrayForPickerObject(own)->size(), 2u);
    // This entry has a sub-entry too, but it was never added to the button's list.
    EXPECT_FALSE(b->getPickerArrayForPickerObject(entryWithSubEntries(6, {61})));
    EXPECT_FALSE(b->getPickerArrayForPickerObject(nullptr));
}

TEST_F(ActionMenuButtonTest, ListIconThemeDrawsAFrameTwiceTheImageAroundIt) {
    show(ui::UserInterfaceIdiom::Pad);
    button->applyTheme(ActionMenuButton::kThemeListIcon, nullptr);
    // The frame is placed around the laid-out image, so the new theme needs a layout pass before
    // anything is measured.
    settle();
    ASSERT_TRUE(button->hasRectImageView());
    auto frame = button->rectImageView();
    EXPECT_EQ(frame->superview().get(), button.get());
    // The first subview is drawn lowest, so the frame lies behind the image and does not cover it.
    EXPECT_EQ(button->subviews().front(), frame);
    const ui::Rect image = button->imageView()->frame();
    // Without this, an image of zero width would satisfy the doubling check as 2 x 0 = 0.
    EXPECT_GT(image.width(), 0);
    EXPECT_EQ(frame->frame().width(), 2 * image.width());
    EXPECT_EQ(frame->frame().midX(), image.midX());
    EXPECT_EQ(frame->frame().midY(), image.midY());
    button->setDrawImageRect(false);
    EXPECT_FALSE(button->hasRectImageView());
    // The local pointer keeps the frame view alive after the button has dropped it, so its removal
    // from the view tree can still be checked.
    EXPECT_EQ(frame->superview(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
