// Department: a user's department (table "department", key "code"), which may impose a skin on its users.
// Reference data from the server, only read.
//
//     std::optional<std::string> skin = Department::getValidSkinFor("SALES");   // nullopt: none or not allowed
//
// A code that stays missing asks the server for its row. Threads: a record belongs to one thread at a time; the
// class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "orm/NEBOrmModel.h"

#define DEPARTMENT_COLUMNS(X)    \
    X(code, setCode, NSString)   \
    X(descr, setDescr, NSString) \
    X(tmpl, setTmpl, NSString)

class Department : public NEBOrmModel {
    NEB_RECORD(Department, NEBOrmModel, DEPARTMENT_COLUMNS)

    static std::shared_ptr<Department> initWithDepartment(const std::string& code);
    // The department from the class cache, loaded on a miss; null for an empty code or a missing row (asked of
    // the server).
    static std::shared_ptr<Department> cachedDepartment(const std::string& code);
    // The department's skin when it is one of the allowed values of the skin setting; nullopt otherwise.
    static std::optional<std::string> getValidSkinFor(const std::string& department);
};
