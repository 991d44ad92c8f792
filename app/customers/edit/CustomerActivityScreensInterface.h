// What the customer screens ask of the agenda module's activity editor ("CustomerActivityEditViewController") and
// appointment screen ("CustomerAppointmentViewController"): a new action or instant service, or a new appointment,
// for a customer. The customer screens find them by class name (ns::Class::named), create them through the class
// (the editor from its nib, the appointment screen as its class says) and talk to them through these interfaces
// only; without such a class nothing opens, as the platform's lookup of a missing class answers nil.
//
//     auto editor = CustomerActivityEditScreenInterface::newActivityEditScreen();   // null without the module
//     if (editor.interface) {
//         editor.interface->setListCustomer(customer);
//         editor.interface->createActivityForCustomerCode(code, CustomerActivityEditScreenInterface::kActionGroup);
//         TopContainerViewController::presentVC(editor.screen, true, 2, searchScreen);
//     }
//     auto appointment = CustomerAppointmentScreenInterface::newAppointmentScreen();
//     if (appointment.interface) {
//         appointment.interface->setCustomerCode(code);
//         appointment.interface->presentFromViewController(searchScreen);   // presents itself
//     }
//
// Threads: main thread only, as the screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Object.h"

class Agd;
class CampaignActivity;
class Customer;
class ModelDataPickerObject;
class NEBOrmModel;
class ZOVViewController;
namespace ui {
class ViewController;
}

class CustomerActivityEditScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerActivityEditViewController";
    // Activity type groups of the activities the customer screens start.
    static constexpr std::int64_t kActionGroup = 11;
    static constexpr std::int64_t kInstantServiceGroup = 3;
    // The type group whose entries of the action picker open the appointment screen.
    static constexpr std::int64_t kAppointmentGroup = 1;

    virtual ~CustomerActivityEditScreenInterface() = default;

    // A new activity editor with its interface (both null when the class is missing or lacks this interface).
    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        CustomerActivityEditScreenInterface* interface { nullptr };
    };
    static Created newActivityEditScreen();
    static CustomerActivityEditScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    // The customer object of the list the editor was opened from (never the anonymous customer).
    virtual void setListCustomer(const std::shared_ptr<Customer>& customer) = 0;
    // Prepares a new activity of the type group (kActionGroup, kInstantServiceGroup) for the customer code.
    virtual void createActivityForCustomerCode(const std::string& customerCode, std::int64_t activityTypeGroup) = 0;

    // The class operation of the editor: nothing unless the screen, the entry and the customer are given and the
    // entry's `object` is a non-empty list of activity types; type group kAppointmentGroup presents the
    // appointment screen for the customer and the first activity code, any other the editor creating an activity
    // of that group. Nothing without the class.
    static void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                          const std::shared_ptr<ModelDataPickerObject>& entry,
                                          const std::shared_ptr<Customer>& customer);
};

// The class object the activity editor registers under its class name: it answers the class operation.
class CustomerActivityEditScreenClass : public ns::Class {
public:
    using ns::Class::Class;
    virtual void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                           const std::shared_ptr<ModelDataPickerObject>& entry,
                                           const std::shared_ptr<Customer>& customer) const = 0;
};

class CustomerAppointmentScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerAppointmentViewController";

    virtual ~CustomerAppointmentScreenInterface() = default;

    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        CustomerAppointmentScreenInterface* interface { nullptr };
    };
    // A new appointment screen with its interface (both null when the class is missing or lacks this interface).
    static Created newAppointmentScreen();
    static CustomerAppointmentScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    // The customer object of the list the screen was opened from (never the anonymous customer).
    virtual void setListCustomer(const std::shared_ptr<Customer>& customer) = 0;
    virtual void setCustomerCode(const std::string& customerCode) = 0;
    // What the agenda's status menus and activity menus hand it (each optional; a screen without it ignores it):
    // the pending appointment to edit, the activity type of a new appointment, and the campaign row with the
    // campaign action an appointment is made for.
    virtual void setCustomerAgd(const std::shared_ptr<Agd>& agd) { (void)agd; }
    virtual void setActivityCode(const std::string& activityCode) { (void)activityCode; }
    // What the agenda's appointments page hands it for a new appointment (each optional, as above): the day (a day
    // key, 00:00 GMT) and the time slot (its start and end).
    virtual void setInitialDate(const std::optional<ns::Date>& date) { (void)date; }
    virtual void setDatesArray(const std::vector<ns::Date>& dates) { (void)dates; }
    virtual void setCampaignModel(const std::shared_ptr<NEBOrmModel>& campaignModel) { (void)campaignModel; }
    virtual void setCampaignActivity(const std::shared_ptr<CampaignActivity>& campaignActivity) {
        (void)campaignActivity;
    }
    // Presents itself over the screen, in the modal container with the progress indicator and a navigation bar.
    virtual void presentFromViewController(const std::shared_ptr<ui::ViewController>& from) = 0;

    // Whether the class registered under kClassName opens a screen on this device (a class that does not say so
    // is taken to open one; no class: none). No screen is made.
    static bool isAvailable();
};

// The class object the appointment screen may register under its class name: it tells whether a screen opens on
// this device.
class CustomerAppointmentScreenClass : public ns::Class {
public:
    using ns::Class::Class;
    virtual bool opensOnThisDevice() const = 0;
};
