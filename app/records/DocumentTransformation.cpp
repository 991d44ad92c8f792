#include "records/DocumentTransformation.h"

#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(DocumentTransformation, [](NEBOrmClass& c) {
    c.setTable("document_transformation")
        .setPrimaryKey({"doccode_from", "doccode_to"})
        .setAutoIncremented(false)
        .setNotNull({});
})

std::shared_ptr<DocumentTransformation> DocumentTransformation::initWithDoccodeFrom(const std::string& from,
                                                                                    const std::string& to) {
    return AppRecordQueries::loadByKey<DocumentTransformation>([&](DocumentTransformation& d) {
        d.setDoccode_from(ns::Value(from));
        d.setDoccode_to(ns::Value(to));
    });
}

std::vector<std::shared_ptr<DocumentTransformation>> DocumentTransformation::fetchDoccodeFromForDocode(
    const std::string& code) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("doccode_to", "=", ns::Value(code));
    return select->query<DocumentTransformation>();
}
