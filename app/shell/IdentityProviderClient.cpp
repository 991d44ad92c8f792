// Placeholder until the provider's client is built: every login is refused as unconfigured.
#include "shell/IdentityProviderClient.h"

void IdentityProviderClient::loginWithUserName(const std::string&, const std::string&,
                                               std::function<void()> settingsMissing,
                                               std::function<void(const ns::Error&)>, std::function<void()>) {
    if (settingsMissing) settingsMissing();
}

void IdentityProviderClient::verifyPasswordForIuser(const std::string&, const std::string&,
                                                    std::function<void(bool, const std::string&)> verdict) {
    if (verdict) verdict(false, "alertMessageGivePasswordAgain");
}
