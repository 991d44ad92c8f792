// The agenda's users choice and its clubs and status filter button: the segment a delegate's default selects, the
// filter a tap reports, the view found by class name as the user page finds it; the clubs section listing "All"
// and then the clubs of the users logged in, rebuilt when the current user changes, left out when nobody has a
// club, enabled once, and the hosting screen made the button's delegate whatever was set before.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AgendaMainScreenTestSupport.h"
#include "GeneralClasses/Globals.h"
#include "agenda/main/UsersAndClubsFilterButton.h"
#include "agenda/main/UsersSelectionView.h"
#include "ns/NotificationCenter.h"
#include "records/AppNeighbours.h"
#include "shell/UserPageAgendaInterface.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"

namespace {
namespace ORVAN_TEST_FILE {

// A delegate proposing a default (kFilterOther: none) and recording the choices.
class UsersDelegate : public ns::Object, public UsersFilterDelegate {
public:
    // The view asks for this when it is handed the delegate, so a test sets it before calling
    // setUsersSelectionDelegate.
    std::int64_t proposed{kFilterOther};
    // Grows by one entry per report and is never reset here, so the order of the choices can be
    // compared as a whole.
    std::vector<std::int64_t> chosen;
    std::int64_t usersFilterViewApplyDefaultUsersFilter(UsersSelectionView*) override { return proposed; }
    void usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) override {
        chosen.push_back(filter);
    }
};

class UsersSelectionViewTest : public agendamain::AgendaMainTest {
protected:
    UsersSelectionViewTest() : AgendaMainTest("agenda-users") {}
    void SetUp() override {
        // The base set-up goes first because the rows below add to its data: the tests also count
        // on a user U1 and a "Gold club", which are not inserted here.
        AgendaMainTest::SetUp();
        // The service is held statically, so the earlier one is kept for TearDown to put back.
        m_refreshBefore = AppNeighbours::recordRefresh();
        AppNeighbours::setRecordRefresh(users);
        // U2 belongs to two clubs, held as one comma-separated text. KIDS gets an empty
        // description below, so its list entry has to show the code instead.
        apptest::rawExecute("INSERT INTO iuser (code, descr, clubs) VALUES ('U2', 'Nikos Dimitriou', 'SILVER,KIDS')");
        apptest::rawExecute(
            "INSERT INTO club (code, descr, active) VALUES ('SILVER', 'Silver club', 1), ('KIDS', '', 1)");
        // The raw inserts bypass the record classes, so cached records are dropped to make the
        // next lookups read the new rows.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        // Without this the next test in the process would still be answered by this fixture's list
        // of users.
        AppNeighbours::setRecordRefresh(m_refreshBefore);
        AgendaMainTest::TearDown();
    }
    // Gives a translated entry by its key and a plain one by its description, so "All" reads as
    // "labelAll" whatever the language, while a club reads as its own name.
    static std::vector<std::string> captions(const FilterArray& values) {
        std::vector<std::string> out;
        for (const auto& v : values) out.push_back(v->translationKey().empty() ? v->descr() : v->translationKey());
        return out;
    }
    // Shared with the service slot, so a change to the attendances in the middle of a test is seen
    // by the button without installing the service again.
    std::shared_ptr<agendamain::LoggedInUsers> users = std::make_shared<agendamain::LoggedInUsers>();

private:
    std::shared_ptr<RecordRefreshService> m_refreshBefore;
};

TEST_F(UsersSelectionViewTest, TheDelegatesDefaultIsSelectedAndATapReportsItsFilter) {
    // Filters count from 1 and segments from 0: a proposed 1 selects segment 0 and 2 selects
    // segment 1. No proposal and the unknown value 7 both end on segment 0.
    const struct {
        std::int64_t proposed;
        std::uint64_t selected;
    } defaults[] = {{1, 0}, {2, 1}, {UsersFilterDelegate::kFilterOther, 0}, {7, 0}};
    for (const auto& c : defaults) {
        SCOPED_TRACE(c.proposed);
        // A new view for each case, so a selection left by the case before cannot make this one
        // pass.
        auto view = ui::View::create<UsersSelectionView>(ui::Rect(0, 0, 110, 50));
        auto delegate = std::make_shared<UsersDelegate>();
        delegate->proposed = c.proposed;
        view->setUsersSelectionDelegate(delegate);
        EXPECT_EQ(view->selectedSegment(), c.selected);
        EXPECT_EQ(view->segments(), 2u);
        EXPECT_EQ(view->getTitleForIndex(0), "Just me");
        EXPECT_EQ(view->getTitleForIndex(1), "Store");
    }
    // setDefaultSelection: 1 and 2 move the default segment, another value leaves it.
    for (const auto& [filter, segment] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{2, 1}, {9, 1}, {1, 0}}) {
        auto view = ui::View::create<UsersSelectionView>(ui::Rect(0, 0, 110, 50));
        // Moves to segment 1 first. A new view stands on segment 0, so without this step "left
        // alone" and "put back to the first segment" would look the same for the value 9.
        if (filter == 9) view->setDefaultSelection(2);
        view->setDefaultSelection(filter);
        EXPECT_EQ(view->selectedSegment(), segment) << filter;
        // The value given is kept as it is even when it matches no segment: after 9 the getter
        // returns 9 while segment 1 stays selected.
        EXPECT_EQ(view->defaultSelection(), filter);
    }

    // Taps in a window report 1 for the user alone and 2 for the store.
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto host = ZOVViewController::create<ZOVViewController>();
    screens.showInWindow(host);
    auto view = ui::View::create<UsersSelectionView>(ui::Rect(100, 100, 110, 50));
    host->view()->addSubview(view);
    auto delegate = std::make_shared<UsersDelegate>();
    view->setUsersSelectionDelegate(delegate);
    flush();
    // Drops anything reported while the view was being set up, so the list compared below holds
    // the taps alone.
    delegate->chosen.clear();
    // Starts with segment 1 because segment 0 is already selected; each tap therefore moves the
    // selection. Segments 1, 0, 1 are reported as filters 2, 1, 2.
    for (std::uint64_t segment : {1u, 0u, 1u}) tap(view->getButtonForIndex(segment));
    EXPECT_EQ(delegate->chosen, (std::vector<std::int64_t>{2, 1, 2}));
}

TEST_F(UsersSelectionViewTest, ItsCaptionsFitInBothLanguagesAndSkins) {
    for (const char* language : {"en", "el"}) {
        // Chosen before the window and the view are made, so that the captions are built in this
        // language.
        testsupport::selectLanguage(language);
        for (const char* skin : testsupport::kScreenSkins) {
            const std::string name = std::string(skin) + "-" + language + "-users";
            SCOPED_TRACE(name);
            screens.openWindow(skin, testsupport::kScreenForms[1]);
            auto host = ZOVViewController::create<ZOVViewController>();
            screens.showInWindow(host);
            auto view = ui::View::create<UsersSelectionView>(
                ui::Rect(100, 100, UsersSelectionView::kWidth, UsersSelectionView::kHeight));
            host->view()->addSubview(view);
            flush();
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    // The language outlives the loop, which ends on Greek, so English is selected again for
    // whatever runs next.
    testsupport::selectLanguage("en");
    screens.writeFindings();
}

// Each segment's icon stands out from what it is drawn on, selected or not, in both skins (non-text contrast of
// at least 3:1 between the icon's strongest pixel and the button's background beside it).
TEST_F(UsersSelectionViewTest, ItsIconsStandOutInBothSkins) {
    for (const char* skin : testsupport::kScreenSkins) {
        SCOPED_TRACE(skin);
        screens.openWindow(skin, testsupport::kScreenForms[1]);
        auto host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        auto view = ui::View::create<UsersSelectionView>(
            ui::Rect(100, 100, UsersSelectionView::kWidth, UsersSelectionView::kHeight));
        host->view()->addSubview(view);
        // Selects one of the two segments, so the loop below measures one button in its selected
        // look and the other in its unselected look.
        view->setDefaultSelection(static_cast<std::uint64_t>(UsersFilterDelegate::kFilterJustMe));
        flush();
        screens.shoot(std::string(skin) + "-icons");
        // Lays out what is still pending, so that the frames read below agree with the picture.
        screens.window->layoutIfNeeded();
        // Drawn at two pixels to the point, which is why the coordinates below are multiplied by
        // 2.
        auto picture = ui::ImageRenderer(screens.window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
            screens.window->layer()->renderInContext(c);
        });
        ASSERT_TRUE(picture);
        for (std::uint64_t segment : {0u, 1u}) {
            auto button = view->getButtonForIndex(segment);
            ASSERT_TRUE(button && button->imageView() && button->imageView()->image()) << segment;
            // Converting to no view gives window coordinates, the same origin as the picture of
            // the window's layer.
            const ui::Rect icon = button->imageView()->convertRectToView(button->imageView()->bounds(), nullptr);
            const ui::Rect box = button->convertRectToView(button->bounds(), nullptr);
            // Samples the button's background two pixels inside its left edge, level with the
            // middle of the icon: a left edge at 100 points is read at pixel column 202. The point
            // must stay clear of the icon, or the icon would be compared with itself.
            auto backdrop = picture->colorAtPixel(static_cast<int>(box.minX() * 2) + 2, static_cast<int>(icon.midY() * 2));
            ASSERT_TRUE(backdrop);
            // 1 is the lowest contrast ratio there is, that of two equal colours. The maximum is
            // kept rather than an average because the icon's frame also holds background and soft
            // edge pixels, which would pull an average down.
            double strongest = 1;
            for (int y = static_cast<int>(icon.minY() * 2); y < static_cast<int>(icon.maxY() * 2); ++y)
                for (int x = static_cast<int>(icon.minX() * 2); x < static_cast<int>(icon.maxX() * 2); ++x)
                    if (auto c = picture->colorAtPixel(x, y))
                        strongest = std::max(strongest, testsupport::ScreenAudit::contrastRatio(
                                                            c->red(), c->green(), c->blue(), backdrop->red(),
                                                            backdrop->green(), backdrop->blue()));
            EXPECT_GE(strongest, 3.0) << "segment " << segment << (button->isSelected() ? " (selected)" : "");
        }
    }
    screens.writeFindings();
}

TEST_F(UsersSelectionViewTest, TheUserPageFindsTheViewByClassName) {
    // Returns the same view twice, as a view and as the interface the user page talks to; the
    // delegate set through the interface must show up on the view.
    auto made = userpageagenda::newUsersSelectionView();
    ASSERT_TRUE(made.view);
    ASSERT_TRUE(made.interface);
    auto delegate = std::make_shared<UsersDelegate>();
    delegate->proposed = 2;
    made.interface->userPageSetUsersFilterDelegate(delegate);
    auto view = std::dynamic_pointer_cast<UsersSelectionView>(made.view);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->selectedSegment(), 1u);
    // UsersDelegate has two bases, so the pointer is cast to the filter delegate base before it is
    // compared.
    EXPECT_EQ(view->usersSelectionDelegate(), std::static_pointer_cast<UsersFilterDelegate>(delegate));

    // The appointment screen hands a view made by class name its delegate and default by key.
    const ns::Class* cls = ns::Class::named("UsersSelectionView");
    ASSERT_TRUE(cls);
    auto byKey = std::dynamic_pointer_cast<UsersSelectionView>(cls->create());
    ASSERT_TRUE(byKey);
    auto other = std::make_shared<UsersDelegate>();
    // The value carries the delegate as a plain ns::Object, while the getter returns a
    // UsersFilterDelegate, so setting by key has to cross from one base to the other.
    byKey->setValueForKey(ns::Value(std::static_pointer_cast<ns::Object>(other)), "usersSelectionDelegate");
    EXPECT_EQ(byKey->usersSelectionDelegate(), std::static_pointer_cast<UsersFilterDelegate>(other));
    // Has to act like setDefaultSelection(2), moving the segment as well as storing the number.
    byKey->setValueForKey(ns::Value(2), "defaultSelection");
    EXPECT_EQ(byKey->selectedSegment(), 1u);
    EXPECT_EQ(byKey->valueForKey("defaultSelection").integerValue(), 2);
}

TEST_F(UsersSelectionViewTest, TheClubsSectionListsAllThenTheLoggedInUsersClubsAndFollowsTheCurrentUser) {
    // With one user logged in the list comes from the session user, so U2 alone gives "Gold club"
    // and not U2's own two clubs. With two users their clubs are joined in order of login.
    const struct {
        const char* name;
        std::vector<std::string> attendances;
        std::vector<std::string> listed;  // empty: no clubs section
    } cases[] = {
        {"nobody logged in", {}, {}},
        {"one user: the session user's clubs", {"U2"}, {"labelAll", "Gold club"}},
        {"two users", {"U1", "U2"}, {"labelAll", "Gold club", "Silver club", "KIDS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the button is made, since enabling the section builds the list from the users
        // present at that moment.
        users->attendances = c.attendances;
        auto button = ui::View::create<UsersAndClubsFilterButton>(ui::Rect(0, 0, 200, 40));
        EXPECT_FALSE(button->isClubsFilterEnabled());
        button->enableClubsFilterAtSection(1);
        auto filter = button->filterViewController();
        EXPECT_EQ(button->isClubsFilterEnabled(), !c.listed.empty());
        if (c.listed.empty()) {
            // Accepts a section that is absent as well as one that is present but empty.
            EXPECT_FALSE(filter->getArrayForSection(1).has_value() && !filter->getArrayForSection(1)->empty());
            EXPECT_EQ(filter->headersMutableDictionary().count(1), 0u);
            EXPECT_EQ(button->getSelectedClubsFilterObject(), nullptr);
            continue;
        }
        EXPECT_EQ(captions(filter->getArrayForSection(1).value_or(FilterArray{})), c.listed);
        EXPECT_EQ(filter->headersMutableDictionary().at(1), "labelSelectClub");
        auto all = button->getSelectedClubsFilterObject();
        ASSERT_TRUE(all);
        EXPECT_EQ(all->translationKey(), "labelAll");
        // The empty code tells "All" apart from the club entries, which carry one, such as
        // "SILVER" further down.
        EXPECT_TRUE(all->code().empty());
        EXPECT_TRUE(filter->getArrayForSection(1)->at(1)->object().isObject()) << "a club entry holds its record";
        // Enabling again changes nothing.
        button->enableClubsFilterAtSection(2);
        EXPECT_EQ(button->clubsFilterSection(), 1u);
    }

    // A change of user: the section follows the users now logged in, "All" selected again.
    users->attendances = {"U1", "U2"};
    auto button = ui::View::create<UsersAndClubsFilterButton>(ui::Rect(0, 0, 200, 40));
    button->enableClubsFilterAtSection(1);
    auto filter = button->filterViewController();
    // Index 2 is "Silver club", after "All" and "Gold club". Moving away from "All" first is what
    // makes its return after the rebuild visible.
    filter->applySelectedFilterArray({filter->getArrayForSection(1)->at(2)}, 1);
    EXPECT_EQ(button->getSelectedClubsFilterObject()->code(), "SILVER");
    // The same two users in the other order: U2's SILVER and KIDS now come before U1's Gold club,
    // so a list that was not rebuilt would fail the comparison.
    users->attendances = {"U2", "U1"};
    ns::NotificationCenter::defaultCenter().post(UpdateCurrentUserNotif);
    EXPECT_EQ(captions(filter->getArrayForSection(1).value_or(FilterArray{})),
              (std::vector<std::string>{"labelAll", "Silver club", "KIDS", "Gold club"}));
    EXPECT_EQ(button->getSelectedClubsFilterObject()->translationKey(), "labelAll");
    // A change to nobody with a club: the section reads as disabled and no longer follows.
    users->attendances = {};
    ns::NotificationCenter::defaultCenter().post(UpdateCurrentUserNotif);
    EXPECT_FALSE(button->isClubsFilterEnabled());
    // These users gave a full list earlier, so the section staying disabled shows that the button
    // has stopped listening.
    users->attendances = {"U1", "U2"};
    ns::NotificationCenter::defaultCenter().post(UpdateCurrentUserNotif);
    EXPECT_FALSE(button->isClubsFilterEnabled());
}

TEST_F(UsersSelectionViewTest, TheHostingScreenBecomesTheDelegateAndThePeriodsSectionIsTitled) {
    auto button = ui::View::create<UsersAndClubsFilterButton>(ui::Rect(0, 0, 200, 40));
    auto other = ZOVViewController::create<ZOVViewController>();
    auto screen = ZOVViewController::create<ZOVViewController>();
    // Another delegate is set first, so that the check below proves replacement and not merely the
    // filling of an empty slot.
    button->setDelegate(other);
    button->setZovViewController(screen);
    EXPECT_EQ(button->delegate(), std::static_pointer_cast<ns::Object>(screen));
    EXPECT_EQ(button->zovViewController(), screen);
    button->enablePeriodsFilterAtSection(2, 1);
    EXPECT_EQ(button->filterViewController()->headersMutableDictionary().at(2), "labelSelectPeriod");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
