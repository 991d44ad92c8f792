#include "ui/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ns/Log.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutSolver.h"
#include "ui/View.h"

namespace ui {

namespace {

using Solver = LayoutSolver;
using Relation = LayoutSolver::Relation;

// Below every priority a constraint can have: where nothing else decides, a constrained view stays where it is.
constexpr double kKeepFramePriority = 0.5;

// At most one variable plus a constant: every position of a problem is the left (top) of its nearest constrained
// ancestor-or-self plus fixed offsets.
struct Lin {
    Solver::Variable var;
    double constant{0};
};

Lin plus(Lin l, double c) { return {l.var, l.constant + c}; }

enum class NodeKind {
    Root,      // the boundary (fixed size, or variable when fitting)
    Variable,  // a constrained view
    Fixed,     // a view framed by code that a constraint reads (or reaches into)
    Guide,     // a guide made by the program: solved like a constrained view
    Inset,     // the safe-area or margins guide: its owner inset, fixed
};

struct Node {
    View* view{nullptr};
    LayoutGuide* guide{nullptr};
    int parent{-1};  // the superview's node, or the owning view's for a guide
    NodeKind kind{NodeKind::Root};
    Solver::Variable left, top, width, height;
    Lin originX, originY, sizeW, sizeH;
    Point currentOrigin;  // the frame's origin before the pass, from the boundary's corner
    Size currentSize;
    Size intrinsic{-1, -1};  // a constrained view's intrinsic size as the specs hold it
    bool expanded{true};     // a fixed node: whether its constrained views are in the problem
    bool hasVariables() const { return kind == NodeKind::Variable || kind == NodeKind::Guide; }
};

// One solver constraint of the problem; `source` says where it comes from (null: intrinsic sizes, targets and
// kept frames) for log lines and for comparing shapes between passes.
struct Spec {
    Solver::Expression expression;
    Relation relation{Relation::Equal};
    double priority{Solver::kRequired};
    const LayoutConstraint* source{nullptr};
    const void* item{nullptr};
    int kind{0};  // for specs without a source: what they hold
};

void addLin(Solver::Expression& e, const Lin& l, double coeff) {
    if (l.var.isValid()) e.terms.emplace_back(l.var, coeff);
    e.constant += l.constant * coeff;
}

bool sameShape(const Spec& a, const Spec& b) {
    if (a.relation != b.relation || a.priority != b.priority || a.source != b.source || a.item != b.item ||
        a.kind != b.kind || a.expression.terms.size() != b.expression.terms.size())
        return false;
    for (std::size_t i = 0; i < a.expression.terms.size(); ++i)
        if (!(a.expression.terms[i].first == b.expression.terms[i].first) ||
            a.expression.terms[i].second != b.expression.terms[i].second)
            return false;
    return true;
}

bool settingFrames = false;

// A boundary's own flag: not a boundary while an ancestor's problem takes it in.
bool frameSetByCode(const View& v) { return v.translatesAutoresizingMaskIntoConstraints() || !v.superview(); }

}  // namespace

// The problem of one boundary: its nodes (the boundary, then its constrained views and guides depth first, then
// views framed by code that constraints read), its specs, and the boundaries it took in.
class LayoutProblem {
public:
    LayoutProblem(View& root, bool rootSizeVariable) : m_rootSizeVariable(rootSizeVariable) {
        Node n;
        n.view = &root;
        n.kind = NodeKind::Root;
        n.currentSize = root.bounds().size;
        add(n);
        addRegion(0);
    }

    // Makes variables and specs. Variables are created in node order, so two problems of the same shape number
    // them alike.
    void build(Solver& solver) {
        // The constraints may take in more nodes (fixed views, boundaries reached into) before variables exist.
        std::vector<std::pair<const LayoutConstraint*, int>> constraints;
        for (std::size_t h = 0; h < m_holders.size(); ++h) {
            const int holder = m_holders[h];
            for (const auto& c : m_nodes[holder].view->constraints()) {
                resolveItems(*c, holder);
                constraints.emplace_back(c.get(), holder);
            }
        }
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            Node& n = m_nodes[i];
            if (n.hasVariables()) {
                n.left = solver.addVariable();
                n.top = solver.addVariable();
            }
            if (n.hasVariables() || (i == 0 && m_rootSizeVariable)) {
                n.width = solver.addVariable();
                n.height = solver.addVariable();
            }
            switch (n.kind) {
                case NodeKind::Root:
                    n.originX = {{}, 0};
                    n.originY = {{}, 0};
                    break;
                case NodeKind::Variable:
                case NodeKind::Guide:
                    n.originX = {n.left, 0};
                    n.originY = {n.top, 0};
                    break;
                case NodeKind::Fixed: {
                    const Node& p = m_nodes[n.parent];
                    const Rect frame = n.view->frame();
                    n.originX = plus(p.originX, frame.origin.x);
                    n.originY = plus(p.originY, frame.origin.y);
                    break;
                }
                case NodeKind::Inset: {
                    const Node& p = m_nodes[n.parent];
                    const EdgeInsets insets = n.guide->fixedInsets();
                    m_insets.push_back(insets);
                    n.guide->m_readInsets = insets;
                    n.guide->m_insetsRead = true;
                    n.originX = plus(p.originX, insets.left);
                    n.originY = plus(p.originY, insets.top);
                    n.sizeW = plus(p.sizeW, -insets.left - insets.right);
                    n.sizeH = plus(p.sizeH, -insets.top - insets.bottom);
                    continue;
                }
            }
            n.sizeW = n.width.isValid() ? Lin{n.width, 0} : Lin{{}, n.currentSize.width};
            n.sizeH = n.height.isValid() ? Lin{n.height, 0} : Lin{{}, n.currentSize.height};
        }
        for (const auto& [c, holder] : constraints) addConstraintSpec(*c, holder);
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i].kind == NodeKind::Variable || (i == 0 && m_rootSizeVariable)) addIntrinsicSpecs(m_nodes[i]);
    }

    // The frames the views had before the pass, kept where nothing else decides: one preference, below every
    // priority, for each variable the solver still leaves free once the other specs are in (a variable that the
    // constraints fix never becomes free again, so fully constrained problems need none of these).
    std::vector<Spec> keepFrameSpecs(const Solver& solver) const {
        std::vector<Spec> specs;
        for (const Node& n : m_nodes) {
            if (!n.hasVariables()) continue;
            const Solver::Variable vars[] = {n.left, n.top, n.width, n.height};
            for (int k = 0; k < 4; ++k)
                if (solver.isFree(vars[k]))
                    specs.push_back({Solver::Expression{{{vars[k], 1.0}}, -currentValue(n, k + 1)}, Relation::Equal,
                                     kKeepFramePriority, nullptr, itemOf(n), k + 1});
        }
        return specs;
    }
    // The value a keep-frame spec of that kind holds for the item now; 0 for an item not in the problem.
    double currentValue(const void* item, int kind) const {
        auto it = m_index.find(item);
        return it == m_index.end() ? 0.0 : currentValue(m_nodes[it->second], kind);
    }
    static double currentValue(const Node& n, int kind) {
        switch (kind) {
            case 1:
                return n.currentOrigin.x;
            case 2:
                return n.currentOrigin.y;
            case 3:
                return n.currentSize.width;
            default:
                return n.currentSize.height;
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
    const std::vector<View*>& absorbed() const { return m_absorbed; }
    const std::vector<EdgeInsets>& insets() const { return m_insets; }
    // The items of the nodes with variables, in order: equal lists mean equally numbered variables.
    std::vector<const void*> signature() const {
        std::vector<const void*> out;
        for (const Node& n : m_nodes)
            if (n.hasVariables() || n.kind == NodeKind::Fixed) out.push_back(itemOf(n));
        return out;
    }
    std::size_t variableCount() const {
        std::size_t count = 0;
        for (const Node& n : m_nodes) count += n.hasVariables() ? 4 : 0;
        return count;
    }

    // The private parts of views and guides that the engine keeps.
    static std::shared_ptr<void>& problemSlot(View& v) { return v.m_layoutProblem; }
    static bool& absorbedFlag(View& v) { return v.m_layoutAbsorbed; }
    static Rect& solvedFrame(LayoutGuide& g) { return g.m_solvedFrame; }

    // Solver values of a position or size.
    static double value(const Solver& solver, const Lin& l) {
        return (l.var.isValid() ? solver.value(l.var) : 0.0) + l.constant;
    }
    static const void* itemOf(const Node& n) {
        return n.guide ? static_cast<const void*>(n.guide) : static_cast<const void*>(n.view);
    }

private:
    int add(Node n) {
        const int index = static_cast<int>(m_nodes.size());
        if (n.parent >= 0) {
            const Node& p = m_nodes[n.parent];
            if (n.guide) {
                const Rect frame = n.guide->layoutFrame();
                n.currentOrigin = {p.currentOrigin.x + frame.origin.x, p.currentOrigin.y + frame.origin.y};
                n.currentSize = frame.size;
            } else {
                const Rect frame = n.view->frame();
                n.currentOrigin = {p.currentOrigin.x + frame.origin.x, p.currentOrigin.y + frame.origin.y};
                n.currentSize = frame.size;
            }
        }
        m_index[itemOf(n)] = index;
        m_nodes.push_back(n);
        return index;
    }

    // The constrained views below the node (down to the boundaries), the guides of those views, and the node's
    // own guides; their constraints are read later.
    void addRegion(int index) {
        View* view = m_nodes[index].view;
        m_holders.push_back(index);
        addGuides(index);
        for (const auto& sub : view->subviews()) {
            if (sub->translatesAutoresizingMaskIntoConstraints()) continue;
            Node n;
            n.view = sub.get();
            n.parent = index;
            n.kind = NodeKind::Variable;
            addRegion(add(n));
        }
    }
    void addGuides(int index) {
        View* view = m_nodes[index].view;
        auto addGuide = [&](LayoutGuide* guide) {
            Node n;
            n.guide = guide;
            n.parent = index;
            n.kind = guide->kind() == LayoutGuide::Kind::Constrained ? NodeKind::Guide : NodeKind::Inset;
            add(n);
        };
        for (const auto& g : view->layoutGuides()) addGuide(g.get());
        if (view->m_safeAreaGuide) addGuide(view->m_safeAreaGuide.get());
        if (view->m_marginsGuide) addGuide(view->m_marginsGuide.get());
    }

    // Brings the views of the constraint into the problem: a view framed by code becomes a fixed node; a view
    // below one (a constraint reaching across a boundary) takes that boundary in with its region.
    void resolveItems(const LayoutConstraint& c, int holder) {
        for (const auto& view : {c.firstView(), c.secondView()}) {
            if (!view || !view->isDescendantOfView(m_nodes[holder].view)) continue;
            for (int guard = 0; guard < 64 && !m_index.count(view.get()); ++guard) {
                // The highest view on the way up that is not in the problem yet, and its node's parent.
                View* below = view.get();
                View* up = below->superview().get();
                while (up && !m_index.count(up)) {
                    below = up;
                    up = up->superview().get();
                }
                if (!up) break;
                const int parent = m_index.at(up);
                if (!m_nodes[parent].expanded) {
                    takeIn(parent);
                    continue;
                }
                Node n;
                n.view = below;
                n.parent = parent;
                n.kind = NodeKind::Fixed;
                n.expanded = false;
                below->m_layoutReferenced = true;
                add(n);
            }
        }
    }
    // A fixed node whose inside a constraint reaches into: its constrained views join this problem.
    void takeIn(int index) {
        View* view = m_nodes[index].view;
        m_nodes[index].expanded = true;
        if (!m_rootSizeVariable) view->m_layoutAbsorbed = true;  // fitting takes nothing in for good
        m_absorbed.push_back(view);
        addRegion(index);
    }

    // The attribute's value in the holder's coordinates.
    Solver::Expression attribute(const Node& item, const Node& holder, LayoutAttribute attribute) const {
        Solver::Expression e;
        const bool x = !LayoutConstraint::isVerticalAttribute(attribute);
        const Lin& origin = x ? item.originX : item.originY;
        const Lin& holderOrigin = x ? holder.originX : holder.originY;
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
        addLin(e, holderOrigin, -1);
        return e;
    }

    void addConstraintSpec(const LayoutConstraint& c, int holderIndex) {
        const Node& holder = m_nodes[holderIndex];
        const bool hasSecond = c.secondAttribute() != LayoutAttribute::NotAnAttribute;
        const Node* a = item(c.firstItem().get(), c.firstGuide().get(), holder);
        const Node* b = hasSecond ? item(c.secondItem().get(), c.secondGuide().get(), holder) : nullptr;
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
    // The node of a constraint item: in the problem, and the holder or below it (a guide: owned there).
    const Node* item(const View* view, const LayoutGuide* guide, const Node& holder) const {
        const void* key = guide ? static_cast<const void*>(guide) : static_cast<const void*>(view);
        if (!key) return nullptr;
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        const Node& n = m_nodes[it->second];
        const View* inTree = guide ? m_nodes[n.parent].view : view;
        if (!inTree->isDescendantOfView(holder.view)) return nullptr;
        return &n;
    }

    void addIntrinsicSpecs(Node& n) {
        const Size size = n.view->intrinsicContentSize();
        n.intrinsic = size;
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
    std::unordered_map<const void*, int> m_index;
    std::vector<int> m_holders;
    std::vector<Spec> m_specs;
    std::vector<View*> m_absorbed;
    std::vector<EdgeInsets> m_insets;
};

namespace {

std::string describe(const Spec& spec) {
    if (spec.source) return spec.source->description();
    const char* what = spec.kind >= 20 ? "intrinsic content size" : (spec.kind >= 10 ? "fitting size" : "frame");
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "<%s of %p>", what, spec.item);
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

// The counts the engine answers for tests and benchmarks.
struct Counts {
    unsigned long rebuilds{0};        // problems built from scratch
    unsigned long solverRebuilds{0};  // solver tables rebuilt inside kept problems
    unsigned long builtVariables{0};  // variables of the problems built
    unsigned long visits{0};          // views a layout pass visited
    unsigned long solves{0};          // problems solved
};
Counts& counts() {
    static Counts c;
    return c;
}

}  // namespace

// What a boundary keeps between passes (View::m_layoutProblem).
struct LayoutProblemState {
    bool dirty{true};
    Size size{-1, -1};
    std::vector<EdgeInsets> insets;
    std::vector<std::weak_ptr<LayoutGuide>> insetGuides;
    std::vector<const void*> signature;
    std::vector<Spec> specs;
    std::vector<Solver::Constraint> handles;
    std::vector<Spec> keeps;
    std::vector<Solver::Constraint> keepHandles;
    std::vector<std::weak_ptr<View>> absorbed;
    std::unique_ptr<Solver> solver;
};

namespace {

LayoutProblemState* stateOf(View& v) { return static_cast<LayoutProblemState*>(LayoutProblem::problemSlot(v).get()); }

// Brings the kept solver to the new specs by changing constants; false when the shapes differ.
bool updateInPlace(LayoutProblemState& state, const std::vector<const void*>& signature, std::vector<Spec>& specs) {
    if (!state.solver || state.signature != signature || state.specs.size() != specs.size()) return false;
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!sameShape(state.specs[i], specs[i])) return false;
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!state.handles[i].isValid() && state.specs[i].expression.constant != specs[i].expression.constant)
            return false;  // a broken constraint changed: it may fit now
    const unsigned long before = state.solver->rebuildCount();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        if (state.specs[i].expression.constant == specs[i].expression.constant || !state.handles[i].isValid()) continue;
        if (state.solver->setConstant(state.handles[i], specs[i].expression.constant) != Solver::Result::Ok) {
            logBroken(specs[i]);
            state.solver->removeConstraint(state.handles[i]);
            state.handles[i] = {};
        }
    }
    counts().solverRebuilds += state.solver->rebuildCount() - before;
    state.specs = std::move(specs);
    return true;
}

// Whether a view the solution resized now answers another intrinsic size (a label of several lines at its new
// width), so that the problem must be solved again.
bool intrinsicSizesMoved(const LayoutProblem& problem, const std::vector<int>& resized) {
    for (int i : resized) {
        const Node& n = problem.nodes()[i];
        if (n.kind == NodeKind::Variable && n.view->intrinsicContentSize() != n.intrinsic) return true;
    }
    return false;
}

// The keep-frame specs follow the frames as they are now (a frame set by code since the last pass is kept).
void updateKeeps(LayoutProblemState& state, const LayoutProblem& problem) {
    for (std::size_t i = 0; i < state.keeps.size(); ++i) {
        Spec& keep = state.keeps[i];
        const double constant = -problem.currentValue(keep.item, keep.kind);
        if (constant == keep.expression.constant || !state.keepHandles[i].isValid()) continue;
        keep.expression.constant = constant;
        state.solver->setConstant(state.keepHandles[i], constant);
    }
}

// Sets the frames of the solution; answers the nodes whose size changed.
std::vector<int> setFrames(const LayoutProblem& problem, const Solver& solver) {
    std::vector<int> resized;
    const auto& nodes = problem.nodes();
    settingFrames = true;
    auto same = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    for (const Node& n : nodes) {
        if (!n.hasVariables()) continue;
        const Node& p = nodes[n.parent];
        const Rect frame(solver.value(n.left) - LayoutProblem::value(solver, p.originX),
                         solver.value(n.top) - LayoutProblem::value(solver, p.originY), solver.value(n.width),
                         solver.value(n.height));
        if (n.guide) {
            LayoutProblem::solvedFrame(*n.guide) = frame;
            continue;
        }
        const Rect current = n.view->frame();
        const bool sizeChanged =
            !same(frame.size.width, current.size.width) || !same(frame.size.height, current.size.height);
        if (sizeChanged) resized.push_back(static_cast<int>(&n - nodes.data()));
        if (sizeChanged || !same(frame.origin.x, current.origin.x) || !same(frame.origin.y, current.origin.y))
            n.view->setFrame(frame);
    }
    settingFrames = false;
    return resized;
}

// The boundary whose problem holds the constraints installed on `view`, its guides and (when it is constrained)
// its frame.
View* problemOwner(View& view) {
    for (View* v = &view; v; v = v->superview().get())
        if (LayoutEngine::isLayoutBoundary(*v)) return v;
    return nullptr;
}

void markProblem(View& view) {
    View* owner = problemOwner(view);
    if (!owner) return;
    if (auto* state = stateOf(*owner)) state->dirty = true;
    owner->setNeedsLayout();
}

// Lets the boundaries a problem took in before stand on their own again (their problems are built at their next
// layout pass), unless the new problem takes them in again.
void releaseAbsorbed(LayoutProblemState& state, const std::vector<View*>& keep) {
    for (const auto& weak : state.absorbed) {
        auto view = weak.lock();
        if (!view || std::find(keep.begin(), keep.end(), view.get()) != keep.end()) continue;
        LayoutProblem::absorbedFlag(*view) = false;
        view->setNeedsLayout();
    }
    state.absorbed.clear();
    for (View* v : keep) {
        state.absorbed.push_back(std::static_pointer_cast<View>(v->shared_from_this()));
        LayoutProblem::problemSlot(*v).reset();  // its own problem, if it had one, is this one's part now
    }
}

bool insetsChanged(const LayoutProblemState& state) {
    for (std::size_t i = 0; i < state.insetGuides.size(); ++i) {
        auto guide = state.insetGuides[i].lock();
        if (!guide || !(guide->fixedInsets() == state.insets[i])) return true;
    }
    return false;
}

}  // namespace

bool LayoutEngine::isLayoutBoundary(const View& view) { return frameSetByCode(view) && !view.m_layoutAbsorbed; }

namespace {

// Brings the boundary's problem up to date and sets the frames; answers whether a resized view's intrinsic size
// moved with its new size, so that the problem must be solved once more.
bool solve(View& root, LayoutProblemState* state) {
    ++counts().solves;
    state->dirty = false;
    state->size = root.bounds().size;

    LayoutProblem problem(root, false);
    // Variables come first, in node order, so the kept solver's variables match a fresh build's.
    auto solver = std::make_unique<Solver>();
    problem.build(*solver);
    problem.order();
    releaseAbsorbed(*state, problem.absorbed());
    state->insets = problem.insets();
    state->insetGuides.clear();
    for (const Node& n : problem.nodes())
        if (n.kind == NodeKind::Inset)
            state->insetGuides.push_back(std::static_pointer_cast<LayoutGuide>(n.guide->shared_from_this()));

    std::vector<const void*> signature = problem.signature();
    std::vector<Spec> specs = problem.takeSpecs();
    if (specs.empty() && problem.variableCount() == 0) {
        state->solver.reset();
        state->specs.clear();
        state->signature.clear();
        return false;
    }
    if (updateInPlace(*state, signature, specs)) {
        updateKeeps(*state, problem);
        return intrinsicSizesMoved(problem, setFrames(problem, *state->solver));
    }
    ++counts().rebuilds;
    counts().builtVariables += solver->variableCount();
    solver->setTracksRequiredEqualities(problem.variableCount() <= kTrackedProblemVariables);
    state->handles = addAll(*solver, specs);
    state->specs = std::move(specs);
    state->keeps = problem.keepFrameSpecs(*solver);
    state->keepHandles = addAll(*solver, state->keeps);
    state->signature = std::move(signature);
    state->solver = std::move(solver);
    return intrinsicSizesMoved(problem, setFrames(problem, *state->solver));
}

// How many times a pass solves one problem at most while intrinsic sizes follow the sizes solved.
constexpr int kIntrinsicRounds = 3;

}  // namespace

void LayoutEngine::apply(View& root) {
    if (!isLayoutBoundary(root)) return;
    auto* state = stateOf(root);
    if (state && !state->dirty && state->size == root.bounds().size && !insetsChanged(*state)) return;
    if (!state) {
        LayoutProblem::problemSlot(root) = std::make_shared<LayoutProblemState>();
        state = stateOf(root);
    }
    for (int round = 0; round < kIntrinsicRounds && solve(root, state); ++round) {
    }
}

namespace {
std::uint64_t g_constraintChanges = 0;
}  // namespace

void LayoutEngine::constraintsChanged(View& view) {
    ++g_constraintChanges;
    markProblem(view);
}

std::uint64_t LayoutEngine::constraintChangeCount() { return g_constraintChanges; }

void LayoutEngine::frameChanged(View& view) {
    if (settingFrames) return;
    // A constrained view framed by code keeps that frame where its constraints leave it open.
    if (!view.translatesAutoresizingMaskIntoConstraints() && view.superview()) markProblem(view);
    if (view.m_layoutReferenced)
        if (auto parent = view.superview()) markProblem(*parent);
}

bool LayoutEngine::isSettingFrames() { return settingFrames; }

namespace {
std::vector<std::weak_ptr<View>>& safeAreaOwners() {
    static std::vector<std::weak_ptr<View>> owners;
    return owners;
}
}  // namespace

void LayoutEngine::safeAreaGuideCreated(View& view) {
    safeAreaOwners().push_back(std::static_pointer_cast<View>(view.shared_from_this()));
}

void LayoutEngine::checkSafeAreas(View& root) {
    auto& owners = safeAreaOwners();
    std::erase_if(owners, [](const std::weak_ptr<View>& w) { return w.expired(); });
    for (const auto& weak : std::vector<std::weak_ptr<View>>(owners)) {
        auto view = weak.lock();
        if (!view || !view->m_safeAreaGuide || !view->isDescendantOfView(&root)) continue;
        const LayoutGuide& guide = *view->m_safeAreaGuide;
        if (guide.m_insetsRead && !(guide.fixedInsets() == guide.m_readInsets)) markProblem(*view);
    }
}

Size LayoutEngine::systemLayoutSizeFittingSize(View& view, Size targetSize, LayoutPriority horizontalFittingPriority,
                                               LayoutPriority verticalFittingPriority) {
    LayoutProblem problem(view, true);
    Solver solver;
    problem.build(solver);
    problem.addTargetSpecs(targetSize, horizontalFittingPriority, verticalFittingPriority);
    problem.order();
    addAll(solver, problem.specs());
    addAll(solver, problem.keepFrameSpecs(solver));
    const Node& root = problem.nodes()[0];
    return Size{solver.value(root.width), solver.value(root.height)};
}

unsigned long LayoutEngine::rebuildCount() { return counts().rebuilds; }
unsigned long LayoutEngine::solverRebuildCount() { return counts().solverRebuilds; }
unsigned long LayoutEngine::solveCount() { return counts().solves; }
unsigned long LayoutEngine::builtVariableCount() { return counts().builtVariables; }
unsigned long LayoutEngine::visitCount() { return counts().visits; }
void LayoutEngine::countVisit() { ++counts().visits; }

}  // namespace ui
