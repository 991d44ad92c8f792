// Item sales totals: the three month keys of a date, the net monthly figures of the current store read for a list
// of items, a document's lines (final or temporary) or a pre-order, every code reaching SQL as one value, a failed
// read caught and logged, the month titles, and the answer the item records get once the program has launched.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ReferenceRows.h"
#include "documents/ItemBalanceSalesTotalObject.h"
#include "ns/Log.h"
#include "records/DocumentRecords.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/ItemBalanceSales.h"
#include "records/Preorderpt.h"
#include "records/Pt.h"
#include "shell/AppShellNeighbours.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;
using Totals = ItemBalanceSalesTotalObject::Totals;

ns::Date localDate(int year, int month, int day, int hour = 12, int minute = 0) {
    ns::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    return *GlobalMethods::getCalendar().dateFromComponents(parts);
}

struct Figures {
    double firstQty, firstValue, secondQty, secondValue, thirdQty, thirdValue;
};

void expectFigures(const Totals& totals, const std::string& item, const Figures& f) {
    SCOPED_TRACE(item);
    auto found = totals.find(item);
    ASSERT_NE(found, totals.end());
    const ItemBalanceSalesTotalObject& t = *found->second;
    EXPECT_EQ(t.item(), Value(item));
    EXPECT_EQ(t.store(), Value(kStore));
    EXPECT_DOUBLE_EQ(t.firstQty().doubleValue(), f.firstQty);
    EXPECT_DOUBLE_EQ(t.firstValue().doubleValue(), f.firstValue);
    EXPECT_DOUBLE_EQ(t.secondQty().doubleValue(), f.secondQty);
    EXPECT_DOUBLE_EQ(t.secondValue().doubleValue(), f.secondValue);
    EXPECT_DOUBLE_EQ(t.thirdQty().doubleValue(), f.thirdQty);
    EXPECT_DOUBLE_EQ(t.thirdValue().doubleValue(), f.thirdValue);
}

std::vector<std::string> keysOf(const Totals& totals) {
    std::vector<std::string> keys;
    for (const auto& [code, object] : totals) keys.push_back(code);
    return keys;
}

class ItemBalanceSalesTotalObjectTest : public AppRecordsTest {
protected:
    void TearDown() override {
        ns::Log::setSink({});
        AppRecordsTest::TearDown();
    }
    void SetUp() override {
        AppRecordsTest::SetUp();
        clock->setNow(localDate(2026, 3, 15));  // months 202603, 202602, 202601
        addTranslation("labelSales", "Sales");
    }

    static void sales(const std::string& item, int year, int month, const Value& qty, const Value& qtyReturn,
                      const Value& value, const Value& valueReturn, const std::string& store = kStore) {
        saveRow<ItemBalanceSales>({{"item", Value(item)},
                                   {"store", Value(store)},
                                   {"tyear", Value(year)},
                                   {"tmonth", Value(month)},
                                   {"qty", qty},
                                   {"qty_return", qtyReturn},
                                   {"value", value},
                                   {"value_return", valueReturn}});
    }
    template <class Line>
    static void line(const Value& map, const std::string& pda, int number, const std::string& item) {
        saveRow<Line>({{"map", map}, {"pda", Value(pda)}, {"line", Value(number)}, {"item", Value(item)}});
    }
};

TEST_F(ItemBalanceSalesTotalObjectTest, MonthKeysAreTheDatesMonthAndTheTwoBeforeIt) {
    struct Case {
        ns::Date date;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {localDate(2024, 1, 1, 0, 0), {"202401", "202312", "202311"}},
        {localDate(2024, 2, 29), {"202402", "202401", "202312"}},
        {localDate(2024, 3, 31, 23, 59), {"202403", "202402", "202401"}},
        {localDate(2023, 12, 15), {"202312", "202311", "202310"}},
        {localDate(2025, 10, 1), {"202510", "202509", "202508"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front());
        EXPECT_EQ(ItemBalanceSalesTotalObject::getMonthYearArrayFromDate(c.date), c.keys);
    }
}

TEST_F(ItemBalanceSalesTotalObjectTest, ItemsGetTheirNetSalesOfTheThreeMonthsInTheCurrentStore) {
    sales("A", 2026, 3, Value(5), Value(1), Value(50.5), Value(10));
    sales("A", 2026, 2, Value(2), Value(3), Value(20), Value(30));  // more returned than sold: negative
    sales("A", 2026, 3, Value(100), Value(0), Value(1000), Value(0), "S2");
    sales("A", 2025, 12, Value(7), Value(0), Value(70), Value(0));  // four months back
    sales("B", 2026, 1, Value(4), Value(0), Value(40), Value(0));   // only two months ago
    sales("C", 2026, 3, Value(3), Value(), Value(30), Value());     // no returns recorded
    sales("C", 2026, 2, Value(), Value(2), Value(), Value(25));     // returns only
    sales("D", 2025, 11, Value(9), Value(0), Value(90), Value(0));  // no sales in the three months

    const Totals totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems({"A", "B", "C", "D", "E"});
    EXPECT_EQ(keysOf(totals), (std::vector<std::string>{"A", "B", "C"}));
    expectFigures(totals, "A", {4, 40.5, -1, -10, 0, 0});
    expectFigures(totals, "B", {0, 0, 0, 0, 4, 40});
    expectFigures(totals, "C", {3, 30, -2, -25, 0, 0});
    const ItemBalanceSalesTotalObject& a = *totals.at("A");
    EXPECT_EQ(a.firstYearMonth(), Value("202603"));
    EXPECT_EQ(a.secondYearMonth(), Value("202602"));
    EXPECT_EQ(a.thirdYearMonth(), Value("202601"));
    EXPECT_EQ(a.valueForKey("secondQty").doubleValue(), -1);  // the line columns read the figures by key

    // A list longer than one statement can bind is read whole.
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i) many.push_back("N" + std::to_string(i));
    many.insert(many.begin() + 1500, "C");
    many.insert(many.begin() + 10, "A");
    EXPECT_EQ(keysOf(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems(many)),
              (std::vector<std::string>{"A", "C"}));

    auto one = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItem("B");
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->thirdQty().doubleValue(), 4);
    EXPECT_FALSE(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItem("D"));
    EXPECT_FALSE(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItem("E"));
}

TEST_F(ItemBalanceSalesTotalObjectTest, AHeaderGivesTheItemsOfItsOwnLinesAndTheMonthsOfItsDate) {
    const std::string pda = "PDA'B\"2";
    line<PtTemp>(Value(7), pda, 1, "TEMP");
    line<Pt>(Value(7), pda, 1, "FINAL");
    line<PtTemp>(Value(7), "OTHER", 1, "ELSEWHERE");
    for (const char* item : {"TEMP", "FINAL", "ELSEWHERE"}) {
        sales(item, 2025, 12, Value(6), Value(1), Value(60), Value(5));
        sales(item, 2026, 3, Value(1), Value(0), Value(10), Value(0));
    }

    auto temporary = std::make_shared<DtTemp>();
    auto final = std::make_shared<Dt>();
    for (const std::shared_ptr<Dt>& header : {std::static_pointer_cast<Dt>(temporary), final}) {
        header->setMap(Value(7));
        header->setPda(Value(pda));
        header->setInsdate(Value(localDate(2026, 1, 10, 0, 0)));  // months 202601, 202512, 202511
    }

    const Totals fromTemp = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForDt(temporary);
    EXPECT_EQ(keysOf(fromTemp), std::vector<std::string>{"TEMP"});
    expectFigures(fromTemp, "TEMP", {0, 0, 5, 55, 0, 0});
    EXPECT_EQ(fromTemp.at("TEMP")->firstYearMonth(), Value("202601"));

    const Totals fromFinal = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForDt(final);
    EXPECT_EQ(keysOf(fromFinal), std::vector<std::string>{"FINAL"});

    // A list of codes comes before the header, and its months are today's.
    const Totals listed =
        ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems({"ELSEWHERE"}, temporary, Value(1));
    EXPECT_EQ(keysOf(listed), std::vector<std::string>{"ELSEWHERE"});
    expectFigures(listed, "ELSEWHERE", {1, 10, 0, 0, 0, 0});
}

TEST_F(ItemBalanceSalesTotalObjectTest, APreorderGivesTheItemsOfItsLines) {
    saveRow<Preorderpt>({{"prid", Value(9)}, {"line", Value(1)}, {"item", Value("P1")}, {"qty", Value(2)}});
    saveRow<Preorderpt>({{"prid", Value(8)}, {"line", Value(1)}, {"item", Value("P2")}, {"qty", Value(2)}});
    sales("P1", 2026, 2, Value(3), Value(0), Value(30), Value(0));
    sales("P2", 2026, 2, Value(3), Value(0), Value(30), Value(0));

    const Totals totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForPrid(Value(9));
    EXPECT_EQ(keysOf(totals), std::vector<std::string>{"P1"});
    expectFigures(totals, "P1", {0, 0, 3, 30, 0, 0});
}

TEST_F(ItemBalanceSalesTotalObjectTest, CodesWithQuotesAndSqlReachTheStatementAsValues) {
    std::vector<std::string> codes;
    int qty = 1;
    for (const std::string& code : injectionCorpus()) {
        if (code.empty()) continue;
        sales(code, 2026, 3, Value(qty), Value(0), Value(qty * 10), Value(0));
        codes.push_back(code);
        ++qty;
    }
    const Totals totals = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems(codes);
    ASSERT_EQ(totals.size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        expectFigures(totals, codes[i], {double(i + 1), double(10 * (i + 1)), 0, 0, 0, 0});
    EXPECT_EQ(rawScalar("SELECT count(*) FROM item_balance_sales"), static_cast<long long>(codes.size()));

    // A store code with a quote is a value too.
    session->setStoreCode(std::string("S'1"));
    sales("A", 2026, 3, Value(2), Value(0), Value(20), Value(0), "S'1");
    const Totals quotedStore = ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems({"A"});
    ASSERT_EQ(keysOf(quotedStore), std::vector<std::string>{"A"});
    EXPECT_EQ(quotedStore.at("A")->store(), Value("S'1"));
}

TEST_F(ItemBalanceSalesTotalObjectTest, NothingToAskRunsNoStatementAndAFailedReadIsLoggedAsNoTotals) {
    std::vector<std::string> lines;
    ns::Log::setSink([&lines](std::string_view line) { lines.emplace_back(line); });
    rawExecute("DROP TABLE item_balance_sales");

    EXPECT_TRUE(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems({}, nullptr, Value()).empty());
    EXPECT_TRUE(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForPrid(Value::null()).empty());
    auto notRead = [&lines] {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("sales totals not read") != std::string::npos;
        });
    };
    EXPECT_EQ(notRead(), 0) << "a statement ran without items";

    EXPECT_TRUE(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItems({"A"}).empty());
    EXPECT_FALSE(ItemBalanceSalesTotalObject::fetchItemBalanceSalesTotalForItem("A"));
    ns::Log::setSink({});
    EXPECT_EQ(notRead(), 2);
}

TEST_F(ItemBalanceSalesTotalObjectTest, MonthTitlesNameTheMonthUnderTheSalesCaption) {
    struct Case {
        std::optional<std::string> key;
        std::int64_t month;
        std::string title;
    };
    const std::int64_t notFound = ItemBalanceSalesTotalObject::kMonthNotFound;
    const std::vector<Case> cases{
        {"202403", 3, "Sales\nMarch"},   {"202312", 12, "Sales\nDecember"}, {"01", 1, "Sales\nJanuary"},
        {"202413", 13, "Sales\n202413"}, {"202400", 0, "Sales\n202400"},    {"2024ab", 0, "Sales\n2024ab"},
        {"7", notFound, "Sales\n7"},     {"", notFound, "Sales\n"},         {std::nullopt, notFound, "Sales\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.value_or("(none)"));
        EXPECT_EQ(ItemBalanceSalesTotalObject::getMonthFromString(c.key), c.month);
        EXPECT_EQ(ItemBalanceSalesTotalObject::getMonthTitleFromString(c.key), c.title);
    }

    auto heading = ItemBalanceSalesTotalObject::initWithDate(localDate(2024, 1, 20));
    EXPECT_EQ(heading->store(), Value(kStore));
    EXPECT_TRUE(heading->firstQty().isNull());
    EXPECT_EQ(heading->firstMonthTitle(), "Sales\nJanuary");
    EXPECT_EQ(heading->secondMonthTitle(), "Sales\nDecember");
    EXPECT_EQ(heading->thirdMonthTitle(), "Sales\nNovember");
    EXPECT_EQ(ItemBalanceSalesTotalObject::initWithDate(std::nullopt)->firstYearMonth(), Value("202603"));
    EXPECT_EQ(ItemBalanceSalesTotalObject().firstMonthTitle(), "Sales\n");
}

TEST_F(ItemBalanceSalesTotalObjectTest, AfterTheLaunchItemsReadTheirTotalsFromTheSalesTable) {
    sales("A", 2026, 2, Value(4), Value(1), Value(40), Value(4));
    AppShellNeighbours::install();
    AppNeighbours::setAlerts(alerts);

    // The other record lookups stay the application's own.
    EXPECT_TRUE(std::dynamic_pointer_cast<DocumentRecords>(AppNeighbours::documentRecords()));

    auto sold = std::make_shared<Item>();
    sold->setCode(Value("A"));
    auto totals = std::dynamic_pointer_cast<ItemBalanceSalesTotalObject>(sold->itemBalanceSalesTotalObject());
    ASSERT_TRUE(totals);
    EXPECT_DOUBLE_EQ(totals->secondQty().doubleValue(), 3);
    EXPECT_DOUBLE_EQ(totals->secondValue().doubleValue(), 36);

    auto unsold = std::make_shared<Item>();
    unsold->setCode(Value("Z"));
    auto empty = std::dynamic_pointer_cast<ItemBalanceSalesTotalObject>(unsold->itemBalanceSalesTotalObject());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->item(), Value("Z"));
    EXPECT_EQ(empty->store(), Value(kStore));
    EXPECT_TRUE(empty->firstQty().isNull());
    EXPECT_TRUE(empty->firstYearMonth().isNull());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
