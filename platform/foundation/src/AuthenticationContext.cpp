/*
 * Answers whether biometric authentication can be used from one process-wide atomic flag that
 * starts false; while it is false, and for other policies in either case, the answer is false with
 * kErrorBiometryNotAvailable.
 */
#include "ns/AuthenticationContext.h"

#include <atomic>

namespace ns {

namespace {

std::atomic<bool> gBiometryAvailable{false};

constexpr const char* kNotAvailableDescription = "Biometric authentication is not available on this device.";

}  // namespace

bool AuthenticationContext::canEvaluatePolicy(Policy policy, Error* error) const {
    if (policy == Policy::DeviceOwnerAuthenticationWithBiometrics && gBiometryAvailable.load()) return true;
    setError(error, Error::withDescription(kErrorDomain, kErrorBiometryNotAvailable, kNotAvailableDescription));
    return false;
}

void AuthenticationContext::setBiometryAvailableForTesting(bool available) { gBiometryAvailable.store(available); }

}  // namespace ns
