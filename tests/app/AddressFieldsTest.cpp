// Address fields: the club's field order for the editor and the shown address, the position of a column, and the
// one-line address text in edit, overview and limited forms.
#include <gtest/gtest.h>

#include <tuple>

#include "AppTestSupport.h"
#include "ReferenceRows.h"
#include "records/Club.h"
#include "records/CustParamAddress.h"
#include "records/Customer.h"
#include "records/ReferenceLookups.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;
using Fields = std::vector<std::string>;

namespace {

class FakeCountries : public CountryRecordsService {
public:
    std::string getDescrForCountryCode(const std::string& code) override { return code == "DE" ? "Germany" : code; }
};

class AddressFieldsTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        ReferenceLookups::setCountries(std::make_shared<FakeCountries>());
        saveStore(kStore, "GR");
        saveRow<Club>({{"code", "GOLD"}, {"descr", "Gold"}, {"cust_param_scenario", "ZV"}});
        customer = std::make_shared<Customer>();
        customer->setAddress("Main Street");
        customer->setAddress_nr("12");
        customer->setArea("Centre");
        customer->setZip("105");
        customer->setCity("Springfield");
        customer->setCountry("DE");
    }
    void TearDown() override {
        ReferenceLookups::setCountries(nullptr);
        AppRecordsTest::TearDown();
    }
    static void address(const std::string& scenario, const std::string& country, const std::string& field, Value edit,
                        Value overview) {
        saveRow<CustParamAddress>({{"cust_param_scenario", Value(scenario)},
                                   {"country", Value(country)},
                                   {"field", Value(field)},
                                   {"edit_sort", edit},
                                   {"overview_sort", overview}});
    }
    std::string text(const std::string& view, bool limited) const {
        return CustParamAddress::getFullDescriptionOfAddressForModel(customer.get(), "GOLD", view, limited);
    }
    std::shared_ptr<Customer> customer;
};

}  // namespace

TEST_F(AddressFieldsTest, DefaultRowsInEditOverviewAndLimitedForms) {
    EXPECT_EQ(CustParamAddress::cachedCustParamAddressForView("edit", "GOLD"),
              std::optional<Fields>({"address", "address_nr", "area", "zip", "city", "country"}));
    EXPECT_EQ(CustParamAddress::cachedCustParamAddressForView("Overview", "GOLD"),
              CustParamAddress::cachedCustParamAddressForView("EDIT", "GOLD"));
    EXPECT_EQ(text("edit", false), "Main Street 12 Centre 105 Springfield, Germany");
    EXPECT_EQ(text("Overview", false), "Main Street 12 Centre 105 Springfield, Germany");
    // Only "Overview" written so defers the country to the end; other spellings describe it in place.
    EXPECT_EQ(text("overview", false), "Main Street 12 Centre 105 Springfield, Germany");
    EXPECT_EQ(text("edit", true),
              std::string(11, '*') + "*" + "***" + "*Centre" + "*" + "***" + "*Springfield*Germany");

    auto onlyCountry = std::make_shared<Customer>();
    onlyCountry->setCountry("DE");
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModel(onlyCountry.get(), "GOLD", "Overview", false), "");
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModel(onlyCountry.get(), "GOLD", "Edit", false),
              "Germany");
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModel(nullptr, "GOLD", "Edit", false), "");
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModel(customer.get(), "", "Edit", false), "");
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModel(customer.get(), "GOLD", "list", false), "");
    EXPECT_FALSE(CustParamAddress::cachedCustParamAddressForView("list", "GOLD").has_value());
    EXPECT_FALSE(CustParamAddress::fetchCustParamAddressForClub(" ").has_value());
}

TEST_F(AddressFieldsTest, OnlyForAndExcludedColumns) {
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModelOnlyForColumns(customer.get(), "GOLD", "edit",
                                                                                  {"address", "city"}, false),
              "Main Street Springfield");
    EXPECT_EQ(CustParamAddress::getFullDescriptionOfAddressForModelExcludeColumns(customer.get(), "GOLD", "edit",
                                                                                  {"address", "country"}, false),
              "12 Centre 105 Springfield");
}

TEST_F(AddressFieldsTest, PositionsOfColumns) {
    const std::pair<const char*, std::int64_t> expected[] = {{"address", 1},
                                                             {"address_nr", 2},
                                                             {"area", 3},
                                                             {"zip", 4},
                                                             {"city", 5},
                                                             {"country", 6},
                                                             {"freetext1", CustParamAddress::kNotFound}};
    for (const auto& [column, position] : expected)
        EXPECT_EQ(CustParamAddress::getAddressOrderForColumn(column, "GOLD"), position) << column;
    EXPECT_EQ(CustParamAddress::getAddressOrderForColumn("address", ""), CustParamAddress::kNotFound);
}

TEST_F(AddressFieldsTest, RowsOfTheScenarioAndCountryWithFreeText) {
    address("ZV", "GR", "address", 1, 1);
    address("ZV", "GR", "city", 2, 0);  // left out of the shown address
    address("ZV", "GR", "freetext1", 3, 2);
    address("ZV", "DE", "zip", 1, 1);  // another country: not read
    customer->setFreetext1("Back door");
    EXPECT_EQ(CustParamAddress::cachedCustParamAddressForView("EDIT", "GOLD"),
              std::optional<Fields>({"address", "address_nr", "city", "freetext1"}));
    EXPECT_EQ(text("edit", false), "Main Street 12 Springfield, Back door");
    EXPECT_EQ(text("Overview", false), "Main Street 12, Back door");

    // The lists stay cached until the caches are emptied.
    rawExecute("DELETE FROM cust_param_address");
    EXPECT_EQ(text("edit", false), "Main Street 12 Springfield, Back door");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(text("edit", false), "Main Street 12 Centre 105 Springfield, Germany");
}

// A scenario that places the street number and the postcode itself, and orders the address form's mobile row: each
// part of the address once, and no mobile number in it.
TEST_F(AddressFieldsTest, AScenarioPlacingNumberPostcodeAndMobileShowsTheAddressOnce) {
    const std::tuple<const char*, int, int> rows[] = {{"country", 1, 6}, {"area", 2, 5},    {"zip", 3, 4},
                                                      {"city", 4, 3},    {"address", 5, 1}, {"address_nr", 6, 2},
                                                      {"mobile", 10, 0}, {"notes", 11, 0}};
    for (const auto& [field, edit, overview] : rows) address("ZV", "GR", field, edit, overview);
    customer->setMobile("6900000003");
    EXPECT_EQ(CustParamAddress::cachedCustParamAddressForView("EDIT", "GOLD"),
              std::optional<Fields>({"country", "area", "zip", "city", "address", "address_nr", "mobile", "notes"}));
    EXPECT_EQ(CustParamAddress::getAddressOrderForColumn("mobile", "GOLD"), 7)
        << "the form still orders its mobile row";
    EXPECT_EQ(text("edit", false), "Germany Centre 105 Springfield Main Street 12");
    EXPECT_EQ(text("Overview", false), "Main Street 12 Springfield 105 Centre, Germany");
    EXPECT_EQ(text("edit", true), "Germany*Centre*****Springfield*" + std::string(11, '*') + "****");
}

// The placeholder for the overview's country is put in by position: a value that holds its text is shown as typed.
TEST_F(AddressFieldsTest, AValueHoldingThePlaceholderStaysAsTyped) {
    customer->setAddress("%country% Road");
    EXPECT_EQ(text("Overview", false), "%country% Road 12 Centre 105 Springfield, Germany");
}

TEST_F(AddressFieldsTest, ScenarioCodesFromOutsideStayValues) {
    int n = 0;
    for (const std::string& code : injectionCorpus()) {
        const std::string club = "C" + std::to_string(n);
        saveRow<Club>({{"code", Value(club)}, {"cust_param_scenario", Value(code)}});
        address(code, "GR", "freetext" + std::to_string(n), 1, 1);
        ++n;
    }
    n = 0;
    for (const std::string& code : injectionCorpus()) {
        EXPECT_EQ(CustParamAddress::cachedCustParamAddressForView("edit", "C" + std::to_string(n)),
                  std::optional<Fields>({"freetext" + std::to_string(n)}))
            << code;
        ++n;
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
