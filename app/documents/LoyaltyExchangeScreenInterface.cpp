// The look-up of the loyalty exchange model and screen by their class names.
#include "documents/LoyaltyExchangeScreenInterface.h"

#include "ZOVClasses/ZOVViewController.h"
#include "ns/Object.h"

std::shared_ptr<LoyaltyExchangeModelInterface> LoyaltyExchangeModelInterface::newExchangeModel() {
    const ns::Class* cls = ns::Class::named(kClassName);
    if (!cls) return nullptr;
    std::shared_ptr<ns::Object> made = cls->create();
    // The interface does not derive from ns::Object, so this cast succeeds only when the made
    // object's class derives from both. Otherwise the result is null and the made object is freed
    // on return.
    auto* model = dynamic_cast<LoyaltyExchangeModelInterface*>(made.get());
    // Shares the made object's ownership, seen through its interface.
    return model ? std::shared_ptr<LoyaltyExchangeModelInterface>(made, model) : nullptr;
}

LoyaltyExchangeScreenInterface::Created LoyaltyExchangeScreenInterface::newExchangeScreen() {
    Created made;
    const ns::Class* cls = ns::Class::named(kClassName);
    if (!cls) return made;
    made.screen = std::dynamic_pointer_cast<ZOVViewController>(cls->create());
    // Created::interface is a raw pointer into the object owned by screen, so it is valid only
    // while someone keeps that shared pointer.
    made.interface = dynamic_cast<LoyaltyExchangeScreenInterface*>(made.screen.get());
    // Keeps both fields set or both null, so a caller needs to test only one.
    if (!made.interface) made.screen.reset();
    return made;
}

LoyaltyExchangeScreenInterface* LoyaltyExchangeScreenInterface::of(const std::shared_ptr<ZOVViewController>& screen) {
    return dynamic_cast<LoyaltyExchangeScreenInterface*>(screen.get());
}
