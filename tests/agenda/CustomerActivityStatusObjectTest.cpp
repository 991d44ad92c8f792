// The activity status model: for appointments, activities and campaign rows, the status and its title, image and
// colour, the contact way, whether the status may be changed and the status choices, flat or by contact way on a
// phone and a tablet; the titles a campaign gives; and what a choice opens (the activity editor completing or
// cancelling, the appointment screen, the loyalty exchange), on real database files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActivityStatusTestSupport.h"
#include "ScreenForms.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "agenda/appointments/CustomerAppointmentViewController.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ui/NavigationController.h"
#include "loyalty/TransactionExchangeObject.h"
#include "records/Store.h"
#include "ui/Device.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activitystatustest;
using Status = CustomerActivityStatusObject;

// Adds only a database name of its own to the base fixture. The tests make a record, load it into
// a status object, set the campaign actions where there are any, and then read the status and
// choices or select a choice and look at what opens.
class CustomerActivityStatusObjectTest : public ActivityRecordsTest {
protected:
    CustomerActivityStatusObjectTest() : ActivityRecordsTest("agenda-activity-status") {}
};

// A custom activity as the appointment query gives it: pending until it has a finish link.
std::shared_ptr<At> customActivity(long long atid, bool withAppointment, bool finished) {
    // The custom flag changes how the status is found: a plain activity counts as completed at
    // once, a custom one only when it has a finish link. The link is just a number here, for
    // example 1010 for activity 10. No activity with that atid is created, so its presence alone
    // decides.
    auto at = activity({atid});
    at->setIsCustomAt(ns::Value(1));
    if (withAppointment) at->setAgd_codeid(ns::Value(atid));
    if (finished) at->setFinish_atid(ns::Value(atid + 1000));
    return at;
}

TEST_F(CustomerActivityStatusObjectTest, EachRecordKindAndStatusGivesItsLookChoicesAndInteraction) {
    // The arguments are the activity, the status the action leads to and the contact way. Both
    // actions share way 1, which is the case where tablet and phone differ: the tablet lists the
    // two actions directly, the phone shows one "labelCall" entry that leads to them.
    const auto actionsOfOneWay =
        std::vector<std::shared_ptr<CampaignActivity>>{campaignAction("CALL", 1, 1), campaignAction("VISIT", 3, 1)};
    // The action of way 3 stands before the one of way 1, yet the expected level is 1, 3. The
    // contact ways are thus listed by their code and not in the order of the actions.
    const auto actionsOfTwoWays =
        std::vector<std::shared_ptr<CampaignActivity>>{campaignAction("CALL", 1, 3), campaignAction("VISIT", 3, 1)};
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ns::Object>(long long id)> make;
        std::vector<std::shared_ptr<CampaignActivity>> actions;
        // Empty means that the record gives no status at all. That differs from 0, a campaign
        // row's "no status" value, which has a title, an image and choices of its own.
        std::optional<std::int64_t> status;
        std::string title, image, colour;
        std::optional<std::int64_t> group;
        bool interaction;
        std::optional<std::int64_t> contactWay;  // the contact-way entry shown beside the status
        // An absent list and an empty one are different results. A canceled appointment has a list
        // without choices, while a record without a status has no list.
        std::optional<std::vector<std::string>> tabletChoices, phoneChoices;
        // Absent for appointments and activities, which have no contact-way level. For campaign
        // rows it is empty when the actions are listed flat and holds the way codes when they are
        // grouped.
        std::optional<std::vector<std::int64_t>> tabletLevel, phoneLevel;  // the contact-way level
    };
    using Texts = std::vector<std::string>;
    using Codes = std::vector<std::int64_t>;
    const Texts appointmentChoices{"labelActionComplete", "buttonCancel"};
    // The initialisers are positional, in the order of the fields of Case. In the optional fields
    // a bare {} means no value, while Texts{} or Codes{} is a list that exists and is empty, so
    // swapping one for the other changes what is expected.
    const Case cases[] = {
        {"pending appointment",
         [](long long id) { return appointment(id); },
         {},
         2,
         "labelPending",
         "statusPendingImageView",
         "statusPendingBackgroundColor",
         95,
         true,
         {},
         appointmentChoices,
         appointmentChoices,
         {},
         {}},
        {"completed appointment, reached by a call",
         [](long long id) { return appointment(id, 0, true, 1); },
         {},
         1,
         "labelCompleted",
         "completedImageView",
         "statusCompletedBackgroundColor",
         1,
         true,
         1,
         Texts{"labelActionUndoCompletion"},
         Texts{"labelActionUndoCompletion"},
         {},
         {}},
        {"canceled appointment",
         [](long long id) { return appointment(id, 1); },
         {},
         3,
         "labelCanceled",
         "canceledImageView",
         "statusCanceledBackgroundColor",
         1,
         false,
         {},
         Texts{},
         Texts{},
         {},
         {}},
        {"appointment without its start",
         [](long long id) { return appointment(id, 0, false, {}, "C1", false); },
         {},
         Status::kStatusNoStart,
         "",
         "",
         "",
         {},
         true,
         {},
         Texts{},
         Texts{},
         {},
         {}},
        {"plain activity of this store",
         [](long long id) {
             // The store is left at its default, this store, so the activity allows interaction.
             // Compare the same activity made for S2 below.
             return activity({id, "SALE"});
         },
         {},
         1,
         "labelCompleted",
         "completedImageView",
         "statusCompletedBackgroundColor",
         1,
         true,
         {},
         Texts{"buttonCancel"},
         Texts{"buttonCancel"},
         {},
         {}},
        {"call of this store, by SMS",
         [](long long id) {
             // Not canceled, reached by contact way 2. A call is titled "labelActionContacted"
             // where other activities say "labelCompleted", although the status is 1 for both.
             return activity({id, "CALL", "S1", 0, 2});
         },
         {},
         1,
         "labelActionContacted",
         "completedImageView",
         "statusCompletedBackgroundColor",
         1,
         true,
         2,
         Texts{"buttonCancel"},
         Texts{"buttonCancel"},
         {},
         {}},
        {"activity of another store",
         [](long long id) {
             // Another store's activity switches interaction off but still lists the cancel
             // choice. The two answers are separate, so a caller has to ask for both.
             return activity({id, "SALE", "S2"});
         },
         {},
         1,
         "labelCompleted",
         "completedImageView",
         "statusCompletedBackgroundColor",
         1,
         false,
         {},
         Texts{"buttonCancel"},
         Texts{"buttonCancel"},
         {},
         {}},
        {"canceled activity, by e-mail",
         [](long long id) {
             // The fourth value cancels the activity and the fifth is its contact way. The way is
             // still reported after the cancellation, while the choices become an empty list.
             return activity({id, "SALE", "S1", 1, 3});
         },
         {},
         3,
         "labelCanceled",
         "canceledImageView",
         "statusCanceledBackgroundColor",
         1,
         false,
         3,
         Texts{},
         Texts{},
         {},
         {}},
        {"custom activity without appointment code",
         [](long long id) { return customActivity(id, false, false); },
         {},
         2,
         "labelPending",
         "statusPendingImageView",
         "statusPendingBackgroundColor",
         95,
         false,
         {},
         appointmentChoices,
         appointmentChoices,
         {},
         {}},
        {"completed custom activity of an appointment",
         [](long long id) { return customActivity(id, true, true); },
         {},
         1,
         "labelCompleted",
         "completedImageView",
         "statusCompletedBackgroundColor",
         1,
         true,
         {},
         Texts{"labelActionUndoCompletion"},
         Texts{"labelActionUndoCompletion"},
         {},
         {}},
        {"campaign row without status, actions of one contact way",
         [](long long) { return campaignRow(0); },
         actionsOfOneWay,
         0,
         "labelNoStatus",
         "statusEmptyImageView",
         "statusEmptyBackgroundColor",
         95,
         true,
         {},
         Texts{"Call", "Store visit"},
         Texts{"labelCall"},
         Codes{},
         Codes{1}},
        {"contacted campaign row, by e-mail", [](long long) { return campaignRow(1, 3); }, actionsOfOneWay, 1,
         "labelCompleted", "completedImageView", "statusCompletedBackgroundColor", 1, false, 3,
         Texts{"Call", "Store visit"}, Texts{"labelCall"}, Codes{}, Codes{1}},
        {"rejected campaign row",
         [](long long) { return campaignRow(3); },
         actionsOfOneWay,
         3,
         "labelRejected",
         "canceledImageView",
         "statusCanceledBackgroundColor",
         1,
         false,
         {},
         Texts{"Call", "Store visit"},
         Texts{"labelCall"},
         Codes{},
         Codes{1}},
        {"pending campaign row, actions of two contact ways",
         [](long long) { return campaignRow(2); },
         actionsOfTwoWays,
         2,
         "labelPending",
         "statusPendingImageView",
         "statusPendingBackgroundColor",
         95,
         true,
         {},
         Texts{"labelCall", "labelEmail"},
         Texts{"labelCall", "labelEmail"},
         Codes{1, 3},
         Codes{1, 3}},
        {"campaign row whose status is empty",
         [](long long) { return campaignRow(std::nullopt, 1); },
         actionsOfOneWay,
         {},
         "",
         "",
         "",
         {},
         true,
         {},
         {},
         {},
         {},
         {}},
        {"no record",
         [](long long) { return std::shared_ptr<ns::Object>(); },
         {},
         {},
         "",
         "",
         "",
         {},
         true,
         {},
         {},
         {},
         {},
         {}},
        {"a record of another kind",
         [](long long) { return Store::getCachedStore("S1"); },
         {},
         {},
         "",
         "",
         "",
         {},
         true,
         {},
         {},
         {},
         {},
         {}},
    };
    // Each case takes the next id, including those that ignore it, so no two records share an
    // atid.
    long long id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = c.make(id++);
        // The same record is checked on both devices with a new status object each time, so
        // choices built for one layout cannot be reused for the other.
        for (bool phone : {false, true}) {
            SCOPED_TRACE(phone ? "phone" : "tablet");
            // The device is set before the object is loaded and read, because the choices for
            // campaign rows depend on it.
            useDevice(phone);
            auto status = std::make_shared<Status>();
            status->loadWithModel(model);
            status->setCampaignActivityArray(c.actions);
            EXPECT_EQ(status->statusCode(), c.status);
            // The static form returns a plain number and gives 0 for a missing status. It cannot
            // tell "no record" from a campaign row with status 0; statusCode() can.
            EXPECT_EQ(Status::getCurrentStatusForModel(model), c.status.value_or(0));
            auto current = status->getCurrentStatusPickerObject();
            // The current entry exists exactly when there is a status. An appointment without its
            // start has one too, with the code kStatusNoStart and empty texts.
            ASSERT_EQ(current != nullptr, c.status.has_value());
            if (current) {
                EXPECT_EQ(current->codeid(), c.status);
                EXPECT_EQ(current->translationKey(), c.title);
                EXPECT_EQ(current->imageName(), c.image);
                EXPECT_EQ(current->imageBundlePath(), c.group);
                EXPECT_EQ(current->imageTintColorName(), c.colour);
                EXPECT_EQ(current->labelTextColorName(), "userAgendaSelectedTextColor");
            }
            // Here a missing colour is no value at all, whereas the entry of the appointment
            // without a start holds an empty name.
            EXPECT_EQ(Status::getCurrentStatusColorNameForModel(model),
                      c.colour.empty() ? std::nullopt : std::optional<std::string>(c.colour));
            EXPECT_EQ(status->shouldAllowUserInteraction(), c.interaction);
            auto way = status->getCurrentContactWayPickerObject();
            ASSERT_EQ(way != nullptr, c.contactWay.has_value());
            if (way) {
                EXPECT_EQ(way->codeid(), c.contactWay);
                // The way beside the status has one tint whichever way it is. The ways offered as
                // choices have their own, such as "contactWayCallImageColor" for a call.
                EXPECT_EQ(way->imageTintColorName(), "contactWayCompletedImageColor");
                EXPECT_EQ(way->imageBundlePath(), std::optional<std::int64_t>(95));
            }
            const auto& wantChoices = phone ? c.phoneChoices : c.tabletChoices;
            const auto& choices = status->statusActionPickerArray();
            // Presence is asserted first, because the comparison below reads both lists.
            ASSERT_EQ(choices.has_value(), wantChoices.has_value());
            if (choices) {
                EXPECT_EQ(textsOf(*choices), *wantChoices);
            }
            const auto& wantLevel = phone ? c.phoneLevel : c.tabletLevel;
            const auto& level = status->contactWayPickerArray();
            ASSERT_EQ(level.has_value(), wantLevel.has_value());
            if (level) {
                EXPECT_EQ(codesOf(*level), *wantLevel);
            }
        }
    }
    // The loop ends on the phone, and the current device is shared, so the tablet is set again for
    // the tests that follow.
    useDevice(false);
}

TEST_F(CustomerActivityStatusObjectTest, ChoicesCarryTheirCodesLooksAndSecondLevel) {
    auto pending = appointment(1);
    auto status = std::make_shared<Status>();
    status->loadWithModel(pending);
    const auto& choices = *status->statusActionPickerArray();
    // Codes 1 and 3 are also the statuses the choices lead to, completed and canceled. The undo
    // choice further down has code 4, which is none of the statuses above.
    ASSERT_EQ(codesOf(choices), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(choices[0]->imageName(), "completedImageView");
    EXPECT_EQ(choices[0]->imageBundlePath(), std::optional<std::int64_t>(1));
    EXPECT_EQ(choices[1]->imageTintColorName(), "statusCanceledBackgroundColor");

    auto done = appointment(2, 0, true);
    // The same status object is loaded with a completed appointment: its choices change from 1 and
    // 3 to the single 4.
    status->loadWithModel(done);
    const auto& undo = *status->statusActionPickerArray();
    ASSERT_EQ(codesOf(undo), std::vector<std::int64_t>{4});
    EXPECT_EQ(undo[0]->imageName(), "statusUndoCompletionImageView");
    EXPECT_EQ(undo[0]->imageBundlePath(), std::optional<std::int64_t>(95));
    EXPECT_EQ(undo[0]->imageTintColorName(), "statusUndoCompletionBackgroundColor");

    // A campaign's contact way opens its actions as a second level: the entries of the actions of that way, in the
    // campaign's order, each with the action as its object; an action without a contact way is offered directly.
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    // Two actions share contact way 1 and one has none. The phone layout is needed for this: with
    // a single way in use, a tablet would list the actions flat and there would be no second level
    // to check.
    auto call = campaignAction("CALL", 1, 1);
    auto gift = campaignAction("GIFT", 2, 1);
    auto loose = campaignAction("VISIT", 3, std::nullopt);
    auto row = campaignRow(0);
    status->loadWithModel(row);
    // The loose action stands between the two calls, so the list shows that the gift joins the
    // call's group although the two are not neighbours.
    status->setCampaignActivityArray({call, loose, gift});
    const auto& ways = *status->statusActionPickerArray();
    // The codes in this list have two meanings. The 1 is a contact way, while the 3 is the new
    // status of the loose action and not the e-mail way, which has the code 3 as well. The entry's
    // object tells them apart: an array for a way, the campaign action itself for a direct choice.
    ASSERT_EQ(codesOf(ways), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(ways[0]->translationKey(), "labelCall");
    EXPECT_EQ(ways[0]->imageName(), "contactWayCall");
    EXPECT_EQ(ways[0]->imageTintColorName(), "contactWayCallImageColor");
    EXPECT_EQ(ways[0]->labelTextColorName(), "contactWayFontColor");
    ASSERT_TRUE(ways[0]->object().isArray());
    const ns::Array& second = ways[0]->object().array();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].objectAs<ModelDataPickerObject>()->object().objectAs<CampaignActivity>(), call);
    EXPECT_EQ(second[1].objectAs<ModelDataPickerObject>()->descr(), "Gift exchange");
    // The image of a second-level entry follows the status its action leads to: the gift was made
    // with 2, so it shows the pending image.
    EXPECT_EQ(second[1].objectAs<ModelDataPickerObject>()->imageName(), "statusPendingImageView");
    EXPECT_EQ(ways[1]->object().objectAs<CampaignActivity>(), loose);
    EXPECT_EQ(ways[1]->descr(), "Store visit");
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
}

TEST_F(CustomerActivityStatusObjectTest, ChoicesAreRebuiltWhenTheStatusOrTheActionsChange) {
    auto row = campaignRow(0);
    auto status = std::make_shared<Status>();
    status->loadWithModel(row);
    // One action means one choice, and on a tablet no contact-way level is built, so that list is
    // present but empty.
    status->setCampaignActivityArray({campaignAction("CALL", 1, 1)});
    ASSERT_EQ(status->statusActionPickerArray()->size(), 1u);
    EXPECT_EQ(status->contactWayPickerArray()->size(), 0u);
    // Setting the actions again must drop the choices built from the earlier list. With ways 1 and
    // 2 in use the choices are grouped, and both lists hold the way codes.
    status->setCampaignActivityArray({campaignAction("CALL", 1, 1), campaignAction("VISIT", 3, 2)});
    EXPECT_EQ(codesOf(*status->statusActionPickerArray()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(codesOf(*status->contactWayPickerArray()), (std::vector<std::int64_t>{1, 2}));
    // The campaign screens refresh the status after the row changed: the cached choices go with the old status.
    row->setStatus(ns::Value());
    // Changing the row does not by itself tell the status object, so the screen has to call
    // refreshStatus. With the status emptied, both lists become absent and not merely empty.
    status->refreshStatus();
    EXPECT_FALSE(status->statusCode());
    EXPECT_FALSE(status->statusActionPickerArray());
    EXPECT_FALSE(status->contactWayPickerArray());
    // A record released by its screen leaves the object unbound at the next refresh.
    row.reset();
    // The test held the last owning pointer to the row. The status object does not keep its record
    // alive, so whoever loads a record has to hold it for as long as the status is shown.
    status->refreshStatus();
    EXPECT_FALSE(status->mainModel());
    EXPECT_FALSE(status->getCurrentStatusPickerObject());
}

TEST_F(CustomerActivityStatusObjectTest, CampaignTitlesReplaceTheDefaultsUntilAnEmptyListRestoresThem) {
    auto row = campaignRow(3);
    auto status = std::make_shared<Status>();
    status->loadWithModel(row);
    EXPECT_EQ(status->getCurrentStatusPickerObject()->translationKey(), "labelRejected");
    // The titles are keyed by status code, not by kind of record. That is why the entry for 1,
    // which this row with status 3 does not use, names the completed appointment loaded next.
    status->applyStatusTitleDictionary(Status::CodeDictionary{{3, "Not interested"}, {1, "Booked"}});
    EXPECT_FALSE(status->useDefaultStatusTitles());
    EXPECT_EQ(status->getCurrentStatusPickerObject()->translationKey(), "Not interested");
    // Applied titles survive loading another record; default titles are worked out for each record.
    auto done = appointment(1, 0, true);
    // The status object keeps the titles of the campaign when it changes from a campaign row to an
    // appointment. An object used for other records has to be given an empty list first.
    status->loadWithModel(done);
    EXPECT_EQ(status->getCurrentStatusPickerObject()->translationKey(), "Booked");
    status->applyStatusTitleDictionary(Status::CodeDictionary{});
    EXPECT_TRUE(status->useDefaultStatusTitles());
    EXPECT_EQ(status->getCurrentStatusPickerObject()->translationKey(), "labelCompleted");
    // Status 3 is "labelRejected" for a campaign row and "labelCanceled" for an appointment.
    // Default titles therefore have to be chosen again at each load; keeping the previous ones
    // would name the wrong thing.
    status->loadWithModel(row);
    EXPECT_EQ(status->getCurrentStatusPickerObject()->translationKey(), "labelRejected");
    // No dictionary works like an empty one: the defaults stay in use, and the canceled
    // appointment gets its own title and not the campaign row's.
    status->applyStatusTitleDictionary(std::nullopt);
    auto canceled = appointment(2, 1);
    status->loadWithModel(canceled);
    EXPECT_EQ(status->getCurrentStatusPickerObject()->translationKey(), "labelCanceled");
}

TEST_F(CustomerActivityStatusObjectTest, ACampaignActionOfTheAppointmentGroupOpensTheAppointmentScreen) {
    auto host = showHost(testsupport::kScreenForms[1]);
    auto row = campaignRow(0);
    auto status = std::make_shared<Status>();
    status->setZovViewController(host);
    status->loadWithModel(row);
    // The appointment group wins over the action's new status, here a cancellation.
    status->setCampaignActivityArray({campaignAction("APP", 3, std::nullopt)});
    // The action has no contact way, so it is offered directly and front() is the action itself.
    status->didSelectStatusPickerObject(status->statusActionPickerArray()->front());
    screens.pump();
    // The log shows the order in which the screen is prepared: the campaign row, then the action,
    // then the presentation. The logging screen is not put on the host, so the next check finds
    // nothing presented.
    EXPECT_EQ(appointmentLog(), (std::vector<std::string>{"campaign 7", "action APP", "present"}));
    EXPECT_FALSE(host->presentedViewController());

    // The program's own appointment screen takes the campaign route, with the row and the campaign action.
    appointmentLog().clear();
    // Puts back the saved class registrations, so the same choice now creates the program's own
    // appointment screen in place of the logging one.
    ns::Class::restoreRegistrations(withoutStandIn);
    status->didSelectStatusPickerObject(status->statusActionPickerArray()->front());
    std::shared_ptr<CustomerAppointmentViewController> opened;
    // The controller becomes reachable in stages: the host presents the container, the container
    // holds a controller, and that may be a navigation controller with the screen on top. Each
    // pass walks the chain again, and a cast of a null pointer just gives null, so an unfinished
    // step only means another pass.
    EXPECT_TRUE(ns::RunLoop::main().runUntil(
        [&] {
            screens.pump();
            auto container = std::dynamic_pointer_cast<TopContainerViewController>(host->presentedViewController());
            auto shown = container ? container->containerZOVViewController() : nullptr;
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
            opened = std::dynamic_pointer_cast<CustomerAppointmentViewController>(shown);
            return opened != nullptr;
        },
        10));
    EXPECT_TRUE(appointmentLog().empty()) << "not the stand-in";
    ASSERT_TRUE(opened);
    // Compared by pointer: the screen works on the row that the status object was loaded with.
    EXPECT_EQ(opened->campaignModel(), row);
    ASSERT_TRUE(opened->campaignActivity());
    EXPECT_EQ(textOf(opened->campaignActivity()->activity()), "APP");
}

TEST_F(CustomerActivityStatusObjectTest, ChoicesOfAppointmentsAndActivitiesOpenTheEditorOnTheirRecord) {
    auto host = showHost(testsupport::kScreenForms[1]);
    auto pending = appointment(1);
    auto done = appointment(2, 0, true);
    auto plain = activity({3, "SALE"});
    // What the editor was told: a new follow-up completing the appointment, the cancellation of the appointment
    // or activity, or (the appointment being completed) the cancellation of its completion.
    const struct {
        // Both flags are set for undoing a completion: it is a cancellation, but of the finish and
        // not of the appointment. Cancelling a pending appointment sets only isForCancelation, and
        // completing one opens the editor on a new activity with neither flag.
        const char* name;
        std::shared_ptr<NEBOrmModel> model;
        std::int64_t choice;
        bool isNew, isForCancelation, isCompletion;
    } cases[] = {
        {"complete a pending appointment", pending, 1, true, false, false},
        {"cancel a pending appointment", pending, 3, false, true, false},
        {"undo a completion", done, 4, false, true, true},
        {"cancel an activity", plain, 3, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = std::make_shared<Status>();
        status->setZovViewController(host);
        status->loadWithModel(c.model);
        ModelDataPickerObject::Ptr chosen;
        // The choice is found by its code and not by its position, because the lists differ: 1 and
        // 3 for a pending appointment, 4 for a completed one, 3 for an activity.
        for (const auto& e : *status->statusActionPickerArray())
            if (e->codeid() == c.choice) chosen = e;
        ASSERT_TRUE(chosen);
        status->didSelectStatusPickerObject(chosen);
        waitForPresented(host);
        auto editor = std::dynamic_pointer_cast<CustomerActivityEditViewController>(presentedInContainer(host));
        ASSERT_TRUE(editor) << "the editor opens in the modal container";
        EXPECT_EQ(editor->isNew(), c.isNew);
        EXPECT_EQ(editor->isForCancelation(), c.isForCancelation);
        EXPECT_EQ(editor->isCompletion(), c.isCompletion);
        // For an appointment the editor holds the appointment, compared by its codeid. For an
        // activity there is none, and the activity being edited is checked instead.
        if (auto agd = std::dynamic_pointer_cast<Agd>(c.model)) {
            ASSERT_TRUE(editor->holdsCustomerAgd());
            EXPECT_EQ(editor->customerAgd()->codeid(), agd->codeid());
            if (c.isNew) {
                // For appointment 1 the new activity's relatid is 1, the atid of its start.
                EXPECT_EQ(editor->customerAt()->relatid(), agd->start_atid()) << "a follow-up of the start";
            }
        } else {
            EXPECT_EQ(editor->customerAt()->atid(), c.model->valueForKey("atid"));
        }
        // The editor is closed without saving, so the appointment stays pending and the second
        // case can still cancel it. The host must also be free before the next editor is
        // presented.
        closeContainer(host);
        screens.pump();
    }
    // A campaign action of any other kind: the editor makes the activity of the row and the action.
    auto row = campaignRow(0);
    auto campaign = std::make_shared<Status>();
    campaign->setZovViewController(host);
    campaign->loadWithModel(row);
    // The list is flat here, so front() is the action itself. In the phone layout the first entry
    // would be the contact way, whose object is an array of actions.
    campaign->setCampaignActivityArray({campaignAction("CALL", 1, 1)});
    campaign->didSelectStatusPickerObject(campaign->statusActionPickerArray()->front());
    waitForPresented(host);
    auto editor = std::dynamic_pointer_cast<CustomerActivityEditViewController>(presentedInContainer(host));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->campaignModel(), row);
    // The editor received no activity to open. It made one from the campaign row and took its type
    // from the chosen action.
    EXPECT_EQ(textOf(editor->customerAt()->activity()), "CALL");
    closeContainer(host);
    screens.pump();

    // No screen to present from: the choice is ignored.
    auto status = std::make_shared<Status>();
    // No view controller was set on this object. The choice completes a pending appointment, which
    // opened the editor when there was a host.
    status->loadWithModel(pending);
    status->didSelectStatusPickerObject(status->statusActionPickerArray()->front());
    screens.pump();
    EXPECT_FALSE(host->presentedViewController());
    // The log is empty for the whole test: none of these choices goes through the appointment
    // screen.
    EXPECT_TRUE(appointmentLog().empty());
}

TEST_F(CustomerActivityStatusObjectTest, AGiftExchangeActionOpensTheExchangeOnTabletsOnly) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto host = showHost(form);
        auto row = campaignRow(0);
        auto status = std::make_shared<Status>();
        status->setZovViewController(host);
        status->loadWithModel(row);
        // Without a contact way the action is a direct choice in both layouts, so front() selects
        // the gift exchange on the phone as well as on the tablet.
        status->setCampaignActivityArray({campaignAction("GIFT", 1, std::nullopt)});
        status->didSelectStatusPickerObject(status->statusActionPickerArray()->front());
        // Pumped before the phone check, so that a screen presented with a delay would be noticed.
        screens.pump();
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_FALSE(host->presentedViewController()) << "the exchange has no phone layout";
            continue;
        }
        waitForPresented(host);
        // The exchange screen is found through its interface, so the test does not depend on the
        // concrete controller class.
        auto exchange = LoyaltyExchangeScreenInterface::of(presentedInContainer(host));
        ASSERT_TRUE(exchange) << "the exchange screen opens in the modal container";
        auto model = std::dynamic_pointer_cast<TransactionExchangeObject>(exchange->getExchangeObject());
        ASSERT_TRUE(model);
        // The exchange must know both the row and the action, since it later asks for the activity
        // records that belong to them.
        EXPECT_EQ(model->campaignModel(), row);
        EXPECT_EQ(textOf(model->campaignActivity()->valueForKey("activity")), "GIFT");
        closeContainer(host);
        screens.pump();
    }
}

TEST_F(CustomerActivityStatusObjectTest, TheExchangeGetsTheRecordsToSaveFromAHiddenEditor) {
    auto row = campaignRow(0);
    auto action = campaignAction("GIFT", 1, 2);
    auto exchange = std::make_shared<TransactionExchangeObject>();
    auto status = std::make_shared<Status>();
    // The status object is never loaded with a record in this test. It acts only as the delegate
    // and takes the row and the action from the exchange that asks it.
    exchange->addDelegate(status);
    // Without a campaign row the status object has nothing to give.
    EXPECT_FALSE(status->transactionExchangeObjectGetCampaignActivityModels(*exchange));
    // From here on the exchange has a campaign row and an action, so its request to the delegate
    // returns records where it returned nothing before.
    exchange->loadCustomer(nullptr, {}, row, action);
    auto models = exchange->getActivityModelsArray();
    ASSERT_TRUE(models);
    std::shared_ptr<At> at;
    bool hasRow = false;
    // The list mixes record types. The new activity is recognised by its type and the campaign row
    // by its pointer, so the test does not depend on their order.
    for (const auto& m : *models) {
        if (auto a = std::dynamic_pointer_cast<At>(m)) at = a;
        if (m == row) hasRow = true;
    }
    ASSERT_TRUE(at) << "the new activity of the campaign row";
    EXPECT_TRUE(hasRow);
    EXPECT_EQ(textOf(at->activity()), "GIFT");
    // Without this link the activity could not be traced to the document that the exchange writes.
    EXPECT_EQ(at->map_gt(), exchange->getMap()) << "the exchange links the activity to its document";
    // The records are only handed over, and storing them is left to the exchange. A row in the
    // table at this point would mean that the hidden editor had saved the activity itself.
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM at"), 0) << "nothing is saved by the hidden editor";
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
