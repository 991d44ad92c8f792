/*
 * Wraps an error in a Value, sends it through a notification and unwraps it again, checking that
 * domain, code and user information survive the trip. valueWithError makes the object that travels
 * under the "error" key, and errorFromValue turns it back into an optional Error, which is empty
 * for a value that wraps none.
 */
#include <gtest/gtest.h>

#include "ns/ErrorObject.h"
#include "ns/NotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Error;
using ns::ErrorObject;
using ns::Value;

TEST(ErrorObject, CarriesAnErrorThroughValuesAndNotifications) {
    Error error("errorWebServicesBadURL", -1000, Value{{"DbErrorCode", Value("bad")}});
    Value wrapped = ErrorObject::valueWithError(error);
    ASSERT_TRUE(wrapped.isObject());
    EXPECT_EQ(ns::Class::named("NSError"), &ErrorObject::errorClass());
    EXPECT_EQ(wrapped.description(),
              "Error Domain=errorWebServicesBadURL Code=-1000 \"The operation couldn\xE2\x80\x99t be completed. "
              "(errorWebServicesBadURL error -1000.)\"");

    // Through a notification's user information and back.
    std::optional<Error> received;
    ns::NotificationCenter center;
    auto token = center.addObserver(
        "N", Value(), [&](const ns::Notification& n) { received = ErrorObject::errorFromValue(n.userInfo["error"]); });
    // The observer has to run before post returns, because received is checked on the next line
    // with no wait.
    center.post("N", Value(), Value{{"error", wrapped}});
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->domain, "errorWebServicesBadURL");
    EXPECT_EQ(received->code, -1000);
    EXPECT_EQ(received->userInfo["DbErrorCode"], Value("bad"));

    // Equal by domain and code; anything that is not a wrapped error reads as no error.
    EXPECT_EQ(wrapped, ErrorObject::valueWithError(Error("errorWebServicesBadURL", -1000)));
    // The code takes part in equality while user information does not: wrapped equals a -1000
    // error built without DbErrorCode, but not a -1001 one.
    EXPECT_NE(wrapped, ErrorObject::valueWithError(Error("errorWebServicesBadURL", -1001)));
    EXPECT_FALSE(ErrorObject::errorFromValue(Value()).has_value());
    EXPECT_FALSE(ErrorObject::errorFromValue(Value("error")).has_value());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
