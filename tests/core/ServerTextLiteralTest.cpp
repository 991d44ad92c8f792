// Text literals for the server, read back by the development web service's reading of the server dialect: in an
// expression and as a procedure argument, every text comes back unchanged.
#include <gtest/gtest.h>

#include <string>

#include "SqlDialect.h"
#include "Synchro/ServerTextLiteral.h"
#include "Synchro/SynchroDB.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

const std::string kTexts[] = {
    "",
    "plain",
    "O'Brien ''",
    "A\\\nB",
    "A\\\r\nB",
    "A\\\rB",
    "A\\\r\rB",
    "\\",
    "ends with \\",
    "\\\\\n",
    "\\\n\\\n",
    "a\\\n\\\r\n\\\rb\\",
    "x\\' + N'y",
    "caf\xC3\xA9 \xF0\x9F\x98\x80",
    "two\nlines\r\nno backslash",
};

}  // namespace

TEST(ServerTextLiteral, ProcedureArgumentsReadBackAsOneLiteral) {
    for (const std::string& text : kTexts) {
        const std::string literal = serverTextLiteral(text, ServerLiteralPlace::procedureArgument);
        SCOPED_TRACE(literal);
        const auto statements = devserver::SqlDialect::translate("exec dbo.p @a = " + literal + ", @b = 1");
        ASSERT_EQ(statements.size(), 1u);
        ASSERT_EQ(statements[0].arguments.size(), 2u);
        EXPECT_EQ(statements[0].arguments[0].value, ns::Value(text));
    }
    // The expression form is no argument: the server refuses it there.
    EXPECT_THROW(devserver::SqlDialect::translate("exec dbo.p @a = " +
                                                  serverTextLiteral("A\\\nB", ServerLiteralPlace::expression)),
                 devserver::DialectError);
}

TEST(ServerTextLiteral, ExpressionsReadBackAsTheText) {
    for (const std::string& text : kTexts) {
        std::string doubled;
        for (char c : text) doubled += c == '\'' ? std::string("''") : std::string(1, c);
        // Written by the helper, and rewritten by the synchroniser from a statement's plain literal.
        for (const std::string& literal : {serverTextLiteral(text, ServerLiteralPlace::expression),
                                           SynchroDB::replacementsForSendSQL("'" + doubled + "'")}) {
            SCOPED_TRACE(literal);
            const auto statements = devserver::SqlDialect::translate("UPDATE t SET c = " + literal);
            ASSERT_EQ(statements.size(), 1u);
            // The dialect joins the pieces with SQLite's "||": the text is what the pieces hold, in order.
            std::string joined;
            const std::string& sql = statements[0].sql;
            for (std::size_t i = sql.find('\''); i != std::string::npos && i < sql.size();) {
                std::size_t end = i + 1;
                while (end < sql.size() && !(sql[end] == '\'' && (end + 1 >= sql.size() || sql[end + 1] != '\'')))
                    end += sql[end] == '\'' ? 2 : 1;
                for (std::size_t k = i + 1; k < end; ++k) {
                    joined += sql[k];
                    if (sql[k] == '\'') ++k;
                }
                i = sql.find('\'', end + 1);
            }
            EXPECT_EQ(joined, text) << sql;
        }
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
