// The notification posted when the current locale changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContainer.h"
#include "ns/Locale.h"
#include "ns/NotificationCenter.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

TEST(LocaleChangeNotification, PostedOnlyWhenTheCurrentLocaleChanges) {
    ns::Locale::setCurrentIdentifier("en_US");
    std::vector<std::string> seen;  // the current locale as each observer call read it
    ns::ObserverScope scope;
    scope.observe(ns::kCurrentLocaleDidChangeNotification, ns::Value(),
                  [&](const ns::Notification&) { seen.push_back(ns::Locale::current().identifier()); });

    ns::Locale::setCurrentIdentifier("en_US");
    EXPECT_TRUE(seen.empty());
    ns::Locale::setCurrentIdentifier("el_GR");
    ns::Locale::setCurrentIdentifier("el_GR");
    ns::Locale::setCurrentIdentifier("en_US");
    EXPECT_EQ(seen, (std::vector<std::string>{"el_GR", "en_US"}));
    EXPECT_STREQ(ns::kCurrentLocaleDidChangeNotification, "NSCurrentLocaleDidChangeNotification");
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
