// Picker values: the copy goes through the receiver's own class and setters, and key-value access answers the
// fields that list cells read by name.
#include <gtest/gtest.h>

#include "ModelDataPicker/ModelDataPickerObject.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A subclass that derives a field from a setter, as the period values do.
class DerivingValue : public ModelDataPickerObject {
public:
    void setCodeid(std::optional<int64_t> value) override {
        ModelDataPickerObject::setCodeid(value);
        setDescr("period " + std::to_string(value.value_or(-1)));
    }
    const ns::Class& objectClass() const override {
        static const ns::Class cls("DerivingValueForTest", &ModelDataPickerObject::staticClass(),
                                   [] { return std::make_shared<DerivingValue>(); });
        return cls;
    }
};

TEST(ModelDataPickerObject, CopyIsShallowOfTheSameClassThroughTheSetters) {
    auto child = ModelDataPickerObject::create();
    auto original = std::make_shared<DerivingValue>();
    original->setCodeid(3);
    original->setDescr("edited afterwards");
    original->setCode("W");
    original->setImageBundlePath(1);
    original->setIsSelected(1);
    original->setModelDataPickerObjectsArray({child});

    auto copied = original->copy();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied.get(), original.get());
    EXPECT_NE(dynamic_cast<DerivingValue*>(copied.get()), nullptr);
    EXPECT_EQ(copied->code(), "W");
    // `descr` is set after `codeid` in declaration order, so the copy keeps the edited text.
    EXPECT_EQ(copied->descr(), "edited afterwards");
    EXPECT_EQ(copied->imageBundlePath(), std::optional<int64_t>(1));
    EXPECT_TRUE(copied->isSelectedFlag());
    ASSERT_EQ(copied->modelDataPickerObjectsArray().size(), 1u);
    EXPECT_EQ(copied->modelDataPickerObjectsArray()[0].get(), child.get());
    // Identity equality: an equal-looking copy is another entry.
    EXPECT_FALSE(copied->isEqual(*original));
}

TEST(ModelDataPickerObject, KeyValueAccessKeepsUnsetNumbersApart) {
    auto value = ModelDataPickerObject::create();
    EXPECT_TRUE(value->respondsToKey("descr"));
    EXPECT_TRUE(value->respondsToKey("imageBundlePath"));
    EXPECT_FALSE(value->respondsToKey("active"));
    EXPECT_TRUE(value->valueForKey("imageBundlePath").isNil());
    value->setValueForKey(ns::Value(2), "imageBundlePath");
    value->setValueForKey(ns::Value("Athens"), "descr");
    EXPECT_EQ(value->imageBundlePath(), std::optional<int64_t>(2));
    EXPECT_EQ(value->valueForKey("descr").stringValue(), "Athens");
    value->setValueForKey(ns::Value(), "imageBundlePath");
    EXPECT_FALSE(value->imageBundlePath().has_value());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
