// CustomerModelMethods: the caption keys of the customer fields (the rest of the service layer lives in
// CustomerModelMethods.cpp).
#include <mutex>

#include "records/CustomerModelMethods.h"
#include "records/RecordListCache.h"
#include "records/TableLabelCol.h"

namespace {

// Fields whose caption is a fixed translation key.
constexpr std::pair<const char*, const char*> kFixedCaptions[] = {
    {"code", "labelCode"},
    {"club", "labelClub"},
    {"title", "labelTitle"},
    {"fname", "labelFname"},
    {"fname2", "labelFname2"},
    {"lname", "labelLname"},
    {"lname2", "labelLname2"},
    {"birthdate", "labelBirthdate"},
    {"daybirth", "labelBirthDay"},
    {"monthbirth", "labelBirthMonth"},
    {"yearbirth", "labelBirthYear"},
    {"mobile", "labelMobile"},
    {"phone1", "labelPhone"},
    {"email", "labelEmail"},
    {"language", "labelCommunicationLanguage"},
    {"country", "labelCountry"},
    {"area", "labelArea"},
    {"city", "labelCity"},
    {"address", "labelAddress"},
    {"fullAddress", "labelAddress"},
    {"address_nr", "labelAddress_nr"},
    {"zip", "labelZip"},
    {"address_freetexts", "labelAddressFreeTexts"},
    {"servuser", "labelServUser"},
    {"curstore", "labelCurStore"},
    {"first_purchase", "labelFirstPurchase"},
    {"occupation", "labelOccupation"},
    {"notes", "labelNotes"},
    {"cards", "labelCardNumber"},
    {"cardnumber", "labelCardNumber"},
    {"terms", "labelTermsAndSignature"},
    {"loyal", "labelLoyal"},
    {"origin", "labelCustomerOrigin"},
};

// Fields captioned by the custom column label of the customer table (the store's country may rename them).
constexpr const char* kCustomCaptionFields[] = {
    "freetext1",   "freetext2",   "freetext3",      "freetext4",       "custgroup",
    "custgroup2",  "custgroup3",  "custgroupcolor", "custgroupcolor2", "freestring1",
    "freestring2", "freestring3", "freedate1",      "freedate2",       "freedate3",
};

constexpr const char* kClearTranslations = "ClearTranslations";
constexpr const char* kCaptionKeysMark = "CustomerFieldCaptionKeys";

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::map<std::string, std::string>>& cachedFields() {
    static std::optional<std::map<std::string, std::string>> fields;
    return fields;
}

}  // namespace

std::map<std::string, std::string> CustomerModelMethods::customerFieldsDictionary() {
    std::map<std::string, std::string> fields;
    for (const auto& [field, key] : kFixedCaptions) fields.emplace(field, key);
    for (const char* field : kCustomCaptionFields) {
        // No label key (no table or column) leaves the field out rather than giving it an empty caption.
        if (auto key = TableLabelCol::getTranslationKeyForTable("customer", field)) fields.emplace(field, *key);
    }
    return fields;
}

std::optional<std::string> CustomerModelMethods::getTranslationForCustomerField(const std::string& field) {
    if (field.empty()) return field;
    std::lock_guard lock(cacheMutex());
    auto& cache = cachedFields();
    if (field == kClearTranslations) {
        cache.reset();
        return field;
    }
    // The keys are chosen from the labels and translations kept with the records: once those were emptied (the
    // first synchronisation brought the store's labels, a new working day, another language) they are chosen
    // again. A mark kept in the labels' class cache tells; it is put there before the keys are chosen, so an
    // emptying meanwhile is seen at the next call.
    const NEBOrmClass& labels = TableLabelCol::staticOrmClass();
    if (cache && !RecordListCache::cachedTexts(labels, kCaptionKeysMark)) cache.reset();
    if (!cache) {
        RecordListCache::storeTexts(labels, kCaptionKeysMark, {});
        cache = customerFieldsDictionary();
    }
    auto found = cache->find(field);
    if (found == cache->end()) return std::nullopt;
    return found->second;
}
