// MenuPropertyList: the application menu as data. Reads the bundle's property list "MenuPropertyList" once per
// process, lays the company's own section (InfoPlist companyIdentifier) over the "DEFAULT" section, and answers
// the menu's geometry (margins, widths, row heights), the right menu's type and the menu entries as MenuItem
// objects.
//
//     MenuPropertyList list;                                   // the merged section of the bundle's list
//     double width = list.leftMenuWidth();
//     for (auto& item : list.leftMenuItemsArray().value_or(std::vector<MenuItemPtr>{})) { ... }
//     auto shortcuts = MenuPropertyList::getLeftMenuItemsArrayForIds({"customers", "agenda"});
//
// The list is outside input: a value of the wrong kind reads as absent (a geometry value takes its default, an
// entry that is not a dictionary is skipped), never as a crash. A missing or unreadable list gives an empty
// section. The company section can change values and switch entries on or off, but cannot add, remove or reorder
// entries (see mapValuesFromDictionary).
//
// An instance reads each value on first use and keeps it; every instance builds its own entries. Main thread only
// (the merged section is made on first use without locking).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Menu/MenuItem.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "ui/Geometry.h"

// The key of the base section of the menu list.
extern const char* const DEFAULT_COMPANY_IDENTIFIER;  // "DEFAULT"

class MenuPropertyList : public ns::Object {
public:
    // Over the merged section of the bundle's list.
    MenuPropertyList();
    // Over the given section (a dictionary shaped like the merged section; anything else reads as empty).
    explicit MenuPropertyList(ns::Value section);
    ~MenuPropertyList() override;

    // ---- Class operations ----
    // The merged section: read on first call and kept for the life of the process; an empty dictionary when the
    // list cannot be read.
    static ns::Value menuPropertyListDictionary();
    // Lays `overlay` over `target` and answers the target: scalars replace; a dictionary over a dictionary merges
    // by this rule; an array over an array merges each dictionary element of the target with the first overlay
    // element of the same "menuID" (overlay elements that match nothing are dropped); a dictionary or array whose
    // counterpart is missing or of another kind is ignored. A target that is no dictionary is taken as empty.
    static ns::Value mapValuesFromDictionary(const ns::Value& overlay, ns::Value target);
    // A new entry from an item dictionary with the given parent (null: a top-level entry); null when the value is
    // no dictionary, "visible" is not true, or a top-level entry has an empty "menuLabel".
    static MenuItemPtr createMenuItemFromDictionary(const ns::Value& dictionary, const MenuItemPtr& parent);
    // New left entries for the identifiers, in their order, skipping identifiers that match no entry; nullopt
    // when the identifier list is empty.
    static MenuItemList getLeftMenuItemsArrayForIds(const std::vector<std::string>& identifiers);
    // A new top-level left entry with that identifier, or null.
    static MenuItemPtr getLeftMenuItemWithId(const std::string& identifier);
    // The first entry of `items` (only that level) with that identifier; nullopt `items` searches a fresh
    // instance's leftMenuItemsArray. Null when none matches.
    static MenuItemPtr getMenuItemWithId(const std::string& identifier, const MenuItemList& items);
    // New entries of the page list under "pageMenuItems" → identifier; empty when there is none.
    static std::vector<MenuItemPtr> pageMenuItemsArrayForIdentifier(const std::string& identifier);
    // A fresh instance's rightMenuType (0 to 4); named apart from the instance property it reads.
    static ns::Value listRightMenuType();
    // The absolute values of the main container margins (top, left, bottom, right).
    static ui::EdgeInsets getContainerInsets();

    // Forgets the merged section so that the next read loads the list again (tests simulating a restart).
    static void resetCacheForTesting();

    // ---- Sections ----
    const ns::Value& section() const { return m_section; }
    ns::Value marginsDictionary() const;
    ns::Value leftMenuDictionary() const;
    ns::Value rightMenuDictionary() const;

    // ---- Margins (number values, 0 when absent) ----
    ns::Value leftMargin();
    void setLeftMargin(ns::Value value) { m_leftMargin = std::move(value); }
    ns::Value rightMargin();
    void setRightMargin(ns::Value value) { m_rightMargin = std::move(value); }
    ns::Value topMargin();
    void setTopMargin(ns::Value value) { m_topMargin = std::move(value); }
    ns::Value bottomMargin();
    void setBottomMargin(ns::Value value) { m_bottomMargin = std::move(value); }
    ns::Value mainLeftMargin();
    void setMainLeftMargin(ns::Value value) { m_mainLeftMargin = std::move(value); }
    ns::Value mainRightMargin();
    void setMainRightMargin(ns::Value value) { m_mainRightMargin = std::move(value); }
    ns::Value mainTopMargin();
    void setMainTopMargin(ns::Value value) { m_mainTopMargin = std::move(value); }
    ns::Value mainBottomMargin();
    void setMainBottomMargin(ns::Value value) { m_mainBottomMargin = std::move(value); }

    // ---- Left menu ----
    // Skin image name of the logo (empty: none).
    std::string leftMenuLogoImageName();
    void setLeftMenuLogoImageName(std::optional<std::string> value) { m_leftMenuLogoImageName = std::move(value); }
    ns::Value leftMenuMaxWidth();  // 300 by default
    void setLeftMenuMaxWidth(ns::Value value) { m_leftMenuMaxWidth = std::move(value); }
    ns::Value leftMenuMinWidth();
    void setLeftMenuMinWidth(ns::Value value) { m_leftMenuMinWidth = std::move(value); }
    ns::Value leftMenuWidthTrailing();
    void setLeftMenuWidthTrailing(ns::Value value) { m_leftMenuWidthTrailing = std::move(value); }
    ns::Value leftMenuIntermediateWidth();
    void setLeftMenuIntermediateWidth(ns::Value value) { m_leftMenuIntermediateWidth = std::move(value); }
    ns::Value leftMenuRowHeight();  // 80 by default
    void setLeftMenuRowHeight(ns::Value value) { m_leftMenuRowHeight = std::move(value); }
    ns::Value leftBottomMenuHeight();  // 80 by default
    void setLeftBottomMenuHeight(ns::Value value) { m_leftBottomMenuHeight = std::move(value); }
    // menuIdentifier of the entry opened first (empty: none).
    std::string startMenuID();
    void setStartMenuID(std::optional<std::string> value) { m_startMenuID = std::move(value); }
    // The open width: the maximum, or the screen width less leftMenuWidthTrailing when that is positive and
    // narrower than the maximum (or the maximum is 0).
    double leftMenuWidth();

    // ---- Right menu ----
    // "rightMenuStyle" → "type" when it is an integer from 0 to 4, else 0.
    ns::Value rightMenuType();
    void setRightMenuType(ns::Value value) { m_rightMenuType = std::move(value); }
    ns::Value rightMenuMaxWidth();  // 300 by default
    void setRightMenuMaxWidth(ns::Value value) { m_rightMenuMaxWidth = std::move(value); }
    ns::Value rightMenuMinWidth();
    void setRightMenuMinWidth(ns::Value value) { m_rightMenuMinWidth = std::move(value); }
    ns::Value rightMenuIntermediateWidth();
    void setRightMenuIntermediateWidth(ns::Value value) { m_rightMenuIntermediateWidth = std::move(value); }
    ns::Value rightMenuRowHeight();  // 80 by default
    void setRightMenuRowHeight(ns::Value value) { m_rightMenuRowHeight = std::move(value); }
    ns::Value rightBottomMenuHeight();  // 80 by default
    void setRightBottomMenuHeight(ns::Value value) { m_rightBottomMenuHeight = std::move(value); }
    // Size of one right bottom-strip entry; with neither width nor height given, a square of the strip's height.
    // Kept once computed, computed again while the kept size is zero.
    ui::Size rightBottomMenuItemSize();
    void setRightBottomMenuItemSize(ui::Size value) { m_rightBottomMenuItemSize = value; }

    // ---- Entries ----
    // The list entries of the left menu (those not on the bottom strip) and the bottom-strip entries, each in
    // list order; built together on first read of either. Setting either to nullopt rebuilds both on next read.
    const MenuItemList& leftMenuItemsArray();
    void setLeftMenuItemsArray(MenuItemList value) { m_leftMenuItemsArray = std::move(value); }
    const MenuItemList& leftBottomMenuItemsArray();
    void setLeftBottomMenuItemsArray(MenuItemList value) { m_leftBottomMenuItemsArray = std::move(value); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void buildLeftMenuItems();

    ns::Value m_section;
    ns::Value m_leftMargin, m_rightMargin, m_topMargin, m_bottomMargin;
    ns::Value m_mainLeftMargin, m_mainRightMargin, m_mainTopMargin, m_mainBottomMargin;
    std::optional<std::string> m_leftMenuLogoImageName;
    ns::Value m_leftMenuMaxWidth, m_leftMenuMinWidth, m_leftMenuWidthTrailing, m_leftMenuIntermediateWidth;
    ns::Value m_leftMenuRowHeight, m_leftBottomMenuHeight;
    std::optional<std::string> m_startMenuID;
    ns::Value m_rightMenuType;
    ns::Value m_rightMenuMaxWidth, m_rightMenuMinWidth, m_rightMenuIntermediateWidth;
    ns::Value m_rightMenuRowHeight, m_rightBottomMenuHeight;
    ui::Size m_rightBottomMenuItemSize;
    MenuItemList m_leftMenuItemsArray;
    MenuItemList m_leftBottomMenuItemsArray;
};
