// bench_render: the user-interface stand-in, each measurement against a baseline timed in the same run.
//
//   render: a screen-like view tree (a navigation bar with a gradient and a title, 40 labels of attributed text,
//           10 images, shaped and gradient layers) rendered to an image through the stand-in, against Cairo and
//           Pango code written by hand that draws the same content into an image of the same size (goal: at most
//           1.5x).
//   solver: a layout pass (constraints gathered, solved from scratch, frames set) over 1,000 chained views
//           against the same over 100: views stacked one under another, each pinned to the sides of the root,
//           with a required height and a preferred width, each starting 4 points below the previous one. The ratio
//           of the medians shows how the cost grows with the views (goal: at most 15x for 10x the views).
//           Printed twice: first with the allocator as it comes, where the larger side also pays for fresh pages
//           (the allocator hands the freed memory of a large tree back to the kernel and faults it in again on the
//           next run), then with the allocator told to keep its memory (mallopt), which measures the layout work
//           itself. The first figure is noisy on a busy machine.
//   scroll: 100 scroll steps of a tablet-size window (1024 x 768): a list of 300 rows (a table view whose cells lay
//           out three labels and an image with constraints, reused as they leave the screen) beside a form of
//           150 rows (a label and a text field in each, pinned with constraints inside a scroll view). Each step
//           moves the list 37 points and lays out the window; its time is set against a from-scratch layout of an
//           identical window measured in the same run (the first pass over a fresh tree, scrolled to the same
//           point: every problem built and solved, the list's cells made). Goals: the median step at most 0.05x,
//           the worst at most 0.25x of the from-scratch figure. The per-step medians are printed on one line (in
//           microseconds), then the summary.
//
// Measurements are listed in kMeasurements and run in that order (render first: the solver's second figure
// changes the allocator's settings for the rest of the program); each prints its own lines. Runs of the two sides
// of a ratio alternate, and each figure is the median of its runs. It is not a test and never fails for time.
// `bench_render NAME` runs one measurement.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ns/AttributedString.h"
#include "ns/Value.h"
#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextAttributes.h"
#include "ui/TextField.h"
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

// ---- scroll ----

constexpr int kListRows = 300, kFormRows = 150, kScrollSteps = 100;
constexpr ui::Float kScrollStep = 37, kListWidth = 400;

ui::LayoutConstraintPtr pin(ui::LayoutConstraintPtr c) { return activate(std::move(c)); }

// A list cell: an image on the left, a name and a detail under it beside the image, a date on the right.
class BenchCell : public ui::TableViewCell {
public:
    BenchCell() : ui::TableViewCell(ui::TableViewCellStyle::Default) {}
    std::shared_ptr<ui::Label> name, detail, date;
    std::shared_ptr<ui::ImageView> image;

protected:
    void initialize() override {
        ui::TableViewCell::initialize();
        const ui::ViewPtr& content = contentView();
        image = ui::View::create<ui::ImageView>();
        name = ui::View::create<ui::Label>();
        detail = ui::View::create<ui::Label>();
        date = ui::View::create<ui::Label>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{image, name, detail, date}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        name->setFont(ui::Font::boldSystemFontOfSize(15));
        detail->setFont(ui::Font::systemFontOfSize(12));
        date->setFont(ui::Font::systemFontOfSize(12));
        pin(image->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 12));
        pin(image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()));
        pin(image->widthAnchor().constraintEqualToConstant(40));
        pin(image->heightAnchor().constraintEqualToAnchor(image->widthAnchor()));
        pin(name->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 10));
        pin(name->topAnchor().constraintEqualToAnchor(content->topAnchor(), 6));
        pin(name->trailingAnchor().constraintLessThanOrEqualToAnchor(date->leadingAnchor(), -8));
        pin(detail->leadingAnchor().constraintEqualToAnchor(name->leadingAnchor()));
        pin(detail->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), 2));
        pin(detail->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -12));
        pin(date->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -12));
        pin(date->centerYAnchor().constraintEqualToAnchor(name->centerYAnchor()));
    }
};

class ListRows : public ui::TableViewDataSource {
public:
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override { return kListRows; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        auto cell = std::static_pointer_cast<BenchCell>(table.dequeueReusableCell("cell", path));
        const int n = static_cast<int>(path.row);
        cell->name->setText("Customer " + std::to_string(10000 + n * 37) + (n % 3 ? "" : " and family"));
        cell->detail->setText(std::to_string(n % 9 + 1) + " visits, last in Athens");
        cell->date->setText(std::to_string(n % 28 + 1) + "/0" + std::to_string(n % 9 + 1) + "/2026");
        return cell;
    }
};

// The window, with the list scrolled to `offset`; not yet laid out.
struct ScrollWindow {
    ui::ViewPtr root;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ListRows> rows = std::make_shared<ListRows>();
    std::vector<ui::ViewPtr> fields;
};

ScrollWindow scrollWindow(ui::Float offset) {
    ScrollWindow w;
    w.root = ui::View::create(ui::Rect(0, 0, 1024, 768));
    const ui::ViewPtr& root = w.root;
    w.table = ui::View::create<ui::TableView>();
    w.table->setTranslatesAutoresizingMaskIntoConstraints(false);
    w.table->setRowHeight(56);
    w.table->registerCell<BenchCell>("cell");
    w.table->setDataSource(w.rows);
    root->addSubview(w.table);
    pin(w.table->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
    pin(w.table->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    pin(w.table->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()));
    pin(w.table->widthAnchor().constraintEqualToConstant(kListWidth));

    auto scroll = ui::View::create<ui::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scroll);
    pin(scroll->leadingAnchor().constraintEqualToAnchor(w.table->trailingAnchor()));
    pin(scroll->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
    pin(scroll->topAnchor().constraintEqualToAnchor(root->topAnchor()));
    pin(scroll->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()));
    auto form = ui::View::create();
    form->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(form);
    pin(form->leadingAnchor().constraintEqualToAnchor(scroll->leadingAnchor()));
    pin(form->topAnchor().constraintEqualToAnchor(scroll->topAnchor()));
    pin(form->widthAnchor().constraintEqualToAnchor(scroll->widthAnchor()));
    ui::ViewPtr previous;
    for (int i = 0; i < kFormRows; ++i) {
        auto label = ui::View::create<ui::Label>();
        auto field = ui::View::create<ui::TextField>();
        label->setText("Field " + std::to_string(i + 1));
        field->setText("Value " + std::to_string(i * 13));
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{label, field}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            form->addSubview(v);
        }
        pin(label->leadingAnchor().constraintEqualToAnchor(form->leadingAnchor(), 20));
        pin(label->widthAnchor().constraintEqualToConstant(160));
        pin(field->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), 12));
        pin(field->trailingAnchor().constraintEqualToAnchor(form->trailingAnchor(), -20));
        pin(field->heightAnchor().constraintEqualToConstant(36));
        pin(label->centerYAnchor().constraintEqualToAnchor(field->centerYAnchor()));
        pin(previous ? field->topAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 10)
                     : field->topAnchor().constraintEqualToAnchor(form->topAnchor(), 16));
        previous = field;
        w.fields.push_back(field);
    }
    pin(form->bottomAnchor().constraintEqualToAnchor(previous->bottomAnchor(), 16));
    w.table->setContentOffset({0, offset});
    return w;
}

void checkScrollWindow(const ScrollWindow& w) {
    const ui::Rect last = w.fields.back()->frame();
    if (last.origin.y != 16 + (kFormRows - 1) * 46.0 || last.origin.x != 192 || last.size.width != 1024 - 400 - 212)
        bench::die("the form was laid out wrongly");
    auto cells = w.table->visibleCells();
    if (cells.empty()) bench::die("the list shows no cells");
    auto cell = std::static_pointer_cast<BenchCell>(cells.front());
    if (cell->image->frame() != ui::Rect(12, 8, 40, 40) || cell->name->frame().origin.x != 62)
        bench::die("a cell was laid out wrongly");
}

void measureScroll() {
    ui::Font::setFontBundlePath(ORVAN_BUNDLE_DIR);
    ScrollWindow window = scrollWindow(0);
    window.root->layoutIfNeeded();
    checkScrollWindow(window);
    {  // warm-up: the reuse queue fills, fonts are loaded
        ScrollWindow fresh = scrollWindow(0);
        fresh.root->layoutIfNeeded();
        for (int step = 1; step <= kScrollSteps; ++step) {
            window.table->setContentOffset({0, step * kScrollStep});
            window.root->layoutIfNeeded();
        }
    }
    std::vector<std::vector<double>> steps(kScrollSteps);
    std::vector<double> scratch;
    for (int run = 0; run < kRuns; ++run) {
        // From scratch: a fresh window scrolled to the middle of the steps, its first layout pass.
        ScrollWindow fresh = scrollWindow(kScrollSteps / 2 * kScrollStep);
        scratch.push_back(bench::secondsOf([&] { fresh.root->layoutIfNeeded(); }));
        checkScrollWindow(fresh);
        // The steps, on the window kept from run to run (back to the top first, not timed).
        window.table->setContentOffset({0, 0});
        window.root->layoutIfNeeded();
        for (int step = 0; step < kScrollSteps; ++step) {
            window.table->setContentOffset({0, (step + 1) * kScrollStep});
            steps[step].push_back(bench::secondsOf([&] { window.root->layoutIfNeeded(); }));
        }
        checkScrollWindow(window);
    }
    std::vector<double> perStep;
    std::string line;
    for (const auto& runs : steps) {
        perStep.push_back(median(runs));
        line += std::to_string(static_cast<int>(perStep.back() * 1e6 + 0.5)) + " ";
    }
    const double base = median(scratch);
    const double mid = median(perStep);
    const double worst = *std::max_element(perStep.begin(), perStep.end());
    std::printf("scroll: step layout times (us, median of %d runs each): %s\n", kRuns, line.c_str());
    std::printf(
        "scroll: %d steps of a %d-row list beside a %d-row form: from scratch %.2f ms, step median %.3f ms (ratio "
        "%.3fx, goal <= 0.05x), worst %.3f ms (ratio %.3fx, goal <= 0.25x)\n",
        kScrollSteps, kListRows, kFormRows, base * 1e3, mid * 1e3, mid / base, worst * 1e3, worst / base);
}

// ---- render ----

using namespace ui;

constexpr double kWidth = 1024, kHeight = 768, kScale = 2;
constexpr int kLabels = 40, kImages = 10, kShapes = 10, kRenderRuns = 15;
constexpr double kNavHeight = 64, kCellWidth = 240, kCellHeight = 66, kTop = 80;

// The content both sides draw.
struct Cell {
    double x, y;
    std::string name, detail;
    bool underlined;
};

std::vector<Cell> cells() {
    std::vector<Cell> out;
    for (int i = 0; i < kLabels; ++i) {
        const double x = 16 + (i % 4) * kCellWidth, y = kTop + (i / 4) * kCellHeight;
        out.push_back({x, y, "Customer " + std::to_string(1000 + i * 7) + "  ",
                       "Athens, " + std::to_string(i % 9 + 1) + " visits", i % 3 == 0});
    }
    return out;
}

Rect imageFrame(int i) { return {kWidth - 56, kTop + i * kCellHeight + 8, 40, 40}; }
Rect shapeFrame(int i) { return {16 + (i % 4) * kCellWidth, kTop + (i / 4) * kCellHeight + 4, kCellWidth - 24, 58}; }
Rect gradientFrame(int i) { return {16 + i * 250.0, kHeight - 60, 230, 44}; }

// An 80 x 80 pixel picture (40 x 40 points at scale 2): a diagonal colour ramp.
std::vector<std::uint32_t> picturePixels(int seed) {
    std::vector<std::uint32_t> px(80 * 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const std::uint32_t r = (x * 3 + seed * 20) & 0xFF, g = (y * 3) & 0xFF, b = ((x + y) * 2) & 0xFF;
            px[y * 80 + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    return px;
}

// ---- The stand-in ----

ViewPtr standInScreen(const std::vector<ImagePtr>& images) {
    auto root = View::create(Rect(0, 0, kWidth, kHeight));
    root->setBackgroundColor(Color::whiteColor());

    auto bar = View::create(Rect(0, 0, kWidth, kNavHeight));
    auto barGradient = GradientLayer::create();
    barGradient->setFrame({0, 0, kWidth, kNavHeight});
    barGradient->setColors({Color::rgba(0.2, 0.4, 0.8), Color::rgba(0.1, 0.2, 0.5)});
    bar->layer()->addSublayer(barGradient);
    auto title = View::create<Label>(Rect(0, 20, kWidth, 30));
    title->setFont(Font::boldSystemFontOfSize(17));
    title->setTextColor(Color::whiteColor());
    title->setTextAlignment(TextAlignment::Center);
    title->setText("Customers");
    bar->addSubview(title);
    root->addSubview(bar);

    // The cards lie in a backdrop view under the labels.
    auto backdrop = View::create(Rect(0, 0, kWidth, kHeight));
    root->addSubview(backdrop);
    for (int i = 0; i < kShapes; ++i) {
        const Rect f = shapeFrame(i);
        auto shape = ShapeLayer::create();
        shape->setFrame(f);
        shape->setPath(BezierPath::roundedRect({0, 0, f.size.width, f.size.height}, 8));
        shape->setFillColor(Color::rgba(0.95, 0.95, 0.97));
        shape->setStrokeColor(Color::rgba(0.7, 0.7, 0.75));
        shape->setLineWidth(1);
        if (i % 2) shape->setLineDashPattern({4, 2});
        backdrop->layer()->addSublayer(shape);
    }

    const auto bold = Font::boldSystemFontOfSize(15);
    const auto regular = Font::systemFontOfSize(13);
    for (const Cell& c : cells()) {
        ns::AttributedString text(
            c.name, ns::Value(ns::Dictionary{{kFontAttributeName, ns::Value(bold)},
                                             {kForegroundColorAttributeName, ns::Value(Color::rgba(0.1, 0.1, 0.1))}}));
        ns::Dictionary detail{{kFontAttributeName, ns::Value(regular)},
                              {kForegroundColorAttributeName, ns::Value(Color::rgba(0.4, 0.4, 0.45))},
                              {kKernAttributeName, ns::Value(0.5)}};
        if (c.underlined) detail[kUnderlineStyleAttributeName] = ns::Value(std::int64_t{1});
        text.append(ns::AttributedString(c.detail, ns::Value(detail)));
        auto label = View::create<Label>(Rect(c.x + 10, c.y + 20, kCellWidth - 80, 24));
        label->setAttributedText(text);
        root->addSubview(label);
    }

    for (int i = 0; i < kImages; ++i) root->addSubview(View::create<ImageView>(imageFrame(i), images[i]));

    for (int i = 0; i < 4; ++i) {
        auto g = GradientLayer::create();
        g->setFrame(gradientFrame(i));
        g->setColors({Color::rgba(1, 0.6, 0.2), Color::rgba(0.9, 0.2, 0.3), Color::rgba(0.5, 0.1, 0.6)});
        g->setStartPoint({0, 0.5});
        g->setEndPoint({1, 0.5});
        if (i == 3) {
            g->setType(GradientType::Radial);
            g->setStartPoint({0.5, 0.5});
            g->setEndPoint({1, 1});
        }
        g->setCornerRadius(6);
        g->setMasksToBounds(true);
        root->layer()->addSublayer(g);
    }
    return root;
}

// ---- By hand ----

// What a hand-written program keeps from frame to frame: the font map and context, font descriptions, images.
struct HandDrawn {
    PangoFontMap* fontMap{nullptr};
    PangoContext* context{nullptr};
    PangoFontDescription* title{nullptr};
    PangoFontDescription* bold{nullptr};
    PangoFontDescription* regular{nullptr};
    std::vector<std::vector<std::uint32_t>> pixels;
    std::vector<cairo_surface_t*> images;

    HandDrawn() {
        // Only the bundle's faces, as the stand-in registers them; the font cache goes to the temporary folder.
        const char* xml = "<?xml version=\"1.0\"?><fontconfig><dir>" ORVAN_BUNDLE_DIR
                          "/Fonts</dir><cachedir>/tmp/bench_render-fontconfig</cachedir></fontconfig>";
        FcConfig* config = FcConfigCreate();
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml), FcTrue);
        FcConfigBuildFonts(config);
        fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
        FcConfigDestroy(config);
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
        context = pango_font_map_create_context(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        title = pango_font_description_from_string("DejaVu Sans Bold 17");
        bold = pango_font_description_from_string("DejaVu Sans Bold 15");
        regular = pango_font_description_from_string("DejaVu Sans 13");
        for (int i = 0; i < kImages; ++i) {
            pixels.push_back(picturePixels(i));
            images.push_back(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels[i].data()),
                                                                 CAIRO_FORMAT_ARGB32, 80, 80, 80 * 4));
        }
    }
    ~HandDrawn() {
        for (auto* s : images) cairo_surface_destroy(s);
        pango_font_description_free(title);
        pango_font_description_free(bold);
        pango_font_description_free(regular);
        g_object_unref(context);
        g_object_unref(fontMap);
    }

    static void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }

    void draw(cairo_t* cr) {
        cairo_scale(cr, kScale, kScale);
        pango_cairo_update_context(cr, context);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);

        cairo_pattern_t* bar = cairo_pattern_create_linear(0, 0, 0, kNavHeight);
        cairo_pattern_add_color_stop_rgb(bar, 0, 0.2, 0.4, 0.8);
        cairo_pattern_add_color_stop_rgb(bar, 1, 0.1, 0.2, 0.5);
        cairo_rectangle(cr, 0, 0, kWidth, kNavHeight);
        cairo_set_source(cr, bar);
        cairo_fill(cr);
        cairo_pattern_destroy(bar);
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, title);
        pango_layout_set_text(layout, "Customers", -1);
        pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 0, 24);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);

        const double dash[] = {4, 2};
        for (int i = 0; i < kShapes; ++i) {
            const Rect f = shapeFrame(i);
            roundedRect(cr, f.minX(), f.minY(), f.size.width, f.size.height, 8);
            cairo_set_source_rgb(cr, 0.95, 0.95, 0.97);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.75);
            cairo_set_line_width(cr, 1);
            cairo_set_dash(cr, dash, i % 2 ? 2 : 0, 0);
            cairo_stroke(cr);
        }
        cairo_set_dash(cr, nullptr, 0, 0);

        for (const Cell& c : cells()) {
            PangoLayout* l = pango_layout_new(context);
            const std::string text = c.name + c.detail;
            pango_layout_set_text(l, text.c_str(), -1);
            pango_layout_set_width(l, static_cast<int>((kCellWidth - 80) * PANGO_SCALE));
            pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
            PangoAttrList* attrs = pango_attr_list_new();
            auto add = [&](PangoAttribute* a, std::size_t start, std::size_t end) {
                a->start_index = static_cast<guint>(start);
                a->end_index = static_cast<guint>(end);
                pango_attr_list_insert(attrs, a);
            };
            const std::size_t split = c.name.size(), end = text.size();
            add(pango_attr_font_desc_new(bold), 0, split);
            add(pango_attr_foreground_new(6554, 6554, 6554), 0, split);
            add(pango_attr_font_desc_new(regular), split, end);
            add(pango_attr_foreground_new(26214, 26214, 29491), split, end);
            add(pango_attr_letter_spacing_new(PANGO_SCALE / 2), split, end);
            if (c.underlined) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), split, end);
            pango_layout_set_attributes(l, attrs);
            pango_attr_list_unref(attrs);
            int w = 0, h = 0;
            pango_layout_get_size(l, &w, &h);
            cairo_move_to(cr, c.x + 10, c.y + 20 + (24 - double(h) / PANGO_SCALE) / 2);
            pango_cairo_show_layout(cr, l);
            g_object_unref(l);
        }

        for (int i = 0; i < kImages; ++i) {
            const Rect f = imageFrame(i);
            cairo_save(cr);
            cairo_translate(cr, f.minX(), f.minY());
            cairo_scale(cr, 0.5, 0.5);
            cairo_set_source_surface(cr, images[i], 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }

        for (int i = 0; i < 4; ++i) {
            const Rect f = gradientFrame(i);
            // The radial one is drawn in the unit square of its rectangle (an ellipse), as the layer draws it.
            cairo_pattern_t* p = i == 3 ? cairo_pattern_create_radial(0.5, 0.5, 0, 0.5, 0.5, std::hypot(0.5, 0.5))
                                        : cairo_pattern_create_linear(f.minX(), f.midY(), f.maxX(), f.midY());
            if (i == 3) {
                cairo_matrix_t m;
                cairo_matrix_init_scale(&m, 1 / f.size.width, 1 / f.size.height);
                cairo_matrix_translate(&m, -f.minX(), -f.minY());
                cairo_pattern_set_matrix(p, &m);
            }
            cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.6, 0.2);
            cairo_pattern_add_color_stop_rgb(p, 0.5, 0.9, 0.2, 0.3);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.1, 0.6);
            roundedRect(cr, f.minX(), f.minY(), f.size.width, f.size.height, 6);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }

    // One frame into a new image of the screen's pixels, as the stand-in's renderer makes one.
    std::vector<std::uint32_t> frame() {
        const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                                       CAIRO_FORMAT_ARGB32, w, h, w * 4);
        cairo_t* cr = cairo_create(surface);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return out;
    }
};

void measureRender() {
    Font::setFontBundlePath(ORVAN_BUNDLE_DIR);
    std::vector<ImagePtr> images;
    for (int i = 0; i < kImages; ++i) images.push_back(Image::fromPixels(80, 80, 2, picturePixels(i)));
    ViewPtr screen = standInScreen(images);
    screen->layoutIfNeeded();
    HandDrawn hand;

    const ImageRenderer renderer({kWidth, kHeight}, kScale, true);
    auto standIn = [&] {
        ImagePtr image = renderer.image([&](GraphicsContext& c) { screen->layer()->renderInContext(c); });
        if (!image) bench::die("the stand-in rendered nothing");
    };
    auto byHand = [&] {
        if (hand.frame().empty()) bench::die("nothing drawn by hand");
    };
    standIn();  // warm both: fonts loaded, glyphs cached
    byHand();
    // BENCH_RENDER_PNG=<folder>: writes both pictures there, to compare them by eye.
    if (const char* folder = std::getenv("BENCH_RENDER_PNG")) {
        renderer.writePNG(std::string(folder) + "/stand-in.png",
                          [&](GraphicsContext& c) { screen->layer()->renderInContext(c); });
        std::vector<std::uint32_t> px = hand.frame();
        const int w = static_cast<int>(kWidth * kScale), h = static_cast<int>(kHeight * kScale);
        if (ImagePtr img = Image::fromPixels(w, h, kScale, std::move(px))) {
            const ns::Data png = img->pngRepresentation();
            if (FILE* f = std::fopen((std::string(folder) + "/by-hand.png").c_str(), "wb")) {
                std::fwrite(png.data(), 1, png.size(), f);
                std::fclose(f);
            }
        }
    }
    std::vector<double> ours, theirs;
    // BENCH_RENDER_RUNS=<n>: more runs (for profiling); never fewer than kRenderRuns.
    const int runs =
        std::max(kRenderRuns, std::getenv("BENCH_RENDER_RUNS") ? std::atoi(std::getenv("BENCH_RENDER_RUNS")) : 0);
    for (int run = 0; run < runs; ++run) {
        ours.push_back(bench::secondsOf(standIn));
        theirs.push_back(bench::secondsOf(byHand));
    }
    const double a = median(ours), b = median(theirs);
    std::printf(
        "render: screen of %d labels, %d images, %d shapes, 4 gradients at %gx: stand-in %.2f ms, "
        "Cairo and Pango by hand %.2f ms, ratio %.2fx (goal <= 1.5x)\n",
        kLabels, kImages, kShapes, kScale, a * 1000, b * 1000, a / b);
}

struct Measurement {
    const char* name;
    std::function<void()> run;
};

const std::vector<Measurement> kMeasurements{
    {"render", measureRender},
    {"scroll", measureScroll},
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
