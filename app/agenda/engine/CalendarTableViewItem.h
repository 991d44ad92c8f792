// CalendarTableViewItem: the one view-model of the agenda. Every row, box or badge that a calendar, an agenda list
// or a filter list shows is one item: the record it stands for (itemObject), the day key it is filed under
// (selectedDate, 00:00 GMT of the calendar day), display texts with variants chosen by a title key, colour theme
// names, an image, a status and the flags the agenda engine's filters set. Filter rows of the agenda screens are
// items too: one per section, holding their member items in itemObject.
//
//     auto item = CalendarTableViewItem::create();      // status 0, flags 0, clubCode "*"
//     item->setTitle("09:30 Eleni");
//     item->shortTitleMutableDictionary()[1] = "09:30";
//     item->setActiveTitleKey(1);
//     item->shortTitle();                                // "09:30"
//
// Screens never change the record through the item; they read itemObject. Items have identity equality.
// Key-value access answers every field by its name (screens select and order items by key).
// Threads: an item belongs to one thread at a time (the main thread once the engine hands it out).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/AttributedString.h"
#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Value.h"

class NEBOrmModel;

class CalendarTableViewItem : public ns::Object {
public:
    using Ptr = std::shared_ptr<CalendarTableViewItem>;
    using Items = std::vector<Ptr>;
    using Titles = std::map<std::int64_t, std::string>;

    // Title keys: only the selected user's items are shown, or the whole store's.
    static constexpr std::int64_t kTitleKeyUser = 1;
    static constexpr std::int64_t kTitleKeyStore = 2;
    // imageStatus of a section item.
    static constexpr std::int64_t kSectionImageStatus = 999;

    CalendarTableViewItem() = default;
    static Ptr create() { return std::make_shared<CalendarTableViewItem>(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Derived answers ----
    // Title lookup: with activeTitleKey set, the entry of titleMutableDictionary under it when it is not blank;
    // otherwise the stored title. shortTitle() the same over shortTitleMutableDictionary.
    std::string title() const;
    std::string shortTitle() const;
    // The stored texts, past the lookup.
    const std::string& storedTitle() const { return m_title; }
    const std::string& storedShortTitle() const { return m_shortTitle; }
    // A section item (sectionObject set, itemObject a non-empty array of items): 1 when every member's status is
    // 1. Every other case: the stored status, 0 when none is stored.
    std::int64_t getStatus() const;
    // A section item with members: how many of them have status 0. Nullopt in every other case.
    std::optional<std::int64_t> getPending() const;
    // Whether sectionObject is set and itemObject is a non-empty array of items.
    bool isSectionItem() const;

    // ---- Fields ----
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    void setSelectedDate(std::optional<ns::Date> value) { m_selectedDate = value; }
    void setTitle(const std::string& value) { m_title = value; }
    void setShortTitle(const std::string& value) { m_shortTitle = value; }
    const std::optional<ns::AttributedString>& shortAttributedTitle() const { return m_shortAttributedTitle; }
    void setShortAttributedTitle(std::optional<ns::AttributedString> value) {
        m_shortAttributedTitle = std::move(value);
    }
    // A colour theme name of the skin, or a colour text taken from a record ("r|g|b").
    const std::string& backColorName() const { return m_backColorName; }
    void setBackColorName(const std::string& value) { m_backColorName = value; }
    const std::string& borderColorName() const { return m_borderColorName; }
    void setBorderColorName(const std::string& value) { m_borderColorName = value; }
    const std::string& titleColorName() const { return m_titleColorName; }
    void setTitleColorName(const std::string& value) { m_titleColorName = value; }
    // The record (an Agd, AttendanceShift, ToDoTran or CampaignRepeatedTran), or an array of items.
    const ns::Value& itemObject() const { return m_itemObject; }
    void setItemObject(const ns::Value& value) { m_itemObject = value; }
    // itemObject as a record; null when it holds none.
    std::shared_ptr<NEBOrmModel> record() const;
    // itemObject as items (its elements that are items); empty when it is no array.
    Items itemArray() const;
    void setItemArray(const Items& items);
    const std::string& iuserCode() const { return m_iuserCode; }
    void setIuserCode(const std::string& value) { m_iuserCode = value; }
    const std::string& storeCode() const { return m_storeCode; }
    void setStoreCode(const std::string& value) { m_storeCode = value; }
    // "*" when the record names no club.
    const std::string& clubCode() const { return m_clubCode; }
    void setClubCode(const std::string& value) { m_clubCode = value; }
    const std::string& imageName() const { return m_imageName; }
    void setImageName(const std::string& value) { m_imageName = value; }
    // The skin's image path group of imageName.
    const std::optional<std::int64_t>& imageBundle() const { return m_imageBundle; }
    void setImageBundle(std::optional<std::int64_t> value) { m_imageBundle = value; }
    // Appointment status drawn as an image (1 done, 2 pending, 3 cancelled); kSectionImageStatus for sections.
    const std::optional<std::int64_t>& imageStatus() const { return m_imageStatus; }
    void setImageStatus(std::optional<std::int64_t> value) { m_imageStatus = value; }
    const std::optional<ns::Date>& startDate() const { return m_startDate; }
    void setStartDate(std::optional<ns::Date> value) { m_startDate = value; }
    // The section key: a to-do's category code, a call's Campaign record, a section item's code.
    const ns::Value& sectionObject() const { return m_sectionObject; }
    void setSectionObject(const ns::Value& value) { m_sectionObject = value; }
    // Section items: the visible members.
    const Items& sectionArray() const { return m_sectionArray; }
    void setSectionArray(Items value) { m_sectionArray = std::move(value); }
    // The second grouping key: a call's customer code.
    const ns::Value& groupByObject() const { return m_groupByObject; }
    void setGroupByObject(const ns::Value& value) { m_groupByObject = value; }
    // Campaign calls: the same customer's other visible calls in other sections.
    const Items& groupByArray() const { return m_groupByArray; }
    void setGroupByArray(Items value) { m_groupByArray = std::move(value); }
    // 0 pending, 1 done (a cancelled record counts as done); nullopt when none is stored.
    const std::optional<std::int64_t>& status() const { return m_status; }
    void setStatus(std::optional<std::int64_t> value) { m_status = value; }
    // 0 appointments, 1 shifts, 2 to-dos, 3 campaign calls, 4 summary.
    const std::optional<std::int64_t>& mainFilter() const { return m_mainFilter; }
    void setMainFilter(std::optional<std::int64_t> value) { m_mainFilter = value; }
    bool isTemp() const { return m_isTemp; }
    void setIsTemp(bool value) { m_isTemp = value; }
    bool isLastUpdatedItemObject() const { return m_isLastUpdatedItemObject; }
    void setIsLastUpdatedItemObject(bool value) { m_isLastUpdatedItemObject = value; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool value) { m_isHidden = value; }
    // Alternative titles by title key (created empty).
    Titles& titleMutableDictionary() { return m_titles; }
    const Titles& titleMutableDictionary() const { return m_titles; }
    Titles& shortTitleMutableDictionary() { return m_shortTitles; }
    const Titles& shortTitleMutableDictionary() const { return m_shortTitles; }
    const std::optional<std::int64_t>& activeTitleKey() const { return m_activeTitleKey; }
    void setActiveTitleKey(std::optional<std::int64_t> value) { m_activeTitleKey = value; }

private:
    std::optional<ns::Date> m_selectedDate;
    std::string m_title;
    std::string m_shortTitle;
    std::optional<ns::AttributedString> m_shortAttributedTitle;
    std::string m_backColorName;
    std::string m_borderColorName;
    std::string m_titleColorName;
    ns::Value m_itemObject;
    std::string m_iuserCode;
    std::string m_storeCode;
    std::string m_clubCode{"*"};
    std::string m_imageName;
    std::optional<std::int64_t> m_imageBundle;
    std::optional<std::int64_t> m_imageStatus;
    std::optional<ns::Date> m_startDate;
    ns::Value m_sectionObject;
    Items m_sectionArray;
    ns::Value m_groupByObject;
    Items m_groupByArray;
    std::optional<std::int64_t> m_status{0};
    std::optional<std::int64_t> m_mainFilter;
    bool m_isTemp{false};
    bool m_isLastUpdatedItemObject{false};
    bool m_isHidden{false};
    Titles m_titles;
    Titles m_shortTitles;
    std::optional<std::int64_t> m_activeTitleKey;
};
