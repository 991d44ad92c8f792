// The customer's activities page: one card per active activity group from the page menu (appointments also through
// call appointments), the add menu of the customer's actions that selects the entry's section before the activity
// editor opens, no adding from the agenda; the group card's expandable rows and its reloads; the page in both skins on
// a phone and a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "CustomerPageTestSupport.h"
#include "CustomerSearchTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/profile/ActivityRowInterface.h"
#include "customers/profile/CustomerProfileActivityCollectionViewCell.h"
#include "customers/profile/CustomerProfileActivityViewController.h"
#include "ns/NotificationCenter.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

using Page = CustomerProfileActivityViewController;
using Card = CustomerProfileActivityCollectionViewCell;

// The agenda's activity row stands behind its nib: the card reaches it through ActivityRowInterface only. This one
// shows the activity's notes and start in its main area and keeps what the card asked of it.
class ActivityRowStandIn : public ResizableTableViewCell, public ActivityRowInterface {
public:
    using ResizableTableViewCell::ResizableTableViewCell;
    // Sets the flag that the header test reads. The label is null in a row made without build(),
    // hence the check here and in the other label uses.
    void loadAsHeader() override {
        header = true;
        if (m_label) m_label->setText("Activities");
    }
    // The activity is kept for mainViewHeightFitting, which reads its notes. A row measured before
    // it is loaded has none and gets the plain height.
    void loadWithAt(const std::shared_ptr<At>& activity) override {
        shown = activity;
        if (m_label) m_label->setText(activity ? textOf(activity->notes()) : std::string());
    }
    std::shared_ptr<ZOVView> mainView() const override { return m_main; }
    // Records the height without touching the 50-point constraint, so tests compare what the card
    // asked for rather than a laid-out main area.
    void setMainViewHeight(double height) override { mainViewHeight = height; }
    // Notes longer than a line need a taller main area (as a long action does on a phone).
    double mainViewHeightFitting(double width, double height) override {
        askedWidth = width;
        // The length is counted in bytes. With a usual height of 50, "Wants a call back" (17)
        // stays at 50, while notes of 54 bytes give 50 + 24 = 74.
        return shown && textOf(shown->notes()).size() > kNotesOfOneLine ? height + kMoreLines : height;
    }
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen) override { this->screen = screen; }
    std::string text() const { return m_label ? m_label->text() : std::string(); }

    // Registered as the nib's builder, so each load gets a new row. The owner argument is ignored.
    // The main area is pinned to the top with a fixed height and has no bottom constraint, so the
    // same row fits both a closed and an expanded height.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto row = ui::View::create<ActivityRowStandIn>(ui::Rect(0, 0, 600, 150));
        row->m_main = ui::View::create<ZOVView>();
        row->m_label = ui::View::create<ZOVLabel>();
        // Without this, the views' frames would become constraints of their own and conflict with
        // the ones activated below.
        row->m_main->setTranslatesAutoresizingMaskIntoConstraints(false);
        row->m_label->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Both views must be in the row's hierarchy before the constraints are activated, because
        // a constraint needs a common ancestor for its two views.
        row->contentView()->addSubview(row->m_main);
        row->m_main->addSubview(row->m_label);
        const auto& content = row->contentView();
        // The trailing constraints name the outer view first, so their constants stay positive.
        // The label's one is an inequality: a short text keeps its natural width and a long one
        // stops 12 points before the edge.
        ui::LayoutConstraint::activateConstraints({
            row->m_main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            row->m_main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(row->m_main->trailingAnchor()),
            row->m_main->heightAnchor().constraintEqualToConstant(50),
            row->m_label->leadingAnchor().constraintEqualToAnchor(row->m_main->leadingAnchor(), 12),
            row->m_label->centerYAnchor().constraintEqualToAnchor(row->m_main->centerYAnchor()),
            row->m_main->trailingAnchor().constraintGreaterThanOrEqualToAnchor(row->m_label->trailingAnchor(), 12),
        });
        return {row};
    }

    static constexpr std::size_t kNotesOfOneLine = 30;
    // Tests add this to the closed and to the expanded height to get the values they expect for a
    // long row.
    static constexpr double kMoreLines = 24;
    // The width the row was last measured at; shared, as the card measures on a row of its own.
    static inline double askedWidth{0};
    bool header{false};
    std::shared_ptr<At> shown;
    double mainViewHeight{0};
    // Weak because the page owns the row through its views, and a strong pointer back would keep
    // both alive.
    std::weak_ptr<ZOVViewController> screen;

private:
    std::shared_ptr<ZOVView> m_main;
    std::shared_ptr<ZOVLabel> m_label;
};

// Adds phone calls to the customer page's fixture: the activity type, two calls of C1, the module
// switched on and the row's nib. Tests that need other data change it by raw SQL before they
// create their page.
class CustomerProfileActivityPageTest : public customerpage::CustomerPageTest {
protected:
    // The base set-up comes first because it creates the database and the bundle folder used
    // below. The call type is inserted before useActionModules, which ends by dropping the cached
    // models.
    void SetUp() override {
        CustomerPageTest::SetUp();
        customersearch::ActivityEditStandIn::staticClass().registerUnderItsName();
        // The log is shared between tests, so entries left by an earlier one would break the exact
        // comparisons.
        customersearch::neighbourLog().clear();
        apptest::rawExecute(
            "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
            "('CALL', 'Phone call', 2, 2, 1, 1)");
        apptest::rawExecute("INSERT INTO action (code, descr) VALUES ('ASK', 'Asked about sizes')");
        // Both calls belong to section 24. The later start, atid 1, is expected as row 0 and atid
        // 2 as row 1, and the row tests rely on that order.
        apptest::rawExecute(
            "INSERT INTO at (atid, pda, store, customer, activity, action, start, notes, iscanceled, rel_linenum) "
            "VALUES (1, 'PDA-A1', 'S1', 'C1', 'CALL', 'ASK', '2026-03-02 09:00:00', 'Wants a call back', 0, 1), "
            "(2, 'PDA-A1', 'S1', 'C1', 'CALL', 'ASK', '2026-02-10 09:00:00', 'Sizes M and L', 0, 1)");
        apptest::addTranslations({{"labelActivityType", "Activity"}, {"labelActivityFinish", "Finish"}});
        useActionModules({"actionAppointmentID", "actionCallID"});
        ui::Nib::registerNib(ActivityRowInterface::kNibName, &ActivityRowStandIn::build);
    }
    void TearDown() override {
        // The registration outlives the fixture and would reach later tests. One test has already
        // removed the name by this point, so unregistering must also work for an absent name.
        ui::Nib::unregisterNib(ActivityRowInterface::kNibName);
        CustomerPageTest::TearDown();
    }
    // Replaces the action module's entry alone and keeps the transaction and profile entries. It
    // relies on the base set-up having written DEFAULT and Customers, as neither is created here.
    void useActionModules(const std::vector<std::string>& ids) {
        const auto file = bundle / "GeneralAppSettings.plist";
        std::optional<ns::Value> list = ns::PropertyList::readFile(file.string());
        ns::Value root = list && list->isDictionary() ? *list : ns::Value(ns::Dictionary{});
        ns::Value section = root.objectForKey(ns::Value("DEFAULT"));
        ns::Value customers = section.objectForKey(ns::Value("Customers"));
        customers.mutableDictionary().insert_or_assign(ns::Value("ActionModule"), customerpage::moduleEntry(ids));
        // Each changed level is put back into its parent, from the innermost outwards, so that the
        // root written to the file holds the change.
        section.mutableDictionary().insert_or_assign(ns::Value("Customers"), customers);
        root.mutableDictionary().insert_or_assign(ns::Value("DEFAULT"), section);
        // Removed first because the bundle copy keeps links to shipped resources, and writing
        // through a link would change the shipped file.
        std::filesystem::remove(file);
        testsupport::writePlist(file.string(), root);
        // The file's cache and the modules derived from it are both dropped; otherwise pages
        // created next would still follow the former settings.
        GeneralAppSettingsPlist::resetCacheForTesting();
        CustomerModules::resetForTesting();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // Keeps the page's order, so a section's place in the result is also its segment number.
    static std::vector<std::int64_t> sectionsOf(const Page& page) {
        std::vector<std::int64_t> out;
        for (const ns::Value& v : page.sectionsArray()) out.push_back(v.integerValue());
        return out;
    }
    std::shared_ptr<Page> shownPage(const char* skin = "ZV",
                                    const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        auto page = CustomerProfileViewController::newPage<Page>();
        if (!shown) shown = storedCustomer("C1");  // the page holds its customer weakly
        // Customer and club are set before the window shows the page, so its first load already
        // has them.
        page->setCustomer(shown);
        page->setSelectedClub(std::string("GOLD"));
        screens.openWindow(skin, form);
        auto nav = ZOVNavigationController::createWithRoot(page);
        screens.showInWindow(nav);
        // Several rounds, since a layout can queue work that runs in a later pump.
        for (int i = 0; i < 3; ++i) {
            ui::EventInjector::wait(1.0);
            screens.pump();
            screens.window->layoutIfNeeded();
        }
        return page;
    }
    // Created by the first shownPage of a test and handed to every later page of that test.
    std::shared_ptr<Customer> shown;
    // Looks among the cells on screen only, so the section must be selected first. Answers null
    // when its card is not visible. The section is given by identifier, such as 24, not by
    // position.
    static std::shared_ptr<Card> visibleCard(Page& page, std::int64_t section) {
        for (const auto& cell : page.mainCollectionView()->visibleCells())
            if (auto card = std::dynamic_pointer_cast<Card>(cell);
                card && card->sectionIdentifier().integerValue() == section)
                return card;
        return nullptr;
    }
    // A tap on the section's segment, and the time the page takes to show it.
    void selectSegment(Page& page, std::uint64_t segment) {
        // The segment is a position: with sections 21 and 24, segment 1 shows section 24.
        page.topSectionsScrollView()->segmentedButtonsView()->tapButtonAtSegment(segment);
        for (int i = 0; i < 3; ++i) {
            ui::EventInjector::wait(1.0);
            screens.pump();
            screens.window->layoutIfNeeded();
        }
    }
};

TEST_F(CustomerProfileActivityPageTest, SectionsOfTheActiveGroupsAndAppointmentsThroughCallAppointments) {
    // The sections are known as soon as the page is created, without a window. The APP type gives
    // 21 and the CALL type gives 24.
    EXPECT_EQ(sectionsOf(*CustomerProfileViewController::newPage<Page>()), (std::vector<std::int64_t>{21, 24}));

    // No appointment type, a call appointment type: section 21 stays for it; and without the call module no 24.
    apptest::rawExecute("DELETE FROM activity WHERE code = 'APP'");
    apptest::rawExecute(
        "INSERT INTO activity (code, descr, type, type_group, view_list, view_data) VALUES "
        "('CAPP', 'Call appointment', 6, 1, 1, 1)");
    useActionModules({"actionAppointmentID"});
    // Checks the set-up before the result: module 21 is inactive and 22 active, so section 21
    // below can come only from the call appointments.
    ASSERT_FALSE(CustomerModules::isActiveSubModule(21));
    ASSERT_TRUE(CustomerModules::isActiveSubModule(22));
    EXPECT_EQ(sectionsOf(*CustomerProfileViewController::newPage<Page>()), (std::vector<std::int64_t>{21}));
}

TEST_F(CustomerProfileActivityPageTest, AnAddedActivitySelectsItsSectionBeforeTheEditorOpens) {
    auto page = shownPage();
    ASSERT_EQ(sectionsOf(*page), (std::vector<std::int64_t>{21, 24}));
    // Starts away from the expected section, so that the change back to position 0 can be seen.
    selectSegment(*page, 1);
    ASSERT_EQ(page->selectedSection(), 1u);
    auto entry = ModelDataPickerObject::create();
    // Entry 22 has no section of its own here. It belongs to section 21, which is at position 0.
    entry->setCodeid(22);
    page->didAddButtonTapped(entry);
    screens.pump();
    EXPECT_EQ(page->selectedSection(), 0u);
    EXPECT_EQ(customersearch::neighbourLog(), (std::vector<std::string>{"activity entry C1"}));

    page->didAddButtonTapped(std::make_shared<At>());  // not an add-menu entry
    EXPECT_EQ(customersearch::neighbourLog().size(), 1u);
}

TEST_F(CustomerProfileActivityPageTest, NoAddingFromTheAgenda) {
    auto page = CustomerProfileViewController::newPage<Page>();
    EXPECT_TRUE(page->isAddActionEnabledForSection(0));
    page->setOpenedFromAgendaOrCampaign(true);
    EXPECT_FALSE(page->isAddActionEnabledForSection(0));
}

TEST_F(CustomerProfileActivityPageTest, RowsExpandOneAtATimeAndReloadForTheCustomer) {
    auto page = shownPage();
    selectSegment(*page, 1);
    auto card = visibleCard(*page, 24);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->detailsArray().size(), 2u);
    auto table = card->mainTableView();
    auto rowAt = [&](int row) {
        return std::dynamic_pointer_cast<ActivityRowStandIn>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    };
    // Asks the card directly, so the answer follows the selection at once without waiting for a
    // layout.
    auto height = [&](int row) {
        return card->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath::forRow(row, 0));
    };
    ASSERT_TRUE(rowAt(0));
    EXPECT_EQ(rowAt(0)->text(), "Wants a call back");
    EXPECT_DOUBLE_EQ(rowAt(0)->mainViewHeight, Card::kRowHeight);
    EXPECT_EQ(rowAt(0)->screen.lock(), page);
    auto header = std::dynamic_pointer_cast<ActivityRowStandIn>(card->headerRow());
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->header);
    EXPECT_TRUE(header->mainView()->isDescendantOfView(card->titleContainerView().get()));
    // Three taps follow: row 0 opens (150 and 50), row 1 opens and closes row 0 (50 and 150), then
    // row 1 is tapped again and the selection becomes empty.
    card->didMoreInfoTappedForRow(rowAt(0).get());
    EXPECT_EQ(card->selectedIndexPathString(), NSStringAdditions::getStringFromIndexPath(ns::IndexPath::forRow(0, 0)));
    EXPECT_DOUBLE_EQ(height(0), 150);
    EXPECT_DOUBLE_EQ(height(1), 50);
    card->didMoreInfoTappedForRow(rowAt(1).get());
    EXPECT_DOUBLE_EQ(height(0), 50);
    EXPECT_DOUBLE_EQ(height(1), 150);
    card->didMoreInfoTappedForRow(rowAt(1).get());
    EXPECT_TRUE(card->selectedIndexPathString().empty());
    EXPECT_DOUBLE_EQ(height(1), 50);

    // Raw SQL tells the card nothing, so it still holds two activities while the table has three.
    // A reload by the wrong notification would therefore show in the count.
    apptest::rawExecute(
        "INSERT INTO at (atid, pda, customer, activity, start, iscanceled, rel_linenum) VALUES "
        "(3, 'PDA-A1', 'C1', 'CALL', '2026-03-09 09:00:00', 0, 1)");
    auto others = std::make_shared<At>();
    others->setCustomer(ns::Value("C2"));
    ns::NotificationCenter::defaultCenter().post("customerActivityNotification", ns::Value(others));
    screens.pump();
    EXPECT_EQ(card->detailsArray().size(), 2u);
    // The other form of the notification: no object, and the activities as a list under "At". This
    // one is read from the database and belongs to C1, so the card reloads.
    ns::NotificationCenter::defaultCenter().post(
        "customerActivityNotification", ns::Value(),
        ns::Value{{"At", ns::Value::array({ns::Value(At::initWithAtid(3, "PDA-A1"))})}});
    for (int i = 0; i < 2; ++i) {
        ui::EventInjector::wait(1.0);
        screens.pump();
    }
    EXPECT_EQ(card->detailsArray().size(), 3u);
}

// A row whose texts need more room than the usual main area gets a taller one, closed and opened, and the others
// keep theirs; the row is measured at the table's width.
TEST_F(CustomerProfileActivityPageTest, ARowThatNeedsMoreRoomGetsATallerMainArea) {
    // Changed before the page is shown, so the card's first load measures the long notes. atid 2
    // is row 1, which leaves row 0 as the ordinary row to compare with.
    apptest::rawExecute(
        "UPDATE at SET notes = 'Wants a call back about the spring collection in store' WHERE atid = 2");
    auto page = shownPage();
    selectSegment(*page, 1);
    auto card = visibleCard(*page, 24);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->detailsArray().size(), 2u);
    auto table = card->mainTableView();
    auto rowAt = [&](int row) {
        return std::dynamic_pointer_cast<ActivityRowStandIn>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    };
    auto height = [&](int row) {
        return card->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath::forRow(row, 0));
    };
    const double taller = Card::kRowHeight + ActivityRowStandIn::kMoreLines;
    ASSERT_TRUE(rowAt(0) && rowAt(1));
    EXPECT_DOUBLE_EQ(rowAt(0)->mainViewHeight, Card::kRowHeight);
    EXPECT_DOUBLE_EQ(rowAt(1)->mainViewHeight, taller);
    EXPECT_DOUBLE_EQ(height(0), Card::kRowHeight);
    EXPECT_DOUBLE_EQ(height(1), taller);
    EXPECT_DOUBLE_EQ(rowAt(1)->frame().height(), taller);
    // The builder makes rows 600 points wide, so this shows that the card measures at the table's
    // width and not at the row's initial one.
    EXPECT_DOUBLE_EQ(ActivityRowStandIn::askedWidth, table->bounds().width());
    card->didMoreInfoTappedForRow(rowAt(1).get());
    // The extra room is added to the expanded height too: 150 + 24 = 174.
    EXPECT_DOUBLE_EQ(height(1), ActivityRowInterface::expandedRowHeight() + ActivityRowStandIn::kMoreLines);
    EXPECT_DOUBLE_EQ(height(0), Card::kRowHeight);
}

TEST_F(CustomerProfileActivityPageTest, WithoutTheActivityRowTheCardShowsNoRows) {
    // Must come before the page is shown, because the card loads its rows from the nib while it is
    // being displayed.
    ui::Nib::unregisterNib(ActivityRowInterface::kNibName);
    auto page = shownPage();
    selectSegment(*page, 1);
    auto card = visibleCard(*page, 24);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->headerRow());
    auto table = card->mainTableView();
    ASSERT_EQ(card->detailsArray().size(), 2u);
    // The activities are still loaded, and the table must get a cell for each even without the
    // nib. That cell is a plain one that does not offer the row interface.
    auto cell = card->tableViewCellForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(ActivityRowInterface::of(cell.get()));
}

TEST_F(CustomerProfileActivityPageTest, ActivitiesPageInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-activities";
            SCOPED_TRACE(name);
            auto page = shownPage(skin, form);
            selectSegment(*page, 1);
            auto report = screens.shoot(name);
            // An expectation rather than an assertion, so one failing combination does not keep
            // the others from being shot.
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
