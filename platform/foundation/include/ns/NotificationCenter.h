// Notifications: named broadcasts delivered synchronously to every matching observer, as the platform's
// notification centre does.
//
// Delivery happens on the posting thread, in registration order, before post() returns. The centre is
// thread-safe and re-entrant: an observer may post, add or remove observers (itself included) while being
// called. Registrations added during a post are not called by that post. Once removeObserver() has returned,
// the registration is never called by a post that starts later (a call already running on another thread may
// finish); a registration that removes itself from inside its own call is not called again.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

namespace ns {

struct Notification {
    std::string name;
    Value object;    // the sender, or nil
    Value userInfo;  // a dictionary, or nil
};

// One registration with a centre. Opaque; the token that refers to it is a small copyable handle.
class NotificationRegistration;
using ObserverToken = std::shared_ptr<NotificationRegistration>;

class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre. Never destroyed, so that it can be used while the process exits.
    static NotificationCenter& defaultCenter();

    // Calls `block` for notifications named `name` (an empty name: every name) whose object matches `object`:
    // nil matches every object; an ns::Object value matches only that very object (identity; the registration
    // does not keep it alive); any other value matches equal values (e.g. the same string).
    ObserverToken addObserver(std::string name, Value object, Block block);
    // The same, delivered only while `observer` is alive; it is held for the duration of each call. Once the
    // observer is destroyed its registrations never run again and are pruned.
    ObserverToken addObserver(std::weak_ptr<Object> observer, std::string name, Value object, Block block);

    // Removes one registration (a null token is ignored).
    void removeObserver(const ObserverToken& token);
    // Removes every registration made with that observer. Safe to call from the observer's destructor.
    void removeObserver(const Object* observer);
    void removeObserver(const std::shared_ptr<Object>& observer) { removeObserver(observer.get()); }
    // Removes the registrations made with that observer that name exactly that notification; its other
    // registrations (other names, or every name) stay, as the platform's removal by observer and name does.
    void removeObserver(const Object* observer, std::string_view name);

    void post(std::string name, Value object = {}, Value userInfo = {});
    void post(const Notification& notification);

    // Registrations currently held (removed ones and those of destroyed observers pruned so far excluded).
    std::size_t observerCount() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<NotificationRegistration>> m_registrations;
};

// Keeps observer tokens and removes them when destroyed: "observers keep the token and remove it in their
// destructor". Movable, not copyable.
class ObserverScope {
public:
    explicit ObserverScope(NotificationCenter& center = NotificationCenter::defaultCenter());
    ~ObserverScope();
    ObserverScope(ObserverScope&& other) noexcept;
    ObserverScope& operator=(ObserverScope&& other) noexcept;
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;

    // Keeps a token made elsewhere (it must belong to this scope's centre).
    void add(ObserverToken token);
    // Registers with the scope's centre and keeps the token.
    ObserverToken observe(std::string name, Value object, NotificationCenter::Block block);
    // Removes every kept registration now.
    void removeAll();
    std::size_t size() const { return m_tokens.size(); }

private:
    NotificationCenter* m_center;
    std::vector<ObserverToken> m_tokens;
};

}  // namespace ns
