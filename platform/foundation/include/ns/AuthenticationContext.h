// AuthenticationContext: the device-owner authentication stand-in. A screen asks a context whether the device
// could authenticate its owner by biometrics before it offers a preference that depends on it:
//
//     ns::AuthenticationContext context;
//     ns::Error error;
//     if (!context.canEvaluatePolicy(ns::AuthenticationContext::Policy::DeviceOwnerAuthenticationWithBiometrics,
//                                    &error)) {
//         show(error.localizedDescription());   // error.code: kErrorBiometryNotAvailable
//     }
//
// This stand-in has no biometric hardware: the policy cannot be evaluated, with the error below, unless a test
// makes biometrics available (setBiometryAvailableForTesting). Only the question is answered; nothing is ever
// authenticated or unlocked with it.
//
// Threads: any thread; the availability is process-wide.
#pragma once

#include <cstdint>

#include "ns/Error.h"

namespace ns {

class AuthenticationContext {
public:
    enum class Policy : std::int64_t {
        // The device owner, by the biometric sensor only.
        DeviceOwnerAuthenticationWithBiometrics = 1,
    };

    // The domain and code of the negative answer when the device has no usable biometrics.
    static constexpr const char* kErrorDomain = "AuthenticationContextErrorDomain";
    static constexpr std::int64_t kErrorBiometryNotAvailable = -6;

    // YES when the policy can be evaluated on this device; otherwise NO, with an error of kErrorDomain whose code
    // says why and whose description can be shown to the user (error may be null). A YES leaves error untouched.
    bool canEvaluatePolicy(Policy policy, Error* error = nullptr) const;

    // Test hook: YES makes every context answer that biometrics can be evaluated; NO (the default) gives back the
    // device without biometrics.
    static void setBiometryAvailableForTesting(bool available);
};

}  // namespace ns
