/*
 * Gives objects a run-time class with a name, a superclass and properties that can be read and set
 * by key. An object's key methods look the property up in the Class that objectClass() answers,
 * going up the superclass chain. Each Class enters itself in one registry, guarded by a mutex,
 * when constructed and leaves it when destroyed; the registry owns none of them. Its name table
 * can be copied and later restored.
 */
#include "ns/Object.h"

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace ns {

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, const Class*, std::less<>> classes;
    // The classes that exist now, and those of them that were put in place explicitly (registerUnderItsName).
    std::set<const Class*> live;
    std::set<const Class*> putInPlace;
};

ClassRegistry& classRegistry() {
    static ClassRegistry r;
    return r;
}

}  // namespace

Object::~Object() = default;

const Class& Object::objectClass() const { return Class::rootClass(); }

bool Object::isKindOfClass(const Class& cls) const { return objectClass().isSubclassOfClass(cls); }

std::string Object::description() const {
    // Holds only the part after the class name, so a long name cannot be cut off.
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %p>", static_cast<const void*>(this));
    return "<" + objectClass().name() + buf;
}

std::size_t Object::hash() const { return std::hash<const void*>()(this); }

// An unknown key, or a property without a getter, gives an empty Value.
Value Object::valueForKey(std::string_view key) const {
    const Class::Property* p = objectClass().property(key);
    return p && p->get ? p->get(*this) : Value();
}

// An unknown key or a property without a setter is ignored silently, even though respondsToKey()
// answers true for the latter.
void Object::setValueForKey(const Value& value, std::string_view key) {
    const Class::Property* p = objectClass().property(key);
    if (p && p->set) p->set(*this, value);
}

bool Object::respondsToKey(std::string_view key) const { return objectClass().property(key) != nullptr; }

Class::Class(std::string name, const Class* superclass, Factory factory, std::vector<Property> properties)
    : m_name(std::move(name)),
      m_superclass(superclass),
      m_factory(std::move(factory)),
      m_properties(std::move(properties)) {
    ClassRegistry& r = classRegistry();
    std::lock_guard lock(r.mutex);
    // The newest class of a name wins; the earlier one stays in live but is no longer found by
    // name.
    r.classes[m_name] = this;
    r.live.insert(this);
}

Class::~Class() {
    ClassRegistry& r = classRegistry();
    std::lock_guard lock(r.mutex);
    r.live.erase(this);
    r.putInPlace.erase(this);
    auto it = r.classes.find(m_name);
    // The name may belong to a newer class by now, and that entry must stay.
    if (it != r.classes.end() && it->second == this) r.classes.erase(it);
}

bool Class::isSubclassOfClass(const Class& other) const {
    for (const Class* c = this; c; c = c->m_superclass)
        if (c == &other) return true;
    return false;
}

// The nearest class comes first, so a subclass's property hides an inherited one of the same name.
const Class::Property* Class::property(std::string_view name) const {
    for (const Class* c = this; c; c = c->m_superclass)
        for (const Property& p : c->m_properties)
            if (p.name == name) return &p;
    return nullptr;
}

// May move the stored properties, so pointers obtained from property() earlier must not be used
// afterwards.
void Class::addProperty(Property property) { m_properties.push_back(std::move(property)); }

const Class* Class::named(std::string_view name) {
    ClassRegistry& r = classRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second;
}

void Class::registerUnderItsName() const {
    ClassRegistry& r = classRegistry();
    std::lock_guard lock(r.mutex);
    r.classes[m_name] = this;
    r.putInPlace.insert(this);
}

Class::Registrations Class::registrations() {
    ClassRegistry& r = classRegistry();
    std::lock_guard lock(r.mutex);
    return r.classes;
}

// A name in the snapshot gets its class of then back, provided that class still exists. Other
// names are dropped only if their class was put in place explicitly; a class that merely
// registered itself on construction since then stays.
void Class::restoreRegistrations(const Registrations& snapshot) {
    ClassRegistry& r = classRegistry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.classes.begin(); it != r.classes.end();) {
        auto then = snapshot.find(it->first);
        // The snapshot may point to destroyed classes, so its pointers are looked up in live by
        // address and not dereferenced.
        if (then != snapshot.end() && r.live.contains(then->second)) {
            it->second = then->second;
        } else if (r.putInPlace.contains(it->second)) {
            it = r.classes.erase(it);
            continue;
        }
        ++it;
    }
    // A name whose class was taken away since (a stand-in that ended) answers its class of then again.
    for (const auto& [name, cls] : snapshot)
        if (!r.classes.contains(name) && r.live.contains(cls)) r.classes.emplace(name, cls);
}

const Class& Class::rootClass() {
    // The constructor uses classRegistry(), so the registry is complete before root is and, as
    // statics are destroyed in reverse order, outlives it.
    static Class root("NSObject", nullptr, [] { return std::make_shared<Object>(); });
    return root;
}

// Registers the root class when the library loads, so that a lookup by name finds it from the start.
[[maybe_unused]] static const Class& kRootClassRegistration = Class::rootClass();

}  // namespace ns
