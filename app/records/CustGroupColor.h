// CustGroupColor, CustGroupColor2: the coloured chips of the two colour dimensions (tables "custgroupcolor",
// "custgroupcolor2", key "code"): a short label, a background and a text colour (colour texts of the theming
// layer), and a display order. Reference data from the server, only read; no language descriptions.
//
//     auto chips = CustGroupColor::getCachedCustGroupColorsWithCodes({"R", "G"});   // cached first, then by sort
//     std::string text = CustGroupColor2::getDescrForCustGroupColorCode("R,G");
//
// Each class keeps its records in its own class cache by code. Codes reach SQL as values. Threads: a record
// belongs to one thread at a time; the class operations may be called from any thread. The skin colours are read
// for the skin selected at the moment of the call (meant for the main thread, as the theming layer is).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"

namespace ui {
class Color;
}

#define CUST_GROUP_COLOR_COLUMNS(X) \
    X(code, setCode, NSString)      \
    X(descr, setDescr, NSString)    \
    X(rgb, setRgb, NSString)        \
    X(label, setLabel, NSString)    \
    X(sort, setSort, NSNumber)      \
    X(rgb_label, setRgb_label, NSString)

class CustGroupColor : public NEBOrmModel {
    NEB_RECORD(CustGroupColor, NEBOrmModel, CUST_GROUP_COLOR_COLUMNS)

    using Colors = std::vector<std::shared_ptr<CustGroupColor>>;

    static std::shared_ptr<CustGroupColor> initWithCustGroupColor(const std::string& code) {
        return AppRecordQueries::loadByKey<CustGroupColor>([&](CustGroupColor& c) { c.setCode(ns::Value(code)); });
    }
    // The rows of the codes (all rows for no codes), ordered by sort.
    static Colors fetchCustGroupColorsForCodes(const std::vector<std::string>& codes) {
        return fetchForCodesOf(staticOrmClass(), codes);
    }
    static Colors getCachedCustGroupColorsWithCodes(const std::vector<std::string>& codes) {
        return cachedWithCodesOf<CustGroupColor>(codes);
    }
    // Null for a blank code or one without a row.
    static std::shared_ptr<CustGroupColor> cachedCustGroupColor(const std::string& code) {
        return firstOf(getCachedCustGroupColorsWithCodes({code}), code);
    }
    // label, else descr, else code ("" for null).
    static std::string getDescrForCustGroupColor(const CustGroupColor* color);
    static std::string getDescrForCustGroupColorsArray(const Colors& colors);
    static std::string getDescrForCustGroupColorCode(const std::string& code) {
        return describeCodeOf(code, &getCachedCustGroupColorsWithCodes);
    }
    std::string getDescr() const { return getDescrForCustGroupColor(this); }
    // The chip's background: the colour text of rgb ("r|g|b[|alpha%]"); without one, the skin's background colour
    // "custGroupBackgroundColor". Null for a colour text that gives no colour.
    std::shared_ptr<ui::Color> getBackgroundRGBColor() const;
    // The chip's text colour: the colour text of rgb_label; without one, the skin's font colour
    // "custGroupTextColor". Null for a colour text that gives no colour.
    std::shared_ptr<ui::Color> getLabelRGBColor() const;

protected:
    static Colors fetchForCodesOf(const NEBOrmClass& cls, const std::vector<std::string>& codes);
    static std::shared_ptr<CustGroupColor> firstOf(const Colors& colors, const std::string& code);
    static std::string describeCodeOf(const std::string& code, Colors (*lookup)(const std::vector<std::string>&));
    template <class T>
    static Colors cachedWithCodesOf(const std::vector<std::string>& codes) {
        auto records = AppRecordCache::lookupMany<T>(
            codes,
            [](const std::vector<std::string>& missing) {
                std::vector<std::shared_ptr<T>> typed;
                for (auto& c : fetchForCodesOf(T::staticOrmClass(), missing))
                    if (auto t = std::dynamic_pointer_cast<T>(c)) typed.push_back(std::move(t));
                return typed;
            },
            [](const T& c) { return c.code().stringValue(); });
        return Colors(records.begin(), records.end());
    }
};

// The second colour dimension: its own table and cache.
class CustGroupColor2 : public CustGroupColor {
    NEB_RECORD(CustGroupColor2, CustGroupColor, NEB_NO_COLUMNS)

    static std::shared_ptr<CustGroupColor> initWithCustGroupColor(const std::string& code) {
        return AppRecordQueries::loadByKey<CustGroupColor2>([&](CustGroupColor2& c) { c.setCode(ns::Value(code)); });
    }
    static Colors fetchCustGroupColorsForCodes(const std::vector<std::string>& codes) {
        return fetchForCodesOf(staticOrmClass(), codes);
    }
    static Colors getCachedCustGroupColorsWithCodes(const std::vector<std::string>& codes) {
        return cachedWithCodesOf<CustGroupColor2>(codes);
    }
    static std::shared_ptr<CustGroupColor> cachedCustGroupColor(const std::string& code) {
        return firstOf(getCachedCustGroupColorsWithCodes({code}), code);
    }
    static std::string getDescrForCustGroupColorCode(const std::string& code) {
        return describeCodeOf(code, &getCachedCustGroupColorsWithCodes);
    }
};
