// UsersAndClubsFilterButton: the filter button of the agenda's main screen (and of dashboards): a FilterButton with a
// ready-made clubs section listing "All" ("labelAll", no code) and then the clubs of the users logged in on the
// device, rebuilt whenever the current user changes (UpdateCurrentUserNotif), and a titled periods section. The
// choice between the current user and the whole store is not made here: screens take it from UsersSelectionView.
//
//     auto filter = ui::View::create<UsersAndClubsFilterButton>(frame);
//     filter->setZovViewController(screen);   // the screen presents the filter and hears its reports, in any case
//     filter->enableClubsFilterAtSection(1);  // nothing when no logged-in user has a club
//     auto club = filter->getSelectedClubsFilterObject();   // the "All" entry has an empty code
//
// Ownership: as FilterButton; the user-change observation ends with the button. Threads: main thread only
// (UpdateCurrentUserNotif is posted on the main thread).
#pragma once

#include <cstdint>
#include <memory>

#include "Filter/FilterButton.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"

class UsersAndClubsFilterButton : public FilterButton {
public:
    using FilterButton::FilterButton;
    ~UsersAndClubsFilterButton() override;

    static constexpr std::uint64_t kNotFound = ns::NotFound;
    static constexpr const char* kAllKey = "labelAll";
    static constexpr const char* kClubsHeaderKey = "labelSelectClub";
    static constexpr const char* kPeriodsHeaderKey = "labelSelectPeriod";

    // The section of the clubs; kNotFound while the clubs section is not enabled.
    std::uint64_t clubsFilterSection() const { return m_clubsFilterSection; }
    bool isClubsFilterEnabled() const { return m_clubsFilterSection != kNotFound; }
    // The single selected clubs entry; null when the section is not enabled or not exactly one entry is selected.
    FilterViewController::Value getSelectedClubsFilterObject();
    // Lists "All" and the logged-in users' clubs at the section, "All" selected, under "labelSelectClub", and from
    // then on follows user changes. Nothing for kNotFound, when a clubs section exists, or when no club is found.
    void enableClubsFilterAtSection(std::uint64_t section);
    // The base, then the screen becomes the delegate even when another delegate was set before.
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen) override;
    // The handler of UpdateCurrentUserNotif: rebuilds the clubs section from the users now logged in, "All"
    // selected again. The screen is not told; it reads the selection when it next asks.
    void notificationCenter(const ns::Notification& notification);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void customInit() override;
    // Titles the periods section "labelSelectPeriod".
    void didPeriodsFilterEnabledAtSection(std::uint64_t section) override;

private:
    std::uint64_t m_clubsFilterSection{kNotFound};
    ns::ObserverToken m_userObserver;
    bool m_observing{false};
};
