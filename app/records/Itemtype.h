// Itemtype: an item type (table "itemtype", key "code") and the kinds of document its items may be entered on, with
// its descriptions per language (ItemtypeLangDescr, table "itemtype_lang_descr"). Reference data from the server.
//
//     std::shared_ptr<Itemtype> type = Itemtype::cachedItemtype("T1");          // the caller's own copy, or null
//     auto forSales = Itemtype::fetchItemTypesForTransactionType(2);           // types with a sale flag
//     std::string names = Itemtype::getDescrForItemtypeCode("T1,T2");           // "First ,Second"
//
// The flag columns (1 = yes) name the document type groups: vapogr inventory (0), vorder order (1), vsales, vsales2,
// vsales3 sale (2), voutput export (4), vinput import (5). rgb is the display colour as "r|g|b[|alpha%]".
// The class cache keeps found types by code; a missing code is looked up in the database again each time.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define ITEMTYPE_COLUMNS(X)          \
    X(code, setCode, NSString)       \
    X(descr, setDescr, NSString)     \
    X(vapogr, setVapogr, NSNumber)   \
    X(vorder, setVorder, NSNumber)   \
    X(vsales, setVsales, NSNumber)   \
    X(vsales2, setVsales2, NSNumber) \
    X(vsales3, setVsales3, NSNumber) \
    X(vinput, setVinput, NSNumber)   \
    X(voutput, setVoutput, NSNumber) \
    X(rgb, setRgb, NSString)

#define ITEMTYPE_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class Itemtype : public NEBOrmModel {
    NEB_RECORD(Itemtype, NEBOrmModel, ITEMTYPE_COLUMNS)

    using Itemtypes = std::vector<std::shared_ptr<Itemtype>>;

    // The unset transaction type (the largest signed integer).
    static constexpr std::int64_t kUnsetTransactionType = INT64_MAX;

    // The stored type of the code; null when the row is missing.
    static std::shared_ptr<Itemtype> initWithItemType(const std::string& code);
    // The type from the class cache, loaded and kept on a miss; null for an empty or missing code (nothing kept).
    static std::shared_ptr<Itemtype> cachedItemtype(const std::string& code);

    // The types usable on a transaction type, with descriptions in the selected language, ordered by descr;
    // nullopt for the unset type. Groups without a flag (3, 6, 7, ...) answer every type. Raises the connection's
    // exceptions.
    static std::optional<Itemtypes> fetchItemTypesForTransactionType(std::int64_t transactionType);
    // Every type for no codes, else the types of the codes; no ordering.
    static Itemtypes fetchItemTypesForCodes(const std::vector<std::string>& codes);

    // The description of a code or a code list ("," or "[:]"): each type's descr, else code, blanks skipped, the
    // first as it is and each further one as " ,%@".
    static std::string getDescrForItemtypeCode(const std::string& codeOrList);
    static std::string getDescrForItemtypeArray(const Itemtypes& types);
    // descr unless blank, else code unless blank, else "".
    static std::string getDescrForItemtype(const Itemtype* type);

    // 2 when vsales3 is set, 1 when vsales2 is set and vsales3 not, else 0; a found 1 or 2 is kept.
    std::uint64_t itemTypeCategory();

private:
    std::uint64_t m_itemTypeCategory{0};
};

class ItemtypeLangDescr : public NEBOrmModel {
    NEB_RECORD(ItemtypeLangDescr, NEBOrmModel, ITEMTYPE_LANG_DESCR_COLUMNS)
};
