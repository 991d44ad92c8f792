// ScheduleMainViewController: the shift schedule, the agenda screen fixed to attendance shifts. It keeps the agenda
// screen's layout (the nib "AgendaMainViewController": users choice, week and month calendars) without page strip or
// filter button, shows the legend of shift categories in the month panel's title band, and has a single page, the
// day's schedule (ScheduleDetailViewController). The side menu opens it by its class name:
//
//     auto schedule = ns::Class::named("ScheduleMainViewController")->create();
//     navigation->pushViewController(schedule, true);
//
// The users choice (whose delegate is the engine, as on the agenda screen) drives whose shifts are listed: the
// user's own or the whole store's.
// Ownership: as AgendaMainViewController; the legend is held by the view tree and weakly here. Threads: main thread.
#pragma once

#include <memory>

#include "agenda/main/AgendaMainViewController.h"

class AttendanceShiftTypesCollectionView;
class ScheduleDetailViewController;

class ScheduleMainViewController : public AgendaMainViewController {
public:
    static std::string xibName() { return AgendaMainViewController::xibName(); }
    // The legend's margins in the month panel's title band.
    static constexpr double kLegendMargin = 20;
    static constexpr double kLegendVerticalInset = 8;
    // Room left for the month's title before the legend.
    static constexpr double kTabletTitleRoom = 200;
    static constexpr double kPhoneTitleRoom = 110;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Its engine (shifts only) with one entry, whose screen is a ScheduleDetailViewController.
    void postInit() override;
    // No strip and no top title: the top area collapses.
    void loadMenuView() override;
    // No filter button.
    void loadFilterView() override;

    std::shared_ptr<AttendanceShiftTypesCollectionView> legendView() const { return m_legend.lock(); }
    // The page.
    std::shared_ptr<ScheduleDetailViewController> scheduleDetailViewController() const;

protected:
    void viewDidLoad() override;

private:
    std::weak_ptr<AttendanceShiftTypesCollectionView> m_legend;
    // Held by the engine's entry.
    std::weak_ptr<ScheduleDetailViewController> m_page;
};
