// AttendanceShiftCategory: the category of a shift or an attendance with its colour (table
// "attendance_shift_category", key "codeid"), with AttendanceShiftCategoryLangDescr. Reference data from the server.
// Category 0 is the working category and 6 the offline one; when the table lacks them, an unsaved built-in one is
// made each time.
//
//     auto working = AttendanceShiftCategory::getWorkingShiftCategory();
//     ui::ColorPtr colour = working->getBackgroundRGBColor();   // "r|g|b[|opacity]" or a theme colour name
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "orm/NEBOrmModel.h"

namespace ui {
class Color;
}

#define ATTENDANCE_SHIFT_CATEGORY_COLUMNS(X) \
    X(codeid, setCodeid, NSNumber)           \
    X(descr, setDescr, NSString)             \
    X(active, setActive, NSNumber)           \
    X(rgb, setRgb, NSString)

class AttendanceShiftCategory : public NEBOrmModel {
    NEB_RECORD(AttendanceShiftCategory, NEBOrmModel, ATTENDANCE_SHIFT_CATEGORY_COLUMNS)

    using Categories = std::vector<std::shared_ptr<AttendanceShiftCategory>>;
    static constexpr std::int64_t kWorkingCategory = 0;
    static constexpr std::int64_t kOfflineCategory = 6;

    // The stored category; null when there is none.
    static std::shared_ptr<AttendanceShiftCategory> initWithCodeId(std::int64_t codeid);
    // From the class cache, loaded and kept on a miss; null for nullopt or a missing category.
    static std::shared_ptr<AttendanceShiftCategory> cachedAttendanceShiftCategory(std::optional<std::int64_t> codeid);
    // Categories with descriptions in the selected language, by descr; only active ones with activeOnly.
    static Categories fetchAttendanceShiftCategoriesArrayActiveOnly(bool activeOnly);
    static Categories fetchAttendanceShiftCategoriesArray() {
        return fetchAttendanceShiftCategoriesArrayActiveOnly(false);
    }
    static Categories fetchActiveAttendanceShiftCategoriesArray() {
        return fetchAttendanceShiftCategoriesArrayActiveOnly(true);
    }
    // Category 0 / 6 from the cache, else the built-in one (never null).
    static std::shared_ptr<AttendanceShiftCategory> getWorkingShiftCategory();
    static std::shared_ptr<AttendanceShiftCategory> getOfflineShiftCategory();
    // Null for no rgb; parsed from "r|g|b[|opacity]" when it holds "|"; else the theme colour of that name.
    std::shared_ptr<ui::Color> getBackgroundRGBColor() const;
};

#define ATTENDANCE_SHIFT_CATEGORY_LANG_DESCR_COLUMNS(X) \
    X(codeid, setCodeid, NSNumber)                      \
    X(language, setLanguage, NSString)                  \
    X(descr, setDescr, NSString)

class AttendanceShiftCategoryLangDescr : public NEBOrmModel {
    NEB_RECORD(AttendanceShiftCategoryLangDescr, NEBOrmModel, ATTENDANCE_SHIFT_CATEGORY_LANG_DESCR_COLUMNS)
};
