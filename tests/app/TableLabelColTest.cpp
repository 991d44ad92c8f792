// Custom column labels: the caption key of a column (custom label, standard key, the column's own name, or the
// label key as a last resort), the per-language dictionary of the current store's country and its cache, and the
// merge into a language's translations with its notification.
#include <gtest/gtest.h>

#include "ConsentTestSupport.h"
#include "GeneralClasses/Translation.h"
#include "ns/NotificationCenter.h"
#include "records/TableLabelCol.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Each test starts from the same three labels, chosen so that each column stops at a different
// step of the search for a caption key. Tests that change the store or the rows build on that set.
class TableLabelColTest : public ConsentTest {
protected:
    void SetUp() override {
        ConsentTest::SetUp();
        label("customer", "freestring1", kCountry, "Size");
        // A label of another country than the current store's, which has to be ignored for this
        // column.
        label("customer", "freestring2", "CY", "Colour");
        label("customer", "freestring3", kCountry, "");
        saveRow<TableLabelColLangDescr>({{"table_name", Value("customer")},
                                         {"column_name", Value("freestring1")},
                                         {"country", Value(kCountry)},
                                         {"language", Value("el")},
                                         {"descr", Value("Μέγεθος")}});
        // freestring1 has a standard key as well as a label, so it shows that the label wins.
        // freestring3 has only a keyword equal to its own name, so the search goes past the
        // standard key to that name.
        rawExecute(
            "INSERT INTO translation (keyword, en) VALUES ('labelFreestring2', 'Free 2'), "
            "('freestring3', 'Free 3'), ('labelFreestring1', 'Free 1')");
    }
    // Saves the label's general text, which carries no language; texts per language are rows of
    // TableLabelColLangDescr.
    static void label(const std::string& table, const std::string& column, const std::string& country,
                      const std::string& text) {
        saveRow<TableLabelCol>({{"table_name", Value(table)},
                                {"column_name", Value(column)},
                                {"country", Value(country)},
                                {"descr", Value(text)}});
    }
};

TEST_F(TableLabelColTest, TheCaptionKeyFallsBackInOrder) {
    struct Case {
        const char* column;
        std::string key;
        std::string caption;
    };
    // The standard key is "label" plus the column with a capital first letter: freestring2 becomes
    // labelFreestring2. For freedate1 there is no row of either kind, so the label key comes back
    // and, having no translation, also serves as the caption.
    const std::vector<Case> cases{
        {"freestring1", "customer/freestring1", "customer/freestring1"},  // a label (not merged yet)
        {"freestring2", "labelFreestring2", "Free 2"},                    // the label is of another country
        {"freestring3", "freestring3", "Free 3"},                         // an empty label is none
        {"freedate1", "customer/freedate1", "customer/freedate1"},        // nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(TableLabelCol::getTranslationKeyForTable("customer", c.column), c.key);
        EXPECT_EQ(TableLabelCol::getCachedDescrForTable("customer", c.column), c.caption);
    }
    // Without a table or a column there is no key and no caption at all, not even the label key
    // used as a last resort.
    EXPECT_FALSE(TableLabelCol::getTranslationKeyForTable("", "freestring1"));
    EXPECT_FALSE(TableLabelCol::getCachedDescrForTable("customer", ""));
}

TEST_F(TableLabelColTest, MergedLabelsBecomeCaptionsAndAreAnnounced) {
    std::vector<Value> announced;
    // The notice carries the changed language dictionary as its object, so the observer keeps the
    // objects and the test can tell which language came first.
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        CustomTranslationsAddedLanguageDictionaryNotif, Value(),
        [&](const ns::Notification& note) { announced.push_back(note.object); });
    TableLabelCol::addTableLabelColToTranslationDictionaryForLanguage("en");
    TableLabelCol::addTableLabelColToTranslationDictionaryForLanguage("el");
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0].objectAs<TranslationLanguageDictionary>(),
              Translation::getLanguageDictionaryForLanguage("en"));
    EXPECT_EQ(TableLabelCol::getCachedDescrForTable("customer", "freestring1"), "Size");
    // The Greek text comes from the description saved for "el". English has none, so the check
    // above gets the label's general text "Size".
    EXPECT_EQ(TableLabelCol::getCachedDescrForTable("customer", "freestring1", "el"), "Μέγεθος");
}

TEST_F(TableLabelColTest, TheDictionaryIsReadOncePerLanguage) {
    auto labels = TableLabelCol::cachedTableLabelColDictionaryForLanguage("en");
    ASSERT_TRUE(labels);
    // Only one entry: the label for CY and the empty one are left out when the dictionary is
    // built, not when it is searched.
    EXPECT_EQ(*labels, (TableLabelCol::Labels{{"customer/freestring1", "Size"}}));
    rawExecute("DELETE FROM table_label_col");
    // Still one entry although the table is empty, which shows that the answer comes from the
    // cache.
    EXPECT_EQ(TableLabelCol::cachedTableLabelColDictionaryForLanguage("en")->size(), 1u);
    // A language read now sees the table as it is; so does every language after the caches are emptied.
    EXPECT_TRUE(TableLabelCol::cachedTableLabelColDictionaryForLanguage("el")->empty());
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_TRUE(TableLabelCol::cachedTableLabelColDictionaryForLanguage("en")->empty());
}

TEST_F(TableLabelColTest, WithoutACurrentStoreThereAreNoLabelsAndNothingIsKept) {
    session->setStoreCode(std::nullopt);
    // No dictionary at all, unlike the empty one given when the store is known but has no labels.
    EXPECT_FALSE(TableLabelCol::cachedTableLabelColDictionaryForLanguage("en"));
    EXPECT_EQ(TableLabelCol::getTranslationKeyForTable("customer", "freestring1"), "labelFreestring1");
    session->setStoreCode(std::string("S404"));  // a store without a record
    EXPECT_FALSE(TableLabelCol::cachedTableLabelColDictionaryForLanguage("en"));
    session->setStoreCode(std::string(kStore));  // after login the labels are read
    ASSERT_TRUE(TableLabelCol::cachedTableLabelColDictionaryForLanguage("en"));
    // The label is found at once, so neither of the two failed reads left an empty result in the
    // cache.
    EXPECT_EQ(TableLabelCol::cachedTableLabelColDictionaryForLanguage("en")->size(), 1u);
}

TEST_F(TableLabelColTest, NoLabelsMergeNothingAndAnnounceNothing) {
    // The store and its country stay valid here, so the silence checked below comes from having no
    // labels and not from a missing store.
    rawExecute("DELETE FROM table_label_col");
    int announced = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        CustomTranslationsAddedLanguageDictionaryNotif, Value(), [&](const ns::Notification&) { ++announced; });
    TableLabelCol::addTableLabelColToTranslationDictionary();
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced, 0);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
