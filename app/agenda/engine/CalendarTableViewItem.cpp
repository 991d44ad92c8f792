#include "agenda/engine/CalendarTableViewItem.h"

#include <algorithm>

#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"

namespace {

using CalendarItem = CalendarTableViewItem;

const CalendarItem& itemOf(const ns::Object& o) { return static_cast<const CalendarItem&>(o); }
CalendarItem& itemOf(ns::Object& o) { return static_cast<CalendarItem&>(o); }

ns::Value itemNumberValue(const std::optional<std::int64_t>& n) { return n ? ns::Value(*n) : ns::Value(); }
std::optional<std::int64_t> itemNumber(const ns::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.integerValue();
}
ns::Value itemDateValue(const std::optional<ns::Date>& d) { return d ? ns::Value(*d) : ns::Value(); }
std::optional<ns::Date> itemDate(const ns::Value& v) {
    if (v.type() != ns::Value::Type::Date) return std::nullopt;
    return v.dateValue();
}
std::string itemText(const ns::Value& v) { return v.isNull() ? std::string() : v.stringValue(); }
ns::Value itemsValue(const CalendarItem::Items& items) {
    ns::Array out;
    for (const auto& item : items) out.emplace_back(item);
    return ns::Value(std::move(out));
}
CalendarItem::Items itemsOf(const ns::Value& v) {
    CalendarItem::Items out;
    for (const auto& element : v.array())
        if (auto item = element.objectAs<CalendarItem>()) out.push_back(std::move(item));
    return out;
}

ns::Class::Property text(const char* name, const std::string& (CalendarItem::*get)() const,
                         void (CalendarItem::*set)(const std::string&)) {
    return {name, "NSString", [get](const ns::Object& o) { return ns::Value((itemOf(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (itemOf(o).*set)(itemText(v)); }};
}
ns::Class::Property number(const char* name, const std::optional<std::int64_t>& (CalendarItem::*get)() const,
                           void (CalendarItem::*set)(std::optional<std::int64_t>)) {
    return {name, "NSNumber", [get](const ns::Object& o) { return itemNumberValue((itemOf(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (itemOf(o).*set)(itemNumber(v)); }};
}
ns::Class::Property flag(const char* name, bool (CalendarItem::*get)() const, void (CalendarItem::*set)(bool)) {
    return {name, "NSNumber", [get](const ns::Object& o) { return ns::Value((itemOf(o).*get)() ? 1 : 0); },
            [set](ns::Object& o, const ns::Value& v) { (itemOf(o).*set)(v.boolValue()); }};
}
ns::Class::Property date(const char* name, const std::optional<ns::Date>& (CalendarItem::*get)() const,
                         void (CalendarItem::*set)(std::optional<ns::Date>)) {
    return {name, "NSDate", [get](const ns::Object& o) { return itemDateValue((itemOf(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (itemOf(o).*set)(itemDate(v)); }};
}
ns::Class::Property object(const char* name, const ns::Value& (CalendarItem::*get)() const,
                           void (CalendarItem::*set)(const ns::Value&)) {
    return {name, "id", [get](const ns::Object& o) { return (itemOf(o).*get)(); },
            [set](ns::Object& o, const ns::Value& v) { (itemOf(o).*set)(v); }};
}
ns::Class::Property items(const char* name, const CalendarItem::Items& (CalendarItem::*get)() const,
                          void (CalendarItem::*set)(CalendarItem::Items)) {
    return {name, "NSArray", [get](const ns::Object& o) { return itemsValue((itemOf(o).*get)()); },
            [set](ns::Object& o, const ns::Value& v) { (itemOf(o).*set)(itemsOf(v)); }};
}

}  // namespace

const ns::Class& CalendarTableViewItem::staticClass() {
    static const ns::Class cls(
        "CalendarTableViewItem", &ns::Class::rootClass(), [] { return std::make_shared<CalendarTableViewItem>(); },
        {
            date("selectedDate", &CalendarItem::selectedDate, &CalendarItem::setSelectedDate),
            {"title", "NSString", [](const ns::Object& o) { return ns::Value(itemOf(o).title()); },
             [](ns::Object& o, const ns::Value& v) { itemOf(o).setTitle(itemText(v)); }},
            {"shortTitle", "NSString", [](const ns::Object& o) { return ns::Value(itemOf(o).shortTitle()); },
             [](ns::Object& o, const ns::Value& v) { itemOf(o).setShortTitle(itemText(v)); }},
            text("backColorName", &CalendarItem::backColorName, &CalendarItem::setBackColorName),
            text("borderColorName", &CalendarItem::borderColorName, &CalendarItem::setBorderColorName),
            text("titleColorName", &CalendarItem::titleColorName, &CalendarItem::setTitleColorName),
            object("itemObject", &CalendarItem::itemObject, &CalendarItem::setItemObject),
            text("iuserCode", &CalendarItem::iuserCode, &CalendarItem::setIuserCode),
            text("storeCode", &CalendarItem::storeCode, &CalendarItem::setStoreCode),
            text("clubCode", &CalendarItem::clubCode, &CalendarItem::setClubCode),
            text("imageName", &CalendarItem::imageName, &CalendarItem::setImageName),
            number("imageBundle", &CalendarItem::imageBundle, &CalendarItem::setImageBundle),
            number("imageStatus", &CalendarItem::imageStatus, &CalendarItem::setImageStatus),
            date("startDate", &CalendarItem::startDate, &CalendarItem::setStartDate),
            object("sectionObject", &CalendarItem::sectionObject, &CalendarItem::setSectionObject),
            items("sectionArray", &CalendarItem::sectionArray, &CalendarItem::setSectionArray),
            object("groupByObject", &CalendarItem::groupByObject, &CalendarItem::setGroupByObject),
            items("groupByArray", &CalendarItem::groupByArray, &CalendarItem::setGroupByArray),
            number("status", &CalendarItem::status, &CalendarItem::setStatus),
            number("mainFilter", &CalendarItem::mainFilter, &CalendarItem::setMainFilter),
            flag("isTemp", &CalendarItem::isTemp, &CalendarItem::setIsTemp),
            flag("isLastUpdatedItemObject", &CalendarItem::isLastUpdatedItemObject,
                 &CalendarItem::setIsLastUpdatedItemObject),
            flag("isHidden", &CalendarItem::isHidden, &CalendarItem::setIsHidden),
            number("activeTitleKey", &CalendarItem::activeTitleKey, &CalendarItem::setActiveTitleKey),
        });
    return cls;
}

const ns::Class& CalendarTableViewItem::objectClass() const { return staticClass(); }

namespace {

const std::string& lookUp(const CalendarTableViewItem::Titles& titles, const std::optional<std::int64_t>& key,
                          const std::string& stored) {
    if (!key) return stored;
    auto found = titles.find(*key);
    if (found == titles.end() || ns::isBlank(found->second)) return stored;
    return found->second;
}

}  // namespace

std::string CalendarTableViewItem::title() const { return lookUp(m_titles, m_activeTitleKey, m_title); }

std::string CalendarTableViewItem::shortTitle() const { return lookUp(m_shortTitles, m_activeTitleKey, m_shortTitle); }

bool CalendarTableViewItem::isSectionItem() const {
    return !m_sectionObject.isNull() && m_itemObject.isArray() && m_itemObject.count() > 0;
}

std::int64_t CalendarTableViewItem::getStatus() const {
    if (isSectionItem()) {
        const Items members = itemArray();
        const bool allDone =
            !members.empty() && members.size() == m_itemObject.count() &&
            std::all_of(members.begin(), members.end(), [](const Ptr& member) { return member->status() == 1; });
        if (allDone) return 1;
    }
    return m_status.value_or(0);
}

std::optional<std::int64_t> CalendarTableViewItem::getPending() const {
    if (!isSectionItem()) return std::nullopt;
    const Items members = itemArray();
    return static_cast<std::int64_t>(
        std::count_if(members.begin(), members.end(), [](const Ptr& member) { return member->status() == 0; }));
}

std::shared_ptr<NEBOrmModel> CalendarTableViewItem::record() const { return m_itemObject.objectAs<NEBOrmModel>(); }

CalendarTableViewItem::Items CalendarTableViewItem::itemArray() const { return itemsOf(m_itemObject); }

void CalendarTableViewItem::setItemArray(const Items& items) { m_itemObject = itemsValue(items); }
