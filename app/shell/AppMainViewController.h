// AppMainViewController: the application's main screen, the window's root once a user is in. The frame itself
// (side menu read from the menu property list, main container, status bar) is its base class's; this class is
// what the start-up screen creates by its class name, from the base class's nib:
//
//     auto cls = ns::Class::named("AppMainViewController");
//     auto frame = std::dynamic_pointer_cast<AppMainViewController>(cls->create());   // made with newFromXib
//     window->setRootViewController(frame);
//
// Threads: main thread only.
#pragma once

#include "Menu/MenuMainViewController.h"

class AppMainViewController : public MenuMainViewController {
public:
    AppMainViewController();
    ~AppMainViewController() override;

    const ns::Class& objectClass() const override;
    // Registered under "AppMainViewController"; its factory makes a new screen with newFromXib.
    static const ns::Class& staticClass();
};
