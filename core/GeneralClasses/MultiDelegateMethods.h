// A list of listeners for objects that tell several of them about the same events. The owner registers listeners,
// then broadcasts by walking the live delegates and sending the callback to each that implements it
// (forEachDelegate). Listeners are held weakly: registering one never keeps it alive, and one that goes away
// drops out of the list by itself.
//
// Each registered listener sits in a wrapper: a MultiDelegateMethods of its own whose delegate() is that
// listener. The list holds its wrappers strongly, the wrappers hold their listeners weakly.
// No lock: a list belongs to its owner's thread (in practice the main thread).
#pragma once

#include <memory>
#include <vector>

#include "ns/Object.h"

class MultiDelegateMethods : public ns::Object {
public:
    using Delegate = std::shared_ptr<ns::Object>;

    static std::shared_ptr<MultiDelegateMethods> create() { return std::make_shared<MultiDelegateMethods>(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // Registers the listener at the end of the list. False (nothing added) for a null listener and for one equal
    // (by the live delegates' own isEqual) to a listener already registered. Prunes dead wrappers first.
    bool addDelegate(const Delegate& delegate);
    // addDelegate for each, in order.
    void addDelegatesFromArray(const std::vector<Delegate>& delegates);
    // Removes the first wrapper whose live listener is equal to the given one; true when one was removed, false
    // for a null listener or when none is equal. Dead wrappers are left for the next delegatesArray().
    bool removeDelegate(const Delegate& delegate);
    // removeDelegate for each, in order.
    void removeDelegatesInArray(const std::vector<Delegate>& delegates);

    // The live listeners in registration order. Wrappers whose listener has gone are removed on the way.
    std::vector<Delegate> delegatesArray();

    // Calls body(listener) for each live listener that implements Protocol, in registration order. The listeners
    // are taken before the first call, so a body may add or remove listeners safely.
    template <class Protocol, class Body>
    void forEachDelegate(Body&& body) {
        for (const Delegate& delegate : delegatesArray())
            if (auto listener = std::dynamic_pointer_cast<Protocol>(delegate)) body(*listener);
    }

    // A new wrapper holding the listener weakly.
    static std::shared_ptr<MultiDelegateMethods> createWrapperObjectForDelegate(const Delegate& delegate);
    // The live listener of a wrapper; null when it has gone, and for any object that is not a wrapper.
    static Delegate getDelegateFromWrapperObject(const std::shared_ptr<ns::Object>& wrapper);

    // The registered listener when this instance serves as a wrapper; null once it has gone.
    Delegate delegate() const { return m_delegate.lock(); }
    void setDelegate(const Delegate& delegate) { m_delegate = delegate; }
    // The wrappers in registration order, dead ones included until the next delegatesArray().
    const std::vector<std::shared_ptr<MultiDelegateMethods>>& wrapperObjectsMutableArray() const { return m_wrappers; }

private:
    std::vector<std::shared_ptr<MultiDelegateMethods>> m_wrappers;
    std::weak_ptr<ns::Object> m_delegate;
};
