/*
 * Registers the record classes of the selection list tests and builds the database they read. The
 * definitions tie each class to its table and key, and the table names must match those in the
 * schema below for a query to work. Not every class has a table there: store, userstore and
 * custsubcategory are mapped but not created.
 */
#include "ModelDataPickerTestRecords.h"

#include "../core/DbTestSupport.h"

// The description class is given by name, so that name must match the class registered next.
NEB_RECORD_DEFINE(PickerGroup, [](NEBOrmClass& c) {
    c.setTable("custgroup").setPrimaryKey({"code"}).setLangDescrModelClass("PickerGroupLangDescr");
})
NEB_RECORD_DEFINE(PickerGroupLangDescr, [](NEBOrmClass& c) {
    // Both columns form the key, so a code has at most one description per language.
    c.setTable("custgroup_lang_descr").setPrimaryKey({"code", "language"});
})
NEB_RECORD_DEFINE(Language, [](NEBOrmClass& c) { c.setTable("language").setPrimaryKey({"code"}); })
NEB_RECORD_DEFINE(Store, [](NEBOrmClass& c) { c.setTable("store").setPrimaryKey({"code"}); })
NEB_RECORD_DEFINE(Userstore, [](NEBOrmClass& c) { c.setTable("userstore").setPrimaryKey({"code"}); })
NEB_RECORD_DEFINE(CustSubCategory, [](NEBOrmClass& c) { c.setTable("custsubcategory").setPrimaryKey({"code"}); })

namespace pickertest {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE custgroup (code VARCHAR(10) PRIMARY KEY, descr VARCHAR(50), sort INTEGER, active INTEGER);"
    "CREATE TABLE custgroup_lang_descr (code VARCHAR(10), language VARCHAR(5), descr VARCHAR(50), "
    "PRIMARY KEY (code, language));"
    "INSERT INTO custgroup VALUES ('A', 'Alpha', 2, 1), ('B', 'Beta', 5, 0), ('C', 'Gamma', 1, 1), "
    "('D', 'Delta', 3, 1), ('E', NULL, 4, 1);"
    "INSERT INTO custgroup_lang_descr VALUES ('A', 'EN', 'Alpha EN'), ('A', 'el', 'Alpha EL'), "
    "('C', 'EN', 'Gamma EN'), ('D', 'EN', NULL);"
    "CREATE TABLE language (code VARCHAR(5) PRIMARY KEY, descr VARCHAR(50), native_descr VARCHAR(50));"
    "INSERT INTO language VALUES ('en', 'English', 'English'), ('el', 'Greek', 'Ελληνικά'), "
    "('de', 'German', 'Deutsch'), ('fr', 'French', 'Français');";

}  // namespace

void createPickerDatabase(const std::string& extraSql) {
    dbtest::useDatabaseBundle();
    // The extra statements come last and can therefore use the tables above.
    dbtest::createDatabase(dbtest::libraryFile(dbtest::kMainFile), NEBDbConnection::databaseKey(),
                           std::string(kSchema) + extraSql);
}

std::vector<std::string> codesOf(const ns::Array& rows) {
    std::vector<std::string> codes;
    for (const ns::Value& row : rows) {
        // Rows are records when the picker has a class and dictionaries when it has none.
        if (auto object = row.objectAs<ns::Object>())
            codes.push_back(object->valueForKey("code").stringValue());
        else
            codes.push_back(row["code"].stringValue());
    }
    return codes;
}

}  // namespace pickertest
