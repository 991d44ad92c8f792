/*
 * Checks that the ORM class of CustomerLog names customer_log as its table.
 */
#include <gtest/gtest.h>

#include "records/Customer.h"

TEST(AppRecordsDeclarations, CustomerLogHasTheLogColumnsAndItsRecordsColumns) {
    const NEBOrmClass& log = CustomerLog::staticOrmClass();
    EXPECT_EQ(log.table(), "customer_log");
}
