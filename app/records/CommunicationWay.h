// CommunicationWay: one channel through which a customer may be contacted (table "communication_way", key "code"):
// e-mail, SMS, phone, mobile, phones, mail or other, by its `typeway`. CommunicationWayLangDescr holds its
// descriptions per language. Reference data: the device reads these rows and never writes them.
//
//     auto ways = CommunicationWay::getSortedCachedCommunicationWaysWithCodes({"3", "1"});   // way 3, then way 1
//     std::string types = CommunicationWay::getTypeWaysForCommunicationWayCodesString("1,2"); // "email,sms"
//     bool mail = CommunicationWay::communicationWaysCodesContainsEmailComminucation("1,2");
//
// The class cache is keyed by way code and hands out private copies (AppRecordCache); it is emptied with the other
// record caches. Threads: a record belongs to one thread at a time; the class operations may be called from any
// thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define COMMUNICATION_WAY_COLUMNS(X) \
    X(code, setCode, NSString)       \
    X(descr, setDescr, NSString)     \
    X(typeway, setTypeway, NSString) \
    X(active, setActive, NSNumber)   \
    X(hasSelected, setHasSelected, NSNumber)

class CommunicationWay : public NEBOrmModel {
    NEB_RECORD(CommunicationWay, NEBOrmModel, COMMUNICATION_WAY_COLUMNS)

    using Ways = std::vector<std::shared_ptr<CommunicationWay>>;

    // Channel type -> the customer columns it uses, joined by "," ("phones" -> "phone1,mobile"). "other" and
    // unknown types have no entry.
    static const std::map<std::string, std::string>& getTypeWayDictionaryForCustomerColumns();

    // The active channels of a communication parameter in its sort order, with descriptions in the language (empty:
    // the table's own); every active channel, in no set order, for an empty parameter code. Raises the connection's
    // exceptions.
    static Ways fetchAllActiveCommunicationWaysForCommunicationParam(const std::string& param,
                                                                     const std::string& language);
    static Ways fetchAllActiveCommunicationWaysForCommunicationParam(const std::string& param);  // selected language
    // The active channels whose code is in the list, with descriptions in the language.
    static Ways fetchAllActiveCommunicationWaysForCodesArray(const std::vector<std::string>& codes,
                                                             const std::string& language);
    static Ways fetchAllActiveCommunicationWaysForCodesArray(const std::vector<std::string>& codes);

    // The channels of the codes in the order of the codes, through the cache: codes missing from it are fetched
    // (active channels, selected language) in one select and cached. Codes without an active channel are left out.
    static Ways getSortedCachedCommunicationWaysWithCodes(const std::vector<std::string>& codes);
    // Keeps copies of the ways in the cache under their codes, replacing entries of the same code.
    static void cacheToCommunicationWaysMutableDictionary(const Ways& ways);
    // The cached way, loaded by key on a miss; null for an empty or unknown code (a miss is not cached).
    static std::shared_ptr<CommunicationWay> cachedCommunicationWayWithCode(const std::string& code);
    // The stored way with that code (descriptions in the selected language); null when there is none.
    static std::shared_ptr<CommunicationWay> initWithCommunicationWayCode(const std::string& code);

    // The distinct types of the channels of the codes, in the order of the channels, joined by ",".
    static std::string getTypeWaysForCommunicationWayCodes(const std::vector<std::string>& codes);
    // The same for a codes text "a,b"; "" for an empty text.
    static std::string getTypeWaysForCommunicationWayCodesString(const std::string& codes);
    // Whether the types of the codes include "email".
    static bool communicationWaysCodesContainsEmailComminucation(const std::string& codes);
    // The way's descr, else its code, else "" (also for null).
    static std::string getDescrForCommunicationWay(const CommunicationWay* way);
};

#define COMMUNICATION_WAY_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)                  \
    X(language, setLanguage, NSString)          \
    X(descr, setDescr, NSString)

class CommunicationWayLangDescr : public NEBOrmModel {
    NEB_RECORD(CommunicationWayLangDescr, NEBOrmModel, COMMUNICATION_WAY_LANG_DESCR_COLUMNS)
};
