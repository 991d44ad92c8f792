/*
 * Draws the header strip of an open document and keeps it in step with the header. A load binds
 * the engine, rebuilds the exchange model, fills the strip and then hands the engine to the header
 * form, which is made on first use and kept. Edits in that form or in the customer list come back
 * through transactionViewControllerDtValueChangedTo, which redraws the matching part and passes
 * the change on to the panel's own delegate. The main info area is laid out once, on the first
 * call that finds a header; later loads refresh only values. The exchange area follows the
 * engine's modules and the exchange model.
 */
#include "documents/TransactionsMasterViewController.h"

#include <vector>

#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerListViewController.h"
#include "documents/TransactionDocumentType.h"
#include "documents/TransactionExchangeView.h"
#include "documents/TransactionsMasterEditViewController.h"
#include "documents/TransactionsObject.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/Brand.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/Preorderdt.h"
#include "records/RecordValues.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kSceneNibName = "TransactionsMasterViewController";
constexpr const char* kStripTextColorName = "transactionMasterFontColor";
constexpr const char* kCustomerArrowImageName = "downArrowButton";
constexpr double kMasterRowMargin = 12;
constexpr double kTypeStripWidth = 6;
constexpr double kMasterDateWidth = 130;
constexpr double kExchangeWidth = 300;
constexpr const char* kClearBackgroundColorName = "clearBackgroundColor";
constexpr double kMoreButtonSide = 44;
constexpr double kBadgeSide = 14;
constexpr std::int64_t kStripTintCategory = 1;
constexpr std::int64_t kBadgeTintCategory = 2;
constexpr std::int64_t kHighlightedBackgroundIndex = 13;
constexpr std::int64_t kFieldTheme = 8;
constexpr std::int64_t kCustomerFontStyle = 2;
constexpr std::int64_t kCustomerFontSize = 5;
constexpr std::int64_t kContentModeCenter = 4;
// Has to equal the form's kStatusMoreInfoGiven, because updateMasterInfoImageViewStatus passes the
// form's status straight to the badge as its image state.
constexpr std::uint64_t kBadgeStateGiven = 4;
// The customer sub-module of gift exchanges.
constexpr std::uint64_t kTransactionExchangesID = 14;

// A value that is not a date gives an empty string, so a header without a date clears the label
// instead of keeping the previous text.
std::string displayDate(const ns::Value& date) {
    return date.isDate() ? GlobalFormatters::displayDateFormatter()->stringFromDate(date.dateValue()) : std::string();
}

}  // namespace

// The strip: the type colour at the leading edge, the date, the main info area (customer line or header-value
// fields), the exchange area (points display under a transparent button) and the more-info button with its badge.
struct TransactionsMasterViewControllerScene {
    // The tree is built for whatever owner is given, but the outlets and button targets are
    // connected only when the owner is the panel. Each member set here is one the panel's methods
    // test for null before use.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 60));
        auto main = ui::View::create<ZOVView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(main);
        auto strip = ui::View::create<ZOVImageView>();
        auto date = ui::View::create<ZOVLabel>();
        auto info = ui::View::create<ZOVView>();
        auto exchangeArea = ui::View::create<ZOVView>();
        auto more = ui::View::create<ZOVButton>();
        auto badge = ui::View::create<ZOVImageView>();
        // Subviews added later are drawn on top, so the badge has to follow the more-info button,
        // whose corner it overlaps.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{strip, date, info, exchangeArea, more, badge}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        auto container = ui::View::create<ZOVContainerView>();
        auto exchangeButton = ui::View::create<ZOVButton>();
        // The button comes after the container and so lies over the points display, which lets a
        // tap anywhere in the exchange area reach it.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{container, exchangeButton}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            exchangeArea->addSubview(v);
        }
        date->setAdjustsFontSizeToFitWidth(true);
        date->setMinimumScaleFactor(0.7);
        // The badge covers a corner of the more-info button; without this it would swallow the
        // taps that land there.
        badge->setUserInteractionEnabled(false);
        // Both children are pinned to this area, so when its width drops to 0 their content could
        // still be drawn outside it. Clipping hides that.
        exchangeArea->setClipsToBounds(true);

        // Left out of the activation list below on purpose: the panel keeps this constraint, and
        // showExchangeView switches it on and off to open and close the area.
        auto exchangeWidth = exchangeArea->widthAnchor().constraintEqualToConstant(kExchangeWidth);
        // While the exchange area is off it takes no room.
        auto exchangeCollapsed = exchangeArea->widthAnchor().constraintEqualToConstant(0);
        // This one stays active all the time. Being weaker than the required 300-point width, it
        // gives way without a conflict while that width is active, and takes the area to 0 as soon
        // as it is switched off.
        exchangeCollapsed->setPriority(ui::kLayoutPriorityDefaultHigh);
        // After the exchange area leaves the strip for good, the main info area reaches the more-info button.
        auto infoToMore = more->leadingAnchor().constraintEqualToAnchor(info->trailingAnchor(), kMasterRowMargin);
        // While the exchange area is in the strip, the required chain info, area, button wins: a
        // collapsed area still leaves 12 + 0 + 12 = 24 points between info and button. Removing
        // the area from its superview drops the constraints that mention it, and this weak one
        // then sets the gap to 12.
        infoToMore->setPriority(ui::kLayoutPriorityDefaultLow);
        // With the constants above, the main info area starts at 6 + 12 + 130 + 12 = 160. In a
        // 1024-point strip with the exchange area open it ends at 1024 - 12 - 44 - 12 - 300 - 12 =
        // 644. The views must already share an ancestor here, so the addSubview calls have to come
        // first.
        ui::LayoutConstraint::activateConstraints({
            main->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            main->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            strip->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            strip->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            strip->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            strip->widthAnchor().constraintEqualToConstant(kTypeStripWidth),
            date->leadingAnchor().constraintEqualToAnchor(strip->trailingAnchor(), kMasterRowMargin),
            date->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            date->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            date->widthAnchor().constraintEqualToConstant(kMasterDateWidth),
            info->leadingAnchor().constraintEqualToAnchor(date->trailingAnchor(), kMasterRowMargin),
            info->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            info->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            exchangeArea->leadingAnchor().constraintEqualToAnchor(info->trailingAnchor(), kMasterRowMargin),
            exchangeArea->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            exchangeArea->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            exchangeCollapsed,
            more->leadingAnchor().constraintEqualToAnchor(exchangeArea->trailingAnchor(), kMasterRowMargin),
            more->leadingAnchor().constraintGreaterThanOrEqualToAnchor(info->trailingAnchor(), kMasterRowMargin),
            infoToMore,
            more->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kMasterRowMargin),
            more->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            more->widthAnchor().constraintEqualToConstant(kMoreButtonSide),
            more->heightAnchor().constraintEqualToConstant(kMoreButtonSide),
            badge->centerXAnchor().constraintEqualToAnchor(more->trailingAnchor(), -kBadgeSide / 2),
            badge->centerYAnchor().constraintEqualToAnchor(more->topAnchor(), kBadgeSide / 2),
            badge->widthAnchor().constraintEqualToConstant(kBadgeSide),
            badge->heightAnchor().constraintEqualToConstant(kBadgeSide),
            container->leadingAnchor().constraintEqualToAnchor(exchangeArea->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(exchangeArea->trailingAnchor()),
            container->topAnchor().constraintEqualToAnchor(exchangeArea->topAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(exchangeArea->bottomAnchor()),
            exchangeButton->leadingAnchor().constraintEqualToAnchor(exchangeArea->leadingAnchor()),
            exchangeButton->trailingAnchor().constraintEqualToAnchor(exchangeArea->trailingAnchor()),
            exchangeButton->topAnchor().constraintEqualToAnchor(exchangeArea->topAnchor()),
            exchangeButton->bottomAnchor().constraintEqualToAnchor(exchangeArea->bottomAnchor()),
        });
        if (auto panel = std::dynamic_pointer_cast<TransactionsMasterViewController>(owner)) {
            panel->m_mainView = main;
            panel->m_tranTypeImageView = strip;
            panel->m_dateLabel = date;
            panel->m_mainInfoView = info;
            panel->m_exchangeMainView = exchangeArea;
            panel->m_exchangeContainerView = container;
            panel->m_exchangeButton = exchangeButton;
            panel->m_moreInfoButton = more;
            panel->m_masterInfoImageView = badge;
            panel->m_exchangeMainViewWidthConstraint = exchangeWidth;
            // The actions are stored by buttons inside the panel's own view, so a strong reference
            // to the panel, or to the button itself, would form a cycle and neither would be
            // released.
            std::weak_ptr<TransactionsMasterViewController> weak = panel;
            more->addTarget(
                panel,
                [weak, more = std::weak_ptr<ZOVButton>(more)](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didMoreInfoButtonTapped(more.lock());
                },
                ui::ControlEventTouchUpInside);
            exchangeButton->addTarget(
                panel,
                [weak, button = std::weak_ptr<ZOVButton>(exchangeButton)](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didExchangeButtonTapped(button.lock());
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

namespace {
// Initialising this constant registers the scene while the program's static objects are being set
// up, so the storyboard can make the panel without anyone having to call registerStoryboardScene
// first.
const bool kTransactionsMasterViewControllerSceneRegistered =
    (TransactionsMasterViewController::registerStoryboardScene(), true);
}  // namespace

void TransactionsMasterViewController::registerStoryboardScene() {
    // The static local makes the body run once, however often the method is called, so neither the
    // nib nor the storyboard entry is registered twice.
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &TransactionsMasterViewControllerScene::build);
        // Each request from the storyboard gets a new panel. It has to be created as a shared_ptr,
        // since self() depends on shared ownership, and the nib name ties it to the builder
        // registered just above.
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto panel = std::make_shared<TransactionsMasterViewController>();
            panel->setNibName(kSceneNibName);
            panel->postInit();
            return panel;
        });
        TransactionExchangeView::registerNib();
        (void)staticClass();
        (void)TransactionsMasterEditViewController::staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionsMasterViewControllerSceneRegistered;
}

const ns::Class& TransactionsMasterViewController::staticClass() {
    static const ns::Class cls("TransactionsMasterViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newViewController<TransactionsMasterViewController>());
    });
    return cls;
}
const ns::Class& TransactionsMasterViewController::objectClass() const { return staticClass(); }

TransactionsMasterViewController::TransactionsMasterViewController() = default;
TransactionsMasterViewController::~TransactionsMasterViewController() = default;

// Works only while a shared_ptr owns the panel, so it must not be called from the constructor or
// the destructor.
std::shared_ptr<TransactionsMasterViewController> TransactionsMasterViewController::self() {
    return std::static_pointer_cast<TransactionsMasterViewController>(shared_from_this());
}

// The user info tells the taps apart: 1 when the header form is about to open, 0 when it is going
// away, and an empty value for the customer line and the exchange area. Without a delegate the tap
// is simply not reported.
void TransactionsMasterViewController::tellDelegateOfTap(ui::View* button, const ns::Value& userInfo) {
    if (auto delegate = transactionDelegate())
        delegate->transactionViewControllerDidButtonTapped(*this, button, userInfo);
}

// ---- Screen ----

void TransactionsMasterViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // The type strip stays invisible until a full load finds an engine and gives it a colour. A
    // temporary load leaves it hidden.
    if (auto strip = tranTypeImageView()) strip->setAlpha(0);
}

void TransactionsMasterViewController::viewDidAppearForFirstTime() {
    ZOVViewController::viewDidAppearForFirstTime();
    // Catches the case where no header was available earlier. If a load has already laid the area
    // out, the call returns at once.
    applyMainInfoView();
    updateMasterInfoImageViewStatus();
}

void TransactionsMasterViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), "transactionMasterBackgroundColor");
    if (auto main = mainView()) {
        UIViewTheme::applyThemeTextColorName(main, kStripTextColorName);
        main->setBackgroundColor(ui::Color::clearColor());
    }
    if (auto date = dateLabel()) {
        date->setBackgroundColor(ui::Color::clearColor());
        UIViewTheme::applyThemeTextColorName(date, kStripTextColorName);
        UIViewTheme::applyThemeFontStyle(date, kFontStyleRegular, kFontSizeMedium);
    }
    if (auto more = moreInfoButton()) {
        more->setTitle(std::string(), ui::ControlStateNormal);
        more->setBackgroundColor(ui::Color::clearColor());
        more->applyThemeImageName("transactionMasterMoreButton", AppImageGroups::kTransactions, {},
                                  ui::ControlStateNormal, true, kStripTextColorName, kStripTintCategory);
    }
    if (auto button = exchangeButton()) {
        button->setTitle(std::string(), ui::ControlStateNormal);
        // A theme of the normal state, so that the button turns clear again over the points once a tap ends.
        button->applyThemeBackgroundColorName(kClearBackgroundColorName, ui::ControlStateNormal);
        button->applyThemeBackgroundColor(kHighlightedBackgroundIndex, ui::ControlStateHighlighted);
    }
    if (auto area = exchangeMainView()) area->setBackgroundColor(ui::Color::clearColor());
    if (auto info = mainInfoView()) info->setBackgroundColor(ui::Color::clearColor());
    // The two images are registered under states 0 and 4, which are the form's status values for
    // "more info possible" and "more info given". Changing a status value means changing the state
    // here as well.
    if (auto badge = m_masterInfoImageView) {
        badge->setBackgroundColor(ui::Color::clearColor());
        badge->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            "salesMoreNotification", AppImageGroups::kTransactions, 0, "transactionMoreNotificationIcon",
            kBadgeTintCategory);
        badge->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            "salesMoreNotificationEdited", AppImageGroups::kTransactions, kBadgeStateGiven,
            "transactionMoreNotificationEditedIcon", kBadgeTintCategory);
    }
}

// ---- Loading ----

void TransactionsMasterViewController::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine) {
    loadWithTransactionObject(engine, false);
}

// A temporary load binds the engine and the exchange model and lays out the main info area if that
// has not happened yet. It does not colour the strip, load the header form or update the badge; a
// full load does that.
void TransactionsMasterViewController::loadTempTransactionObject(const std::shared_ptr<TransactionsObject>& engine) {
    loadWithTransactionObject(engine, true);
}

void TransactionsMasterViewController::rebuildExchangeObject() {
    // The old model is dropped before any check, so an engine without the redeem module leaves
    // m_exchangeObject null, and the other methods read that as "no exchange". The panel registers
    // as delegate before the load, so it is already listening while the model reads the engine.
    m_exchangeObject.reset();
    auto engine = tranObject();
    if (!engine || !engine->isLoyalRedeemModuleActive()) return;
    m_exchangeObject = LoyaltyExchangeModelInterface::newExchangeModel();
    if (!m_exchangeObject) return;
    m_exchangeObject->addDelegate(self());
    m_exchangeObject->loadWithTransactionObject(engine);
}

void TransactionsMasterViewController::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine,
                                                                 bool temporary) {
    // Must come first: the outlets exist only once the view is loaded, and viewDidLoad sets the
    // strip's alpha to 0, which would undo the value set below if it ran later.
    loadViewIfNeeded();
    m_tranObject = engine;
    if (engine) engine->addDelegate(self());
    // Has to precede applyMainInfoView, which decides from m_exchangeObject whether the exchange
    // area is shown.
    rebuildExchangeObject();
    if (temporary) {
        applyMainInfoView();
        return;
    }
    auto dt = engine ? engine->dt() : nullptr;
    // Without an engine the strip is hidden again. A type that has no colour of its own keeps
    // whatever background the strip had.
    if (auto strip = tranTypeImageView()) {
        strip->setAlpha(engine ? 1 : 0);
        if (auto color = Document::getColorForTransactionType(transactiondocs::tranTypeOf(dt)))
            strip->applyThemeBackgroundColorName(*color);
    }
    // applyMainInfoView does nothing after its first success, so a later load has to refresh the
    // date, the customer line and the exchange area's visibility here.
    if (m_didMainInfoViewInitialized) {
        if (auto date = dateLabel(); date && dt) date->setText(displayDate(dt->insdate()));
        // The list is reloaded even when it already holds this header, because applyCustomerInfo
        // reloads it only when the header object is a different one and would otherwise skip
        // values changed inside the same header.
        if (m_anonymousCustomerViewController && dt) m_anonymousCustomerViewController->loadWithModel(dt);
        if (Document::isCustomerSalesGroupTransaction(dt.get())) applyCustomerInfo();
        if (auto area = exchangeMainView())
            area->setAlpha(engine && engine->isTransactionExchangeModuleActive() ? 1 : 0);
    } else {
        applyMainInfoView();
    }
    const auto& form = transactionsEditViewController();
    // The initial items and the lines flag go in before the engine, because binding a new engine
    // refreshes the form and its rows should be built with both already in place.
    form->setInitialEditTableViewItemsArray(m_initialItems);
    // Rows that lines lock (document code, item type, brand...) follow whether the document has lines.
    form->setHasTransactionItems(engine && !engine->ptModelsArray().empty());
    form->loadWithTransactionObject(engine);
    // Asked only after the load, since the answer depends on the header the form has just received
    // from the engine. Passing the list makes it the customer row's list, so the form and the
    // strip's popover share one instance.
    if (form->shouldShowCustomer()) form->setCustomerListViewController(customerDetailsList());
    updateMasterInfoImageViewStatus();
}

const std::shared_ptr<TransactionsMasterEditViewController>&
TransactionsMasterViewController::transactionsEditViewController() {
    // The same form serves the strip for the panel's whole life: it is presented by the more-info
    // button, supplies the badge status and validates the customer list's values. The member is
    // assigned only at the end, so nothing called in between may ask for the form through this
    // method, or it would start building a second one.
    if (m_transactionsEditViewController) return m_transactionsEditViewController;
    auto form = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
    form->setInitialEditTableViewItemsArray(m_initialItems);
    form->setUpdateDelegate(self());
    form->setTransactionDelegate(self());
    std::optional<std::string> title;
    if (auto label = zovNavigationItem()->titleLabel()) title = label->translationKey();
    // An embedded panel has no title of its own: the form then takes the document type's.
    auto engine = tranObject();
    if (!title && engine)
        title = Document::getTitleTranslationKeyForTransactionType(transactiondocs::tranTypeOf(engine->dt()));
    if (title) form->zovNavigationItem()->applyNavigationTitle(*title);
    m_transactionsEditViewController = form;
    return m_transactionsEditViewController;
}

// Made on first use, which also makes the header form, because the form is the list's value
// delegate. A value entered in the list therefore goes to the form, which writes it to the header
// and reports it to the panel. The panel itself is the list delegate and decides whether the list
// may close.
const std::shared_ptr<CustomerListViewController>& TransactionsMasterViewController::customerDetailsList() {
    if (m_anonymousCustomerViewController) return m_anonymousCustomerViewController;
    auto list = ZOVViewController::newFromXib<CustomerListViewController>();
    list->setEditValueDelegate(transactionsEditViewController());
    list->setListDelegate(self());
    auto engine = tranObject();
    if (engine && engine->dt()) list->loadWithModel(engine->dt());
    m_anonymousCustomerViewController = list;
    return m_anonymousCustomerViewController;
}

// ---- Main info area ----

void TransactionsMasterViewController::applyMainInfoView() {
    auto engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    // The flag is set only once a header exists, so calls that come too early change nothing and a
    // later one can still do the work. After that the layout is never repeated, which keeps
    // labels, fields and constraints from being added twice.
    if (!dt || m_didMainInfoViewInitialized) return;
    m_didMainInfoViewInitialized = true;
    if (auto date = dateLabel()) date->setText(displayDate(dt->insdate()));
    if (m_exchangeObject) {
        // A finalised document shows the area only if something was exchanged. An open one always
        // shows it, since an exchange can still be made. With no exchange model the area is
        // hidden, and showExchangeView removes it altogether if the exchange module is off.
        if (m_exchangeObject->isFinalized()) {
            const auto exchanged = engine->exchangedModelsArray();
            showExchangeView(exchanged && !exchanged->empty());
        } else {
            m_exchangeObject->addDelegate(self());
            showExchangeView(true);
        }
    } else {
        showExchangeView(false);
    }
    // Customer-sales documents use the area for the customer line and stop here, so the line and
    // the header-value fields never share it.
    if (Document::isCustomerSalesGroupTransaction(dt.get())) {
        applyCustomerInfo();
        checkAndEnableEditCustomerInfo();
        return;
    }
    const std::int64_t type = transactiondocs::tranTypeOf(dt);
    if (!mainInfoView() || !m_infoTextFields.empty()) return;
    if (type != Document::kTranInventory && type != Document::kTranOrder && type != Document::kTranSellin) return;
    const bool withPreorder = type == Document::kTranOrder && !dt->preorderid().isNull();
    // Tells whether brand is the only field and must reach the trailing edge itself. An inventory
    // or an order without a preorder gives true: in a 480-point area brand takes all 480. An order
    // with a preorder, or a sell-in, gives false: a second field follows and each takes 240.
    const bool brandLast = type == Document::kTranInventory || (type == Document::kTranOrder && !withPreorder);
    if (auto brandField = addInfoTextFieldForColumn("brand", std::nullopt, brandLast)) {
        brandField->applyLeftImageName("transactionsBrand", AppImageGroups::kTransactions);
        // The field shows the brand's description, not its code. A blank code or one with no brand
        // record leaves the field empty with just its icon.
        const std::string brandCode = textOf(dt->brand());
        if (!brandCode.empty())
            if (auto brand = Brand::initWithBrand(brandCode)) brandField->setText(textOf(brand->descr()));
    }
    if (withPreorder) {
        if (auto field = addInfoTextFieldForColumn("preorderid", std::string("brand"), true)) {
            auto preorder = Preorderdt::initWithPreorderId(dt->preorderid());
            const bool isTemplate = preorder && preorder->istemplate().integerValue() != 0;
            field->applyLeftImageName(isTemplate ? "transactionsPreorderTemplate" : "transactionsPreorder",
                                      AppImageGroups::kTransactions);
            if (preorder) field->setText(textOf(preorder->descr()));
        }
    }
    if (type == Document::kTranSellin) {
        if (auto field = addInfoTextFieldForColumn("tradecode", std::string("brand"), true)) {
            field->applyLeftImageName("transactionsTradeCode", AppImageGroups::kTransactions);
            field->applyRightImageName("transactionTransformationIcon", AppImageGroups::kTransactions);
            field->applyRightImageFilledColorName(kStripTextColorName);
            field->applyRightImageEmptyColorName(kStripTextColorName);
            // The right icon marks a document that has a source (relmap_from). Only its first
            // state is set here; transactionViewControllerDtValueChangedTo switches it when the
            // source changes.
            if (const auto& right = field->textMethods()->rightImageView())
                right->setHidden(dt->relmap_from().isNull());
            field->setText(textOf(dt->tradecode()));
        }
    }
}

std::shared_ptr<ZOVTextField> TransactionsMasterViewController::getInfoTextFieldForColumn(
    const std::string& column, const std::optional<std::string>& afterColumn, bool add, bool last) {
    // An existing field is returned as it is, and the placement arguments then have no effect. A
    // missing one is created only when add is set, so plain lookups never change the layout.
    if (auto found = m_infoTextFields.find(column); found != m_infoTextFields.end()) return found->second;
    auto area = mainInfoView();
    if (!add || column.empty() || !area) return nullptr;
    auto field = ui::View::create<ZOVTextField>();
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The panel becomes the delegate so that textFieldShouldBeginEditing can refuse editing: these
    // fields only display values, which are changed in the header form.
    field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
    UIViewTheme::applyTheme(field, kFieldTheme, self());
    UIViewTheme::applyThemeTextColorName(field, kStripTextColorName);
    field->applyLeftImageFilledColorName(kStripTextColorName);
    m_infoTextFields[column] = field;
    area->addSubview(field);
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
        field->topAnchor().constraintEqualToAnchor(area->topAnchor()),
        field->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
    };
    // Exactly one field in a row should be the last. Equal widths between neighbours settle the
    // sizes only when the final field also reaches the trailing edge.
    if (last) constraints.push_back(field->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()));
    // The preceding field is looked up without being created. If it does not exist, the new field
    // starts at the area's leading edge instead.
    std::shared_ptr<ZOVTextField> previous = afterColumn ? getInfoTextFieldForColumn(*afterColumn) : nullptr;
    if (previous) {
        constraints.push_back(field->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor()));
        constraints.push_back(field->widthAnchor().constraintEqualToAnchorMultiplier(previous->widthAnchor(), 1));
    } else {
        constraints.push_back(field->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()));
    }
    ui::LayoutConstraint::activateConstraints(constraints);
    return field;
}

std::shared_ptr<ZOVTextField> TransactionsMasterViewController::addInfoTextFieldForColumn(
    const std::string& column, const std::optional<std::string>& afterColumn, bool last) {
    return getInfoTextFieldForColumn(column, afterColumn, true, last);
}

std::shared_ptr<ZOVTextField> TransactionsMasterViewController::getInfoTextFieldForColumn(const std::string& column) {
    return getInfoTextFieldForColumn(column, std::nullopt, false, false);
}

void TransactionsMasterViewController::applyInfoValue(const std::optional<std::string>& text,
                                                      const std::string& column) {
    // Columns without a field in the strip are ignored, so callers may pass any column. A missing
    // description clears the field.
    if (auto field = getInfoTextFieldForColumn(column)) field->setText(text.value_or(std::string()));
}

bool TransactionsMasterViewController::textFieldShouldBeginEditing(ui::TextField&) { return false; }

// ---- Customer line ----

void TransactionsMasterViewController::applyCustomerInfo() {
    auto area = mainInfoView();
    // The label is built once and reused. Its trailing constraint is kept in a member because the
    // arrow, when shown, has to take over the space at that edge.
    if (!m_customerLabel && area) {
        auto label = ui::View::create<ZOVLabel>(area->bounds());
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        UIViewTheme::applyTheme(label, 0, self());
        label->setAdjustsFontSizeToFitWidth(false);
        UIViewTheme::applyThemeTextColorName(label, kStripTextColorName);
        UIViewTheme::applyThemeFontStyle(label, kCustomerFontStyle, kCustomerFontSize);
        label->setBackgroundColor(ui::Color::clearColor());
        area->addSubview(label);
        m_customerLabelTrailingConstraint = label->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor());
        ui::LayoutConstraint::activateConstraints({
            label->topAnchor().constraintEqualToAnchor(area->topAnchor()),
            label->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            label->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            m_customerLabelTrailingConstraint,
        });
        m_customerLabel = label;
    }
    auto engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    const auto& list = customerDetailsList();
    // Compares header objects, not their values: the list is reloaded only when the engine now
    // holds a different header. The displayed text comes from the list, so the strip and the
    // popover describe the customer in the same way.
    if (dt && list->model() != dt) list->loadWithModel(dt);
    if (!m_customerLabel) return;
    const EditDisplayValue display = list->attributedDisplayValue();
    if (const ns::AttributedString* attributed = display.attributed()) {
        m_customerLabel->setCustomAttributedText(*attributed);
    } else {
        m_customerLabel->setText(display.string());
    }
}

void TransactionsMasterViewController::checkAndEnableEditCustomerInfo() {
    auto engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    // The customer line can be tapped only while the document is not finalised and still has the
    // default, anonymous customer. Choosing a named customer therefore takes the arrow away.
    const bool editable = dt && !dt->isFinalized() && textOf(dt->customer()) == Customer::defCustomerCode();
    if (!editable) {
        if (m_customerArrowImageView && m_customerArrowImageView->superview()) {
            m_customerArrowImageView->removeFromSuperview();
            // Resetting the member lets a later call build a new arrow if the anonymous customer
            // comes back. Removing the view also drops the constraints tied to it, so the label
            // must be pinned to the area's edge again.
            m_customerArrowImageView.reset();
            if (m_customerLabelTrailingConstraint) m_customerLabelTrailingConstraint->setActive(true);
        }
        if (m_customerLabel) m_customerLabel->setUserInteractionEnabled(false);
        return;
    }
    auto area = mainInfoView();
    if (!m_customerArrowImageView && area && m_customerLabel) {
        auto arrow = ui::View::create<ZOVImageView>();
        arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
        arrow->applyTheme(0, self());
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kCustomerArrowImageName, kImageGroupGlobal,
                                                                            0, kStripTextColorName, kStripTintCategory);
        arrow->applyThemeBackgroundImageContentMode(kContentModeCenter);
        arrow->setBackgroundColor(ui::Color::clearColor());
        area->addSubview(arrow);
        // Must be off before the arrow's constraints go on. A label that reaches the trailing edge
        // leaves no room for an arrow placed after it inside the same area, and the two sets would
        // conflict.
        if (m_customerLabelTrailingConstraint) m_customerLabelTrailingConstraint->setActive(false);
        ui::LayoutConstraint::activateConstraints({
            arrow->topAnchor().constraintEqualToAnchor(area->topAnchor()),
            arrow->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            arrow->leadingAnchor().constraintEqualToAnchor(m_customerLabel->trailingAnchor(), kCustomerArrowSpacing),
            arrow->widthAnchor().constraintEqualToAnchor(arrow->heightAnchor()),
            // The line gives way to the arrow rather than pushing it out of the area.
            area->trailingAnchor().constraintGreaterThanOrEqualToAnchor(arrow->trailingAnchor()),
        });
        m_customerArrowImageView = arrow;
    }
    std::weak_ptr<TransactionsMasterViewController> weak = self();
    for (const std::shared_ptr<ui::View>& view :
         std::vector<std::shared_ptr<ui::View>>{m_customerLabel, m_customerArrowImageView}) {
        if (!view) continue;
        // The method can run again after each customer change. The label keeps its recogniser
        // while tapping is switched off, so without this check it would gather a second one and a
        // single tap would open the popover twice.
        if (view->gestureRecognizers().empty()) {
            auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
            tap->addAction([weak](ui::GestureRecognizer& recognizer) {
                if (auto self = weak.lock()) self->didAnonymousCustomerTapped(recognizer.view());
            });
            view->addGestureRecognizer(tap);
        }
        view->setUserInteractionEnabled(true);
    }
}

void TransactionsMasterViewController::didAnonymousCustomerTapped(const std::shared_ptr<ns::Object>&) {
    // The delegate hears of the tap before the popover is presented. The list hangs from the arrow
    // when there is one, otherwise from the label.
    tellDelegateOfTap(nullptr, ns::Value());
    const auto& list = customerDetailsList();
    auto anchor = m_customerArrowImageView ? std::static_pointer_cast<ui::View>(m_customerArrowImageView)
                                           : std::static_pointer_cast<ui::View>(m_customerLabel);
    list->setPopOverPresentedView(anchor);
    auto navigation = ZOVNavigationController::createWithRoot(list);
    ZOVScrollViewController::presentAsPopover(navigation, self(), anchor, ui::PopoverArrowDirectionUp, false,
                                              list->preferredContentSize());
}

// Keeps the customer list open while its data is incomplete, showing one alert for the first
// problem found. With a valid mobile and a blank club the club alert appears and the result is
// false; with a blank mobile the club is not asked for at all. Without a header, or with a
// finalised one, closing is always allowed.
bool TransactionsMasterViewController::shouldDismissAnonymousCustomerViewController() {
    auto engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    if (!dt || dt->isFinalized()) return true;
    const auto& list = m_anonymousCustomerViewController;
    std::optional<std::pair<std::string, std::string>> error;
    if (!ns::isBlank(textOf(dt->mobile()))) {
        // The list owns the mobile row and its validation rule. If the list was never made, the
        // format check is skipped and only the club is tested.
        auto mobile = list ? list->getItemForColumn("mobile", dt) : nullptr;
        if (mobile && !mobile->checkValueValidation()) {
            error = {"alertTitleTransactionsAnonymousMobileValidation", "messageCustomerValidationPhone"};
        } else if (ns::isBlank(textOf(dt->club()))) {
            error = {"alertTitleTransactionsAnonymousClubRequired", "alertMessageTransactionsAnonymousClubRequired"};
        }
    }
    if (!error && dt->is_tourist().integerValue() != 0 && list && !list->checkRequiredFieldsForModel(dt))
        error = {"alertTitleNationalityAnonymousRequired", "alertMessageNationalityAnonymousRequired"};
    if (!error) return true;
    // What the panel presents is presented by its topmost ancestor, the presentation context.
    std::shared_ptr<ui::ViewController> context = self();
    while (auto parent = context->parentViewController()) context = parent;
    std::shared_ptr<ui::ViewController> over = context->presentedViewController();
    // If the top ancestor is already presenting something, such as the customer popover, the alert
    // has to go over that, because one controller cannot present two screens at once.
    if (!over) over = self();
    AlertControllerMethods::showAlertWithTitle(error->first, error->second, over);
    return false;
}

bool TransactionsMasterViewController::editDelegateListShouldDismissed(ns::Object* screen) {
    // The panel may be list delegate for other screens too, so the customer check applies only
    // when this very list is asking.
    if (m_anonymousCustomerViewController && screen == m_anonymousCustomerViewController.get())
        return shouldDismissAnonymousCustomerViewController();
    return true;
}

bool TransactionsMasterViewController::popoverPresentationControllerShouldDismissPopover(
    ui::PopoverPresentationController&) {
    // Tapping outside the popover goes through the same check as closing the list itself, so
    // neither way skips the required customer data.
    return shouldDismissAnonymousCustomerViewController();
}

// ---- Exchange ----

void TransactionsMasterViewController::showExchangeView(bool show) {
    auto engine = tranObject();
    auto area = exchangeMainView();
    if (!engine || !engine->isTransactionExchangeModuleActive()) {
        if (!show && area && area->superview()) area->removeFromSuperview();
        return;
    }
    const auto& width = m_exchangeMainViewWidthConstraint;
    // Has to be read before setActive, which makes the two sides equal. It saves a forced layout
    // pass when the width already matches: a first call with false finds the constraint inactive
    // and leaves the layout alone.
    const bool unchanged = width && width->isActive() == show;
    if (width) width->setActive(show);
    if (area) area->setAlpha(show ? 1 : 0);
    if (show) {
        // A change of customer can turn the redeem module on after the load, when no model exists
        // yet. If the rebuild still yields none, the area is open but no points view is added.
        if (!m_exchangeObject) rebuildExchangeObject();
        if (m_exchangeObject) {
            auto container = exchangeContainerView();
            // The points view is made once and kept. What it disables is decided at that moment:
            // loyalty points for a finalised document, or exchanges together with the button when
            // the exchange sub-module is not active.
            if (container && !exchangeView()) {
                auto points = ZOVView::newFromXib<TransactionExchangeView>();
                if (points) {
                    points->setTranslatesAutoresizingMaskIntoConstraints(false);
                    container->addSubview(points);
                    ui::LayoutConstraint::activateConstraints({
                        points->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
                        points->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
                        points->topAnchor().constraintEqualToAnchor(container->topAnchor()),
                        points->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
                    });
                    m_exchangeView = points;
                    points->setUserInteractionEnabled(false);
                    container->setUserInteractionEnabled(false);
                    if (m_exchangeObject->isFinalized()) {
                        points->disableLoyals();
                    } else if (!CustomerModules::isActiveSubModule(kTransactionExchangesID)) {
                        points->disableExchanges();
                        if (auto button = exchangeButton()) button->setUserInteractionEnabled(false);
                    }
                }
            }
            refreshExchangeView(m_exchangeObject);
        }
    }
    if (!unchanged && area && area->superview()) area->superview()->layoutIfNeeded();
}

void TransactionsMasterViewController::refreshExchangeView(
    const std::shared_ptr<LoyaltyExchangeModelInterface>& exchangeModel) {
    auto points = exchangeView();
    if (!points || !exchangeModel) return;
    const ns::Value totals = exchangeModel->calculateTotalLoyals();
    // A result that is not a dictionary leaves the figures already on display unchanged.
    if (!totals.isDictionary()) return;
    points->applyLoyal(totals.objectForKey("loyal"));
    points->applyExchange(totals.objectForKey("loyalExchange"));
}

void TransactionsMasterViewController::transactionExchangeObjectShouldRefreshLoyals(
    LoyaltyExchangeModelInterface& exchangeModel) {
    std::weak_ptr<TransactionsMasterViewController> weak = self();
    // This pointer is only compared, never dereferenced. By the time the block runs, a reload may
    // have replaced or destroyed the model that sent the message, and the message is then dropped
    // so that old totals do not overwrite the new ones.
    const LoyaltyExchangeModelInterface* told = &exchangeModel;
    ns::dispatchAsync(ns::mainQueue(), [weak, told] {
        auto panel = weak.lock();
        if (!panel || panel->m_exchangeObject.get() != told) return;
        panel->refreshExchangeView(panel->m_exchangeObject);
        panel->transactionsEditViewController()->setHasExchangedItems(panel->m_exchangeObject->hasExchangedItems());
    });
}

void TransactionsMasterViewController::transactionsObjectDidRefreshPtModels(TransactionsObject& engine) {
    // Tests the member instead of calling the accessor, so a change of lines does not create the
    // form just to set a flag. A form made later gets the flag from the next full load.
    if (m_transactionsEditViewController)
        m_transactionsEditViewController->setHasTransactionItems(!engine.ptModelsArray().empty());
    if (m_exchangeObject) m_exchangeObject->refreshLoyals();
}

void TransactionsMasterViewController::didExchangeButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (!m_exchangeObject) return;
    tellDelegateOfTap(nullptr, ns::Value());
    auto exchange = LoyaltyExchangeScreenInterface::newExchangeScreen();
    if (!exchange.interface) return;
    exchange.interface->setAddExchangedItemsDirectly(true);
    // The screen works on the panel's own exchange model, not a copy, so what is exchanged there
    // reaches the strip through the model's delegate callback.
    exchange.interface->loadWithTransactionObject(tranObject(), m_exchangeObject);
    m_exchangeObject->addDelegate(self());
    // A finalised exchange opens in a fixed size style, while one that can still be changed opens
    // with the same inset on all four sides.
    if (m_exchangeObject->isFinalized()) {
        TopContainerViewController::presentVC(exchange.screen, true, kFinalizedExchangeSizeStyle, self());
    } else {
        TopContainerViewController::presentVC(
            exchange.screen, true, self(), ui::Size(0, 0),
            ui::EdgeInsets(kExchangeInset, kExchangeInset, kExchangeInset, kExchangeInset));
    }
}

// ---- More info ----

void TransactionsMasterViewController::didMoreInfoButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The 1 sent here is paired with the 0 sent by topContainerViewControllerWillDisappear, so the
    // delegate can follow how long the header form is open. A sender that is not a view is
    // reported as a null button.
    tellDelegateOfTap(dynamic_cast<ui::View*>(sender.get()), ns::Value(1));
    TopContainerViewController::presentVC(transactionsEditViewController(), kHeaderFormSizeStyle, self());
}

// Containers holding other screens, such as the exchange screen, are ignored. For the header form
// the badge is worked out again, because the values behind its status may have been edited while
// it was open.
void TransactionsMasterViewController::topContainerViewControllerWillDisappear(TopContainerViewController& container) {
    if (!std::dynamic_pointer_cast<TransactionsMasterEditViewController>(container.containerZOVViewController()))
        return;
    tellDelegateOfTap(moreInfoButton().get(), ns::Value(0));
    updateMasterInfoImageViewStatus();
}

void TransactionsMasterViewController::updateMasterInfoImageViewStatus() {
    auto badge = m_masterInfoImageView;
    if (!badge) return;
    // No status hides the badge, 0 shows it with the plain notification image and 4 with the
    // edited one. Asking for the status creates the form if it does not exist yet.
    const auto status = transactionsEditViewController()->getImportantInfoNotificationStatus();
    if (!status) {
        badge->setAlpha(0);
        return;
    }
    badge->setAlpha(1);
    badge->setCurrentState(static_cast<std::uint64_t>(*status));
}

// ---- Header changes ----

void TransactionsMasterViewController::transactionViewControllerDtValueChangedTo(
    ui::ViewController&, const ns::Value& value, const std::optional<std::string>& description,
    const std::string& column) {
    // Customer columns take this branch only once the list exists, since the line's text comes
    // from it. The date is formatted from the raw value, the source only switches an icon, and any
    // other column shows its description in its field, if it has one.
    if (m_anonymousCustomerViewController && CustomerListViewController::isMainInfoColumn(column)) {
        applyCustomerInfo();
    } else if (column == "insdate") {
        if (auto date = dateLabel()) date->setText(displayDate(value));
    } else if (column == "relmap_from") {
        if (auto field = getInfoTextFieldForColumn("tradecode"))
            if (const auto& right = field->textMethods()->rightImageView()) right->setHidden(value.isNull());
    } else {
        applyInfoValue(description, column);
    }
    // The change goes on with the panel as the sender, after the strip has been updated, so a
    // delegate that looks at the strip finds the new value there.
    if (auto delegate = transactionDelegate())
        delegate->transactionViewControllerDtValueChangedTo(*this, value, description, column);
    // Runs in addition to the branches above, because a new customer affects more than the text:
    // the line may gain or lose its arrow, and the engine is asked again whether redeeming
    // applies, which opens or closes the exchange area.
    if (column == "customer") {
        checkAndEnableEditCustomerInfo();
        auto engine = tranObject();
        showExchangeView(engine && engine->isLoyalRedeemModuleActive());
    }
}
