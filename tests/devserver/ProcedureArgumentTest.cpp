// Binary procedure arguments: hexadecimal that does not decode is refused like a binary convert anywhere else,
// never used unchecked.
#include <gtest/gtest.h>

#include <string>

#include "DevServerTestSupport.h"
#include "SqlDialect.h"
#include "ns/Crypto.h"

namespace {
namespace ORVAN_TEST_FILE {

using devserver::DialectError;
using devserver::SqlDialect;
using devtest::DevServerTest;
using devtest::Reply;

namespace {

// A row with a message leaves `hex` empty and unread, because the translation is expected to throw
// before any bytes are compared.
struct BinaryArgumentCase {
    const char* statement;
    const char* message;  // empty: accepted, with `hex` as the argument's bytes
    const char* hex;
};

// Refused are non-hex digits and an odd digit count such as 'abc'. The message repeats the literal
// as written, with its own x or X, or without a prefix inside convert. X'' is accepted as zero
// bytes.
const BinaryArgumentCase kBinaryArguments[] = {
    {"exec p @a = X'zz'", "Invalid binary value: X'zz'", ""},
    {"exec p X'0g'", "Invalid binary value: X'0g'", ""},
    {"exec p @a = x'abc'", "Invalid binary value: x'abc'", ""},
    {"exec p @a = convert(varbinary(max),'zz')", "Invalid binary value: 'zz'", ""},
    {"exec dbo.p @b = 1, @a = convert(varbinary(max),'0G')", "Invalid binary value: '0G'", ""},
    {"exec p @a = X'0aFF'", "", "0aff"},
    {"exec p @a = X''", "", ""},
    {"exec p @a = convert(varbinary(max),'00ff10')", "", "00ff10"},
};

TEST(ProcedureBinaryArgument, InvalidHexIsRefusedValidHexDecoded) {
    for (const auto& c : kBinaryArguments) {
        const std::string message = c.message;
        try {
            const auto statements = SqlDialect::translate(c.statement);
            // Reached only when nothing was thrown, so a row that expects a message fails here.
            ASSERT_TRUE(message.empty()) << "accepted: " << c.statement;
            ASSERT_EQ(statements.size(), 1u) << c.statement;
            const ns::Value& value = statements[0].arguments.back().value;
            ASSERT_TRUE(value.isData()) << c.statement;
            EXPECT_EQ(ns::hexString(value.data()), c.hex) << c.statement;
        } catch (const DialectError& e) {
            // An accepted row has an empty message, so an unexpected refusal fails this comparison
            // as well.
            EXPECT_EQ(std::string(e.what()), message) << c.statement;
        }
    }
}

// The handler holds `called` by reference, so it may run only while this test body is active.
TEST_F(DevServerTest, InvalidBinaryProcedureArgumentIsAnsweredAndTheServiceStaysUp) {
    bool called = false;
    server->procedures().add("p", [&](devserver::CentralDatabase&, const devserver::ProcedureCall&) {
        called = true;
        return ns::Array{};
    });
    for (const char* statement : {"exec p @a = X'zz'", "exec p X'0g'", "exec p @a = convert(varbinary(max),'zz')"}) {
        const Reply reply = nonquery(statement);
        ASSERT_TRUE(reply.sent) << statement;
        EXPECT_EQ(reply.status, 200) << statement;
        EXPECT_FALSE(reply.success()) << statement;
        // A refusal arrives as HTTP 200 without success, its text in the first row; `rfind` from
        // position 0 tests for a prefix only.
        EXPECT_EQ(reply.data().at(0)["Statement"].stringValue().rfind("Invalid binary value: ", 0), 0u) << reply.body;
    }
    // The refusal comes before dispatch: the handler has not run and no call is recorded.
    EXPECT_FALSE(called);
    EXPECT_TRUE(server->procedureCalls().empty());
    // Still answering.
    EXPECT_TRUE(nonquery("exec p @a = X'0a'").success());
    // Shows that the handler was registered and reachable, so the earlier false came from the
    // refusals.
    EXPECT_TRUE(called);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
