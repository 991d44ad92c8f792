// The record classes of the selection list tests and the database they read.
//
//   PickerGroup    table custgroup (code, descr, sort, active), key code, language descriptions in
//                  custgroup_lang_descr (PickerGroupLangDescr): the shape of the application's code lists
//   Language       a stand-in for the application's language list (code, descr, native_descr)
//   Store, Userstore, CustSubCategory
//                  stand-ins for the application's classes that the selection lists recognise by name
//
// Rows of custgroup: A Alpha sort 2, B Beta sort 5 (inactive), C Gamma sort 1, D Delta sort 3, E (no descr) sort 4;
// descriptions: A in "EN" and "el", C in "EN", D in "EN" without text.
#pragma once

#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

#define PICKER_GROUP_COLUMNS(X)  \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(sort, setSort, NSNumber)   \
    X(active, setActive, NSNumber)

class PickerGroup : public NEBOrmModel {
    NEB_RECORD(PickerGroup, NEBOrmModel, PICKER_GROUP_COLUMNS)
};

#define PICKER_GROUP_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)             \
    X(language, setLanguage, NSString)     \
    X(descr, setDescr, NSString)

class PickerGroupLangDescr : public NEBOrmModel {
    NEB_RECORD(PickerGroupLangDescr, NEBOrmModel, PICKER_GROUP_LANG_DESCR_COLUMNS)
};

#define PICKER_LANGUAGE_COLUMNS(X) \
    X(code, setCode, NSString)     \
    X(descr, setDescr, NSString)   \
    X(native_descr, setNative_descr, NSString)

class Language : public NEBOrmModel {
    NEB_RECORD(Language, NEBOrmModel, PICKER_LANGUAGE_COLUMNS)
};

#define PICKER_STORE_COLUMNS(X)  \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(address, setAddress, NSString)

class Store : public NEBOrmModel {
    NEB_RECORD(Store, NEBOrmModel, PICKER_STORE_COLUMNS)
};
class Userstore : public NEBOrmModel {
    NEB_RECORD(Userstore, NEBOrmModel, PICKER_STORE_COLUMNS)
};

#define PICKER_SUB_CATEGORY_COLUMNS(X) \
    X(code, setCode, NSString)         \
    X(descr, setDescr, NSString)

class CustSubCategory : public NEBOrmModel {
    NEB_RECORD(CustSubCategory, NEBOrmModel, PICKER_SUB_CATEGORY_COLUMNS)
};

namespace pickertest {

// Points the main bundle at a copy of the database fixture bundle and creates the main database with the tables
// and rows above, then the extra statements.
void createPickerDatabase(const std::string& extraSql = {});

// The "code" of each row (record or dictionary), in order.
std::vector<std::string> codesOf(const ns::Array& rows);

}  // namespace pickertest
