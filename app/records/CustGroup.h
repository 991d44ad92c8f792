// CustGroup, CustGroup2, CustGroup3: the customer groups of the three dimensions (tables "custgroup",
// "custgroup2", "custgroup3", key "code"), named by the customer's columns of the same names. Reference data from
// the server, only read; descriptions come in the selected language from the *_lang_descr companions when they
// have one. The second and third dimensions change only the table.
//
//     std::string text = CustGroup::getDescrForCustGroupCode("A[:]B");   // "Alpha ,Beta"
//     auto group = CustGroup2::getCachedCustGroupForCode("G2");          // the caller's own copy, or null
//
// Each class keeps its records in its own class cache by code, emptied with the other caches and when the
// language changes. Codes reach SQL as values. Threads: a record belongs to one thread at a time; the class
// operations may be called from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

#define CUST_GROUP_COLUMNS(X)  \
    X(code, setCode, NSString) \
    X(descr, setDescr, NSString)

class CustGroup : public NEBOrmModel {
    NEB_RECORD(CustGroup, NEBOrmModel, CUST_GROUP_COLUMNS)

    using Groups = std::vector<std::shared_ptr<CustGroup>>;

    // A group of this class with the code, loaded by key; null when no row has it.
    static std::shared_ptr<CustGroup> initWithCustgroup(const std::string& code) { return loadOf<CustGroup>(code); }
    // All rows ordered by descr.
    static Groups fetchCustGroups() { return fetchAllOf(staticOrmClass()); }
    // The rows of the codes (all rows for no codes); no order.
    static Groups fetchCustGroupForCodes(const std::vector<std::string>& codes) {
        return fetchForCodesOf(staticOrmClass(), codes);
    }
    // Whether the table has a row at all.
    static bool custGroupHasMoreThanOneRow() { return hasRowsOf(staticOrmClass()); }
    // The cached records of the codes in code order, then those read for the missing codes.
    static Groups getCachedCustGroupWithCodes(const std::vector<std::string>& codes) {
        return cachedWithCodesOf<CustGroup>(codes);
    }
    // Null for a blank code or one without a row.
    static std::shared_ptr<CustGroup> getCachedCustGroupForCode(const std::string& code);
    // descr, else code, else "" ("" for null).
    static std::string getDescrForCustGroup(const NEBOrmModel* group);
    static std::string getDescrForCustGroupArray(const Groups& groups);
    // A code or a code list ("," or "[:]" between the codes).
    static std::string getDescrForCustGroupCode(const std::string& code);

protected:
    template <class T>
    static std::shared_ptr<CustGroup> loadOf(const std::string& code) {
        return AppRecordQueries::loadByKey<T>([&](T& g) { g.setCode(ns::Value(code)); });
    }
    static Groups fetchAllOf(const NEBOrmClass& cls);
    static Groups fetchForCodesOf(const NEBOrmClass& cls, const std::vector<std::string>& codes);
    static bool hasRowsOf(const NEBOrmClass& cls);
    template <class T>
    static Groups cachedWithCodesOf(const std::vector<std::string>& codes) {
        auto records = AppRecordCache::lookupMany<T>(
            codes,
            [](const std::vector<std::string>& missing) {
                std::vector<std::shared_ptr<T>> typed;
                for (auto& g : fetchForCodesOf(T::staticOrmClass(), missing))
                    if (auto t = std::dynamic_pointer_cast<T>(g)) typed.push_back(std::move(t));
                return typed;
            },
            [](const T& g) { return g.code().stringValue(); });
        return Groups(records.begin(), records.end());
    }
    // The class's own cached lookup of one code (the second and third dimensions).
    template <class T>
    static std::shared_ptr<CustGroup> cachedOneOf(const std::string& code) {
        if (isBlankCode(code)) return nullptr;
        return AppRecordCache::lookup<T>(
            code, [&]() -> std::shared_ptr<T> { return std::static_pointer_cast<T>(loadOf<T>(code)); });
    }
    static bool isBlankCode(const std::string& code);
};

// The second dimension: its own table and cache; a code list is looked up as one code.
class CustGroup2 : public CustGroup {
    NEB_RECORD(CustGroup2, CustGroup, NEB_NO_COLUMNS)

    static std::shared_ptr<CustGroup> initWithCustgroup(const std::string& code) { return loadOf<CustGroup2>(code); }
    static Groups fetchCustGroups() { return fetchAllOf(staticOrmClass()); }
    static Groups fetchCustGroupForCodes(const std::vector<std::string>& codes) {
        return fetchForCodesOf(staticOrmClass(), codes);
    }
    static bool custGroupHasMoreThanOneRow() { return hasRowsOf(staticOrmClass()); }
    static Groups getCachedCustGroupWithCodes(const std::vector<std::string>& codes) {
        return cachedWithCodesOf<CustGroup2>(codes);
    }
    static std::shared_ptr<CustGroup> getCachedCustGroupForCode(const std::string& code) {
        return cachedOneOf<CustGroup2>(code);
    }
    static std::string getDescrForCustGroupCode(const std::string& code) {
        return getDescrForCustGroup(getCachedCustGroupForCode(code).get());
    }
};

// The third dimension, as the second.
class CustGroup3 : public CustGroup {
    NEB_RECORD(CustGroup3, CustGroup, NEB_NO_COLUMNS)

    static std::shared_ptr<CustGroup> initWithCustgroup(const std::string& code) { return loadOf<CustGroup3>(code); }
    static Groups fetchCustGroups() { return fetchAllOf(staticOrmClass()); }
    static Groups fetchCustGroupForCodes(const std::vector<std::string>& codes) {
        return fetchForCodesOf(staticOrmClass(), codes);
    }
    static bool custGroupHasMoreThanOneRow() { return hasRowsOf(staticOrmClass()); }
    static Groups getCachedCustGroupWithCodes(const std::vector<std::string>& codes) {
        return cachedWithCodesOf<CustGroup3>(codes);
    }
    static std::shared_ptr<CustGroup> getCachedCustGroupForCode(const std::string& code) {
        return cachedOneOf<CustGroup3>(code);
    }
    static std::string getDescrForCustGroupCode(const std::string& code) {
        return getDescrForCustGroup(getCachedCustGroupForCode(code).get());
    }
};

// The language descriptions of the three dimensions (tables "custgroup_lang_descr", "custgroup2_lang_descr",
// "custgroup3_lang_descr", key code, language). Not cached.
#define CUST_GROUP_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)           \
    X(language, setLanguage, NSString)   \
    X(descr, setDescr, NSString)

class CustGroupLangDescr : public NEBOrmModel {
    NEB_RECORD(CustGroupLangDescr, NEBOrmModel, CUST_GROUP_LANG_DESCR_COLUMNS)
};
class CustGroup2LangDescr : public CustGroupLangDescr {
    NEB_RECORD(CustGroup2LangDescr, CustGroupLangDescr, NEB_NO_COLUMNS)
};
class CustGroup3LangDescr : public CustGroupLangDescr {
    NEB_RECORD(CustGroup3LangDescr, CustGroupLangDescr, NEB_NO_COLUMNS)
};
