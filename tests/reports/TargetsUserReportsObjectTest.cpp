// The targets report's lines and cache without a server: the procedure call's text, rows of 10 and 11 columns, a
// number the server left empty (it shows empty and counts as 0, never as "NaN"), the display types, and the cache
// file: one entry per store, and a write that fails half-way (the disk full) leaving every entry as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "TestContainer.h"
#include "ns/Date.h"
#include "ns/PropertyList.h"
#include "reports/targets/TargetsUserReportsObject.h"

namespace {
namespace ORVAN_TEST_FILE {

using Row = TargetsUserReportsObject;
using ns::Value;

ns::Array fields(std::initializer_list<const char*> columns) {
    ns::Array out;
    for (const char* column : columns) out.push_back(Value(column));
    return out;
}

class TargetsUserReportsObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::selectLanguage("en");
        if (auto path = Row::cacheFilePath()) std::filesystem::remove(*path);
    }
};

TEST_F(TargetsUserReportsObjectTest, TheCallWritesEveryValueAsAServerLiteral) {
    const ns::Date now = GlobalFormatters::dbDateTimeFormatter()->dateFromString("2026-03-10 10:15:00").value();
    struct Case {
        const char* store;
        const char* user;
        const char* expected;
    } cases[] = {
        {"ST01", "maria",
         "exec dbo.spc_orvan_targets @store = N'ST01', @iuser = N'maria' , @ipaddate = N'2026-03-10 10:15:00' "},
        // Quotes doubled, so that a code cannot end its literal and add to the call.
        {"O'Neil's", "x', @iuser = N'admin",
         "exec dbo.spc_orvan_targets @store = N'O''Neil''s', @iuser = N'x'', @iuser = N''admin' , @ipaddate = "
         "N'2026-03-10 10:15:00' "},
        {"", "", "exec dbo.spc_orvan_targets @store = N'', @iuser = N'' , @ipaddate = N'2026-03-10 10:15:00' "},
    };
    for (const Case& c : cases) EXPECT_EQ(Row::procedureCallText(c.store, c.user, now), c.expected) << c.store;
}

TEST_F(TargetsUserReportsObjectTest, RowsOfTenAndElevenColumnsAndAnEmptyNumber) {
    const ns::Array rows{
        Value(fields({"SALES", "2", "0", "maria", "Sales value", "12000", "8100.5", "500", "320", "7400"})),
        Value(fields({"CONV", "9", "0", "maria", "Conversion", "0.25", "0.21", "0.25", "0.18", "0.2", "30|125|65"})),
        // The actual value left empty by the server, a blank description and a missing last column.
        Value(fields({"VISITS", "1", "2", "maria", "  ", "300", "", "12", "9"})),
        // A row without a separator: one column.
        Value("ALONE"),
        Value(fields({"X", "5", "4", "", "Unknown type", "1", "2", "3", "4", "5", ""})),
    };
    const Row::Rows parsed = Row::getTargetsUserReportsObjectFromStringsArray(rows);
    ASSERT_EQ(parsed.size(), 5u);

    EXPECT_EQ(parsed[0]->targetCode(), "SALES");
    EXPECT_EQ(parsed[0]->cntType(), Row::kCntTypeCurrency);
    EXPECT_EQ(parsed[0]->targetUser(), "maria");
    EXPECT_EQ(parsed[0]->apologQtyOrValue(), 8100.5);
    EXPECT_EQ(parsed[0]->prevQtyOrValue(), 7400);
    EXPECT_EQ(parsed[0]->rgb(), "") << "ten columns have no colour";
    EXPECT_EQ(parsed[0]->isOldAndBackedUp(), 0);

    EXPECT_TRUE(parsed[1]->isPercent());
    EXPECT_EQ(parsed[1]->rgb(), "30|125|65") << "the eleventh column is the colour";

    EXPECT_EQ(parsed[2]->isSum(), Row::kIsSumSubtotal);
    EXPECT_EQ(parsed[2]->targetDescr(), "");
    EXPECT_EQ(parsed[2]->targetQtyOrValue(), 300);
    EXPECT_FALSE(parsed[2]->apologQtyOrValue()) << "an empty column holds no value";
    EXPECT_FALSE(parsed[2]->prevQtyOrValue()) << "a missing column holds no value";
    EXPECT_EQ(parsed[2]->formattedValue(parsed[2]->apologQtyOrValue()), "") << "shows empty, not NaN";
    EXPECT_EQ(Row::counted(parsed[2]->apologQtyOrValue()), 0);

    EXPECT_EQ(parsed[3]->targetCode(), "ALONE");
    EXPECT_FALSE(parsed[3]->targetQtyOrValue());

    EXPECT_EQ(parsed[4]->getNumberFormatterAccordingtoCntType(), nullptr);
    EXPECT_EQ(parsed[4]->formattedValue(parsed[4]->targetQtyOrValue()), "") << "an unknown type shows empty";
    EXPECT_EQ(parsed[4]->isSum(), Row::kIsSumInactive);
}

TEST_F(TargetsUserReportsObjectTest, DisplayTypesAndHeights) {
    struct Case {
        const char* cntType;
        const char* isSum;
        std::shared_ptr<ns::NumberFormatter> formatter;
        double height;
    } cases[] = {
        {"0", "0", GlobalFormatters::decimalFormatter(), 54},
        {"1", "1", GlobalFormatters::dumyNumberFormatter(), 54},
        {"2", "2", GlobalFormatters::currencyFormatter(), 54},
        {"9", "3", GlobalFormatters::decimalPercentFormatter(), 80},
    };
    for (const Case& c : cases) {
        auto row = Row::fromColumns({"C", c.cntType, c.isSum, "u", "d", "1234.5"});
        ASSERT_EQ(row->getNumberFormatterAccordingtoCntType(), c.formatter) << c.cntType;
        EXPECT_EQ(row->formattedValue(row->targetQtyOrValue()), c.formatter->stringFromNumber(1234.5));
        EXPECT_EQ(row->cellHeight(), c.height);
    }
    EXPECT_EQ(Row::fromColumns({"C", "0"})->formattedValue(1234.5), "1,234.50");
    // A number the server wrote in another way is no number.
    for (const char* text : {"abc", "1,5", "nan", "inf", "1e3", "12abc"})
        EXPECT_FALSE(Row::fromColumns({"C", "0", "0", "u", "d", text})->targetQtyOrValue()) << text;
    EXPECT_EQ(Row::fromColumns({"C", "0", "0", "u", "d", " -12.25 "})->targetQtyOrValue(), -12.25);
}

TEST_F(TargetsUserReportsObjectTest, TheCacheKeepsOneEntryPerStore) {
    const ns::Date first = ns::Date::now();
    ASSERT_TRUE(Row::storeRowsInCache("S1", {Value(fields({"A", "0"})), Value("B")}, first));
    ASSERT_TRUE(Row::storeRowsInCache("S2", {Value(fields({"C", "1"}))}, first));
    ASSERT_TRUE(Row::storeRowsInCache("S1", {Value(fields({"D", "2"}))}, first));

    EXPECT_EQ(Row::cachedRowsForStore("S1"), (ns::Array{Value(fields({"D", "2"}))}));
    EXPECT_EQ(Row::cachedRowsForStore("S2"), (ns::Array{Value(fields({"C", "1"}))}));
    EXPECT_FALSE(Row::cachedRowsForStore("S3"));
    // However old the entry, it is shown.
    const ns::Date old = GlobalFormatters::dbDateTimeFormatter()->dateFromString("2019-01-01 08:00:00").value();
    ASSERT_TRUE(Row::storeRowsInCache("S3", {Value("OLD")}, old));
    EXPECT_EQ(Row::cachedRowsForStore("S3"), (ns::Array{Value("OLD")}));
    const auto file = ns::PropertyList::readFile(*Row::cacheFilePath());
    ASSERT_TRUE(file);
    EXPECT_TRUE((*file)["S1"]["date"].isDate());
    EXPECT_EQ(std::filesystem::path(*Row::cacheFilePath()).filename(), "targetsTemp.plist");

    // An entry without its date, and a file that is not ours, give nothing.
    testsupport::writePlist(
        *Row::cacheFilePath(),
        Value{{"S1", Value{{"targetsArrayWithDictionariesObjects", Value(ns::Array{Value("A")})}}}});
    EXPECT_FALSE(Row::cachedRowsForStore("S1"));
    testsupport::writePlist(*Row::cacheFilePath(), Value(ns::Array{Value("S1")}));
    EXPECT_FALSE(Row::cachedRowsForStore("S1"));
}

// The disk fills up while the cache is written: the write fails, is reported, and the file keeps every store's
// entry as it was (a file rewritten in place would be cut off and lose them all).
TEST_F(TargetsUserReportsObjectTest, AFailedWriteLeavesEveryEntryAsItWas) {
    const ns::Date date = ns::Date::now();
    ASSERT_TRUE(Row::storeRowsInCache("S1", {Value(fields({"A", "0"}))}, date));
    ASSERT_TRUE(Row::storeRowsInCache("S2", {Value(fields({"B", "0"}))}, date));
    const auto before = std::filesystem::file_size(*Row::cacheFilePath());

    ns::Array many;
    for (int i = 0; i < 200; ++i) many.push_back(Value(fields({"LINE", "2", "0", "maria", "A long description"})));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = before + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ns::Error error;
    const bool written = Row::storeRowsInCache("S1", many, date, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(std::filesystem::file_size(*Row::cacheFilePath()), before);
    EXPECT_EQ(Row::cachedRowsForStore("S1"), (ns::Array{Value(fields({"A", "0"}))}));
    EXPECT_EQ(Row::cachedRowsForStore("S2"), (ns::Array{Value(fields({"B", "0"}))}));
    // No temporary file is left beside it.
    std::size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(*Row::cacheFilePath()).parent_path()))
        files += entry.path().filename().string().find("targetsTemp") != std::string::npos;
    EXPECT_EQ(files, 1u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
