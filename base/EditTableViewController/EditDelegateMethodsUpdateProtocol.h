// EditDelegateMethodsUpdateProtocol: what an edit form tells the screen that embeds or opened it about its save
// action.
//
// Every operation is optional. The form sends only `editDelegateUpdateEnableUpdateAction`, each time its save
// action is enabled or disabled; `editDelegateUpdateCheckAndContinueWithUpdate` is for screens that let a delegate
// hold a save back.
//
// Threads: main thread only.
#pragma once

namespace ns {
class Object;
}

class EditDelegateMethodsUpdateProtocol {
public:
    virtual ~EditDelegateMethodsUpdateProtocol() = default;

    // Whether the save may go on (flag: what the sender would do by itself).
    virtual bool editDelegateUpdateCheckAndContinueWithUpdate(ns::Object* /*form*/, bool proceed) { return proceed; }
    // The save action was enabled or disabled.
    virtual void editDelegateUpdateEnableUpdateAction(ns::Object* /*form*/, bool /*enabled*/) {}
};
