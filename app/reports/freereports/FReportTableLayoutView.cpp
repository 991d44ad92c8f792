/*
 * Builds the report layout in code, passes each table on to the grid and turns events of the
 * search field into filter calls. Static initialisers register the nib and the class at load. The
 * nib's build function creates the views and stores them in weak outlets; each method locks the
 * outlet it needs and skips that step when the view is gone. A table has to reach the grid through
 * applyReportSetupObject before typing can filter anything, because applyFilterString works on the
 * table the grid holds.
 */
#include "reports/freereports/FReportTableLayoutView.h"

#include <vector>

#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportSetupObject.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kTopShadowImageGroup = 1;
constexpr std::int64_t kSearchImageGroup = 94;
constexpr std::int64_t kTitleTextColorIndex = 4;
constexpr std::int64_t kSubtitleFontStyle = 2;
constexpr std::int64_t kTitleFontStyle = 4;
constexpr std::int64_t kSubtitleFontSize = 2;
constexpr std::int64_t kTitleFontSize = 3;
// The title block's band: the inverted text of the title and subtitle reads on the colour of the grid's header
// line, which the block sits over.
constexpr const char* kLabelsBackground = "reportHeaderBackgroundColor";

// The nib's measures, in points.
constexpr double kTopBlockHeight = 56;
constexpr double kSideInset = 12;
constexpr double kShadowHeight = 6;

}  // namespace

// The view tree: the title block and, over it, the search field along the top; the grid under them, the top
// shadow over the grid's top edge, the footer label along the bottom.
struct FReportTableLayoutViewNib {
    // The argument is ignored because the outlets belong to the layout view itself, not to the
    // object that loads the nib. The frames are only starting sizes: the subviews' autoresizing
    // masks are turned off, so the constraints below decide.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto view = ui::View::create<FReportTableLayoutView>(ui::Rect(0, 0, 768, 600));
        auto labels = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto subtitle = ui::View::create<ZOVLabel>();
        auto search = ui::View::create<SearchTextFieldView>(ui::Rect(0, 0, 768, kTopBlockHeight));
        auto grid = ui::View::create<FReportCollectionView>(ui::Rect(0, kTopBlockHeight, 768, 500));
        auto shadow = ui::View::create<ZOVImageView>();
        auto footer = ui::View::create<ZOVLabel>();
        for (const std::shared_ptr<ui::View>& v :
             std::vector<std::shared_ptr<ui::View>>{labels, title, subtitle, search, grid, shadow, footer})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The title block lies over the folded search field, beside its button; while the field shows, the block
        // fades out and the field is seen under it.
        view->addSubview(grid);
        // Later siblings draw over earlier ones, so moving a line here changes what covers what:
        // the shadow has to follow the grid, and the labels have to follow the search field.
        view->addSubview(shadow);
        view->addSubview(search);
        view->addSubview(labels);
        labels->addSubview(title);
        labels->addSubview(subtitle);
        view->addSubview(footer);
        title->setNumberOfLines(1);
        subtitle->setNumberOfLines(1);
        footer->setNumberOfLines(0);
        // The grid takes the height the footer label does not need.
        footer->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Vertical);
        grid->setContentHuggingPriority(ui::kLayoutPriorityFittingSizeLevel, ui::LayoutConstraintAxis::Vertical);
        // The title block stops kHideViewWidth short of the right edge, which leaves that strip of
        // the search view uncovered. Title and subtitle lose 12 points on each side: in a block
        // 700 points wide they get 676. Vertically the chain runs from the view's top through the
        // block, the grid and the footer to the view's bottom, so the grid gets what remains: 600
        // - 56 - 20 = 524 points in a view 600 high with a footer of 20.
        ui::LayoutConstraint::activateConstraints({
            labels->topAnchor().constraintEqualToAnchor(view->topAnchor()),
            labels->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
            view->trailingAnchor().constraintEqualToAnchor(labels->trailingAnchor(),
                                                           SearchTextFieldView::kHideViewWidth),
            labels->heightAnchor().constraintEqualToConstant(kTopBlockHeight),
            title->topAnchor().constraintEqualToAnchor(labels->topAnchor(), 8),
            title->leadingAnchor().constraintEqualToAnchor(labels->leadingAnchor(), kSideInset),
            labels->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kSideInset),
            subtitle->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 2),
            subtitle->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            subtitle->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor()),
            search->topAnchor().constraintEqualToAnchor(view->topAnchor()),
            search->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
            view->trailingAnchor().constraintEqualToAnchor(search->trailingAnchor()),
            search->heightAnchor().constraintEqualToConstant(kTopBlockHeight),
            grid->topAnchor().constraintEqualToAnchor(labels->bottomAnchor()),
            grid->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
            view->trailingAnchor().constraintEqualToAnchor(grid->trailingAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(grid->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(grid->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(grid->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            footer->topAnchor().constraintEqualToAnchor(grid->bottomAnchor()),
            footer->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), kSideInset),
            view->trailingAnchor().constraintEqualToAnchor(footer->trailingAnchor(), kSideInset),
            view->bottomAnchor().constraintEqualToAnchor(footer->bottomAnchor()),
        });
        // These outlets do not keep the subviews alive. Once the local pointers go at the end of
        // this function, the view tree is what holds them.
        view->m_labelsView = labels;
        view->m_titleLabel = title;
        view->m_subTitleLabel = subtitle;
        view->m_searchView = search;
        view->m_reportCollectionView = grid;
        view->m_topShadowImageView = shadow;
        view->m_footerLabel = footer;
        return {view};
    }
};

namespace {
// The comma expression runs registerNib during static initialisation and yields true, so the
// constant exists only for that side effect.
const bool kFReportTableLayoutViewNibRegistered = (FReportTableLayoutView::registerNib(), true);
}  // namespace

void FReportTableLayoutView::registerNib() {
    // A function-local static runs its initialiser once, even with concurrent callers, so a later
    // call, such as the one in FreeReportsViewController, does not register the nib again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &FReportTableLayoutViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kFReportTableLayoutViewNibRegistered;
}

// ---- The table ----

void FReportTableLayoutView::applyReportSetupObject(const std::shared_ptr<FReportSetupObject>& table) {
    if (auto grid = reportCollectionView()) grid->applyReportSetupObject(table);
    // Title and subtitle are tested separately, so a table with a title but no subtitle still
    // clears the subtitle left by the previous table. A null table clears both.
    if (auto title = titleLabel()) title->setText(table && table->reportTitle() ? *table->reportTitle() : "");
    if (auto subtitle = subTitleLabel())
        subtitle->setText(table && table->reportSubtitle() ? *table->reportSubtitle() : "");
    // Changing alpha keeps the views and their constraints in place, so the grid does not move
    // when the next table has rows. applyFilterString leaves this value alone, so a filter that
    // matches nothing does not take away the field the user is typing in.
    const double alpha = table && table->hasData() ? 1 : 0;
    if (auto search = searchView()) search->setAlpha(alpha);
    if (auto shadow = topShadowImageView()) shadow->setAlpha(alpha);
}

void FReportTableLayoutView::applyFilterString(const std::optional<std::string>& text) {
    auto grid = reportCollectionView();
    // Without a grid or a table the text is dropped here; it is not kept for a table that arrives
    // later.
    if (!grid || !grid->reportSetupObject()) return;
    if (grid->reportSetupObject()->checkAndFilterReportObjectsWith(text)) grid->refreshView();
}

// ---- Search field ----

std::optional<bool> FReportTableLayoutView::searchTextFieldViewTextFieldShouldChangeCharactersInRange(
    SearchTextFieldView&, ui::TextField&, ns::Range, const std::string& replacement) {
    // The literal is a set of two characters, and find_first_of looks for either of them anywhere
    // in the replacement. Pasting ab"c is therefore refused whole, not stripped of the quote,
    // while a deletion passes because an empty replacement holds neither.
    return replacement.find_first_of("\\\"") == std::string::npos;
}

void FReportTableLayoutView::searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView&, ui::TextField&,
                                                                          const std::string& text,
                                                                          const std::optional<std::string>&) {
    applyFilterString(text);
}

std::optional<bool> FReportTableLayoutView::searchTextFieldViewTextFieldShouldClear(SearchTextFieldView&,
                                                                                    ui::TextField&) {
    // Passing no value, not an empty string, is what asks for no filter. The filter goes before
    // the field itself empties.
    applyFilterString(std::nullopt);
    return true;
}

void FReportTableLayoutView::searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(
    SearchTextFieldView&, bool visible) {
    if (auto labels = labelsView()) labels->setAlpha(visible ? 0 : 1);
}

// Runs from awakeFromNib and again from applySkin. shared_from_this needs the view to be held by a
// shared pointer already, so this call cannot move into a constructor.
void FReportTableLayoutView::listenToSearchView() {
    if (auto search = searchView()) search->addMultiDelegate(std::static_pointer_cast<ns::Object>(shared_from_this()));
}

// ---- Skin ----

void FReportTableLayoutView::awakeFromNib() {
    ZOVView::awakeFromNib();
    listenToSearchView();
}

void FReportTableLayoutView::applySkin() {
    ZOVView::applySkin();
    listenToSearchView();
    if (auto search = searchView()) {
        search->setShouldHaveHideView(true);
        if (const auto& leading = search->searchTextFieldToSuperviewLeading()) leading->setConstant(0);
        if (auto trailing = search->searchTextFieldToSuperviewTrailing()) trailing->setConstant(0);
        if (auto hidden = search->hideSearchTextFieldView()) {
            UIViewTheme::applyThemeBackgroundColor(hidden, 0);
            if (auto parent = hidden->superview()) UIViewTheme::applyThemeBackgroundColor(parent, 0);
        }
        if (auto field = search->searchTextField())
            UIViewTheme::applyThemeBackgroundColorName(field, std::string("searchBarBackgroundColor"));
        if (auto button = search->hideUnhideViewButton()) {
            button->setEnabled(true);
            UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(button, std::string("searchListButton"),
                                                                           kSearchImageGroup, true);
            button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        }
    }
    if (auto labels = labelsView()) {
        UIViewTheme::applyTheme(labels, 0);
        UIViewTheme::applyThemeBackgroundColorName(labels, std::string(kLabelsBackground));
    }
    // Clear labels let the block's own colour, set just above, show behind the text. An outlet
    // that has expired gives null, hence the test inside the loop.
    for (const auto& label : {titleLabel(), subTitleLabel()})
        if (label) UIViewTheme::applyThemeBackgroundColorName(label, std::string("clearBackgroundColor"));
    if (auto title = titleLabel()) {
        UIViewTheme::applyThemeTextColor(title, kTitleTextColorIndex);
        UIViewTheme::applyThemeFontStyle(title, kTitleFontStyle, kTitleFontSize);
    }
    if (auto subtitle = subTitleLabel()) {
        // The subtitle takes the title's colour index because both are read on the same
        // background; font style and size set them apart.
        UIViewTheme::applyThemeTextColor(subtitle, kTitleTextColorIndex);
        UIViewTheme::applyThemeFontStyle(subtitle, kSubtitleFontStyle, kSubtitleFontSize);
    }
    if (auto shadow = topShadowImageView())
        UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, std::string("topShadow"), kTopShadowImageGroup);
}

const ns::Class& FReportTableLayoutView::staticClass() {
    // The factory goes through the nib because the outlets are filled in by the nib's build
    // function; a view made by its constructor alone would have them all empty.
    static const ns::Class cls("FReportTableLayoutView", &ZOVView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVView::newFromXib<FReportTableLayoutView>());
    });
    return cls;
}
const ns::Class& FReportTableLayoutView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kFReportTableLayoutViewRegistered = FReportTableLayoutView::staticClass();
}  // namespace
