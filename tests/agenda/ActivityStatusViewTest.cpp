// The activity status badge: its look in each status (image, title, the contact way of a record that takes no
// taps), taps that open the menu of choices only while its button is fully opaque (a popover on a tablet, a bottom
// sheet on a phone, two steps for a campaign's contact ways on a phone), the choice handed to the status object, the
// badge without a button, new titles of a campaign; and the badges with their menus open in both skins at phone and
// tablet size, held to the screen audit (pictures under build/screens/agenda-activity-badge/).
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ActivityStatusTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityEditViewController.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "ui/EventInjector.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace activitystatustest;

// Expected titles go through the same lookup as the program's own text. They follow the language
// selected in the base set-up and the string files, so rewording a title breaks no test.
std::string translated(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

class ActivityStatusViewTest : public ActivityRecordsTest {
protected:
    ActivityStatusViewTest() : ActivityRecordsTest("agenda-activity-badge") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        ActivityRecordsTest::SetUp();
    }

    // A screen showing one badge a row, each loaded with its record.
    std::vector<std::shared_ptr<ActivityStatusView>> showBadges(const char* skin, const testsupport::ScreenForm& form,
                                                                const std::vector<std::shared_ptr<ns::Object>>& models,
                                                                const char* nib = "ActivityStatusView") {
        // Opens a fresh window and host at each call. A test that loops over screen sizes works on
        // the latest host, and the badges of an earlier round must not be used again.
        screens.openWindow(skin, form);
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        std::vector<std::shared_ptr<ActivityStatusView>> badges;
        // At the trailing edge, as the rows place them: the menu opens towards the row.
        const double x = form.size.width - 24 - 170;
        // Rows are 54 points apart and a badge is 34 high, which leaves 20 between them. Five
        // badges start at 90, 144, 198, 252 and 306.
        double y = 90;
        for (const auto& model : models) {
            auto badge = ZOVView::newFromXibName<ActivityStatusView>(std::string(nib));
            EXPECT_TRUE(badge) << nib;
            // A badge that cannot be loaded is left out, so the result may be shorter than the
            // models. The tests check its size before they pair badges with cases by index.
            if (!badge) continue;
            badge->setFrame(ui::Rect(x, y, 170, 34));
            host->view()->addSubview(badge);
            // The menu and the editor are presented over this controller, which is why the tests
            // look for both at host->presentedViewController().
            badge->setZovViewController(host);
            badge->loadWithModel(model);
            badges.push_back(badge);
            y += 54;
        }
        // Pending work and layout are finished here, because tap() works out its point from the
        // frames as they stand.
        screens.pump();
        screens.window->layoutIfNeeded();
        return badges;
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        // The tap goes in through the window at the view's centre, 85 across and 17 down in a
        // badge of 170 by 34. It is not a direct call on the badge, so a badge that refuses
        // interaction can be told from one that accepts it.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        screens.pump();
    }

    // Closes the open menu: the bottom sheet as its close button does, the popover with a tap beside it.
    void closeMenu() {
        // The type of the presented controller tells the two menus apart. A
        // TopContainerViewController is closed directly; otherwise the tap lands near the left
        // edge, a third of the way down, away from the badges at the trailing edge.
        if (std::dynamic_pointer_cast<TopContainerViewController>(host->presentedViewController())) {
            closeContainer(host);
        } else {
            ui::EventInjector::tap(*screens.window, ui::Point(8, screens.window->bounds().size.height / 3));
        }
        screens.pump();
        EXPECT_FALSE(host->presentedViewController()) << "the menu closes";
    }

    std::shared_ptr<ZOVViewController> host;
};

TEST_F(ActivityStatusViewTest, EachStatusShowsItsTitleImageAndContactWayAndTakesTapsOnlyWhenItMayChange) {
    auto pending = appointment(1);
    // Writes start activity 2 and finish activity 1002, with contact way 1 on the finish. The
    // contact way's image is still expected hidden, because this badge keeps its button.
    auto calledDone = appointment(2, 0, true, 1);
    auto contacted = campaignRow(1, 3);
    auto canceled = activity({3, "SALE", "S1", 1});
    // The appointment names start activity 4, but no such activity row is inserted. The badge then
    // has neither title nor image and yet must accept taps.
    auto noStart = appointment(4, 0, false, std::nullopt, "C1", false);
    const struct {
        const char* name;
        std::shared_ptr<ns::Object> model;
        const char* title;
        bool image, interactive, contactWayShown;
    } cases[] = {
        {"pending appointment", pending, "labelPending", true, true, false},
        {"completed appointment, reached by a call: undo stays possible", calledDone, "labelCompleted", true, true,
         false},
        {"contacted campaign row, by e-mail", contacted, "labelCompleted", true, false, true},
        {"canceled activity without contact way", canceled, "labelCanceled", true, false, false},
        {"appointment without start", noStart, "", false, true, false},
    };
    std::vector<std::shared_ptr<ns::Object>> models;
    // Models are pushed in the order of the cases, so badge i belongs to cases[i] in the checks
    // below.
    for (const auto& c : cases) models.push_back(c.model);
    auto badges = showBadges("ZV", testsupport::kScreenForms[1], models);
    ASSERT_EQ(badges.size(), std::size(cases));
    for (std::size_t i = 0; i < badges.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        auto& badge = *badges[i];
        // An empty title stands for no text at all and is compared as it is, without a lookup.
        EXPECT_EQ(badge.statusTitleLabel()->text(), std::string(c.title).empty() ? "" : translated(c.title));
        EXPECT_EQ(badge.statusImageView()->image() != nullptr, c.image);
        EXPECT_EQ(badge.allowUserInteraction(), c.interactive);
        EXPECT_EQ(badge.isUserInteractionEnabled(), c.interactive);
        // The button is either fully visible or fully hidden, in step with the permission to
        // interact. The menu depends on this alpha, as the next test shows with a value of 0.5.
        EXPECT_DOUBLE_EQ(badge.actionButton()->alpha(), c.interactive ? 1.0 : 0.0);
        EXPECT_DOUBLE_EQ(badge.completedActionImageView()->alpha(), c.contactWayShown ? 1.0 : 0.0);
        if (c.contactWayShown) {
            // The alpha alone would also pass for an empty image view, so the picture itself is
            // checked where it should be seen.
            EXPECT_TRUE(badge.completedActionImageView()->image());
        }
        EXPECT_EQ(badge.actionButton()->userInfoObject(), c.model) << "the button holds the record";
    }
}

TEST_F(ActivityStatusViewTest, ATapOpensTheChoicesOnlyWhileTheButtonIsFullyOpaque) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        // Both rounds write to the same database, so each has its own ids: 1 and 3 on the phone, 2
        // and 4 on the tablet.
        auto pending = appointment(phone ? 1 : 2);
        auto canceled = appointment(phone ? 3 : 4, 1);
        auto badges = showBadges("ZV", form, {pending, canceled});
        ASSERT_EQ(badges.size(), 2u);

        // A disabled badge takes no taps at all.
        tap(badges[1]);
        EXPECT_FALSE(host->presentedViewController());
        // A button on its way in or out opens nothing.
        badges[0]->actionButton()->setAlpha(0.5);
        tap(badges[0]);
        EXPECT_FALSE(host->presentedViewController());
        // Full opacity is put back so that the next tap differs from the refused one in nothing
        // but the alpha.
        badges[0]->actionButton()->setAlpha(1);

        tap(badges[0]);
        // The menu may arrive through a background queue, so the test polls for it. After half a
        // minute without one the result is null and the assertion ends the test.
        auto menu = waitForPresented(host);
        ASSERT_TRUE(menu) << "the menu opens";
        EXPECT_EQ(std::dynamic_pointer_cast<TopContainerViewController>(menu) != nullptr, phone)
            << "a bottom sheet on a phone, a popover on a tablet";
        auto button = badges[0]->actionButton();
        // The order matters as well as the codes: entry 0, with code 1, is the choice handed over
        // below.
        EXPECT_EQ(codesOf(button->actionPickerMutableArray()), (std::vector<std::int64_t>{1, 3}));
        EXPECT_FALSE(button->preActionStep());
        // The menu has to be gone before the choice is made. On a phone it sits in the same kind
        // of container as the editor, so waitForPresented() would return at once with the menu
        // still up.
        closeMenu();

        // The choice goes to the status object, which opens the editor completing the appointment.
        badges[0]->actionMenuButtonDidSelectActionDataPickerObject(*button, button->actionPickerMutableArray()[0]);
        // The returned controller is the container, not the editor, so the result is dropped and
        // the editor is taken out of the container on the next line.
        waitForPresented(host);
        auto editor = std::dynamic_pointer_cast<CustomerActivityEditViewController>(presentedInContainer(host));
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isNew());
        // The editor is closed so that the last check of the round starts with nothing presented.
        closeContainer(host);
        screens.pump();

        // A choice arriving while the button holds no record is ignored.
        button->setUserInfoObject(nullptr);
        // The same choice opened the editor a moment ago; the missing record is the one
        // difference.
        badges[0]->actionMenuButtonDidSelectActionDataPickerObject(*button, button->actionPickerMutableArray()[0]);
        // Nothing is expected to appear, so one pump is used here. waitForPresented() would spend
        // its full thirty seconds on a correct result.
        screens.pump();
        EXPECT_FALSE(host->presentedViewController());
    }
}

TEST_F(ActivityStatusViewTest, ACampaignOfOneContactWayOpensTwoStepsOnPhonesAndAFlatListOnTablets) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        auto row = campaignRow(0);
        auto status = std::make_shared<CustomerActivityStatusObject>();
        status->loadWithModel(row);
        // Two actions share contact way 1. The phone's first step lists that contact way once,
        // giving one entry, while the tablet lists both actions, giving two.
        status->setCampaignActivityArray({campaignAction("CALL", 1, 1), campaignAction("VISIT", 3, 1)});
        auto badges = showBadges("ZV", form, {status});
        ASSERT_EQ(badges.size(), 1u);
        // The model here is a status object and not a record. The badge must keep this very
        // object, because the campaign's actions were set on it.
        EXPECT_EQ(badges[0]->activityStatusObject(), status) << "the owner's status object is used";
        tap(badges[0]);
        ASSERT_TRUE(waitForPresented(host));
        auto button = badges[0]->actionButton();
        EXPECT_EQ(button->preActionStep(), phone);
        EXPECT_EQ(button->actionPickerMutableArray().size(), phone ? 1u : 2u);
        closeMenu();
    }
}

TEST_F(ActivityStatusViewTest, ABadgeWithoutButtonShowsTheStatusButNeverOpensAMenu) {
    auto pending = appointment(1);
    auto badges = showBadges("ZV", testsupport::kScreenForms[1], {pending}, ActivityStatusView::kStaticXibName);
    ASSERT_EQ(badges.size(), 1u);
    auto& badge = *badges[0];
    EXPECT_FALSE(badge.actionButton());
    EXPECT_EQ(badge.statusTitleLabel()->text(), translated("labelPending"));
    EXPECT_DOUBLE_EQ(badge.layer()->borderWidth(), 0) << "no border";
    EXPECT_DOUBLE_EQ(badge.layer()->cornerRadius(), 0) << "no corners";
    tap(badges[0]);
    // The handler is also called directly, so the missing button is covered even if the tap above
    // does not reach it.
    badge.didViewTapped();
    screens.pump();
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(ActivityStatusViewTest, CampaignTitlesChangeTheTitleAtOnceAndAnEmptyListRestoresTheDefault) {
    auto row = campaignRow(3);
    // Without models this opens just the window and its host. The badge is made separately below
    // because it has to be examined before its first load.
    auto badges = showBadges("ZV", testsupport::kScreenForms[1], {});
    auto badge = ZOVView::newFromXib<ActivityStatusView>();
    ASSERT_TRUE(badge);
    // Before the first load there is no status object in use: nothing changes.
    badge->refreshCurrentStatusTitleWithDictionary(CustomerActivityStatusObject::CodeDictionary{{3, "labelPending"}});
    EXPECT_EQ(badge->statusTitleLabel()->text(), "");
    EXPECT_FALSE(badge->activityStatusObject());
    badge->loadWithModel(row);
    // Status 3 has the default title labelRejected, and the dictionaries in this test use the same
    // status code as their key.
    EXPECT_EQ(badge->statusTitleLabel()->text(), translated("labelRejected"));
    badge->refreshCurrentStatusTitleWithDictionary(CustomerActivityStatusObject::CodeDictionary{{3, "Not interested"}});
    EXPECT_EQ(badge->statusTitleLabel()->text(), "Not interested") << "a title that is no key shows as it is";
    badge->refreshCurrentStatusTitleWithDictionary(CustomerActivityStatusObject::CodeDictionary{});
    // An empty dictionary must drop the earlier replacement, not leave "Not interested" standing.
    EXPECT_EQ(badge->statusTitleLabel()->text(), translated("labelRejected"));
}

TEST_F(ActivityStatusViewTest, TheBadgesAndTheirMenusPassTheAudit) {
    // The counter runs on through all skins and sizes, since the rounds share one database. A
    // round takes three ids, 1 to 3 and then 4 to 6, and the completed appointment also uses its
    // id plus 1000 for the finish activity.
    long long id = 1;
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string prefix = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(prefix);
            auto pending = appointment(id++);
            auto done = appointment(id++, 0, true, 1);
            auto canceled = appointment(id++, 1);
            auto contacted = campaignRow(1, 3);
            auto campaign = std::make_shared<CustomerActivityStatusObject>();
            auto open = campaignRow(2);
            campaign->loadWithModel(open);
            // The three actions spread over two contact ways, 1 and 3, so this menu has more than
            // one contact way to offer, unlike the campaign in the two-step test.
            campaign->setCampaignActivityArray(
                {campaignAction("CALL", 1, 1), campaignAction("VISIT", 3, 3), campaignAction("GIFT", 2, 3)});
            auto badges = showBadges(skin, form, {pending, done, canceled, contacted, campaign});
            ASSERT_EQ(badges.size(), 5u);
            // The plain badges are pictured first, before a menu covers part of the screen.
            auto report = screens.shoot(prefix + "-badges");
            EXPECT_TRUE(report.isClean()) << report.summary();
            const struct {
                const char* name;
                // The index of the badge in the list above. Badges 2 and 3, the canceled
                // appointment and the contacted row, take no taps and so have no menu to picture.
                std::size_t badge;
            } menus[] = {{"pending", 0}, {"completed", 1}, {"campaign", 4}};
            for (const auto& m : menus) {
                tap(badges[m.badge]);
                ASSERT_TRUE(waitForPresented(host)) << m.name;
                const std::string name = prefix + "-menu-" + m.name;
                auto shot = screens.shoot(name);
                EXPECT_TRUE(shot.isClean()) << name << "\n" << shot.summary();
                // An open menu would take the next tap, so it is closed before the next badge is
                // tried.
                closeMenu();
            }
        }
    }
    // Called once after the loops, when the pictures of all rounds have been taken.
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
