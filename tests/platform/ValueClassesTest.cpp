/*
 * Checks the class objects that stand for the value kinds. Lookup by name must give the very
 * object its accessor returns, which is why addresses are compared, and classOfValue() must map
 * each kind of Value to the same objects. The two tests are independent of each other.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ns/ValueClasses.h"

namespace {
namespace ORVAN_TEST_FILE {

TEST(ValueClasses, AreFoundByNameFromTheStart) {
    struct Case {
        const char* name;
        const ns::Class& cls;
    };
    const Case cases[] = {
        {"NSString", ns::stringClass()},
        {"NSNumber", ns::numberClass()},
        {"NSDecimalNumber", ns::decimalNumberClass()},
        {"NSDate", ns::dateClass()},
        {"NSData", ns::dataClass()},
        {"NSNull", ns::nullClass()},
        {"NSArray", ns::arrayClass()},
        {"NSDictionary", ns::dictionaryClass()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ns::Class::named(c.name), &c.cls);
        EXPECT_EQ(c.cls.name(), c.name);
        // These classes can be named and compared but not instantiated: create() gives null for
        // each.
        EXPECT_EQ(c.cls.create(), nullptr);
    }
    EXPECT_TRUE(ns::decimalNumberClass().isSubclassOfClass(ns::numberClass()));
    EXPECT_FALSE(ns::numberClass().isSubclassOfClass(ns::decimalNumberClass()));
}

TEST(ValueClasses, ClassOfValueFollowsTheKind) {
    auto object = std::make_shared<ns::Object>();
    // Nil has no class at all, while the null object has one of its own.
    EXPECT_EQ(ns::classOfValue(ns::Value()), nullptr);
    EXPECT_EQ(ns::classOfValue(ns::Value::null()), &ns::nullClass());
    // Booleans, integers and reals share the number class, so the class does not tell them apart.
    EXPECT_EQ(ns::classOfValue(true), &ns::numberClass());
    EXPECT_EQ(ns::classOfValue(3), &ns::numberClass());
    EXPECT_EQ(ns::classOfValue(1.5), &ns::numberClass());
    EXPECT_EQ(ns::classOfValue("x"), &ns::stringClass());
    EXPECT_EQ(ns::classOfValue(ns::Date::now()), &ns::dateClass());
    EXPECT_EQ(ns::classOfValue(ns::Data{1}), &ns::dataClass());
    EXPECT_EQ(ns::classOfValue(ns::Value::array({1})), &ns::arrayClass());
    EXPECT_EQ(ns::classOfValue(ns::Value{{"a", 1}}), &ns::dictionaryClass());
    EXPECT_EQ(ns::classOfValue(ns::Value(object)), &ns::Class::rootClass());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
