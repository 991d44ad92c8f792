// The activity row in its four layouts (the agenda's rows under the agenda header, the summary's compact rows, the
// customer profile's rows under their header): the summary's status bullet, the appointment kind and contact-way
// images, the completion date of the profile's appointment activities, the action menu's customer entry, the reload
// of agenda rows when the customer editor saves their entry or customer, and the rows drawn in both skins at phone
// and tablet size, a row opened by a tap on its more button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActivityRowsTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/ActivityTableViewCell.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "records/Customer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using Row = ActivityTableViewCell;

enum class Layout { Agenda, Summary, Profile };

// A list of activity rows as the agenda pages and the profile's activity card show them: the header's main area
// above a table of rows; a tap on a row's more button opens it (one at a time).
class RowsPage : public ZOVViewController,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public ResizableTableViewCellDelegate,
                 public AgendaDetailTableViewCellMethodsDelegate {
public:
    Layout layout{Layout::Profile};
    std::vector<std::shared_ptr<Agd>> agds;
    std::vector<std::shared_ptr<At>> ats;
    std::shared_ptr<Row> header;
    std::shared_ptr<ZOVTableView> table;
    std::optional<std::int64_t> opened;
    std::vector<std::string> told;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        header = ZOVTableViewCell::newFromXibName<Row>(std::string(Row::kNibName));
        if (layout == Layout::Profile)
            header->loadAsHeader();
        else
            header->loadAsHeaderForAgenda();
        auto top = header->mainView();
        top->removeFromSuperview();
        top->setTranslatesAutoresizingMaskIntoConstraints(false);
        table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        table->registerNib(Row::kNibName, "row");
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
        const auto& root = view();
        root->addSubview(top);
        root->addSubview(table);
        const auto guide = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            top->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor()),
            top->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            top->heightAnchor().constraintEqualToConstant(Row::kDefaultMainViewHeight),
            table->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            table->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            root->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
        });
    }
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(layout == Layout::Profile ? ats.size() : agds.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath path) override {
        auto row = std::dynamic_pointer_cast<Row>(t.dequeueReusableCell("row", path));
        const auto index = static_cast<std::size_t>(path.row);
        row->setMainViewHeight(mainHeight(t, path));
        row->setResizableCellDelegate(std::dynamic_pointer_cast<ResizableTableViewCellDelegate>(shared_from_this()));
        row->setZovViewController(std::static_pointer_cast<ZOVViewController>(shared_from_this()));
        row->setAgendaMainDelegate(
            std::dynamic_pointer_cast<AgendaDetailTableViewCellMethodsDelegate>(shared_from_this()));
        row->applyMoreInfoSelection(opened == path.row, false);
        if (layout == Layout::Profile) {
            row->loadWithAt(ats[index]);
        } else {
            if (layout == Layout::Summary) row->setIsForSummary(true);
            auto item = CalendarTableViewItem::create();
            item->setItemObject(ns::Value(std::static_pointer_cast<ns::Object>(agds[index])));
            row->setCalendarItem(item);
        }
        return row;
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& t, ns::IndexPath path) override {
        const double main = mainHeight(t, path);
        return opened == path.row ? ActivityRowInterface::expandedRowHeight() + main - Row::kDefaultMainViewHeight
                                  : main;
    }
    // The profile's rows are as tall as their texts need, measured on a row of their own as the profile's card
    // does.
    double mainHeight(ui::TableView& t, ns::IndexPath path) {
        if (layout != Layout::Profile) return Row::kDefaultMainViewHeight;
        if (!sizing) sizing = ZOVTableViewCell::newFromXibName<Row>(std::string(Row::kNibName));
        sizing->loadWithAt(ats[static_cast<std::size_t>(path.row)]);
        return sizing->mainViewHeightFitting(t.bounds().width(), Row::kDefaultMainViewHeight);
    }
    std::shared_ptr<Row> sizing;
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button&) override {
        const auto path = table->indexPathForCell(&cell);
        if (!path) return;
        opened = opened == path->row ? std::nullopt : std::optional<std::int64_t>(path->row);
        table->beginUpdates();
        cell.applyMoreInfoSelection(opened.has_value(), false);
        table->endUpdates();
    }
    void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell&,
                                                                         const std::string& code) override {
        told.push_back("customer " + code);
    }
    std::shared_ptr<Row> rowAt(std::int64_t index) {
        return std::dynamic_pointer_cast<Row>(table->cellForRowAtIndexPath(ns::IndexPath::forRow(index, 0)));
    }
};

// Whether a view (an outlet, held weakly: null once the row let it go) is still in a view tree.
template <class V>
bool shownIn(const std::shared_ptr<V>& view) {
    return view && view->superview();
}

class ActivityRowTest : public agendarows::ActivityRowsTest {
protected:
    ActivityRowTest() : ActivityRowsTest("agenda-activity-rows") {}

    // A completed appointment: its finish activity points back at the start and the entry names it.
    std::shared_ptr<Agd> completedAgd(long long id, const std::string& customer = "C1") {
        storedAgd(id, customer);
        storedAt({.atid = id + 100,
                  .activity = "APP",
                  .action = "ASK",
                  .start = "2026-03-02 10:00:00",
                  .notes = "Bought the blue coat",
                  .customer = customer,
                  .extra = ", relatid, relpda",
                  .extraValues = ", " + std::to_string(id) + ", 'PDA-A1'"});
        apptest::rawExecute("UPDATE agd SET finish_atid = " + std::to_string(id + 100) +
                            ", finish_pda = 'PDA-A1' WHERE codeid = " + std::to_string(id));
        return Agd::initWithCodeid(id, "PDA-A1");
    }
    std::shared_ptr<Agd> cancelledAgd(long long id) {
        auto agd = storedAgd(id);
        apptest::rawExecute("UPDATE at SET iscanceled = 1 WHERE atid = " + std::to_string(id));
        return Agd::initWithCodeid(id, "PDA-A1");
    }
    std::shared_ptr<RowsPage> showRows(const char* skin, const testsupport::ScreenForm& form, Layout layout,
                                       std::vector<std::shared_ptr<Agd>> agds, std::vector<std::shared_ptr<At>> ats) {
        auto page = ZOVViewController::create<RowsPage>();
        page->layout = layout;
        page->agds = std::move(agds);
        page->ats = std::move(ats);
        showScreen(skin, form, page);
        return page;
    }
    ui::Point centreOf(const std::shared_ptr<ui::View>& view) {
        return view->convertPointToView(view->bounds().center(), nullptr);
    }
};

TEST_F(ActivityRowTest, SummaryBulletShowsTheStatusOfDoneAndCancelledAppointmentsOnly) {
    struct Case {
        const char* name;
        std::shared_ptr<Agd> agd;
        double alpha;
        std::uint64_t state;
    };
    const Case cases[] = {
        {"pending", storedAgd(1), 0, 2},
        {"done", completedAgd(2), 1, Row::kBulletDone},
        {"cancelled", cancelledAgd(3), 1, Row::kBulletCancelled},
    };
    std::vector<std::shared_ptr<Agd>> agds;
    for (const Case& c : cases) agds.push_back(c.agd);
    auto page = showRows("ZV", testsupport::kScreenForms[1], Layout::Summary, agds, {});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto row = page->rowAt(static_cast<std::int64_t>(i));
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->bulletImageView()->alpha(), cases[i].alpha);
        EXPECT_EQ(row->bulletImageView()->currentState(), cases[i].state);
        // The summary's rows are compact: no sub-area (date, badge, menu), no club.
        EXPECT_FALSE(shownIn(row->mainSubView()));
        EXPECT_FALSE(shownIn(row->clubDataLabel()));
        EXPECT_FALSE(shownIn(row->actionButton()));
    }
}

TEST_F(ActivityRowTest, AppointmentKindAndContactWayImages) {
    struct Case {
        const char* name;
        const char* activity;
        double typeAlpha;
        std::uint64_t typeState;
        double wayAlpha;
        std::uint64_t wayState;
        const char* wayText;
    };
    const Case cases[] = {
        {"an appointment", "APP", 1, Row::kTypeAppointment, 0, 0, ""},
        {"a call appointment", "CAPP", 1, Row::kTypePhoneCall, 0, 0, ""},
        {"an e-mail", "MAIL", 0, 0, 1, Row::kContactWayEmail, "Newsletter e-mail"},
        {"an SMS", "SMS", 0, 0, 1, Row::kContactWaySMS, "Reminder SMS"},
        {"of type 7 in group 4", "FUT", 0, 0, 0, 0, ""},
        {"a call", "CALL", 0, 0, 0, 0, ""},
    };
    std::vector<std::shared_ptr<At>> ats;
    long long id = 40;
    for (const Case& c : cases) ats.push_back(storedAt({.atid = ++id, .activity = c.activity}));
    auto page = showRows("ZV", testsupport::kScreenForms[1], Layout::Profile, {}, ats);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto row = page->rowAt(static_cast<std::int64_t>(i));
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->typeImageView()->alpha(), c.typeAlpha);
        if (c.typeAlpha == 1) {
            EXPECT_EQ(row->typeImageView()->currentState(), c.typeState);
        }
        EXPECT_EQ(row->imagesViewLeadingConstraint()->isActive(), c.typeAlpha == 1);
        EXPECT_DOUBLE_EQ(row->activityImageView()->alpha(), c.wayAlpha);
        EXPECT_DOUBLE_EQ(row->activityLabel()->alpha(), c.wayAlpha);
        EXPECT_EQ(row->activityImageViewWidthConstraint()->isActive(), c.wayAlpha == 1);
        if (c.wayAlpha == 1) {
            EXPECT_EQ(row->activityImageView()->currentState(), c.wayState);
            EXPECT_EQ(row->activityDataLabel()->text(), c.wayText);
        }
    }
}

TEST_F(ActivityRowTest, ProfileRowsShowTheCompletionOfAppointmentActivitiesOnly) {
    auto plain = storedAt({.atid = 51});
    auto custom = storedAt({.atid = 52, .activity = "APP"});
    custom->setIsCustomAt(ns::Value(static_cast<std::int64_t>(1)));
    auto page = showRows("ZV", testsupport::kScreenForms[1], Layout::Profile, {}, {plain, custom});
    for (const auto& [index, alpha] : {std::pair{0, 0.0}, std::pair{1, 1.0}}) {
        SCOPED_TRACE(index);
        auto row = page->rowAt(index);
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->finishDateLabel()->alpha(), alpha);
        EXPECT_DOUBLE_EQ(row->finishDateDataLabel()->alpha(), alpha);
        // The profile's rows leave out the customer column and the action in the extra area.
        EXPECT_FALSE(shownIn(row->customerView()));
        EXPECT_FALSE(shownIn(row->actionLabel()));
        EXPECT_EQ(row->customerActionLabel()->text(), "Asked about sizes");
        EXPECT_EQ(row->notesTextView()->text(), "Wants a call back");
        EXPECT_FALSE(row->textViewShouldBeginEditing(*row->notesTextView()));
    }
    EXPECT_FALSE(shownIn(page->header->customerView()));
    EXPECT_FALSE(shownIn(page->header->detailView()));
}

TEST_F(ActivityRowTest, TheCustomerEntryOpensTheCustomerButNotTheAnonymousOne) {
    auto page = showRows("ZV", testsupport::kScreenForms[1], Layout::Agenda,
                         {storedAgd(61, "C1"), storedAgd(62, Customer::defCustomerCode())}, {});
    auto entry = ModelDataPickerObject::create();
    entry->setCodeid(Row::kCustomerEntry);
    for (std::int64_t i = 0; i < 2; ++i) {
        auto row = page->rowAt(i);
        ASSERT_TRUE(row);
        row->actionMenuButtonDidSelectActionDataPickerObject(*row->actionButton(), entry);
    }
    EXPECT_EQ(page->told, (std::vector<std::string>{"customer C1"}));
}

TEST_F(ActivityRowTest, AgendaRowsReloadForTheirEntryOrTheirCustomerOnly) {
    auto page = showRows(
        "ZV", testsupport::kScreenForms[1], Layout::Agenda,
        {storedAgd(71, "C1"), storedAgd(72, "C2", "2026-03-02 11:00:00"), storedAgd(73, "C1", "2026-03-02 12:00:00")},
        {});
    std::vector<std::shared_ptr<Row>> rows;
    for (std::int64_t i = 0; i < 3; ++i) rows.push_back(page->rowAt(i));
    ASSERT_TRUE(rows[0] && rows[1] && rows[2]);
    EXPECT_EQ(rows[1]->dateLabel()->text(), "11:00");
    EXPECT_EQ(rows[1]->customerLabel()->text(), "Nikos Dimitriou");
    EXPECT_EQ(rows[1]->clubDataLabel()->text(), "GLD");
    auto mark = [&] {
        for (const auto& r : rows) r->customerLabel()->setText("-");
        page->header->customerLabel()->setText("-");
    };
    auto reloaded = [&] {
        screens.pump();
        std::vector<bool> out;
        for (const auto& r : rows) out.push_back(r->customerLabel()->text() != "-");
        EXPECT_EQ(page->header->customerLabel()->text(), "-");  // the header observes nothing
        return out;
    };
    auto value = [](const std::shared_ptr<ns::Object>& o) { return ns::Value(o); };

    // The editor saved the second entry: a copy of it replaces the row's entry.
    mark();
    auto edited = Agd::initWithCodeid(72, "PDA-A1");
    ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", ns::Value(),
                                                 ns::Value{{"Agd", value(edited)}});
    EXPECT_EQ(reloaded(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(rows[1]->customerActivityObject()->agdModel(), edited);

    // A customer saved: every row of that customer.
    mark();
    auto eleni = Customer::initWithCustomer("C1");
    ns::NotificationCenter::defaultCenter().post("customerNewNotification", value(eleni));
    EXPECT_EQ(reloaded(), (std::vector<bool>{true, false, true}));
    mark();
    ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", ns::Value(),
                                                 ns::Value{{"Customer", value(Customer::initWithCustomer("C2"))}});
    EXPECT_EQ(reloaded(), (std::vector<bool>{false, true, false}));

    // Neither user information nor a customer: nothing; another notification: nothing.
    mark();
    ns::NotificationCenter::defaultCenter().post("CustomerEditUpdateNotif", ns::Value("C1"));
    ns::NotificationCenter::defaultCenter().post("customerActivityNotification", value(eleni));
    EXPECT_EQ(reloaded(), (std::vector<bool>{false, false, false}));
}

TEST_F(ActivityRowTest, TheActionButtonFollowsTheRowsInteractionOutsideTheAgenda) {
    auto page = showRows("ZV", testsupport::kScreenForms[1], Layout::Profile, {}, {storedAt({.atid = 81})});
    auto row = page->rowAt(0);
    ASSERT_TRUE(row);
    for (const bool allow : {false, true}) {
        row->setAllowUserInteraction(allow);
        EXPECT_EQ(row->actionButton()->isEnabled(), allow);
    }
    auto agenda = ZOVTableViewCell::newFromXibName<Row>(std::string(Row::kNibName));
    agenda->setIsForAgenda(true);
    agenda->actionButton()->setEnabled(true);
    agenda->setAllowUserInteraction(false);
    EXPECT_TRUE(agenda->actionButton()->isEnabled());
}

TEST_F(ActivityRowTest, RowsInEveryLayoutInBothSkinsOnPhoneAndTablet) {
    apptest::rawExecute("UPDATE customer SET fname = 'Alexandra', lname = 'Papadimitriou' WHERE code = 'C2'");
    const std::vector<std::shared_ptr<Agd>> agds{storedAgd(91, "C1"), completedAgd(92, "C2"), cancelledAgd(93)};
    const std::vector<std::shared_ptr<At>> ats{
        storedAt({.atid = 94, .activity = "MAIL", .notes = "Sent the spring newsletter"}),
        storedAt({.atid = 95, .activity = "CALL", .action = "FIT", .extra = ", map", .extraValues = ", 17"}),
        storedAt({.atid = 96, .activity = "CALL", .cancelled = 1})};
    const struct {
        const char* name;
        Layout layout;
    } layouts[] = {{"agenda", Layout::Agenda}, {"summary", Layout::Summary}, {"profile", Layout::Profile}};
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const auto& l : layouts) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + l.name + "-rows";
                SCOPED_TRACE(name);
                auto page = showRows(skin, form, l.layout, agds, ats);
                if (l.layout == Layout::Profile) {
                    // A person opens the first row's extra area.
                    auto row = page->rowAt(0);
                    ASSERT_TRUE(row);
                    ui::EventInjector::tap(*screens.window, centreOf(row->moreButton()));
                    settle();
                    ASSERT_EQ(page->opened, std::optional<std::int64_t>(0));
                }
                auto report = screens.shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    screens.writeFindings();
}

// On a phone the badge keeps the room its title needs, at worst at the smallest size the title shrinks to; the
// customer's name, the date and the action give way instead. In both languages: the Greek titles are longer.
TEST_F(ActivityRowTest, TheBadgeTitleIsWholeOnPhonesInBothLanguages) {
    apptest::rawExecute("UPDATE customer SET fname = 'Alexandra', lname = 'Papadimitriou' WHERE code = 'C2'");
    const std::vector<std::shared_ptr<Agd>> agds{storedAgd(101, "C1"), completedAgd(102, "C2"), cancelledAgd(103)};
    const std::vector<std::shared_ptr<At>> ats{
        storedAt({.atid = 104, .activity = "MAIL"}),
        storedAt({.atid = 105, .activity = "CALL", .action = "FIT", .extra = ", map", .extraValues = ", 17"}),
        storedAt({.atid = 106, .activity = "CALL", .cancelled = 1})};
    const testsupport::ScreenForm& phone = testsupport::kScreenForms[0];
    ASSERT_EQ(phone.idiom, ui::UserInterfaceIdiom::Phone);
    for (const char* language : {"en", "el"}) {
        testsupport::selectLanguage(language);
        for (const Layout layout : {Layout::Agenda, Layout::Profile}) {
            const std::string name =
                std::string("ZV-phone-") + (layout == Layout::Agenda ? "agenda" : "profile") + "-badges-" + language;
            SCOPED_TRACE(name);
            auto page = showRows("ZV", phone, layout, agds, ats);
            for (std::int64_t i = 0; i < 3; ++i) {
                auto row = page->rowAt(i);
                ASSERT_TRUE(row);
                auto title = row->activityStatusView()->statusTitleLabel();
                ASSERT_TRUE(title);
                SCOPED_TRACE(title->text());
                ASSERT_FALSE(title->text().empty());
                // The title's text at the size it is drawn at fits its frame: at least the width of the text at
                // the smallest size, which is where the label stops shrinking and starts cutting.
                const double whole = title->intrinsicContentSize().width * title->minimumScaleFactor();
                EXPECT_GE(title->bounds().width() + 0.5, whole);
                EXPECT_GE(title->effectiveFontSize() + 1e-6, title->font()->pointSize() * title->minimumScaleFactor());
            }
            // The audit finds nothing on the badges (other texts may give way in the longer language).
            const auto report = screens.shoot(name);
            for (const auto& finding : report.findings)
                EXPECT_EQ(finding.view.find("ActivityStatusView"), std::string::npos) << finding.description();
        }
    }
    screens.writeFindings();
}

// On a phone the profile's rows leave the action little room beside the badge: a long action takes more lines and
// its row grows for them (the date stays on the first line), a short one keeps the row's usual height; the header's
// sales caption over the narrow mark column stays readable and whole. In both languages: the Greek texts are
// longer.
TEST_F(ActivityRowTest, PhoneProfileRowsShowALongActionAndTheSalesCaptionWholeInBothLanguages) {
    apptest::rawExecute(
        "INSERT INTO action (code, descr) VALUES ('INFO', 'Product information (Spring offers call)'), "
        "('TRY', 'Try-on')");
    NEBOrmClass::uncacheAllModelsDictionary();
    const std::vector<std::shared_ptr<At>> ats{storedAt({.atid = 121, .activity = "CALL", .action = "INFO"}),
                                               storedAt({.atid = 122, .activity = "APP", .action = "INFO"}),
                                               storedAt({.atid = 123, .activity = "CALL", .action = "TRY"})};
    const testsupport::ScreenForm& phone = testsupport::kScreenForms[0];
    ASSERT_EQ(phone.idiom, ui::UserInterfaceIdiom::Phone);
    auto frameOf = [](const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), nullptr);
    };
    const struct {
        std::int64_t row;
        bool grows;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const char* language : {"en", "el"}) {
        testsupport::selectLanguage(language);
        for (const char* skin : testsupport::kScreenSkins) {
            const std::string name = std::string(skin) + "-phone-profile-long-action-" + language;
            SCOPED_TRACE(name);
            auto page = showRows(skin, phone, Layout::Profile, {}, ats);
            // Then the rows taken again for the others' activities, a short action's row for a long one and back.
            for (const bool reused : {false, true}) {
                SCOPED_TRACE(reused ? "rows reused" : "new rows");
                if (reused) {
                    std::swap(page->ats[0], page->ats[2]);
                    page->table->reloadData();
                    settle();
                    std::swap(page->ats[0], page->ats[2]);
                    page->table->reloadData();
                    settle();
                }
                for (const auto& c : cases) {
                    auto row = page->rowAt(c.row);
                    ASSERT_TRUE(row);
                    auto action = row->customerActionLabel();
                    SCOPED_TRACE(action->text());
                    EXPECT_EQ(row->frame().height() > Row::kDefaultMainViewHeight, c.grows);
                    // The action's text at the size it is drawn at fits its frame, on as many lines as it takes.
                    const ui::Rect drawn = action->textRectForBounds(action->bounds(), action->numberOfLines());
                    EXPECT_LE(drawn.height(), action->bounds().height() + 0.5);
                    EXPECT_GE(action->effectiveFontSize() + 1e-6,
                              action->font()->pointSize() * action->minimumScaleFactor());
                    EXPECT_LE(frameOf(action).maxY(), frameOf(row).maxY());
                    // On a line of its own the action spans the row.
                    if (c.grows) {
                        EXPECT_NEAR(frameOf(action).minX(), frameOf(row->dateLabel()).minX(), 0.5);
                        EXPECT_NEAR(frameOf(action).maxX(), frameOf(row).maxX() - frameOf(row->dateLabel()).minX(),
                                    0.5);
                    }
                    // The date keeps its place on the first line.
                    EXPECT_NEAR(frameOf(row->dateLabel()).minY() - frameOf(row).minY(),
                                frameOf(page->rowAt(2)->dateLabel()).minY() - frameOf(page->rowAt(2)).minY(), 0.5);
                }
            }
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    testsupport::selectLanguage("en");
    screens.writeFindings();
}

// A phone's agenda row shows its sale mark under the club, in the customer's column, and the header's caption of
// the sales over that column.
TEST_F(ActivityRowTest, PhoneAgendaRowsShowTheSaleMarkUnderTheClub) {
    auto sold = completedAgd(111, "C1");
    apptest::rawExecute("UPDATE at SET map = 17 WHERE atid = 211");
    sold = Agd::initWithCodeid(111, "PDA-A1");
    auto page = showRows("ZV", testsupport::kScreenForms[0], Layout::Agenda, {sold}, {});
    auto row = page->rowAt(0);
    ASSERT_TRUE(row);
    ASSERT_DOUBLE_EQ(row->salesImageView()->alpha(), 1);
    auto frameOf = [](const std::shared_ptr<ui::View>& view) {
        return view->convertRectToView(view->bounds(), nullptr);
    };
    const ui::Rect mark = frameOf(row->salesImageView());
    const ui::Rect club = frameOf(row->clubDataLabel());
    const ui::Rect customer = frameOf(row->customerView());
    EXPECT_GE(mark.minY(), club.maxY() - 0.5) << "under the club";
    EXPECT_NEAR(mark.midX(), club.midX(), 0.5);
    EXPECT_LE(customer.maxX(), frameOf(row->activityStatusContainerView()).minX());
    // The header's captions stand on one line: the time's beside the customer's, not above it.
    EXPECT_NEAR(frameOf(page->header->dateLabel()).midY(), frameOf(page->header->customerLabel()).midY(), 1);
    // The customer's column lies over the mark: it lets it show through.
    auto background = row->customerView()->backgroundColor();
    EXPECT_TRUE(!background || background->alpha() == 0);
    auto report = screens.shoot("ZV-phone-agenda-sale");
    EXPECT_TRUE(report.isClean()) << report.summary();
    screens.writeFindings();
}

// A reused agenda row measures its new customer at the column's width, not at the width of the name it showed
// before: a longer name after a short one stays on one line where the column has room.
TEST_F(ActivityRowTest, AReusedTabletRowShowsALongerCustomerOnOneLine) {
    apptest::rawExecute("INSERT INTO customer (code, fname, lname, mobile, active) VALUES "
                        "('C3', 'Al', 'Li', '6940000003', 1), ('C4', 'Aikaterini', 'Papadopoulou-Stavrou', "
                        "'6940000004', 1)");
    auto shortName = storedAgd(131, "C3");
    auto longName = storedAgd(132, "C4");
    auto page = showRows("ZV", testsupport::kScreenForms[1], Layout::Agenda, {shortName}, {});
    auto row = page->rowAt(0);
    ASSERT_TRUE(row);
    row->loadWithAgd(longName);
    settle();
    row->layoutIfNeeded();
    auto label = row->customerLabel();
    ASSERT_EQ(label->text(), "Aikaterini Papadopoulou-Stavrou");
    const ui::Size oneLine = label->sizeThatFits(ui::Size(10000, 10000));
    EXPECT_GE(label->bounds().width(), oneLine.width - 0.5) << "the name wraps at the short name's width";
    EXPECT_LT(label->bounds().height(), oneLine.height * 1.5);
}

// A phone's agenda rows and their header lay out without a constraint the layout has to break (logged as
// "Unable to simultaneously satisfy constraints"), from the row's first layout on: the time and the kind's image
// end before the customer's column, in both skins.
TEST_F(ActivityRowTest, PhoneAgendaRowsLayOutWithoutAConflict) {
    const std::vector<std::shared_ptr<Agd>> agds{storedAgd(121, "C1"), completedAgd(122, "C2"), cancelledAgd(123)};
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        std::vector<std::string> conflicts;
        ns::Log::setSink([&](std::string_view line) {
            if (line.find("Unable to simultaneously satisfy constraints") != std::string_view::npos)
                conflicts.emplace_back(line);
        });
        auto page = showRows(skin, testsupport::kScreenForms[0], Layout::Agenda, agds, {});
        // A row taken from its nib and laid out for the agenda before it is filled, as a list's new row is.
        auto fresh = ZOVTableViewCell::newFromXibName<Row>(std::string(Row::kNibName));
        fresh->setFrame(ui::Rect(0, 0, testsupport::kScreenForms[0].size.width, Row::kDefaultMainViewHeight));
        fresh->setIsForAgenda(true);
        fresh->layoutIfNeeded();
        settle();
        ns::Log::setSink({});
        EXPECT_TRUE(conflicts.empty()) << conflicts.size() << " conflicts, the first: " << conflicts.front();
        auto frameOf = [](const std::shared_ptr<ui::View>& view) {
            return view->convertRectToView(view->bounds(), nullptr);
        };
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(agds.size()); ++i) {
            auto row = page->rowAt(i);
            ASSERT_TRUE(row) << i;
            const ui::Rect customer = frameOf(row->customerView());
            EXPECT_LE(frameOf(row->imagesView()).maxX(), customer.minX() + 0.5) << i;
            EXPECT_LE(frameOf(row->typeImageView()).maxX(), customer.minX() + 0.5) << i;
            EXPECT_LE(frameOf(row->dateLabel()).maxX(), customer.minX() + 0.5) << i;
        }
        auto report = screens.shoot(std::string(skin) + "-phone-agenda-first-layout");
        EXPECT_TRUE(report.isClean()) << report.summary();
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
