// The exceptions of the database layers. Each is an ns::Exception with a fixed name; callers that turn them into
// errors catch ns::Exception& and read name(), reason() and userInfo().
#pragma once

#include "ns/Exception.h"

// Failures of the database connection: creation, open, close, execute and query.
class NEBDbException : public ns::Exception {
public:
    static constexpr const char* kName = "NEBDbException";
    explicit NEBDbException(std::string reason, ns::Value userInfo = {})
        : ns::Exception(kName, std::move(reason), std::move(userInfo)) {}
};

// Failures of the record layer: loading, saving, deleting, relations.
class NEBOrmException : public ns::Exception {
public:
    static constexpr const char* kName = "NEBOrmException";
    explicit NEBOrmException(std::string reason, ns::Value userInfo = {})
        : ns::Exception(kName, std::move(reason), std::move(userInfo)) {}
};

// A bad keyword token or value given to a statement builder.
class NEBSqlException : public ns::Exception {
public:
    static constexpr const char* kName = "NEBSqlException";
    explicit NEBSqlException(std::string reason, ns::Value userInfo = {})
        : ns::Exception(kName, std::move(reason), std::move(userInfo)) {}
};
