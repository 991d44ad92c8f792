/*
 * Registers two observers under several names, removes one of them for one name, and reads from
 * the order of the recorded calls which registrations are left.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ns/NotificationCenter.h"
#include "ns/Object.h"

namespace {
namespace ORVAN_TEST_FILE {

// Removal by observer and name takes only that observer's registrations for exactly that name.
TEST(NotificationCenter, RemoveByObserverAndNameKeepsOtherNamesAndObservers) {
    ns::NotificationCenter center;
    auto screen = std::make_shared<ns::Object>();
    auto other = std::make_shared<ns::Object>();
    std::vector<std::string> calls;
    // Each observer keeps its own copy of the tag, because the parameter is gone by the time a
    // post arrives.
    auto record = [&calls](std::string tag) {
        return [&calls, tag](const ns::Notification&) { calls.push_back(tag); };
    };
    center.addObserver(screen, "Done", {}, record("screen Done"));
    center.addObserver(screen, "Other", {}, record("screen Other"));
    center.addObserver(screen, "", {}, record("screen any"));
    center.addObserver(other, "Done", {}, record("other Done"));

    center.removeObserver(screen.get(), "Done");
    center.removeObserver(nullptr, "Done");  // ignored
    center.post("Done");
    center.post("Other");

    // "Done" reaches the registration for any name and then the other observer; "Other" reaches
    // the two that the screen has left. That leaves 3 of the 4 registrations.
    EXPECT_EQ(calls, (std::vector<std::string>{"screen any", "other Done", "screen Other", "screen any"}));
    EXPECT_EQ(center.observerCount(), 3u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
