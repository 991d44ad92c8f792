/*
 * Uses one class in two roles: the instance an owner holds fills m_wrappers, while each element of
 * that vector is another instance that uses just its m_delegate. Adding goes through
 * delegatesArray(), so the duplicate test sees listeners that still exist, whereas removing walks
 * the wrappers directly and locks each weak reference in turn.
 */
#include "GeneralClasses/MultiDelegateMethods.h"

#include <algorithm>

const ns::Class& MultiDelegateMethods::staticClass() {
    static const ns::Class cls("MultiDelegateMethods", &ns::Class::rootClass(), [] { return create(); });
    return cls;
}

const ns::Class& MultiDelegateMethods::objectClass() const { return staticClass(); }

bool MultiDelegateMethods::addDelegate(const Delegate& delegate) {
    if (!delegate) return false;
    const std::vector<Delegate> live = delegatesArray();
    // The vector holds strong references, so no listener can vanish during the comparisons.
    if (std::any_of(live.begin(), live.end(), [&](const Delegate& d) { return d->isEqual(*delegate); })) return false;
    m_wrappers.push_back(createWrapperObjectForDelegate(delegate));
    return true;
}

void MultiDelegateMethods::addDelegatesFromArray(const std::vector<Delegate>& delegates) {
    for (const Delegate& delegate : delegates) addDelegate(delegate);
}

bool MultiDelegateMethods::removeDelegate(const Delegate& delegate) {
    if (!delegate) return false;
    for (auto it = m_wrappers.begin(); it != m_wrappers.end(); ++it) {
        Delegate live = (*it)->delegate();
        if (live && live->isEqual(*delegate)) {
            // The erase invalidates the iterator, so the loop has to end here.
            m_wrappers.erase(it);
            return true;
        }
    }
    return false;
}

void MultiDelegateMethods::removeDelegatesInArray(const std::vector<Delegate>& delegates) {
    for (const Delegate& delegate : delegates) removeDelegate(delegate);
}

std::vector<MultiDelegateMethods::Delegate> MultiDelegateMethods::delegatesArray() {
    std::vector<Delegate> live;
    for (std::size_t i = 0; i < m_wrappers.size();) {
        if (Delegate delegate = getDelegateFromWrapperObject(m_wrappers[i])) {
            live.push_back(std::move(delegate));
            // The index moves on for a live entry alone. With [A, gone, C], i = 1 erases the
            // middle wrapper, C slides to index 1 and the next pass reads it there.
            ++i;
        } else {
            m_wrappers.erase(m_wrappers.begin() + static_cast<std::ptrdiff_t>(i));  // gone: prune, stay in place
        }
    }
    return live;
}

std::shared_ptr<MultiDelegateMethods> MultiDelegateMethods::createWrapperObjectForDelegate(const Delegate& delegate) {
    auto wrapper = create();
    wrapper->setDelegate(delegate);
    return wrapper;
}

MultiDelegateMethods::Delegate MultiDelegateMethods::getDelegateFromWrapperObject(
    const std::shared_ptr<ns::Object>& wrapper) {
    // A failed cast gives null, which the caller sees just like a listener that has gone.
    auto asWrapper = std::dynamic_pointer_cast<MultiDelegateMethods>(wrapper);
    return asWrapper ? asWrapper->delegate() : nullptr;
}

// Registered under its name at load, so that a lookup by name finds it before the first list is made.
[[maybe_unused]] static const ns::Class& kMultiDelegateMethodsRegistration = MultiDelegateMethods::staticClass();
