// Justification: a reason that may be given for a document (line_transaction 0) or a line (1) of a document type
// (table "justification", key "code"), with JustificationPerClub (the clubs and countries where it is allowed) and
// JustificationLangDescr (its description per language). Reference data from the server, only read.
//
//     auto reasons = Justification::fetchJustificationForDocCode("RS", 1);      // the lines' reasons here
//     std::string text = Justification::getDescrForJustification(reasons.front().get());
//
// The class cache keeps found justifications by code. Every value reaches SQL as a value of the select builder.
// Threads: any thread; a record belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define JUSTIFICATION_COLUMNS(X)     \
    X(code, setCode, NSString)       \
    X(descr, setDescr, NSString)     \
    X(doccode, setDoccode, NSString) \
    X(line_transaction, setLine_transaction, NSString)

class Justification : public NEBOrmModel {
    NEB_RECORD(Justification, NEBOrmModel, JUSTIFICATION_COLUMNS)

    // The stored justification (description in the selected language); null for an empty code or no row.
    static std::shared_ptr<Justification> initWithJustification(const std::string& code);
    // From the class cache, loaded on a miss; null as initWithJustification.
    static std::shared_ptr<Justification> cachedJustification(const std::string& code);
    // The distinct justifications of the document type and flag allowed in the current user's clubs (when the user
    // has clubs) and the current store's country (when it has one); one without a per-club row is never offered.
    static std::vector<std::shared_ptr<Justification>> fetchJustificationForDocCode(const std::string& docCode,
                                                                                    std::int64_t lineTransaction);
    // descr, else code, else "".
    static std::string getDescrForJustification(const Justification* justification);
};

#define JUSTIFICATION_PER_CLUB_COLUMNS(X) \
    X(club, setClub, NSString)            \
    X(country, setCountry, NSString)      \
    X(justification, setJustification, NSString)

class JustificationPerClub : public NEBOrmModel {
    NEB_RECORD(JustificationPerClub, NEBOrmModel, JUSTIFICATION_PER_CLUB_COLUMNS)
};

#define JUSTIFICATION_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)              \
    X(language, setLanguage, NSString)      \
    X(descr, setDescr, NSString)

class JustificationLangDescr : public NEBOrmModel {
    NEB_RECORD(JustificationLangDescr, NEBOrmModel, JUSTIFICATION_LANG_DESCR_COLUMNS)

    // The description of the code in the selected language; null when that language is blank or has no row.
    static std::shared_ptr<JustificationLangDescr> initWithJustification(const std::string& code);
};
