// The protocols every statement builder adopts.
//
// NEBSqlStatement: an object that answers SQL text. The four builders (NEBSqlSelectStatement,
// NEBSqlInsertStatement, NEBSqlUpdateStatement, NEBSqlDeleteStatement) and the record select adopt it.
// NEBSqlDataManipulationCommand: a marker without operations, adopted by the four builders.
#pragma once

#include <string>

class NEBSqlStatement {
public:
    virtual ~NEBSqlStatement() = default;

    // The finished SQL text, ending in ";". May be called any number of times; does not change the builder.
    // Never raises: every piece was checked when it was added.
    virtual std::string statement() const = 0;
};

class NEBSqlDataManipulationCommand {
public:
    virtual ~NEBSqlDataManipulationCommand() = default;
};
