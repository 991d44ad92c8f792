// The consultation screen: what it loads, the choice made through the sub-category picker and what a save writes
// (nothing for a choice made and undone, a changed note alone, an emptied category, untouched inactive rows, a
// refused write), the criteria picker's limit and its message, the required-selection gate, the button grid and
// the blocked cover.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "ConsultationScreenSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "recommendations/ConsultationSupport.h"
#include "recommendations/CustomerCategoryColletionViewCell.h"
#include "records/AppRecordCache.h"
#include "records/CustParamRequiredColumn.h"
#include "records/CustomerTerm.h"
#include "records/RecordValues.h"
#include "ui/AlertController.h"

namespace {
namespace ORVAN_TEST_FILE {

using consultationtest::rawExecute;

// Drives the consultation screen as a user would and then checks both the screen and the database.
// A test makes a screen for a customer and a club, shows it, opens a category's picker, picks rows
// by their titles and then saves or goes back. The customer on show, the alerts raised and the
// database come from the fixture, so a loop that writes rows has to put them back or count on them
// later. What must be known when the screen appears, such as the criteria flag or a consent, is
// set between making and showing it.
class CustomerCategoriesScreenTest : public consultationtest::ConsultationScreenTest {
protected:
    // Each entry reads category/sub-category=note, and nothing after the equals sign means no note
    // text. The tests compare whole vectors, so the entries must stand in the order in which
    // storedRows returns them.
    const std::vector<std::string> kStoredC1{"FABRIC/COTTON=", "FABRIC/LINEN=", "FABRIC/SILK=kept",
                                             std::string("OLD/RETIRED=kept"),
                                             std::string("SKIN/DRY=") + kRichCreamNote};
};

// Five rows are stored for the customer, but only cotton, linen and dry count as choices on the
// screen. Silk belongs to an inactive sub-category and OLD/RETIRED to an inactive category.
TEST_F(CustomerCategoriesScreenTest, LoadsTheClubsCategoriesAndTheCustomersActiveChoice) {
    auto screen = makeScreen("C1", kClub);
    ASSERT_TRUE(screen);
    showAsRoot(screen);
    ASSERT_FALSE(screen->shouldBeSingleView());
    std::vector<std::string> lists, buttons;
    // The codes are collected in the screen's own order, so the comparisons below check the order
    // as well as the content: SKIN comes before FABRIC, which is not alphabetical.
    for (const auto& c : screen->listCategories()) lists.push_back(textOf(c->code()));
    for (const auto& c : screen->buttonCategories()) buttons.push_back(textOf(c->code()));
    // The inactive category offers nothing; the inactive sub-category is not offered.
    EXPECT_EQ(lists, (std::vector<std::string>{"SKIN", "FABRIC"}));
    EXPECT_EQ(buttons, (std::vector<std::string>{"EYES", "LIPS"}));
    // The size counts the sub-categories on offer, not the stored rows: three fabrics are stored,
    // and silk is left out.
    EXPECT_EQ(screen->custCategSubCategMutableDictionary().at("FABRIC").size(), 2u);
    // The full view's overview shows the categories with a choice only.
    EXPECT_EQ(screen->selectedChoices().size(), 2u);
    EXPECT_EQ(screen->categoriesOverviewTableView()->numberOfSections(), 2);
    // Having choices and having something to save are separate states: the stored choices count as
    // selected, yet save stays disabled until something differs from what was loaded.
    EXPECT_TRUE(screen->hasSelectedCustSubCategories());
    EXPECT_FALSE(saveEnabled(*screen));
}

TEST_F(CustomerCategoriesScreenTest, WhatAChoiceMadeInThePickerWrites) {
    struct Case {
        const char* name;
        const char* category;
        // Titles of picker rows, tapped in this order. A tap toggles, so a title given twice ends
        // where it began, and a title already chosen is taken off.
        std::vector<std::string> taps;
        // The save's result: 0 when there was nothing to write, 1 when rows were written. A
        // refused write gives -1, which has its own test below.
        std::int64_t answer;
        bool saveEnabled;
        std::vector<std::string> stored;
    };
    // All cases start from the same five rows. Emptying FABRIC takes away cotton and linen and
    // leaves three; adding green to EYES makes six, with the new row first in the sorted list.
    const std::vector<Case> cases{
        // Chosen and un-chosen before leaving: no change.
        {"choose and un-choose", "LIPS", {"Balm", "Balm"}, 0, false, kStoredC1},
        // A category emptied: its rows go; the inactive sub-category's and the inactive category's stay.
        {"category emptied",
         "FABRIC",
         {"Linen", "Cotton"},
         1,
         true,
         {"FABRIC/SILK=kept", "OLD/RETIRED=kept", std::string("SKIN/DRY=") + kRichCreamNote}},
        {"a choice added",
         "EYES",
         {"Green"},
         1,
         true,
         {"EYES/GREEN=", "FABRIC/COTTON=", "FABRIC/LINEN=", "FABRIC/SILK=kept", "OLD/RETIRED=kept",
          std::string("SKIN/DRY=") + kRichCreamNote}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen("C1", kClub);
        ASSERT_TRUE(screen);
        showAsRoot(screen);
        openCategory(*screen, c.category);
        pick(*screen, c.taps);
        // The button has to be checked before the save is called, because a successful save makes
        // the current choice the stored one and leaves nothing to save.
        EXPECT_EQ(saveEnabled(*screen), c.saveEnabled);
        EXPECT_EQ(screen->shouldSaveCustCategoryTranForCustomer(), c.answer);
        EXPECT_EQ(storedRows("C1"), c.stored);
        // What was saved is what is stored: a second save writes nothing.
        EXPECT_EQ(screen->shouldSaveCustCategoryTranForCustomer(), 0);
        // The cases share one database, so the rows and their log are cleared and the starting
        // rows put back. Otherwise the next case would load what this one saved.
        rawExecute("DELETE FROM custcategory_tran");
        rawExecute("DELETE FROM custcategory_tran_log");
        insertStoredRows();
    }
}

// Follows a note from the picker row to the editor and back through both screens to the save, with
// the choice of sub-categories left as it was.
TEST_F(CustomerCategoriesScreenTest, ANoteAloneChangedIsSavedAndTheProfileIsTold) {
    auto screen = makeScreen("C1", kClub);
    ASSERT_TRUE(screen);
    showAsRoot(screen);
    int told = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        Screen::kNotificationName, ns::Value(), [&](const ns::Notification& note) {
            // Only a notification that carries the very customer object on show is counted, so one
            // sent for another customer or with no object would leave the count at 0.
            if (note.object.objectAs<Customer>() == shownCustomer) ++told;
        });
    openCategory(*screen, "SKIN");
    auto picker = shownPicker(*screen);
    ASSERT_TRUE(picker);
    auto row = pickerRowNamed(*picker, "Dry");
    ASSERT_TRUE(row);
    // The chosen sub-category shows its note and its notes button.
    EXPECT_EQ(row->notesDataLabel()->text(), kRichCreamNote);
    // Visibility is judged by alpha, so a button that is still in the row but faded out would fail
    // here.
    EXPECT_GT(row->openNotesButton()->alpha(), 0.5);
    tap(row->openNotesButton());
    settle();
    auto editor =
        std::dynamic_pointer_cast<TextViewViewController>(picker->navigationController()->topViewController());
    ASSERT_TRUE(editor) << "the note editor is pushed over the picker";
    ASSERT_TRUE(editor->notesTextView());
    EXPECT_EQ(editor->notesTextView()->text(), kRichCreamNote);
    // The old note is emptied first so that the typed text replaces it instead of joining it. The
    // tap on the text view comes before the typing.
    editor->notesTextView()->setText("");
    tap(editor->notesTextView());
    type("Rich cream, twice a day");
    // Going back from the editor puts the new note in the picker row. The picker itself must then
    // be left too before the screen's save button is checked.
    tapBack(*editor);
    EXPECT_EQ(row->notesDataLabel()->text(), "Rich cream, twice a day");
    tapBack(*picker);
    settle();
    EXPECT_TRUE(saveEnabled(*screen));
    tapSave(*screen);
    EXPECT_EQ(apptest::rawRows("SELECT notes FROM custcategory_tran WHERE csc_code = 'DRY'")[0]["notes"],
              "Rich cream, twice a day");
    // One changed note gives one log row, which shows that the untouched fabric choices are not
    // logged along with it.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM custcategory_tran_log"), 1);
    EXPECT_EQ(told, 1);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

// A failed save must lose nothing: the stored rows stay, the screen stays on top and the new
// choice remains selected.
TEST_F(CustomerCategoriesScreenTest, ARefusedWriteAnswersMinusOneAndTheScreenStaysOpen) {
    // The trigger aborts every insert into the choices table, while reading still works, so the
    // screen loads normally and fails only when it saves.
    rawExecute(
        "CREATE TRIGGER refuse_consultation BEFORE INSERT ON custcategory_tran BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END");
    auto screen = makeScreen("C1", kClub);
    ASSERT_TRUE(screen);
    auto nav = showAsRoot(screen);
    openCategory(*screen, "SKIN");
    pick(*screen, {"Oily"});
    tapSave(*screen);
    // The database-error alert with the support mail.
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].kind, 4);
    EXPECT_EQ(alerts->shown[0].title, "errorOnDatabase");
    EXPECT_EQ(nav->topViewController(), screen);
    // Swapping dry for oily means one row goes and another comes. Finding all five original rows
    // shows that the removal of dry does not survive the refused insert.
    EXPECT_EQ(storedRows("C1"), kStoredC1);
    // The choice is kept for another try (a single-choice category: oily in place of dry).
    ASSERT_EQ(screen->selectedChoices().at("SKIN").size(), 1u);
    EXPECT_EQ(textOf(screen->selectedChoices().at("SKIN")[0]->csc_code()), "OILY");
    // The trigger is still in place, so the second attempt fails as well. An answer of 0 here
    // would mean that the screen had wrongly taken the choice as saved.
    EXPECT_EQ(screen->shouldSaveCustCategoryTranForCustomer(), -1);
}

TEST_F(CustomerCategoriesScreenTest, LimitMessagePutsTheNumberInItsIntegerPlaceholderOnly) {
    struct Case {
        const char* translation;
        std::int64_t count;
        const char* shown;
    };
    // The count goes into %d, %ld or %i, and every other percent sign stays as it is. Handing the
    // text to a printf-style formatter would not do: it reads the "% o" in "50% off" as an octal
    // conversion with a space flag, and %s as a string argument.
    const std::vector<Case> cases{
        {"You may choose up to %d answers (100%@ of the list).", 1,
         "You may choose up to 1 answers (100%@ of the list)."},
        {"Up to %ld answers, 50% off", 3, "Up to 3 answers, 50% off"},
        {"No placeholder %@ %s here", 2, "No placeholder %@ %s here"},
        {"%i", 12, "12"},
        {"Trailing %", 1, "Trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(consultation::textWithCount(c.translation, c.count), c.shown) << c.translation;
}

// Stands in for the screen that opened the criteria picker. The counter tells a call that never
// came from one that brought no rows, and the rows are copied because they arrive by reference.
struct CriteriaOpener : CustomerCategoriesViewControllerDelegate {
    int calls = 0;
    std::optional<CustCategoryTran::Choices> chosen;
    void categoriesVCDidSelectCategoriesArray(CustomerCategoriesViewController&,
                                              const std::optional<CustCategoryTran::Choices>& rows) override {
        ++calls;
        chosen = rows;
    }
};

TEST_F(CustomerCategoriesScreenTest, CriteriaPickerReturnsTheChoiceWithinItsLimit) {
    struct Case {
        const char* name;
        // Categories in the order they are opened, each with the picker rows to tap in it.
        std::vector<std::pair<std::string, std::vector<std::string>>> taps;
        bool alert;
        std::size_t returned;
    };
    // The limit of 1 applies to the whole choice, not to each category: two answers under SKIN
    // exceed it, and so does one each under SKIN and FABRIC.
    const std::vector<Case> cases{
        {"two in one category", {{"SKIN", {"Dry", "Oily"}}}, true, 0},
        {"one in each of two categories", {{"SKIN", {"Dry"}}, {"FABRIC", {"Linen"}}}, true, 0},
        {"one", {{"FABRIC", {"Cotton"}}}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A criterion belongs to no customer, so the customer code is empty; the club alone
        // decides which categories are offered.
        auto screen = makeScreen("", kClub);
        ASSERT_TRUE(screen);
        auto opener = std::make_shared<CriteriaOpener>();
        screen->setIsFromCriteria(true);
        screen->setMultiselect_numofvalues(1);
        screen->setCategoriesDelegate(opener);
        // The criteria screen pushes the picker over itself.
        auto criteria = ZOVViewController::create<ZOVViewController>();
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        auto nav = ZOVNavigationController::createWithRoot(criteria);
        screens.showInWindow(nav);
        nav->pushViewController(screen, false);
        settle();
        ASSERT_TRUE(screen->shouldBeSingleView());
        // Every category of the club shows, chosen or not.
        EXPECT_EQ(screen->categoriesOverviewTableView()->numberOfSections(), 4);
        for (const auto& [category, subs] : c.taps) {
            openCategory(*screen, category);
            pick(*screen, subs);
        }
        // Going back is what ends the picking. Within the limit the choice goes to the delegate
        // and the screen is popped; over it the alert appears, the screen stays and the delegate
        // hears nothing.
        tapBack(*screen);
        auto alert = shownAlert();
        EXPECT_EQ(static_cast<bool>(alert), c.alert);
        if (alert) {
            EXPECT_EQ(alert->message().value_or(""), "You may choose up to 1 answers (100%@ of the list).");
            dismissAlert();
            EXPECT_EQ(nav->topViewController(), screen);
            EXPECT_EQ(opener->calls, 0);
        } else {
            EXPECT_EQ(nav->topViewController(), criteria);
            ASSERT_EQ(opener->calls, 1);
            ASSERT_TRUE(opener->chosen);
            EXPECT_EQ(opener->chosen->size(), c.returned);
        }
        // Nothing is written for a criterion.
        EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM custcategory_tran_log"), 0);
    }
}

// The gate stops only a new customer whose rule is not met. The rule is the logictype text of a
// required-column row for the scenario and the consultation.
TEST_F(CustomerCategoriesScreenTest, RequiredSelectionGateForANewCustomer) {
    rawExecute("INSERT INTO cust_param_scenario (code, check_required) VALUES ('SC1', 1)");
    struct Case {
        const char* name;
        bool isNew;
        const char* logictype;  // null: no rule
        bool choose;
        bool proceeds;
    };
    // An empty rule lets the customer pass just as a missing one does, while "*" asks for at least
    // one choice. The rule that still holds a bracketed column name blocks even though a choice
    // was made.
    const std::vector<Case> cases{
        {"an existing customer", false, "*", false, true},
        {"no rule", true, nullptr, false, true},
        {"an empty rule", true, "", false, true},
        {"a rule and nothing chosen", true, "*", false, false},
        {"a rule that holds", true, "*", true, true},
        {"a rule still naming a column", true, "[custcategory]", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rawExecute("DELETE FROM cust_param_required_column");
        if (c.logictype)
            rawExecute(
                std::string("INSERT INTO cust_param_required_column (country, cust_param_scenario, source, logictype) "
                            "VALUES ('GR', 'SC1', 'Consultation', '") +
                c.logictype + "')");
        // The rule is cached under scenario and source, so deleting the row is not enough: without
        // this a case could still be judged by the rule of the case before it.
        AppRecordCache::remove(CustParamRequiredColumn::staticOrmClass(), {"SC1-Consultation"});
        auto screen = makeScreen("C2", kClub);
        ASSERT_TRUE(screen);
        screen->setIsNewCustomer(c.isNew);
        showAsRoot(screen);
        if (c.choose) {
            openCategory(*screen, "SKIN");
            pick(*screen, {"Dry"});
            // The customer's count follows the pick at once; no save has taken place when it reads
            // 1.
            EXPECT_EQ(textOf(shownCustomer->customerCategoriesCount()), c.isNew ? "1" : "");
        }
        EXPECT_EQ(screen->shouldContinueWithUpdate(), c.proceeds);
    }
}

TEST_F(CustomerCategoriesScreenTest, ButtonGridPlacesCategoriesByPositionAndAnEmptyPositionIgnoresTaps) {
    auto screen = makeScreen("C1", kClub);
    ASSERT_TRUE(screen);
    showAsRoot(screen);
    auto grid = screen->buttonsCollectionView();
    ASSERT_TRUE(grid);
    // The grid counts positions, gaps included, so it holds more items than there are button
    // categories.
    ASSERT_EQ(grid->numberOfItemsInSection(0), screen->numberOfButtons());
    // The image view is shown first: there are button categories.
    EXPECT_EQ(screen->changeViewSegmentedControl()->selectedSegment(), Screen::kImageSegment);
    // An empty string marks a position with no category. EYES takes item 0, LIPS item 2, and item
    // 1 stays as a gap with its image hidden and touches off.
    const std::vector<std::string> expected{"EYES", "", "LIPS"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto cell = std::dynamic_pointer_cast<CustomerCategoryColletionViewCell>(
            grid->cellForItemAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->custCategory() ? textOf(cell->custCategory()->code()) : "", expected[i]);
        EXPECT_EQ(cell->isUserInteractionEnabled(), !expected[i].empty());
        EXPECT_EQ(cell->categoryImageView()->isHidden(), expected[i].empty());
    }
    // The gap is tapped first, while no picker is open, so a picker found afterwards could only
    // have come from this tap.
    tap(grid->cellForItemAtIndexPath(ns::IndexPath{0, 1}));
    settle();
    EXPECT_FALSE(shownPicker(*screen));
    tap(grid->cellForItemAtIndexPath(ns::IndexPath{0, 2}));
    settle();
    auto picker = shownPicker(*screen);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->modelDataPicker()->navigationTitle(), "Lip care");
    // While the picker is open over the blurred screen, a paged host may not leave the page.
    EXPECT_FALSE(screen->shouldContinueToOtherViewController());
    tapBack(*picker);
    settle();
    EXPECT_TRUE(screen->shouldContinueToOtherViewController());
    // The strip lists every button category.
    EXPECT_EQ(screen->categoriesCollectionView()->numberOfItemsInSection(0), 2);
}

TEST_F(CustomerCategoriesScreenTest, BlockedCoverSaysWhyAndNothingCanBeChosen) {
    struct Case {
        const char* name;
        const char* customer;
        const char* club;
        const char* message;  // null: not blocked
    };
    // A missing club and a club without consultation give the same message. The declined consent
    // is tried with a club that does offer consultation, so only the consent can block it.
    const std::vector<Case> cases{
        {"no club", "C1", "", "labelMessageNoParameterization"},
        {"a club without consultation", "C1", "SILVER", "labelMessageNoParameterization"},
        {"consultation declined", "C2", kClub, "labelConsultationDeclinedGDPR"},
        {"allowed", "C1", kClub, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen(c.customer, c.club);
        ASSERT_TRUE(screen);
        if (std::string(c.customer) == "C2") {
            // A consent whose answer declines a module, under no parameterisation that would name another one.
            auto term = std::make_shared<CustomerTerm>();
            term->setCustomer(ns::Value("C2"));
            term->setAccepted_variable1(ns::Value(0));
            // The consent is attached before the screen is shown, so that it counts when the
            // blocked state is read below.
            shownCustomer->setCustomerTerm(term);
        }
        showAsRoot(screen);
        EXPECT_EQ(screen->isBlocked(), c.message != nullptr);
        EXPECT_EQ(screen->view()->isUserInteractionEnabled(), c.message == nullptr);
        if (c.message) {
            ASSERT_TRUE(screen->blockedLabel());
            // The case holds a translation key, so the label is compared with the translated text
            // of that key and not with the key itself.
            EXPECT_EQ(screen->blockedLabel()->text(),
                      NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(c.message));
        }
    }
}

// As the profile's edit button opens it: in the top container, with a progress indicator and size style 1. Save
// closes it only when rows were written.
TEST_F(CustomerCategoriesScreenTest, OpenedLikeTheProfileSaveClosesOnlyWhenRowsWereWritten) {
    auto host = ZOVViewController::create<ZOVViewController>();
    show(host);
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        bool closes;
    };
    // The order matters because nothing is reset between the cases: the one without changes runs
    // on the original rows, and the added answer is still stored for the count at the end.
    for (const Case& c : {Case{"nothing changed", {}, false}, Case{"an answer added", {"Green"}, true}}) {
        SCOPED_TRACE(c.name);
        auto screen = makeScreen("C1", kClub);
        ASSERT_TRUE(screen);
        auto container = TopContainerViewController::presentVC(screen, true, 1, host);
        ASSERT_TRUE(container);
        // The presentation may take a while to finish, so the loop runs until the screen's view is
        // in a window; tapping before that would reach nothing.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return screen->view()->window() != nullptr; }, 30));
        settle();
        EXPECT_EQ(screen->topContainerViewController(), container);
        if (!c.taps.empty()) {
            openCategory(*screen, "EYES");
            pick(*screen, c.taps);
        }
        screen->didDoneButtonTapped(nullptr);
        settle();
        auto root = screens.window->rootViewController();
        EXPECT_EQ(root->presentedViewController() == nullptr, c.closes);
        // When nothing was written the screen stays presented and has to be dismissed by hand, so
        // that the host is free to present the next one.
        if (root->presentedViewController()) root->dismissViewControllerAnimated(false, nullptr);
        settle();
    }
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM custcategory_tran WHERE csc_code = 'GREEN'"), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
