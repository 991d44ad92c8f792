// CustomerModelMethods: the customer behind any record (with the anonymous customer's hints), its styled name, and
// saving and removing a customer's profile photo.
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/AttributedString.h"
#include "records/Country.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/RecordValues.h"
#include "ui/Image.h"
#include "ui/TextAttributes.h"

namespace {

// These caption keys travel in the customer's first name: getCustomerForModel stores one
// untranslated, and getCustomerAttributedDescrForModel recognises it by comparing texts and
// translates it for display. Both sides must use the same constants, or the hint is taken for an
// unknown name.
constexpr const char* kTouristKey = "labelIsTourist";
constexpr const char* kExistingAnonymousKey = "buttonDefCustomer";
constexpr const char* kNewAnonymousKey = "labelNewAnonymous";

// A record type without the column counts as false; asking first keeps valueForKey from being
// called for a key the record does not have.
bool flagOf(const NEBOrmModel& model, std::string_view key) {
    return model.respondsToKey(key) && model.valueForKey(key).boolValue();
}

std::string translate(const std::string& key) { return AppNeighbours::sessionRecords()->translate(key); }

}  // namespace

std::shared_ptr<Customer> CustomerModelMethods::getCustomerForModel(const std::shared_ptr<NEBOrmModel>& model) {
    if (!model) return nullptr;
    // A customer comes back as the same object, not a copy, and without hints: even an anonymous
    // one keeps the first name it holds.
    if (auto customer = std::dynamic_pointer_cast<Customer>(model)) return customer;
    if (!model->respondsToKey("customer")) return nullptr;
    const ns::Value value = model->valueForKey("customer");
    // A null or numeric value ends here with no customer, while an empty text goes on and gives a
    // blank customer with an empty code.
    if (!value.isString()) return nullptr;
    const std::string code = value.stringValue();

    // The cache hands out the caller's own copy, so the hints below never change the customer other holders see.
    std::shared_ptr<Customer> customer = code.empty() ? nullptr : Customer::cachedCustomer(code);
    if (!customer) {
        customer = std::make_shared<Customer>();
        customer->setCode(code);
    }
    // The hints apply to the anonymous code only, whether its customer came from the cache or was
    // just made blank above.
    if (code != Customer::defCustomerCode()) return customer;

    // The tourist flag is tested first, so it wins over "exist_anonymous" when a record carries
    // both.
    if (flagOf(*model, "is_tourist")) {
        customer->setFname(kTouristKey);
        if (model->respondsToKey("country")) {
            auto country = Country::cachedCountry(textOf(model->valueForKey("country")));
            if (country) customer->setCity(country->nationality());
        }
    } else {
        customer->setFname(flagOf(*model, "exist_anonymous") ? kExistingAnonymousKey : kNewAnonymousKey);
    }
    return customer;
}

std::optional<std::string> CustomerModelMethods::getCustomerDescrForModel(const std::shared_ptr<NEBOrmModel>& model) {
    auto customer = getCustomerForModel(model);
    if (!customer) return std::nullopt;
    return customer->getCustomerDescr();
}

std::optional<std::string> CustomerModelMethods::getCustomerNotificationInfoForModel(
    const std::shared_ptr<NEBOrmModel>& model) {
    auto customer = getCustomerForModel(model);
    if (!customer) return std::nullopt;
    return customer->getCustomerNotificationInfo();
}

std::shared_ptr<ns::AttributedString> CustomerModelMethods::getCustomerAttributedDescrForModel(
    const std::shared_ptr<NEBOrmModel>& model) {
    auto text = std::make_shared<ns::AttributedString>();
    auto customer = getCustomerForModel(model);
    if (!customer) return text;
    std::string first = textOf(customer->fname());
    std::string last = textOf(customer->lname());
    if (textOf(customer->code()) == Customer::defCustomerCode()) {
        const bool known = first == kExistingAnonymousKey || first == kNewAnonymousKey || first == kTouristKey;
        const std::string nationality = textOf(customer->city());
        // For a tourist the city field carries the nationality set by getCustomerForModel, so it
        // takes the place of the last name and gets its colour.
        if (first == kTouristKey && !nationality.empty()) last = nationality;
        // An anonymous customer whose first name is none of the three keys is shown by the
        // existing customer's caption, so only known keys reach the translation.
        first = translate(known ? first : kExistingAnonymousKey);
    }
    // The separating blank belongs to the last name and is added only when both parts exist:
    // "Anna" and "Smith" give "Anna" + " Smith", while a lone "Smith" starts without a blank.
    if (!first.empty() && !last.empty()) last = " " + last;
    *text = ns::AttributedString(first);
    ns::Value attributes{ns::Dictionary()};
    // Without such a colour in the skin the attributes stay empty and the last name is appended
    // without a colour of its own.
    if (ui::ColorPtr colour = UIColorSkin::colorThemeName("customerLastNameTextColor", kColorCategoryFont))
        attributes.set(ui::kForegroundColorAttributeName, ns::Value(colour));
    text->append(ns::AttributedString(last, attributes));
    return text;
}

void CustomerModelMethods::saveProfileImageForCustomerCode(const std::string& customerCode,
                                                           const std::shared_ptr<ui::Image>& image) {
    const std::string folder = localAttachmentsDirectoryPathForCustomer(customerCode);
    ns::Error error;
    if (folder.empty() || !image) {
        // A code that names no folder of its own (empty, "..", with a slash ...) never writes a photo elsewhere.
        error = ns::Error(UIImageAdditions::kCouldNotSavePhotoDomain, 0);
    } else {
        // The name goes in without its extension. Folder, name and "jpg" must add up to the path
        // of localDirectoryPathForCustomerProfileImage, or removeProfilePhotoImageForCustomer
        // would look for another file.
        UIImageAdditions::savePhoto(*image, customerCode + "_profileImage", folder, ns::Value("jpg"), &error);
    }
    // The error's domain serves as the alert's message, which is why the refusal above puts its
    // text there.
    if (error.isSet()) AppNeighbours::alerts()->showAlert(1, "alertTitleError", error.domain);
}

void CustomerModelMethods::removeProfilePhotoImageForCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    const std::string relative = localDirectoryPathForCustomerProfileImage(textOf(customer->code()));
    const auto library = GlobalMethods::getApplicationLibraryPath();
    // A code that names no photo of its own deletes nothing and keeps the customer as it was.
    if (relative.empty() || !library) return;
    const std::filesystem::path file = std::filesystem::path(*library) / relative;
    std::error_code failure;
    std::filesystem::remove(file, failure);  // false without failure when there was no file
    // Leaving before the kept photo is emptied keeps the record in step with the file that is
    // still on the disk.
    if (failure) return;
    customer->setProfileImage(nullptr);
}
