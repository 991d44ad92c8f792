// The stand-in's accessibility posts (observable as foundation notifications) and the motion-effect list a view
// keeps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ns/NotificationCenter.h"
#include "ui/Accessibility.h"
#include "ui/MotionEffect.h"
#include "ui/View.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Posts accessibility notifications and watches them arrive at an observer, then exercises the
// list of motion effects a view holds. The observer copies kind and argument out of userInfo into
// a local vector, so the checks run on what was delivered. The second test compares whole lists of
// shared pointers, so both identity and order count. The two tests share no state.
TEST(AccessibilityTest, EachPostIsHandedOnWithItsKindAndArgument) {
    struct Post {
        std::int64_t kind;
        ns::Value argument;
    };
    std::vector<Post> seen;
    // Declared after seen, so it is destroyed first, while the vector its callback refers to still
    // exists.
    ns::ObserverScope observers;
    observers.observe(ui::kAccessibilityPostedNotification, ns::Value(), [&](const ns::Notification& n) {
        seen.push_back(
            {n.userInfo[ui::kAccessibilityNotificationKey].integerValue(), n.userInfo[ui::kAccessibilityArgumentKey]});
    });
    ui::UIAccessibilityPostNotification(ui::UIAccessibilityScreenChangedNotification, ns::Value());
    ui::UIAccessibilityPostNotification(ui::UIAccessibilityAnnouncementNotification, ns::Value("Loading"));
    ASSERT_EQ(seen.size(), 2u);  // delivered at once, in order
    EXPECT_EQ(seen[0].kind, ui::UIAccessibilityScreenChangedNotification);
    EXPECT_TRUE(seen[0].argument.isNull());
    EXPECT_EQ(seen[1].kind, ui::UIAccessibilityAnnouncementNotification);
    EXPECT_EQ(seen[1].argument.stringValue(), "Loading");
}

TEST(MotionEffectTest, AViewKeepsItsEffectsOnceEachAndReplacesThemAsAWhole) {
    auto view = ui::View::create(ui::Rect(0, 0, 10, 10));
    auto x =
        ui::InterpolatingMotionEffect::create("center.x", ui::InterpolatingMotionEffectType::TiltAlongHorizontalAxis);
    auto y =
        ui::InterpolatingMotionEffect::create("center.y", ui::InterpolatingMotionEffectType::TiltAlongVerticalAxis);
    x->setMinimumRelativeValue(-10);
    x->setMaximumRelativeValue(10);
    EXPECT_EQ(x->minimumRelativeValue(), -10);
    EXPECT_EQ(x->maximumRelativeValue(), 10);
    EXPECT_EQ(x->objectClass().name(), "UIInterpolatingMotionEffect");

    view->addMotionEffect(x);
    view->addMotionEffect(x);  // once only
    view->addMotionEffect(nullptr);
    view->addMotionEffect(y);
    // Four calls leave two entries: the repeated x and the null add nothing, and x stays ahead of
    // y.
    EXPECT_EQ(view->motionEffects(), (std::vector<ui::MotionEffectPtr>{x, y}));
    view->removeMotionEffect(x.get());
    EXPECT_EQ(view->motionEffects(), (std::vector<ui::MotionEffectPtr>{y}));

    // Has the key path of x, yet both stay in the list below: an equal key path does not make two
    // effects duplicates.
    auto other =
        ui::InterpolatingMotionEffect::create("center.x", ui::InterpolatingMotionEffectType::TiltAlongVerticalAxis);
    // y is gone afterwards because the new list replaces the old one; the null is dropped and the
    // order of the rest is kept.
    view->setMotionEffects({other, nullptr, x});
    EXPECT_EQ(view->motionEffects(), (std::vector<ui::MotionEffectPtr>{other, x}));
    EXPECT_EQ(view->center(), ui::Point(5, 5));  // stored, never applied
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
