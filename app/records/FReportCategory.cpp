/*
 * Registers the report categories and their translations, and reads the active categories with one
 * filtered, sorted query.
 */
#include "records/FReportCategory.h"

#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(FReportCategory, [](NEBOrmClass& c) {
    c.setTable("freport_category").setPrimaryKey({"code"}).setLangDescrModelClass("FReportCategoryLangDescr");
})
NEB_RECORD_DEFINE(FReportCategoryLangDescr, [](NEBOrmClass& c) {
    c.setTable("freport_category_lang_descr").setPrimaryKey({"freport_category", "language"});
})

std::vector<std::shared_ptr<FReportCategory>> FReportCategory::fetchAllActiveFReportCategories() {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // The comparison is with exactly 1, so a category whose active column is null is left out as
    // well.
    select->whereOperatorValue("freport_category.active", "=", ns::Value(1));
    select->orderBy("freport_category.sort");
    return select->query<FReportCategory>();
}
