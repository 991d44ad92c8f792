// The report and campaign criteria engines: the criteria of a report's or a campaign's rows (the club added, the
// period standing for its dates, a single club chosen, captions), the text of the report and campaign calls with
// the session's values and codes as literals, refused names, and the campaign work-list search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "criteria/CampaignCriteriaMethods.h"
#include "criteria/CampaignTranMasterCriteriaMethods.h"
#include "criteria/FReportsCriteriaMethods.h"
#include "records/AppNeighbours.h"
#include "records/Campaign.h"
#include "records/CampaignTranMaster.h"
#include "records/Club.h"
#include "records/FReport.h"
#include "records/RecordValues.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// The edition and the session's attendances as the shell would answer them.
class FakeEdition : public RecordRefreshService {
public:
    bool retail{false};
    std::string cashRegister;
    std::vector<std::string> attendanceUsers;
    bool isRetailProduct() override { return retail; }
    std::string cashRegisterCode() override { return cashRegister; }
    std::vector<std::string> activeAttendanceIusers() override { return attendanceUsers; }
};

class ReportCampaignCriteriaTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        AppNeighbours::setRecordRefresh(edition);
        rawExecute("INSERT INTO iuser (code, clubs, country, department) VALUES ('U1', 'GOLD', 'GR', 'D1')");
        rawExecute(
            "INSERT INTO club (code, descr, active, sort) VALUES ('GOLD', 'Gold', 1, 1), ('SILVER', 'Silver', 1, 2)");
    }
    static std::vector<std::string> columns(const CriteriaMethods::CriteriaArray& criteria) {
        std::vector<std::string> out;
        for (const auto& c : criteria) out.push_back(c->columnName());
        return out;
    }
    static Criterio::Ptr find(const CriteriaMethods::CriteriaArray& criteria, const std::string& column) {
        for (const auto& c : criteria)
            if (c->columnName() == column) return c;
        ADD_FAILURE() << "no criterion " << column;
        return Criterio::initWithModelName("", column);
    }
    static Criterio::Ptr criterion(const char* column, const Value& value) {
        Criterio::Ptr c = Criterio::initWithModelName("FReportCriteria", column);
        c->setValueObject(value);
        return c;
    }
    static Value day(const char* text) { return Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text)); }

    std::shared_ptr<FakeEdition> edition = std::make_shared<FakeEdition>();
};

TEST_F(ReportCampaignCriteriaTest, CriteriaOfAReport) {
    rawExecute("INSERT INTO freport_per_club (freport, club) VALUES ('R1', 'GOLD'), ('R2', '*')");
    rawExecute(
        "INSERT INTO freport_criteria (freport, criterion, def_value, mandatory, descr, sort, active, multiselect, "
        "multiselect_numofvalues) VALUES "
        "('R1', 'consultation', NULL, 1, '', 1, 1, 0, 0), ('R1', 'dateperiod', 'CurrentMonth', 0, '', 2, 1, 0, 0), "
        "('R1', 'fdate', NULL, 0, '', 3, 1, 0, 0), ('R1', 'tdate', NULL, 0, '', 4, 1, 0, 0), "
        "('R1', 'custgroup', NULL, 0, 'myCaption', 5, 1, 1, 4), ('R1', 'odd_column', NULL, 0, '', 6, 1, 0, 0), "
        "('R1', 'inactive', NULL, 0, '', 7, 0, 0, 0), "
        "('R2', 'club', NULL, 0, '', 1, 1, 0, 0), ('R2', 'fdate', NULL, 1, '', 2, 1, 0, 0), "
        "('R2', 'iusertran', NULL, 0, '', 3, 1, 0, 0), ('R2', 'crstore', NULL, 0, '', 4, 1, 0, 0), "
        "('R2', 'userstore', NULL, 0, '', 5, 1, 0, 0), ('R2', 'salesman', NULL, 0, '', 6, 1, 0, 0), "
        "('R2', 'bad name', NULL, 0, '', 7, 1, 0, 0)");
    const auto& engine = FReportsCriteriaMethods::shared();

    // "consultation" without "club": a club criterion at the end, captioned, not mandatory; the user's one club of
    // the report is already chosen. The period stands for the two dates.
    auto criteria = engine.modelCriterioArrayForFReportCode("R1");
    EXPECT_EQ(columns(criteria),
              (std::vector<std::string>{"consultation", "dateperiod", "custgroup", "odd_column", "club"}));
    auto club = find(criteria, "club");
    EXPECT_EQ(club->translationKey(), "labelClub");
    EXPECT_FALSE(club->isMandatory());
    EXPECT_EQ(club->criteriaToReset(), std::vector<std::string>{"consultation"});
    EXPECT_EQ(club->whereString(),
              "where club.code in ('GOLD') and EXISTS (SELECT 1 FROM freport_per_club WHERE freport_per_club.freport "
              "= 'R1' and (freport_per_club.club = club.code OR freport_per_club.club = '*' )) order by club.sort ");
    EXPECT_EQ(club->value(), "GOLD");
    EXPECT_TRUE(find(criteria, "consultation")->isMandatory());
    EXPECT_EQ(find(criteria, "consultation")->pickerClass(), "Consultation");
    EXPECT_EQ(find(criteria, "dateperiod")->pickerClass(), "DatePeriod");
    EXPECT_EQ(find(criteria, "dateperiod")->translationKey(), "labelSelectedPeriod");
    EXPECT_TRUE(find(criteria, "dateperiod")->valueObject().objectAs<SelectPeriodObject>());
    EXPECT_EQ(find(criteria, "custgroup")->translationKey(), "myCaption");
    EXPECT_EQ(find(criteria, "custgroup")->multiselect_numofvalues(), 4);
    EXPECT_EQ(find(criteria, "custgroup")->sort(), std::optional<std::int64_t>(5));
    EXPECT_EQ(find(criteria, "odd_column")->translationKey(), "odd_column");
    EXPECT_EQ(find(criteria, "odd_column")->pickerClass(), "");
    // A refresh gives a listed column the table's caption.
    engine.refreshTranslationsForCriteria(criteria);
    EXPECT_NE(find(criteria, "custgroup")->translationKey(), "myCaption");
    EXPECT_EQ(find(criteria, "odd_column")->translationKey(), "odd_column");

    // A report of all clubs: the user's one club is chosen. Dates without a period stay; the logged-in users, the
    // store lists and the salesmen narrow their lists; a column that is not a plain name makes no criterion.
    edition->attendanceUsers = {"U1", "U'2"};
    criteria = engine.modelCriterioArrayForFReportCode("R2");
    EXPECT_EQ(columns(criteria),
              (std::vector<std::string>{"club", "fdate", "iusertran", "crstore", "userstore", "salesman"}));
    EXPECT_EQ(find(criteria, "club")->value(), "GOLD");
    EXPECT_TRUE(find(criteria, "club")->criteriaToReset().empty());
    EXPECT_TRUE(find(criteria, "fdate")->isMandatory());
    EXPECT_EQ(find(criteria, "fdate")->translationKey(), "labelFdate");
    EXPECT_EQ(find(criteria, "iusertran")->whereString(), " iuser.code in ('U1','U''2') ");
    EXPECT_EQ(find(criteria, "crstore")->whereString(), "where store.country = 'GR' order by store.active desc ");
    EXPECT_EQ(find(criteria, "userstore")->whereString(),
              "inner join userstore on userstore.iuser = 'U1' and userstore.store = store.code where store.country = "
              "'GR' order by store.active desc");
    EXPECT_EQ(find(criteria, "salesman")->whereString(), "where iuser.salesman = 1");
    EXPECT_EQ(find(criteria, "salesman")->translationKey(), "labelSalesman");

    // Without attendances the user list is not narrowed; a user in two clubs chooses one.
    edition->attendanceUsers.clear();
    rawExecute("UPDATE iuser SET clubs = 'GOLD,SILVER'");
    NEBOrmClass::uncacheAllModelsDictionary();
    criteria = engine.modelCriterioArrayForFReportCode("R2");
    EXPECT_EQ(find(criteria, "iusertran")->whereString(), "");
    EXPECT_EQ(find(criteria, "club")->value(), "");
    ASSERT_TRUE(find(criteria, "club")->modelDataPicker()->resultsArray());
    EXPECT_EQ(find(criteria, "club")->modelDataPicker()->resultsArray()->size(), 2u);
}

TEST_F(ReportCampaignCriteriaTest, CategoriesAndBrandsOfReportsAndCampaigns) {
    rawExecute(
        "INSERT INTO freport_criteria (freport, criterion, sort, active) VALUES ('R', 'brand', 1, 1), "
        "('R', 'itemcat2', 2, 1), ('R', 'itemcatx', 3, 1)");
    rawExecute(
        "INSERT INTO campaign_criteria (campaign, criterion, sort, active) VALUES ('C', 'brand', 1, 1), "
        "('C', 'itemcat2', 2, 1)");
    rawExecute("INSERT INTO itemcategory_per_brand (itemcategory, groups, brand) VALUES ('X', '2', 'B')");
    auto report = FReportsCriteriaMethods::shared().modelCriterioArrayForFReportCode("R");
    auto campaign = CampaignCriteriaMethods::shared().getModelCriteriaArrayForCampaignCode("C");
    for (const auto* criteria : {&report, &campaign}) {
        auto category = find(*criteria, "itemcat2");
        EXPECT_EQ(category->pickerClass(), "Itemcategory");
        EXPECT_EQ(category->relatedCriterio(), "brand");
        EXPECT_EQ(category->whereString(),
                  " inner join itemcategory_per_brand as a on a.itemcategory = itemcategory.code and a.groups = "
                  "itemcategory.groups and itemcategory.active = 1 and a.brand in ('relatedValue') where "
                  "itemcategory.groups = 2 and itemcategory.active = 1");
        // The department's brands as the reports have always listed them.
        EXPECT_EQ(category->relatedCriterioDefaultValue(),
                  "select brand.code from brand inner join depbrd on brand.code = depbrd.brand inner join iuser on "
                  "iuser.department = depbrd.depcode  where iuser.code =  'U1' and brand.active = 1");
        EXPECT_EQ(find(*criteria, "brand")->criteriaToReset(),
                  (std::vector<std::string>{"itemcat1", "itemcat2", "itemcat3", "itemcat4"}));
    }
    // A level that is not a number lists nothing instead of naming a column.
    EXPECT_EQ(find(report, "itemcatx")->whereString().find("itemcategory.groups = x "), std::string::npos);
    EXPECT_NE(find(report, "itemcatx")->whereString().find("itemcategory.groups = 'x' "), std::string::npos);
}

TEST_F(ReportCampaignCriteriaTest, TheReportCall) {
    FReport report;
    report.setCode("R1");
    report.setProc_name("spc_report_sales");
    Criterio::Ptr period = criterion("dateperiod", Value());
    auto may = SelectPeriodObject::create();
    may->applyCustomValuesFromDate(day("2024-05-01 00:00:00").dateValue(), day("2024-05-31 23:59:59").dateValue());
    period->setValueObject(Value(std::static_pointer_cast<ns::Object>(may)));
    const CriteriaMethods::CriteriaArray criteria{
        criterion("custcode", Value("O'Neil")),
        criterion("custgroup", Value::array({Value("A"), Value("B")})),
        criterion("freevalue1", Value(5)),
        criterion("fdate", day("2024-05-02 00:00:00")),
        period,
    };
    const std::string parameters =
        " , @custcode = N'O''''Neil', @custgroup = N'A,B', @freevalue1 = 5, @fdate = '2024-05-02 00:00:00',  @fdate "
        "= '2024-05-01' , @tdate = '2024-05-31' ";
    const struct {
        bool retail;
        const char* store;
        const char* user;
        const char* reportCode;
        std::string statement;
    } cases[] = {
        {false, "S1", "U1", "R1",
         "exec dbo.spc_report_sales @store = N'S1', @iuser = N'U1' ,@pda = N'PDA-A1' ,@freport = N'R1' ,@output = "
         "'xml' " +
             parameters},
        // The retail edition puts the cash register right after the fixed parameters.
        {true, "S1", "U1", "R1",
         "exec dbo.spc_report_sales @store = N'S1', @iuser = N'U1' ,@pda = N'PDA-A1' ,@freport = N'R1' ,@output = "
         "'xml'  ,@cash_register = 'C''1' " +
             parameters},
        // Session values and the report code are literals whose quotes are doubled once.
        {false, "S'1", "x' OR '1'='1", "R'1",
         "exec dbo.spc_report_sales @store = N'S''1', @iuser = N'x'' OR ''1''=''1' ,@pda = N'PDA-A1' ,@freport = "
         "N'R''1' ,@output = 'xml' " +
             parameters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        edition->retail = c.retail;
        edition->cashRegister = "C'1";
        session->setStoreCode(std::string(c.store));
        session->setIuserCode(std::string(c.user));
        report.setCode(c.reportCode);
        ns::Error error;
        EXPECT_EQ(FReportsCriteriaMethods::shared().statementForCriteria(criteria, &report, &error),
                  std::optional<std::string>(c.statement));
        EXPECT_FALSE(error.isSet());
    }
}

// Every text stays inside its literal: the session's values and codes with their quotes doubled once, a criterion's
// value with its quotes four times.
TEST_F(ReportCampaignCriteriaTest, InjectionCorpusThroughValues) {
    FReport report;
    report.setProc_name("spc_report");
    Campaign campaign;
    campaign.setProc_name("spc_campaign");
    auto times = [](const std::string& text, int n) {
        std::string out;
        for (char ch : text) out += ch == '\'' ? std::string(static_cast<std::size_t>(n), '\'') : std::string(1, ch);
        return out;
    };
    for (const std::string& text : injectionCorpus()) {
        SCOPED_TRACE(text);
        session->setStoreCode(text);
        session->setIuserCode(text);
        report.setCode(text);
        campaign.setCode(text);
        const CriteriaMethods::CriteriaArray criteria{criterion("freevalue1", Value(text))};
        ns::Error error;
        const std::string once = times(text, 2);
        const std::string parameter = ", @freevalue1 = N'" + times(text, 4) + "'";
        auto call = FReportsCriteriaMethods::shared().statementForCriteria(criteria, &report, &error);
        ASSERT_TRUE(call) << error.localizedDescription();
        EXPECT_EQ(*call, "exec dbo.spc_report @store = N'" + once + "', @iuser = N'" + once +
                             "' ,@pda = N'PDA-A1' ,@freport = N'" + once + "' ,@output = 'xml'  " + parameter);
        call = CampaignCriteriaMethods::shared().statementForCriteria(criteria, &campaign, &error);
        ASSERT_TRUE(call) << error.localizedDescription();
        EXPECT_EQ(call->rfind("exec [dbo].[spc_campaign]  @campaign = N'" + once + "', @store = N'" + once +
                                  "', @iuser = N'" + once + "' , @pda = N'PDA-A1' , @version_orvan = N'",
                              0),
                  0u)
            << *call;
        EXPECT_EQ(call->substr(call->size() - parameter.size()), parameter) << *call;
    }
}

TEST_F(ReportCampaignCriteriaTest, OddNamesAreRefusedAndNothingIsSent) {
    FReport report;
    report.setCode("R1");
    Campaign campaign;
    campaign.setCode("C1");
    const struct {
        const char* procedure;
        const char* parameter;
    } refused[] = {
        {"spc_x; DROP TABLE customer; --", "club"},
        {"spc_x]; exec other", "club"},
        {"", "club"},
        {"spc_ok", "club = N'x'; --"},
        {"spc_ok", "a b"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.procedure) + " / " + r.parameter);
        report.setProc_name(r.procedure);
        campaign.setProc_name(r.procedure);
        Criterio::Ptr odd = Criterio::initWithModelName("", "club");
        odd->setColumnName(r.parameter);
        odd->setValueObject(Value("x"));
        ns::Error error;
        EXPECT_EQ(FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria({odd}, &report, &error),
                  std::nullopt);
        EXPECT_EQ(error.code, CriteriaMethods::kRefusedNameCode);
        EXPECT_EQ(error.domain, CriteriaMethods::kErrorDomain);
        error = ns::Error();
        EXPECT_EQ(CampaignCriteriaMethods::shared().executeStoreProcedureForCriteria({odd}, &campaign, &error),
                  std::nullopt);
        EXPECT_EQ(error.code, CriteriaMethods::kRefusedNameCode);
    }
    // No report or campaign: nothing, without an error.
    ns::Error error = ns::Error::withDescription("before", 1, "before");
    EXPECT_EQ(CampaignCriteriaMethods::shared().executeStoreProcedureForCriteria({}, nullptr, &error), std::nullopt);
    EXPECT_FALSE(error.isSet());
    error = ns::Error::withDescription("before", 1, "before");
    EXPECT_EQ(FReportsCriteriaMethods::shared().executeStoreProcedureForCriteria({}, nullptr, &error), std::nullopt);
    EXPECT_FALSE(error.isSet());
}

TEST_F(ReportCampaignCriteriaTest, CriteriaOfACampaign) {
    rawExecute("INSERT INTO campaign_per_club (campaign, club) VALUES ('C''1', 'GOLD')");
    rawExecute(
        "INSERT INTO campaign_criteria (campaign, criterion, mandatory, descr, sort, active) VALUES "
        "('C''1', 'custgroup', 0, '', 1, 1), ('C''1', 'crstore', 0, '', 2, 1), ('C''1', 'salesman', 0, '', 3, 1), "
        "('C2', 'club', 0, 'chooseClub', 5, 1), ('C2', 'custcli1', 1, '', 6, 1)");
    const auto& engine = CampaignCriteriaMethods::shared();
    // Without a club row: a mandatory club criterion first, with the user's one club of the campaign chosen.
    auto criteria = engine.getModelCriteriaArrayForCampaignCode("C'1");
    EXPECT_EQ(columns(criteria), (std::vector<std::string>{"club", "custgroup", "crstore", "salesman"}));
    auto club = criteria.front();
    EXPECT_TRUE(club->isMandatory());
    EXPECT_EQ(club->sort(), std::optional<std::int64_t>(0));
    EXPECT_EQ(club->translationKey(), "labelClub");
    EXPECT_EQ(club->whereString(),
              "where club.code in ('GOLD') and club.active = 1 and EXISTS (SELECT 1 FROM campaign_per_club WHERE "
              "campaign_per_club.campaign = 'C''1' and (campaign_per_club.club = club.code OR campaign_per_club.club = "
              "'*' )) order by club.sort ");
    EXPECT_EQ(club->value(), "GOLD");
    // No store or salesman lists of their own in campaigns, and no captions for them.
    EXPECT_EQ(find(criteria, "crstore")->whereString(), "");
    EXPECT_EQ(find(criteria, "crstore")->pickerClass(), "");
    EXPECT_EQ(find(criteria, "crstore")->translationKey(), "crstore");
    EXPECT_EQ(find(criteria, "salesman")->whereString(), "");
    EXPECT_EQ(engine.modelClassFieldsForPopoverDictionary().size(), 28u);
    EXPECT_EQ(engine.getTranslationDictionariesForCriterioColumns().size(), 25u);
    EXPECT_EQ(FReportsCriteriaMethods::shared().modelClassFieldsForPopoverDictionary().size(), 32u);
    EXPECT_EQ(FReportsCriteriaMethods::shared().getTranslationDictionariesForCriterioColumns().size(), 28u);

    // A club row of its own is kept in its place, and made mandatory; no club of the campaign: none chosen.
    criteria = engine.getModelCriteriaArrayForCampaignCode("C2");
    EXPECT_EQ(columns(criteria), (std::vector<std::string>{"club", "custcli1"}));
    EXPECT_TRUE(criteria[0]->isMandatory());
    EXPECT_EQ(criteria[0]->translationKey(), "chooseClub");
    EXPECT_EQ(criteria[0]->sort(), std::optional<std::int64_t>(5));
    EXPECT_EQ(criteria[0]->value(), "");
    EXPECT_EQ(criteria[1]->pickerClass(), "CustGroupColor");
}

TEST_F(ReportCampaignCriteriaTest, TheCampaignCall) {
    Campaign campaign;
    campaign.setCode("C'1");
    campaign.setProc_name("spc_campaign_x");
    auto club = std::make_shared<Club>();
    club->setCode("GO'LD");
    Criterio::Ptr clubCriterion = Criterio::initWithModelName("CampaignCriteria", "club");
    clubCriterion->setValueObject(Value(std::static_pointer_cast<ns::Object>(club)));
    ns::Error error;
    auto statement = CampaignCriteriaMethods::shared().statementForCriteria(
        {clubCriterion, criterion("freevalue1", Value("it's"))}, &campaign, &error);
    ASSERT_TRUE(statement) << error.localizedDescription();
    // The versions follow the device and come before the criteria.
    EXPECT_EQ(*statement,
              "exec [dbo].[spc_campaign_x]  @campaign = N'C''1', @store = N'S1', @iuser = N'U1' , @pda = "
              "N'PDA-A1' , @version_orvan = N'" +
                  textOf(InfoPlist::appVersion()) + "', @dbversion = N'" + textOf(InfoPlist::dbVersion()) +
                  "' , @club = N'GO''''LD', @freevalue1 = N'it''''s'");
}

TEST_F(ReportCampaignCriteriaTest, TheWorkListSearch) {
    const auto& engine = CampaignTranMasterCriteriaMethods::shared();
    auto criteria = engine.modelCriterioArrayForModelClass("CampaignTranMaster");
    ASSERT_EQ(columns(criteria), (std::vector<std::string>{"campaign", "iuser", "club", "isactive", "iscanceled"}));
    EXPECT_EQ(criteria[0]->pickerClass(), "Campaign");
    EXPECT_EQ(criteria[0]->whereString(),
              "inner join campaign_per_club on campaign_per_club.campaign = campaign.code and "
              "(campaign_per_club.club in ('GOLD') or campaign_per_club.club  = '*' ) where campaign.repeated = 0 and "
              "campaign.is_minicampaign = 1 ");
    EXPECT_EQ(criteria[1]->pickerClass(), "Iuser");
    EXPECT_EQ(criteria[2]->whereString(), "where club.code in ('GOLD') order by club.sort ");
    EXPECT_EQ(criteria[3]->translationKey(), "labelDateActive");
    EXPECT_EQ(criteria[3]->pickerClass(), "Date");
    EXPECT_EQ(criteria[4]->translationKey(), "labelIsCanceled");
    EXPECT_TRUE(criteria[4]->isSwitch());

    clock->setNow(day("2024-06-10 12:00:00").dateValue());
    rawExecute("INSERT INTO campaign (code, descr) VALUES ('SPRING', 'Spring'), ('AUTUMN', 'Autumn')");
    rawExecute(
        "INSERT INTO campaign_tran_master (map, pda, store, campaign, club, fdateactive, tdateactive, notes, curdate, "
        "iscanceled) VALUES "
        "(1, 'P', 'S1', 'SPRING', 'GOLD', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 'first', '2024-06-01 "
        "10:00:00', 0), "
        "(2, 'P', 'S1', 'AUTUMN', 'GOLD', '2024-06-05 00:00:00', '2024-06-30 00:00:00', 'second', '2024-06-05 "
        "10:00:00', 0), "
        "(3, 'P', 'S1', 'SPRING', 'GOLD', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 'cancelled', '2024-06-01 "
        "10:00:00', 1), "
        "(4, 'P', 'S1', 'SPRING', 'GOLD', '2024-01-01 00:00:00', '2024-01-31 00:00:00', 'old', '2024-01-01 10:00:00', "
        "0), "
        "(5, 'P', 'S2', 'SPRING', 'GOLD', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 'other store', '2024-06-01 "
        "10:00:00', 0), "
        "(6, 'P', 'S1', 'SPRING', 'SILVER', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 'other club', '2024-06-01 "
        "10:00:00', 0)");
    rawExecute(
        "INSERT INTO campaign_tran_critiria (map, pda, field_name, field_value) VALUES (1, 'P', 'fdate', "
        "'2024-05-01'), "
        "(1, 'P', 'tdate', '2024-05-31'), (2, 'P', 'fdate', '2024-04-01')");
    auto notes = [&](const CriteriaMethods::CriteriaArray& chosen) {
        std::vector<std::string> out;
        for (const Value& row : engine.executeLocalQueryFromDatabaseForCriteria(chosen).value_or(ns::Array{}))
            out.push_back(textOf(row.objectAs<CampaignTranMaster>()->notes()));
        return out;
    };
    auto chosen = [](const char* column, const Value& value) {
        Criterio::Ptr c = Criterio::initWithModelName("CampaignTranMaster", column);
        c->setValueObject(value);
        return c;
    };
    // By default: the store's work lists of the user's clubs, not cancelled, active today; latest period first.
    EXPECT_EQ(notes({}), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(notes({chosen("iscanceled", Value(1))}), std::vector<std::string>{"cancelled"});
    EXPECT_EQ(notes({chosen("isactive", day("2024-01-15 00:00:00"))}), std::vector<std::string>{"old"});
    EXPECT_EQ(notes({chosen("searchBar", Value("aut"))}), std::vector<std::string>{"second"});
    EXPECT_EQ(notes({chosen("searchBar", Value("fir"))}), std::vector<std::string>{"first"});
    // The period of the stored criteria: '2000-01-01' for the missing date, '' without dates.
    auto lists = engine.executeLocalQueryFromDatabaseForCriteria({});
    ASSERT_EQ(lists->size(), 2u);
    auto second = (*lists)[0].objectAs<CampaignTranMaster>();
    auto first = (*lists)[1].objectAs<CampaignTranMaster>();
    EXPECT_EQ(first->fdateactivecriteria(), Value("2024-05-01"));
    EXPECT_EQ(first->tdateactivecriteria(), Value("2024-05-31"));
    EXPECT_EQ(second->fdateactivecriteria(), Value("2024-04-01"));
    EXPECT_EQ(second->tdateactivecriteria(), Value("2000-01-01"));

    // The standing conditions to the character.
    EXPECT_EQ(engine.getStringToAddInWhereStringForSelectedCriteria({}),
              " campaign_tran_master.store = 'S1' and campaign_tran_master.club in ('GOLD') AND "
              "campaign_tran_master.iscanceled = 0 AND '2024-06-10' between date(campaign_tran_master.fdateactive) "
              "and date(campaign_tran_master.tdateactive) ");
    EXPECT_EQ(engine.getStringToAddInWhereStringForSelectedCriteria(
                  {chosen("iscanceled", Value(1)), chosen("isactive", day("2024-01-15 00:00:00"))}),
              " campaign_tran_master.store = 'S1' and campaign_tran_master.club in ('GOLD') ");
    EXPECT_EQ(
        engine.fieldsTablesJoinStatementsDictionary().at("searchBar"),
        " left join (select a.code,ifnull(l.descr,a.descr) as descr from campaign a left join campaign_lang_descr "
        "l on a.code=l.code and l.language='" +
            textOf(SettingsBundle::languageSelection()) +
            "' ) campaign on campaign.code=campaign_tran_master.campaign ");

    // A work list is active on its first and its last day, whose dates are stored with their times; a chosen day
    // with a time of its own finds the lists of that day too.
    rawExecute(
        "INSERT INTO campaign_tran_master (map, pda, store, campaign, club, fdateactive, tdateactive, notes, curdate, "
        "iscanceled) VALUES "
        "(7, 'P', 'S1', 'SPRING', 'GOLD', '2024-06-10 00:00:00', '2024-06-20 00:00:00', 'starts today', "
        "'2024-06-10 09:00:00', 0), "
        "(8, 'P', 'S1', 'SPRING', 'GOLD', '2024-05-01 00:00:00', '2024-06-10 00:00:00', 'ends today', "
        "'2024-05-01 09:00:00', 0)");
    EXPECT_EQ(notes({}), (std::vector<std::string>{"starts today", "second", "first", "ends today"}));
    EXPECT_EQ(notes({chosen("isactive", day("2024-01-31 15:00:00"))}), std::vector<std::string>{"old"});

    // A user without clubs finds no work lists.
    rawExecute("UPDATE iuser SET clubs = NULL");
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_TRUE(notes({}).empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
