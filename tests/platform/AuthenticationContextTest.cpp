// The device-owner authentication stand-in: without biometrics it refuses with an error a screen can show and
// read; a test can make biometrics available, for every context, until it gives the default back.
#include <gtest/gtest.h>

#include "ns/AuthenticationContext.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Policy = ns::AuthenticationContext::Policy;

class AuthenticationContextTest : public ::testing::Test {
protected:
    void TearDown() override { ns::AuthenticationContext::setBiometryAvailableForTesting(false); }
};

TEST_F(AuthenticationContextTest, WithoutBiometricsTheAnswerIsNoWithAClearError) {
    ns::AuthenticationContext context;
    ns::Error error;
    EXPECT_FALSE(context.canEvaluatePolicy(Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
    EXPECT_EQ(error.domain, ns::AuthenticationContext::kErrorDomain);
    EXPECT_EQ(error.code, ns::AuthenticationContext::kErrorBiometryNotAvailable);
    EXPECT_EQ(error.localizedDescription(), "Biometric authentication is not available on this device.");
    // The error is optional.
    EXPECT_FALSE(context.canEvaluatePolicy(Policy::DeviceOwnerAuthenticationWithBiometrics));
}

TEST_F(AuthenticationContextTest, BiometricsMadeAvailableAnswerYesUntilGivenBack) {
    ns::AuthenticationContext before;
    ns::AuthenticationContext::setBiometryAvailableForTesting(true);
    ns::AuthenticationContext after;
    for (const ns::AuthenticationContext* context : {&before, &after}) {
        ns::Error error("untouched", 7);
        EXPECT_TRUE(context->canEvaluatePolicy(Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
        EXPECT_EQ(error.domain, "untouched");
        EXPECT_EQ(error.code, 7);
    }
    ns::AuthenticationContext::setBiometryAvailableForTesting(false);
    EXPECT_FALSE(after.canEvaluatePolicy(Policy::DeviceOwnerAuthenticationWithBiometrics));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
