// The free-report procedure of the development web service: the XML report of the call, cut into rows, with the
// session values as they stand and the criteria read as the server reads them (their doubled quotes as one); no
// value can open an element or carry what the device's statement reader would change.
#include <string>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

class FreeReportProcedureTest : public DevServerTest {
protected:
    // The answer's pieces joined without a separator, as the report runner joins them; "<failed>" on failure.
    std::string report(const std::string& call, std::size_t* pieces = nullptr) {
        Reply reply = query(call);
        EXPECT_TRUE(reply.success()) << reply.body;
        if (!reply.success()) return "<failed>";
        std::string xml;
        for (const auto& row : reply.data().array()) xml += row["Statement"].stringValue();
        if (pieces) *pieces = reply.data().count();
        return xml;
    }
};

TEST_F(FreeReportProcedureTest, TheReportOfTheCall) {
    std::size_t pieces = 0;
    const std::string xml = report(
        "exec dbo.spc_orvan_freport_criteria @store = N'S1', @iuser = N'U1' ,@pda = N'D1' ,@freport = N'R1' "
        ",@output = 'xml'  ,@cash_register = 'C1'  , @fdate = '2024-05-01' , @tdate = '2024-05-31' , @freevalue1 = 5 "
        ", @custgroup = N'A,B'",
        &pieces);
    EXPECT_EQ(xml,
              "<root><linenum linenum=\"1\"><report_title><title>R1</title><subtitle>S1</subtitle></report_title>"
              "<row><parameter>store</parameter><value>S1</value></row>"
              "<row><parameter>iuser</parameter><value>U1</value></row>"
              "<row><parameter>pda</parameter><value>D1</value></row>"
              "<row><parameter>freport</parameter><value>R1</value></row>"
              "<row><parameter>output</parameter><value>xml</value></row>"
              "<row><parameter>cash_register</parameter><value>C1</value></row>"
              "<row><parameter>fdate</parameter><value>2024-05-01</value></row>"
              "<row><parameter>tdate</parameter><value>2024-05-31</value></row>"
              "<row><parameter>freevalue1</parameter><value>5</value></row>"
              "<row><parameter>custgroup</parameter><value>A,B</value></row>"
              "</linenum></root>");
    EXPECT_EQ(pieces, 12u);  // the title, one row per argument, the end
}

TEST_F(FreeReportProcedureTest, SessionValuesStandCriteriaAreHalvedAndNothingOpensAnElement) {
    const struct {
        const char* session;    // the store, written once doubled
        const char* criterion;  // a criterion, written four times
        const char* store;      // as the report shows them
        const char* value;
    } cases[] = {
        {"O''Neil", "O''''Neil", "O&#39;Neil", "O&#39;Neil"},
        {"a''''b", "a''''''''b", "a&#39;&#39;b", "a&#39;&#39;b"},
        {"</value><x>", "</value></row><row>", "&lt;/value&gt;&lt;x&gt;", "&lt;/value&gt;&lt;/row&gt;&lt;row&gt;"},
        {"x[;]y (id ''#'' &", "x[;]y (id ''''#'''' &", "x&#91;;]y &#40;id &#39;&#35;&#39; &amp;",
         "x&#91;;]y &#40;id &#39;&#35;&#39; &amp;"},
        // A quote that a combining mark follows is halved too.
        {"S", "a''''\xcc\x81" "b", "S", "a&#39;\xcc\x81" "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criterion);
        const std::string xml = report(std::string("exec dbo.spc_orvan_freport_criteria @store = N'") + c.session +
                                       "', @freport = N'R' , @custcode = N'" + c.criterion + "'");
        EXPECT_NE(xml.find(std::string("<subtitle>") + c.store + "</subtitle>"), std::string::npos) << xml;
        EXPECT_NE(xml.find(std::string("<parameter>custcode</parameter><value>") + c.value + "</value>"),
                  std::string::npos)
            << xml;
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
