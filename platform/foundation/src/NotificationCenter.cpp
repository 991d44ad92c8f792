/*
 * Delivers named notifications to registered blocks, one after another on the posting thread. The
 * registration made for an observer is both the center's list entry and the token handed back to
 * the caller. A post copies the list under the mutex and runs the blocks without it, so a block
 * may itself add, remove or post. Removal therefore has two halves: an atomic flag that posts in
 * progress check, and the erasure from the list under the mutex. ObserverScope collects tokens and
 * removes them when it is destroyed.
 */
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace ns {

// Apart from removed, the fields are filled in before the entry joins the list and stay unchanged
// after, which lets post() read them without the mutex.
class NotificationRegistration {
public:
    // Empty accepts every name.
    std::string name;
    // The object filter: nil (any), an ns::Object by identity, or another value by equality.
    Value filterValue;
    // Kept only to compare addresses; it is never dereferenced.
    const Object* filterObject{nullptr};
    std::weak_ptr<Object> filterObjectWeak;
    // Tells an entry added without an observer, which stays until its token is removed, from one
    // whose observer has expired and must be pruned.
    bool hasObserver{false};
    // The plain address lets removeObserver() find the entry even from the observer's own
    // destructor, when observerWeak can no longer be locked.
    const Object* observer{nullptr};
    std::weak_ptr<Object> observerWeak;
    // Shared so that a call in progress keeps the block alive even if the registration is removed meanwhile.
    std::shared_ptr<const NotificationCenter::Block> block;
    std::atomic<bool> removed{false};

    bool matches(const Notification& n) const {
        if (!name.empty() && name != n.name) return false;
        if (filterObject) {
            // Identity; a destroyed filter object matches nothing (not even a new object at its address).
            return n.object.isObject() && n.object.object().get() == filterObject && !filterObjectWeak.expired();
        }
        if (filterValue.isNil()) return true;
        return filterValue == n.object;
    }
};

namespace {

// An object filter is held weakly, so registering does not prolong its life; another kind of value
// is stored as it is.
ObserverToken makeRegistration(std::string name, Value object, NotificationCenter::Block block) {
    auto r = std::make_shared<NotificationRegistration>();
    r->name = std::move(name);
    if (object.isObject()) {
        r->filterObject = object.object().get();
        r->filterObjectWeak = object.object();
    } else {
        r->filterValue = std::move(object);
    }
    r->block = std::make_shared<const NotificationCenter::Block>(std::move(block));
    return r;
}

}  // namespace

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

// The instance is never deleted, so destructors of static objects can still use it at exit.
NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

ObserverToken NotificationCenter::addObserver(std::string name, Value object, Block block) {
    ObserverToken r = makeRegistration(std::move(name), std::move(object), std::move(block));
    std::lock_guard lock(m_mutex);
    m_registrations.push_back(r);
    return r;
}

ObserverToken NotificationCenter::addObserver(std::weak_ptr<Object> observer, std::string name, Value object,
                                              Block block) {
    ObserverToken r = makeRegistration(std::move(name), std::move(object), std::move(block));
    r->hasObserver = true;
    // Declared before the lock_guard below: if this turns out to be the last reference, the
    // observer is destroyed after the mutex is released, and its destructor may call
    // removeObserver().
    std::shared_ptr<Object> strong = observer.lock();
    r->observer = strong.get();
    r->observerWeak = std::move(observer);
    if (!strong) {
        // Already gone: it would never receive anything.
        r->removed = true;
        return r;
    }
    std::lock_guard lock(m_mutex);
    m_registrations.push_back(r);
    return r;
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
    if (!token) return;
    // The flag goes first, so a post that has already copied the list skips this entry. A block
    // that is already running is not waited for.
    token->removed = true;
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_registrations.begin(), m_registrations.end(), token);
    if (it != m_registrations.end()) m_registrations.erase(it);
}

void NotificationCenter::removeObserver(const Object* observer) {
    if (!observer) return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const std::shared_ptr<NotificationRegistration>& r) {
        if (r->hasObserver && r->observer == observer) {
            r->removed = true;
            return true;
        }
        return false;
    });
}

// Names are compared exactly: removing "a" leaves an entry registered with an empty name, which
// still receives "a".
void NotificationCenter::removeObserver(const Object* observer, std::string_view name) {
    if (!observer) return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const std::shared_ptr<NotificationRegistration>& r) {
        if (r->hasObserver && r->observer == observer && r->name == name) {
            r->removed = true;
            return true;
        }
        return false;
    });
}

void NotificationCenter::post(std::string name, Value object, Value userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    // Blocks run in the order of registration. An entry added during this post is not in the copy
    // and first hears the next one.
    std::vector<std::shared_ptr<NotificationRegistration>> snapshot;
    {
        std::lock_guard lock(m_mutex);
        snapshot = m_registrations;
    }
    bool prune = false;
    for (const auto& r : snapshot) {
        if (r->removed.load()) continue;
        if (!r->matches(notification)) continue;
        // Declared outside the if so that the observer stays alive until its block has returned,
        // even if another thread drops its last reference.
        std::shared_ptr<Object> keepAlive;
        if (r->hasObserver) {
            keepAlive = r->observerWeak.lock();
            if (!keepAlive) {
                r->removed = true;
                prune = true;
                continue;
            }
        }
        // Checked again right before the call: a removal made by an earlier observer of this post counts.
        if (r->removed.load()) continue;
        std::shared_ptr<const Block> block = r->block;
        (*block)(notification);
    }
    if (prune) {
        std::lock_guard lock(m_mutex);
        // Goes by the flags and not by the snapshot, since the list may have changed while the
        // blocks ran.
        std::erase_if(m_registrations, [](const auto& r) { return r->removed.load(); });
    }
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_registrations.begin(), m_registrations.end(), [](const auto& r) {
        return !r->removed.load() && (!r->hasObserver || !r->observerWeak.expired());
    }));
}

ObserverScope::ObserverScope(NotificationCenter& center) : m_center(&center) {}

ObserverScope::~ObserverScope() { removeAll(); }

ObserverScope::ObserverScope(ObserverScope&& other) noexcept
    : m_center(other.m_center), m_tokens(std::move(other.m_tokens)) {
    other.m_tokens.clear();
}

ObserverScope& ObserverScope::operator=(ObserverScope&& other) noexcept {
    if (this != &other) {
        // The old tokens must go back to the old center, so this comes before m_center is
        // overwritten.
        removeAll();
        m_center = other.m_center;
        m_tokens = std::move(other.m_tokens);
        other.m_tokens.clear();
    }
    return *this;
}

// The token should come from this scope's center: removeAll() would flag a foreign one as removed
// but could not erase it from the other center's list.
void ObserverScope::add(ObserverToken token) {
    if (token) m_tokens.push_back(std::move(token));
}

ObserverToken ObserverScope::observe(std::string name, Value object, NotificationCenter::Block block) {
    ObserverToken token = m_center->addObserver(std::move(name), std::move(object), std::move(block));
    m_tokens.push_back(token);
    return token;
}

void ObserverScope::removeAll() {
    // Moved out first, so that code run by a removal finds the scope already empty.
    std::vector<ObserverToken> tokens = std::move(m_tokens);
    m_tokens.clear();
    for (const auto& t : tokens) m_center->removeObserver(t);
}

}  // namespace ns
