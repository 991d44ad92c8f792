// The activity detail screen as the customer timeline opens it (by class name, through its interface): the summary
// and six detail rows kept in place and in order on a reload, the rows' heights, the detail rows every device
// registers, the edit button shown only for an activity that may be edited outside the retail edition, the reload
// for a change of the shown activity only while the screen is visible, and the screen in both skins at phone and
// tablet size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActivityRowsTestSupport.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/CustomerActivityDetailDataRTTableViewCell.h"
#include "agenda/activity/CustomerActivityDetailTableViewCell.h"
#include "agenda/activity/CustomerActivityDetailViewController.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "customers/profile/CustomerActivityDetailScreenInterface.h"
#include "customers/profile/CustomerProductDetailViewController.h"
#include "ns/NotificationCenter.h"
#include "ns/PropertyList.h"
#include "shell/AppSettings.h"

namespace {
namespace ORVAN_TEST_FILE {

using Detail = CustomerActivityDetailViewController;

// The fixture builds screens and stored activities, and its two list helpers flatten the detail
// rows into strings in row order. A single comparison then checks content and order together, and
// a failure prints the whole list.
class CustomerActivityDetailScreenTest : public agendarows::ActivityRowsTest {
protected:
    CustomerActivityDetailScreenTest() : ActivityRowsTest("agenda-activity-detail") {}

    // A new screen as the timeline makes it: by class name, through the interface.
    std::shared_ptr<Detail> newDetail() {
        // The factory hands back the same new screen twice, as its interface and as a plain
        // screen. The cast yields null when the registered class is not the detail screen, so a
        // wrong registration shows as a null result here.
        auto made = CustomerActivityDetailScreenInterface::newActivityDetailScreen();
        EXPECT_TRUE(made.interface);
        return std::dynamic_pointer_cast<Detail>(made.screen);
    }
    static std::vector<std::string> keys(const Detail& detail) {
        std::vector<std::string> out;
        for (const auto& row : detail.detailObjectMutableArray()) out.push_back(row->translationKey());
        return out;
    }
    static std::vector<std::string> values(const Detail& detail) {
        std::vector<std::string> out;
        // A row whose object is not a string is written as a dash, so the list keeps one entry per
        // row. An empty string would come out as an empty entry, which keeps "no value" and "empty
        // value" apart in the comparisons.
        for (const auto& row : detail.detailObjectMutableArray())
            out.push_back(row->object().isString() ? row->object().stringValue() : std::string("-"));
        return out;
    }
    // A campaign call with an action event, and a plain visit of the other customer.
    std::shared_ptr<At> campaignCall() {
        // The extra column names and their values are two parallel lists, each starting with a
        // comma: three columns here and three values in the same order. Adding a column to one
        // means adding its value to the other.
        return storedAt({.atid = 11,
                         .notes = "Wants a call back; asked for \"size M\"",
                         .extra = ", campaign, map_campaign, action_event",
                         .extraValues = ", 'CMP1', 'CMP1', 'EV1'"});
    }
};

// One screen object is loaded twice, first with an activity that fills all six rows and then with
// one that fills only some, so rows left over from the first load or dropped in the second would
// show.
TEST_F(CustomerActivityDetailScreenTest, SixRowsKeptInPlaceAndInOrderOnAReload) {
    auto detail = newDetail();
    ASSERT_TRUE(detail);
    // Without a model the screen has no sections at all, so a table that asks before the load gets
    // an empty answer. Any table will do as the argument, since none of the screen's own exists
    // yet.
    EXPECT_EQ(detail->numberOfSectionsInTableView(*ui::View::create<ZOVTableView>()), 0);
    auto call = campaignCall();
    detail->loadWithModel(call);
    const std::vector<std::string> order{"labelType", "atActionEvent", "labelCampaign",
                                         "store",     "labelIuser",    "labelNotes"};
    EXPECT_EQ(keys(*detail), order);
    EXPECT_EQ(values(*detail),
              (std::vector<std::string>{"Asked about sizes (Phone call)", "Spring collection", "Spring offers",
                                        "Athens Centre", "Maria Kosta", "Wants a call back; asked for \"size M\""}));
    // Section 0 holds the single summary row and section 1 the six details. The index paths used
    // for cells and heights in the next test rely on this split.
    ASSERT_EQ(detail->dataObjectArray().size(), 2u);
    EXPECT_EQ(detail->dataObjectArray()[0].size(), 1u);
    EXPECT_EQ(detail->dataObjectArray()[1].size(), 6u);
    EXPECT_EQ(detail->titleTranslationKey(), "labelCall");
    EXPECT_EQ(detail->atModel(), call);

    auto visit = storedAt({.atid = 12, .activity = "MAIL", .action = "FIT", .notes = "", .customer = "C2"});
    // The second load goes to the same screen on purpose. A row without a value must stay in its
    // place with an empty object, so the key list has to equal the one from the first load.
    detail->loadWithModel(visit);
    EXPECT_EQ(keys(*detail), order);
    // The visit has neither campaign nor action event, and its notes were given as an empty text.
    // All three rows are expected to hold no string, hence the dashes, while store and user still
    // have their texts.
    EXPECT_EQ(values(*detail),
              (std::vector<std::string>{"Fitting booked", "-", "-", "Athens Centre", "Maria Kosta", "-"}));
    EXPECT_EQ(detail->titleTranslationKey(), "labelEmail");
    // The index by translation key must be rebuilt with the rows. The pointers are compared, so an
    // entry still leading to a row of the first load fails even if its key is right; the size
    // check rules out extra entries.
    ASSERT_EQ(detail->detailObjectsIndexMutableDictionary().size(), 6u);
    for (const auto& row : detail->detailObjectMutableArray())
        EXPECT_EQ(detail->detailObjectsIndexMutableDictionary().at(row->translationKey()), row);
    // The notes row has to be the last one, because the height test expects the automatic height
    // at row 5 and the fixed height above it.
    EXPECT_EQ(detail->detailObjectMutableArray().back()->codeid(), Detail::kNotesRow);
}

// The cell class follows the device and not the edition: the phone gets the plain detail cell, and
// both tablet cases get the tablet cell. Heights are the same in all three cases.
TEST_F(CustomerActivityDetailScreenTest, RowHeightsAndTheDetailRowOfEveryDevice) {
    struct Case {
        const char* name;
        int form;
        bool retail;
        bool tabletRow;
    };
    auto call = campaignCall();
    // The second column is an index into the shared screen forms, 0 for the phone and 1 for the
    // tablet. The retail case stands last because nothing in the loop switches that edition off
    // again.
    const Case cases[] = {
        {"phone", 0, false, false},
        {"tablet", 1, false, true},
        {"tablet of the retail edition", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.retail) useRetailEdition();
        auto detail = newDetail();
        detail->loadWithModel(call);
        // The screen is loaded with its model before it is shown, in the order the timeline uses,
        // and its table is only fetched afterwards.
        showScreen("ZV", testsupport::kScreenForms[c.form], detail);
        auto table = detail->detailTableView();
        ASSERT_TRUE(table);
        // The rows are asked for straight from the data source, so all six are checked even if
        // some lie outside the visible part of the table.
        for (std::int64_t row = 0; row < 6; ++row) {
            const ns::IndexPath path = ns::IndexPath::forRow(row, 1);
            auto cell = detail->tableViewCellForRowAtIndexPath(*table, path);
            if (c.tabletRow) {
                auto tablet = std::dynamic_pointer_cast<CustomerActivityDetailDataRTTableViewCell>(cell);
                ASSERT_TRUE(tablet) << row;
                // The cell must hold the very row object of the array, not an equal copy. Row 0 of
                // section 1 is the first detail, so the path's row is used as the array index
                // without an offset.
                EXPECT_EQ(tablet->modelObject(), detail->detailObjectMutableArray()[static_cast<std::size_t>(row)]);
                EXPECT_EQ(tablet->parentViewController(), detail);
            } else {
                EXPECT_TRUE(std::dynamic_pointer_cast<DetailDataTableViewCell>(cell)) << row;
            }
            // Only the notes, at row 5, size themselves to their text. Rows 0 to 4 share the fixed
            // detail height.
            EXPECT_DOUBLE_EQ(detail->tableViewHeightForRowAtIndexPath(*table, path),
                             row == 5 ? ui::TableViewAutomaticDimension : Detail::kDetailRowHeight);
        }
        EXPECT_DOUBLE_EQ(detail->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0)),
                         Detail::kSummaryHeight);
        // Row 9 lies past the six details. The height method must answer with the fixed height
        // instead of reading beyond the array.
        EXPECT_DOUBLE_EQ(detail->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath::forRow(9, 1)),
                         Detail::kDetailRowHeight);
        // Section 2 is the first one past the two that exist, and asking for it must give zero
        // rows rather than fail.
        EXPECT_EQ(detail->tableViewNumberOfRowsInSection(*table, 2), 0);
        // The summary cell gets the screen as its container and shares the screen's activity
        // object, so both work on one state instead of two copies.
        auto summary = std::dynamic_pointer_cast<CustomerActivityDetailTableViewCell>(
            detail->tableViewCellForRowAtIndexPath(*table, ns::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->containerViewController(), detail);
        EXPECT_EQ(summary->customerActivityObject(), detail->customerActivityObject());
    }
}

// Two conditions decide the button: the activity must offer an edit entry, and the edition must
// not be retail. The button view exists in all three cases, and its alpha alone tells whether it
// shows.
TEST_F(CustomerActivityDetailScreenTest, TheEditButtonShowsForAnActivityThatMayBeEditedOutsideTheRetailEdition) {
    struct Case {
        const char* name;
        int cancelled;
        bool retail;
        double alpha;
    };
    // The retail case comes last, as the switch to that edition is not undone within the loop and
    // would hide the button in a case placed after it.
    const Case cases[] = {
        {"an activity", 0, false, 1},
        {"a canceled activity", 1, false, 0},
        {"an activity in the retail edition", 0, true, 0},
    };
    long long id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.retail) useRetailEdition();
        auto detail = newDetail();
        // Each round stores its own activity, with the keys 21, 22 and 23, so that the rows left
        // by earlier rounds do not collide with it.
        auto activity = storedAt({.atid = ++id, .cancelled = c.cancelled});
        detail->loadWithModel(activity);
        showScreen("ZV", testsupport::kScreenForms[1], detail);
        ASSERT_TRUE(detail->editButtonView());
        // The edit entry depends on the cancellation alone. In the retail case it is still there
        // although the alpha is 0, which shows that the edition is checked separately.
        EXPECT_EQ(detail->customerActivityObject()->getEditActivityPickerObject() != nullptr, c.cancelled == 0);
        EXPECT_DOUBLE_EQ(detail->editButtonView()->alpha(), c.alpha);
    }
}

// The cases run one after another on a single visible screen, each taking its own starting point.
// A reload caused by one case therefore does not count for the next.
TEST_F(CustomerActivityDetailScreenTest, ReloadsOnlyForAChangeOfTheShownActivityWhileVisible) {
    auto shown = storedAt({.atid = 31});
    auto detail = newDetail();
    detail->loadWithModel(shown);
    showScreen("ZV", testsupport::kScreenForms[1], detail);
    // A reload makes new row objects, so a changed pointer to the first row is the sign that one
    // took place. The caller keeps the old pointer, which holds the old row alive and keeps its
    // address from being reused by the new one.
    auto firstRow = [&] { return detail->detailObjectMutableArray().front(); };
    // The pump after the post lets work queued by the notification run, so the comparison that
    // follows sees its result.
    auto post = [&](const ns::Value& object, const ns::Value& info) {
        ns::NotificationCenter::defaultCenter().post("customerActivityNotification", object, info);
        screens.pump();
    };
    auto at = [](const std::shared_ptr<At>& a) { return ns::Value(std::static_pointer_cast<ns::Object>(a)); };
    // The completion is built in memory only, with its own key 32 and a relation that names the
    // shown activity's key. The screen has to recognise it by that relation, as its own key
    // matches nothing.
    auto completion = std::make_shared<At>();
    completion->setAtid(ns::Value(static_cast<std::int64_t>(32)));
    completion->setPda(ns::Value("PDA-A1"));
    completion->setRelatid(shown->atid());
    completion->setRelpda(shown->pda());
    auto other = storedAt({.atid = 33, .customer = "C2"});
    // This is a second object with the key of the shown activity, 31 and the same device. It
    // proves that the match goes by key and not by pointer.
    auto sameKey = At::initWithAtid(31, "PDA-A1");
    struct Case {
        const char* name;
        ns::Value object;
        ns::Value info;
        bool reloads;
    };
    // Activities may arrive as the notification's object or in the user information under "At", as
    // a single one or as a list. When there is user information it decides alone: in the last case
    // the object is the shown activity, yet nothing reloads because the information names no
    // activity.
    const Case cases[] = {
        {"an unrelated activity", at(other), ns::Value(), false},
        {"an unrelated list", ns::Value(), ns::Value{{"At", ns::Value::array({at(other)})}}, false},
        {"the shown activity itself", at(shown), ns::Value(), true},
        {"another copy of the shown activity", ns::Value(), ns::Value{{"At", at(sameKey)}}, true},
        {"the activity that completes it, second in the list", ns::Value(),
         ns::Value{{"At", ns::Value::array({at(other), at(completion)})}}, true},
        {"user information without activities", at(shown), ns::Value{{"Agd", ns::Value("none")}}, false},
    };
    // The row count is checked whether or not a reload happened, so a reload that appended to the
    // old rows instead of replacing them would be noticed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = firstRow();
        post(c.object, c.info);
        EXPECT_EQ(firstRow() != before, c.reloads);
        EXPECT_EQ(detail->detailObjectMutableArray().size(), 6u);
    }

    // Hidden under another screen, the screen ignores its activity's changes.
    auto cover = ZOVViewController::create<ZOVViewController>();
    // Pushing another screen hides this one while it stays alive in the navigation stack, so it
    // can still receive the notification. The visibility is asserted first, because otherwise the
    // unchanged row would prove nothing.
    detail->navigationController()->pushViewController(cover, false);
    settle();
    ASSERT_FALSE(detail->isViewControllerVisible());
    auto before = firstRow();
    // This is the same notification that made the visible screen reload in the third case, so the
    // only difference is the visibility.
    post(at(shown), ns::Value());
    EXPECT_EQ(firstRow(), before);
}

// Each combination of skin and form gets a new screen but the same stored call. The shot's name
// carries both, so the pictures do not overwrite each other and a finding can be traced to its
// combination.
TEST_F(CustomerActivityDetailScreenTest, DetailScreenInBothSkinsOnPhoneAndTablet) {
    auto call = campaignCall();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-activity-detail";
            SCOPED_TRACE(name);
            auto detail = newDetail();
            detail->loadWithModel(call);
            showScreen(skin, form, detail);
            auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    // The findings are written once, after the last shot, so that they cover all the combinations.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
