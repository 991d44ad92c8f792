// The campaign customer row: channels the customer did not allow masked behind the lock; the panel buttons telling
// the host a panel and asking it to open or close the row; the row types (a call's other campaigns as sub-rows, a
// sub-row showing its campaign and opening nothing); the history cards a page and when the strip scrolls to its last
// card; the notes saved on every close, a save the database refuses undone and told; a downloaded customer taken on
// the main queue; and the rows with each panel open drawn in both skins at phone and tablet size. The pictures are
// left under build/screens/campaign-rows/.
#include <gtest/gtest.h>

#include <thread>

#include "CampaignRowsTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/activity/ActivityStatusView.h"
#include "campaigns/CampaignTranDetailHistoryCollectionViewCell.h"
#include "records/Customer.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace campaignrows;
using Row = CampaignTranTableViewCell;

// Adds two helpers to the shared rows fixture: one that taps a view as a user would and one that
// finds the alert on screen. Both work on the window held in screens, so a row has to be shown
// before either is of use.
class CampaignTranRowTest : public CampaignRowsTest {
protected:
    CampaignTranRowTest() : CampaignRowsTest("campaign-rows") {}
    // Turns the view's centre into window coordinates and injects the tap there, so the touch goes
    // through the window and not straight to the button's handler. The view must already be in a
    // window. A failed ASSERT leaves this helper alone: the calling test carries on and fails at
    // its own expectations.
    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view && view->window());
        ui::EventInjector::tap(*screens.window,
                               view->convertPointToView(view->bounds().center(), screens.window.get()));
        // Lets the work the tap has queued run, so callers can check its result straight after.
        settle();
    }
    // Walks the chain of presented controllers from the window's root and returns the first alert
    // it meets, even one presented on top of another screen. Gives null when the chain ends
    // without one.
    std::shared_ptr<ui::AlertController> shownAlert() {
        auto top = screens.window->rootViewController();
        while (top && top->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(top->presentedViewController()))
                return alert;
            top = top->presentedViewController();
        }
        return nullptr;
    }
};

// Stands where the lock appears in a label's text. The masked strings expected below are a space,
// this, a space, six stars and the last four characters.
constexpr const char* kLock = "\xEF\xBF\xBC";

TEST_F(CampaignTranRowTest, AChannelTheCustomerDidNotAllowShowsOnlyItsLastFourBehindTheLock) {
    // Pairs a value and the customer's communication codes with the text the label must show. For
    // example 6912345678 under code 1 keeps 5678 behind the lock, while code 2 or NOCHECK leaves
    // the whole number. An empty value stays empty and gets no lock, even under code 1.
    const struct {
        const char* name;
        const char* value;
        const char* column;
        const char* codes;
        std::string shown;
        bool locked;
    } cases[] = {
        {"mobile not allowed", "6912345678", "mobile", "1", std::string(" ") + kLock + " ******5678", true},
        {"mobile allowed by the phones", "6912345678", "mobile", "2", "6912345678", false},
        {"no check", "6912345678", "mobile", "NOCHECK", "6912345678", false},
        {"empty value", "", "mobile", "1", "", false},
        {"e-mail allowed", "eleni@example.com", "email", "1", "eleni@example.com", false},
    };
    auto host = show("ZV", testsupport::kScreenForms[1], {{line("C1", "Eleni Georgiou")}});
    auto row = host->rowAt(0);
    ASSERT_TRUE(row);
    // One row and one label serve all the cases, so each case must also replace what the one
    // before it left. The second case, plain after a locked one, fails if the lock's text stays
    // behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = std::dynamic_pointer_cast<CampaignTranDetail>(row->record());
        // The codes go on the record first, because checkCustomerColumnValue is given the value,
        // the column and the label but no codes.
        record->setCustomerCommunicationCodes(ns::Value(std::string(c.codes)));
        auto label = row->customerBirthayDataLabel();
        row->checkCustomerColumnValue(c.value, c.column, label);
        EXPECT_EQ(label->attributedText().string(), c.shown);
        // The label counts as locked when it holds a custom attributed text that is not empty; an
        // absent text and an empty one both mean unlocked.
        EXPECT_EQ(label->customAttributedText().has_value() && label->customAttributedText()->length() > 0, c.locked);
    }
    // The contact panel masks through the same rule: the mobile locked, the phone and e-mail plain.
    row->setSelectedButtonString(Row::kMoreInfo);
    auto record = std::dynamic_pointer_cast<CampaignTranDetail>(row->record());
    // Sets the code afresh, so the panel checks below do not hang on which case came last in the
    // table.
    record->setCustomerCommunicationCodes(ns::Value(std::string("1")));
    row->updateMoreInfoContainerView();
    EXPECT_EQ(row->customerBirthayDataLabel()->attributedText().string(), std::string(" ") + kLock + " ******5678");
    // Code 1 masks the phone just as it does the mobile, leaving 4567 readable, while the e-mail
    // beneath keeps its full text.
    EXPECT_EQ(row->customerPhoneDataLabel()->attributedText().string(), std::string(" ") + kLock + " ******4567");
    EXPECT_EQ(row->customerEmailDataLabel()->text(), "eleni@example.com");
    EXPECT_EQ(row->campaignMoreDataLabel()->text(), "Asked about the new coats");
    EXPECT_EQ(row->campaignNotesDataLabel()->text(), "Call after six");
}

TEST_F(CampaignTranRowTest, PanelButtonsTellThePanelAndAskToResizeOnlyWhenTheRowOpensOrCloses) {
    // Each step taps a button; what the host hears: the panel strings and the resize requests.
    const struct {
        const char* name;
        std::vector<const char*> taps;
        // Panels the host is told of, in order. Closing a panel adds nothing here: two taps on
        // History leave a single entry.
        std::vector<std::string> chosen;
        // Resize requests, with an empty string for a closing row. MoreInfo then History gives
        // just MoreInfo, since the row is already open at the second tap; a further tap on the
        // open panel's button would add the empty string.
        std::vector<std::string> resized;
        std::string panel;
    } cases[] = {
        {"history opens", {Row::kHistory}, {"History"}, {"History"}, "History"},
        {"history again closes", {Row::kHistory, Row::kHistory}, {"History"}, {"History", ""}, ""},
        {"switch without resize", {Row::kMoreInfo, Row::kHistory}, {"MoreInfo", "History"}, {"MoreInfo"}, "History"},
        {"switch back and close",
         {Row::kHistory, Row::kMoreInfo, Row::kMoreInfo},
         {"History", "MoreInfo"},
         {"History", ""},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = show("ZV", testsupport::kScreenForms[1], {{line("C1", "Eleni Georgiou")}});
        for (const char* tap : c.taps) {
            // Asks the host for the row before every tap, so a row replaced after a resize would
            // not leave the test tapping a stale one.
            auto row = host->rowAt(0);
            ASSERT_TRUE(row);
            tapView(std::string(tap) == Row::kHistory ? std::shared_ptr<ui::View>(row->historyButton())
                                                      : std::shared_ptr<ui::View>(row->moreInfoButton()));
        }
        EXPECT_EQ(host->chosen, c.chosen);
        EXPECT_EQ(host->resized, c.resized);
        auto row = host->rowAt(0);
        EXPECT_EQ(row->selectedButtonString(), c.panel);
        // Despite its name this is true for either open panel, History included, and false once
        // the row is closed.
        EXPECT_EQ(row->isMoreInfoButtonSelected(), !c.panel.empty());
        EXPECT_EQ(row->campaignMoreContainerView()->alpha(), c.panel == Row::kMoreInfo ? 1 : 0);
        EXPECT_EQ(row->scrollViewContainerView()->alpha(), c.panel == Row::kHistory ? 1 : 0);
        // The row's real height must match the one the host works out for its entry, whether the
        // panel ended open or closed.
        EXPECT_EQ(row->bounds().height(), host->heightOf(host->rows[0]));
        // Takes the screen down inside the loop so the next case starts with a fresh host and
        // empty chosen and resized lists.
        screens.TearDown();
    }
}

TEST_F(CampaignTranRowTest, ACallListsTheCustomersOtherCampaignsAsSubRowsThatOpenNothing) {
    auto weekly = call(1, "C1", "WEEKLY", "Eleni Georgiou");
    // Same customer as the weekly call but another campaign, which is what makes it a sub-row. Its
    // notes, set next, are what light the tick checked further down.
    auto birthday = call(2, "C1", "BIRTH", "Eleni Georgiou", 3);
    birthday->setNotes(ns::Value(std::string("Sent flowers")));
    auto host = show("ZV", testsupport::kScreenForms[1], {{weekly, Row::kTypeRepeated, "", {birthday}}});
    auto row = host->rowAt(0);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->notesImageView()) << "a call row has no notes tick";
    EXPECT_EQ(row->tableViewContainerView()->alpha(), 1) << "closed, the other campaigns show";
    EXPECT_EQ(row->moreInfoView()->alpha(), 1);
    auto table = row->customerOtherCampaignTableView();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    auto sub = std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->campaignTranCellType(), Row::kTypeOtherCampaign);
    // A sub-row puts its campaign's name in the label where other rows show the customer.
    EXPECT_EQ(sub->customerFname()->text(), "Birthday wishes");
    EXPECT_FALSE(sub->moreInfoButton());
    EXPECT_FALSE(sub->listMenuButton());
    EXPECT_FALSE(sub->customerCommunication());
    // The history button still exists on a sub-row but is transparent, unlike the more-info and
    // menu buttons, which are null. Code that touches the buttons has to allow for both.
    EXPECT_EQ(sub->historyButton()->alpha(), 0);
    EXPECT_EQ(sub->notesImageView()->alpha(), 1)
        << textOf(std::dynamic_pointer_cast<CampaignRepeatedTran>(sub->record())->notes());
    // Sets the panel directly, as there is no button to tap; the row must refuse it and keep an
    // empty panel string.
    sub->setSelectedButtonString(Row::kMoreInfo);
    EXPECT_EQ(sub->selectedButtonString(), "") << "its more-info button is gone: it stays closed";
    EXPECT_FALSE(sub->isMoreInfoButtonSelected());
    sub->didOpenCustomerButtonTapped();
    EXPECT_TRUE(host->opened.empty());
    // The call row itself opens its customer; the walk-in customer and a missing code open nothing.
    const struct {
        const char* customer;
        bool opens;
    } customers[] = {{"C1", true}, {"00001", false}, {"", false}};
    for (const auto& c : customers) {
        weekly->setCustomer(ns::Value(std::string(c.customer)));
        // Emptied for each customer, so the count tells what this one call opened.
        host->opened.clear();
        row->didOpenCustomerButtonTapped();
        EXPECT_EQ(host->opened.size(), c.opens ? 1u : 0u) << c.customer;
    }
    // The loop ends with an empty code, which opens nothing; C1 is put back so that the menu's
    // customer entry has someone to open.
    weekly->setCustomer(ns::Value(std::string("C1")));
    // The menu: entry 0 opens the notes editor, entry 1 the customer.
    auto& entries = row->listMenuButton()->actionPickerMutableArray();
    ASSERT_EQ(entries.size(), 2u);
    host->opened.clear();
    // The customer entry goes first, while nothing is presented yet; the notes entry after it
    // leaves the editor on screen.
    row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(), entries[1]);
    EXPECT_EQ(host->opened, std::vector<std::string>{"C1"});
    row->actionMenuButtonDidSelectActionDataPickerObject(*row->listMenuButton(), entries[0]);
    settle();
    EXPECT_TRUE(screens.window->rootViewController()->presentedViewController()) << "the notes editor";
}

// The card width is the strip's width less 15, shared among the columns: 700 gives (700 - 15) / 2
// = 342.5, and 1000 gives 985 / 3 for a type 1 row but 985 / 2 = 492.5 for a type 2 row. The
// height is one less than the strip's 150. Three activities are long enough to scroll in the type
// 2 case but not in the type 1 case.
TEST_F(CampaignTranRowTest, HistoryCardsAPageAndTheScrollToTheLastCard) {
    const struct {
        const char* name;
        std::int32_t type;
        double width;
        int activities;
        int columns;
        bool longEnough;
    } cases[] = {
        {"type 1 narrow, 3 activities", Row::kTypeCampaignTran, 700, 3, 2, false},
        {"type 1 wide, 4 activities", Row::kTypeCampaignTran, 1000, 4, 3, true},
        {"type 2 wide, 3 activities", Row::kTypeRepeated, 1000, 3, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so activities left by the case before would add to the
        // card count.
        apptest::rawExecute("DELETE FROM at");
        std::shared_ptr<NEBOrmModel> record;
        std::shared_ptr<CampaignTranDetail> l = line("C1", "Eleni Georgiou");
        record = l;
        std::shared_ptr<CampaignRepeatedTran> weekly;
        if (c.type == Row::kTypeRepeated) {
            weekly = call(1, "C1", "WEEKLY", "Eleni Georgiou");
            record = weekly;
        }
        for (int i = 0; i < c.activities; ++i) {
            auto a =
                activity(*l, "CALL", "2026-03-0" + std::to_string(i + 1) + " 10:00:00", "Call " + std::to_string(i));
            // The helper ties an activity to a campaign line. For a call row that link is cleared,
            // the call's map and pda are set in its place, and the activity is saved again before
            // the row is shown, so the history finds it under the call.
            if (weekly) {
                a->setMap_campaign(ns::Value());
                a->setMap_campaign_repeated(weekly->map());
                a->setPda_campaign_repeated(weekly->pda());
                a->saveOnConnection(nullptr);
            }
        }
        auto host = show("ZV", testsupport::kScreenForms[1], {{record, c.type, "History"}});
        auto row = host->rowAt(0);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->customerScrollViewArray().size(), static_cast<std::size_t>(c.activities));
        // Read before the strip gets the case's width, so that width has no part in this answer.
        EXPECT_EQ(row->isHistoryLongEnough(), c.longEnough);
        auto collection = row->customerCollectionView();
        collection->setFrame(ui::Rect(0, 0, c.width, 150));
        auto size =
            row->sizeForItemAtIndexPath(*collection, *collection->collectionViewLayout(), ns::IndexPath::forRow(0, 0));
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->width, (c.width - 15) / c.columns);
        EXPECT_DOUBLE_EQ(size->height, 149);
        // Closing the panel must bring the width to 0 although the strip's frame is unchanged: the
        // size depends on the open panel as well as on the frame.
        row->setSelectedButtonString("");
        size =
            row->sizeForItemAtIndexPath(*collection, *collection->collectionViewLayout(), ns::IndexPath::forRow(0, 0));
        EXPECT_DOUBLE_EQ(size->width, 0) << "no size while the panel is hidden";
        screens.TearDown();
    }
}

// Calls the editor's end-of-editing callback directly with three texts in turn: the same notes,
// empty notes, and notes the database refuses. The order matters, as the refused save must fall
// back to what the second close stored.
TEST_F(CampaignTranRowTest, NotesAreSavedOnEveryCloseAndARefusedSaveIsUndoneAndTold) {
    auto l = line("C1", "Eleni Georgiou");
    auto host = show("ZV", testsupport::kScreenForms[1], {{l}});
    auto row = host->rowAt(0);
    ASSERT_TRUE(row);
    // Needed just as the callback's argument; it is never put on screen.
    auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
    // Unchanged notes are saved too: the stored row takes the update stamps.
    row->textViewViewControllerDidEndEditingWithNotes(*editor, "Call after six");
    settle();
    EXPECT_EQ(apptest::rawScalar("SELECT COUNT(*) FROM campaign_tran_detail WHERE notes = 'Call after six' AND "
                                 "upddate IS NOT NULL"),
              1);
    row->textViewViewControllerDidEndEditingWithNotes(*editor, "");
    settle();
    EXPECT_EQ(row->notesImageView()->alpha(), 0) << "no notes, no tick";
    // Makes every later update of the table fail with a known message. It is created after the
    // first two saves because those have to succeed.
    apptest::rawExecute(
        "CREATE TRIGGER refuse_notes BEFORE UPDATE ON campaign_tran_detail BEGIN SELECT RAISE(ABORT, "
        "'the campaign is closed'); END");
    row->textViewViewControllerDidEndEditingWithNotes(*editor, "Will come on Friday");
    settle();
    // The notes to fall back to are the empty ones from the second close, not the text the line
    // began with.
    EXPECT_EQ(textOf(l->notes()), "") << "the record keeps the notes it had";
    EXPECT_EQ(apptest::rawScalar("SELECT COUNT(*) FROM campaign_tran_detail WHERE notes = 'Will come on Friday'"), 0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle().value_or(""), "Update error");
    // Looks for the trigger's text inside the message, so other words around it do not matter.
    EXPECT_NE(alert->message().value_or("").find("the campaign is closed"), std::string::npos)
        << alert->message().value_or("");
    // Closes the alert without animation and lets that finish, so nothing is left presented when
    // the test ends.
    alert->dismissViewControllerAnimated(false, nullptr);
    settle();
}

TEST_F(CampaignTranRowTest, ADownloadedCustomerIsTakenOnTheMainQueue) {
    auto l = line("C9", "");
    l->setCustomerFullName(ns::Value());
    auto host = show("ZV", testsupport::kScreenForms[1], {{l}});
    auto row = host->rowAt(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->customerFname()->text(), "C9") << "the code while the customer is missing";
    auto customer = std::make_shared<Customer>();
    customer->setCode("C9");
    customer->setFname("Nikos");
    customer->setLname("Pappas");
    // Delivers the customer from another thread, as a download would. The join waits for the call
    // to return, not for the work it hands to the main queue; that runs in the settle below.
    // Between the two, the record must still have no name.
    std::thread download([&] { row->refreshWithCustomer(customer); });
    download.join();
    EXPECT_TRUE(ns::isBlank(textOf(l->customerFullName()))) << "not taken on the download's thread";
    settle();
    EXPECT_FALSE(ns::isBlank(textOf(l->customerFullName())));
    EXPECT_NE(row->customerFname()->text().find("Pappas"), std::string::npos) << row->customerFname()->text();
    EXPECT_FALSE(row->hasProgressHUDShowing());
    // Another customer's download changes nothing.
    auto other = std::make_shared<Customer>();
    // The row's record has code C9, so a customer with code C1 must be ignored and the name
    // already taken must stay.
    other->setCode("C1");
    other->setFname("Someone");
    row->refreshWithCustomer(other);
    settle();
    EXPECT_NE(row->customerFname()->text().find("Pappas"), std::string::npos);
}

TEST_F(CampaignTranRowTest, RowsWithEachPanelInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-rows";
            SCOPED_TRACE(name);
            // Every skin and size runs on the same database, so the activities and calls of the
            // previous picture are deleted first; otherwise they would pile up in the history and
            // among the calls.
            apptest::rawExecute("DELETE FROM at");
            apptest::rawExecute("DELETE FROM campaign_repeated_tran");
            auto l = line("C1", "Eleni Georgiou");
            activity(*l, "CALL", "2026-03-02 10:15:00", "No answer");
            activity(*l, "APP", "2026-03-04 12:30:00", "Will come to try the coats", "2026-03-12 17:00:00");
            activity(*l, "SMS", "2026-03-09 09:05:00", "Reminder sent");
            auto contact = line("C2", "Dimitris Alexopoulos", 1, "2");
            auto plain = line("C3", "Katerina Nikolaou-Papadopoulou", 0, "NOCHECK");
            auto weekly = call(1, "C4", "WEEKLY", "Giorgos Ioannou");
            auto birthday = call(2, "C4", "BIRTH", "Giorgos Ioannou", 1);
            // One screen holds four states of the row: history open, contact details open, closed,
            // and a call listing another campaign beneath it.
            auto host = show(skin, form,
                             {{l, Row::kTypeCampaignTran, "History"},
                              {contact, Row::kTypeCampaignTran, "MoreInfo"},
                              {plain},
                              {weekly, Row::kTypeRepeated, "", {birthday}}},
                             true);
            const auto report = screens.shoot(name);
            // An EXPECT, so a picture with findings fails the test but the remaining skins and
            // sizes are still drawn.
            EXPECT_TRUE(report.isClean()) << report.summary();
            screens.TearDown();
        }
    }
    // Comes after both loops, so it covers the findings of all the pictures.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
