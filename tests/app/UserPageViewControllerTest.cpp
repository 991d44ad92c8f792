// The user's page: made by class name from its nib as the main screen makes it, its entries from the menu list, the
// top-right area on a phone and a tablet, whether it knows it is in a container, and its look when this build has
// none of its pages, in both skins at phone and tablet size under build/screens/shell/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuPropertyList.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/main/UsersSelectionView.h"
#include "ns/Clock.h"
#include "reports/targets/TargetsUserReportsViewController.h"
#include "shell/UserPageViewController.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A page of the test: a caption on the skin's background.
class UserPageTestPage : public ZOVViewController {
public:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        auto caption = ui::View::create<ZOVLabel>();
        caption->applyTranslationKey("menuLabelSummary");
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(caption);
        caption->centerXAnchor().constraintEqualToAnchor(view()->centerXAnchor())->setActive(true);
        caption->centerYAnchor().constraintEqualToAnchor(view()->centerYAnchor())->setActive(true);
    }
};

class UserPageViewControllerTest : public testsupport::ScreenTest {
protected:
    UserPageViewControllerTest() : ScreenTest("shell") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    // A store screen as the window's root, and the page shown over it in a container, as the main screen shows it.
    std::shared_ptr<UserPageViewController> presentPage(const char* skin, const testsupport::ScreenForm& form,
                                                        std::optional<std::vector<ui::ViewControllerPtr>> pages) {
        openWindow(skin, form);
        root = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(root));
        auto page = ZOVViewController::newFromXib<UserPageViewController>();
        if (pages) page->setViewControllersArray(std::move(pages));
        // A panel of 700 x 600 points on a tablet, nearly the whole screen on a phone.
        TopContainerViewController::presentVC(page, 5, root);
        settle();
        return page;
    }
    static std::vector<ui::ViewControllerPtr> testPages() {
        return {ZOVViewController::create<UserPageTestPage>(), ZOVViewController::create<UserPageTestPage>()};
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> root;
};

TEST_F(UserPageViewControllerTest, IsMadeByClassNameFromThePageMenusNib) {
    const ns::Class* cls = ns::Class::named("UserPageViewController");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isSubclassOfClass(PageMenuViewController::staticClass()));
    for (const auto& page :
         {std::dynamic_pointer_cast<UserPageViewController>(cls->create()),
          UserPageViewController::newWithKeyIdentifier(""), UserPageViewController::newWithKeyIdentifier(std::nullopt),
          ZOVViewController::newFromXib<UserPageViewController>()}) {
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->nibName(), PageViewController::xibName());
        EXPECT_EQ(page->menuIdentifier(), "userPageMenu");
        EXPECT_EQ(page->topMenuConstraintsDictionary()["leading"].doubleValue(), 138);
        EXPECT_EQ(page->topMenuConstraintsDictionary()["trailing"].doubleValue(), 138);
        page->loadViewIfNeeded();
        EXPECT_NE(page->topContainerView(), nullptr);
    }
}

TEST_F(UserPageViewControllerTest, ItsEntriesComeFromTheMenuListWithTheScreensThisBuildHas) {
    std::vector<std::string> labels;
    for (const auto& item : MenuPropertyList::pageMenuItemsArrayForIdentifier("userPageMenu"))
        labels.push_back(item->menuLabel());
    EXPECT_EQ(labels, (std::vector<std::string>{"menuLabelTransactions", "menuLabelAgenda", "menuLabelTargets"}));
    // This build has the three: the history ("Transactions"), the agenda and the targets.
    auto page = presentPage("ZV", testsupport::kScreenForms[1], std::nullopt);
    const auto pages = page->viewControllersArray();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 3u);
    EXPECT_EQ(pages->at(0)->objectClass().name(), "UserTransactionsViewController");
    EXPECT_EQ(pages->at(1)->objectClass().name(), "AgendaMainViewController");
    EXPECT_EQ(pages->at(2)->objectClass().name(), "TargetsUserReportsViewController");
    EXPECT_EQ(page->emptyPageLabel(), nullptr);
}

TEST_F(UserPageViewControllerTest, TheTopRightAreaGoesOnAPhoneAndShowsTheSelectedPagesUsersChoiceOnATablet) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto page = presentPage("ZV", form, testPages());
        EXPECT_EQ(page->emptyPageLabel(), nullptr);
        auto right = page->topRightContainerView();
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_TRUE(right == nullptr || right->superview() == nullptr);
            EXPECT_TRUE(page->usersSelectionViewMutableDictionary().empty());
            continue;
        }
        ASSERT_NE(right, nullptr);
        EXPECT_NE(right->superview(), nullptr);
        // Each page (none is the history) has its users choice; only the selected page's shows.
        const auto& users = page->usersSelectionViewMutableDictionary();
        ASSERT_EQ(users.size(), 2u);
        for (std::uint64_t selected : {1u, 0u}) {
            page->selectViewControllerAtIndex(selected);
            settle();
            EXPECT_EQ(right->alpha(), 1);
            for (const auto& [index, view] : users) {
                EXPECT_EQ(view->superview(), std::static_pointer_cast<ui::View>(right));
                EXPECT_EQ(view->alpha(), index == selected ? 1 : 0) << index;
            }
        }
    }
}

TEST_F(UserPageViewControllerTest, KnowsWhetherItIsShownInAContainer) {
    openWindow("ZV", testsupport::kScreenForms[1]);
    auto alone = ZOVViewController::newFromXib<UserPageViewController>();
    showInWindow(ZOVNavigationController::createWithRoot(alone));
    settle();
    EXPECT_FALSE(alone->hasTopContainer());
    auto contained = presentPage("ZV", testsupport::kScreenForms[1], std::nullopt);
    EXPECT_TRUE(contained->hasTopContainer());
}

// The targets page knows it sits in a container only when the user page does; on a tablet it follows the users
// choice the user page puts over it, on a phone there is none.
TEST_F(UserPageViewControllerTest, TheTargetsPageKnowsItsContainerAndFollowsItsUsersChoice) {
    constexpr std::uint64_t kTargets = 2;
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto page = presentPage("ZV", form, std::nullopt);
        ASSERT_TRUE(page->hasTopContainer());
        auto targets =
            std::dynamic_pointer_cast<TargetsUserReportsViewController>(page->viewControllersArray()->at(kTargets));
        ASSERT_TRUE(targets);
        EXPECT_FALSE(targets->hasTopContainer()) << "not before it is selected";
        page->selectViewControllerAtIndex(kTargets);
        settle();
        EXPECT_TRUE(targets->hasTopContainer());
        const auto& users = page->usersSelectionViewMutableDictionary();
        if (form.idiom == ui::UserInterfaceIdiom::Phone) {
            EXPECT_TRUE(users.empty());
            continue;
        }
        ASSERT_TRUE(users.count(kTargets));
        auto choice = std::dynamic_pointer_cast<UsersSelectionView>(users.at(kTargets));
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->alpha(), 1);
        // The history page's alert (this test gives it no database) covers the window: the choice is tapped by its
        // segment.
        choice->tapButtonAtSegment(0);
        settle();
        EXPECT_EQ(targets->userFilter(), UsersFilterDelegate::kFilterJustMe);
        choice->tapButtonAtSegment(1);
        settle();
        EXPECT_EQ(targets->userFilter(), UsersFilterDelegate::kFilterStore);
    }
    // A user page on its own, outside a container, leaves the targets page as it is.
    openWindow("ZV", testsupport::kScreenForms[1]);
    auto alone = ZOVViewController::newFromXib<UserPageViewController>();
    showInWindow(ZOVNavigationController::createWithRoot(alone));
    settle();
    auto targets =
        std::dynamic_pointer_cast<TargetsUserReportsViewController>(alone->viewControllersArray()->at(kTargets));
    ASSERT_TRUE(targets);
    alone->selectViewControllerAtIndex(kTargets);
    settle();
    EXPECT_FALSE(targets->hasTopContainer());
}

TEST_F(UserPageViewControllerTest, TheEmptyPageInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-userpage-empty";
            SCOPED_TRACE(name);
            presentPage(skin, form, std::nullopt);
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

// The shipped menu gives the page a single page (the history): presented as the main screen presents it, under the
// user bar's button without a navigation bar, the page starts right at the top of the panel, with no empty band
// where a row of page titles would stand.
TEST_F(UserPageViewControllerTest, ASinglePageStartsAtTheTopWithNoEmptyBand) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-userpage-single";
            SCOPED_TRACE(name);
            openWindow(skin, form);
            root = ZOVViewController::create<ZOVViewController>();
            auto navigation = ZOVNavigationController::createWithRoot(root);
            showInWindow(navigation);
            auto sender = ui::View::create(ui::Rect(300, 20, 40, 40));
            navigation->view()->addSubview(sender);
            auto page = ZOVViewController::newFromXib<UserPageViewController>();
            page->setViewControllersArray(
                std::vector<ui::ViewControllerPtr>{ZOVViewController::create<UserPageTestPage>()});
            auto container =
                TopContainerViewController::newWithVC(page, TopContainerViewController::kPresentationUnderSender,
                                                      sender, false, MenuPropertyList::getContainerInsets());
            container->presentFromViewController(root, false);
            settle();
            auto area = page->pageContainerView();
            ASSERT_NE(area, nullptr);
            const double pageTop = page->view()->convertRectToView(page->view()->bounds(), nullptr).minY();
            EXPECT_EQ(area->convertRectToView(area->bounds(), nullptr).minY(), pageTop)
                << "an empty band above the page";
            const auto top = page->topContainerView();
            EXPECT_TRUE(top == nullptr || top->superview() == nullptr || top->bounds().height() == 0);
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
