// The activity editor's items as a person changes them in the shown form: the club's cascade over the action
// group, the action and the action event; and the appointment's reminder row, a list on tablets whose choice the
// save schedules, none on phones, where a save sets no reminder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerActivityEditTestSupport.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "utilities/NotificationsViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activityedittest;

// The fixture adds codes valid for all clubs next to ones for SILVER only, so a change of club
// visibly changes the lists.
class ActivityEditFormTest : public ActivityEditTest {
protected:
    void SetUp() override {
        ActivityEditTest::SetUp();
        // The user gets two clubs, which makes the club a real choice in the form; the test relies
        // on that row being editable.
        apptest::saveUser("U1", ns::Value("GOLD,SILVER"));
        // The links decide the expected lists: G1 leads to A1 alone, G2 to A1 and A3, and GS to
        // A2. A star stands for all clubs, so G1, G2, A3 and E1 are open to both, while GS, A2 and
        // E2 need SILVER. The sort numbers fix the order G1, GS, G2.
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active) VALUES ('SILVER', 'Silver', 1);"
            "UPDATE activity SET view_action_group = 1, view_action_event = 1 WHERE code = 'CALL';"
            "INSERT INTO action_group (code, descr, fdateactive, tdateactive, sort) VALUES "
            "('G1', 'Visits', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 1), "
            "('GS', 'Silver visits', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 2), "
            "('G2', 'Calls', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 3);"
            "INSERT INTO action_group_per_club (action_group, club) VALUES ('G1', '*'), ('G2', '*'), ('GS', 'SILVER');"
            "INSERT INTO action_group_per_action (action_group, action) VALUES ('G1', 'A1'), ('G2', 'A1'), "
            "('G2', 'A3'), ('GS', 'A2');"
            "INSERT INTO action (code, descr, fdateactive, tdateactive, sort) VALUES "
            "('A2', 'Styling', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 2), "
            "('A3', 'Alteration', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 3);"
            "INSERT INTO action_per_club (action, club) VALUES ('A2', 'SILVER'), ('A3', '*');"
            "INSERT INTO action_per_activity (action, activity) VALUES ('A2', 'CALL'), ('A3', '*');"
            "INSERT INTO action_event (code, descr, fdateactive, tdateactive, sort) VALUES "
            "('E1', 'Spring days', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 1), "
            "('E2', 'Silver night', '2025-01-01 00:00:00', '2027-12-31 00:00:00', 2);"
            "INSERT INTO action_event_per_club (action_event, club) VALUES ('E1', '*'), ('E2', 'SILVER')");
    }
    static std::shared_ptr<EditTableViewItem> item(CustomerActivityEditViewController& form,
                                                   const std::string& column) {
        return form.getItemForColumn(column, form.customerAt());
    }
    // A missing item and an item without a list both give an empty result, so an expected empty
    // list does not tell the two apart.
    static std::vector<std::string> listCodes(const std::shared_ptr<EditTableViewItem>& item) {
        std::vector<std::string> codes;
        if (!item || !item->listArray()) return codes;
        for (const auto& entry : *item->listArray())
            codes.push_back(textOf(EditTableViewItem::entryValueForKey(entry, "code")));
        return codes;
    }
    // Chooses the entry of that code in the item's list, as its list screen hands it back.
    static void choose(const std::shared_ptr<EditTableViewItem>& item, const std::string& code) {
        // A failed assertion leaves only this helper and not the calling test, which then goes on
        // with the old value. The code is printed so the first failure can be told from those that
        // follow.
        ASSERT_TRUE(item && item->listArray()) << code;
        for (const auto& entry : *item->listArray())
            if (textOf(EditTableViewItem::entryValueForKey(entry, "code")) == code) {
                item->applyColumnValueAndRefreshDisplayValue(ns::Value(ns::Array{entry}), true);
                return;
            }
        ADD_FAILURE() << "no entry " << code;
    }
    // A snapshot of the three chosen codes and the three lists on offer, used both for what is
    // expected and for what the form shows.
    struct Lists {
        std::string group, action, event;
        std::vector<std::string> groups, actions, events;
    };
    static Lists lists(CustomerActivityEditViewController& form) {
        auto at = form.customerAt();
        // The values fill the struct by position, so their order must follow its fields: group,
        // action, event, then the lists in the same order.
        return {textOf(at->action_group()),      textOf(at->action()),
                textOf(at->action_event()),      listCodes(item(form, "action_group")),
                listCodes(item(form, "action")), listCodes(item(form, "action_event"))};
    }
};

TEST_F(ActivityEditFormTest, TheClubClearsGroupActionAndEventAndTheGroupOnlyTheAction) {
    auto form = newEditor();
    form->createActivityForCustomerCode("C1", 2);
    present(form);
    EXPECT_EQ(textOf(form->customerAt()->activity()), "CALL") << "the one call type";
    EXPECT_EQ(textOf(form->customerAt()->club()), "GOLD") << "the one of the user's clubs the customer is in";
    ASSERT_TRUE(item(*form, "club") && item(*form, "club")->isEditable());
    choose(item(*form, "action_group"), "G1");
    choose(item(*form, "action_event"), "E1");
    const Lists chosen = lists(*form);
    // G1 has a single action, so choosing the group also sets A1. This gives the cases below a
    // filled action that they can clear.
    EXPECT_EQ(chosen.actions, (std::vector<std::string>{"A1"}));
    EXPECT_EQ(chosen.action, "A1") << "the group's one action is taken";

    // With G2 the action empties because two are on offer and none is taken for the user, while
    // the event E1 stays. With SILVER all three empty, the action list is empty until a group is
    // chosen, and GS and E2 join their lists. The club case runs last because it leaves the form
    // on SILVER.
    const struct {
        const char* name;
        const char* column;
        const char* code;
        Lists expected;
    } cases[] = {
        {"another action group", "action_group", "G2", {"G2", "", "E1", {"G1", "G2"}, {"A1", "A3"}, {"E1"}}},
        {"another club", "club", "SILVER", {"", "", "", {"G1", "GS", "G2"}, {}, {"E1", "E2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(item(*form, c.column), c.code);
        settle();
        const Lists now = lists(*form);
        EXPECT_EQ(now.group, c.expected.group);
        EXPECT_EQ(now.action, c.expected.action);
        EXPECT_EQ(now.event, c.expected.event);
        EXPECT_EQ(now.groups, c.expected.groups);
        EXPECT_EQ(now.actions, c.expected.actions);
        EXPECT_EQ(now.events, c.expected.events);
        // The group and event are chosen again so that the next case starts with all values
        // filled; G1 brings its action A1 with it.
        choose(item(*form, "action_group"), "G1");
        choose(item(*form, "action_event"), "E1");
    }
}

TEST_F(ActivityEditFormTest, AnAppointmentsReminderIsAListOnTabletsAndNoneOnPhones) {
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        // Reminders left by the tablet round are removed, so the phone round's expected count of
        // zero is not disturbed by them.
        ui::UserNotificationCenter::currentNotificationCenter().resetForTesting();
        auto form = newEditor();
        form->createActivityForCustomerCode("C1", CustomerActivityEditViewController::kAppointmentTypeGroup);
        present(form, phone);
        EXPECT_EQ(form->titleKey(), "labelAppointmentNew");
        EXPECT_EQ(textOf(form->customerAt()->activity()), "APP");
        auto reminder = form->getItemForColumn(CustomerActivityEditViewController::kReminderColumn);
        ASSERT_TRUE(reminder) << "an appointment has its reminder row";
        // The reminder row exists on both devices, but only the tablet's row has a list screen
        // behind it. On the phone the cast gives null, and the steps that need the list are
        // skipped.
        auto reminders = std::dynamic_pointer_cast<NotificationsViewController>(reminder->customListViewController());
        EXPECT_EQ(reminders != nullptr, !phone);
        choose(item(*form, "action"), "A1");
        // Tomorrow at ten, reminded an hour before where the row has its list.
        form->applyTimeIntervalFromDate(at("2026-03-11 10:00:00"), at("2026-03-11 11:00:00"), false);
        if (reminders) {
            // The list works on the form's own activity and counts back from its "start" column.
            // The reminder of one hour before therefore belongs to 09:00 for the ten o'clock start
            // applied above.
            EXPECT_EQ(reminders->modelObject(), form->customerAt());
            EXPECT_EQ(reminders->modelObjectDateColumnName(), "start");
            (void)reminders->view();
            // The view is loaded just before, so the buttons exist when they are looked up by key.
            ASSERT_TRUE(reminders->buttonForKey("1h"));
            reminders->didNotifButtonTapped(reminders->buttonForKey("1h"));
        }
        form->didDoneButtonTapped(nullptr);
        settle();
        // The appointment itself must be saved exactly once on both devices, so the phone's zero
        // reminders cannot come from a save that did not happen.
        ASSERT_EQ(number("SELECT count(*) FROM agd WHERE start_atid = " +
                         std::to_string(form->customerAt()->atid().integerValue())),
                  1);
        EXPECT_EQ(reminderCount(pendingFor(form->customerAt()->atid().integerValue())), phone ? 0u : 1u);
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
