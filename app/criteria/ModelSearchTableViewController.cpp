/*
 * Runs a search screen that shows its results in one table. The scene is built in code and its
 * views and constraints are handed to the screen, which feeds the table from the result array. A
 * completed search first renews the row count, which decides whether the splash and the no-results
 * label show, then reloads the table in a transition, scrolls it and ends in finishSearch on the
 * main queue. Blurring shares state with the table: disabled scrolling marks it as already
 * covered. Deferred blocks that need the screen hold it weakly, so a closed screen is not kept
 * alive.
 */
#include "criteria/ModelSearchTableViewController.h"

#include <limits>

#include "Categories/UIViewBlurHelper.h"
#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/ModelTableViewCell.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ns/Bundle.h"
#include "ns/Dispatch.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TableViewHeaderFooterView.h"

namespace {

constexpr double kShadowHeight = 6;
// With a side of 120 and a centre 70 points above the table's middle, the picture spans from 130
// to 10 points above it, which leaves the middle itself free.
constexpr double kSplashSide = 120;
// The splash stands above the middle of the table, the no-results message under it.
constexpr double kSplashOffset = -70;
constexpr std::int64_t kTableBackgroundColorIndex = 5;
constexpr std::int64_t kSplashImageGroup = 5;  // "Splash"
constexpr const char* kSplashImageName = "splashLogo";
constexpr const char* kTopShadowImageName = "topShadow";
constexpr const char* kBottomShadowImageName = "bottomShadow";
constexpr const char* kListScreenBackgroundColorName = "searchBarBackgroundColor";
constexpr const char* kFooterColorName = "customerFooterBackgroundColor";
constexpr float kFooterHeightInSection = 0.1f;

}  // namespace

// The shared scene: the search view at the top of the safe area, a shadow under it, the results table down to the
// footer bar (with its own shadow above it) at the bottom of the safe area, and the splash picture over the middle
// of the table. When the footer bar is taken out, the table reaches the bottom of the safe area.
struct ModelSearchTableViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 667));
        const auto& safe = root->safeAreaLayoutGuide();
        auto search = ui::View::create<ModelSearchView>(ui::Rect(0, 0, 375, ModelSearchView::kViewHeight));
        auto table = ui::View::create<SearchTableView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto splash = ui::View::create<ZOVImageView>();
        auto footer = ui::View::create<ZOVView>();
        auto footerShadow = ui::View::create<ZOVImageView>();
        // The order of this list is the stacking order: the table lies lowest, the splash and the
        // shadows are drawn over it, and the search view comes last so that nothing covers it.
        // Automatic constraints are switched off for each view because they would conflict with
        // the ones activated below.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{table, splash, shadow, footer, footerShadow, search}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        splash->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        // Shown by the first search that finds nothing.
        splash->setAlpha(0);
        auto searchTop = search->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        auto searchHeight = search->heightAnchor().constraintEqualToConstant(ModelSearchView::kViewHeight);
        auto tableTop = table->topAnchor().constraintEqualToAnchor(search->bottomAnchor());
        auto footerHeight =
            footer->heightAnchor().constraintEqualToConstant(ModelSearchTableViewController::kFooterHeight);
        // Written from the safe area to the footer, so a positive constant raises the bar: with
        // the safe bottom at 667, a constant of 10 puts the footer's bottom at 657, and a negative
        // one pushes it below the safe area.
        auto footerBottom = safe->bottomAnchor().constraintEqualToAnchor(footer->bottomAnchor());
        auto footerShadowBottom = footerShadow->bottomAnchor().constraintEqualToAnchor(footer->topAnchor());
        // While the footer exists, its required constraint to the table's bottom wins and this one
        // stays unsatisfied. Removing the footer from its superview drops the constraints that
        // mention it, and this one then stretches the table.
        auto tableToSafeBottom = table->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor());
        // Stronger than the table's own wish to fit its rows, weaker than the footer while it is there.
        tableToSafeBottom->setPriority(ui::kLayoutPriorityDefaultHigh);
        ui::LayoutConstraint::activateConstraints({
            searchTop,
            search->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            search->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            searchHeight,
            tableTop,
            table->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            table->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()),
            tableToSafeBottom,
            shadow->topAnchor().constraintEqualToAnchor(table->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(table->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            splash->centerXAnchor().constraintEqualToAnchor(table->centerXAnchor()),
            splash->centerYAnchor().constraintEqualToAnchor(table->centerYAnchor(), kSplashOffset),
            splash->widthAnchor().constraintEqualToConstant(kSplashSide),
            splash->heightAnchor().constraintEqualToConstant(kSplashSide),
            footer->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            footer->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            footerHeight,
            footerBottom,
            footerShadowBottom,
            footerShadow->leadingAnchor().constraintEqualToAnchor(footer->leadingAnchor()),
            footerShadow->trailingAnchor().constraintEqualToAnchor(footer->trailingAnchor()),
            footerShadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
        });
        // With no owner, or one of another type, the view tree is still built and returned, but
        // nobody receives the outlets. The constraints passed here are kept so that the screen can
        // change the layout after the build.
        if (auto screen = std::dynamic_pointer_cast<ModelSearchTableViewController>(owner)) {
            screen->setSearchView(search);
            screen->setSearchViewHeightConstraint(searchHeight);
            screen->m_table = table;
            screen->m_shadow = shadow;
            screen->m_splash = splash;
            screen->m_footer = footer;
            screen->m_footerShadow = footerShadow;
            screen->m_searchViewTop = searchTop;
            screen->m_tableTop = tableTop;
            screen->m_footerHeight = footerHeight;
            screen->m_footerBottom = footerBottom;
            screen->m_footerShadowBottom = footerShadowBottom;
        }
        return {root};
    }
};

namespace {
const bool kModelSearchTableViewControllerNibRegistered = (ModelSearchTableViewController::registerNib(), true);
}  // namespace

void ModelSearchTableViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ModelSearchTableViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kModelSearchTableViewControllerNibRegistered;
}

std::shared_ptr<ns::Bundle> ModelSearchTableViewController::getBundle() { return ns::Bundle::main(); }

// Needs a screen that is already owned by a shared pointer, so it cannot be used in a constructor.
std::shared_ptr<ModelSearchTableViewController> ModelSearchTableViewController::tableSelf() {
    return std::static_pointer_cast<ModelSearchTableViewController>(shared_from_this());
}

// Compares addresses, because the table callbacks can be asked about other tables too. While the
// results table is not connected, no table matches.
bool ModelSearchTableViewController::isResultsTable(const ui::TableView& table) const {
    auto results = searchResultsTableView();
    return results && results.get() == &table;
}

// ---- Life cycle ----

void ModelSearchTableViewController::viewDidLoad() {
    ModelSearchViewController::viewDidLoad();
    view()->setClipsToBounds(true);
    if (auto footer = footerButtonView()) footer->setClipsToBounds(true);
    auto table = searchResultsTableView();
    if (!table) return;
    auto nib = tableViewCellNibToRegister();
    const std::string identifier = tableViewCellIdentifierForTableView(*table);
    // Without a cell nib or an identifier the method ends here, before the delegate and data
    // source are set. A subclass that returns no nib therefore has to wire its table itself.
    if (!nib || ns::isBlank(identifier)) return;
    // The factory keeps the nib alive and instantiates it afresh for each new cell. The cell has
    // to be the nib's first top-level object; an empty nib or an object of another type gives
    // null.
    table->registerCell(identifier, [nib]() -> std::shared_ptr<ui::TableViewCell> {
        auto objects = nib->instantiateWithOwner(nullptr);
        return objects.empty() ? nullptr : std::dynamic_pointer_cast<ui::TableViewCell>(objects.front());
    });
    auto self = tableSelf();
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setKeyboardDismissMode(ui::ScrollViewKeyboardDismissMode::Interactive);
}

void ModelSearchTableViewController::viewWillAppearForFirstTime() {
    ModelSearchViewController::viewWillAppearForFirstTime();
    auto footer = footerButtonView();
    // Buttons have to be in the bar before this check. Once the bar is gone, the methods that add
    // buttons find no footer and return without effect.
    if (!footer || !footer->subviews().empty()) return;
    // No buttons were added: the bar and its shadow go for the life of the screen.
    footer->removeFromSuperview();
    if (auto shadow = footerShadowImageView()) shadow->removeFromSuperview();
    // Cleared by hand because the local pointers can still hold the removed views; later skin and
    // button calls then skip the bar.
    m_footer.reset();
    m_footerShadow.reset();
}

void ModelSearchTableViewController::applySkin() {
    // Each part below is guarded on its own, since the skin can be applied before the view is
    // loaded or after the footer has been taken out.
    ModelSearchViewController::applySkin();
    if (isViewLoaded()) UIViewTheme::applyThemeBackgroundColorName(view(), kListScreenBackgroundColorName);
    if (auto footer = footerButtonView()) UIViewTheme::applyThemeBackgroundColorName(footer, kFooterColorName);
    if (auto table = searchResultsTableView())
        UIViewTheme::applyThemeBackgroundColor(table, kTableBackgroundColorIndex);
    if (auto shadow = shadowImageView())
        UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, kTopShadowImageName, kImageGroupGlobal);
    if (auto shadow = footerShadowImageView())
        UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, kBottomShadowImageName, kImageGroupGlobal);
    if (auto splash = splashImageView()) splash->applyThemeBackgroundImageName(kSplashImageName, kSplashImageGroup);
}

// ---- Results ----

void ModelSearchTableViewController::setTableViewRowCount(std::int64_t count) {
    // This count drives the splash, the no-results label and the scrolling, while the table takes
    // its rows from the result array. Code that changes one has to keep the other in step. It is
    // stored before the check because the check reads it.
    m_tableViewRowCount = count;
    checkResultsArrayForSpalshImage();
}

void ModelSearchTableViewController::setShouldHaveHeaderViews(bool on) {
    // The flag is kept even when there is no table, but the header nib is registered only if the
    // table is connected at the time of the call. Switching the flag off leaves an earlier
    // registration in place.
    m_shouldHaveHeaderViews = on;
    auto table = searchResultsTableView();
    if (!on || !table) return;
    auto nib = tableViewHeaderFooterNibToRegister();
    if (!nib) return;
    table->registerHeaderFooterView(
        tableViewHeaderFooterIdentifierToRegister(), [nib]() -> std::shared_ptr<ui::TableViewHeaderFooterView> {
            auto objects = nib->instantiateWithOwner(nullptr);
            return objects.empty() ? nullptr
                                   : std::dynamic_pointer_cast<ui::TableViewHeaderFooterView>(objects.front());
        });
}

void ModelSearchTableViewController::finishSearch(const std::shared_ptr<ZOVTextField>& sender, bool reloaded) {
    std::weak_ptr<ModelSearchTableViewController> weak = tableSelf();
    // Queued even when the caller is already on the main thread, so the hook runs after the
    // current callback has returned. The sender is held strongly until then.
    ns::dispatchAsync(ns::mainQueue(), [weak, sender, reloaded] {
        auto screen = weak.lock();
        if (!screen) return;
        // The path with the error sound passes false: the progress display goes away, but
        // subclasses are not told of a reload that did not take place.
        if (reloaded) screen->didSearchResultsTableViewFinishReloadFromSender(sender);
        if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
        ZOVProgressHUD::dismiss();
    });
}

void ModelSearchTableViewController::searchViewCompletedSearchWithResultsFromSender(
    const std::shared_ptr<ZOVTextField>& sender, bool reload) {
    ModelSearchViewController::searchViewCompletedSearchWithResultsFromSender(sender, reload);
    // Done before the player check, so the splash and the label follow the new count even when the
    // table is not redrawn. For example, 0 results show them and 12 hide them.
    if (reload) setTableViewRowCount(static_cast<std::int64_t>(searchResultsMutableArray().size()));
    // While the error sound's alert is open the table keeps what it shows.
    if (isPlayerRunning()) {
        finishSearch(sender, false);
        return;
    }
    auto table = searchResultsTableView();
    // With no table or no reload wanted there is nothing to redraw, yet the hook still runs, so
    // the work subclasses do after a search is not skipped.
    if (!table || !reload) {
        finishSearch(sender, true);
        return;
    }
    std::weak_ptr<ModelSearchTableViewController> weak = tableSelf();
    ui::View::transition(
        table, kReloadTransitionDuration, 0,
        [weak, table] {
            auto screen = weak.lock();
            if (!screen) return;
            table->reloadData();
            // The rows on show are known once the table has laid out its new rows.
            table->layoutIfNeeded();
            const std::int64_t count = screen->tableViewRowCount();
            // Both tests are needed: the table must have laid out a row, and the count must be
            // above zero, or the last row would come out as -1.
            if (table->indexPathsForVisibleRows().empty() || count <= 0) return;
            switch (screen->resultScrollDirection()) {
                case kScrollNone:
                    break;
                case kScrollToBottom:
                    // Rows count from zero, so 40 results scroll to row 39. The jump is not
                    // animated because the transition already covers the change.
                    table->scrollToRow(ns::IndexPath::forRow(count - 1, 0), ui::TableViewScrollPosition::Bottom, false);
                    break;
                // Any direction other than none and bottom ends here and shows the first row.
                default:
                    table->scrollToRow(ns::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
                    break;
            }
        },
        [weak, sender](bool) {
            // Called from the completion so that the hook sees the table after the transition has
            // ended.
            if (auto screen = weak.lock()) screen->finishSearch(sender, true);
        });
}

void ModelSearchTableViewController::checkResultsArrayForSpalshImage() {
    auto table = searchResultsTableView();
    // Fully visible only when a table exists and the count is 0; in the other cases the target is
    // fully hidden.
    const double alpha = (m_tableViewRowCount == 0 && table) ? 1 : 0;
    // Without a table there is no place for a no-results label, so a message and a sound report
    // the empty result. The dismissal stands outside the screen check, so the progress display
    // goes even if the screen has closed meanwhile.
    if (m_tableViewRowCount == 0 && !table) {
        std::weak_ptr<ModelSearchTableViewController> weak = tableSelf();
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto screen = weak.lock()) screen->showMessageAndPlayErrorSound();
            ZOVProgressHUD::dismiss();
        });
    }
    if (!table) return;
    auto label = table->noResultsLabel();
    // The label's alpha stands for the state of both views. After two empty searches in a row it
    // is already 1, so the second one changes nothing. When there is no label the values are
    // simply set again.
    if (label && label->alpha() == alpha) return;
    auto splash = splashImageView();
    ui::View::animate(0, [splash, label, alpha] {
        if (splash) splash->setAlpha(alpha);
        if (label) label->setAlpha(alpha);
    });
}

void ModelSearchTableViewController::searchViewDidSearchTextFieldClearButtonTapped(ui::View&) {
    // Emptied before the reload, because the table asks this array for its number of rows. The
    // stored row count keeps its last value, so clearing the field does not bring up the splash.
    searchResultsMutableArray().clear();
    auto table = searchResultsTableView();
    if (!table) return;
    std::weak_ptr<ModelSearchTableViewController> weak = tableSelf();
    ui::View::transition(
        table, kReloadTransitionDuration, 0,
        [weak, table] {
            auto screen = weak.lock();
            if (!screen) return;
            table->reloadData();
            // The platform's not-found row, which it accepts for a section without rows: the top of the section.
            if (screen->tableViewRowCount() > 0)
                table->scrollToRow(ns::IndexPath::forRow(std::numeric_limits<std::int64_t>::max(), 0),
                                   ui::TableViewScrollPosition::Top, false);
        },
        nullptr);
}

// ---- Blur ----

void ModelSearchTableViewController::didHideUnHideCriteriaSearchView(bool hidden) {
    // The flag is passed on unchanged: true blurs and freezes the table, false frees it again.
    shouldApplyBlurOnTableView(hidden);
}

void ModelSearchTableViewController::shouldApplyBlurOnTableView(bool apply) {
    shouldApplyBlur(apply, searchResultsTableView());
}

void ModelSearchTableViewController::shouldApplyBlur(bool apply, const std::shared_ptr<ui::TableView>& table) {
    if (!table) return;
    if (!apply) {
        UIViewBlurHelper::dismissBlurImageView(table);
        // Also removes the mark that the guard below tests, so that a later call can blur the
        // table again.
        table->setScrollEnabled(true);
        return;
    }
    // A table already frozen is already covered: never stack a second blur.
    if (!table->isScrollEnabled()) return;
    auto blur = UIViewBlurHelper::applyBlurImageView(table);
    // Setting the offset to its present value without animation stops a scroll still in motion, so
    // the rows do not drift on beneath the blur.
    table->setContentOffset(table->contentOffset(), false);
    if (blur) {
        // Only this table type has a no-results label; for others the blur stays where the helper
        // put it.
        auto zovTable = std::dynamic_pointer_cast<ZOVTableView>(table);
        auto label = zovTable ? zovTable->noResultsLabel() : nullptr;
        // When the label is showing, the blur moves into the screen's root view, directly above
        // the table. This requires the table to be a direct subview of the root view, as it is in
        // the scene built above.
        if (label && label->alpha() > 0 && isViewLoaded()) view()->insertSubviewAbove(blur, table.get());
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        // The screen owns the view tree, which holds the blur and its recognizer; a strong
        // reference in the handler would close that circle and keep the screen alive.
        std::weak_ptr<ModelSearchTableViewController> weak = tableSelf();
        tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->didBlurViewTapped();
        });
        tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(tableSelf()));
        blur->addGestureRecognizer(tap);
    }
    // Done even when the helper returned no blur. From here until the table is freed, further
    // calls to blur it return at the guard above.
    table->setScrollEnabled(false);
}

// ---- Footer ----

void ModelSearchTableViewController::addButtonsToFooterViewFromStringArray(const std::vector<std::string>& keys) {
    auto footer = footerButtonView();
    if (keys.empty() || !footer || !isViewLoaded()) return;
    // Each key gets an equal share, so three keys on a width of 375 take 125 each. The early
    // return for an empty list keeps the divisor above zero.
    const double width = view()->bounds().size.width / static_cast<double>(keys.size());
    // The constraint's constant is preferred because the bar may not have been laid out yet, in
    // which case its bounds would not give the final height.
    const double height = footerViewHeightLayoutConstaint() ? footerViewHeightLayoutConstaint()->constant()
                                                            : footer->bounds().size.height;
    const std::string language = SettingsBundle::languageSelection().stringValue();
    std::vector<ui::ViewPtr> views;
    for (const std::string& key : keys) {
        auto action = ModelTableViewCellActionView::newFromXibWithActionType(key, kFooterActionViewName, language);
        if (!action) continue;
        action->setBounds(ui::Rect(0, 0, width, height));
        action->setActionViewDelegate(std::static_pointer_cast<ModelTableViewCellActionViewDelegate>(tableSelf()));
        // Tested on the views made so far rather than on the key's position: if the first key
        // yields no view, the next one becomes leftmost and loses its separator. The test has to
        // come before the view is added.
        if (views.empty()) action->removeSeparatorImageViewFromView();
        views.push_back(action);
    }
    addViewsArrayToFooterView(views);
}

void ModelSearchTableViewController::addViewsArrayToFooterView(const std::vector<ui::ViewPtr>& views) {
    auto footer = footerButtonView();
    if (views.empty() || !footer) return;
    UIViewConstraints::addSubviewsHorizontalyFromArray(footer, views);
}

// ---- Table ----

std::shared_ptr<ui::Nib> ModelSearchTableViewController::tableViewHeaderFooterNibToRegister() {
    return ui::Nib::nibWithName(kHeaderFooterNibName);
}

std::shared_ptr<ui::Nib> ModelSearchTableViewController::tableViewCellNibToRegister() {
    return ui::Nib::nibWithName(kCellNibName);
}

std::int64_t ModelSearchTableViewController::numberOfSectionsInTableView(ui::TableView& table) {
    // The one section of the results table is section 0, which the scrolling code above relies on.
    // Other tables get no sections, rows or height from this class, so a screen with a second
    // table has to answer for it in its overrides.
    return isResultsTable(table) ? 1 : 0;
}

std::int64_t ModelSearchTableViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    return isResultsTable(table) ? static_cast<std::int64_t>(searchResultsMutableArray().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ModelSearchTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    // The identifier comes from the same method that viewDidLoad used to register the cell, so the
    // two agree as long as its answer for a table does not change.
    auto cell = table.dequeueReusableCell(tableViewCellIdentifierForTableView(table), indexPath);
    auto model = std::dynamic_pointer_cast<ModelTableViewCell>(cell);
    // A cell of another type, or one for another table, is returned as dequeued, and an override
    // can fill it.
    if (!model || !isResultsTable(table)) return cell;
    const ns::Array& results = searchResultsMutableArray();
    const auto row = indexPath.row;
    // A row outside the array sets an empty value instead of leaving the cell alone, since a
    // reused cell would otherwise still show its former record. If the array is emptied while row
    // 3 is being asked for, that row gets no record.
    model->setModelObject(row >= 0 && static_cast<std::size_t>(row) < results.size() ? results[row] : ns::Value());
    return cell;
}

ui::Float ModelSearchTableViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath) {
    return isResultsTable(table) ? kRowHeight : 0;
}

ui::Float ModelSearchTableViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) { return 0; }

ui::Float ModelSearchTableViewController::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) {
    return kFooterHeightInSection;
}

const ns::Class& ModelSearchTableViewController::staticClass() {
    // The factory goes through newFromXib, unlike those of the rows and tiles, because a screen
    // needs its nib to get its views and outlets.
    static const ns::Class cls("ModelSearchTableViewController", &ModelSearchViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<ModelSearchTableViewController>(); });
    return cls;
}
const ns::Class& ModelSearchTableViewController::objectClass() const { return staticClass(); }
