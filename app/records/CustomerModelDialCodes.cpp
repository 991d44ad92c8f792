// CustomerModelMethods: the shown form of stored dial codes and the path of a customer's profile photo, and the
// customer logic service that answers with them.
#include <string_view>

#include "records/CustomerModelMethods.h"
#include "records/Store.h"

namespace {

// The two parts of a stored dial code; nullopt when it holds no "|".
std::optional<std::pair<std::string, std::string>> dialCodeParts(const std::string& dialCode) {
    const std::size_t bar = dialCode.find('|');
    if (bar == std::string::npos) return std::nullopt;
    return std::make_pair(dialCode.substr(0, bar), dialCode.substr(bar + 1));
}

// A customer code names a folder and a file of its own: one path component, never a way out of its folder.
bool isSafePathComponent(std::string_view code) {
    if (code.empty() || code == "." || code == "..") return false;
    return code.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string CustomerModelMethods::getDialCodeWithFormatFromDialCode(const std::string& dialCode, bool forDisplay) {
    const auto parts = dialCodeParts(dialCode);
    if (!parts) return {};
    return forDisplay ? "(+" + parts->first + ") " : "+" + parts->first;
}

bool CustomerModelMethods::shouldUseDialCodeFormatForDialCode(const std::string& dialCode) {
    const auto parts = dialCodeParts(dialCode);
    if (!parts || parts->second.empty()) return false;
    std::shared_ptr<Store> store = Store::getCashedCurrentLoggedInStore();
    const std::string storeCountry = store ? store->getCountry_alpha2() : std::string();
    return parts->second != storeCountry;
}

std::string CustomerModelMethods::localAttachmentsDirectoryPathForCustomer(const std::string& customerCode) {
    if (!isSafePathComponent(customerCode)) return {};
    return "Customers/" + customerCode + "/ProfileImage";
}

std::string CustomerModelMethods::localDirectoryPathForCustomerProfileImage(const std::string& customerCode) {
    const std::string folder = localAttachmentsDirectoryPathForCustomer(customerCode);
    if (folder.empty()) return {};
    return folder + "/" + customerCode + "_profileImage.jpg";
}

void CustomerModelLogic::install() { AppNeighbours::setCustomerLogic(std::make_shared<CustomerModelLogic>()); }

bool CustomerModelLogic::shouldUseDialCodeFormatForDialCode(const std::string& dialCode) {
    return CustomerModelMethods::shouldUseDialCodeFormatForDialCode(dialCode);
}

std::string CustomerModelLogic::getDialCodeWithFormatFromDialCode(const std::string& dialCode) {
    return CustomerModelMethods::getDialCodeWithFormatFromDialCode(dialCode);
}

std::string CustomerModelLogic::localDirectoryPathForCustomerProfileImage(const std::string& customerCode) {
    return CustomerModelMethods::localDirectoryPathForCustomerProfileImage(customerCode);
}
