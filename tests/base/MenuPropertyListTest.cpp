// The menu property list: the company overlay on "DEFAULT", reading the bundle's list once, geometry values with
// their defaults and rules, and the entries built from the list (outside input: wrong kinds are skipped).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Menu/MenuPropertyList.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/PropertyList.h"
#include "ui/Screen.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// Builds a minimal entry in which the id doubles as the label, so a test can tell entries apart by
// id alone. Entries that need a missing label, a different label or further keys are written out
// as dictionaries or extended with `set`.
Value entry(const char* menuId, bool visible = true) {
    return Value{{"menuID", Value(menuId)}, {"menuLabel", Value(menuId)}, {"visible", Value(visible)}};
}

// Flattens a list to its ids so that content and order are compared in one step. An absent list
// and an empty list both give an empty vector, so a test that cares about the difference has to
// check `has_value()` itself.
std::vector<std::string> identifiers(const MenuItemList& items) {
    std::vector<std::string> ids;
    if (items) {
        for (const auto& item : *items) ids.push_back(item->menuIdentifier());
    }
    return ids;
}

// Points the main bundle at a new folder holding an information list with the company and, unless `root` is nil,
// the menu list; forgets the kept section. The shipped bundle comes back after each test.
class MenuListBundle : public ::testing::Test {
protected:
    // The path is noted before a test can switch bundles. The reset keeps a section that an
    // earlier test left in the process-wide cache from answering this test's first read.
    void SetUp() override {
        m_shippedBundle = ns::Bundle::main()->bundlePath();
        MenuPropertyList::resetCacheForTesting();
    }
    // Runs after a failed ASSERT as well, so the process-wide state is put back either way. The
    // bundle is switched before the reset, so the next read loads the shipped list and not the
    // test's folder.
    void TearDown() override {
        testsupport::useBundle(m_shippedBundle);
        MenuPropertyList::resetCacheForTesting();
        ui::Screen::mainScreen()->setBounds(m_screen);
    }
    // Both files are written before the bundle is switched to the folder, and the reset comes
    // last, so the next read starts from the complete new folder. May be called several times in
    // one test, since each call drops the section kept from the call before.
    void useList(const Value& root, const Value& company = Value("STORE")) {
        const std::string folder = testsupport::tempDir();
        Value info{{"CFBundleIdentifier", Value("test.menu")}};
        info.set(Value("CompanyIdentifier"), company);
        testsupport::writePlist(folder + "/Info.plist", info);
        if (!root.isNil()) testsupport::writePlist(folder + "/MenuPropertyList.plist", root);
        testsupport::useBundle(folder);
        MenuPropertyList::resetCacheForTesting();
    }

    std::string m_shippedBundle;
    // Initialised when the fixture is constructed, before SetUp and the test body, so it holds the
    // bounds from before the test could change them.
    ui::Rect m_screen{ui::Screen::mainScreen()->bounds()};
};

}  // namespace

// ---- The overlay rule ----

TEST(MenuPropertyListMerge, OverlayRules) {
    const Value abc = Value::array({entry("A"), entry("B"), entry("C")});
    // One overlay step: `overlay` is laid on `target` and must give `expected`. `what` is printed
    // on failure to name the rule that broke.
    struct Case {
        const char* what;
        Value overlay;
        Value target;
        Value expected;
    };
    // The array case shows most rules at once: the target is A, B, C and the overlay C, D, A. A
    // takes the label "first" and keeps its `visible`, B is untouched, C turns invisible, and D
    // has no partner and vanishes; the overlay's order has no effect. The sub-entry case repeats
    // this one level down, where A2 gains a class name while A1 stays.
    const Case cases[] = {
        {"a scalar replaces and is added", Value{{"x", Value(2)}, {"y", Value("new")}}, Value{{"x", Value(1)}},
         Value{{"x", Value(2)}, {"y", Value("new")}}},
        {"a dictionary merges into a dictionary, other keys stay",
         Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value(250)}}}},
         Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value(300)}, {"leftMenuRowHeight", Value(64)}}}},
         Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value(250)}, {"leftMenuRowHeight", Value(64)}}}}},
        {"a dictionary the target lacks is ignored", Value{{"pageMenuItems", Value{{"p", Value::array({})}}}},
         Value{{"x", Value(1)}}, Value{{"x", Value(1)}}},
        {"a dictionary over a scalar is ignored", Value{{"x", Value{{"y", Value(1)}}}}, Value{{"x", Value(1)}},
         Value{{"x", Value(1)}}},
        {"an array over a dictionary is ignored", Value{{"x", Value::array({Value(1)})}},
         Value{{"x", Value{{"y", Value(1)}}}}, Value{{"x", Value{{"y", Value(1)}}}}},
        {"entries match by menuID, unmatched overlay entries are dropped, order is the target's",
         Value{{"items", Value::array({Value{{"menuID", Value("C")}, {"visible", Value(false)}}, entry("D"),
                                       Value{{"menuID", Value("A")}, {"menuLabel", Value("first")}}})}},
         Value{{"items", abc}},
         Value{{"items",
                Value::array({Value{{"menuID", Value("A")}, {"menuLabel", Value("first")}, {"visible", Value(true)}},
                              entry("B"), entry("C", false)})}}},
        {"elements that are no dictionary, or have no menuID, stay unchanged",
         Value{{"items", Value::array({Value{{"menuLabel", Value("x")}}, Value("s")})}},
         Value{{"items", Value::array({Value("s"), Value{{"menuLabel", Value("keep")}}})}},
         Value{{"items", Value::array({Value("s"), Value{{"menuLabel", Value("keep")}}})}}},
        {"a numeric menuID matches nothing",
         Value{{"items", Value::array({Value{{"menuID", Value(1)}, {"visible", Value(false)}}})}},
         Value{{"items", Value::array({Value{{"menuID", Value(1)}, {"visible", Value(true)}}})}},
         Value{{"items", Value::array({Value{{"menuID", Value(1)}, {"visible", Value(true)}}})}}},
        {"entries merge at any depth",
         Value{{"items", Value::array({Value{
                             {"menuID", Value("A")},
                             {"subMenuItems", Value::array({Value{{"menuID", Value("A2")},
                                                                  {"viewControllerClassName", Value("Screen")}}})}}})}},
         Value{{"items", Value::array({Value{{"menuID", Value("A")},
                                             {"subMenuItems", Value::array({entry("A1"), entry("A2")})}}})}},
         Value{{"items", Value::array({Value{
                             {"menuID", Value("A")},
                             {"subMenuItems",
                              Value::array({entry("A1"), Value{{"menuID", Value("A2")},
                                                               {"menuLabel", Value("A2")},
                                                               {"visible", Value(true)},
                                                               {"viewControllerClassName", Value("Screen")}}})}}})}}},
        {"a target that is no dictionary is taken as empty", Value{{"x", Value(1)}}, Value("text"),
         Value{{"x", Value(1)}}},
    };
    // The overlay is the first argument and the target the second; swapping them would turn most
    // rules around. Comparing the whole result also catches keys that should have been ignored.
    for (const auto& c : cases) {
        EXPECT_EQ(MenuPropertyList::mapValuesFromDictionary(c.overlay, c.target), c.expected) << c.what;
    }
}

// ---- Reading the bundle's list ----

TEST_F(MenuListBundle, CompanySectionChangesEntriesButCannotAddThem) {
    // Traced through the overlay: C becomes invisible and so drops out of the entries, and D has
    // no partner in "DEFAULT". The width changes from 300 to 250 while the row height 64 stays.
    // "OTHER" belongs to a different company, so its width 10 must not show up.
    useList(Value{
        {"DEFAULT", Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value(300)}, {"leftMenuRowHeight", Value(64)}}},
                          {"leftMenuItems", Value::array({entry("A"), entry("B"), entry("C")})},
                          {"pageMenuItems", Value{{"known", Value::array({entry("P")})}}}}},
        {"STORE",
         Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value(250)}}},
               {"leftMenuItems", Value::array({Value{{"menuID", Value("C")}, {"visible", Value(false)}}, entry("D")})},
               {"pageMenuItems", Value{{"storeOnly", Value::array({entry("Q")})}}}}},
        {"OTHER", Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value(10)}}}}}});

    MenuPropertyList list;
    EXPECT_EQ(identifiers(list.leftMenuItemsArray()), (std::vector<std::string>{"A", "B"}));
    EXPECT_DOUBLE_EQ(list.leftMenuWidth(), 250);
    EXPECT_EQ(list.leftMenuRowHeight(), Value(64));
    // The company's page is an array under a key that "DEFAULT" lacks, so the overlay drops it,
    // and asking for it gives an empty list.
    EXPECT_TRUE(MenuPropertyList::pageMenuItemsArrayForIdentifier("storeOnly").empty());
    EXPECT_EQ(MenuPropertyList::pageMenuItemsArrayForIdentifier("known").size(), 1u);
}

TEST_F(MenuListBundle, SectionsThatAreMissingOrOfTheWrongKind) {
    struct Case {
        const char* what;
        Value root;  // nil: no list file
        Value company;
        Value expected;
    };
    const Value defaults{{"Margins", Value{{"leftMargin", Value(4)}}}};
    // The company's section is laid on "DEFAULT", and whichever of the two is unusable counts as
    // absent. Without "DEFAULT" the target is empty, so the scalar `x` is added while the
    // dictionary `Margins` finds nothing to merge into and is lost.
    const Case cases[] = {
        {"no list", Value(), Value("STORE"), Value(ns::Dictionary())},
        {"no company identifier", Value{{"DEFAULT", defaults}, {"STORE", Value{{"x", Value(1)}}}}, Value(), defaults},
        {"empty company identifier", Value{{"DEFAULT", defaults}, {"", Value{{"x", Value(1)}}}}, Value(""), defaults},
        {"no section for the company", Value{{"DEFAULT", defaults}}, Value("STORE"), defaults},
        {"no DEFAULT: only the company's scalars",
         Value{{"STORE", Value{{"x", Value(1)}, {"Margins", Value{{"leftMargin", Value(8)}}}}}}, Value("STORE"),
         Value{{"x", Value(1)}}},
        {"DEFAULT is no dictionary", Value{{"DEFAULT", Value("text")}}, Value("STORE"), Value(ns::Dictionary())},
        {"the company section is no dictionary", Value{{"DEFAULT", defaults}, {"STORE", Value::array({Value(1)})}},
         Value("STORE"), defaults},
        {"the root is no dictionary", Value::array({defaults}), Value("STORE"), Value(ns::Dictionary())},
    };
    // `useList` has to run for each case: it also resets the cache, without which the first case's
    // section would be compared with every later expectation.
    for (const auto& c : cases) {
        useList(c.root, c.company);
        EXPECT_EQ(MenuPropertyList::menuPropertyListDictionary(), c.expected) << c.what;
    }
}

TEST_F(MenuListBundle, AnUnreadableListGivesAnEmptySection) {
    // Makes a bundle folder without a list; the broken file is then written into it by hand,
    // because `writePlist` takes a value and could not produce one. Nothing reads the list in
    // between, so the first read meets the broken file.
    useList(Value());
    const std::string path = ns::Bundle::main()->bundlePath() + "/MenuPropertyList.plist";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // The text stops after a key, with no value and no closing tags, so it cannot be parsed as a
    // property list.
    std::fputs("<plist><dict><key>DEFAULT</key>", file);
    std::fclose(file);
    EXPECT_EQ(MenuPropertyList::menuPropertyListDictionary(), Value(ns::Dictionary()));
    MenuPropertyList list;
    // The list is present but empty, which lets callers go through it without a special case for a
    // failed read.
    EXPECT_TRUE(list.leftMenuItemsArray()->empty());
    EXPECT_EQ(list.leftMenuMaxWidth(), Value(300.0));
}

// The file is changed from 4 to 9 without a reset, and the margin must still be 4. Each check
// makes a new object, so the value has to come from the shared section and not from a member of
// the first object.
TEST_F(MenuListBundle, TheListIsReadOncePerProcess) {
    useList(Value{{"DEFAULT", Value{{"Margins", Value{{"leftMargin", Value(4)}}}}}});
    EXPECT_EQ(MenuPropertyList().leftMargin(), Value(4));
    testsupport::writePlist(ns::Bundle::main()->bundlePath() + "/MenuPropertyList.plist",
                            Value{{"DEFAULT", Value{{"Margins", Value{{"leftMargin", Value(9)}}}}}});
    EXPECT_EQ(MenuPropertyList().leftMargin(), Value(4));
}

// ---- Geometry ----

TEST(MenuPropertyListGeometry, DefaultsAndValuesOfTheWrongKind) {
    // Three ways for a value to be unusable: the groups are missing, the groups are no
    // dictionaries, or the groups are right but the values inside are of the wrong kind. A boolean
    // row height does not count as a number and gives 80. The section is passed in directly, so no
    // bundle is needed.
    for (const Value& section :
         {Value(ns::Dictionary()), Value{{"LeftMenu", Value("x")}, {"RightMenu", Value(3)}, {"Margins", Value(2)}},
          Value{{"LeftMenu", Value{{"leftMenuMaxWidth", Value("wide")}, {"leftMenuRowHeight", Value(true)}}},
                {"RightMenu", Value{{"rightMenuStyle", Value("2")}, {"rightBottomMenuHeight", Value::array({})}}}}}) {
        MenuPropertyList list(section);
        EXPECT_EQ(list.leftMenuMaxWidth(), Value(300.0)) << section;
        EXPECT_EQ(list.leftMenuRowHeight(), Value(80.0)) << section;
        EXPECT_EQ(list.leftBottomMenuHeight(), Value(80.0)) << section;
        EXPECT_EQ(list.leftMenuMinWidth(), Value(0.0)) << section;
        EXPECT_EQ(list.rightMenuMaxWidth(), Value(300.0)) << section;
        EXPECT_EQ(list.rightMenuRowHeight(), Value(80.0)) << section;
        EXPECT_EQ(list.rightBottomMenuHeight(), Value(80.0)) << section;
        EXPECT_EQ(list.rightMenuType(), Value(0)) << section;
        EXPECT_EQ(list.mainLeftMargin(), Value(0.0)) << section;
        EXPECT_EQ(list.leftMenuLogoImageName(), "") << section;
        EXPECT_EQ(list.startMenuID(), "") << section;
        // No size is given here, so both sides come from the default height 80 of the right bottom
        // menu.
        EXPECT_EQ(list.rightBottomMenuItemSize(), (ui::Size{80, 80})) << section;
        EXPECT_TRUE(list.leftMenuItemsArray()->empty()) << section;
    }
}

// The type sits one level down, as `type` inside the `rightMenuStyle` dictionary. 3 and 4 come
// back unchanged, while numbers out of range, text, a missing value and the fraction 2.5 give 0;
// 2.5 is not cut down to a whole number.
TEST(MenuPropertyListGeometry, RightMenuType) {
    const struct {
        Value type;
        std::int64_t expected;
    } cases[] = {{Value(3), 3},  {Value(4), 4},   {Value(0), 0},   {Value(5), 0},
                 {Value(-1), 0}, {Value("2"), 0}, {Value(2.5), 0}, {Value(), 0}};
    for (const auto& c : cases) {
        MenuPropertyList list(Value{{"RightMenu", Value{{"rightMenuStyle", Value{{"type", c.type}}}}}});
        EXPECT_EQ(list.rightMenuType(), Value(c.expected)) << c.type;
    }
}

TEST(MenuPropertyListGeometry, OpenWidthOfTheLeftMenu) {
    // This test has no fixture to put the shared screen back, so it does so itself on its last
    // line. The loop has to use EXPECT: a failing ASSERT would return early and leave the changed
    // bounds to later tests.
    const ui::Rect shipped = ui::Screen::mainScreen()->bounds();
    // The width is the maximum, cut down when the screen minus the trailing space is smaller: 320
    // - 100 = 220 is below 300. On 1024 the remaining 924 exceeds 300, so 300 stays, and a maximum
    // of 0 means no limit and gives 924. A trailing space of 400 on a 320 screen leaves nothing,
    // and then the maximum 250 is used as it is.
    const struct {
        double screenWidth;
        Value max;  // nil: the default 300
        Value trailing;
        double expected;
    } cases[] = {
        {1024, Value(), Value(100), 300}, {1024, Value(0), Value(100), 924}, {320, Value(300), Value(100), 220},
        {320, Value(300), Value(0), 300}, {320, Value(300), Value(-5), 300}, {320, Value(250), Value(400), 250},
    };
    for (const auto& c : cases) {
        ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, c.screenWidth, 700));
        Value left{{"leftMenuWidthTrailing", c.trailing}};
        // The key is left out for a nil maximum, so that this case tests a missing key.
        if (!c.max.isNil()) left.set(Value("leftMenuMaxWidth"), c.max);
        MenuPropertyList list(Value{{"LeftMenu", left}});
        EXPECT_DOUBLE_EQ(list.leftMenuWidth(), c.expected) << c.screenWidth << " " << c.max << " " << c.trailing;
    }
    ui::Screen::mainScreen()->setBounds(shipped);
}

TEST(MenuPropertyListGeometry, RightBottomEntrySize) {
    // A missing side is taken from the other one, so a width of 50 alone gives 50 by 50 and a
    // height of 30 alone gives 30 by 30. With neither given, both sides are the menu height 60.
    const struct {
        Value width;
        Value height;
        ui::Size expected;
    } cases[] = {{Value(), Value(), {60, 60}},
                 {Value(50), Value(), {50, 50}},
                 {Value(50), Value(30), {50, 30}},
                 {Value(), Value(30), {30, 30}}};
    for (const auto& c : cases) {
        Value right{{"rightBottomMenuHeight", Value(60)}};
        right.set(Value("rightBottomMenuItemWidth"), c.width);
        right.set(Value("rightBottomMenuItemHeight"), c.height);
        MenuPropertyList list(Value{{"RightMenu", right}});
        EXPECT_EQ(list.rightBottomMenuItemSize(), c.expected) << c.width << " " << c.height;
    }
    // Kept once computed; a kept zero size is computed again.
    MenuPropertyList list(Value{{"RightMenu", Value{{"rightBottomMenuHeight", Value(60)}}}});
    // 10 by 20 cannot be derived from this section, so getting it back shows that the kept size is
    // used.
    list.setRightBottomMenuItemSize({10, 20});
    EXPECT_EQ(list.rightBottomMenuItemSize(), (ui::Size{10, 20}));
    list.setRightBottomMenuItemSize({0, 0});
    EXPECT_EQ(list.rightBottomMenuItemSize(), (ui::Size{60, 60}));
}

// Negative margins lose their sign, -12 becoming 12 and -3.5 becoming 3.5, and the right margin,
// which the list does not give, is 0. The call is static and reads the bundle's section, which is
// why this geometry test needs the fixture.
TEST_F(MenuListBundle, ContainerInsetsAreAbsolute) {
    useList(Value{{"DEFAULT", Value{{"Margins", Value{{"mainTopMargin", Value(20)},
                                                      {"mainLeftMargin", Value(-12)},
                                                      {"mainBottomMargin", Value(-3.5)}}}}}});
    EXPECT_EQ(MenuPropertyList::getContainerInsets(), (ui::EdgeInsets{20, 12, 3.5, 0}));
}

// ---- Entries of the list ----

TEST(MenuPropertyListEntries, LeftEntriesAreSplitByBottomAndRebuiltAfterReset) {
    // Of the six elements three survive: S goes to the bottom list, A and C to the main one. The
    // string is no entry, B is invisible, and N has an id but no label.
    Value bottom = entry("S");
    bottom.set(Value("bottom"), Value(true));
    const Value section{
        {"leftMenuItems", Value::array({entry("A"), bottom, Value("not an entry"), entry("B", false),
                                        Value{{"menuID", Value("N")}, {"visible", Value(true)}}, entry("C")})}};
    MenuPropertyList list(section);
    EXPECT_EQ(identifiers(list.leftBottomMenuItemsArray()), (std::vector<std::string>{"S"}));
    // Holding this pointer keeps the old entry alive, so an entry built later cannot reuse its
    // address and be mistaken for it in the comparisons below.
    const MenuItemPtr first = list.leftMenuItemsArray()->front();
    EXPECT_EQ(identifiers(list.leftMenuItemsArray()), (std::vector<std::string>{"A", "C"}));
    // An entry at the top level is its own parent, so code that walks up the parents has to stop
    // there and not wait for a null.
    EXPECT_EQ(first->parentMenuItem(), first);

    EXPECT_EQ(list.leftMenuItemsArray()->front(), first);  // kept
    // Clearing the bottom list alone also makes the main list be built again, so pointers taken
    // from either list should not be expected to match after a reset.
    list.setLeftBottomMenuItemsArray(std::nullopt);
    EXPECT_NE(list.leftMenuItemsArray()->front(), first);  // built again
    // Two objects made from the same section build their own entries and share none.
    EXPECT_NE(MenuPropertyList(section).leftMenuItemsArray()->front(), list.leftMenuItemsArray()->front());
}

TEST_F(MenuListBundle, LookupByIdentifiers) {
    Value bottom = entry("S");
    bottom.set(Value("bottom"), Value(true));
    Value withSub = entry("B");
    withSub.set(Value("subMenuItems"), Value::array({entry("B1")}));
    useList(Value{{"DEFAULT", Value{{"leftMenuItems", Value::array({entry("A"), withSub, entry("C"), bottom})}}}});

    // Asking for no ids gives no list at all, whereas asking for unknown ids gives a list that is
    // present and empty. Callers can tell the two apart.
    EXPECT_FALSE(MenuPropertyList::getLeftMenuItemsArrayForIds({}).has_value());
    // The result follows the order of the request, C before A, and not the order of the list. The
    // unknown id is skipped and leaves no gap.
    EXPECT_EQ(identifiers(MenuPropertyList::getLeftMenuItemsArrayForIds({"C", "missing", "A"})),
              (std::vector<std::string>{"C", "A"}));
    const MenuItemList none = MenuPropertyList::getLeftMenuItemsArrayForIds({"missing"});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    // Only the top level of the list entries: neither sub-entries nor bottom entries.
    EXPECT_EQ(MenuPropertyList::getLeftMenuItemWithId("B")->menuIdentifier(), "B");
    EXPECT_EQ(MenuPropertyList::getLeftMenuItemWithId("B1"), nullptr);
    EXPECT_EQ(MenuPropertyList::getLeftMenuItemWithId("S"), nullptr);
    // Fresh entries on every call.
    EXPECT_NE(MenuPropertyList::getLeftMenuItemWithId("A"), MenuPropertyList::getLeftMenuItemWithId("A"));
}

// Checks the real list with the company of the shipped bundle, so an edit to that data which drops
// the start entry or one of the two pages fails here.
TEST_F(MenuListBundle, ShippedListNamesScreensOfTheDemoCompany) {
    testsupport::useBundle(m_shippedBundle);
    MenuPropertyList::resetCacheForTesting();
    MenuPropertyList list;
    ASSERT_TRUE(list.leftMenuItemsArray().has_value());
    ASSERT_FALSE(list.leftMenuItemsArray()->empty());
    // The start id is looked up among the visible main entries, so it must name one of them;
    // hiding that entry in the shipped list would give null here.
    const MenuItemPtr start = MenuPropertyList::getMenuItemWithId(list.startMenuID(), list.leftMenuItemsArray());
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->viewControllerClassName().empty());
    EXPECT_FALSE(MenuPropertyList::pageMenuItemsArrayForIdentifier("customerPageMenu").empty());
    EXPECT_FALSE(MenuPropertyList::pageMenuItemsArrayForIdentifier("agendaMainPageMenu").empty());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
