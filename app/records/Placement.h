// Placement: a placement offered for a document header's placement field, optionally tied to a brand (table
// "placement", key "code"), with PlacementLangDescr (its description per language). Reference data from the server.
//
//     auto all = Placement::fetchPlacementForBrand("");        // every placement
//     auto mine = Placement::fetchPlacementForBrand("B1");     // those of brand B1
//
// Values reach SQL as values of the select builder. Threads: any thread; a record belongs to one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PLACEMENT_COLUMNS(X)     \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(brand, setBrand, NSString)

class Placement : public NEBOrmModel {
    NEB_RECORD(Placement, NEBOrmModel, PLACEMENT_COLUMNS)

    // The stored placement (description in the selected language); null for an empty code or no row.
    static std::shared_ptr<Placement> initWithPlacement(const std::string& code);
    // Every placement for a blank brand, else those of the brand; no order.
    static std::vector<std::shared_ptr<Placement>> fetchPlacementForBrand(const std::string& brand);
    // descr, else code, else "".
    static std::string getDescrForPlacement(const Placement* placement);
};

#define PLACEMENT_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)          \
    X(language, setLanguage, NSString)  \
    X(descr, setDescr, NSString)

class PlacementLangDescr : public NEBOrmModel {
    NEB_RECORD(PlacementLangDescr, NEBOrmModel, PLACEMENT_LANG_DESCR_COLUMNS)

    // The description of the code in the selected language; null when that language is blank or has no row.
    static std::shared_ptr<PlacementLangDescr> initWithPlacement(const std::string& code);
};
