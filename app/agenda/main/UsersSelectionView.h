// UsersSelectionView: the two-segment users choice of the agenda: the selected user alone ("labelJustMe", users
// filter 1) or the whole store ("labelStore", users filter 2). A tap reports the filter to its users delegate
// (UsersFilterDelegate), which also proposes the filter shown first.
//
//     auto users = ui::View::create<UsersSelectionView>(ui::Rect(0, 0, 136, 50));
//     users->setUsersSelectionDelegate(engine);     // held weakly; its default (1 or 2) is shown selected
//     users->tapButtonAtSegment(1);                 // the delegate hears users filter 2
//
// The agenda screen places one in its top area; the user page finds the class by name and puts one over each of its
// pages (UserPageUsersSelection). Ownership: the delegate is weak. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ViewClasses/SegmentedButtonsView.h"
#include "shell/UserPageAgendaInterface.h"
#include "shell/UsersFilterDelegate.h"

class UsersSelectionView : public SegmentedButtonsView,
                           public SegmentedButtonsViewDelegate,
                           public UserPageUsersSelection {
public:
    using SegmentedButtonsView::SegmentedButtonsView;

    static constexpr const char* kJustMeKey = "labelJustMe";
    static constexpr const char* kStoreKey = "labelStore";
    static constexpr const char* kJustMeImage = "userButton";
    static constexpr const char* kStoreImage = "userAllUsersButton";
    // Where the agenda places the view, and its size there: wide enough for the longer captions ("Κατάστημα").
    static constexpr double kWidth = 136;
    static constexpr double kHeight = 50;

    std::shared_ptr<UsersFilterDelegate> usersSelectionDelegate() const { return m_usersSelectionDelegate.lock(); }
    // Stores the delegate (weakly), makes the view the delegate of its own segments and shows the delegate's
    // default: 1 selects segment 0, 2 segment 1, any other answer changes nothing.
    void setUsersSelectionDelegate(const std::shared_ptr<UsersFilterDelegate>& delegate);
    std::uint64_t defaultSelection() const { return m_defaultSelection; }
    // 1 or 2 makes segment 0 or 1 the default segment; other values are stored and change nothing.
    void setDefaultSelection(std::uint64_t usersFilter);
    // The segment that shows a users filter (kNotFound for any other value), and the filter a segment reports.
    static std::uint64_t segmentForUsersFilter(std::int64_t usersFilter);
    static std::int64_t usersFilterForSegment(std::uint64_t segment);

    // A tap on segment 0 reports users filter 1, on segment 1 users filter 2; no other segment reports anything.
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;
    // The user page's hand-over.
    void userPageSetUsersFilterDelegate(const std::shared_ptr<UsersFilterDelegate>& delegate) override {
        setUsersSelectionDelegate(delegate);
    }

    // The base skin, then the segments' normal font: regular, extra small.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Hides the selection line and sets the two segments with their captions and images.
    void postInit() override;

private:
    std::weak_ptr<UsersFilterDelegate> m_usersSelectionDelegate;
    std::uint64_t m_defaultSelection{0};
};
