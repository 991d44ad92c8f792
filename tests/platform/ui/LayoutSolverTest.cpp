#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ns/Log.h"
#include "ui/LayoutSolver.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;
using S = LayoutSolver;
using R = LayoutSolver::Relation;

namespace {

// Collects log lines for the test's lifetime.
class LogCapture {
public:
    LogCapture() {
        ns::Log::setSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { ns::Log::setSink({}); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// v·1 + constant
S::Expression e(S::Variable v, double constant = 0) { return S::Expression{{{v, 1.0}}, constant}; }
// a - b + constant
S::Expression diff(S::Variable a, S::Variable b, double constant = 0) {
    return S::Expression{{{a, 1.0}, {b, -1.0}}, constant};
}

}  // namespace

TEST(LayoutSolver, RequiredUpperBoundBeatsPreferredWidth) {
    S solver;
    auto w = solver.addVariable("width");
    ASSERT_EQ(solver.addConstraint(e(w, -500), R::Equal, 999), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(w), 500);
    ASSERT_EQ(solver.addConstraint(e(w, -400), R::LessThanOrEqual, 1000), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(w), 400);
}

TEST(LayoutSolver, PriorityLevelsOrderPreferences) {
    // Each row: the two competing preferences on one variable; the higher priority wins.
    struct Case {
        double highPriority, highValue, lowPriority, lowValue;
    };
    for (const Case& c : {Case{999, 10, 998, 20}, Case{999, 30, 750, 40}, Case{750, 50, 250, 60}, Case{251, 1, 250, 2},
                          Case{50, 7, 1, 8}}) {
        S solver;
        auto x = solver.addVariable();
        // Lower one first, so the order of adding does not decide.
        ASSERT_EQ(solver.addConstraint(e(x, -c.lowValue), R::Equal, c.lowPriority), S::Result::Ok);
        ASSERT_EQ(solver.addConstraint(e(x, -c.highValue), R::Equal, c.highPriority), S::Result::Ok);
        EXPECT_DOUBLE_EQ(solver.value(x), c.highValue) << c.highPriority << " vs " << c.lowPriority;
    }
    // Levels are strict: one preference at 750 outweighs many at 250 pulling the other way.
    S solver;
    auto x = solver.addVariable();
    for (int i = 0; i < 20; ++i) solver.addConstraint(e(x, -100), R::Equal, 250);
    solver.addConstraint(e(x, -10), R::Equal, 750);
    EXPECT_DOUBLE_EQ(solver.value(x), 10);
}

TEST(LayoutSolver, ClassicInequalitiesAndWeakPreferences) {
    // x <= y, y == x + 3, x == 10 (weak), y == 10 (weak): one of the weak ones gives way.
    S solver;
    auto x = solver.addVariable("x"), y = solver.addVariable("y");
    ASSERT_EQ(solver.addConstraint(diff(x, y), R::LessThanOrEqual, 1000), S::Result::Ok);
    ASSERT_EQ(solver.addConstraint(diff(y, x, -3), R::Equal, 1000), S::Result::Ok);
    ASSERT_EQ(solver.addConstraint(e(x, -10), R::Equal, 250), S::Result::Ok);
    ASSERT_EQ(solver.addConstraint(e(y, -10), R::Equal, 250), S::Result::Ok);
    const double vx = solver.value(x), vy = solver.value(y);
    EXPECT_DOUBLE_EQ(vy - vx, 3);
    EXPECT_TRUE((vx == 10 && vy == 13) || (vx == 7 && vy == 10)) << vx << ", " << vy;
}

TEST(LayoutSolver, UnsatisfiableRequiredSetIsRefusedAndLeavesTheSolution) {
    LogCapture log;
    S solver;
    auto x = solver.addVariable("x"), y = solver.addVariable("y");
    S::Constraint keep;
    ASSERT_EQ(solver.addConstraint(e(x, -5), R::Equal, 1000, &keep), S::Result::Ok);
    ASSERT_EQ(solver.addConstraint(diff(y, x, -10), R::GreaterThanOrEqual, 1000), S::Result::Ok);
    // Each refused on its own: a direct contradiction, one through the artificial phase, one through a chain.
    S::Constraint refused;
    EXPECT_EQ(solver.addConstraint(e(x, -6), R::Equal, 1000, &refused), S::Result::UnsatisfiableRequired);
    EXPECT_FALSE(refused.isValid());
    EXPECT_EQ(solver.addConstraint(e(x, -3), R::LessThanOrEqual, 1000), S::Result::UnsatisfiableRequired);
    EXPECT_EQ(solver.addConstraint(e(y, -12), R::LessThanOrEqual, 1000), S::Result::UnsatisfiableRequired);
    EXPECT_TRUE(log.contains("refused a required constraint"));
    EXPECT_DOUBLE_EQ(solver.value(x), 5);
    EXPECT_GE(solver.value(y), 15);
    EXPECT_EQ(solver.constraintCount(), 2u);
    // The solver still works after the refusals.
    ASSERT_EQ(solver.addConstraint(e(y, -20), R::Equal, 500), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(y), 20);
    // A new constant that breaks the required set is refused too; the old one stays.
    EXPECT_EQ(solver.setConstant(keep, -30), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(x), 30);
    EXPECT_DOUBLE_EQ(solver.value(y), 40);
    S::Constraint cap;
    ASSERT_EQ(solver.addConstraint(e(y, -100), R::LessThanOrEqual, 1000, &cap), S::Result::Ok);
    EXPECT_EQ(solver.setConstant(keep, -95), S::Result::UnsatisfiableRequired);
    EXPECT_DOUBLE_EQ(solver.value(x), 30);
    EXPECT_TRUE(log.contains("refused a new constant"));
}

TEST(LayoutSolver, RemovalRestoresThePreviousSolution) {
    S solver;
    auto w = solver.addVariable();
    solver.addConstraint(e(w, -500), R::Equal, 999);
    S::Constraint cap;
    solver.addConstraint(e(w, -400), R::LessThanOrEqual, 1000, &cap);
    EXPECT_DOUBLE_EQ(solver.value(w), 400);
    EXPECT_EQ(solver.removeConstraint(cap), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(w), 500);
    EXPECT_EQ(solver.removeConstraint(cap), S::Result::UnknownConstraint);

    // Removing in another order than added, with required equalities among several variables.
    S chain;
    auto a = chain.addVariable(), b = chain.addVariable(), c = chain.addVariable();
    S::Constraint ab, bc, ca;
    chain.addConstraint(e(a, -10), R::Equal, 1000);
    chain.addConstraint(diff(b, a, -5), R::Equal, 1000, &ab);
    chain.addConstraint(diff(c, b, -5), R::Equal, 1000, &bc);
    chain.addConstraint(e(c, -100), R::Equal, 250, &ca);
    EXPECT_DOUBLE_EQ(chain.value(c), 20);
    chain.removeConstraint(ab);
    EXPECT_DOUBLE_EQ(chain.value(c), 100);
    EXPECT_DOUBLE_EQ(chain.value(b), 95);
    chain.removeConstraint(ca);
    chain.removeConstraint(bc);
    EXPECT_EQ(chain.constraintCount(), 1u);
    EXPECT_DOUBLE_EQ(chain.value(a), 10);
}

TEST(LayoutSolver, EditVariablesFollowSuggestionsWithinRequiredBounds) {
    S solver;
    auto left = solver.addVariable("left"), width = solver.addVariable("width"), right = solver.addVariable("right");
    // right = left + width, 0 <= left, right <= 320, width >= 50.
    solver.addConstraint(S::Expression{{{right, 1}, {left, -1}, {width, -1}}, 0}, R::Equal, 1000);
    solver.addConstraint(e(left), R::GreaterThanOrEqual, 1000);
    solver.addConstraint(e(right, -320), R::LessThanOrEqual, 1000);
    solver.addConstraint(e(width, -50), R::GreaterThanOrEqual, 1000);
    solver.addConstraint(e(width, -100), R::Equal, 250);
    ASSERT_EQ(solver.addEditVariable(left, 750), S::Result::Ok);
    EXPECT_EQ(solver.addEditVariable(left, 750), S::Result::DuplicateEdit);
    EXPECT_EQ(solver.addEditVariable(width, 1000), S::Result::BadPriority);
    for (double suggested : {0.0, 40.0, 220.0, 250.0, 400.0, -30.0, 100.0}) {
        ASSERT_EQ(solver.suggestValue(left, suggested), S::Result::Ok);
        const double l = solver.value(left), w = solver.value(width), r = solver.value(right);
        EXPECT_NEAR(r, l + w, 1e-9);
        EXPECT_GE(l, -1e-9);
        EXPECT_LE(r, 320 + 1e-9);
        EXPECT_GE(w, 50 - 1e-9);
        // The edit (750) wins over the preferred width (250) as far as the required bounds allow.
        EXPECT_DOUBLE_EQ(l, std::min(std::max(suggested, 0.0), 270.0)) << suggested;
        EXPECT_DOUBLE_EQ(w, std::max(50.0, std::min(100.0, 320 - l))) << suggested;
    }
    EXPECT_EQ(solver.removeEditVariable(left), S::Result::Ok);
    EXPECT_EQ(solver.suggestValue(left, 5), S::Result::UnknownVariable);
}

TEST(LayoutSolver, StaysHoldVariablesWhereTheyAre) {
    S solver;
    auto x = solver.addVariable("x"), y = solver.addVariable("y");
    solver.addConstraint(e(x, -5), R::Equal, 1);
    solver.addConstraint(e(y, -10), R::Equal, 1);
    ASSERT_EQ(solver.addStay(x, 500), S::Result::Ok);
    ASSERT_EQ(solver.addStay(y, 250), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(x), 5);
    EXPECT_DOUBLE_EQ(solver.value(y), 10);
    // x + y == 30 required: the weaker stay (y) gives way.
    S::Constraint sum;
    solver.addConstraint(S::Expression{{{x, 1}, {y, 1}}, -30}, R::Equal, 1000, &sum);
    EXPECT_DOUBLE_EQ(solver.value(x), 5);
    EXPECT_DOUBLE_EQ(solver.value(y), 25);
    // The stay follows: once the sum is gone, y stays at 25 rather than going back to 10.
    solver.removeConstraint(sum);
    EXPECT_DOUBLE_EQ(solver.value(x), 5);
    EXPECT_DOUBLE_EQ(solver.value(y), 25);
    EXPECT_EQ(solver.removeStay(y), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(y), 10);
}

TEST(LayoutSolver, RemovingAVariableDropsItsConstraints) {
    S solver;
    auto a = solver.addVariable(), b = solver.addVariable();
    solver.addConstraint(e(a, -3), R::Equal, 1000);
    solver.addConstraint(diff(b, a, -4), R::Equal, 1000);
    EXPECT_DOUBLE_EQ(solver.value(b), 7);
    EXPECT_EQ(solver.removeVariable(a), S::Result::Ok);
    EXPECT_FALSE(solver.hasVariable(a));
    EXPECT_EQ(solver.constraintCount(), 0u);
    EXPECT_EQ(solver.addConstraint(e(a, -1), R::Equal, 1000), S::Result::UnknownVariable);
    EXPECT_EQ(solver.addConstraint(e(b, -1), R::Equal, 0), S::Result::BadPriority);
    EXPECT_EQ(solver.addConstraint(e(b, -1), R::Equal, 1000), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(b), 1);
}

TEST(LayoutSolver, LongChainsSolveAndShiftIncrementally) {
    // 1000 boxes, each starting 8 after the previous one ends, heights 44 and a preferred width.
    S solver;
    std::vector<S::Variable> top, height;
    std::vector<S::Constraint> heights;
    for (int i = 0; i < 1000; ++i) {
        top.push_back(solver.addVariable());
        height.push_back(solver.addVariable());
        S::Constraint h;
        solver.addConstraint(e(height[i], -44), R::Equal, 1000, &h);
        heights.push_back(h);
        solver.addConstraint(e(height[i], -20), R::GreaterThanOrEqual, 750);
        if (i == 0)
            solver.addConstraint(e(top[0]), R::Equal, 1000);
        else
            solver.addConstraint(S::Expression{{{top[i], 1}, {top[i - 1], -1}, {height[i - 1], -1}}, -8}, R::Equal,
                                 1000);
    }
    EXPECT_DOUBLE_EQ(solver.value(top[999]), 999 * 52);
    // The first height grows: everything below moves by the difference.
    ASSERT_EQ(solver.setConstant(heights[0], -144), S::Result::Ok);
    EXPECT_DOUBLE_EQ(solver.value(top[999]), 999 * 52 + 100);
    EXPECT_DOUBLE_EQ(solver.value(top[1]), 152);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
