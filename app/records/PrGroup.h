// PrGroup: a recommendation group of the personal-recommendation catalogue (table "pr_group", key "code", main data
// source), with PrGroupLangDescr, its descriptions per language. Reference data from the server, read only.
//
//     auto groups = PrGroup::fetchActivePrGroupsForCodes({"G1", "G2"}, "en");   // nullopt for a blank language
//     std::shared_ptr<PrGroup> group = PrGroup::getCachedPrGroupWithCode("G1");   // the caller's own copy
//
// A code whose row is missing is never cached: each lookup of it reads the database again.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PR_GROUP_COLUMNS(X)      \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(active, setActive, NSNumber)

class PrGroup : public NEBOrmModel {
    NEB_RECORD(PrGroup, NEBOrmModel, PR_GROUP_COLUMNS)

    using Groups = std::vector<std::shared_ptr<PrGroup>>;

    // The active groups among the codes, descriptions in the language, unordered; nullopt for a blank language.
    // Raises the connection's exceptions.
    static std::optional<Groups> fetchActivePrGroupsForCodes(const std::vector<std::string>& codes,
                                                             const std::string& language);
    // The group from the class cache, loaded on a miss; null for a blank or unknown code.
    static std::shared_ptr<PrGroup> getCachedPrGroupWithCode(const std::string& code);
    // The group loaded by code (any active value); null when no row has the code.
    static std::shared_ptr<PrGroup> initWithPrGroupCode(const std::string& code);
    // The group loaded by code and active 1; null when there is no such row.
    static std::shared_ptr<PrGroup> initWithActivePrGroupWithCode(const std::string& code);

    // The picture of a group wherever one is shown: the global image group's "groupImage".
    static const char* imageName() { return "groupImage"; }
    static int imageBundlePath() { return 1; }
};

#define PR_GROUP_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class PrGroupLangDescr : public NEBOrmModel {
    NEB_RECORD(PrGroupLangDescr, NEBOrmModel, PR_GROUP_LANG_DESCR_COLUMNS)
};
