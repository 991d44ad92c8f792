// The class value of the application's support mail. The shell does not link the utilities module, so the session
// delegate finds the support mail by its class name ("SendEmailToSupport") and uses it through this class value:
//
//     if (auto support = SupportMailClass::named())
//         SendEmailMethods::setSharedInstance(support->mailMethods());
//
// Threads: the class value is made once when its library loads and is then only read: any thread.
#pragma once

#include <memory>

#include "GeneralClasses/SendEmailMethods.h"
#include "ns/Object.h"

class AlertControllerMethods;

class SupportMailClass : public ns::Class {
public:
    static constexpr const char* kClassName = "SendEmailToSupport";

    using ns::Class::Class;

    // The registered support mail, or null when no such class is linked.
    static const SupportMailClass* named() {
        return dynamic_cast<const SupportMailClass*>(ns::Class::named(kClassName));
    }

    // The instance whose hooks (the body) the core mail class is to use; shared, never null.
    virtual std::shared_ptr<SendEmailMethods> mailMethods() const = 0;
    // Mails the maker's support about the alert: collects the facts (the screenshot on the main thread, the rest
    // on the calling thread) and opens the composer on the main queue. Call it from a background queue.
    virtual void sendEmailForAlertControllerMethods(const std::shared_ptr<AlertControllerMethods>& alert) const = 0;
};
