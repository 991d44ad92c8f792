// The activity editor's save rules on a real database file: times cut to whole minutes on the start's day; a
// completion linked to its appointment with its line number, the entry's finish link and the appointment's
// reminders cancelled, and its undoing; campaign activities numbered per row and customer, and a cancelled one
// writing the row back; the update notification's records by class name; and a save refused by the database,
// which leaves nothing written, posts nothing, keeps the form open and the held records as they were.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CustomerActivityEditTestSupport.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "records/CampaignActivity.h"
#include "records/CampaignTranDetail.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activityedittest;

// Saves activities through the editor and reads the results back with raw SQL, beside the
// notifications, reminders and held records. Each test prepares a form with one create, edit,
// complete or cancel call, then either builds it and calls updateEditModels directly, or presents
// it and taps Done, which also takes it through the container's closing. The SQL counts and the
// posted list are shared by the whole test, so steps that count notifications clear the list
// first.
class ActivityEditSaveTest : public ActivityEditTest {
protected:
    // A completion of the appointment opened in the editor, presented as the status menu does.
    std::shared_ptr<CustomerActivityEditViewController> completing(const std::shared_ptr<Agd>& agd) {
        auto form = newEditor();
        form->completeActivityWithModel(agd);
        present(form);
        return form;
    }
    // A campaign row of C1 (map 900 of the device), its campaign and the campaign's activity lines.
    static std::shared_ptr<CampaignTranDetail> campaignRow() {
        // The campaign brings the action A1, which the activities made from its row are expected
        // to carry.
        apptest::rawExecute("INSERT INTO campaign (code, descr, action) VALUES ('SPRING', 'Spring', 'A1')");
        // SALE has contact way 0, so the tests can see what the row gets when its line names none.
        apptest::rawExecute(
            "INSERT INTO campaign_activity (campaign, activity, status, contact_way) VALUES "
            "('SPRING', 'CALL', 3, 2), ('SPRING', 'SALE', 5, 0)");
        // The row starts with no activity, status 0 and way 1, the same values it must return to
        // once its activities are all cancelled.
        apptest::rawExecute(
            "INSERT INTO campaign_tran_detail (map, pda, customer, club, activity, status, contact_way) VALUES "
            "(900, 'PDA-A1', 'C1', 'GOLD', NULL, 0, 1)");
        return CampaignTranDetail::initWithMap(ns::Value(900), "PDA-A1", "C1");
    }
    static std::map<std::string, std::string> campaignRowValues() {
        return row("SELECT activity, status, contact_way FROM campaign_tran_detail WHERE map = 900");
    }
    // Saves a new activity of the campaign row with that line's activity.
    std::shared_ptr<At> saveCampaignActivity(const std::shared_ptr<CampaignTranDetail>& line, const char* activity) {
        auto form = newEditor();
        EXPECT_TRUE(
            form->createActivityFromCampaignModel(line, CampaignActivity::cachedCampaignActivity(activity, "SPRING")));
        // The form is never presented here, so its view and items must be built by hand before it
        // can save.
        build(*form);
        // The result is 1 when something was saved, 0 when there was nothing to save and -2 when
        // the times were refused.
        EXPECT_EQ(form->updateEditModels(), 1);
        return form->customerAt();
    }
};

// The finish keeps its time of day but moves to the start's day. In the first case 09:00 then
// falls before 10:15, so it becomes 10:16, a minute after the start. In the second, 11:30:59 of
// the 9th becomes 11:30 of the 10th. In the third both times cut to 23:59 and stay equal, where
// one more minute would reach the next day.
TEST_F(ActivityEditSaveTest, TimesAreSavedInWholeMinutesOnTheStartsDay) {
    // The appointment screen hosts the editor with its own time picker (the time row hidden) and hands the times
    // over as they are.
    const struct {
        const char* start;
        const char* finish;
        const char* savedStart;
        const char* savedFinish;
    } cases[] = {
        {"2026-03-10 10:15:42", "2026-03-12 09:00:00", "2026-03-10 10:15:00", "2026-03-10 10:16:00"},
        {"2026-03-10 10:15:42", "2026-03-09 11:30:59", "2026-03-10 10:15:00", "2026-03-10 11:30:00"},
        {"2026-03-10 23:59:59", "2026-03-10 23:59:30", "2026-03-10 23:59:00", "2026-03-10 23:59:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + std::string(" to ") + c.finish);
        auto form = newEditor();
        // With the row hidden a finish before the start is corrected; the next test shows the same
        // refused with -2 when the row is shown.
        form->setShowTimeFromTo(false);
        form->createActivityForCustomerCode("C1", 2);
        build(*form);
        form->applyTimeIntervalFromDate(at(c.start), at(c.finish), false);
        ASSERT_EQ(form->updateEditModels(), 1);
        // Read from the table rather than the record, so the stored text itself is compared.
        const auto saved = row("SELECT start, finish FROM at WHERE atid = " +
                               std::to_string(form->customerAt()->atid().integerValue()));
        EXPECT_EQ(saved.at("start"), c.savedStart);
        EXPECT_EQ(saved.at("finish"), c.savedFinish);
    }
}

// The refusal happens before any write: the table stays empty and the alert is put on the start's
// item, where the user can correct it.
TEST_F(ActivityEditSaveTest, AShownTimeRowRefusesAFinishBeforeTheStart) {
    auto form = newEditor();
    form->createActivityForCustomerCode("C1", 2);
    present(form);
    form->applyTimeIntervalFromDate(at("2026-03-10 10:15:42"), at("2026-03-10 09:00:00"), false);
    EXPECT_EQ(form->updateEditModels(), -2);
    EXPECT_EQ(number("SELECT count(*) FROM at"), 0);
    auto start = form->getItemForColumn("start", form->customerAt());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->activeAlertTitle().value_or(""), "messageCustomerActivityValidationDateTime");
}

// One appointment goes through both directions: completed, then its completion undone. The undo
// works on what the completion stored, so the two halves cannot be swapped.
TEST_F(ActivityEditSaveTest, ACompletionLinksTheFollowUpCancelsTheRemindersAndItsUndoingKeepsThem) {
    auto agd = saveAppointment("2026-03-11 10:00:00", "2026-03-11 10:30:00");
    auto first = agd->startAt();
    ASSERT_TRUE(first);
    const std::int64_t firstId = first->atid().integerValue();
    // Each entry pairs a label with its minutes before the start, so two reminders are pending, at
    // 09:45 and 09:00.
    schedule(first, ns::Value({{"15m", 15}, {"1h", 60}}));
    // Without this check the count of 0 after the completion could pass with no reminder ever set.
    ASSERT_EQ(reminderCount(pendingFor(firstId)), 2u);

    auto form = completing(agd);
    EXPECT_TRUE(form->isCompletion());
    EXPECT_EQ(form->titleKey(), "labelAppointmentCompleteTitle");
    EXPECT_TRUE(form->isUpdateActionEnabled());
    form->didDoneButtonTapped(nullptr);
    // The closing runs on the manual clock; until it has moved on, the host may not have received
    // the returned list.
    settle();

    const std::string completionId = std::to_string(form->customerAt()->atid().integerValue());
    const auto completion =
        row("SELECT customer, club, action, activity, start, finish, relatid, relpda, rel_linenum, "
            "iscanceled FROM at WHERE atid = " +
            completionId);
    // The follow-up starts at the appointment's finish, 10:30, and lasts one minute. Its type DONE
    // comes from complete_appointment_code of the type APP, and as the first follow-up it takes
    // line number 2.
    const std::map<std::string, std::string> expected{{"customer", "C1"},
                                                      {"club", "GOLD"},
                                                      {"action", "A1"},
                                                      {"activity", "DONE"},
                                                      {"start", "2026-03-11 10:30:00"},
                                                      {"finish", "2026-03-11 10:31:00"},
                                                      {"relatid", std::to_string(firstId)},
                                                      {"relpda", apptest::kDevice},
                                                      {"rel_linenum", "2"},
                                                      {"iscanceled", "0"}};
    EXPECT_EQ(completion, expected);
    // The agenda entry points at the follow-up by id and device together, so both columns are
    // compared.
    EXPECT_EQ(row("SELECT finish_atid, finish_pda FROM agd"),
              (std::map<std::string, std::string>{{"finish_atid", completionId}, {"finish_pda", apptest::kDevice}}));
    EXPECT_EQ(reminderCount(pendingFor(firstId)), 0u) << "the kept appointment reminds no more";
    // The notification names the saved records by class name; the container hands them back, the activity first.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object.objectAs<At>(), form->customerAt());
    ASSERT_TRUE(posted[0].info.isDictionary());
    EXPECT_EQ(posted[0].info.dictionary().at(ns::Value("At")).objectAs<At>(), form->customerAt());
    EXPECT_EQ(posted[0].info.dictionary().at(ns::Value("Agd")).objectAs<Agd>(), agd);
    ASSERT_EQ(host->returned.size(), 1u);
    auto list = std::dynamic_pointer_cast<EditTableViewUpdateList>(host->returned[0]);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->entries.size(), 2u);
    // An entry can hold more than one kind of value; std::get throws if this one is not a model.
    EXPECT_EQ(std::get<EditTableViewController::ModelPtr>(list->entries[0]), form->customerAt());

    // Undoing the completion: the follow-up is cancelled, the entry pending again, the reminders stay.
    schedule(first, ns::Value({{"30m", 30}}));
    // Drops the completion's notification, so the count of 1 at the end belongs to the undoing
    // alone.
    posted.clear();
    // Loaded afresh from the database, so the undo starts from the stored finish link and not from
    // the object the first form held.
    auto done = Agd::initWithCodeid(agd->codeid().integerValue(), textOf(agd->pda()));
    // Status 1 is an entry with a finish link; without one it reads 2, as it does again after the
    // undo.
    ASSERT_EQ(done->getAgendaStatus(), 1);
    auto undo = newEditor();
    undo->cancelActivityWithModel(done);
    present(undo);
    // Undoing sets both flags, which tells it apart from a plain completion and from cancelling
    // the appointment itself.
    EXPECT_TRUE(undo->isCompletion() && undo->isForCancelation());
    EXPECT_EQ(undo->titleKey(), "labelAppointmentCancelCompletionTitle");
    undo->didDoneButtonTapped(nullptr);
    settle();
    // The follow-up is kept as a cancelled row, not deleted.
    EXPECT_EQ(number("SELECT iscanceled FROM at WHERE atid = " + completionId), 1);
    EXPECT_EQ(row("SELECT finish_atid, finish_pda FROM agd"),
              (std::map<std::string, std::string>{{"finish_atid", "NULL"}, {"finish_pda", "NULL"}}));
    EXPECT_EQ(Agd::initWithCodeid(agd->codeid().integerValue(), textOf(agd->pda()))->getAgendaStatus(), 2);
    EXPECT_EQ(reminderCount(pendingFor(firstId)), 1u) << "undoing a completion cancels no reminder";
    EXPECT_EQ(posted.size(), 1u);
}

// A pending entry has no follow-up, so the cancellation falls on the start activity and takes its
// reminders with it, unlike the undoing of a completion.
TEST_F(ActivityEditSaveTest, CancellingAPendingAppointmentCancelsItsStartAndItsReminders) {
    auto agd = saveAppointment("2026-03-11 10:00:00", "2026-03-11 10:30:00");
    const std::int64_t firstId = agd->startAt()->atid().integerValue();
    schedule(agd->startAt(), ns::Value({{"15m", 15}}));
    auto form = newEditor();
    form->cancelActivityWithModel(agd);
    present(form);
    EXPECT_EQ(form->titleKey(), "labelAppointmentCancelTitle");
    form->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(number("SELECT iscanceled FROM at WHERE atid = " + std::to_string(firstId)), 1);
    // One log row comes from saveAppointment and the second from this cancellation.
    EXPECT_EQ(number("SELECT count(*) FROM agd_log"), 2) << "the entry is saved (unchanged) with the cancellation";
    EXPECT_EQ(reminderCount(pendingFor(firstId)), 0u);
}

// Follows one campaign row through two activities and back. Saving copies the campaign line's
// activity, status and contact way to the row; cancelling restores them from the latest activity
// still active, so the visit is cancelled before the call.
TEST_F(ActivityEditSaveTest, CampaignActivitiesAreNumberedPerRowAndACancelledOneWritesTheRowBack) {
    auto line = campaignRow();
    ASSERT_TRUE(line);
    auto firstCall = saveCampaignActivity(line, "CALL");
    // Numbering starts at 1 for a campaign row, where an appointment's first follow-up gets 2.
    EXPECT_EQ(firstCall->rel_linenum().integerValue(), 1);
    EXPECT_EQ(campaignRowValues(),
              (std::map<std::string, std::string>{{"activity", "CALL"}, {"status", "3"}, {"contact_way", "2"}}));
    // The row's line with no contact way gives way 1.
    auto visit = saveCampaignActivity(CampaignTranDetail::initWithMap(ns::Value(900), "PDA-A1", "C1"), "SALE");
    // The row was reloaded for this save, so the number 2 follows from the stored call.
    EXPECT_EQ(visit->rel_linenum().integerValue(), 2);
    // The activity is tied to its row by map and device together, and takes its action from the
    // campaign.
    EXPECT_EQ(row("SELECT map_campaign, pda_campaign, campaign, action FROM at WHERE atid = " +
                  std::to_string(visit->atid().integerValue())),
              (std::map<std::string, std::string>{
                  {"map_campaign", "900"}, {"pda_campaign", "PDA-A1"}, {"campaign", "SPRING"}, {"action", "A1"}}));
    EXPECT_EQ(campaignRowValues(),
              (std::map<std::string, std::string>{{"activity", "SALE"}, {"status", "5"}, {"contact_way", "1"}}));

    // Cancelling the visit puts the row back to the call, its last other active activity.
    auto form = newEditor();
    // The activity is loaded again by id and device, as stored, rather than reusing the object the
    // first form saved.
    form->cancelActivityWithModel(At::initWithAtid(visit->atid().integerValue(), textOf(visit->pda())));
    build(*form);
    EXPECT_EQ(form->updateEditModels(), 1);
    EXPECT_EQ(campaignRowValues(),
              (std::map<std::string, std::string>{{"activity", "CALL"}, {"status", "3"}, {"contact_way", "2"}}));
    // And cancelling the call too leaves the row without an activity.
    auto again = newEditor();
    again->cancelActivityWithModel(At::initWithAtid(firstCall->atid().integerValue(), textOf(firstCall->pda())));
    build(*again);
    EXPECT_EQ(again->updateEditModels(), 1);
    // With no active activity left, the row is back to the values campaignRow inserted: none,
    // status 0, way 1.
    EXPECT_EQ(campaignRowValues(),
              (std::map<std::string, std::string>{{"activity", "NULL"}, {"status", "0"}, {"contact_way", "1"}}));
}

// The caller gets the prepared records and has to save them itself. The order is fixed: the
// activity first, then the row.
TEST_F(ActivityEditSaveTest, TheHiddenModePreparesTheActivityAndTheRowAndWritesNothing) {
    auto line = campaignRow();
    // Stores activity number 1, so the prepared one has something to be numbered after.
    saveCampaignActivity(line, "CALL");
    posted.clear();
    // The odd seconds show the cut to whole minutes: 16:45:37 gives a start of 16:45:00 and a
    // finish one minute later.
    clock->setNow(at("2026-03-10 16:45:37"));
    auto hidden = CustomerActivityEditViewController::create();
    auto row = CampaignTranDetail::initWithMap(ns::Value(900), "PDA-A1", "C1");
    auto records = hidden->getModelsShouldBeUpdatedForCampaignModel(
        row, CampaignActivity::cachedCampaignActivity("SALE", "SPRING"));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    auto activity = std::dynamic_pointer_cast<At>((*records)[0]);
    ASSERT_TRUE(activity);
    // The second record is the very row passed in, changed in place, not a copy.
    EXPECT_EQ((*records)[1], row);
    EXPECT_TRUE(hidden->isHiddenMode());
    EXPECT_EQ(activity->rel_linenum().integerValue(), 2) << "numbered after the row's first activity";
    EXPECT_EQ(activity->start(), ns::Value(at("2026-03-10 16:45:00")));
    EXPECT_EQ(activity->finish(), ns::Value(at("2026-03-10 16:46:00")));
    EXPECT_EQ(textOf(activity->activity()), "SALE");
    // Status 5 is SALE's own, while its contact way 0 becomes 1 on the row.
    EXPECT_EQ(row->valueForKey("status"), ns::Value(5));
    EXPECT_EQ(row->valueForKey("contact_way"), ns::Value(1));
    EXPECT_EQ(number("SELECT count(*) FROM at"), 1) << "the exchange saves them, not the editor";
    EXPECT_TRUE(posted.empty());

    // A row of another kind gives nothing.
    auto other = CustomerActivityEditViewController::create();
    // An At is passed where a campaign row is expected: the result is empty and the editor does
    // not enter hidden mode.
    EXPECT_FALSE(other->getModelsShouldBeUpdatedForCampaignModel(
        activity, CampaignActivity::cachedCampaignActivity("SALE", "SPRING")));
    EXPECT_FALSE(other->isHiddenMode());
}

TEST_F(ActivityEditSaveTest, APlainActivitySavedAlonePostsNoRecordsAndAnUnchangedEditWritesNothing) {
    auto form = newEditor();
    form->createActivityForCustomerCode("C1", 2);
    build(*form);
    ASSERT_EQ(form->updateEditModels(), 1);
    ASSERT_EQ(posted.size(), 1u);
    // The notification still goes out and only its record dictionary is left out, so an observer
    // must cope with null info.
    EXPECT_TRUE(posted[0].info.isNull());
    auto edit = newEditor();
    edit->editActivityForModel(At::initWithAtid(form->customerAt()->atid().integerValue(), apptest::kDevice));
    build(*edit);
    // Nothing differs from the stored activity, so the result is 0 and the log keeps only the row
    // of the first save.
    EXPECT_EQ(edit->updateEditModels(), 0);
    EXPECT_EQ(number("SELECT count(*) FROM at_log"), 1);
}

// A completion writes both the follow-up and the agenda entry, and the triggers refuse one or the
// other. Either way both writes must be undone, in the database and in the records in memory, so
// that a second tap can save the same form.
TEST_F(ActivityEditSaveTest, ASaveRefusedByTheDatabaseLeavesEverythingAsItWas) {
    const struct {
        const char* name;
        const char* trigger;
    } cases[] = {
        {"completion refused at the entry",
         "CREATE TRIGGER refuse BEFORE UPDATE ON agd BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"completion refused at the follow-up",
         "CREATE TRIGGER refuse BEFORE INSERT ON at BEGIN SELECT RAISE(ABORT, 'refused'); END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database, so the tables and their logs are emptied for the counts
        // to start from zero.
        apptest::rawExecute("DELETE FROM agd; DELETE FROM agd_log; DELETE FROM at; DELETE FROM at_log");
        auto agd = saveAppointment("2026-03-11 10:00:00", "2026-03-11 10:30:00");
        const std::int64_t firstId = agd->startAt()->atid().integerValue();
        schedule(agd->startAt(), ns::Value({{"15m", 15}}));
        // Set only once the appointment is stored: the second trigger refuses every insert into
        // at, the appointment's own included.
        apptest::rawExecute(c.trigger);
        // The first case ends with a successful save, whose notification would otherwise be
        // counted here.
        posted.clear();
        auto form = completing(agd);
        auto held = form->customerAt();
        // Saving adjusts times and line number on the held record, so the values are noted before
        // the tap to compare afterwards.
        const ns::Value startBefore = held->start();
        const ns::Value finishBefore = held->finish();
        const ns::Value lineBefore = held->rel_linenum();
        form->didDoneButtonTapped(nullptr);
        settle();
        // Dropped before the second tap, which must succeed, and so that the next case can create
        // a trigger of the same name.
        apptest::rawExecute("DROP TRIGGER refuse");

        EXPECT_EQ(number("SELECT count(*) FROM at"), 1) << "only the appointment's start";
        EXPECT_EQ(number("SELECT count(*) FROM at_log"), 1);
        EXPECT_EQ(number("SELECT count(*) FROM agd_log"), 1);
        EXPECT_EQ(row("SELECT finish_atid FROM agd").at("finish_atid"), "NULL");
        EXPECT_TRUE(posted.empty());
        // The reminder survives, since a completion that was not stored must not silence its
        // appointment.
        EXPECT_EQ(reminderCount(pendingFor(firstId)), 1u);
        EXPECT_TRUE(host->returned.empty()) << "the container stays open";
        EXPECT_TRUE(form->view()->window()) << "the form stays on screen";
        // The held records are as stored: the entry the engine shows has no finish link.
        EXPECT_TRUE(agd->finish_atid().isNull());
        EXPECT_TRUE(agd->finish_pda().isNull());
        EXPECT_EQ(agd->getAgendaStatus(), 2);
        EXPECT_EQ(held->start(), startBefore);
        EXPECT_EQ(held->finish(), finishBefore);
        EXPECT_EQ(held->rel_linenum(), lineBefore);
        // Still new, so the second tap inserts the activity rather than updating a row that does
        // not exist.
        EXPECT_TRUE(held->isNew());

        // A second tap, with the database willing, saves the completion.
        form->didDoneButtonTapped(nullptr);
        settle();
        // The number is 2 and not 3: the refused attempt used none up.
        EXPECT_EQ(number("SELECT rel_linenum FROM at WHERE atid = " + std::to_string(held->atid().integerValue())), 2);
        EXPECT_EQ(host->returned.size(), 1u);
    }
}

// Cancelling writes the activity and its campaign row together. The trigger refuses only the row,
// so the activity's cancellation has to be undone with it.
TEST_F(ActivityEditSaveTest, ARefusedCancellationOfACampaignActivityPutsTheActivityAndRowBack) {
    auto line = campaignRow();
    auto call = saveCampaignActivity(line, "CALL");
    auto held = At::initWithAtid(call->atid().integerValue(), textOf(call->pda()));
    // Created after the call was saved, because that save updates the campaign row too.
    apptest::rawExecute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON campaign_tran_detail BEGIN SELECT RAISE(ABORT, 'no'); END");
    posted.clear();
    auto form = newEditor();
    form->cancelActivityWithModel(held);
    present(form);
    form->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(number("SELECT iscanceled FROM at WHERE atid = " + std::to_string(call->atid().integerValue())), 0);
    // The editor works on this same object, so a flag left at 1 would show a cancellation the
    // database does not have.
    EXPECT_EQ(held->iscanceled().integerValue(), 0) << "the held activity is as stored";
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(host->returned.empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
