// The tableau: every row reads `basic = constant + Σ coefficient·parametric`. External symbols are the user's
// variables (unrestricted); slack, error and dummy symbols are restricted to >= 0 (dummies to exactly 0). The
// objective is one row per priority level, kept in descending priority, and compared lexicographically. A column
// index (parametric symbol → the basic symbols of the rows that contain it) keeps substitutions proportional to the
// rows actually touched rather than to the whole tableau, which is what keeps long chains of views linear.
#include "ui/LayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "ns/Log.h"

namespace ui {

namespace {

using Sym = std::uint32_t;
constexpr Sym kNone = 0;
constexpr double kEpsilon = 1.0e-8;

bool nearZero(double v) { return std::fabs(v) < kEpsilon; }

enum class SymType : std::uint8_t { External, Slack, Error, Dummy };

struct SymInfo {
    SymType type{SymType::External};
    double priority{0};  // error symbols: the level they belong to
    bool alive{true};    // external symbols: false after removeVariable
};

// The cells of a tableau row: a handful of symbols as a rule, so a flat list beats a hash table (one allocation,
// no hashing). The interface is the map's, for the few operations the solver uses; erasing moves the last cell into
// the gap, so the order of cells is not meaningful (every choice made from a row breaks ties by symbol).
class Cells {
public:
    using Cell = std::pair<Sym, double>;
    using iterator = std::vector<Cell>::iterator;
    using const_iterator = std::vector<Cell>::const_iterator;

    iterator begin() { return m_cells.begin(); }
    iterator end() { return m_cells.end(); }
    const_iterator begin() const { return m_cells.begin(); }
    const_iterator end() const { return m_cells.end(); }
    bool empty() const { return m_cells.empty(); }
    std::size_t size() const { return m_cells.size(); }
    iterator find(Sym s) {
        return std::find_if(m_cells.begin(), m_cells.end(), [s](const Cell& c) { return c.first == s; });
    }
    const_iterator find(Sym s) const {
        return std::find_if(m_cells.begin(), m_cells.end(), [s](const Cell& c) { return c.first == s; });
    }
    std::size_t count(Sym s) const { return find(s) != end() ? 1 : 0; }
    double at(Sym s) const { return find(s)->second; }
    // The caller knows s is not there yet.
    void emplace(Sym s, double c) { m_cells.emplace_back(s, c); }
    void erase(iterator it) {
        *it = m_cells.back();
        m_cells.pop_back();
    }
    void erase(Sym s) {
        auto it = find(s);
        if (it != end()) erase(it);
    }

private:
    std::vector<Cell> m_cells;
};

struct Row {
    double constant{0};
    Cells cells;
};

// An objective row: one cell per error symbol of its priority, so it can grow large; hashed.
struct ObjectiveRow {
    double constant{0};
    std::unordered_map<Sym, double> cells;
};

struct ConstraintTag {
    Sym marker{kNone};
    double markerCoeff{1};  // coefficient of the marker in `expression + ... = 0`
    Sym other{kNone};
    double otherCoeff{-1};
};

struct ConstraintInfo {
    LayoutSolver::Expression expression;
    LayoutSolver::Relation relation{LayoutSolver::Relation::Equal};
    double priority{LayoutSolver::kRequired};
    // Required equalities carry a dummy marker only once their constant has been changed: dummies stay in every
    // row that depends on the constraint, which would make long chains quadratic. Without it, removing the
    // constraint or changing its constant rebuilds the tableau (linear), and marks it tracked from then on.
    bool tracked{false};
    ConstraintTag tag;
};

struct EditInfo {
    std::uint32_t constraint{0};
    bool stay{false};
};

struct Level {
    double priority{0};
    ObjectiveRow row;
};

}  // namespace

struct LayoutSolver::Impl {
    std::vector<SymInfo> symbols{SymInfo{}};     // index 0: no symbol
    std::unordered_map<Sym, std::string> names;  // of the variables that have one, for log lines
    std::unordered_map<Sym, Row> rows;
    // Indexed by symbol: the basic symbols of the rows holding it (short lists, in no particular order).
    std::vector<std::vector<Sym>> columns{std::vector<Sym>{}};
    std::vector<Level> levels;  // descending priority
    Row* artificial{nullptr};
    std::vector<Sym> infeasible;
    std::unordered_map<std::uint32_t, ConstraintInfo> constraints;
    std::uint32_t nextConstraint{1};
    std::unordered_map<Sym, EditInfo> edits;
    std::unordered_map<Sym, std::vector<std::uint32_t>> constraintsOfVariable;
    std::size_t liveVariables{0};
    // Symbols whose objective coefficients changed since the objective was last found optimal: only they can be
    // entering candidates, so the search does not scan whole objective rows on every step.
    std::vector<Sym> dirty;
    std::vector<char> isDirty;
    std::size_t stayCount{0};
    bool trackAll{false};
    unsigned long rebuilds{0};

    static void eraseOne(std::vector<std::uint32_t>& list, std::uint32_t id) {
        auto it = std::find(list.begin(), list.end(), id);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }

    // ---- Symbols ----
    Sym newSymbol(SymType type, double priority = 0) {
        symbols.push_back(SymInfo{type, priority, true});
        columns.emplace_back();
        return static_cast<Sym>(symbols.size() - 1);
    }
    SymType typeOf(Sym s) const { return symbols[s].type; }
    bool isRestricted(Sym s) const { return typeOf(s) != SymType::External; }
    bool isPivotable(Sym s) const { return typeOf(s) == SymType::Slack || typeOf(s) == SymType::Error; }
    bool isLiveVariable(Variable v) const {
        return v.id > 0 && v.id < symbols.size() && typeOf(v.id) == SymType::External && symbols[v.id].alive;
    }

    // ---- Rows and the column index ----
    void columnErase(Sym s, Sym basic) {
        auto& list = columns[s];
        auto it = std::find(list.begin(), list.end(), basic);
        if (it == list.end()) return;
        *it = list.back();
        list.pop_back();
    }
    // Adds c·s to the row; basic is the row's basic symbol in the tableau, or kNone for rows outside it.
    template <class RowT>
    void cellAdd(Sym basic, RowT& row, Sym s, double c) {
        auto it = row.cells.find(s);
        if (it == row.cells.end()) {
            if (nearZero(c)) return;
            row.cells.emplace(s, c);
            if (basic != kNone) columns[s].push_back(basic);
            return;
        }
        it->second += c;
        if (nearZero(it->second)) {
            row.cells.erase(it);
            if (basic != kNone) columnErase(s, basic);
        }
    }
    template <class RowT>
    void addRowTo(Sym basic, RowT& row, const Row& other, double coeff) {
        row.constant += other.constant * coeff;
        for (const auto& [s, c] : other.cells) cellAdd(basic, row, s, c * coeff);
    }
    void attachRow(Sym basic, Row row) {
        for (const auto& cell : row.cells) columns[cell.first].push_back(basic);
        rows.emplace(basic, std::move(row));
    }
    Row detachRow(Sym basic) {
        auto node = rows.extract(basic);
        Row row = std::move(node.mapped());
        for (const auto& cell : row.cells) columnErase(cell.first, basic);
        return row;
    }
    // Solves `0 = constant + Σ` for s.
    static void solveFor(Row& row, Sym s) {
        auto it = row.cells.find(s);
        const double coeff = -1.0 / it->second;
        row.cells.erase(it);
        row.constant *= coeff;
        for (auto& cell : row.cells) cell.second *= coeff;
    }
    template <class RowT>
    static void substitutePlain(RowT& row, Sym s, const Row& def) {
        auto it = row.cells.find(s);
        if (it == row.cells.end()) return;
        const double c = it->second;
        row.cells.erase(it);
        row.constant += def.constant * c;
        for (const auto& [t, d] : def.cells) {
            auto jt = row.cells.find(t);
            if (jt == row.cells.end()) {
                if (!nearZero(d * c)) row.cells.emplace(t, d * c);
            } else if (nearZero(jt->second += d * c)) {
                row.cells.erase(jt);
            }
        }
    }
    // Replaces s by its definition in every row of the tableau and in the objectives.
    void substitute(Sym s, const Row& def) {
        if (!columns[s].empty()) {
            std::vector<Sym> basics;
            basics.swap(columns[s]);
            for (Sym b : basics) {
                Row& row = rows.at(b);
                auto it = row.cells.find(s);
                const double c = it->second;
                row.cells.erase(it);
                addRowTo(b, row, def, c);
                if (isRestricted(b) && row.constant < 0) infeasible.push_back(b);
            }
        }
        for (auto& level : levels) {
            if (!level.row.cells.count(s)) continue;
            substitutePlain(level.row, s, def);
            for (const auto& cell : def.cells) markDirty(cell.first);
        }
        if (artificial) substitutePlain(*artificial, s, def);
    }
    void pivot(Sym entering, Sym leaving) {
        Row row = detachRow(leaving);
        cellAdd(kNone, row, leaving, -1.0);
        solveFor(row, entering);
        substitute(entering, row);
        attachRow(entering, std::move(row));
    }

    // ---- Objective ----
    void markDirty(Sym s) {
        if (isDirty.size() <= s) isDirty.resize(symbols.size() + 64, 0);
        if (isDirty[s]) return;
        isDirty[s] = 1;
        dirty.push_back(s);
    }
    void clearDirty() {
        for (Sym s : dirty) isDirty[s] = 0;
        dirty.clear();
    }
    Level& levelFor(double priority) {
        auto it = std::find_if(levels.begin(), levels.end(), [&](const Level& l) { return l.priority <= priority; });
        if (it != levels.end() && it->priority == priority) return *it;
        return *levels.insert(it, Level{priority, {}});
    }
    // The objective coefficient of s at level i.
    double objectiveAt(std::size_t i, Sym s) const {
        auto it = levels[i].row.cells.find(s);
        return it == levels[i].row.cells.end() ? 0.0 : it->second;
    }
    // Adds (sign)·error to its level, through its row when it is basic.
    void objectiveAddError(Sym error, double sign) {
        Level& level = levelFor(symbols[error].priority);
        auto it = rows.find(error);
        if (it != rows.end()) {
            addRowTo(kNone, level.row, it->second, sign);
            for (const auto& cell : it->second.cells) markDirty(cell.first);
        } else {
            cellAdd(kNone, level.row, error, sign);
            markDirty(error);
        }
    }

    // ---- Simplex steps ----
    // The row to leave when `entering` enters: the restricted row that bounds it first (Bland's tie break).
    Sym leavingRow(Sym entering) const {
        Sym found = kNone;
        double best = std::numeric_limits<double>::infinity();
        for (Sym b : columns[entering]) {
            if (!isRestricted(b)) continue;
            const Row& row = rows.at(b);
            const double c = row.cells.at(entering);
            if (c >= 0) continue;
            const double r = -row.constant / c;
            if (r < best - kEpsilon || (r <= best + kEpsilon && (found == kNone || b < found))) {
                best = r;
                found = b;
            }
        }
        return found;
    }
    // The entering symbol for the lexicographic objective: the lowest symbol whose coefficient vector is negative.
    // Only the dirty symbols are looked at; those found non-negative leave the dirty list.
    Sym mainEntering() {
        Sym found = kNone;
        std::size_t kept = 0;
        for (Sym s : dirty) {
            bool negative = false;
            if (typeOf(s) != SymType::Dummy && !rows.count(s)) {
                for (std::size_t i = 0; i < levels.size(); ++i) {
                    const double c = objectiveAt(i, s);
                    if (nearZero(c)) continue;
                    negative = c < 0;
                    break;
                }
            }
            if (!negative) {
                isDirty[s] = 0;
                continue;
            }
            dirty[kept++] = s;
            if (found == kNone || s < found) found = s;
        }
        dirty.resize(kept);
        return found;
    }
    bool optimizeMain() {
        for (std::size_t guard = 0;; ++guard) {
            const Sym entering = mainEntering();
            if (entering == kNone) return true;
            const Sym leaving = leavingRow(entering);
            if (leaving == kNone || guard > 50 * (rows.size() + 10)) return false;
            pivot(entering, leaving);
        }
    }
    bool optimizeArtificial() {
        for (std::size_t guard = 0;; ++guard) {
            Sym entering = kNone;
            for (const auto& [s, c] : artificial->cells)
                if (c < -kEpsilon && typeOf(s) != SymType::Dummy && (entering == kNone || s < entering)) entering = s;
            if (entering == kNone) return true;
            const Sym leaving = leavingRow(entering);
            if (leaving == kNone || guard > 50 * (rows.size() + 10)) return false;
            pivot(entering, leaving);
        }
    }
    // Lexicographic a < b with tolerance.
    static int compareVectors(const std::vector<double>& a, const std::vector<double>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] < b[i] - kEpsilon) return -1;
            if (a[i] > b[i] + kEpsilon) return 1;
        }
        return 0;
    }
    bool dualOptimize() {
        std::size_t guard = 0;
        while (!infeasible.empty()) {
            const Sym leaving = infeasible.back();
            infeasible.pop_back();
            auto it = rows.find(leaving);
            if (it == rows.end() || it->second.constant >= -kEpsilon) continue;
            Sym entering = kNone;
            std::vector<double> best, ratio(levels.size());
            for (const auto& [s, c] : it->second.cells) {
                if (c <= kEpsilon || typeOf(s) == SymType::Dummy) continue;
                for (std::size_t i = 0; i < levels.size(); ++i) ratio[i] = objectiveAt(i, s) / c;
                const int cmp = entering == kNone ? -1 : compareVectors(ratio, best);
                if (cmp < 0 || (cmp == 0 && s < entering)) {
                    entering = s;
                    best = ratio;
                }
            }
            if (entering == kNone || ++guard > 50 * (rows.size() + 10)) {
                infeasible.clear();
                return false;
            }
            pivot(entering, leaving);
        }
        return true;
    }

    // ---- Constraints ----
    Row createRow(const ConstraintInfo& info, ConstraintTag& tag) {
        Row row;
        row.constant = info.expression.constant;
        for (const auto& [v, c] : info.expression.terms) {
            auto it = rows.find(v.id);
            if (it != rows.end())
                addRowTo(kNone, row, it->second, c);
            else
                cellAdd(kNone, row, v.id, c);
        }
        const bool required = info.priority >= kRequired;
        if (info.relation != Relation::Equal) {
            const double coeff = info.relation == Relation::LessThanOrEqual ? 1.0 : -1.0;
            tag.marker = newSymbol(SymType::Slack);
            tag.markerCoeff = coeff;
            cellAdd(kNone, row, tag.marker, coeff);
            if (!required) {
                tag.other = newSymbol(SymType::Error, info.priority);
                tag.otherCoeff = -coeff;
                cellAdd(kNone, row, tag.other, -coeff);
                objectiveAddError(tag.other, 1.0);
            }
        } else if (required) {
            if (!info.tracked && !trackAll) return finishRow(row);
            tag.marker = newSymbol(SymType::Dummy);
            tag.markerCoeff = 1.0;
            cellAdd(kNone, row, tag.marker, 1.0);
        } else {
            tag.marker = newSymbol(SymType::Error, info.priority);
            tag.markerCoeff = -1.0;
            tag.other = newSymbol(SymType::Error, info.priority);
            tag.otherCoeff = 1.0;
            cellAdd(kNone, row, tag.marker, -1.0);
            cellAdd(kNone, row, tag.other, 1.0);
            objectiveAddError(tag.marker, 1.0);
            objectiveAddError(tag.other, 1.0);
        }
        return finishRow(row);
    }
    static Row finishRow(Row& row) {
        if (row.constant < 0) {
            row.constant = -row.constant;
            for (auto& cell : row.cells) cell.second = -cell.second;
        }
        return std::move(row);
    }
    Sym chooseSubject(const Row& row, const ConstraintTag& tag) const {
        Sym external = kNone;
        for (const auto& cell : row.cells)
            if (typeOf(cell.first) == SymType::External && (external == kNone || cell.first > external))
                external = cell.first;
        if (external != kNone) return external;
        for (Sym s : {tag.marker, tag.other}) {
            if (s == kNone || !isPivotable(s)) continue;
            auto it = row.cells.find(s);
            if (it != row.cells.end() && it->second < 0) return s;
        }
        return kNone;
    }
    // Drops the new constraint's error symbols from the objective again (they never entered the tableau).
    void dropFromObjective(const ConstraintTag& tag) {
        for (Sym s : {tag.marker, tag.other})
            if (s != kNone && typeOf(s) == SymType::Error)
                for (auto& level : levels) level.row.cells.erase(s);
    }
    // Adds a row that has no obvious subject through an artificial variable (phase one of the simplex). On failure
    // the tableau is left describing the previous constraints (the artificial row never leaves when it fails).
    bool addWithArtificial(const Row& row, const ConstraintTag& tag) {
        const Sym art = newSymbol(SymType::Slack);
        attachRow(art, row);
        Row objective = row;
        artificial = &objective;
        const bool optimized = optimizeArtificial();
        artificial = nullptr;
        const bool success = optimized && nearZero(objective.constant);
        auto it = rows.find(art);
        if (it != rows.end()) {
            Row artRow = detachRow(art);
            if (!success) {
                dropFromObjective(tag);
                optimizeMain();
                return false;
            }
            Sym entering = kNone;
            for (const auto& cell : artRow.cells)
                if (isPivotable(cell.first) && (entering == kNone || cell.first < entering)) entering = cell.first;
            if (entering != kNone) {
                cellAdd(kNone, artRow, art, -1.0);
                solveFor(artRow, entering);
                substitute(entering, artRow);
                attachRow(entering, std::move(artRow));
            }
            // Without a pivotable symbol the row only repeats what the dummies already hold: nothing to keep.
        }
        for (Sym b : columns[art]) rows.at(b).cells.erase(art);
        columns[art].clear();
        for (auto& level : levels) level.row.cells.erase(art);
        return success;
    }

    std::string describe(const Expression& e, Relation relation) const {
        std::string text;
        for (const auto& [v, c] : e.terms) {
            if (!text.empty()) text += " + ";
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%g*", c);
            text += buffer;
            auto it = names.find(v.id);
            const std::string name = it == names.end() ? std::string() : it->second;
            text += name.empty() ? "v" + std::to_string(v.id) : name;
        }
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " + %g %s 0", e.constant,
                      relation == Relation::Equal ? "==" : (relation == Relation::LessThanOrEqual ? "<=" : ">="));
        return (text.empty() ? "0" : text) + buffer;
    }

    Result add(ConstraintInfo info, std::uint32_t id) {
        ConstraintTag tag;
        Row row = createRow(info, tag);
        Sym subject = chooseSubject(row, tag);
        bool allDummies = true;
        for (const auto& cell : row.cells) allDummies = allDummies && typeOf(cell.first) == SymType::Dummy;
        if (subject == kNone && allDummies) {
            if (!nearZero(row.constant)) {
                dropFromObjective(tag);
                return Result::UnsatisfiableRequired;
            }
            subject = tag.marker;
        }
        if (subject == kNone && tag.marker == kNone && allDummies) {
            // A required equality that the others already imply: nothing to add to the tableau.
        } else if (subject == kNone) {
            if (!addWithArtificial(row, tag)) return Result::UnsatisfiableRequired;
        } else {
            solveFor(row, subject);
            substitute(subject, row);
            attachRow(subject, std::move(row));
        }
        info.tag = tag;
        for (const auto& term : info.expression.terms) constraintsOfVariable[term.first.id].push_back(id);
        constraints[id] = std::move(info);
        if (!optimizeMain()) return Result::InternalFailure;
        return Result::Ok;
    }

    // Builds the tableau again from the constraints, in the order they were first added. Answers false when one of
    // them is refused (only possible after a changed constant; that one is then missing).
    bool rebuild() {
        ++rebuilds;
        std::vector<std::pair<std::uint32_t, ConstraintInfo>> all(constraints.begin(), constraints.end());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        rows.clear();
        for (auto& list : columns) list.clear();
        levels.clear();
        infeasible.clear();
        clearDirty();
        constraints.clear();
        bool ok = true;
        for (auto& [id, info] : all) ok = add(std::move(info), id) == Result::Ok && ok;
        return ok;
    }

    void remove(std::uint32_t id) {
        auto it = constraints.find(id);
        const ConstraintTag tag = it->second.tag;
        if (tag.marker == kNone) {
            for (const auto& term : it->second.expression.terms) {
                auto vit = constraintsOfVariable.find(term.first.id);
                if (vit != constraintsOfVariable.end()) eraseOne(vit->second, id);
            }
            constraints.erase(it);
            rebuild();
            return;
        }
        for (const auto& term : it->second.expression.terms) {
            auto vit = constraintsOfVariable.find(term.first.id);
            if (vit != constraintsOfVariable.end()) eraseOne(vit->second, id);
        }
        constraints.erase(it);
        for (Sym s : {tag.marker, tag.other})
            if (s != kNone && typeOf(s) == SymType::Error) objectiveAddError(s, -1.0);
        if (rows.count(tag.marker)) {
            detachRow(tag.marker);
        } else if (Sym leaving = markerLeavingRow(tag.marker); leaving != kNone) {
            pivot(tag.marker, leaving);
            detachRow(tag.marker);
        }
        optimizeMain();
    }
    Sym markerLeavingRow(Sym marker) const {
        const double inf = std::numeric_limits<double>::infinity();
        double r1 = inf, r2 = inf;
        Sym first = kNone, second = kNone, third = kNone;
        for (Sym b : columns[marker]) {
            const Row& row = rows.at(b);
            const double c = row.cells.at(marker);
            if (!isRestricted(b)) {
                if (third == kNone || b < third) third = b;
            } else if (c < 0) {
                const double r = -row.constant / c;
                if (r < r1) r1 = r, first = b;
            } else {
                const double r = row.constant / c;
                if (r < r2) r2 = r, second = b;
            }
        }
        return first != kNone ? first : (second != kNone ? second : third);
    }

    // Moves the constraint's constant by delta through the symbol whose column carries it: a basic error or slack
    // changes its own row only; otherwise every row holding the marker shifts. Then the dual simplex restores
    // feasibility. Answers false (after undoing) when the required set cannot hold the new constant.
    bool shiftConstant(ConstraintInfo& info, double delta) {
        const ConstraintTag& tag = info.tag;
        auto apply = [&](double d) {
            Sym s = tag.marker;
            double k = tag.markerCoeff;
            if (!rows.count(s) && tag.other != kNone && rows.count(tag.other)) s = tag.other, k = tag.otherCoeff;
            // In terms of the symbol: old = new + d/k.
            auto it = rows.find(s);
            if (it != rows.end()) {
                it->second.constant -= d / k;
                if (isRestricted(s) && it->second.constant < 0) infeasible.push_back(s);
            } else {
                for (Sym b : columns[s]) {
                    Row& row = rows.at(b);
                    row.constant += row.cells.at(s) * d / k;
                    if (isRestricted(b) && row.constant < 0) infeasible.push_back(b);
                }
            }
            for (auto& level : levels) {
                auto lit = level.row.cells.find(s);
                if (lit != level.row.cells.end()) level.row.constant += lit->second * d / k;
            }
            return dualOptimize();
        };
        if (tag.marker == kNone || (typeOf(tag.marker) == SymType::Dummy && rows.count(tag.marker))) return false;
        info.expression.constant += delta;
        if (apply(delta)) return true;
        info.expression.constant -= delta;
        apply(-delta);
        return false;
    }

    void refreshStays() {
        if (stayCount == 0) return;
        for (auto& [sym, edit] : edits) {
            if (!edit.stay) continue;
            ConstraintInfo& info = constraints.at(edit.constraint);
            const double current = -info.expression.constant;
            const double value = rows.count(sym) ? rows.at(sym).constant : 0.0;
            if (!nearZero(value - current)) shiftConstant(info, -(value - current));
        }
    }
};

LayoutSolver::LayoutSolver() : m_impl(std::make_unique<Impl>()) {}
LayoutSolver::~LayoutSolver() = default;

void LayoutSolver::reset() {
    const bool track = m_impl->trackAll;
    m_impl = std::make_unique<Impl>();
    m_impl->trackAll = track;
}

void LayoutSolver::setTracksRequiredEqualities(bool track) { m_impl->trackAll = track; }
bool LayoutSolver::tracksRequiredEqualities() const { return m_impl->trackAll; }
unsigned long LayoutSolver::rebuildCount() const { return m_impl->rebuilds; }

LayoutSolver::Variable LayoutSolver::addVariable(std::string name) {
    const Sym s = m_impl->newSymbol(SymType::External);
    if (!name.empty()) m_impl->names[s] = std::move(name);
    ++m_impl->liveVariables;
    return Variable{s};
}

bool LayoutSolver::hasVariable(Variable v) const { return m_impl->isLiveVariable(v); }

LayoutSolver::Result LayoutSolver::removeVariable(Variable v) {
    if (!m_impl->isLiveVariable(v)) return Result::UnknownVariable;
    if (m_impl->edits.count(v.id)) {
        if (m_impl->edits.at(v.id).stay)
            removeStay(v);
        else
            removeEditVariable(v);
    }
    auto it = m_impl->constraintsOfVariable.find(v.id);
    if (it != m_impl->constraintsOfVariable.end()) {
        const std::vector<std::uint32_t> ids(it->second.begin(), it->second.end());
        for (std::uint32_t id : ids)
            if (m_impl->constraints.count(id)) m_impl->remove(id);
        m_impl->constraintsOfVariable.erase(v.id);
    }
    // A leftover row or column of the symbol no longer constrains anything; it reads 0 from now on.
    m_impl->symbols[v.id].alive = false;
    --m_impl->liveVariables;
    m_impl->refreshStays();
    return Result::Ok;
}

LayoutSolver::Result LayoutSolver::addConstraint(const Expression& expression, Relation relation, double priority,
                                                 Constraint* out) {
    if (!(priority > 0) || !std::isfinite(priority)) return Result::BadPriority;
    for (const auto& term : expression.terms)
        if (!m_impl->isLiveVariable(term.first)) return Result::UnknownVariable;
    ConstraintInfo info;
    info.expression = expression;
    info.relation = relation;
    info.priority = std::min(priority, kRequired);
    const std::uint32_t id = m_impl->nextConstraint++;
    const Result result = m_impl->add(std::move(info), id);
    if (result == Result::UnsatisfiableRequired)
        ns::NSLog("LayoutSolver: refused a required constraint that conflicts with the required set: " +
                  m_impl->describe(expression, relation));
    else if (result == Result::InternalFailure)
        ns::NSLog("LayoutSolver: could not optimise after adding " + m_impl->describe(expression, relation));
    if (result == Result::Ok) {
        if (out) *out = Constraint{id};
        m_impl->refreshStays();
    }
    return result;
}

bool LayoutSolver::hasConstraint(Constraint c) const { return m_impl->constraints.count(c.id) > 0; }

LayoutSolver::Result LayoutSolver::removeConstraint(Constraint c) {
    if (!m_impl->constraints.count(c.id)) return Result::UnknownConstraint;
    m_impl->remove(c.id);
    m_impl->refreshStays();
    return Result::Ok;
}

LayoutSolver::Result LayoutSolver::setConstant(Constraint c, double constant) {
    auto it = m_impl->constraints.find(c.id);
    if (it == m_impl->constraints.end()) return Result::UnknownConstraint;
    const double delta = constant - it->second.expression.constant;
    if (delta == 0) return Result::Ok;
    if (!m_impl->shiftConstant(it->second, delta)) {
        // A required equality without its dummy (or with the dummy basic) cannot be shifted in place: rebuild with
        // the new constant, tracked from now on, and with the old one again when the new one is refused.
        const ConstraintInfo info = it->second;
        if (info.tag.marker == kNone || m_impl->typeOf(info.tag.marker) == SymType::Dummy) {
            it->second.expression.constant = constant;
            it->second.tracked = true;
            if (m_impl->rebuild()) {
                m_impl->refreshStays();
                return Result::Ok;
            }
            ConstraintInfo old = info;
            old.tracked = true;
            m_impl->constraints[c.id] = old;
            m_impl->rebuild();
        }
        ns::NSLog("LayoutSolver: refused a new constant that conflicts with the required set: " +
                  m_impl->describe(info.expression, info.relation));
        return Result::UnsatisfiableRequired;
    }
    m_impl->refreshStays();
    return Result::Ok;
}

LayoutSolver::Result LayoutSolver::addEditVariable(Variable v, double priority) {
    if (!m_impl->isLiveVariable(v)) return Result::UnknownVariable;
    if (m_impl->edits.count(v.id)) return Result::DuplicateEdit;
    if (!(priority > 0) || priority >= kRequired || !std::isfinite(priority)) return Result::BadPriority;
    Constraint c;
    const Result result = addConstraint(Expression{{{v, 1.0}}, -value(v)}, Relation::Equal, priority, &c);
    if (result != Result::Ok) return result;
    m_impl->edits[v.id] = EditInfo{c.id, false};
    return Result::Ok;
}

bool LayoutSolver::hasEditVariable(Variable v) const {
    auto it = m_impl->edits.find(v.id);
    return it != m_impl->edits.end() && !it->second.stay;
}

LayoutSolver::Result LayoutSolver::removeEditVariable(Variable v) {
    auto it = m_impl->edits.find(v.id);
    if (it == m_impl->edits.end() || it->second.stay) return Result::UnknownVariable;
    const Constraint c{it->second.constraint};
    m_impl->edits.erase(it);
    return removeConstraint(c);
}

LayoutSolver::Result LayoutSolver::suggestValue(Variable v, double value) {
    auto it = m_impl->edits.find(v.id);
    if (it == m_impl->edits.end() || it->second.stay) return Result::UnknownVariable;
    return setConstant(Constraint{it->second.constraint}, -value);
}

LayoutSolver::Result LayoutSolver::addStay(Variable v, double priority) {
    if (!m_impl->isLiveVariable(v)) return Result::UnknownVariable;
    if (m_impl->edits.count(v.id)) return Result::DuplicateEdit;
    if (!(priority > 0) || priority >= kRequired || !std::isfinite(priority)) return Result::BadPriority;
    Constraint c;
    const Result result = addConstraint(Expression{{{v, 1.0}}, -value(v)}, Relation::Equal, priority, &c);
    if (result != Result::Ok) return result;
    m_impl->edits[v.id] = EditInfo{c.id, true};
    ++m_impl->stayCount;
    return Result::Ok;
}

LayoutSolver::Result LayoutSolver::removeStay(Variable v) {
    auto it = m_impl->edits.find(v.id);
    if (it == m_impl->edits.end() || !it->second.stay) return Result::UnknownVariable;
    const Constraint c{it->second.constraint};
    m_impl->edits.erase(it);
    --m_impl->stayCount;
    return removeConstraint(c);
}

bool LayoutSolver::isFree(Variable v) const { return m_impl->isLiveVariable(v) && !m_impl->rows.count(v.id); }

double LayoutSolver::value(Variable v) const {
    if (!m_impl->isLiveVariable(v)) return 0.0;
    auto it = m_impl->rows.find(v.id);
    if (it == m_impl->rows.end()) return 0.0;
    return nearZero(it->second.constant) ? 0.0 : it->second.constant;
}

std::size_t LayoutSolver::variableCount() const { return m_impl->liveVariables; }
std::size_t LayoutSolver::constraintCount() const { return m_impl->constraints.size(); }

}  // namespace ui
