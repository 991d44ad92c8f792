#include "ui/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ns/Log.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutSolver.h"
#include "ui/View.h"

namespace ui {

namespace {

using Solver = LayoutSolver;
using Relation = LayoutSolver::Relation;

// Below every priority a constraint can have: where nothing else decides, a constrained view stays where it is.
constexpr double kKeepFramePriority = 0.5;

// At most one variable plus a constant: every position of the tree is the left (top) of its nearest constrained
// ancestor-or-self plus fixed offsets.
struct Lin {
    Solver::Variable var;
    double constant{0};
};

struct Node {
    View* view{nullptr};
    int parent{-1};
    bool variable{false};
    Solver::Variable left, top, width, height;
    Lin originX, originY, contentX, contentY, sizeW, sizeH;
    Point currentOrigin;  // the frame's origin before the pass, in the root's bounds coordinates
};

// One solver constraint of the problem; `source` says where it comes from (null: intrinsic sizes, targets and
// kept frames) for log lines and for comparing shapes between passes.
struct Spec {
    Solver::Expression expression;
    Relation relation{Relation::Equal};
    double priority{Solver::kRequired};
    const LayoutConstraint* source{nullptr};
    const View* view{nullptr};
    int kind{0};  // for specs without a source: what they hold
};

void addLin(Solver::Expression& e, const Lin& l, double coeff) {
    if (l.var.isValid()) e.terms.emplace_back(l.var, coeff);
    e.constant += l.constant * coeff;
}

bool sameShape(const Spec& a, const Spec& b) {
    if (a.relation != b.relation || a.priority != b.priority || a.source != b.source || a.view != b.view ||
        a.kind != b.kind || a.expression.terms.size() != b.expression.terms.size())
        return false;
    for (std::size_t i = 0; i < a.expression.terms.size(); ++i)
        if (!(a.expression.terms[i].first == b.expression.terms[i].first) ||
            a.expression.terms[i].second != b.expression.terms[i].second)
            return false;
    return true;
}

// The problem of one tree: its nodes (views in depth-first order), its specs, and the solver that holds them.
class Problem {
public:
    Problem(View& root, bool rootSizeVariable) : m_rootSizeVariable(rootSizeVariable) {
        collect(root, -1);
        m_specs.reserve(m_constraintCount + 4 * m_nodes.size() + 2);
    }

    // Makes variables and specs. Variables are created in node order, so two problems of the same tree shape
    // number them alike.
    void build(Solver& solver) {
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            Node& n = m_nodes[i];
            const Rect bounds = n.view->bounds();
            if (n.variable) {
                n.left = solver.addVariable();
                n.top = solver.addVariable();
            }
            if (n.variable || (i == 0 && m_rootSizeVariable)) {
                n.width = solver.addVariable();
                n.height = solver.addVariable();
            }
            if (i == 0) {
                n.originX = {{}, bounds.origin.x};
                n.originY = {{}, bounds.origin.y};
            } else if (n.variable) {
                n.originX = {n.left, 0};
                n.originY = {n.top, 0};
            } else {
                const Node& p = m_nodes[n.parent];
                const Rect frame = n.view->frame();
                n.originX = {p.contentX.var, p.contentX.constant + frame.origin.x};
                n.originY = {p.contentY.var, p.contentY.constant + frame.origin.y};
            }
            n.contentX = {n.originX.var, n.originX.constant - bounds.origin.x};
            n.contentY = {n.originY.var, n.originY.constant - bounds.origin.y};
            n.sizeW = n.width.isValid() ? Lin{n.width, 0} : Lin{{}, bounds.size.width};
            n.sizeH = n.height.isValid() ? Lin{n.height, 0} : Lin{{}, bounds.size.height};
        }
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            for (const auto& c : m_nodes[i].view->constraints()) addConstraintSpec(*c, static_cast<int>(i));
        for (const Node& n : m_nodes)
            if (n.variable || (&n == &m_nodes[0] && m_rootSizeVariable)) addIntrinsicSpecs(n);
    }

    // The frames the views had before the pass, kept where nothing else decides: one preference, below every
    // priority, for each variable the solver still leaves free once the other specs are in (a variable that the
    // constraints fix never becomes free again, so fully constrained trees need none of these).
    std::vector<Spec> keepFrameSpecs(const Solver& solver) const {
        std::vector<Spec> specs;
        for (std::size_t i = 1; i < m_nodes.size(); ++i) {
            const Node& n = m_nodes[i];
            if (!n.variable) continue;
            const Solver::Variable vars[] = {n.left, n.top, n.width, n.height};
            for (int k = 0; k < 4; ++k)
                if (solver.isFree(vars[k]))
                    specs.push_back({Solver::Expression{{{vars[k], 1.0}}, -currentValue(n, k + 1)}, Relation::Equal,
                                     kKeepFramePriority, nullptr, n.view, k + 1});
        }
        return specs;
    }
    // The value a keep-frame spec of that kind holds for the view now; 0 for a view not in the tree.
    double currentValue(const View* view, int kind) const {
        auto it = m_index.find(view);
        return it == m_index.end() ? 0.0 : currentValue(m_nodes[it->second], kind);
    }
    double currentValue(const Node& n, int kind) const {
        switch (kind) {
            case 1:
                return n.currentOrigin.x;
            case 2:
                return n.currentOrigin.y;
            case 3:
                return n.view->frame().size.width;
            default:
                return n.view->frame().size.height;
        }
    }
    void addTargetSpecs(Size target, LayoutPriority h, LayoutPriority v) {
        const Node& root = m_nodes[0];
        m_specs.push_back(
            {Solver::Expression{{{root.width, 1.0}}, -target.width}, Relation::Equal, h, nullptr, root.view, 10});
        m_specs.push_back(
            {Solver::Expression{{{root.height, 1.0}}, -target.height}, Relation::Equal, v, nullptr, root.view, 11});
    }

    // Puts the specs in the order they go to the solver: by priority, highest first, and within a priority those
    // with fewer variables first, otherwise in tree order and then installation order. Fixing sizes before the
    // positions that depend on them keeps the tableau sparse: a chain of views whose tops follow the previous
    // bottoms would otherwise carry every earlier height in every later row, and cost grows with the square of
    // the views. Among conflicting required constraints, the one that comes later in this order is broken.
    void order() {
        std::stable_sort(m_specs.begin(), m_specs.end(), [](const Spec& a, const Spec& b) {
            if (a.priority != b.priority) return a.priority > b.priority;
            return a.expression.terms.size() < b.expression.terms.size();
        });
    }

    const std::vector<Node>& nodes() const { return m_nodes; }
    const std::vector<Spec>& specs() const { return m_specs; }
    std::vector<Spec> takeSpecs() { return std::move(m_specs); }

    // Solver values of a position or size.
    static double value(const Solver& solver, const Lin& l) {
        return (l.var.isValid() ? solver.value(l.var) : 0.0) + l.constant;
    }

private:
    void collect(View& view, int parent) {
        const int index = static_cast<int>(m_nodes.size());
        Node n;
        n.view = &view;
        n.parent = parent;
        n.variable = parent >= 0 && !view.translatesAutoresizingMaskIntoConstraints();
        if (parent < 0) {
            n.currentOrigin = view.bounds().origin;
        } else {
            const Node& p = m_nodes[parent];
            const Rect pb = p.view->bounds(), frame = view.frame();
            n.currentOrigin = {p.currentOrigin.x - pb.origin.x + frame.origin.x,
                               p.currentOrigin.y - pb.origin.y + frame.origin.y};
        }
        m_nodes.push_back(n);
        m_index[&view] = index;
        m_constraintCount += view.constraints().size();
        for (const auto& sub : view.subviews()) collect(*sub, index);
    }

    // The attribute's value in the holder's coordinates.
    Solver::Expression attribute(const Node& item, const Node& holder, LayoutAttribute attribute) const {
        Solver::Expression e;
        const bool x = !LayoutConstraint::isVerticalAttribute(attribute);
        const Lin& origin = x ? item.originX : item.originY;
        const Lin& content = x ? holder.contentX : holder.contentY;
        const Lin& size = x ? item.sizeW : item.sizeH;
        switch (LayoutConstraint::resolved(attribute)) {
            case LayoutAttribute::Width:
            case LayoutAttribute::Height:
                addLin(e, size, 1);
                return e;
            case LayoutAttribute::Right:
            case LayoutAttribute::Bottom:
                addLin(e, size, 1);
                break;
            case LayoutAttribute::CenterX:
            case LayoutAttribute::CenterY:
                addLin(e, size, 0.5);
                break;
            default:
                break;
        }
        addLin(e, origin, 1);
        addLin(e, content, -1);
        return e;
    }

    void addConstraintSpec(const LayoutConstraint& c, int holderIndex) {
        const Node& holder = m_nodes[holderIndex];
        auto first = c.firstItem();
        auto second = c.secondItem();
        const bool hasSecond = c.secondAttribute() != LayoutAttribute::NotAnAttribute;
        const Node* a = item(first.get(), holder);
        const Node* b = hasSecond ? item(second.get(), holder) : nullptr;
        if (!a || (hasSecond && !b)) {
            ns::NSLog("The view hierarchy is not prepared for the constraint: " + c.description());
            return;
        }
        Spec spec;
        spec.expression = attribute(*a, holder, c.firstAttribute());
        if (hasSecond) {
            const Solver::Expression rhs = attribute(*b, holder, c.secondAttribute());
            for (const auto& term : rhs.terms)
                spec.expression.terms.emplace_back(term.first, -term.second * c.multiplier());
            spec.expression.constant -= rhs.constant * c.multiplier();
        }
        spec.expression.constant -= c.constant();
        spec.relation = static_cast<Relation>(static_cast<int>(c.relation()));
        spec.priority = c.priority();
        spec.source = &c;
        m_specs.push_back(std::move(spec));
    }
    // The node of a constraint item: in the tree, and the holder or below it.
    const Node* item(const View* view, const Node& holder) const {
        if (!view) return nullptr;
        auto it = m_index.find(view);
        if (it == m_index.end() || !view->isDescendantOfView(holder.view)) return nullptr;
        return &m_nodes[it->second];
    }

    void addIntrinsicSpecs(const Node& n) {
        const Size size = n.view->intrinsicContentSize();
        auto add = [&](Solver::Variable v, double value, LayoutConstraintAxis axis, int kind) {
            if (value < 0) return;  // no intrinsic metric along this axis
            const double hugging = n.view->contentHuggingPriority(axis);
            const double resistance = n.view->contentCompressionResistancePriority(axis);
            m_specs.push_back(
                {Solver::Expression{{{v, 1.0}}, -value}, Relation::LessThanOrEqual, hugging, nullptr, n.view, kind});
            m_specs.push_back({Solver::Expression{{{v, 1.0}}, -value}, Relation::GreaterThanOrEqual, resistance,
                               nullptr, n.view, kind + 1});
        };
        add(n.width, size.width, LayoutConstraintAxis::Horizontal, 20);
        add(n.height, size.height, LayoutConstraintAxis::Vertical, 22);
    }

    bool m_rootSizeVariable{false};
    std::vector<Node> m_nodes;
    std::unordered_map<const View*, int> m_index;
    std::vector<Spec> m_specs;
    std::size_t m_constraintCount{0};
};

std::string describe(const Spec& spec) {
    if (spec.source) return spec.source->description();
    const char* what = spec.kind >= 20 ? "intrinsic content size" : (spec.kind >= 10 ? "fitting size" : "frame");
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "<%s of %s:%p>", what,
                  spec.view ? spec.view->objectClass().name().c_str() : "?", static_cast<const void*>(spec.view));
    return buffer;
}

void logBroken(const Spec& spec) {
    ns::NSLog("Unable to simultaneously satisfy constraints. Will attempt to recover by breaking constraint " +
              describe(spec));
}

// Adds every spec; answers the handles (invalid for the broken ones).
std::vector<Solver::Constraint> addAll(Solver& solver, const std::vector<Spec>& specs) {
    std::vector<Solver::Constraint> handles(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const Spec& s = specs[i];
        if (solver.addConstraint(s.expression, s.relation, s.priority, &handles[i]) != Solver::Result::Ok) logBroken(s);
    }
    return handles;
}

// What a root keeps between passes.
struct State {
    std::weak_ptr<ns::Object> root;
    std::vector<const View*> variableViews;
    std::vector<Spec> specs;
    std::vector<Solver::Constraint> handles;
    std::vector<Spec> keeps;
    std::vector<Solver::Constraint> keepHandles;
    std::unique_ptr<Solver> solver;
};

std::unordered_map<const View*, State>& states() {
    static std::unordered_map<const View*, State> map;
    return map;
}

unsigned long& rebuilds() {
    static unsigned long count = 0;
    return count;
}

// Brings the kept solver to the new specs by changing constants; false when the shapes differ.
bool updateInPlace(State& state, const std::vector<const View*>& variableViews, std::vector<Spec>& specs) {
    if (!state.solver || state.variableViews != variableViews || state.specs.size() != specs.size()) return false;
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!sameShape(state.specs[i], specs[i])) return false;
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!state.handles[i].isValid() && state.specs[i].expression.constant != specs[i].expression.constant)
            return false;  // a broken constraint changed: it may fit now
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (state.specs[i].expression.constant == specs[i].expression.constant || !state.handles[i].isValid()) continue;
        if (state.solver->setConstant(state.handles[i], specs[i].expression.constant) != Solver::Result::Ok) {
            logBroken(specs[i]);
            state.solver->removeConstraint(state.handles[i]);
            state.handles[i] = {};
        }
    }
    state.specs = std::move(specs);
    return true;
}

// The keep-frame specs follow the frames as they are now (a frame set by code since the last pass is kept).
void updateKeeps(State& state, const Problem& problem) {
    for (std::size_t i = 0; i < state.keeps.size(); ++i) {
        Spec& keep = state.keeps[i];
        const double constant = -problem.currentValue(keep.view, keep.kind);
        if (constant == keep.expression.constant || !state.keepHandles[i].isValid()) continue;
        keep.expression.constant = constant;
        state.solver->setConstant(state.keepHandles[i], constant);
    }
}

void setFrames(const Problem& problem, const Solver& solver) {
    const auto& nodes = problem.nodes();
    for (const Node& n : nodes) {
        if (!n.variable) continue;
        const Node& p = nodes[n.parent];
        const Rect frame(solver.value(n.left) - Problem::value(solver, p.contentX),
                         solver.value(n.top) - Problem::value(solver, p.contentY), solver.value(n.width),
                         solver.value(n.height));
        const Rect current = n.view->frame();
        auto same = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
        if (!same(frame.origin.x, current.origin.x) || !same(frame.origin.y, current.origin.y) ||
            !same(frame.size.width, current.size.width) || !same(frame.size.height, current.size.height))
            n.view->setFrame(frame);
    }
}

}  // namespace

void LayoutEngine::apply(View& root) {
    Problem problem(root, false);
    bool anyVariable = false;
    for (const Node& n : problem.nodes()) anyVariable = anyVariable || n.variable;
    auto& map = states();
    for (auto it = map.begin(); it != map.end();) it = it->second.root.expired() ? map.erase(it) : std::next(it);
    if (!anyVariable) {
        map.erase(&root);
        // Still check the constraints against the fixed frames? Nothing can move: nothing to do.
        return;
    }
    State& state = map[&root];
    if (state.root.lock().get() != &root) state = State{};
    state.root = root.weak_from_this();

    // Variables come first, in node order, so the kept solver's variables match a fresh build's.
    auto solver = std::make_unique<Solver>();
    problem.build(*solver);
    problem.order();
    std::vector<const View*> variableViews;
    for (const Node& n : problem.nodes())
        if (n.variable) variableViews.push_back(n.view);

    std::vector<Spec> specs = problem.takeSpecs();
    if (updateInPlace(state, variableViews, specs)) {
        updateKeeps(state, problem);
        setFrames(problem, *state.solver);
        return;
    }
    ++rebuilds();
    state.handles = addAll(*solver, specs);
    state.specs = std::move(specs);
    state.keeps = problem.keepFrameSpecs(*solver);
    state.keepHandles = addAll(*solver, state.keeps);
    state.variableViews = std::move(variableViews);
    state.solver = std::move(solver);
    setFrames(problem, *state.solver);
}

Size LayoutEngine::systemLayoutSizeFittingSize(View& view, Size targetSize, LayoutPriority horizontalFittingPriority,
                                               LayoutPriority verticalFittingPriority) {
    Problem problem(view, true);
    Solver solver;
    problem.build(solver);
    problem.addTargetSpecs(targetSize, horizontalFittingPriority, verticalFittingPriority);
    problem.order();
    addAll(solver, problem.specs());
    addAll(solver, problem.keepFrameSpecs(solver));
    const Node& root = problem.nodes()[0];
    return Size{solver.value(root.width), solver.value(root.height)};
}

unsigned long LayoutEngine::rebuildCount() { return rebuilds(); }

}  // namespace ui
