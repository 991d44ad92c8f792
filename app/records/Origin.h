// Origin: where a customer came from (table "origin", key "codeid"), with OriginLangDescr, its description per
// language (table "origin_lang_descr", key codeid, language). Reference data from the server, only read;
// descriptions are read in the selected language where it has them.
//
//     std::string text = Origin::getDescrForOriginCode(3);     // descr, else "3"; "" for 0 or an unknown origin
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ORIGIN_COLUMNS(X)          \
    X(codeid, setCodeid, NSNumber) \
    X(descr, setDescr, NSString)

class Origin : public NEBOrmModel {
    NEB_RECORD(Origin, NEBOrmModel, ORIGIN_COLUMNS)

    static std::shared_ptr<Origin> initWithCodeId(std::int64_t codeid);
    static std::vector<std::shared_ptr<Origin>> fetchAllOrigins();
    // The origin from the class cache, loaded on a miss; null for nullopt, 0 or a missing row.
    static std::shared_ptr<Origin> getCachedOriginForCode(std::optional<std::int64_t> codeid);
    // descr; when empty, codeid as text unless it is null or 0; otherwise (and for null) "".
    static std::string getDescrForOrigin(const Origin* origin);
    static std::string getDescrForOriginCode(std::optional<std::int64_t> codeid);
};

#define ORIGIN_LANG_DESCR_COLUMNS(X)   \
    X(codeid, setCodeid, NSNumber)     \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class OriginLangDescr : public NEBOrmModel {
    NEB_RECORD(OriginLangDescr, NEBOrmModel, ORIGIN_LANG_DESCR_COLUMNS)
};
