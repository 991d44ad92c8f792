/*
 * Drives a search bar: a text field with its buttons, a criteria panel made on demand and an
 * optional list field laid over the bar. The small button, the return key and the panel's own
 * button all lead to searchButtonTapped, which copies the selected criteria and the free text into
 * a SearchJob, has the delegate run the query in place or on a background queue, and passes the
 * answer on through deliver. Free text reaches a search only through the search-bar criterion,
 * which textFieldDidEndEditing fills, so an edit has to end before the job is built. Configuration
 * can take away buttons and even the field, so outlets are tested for null before use.
 */
#include "criteria/ModelSearchView.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/Criterio.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ui/BarButtonItem.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

// Gaps in points between the container's leading edge and the field: on a phone, elsewhere, and on
// a bar stripped by removeAllButtonsFromSearchTextField.
constexpr double kPhoneFieldLeading = 10;
constexpr double kFieldLeading = 15;
constexpr double kBareFieldLeading = 5;
constexpr double kHelpButtonSide = 44;
constexpr double kShowCriteriaWidth = 50;
// Serves at both ends of the bar: it is also the help button's gap from the leading edge, and it
// counts in the room the list field leaves for the show-criteria button, 50 + 8 = 58 points.
constexpr double kTrailing = 8;
constexpr double kFieldVerticalInset = 5;
// Room for the small search button at the field's leading edge.
constexpr double kSmallButtonWidth = 36;
constexpr double kCriteriaIndicatorSide = 10;
// The size style of the criteria panel on a tablet: 700 by 700 points.
constexpr std::uint64_t kPanelSizeStyleTablet = 2;

constexpr std::int64_t kSearchFieldTheme = 12;
constexpr std::int64_t kTintColorIndex = 6;  // "tintDefaultColor"
constexpr std::int64_t kBackgroundColorCategory = 2;
constexpr std::int64_t kIndicatorLayerTheme = 34;
constexpr std::int64_t kIndicatorLayerColorTheme = 5;
constexpr double kIndicatorBorderWidth = 2;
constexpr const char* kBarBackgroundColorName = "searchBarBackgroundColor";
constexpr const char* kIndicatorColorName = "searchCriteriaIndicatorBackgroundColor";

bool isBlankText(const std::string& text) { return ns::isBlank(text); }

}  // namespace

// The nib's content: a container filling the view; in it, from the leading edge, the help button, the search field
// (with the small search button over its leading end) and the show-criteria button with its indicator. Removing a
// button lets the weaker constraints take over: the field then reaches the container's edge.
struct ModelSearchViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto content = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, ModelSearchView::kViewHeight));
        auto container = ui::View::create<ZOVView>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        // The container is pinned at the top and the sides only, so this constant alone gives its
        // height. searchTextFieldView and criteriaViewController read it back as the height of the
        // bar.
        auto containerHeight = container->heightAnchor().constraintEqualToConstant(ModelSearchView::kViewHeight);
        ui::LayoutConstraint::activateConstraints({
            container->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            containerHeight,
        });

        auto help = ui::View::create<ZOVButton>();
        auto field = ui::View::create<SearchBarTextField>();
        auto small = ui::View::create<SearchButton>();
        auto showCriteria = ui::View::create<SearchButton>();
        auto indicator = ui::View::create<ZOVImageView>();
        // The order sets the stacking: a later view lies over an earlier one, so the small button
        // is drawn over the field and the indicator over the show-criteria button.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{help, field, small, showCriteria, indicator}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(v);
        }
        auto helpLeading = help->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kTrailing);
        auto fieldLeading = field->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kFieldLeading);
        // Gives way to the required gap after the help button. With that button in place the field
        // starts at 8 + 44 + 4 = 56; when the button is removed its constraints go with it and the
        // field moves back to 15.
        fieldLeading->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto fieldToShowCriteria = showCriteria->leadingAnchor().constraintEqualToAnchor(field->trailingAnchor(), 0);
        auto fieldTrailing = field->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), -kTrailing);
        // Gives way while the show-criteria button is there: in a container 375 points wide that
        // button spans 317 to 367, and the field ends at 317. Without the button the field ends at
        // 367.
        fieldTrailing->setPriority(ui::kLayoutPriorityDefaultLow);
        // Runs from the button to the container, so a positive constant moves the button inwards.
        // commonInit sets it to 0 on a phone, which puts the button against the edge.
        auto expand = container->trailingAnchor().constraintEqualToAnchor(showCriteria->trailingAnchor(), kTrailing);
        ui::LayoutConstraint::activateConstraints({
            helpLeading,
            help->widthAnchor().constraintEqualToConstant(kHelpButtonSide),
            help->heightAnchor().constraintEqualToConstant(kHelpButtonSide),
            help->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
            field->leadingAnchor().constraintGreaterThanOrEqualToAnchor(help->trailingAnchor(), 4),
            fieldLeading,
            field->topAnchor().constraintEqualToAnchor(container->topAnchor(), kFieldVerticalInset),
            field->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), -kFieldVerticalInset),
            fieldToShowCriteria,
            fieldTrailing,
            small->leadingAnchor().constraintEqualToAnchor(field->leadingAnchor()),
            small->widthAnchor().constraintEqualToConstant(kSmallButtonWidth),
            small->topAnchor().constraintEqualToAnchor(field->topAnchor()),
            small->bottomAnchor().constraintEqualToAnchor(field->bottomAnchor()),
            expand,
            showCriteria->widthAnchor().constraintEqualToConstant(kShowCriteriaWidth),
            showCriteria->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            showCriteria->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            indicator->widthAnchor().constraintEqualToConstant(kCriteriaIndicatorSide),
            indicator->heightAnchor().constraintEqualToConstant(kCriteriaIndicatorSide),
            indicator->topAnchor().constraintEqualToAnchor(showCriteria->topAnchor(), 10),
            indicator->trailingAnchor().constraintEqualToAnchor(showCriteria->trailingAnchor(), -6),
        });

        // Outlets are filled only when the owner is a ModelSearchView; for another owner the
        // content is still returned, with nothing connected to it.
        if (auto view = std::dynamic_pointer_cast<ModelSearchView>(owner)) {
            view->m_searchTextFieldContainer = container;
            view->m_searchTextField = field;
            view->m_searchButtonSmall = small;
            view->m_helpButton = help;
            view->m_showCriteriaButton = showCriteria;
            view->m_criteriaIndicatorImageView = indicator;
            view->m_containerHeight = containerHeight;
            view->m_helpLeading = helpLeading;
            view->m_fieldToShowCriteria = fieldToShowCriteria;
            view->m_fieldLeading = fieldLeading;
            view->m_expandLeading = expand;
        }
        return {content};
    }
};

namespace {
// Runs during static initialization, so that the builder is known under kNibName by the time
// postInit asks for the nib.
const bool kModelSearchViewNibRegistered = [] {
    ui::Nib::registerNib(ModelSearchView::kNibName, &ModelSearchViewNib::build);
    return true;
}();
}  // namespace

// What a search works on: copies taken when it starts, the delegate and the view held until the delivery.
struct ModelSearchView::SearchJob {
    std::shared_ptr<ModelSearchView> view;
    std::shared_ptr<ModelSearchViewDelegate> delegate;
    Criteria criteria;
    // The copy of the search-bar criterion in `criteria`, when the free text takes part.
    std::shared_ptr<Criterio> searchBar;
    std::vector<std::string> columns;
    std::shared_ptr<ZOVTextField> source;
    // The value of the view's counter when this search started. deliver compares the two to tell
    // whether a later search has begun.
    std::uint64_t generation{0};
    bool synchronous{false};
    // Stays unset when there is no delegate to run the query.
    std::optional<ns::Array> results;
};

ModelSearchView::~ModelSearchView() = default;

// Works only while a shared_ptr owns the view, so it can't be used in a constructor; this is why
// the set-up that needs it is done from postInit or awakeFromNib.
std::shared_ptr<ModelSearchView> ModelSearchView::self() {
    return std::static_pointer_cast<ModelSearchView>(shared_from_this());
}

// ---- Creation ----

void ModelSearchView::postInit() {
    SearchView::postInit();
    (void)kModelSearchViewNibRegistered;
    if (auto nib = ui::Nib::nibWithName(kNibName)) {
        auto objects = nib->instantiateWithOwner(shared_from_this());
        if (!objects.empty()) m_contentView = std::dynamic_pointer_cast<ZOVView>(objects.front());
        if (m_contentView) UIViewConstraints::addSubview(self(), m_contentView, ns::Value());
    }
    // Only the width of the current frame is kept: the origin goes to 0, 0 and the height to
    // kViewHeight.
    setFrame(ui::Rect(0, 0, frame().size.width, kViewHeight));
    // While an outer nib is being instantiated, the set-up waits for awakeFromNib; a view created
    // in code gets it here.
    if (!ui::Nib::isInstantiating()) commonInit();
}

void ModelSearchView::awakeFromNib() {
    SearchView::awakeFromNib();
    commonInit();
}

void ModelSearchView::commonInit() {
    // Both postInit and awakeFromNib can lead here. A second run would add the button targets
    // again, and one tap could then start two searches.
    if (m_commonInitDone) return;
    m_commonInitDone = true;
    if (m_contentView) m_contentView->setClipsToBounds(true);
    auto container = searchTextFieldContainer();
    if (container) container->setClipsToBounds(true);
    m_hasAppeared = false;
    if (auto field = searchTextField()) {
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
        // The text engine's reports (clear button, changed text) come through the field's own delegate.
        field->setZovDelegate(std::static_pointer_cast<ZOVTextMethodsDelegate>(self()));
        // The small button covers the first 36 points of the field, so the text has to start after
        // it.
        field->applyLeftInset(kSmallButtonWidth);
    }
    if (GlobalMethods::isIphoneDevice()) {
        if (auto c = searchTextFieldToSuperviewLeading()) c->setConstant(kPhoneFieldLeading);
        if (auto c = expandButtonToSuperviewConstraint()) c->setConstant(0);
    }
    // The handlers hold the view weakly. The buttons live in the view's own tree, so a strong
    // capture would form a cycle that keeps the view alive.
    std::weak_ptr<ModelSearchView> weak = self();
    if (auto small = searchButtonSmall()) {
        small->addTarget(
            shared_from_this(),
            [weak](ui::Control& sender, ui::Event*) {
                if (auto v = weak.lock()) v->searchButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto show = showCriteriaButton()) {
        show->addTarget(
            shared_from_this(),
            [weak](ui::Control& sender, ui::Event*) {
                if (auto v = weak.lock()) v->didShowCriteriaButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto help = helpButton()) {
        help->addTarget(
            shared_from_this(),
            [weak](ui::Control& sender, ui::Event*) {
                if (auto v = weak.lock()) v->didHelpButtonTapped(sender.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
    }
    addSearchTextFieldInputAssistantItem();
    if (container && m_contentView) m_contentView->bringSubviewToFront(container.get());
    applyLanguage();
    applySkin();
    // There is no text yet, so the button starts enabled only when searching with empty criteria
    // is allowed.
    if (auto small = searchButtonSmall()) enableDisableButton(small, "");
}

void ModelSearchView::layoutSubviews() {
    SearchView::layoutSubviews();
    // Squeezed narrower than its buttons (a phone's content beside the open side menu), the field has no room for
    // its search button: the button is not drawn under the criteria button, and comes back with the room.
    if (auto small = searchButtonSmall(), show = showCriteriaButton(); small && show && show->superview()) {
        // Settles the container first, so that the frames compared next belong to the current
        // width and not to the one before it.
        show->superview()->layoutIfNeeded();
        // Both frames are in the container's coordinates. With the field starting at 10, the small
        // button ends at 46: it is hidden when the show-criteria button starts at 40, and shown
        // when that one starts at 46 or beyond.
        small->setHidden(show->frame().minX() < small->frame().maxX());
    }
    // The bar settles its buttons on its first layout in a window, as on the platform: a layout while its nib
    // awakes comes before its screen could ask for the help button.
    if (m_hasAppeared || !window()) return;
    // The wish for a help button has to be set before this point. Once the button has been
    // removed, nothing here puts it back, and later layouts return before reaching this test.
    if (!m_shouldHaveHelpButton) {
        removeView(helpButton());
        m_helpButton.reset();
    }
    m_hasAppeared = true;
}

// Accepts null, so a caller can pass an outlet that is already gone. Clearing the outlet itself is
// left to the caller.
void ModelSearchView::removeView(const std::shared_ptr<ui::View>& view) {
    if (view) view->removeFromSuperview();
}

// ---- Owned parts ----

const std::vector<std::string>& ModelSearchView::searchBarCriterioFieldsArray() {
    // The list returned is never empty, so callers may take front() without a test. Its order
    // matters: it is the order in which searchFunction tries the columns.
    if (m_fields.empty()) m_fields = {kDefaultSearchBarColumn};
    return m_fields;
}

// Creates the criterion on the first call. Code that only wants to know whether there is one, such
// as searchButtonTapped and deliver, reads the member instead.
std::shared_ptr<Criterio> ModelSearchView::searchBarCriterio() {
    if (!m_searchBarCriterio)
        m_searchBarCriterio =
            Criterio::initWithModelName(m_searchBarCriterioModel.value_or(""), searchBarCriterioFieldsArray().front());
    return m_searchBarCriterio;
}

std::shared_ptr<CriteriaTableViewController> ModelSearchView::criteriaViewController() {
    // The first call decides the class of the panel. The delegate has to be set before anything
    // leads here, or its factory is not asked and the default panel is kept from then on.
    if (m_criteriaViewController) return m_criteriaViewController;
    std::shared_ptr<CriteriaTableViewController> panel;
    if (auto delegate = modelSearchViewDelegate())
        if (auto factory = delegate->getCriteriaViewControllerClass()) panel = factory();
    if (!panel) panel = ZOVViewController::newViewController<CriteriaTableViewController>();
    // Stored before it is configured, so that a call back into this method while the panel loads
    // its view finds this panel and does not make a second one.
    m_criteriaViewController = panel;
    panel->setEnableSearchForEmptyCriteria(m_shouldSearchWithEmptyCriteria);
    panel->setShouldHaveSearchButton(true);
    panel->setCriteriaDelegate(std::static_pointer_cast<CriteriaTableViewControllerDelegate>(self()));
    panel->setShouldCloseOnSearch(true);
    // The panel's outlets exist once its view is loaded, which reads the flags above: load it after them.
    panel->loadViewIfNeeded();
    // Gives the panel's search button the same height as the bar.
    if (auto height = panel->searchButtonHeightConstraint())
        if (auto ours = searchTextFieldContainerHeightLayoutConstraint()) height->setConstant(ours->constant());
    return panel;
}

std::shared_ptr<SearchTextFieldView> ModelSearchView::searchTextFieldView() {
    if (m_searchTextFieldView) return m_searchTextFieldView;
    auto field = searchTextField();
    const ui::Rect bounds = field ? field->bounds() : ui::Rect();
    auto list = ui::View::create<SearchTextFieldView>(bounds);
    m_searchTextFieldView = list;
    // The list starts at the same gap as the search field: 10 on a phone, 15 elsewhere, 5 on a
    // stripped bar, and 0 if the constraint is gone.
    const double leading = searchTextFieldToSuperviewLeading() ? searchTextFieldToSuperviewLeading()->constant() : 0;
    if (auto c = list->searchTextFieldToSuperviewLeading()) c->setConstant(leading);
    double trailing = 0;
    if (auto show = showCriteriaButton()) {
        if (auto button = list->hideUnhideViewButton()) {
            button->setEnabled(true);
            UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(button, "searchListButton",
                                                                           kSearchImageGroup, true);
        }
        // Opens a gap as wide as the bar is high between the search field and the show-criteria
        // button. The height is added to the present constant, so a second run would double the
        // gap; the early return for an existing list prevents that.
        if (auto c = searchTextFieldToShowCriteriaButtonConstraint();
            c && searchTextFieldContainerHeightLayoutConstraint())
            c->setConstant(c->constant() + searchTextFieldContainerHeightLayoutConstraint()->constant());
        // The list field ends where the show-criteria button begins: folded, its button stands in the room the
        // search field left before the show-criteria button, and no part of it lies under that button.
        trailing = kShowCriteriaWidth + kTrailing;
    }
    if (auto container = searchTextFieldContainer()) {
        UIViewConstraints::addSubview(
            container, list, ns::Value{{"top", 0}, {"leading", leading}, {"Bottom", 0}, {"trailing", trailing}});
    }
    return list;
}

// ---- Configuration ----

void ModelSearchView::setCriteriaForModelSearch(const Criteria& criteria) {
    // The panel gets a copy of its own, so what it later does to the array doesn't reach the
    // caller's list.
    criteriaViewController()->setCriteriaMutableArray(std::make_shared<Criteria>(criteria));
    // With nothing to choose from, the button goes and the field stretches to the container's
    // trailing gap. The removal is final: a later call with criteria fills the panel but doesn't
    // bring the button back.
    if (criteria.empty()) {
        removeView(showCriteriaButton());
        m_showCriteriaButton.reset();
    }
}

void ModelSearchView::setNotEditableCriteriaForModelSearch(const Criteria& criteria) {
    criteriaViewController()->setNotEditableCriteriaArray(criteria);
}

void ModelSearchView::removeCriteriaModelSearchCriteriaArray() {
    auto panel = criteriaViewController();
    panel->selectedCriteriaMutableDictionary().clear();
    panel->criteriaMutableArray()->clear();
}

void ModelSearchView::setSearchTranslationKey(const std::string& key) {
    if (auto field = searchTextField()) field->applyTranslationKey(key);
}

void ModelSearchView::setShouldSearchWithEmptyCriteria(bool on) {
    m_shouldSearchWithEmptyCriteria = on;
    // Only a panel that already exists has to be told. One made later takes the value from the
    // member in criteriaViewController, so there is no need to create it here.
    if (m_criteriaViewController) m_criteriaViewController->setEnableSearchForEmptyCriteria(on);
    if (auto small = searchButtonSmall()) enableDisableButton(small, "");
}

void ModelSearchView::setDisableSearchViewClearListButton(bool disable) {
    if (auto field = searchTextField()) field->setDisableClearListButton(disable);
}

// Creates and loads the panel if there is none yet, even when `opened` is false.
void ModelSearchView::setIsCriteriaViewOpened(bool opened) {
    criteriaViewController()->setIsCriteriaViewVisible(opened);
}

void ModelSearchView::enableOrDisableCriteriaViewControllerToCloseOnSearch(bool close) {
    criteriaViewController()->setShouldCloseOnSearch(close);
}

// Type 1 keeps the search field and puts a list field that can be hidden behind it. Type 2 leaves
// the list field alone on the bar. Higher types take away the field, the help button and the small
// button but leave the show-criteria button. Views removed for one type are not restored by a
// change to another.
void ModelSearchView::setSearchListViewType(std::int64_t type) {
    // A type below 1, or the one already set, is only stored: no view is added or removed.
    if (type < 1 || type == m_searchListViewType) {
        m_searchListViewType = type;
        return;
    }
    m_searchListViewType = type;
    auto container = searchTextFieldContainer();
    // Clears the weak outlet as well as removing the view, so that later lookups give null even if
    // something else still holds the view.
    auto removeOutlet = [this](auto& outlet) {
        removeView(outlet.lock());
        outlet.reset();
    };
    if (type == 1 || type == 2) {
        // The list has to be made before the outlets are removed below: searchTextFieldView reads
        // its gaps from the search field's constraints and from the show-criteria button.
        auto list = searchTextFieldView();
        if (container) container->sendSubviewToBack(list.get());
        if (type == 1) {
            list->setShouldHaveHideView(true);
            list->addMultiDelegate(shared_from_this());
            return;
        }
        removeOutlet(m_helpButton);
        removeOutlet(m_searchTextField);
        removeOutlet(m_searchButtonSmall);
        removeOutlet(m_showCriteriaButton);
        // No button was tapped here. The callback is run directly to bring the list to the front
        // and to tell the delegate that it is showing.
        searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(*list, true);
        return;
    }
    removeOutlet(m_helpButton);
    removeOutlet(m_searchTextField);
    removeOutlet(m_searchButtonSmall);
}

void ModelSearchView::setSearchTextFieldViewTextFieldDelegate(const std::shared_ptr<ns::Object>& listener) {
    // Set the type first: a listener given before that is dropped. The test also keeps this call
    // from creating a list on a bar that doesn't use one.
    if (m_searchListViewType != 1 && m_searchListViewType != 2) return;
    searchTextFieldView()->addMultiDelegate(listener);
}

void ModelSearchView::removeAllButtonsFromSearchTextField() {
    removeView(showCriteriaButton());
    m_showCriteriaButton.reset();
    removeView(searchButtonSmall());
    m_searchButtonSmall.reset();
    if (auto field = searchTextField()) {
        // The flag also stops enableDisableButton and deliver from applying the clear button's
        // mode again later.
        field->setDisableClearListButton(true);
        // The inset made room for the small button; with the button gone the text can start at the
        // field's edge.
        field->applyLeftInset(0);
    }
    if (auto c = searchTextFieldToSuperviewLeading()) c->setConstant(kBareFieldLeading);
}

// ---- Skin and language ----

void ModelSearchView::applyLanguage() {
    SearchView::applyLanguage();
    if (auto field = searchTextField()) field->applyTranslationKey("buttonSearch");
    if (auto b = showCriteriaButton()) b->applyTranslationKey("");
    if (auto b = searchButtonSmall()) b->applyTranslationKey("");
    if (auto b = helpButton()) b->applyTranslationKey("");
}

void ModelSearchView::applySkin() {
    SearchView::applySkin();
    if (auto field = searchTextField()) {
        field->applyTheme(kSearchFieldTheme, shared_from_this());
        if (!field->disableClearListButton())
            field->applyClearButtonImageName(std::string("searchClearSelectedButton"), kSearchImageGroup);
        field->applyClearButtonMode(kClearButtonModeWithText);
        field->setReturnKeyType(ui::ReturnKeyType::Search);
        // The field keeps the search look's text colour: the text colour index 4 is the inverted one, white in the
        // default skin on the light search bar.
        field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    }
    if (m_contentView) UIViewTheme::applyThemeBackgroundColorName(m_contentView, kBarBackgroundColorName);
    if (auto container = searchTextFieldContainer())
        UIViewTheme::applyThemeBackgroundColorName(container, kBarBackgroundColorName);
    // Gathers the buttons that are still there, since the configuration methods may have removed
    // some of them before a skin is applied.
    std::vector<ui::ViewPtr> buttons;
    if (auto b = searchButtonSmall()) buttons.push_back(b);
    if (auto b = showCriteriaButton()) buttons.push_back(b);
    if (auto b = helpButton()) buttons.push_back(b);
    UIViewTheme::applyThemeTintColorOnViews(kTintColorIndex, kBackgroundColorCategory, buttons);
    // The buttons lie on the bar: they take its colour rather than the default button background.
    UIViewTheme::applyThemeBackgroundColorNameOnViews(kBarBackgroundColorName, buttons);
    if (auto field = searchTextField())
        if (auto clear = field->getClearButton())
            UIViewTheme::applyThemeBackgroundColorName(clear, kBarBackgroundColorName);
    if (auto small = searchButtonSmall()) {
        small->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
        UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(small, "searchSmallButton", kImageGroupGlobal,
                                                                       true);
    }
    if (auto show = showCriteriaButton())
        UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(show, "searchBarListDropButton",
                                                                       kSearchImageGroup, true);
    if (auto indicator = criteriaIndicatorImageView()) {
        UIViewTheme::applyThemeBackgroundColorName(indicator, kIndicatorColorName);
        UIViewTheme::applyLayerThemeWithColorTheme(indicator, kIndicatorLayerTheme, kIndicatorLayerColorTheme);
        indicator->layer()->setBorderWidth(kIndicatorBorderWidth);
        // Hidden by its alpha and not removed, so its place in the layout stays.
        // setIndicatorVisible turns it on when the panel holds selected criteria.
        indicator->setAlpha(0);
    }
    // Reads the member on purpose: the accessor would create the list on a bar that has none.
    if (m_searchTextFieldView) m_searchTextFieldView->applySkin();
}

// ---- Actions ----

void ModelSearchView::setIndicatorVisible(bool visible) {
    if (auto indicator = criteriaIndicatorImageView()) indicator->setAlpha(visible ? 1 : 0);
}

void ModelSearchView::clearSearchBarCriterio() {
    if (!m_searchBarCriterio) return;
    // Either part left blank is enough to keep the criterion out of a search. The column name is
    // not touched here; deliver sets that back itself.
    m_searchBarCriterio->setValue("");
    m_searchBarCriterio->setValueObject(ns::Value());
}

void ModelSearchView::didShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Giving up the focus ends the edit, so text typed so far goes through textFieldDidEndEditing
    // before the panel covers the screen.
    if (auto field = searchTextField()) field->resignFirstResponder();
    setIsCriteriaViewOpened(true);
    auto delegate = modelSearchViewDelegate();
    if (!delegate) return;
    // The panel can be presented only over a view controller. A delegate of another kind is still
    // told of the tap at the end and can react in its own way.
    auto presenter = std::dynamic_pointer_cast<ui::ViewController>(delegate);
    auto panel = criteriaViewController();
    if (presenter) {
        if (GlobalMethods::isIphoneDevice())
            TopContainerViewController::presentFromBottomVC(panel, presenter);
        else
            TopContainerViewController::presentFromBottomVC(panel, kPanelSizeStyleTablet, presenter);
    }
    if (auto nav = panel->zovNavigationController()) nav->addTopShadowImageViewBelowNavigationBar();
    delegate->modelSearchViewShowCriteriaButtonTapped(*this, sender);
}

void ModelSearchView::didHelpButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The delegate is told before the reset, so it can still read the selected criteria from the
    // panel.
    if (auto delegate = modelSearchViewDelegate()) delegate->modelSearchViewHelpButtonTapped(*this, sender);
    criteriaViewController()->resetAllSelectedCriteria();
    setIndicatorVisible(false);
}

void ModelSearchView::clearCriteriaButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Makes the next search consult the delegate's searchHasChangedCriteria.
    m_hasChangedCriteria = true;
    criteriaViewController()->resetAllSelectedCriteria();
    setIndicatorVisible(false);
}

void ModelSearchView::addCharacterToSearchTextField() {
    auto field = searchTextField();
    // The sign is added at the end of the text wherever the cursor stands, and an empty field is
    // left empty.
    if (!field || field->text().empty()) return;
    field->setText(field->text() + "%");
}

void ModelSearchView::addSearchTextFieldInputAssistantItem() {
    // The shortcuts bar over the keyboard needs iOS 9 and belongs to the iPad, hence the two
    // tests.
    if (!GlobalMethods::iOSEqualOrGreater("9.0") || GlobalMethods::isIphoneDevice()) return;
    auto field = searchTextField();
    if (!field) return;
    std::weak_ptr<ModelSearchView> weak = self();
    auto percent = ui::BarButtonItem::createWithTitle("%", ui::BarButtonItemStyle::Plain, shared_from_this(),
                                                      [weak](ui::BarButtonItem&) {
                                                          if (auto v = weak.lock()) v->addCharacterToSearchTextField();
                                                      });
    // Represents the group when the bar is too narrow to show its items one by one, so it needs no
    // handler of its own.
    auto representative = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Action, nullptr, {});
    field->inputAssistantItem()->setTrailingBarButtonGroups(
        {ui::BarButtonItemGroup::create({percent}, representative)});
}

void ModelSearchView::removeSearchTextFieldInputAssistantItem() {
    if (!GlobalMethods::iOSEqualOrGreater("9.0")) return;
    auto field = searchTextField();
    if (!field) return;
    // Both sides are emptied, which also takes away the shortcuts the platform puts there itself.
    field->inputAssistantItem()->setLeadingBarButtonGroups({});
    field->inputAssistantItem()->setTrailingBarButtonGroups({});
}

void ModelSearchView::enableDisableButton(const std::shared_ptr<ui::Control>& button, const std::string& text) {
    if (!button) return;
    const bool isSmall = button == searchButtonSmall();
    // Only the small button follows the text: "ab" enables it, an empty text disables it. When
    // searching with empty criteria is allowed, every button passed here is enabled whatever the
    // text.
    button->setEnabled((isSmall && !text.empty()) || m_shouldSearchWithEmptyCriteria);
    auto field = searchTextField();
    if (field && !field->disableClearListButton()) field->applyClearButtonMode(kClearButtonModeWithText);
}

// ---- Searching ----

void ModelSearchView::searchButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto field = searchTextField();
    // The source is the field that a search came from: the sender if it is a text field, the
    // search field if there is no sender, and null if the sender is something else, such as a
    // button.
    std::shared_ptr<ZOVTextField> source;
    if (auto asField = std::dynamic_pointer_cast<ZOVTextField>(sender))
        source = asField;
    else if (!sender)
        source = field;
    const bool fromSearchField = source && source == field;
    const bool synchronous = m_synchronousFromSearchField && fromSearchField;
    // Either branch brings the search field's text into the search-bar criterion before it is
    // copied below. The synchronous one calls the delegate method directly, so the field keeps the
    // focus and the keyboard stays; the other gives up the focus and gets there through the
    // field's delegate.
    if (source && source->isFirstResponder()) {
        if (synchronous)
            textFieldDidEndEditing(*source);
        else
            source->resignFirstResponder();
    }
    auto panel = criteriaViewController();
    panel->checkAndHideKeyboard();

    // The search's own copies, taken on the main thread before anything runs elsewhere.
    auto job = std::make_shared<SearchJob>();
    job->view = self();
    job->delegate = modelSearchViewDelegate();
    job->source = source;
    job->synchronous = synchronous;
    // From here on, deliver ignores the answer of a search started earlier, even if that one
    // finishes last.
    job->generation = ++m_searchGeneration;
    job->columns = searchBarCriterioFieldsArray();
    Criteria selected = panel->getSelectedCriteria();
    for (const auto& criterio : selected)
        if (criterio) job->criteria.push_back(criterio->copy());
    // The free text takes part only if both forms of its value are filled. The last test keeps it
    // from going in twice when the panel's selection already holds the same object; it looks at
    // the originals, because the copies are different objects and would never match.
    if (m_searchBarCriterio && !isBlankText(m_searchBarCriterio->value()) &&
        !m_searchBarCriterio->valueObject().isNull() &&
        std::find(selected.begin(), selected.end(), m_searchBarCriterio) == selected.end()) {
        // The job and its list share this one copy, so when searchFunction changes the column, the
        // criteria passed to the delegate change too, while the view's own criterion stays as it
        // is.
        job->searchBar = m_searchBarCriterio->copy();
        job->criteria.push_back(job->searchBar);
    }

    if (synchronous) {
        // The query runs on the calling thread and the delegate has its answer before this method
        // returns, so no progress indicator is shown.
        job->results = searchFunction(*job);
        deliver(job);
        return;
    }
    if (job->delegate) job->delegate->showProgressHudForView();
    // The closure is mutable so that the job can be moved on into the second one. A copy left
    // behind could make the background queue the last owner of the view.
    ns::dispatchAsync(ns::globalQueue(), [job]() mutable {
        job->results = searchFunction(*job);
        // The view and the delegate are let go of on the main thread.
        ns::dispatchAsync(ns::mainQueue(), [job = std::move(job)] { job->view->deliver(job); });
    });
}

std::optional<ns::Array> ModelSearchView::searchFunction(SearchJob& job) {
    ModelSearchView& view = *job.view;
    // Repeats the query column by column. With columns a, b and c, an empty answer on a moves the
    // free text to b; records found on b are returned, otherwise c is tried and its answer is
    // returned even if empty. The column names have to be distinct, since the position is found by
    // name and a repeated name would lead the walk back.
    for (;;) {
        std::optional<ns::Array> results;
        if (job.delegate) {
            if (view.m_hasChangedCriteria && job.delegate->searchHasChangedCriteria())
                view.m_hasChangedCriteria = false;
            // In a search that isn't synchronous this call is made off the main thread, so the
            // delegate's query must not touch views.
            results = job.delegate->modelSearchViewExecuteSystemQueryOrProcedureForCriteria(job.criteria);
        }
        // The column fallback: the free text found nothing on this column, so try the next one.
        const bool empty = !results || results->empty();
        // The walk stops here when records were found, when there is no second column to try, or
        // when no free text takes part: another column would change nothing in the criteria.
        if (!empty || job.columns.size() < 2 || !job.searchBar || isBlankText(job.searchBar->value())) return results;
        auto at = std::find(job.columns.begin(), job.columns.end(), job.searchBar->columnName());
        // A criterion whose column isn't in the list ends the walk, as does the last column; this
        // also guards the step to the next element.
        if (at == job.columns.end() || std::next(at) == job.columns.end()) return results;
        job.searchBar->setColumnName(*std::next(at));
    }
}

void ModelSearchView::deliver(const std::shared_ptr<SearchJob>& job) {
    // A later search has started since this one: its answer is the one that counts.
    if (job->generation != m_searchGeneration) return;
    auto field = searchTextField();
    // The clear button is switched on only after a search that came from a field and found
    // something.
    if (job->source && job->results && !job->results->empty() && field && !field->disableClearListButton())
        job->source->applyClearButtonMode(kClearButtonModeWithText);
    // Also reached with an unset or empty result, so the delegate hears about a search that found
    // nothing.
    if (job->delegate) job->delegate->modelSearchViewSearchCompletedWithResults(*this, job->results, job->source);
    // Done after the delegate has been told. The free text is used up: it takes part again once
    // textFieldDidEndEditing has stored it anew. An outdated search returns before this, so it
    // can't wipe out text stored for the later one.
    if (m_searchBarCriterio) {
        clearSearchBarCriterio();
        m_searchBarCriterio->setColumnName(searchBarCriterioFieldsArray().front());
    }
}

// ---- The search field's delegates ----

bool ModelSearchView::textFieldShouldBeginEditing(ui::TextField& field) {
    if (auto delegate = modelSearchViewDelegate()) delegate->modelSearchViewTextFieldShouldBeginEditing(*this, field);
    // Free text and the panel's criteria replace each other: the selection is dropped when typing
    // starts, and the search field is emptied when a criterion cell ends editing.
    criteriaViewController()->resetAllSelectedCriteria();
    setIndicatorVisible(false);
    return true;
}

void ModelSearchView::textFieldDidBeginEditing(ui::TextField& field) {
    if (auto delegate = modelSearchViewDelegate()) delegate->modelSearchViewTextFieldDidBeginEditing(*this, field);
}

bool ModelSearchView::textFieldShouldEndEditing(ui::TextField&) { return true; }

void ModelSearchView::textFieldDidEndEditing(ui::TextField& field) {
    auto search = searchTextField();
    // The list field's edits arrive here too, through searchTextFieldViewTextFieldDidEndEditing,
    // and are not stored. A blank text leaves the criterion as it was.
    if (search && &field == search.get() && !ns::isBlank(field.text())) {
        m_hasChangedCriteria = true;
        searchBarCriterio()->setValueObject(ns::Value(field.text()));
        enableDisableButton(searchButtonSmall(), field.text());
    }
    // The delegate hears of the end only when the focus has left the bar. Moving from the search
    // field to the list field doesn't count, nor does the direct call made by a synchronous
    // search, during which the field still has the focus.
    if (!modelSearchViewIsFirstResponder())
        if (auto delegate = modelSearchViewDelegate()) delegate->modelSearchViewTextFieldDidEndEditing(*this, field);
}

bool ModelSearchView::textFieldShouldReturn(ui::TextField& field) {
    if (ns::isBlank(field.text())) return false;
    // Passing the field makes it the source of the search, which a synchronous search requires.
    searchButtonTapped(field.shared_from_this());
    return true;
}

void ModelSearchView::editTextViewDidClearButtonTapped(ui::View& editTextView) {
    auto delegate = modelSearchViewDelegate();
    // The delegate decides whether the clear button also drops the panel's criteria; without a
    // delegate they stay.
    if (delegate && delegate->modelSearchViewTextFieldClearButtonTapped(*this, editTextView))
        clearCriteriaButtonTapped(nullptr);
    // Judged with an empty text given outright, without reading the field.
    enableDisableButton(searchButtonSmall(), "");
}

void ModelSearchView::editTextViewDidTextChangedTo(ui::View&, const std::string& text,
                                                   const std::optional<std::string>&) {
    // While typing goes on, only the button follows the text; the search-bar criterion waits for
    // the end of the edit.
    enableDisableButton(searchButtonSmall(), text);
    if (auto delegate = modelSearchViewDelegate())
        delegate->modelSearchViewTextFieldDidChangeCharactersInRangeWithString(*this, text);
}

// ---- The panel's delegate ----

void ModelSearchView::didCriteriaSearchButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    searchButtonTapped(sender);
}

void ModelSearchView::criteriaTableViewControllerDidCriterioTableViewCellEndEditing(CriteriaTableViewController& screen,
                                                                                    CriteriaTableViewCell& cell) {
    // Compared by identity, so a report from a panel other than this view's own changes nothing.
    if (&screen != m_criteriaViewController.get()) return;
    m_hasChangedCriteria = true;
    if (auto field = searchTextField()) field->setText("");
    clearSearchBarCriterio();
    if (auto delegate = modelSearchViewDelegate()) delegate->modelSearchViewCriterioCellDidEndEditing(*this, cell);
    // Judged by the whole selection: with two criteria set, emptying one leaves the indicator on,
    // and emptying the second turns it off.
    setIndicatorVisible(!screen.getSelectedCriteria().empty());
}

// ---- The list text field ----

void ModelSearchView::searchTextFieldViewTextFieldDidEndEditing(SearchTextFieldView&, ui::TextField& field) {
    textFieldDidEndEditing(field);
}

void ModelSearchView::searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                                             bool visible) {
    // The views under an open list are made transparent, not removed, so that folding the list can
    // bring them back.
    const double alpha = visible ? 0 : 1;
    if (auto v = searchTextField()) v->setAlpha(alpha);
    if (auto v = searchButtonSmall()) v->setAlpha(alpha);
    if (auto v = showCriteriaButton()) v->setAlpha(alpha);
    if (!visible)
        if (auto container = searchTextFieldContainer()) container->sendSubviewToBack(&view);
}

void ModelSearchView::searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                                         bool visible) {
    // Completes the unfolding: the step above sends a folded list to the back but leaves an
    // unfolding one where it is, so it is raised here.
    if (visible)
        if (auto container = searchTextFieldContainer()) container->bringSubviewToFront(&view);
    if (auto delegate = modelSearchViewDelegate()) delegate->didModelSearchViewSearchListTextFieldIsVisible(visible);
}

// ---- Focus ----

bool ModelSearchView::modelSearchViewIsFirstResponder() {
    if (auto field = searchTextField(); field && field->isFirstResponder()) return true;
    // Reads the member, so that asking about the focus doesn't create a list.
    if (!m_searchTextFieldView) return false;
    if (auto field = m_searchTextFieldView->searchTextField(); field && field->isFirstResponder()) return true;
    // An open list counts as focus even when its field doesn't have the keyboard.
    return m_searchTextFieldView->searchTextFieldViewVisible();
}

void ModelSearchView::modelSearchViewResignFirstResponder() {
    if (auto field = searchTextField(); field && field->isFirstResponder()) field->resignFirstResponder();
    if (m_searchTextFieldView)
        if (auto field = m_searchTextFieldView->searchTextField(); field && field->isFirstResponder())
            field->resignFirstResponder();
}

void ModelSearchView::modelSearchViewBecomeFirstResponder() {
    modelSearchViewBecomeFirstResponderForTextField(nullptr);
}

void ModelSearchView::modelSearchViewBecomeFirstResponderForTextField(const std::shared_ptr<ui::TextField>& given) {
    std::shared_ptr<ui::TextField> field = given;
    // Without a given field the search field is meant. It can be null too, on a bar that has lost
    // it, so each later use is tested.
    if (!field) field = searchTextField();
    if (!m_searchTextFieldView) {
        if (field) field->becomeFirstResponder();
        return;
    }
    auto listField = m_searchTextFieldView->searchTextField();
    const bool isListField = field && listField && field == listField;
    // With the list folded and a field other than the list's wanted, there is nothing to switch,
    // and the field just takes the focus.
    if (!isListField && !m_searchTextFieldView->searchTextFieldViewVisible()) {
        if (field) field->becomeFirstResponder();
        return;
    }
    // Switching drops the old free text in the field and in the criterion alike. If only the field
    // were emptied, the stored text would still take part in the next search.
    if (auto search = searchTextField()) search->setText("");
    clearSearchBarCriterio();
    m_searchTextFieldView->didHideUnhideButtonButtonTapped(nullptr);
    if (listField && listField->isFirstResponder()) textFieldDidEndEditing(*listField);
    if (field) field->becomeFirstResponder();
}

const ns::Class& ModelSearchView::staticClass() {
    // Built on the first call, so the parent class it refers to is ready whatever the order of
    // static initialization.
    static const ns::Class cls("ModelSearchView", &SearchView::staticClass(),
                               [] { return ui::View::create<ModelSearchView>(); });
    return cls;
}
const ns::Class& ModelSearchView::objectClass() const { return staticClass(); }
