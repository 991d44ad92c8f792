// The document field unlock procedure of the development web service: "1" only for the policy row's own non-empty
// pass key; a quoted key is one value; the record of the call never keeps the key.
#include <string>

#include "DevServerTestSupport.h"

namespace {
namespace ORVAN_TEST_FILE {

using devtest::DevServerTest;
using devtest::Reply;

namespace {

class PolicyUnlockProcedureTest : public DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        centralExecute(
            "CREATE TABLE document_view_policy (doccode VARCHAR(20), fieldname VARCHAR(100), no_visible INTEGER, "
            "no_view INTEGER, no_edit INTEGER, passkey VARCHAR(100), PRIMARY KEY (doccode, fieldname))");
        centralExecute(
            "INSERT INTO document_view_policy VALUES ('RS', 'price', 1, 0, 1, 'k''ey 1'), "
            "('RS', 'disc', 1, 0, 1, ''), ('RS', 'notes', 1, 0, 1, NULL)");
    }
    // The answer for a call with the (already quoted) field and pass key.
    std::string unlock(const std::string& field, const std::string& passkey) {
        Reply reply = query(
            "exec dbo.[spc_orvan_policy] \n@iuser = N'U1' \n,@pda = N'D1' \n,@version_orvan = N'1.0' \n,@dbversion = "
            "N'3.10.0' \n,@version_ios = N'1' \n,@appname = N'X' \n,@store = N'S1' \n,@module = 'DOC' \n,@key = 'RS' "
            "\n,@key2 = '" +
            field + "' \n,@passkey = '" + passkey + "' \n");
        EXPECT_TRUE(reply.success()) << reply.body;
        if (reply.data().count() != 1) return "<" + std::to_string(reply.data().count()) + " rows>";
        return reply.data().array().front()["Statement"].stringValue();
    }
};

TEST_F(PolicyUnlockProcedureTest, OnlyTheRowsOwnKeyUnlocks) {
    struct Case {
        const char* field;
        const char* passkey;
        const char* expected;
    } cases[] = {
        {"price", "k''ey 1", "1"}, {"price", "key 1", "0"}, {"price", "k''ey 1'' OR ''1''=''1", "0"},
        {"disc", "", "0"},         {"notes", "", "0"},      {"missing", "k''ey 1", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(unlock(c.field, c.passkey), c.expected) << c.field << " " << c.passkey;
}

TEST_F(PolicyUnlockProcedureTest, TheRecordedCallKeepsNoKey) {
    unlock("price", "k''ey 1");
    const ns::Array calls = central("SELECT arguments FROM server_procedure_call WHERE name = 'spc_orvan_policy'");
    ASSERT_EQ(calls.size(), 1u);
    const std::string arguments = calls.front()["arguments"].stringValue();
    EXPECT_EQ(arguments.find("ey 1"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("passkey"), std::string::npos);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
