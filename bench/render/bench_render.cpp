// bench_render: the user-interface stand-in, each measurement against a baseline timed in the same run.
//
//   solver: a layout pass (constraints gathered, solved from scratch, frames set) over 1,000 chained views
//           against the same over 100: views stacked one under another, each pinned to the sides of the root,
//           with a required height and a preferred width, each starting 4 points below the previous one. The ratio
//           of the medians shows how the cost grows with the views (goal: at most 15x for 10x the views).
//           Printed twice: first with the allocator as it comes, where the larger side also pays for fresh pages
//           (the allocator hands the freed memory of a large tree back to the kernel and faults it in again on the
//           next run), then with the allocator told to keep its memory (mallopt), which measures the layout work
//           itself. The first figure is noisy on a busy machine.
//
// Measurements are listed in kMeasurements and run in that order; each prints its own lines. Runs of the two
// sides of a ratio alternate, and each figure is the median of kRuns runs. It is not a test and never fails for
// time. `bench_render NAME` runs one measurement.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace {

constexpr int kRuns = 7;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---- solver ----

constexpr int kFewViews = 100;
constexpr int kManyViews = 1000;
constexpr ui::Float kRowHeight = 44;
constexpr ui::Float kGap = 4;

ui::LayoutConstraintPtr activate(ui::LayoutConstraintPtr c, ui::LayoutPriority priority = ui::kLayoutPriorityRequired) {
    if (!c) bench::die("a constraint was refused");
    c->setPriority(priority);
    c->setActive(true);
    return c;
}

// A root with `count` chained views, not yet laid out.
ui::ViewPtr chainedTree(int count) {
    using A = ui::LayoutAttribute;
    using R = ui::LayoutRelation;
    auto root = ui::View::create(ui::Rect(0, 0, 768, count * (kRowHeight + kGap)));
    ui::ViewPtr previous;
    for (int i = 0; i < count; ++i) {
        auto v = ui::View::create();
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(v);
        activate(ui::LayoutConstraint::constraintWithItem(v, A::Leading, R::Equal, root, A::Leading, 1, 16));
        activate(ui::LayoutConstraint::constraintWithItem(v, A::Trailing, R::Equal, root, A::Trailing, 1, -16));
        activate(ui::LayoutConstraint::constraintWithItem(v, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1,
                                                          kRowHeight));
        activate(ui::LayoutConstraint::constraintWithItem(v, A::Width, R::LessThanOrEqual, nullptr, A::NotAnAttribute,
                                                          1, 600),
                 ui::kLayoutPriorityDefaultHigh);
        if (previous)
            activate(ui::LayoutConstraint::constraintWithItem(v, A::Top, R::Equal, previous, A::Bottom, 1, kGap));
        else
            activate(ui::LayoutConstraint::constraintWithItem(v, A::Top, R::Equal, root, A::Top, 1, 0));
        previous = v;
    }
    return root;
}

// Seconds per layout pass of a fresh chain of `count` views, over `repeat` trees built beforehand.
double solveChains(int count, int repeat) {
    std::vector<ui::ViewPtr> trees;
    for (int i = 0; i < repeat; ++i) trees.push_back(chainedTree(count));
    const double seconds = bench::secondsOf([&] {
        for (auto& tree : trees) tree->layoutIfNeeded();
    });
    const ui::Rect last = trees.back()->subviews().back()->frame();
    if (last.origin.y != (count - 1) * (kRowHeight + kGap) || last.size.width != 768 - 32)
        bench::die("the chain was laid out wrongly");
    return seconds / repeat;
}

void measureSolverOnce(const char* label) {
    solveChains(kFewViews, 5);  // warm-up
    solveChains(kManyViews, 1);
    std::vector<double> few, many;
    for (int run = 0; run < kRuns; ++run) {
        few.push_back(solveChains(kFewViews, 10));
        many.push_back(solveChains(kManyViews, 1));
    }
    const double f = median(few), m = median(many);
    std::printf("solver%s: %d chained views %.3f ms, %d chained views %.3f ms, ratio %.1fx (goal <= 15x)\n", label,
                kFewViews, f * 1e3, kManyViews, m * 1e3, m / f);
}

void measureSolver() {
    measureSolverOnce(" (fresh pages)");
    constexpr int kKeepBytes = 1 << 30;
    constexpr int kLargestMmapThreshold = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeepBytes);
    mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold);
    measureSolverOnce("");
}

struct Measurement {
    const char* name;
    std::function<void()> run;
};

const std::vector<Measurement> kMeasurements{
    {"solver", measureSolver},
};

}  // namespace

int main(int argc, char** argv) {
    bench::programName() = "bench_render";
    const char* only = argc > 1 ? argv[1] : nullptr;
    bool ran = false;
    for (const Measurement& m : kMeasurements) {
        if (only && std::strcmp(only, m.name) != 0) continue;
        m.run();
        ran = true;
    }
    if (!ran) bench::die(std::string("no measurement named ") + only);
    return 0;
}
