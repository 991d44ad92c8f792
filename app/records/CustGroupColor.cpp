#include "records/CustGroupColor.h"

#include "Categories/NSStringAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(CustGroupColor, [](NEBOrmClass& c) {
    c.setTable("custgroupcolor").setPrimaryKey({"code"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})
NEB_RECORD_DEFINE(CustGroupColor2, [](NEBOrmClass& c) { c.setTable("custgroupcolor2"); })

CustGroupColor::Colors CustGroupColor::fetchForCodesOf(const NEBOrmClass& cls, const std::vector<std::string>& codes) {
    auto select = NEBOrmSelectStatement::initWithModel(&cls);
    const std::string column = cls.table() + ".code";
    if (codes.size() == 1) {
        select->whereOperatorValue(column, "=", ns::Value(codes.front()));
    } else if (codes.size() > 1) {
        select->whereOperatorValue(column, "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    }
    select->orderBy(cls.table() + ".sort");
    return select->query<CustGroupColor>();
}

std::shared_ptr<CustGroupColor> CustGroupColor::firstOf(const Colors& colors, const std::string& code) {
    if (NSStringAdditions::isNullOrEmpty(ns::Value(code)) || colors.empty()) return nullptr;
    return colors.front();
}

std::string CustGroupColor::getDescrForCustGroupColor(const CustGroupColor* color) {
    if (!color) return {};
    for (const ns::Value* value : {&color->label(), &color->descr()})
        if (!NSStringAdditions::isNullOrEmpty(*value)) return value->stringValue();
    return color->code().isNull() ? std::string() : color->code().stringValue();
}

std::string CustGroupColor::getDescrForCustGroupColorsArray(const Colors& colors) {
    std::string text;
    for (const auto& color : colors) {
        const std::string descr = getDescrForCustGroupColor(color.get());
        if (descr.empty()) continue;
        text += text.empty() ? descr : " ," + descr;
    }
    return text;
}

std::string CustGroupColor::describeCodeOf(const std::string& code, Colors (*lookup)(const std::vector<std::string>&)) {
    if (AppRecordCache::isCodeList(code))
        return getDescrForCustGroupColorsArray(lookup(AppRecordCache::splitCodeList(code)));
    if (NSStringAdditions::isNullOrEmpty(ns::Value(code))) return {};
    auto found = lookup({code});
    return found.empty() ? std::string() : getDescrForCustGroupColor(found.front().get());
}

namespace {

// The colour of a colour text, or the skin's colour of the name when the text is empty.
ui::ColorPtr colourOrSkin(const ns::Value& text, const char* skinName, std::int64_t category) {
    if (NSStringAdditions::isNullOrEmpty(text)) return UIColorSkin::colorThemeName(skinName, category);
    return UIColorSkin::colorFromRGBString(ns::trimmingWhitespaceAndNewlines(text.stringValue()));
}

}  // namespace

std::shared_ptr<ui::Color> CustGroupColor::getBackgroundRGBColor() const {
    return colourOrSkin(rgb(), "custGroupBackgroundColor", kColorCategoryBack);
}

std::shared_ptr<ui::Color> CustGroupColor::getLabelRGBColor() const {
    return colourOrSkin(rgb_label(), "custGroupTextColor", kColorCategoryFont);
}
