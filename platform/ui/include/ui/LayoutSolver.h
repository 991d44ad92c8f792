// LayoutSolver: an incremental linear-constraint solver with priorities, the engine under layout constraints.
//
// It keeps a simplex tableau over double variables (the Cassowary method): every constraint is a linear
// expression compared with 0 (`expression <= 0`, `== 0`, `>= 0`) at a priority. Priority 1000 is required: a
// required constraint that cannot hold together with the required ones already there is refused (Result
// UnsatisfiableRequired, one log line) and leaves the solver as it was. Lower priorities are preferences: each has
// error variables in the objective, and the objective is lexicographic by priority level, so a preference at a
// higher priority always wins over any number at lower ones (1000 beats 999, 999 beats 750, ...); preferences of
// one level are traded against each other by the size of their errors.
//
// Use:
//     LayoutSolver solver;
//     auto w = solver.addVariable();
//     solver.addConstraint(LayoutSolver::Expression{{{w, 1}}, -400}, LayoutSolver::Relation::LessThanOrEqual, 1000);
//     solver.addConstraint(LayoutSolver::Expression{{{w, 1}}, -500}, LayoutSolver::Relation::Equal, 999);
//     solver.value(w);  // 400
//
// The solution is kept up to date after every change (adding or removing a constraint re-optimises; a new
// constant or a suggested value of an edit variable re-solves with the dual simplex from the previous solution,
// which is cheap), so value() is a look-up. Edit variables hold a variable near suggested values at a priority;
// stays hold a variable where it is, at a priority, and follow it after every change.
//
// Ownership and threads: a plain value-like object owned by its user (not copyable); not thread-safe, one thread
// at a time (layout uses it from the main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class LayoutSolver {
public:
    // A variable of this solver; only meaningful with the solver that made it.
    struct Variable {
        std::uint32_t id{0};
        bool isValid() const { return id != 0; }
        friend bool operator==(Variable a, Variable b) { return a.id == b.id; }
    };
    // A constraint of this solver.
    struct Constraint {
        std::uint32_t id{0};
        bool isValid() const { return id != 0; }
        friend bool operator==(Constraint a, Constraint b) { return a.id == b.id; }
    };
    // Σ coefficient·variable + constant. A variable may appear more than once (its coefficients add up).
    struct Expression {
        std::vector<std::pair<Variable, double>> terms;
        double constant{0};
    };
    enum class Relation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };
    enum class Result {
        Ok,
        UnsatisfiableRequired,  // a required constraint (or a new constant of one) conflicts with the required set
        UnknownVariable,
        UnknownConstraint,
        DuplicateEdit,   // the variable already is an edit variable (or a stay)
        BadPriority,     // not a number above 0, or an edit/stay at the required priority
        InternalFailure  // the tableau could not be brought to a solution (never expected; logged)
    };

    static constexpr double kRequired = 1000;

    LayoutSolver();
    ~LayoutSolver();
    LayoutSolver(const LayoutSolver&) = delete;
    LayoutSolver& operator=(const LayoutSolver&) = delete;

    // A new variable, value 0 until constraints say otherwise. The name only appears in log lines.
    Variable addVariable(std::string name = {});
    // Removes the variable with every constraint, edit and stay that uses it. UnknownVariable when not there.
    Result removeVariable(Variable v);
    bool hasVariable(Variable v) const;

    // Adds `expression relation 0` at the priority (above 0; 1000 and more is required). The handle is written to
    // *out (when given) on success only. UnsatisfiableRequired leaves the solver unchanged and logs one line.
    Result addConstraint(const Expression& expression, Relation relation, double priority, Constraint* out = nullptr);
    // Removes the constraint; the solution moves to the best one without it.
    Result removeConstraint(Constraint c);
    bool hasConstraint(Constraint c) const;
    // Changes the constant of the constraint's expression without rebuilding (a dual simplex step from the
    // current solution). A new constant that would make the required set unsatisfiable is refused (logged) and
    // the old constant stays.
    Result setConstant(Constraint c, double constant);

    // Edit variables: `v == suggested value` at the priority (below required); the value starts at v's current
    // value. suggestValue moves it and re-solves incrementally.
    Result addEditVariable(Variable v, double priority);
    Result removeEditVariable(Variable v);
    bool hasEditVariable(Variable v) const;
    Result suggestValue(Variable v, double value);

    // A stay keeps v at its current value at the priority (below required); after every change of the solver the
    // stay follows the variable to where the solution put it.
    Result addStay(Variable v, double priority);
    Result removeStay(Variable v);

    // Whether the current constraints leave the variable free: it is a parameter of the solution (it reads 0) rather
    // than fixed by them. A variable that the constraints fix stays fixed while constraints are only added or
    // their constants changed. False for an unknown variable.
    bool isFree(Variable v) const;

    // The variable's value in the current solution; 0 for an unknown variable.
    double value(Variable v) const;

    // Whether required equalities added from now on carry their marker from the start (false by default). A
    // marker keeps a constraint's column in the tableau, so that a new constant or a removal is a step from the
    // current solution; but along a chain of equalities (each view below the previous one) every marker reaches
    // every row further down, and the tableau grows with the square of the chain. Without markers, the first new
    // constant or the removal of such a constraint builds the tableau again (linear), which marks that one
    // constraint from then on. The layout engine turns this on for problems small enough that the square does
    // not matter.
    void setTracksRequiredEqualities(bool track);
    bool tracksRequiredEqualities() const;

    // Counts, for tests and benchmarks.
    std::size_t variableCount() const;
    std::size_t constraintCount() const;
    // The number of times the tableau was built again from the constraints (a removal or new constant of an
    // unmarked required equality).
    unsigned long rebuildCount() const;

    // Drops everything (variables, constraints, edits); the tracking setting stays.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
