/*
 * Runs the chosen free report and shows its table under the search bar. A search claims
 * m_runningReport, sets the title labels on the main queue and hands the criteria to runReport on
 * a background queue. The engine object answers through the delegate methods, and showResult gives
 * the table to the layout view on the main queue. The flag lets one run go at a time, and the
 * progress indicator and the pull to refresh read it too. viewDidAppearForFirstTime has to come
 * before a run, since it creates the engine object and the layout view.
 */
#include "reports/freereports/FreeReportsViewController.h"

#include <algorithm>
#include <vector>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuContainerViewController.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVLayer.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/Criterio.h"
#include "ns/Dispatch.h"
#include "records/FReport.h"
#include "records/FReportCategory.h"
#include "records/RecordValues.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportCriteriaViewController.h"
#include "reports/freereports/FReportFilePreviewScreen.h"
#include "reports/freereports/FReportMethodsObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "ui/Animation.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kScreenSceneNib = "FreeReportsViewControllerScene";
constexpr const char* kScreenProgressStatusKey = "progressLoading";
constexpr const char* kScreenNoProcTitleKey = "alertTitleNoReportProc";
constexpr const char* kScreenNoProcMessageKey = "alertMessageNoReportProc";
constexpr const char* kScreenCategoryColumn = "freportCategory";
constexpr const char* kScreenReportColumn = "freport";
constexpr const char* kScreenShadowImage = "topShadow";
constexpr const char* kScreenPreviewImage = "prev2-set";
constexpr const char* kScreenContainerBackground = "searchBarBackgroundColor";
constexpr const char* kScreenPreviewTint = "inverted";
constexpr const char* kScreenClearColor = "clearBackgroundColor";
constexpr const char* kScreenRingColor = "reportShowCriteriaButtonAnimationColor";
constexpr const char* kScreenRingFallbackColor = "tintDefaultColor";
constexpr const char* kScreenRingsKey = "attentionRings";
constexpr const char* kScreenPulseKey = "attentionPulse";
constexpr std::int64_t kScreenGlobalImageGroup = 1;
constexpr std::int64_t kScreenBackColors = 2;
// The text colour of the search bar's own texts: readable on its background in every skin.
constexpr const char* kScreenLabelColor = "default";
constexpr std::int64_t kScreenFontStyleDemiBold = 4;
constexpr std::int64_t kScreenSizeStyle = 1;
// Only the criteria button in the search bar.
constexpr std::int64_t kScreenCriteriaButtonOnly = 3;

constexpr double kScreenShadowHeight = 6;
constexpr double kScreenPreviewSide = 30;
constexpr double kScreenPreviewLeadingTablet = 16;
constexpr double kScreenPreviewLeadingPhone = 12;
constexpr double kScreenLabelsGap = 10;

}  // namespace

// The scene: the search bar at the top, the report container under it (its top moves to the screen's top on a
// phone in landscape), the shadow along the container's top edge; the title block (the preview button and the two
// labels) that the screen moves into the search bar when it first appears.
struct FreeReportsViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto search = ui::View::create<ModelSearchView>(ui::Rect(0, 0, 320, ModelSearchView::kViewHeight));
        auto container = ui::View::create<ZOVView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto titles = ui::View::create<ZOVView>();
        auto previewImage = ui::View::create<ZOVImageView>();
        auto previewButton = ui::View::create<ZOVButton>();
        auto category = ui::View::create<ZOVLabel>();
        auto report = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{search, container, shadow, titles}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{previewImage, previewButton, category, report}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            titles->addSubview(v);
        }
        previewImage->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        auto searchHeight = search->heightAnchor().constraintEqualToConstant(ModelSearchView::kViewHeight);
        // Its size until it moves into the search bar, where it fills the text field's place.
        auto titlesWidth = titles->widthAnchor().constraintEqualToConstant(200);
        auto titlesHeight = titles->heightAnchor().constraintEqualToConstant(ModelSearchView::kViewHeight);
        // Low priority lets both sizes give way once viewDidAppearForFirstTime pins the block to
        // the four edges of the text field's container; at full priority they would conflict with
        // those edges.
        titlesWidth->setPriority(ui::kLayoutPriorityDefaultLow);
        titlesHeight->setPriority(ui::kLayoutPriorityDefaultLow);
        // Two constraints compete for the container's top, and both start active. This one has the
        // higher priority and wins, so the container sits under the search bar. When
        // applyOrientation turns it off, the low priority one takes effect and the container moves
        // up to the safe area's top, with no second constraint to switch.
        auto containerTop = container->topAnchor().constraintEqualToAnchor(search->bottomAnchor());
        auto containerTopLandscape = container->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        containerTopLandscape->setPriority(ui::kLayoutPriorityDefaultLow);
        auto previewLeading = previewImage->leadingAnchor().constraintEqualToAnchor(
            titles->leadingAnchor(),
            GlobalMethods::isIphoneDevice() ? kScreenPreviewLeadingPhone : kScreenPreviewLeadingTablet);
        // The category label ends at the block's vertical centre and the report label starts
        // there, so the two lines meet in the middle whatever the block's height. The button is 30
        // + 14 = 44 points square and centred on the 30 point picture, so it takes touches 7
        // points beyond the picture on each side.
        ui::LayoutConstraint::activateConstraints({
            search->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            search->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            search->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            searchHeight,
            containerTop,
            containerTopLandscape,
            container->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kScreenShadowHeight),
            // Until it moves into the search bar, the title block lies over it.
            titles->topAnchor().constraintEqualToAnchor(search->topAnchor()),
            titles->leadingAnchor().constraintEqualToAnchor(search->leadingAnchor()),
            titlesWidth,
            titlesHeight,
            previewLeading,
            previewImage->centerYAnchor().constraintEqualToAnchor(titles->centerYAnchor()),
            previewImage->widthAnchor().constraintEqualToConstant(kScreenPreviewSide),
            previewImage->heightAnchor().constraintEqualToConstant(kScreenPreviewSide),
            previewButton->centerXAnchor().constraintEqualToAnchor(previewImage->centerXAnchor()),
            previewButton->centerYAnchor().constraintEqualToAnchor(previewImage->centerYAnchor()),
            previewButton->widthAnchor().constraintEqualToConstant(kScreenPreviewSide + 14),
            previewButton->heightAnchor().constraintEqualToConstant(kScreenPreviewSide + 14),
            category->leadingAnchor().constraintEqualToAnchor(previewImage->trailingAnchor(), kScreenLabelsGap),
            category->trailingAnchor().constraintEqualToAnchor(titles->trailingAnchor(), -kScreenLabelsGap),
            category->bottomAnchor().constraintEqualToAnchor(titles->centerYAnchor()),
            report->leadingAnchor().constraintEqualToAnchor(category->leadingAnchor()),
            report->trailingAnchor().constraintEqualToAnchor(category->trailingAnchor()),
            report->topAnchor().constraintEqualToAnchor(titles->centerYAnchor()),
        });
        // The outlets live on the screen, not on the root view, so they are filled only when the
        // owner is this screen. With another owner the views are still built and returned, but
        // nothing outside the tree refers to them.
        if (auto screen = std::dynamic_pointer_cast<FreeReportsViewController>(owner)) {
            screen->setSearchView(search);
            screen->setSearchViewHeightConstraint(searchHeight);
            screen->m_reportContainerView = container;
            screen->m_shadowImageView = shadow;
            screen->m_titleLabelsContainerView = titles;
            screen->m_filePreviewImageView = previewImage;
            screen->m_filePreviewButton = previewButton;
            screen->m_categoryDataLabel = category;
            screen->m_reportDataLabel = report;
            screen->m_filePreviewLeading = previewLeading;
            screen->m_reportContainerTop = containerTop;
            screen->m_reportContainerTopLandscape = containerTopLandscape;
        }
        return {root};
    }
};

namespace {
const bool kFreeReportsSceneRegistered = (FreeReportsViewController::registerStoryboardScene(), true);
}  // namespace

void FreeReportsViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(kScreenSceneNib, &FreeReportsViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            // The nib name is set before postInit, so the screen already knows which scene to load
            // when its own set-up runs.
            auto screen = std::make_shared<FreeReportsViewController>();
            screen->setNibName(kScreenSceneNib);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kFreeReportsSceneRegistered;
}

const ns::Class& FreeReportsViewController::staticClass() {
    static const ns::Class cls("FreeReportsViewController", &ModelSearchViewController::staticClass(), [] {
        // Registers the scene before newFromStoryboard asks for it, so the factory does not depend
        // on the order of static initialisers. A repeated call does nothing more.
        FreeReportsViewController::registerStoryboardScene();
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromStoryboard<FreeReportsViewController>());
    });
    return cls;
}
const ns::Class& FreeReportsViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kFreeReportsViewControllerRegistered = FreeReportsViewController::staticClass();
}  // namespace

// Needs the screen to be held by a shared pointer already, so it cannot be used while the screen
// is being constructed.
std::shared_ptr<FreeReportsViewController> FreeReportsViewController::screenSelf() {
    return std::static_pointer_cast<FreeReportsViewController>(shared_from_this());
}

// Gives null when there is no search view, when the search view has no criteria controller, or
// when that controller is of another type, so callers need a single test.
std::shared_ptr<FReportCriteriaViewController> FreeReportsViewController::criteriaPanel() {
    auto search = searchView();
    return search ? std::dynamic_pointer_cast<FReportCriteriaViewController>(search->criteriaViewController())
                  : nullptr;
}

// ---- Building the screen ----

void FreeReportsViewController::viewDidAppearForFirstTime() {
    ModelSearchViewController::viewDidAppearForFirstTime();
    auto search = searchView();
    if (search) {
        search->setSearchListViewType(kScreenCriteriaButtonOnly);
        auto titles = titleLabelsContainerView();
        auto field = search->searchTextFieldContainer();
        if (titles && field) {
            // The block leaves the root view first, which ends its ties to its old place over the
            // search bar; the four edges below then give it both position and size.
            titles->removeFromSuperview();
            titles->setTranslatesAutoresizingMaskIntoConstraints(false);
            field->addSubview(titles);
            ui::LayoutConstraint::activateConstraints({
                titles->topAnchor().constraintEqualToAnchor(field->topAnchor()),
                titles->bottomAnchor().constraintEqualToAnchor(field->bottomAnchor()),
                titles->leadingAnchor().constraintEqualToAnchor(field->leadingAnchor()),
                titles->trailingAnchor().constraintEqualToAnchor(field->trailingAnchor()),
            });
        }
        // The title block has just been added to the bar, so the criteria button, and after it the
        // indicator, are raised again. Each moves only among the subviews of its own parent.
        if (auto button = search->showCriteriaButton()) {
            if (auto parent = button->superview()) parent->bringSubviewToFront(button.get());
        }
        if (auto indicator = search->criteriaIndicatorImageView()) {
            if (auto parent = indicator->superview()) parent->bringSubviewToFront(indicator.get());
        }
    }

    // runReport skips the run when this object is missing, so it is made here, once the screen has
    // appeared. The screen serves it twice: as the view controller and as the delegate that
    // receives the results.
    m_reportMethodObject = std::make_shared<FReportMethodsObject>();
    m_reportMethodObject->setViewController(screenSelf());
    m_reportMethodObject->setMethodDelegate(std::static_pointer_cast<FReportDelegate>(screenSelf()));

    FReportTableLayoutView::registerNib();
    m_reportTableLayoutView = ZOVView::newFromXib<FReportTableLayoutView>();
    if (auto container = reportContainerView(); container && m_reportTableLayoutView) {
        auto layout = m_reportTableLayoutView;
        layout->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(layout);
        ui::LayoutConstraint::activateConstraints({
            layout->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            layout->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            layout->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            layout->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
        });
        if (auto shadow = shadowImageView()) container->bringSubviewToFront(shadow.get());
        // An empty table gives the grid something to hold, with this screen as its delegate, until
        // showResult brings a real one. The same call hands it on to the layout view, which sets
        // the title, the subtitle and the alpha of the search field.
        auto empty = std::make_shared<FReportSetupObject>();
        empty->setReportDelegate(screenSelf());
        layout->applyReportSetupObject(empty);
    }

    // At the back of the root view the search bar is covered by the report container whenever
    // applyOrientation moves the container up to the top.
    if (search) view()->sendSubviewToBack(search.get());
    // The delayed block and the button's handler both hold the screen weakly. A screen closed
    // during the delay can go away, and the handler does not form a cycle with a button that the
    // screen's own view tree owns.
    std::weak_ptr<FreeReportsViewController> weak = screenSelf();
    ns::dispatchAfter(kAttentionDelay, ns::mainQueue(), [weak] {
        if (auto screen = weak.lock()) screen->startAttentionAnimation();
    });
    // The preview starts off; a search for a report that allows printing turns it on.
    enableFilePreview(false);
    if (auto button = filePreviewButton()) {
        button->addTarget(
            screenSelf(),
            [weak](ui::Control& sender, ui::Event*) {
                if (auto screen = weak.lock())
                    screen->didFilePreviewButtonTapped(std::static_pointer_cast<ns::Object>(sender.shared_from_this()));
            },
            ui::ControlEventTouchUpInside);
    }
}

void FreeReportsViewController::enableFilePreview(bool enable) {
    // The picture and the button are separate views, so both have to change: the picture is what
    // the user sees, and the button is what takes the touch.
    if (auto image = filePreviewImageView()) image->setAlpha(enable ? 1 : 0);
    if (auto button = filePreviewButton()) button->setEnabled(enable);
}

// ---- The attention rings ----

void FreeReportsViewController::startAttentionAnimation() {
    auto search = searchView();
    auto button = search ? search->showCriteriaButton() : nullptr;
    // The second test makes repeated calls harmless to the look: rings already on the button are
    // not doubled.
    if (!button || hasAttentionAnimation()) return;
    // The rings become sublayers of the button's layer, so they need a frame in the button's own
    // coordinates, which the image view's frame has. Without an image view the ring surrounds the
    // whole button.
    const ui::Rect frame = button->imageView() ? button->imageView()->frame() : button->bounds();
    ui::ColorPtr color = UIColorSkin::colorThemeName(kScreenRingColor, kScreenBackColors);
    if (!color) color = UIColorSkin::colorThemeName(kScreenRingFallbackColor, kScreenBackColors);
    std::vector<std::shared_ptr<ZOVLayer>> rings;
    // Both rings have the same frame and differ only in that the first is animated below: it grows
    // and fades away while the second stays as a steady outline.
    for (int i = 0; i < 2; ++i) {
        auto ring = ZOVLayer::create();
        ring->setFrame(frame);
        // Half the width as radius turns a square frame into a circle: a frame 30 points wide gets
        // a radius of 15.
        ring->setCornerRadius(frame.width() / 2);
        ring->setBorderWidth(kRingBorderWidth);
        ring->setBorderColor(color);
        rings.push_back(ring);
    }
    auto grow = ui::BasicAnimation::animationWithKeyPath("transform");
    grow->setToValue(ui::Transform3D::makeScale(kRingScale, kRingScale, 1));
    auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
    fade->setToValue(0.0);
    // Grouping makes growth and fading share one duration, so the ring reaches its full size just
    // as it vanishes, and then starts again.
    auto group = ui::AnimationGroup::create({grow, fade});
    group->setDuration(kRingDuration);
    group->setRepeatCount(ui::Animation::kRepeatForever);
    rings.front()->addAnimation(group, kScreenRingsKey);

    auto pulse = ui::BasicAnimation::animationWithKeyPath("transform");
    pulse->setToValue(ui::Transform3D::makeScale(kPulseScale, kPulseScale, 1));
    pulse->setDuration(kPulseDuration);
    pulse->setTimingFunction("easeInEaseOut");
    // Running each pulse backwards as well returns the button smoothly to its normal size; without
    // it the button would jump back at each repeat.
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(ui::Animation::kRepeatForever);
    button->layer()->addAnimation(pulse, kScreenPulseKey);
    // As sublayers the rings follow the button's pulse. Their type matters too:
    // hasAttentionAnimation and removeAttentionAnimation recognise them by being ZOVLayer objects.
    for (const auto& ring : rings) button->layer()->addSublayer(ring);
}

bool FreeReportsViewController::hasAttentionAnimation() const {
    auto search = searchView();
    auto button = search ? search->showCriteriaButton() : nullptr;
    if (!button) return false;
    // No flag records that the rings are running; the layers themselves are the record. Any other
    // ZOVLayer added to this button would be taken for a ring, and removeAttentionAnimation would
    // remove it.
    for (const auto& layer : button->layer()->sublayers())
        if (std::dynamic_pointer_cast<ZOVLayer>(layer)) return true;
    return false;
}

void FreeReportsViewController::removeAttentionAnimation() {
    auto search = searchView();
    auto button = search ? search->showCriteriaButton() : nullptr;
    if (!button) return;
    // The rings are collected before the first one is removed, because removeFromSuperlayer
    // changes the list of sublayers that the loop walks through.
    std::vector<ui::LayerPtr> rings;
    for (const auto& layer : button->layer()->sublayers())
        if (std::dynamic_pointer_cast<ZOVLayer>(layer)) rings.push_back(layer);
    for (const auto& ring : rings) {
        ring->removeAllAnimations();
        ring->removeFromSuperlayer();
    }
    // The pulse sits on the button's own layer, not on a ring, so it has to be stopped separately.
    // This clears every animation on that layer, not just the pulse.
    button->layer()->removeAllAnimations();
}

void FreeReportsViewController::searchViewDidShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    ModelSearchViewController::searchViewDidShowCriteriaButtonTapped(sender);
    removeAttentionAnimation();
}

// ---- Criteria and the search ----

void FreeReportsViewController::loadCriteriaForUserAndModelSearchView() {
    if (auto panel = criteriaPanel()) panel->createCategoriesCriteria();
    // showProgressHudForView reads this setting and still leaves the cancel button out when the
    // connection check fails.
    setShouldHaveCancelButtonToProgress(true);
}

ModelSearchViewDelegate::CriteriaPanelFactory FreeReportsViewController::getCriteriaViewControllerClass() {
    // Returns a function and not a panel, so the panel is built from its nib only when the caller
    // runs the function.
    return [] {
        return std::static_pointer_cast<CriteriaTableViewController>(
            ZOVViewController::newFromXib<FReportCriteriaViewController>());
    };
}

void FreeReportsViewController::updateCriteriaForUserUpdate() {
    if (auto search = searchView()) search->criteriaViewController()->setHasChangedUser(true);
}

bool FreeReportsViewController::isConenctionEnabledForViewController() {
    return CheckConnection::sharedCheckConnection()->isConnectionEnabledForReportUrl();
}

void FreeReportsViewController::showProgressHudForView() {
    // A run is going on: this search starts nothing, and that run's indicator stays as it is.
    if (m_runningReport.load()) return;
    // Asking an unloaded screen for its view would load it, so the indicator is skipped instead.
    if (!isViewLoaded()) return;
    ZOVProgressHUD::showWithStatus(kScreenProgressStatusKey, view(),
                                   shouldHaveCancelButtonToProgress() && isConenctionEnabledForViewController());
}

std::optional<ns::Array> FreeReportsViewController::executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                                             ns::Error* error) {
    bool expected = false;
    // Test and claim are one atomic step, so of two searches arriving together one gets the flag
    // and the other returns with no value. From here on each path has to release the flag: the
    // branch without a report does so at once, the other leaves it to runReport.
    if (!m_runningReport.compare_exchange_strong(expected, true)) return std::nullopt;
    std::shared_ptr<FReport> report;
    std::shared_ptr<FReportCategory> category;
    // The criteria are told apart by column name, not by position, so their order does not matter.
    // Null entries are skipped, and if a column came twice the last entry would count.
    for (const auto& criterio : criteria) {
        if (!criterio) continue;
        if (criterio->columnName() == kScreenReportColumn) report = criterio->valueObject().objectAs<FReport>();
        if (criterio->columnName() == kScreenCategoryColumn)
            category = criterio->valueObject().objectAs<FReportCategory>();
    }
    std::weak_ptr<FreeReportsViewController> weak = screenSelf();
    if (!report) {
        // No report chosen yet (a pull on the empty grid): there is nothing to run, and the indicator goes.
        m_runningReport.store(false);
        // The flag is released before this block is queued, so a new search can start while the
        // indicator is still waiting to go.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto screen = weak.lock();
            if (screen && screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
        });
        return ModelSearchViewController::executeSystemQueryOrProcedureForCriteria(criteria, error);
    }
    // The values are read here and copied into the block, so the main queue needs neither the
    // records nor the criteria. A missing category gives an empty label.
    const bool printing = report->allowsPrinting();
    const std::string categoryText = category ? textOf(category->descr()) : std::string();
    const std::string reportText = textOf(report->descr());
    // Queued before runReport is started below. The main queue runs blocks in order, so this one
    // comes before showResult, which may then turn the preview off again for a table without rows.
    ns::dispatchAsync(ns::mainQueue(), [weak, printing, categoryText, reportText] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto label = screen->categoryDataLabel()) label->setText(categoryText);
        if (auto label = screen->reportDataLabel()) label->setText(reportText);
        screen->enableFilePreview(printing);
    });
    // This pointer is strong, unlike the weak ones elsewhere: the screen has to outlive the
    // background run, which uses its engine object and clears its flag at the end.
    auto self = screenSelf();
    Criteria copies = criteria;
    ns::dispatchAsync(ns::globalQueue(), [self, copies] { self->runReport(copies); });
    // Returns without waiting for the report. The table does not come from this result but later,
    // through the delegate methods.
    return ModelSearchViewController::executeSystemQueryOrProcedureForCriteria(criteria, error);
}

void FreeReportsViewController::runReport(const Criteria& criteria) {
    std::shared_ptr<FReport> report;
    CriteriaMethods::CriteriaArray parameters;
    // Splits the criteria: the report is picked out, the category is dropped, and the rest become
    // parameters in their original order. From category, report, date and customer, the parameters
    // are date and customer.
    for (const auto& criterio : criteria) {
        if (!criterio) continue;
        if (criterio->columnName() == kScreenReportColumn) {
            report = criterio->valueObject().objectAs<FReport>();
        } else if (criterio->columnName() != kScreenCategoryColumn) {
            parameters.push_back(criterio);
        }
    }
    // A report without a procedure name cannot be run, so the user gets an alert. Control still
    // reaches the end of the function, where the flag is released for the next search.
    if (!report || textOf(report->proc_name()).empty()) {
        showAlert(kScreenNoProcTitleKey, kScreenNoProcMessageKey);
    } else if (m_reportMethodObject) {
        m_reportMethodObject->initializeReportObjectsDictionaryForSelectedReport(report, parameters);
    }
    // A run that failed sent no notice: it ends here.
    m_runningReport.store(false);
}

// ---- The engine's notices ----

void FreeReportsViewController::fReportMethodsObjectReceivedDataAndWillCalculateXML(FReportMethodsObject&) {
    // Once the data has arrived and the calculation starts, the indicator stays but can no longer
    // be cancelled.
    if (isViewLoaded()) ZOVProgressHUD::removeCancelRequestButtonFromView(view());
}

void FreeReportsViewController::fReportMethodsObjectfDidInitializeReportDictionary(
    const ReportDictionary& dictionary, std::optional<std::int64_t> selectedLinenum) {
    std::shared_ptr<FReportSetupObject> table;
    if (selectedLinenum) {
        // A line number that is not in the dictionary leaves the table null, the same as no
        // selection; showResult then clears the titles and turns the preview off.
        if (auto found = dictionary.find(*selectedLinenum); found != dictionary.end()) table = found->second;
    }
    std::weak_ptr<FreeReportsViewController> weak = screenSelf();
    // The block owns the table through a shared pointer, so it stays valid even if the dictionary
    // is gone by the time the main queue gets to it.
    ns::dispatchAsync(ns::mainQueue(), [weak, table] {
        if (auto screen = weak.lock()) screen->showResult(table);
    });
}

void FreeReportsViewController::showResult(const std::shared_ptr<FReportSetupObject>& table) {
    // The preview is only ever turned off here. With the earlier step in
    // executeSystemQueryOrProcedureForCriteria it ends up on when the report allows printing and
    // the table has rows: printing allowed but no rows gives off.
    if (!table || table->getFinalReportObjectsArray().empty()) enableFilePreview(false);
    // The delegate is set before the table goes to the grid, so it is in place by the time the
    // grid first works with the table.
    if (table) table->setReportDelegate(screenSelf());
    if (m_reportTableLayoutView) m_reportTableLayoutView->applyReportSetupObject(table);
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
    ZOVProgressHUD::dismiss();
}

// ---- Pull to refresh ----

void FreeReportsViewController::zovRefreshControlRefreshData(ZOVRefreshControl& control) {
    auto refresh = std::static_pointer_cast<ZOVRefreshControl>(control.shared_from_this());
    // A run is going on: the pull starts nothing.
    if (m_runningReport.load()) {
        refresh->endRefreshing();
        return;
    }
    std::weak_ptr<ui::View> parent = refresh->superview();
    // Touches on the view that holds the control are blocked during the delay, so the user cannot
    // act on a grid that is about to be searched again.
    if (auto view = parent.lock()) view->setUserInteractionEnabled(false);
    std::weak_ptr<FreeReportsViewController> weak = screenSelf();
    std::weak_ptr<ZOVRefreshControl> weakControl = refresh;
    // The screen, the parent view and the control are held weakly and tested one by one. If the
    // screen has gone but the parent view remains, touches are still switched on again and the
    // control still stops.
    ns::dispatchAfter(kRefreshDelay, ns::mainQueue(), [weak, weakControl, parent] {
        // Goes through the search button's own path, so a pull uses the current criteria and the
        // same flag as a tap.
        if (auto screen = weak.lock()) screen->tapSearchViewSearchButton(nullptr);
        if (auto view = parent.lock()) view->setUserInteractionEnabled(true);
        if (auto control = weakControl.lock()) control->endRefreshing();
    });
}

// ---- The file preview ----

void FreeReportsViewController::didFilePreviewButtonTapped(const std::shared_ptr<ns::Object>&) {
    // The preview class is found by name at run time, so this file needs only its interface. If no
    // class is registered under that name, the tap does nothing.
    const ns::Class* cls = ns::Class::named(kFilePreviewClassName);
    if (!cls || !m_reportTableLayoutView) return;
    std::shared_ptr<ns::Object> made = cls->create();
    // The object is used in two roles: through the interface it receives the grid, and as a view
    // controller it is presented. Failing either cast stops here, before anything is shown.
    auto preview = std::dynamic_pointer_cast<FReportFilePreviewScreen>(made);
    auto screen = std::dynamic_pointer_cast<ui::ViewController>(made);
    if (!preview || !screen) return;
    // The grid is handed over before the screen is presented, so the preview has its source from
    // the start.
    preview->setReportCollectionView(m_reportTableLayoutView->reportCollectionView());
    TopContainerViewController::presentFromBottomVC(screen, true, kScreenSizeStyle, screenSelf(), true);
}

// ---- Side menu and rotation ----

bool FreeReportsViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& recognizer) {
    // The menu may react only to a pan whose view is a navigation bar, so dragging across the
    // report does not open it. A recognizer without a view gives false.
    return std::dynamic_pointer_cast<ui::NavigationBar>(recognizer.view()) != nullptr;
}

void FreeReportsViewController::menuContainerViewControllerWillActivated(MenuContainerViewController&, bool activated) {
    const auto& height = searchViewHeightConstraint();
    // Rotations are allowed only if the menu activates this screen while the height constraint is
    // active; a missing constraint counts as no.
    checkAndEnableAllRotations(activated && height && height->isActive());
}

void FreeReportsViewController::viewWillAppear(bool animated) {
    ModelSearchViewController::viewWillAppear(animated);
    // Tablets, and phones without a top container, stop here and keep their rotation setting and
    // preview margin.
    if (!GlobalMethods::isIphoneDevice() || !topContainerViewController()) return;
    const auto& height = searchViewHeightConstraint();
    checkAndEnableAllRotations(height && height->isActive());
    if (auto leading = filePreviewImageViewLeadingToSuperviewConstraint())
        leading->setConstant(kScreenPreviewLeadingPhone);
}

void FreeReportsViewController::viewDidDisappear(bool animated) {
    ModelSearchViewController::viewDidDisappear(animated);
    // Withdraws the permission given in viewWillAppear or by the menu, so it does not stay in
    // force once this screen is gone.
    checkAndEnableAllRotations(false);
}

void FreeReportsViewController::viewWillAnimateToOrientation(ui::DeviceOrientation to,
                                                             ui::TransitionCoordinator& context) {
    ModelSearchViewController::viewWillAnimateToOrientation(to, context);
    if (!GlobalMethods::isIphoneDevice()) return;
    // Both upright orientations count as portrait; every other value gets the landscape layout.
    applyOrientation(to == ui::DeviceOrientation::Portrait || to == ui::DeviceOrientation::PortraitUpsideDown);
}

void FreeReportsViewController::applyOrientation(bool portrait) {
    // The constraint's own state tells which layout is in force, so a call for the current one
    // changes nothing. Turning from portrait to upside down passes true while the constraint is
    // active and returns here.
    if (!m_reportContainerTop || m_reportContainerTop->isActive() == portrait) return;
    // In landscape this turns the higher priority constraint off, so the container slides up over
    // the search bar. The navigation bar is hidden along with it, which leaves the height of the
    // phone's screen to the report.
    m_reportContainerTop->setActive(portrait);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(!portrait, false);
    // Lays the screen out now, so the container's move happens within this call and not in a later
    // layout pass.
    if (isViewLoaded()) view()->layoutIfNeeded();
}

// ---- Look ----

void FreeReportsViewController::applySkin() {
    ModelSearchViewController::applySkin();
    if (auto shadow = shadowImageView())
        UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, kScreenShadowImage, kScreenGlobalImageGroup);
    // Clear labels, and the clear block around them, let the search bar's own background show once
    // the block has moved into it.
    for (const auto& label : {categoryDataLabel(), reportDataLabel()})
        if (label) UIViewTheme::applyThemeBackgroundColorName(label, kScreenClearColor);
    if (auto label = categoryDataLabel()) {
        UIViewTheme::applyThemeTextColorName(label, kScreenLabelColor);
        UIViewTheme::applyThemeFontStyle(label, kScreenFontStyleDemiBold, kFontSizeMedium);
    }
    if (auto label = reportDataLabel()) {
        UIViewTheme::applyThemeTextColorName(label, kScreenLabelColor);
        UIViewTheme::applyThemeFontStyle(label, kFontStyleRegular, kFontSizeSmall);
    }
    if (auto container = reportContainerView())
        UIViewTheme::applyThemeBackgroundColorName(container, kScreenContainerBackground);
    // The button lies over the preview picture: it shows nothing of its own.
    if (auto button = filePreviewButton()) button->applyThemeBackgroundColorName(kScreenClearColor);
    if (auto titles = titleLabelsContainerView()) UIViewTheme::applyThemeBackgroundColorName(titles, kScreenClearColor);
    if (auto image = filePreviewImageView())
        image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            kScreenPreviewImage, kScreenGlobalImageGroup, 0, kScreenPreviewTint, kScreenBackColors);
}

void FreeReportsViewController::applyLanguage() {
    // The base class goes first, so the keys set below are the last ones applied to these views.
    ModelSearchViewController::applyLanguage();
    if (auto label = categoryDataLabel()) label->applyTranslationKey("");
    if (auto label = reportDataLabel()) label->applyTranslationKey("");
    if (auto button = filePreviewButton()) button->applyTranslationKey("");
}
