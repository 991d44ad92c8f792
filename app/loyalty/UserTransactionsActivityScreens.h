// What the user history asks of the agenda module's screens: the activity editor ("CustomerActivityEditViewController")
// to open or cancel an activity or appointment of the history, and the appointment screen
// ("CustomerAppointmentViewController") for a pending appointment. The history finds them by class name and talks
// to them through these interfaces only; without such a class (or without the interface) nothing opens, as the
// platform's lookup of a missing class answers nil.
//
//     auto editor = UserTransactionsActivityEditScreen::newActivityEditScreen();   // null without the module
//     if (editor.interface) {
//         editor.interface->editActivityForModel(activity);
//         TopContainerViewController::presentVC(editor.screen, true, 2, history);
//     }
//
// Threads: main thread only, as the screens.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/NeighbourScreens.h"

class Agd;
class NEBOrmModel;

class UserTransactionsActivityEditScreen {
public:
    static constexpr const char* kClassName = "CustomerActivityEditViewController";
    virtual ~UserTransactionsActivityEditScreen() = default;

    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        UserTransactionsActivityEditScreen* interface{nullptr};
    };
    static Created newActivityEditScreen() {
        return neighbourscreens::created<UserTransactionsActivityEditScreen, Created>(kClassName);
    }

    // Opens the record (an appointment, or an activity) for editing or viewing.
    virtual void editActivityForModel(const std::shared_ptr<NEBOrmModel>& model) = 0;
    // Opens the record for its cancellation.
    virtual void cancelActivityWithModel(const std::shared_ptr<NEBOrmModel>& model) = 0;
};

class UserTransactionsAppointmentScreen {
public:
    static constexpr const char* kClassName = "CustomerAppointmentViewController";
    virtual ~UserTransactionsAppointmentScreen() = default;

    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        UserTransactionsAppointmentScreen* interface{nullptr};
    };
    static Created newAppointmentScreen() {
        return neighbourscreens::created<UserTransactionsAppointmentScreen, Created>(kClassName);
    }

    virtual void setCustomerAgd(const std::shared_ptr<Agd>& agd) = 0;
    // Presents itself over the screen.
    virtual void presentFromViewController(const std::shared_ptr<ui::ViewController>& from) = 0;
};
