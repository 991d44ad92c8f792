// The customer search's footer: the add-customer button with its club picker, the panel area above the footer bar
// in which the panels open, and the start of a new customer.
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerConsentScreenInterface.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/search/CustomerSearchMainViewController.h"
#include "records/Club.h"
#include "records/CustomerModules.h"
#include "records/Store.h"
#include "records/TermParam.h"
#include "ui/CollectionViewLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"

namespace {

// Used for the panel and for the picker's scroll view alike, so that the two look like one
// surface.
constexpr const char* kFooterColorName = "customerFooterBackgroundColor";
constexpr const char* kNewCustomerEvent = "New_Customer_Search";
constexpr std::int64_t kClubPickerLayerTheme = 11;
constexpr std::int64_t kClubPickerColorTheme = 7;
// The size style of the new customer's screens in the modal container.
constexpr std::uint64_t kNewCustomerSizeStyle = 1;
// The consent parameters' step that puts the consent before the customer's data.
constexpr std::int64_t kConsentFirstStep = 1;

// Null records are left out, so each entry handed to the picker holds a club.
ns::Array clubEntries(const CustomerSearchMainViewController::Clubs& clubs) {
    ns::Array entries;
    for (const auto& club : clubs)
        if (club) entries.push_back(ns::Value(club));
    return entries;
}

// The club picker: on a phone three tiles across rather than five, so that a club's name fits its tile.
class ClubPickerViewController : public ModelDataPickerCollectionViewController {
public:
    static constexpr double kPhoneTilesPerPage = 3;

    // Takes the size worked out by the base picker and, on a phone, only ever widens it. In a view
    // 375 wide the tile becomes 375 / 3 = 125 less cellInset, unless the base width is larger
    // already. A missing size, a width of zero or less and other devices keep the base answer; the
    // height is not changed.
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override {
        auto size = ModelDataPickerCollectionViewController::sizeForItemAtIndexPath(view, layout, indexPath);
        if (!size || size->width <= 0 || !GlobalMethods::isIphoneDevice()) return size;
        size->width = std::max(view.bounds().size.width / kPhoneTilesPerPage - cellInset, size->width);
        return size;
    }
};

}  // namespace

// ---- Footer keys ----

std::optional<std::vector<std::string>> CustomerSearchMainViewController::customerModulesForFooterButtonsArray() {
    // No value means that a selection-only screen has no footer keys at all; an empty list means
    // that none is allowed at the moment. prepareBottomMenuItems adds nothing in either case.
    if (isEmbeddedForSelectionOnly()) return std::nullopt;
    std::vector<std::string> keys;
    // Adding counts as allowed when there is no cached store or its flag is null; it takes a
    // non-zero flag to switch it off.
    auto store = Store::getCashedCurrentLoggedInStore();
    const bool addingDisabled =
        store && !store->disable_add_customer().isNull() && store->disable_add_customer().integerValue() != 0;
    if (CustomerModules::isActiveModule(kCustomerProfileModule) && !addingDisabled) keys.push_back(kAddCustomerKey);
    return keys;
}

void CustomerSearchMainViewController::prepareBottomMenuItems() {
    auto keys = customerModulesForFooterButtonsArray();
    if (keys && !keys->empty()) addButtonsToFooterViewFromStringArray(*keys);
}

// Routes a footer tap by the button's key. The anonymous customer's key toggles its panel. The add
// key closes an open club picker, opens it when there are two or more clubs to choose from, or
// starts the new customer directly when there is one. Other keys are ignored.
void CustomerSearchMainViewController::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) {
    const std::string key = view.actionType();
    if (key == kDefCustomerKey) {
        showHideDefCustomerView(!m_isDefCustomerViewOpened, key);
        return;
    }
    if (key != kAddCustomerKey) return;
    if (m_isClubCollectionViewOpened) {
        if (m_modelDataPickerVC) showHideDefCustomerView(false, key);
        return;
    }
    const Clubs& clubs = iuserClubsArray();
    if (clubs.size() >= 2) {
        showHideDefCustomerView(true, key);
        return;
    }
    // No panel opens: the button looks as before the tap.
    view.selectDiselectButton();
    // The single club goes the same way as a selection made in the picker. With no club the tap
    // ends here.
    if (clubs.size() == 1) startNewCustomerWithSelectedClubs(clubEntries(clubs));
}

// ---- Panel area ----

double CustomerSearchMainViewController::panelHeight() const {
    // This is the height aimed at, not the one on screen: the constant is set before the animation
    // starts, so the answer is already 0 while the panel is still sliding shut.
    auto height = bottomContainerViewHeightConstraint();
    return height ? height->constant() : 0;
}

// Makes the panel on first use and returns the same one afterwards. The result is null while the
// footer or the screen's view does not exist, so callers have to check it. A new panel has no
// height; showHideDefCustomerView gives it one.
std::shared_ptr<ZOVView> CustomerSearchMainViewController::bottomContainerView() {
    if (m_bottomContainerView) return m_bottomContainerView;
    auto footer = footerButtonView();
    if (!footer || !isViewLoaded()) return nullptr;
    auto panel = ui::View::create<ZOVView>(ui::Rect(0, 0, view()->bounds().size.width, 0));
    // Content taller than the panel's present height is cut off while the panel grows from zero;
    // otherwise it would spill over its edge.
    panel->setClipsToBounds(true);
    // Shown while a panel is open or opening.
    panel->setHidden(true);
    UIViewTheme::applyThemeBackgroundColorName(panel, kFooterColorName);
    // Behind the footer bar, its bottom on the bar's top; it grows upwards over the list.
    view()->insertSubviewBelow(panel, footer.get());
    auto made = UIViewConstraints::addConstraints(
        footer, ns::Value{{"EqualWidth", 0}, {"AlignLeft", 0}, {"Bottom", 0}, {"Height", 0}}, panel);
    // Kept because opening and closing work by changing this constraint's constant.
    m_bottomContainerViewHeightConstraint = made["Height"];
    // The footer's shadow rides on the panel's top.
    if (auto shadow = footerShadowImageView()) {
        // The old tie is released first: left active, it would hold the shadow at the bar while
        // the new one pulls it up with the panel.
        if (auto onFooter = footerShadowBottomToFooterViewTopConstraint()) onFooter->setActive(false);
        UIViewConstraints::addConstraints(shadow, ns::Value{{"top", 0}}, panel);
    }
    auto swipe = ui::GestureRecognizer::create<ui::SwipeGestureRecognizer>();
    swipe->setDirection(ui::SwipeGestureRecognizerDirectionDown);
    // Weak, because the screen owns the panel, which owns the recognizer: a strong reference in
    // the handler would close a cycle and keep the screen alive.
    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    swipe->addTarget(weak, [weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideDefCustomerView();
    });
    panel->addGestureRecognizer(swipe);
    m_bottomContainerView = panel;
    return panel;
}

// Builds the club picker inside the panel on first use, with the clubs of that moment, and keeps
// it between openings. A later change of clubs therefore has to go through
// updateClubPickerForUserChange. Null when the panel cannot be made.
std::shared_ptr<ModelDataPickerCollectionViewController> CustomerSearchMainViewController::modelDataPickerVC() {
    if (m_modelDataPickerVC) return m_modelDataPickerVC;
    auto panel = bottomContainerView();
    if (!panel) return nullptr;
    std::shared_ptr<ModelDataPickerCollectionViewController> picker =
        ZOVViewController::newFromXib<ClubPickerViewController>();
    picker->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(searchSelf()));
    picker->setSearchViewType(0);
    // A panel of this screen: the navigation that may host the screen keeps its bar as the screen set it.
    picker->setHideNavBar(true);
    picker->setModelDataPicker(
        ModelDataPicker::initWithPickerClassName(&Club::staticOrmClass(), clubEntries(iuserClubsArray())));
    picker->view()->setFrame(ui::Rect(0, 0, view()->bounds().size.width, kClubPickerPanelHeight));
    if (auto scroll = picker->searchScrollView()) UIViewTheme::applyThemeBackgroundColorName(scroll, kFooterColorName);
    UIViewTheme::applyLayerThemeWithColorTheme(picker->view(), kClubPickerLayerTheme, kClubPickerColorTheme);
    setChildViewController(picker, panel);
    m_modelDataPickerVC = picker;
    return picker;
}

// Detaches the picker in the order a container expects: announce the move, take the view out, then
// leave the parent. viewIfLoaded avoids loading a view only to remove it. The panel's height is
// not touched.
void CustomerSearchMainViewController::removeClubPicker() {
    if (!m_modelDataPickerVC) return;
    m_modelDataPickerVC->willMoveToParentViewController(nullptr);
    if (auto shown = m_modelDataPickerVC->viewIfLoaded()) shown->removeFromSuperview();
    m_modelDataPickerVC->removeFromParentViewController();
    m_modelDataPickerVC.reset();
    m_isClubCollectionViewOpened = false;
}

// Opens, switches or closes the one panel shared by both contents. Flags and target height are set
// at once and the animation catches up, so code that reads them meanwhile sees the final state.
// Opening one content clears the other's flag, and closing clears both, so the two are not left
// set together.
void CustomerSearchMainViewController::showHideDefCustomerView(bool show, const std::string& key) {
    auto panel = bottomContainerView();
    auto height = bottomContainerViewHeightConstraint();
    if (!panel || !height) return;
    double target = 0;
    if (show) {
        target = key == kAddCustomerKey ? kClubPickerPanelHeight : kDefCustomerPanelHeight;
        shouldSearchBarBecomeFirstResponder(false);
        panel->setHidden(false);
    }
    if (key == kDefCustomerKey) {
        m_isDefCustomerViewOpened = show;
        // The call below passes false for callBack. With true it would come back into this method
        // while the panel still has its old height, and close the panel that is being opened.
        if (show && m_isClubCollectionViewOpened) {
            // The club picker gives way in the same animation: its button looks unselected again.
            hideDefCustomerViewWithCallBack(false, std::string(kAddCustomerKey));
            m_isClubCollectionViewOpened = false;
        }
        if (show) shouldApplyBlurOnTableView(true);
    } else if (key == kAddCustomerKey) {
        m_isClubCollectionViewOpened = show;
        if (show) {
            // Fetched before the animation so that the picker is in place when the panel moves.
            // Taking over from the anonymous customer's panel it starts transparent and fades in;
            // from a closed panel it is opaque at once and only the height grows.
            auto picker = modelDataPickerVC();
            if (m_isDefCustomerViewOpened) {
                hideDefCustomerViewWithCallBack(false, std::string(kDefCustomerKey));
                m_isDefCustomerViewOpened = false;
                if (picker) picker->view()->setAlpha(0);
            } else if (picker) {
                picker->view()->setAlpha(1);
            }
            shouldApplyBlurOnTableView(true);
        }
    } else if (show) {
        shouldApplyBlurOnTableView(true);
    }
    if (!show) {
        shouldApplyBlurOnTableView(false);
        m_isDefCustomerViewOpened = false;
        m_isClubCollectionViewOpened = false;
    }
    // The constant jumps to its new value here; the layout pass inside the animation block turns
    // the jump into movement.
    height->setConstant(target);

    std::weak_ptr<CustomerSearchMainViewController> weak = searchSelf();
    ui::View::animate(
        kPanelAnimationDuration,
        [weak, show] {
            auto screen = weak.lock();
            if (!screen) return;
            auto picker = screen->m_modelDataPickerVC;
            if (picker) {
                if (screen->m_isDefCustomerViewOpened) picker->view()->setAlpha(0);
                if (screen->m_isClubCollectionViewOpened) picker->view()->setAlpha(1);
            }
            // Opening skips the layout pass on a screen that is not visible. Closing always makes
            // it, so the panel does not keep its old height.
            if (screen->isViewControllerVisible() || !show) {
                // The tile width depends on the grid's bounds, so the sizes have to be asked for
                // again.
                if (picker && picker->isViewControllerVisible())
                    if (auto grid = picker->modelDataCollectionView())
                        if (auto layout = grid->collectionViewLayout()) layout->invalidateLayout();
                screen->view()->layoutIfNeeded();
            }
        },
        [weak](bool) {
            auto screen = weak.lock();
            if (!screen) return;
            // Closed (and not opened again meanwhile): the empty area leaves the screen.
            if (screen->panelHeight() == 0 && screen->m_bottomContainerView)
                screen->m_bottomContainerView->setHidden(true);
            if (!screen->m_modelDataPickerVC) return;
            // A picker that is not the open content is left transparent, so it does not show
            // through when the panel next opens for the anonymous customer.
            if (!screen->m_isClubCollectionViewOpened) screen->m_modelDataPickerVC->view()->setAlpha(0);
        });
}

// Looks for one footer button, by the given key or, without a key, by the flag of the open panel,
// and flips its selected look. With callBack the panel is switched too: a height of 0 opens it,
// any other closes it. If no button matches, nothing happens, not even to the panel.
void CustomerSearchMainViewController::hideDefCustomerViewWithCallBack(bool callBack,
                                                                       const std::optional<std::string>& key) {
    auto footer = footerButtonView();
    if (!footer) return;
    for (const auto& subview : footer->subviews()) {
        auto button = std::dynamic_pointer_cast<ModelTableViewCellActionView>(subview);
        if (!button) continue;
        const std::string& type = button->actionType();
        const bool matches = key && !key->empty() ? type == *key
                                                  : (type == kDefCustomerKey && m_isDefCustomerViewOpened) ||
                                                        (type == kAddCustomerKey && m_isClubCollectionViewOpened);
        if (!matches) continue;
        // The match has to be settled before this call, because closing clears the flags it was
        // made from.
        if (callBack) showHideDefCustomerView(panelHeight() == 0, type);
        button->selectDiselectButton();
        return;
    }
}

// The common way to close, which also resets the footer button. With no panel open no flag matches
// and the call does nothing.
void CustomerSearchMainViewController::hideDefCustomerView() { hideDefCustomerViewWithCallBack(true, std::nullopt); }

void CustomerSearchMainViewController::didBlurViewTapped() { hideDefCustomerView(); }

// ---- New customer ----

void CustomerSearchMainViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(
    ModelDataPickerViewController&, ns::Array selection) {
    startNewCustomerWithSelectedClubs(selection);
}

// Only the first club of the selection counts. An empty selection gives a null club, for which no
// screen is presented, while an open panel still closes.
void CustomerSearchMainViewController::startNewCustomerWithSelectedClubs(const ns::Array& clubs) {
    std::shared_ptr<Club> club;
    if (!clubs.empty()) club = clubs.front().objectAs<Club>();
    checkTermParamForStoreForNewCustomerWithClub(club);
    if (panelHeight() > 0) hideDefCustomerView();
}

// Chooses the first screen of a new customer from the cached parameters of club and store. The
// consent comes first when its step equals 1, a club is given and a consent screen can be made;
// otherwise the data pages do. The event is recorded after either way.
void CustomerSearchMainViewController::checkTermParamForStoreForNewCustomerWithClub(const std::shared_ptr<Club>& club) {
    const std::string clubCode = club ? club->code().stringValue() : std::string();
    const std::string store = Globals::sharedSingletonInstance()->storeCode().value_or("");
    auto parameters = TermParam::cachedTermParamForClubAndStoreCode(clubCode, store);
    const bool consentFirst =
        parameters && !parameters->gdpr_step().isNull() && parameters->gdpr_step().integerValue() == kConsentFirstStep;
    // Without the consent module there is no consent step: the customer's data come first.
    auto consent = consentFirst && club ? CustomerConsentScreenInterface::newConsentScreen()
                                        : CustomerConsentScreenInterface::Created{};
    if (consent.interface) {
        consent.interface->initializeNewCustomerForClubCode(clubCode);
        TopContainerViewController::presentVC(consent.screen, true, kNewCustomerSizeStyle, searchSelf());
    } else {
        presentCustomerNewPageViewControllerWithClub(club);
    }
    Globals::sharedSingletonInstance()->recordEventWithName(kNewCustomerEvent);
}

void CustomerSearchMainViewController::presentCustomerNewPageViewControllerWithClub(const std::shared_ptr<Club>& club) {
    if (!club) return;
    auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
    pages->setClubCode(club->code().stringValue());
    TopContainerViewController::presentVC(pages, true, kNewCustomerSizeStyle, searchSelf());
}

// ---- User change ----

void CustomerSearchMainViewController::updateClubPickerForUserChange() {
    if (!m_modelDataPickerVC) return;
    // updateCriteriaForUserUpdate has just cleared the kept list, so this reads the new user's
    // clubs.
    const Clubs& clubs = iuserClubsArray();
    // The picker survives only if it is open on a visible screen and there is still a choice of
    // two or more clubs. Otherwise it is dropped, and modelDataPickerVC builds a new one at the
    // next opening.
    if (isViewControllerVisible() && m_isClubCollectionViewOpened && clubs.size() > 1) {
        // The open picker shows the new user's clubs.
        const ns::Array entries = clubEntries(clubs);
        // The picker's model and its controller each take the list; both are replaced before the
        // reload so that they agree.
        if (auto picker = m_modelDataPickerVC->modelDataPicker()) picker->setResultsArray(entries);
        m_modelDataPickerVC->setModelResultsMutableArray(entries);
        m_modelDataPickerVC->reloadModelDataCollectionView();
        return;
    }
    m_modelDataPickerVC->willMoveToParentViewController(nullptr);
    if (auto shown = m_modelDataPickerVC->viewIfLoaded()) shown->removeFromSuperview();
    m_modelDataPickerVC->removeFromParentViewController();
    // Has to run while the open flag is still set, since the footer button is found by that flag.
    hideDefCustomerView();
    m_modelDataPickerVC.reset();
    m_isClubCollectionViewOpened = false;
}
