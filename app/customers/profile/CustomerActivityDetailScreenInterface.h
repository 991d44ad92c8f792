// What the customer timeline asks of the agenda module's activity detail screen ("CustomerActivityDetailViewController"):
// to show one activity. The timeline finds the screen by class name, makes it once and talks to it through this
// interface only; without such a class nothing opens.
//
//     auto detail = CustomerActivityDetailScreenInterface::newActivityDetailScreen();
//     if (detail.interface) { detail.interface->loadWithModel(activity); navigation->pushViewController(...); }
//
// Threads: main thread only, as the screens.
#pragma once

#include <memory>

#include "customers/edit/NeighbourScreens.h"

class At;

class CustomerActivityDetailScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerActivityDetailViewController";

    virtual ~CustomerActivityDetailScreenInterface() = default;
    // Shows the activity's detail, titled by its activity type.
    virtual void loadWithModel(const std::shared_ptr<At>& activity) = 0;

    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        CustomerActivityDetailScreenInterface* interface{nullptr};
    };
    // A new detail screen with its interface; both null when the class is missing or lacks the interface.
    static Created newActivityDetailScreen() {
        return neighbourscreens::created<CustomerActivityDetailScreenInterface, Created>(kClassName);
    }
};
