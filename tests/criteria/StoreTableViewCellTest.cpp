// The row of the store selection lists: what it shows of a store (code, description, address with city, district
// and country), greyed-out closed stores that can still be picked, picker values with their colour and check mark,
// and that the lists find the row by name.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "TestContainer.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/StoreTableViewCell.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using ns::Value;

// Feeds entries to a store cell through setModelObject and reads back its label texts, its overlay
// and the store it kept. The fixture loads the cell from its xib before each test, but within a
// test one cell takes entry after entry, so text or greying left over from the entry before shows
// up as a failure. Entries come as a bare store, a picker object around one, a dictionary, or
// something that is no store. The last test works without that cell: it checks that the pickers
// name this row and that its nib builds one.
struct StoreText {
    Value address, city, district, country;
};

// Parts left out of text are set as default Values, not as empty strings; the address test covers
// both kinds of blank.
std::shared_ptr<Store> store(const std::string& code, const Value& descr, const StoreText& text = {}) {
    auto s = std::make_shared<Store>();
    s->setCode(Value(code));
    s->setDescr(descr);
    s->setAddress(text.address);
    s->setCity(text.city);
    s->setDistrict(text.district);
    s->setCountry(text.country);
    return s;
}

class StoreTableViewCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        cell = ZOVTableViewCell::newFromXibName<StoreTableViewCell>(StoreTableViewCell::kNibName);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the cell
        // without a null check of their own.
        ASSERT_NE(cell, nullptr);
    }

    std::string code() const { return cell->codeDataLabel()->text(); }
    std::string descr() const { return cell->descrDataLabel()->text(); }
    std::string address() const { return cell->addressDataLabel()->text(); }
    // Greyed out: the cell's disabled overlay shows.
    bool drawnDisabled() const { return cell->disableImageView()->alpha() > 0; }

    std::shared_ptr<StoreTableViewCell> cell;
};

// The two blanks belong in front of each filled part after the address, not between parts: a store
// with just a city gives "  Athens", blanks included. Null and empty parts add nothing, so "Ermou
// 12" gets no trailing blanks.
TEST_F(StoreTableViewCellTest, AddressLineJoinsCityDistrictAndCountryAfterTwoBlanks) {
    struct Case {
        StoreText text;
        const char* shown;
    };
    const Case cases[] = {
        {{Value("Ermou 12"), Value(), Value(), Value("Greece")}, "Ermou 12  Greece"},
        {{Value(), Value("Athens"), Value(), Value()}, "  Athens"},
        {{Value("Ermou 12"), Value("Athens"), Value("Syntagma"), Value("GR")}, "Ermou 12  Athens  Syntagma  GR"},
        {{Value("Ermou 12"), Value(""), Value(""), Value("")}, "Ermou 12"},
        {{Value(), Value(), Value(), Value()}, ""},
        {{Value("Οδός Ερμού 12"), Value("Αθήνα"), Value(), Value()}, "Οδός Ερμού 12  Αθήνα"},
    };
    for (const Case& c : cases) {
        auto s = store("S1", Value("Centre"), c.text);
        cell->setModelObject(Value(s));
        EXPECT_EQ(address(), c.shown);
        // The static function is held to the same text as the label, so the two cannot drift
        // apart.
        EXPECT_EQ(StoreTableViewCell::addressTextForStore(*s), c.shown);
    }
}

TEST_F(StoreTableViewCellTest, CodeAndDescriptionOfTheStore) {
    auto s = store("S7", Value("Piraeus Port"));
    cell->setModelObject(Value(s));
    EXPECT_EQ(code(), "S7");
    EXPECT_EQ(descr(), "Piraeus Port");
    EXPECT_EQ(cell->store(), s);

    // A missing description must empty the label; otherwise "Piraeus Port" would stay from the
    // store before.
    cell->setModelObject(Value(store("S8", Value())));
    EXPECT_EQ(code(), "S8");
    EXPECT_EQ(descr(), "");
    EXPECT_FALSE(cell->selectedAsChecked());
}

TEST_F(StoreTableViewCellTest, PickerValueOfAStoreGivesColourAndCheckMark) {
    auto s = store("S1", Value("Athens Centre"), {Value("Ermou 12"), Value("Athens"), Value(), Value()});
    auto value = ModelDataPickerObject::create();
    value->setObject(Value(s));
    value->setLabelTextColorName("disabledLabelColor");
    value->setSelectedAsChecked(true);
    cell->setModelObject(Value(value));
    // The cell has to unwrap the picker object: store() is the very record inside it, compared by
    // pointer.
    EXPECT_EQ(cell->store(), s);
    EXPECT_EQ(code(), "S1");
    EXPECT_EQ(address(), "Ermou 12  Athens");
    EXPECT_TRUE(cell->selectedAsChecked());
    for (const auto& label : {cell->codeDataLabel(), cell->descrDataLabel(), cell->addressDataLabel()})
        EXPECT_EQ(label->themeView()->textColorThemeName(), std::optional<std::string>("disabledLabelColor"));
}

TEST_F(StoreTableViewCellTest, EntriesThatAreNoStoreShowEmptyLabelsAndStayEnabled) {
    // First a store, so that a later entry must clear what it showed.
    cell->setModelObject(Value(store("S1", Value("Centre"), {Value("Ermou 12"), Value(), Value(), Value()})));
    // A store's code inside a picker object is not a store and is not looked up as one.
    auto notAStore = ModelDataPickerObject::create();
    notAStore->setObject(Value("S1"));
    auto userStore = std::make_shared<Userstore>();
    // The picker object is the entry that replaces the store's texts; those after it meet a cell
    // already emptied.
    for (const Value& entry : {Value(notAStore), Value(userStore), Value("S1"), Value()}) {
        cell->setModelObject(entry);
        EXPECT_EQ(cell->store(), nullptr);
        EXPECT_EQ(code(), "");
        EXPECT_EQ(descr(), "");
        EXPECT_EQ(address(), "");
        EXPECT_FALSE(drawnDisabled());
        EXPECT_TRUE(cell->isUserInteractionEnabled());
    }
}

TEST_F(StoreTableViewCellTest, InactiveStoreIsGreyedOutButStillTakesTouches) {
    struct Case {
        Value entry;
        bool disabled;
    };
    auto closed = store("S2", Value("Closed"));
    closed->setActive(Value(0));
    auto open = store("S3", Value("Open"));
    open->setActive(Value(1));
    auto unknown = store("S4", Value("Unknown"));
    unknown->setActive(Value());
    // A missing active flag, null or absent from a dictionary, counts as open. The open store
    // follows the closed one on the same cell, so the overlay must also go away again.
    const Case cases[] = {
        {Value(closed), true},        {Value(open), false},          {Value(unknown), false},
        {Value{{"active", 0}}, true}, {Value{{"active", 1}}, false}, {Value{{"code", "S5"}}, false},
    };
    for (const Case& c : cases) {
        cell->setModelObject(c.entry);
        EXPECT_EQ(drawnDisabled(), c.disabled);
        EXPECT_TRUE(cell->isUserInteractionEnabled());
    }
}

TEST_F(StoreTableViewCellTest, StoreListsFindTheRowByName) {
    for (const char* recordClass : {"Store", "Userstore"}) {
        auto picker = ModelDataPicker::initWithPickerClassString(recordClass, std::nullopt);
        EXPECT_EQ(picker->cellIdentifier(), "StoreTableViewCell") << recordClass;
        EXPECT_EQ(picker->cellReuseIdentifier(), StoreTableViewCell::kCellIdentifier) << recordClass;
    }
    auto nib = ui::Nib::nibWithName("StoreTableViewCell");
    ASSERT_NE(nib, nullptr);
    auto objects = nib->instantiateWithOwner(nullptr);
    // front() on an empty vector is undefined, so the test stops here if the nib holds nothing.
    ASSERT_FALSE(objects.empty());
    EXPECT_NE(std::dynamic_pointer_cast<StoreTableViewCell>(objects.front()), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
