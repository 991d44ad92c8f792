// The activity record: its defaults and follow-up numbering, the campaign contact's line numbers and latest
// activity, the appointments shown through their latest follow-up with their status, the type-group lists and
// the active appointment starts of one day.
#include <gtest/gtest.h>

#include "AgendaTestSupport.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/CustomerNotes.h"
#include "records/Dt.h"
#include "records/ToDoTran.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Fixture for the activity tests. The activity types go in on top of the base set-up, so codes
// such as CALL, SALE, APP and FUT resolve to a model and a type group. contact() only builds a
// record in memory, while saveAgd() writes a row the queries can find.
class AtTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        insertActivityTypes();
    }
    // A record that answers map, pda and customer: it stands for a campaign contact.
    static std::shared_ptr<CustomerNotes> contact(std::int64_t map, const std::string& customer) {
        auto record = std::make_shared<CustomerNotes>();
        record->setMap(map);
        record->setPda("PDA-C");
        record->setCustomer(customer);
        return record;
    }
    // Ties an appointment row to a saved activity through start_atid and pda, so the activity must
    // already have its atid. The record is returned so that a test can compare its codeid.
    static std::shared_ptr<Agd> saveAgd(const std::shared_ptr<At>& start) {
        auto agd = std::make_shared<Agd>();
        agd->initWithDefaultValues();
        agd->setStart_atid(start->atid());
        agd->setPda(start->pda());
        agd->setInsdate(gmt(start->start().isDate() ? "2026-01-05 00:00:00" : "2026-01-05 00:00:00"));
        agd->saveOnConnection(nullptr);
        return agd;
    }
};

TEST_F(AtTest, ANewActivityAndItsFollowUpsNumberTheirLines) {
    auto first = saveAt("C1", "CALL", "2026-01-05 10:00:00");
    EXPECT_EQ(first->exist_anonymous(), Value(1));
    EXPECT_EQ(first->rel_linenum(), Value(1));
    EXPECT_EQ(first->iscanceled(), Value(0));
    EXPECT_EQ(first->pda(), Value(kDevice));
    EXPECT_EQ(first->store(), Value(kStore));
    EXPECT_EQ(first->curuser(), Value(kUser));
    EXPECT_FALSE(first->isNewAnonymous());
    // The setter stores the inverse: true turns exist_anonymous from 1 to 0. The change stays in
    // memory, as no save follows, and so adds no row to the log counted below.
    first->setIsNewAnonymous(true);
    EXPECT_EQ(first->exist_anonymous(), Value(0));

    auto second = saveAt("C1", "CALL", "2026-01-05 11:00:00", first);
    EXPECT_EQ(second->rel_linenum(), Value(2));
    second->setIscanceled(1);
    second->saveOnConnection(nullptr);  // cancelled follow-ups keep their line number
    // The parent is again the first activity, not the second: follow-ups are numbered within the
    // activity they belong to, giving 1, 2, 3.
    auto third = saveAt("C1", "CALL", "2026-01-05 12:00:00", first);
    EXPECT_EQ(third->rel_linenum(), Value(3));
    EXPECT_EQ(third->upduser(), Value());  // new: insert stamps only
    third->setNotes("edited");
    third->saveOnConnection(nullptr);
    EXPECT_EQ(third->upduser(), Value(kUser));
    // One log row per save: three inserts, the cancellation of the second and the edit of the
    // third make 5.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM at_log"), 5);

    auto loaded = At::initWithAtid(third->atid().integerValue(), kDevice);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->notes(), Value("edited"));
    // An atid without a row gives a null pointer, not an empty record.
    EXPECT_EQ(At::initWithAtid(1, kDevice), nullptr);
    ASSERT_TRUE(loaded->activityModel());
    EXPECT_EQ(loaded->activityModel()->code(), Value("CALL"));
    // The model follows the activity code at once, without a save, so a model fetched for the old
    // code must not be kept.
    loaded->setActivity("SALE");
    EXPECT_EQ(loaded->activityModel()->code(), Value("SALE"));
}

TEST_F(AtTest, CampaignContactLineNumbersAndLatestActivity) {
    auto theContact = contact(77, "C1");
    // Nothing is saved for this contact yet, so the highest number is 0 and the next one is 1.
    EXPECT_EQ(At::getNewRelLinenumForCampaignModel(theContact.get(), nullptr), 1);
    auto todo = std::make_shared<ToDoTran>();  // answers map and pda but no customer
    todo->setMap(77);
    todo->setPda("PDA-C");
    EXPECT_EQ(At::fetchMaxRelLinenumForCampaignModel(todo.get(), nullptr), 0);
    EXPECT_EQ(At::fetchLastActiveAtForCampaignModel(todo.get(), nullptr), nullptr);

    std::vector<std::shared_ptr<At>> calls;
    for (const char* start : {"2026-01-05 10:00:00", "2026-01-06 10:00:00", "2026-01-07 10:00:00"}) {
        auto at = std::make_shared<At>();
        at->initWithDefaultValues();
        at->setCustomer("C1");
        at->setActivity("CALL");
        at->setStart(gmt(start));
        at->setMap_campaign(77);
        at->setPda_campaign("PDA-C");
        // The number is read from the saved rows, so it must be taken after the previous save and
        // before this one. Taking all three numbers first would give 1 three times instead of 1,
        // 2, 3.
        at->setRel_linenum(At::getNewRelLinenumForCampaignModel(theContact.get(), nullptr));
        at->saveOnConnection(nullptr);
        calls.push_back(at);
    }
    EXPECT_EQ(calls[2]->rel_linenum(), Value(3));
    // Cancelling the newest call separates the two lookups: the highest line number stays 3, so a
    // number is not given out twice, while the latest active activity falls back to the second
    // call.
    calls[2]->setIscanceled(1);
    calls[2]->saveOnConnection(nullptr);
    EXPECT_EQ(At::fetchMaxRelLinenumForCampaignModel(theContact.get(), nullptr), 3);  // cancelled ones count
    auto latest = At::fetchLastActiveAtForCampaignModel(theContact.get(), nullptr);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->atid(), calls[1]->atid());
    // With the second call passed in, the lookup moves on to the first one. The third is later but
    // cancelled.
    auto before = At::fetchLastActiveAtForCampaignModel(theContact.get(), calls[1].get());
    ASSERT_TRUE(before);
    EXPECT_EQ(before->atid(), calls[0]->atid());
    // Two of the three calls remain, as the cancelled one is left out. With the last argument true
    // the same rows give an empty list.
    EXPECT_EQ(At::fetchCampaignAtHistoryCustomerCode("C1", 77, "PDA-C").size(), 2u);
    EXPECT_TRUE(At::fetchCampaignAtHistoryCustomerCode("C1", 77, "PDA-C", true).empty());
}

TEST_F(AtTest, AppointmentsShowTheirLatestFollowUpAndStatus) {
    auto done = saveAt("C1", "APP", "2026-01-05 10:00:00");
    auto doneAgd = saveAgd(done);
    // The follow-up does not become a row of its own in the list below. It supplies the result
    // shown on the appointment it belongs to.
    auto followUp = saveAt("C1", "APP", "2026-01-05 10:30:00", done);
    followUp->setAction("A9");
    followUp->setNotes("came in");
    followUp->saveOnConnection(nullptr);
    auto open = saveAt("C1", "APP", "2026-01-06 10:00:00");
    auto futureCall = saveAt("C1", "FUT", "2026-01-07 10:00:00");
    auto call = saveAt("C1", "CALL", "2026-01-04 10:00:00");
    saveAt("C2", "APP", "2026-01-05 10:00:00");

    auto appointments = At::fetchAtforCustomerCode("C1", 1);
    ASSERT_TRUE(appointments);
    ASSERT_EQ(appointments->size(), 2u);  // the future call (kind 7) is left out
    // The latest start comes first: the open appointment of 6 January precedes the one of 5
    // January.
    const auto& openRow = (*appointments)[0];
    const auto& doneRow = (*appointments)[1];
    EXPECT_EQ(openRow->atid(), open->atid());
    // Status 2 is an appointment without a follow-up, 1 one with a follow-up and 3 a cancelled
    // one. Without a follow-up the notes are an empty string, not null.
    EXPECT_EQ(openRow->getAtStatus(), 2);
    EXPECT_EQ(openRow->notes(), Value(""));
    EXPECT_EQ(doneRow->getAtStatus(), 1);
    // Action, notes and finish_atid come from the follow-up, while the start stays that of the
    // appointment itself.
    EXPECT_EQ(doneRow->action(), Value("A9"));
    EXPECT_EQ(doneRow->notes(), Value("came in"));
    EXPECT_EQ(doneRow->finish_atid(), followUp->atid());
    EXPECT_EQ(doneRow->agd_codeid(), doneAgd->codeid());
    EXPECT_EQ(doneRow->start(), done->start());
    ASSERT_TRUE(doneRow->customAgdModel());
    EXPECT_EQ(doneRow->customAgdModel()->codeid(), doneAgd->codeid());

    // Only the appointment is cancelled, not its follow-up. Cancellation wins over the follow-up
    // in the status and clears finish and finish_atid, yet the follow-up's action and notes still
    // show.
    done->setIscanceled(1);
    done->saveOnConnection(nullptr);
    auto cancelled = At::fetchAtforAtid(done->atid().integerValue(), kDevice, 1);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->getAtStatus(), 3);
    EXPECT_EQ(cancelled->finish(), Value());
    EXPECT_EQ(cancelled->finish_atid(), Value());
    EXPECT_EQ(cancelled->action(), Value("A9"));
    EXPECT_EQ(cancelled->notes(), Value("came in"));

    // Group 2: the calls and, merged by start, the future calls.
    auto calls = At::fetchAtforCustomerCode("C1", 2);
    ASSERT_TRUE(calls);
    ASSERT_EQ(calls->size(), 2u);
    EXPECT_EQ((*calls)[0]->atid(), futureCall->atid());
    EXPECT_EQ((*calls)[1]->atid(), call->atid());
    // Callers must tell two cases apart: without a customer or the other two filters there is no
    // list at all, while a customer with nothing in the group gets an empty list.
    EXPECT_FALSE(At::fetchAtforCustomerCode(std::nullopt, std::nullopt, std::nullopt, 3));
    EXPECT_EQ(At::fetchAtforCustomerCode("C1", 4)->size(), 0u);
}

TEST_F(AtTest, ActiveAppointmentStartsOfOneDay) {
    auto mine = saveAt("C1", "APP", "2026-01-05 09:00:00");
    saveAgd(mine);
    auto otherDay = saveAt("C1", "APP", "2026-01-06 09:00:00");
    saveAgd(otherDay);
    // Activities take user and store from the session when saved, so switching the session makes
    // the next ones a colleague's or another store's.
    session->setIuserCode(std::string("U2"));
    // The last second of the day still belongs to it.
    auto colleague = saveAt("C2", "APP", "2026-01-05 23:59:59");
    saveAgd(colleague);
    session->setStoreCode(std::string("S2"));
    auto otherStore = saveAt("C3", "APP", "2026-01-05 12:00:00");
    saveAgd(otherStore);
    // The store goes back before the query, which takes no store argument and returns only this
    // store's activities. It also leaves the next activity with just one reason to be missing: it
    // has no appointment row.
    session->setStoreCode(std::string(kStore));
    saveAt("C4", "APP", "2026-01-05 12:00:00");  // no appointment row

    // Only the day of the given time counts: the 09:00 start is found although 15:00 is asked for.
    // An empty user code means every user, and the result is ordered by start.
    auto all = At::fetchActiveAppointmentsForGMTDate(gmt("2026-01-05 15:00:00"), "");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0]->atid(), mine->atid());
    EXPECT_EQ((*all)[1]->atid(), colleague->atid());
    EXPECT_EQ(At::fetchActiveAppointmentsForGMTDate(gmt("2026-01-05 00:00:00"), kUser)->size(), 1u);
    EXPECT_FALSE(At::fetchActiveAppointmentsForGMTDate(std::nullopt, ""));
}

TEST_F(AtTest, TheActivityOfAGiftExchange) {
    // The helper serves here as a plain carrier of map 5 and pda PDA-C, which the lookup matches
    // against map_gt and pda_gt of the saved activities.
    auto gt = contact(5, "C1");
    auto early = saveAt("C1", "SALE", "2026-01-05 09:00:00");
    early->setMap_gt(5);
    early->setPda_gt("PDA-C");
    early->saveOnConnection(nullptr);
    EXPECT_EQ(At::fetchAtForGt(gt.get())->atid(), early->atid());
    early->setIscanceled(1);
    early->saveOnConnection(nullptr);
    EXPECT_EQ(At::fetchAtForGt(gt.get()), nullptr);
    EXPECT_EQ(At::fetchAtForGt(nullptr), nullptr);
}

TEST_F(AtTest, ActivitiesLinkedToASaleAndThoseThatMayStillBe) {
    // The document types decide by their type_group whether activities may be linked: RS is in
    // group 2, RR in group 3.
    rawExecute("INSERT INTO document (code, descr, type_group) VALUES ('RS', 'Sale', 2), ('RR', 'Return', 3)");
    auto sale = std::make_shared<Dt>();
    sale->setMap(900);
    sale->setPda(kDevice);
    sale->setStore(kStore);
    sale->setCustomerValue("C1");
    sale->setDoccode(Value("RS"));
    sale->setInsdate(gmt("2026-01-05 00:00:00"));
    // Status 0 means not yet finalised. The sale is never saved; the lookups read its fields from
    // memory.
    sale->setStatus(0);

    auto visit = saveAt("C1", "SALE", "2026-01-05 10:00:00");
    auto otherDay = saveAt("C1", "SALE", "2026-01-06 10:00:00");
    auto call = saveAt("C1", "CALL", "2026-01-05 11:00:00");  // group 2: never linked to a sale
    auto campaignVisit = saveAt("C1", "SALE", "2026-01-05 12:00:00");
    // Same customer, day and type as the first visit, so the campaign link alone keeps this one
    // out of the candidates.
    campaignVisit->setMap_campaign(4);
    campaignVisit->saveOnConnection(nullptr);
    auto unlinked = At::fetchUnLinkedAtArrayForDt(sale.get());
    ASSERT_TRUE(unlinked);
    ASSERT_EQ(unlinked->size(), 1u);
    EXPECT_EQ(unlinked->front()->atid(), visit->atid());
    EXPECT_FALSE(At::fetchLinkedAtArrayForDt(sale.get()));  // not finalised yet

    // The link is the sale's own key, map 900 and its pda, stored on the activity as map and
    // pdasales. It must be saved before the lookup can find it.
    visit->setMap(900);
    visit->setPdasales(kDevice);
    visit->saveOnConnection(nullptr);
    // Finalising swaps the two lists: candidates are offered only before it, linked activities
    // only after it.
    sale->setStatus(1);  // finalised
    EXPECT_FALSE(At::fetchUnLinkedAtArrayForDt(sale.get()));
    auto linked = At::fetchLinkedAtArrayForDt(sale.get());
    ASSERT_TRUE(linked);
    ASSERT_EQ(linked->size(), 1u);
    EXPECT_EQ(linked->front()->atid(), visit->atid());

    // A return gets no candidates even while its status is 0.
    auto refund = std::make_shared<Dt>();
    refund->setDoccode(Value("RR"));
    refund->setStatus(0);
    refund->setInsdate(gmt("2026-01-05 00:00:00"));
    EXPECT_FALSE(At::fetchUnLinkedAtArrayForDt(refund.get()));
    (void)otherDay;
    (void)call;
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
