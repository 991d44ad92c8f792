// The root of objects with identity, and the class objects that describe them.
//
// Where the system passes classes around as values (looks a class up by name, asks a class for its metadata,
// tests for a subclass), the class is described by an ns::Class registered under its exact name. Key-value
// access goes through the property table of the class: each property is declared once, with its name, the name
// of its value type and its accessors.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ns/Value.h"

namespace ns {

class Class;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // The class of this instance; "NSObject" unless a subclass says otherwise.
    virtual const Class& objectClass() const;
    bool isKindOfClass(const Class& cls) const;

    // The "%@" text of the object: "<ClassName: 0x...>" unless overridden.
    virtual std::string description() const;
    // Identity unless overridden; hash() must agree with isEqual().
    virtual bool isEqual(const Object& other) const { return this == &other; }
    virtual std::size_t hash() const;

    // Key-value access through the property table of objectClass() and its superclasses. An unknown key reads
    // nil and is ignored on write.
    virtual Value valueForKey(std::string_view key) const;
    virtual void setValueForKey(const Value& value, std::string_view key);
    virtual bool respondsToKey(std::string_view key) const;
};

class Class {
public:
    using Getter = std::function<Value(const Object&)>;
    using Setter = std::function<void(Object&, const Value&)>;
    using Factory = std::function<std::shared_ptr<Object>()>;

    struct Property {
        std::string name;
        std::string typeName;  // the value class name ("NSString", "NSNumber", ...) or a class name
        Getter get;
        Setter set;  // may be empty for a read-only property
    };

    // Registers the class under its name; a later class of the same name replaces the lookup entry. Class objects
    // live for the whole process (declare them as statics).
    Class(std::string name, const Class* superclass, Factory factory = {}, std::vector<Property> properties = {});
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;
    virtual ~Class();

    const std::string& name() const { return m_name; }
    const Class* superclass() const { return m_superclass; }
    // Whether this class is `other` or descends from it.
    bool isSubclassOfClass(const Class& other) const;

    // A new instance, or null when the class has no factory (an abstract class).
    std::shared_ptr<Object> create() const { return m_factory ? m_factory() : nullptr; }

    // Properties declared by this class itself, in declaration order.
    const std::vector<Property>& ownProperties() const { return m_properties; }
    // The property of that name, searched in this class, then its superclasses; null when none.
    const Property* property(std::string_view name) const;
    void addProperty(Property property);

    // The registered class of that exact name, or null, as a missing class would be on the platform.
    // Thread-safe.
    static const Class* named(std::string_view name);

    // Makes this class the one its name answers, in place of the class that answers it now. A class registers
    // itself once, when it is made; a test's stand-in, which takes a shipped class's name for one test only, calls
    // this each time it is put in place (the test guard undoes it after the test). Thread-safe.
    void registerUnderItsName() const;
    // Which class each name answers; taken as a test starts.
    using Registrations = std::map<std::string, const Class*, std::less<>>;
    static Registrations registrations();
    // Puts the answers of `snapshot` back: each name answers the class it answered then (when that class still
    // exists); a name that had none then loses a class put in place with registerUnderItsName, and keeps a class
    // that registered itself since (a class made on first use stays registered). Thread-safe.
    static void restoreRegistrations(const Registrations& snapshot);
    // The root class "NSObject".
    static const Class& rootClass();

private:
    std::string m_name;
    const Class* m_superclass{nullptr};
    Factory m_factory;
    std::vector<Property> m_properties;
};

}  // namespace ns
