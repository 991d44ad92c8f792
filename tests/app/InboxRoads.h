// The steps the program road tests take in the inbox of the running program: the card of a notification, on the
// page of the inbox that holds it.
//
//     auto pulled = inboxroads::card(*inbox, 904);
//
// Main thread, inside the program's script (programtest::Program::start).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "ProgramDriver.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "records/Notification.h"
#include "utilities/UserNotificationModelCollectionViewCell.h"
#include "utilities/UserNotificationsViewController.h"

namespace inboxroads {

using programtest::Person;

// The card of the notification, scrolled to the page that holds it (null when the inbox shows none).
inline std::shared_ptr<UserNotificationModelCollectionViewCell> card(UserNotificationsViewController& inbox,
                                                                     std::int64_t codeid) {
    auto grid = inbox.modelDataCollectionView();
    if (!grid) return nullptr;
    for (std::int64_t row = 0; row < grid->numberOfItemsInSection(0); ++row) {
        // The page that holds the card, as a swipe through the pages shows it.
        grid->scrollToItemAtIndexPath(ns::IndexPath::forRow(row, 0), ui::CollectionViewScrollPosition::None, false);
        Person::settle(0.3);
        if (auto shown = grid->cellForItemAtIndexPath(ns::IndexPath::forRow(row, 0));
            shown && grid->bounds().width() > 0) {
            const double width = grid->bounds().width();
            grid->setContentOffset({std::floor(shown->frame().midX() / width) * width, 0});
            Person::settle(0.3);
        }
        auto cell = std::dynamic_pointer_cast<UserNotificationModelCollectionViewCell>(
            grid->cellForItemAtIndexPath(ns::IndexPath::forRow(row, 0)));
        if (cell && cell->notification() && cell->notification()->codeid().integerValue() == codeid) return cell;
    }
    return nullptr;
}

}  // namespace inboxroads
