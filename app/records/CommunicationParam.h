// CommunicationParam: a named set of communication channels (table "communication_param", key "code") offered by a
// consent parameterisation; CommunicationParamRelWay relates the set to its channels in a sort order, and
// CommunicationParamLangDescr holds the set's descriptions per language. Reference data, read only.
//
//     std::shared_ptr<CommunicationParam> set = CommunicationParam::cachedCommunicationParamWithCode("CP1");
//     std::string name = CommunicationParam::getDescrForCommunicationParam(set.get());
//
// The class cache is keyed by code and hands out private copies. Threads: a record belongs to one thread at a time;
// the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

#define COMMUNICATION_PARAM_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(descr, setDescr, NSString)

class CommunicationParam : public NEBOrmModel {
    NEB_RECORD(CommunicationParam, NEBOrmModel, COMMUNICATION_PARAM_COLUMNS)

    // The first set with that code, its description in the language (empty: the table's own); null when none.
    static std::shared_ptr<CommunicationParam> getCommunicationParamForCode(const std::string& code,
                                                                            const std::string& language);
    static std::shared_ptr<CommunicationParam> getCommunicationParamForCode(const std::string& code);
    // The set's descr, else its code, else "" (also for null).
    static std::string getDescrForCommunicationParam(const CommunicationParam* param);
    // The cached set, loaded on a miss and cached when found; null for an empty or unknown code.
    static std::shared_ptr<CommunicationParam> cachedCommunicationParamWithCode(const std::string& code);
    // The stored set with that code; null when there is none.
    static std::shared_ptr<CommunicationParam> initWithCommunicationParamCode(const std::string& code);
};

#define COMMUNICATION_PARAM_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)                    \
    X(language, setLanguage, NSString)            \
    X(descr, setDescr, NSString)

class CommunicationParamLangDescr : public NEBOrmModel {
    NEB_RECORD(CommunicationParamLangDescr, NEBOrmModel, COMMUNICATION_PARAM_LANG_DESCR_COLUMNS)
};

#define COMMUNICATION_PARAM_REL_WAY_COLUMNS(X)               \
    X(communication_param, setCommunication_param, NSString) \
    X(communication_way, setCommunication_way, NSString)     \
    X(sort, setSort, NSNumber)

class CommunicationParamRelWay : public NEBOrmModel {
    NEB_RECORD(CommunicationParamRelWay, NEBOrmModel, COMMUNICATION_PARAM_REL_WAY_COLUMNS)
};
