// The screens that open the activity editor find it by its class name, as the shipped program registers it: the
// customer screens' new action and their class operation of the profile's add button, the user history's open and
// cancel of a row, and a sale's link screen, whose temporary activity the editor hands back without writing it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerActivityEditTestSupport.h"
#include "DocumentsTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SlideMenu/SlideMenuView.h"
#include "TestContainer.h"
#include "documents/TransactionsLinkActivityViewController.h"
#include "records/Activity.h"
#include "records/Customer.h"
#include "ui/NavigationController.h"
#include "EditTableViewController/EditTableViewItem.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activityedittest;

// The topmost screen presented over the window's root; null when none is.
std::shared_ptr<ui::ViewController> topPresented(const std::shared_ptr<ui::ViewController>& anyScreen) {
    // The check for a loaded view comes first because asking for the view of an unloaded screen
    // would load it as a side effect. A null or unloaded screen simply has no window.
    auto window = anyScreen && anyScreen->isViewLoaded() ? anyScreen->view()->window() : nullptr;
    std::shared_ptr<ui::ViewController> top = window ? window->rootViewController() : nullptr;
    // The root itself does not count as presented, so a window without anything over it gives null
    // and not its root. Past this point at least one presented screen exists, and the loop walks
    // to the last of the chain.
    if (!top || !top->presentedViewController()) return nullptr;
    while (top->presentedViewController()) top = top->presentedViewController();
    return top;
}
// What the topmost modal container shows (inside its navigation), if any.
std::shared_ptr<ui::ViewController> containedOver(const std::shared_ptr<ui::ViewController>& anyScreen) {
    // The cast gives null both when nothing is presented and when the topmost screen is not a
    // modal container, so callers need only one check. A navigation controller inside is replaced
    // by its top screen; other content is returned as it is.
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(topPresented(anyScreen));
    std::shared_ptr<ui::ViewController> shown = container ? container->containerZOVViewController() : nullptr;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown)) shown = nav->topViewController();
    return shown;
}
// Closes the topmost presented screen, as its container's close does.
void closeTop(const std::shared_ptr<ui::ViewController>& anyScreen) {
    // The dismissal goes through the presenter, without animation. With nothing presented this
    // does nothing.
    if (auto top = topPresented(anyScreen))
        if (auto presenter = top->presentingViewController()) presenter->dismissViewControllerAnimated(false, {});
}

// The appointment screen of the agenda's second part, which this program lacks: a test puts a class in its place.
class AppointmentStandIn : public ZOVViewController, public CustomerAppointmentScreenInterface {
public:
    // The record is shared by all instances because the test does not get hold of the one the
    // lookup makes. It outlives them, so each case has to clear it first.
    static inline std::vector<std::string> asked;
    std::string code;
    void setListCustomer(const std::shared_ptr<Customer>&) override {}
    void setCustomerCode(const std::string& customerCode) override { code = customerCode; }
    void presentFromViewController(const std::shared_ptr<ui::ViewController>&) override {
        // Nothing is put on the screen; the call is only noted, so a test can tell that the
        // appointment path was taken without an editor or container appearing.
        asked.push_back("appointment " + code);
    }
    const ns::Class& objectClass() const override { return staticClass(); }
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerAppointmentScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<AppointmentStandIn>(); });
        return cls;
    }
};

class ActivityEditCallersTest : public ActivityEditTest {
protected:
    // The callers present the editor behind the progress indicator, which hops through a background queue first:
    // waits for the hop to come back, then lets the presentation run.
    void settlePresented(bool expected = true) {
        // An expected presentation is awaited for up to ten seconds on the main run loop. An
        // absent one has no event to wait for, so that case only settles before the caller looks.
        if (expected) {
            EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return containedOver(host) != nullptr; }, 10));
        }
        settle();
    }
};

// Three callers each have their own interface for the editor, but all three must resolve to one
// class. Both the registered name and the actual C++ type are compared, since either could be
// right without the other.
TEST_F(ActivityEditCallersTest, EveryCallersInterfaceFindsTheEditor) {
    auto customers = CustomerActivityEditScreenInterface::newActivityEditScreen();
    auto documents = TransactionsActivityEditScreenInterface::newActivityEditScreen();
    auto history = UserTransactionsActivityEditScreen::newActivityEditScreen();
    for (const auto& screen : {customers.screen, documents.screen, history.screen}) {
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->objectClass().name(), "CustomerActivityEditViewController");
        EXPECT_TRUE(std::dynamic_pointer_cast<CustomerActivityEditViewController>(screen));
    }
    EXPECT_TRUE(customers.interface && documents.interface && history.interface);
    // Here the class object itself is tested, not an instance: the customer screens call an
    // operation on the class, so the registered object must also implement that class interface.
    EXPECT_TRUE(dynamic_cast<const CustomerActivityEditScreenClass*>(
        ns::Class::named(CustomerActivityEditScreenInterface::kClassName)))
        << "the class answers the customer screens' class operation";
}

TEST_F(ActivityEditCallersTest, TheCustomerSearchsActionEntryOpensANewActivityOfItsGroup) {
    auto customer = Customer::initWithCustomer("C1");
    ASSERT_TRUE(customer);
    openHost();
    // As the search's row action does it.
    auto editor = CustomerActivityEditScreenInterface::newActivityEditScreen();
    ASSERT_TRUE(editor.interface);
    // The customer is handed over before the activity is created, and both come before the
    // presentation, so the form already has its activity when it appears.
    editor.interface->setListCustomer(customer);
    editor.interface->createActivityForCustomerCode("C1", CustomerActivityEditScreenInterface::kActionGroup);
    TopContainerViewController::presentVC(editor.screen, true, 2, host);
    settlePresented();
    auto form = std::dynamic_pointer_cast<CustomerActivityEditViewController>(containedOver(host));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->listCustomer(), customer);
    EXPECT_EQ(textOf(form->customerAt()->customer()), "C1");
    EXPECT_EQ(textOf(form->customerAt()->club()), "GOLD") << "the user's one club";
    std::vector<std::string> offered;
    for (const auto& activity : form->activitiesArray()) offered.push_back(textOf(activity->code()));
    EXPECT_EQ(offered, (std::vector<std::string>{"CALL", "SALE"})) << "every listed activity but appointments";
    EXPECT_TRUE(form->canChangeActivity());
}

TEST_F(ActivityEditCallersTest, TheProfilesAddButtonOpensTheEditorOrTheAppointmentScreenByTheTypesGroup) {
    auto customer = Customer::initWithCustomer("C1");
    openHost();
    const struct {
        const char* activity;
        bool appointmentClass;
        const char* opened;  // "editor", "appointment" or "nothing"
    } cases[] = {
        {"CALL", false, "editor"},
        {"APP", false, "nothing"},
        {"APP", true, "appointment"},
        {nullptr, false, "nothing"},
    };
    // The order matters, since a registration is not undone within the loop: the appointment case
    // without a class must run before the one with it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.activity ? c.activity : "no activity") + (c.appointmentClass ? " with" : ""));
        AppointmentStandIn::asked.clear();
        if (c.appointmentClass) AppointmentStandIn::staticClass().registerUnderItsName();
        auto entry = ModelDataPickerObject::create();
        // The menu entry carries a list of activities. With no code given the list stays empty,
        // and the add operation must then open nothing.
        ns::Array activities;
        if (c.activity) activities.push_back(ns::Value(Activity::cachedActivity(c.activity)));
        entry->setObject(ns::Value(activities));
        CustomerActivityEditScreenInterface::presentFromViewController(host, entry, customer);
        // Only the editor appears in a container, so only that case waits for one; the other
        // outcomes are judged after a plain settle.
        settlePresented(std::string(c.opened) == "editor");
        auto form = std::dynamic_pointer_cast<CustomerActivityEditViewController>(containedOver(host));
        EXPECT_EQ(form != nullptr, std::string(c.opened) == "editor");
        EXPECT_EQ(AppointmentStandIn::asked.size(), std::string(c.opened) == "appointment" ? 1u : 0u);
        if (form) {
            EXPECT_EQ(textOf(form->customerAt()->activity()), "CALL") << "the one call type of group 2";
            EXPECT_EQ(form->listCustomer(), customer);
            // The editor is closed before the next round, because the following search for a
            // container would otherwise find this form and report an editor that the new case did
            // not open.
            closeTop(host);
            settle();
        }
    }
}

// Both rounds use one stored activity. Opening runs first and must leave it uncancelled, as the
// second round changes the stored row for good.
TEST_F(ActivityEditCallersTest, TheHistoryOpensAnActivityAndCancelsIt) {
    auto saved = apptest::saveAt("C1", "CALL", "2026-03-09 09:00:00");
    openHost();
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "open");
        auto editor = UserTransactionsActivityEditScreen::newActivityEditScreen();
        ASSERT_TRUE(editor.interface);
        // A new record is read by key in each round, so changes the first form made in memory
        // cannot leak into the second. The form must then work on exactly this object.
        auto record = At::initWithAtid(saved->atid().integerValue(), textOf(saved->pda()));
        if (cancel)
            editor.interface->cancelActivityWithModel(record);
        else
            editor.interface->editActivityForModel(record);
        TopContainerViewController::presentVC(editor.screen, true, 2, host);
        settlePresented();
        auto form = std::dynamic_pointer_cast<CustomerActivityEditViewController>(containedOver(host));
        ASSERT_TRUE(form);
        EXPECT_EQ(form->customerAt(), record);
        EXPECT_EQ(form->isForCancelation(), cancel);
        EXPECT_EQ(form->isUpdateActionEnabled(), cancel) << "an edit waits for a change, a cancellation does not";
        EXPECT_EQ(form->titleKey(), cancel ? "labelActivityCancelTitle" : "labelActivityEditTitle");
        // Done is tapped in both rounds. An opened activity without changes stays at 0 in the
        // cancellation column, while the cancellation turns it to 1.
        form->didDoneButtonTapped(nullptr);
        settle();
        EXPECT_EQ(number("SELECT iscanceled FROM at WHERE atid = " + std::to_string(saved->atid().integerValue())),
                  cancel ? 1 : 0);
    }
}

// A sale's link screen over the documents' fixture (its store, items and customers).
class ActivityEditSaleLinkTest : public documentstest::DocumentsTest {
protected:
    // The documents' fixture comes first, since the rows below go into the database it prepares.
    // The user is saved last, once the club he belongs to exists.
    void SetUp() override {
        DocumentsTest::SetUp();
        documentstest::useScreenResources();
        testsupport::selectLanguage("en");
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('MSG', 'Message', 4, 3, 1, 1), ('SRV', 'Instant service', 3, 4, 1, 1);"
            "INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold', 1);"
            "INSERT INTO action (code, descr, fdateactive, tdateactive) VALUES "
            "('A1', 'Fitting', '2025-01-01 00:00:00', '2027-12-31 00:00:00');"
            "INSERT INTO action_per_club (action, club) VALUES ('A1', '*');"
            "INSERT INTO action_per_activity (action, activity) VALUES ('A1', '*')");
        apptest::saveUser("U1", ns::Value("GOLD"));
    }
    void TearDown() override {
        // The screens are taken down before the fixture beneath them, so they are gone while what
        // they use is still there.
        screens.TearDown();
        DocumentsTest::TearDown();
    }
    void settle() {
        // Three rounds are run because work done in one can queue more for the next, such as a
        // dismissal after a save. Together they move the test clock by 1.5 seconds. The window is
        // checked because it may not be open yet.
        for (int i = 0; i < 3; ++i) {
            clock->advance(0.5);
            screens.pump();
            if (screens.window) screens.window->layoutIfNeeded();
        }
    }
    testsupport::ScreenWindow screens{"agenda-activity-editor"};
};

TEST_F(ActivityEditSaleLinkTest, ATemporaryActivityWritesNothingAndReachesTheSalesLinks) {
    // The sale must exist before the link screen is made, as the screen works on this engine and
    // the chosen activity has to end up in it.
    auto engine = newEngine();
    engine->createTransactionWithDocCode(documentstest::kSale, customer(documentstest::kCustomer));
    auto links = TransactionsLinkActivityViewController::newViewController();
    links->setTranObject(engine);
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    screens.showInWindow(ZOVNavigationController::createWithRoot(links));
    settle();
    ASSERT_TRUE(links->addMenuView());
    // The add button is triggered through the menu's delegate method with an entry of the matching
    // code, which is the only part of the entry set here.
    auto add = ModelDataPickerObject::create();
    add->setCode(TransactionsLinkActivityViewController::kAddButtonAction);
    links->slideMenuViewDidSelectMenuObject(*links->addMenuView(), add);
    settle();
    auto form = std::dynamic_pointer_cast<CustomerActivityEditViewController>(containedOver(links));
    ASSERT_TRUE(form) << "the add button opens the editor";
    EXPECT_FALSE(form->isUpdatable());
    EXPECT_EQ(textOf(form->customerAt()->customer()), documentstest::kCustomer);
    std::vector<std::string> offered;
    for (const auto& activity : form->activitiesArray()) offered.push_back(textOf(activity->code()));
    // The rows were inserted as MSG and then SRV, so the expected order can only come from
    // sorting: "Instant service" precedes "Message".
    EXPECT_EQ(offered, (std::vector<std::string>{"SRV", "MSG"})) << "groups 3 and 4, by description";
    // The count is taken while the form is open and before Done, so anything the editor itself
    // writes on Done shows as a difference.
    const long long before = apptest::rawScalar("SELECT count(*) FROM at");
    auto pick = form->getItemForColumn("activity", form->customerAt());
    ASSERT_TRUE(pick && pick->listArray());
    // A choice is handed to the item as a list, even when it holds a single entry.
    pick->applyColumnValueAndRefreshDisplayValue(ns::Value(ns::Array{pick->listArray()->front()}), true);
    form->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM at"), before) << "the sale saves it, not the editor";
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM at_log"), 0);
    ASSERT_EQ(links->selectedActivitiesMutableArray().size(), 1u);
    // The link screen must hold the form's own object, not a copy, and that object still counts as
    // new because it was not stored. The engine's list is optional, so an absent one is read as
    // empty and fails the size check cleanly.
    EXPECT_EQ(links->selectedActivitiesMutableArray().front(), form->customerAt());
    EXPECT_TRUE(form->customerAt()->isNew());
    EXPECT_EQ(engine->atModelsArray().value_or(std::vector<std::shared_ptr<At>>{}).size(), 1u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
