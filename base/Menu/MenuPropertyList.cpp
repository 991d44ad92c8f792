/*
 * Turns the bundled menu property list into widths, margins, names and MenuItem trees for the side
 * menus. The list is read once: the default section is merged with the section of the
 * application's company identifier, and the result is shared by instances made with the default
 * constructor. Each instance then reads a value on first use and keeps it. The static lookups make
 * a new instance for each search of the left entries, so two lookups of one identifier give
 * different item objects. The shared section is unguarded, which confines its use to the main
 * thread.
 */
#include "Menu/MenuPropertyList.h"

#include <cmath>
#include <cstdint>

#include "SetupClasses/InfoPlist.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ui/Screen.h"

// Names the section that supplies the base values. The company's own section is laid over it and
// needs to hold only what differs.
const char* const DEFAULT_COMPANY_IDENTIFIER = "DEFAULT";

namespace {

constexpr const char* kListName = "MenuPropertyList";
constexpr const char* kMenuIdKey = "menuID";
constexpr double kDefaultMenuWidth = 300;
constexpr double kDefaultRowHeight = 80;
// Has to agree with the right menu types the frame can set up. A type added there is read as 0
// until this limit is raised too.
constexpr std::int64_t kLastRightMenuType = 4;

// The merged section, made on first use (main thread only) and kept; nil until then.
ns::Value& mergedSection() {
    static ns::Value section;
    return section;
}

// A dictionary value of the section, or an empty dictionary when it is missing or of another kind.
ns::Value dictionaryOf(const ns::Value& container, std::string_view key) {
    const ns::Value& value = container[key];
    return value.isDictionary() ? value : ns::Value(ns::Dictionary());
}

// A number of the dictionary, or the default when it is missing or no number (a Boolean is no size).
ns::Value numberOf(const ns::Value& dictionary, std::string_view key, double defaultValue) {
    const ns::Value& value = dictionary[key];
    if (value.isInteger() || value.isReal()) return value;
    return ns::Value(defaultValue);
}

// A missing key and a value of another kind both give an empty string, so callers need to test
// only for emptiness.
std::string stringOf(const ns::Value& dictionary, std::string_view key) {
    const ns::Value& value = dictionary[key];
    return value.isString() ? value.string() : std::string();
}

// Numbers count by their Boolean value, while anything else, such as the text "true", gives false.
// An entry whose "visible" is written as text is therefore left out of the menus.
bool boolOf(const ns::Value& dictionary, std::string_view key) {
    const ns::Value& value = dictionary[key];
    return value.isNumber() && value.boolValue();
}

// The first dictionary of `items` whose "menuID" equals `menuId` (a string), or nil.
const ns::Value& matchingEntry(const ns::Value& items, const ns::Value& menuId) {
    // Static because the method returns a reference, which has to stay valid after the call when
    // nothing matches.
    static const ns::Value none;
    if (!menuId.isString()) return none;
    for (const ns::Value& item : items.array()) {
        if (item.isDictionary() && item[kMenuIdKey] == menuId) return item;
    }
    return none;
}

// The entries built from the dictionaries of `items` with the given parent, in order; those that give no entry
// are left out.
std::vector<MenuItemPtr> buildEntries(const ns::Value& items, const MenuItemPtr& parent) {
    // Calls createMenuItemFromDictionary, which calls back here for the right and sub entries, so
    // a whole tree is built depth first. A dropped entry takes the entries below it along.
    std::vector<MenuItemPtr> entries;
    for (const ns::Value& item : items.array()) {
        if (auto entry = MenuPropertyList::createMenuItemFromDictionary(item, parent)) entries.push_back(entry);
    }
    return entries;
}

// Lets an item without children hold no list instead of an empty one. The top-level left lists do
// not use this, because there an unset list means that it has not been built yet.
MenuItemList nonEmpty(std::vector<MenuItemPtr> entries) {
    if (entries.empty()) return std::nullopt;
    return entries;
}

}  // namespace

MenuPropertyList::MenuPropertyList() : MenuPropertyList(menuPropertyListDictionary()) {}

// A section that is no dictionary is replaced by an empty one, so the getters answer their
// defaults.
MenuPropertyList::MenuPropertyList(ns::Value section)
    : m_section(section.isDictionary() ? std::move(section) : ns::Value(ns::Dictionary())) {}

MenuPropertyList::~MenuPropertyList() = default;

// ---- Class operations ----

ns::Value MenuPropertyList::menuPropertyListDictionary() {
    ns::Value& kept = mergedSection();
    // The result kept below is a dictionary even when the file is missing or unreadable, so a
    // failed read is not repeated at each call.
    if (!kept.isNil()) return kept;

    ns::Value root;
    if (auto path = ns::Bundle::main()->pathForResource(kListName, "plist")) {
        if (auto read = ns::PropertyList::readFile(*path); read && read->isDictionary()) root = std::move(*read);
    }
    ns::Value merged = dictionaryOf(root, DEFAULT_COMPANY_IDENTIFIER);
    const ns::Value company = InfoPlist::companyIdentifier();
    if (company.isString() && !company.string().empty()) {
        const ns::Value& companySection = root[company.string()];
        if (companySection.isDictionary()) merged = mapValuesFromDictionary(companySection, std::move(merged));
    }
    kept = std::move(merged);
    return kept;
}

// Lays `overlay` over `target`. Plain values replace or add, dictionaries merge only where the
// target has one under the same key, and arrays change only elements the target already holds. For
// a target with entries A and B and an overlay with B and C, the result is A unchanged and B
// merged, without C. An overlay can thus hide an entry through "visible" but cannot add or reorder
// entries.
ns::Value MenuPropertyList::mapValuesFromDictionary(const ns::Value& overlay, ns::Value target) {
    if (!target.isDictionary()) target = ns::Value(ns::Dictionary());
    for (const auto& [key, value] : overlay.dictionary()) {
        const ns::Value& current = target.objectForKey(key);
        if (value.isDictionary()) {
            if (current.isDictionary()) target.set(key, mapValuesFromDictionary(value, current));
        } else if (value.isArray()) {
            if (!current.isArray()) continue;
            ns::Array merged;
            merged.reserve(current.array().size());
            // Walks the target's elements rather than the overlay's, which keeps their number and
            // order. Dictionaries are paired by "menuID", and the first match in the overlay
            // counts; an element without a partner is copied unchanged.
            for (const ns::Value& element : current.array()) {
                const ns::Value& match = element.isDictionary() ? matchingEntry(value, element[kMenuIdKey]) : element;
                merged.push_back(
                    element.isDictionary() && match.isDictionary() ? mapValuesFromDictionary(match, element) : element);
            }
            target.set(key, ns::Value(std::move(merged)));
        } else {
            target.set(key, value);
        }
    }
    return target;
}

// Builds one item with its descendants, or answers null for an entry that is not to be shown.
// "visible" must be present and true, and an entry without a parent also needs a label.
MenuItemPtr MenuPropertyList::createMenuItemFromDictionary(const ns::Value& d, const MenuItemPtr& parent) {
    if (!d.isDictionary()) return nullptr;
    if (!boolOf(d, "visible")) return nullptr;
    if (!parent && stringOf(d, "menuLabel").empty()) return nullptr;

    auto item = MenuItem::create();
    item->setParentMenuItem(parent);
    MenuItemPtr effectiveParent = item->parentMenuItem();

    item->setMenuIdentifier(stringOf(d, "menuID"));
    item->setModuleIdentifier(stringOf(d, "moduleID"));
    item->setStoryboardName(stringOf(d, "storyboardName"));
    item->setViewControllerClassName(stringOf(d, "viewControllerClassName"));
    item->setViewControllerIdentifier(stringOf(d, "viewControllerIdentifier"));
    item->setXibName(stringOf(d, "xibName"));
    // An entry that names a view controller identifier but no storyboard takes the storyboard of
    // its parent item. The children are built further down, after this step, so a storyboard taken
    // over here reaches them as well.
    if (item->storyboardName().empty() && !item->viewControllerIdentifier().empty()) {
        item->setStoryboardName(effectiveParent->storyboardName());
    }

    item->setOnBottom(boolOf(d, "bottom"));
    const ns::Value& widthRatio = d["bottomWidthRatio"];
    if (widthRatio.isNumber()) item->setBottomWidthRatioNumber(widthRatio);
    const ns::Value& heightRatio = d["bottomHeightRatio"];
    if (heightRatio.isNumber()) item->setBottomHeightRatioNumber(heightRatio);

    item->setTopContainer(boolOf(d, "topContainer"));
    // The three ways of presenting exclude each other in a fixed order: "topContainer" wins over
    // "presentFromMenu", which wins over "popover". The keys that lose are not read.
    if (item->topContainer()) {
        const ns::Value& size = d["topContainerSize"];
        if (size.isNumber()) item->setTopContainerSize(size.integerValue());
    } else {
        item->setPresentFromMenu(boolOf(d, "presentFromMenu"));
        if (!item->presentFromMenu()) item->setPopover(boolOf(d, "popover"));
    }
    if (item->topContainer() || item->presentFromMenu() || item->popover()) {
        item->setNavController(true);
        item->setInitMainViewControlerAlways(true);
    }
    // These keys come after the defaults set above so that the list can overrule them. Testing for
    // the key first separates an explicit false from a missing key, which leaves the default in
    // place.
    if (d.contains("navController")) item->setNavController(boolOf(d, "navController"));
    if (d.contains("initAlways")) item->setInitMainViewControlerAlways(boolOf(d, "initAlways"));

    item->setMenuLabel(stringOf(d, "menuLabel"));
    item->setMenuComments(stringOf(d, "menuComments"));
    item->setMenuImage(stringOf(d, "menuImage"));
    item->setMenuTextColorString(stringOf(d, "menuTextColor"));
    item->setMenuBackColorString(stringOf(d, "menuBackColor"));

    std::vector<MenuItemPtr> right;
    std::vector<MenuItemPtr> rightBottom;
    for (auto& entry : buildEntries(d["rightMenuItems"], item)) {
        (entry->onBottom() ? rightBottom : right).push_back(entry);
    }
    item->setRightMenuItemsArray(nonEmpty(std::move(right)));
    item->setRightBottomMenuItemsArray(nonEmpty(std::move(rightBottom)));
    item->setSubMenuItemsArray(nonEmpty(buildEntries(d["subMenuItems"], item)));
    return item;
}

// No identifiers give no list, whereas identifiers that match nothing give an empty one. The
// result follows the order of `identifiers` and skips unknown ones. Entries marked "bottom" are
// not found, since they are kept in the other list.
MenuItemList MenuPropertyList::getLeftMenuItemsArrayForIds(const std::vector<std::string>& identifiers) {
    if (identifiers.empty()) return std::nullopt;
    MenuPropertyList list;
    const MenuItemList& items = list.leftMenuItemsArray();
    std::vector<MenuItemPtr> found;
    for (const std::string& identifier : identifiers) {
        if (auto item = getMenuItemWithId(identifier, items)) found.push_back(item);
    }
    return found;
}

MenuItemPtr MenuPropertyList::getLeftMenuItemWithId(const std::string& identifier) {
    return getMenuItemWithId(identifier, std::nullopt);
}

// Without `items` the left entries of a new instance are searched. The empty vector passed in
// place of a missing list ends the recursion, because an unset list would start the same search
// again. Only the given level is searched, not the sub or right entries.
MenuItemPtr MenuPropertyList::getMenuItemWithId(const std::string& identifier, const MenuItemList& items) {
    if (!items) {
        MenuPropertyList list;
        return getMenuItemWithId(identifier, list.leftMenuItemsArray().value_or(std::vector<MenuItemPtr>{}));
    }
    for (const MenuItemPtr& item : *items) {
        if (item && item->menuIdentifier() == identifier) return item;
    }
    return nullptr;
}

// The entries have no parent, so the ones without a label are left out.
std::vector<MenuItemPtr> MenuPropertyList::pageMenuItemsArrayForIdentifier(const std::string& identifier) {
    return buildEntries(menuPropertyListDictionary()["pageMenuItems"][identifier], nullptr);
}

ns::Value MenuPropertyList::listRightMenuType() { return MenuPropertyList().rightMenuType(); }

// Only the size of a margin counts here: -20 and 20 in the list give the same inset.
ui::EdgeInsets MenuPropertyList::getContainerInsets() {
    MenuPropertyList list;
    return ui::EdgeInsets{std::fabs(list.mainTopMargin().doubleValue()), std::fabs(list.mainLeftMargin().doubleValue()),
                          std::fabs(list.mainBottomMargin().doubleValue()),
                          std::fabs(list.mainRightMargin().doubleValue())};
}

// Makes the next use read the file again. Instances that exist already keep the section they were
// made with.
void MenuPropertyList::resetCacheForTesting() { mergedSection() = ns::Value(); }

// ---- Sections ----

ns::Value MenuPropertyList::marginsDictionary() const { return dictionaryOf(m_section, "Margins"); }
ns::Value MenuPropertyList::leftMenuDictionary() const { return dictionaryOf(m_section, "LeftMenu"); }
ns::Value MenuPropertyList::rightMenuDictionary() const { return dictionaryOf(m_section, "RightMenu"); }

// ---- Values read on first use ----

#define MENU_NUMBER(getter, member, section, key, defaultValue)              \
    ns::Value MenuPropertyList::getter() {                                   \
        if (member.isNil()) member = numberOf(section(), key, defaultValue); \
        return member;                                                       \
    }

// The getters made by the macro use nil for "not read yet". numberOf answers a number even for a
// missing key, so each value is looked up once per instance, and a default is kept like a value
// from the list.
MENU_NUMBER(leftMargin, m_leftMargin, marginsDictionary, "leftMargin", 0)
MENU_NUMBER(rightMargin, m_rightMargin, marginsDictionary, "rightMargin", 0)
MENU_NUMBER(topMargin, m_topMargin, marginsDictionary, "topMargin", 0)
MENU_NUMBER(bottomMargin, m_bottomMargin, marginsDictionary, "bottomMargin", 0)
MENU_NUMBER(mainLeftMargin, m_mainLeftMargin, marginsDictionary, "mainLeftMargin", 0)
MENU_NUMBER(mainRightMargin, m_mainRightMargin, marginsDictionary, "mainRightMargin", 0)
MENU_NUMBER(mainTopMargin, m_mainTopMargin, marginsDictionary, "mainTopMargin", 0)
MENU_NUMBER(mainBottomMargin, m_mainBottomMargin, marginsDictionary, "mainBottomMargin", 0)
MENU_NUMBER(leftMenuMaxWidth, m_leftMenuMaxWidth, leftMenuDictionary, "leftMenuMaxWidth", kDefaultMenuWidth)
MENU_NUMBER(leftMenuMinWidth, m_leftMenuMinWidth, leftMenuDictionary, "leftMenuMinWidth", 0)
MENU_NUMBER(leftMenuWidthTrailing, m_leftMenuWidthTrailing, leftMenuDictionary, "leftMenuWidthTrailing", 0)
MENU_NUMBER(leftMenuIntermediateWidth, m_leftMenuIntermediateWidth, leftMenuDictionary, "leftMenuIntermediateWidth", 0)
MENU_NUMBER(leftMenuRowHeight, m_leftMenuRowHeight, leftMenuDictionary, "leftMenuRowHeight", kDefaultRowHeight)
MENU_NUMBER(leftBottomMenuHeight, m_leftBottomMenuHeight, leftMenuDictionary, "leftBottomMenuHeight", kDefaultRowHeight)
MENU_NUMBER(rightMenuMaxWidth, m_rightMenuMaxWidth, rightMenuDictionary, "rightMenuMaxWidth", kDefaultMenuWidth)
MENU_NUMBER(rightMenuMinWidth, m_rightMenuMinWidth, rightMenuDictionary, "rightMenuMinWidth", 0)
MENU_NUMBER(rightMenuIntermediateWidth, m_rightMenuIntermediateWidth, rightMenuDictionary, "rightMenuIntermediateWidth",
            0)
MENU_NUMBER(rightMenuRowHeight, m_rightMenuRowHeight, rightMenuDictionary, "rightMenuRowHeight", kDefaultRowHeight)
MENU_NUMBER(rightBottomMenuHeight, m_rightBottomMenuHeight, rightMenuDictionary, "rightBottomMenuHeight",
            kDefaultRowHeight)

#undef MENU_NUMBER

std::string MenuPropertyList::leftMenuLogoImageName() {
    if (!m_leftMenuLogoImageName) m_leftMenuLogoImageName = stringOf(leftMenuDictionary(), "leftMenuLogoImage");
    return *m_leftMenuLogoImageName;
}

std::string MenuPropertyList::startMenuID() {
    if (!m_startMenuID) m_startMenuID = stringOf(leftMenuDictionary(), "startMenuID");
    return *m_startMenuID;
}

// The width that leaves "leftMenuWidthTrailing" free on the screen, limited by the maximum. With
// 60 to leave free and a maximum of 300, a screen 400 wide gives 300 and one 320 wide gives 260. A
// maximum of 0 sets no limit. If nothing is to be left free, or nothing would remain, the maximum
// is the answer. It is worked out at each call and so follows the current screen width.
double MenuPropertyList::leftMenuWidth() {
    const double max = leftMenuMaxWidth().doubleValue();
    const double trailing = leftMenuWidthTrailing().doubleValue();
    if (!(trailing > 0)) return max;
    const double width = ui::Screen::mainScreen()->bounds().size.width - trailing;
    if (!(width > 0)) return max;
    return (width < max || max == 0) ? width : max;
}

ns::Value MenuPropertyList::rightMenuType() {
    if (m_rightMenuType.isNil()) {
        const ns::Value& type = rightMenuDictionary()["rightMenuStyle"]["type"];
        // Only whole numbers from 0 to 4 are taken. A 7, a real number such as 2.5 or a missing
        // value becomes 0.
        const bool valid = type.isInteger() && type.integerValue() >= 0 && type.integerValue() <= kLastRightMenuType;
        m_rightMenuType = ns::Value(valid ? type.integerValue() : 0);
    }
    return m_rightMenuType;
}

// A missing side is taken from the other one, and if both are missing, both come from the height
// of the bottom menu. A width of 60 alone gives 60 by 60; with nothing in the list the result is
// 80 by 80. A size of zero by zero means that it has not been worked out yet.
ui::Size MenuPropertyList::rightBottomMenuItemSize() {
    if (m_rightBottomMenuItemSize.width != 0 || m_rightBottomMenuItemSize.height != 0) return m_rightBottomMenuItemSize;
    const ns::Value right = rightMenuDictionary();
    const double itemWidth = numberOf(right, "rightBottomMenuItemWidth", 0).doubleValue();
    const double itemHeight = numberOf(right, "rightBottomMenuItemHeight", 0).doubleValue();
    const double height =
        itemHeight != 0 ? itemHeight : (itemWidth != 0 ? itemWidth : rightBottomMenuHeight().doubleValue());
    const double width = itemWidth != 0 ? itemWidth : height;
    m_rightBottomMenuItemSize = ui::Size{width, height};
    return m_rightBottomMenuItemSize;
}

// ---- Entries ----

void MenuPropertyList::buildLeftMenuItems() {
    // Splits the entries in one pass and sets both lists, even to empty ones, so the getters do
    // not build them again and the items of an instance stay the same objects.
    std::vector<MenuItemPtr> list;
    std::vector<MenuItemPtr> bottom;
    for (auto& entry : buildEntries(m_section["leftMenuItems"], nullptr)) {
        (entry->onBottom() ? bottom : list).push_back(entry);
    }
    m_leftMenuItemsArray = std::move(list);
    m_leftBottomMenuItemsArray = std::move(bottom);
}

// The reference points into this instance and is valid only as long as the instance lives.
const MenuItemList& MenuPropertyList::leftMenuItemsArray() {
    if (!m_leftMenuItemsArray || !m_leftBottomMenuItemsArray) buildLeftMenuItems();
    return m_leftMenuItemsArray;
}

const MenuItemList& MenuPropertyList::leftBottomMenuItemsArray() {
    if (!m_leftMenuItemsArray || !m_leftBottomMenuItemsArray) buildLeftMenuItems();
    return m_leftBottomMenuItemsArray;
}

// The class object is made once, and instances created through it start from the shared merged
// section.
const ns::Class& MenuPropertyList::staticClass() {
    static const ns::Class cls("MenuPropertyList", &ns::Class::rootClass(),
                               [] { return std::make_shared<MenuPropertyList>(); });
    return cls;
}
const ns::Class& MenuPropertyList::objectClass() const { return staticClass(); }
