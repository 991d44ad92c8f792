// ToDoCateg: a to-do category with its colour (table "todo_categ", key "code"), with ToDoCategLangDescr, its
// description per language. Reference data from the server, only read on the device.
//
//     auto categ = ToDoCateg::cachedToDoCateg("CALL");         // caller's own copy; null when unknown
//     ui::ColorPtr colour = categ->getBackgroundRGBColor();   // from "r|g|b" or "r|g|b|opacity%"
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

namespace ui {
class Color;
}

#define TODO_CATEG_COLUMNS(X)      \
    X(code, setCode, NSString)     \
    X(descr, setDescr, NSString)   \
    X(active, setActive, NSNumber) \
    X(rgb, setRgb, NSString)

class ToDoCateg : public NEBOrmModel {
    NEB_RECORD(ToDoCateg, NEBOrmModel, TODO_CATEG_COLUMNS)

    using ToDoCategs = std::vector<std::shared_ptr<ToDoCateg>>;

    // The category of that code; null for an empty or unknown code.
    static std::shared_ptr<ToDoCateg> initWithCode(const std::string& code);
    // From the class cache, loaded and kept on a miss; null for nullopt or an unknown code.
    static std::shared_ptr<ToDoCateg> cachedToDoCateg(const std::optional<std::string>& code);
    // Categories with descriptions in the selected language, ordered by descr; only active ones with activeOnly.
    static ToDoCategs fetchToDoCategArrayActiveOnly(bool activeOnly);
    static ToDoCategs fetchToDoCategArray() { return fetchToDoCategArrayActiveOnly(false); }
    static ToDoCategs fetchActiveToDoCategArray() { return fetchToDoCategArrayActiveOnly(true); }
    // The colour parsed from rgb; null when rgb is none or no colour.
    std::shared_ptr<ui::Color> getBackgroundRGBColor() const;
};

#define TODO_CATEG_LANG_DESCR_COLUMNS(X) \
    X(code, setCode, NSString)           \
    X(language, setLanguage, NSString)   \
    X(descr, setDescr, NSString)

class ToDoCategLangDescr : public NEBOrmModel {
    NEB_RECORD(ToDoCategLangDescr, NEBOrmModel, TODO_CATEG_LANG_DESCR_COLUMNS)
};
