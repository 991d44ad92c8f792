// UserPageViewController: the user's own page, opened from the user bar in a container. It is a page menu over the
// entries listed under "userPageMenu" in the menu property list: a row of segments on top and one screen per
// segment. Entries whose screens this build does not have give no page; with none at all the page says so.
//
//     auto page = ZOVViewController::newFromXib<UserPageViewController>();          // the page menu's nib
//     auto same = ns::Class::named("UserPageViewController")->create();             // the same, by class name
//     TopContainerViewController::presentFromBottomVC(page, mainScreen);            // hasTopContainer: YES
//
// On a phone the top-right area of the page menu goes. On a tablet every page but the history gets a users choice
// there ("UsersSelectionView", found by class name: the shell links no agenda code), shown only while its page is
// selected; the agenda page is handed its own, so that the agenda filters by it.
// Ownership and threads: as PageMenuViewController; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <map>

#include "PageMenu/PageMenuViewController.h"

class ZOVLabel;
namespace ui {
class View;
}

class UserPageViewController : public PageMenuViewController {
public:
    static constexpr const char* kMenuIdentifier = "userPageMenu";
    // Where the segments sit in the top area, and a segment's width.
    static constexpr double kTopMenuLeading = 138.0;
    static constexpr double kTopMenuTrailing = 138.0;
    static constexpr double kSegmentWidth = 120.0;
    // The shadow of the page in its container.
    static constexpr std::int64_t kLayerThemeShadow = 20;
    static constexpr double kShadowRadius = 10.0;
    // The users choice in the top-right area: its size (wide enough for its longer captions, as wide as the area
    // allows) and its distance from the area's trailing edge.
    static constexpr double kUsersSelectionWidth = 136.0;
    static constexpr double kUsersSelectionHeight = 50.0;
    static constexpr double kUsersSelectionTrailing = 2.0;
    // The page that gets no users choice.
    static constexpr const char* kTransactionsPageClassName = "UserTransactionsViewController";
    // The page told, by key, that it sits in a container when the user page does.
    static constexpr const char* kTargetsPageClassName = "TargetsUserReportsViewController";
    static constexpr const char* kHasTopContainerKey = "hasTopContainer";

    // From the nib with a blank identifier, else as the page menu is made.
    static std::shared_ptr<UserPageViewController> newWithKeyIdentifier(const std::optional<std::string>& identifier);

    // The menu identifier, the segments' place and width.
    void postInit() override;

    // Whether the page is shown in a modal container (read when its view loads).
    bool hasTopContainer() const { return m_hasTopContainer; }

    // After the base: on a phone the top-right area is removed; on a tablet each page but the history gets a users
    // choice (hidden), and the agenda page is handed its own.
    void setViewControllersArray(ViewControllerList pages) override;
    // The targets page, selected while the user page sits in a container, is told so ("hasTopContainer"). Where the
    // top-right area is in the view (tablets): it shows the selected page's users choice, and is hidden while the
    // selected page has none.
    void pageViewControllerDidSelectViewController(PageViewController& pageViewController,
                                                   const ui::ViewControllerPtr& controller,
                                                   std::uint64_t index) override;
    // The page's background and its shadow.
    void applySkin() override;

    // The text shown while the page has no pages; null while it has pages.
    std::shared_ptr<ZOVLabel> emptyPageLabel() const { return m_emptyPageLabel.lock(); }
    // Page index -> its users choice (tablets).
    const std::map<std::uint64_t, std::shared_ptr<ui::View>>& usersSelectionViewMutableDictionary() const {
        return m_usersSelectionViews;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    // One users choice per page but the history, in the top-right area (tablets; phones lose the area).
    void loadUsersSelectionViews();

    bool m_hasTopContainer{false};
    std::weak_ptr<ZOVLabel> m_emptyPageLabel;
    std::map<std::uint64_t, std::shared_ptr<ui::View>> m_usersSelectionViews;
};
