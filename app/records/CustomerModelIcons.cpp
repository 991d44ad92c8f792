// CustomerModelMethods: the icons of the customer fields and the images and colours of the address-validation
// states.
#include <limits>
#include <map>
#include <mutex>

#include "ThemeCategories/UIImageSkin.h"
#include "records/AppImageGroups.h"
#include "records/CustomerModelMethods.h"
#include "ui/Image.h"

namespace {

// Each field may stand here once, but fields may share an icon, as "fname" and "fname2" do. A
// field missing from this table has no icon name and therefore no image.
constexpr std::pair<const char*, const char*> kFieldIcons[] = {
    {"code", "customerCodeImageView"},
    {"club", "clubImageView"},
    {"title", "titleImageView"},
    {"fname", "fnameImageView"},
    {"fname2", "fnameImageView"},
    {"lname", "lnameImageView"},
    {"lname2", "lnameImageView"},
    {"birthdate", "birthDateImageView"},
    {"daybirth", "birthDayImageView"},
    {"monthbirth", "birthMonthImageView"},
    {"yearbirth", "birthYearImageView"},
    {"mobile", "mobileImageView"},
    {"phone1", "phone1ImageView"},
    {"email", "emailImageView"},
    {"language", "languageImageView"},
    {"country", "countryImageView"},
    {"area", "areaImageView"},
    {"city", "cityImageView"},
    {"address", "addressImageView"},
    {"fullAddress", "addressImageView"},
    {"address_nr", "addressNumImageView"},
    {"zip", "zipCodeImageView"},
    {"address_freetexts", "addressFreeTexts"},
    {"freetext1", "addressFreeText1"},
    {"freetext2", "addressFreeText2"},
    {"freetext3", "addressFreeText3"},
    {"freetext4", "addressFreeText4"},
    {"servuser", "servUserImageView"},
    {"curstore", "preferredStoreImageView"},
    {"first_purchase", "firstPurchaseImageView"},
    {"occupation", "occupationImageView"},
    {"custgroup", "custGroupImageView"},
    {"custgroup2", "custGroup2ImageView"},
    {"custgroup3", "custGroup3ImageView"},
    {"custgroupcolor", "custGroupColorImageView"},
    {"custgroupcolor2", "custGroupColor2ImageView"},
    {"freestring1", "freeString1ImageView"},
    {"freestring2", "freeString2ImageView"},
    {"freestring3", "freeString3ImageView"},
    {"freedate1", "freeDate1ImageView"},
    {"freedate2", "freeDate2ImageView"},
    {"freedate3", "freeDate3ImageView"},
    {"notes", "notesButton"},
    {"cards", "cardNumberImageView"},
    {"terms", "signatureImageView"},
    {"loyal", "customerLoyalPointsImageView"},
    {"origin", "customerOriginImageView"},
};

// The notes icon is a general image; every other field icon is one of the customer images.
constexpr std::int64_t kNotesImageGroup = 1;

// Built once, on first use, by whichever thread asks first.
const std::map<std::string, std::string>& fieldIcons() {
    // The map does not change after it is built, so it is read without a lock, unlike the loaded
    // images below.
    static const std::map<std::string, std::string> icons = [] {
        std::map<std::string, std::string> map;
        // With a field listed twice, emplace would keep the first icon and silently drop the
        // second.
        for (const auto& [field, icon] : kFieldIcons) map.emplace(field, icon);
        return map;
    }();
    return icons;
}

// Loaded icons by field name; a missing image is not kept, so a later call tries again.
std::mutex& imagesMutex() {
    static std::mutex mutex;
    return mutex;
}
// Hold imagesMutex() for every access, the search as well as the insertion, since any caller may
// add an entry.
std::map<std::string, std::shared_ptr<ui::Image>>& loadedImages() {
    static std::map<std::string, std::shared_ptr<ui::Image>> images;
    return images;
}

}  // namespace

// The answer is nullopt for an empty field and for one the table does not list.
std::optional<std::string> CustomerModelMethods::getImageNameForFieldIdentifier(const std::string& field) {
    if (field.empty()) return std::nullopt;
    const auto& icons = fieldIcons();
    auto found = icons.find(field);
    if (found == icons.end()) return std::nullopt;
    return found->second;
}

// The table is not consulted, so an unknown field still gets the customer group. Whether a field
// has an icon is told by getImageNameForFieldIdentifier alone.
std::optional<std::int64_t> CustomerModelMethods::getImageBundleForFieldIdentifier(const std::string& field) {
    if (field.empty()) return std::nullopt;
    return field == "notes" ? kNotesImageGroup : AppImageGroups::kCustomer;
}

// Looks in the cache, loads on a miss and stores the result. The lock is taken twice and not held
// during the load, so one slow image does not block callers whose icons are already there; the
// price is that two threads may load the same icon.
std::shared_ptr<ui::Image> CustomerModelMethods::getImageForFieldIdentifier(const std::string& field) {
    if (field.empty()) return nullptr;
    {
        // The enclosing block releases the lock before the load. Without it the second lock
        // further down would be taken by a thread that already holds this mutex, which std::mutex
        // does not permit.
        std::lock_guard lock(imagesMutex());
        auto found = loadedImages().find(field);
        if (found != loadedImages().end()) return found->second;
    }
    const auto name = getImageNameForFieldIdentifier(field);
    const auto group = getImageBundleForFieldIdentifier(field);
    // In practice the name decides: for a field that is not empty the group is always set.
    if (!name || !group) return nullptr;
    ui::ImagePtr image = UIImageSkin::imageNamed(*name, *group);
    if (!image) return nullptr;
    // As a template the image gives only its shape and takes the tint of the view that shows it.
    // The template version is what gets cached, so all users of a field's icon share it.
    image = image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate);
    std::lock_guard lock(imagesMutex());
    // A thread that loaded the same icon meanwhile keeps its image: every caller gets the one kept.
    return loadedImages().emplace(field, image).first->second;
}

// Indexed by validation state, in the same order as validateAddressColorsArray(): not validated,
// valid, not valid, valid by the user. States 0 and 2 share an image and differ only by colour, so
// keep both lists at four entries and change them together.
const std::vector<std::string>& CustomerModelMethods::validateAddressImagesArray() {
    static const std::vector<std::string> images{"addressValidationFalse", "addressValidationTrue",
                                                 "addressValidationFalse", "addressValidationUser"};
    return images;
}

// These are colour names, not colours; the caller resolves them. The position is the validation
// state, so 1 gives "editAddressValidBackgroundColor" beside the image "addressValidationTrue".
const std::vector<std::string>& CustomerModelMethods::validateAddressColorsArray() {
    // Not validated takes the theme's inverted colour (theme colour 4).
    static const std::vector<std::string> colours{"inverted", "editAddressValidBackgroundColor",
                                                  "editAddressNotValidBackgroundColor",
                                                  "editAddressValidFromUserBackgroundColor"};
    return colours;
}
