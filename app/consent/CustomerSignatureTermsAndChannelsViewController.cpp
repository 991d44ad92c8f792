/*
 * Drives the consent screen. prepareViewForLoad compares the customer's consent record with the
 * term parameter, resets a record that must be asked again, and builds an ordered list of pages
 * with a status for each. The collection view callbacks then hand each page its data and size it,
 * and the pages report back through customerSignatureCollectionViewCellDidCheckAllOptions, which
 * raises or lowers the statuses of the neighbouring pages. Statuses and measured heights share one
 * dictionary, so code that changes a status must also reload the page or set the status on the
 * cell. Closing gathers the changed records plus a trace record and hands them to the delegate, or
 * undoes the reset when nothing was answered.
 */
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"

#include <algorithm>

#include "Categories/UIViewBlurHelper.h"
#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditDisplayValue.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionReusableView.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerTermMethods.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "ns/Date.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/Strings.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/Term.h"
#include "records/TermParam.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

using Self = CustomerSignatureTermsAndChannelsViewController;

// This text and the next must stay equal to the constants of the same names in
// CustomerSignatureCollectionViewCell; otherwise the pages would not hear the posts made here.
constexpr const char* kCustomerUpdatesNotification = "customerUpdatesNotification";
constexpr const char* kTermNewLanguageNotification = "termNewLanguageNotification";
constexpr const char* kNextKey = "buttonNext";
constexpr const char* kNoTermsKey = "labelNoTermsAndConditions";
constexpr const char* kErrorTitleKey = "alertTitleError";
constexpr const char* kContinueKey = "buttonContinue";
constexpr const char* kCancelKey = "buttonCancel";
constexpr const char* kOKKey = "buttonOK";
constexpr const char* kSignatureRequiredKey = "alertMessageRequireSignatureFieldsFilling";
constexpr const char* kBackgroundColorName = "editBackgroundColor";
constexpr const char* kDisplayColorName = "editTextFontColor";
constexpr std::int64_t kDisplayColorCategory = 1;
constexpr std::int64_t kDisplayFontStyle = 2;
constexpr std::int64_t kDisplayFontSize = 3;
constexpr std::int64_t kNoTermsFontStyle = 5;
constexpr std::int64_t kNoTermsFontSize = 4;
constexpr std::int64_t kHeaderLayerTheme = 11;
// The back alert: Continue is the default action (type 1).
constexpr std::int64_t kBackAlertDefaultType = 1;
constexpr std::int64_t kNextAlertDefaultType = 0;
// A row outside the page list is this high.
constexpr double kEmptyRowHeight = 0.1;

// An answer nobody has given. 1 is a yes, while 0 counts as answered but not accepted, so the
// checks below test "below 0" for unanswered and "equal to 1" for accepted.
constexpr std::int64_t kNotAnswered = -1;

// Absent, null, or blank after trimming.
bool isEmptyText(const ns::Value& value) { return ns::isBlank(textOf(value)); }

// The fallback differs by use: a missing answer reads as -1 (unanswered), while callers reading a
// requirement level pass 0, so that a missing level requires nothing.
std::int64_t answerOf(const ns::Value& value, std::int64_t otherwise = kNotAnswered) {
    return value.isNull() || value.isNil() ? otherwise : value.integerValue();
}

// Absent and null both mean "no value": neither is a change against the other.
bool sameStoredValue(const ns::Value& current, const ns::Value& original) {
    const bool noCurrent = current.isNil() || current.isNull();
    const bool noOriginal = original.isNil() || original.isNull();
    // With one side empty the values match only when the other is empty too: nil against null is
    // no change, null against 0 is one.
    if (noCurrent || noOriginal) return noCurrent == noOriginal;
    return current == original;
}

// Heights live in the same dictionary as the statuses, apart only by this suffix.
// didLanguageUpdated deletes every key that contains it, so a page name must never contain the
// suffix itself.
std::string heightKey(const std::string& module) { return module + Self::kHeightSuffix; }

}  // namespace

// ---- The nib: the collection view, from under the navigation bar (the safe area's top) to the other three edges of
// the screen's view. ----

struct CustomerSignatureTermsAndChannelsViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
        // With no spacing between lines, a page of height 0 (status below 1) leaves no gap between
        // its neighbours.
        flow->setMinimumLineSpacing(0);
        flow->setMinimumInteritemSpacing(0);
        auto collection = ui::View::create<ZOVCollectionView>();
        collection->setCollectionViewLayout(flow);
        collection->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(collection);
        ui::LayoutConstraint::activateConstraints({
            collection->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor()),
            collection->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(collection->trailingAnchor()),
            root->bottomAnchor().constraintEqualToAnchor(collection->bottomAnchor()),
        });
        // The outlet is connected only when the owner is this screen; with another owner the views
        // are still built and returned.
        if (auto screen = std::dynamic_pointer_cast<Self>(owner)) screen->m_signatureCollectionView = collection;
        return {root};
    }
};

// The static local makes the registration run once, however often this is called; it is first
// called while the program's static objects are set up, at the end of this source.
void CustomerSignatureTermsAndChannelsViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerSignatureTermsAndChannelsViewControllerNib::build);
        return true;
    }();
    (void)registered;
}

CustomerSignatureTermsAndChannelsViewController::CustomerSignatureTermsAndChannelsViewController() = default;
CustomerSignatureTermsAndChannelsViewController::~CustomerSignatureTermsAndChannelsViewController() = default;

// ---- Derived values ----

std::shared_ptr<CustomerSignature> CustomerSignatureTermsAndChannelsViewController::customerSignature() {
    // Looked up on first use and then held. A null result is not remembered, so the next call asks
    // the customer again; undoReask and discardAnswersOfThisVisit rely on this when they drop a
    // new signature record.
    if (!m_customerSignature && m_customer) m_customerSignature = m_customer->getCustomerSignatureForCustomer();
    return m_customerSignature;
}

// The lookup runs once, even when it finds nothing. The flag is set only when there is a customer,
// so an early call without one does not fix the answer at null.
std::shared_ptr<TermParam> CustomerSignatureTermsAndChannelsViewController::termParam() {
    if (!m_termParamDerived && m_customer) {
        m_termParamDerived = true;
        m_termParam = TermParam::cachedTermParamForClubAndStoreCode(textOf(m_customer->mainClub()),
                                                                    textOf(m_customer->initialstore()));
    }
    return m_termParam;
}

// Cached after the first read. prepareViewForLoad overwrites the cache, and for a consent asked
// again it puts req_status_upd there, so later checks use the level of the update rather than the
// normal one.
std::int64_t CustomerSignatureTermsAndChannelsViewController::reqStatus() {
    if (!m_reqStatus) {
        auto param = termParam();
        m_reqStatus = param ? answerOf(param->req_status(), 0) : 0;
    }
    return *m_reqStatus;
}

ui::ColorPtr CustomerSignatureTermsAndChannelsViewController::displayColor() {
    if (!m_displayColor) m_displayColor = UIColorSkin::colorThemeName(kDisplayColorName, kDisplayColorCategory);
    return m_displayColor;
}

ui::FontPtr CustomerSignatureTermsAndChannelsViewController::displayFont() {
    if (!m_displayFont) m_displayFont = UIFontSkin::fontWithStyle(kDisplayFontStyle, kDisplayFontSize);
    return m_displayFont;
}

// Nullopt means that no status is stored under the name, which is different from a stored 0. The
// choice of the page after the terms depends on that difference.
std::optional<std::int64_t> CustomerSignatureTermsAndChannelsViewController::statusForModule(
    const std::string& module) const {
    auto found = m_signatureModulesViewDictionary.find(module);
    if (found == m_signatureModulesViewDictionary.end() || !found->second.isNumber()) return std::nullopt;
    return found->second.integerValue();
}

// Nullopt until the page has been measured; sizeForItemAtIndexPath then falls back to an estimate
// and willDisplayCell measures the page.
std::optional<double> CustomerSignatureTermsAndChannelsViewController::storedHeightForModule(
    const std::string& module) const {
    auto found = m_signatureModulesViewDictionary.find(heightKey(module));
    if (found == m_signatureModulesViewDictionary.end() || !found->second.isNumber()) return std::nullopt;
    return found->second.doubleValue();
}

// Looks in the page list, not in the dictionary: a status can be stored for a page that is not in
// the list, as happens on the first view for a new customer.
bool CustomerSignatureTermsAndChannelsViewController::hasModule(const std::string& module) const {
    return std::find(m_signatureModulesArray.begin(), m_signatureModulesArray.end(), module) !=
           m_signatureModulesArray.end();
}

// Writes the dictionary only. A page already on screen keeps its old status until reloadModule
// dequeues it again or the caller sets the status on the cell as well.
void CustomerSignatureTermsAndChannelsViewController::setStatusForModule(const std::string& module,
                                                                         std::int64_t status) {
    m_signatureModulesViewDictionary[module] = ns::Value(status);
}

// Folds "no status stored" into 0, not reachable, for callers that only ask whether a page can be
// shown.
std::int64_t CustomerSignatureTermsAndChannelsViewController::statusOrZero(const std::string& module) const {
    return statusForModule(module).value_or(0);
}

// The position in the page list is the row in the collection view's single section, so the list
// must not change without a reload.
std::optional<long> CustomerSignatureTermsAndChannelsViewController::rowOfModule(const std::string& module) const {
    auto it = std::find(m_signatureModulesArray.begin(), m_signatureModulesArray.end(), module);
    if (it == m_signatureModulesArray.end()) return std::nullopt;
    return static_cast<long>(it - m_signatureModulesArray.begin());
}

// False when there is no consent record at all, not only when the record is already stored.
bool CustomerSignatureTermsAndChannelsViewController::isNewConsent() {
    auto term = customerTerm();
    return term && term->isNew();
}

bool CustomerSignatureTermsAndChannelsViewController::isNewCustomer() const {
    return m_customer && m_customer->isNew();
}

// ---- New customer ----

void CustomerSignatureTermsAndChannelsViewController::initializeNewCustomerForClubCode(const std::string& clubCode) {
    // A second call, or a blank club code, changes nothing. It has to come before the view loads,
    // because m_isFirstViewForNewCustomer decides which buttons viewDidLoad puts in the bar.
    if (m_customer || ns::isBlank(clubCode)) return;
    auto customer = std::make_shared<Customer>();
    customer->initWithDefaultValues();
    const std::optional<std::string> code = Club::getNewCustomerCodeForClubCode(clubCode);
    // When the club yields no new code the customer keeps an empty code rather than an empty
    // string.
    customer->setCode(code ? ns::Value(*code) : ns::Value());
    customer->setMainClub(clubCode);
    auto term = std::make_shared<CustomerTerm>();
    // The consent record is set up from the customer, so the customer's code and club must already
    // be in place here.
    term->initWithDefaultValuesForCustomer(customer.get());
    customer->setCustomerTerm(term);
    m_customer = customer;
    m_customerTerm = term;
    m_isFirstViewForNewCustomer = true;
    // The phone number is taken over only from the first record, and only when its customer field
    // holds the default customer code; a record of another customer must not lend its number to
    // this one.
    if (!m_atModelsArray.empty() && m_atModelsArray.front() &&
        textOf(m_atModelsArray.front()->valueForKey("customer")) == Customer::defCustomerCode()) {
        customer->setMobile(m_atModelsArray.front()->valueForKey("mobile"));
        customer->setMobile_dial_code(m_atModelsArray.front()->valueForKey("mobile_dial_code"));
    }
}

// ---- Loading, skin, appearance ----

void CustomerSignatureTermsAndChannelsViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // The pages are not built here: viewWillAppear sees this flag and prepares them on the first
    // appearance.
    m_shouldPrepareView = true;
    auto bar = zovNavigationItem();
    bar->applyNavigationTitle(consenthelpers::kTermsAndSignatureTitleKey);
    if (m_isFirstViewForNewCustomer) {
        bar->addNavigationItemType(ZOVNavigationItemMethods::kClose);
        bar->addNavigationItemType(ZOVNavigationItemMethods::kDone, kNextKey);
        // Next starts disabled and follows the terms page:
        // customerSignatureCollectionViewCellDidCheckAllOptions enables it when every question
        // there is answered and disables it again when one is not.
        bar->rightBarButtonEnable(false);
    } else {
        // Outside the first view the screen is left with Back alone, and didBackButtonTapped does
        // the checking and saving.
        bar->rightBarButtonVisible(false, 0);
        bar->leftBarButtonVisible(false, 0);
        bar->addNavigationItemType(ZOVNavigationItemMethods::kBack, std::string());
    }
}

void CustomerSignatureTermsAndChannelsViewController::applySkin() {
    ZOVViewController::applySkin();
    // The skin can be applied before the view is loaded, hence the test before view() is used.
    if (isViewLoaded()) UIViewTheme::applyThemeBackgroundColorName(view(), std::string(kBackgroundColorName));
    if (auto navigation = zovNavigationController()) {
        navigation->applyThemeBarBackgroundColorName(std::string("editNavigationBarBackgroundColor"));
        navigation->applyThemeBackgroundColorName(std::string("editNavigationBackgroundColor"));
    }
}

void CustomerSignatureTermsAndChannelsViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    auto collection = signatureCollectionView();
    // Read before the flag is cleared below, so that the first appearance is not taken for a
    // return from another screen.
    const bool wasPrepared = !m_shouldPrepareView;
    if (wasPrepared && collection && collection->delegate() && !presentedViewController()) {
        // Back from a screen that covered this one: the pages show the customer's values again.
        ns::NotificationCenter::defaultCenter().post(kCustomerUpdatesNotification);
        bool measured = false;
        for (const auto& page : visiblePages()) {
            const std::string module = page->reuseIdentifier();
            // The terms page and pages not yet reachable are left as they are. For the others the
            // notification just posted has raised the reload flag, without which the next call
            // would do nothing.
            if (module == kTermsModule || page->status().value_or(0) <= 0) continue;
            page->reloadSignatureCellForCustomerValues();
            if (module == kSignatureModule) {
                // Of the pages reloaded here only the signature page is measured again; its new
                // height replaces the stored one before the layout below reads it.
                m_signatureModulesViewDictionary[heightKey(module)] =
                    ns::Value(static_cast<double>(page->recalculateCellHeightForContent()));
                measured = true;
            }
        }
        // The layout is redone when the signature page was measured or when the collection no
        // longer has the size of the screen's view, as after a rotation while another screen
        // covered it.
        const ui::Rect shown = collection->bounds();
        const ui::Rect whole = view()->bounds();
        if (measured || shown.size.width != whole.size.width || shown.size.height != whole.size.height)
            invalidateAndLayOut();
        collection->setContentOffset({0, 0}, false);
    }
    // True on the first appearance and again after undoReask, which asks for a fresh preparation
    // when the screen is next shown.
    if (m_shouldPrepareView) {
        m_shouldPrepareView = false;
        if (termParam()) {
            prepareViewForLoad();
        } else if (view()->isUserInteractionEnabled()) {
            // showNoTermsView switches the view's interaction off, so the test above also keeps a
            // second blur and label from being added on a later appearance.
            showNoTermsView();
        }
    } else if (wasPrepared && m_hasMadeAtLeastOneChange && isNewCustomer() &&
               !hasCompletedAllRequirmentsFromTermParam()) {
        // A new customer came back from the next page with required answers now missing: the terms
        // page is brought into view with its alert band.
        scrollCellToShowAlertForKey(kTermsModule);
    }
}

void CustomerSignatureTermsAndChannelsViewController::showNoTermsView() {
    auto root = view();
    auto collection = signatureCollectionView();
    // Besides blocking touches this serves as the mark that the message is already shown;
    // viewWillAppear reads it.
    root->setUserInteractionEnabled(false);
    // The collection is made transparent, not removed, so its frame can still give the label its
    // width.
    if (collection) collection->setAlpha(0);
    UIViewBlurHelper::applyBlurImageView(root);
    const double width = collection ? collection->frame().size.width : root->bounds().size.width;
    auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, width, kNoTermsLabelHeight));
    UIViewTheme::applyThemeFontStyle(label, kNoTermsFontStyle, kNoTermsFontSize);
    label->applyTranslationKey(kNoTermsKey, currentLanguage());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    UIViewConstraints::addSubview(root, label, ns::Value());
}

void CustomerSignatureTermsAndChannelsViewController::viewWillAnimateToOrientation(ui::DeviceOrientation to,
                                                                                   ui::TransitionCoordinator& context) {
    ZOVViewController::viewWillAnimateToOrientation(to, context);
    // Page sizes take their width from the view's frame, so they have to be asked for again in the
    // new orientation. Stored heights are kept.
    if (auto collection = signatureCollectionView())
        if (auto layout = collection->collectionViewLayout()) layout->invalidateLayout();
}

// ---- Preparing the pages ----

void CustomerSignatureTermsAndChannelsViewController::prepareViewForLoad() {
    // Called for the first appearance and again after answers were thrown away. Without a
    // parameter or a consent record it leaves everything untouched.
    auto param = termParam();
    auto term = customerTerm();
    if (!param || !term) return;
    m_reqStatus = answerOf(param->req_status(), 0);

    // A stored consent given for other parameters, or expired, is asked again.
    bool stale = false;
    // Only a stored consent can be out of date. It is when it was given for another parameter code
    // (the record says A, the customer's parameter is now B) or when its expiry date lies before
    // now; a record without a date does not expire.
    if (!term->isNew()) {
        stale = textOf(param->code()) != textOf(term->term_param());
        const ns::Value expires = term->expiredate();
        if (expires.isDate() && expires.dateValue() < ns::Date::now()) stale = true;
    }
    if (stale) {
        // An update may demand less or more than a first consent, so its own level takes over for
        // every later call of reqStatus.
        m_reqStatus = answerOf(param->req_status_upd(), 0);
        // Emptying the parameter code makes the block below fill in the current term, parameter,
        // channels and store.
        term->setTerm_param(ns::Value());
        term->setAccepted_term(kNotAnswered);
        // The signature is asked again only at an update level above 1; at 0 or 1 the old
        // signature and its answer stay.
        if (*m_reqStatus > 1) {
            term->setAccepted_sign(kNotAnswered);
            if (auto signature = customerSignature()) signature->setSignature(ns::Value());
        }
        term->setStatus_upd(*m_reqStatus);
        // These resets are not the customer's doing. With the flag down and m_isReqStatusUpdate
        // up, leaving without an answer goes through undoReask and the record gets its old values
        // back.
        m_hasMadeAtLeastOneChange = false;
        m_isReqStatusUpdate = true;
    }
    // Reached by a new consent and by one just reset. A consent that is still valid keeps its
    // codes and only picks up a channel parameter if it had none.
    if (isEmptyText(term->term_param())) {
        term->setTerm(param->term());
        term->setTerm_param(param->code());
        term->setCommunication_param(param->communication_param());
        term->setTerm_store(param->term_store());
    } else if (isEmptyText(term->communication_param()) && !isEmptyText(param->communication_param())) {
        term->setCommunication_param(param->communication_param());
    }

    m_signatureModulesArray.clear();
    m_signatureModulesViewDictionary.clear();
    // A parameter without a term leaves the page list empty, and the collection view is not
    // connected for the first time.
    if (isEmptyText(param->term())) return;

    const std::int64_t accepted = answerOf(term->accepted_term());
    m_signatureModulesArray.push_back(kTermsModule);
    // Terms already accepted (1) start opened at 2; declined (0) or unanswered (-1) terms start at
    // 1, reachable but to be answered.
    setStatusForModule(kTermsModule, accepted < 1 ? 1 : 2);
    // The first view for a new customer has the terms page alone; channels and signature are not
    // in its list.
    if (!m_isFirstViewForNewCustomer) {
        if (!isEmptyText(term->communication_param())) {
            // Goes right after the terms; the signature is appended later, so the order is terms,
            // channels, signature.
            m_signatureModulesArray.insert(m_signatureModulesArray.begin() + 1, kChannelsModule);
            const bool answered = !term->communication_preferred().isNull() && !term->communication_preferred().isNil();
            // With accepted terms the channels are opened (2) when a preference is stored, even an
            // empty one, and reachable (1) when none is. Without accepted terms they are out of
            // reach (0).
            setStatusForModule(kChannelsModule, accepted == 1 ? (answered ? 2 : 1) : 0);
        }
        m_signatureModulesArray.push_back(kSignatureModule);
        // Opened unless lowered below. Unanswered terms with channels to ask give terms 1,
        // channels 0, signature -1; without channels the signature gets 0. Accepted terms with no
        // preference give 2, 1, 2 for an existing customer, but 2, 1, 0 for a new one, who must
        // answer the channels first.
        setStatusForModule(kSignatureModule, 2);
        if (accepted == kNotAnswered) {
            setStatusForModule(kSignatureModule, isEmptyText(param->communication_param()) ? 0 : -1);
        } else if (isNewCustomer() && statusForModule(kChannelsModule) == 1 &&
                   !isEmptyText(param->communication_param())) {
            setStatusForModule(kSignatureModule, 0);
        }
    }

    auto collection = signatureCollectionView();
    if (!collection) return;
    auto self = consentSelf();
    // The delegate is set at the end of the first preparation, so its presence means the cells are
    // registered and the chooser exists: a repeated preparation only reloads.
    if (collection->delegate()) {
        collection->reloadData();
        return;
    }

    // Languages: those of the store for customer data on the first view, else every language of the term's text.
    std::vector<std::string> languages;
    auto store = Store::getCashedCurrentLoggedInStore();
    const ns::Value storeLanguages = store ? store->use_lang_in_edit_customer() : ns::Value();
    // A store without a list offers the active languages of the term. A store with a list offers
    // that list on the first view; on other views the vector then stays empty and no chooser is
    // made.
    if (isEmptyText(storeLanguages)) {
        languages = TermLangDescr::fetchAllActiveLanguagesCodesForTerm(textOf(param->term()));
    } else if (m_isFirstViewForNewCustomer) {
        for (const std::string& piece : ns::componentsSeparatedBy(textOf(storeLanguages), ",")) {
            // Blanks and empty pieces are dropped: "en, ,fr" gives en and fr.
            std::string code = ns::trimmingWhitespaceAndNewlines(piece);
            if (!code.empty()) languages.push_back(std::move(code));
        }
    }
    if (!languages.empty()) {
        auto chooser = LanguageSelectionView::create(ui::Rect(0, 0, kLanguageChooserWidth, kLanguageChooserHeight));
        chooser->setLanguageSelectionDelegate(self);
        chooser->setContainerViewController(self);
        ns::Error error;
        // When the chooser cannot be set up for these codes the member stays empty, and with it
        // the bar item on tablets and the section header on phones.
        if (chooser->initializeLanguageSelectionViewForLanguagesCodes(languages, &error)) {
            m_languageSelectionView = chooser;
            if (!GlobalMethods::isIphoneDevice()) addLanguageTextFieldAsRightNavigationItem();
        }
    }

    for (const char* module : {kTermsModule, kChannelsModule, kSignatureModule}) {
        // Copied into a string that the lambda holds by value, since the lambda runs long after
        // this loop. The name is also the reuse identifier, which is how other methods get from a
        // cell back to its entry in the dictionary.
        const std::string name = module;
        collection->registerCell(name, [name]() -> std::shared_ptr<ui::CollectionViewCell> {
            if (ui::Nib::nibWithName(name))
                if (auto page = ZOVCollectionViewCell::newFromXibName<CustomerSignatureCollectionViewCell>(name))
                    return page;
            // A page missing from this program shows as an empty page rather than stopping the screen.
            ns::NSLog("Consent screen: no page \"" + name + "\" in this program");
            return ui::View::create<CustomerSignatureCollectionViewCell>();
        });
    }
    // Registered under the same condition that viewForSupplementaryElementOfKind tests, so a
    // header is never dequeued without a registration.
    if (m_languageSelectionView)
        collection->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kHeaderIdentifier,
                                              [] { return ui::View::create<ZOVCollectionReusableView>(); });
    // The data source and delegate come after the registrations, because once they are set the
    // collection may ask for cells. The delegate also marks the preparation as done.
    collection->setDataSource(self);
    collection->setDelegate(self);
    collection->setAllowsSelection(false);
}

void CustomerSignatureTermsAndChannelsViewController::addLanguageTextFieldAsRightNavigationItem() {
    if (!m_languageSelectionView) return;
    // The chooser can sit in one place only, so it leaves its former parent before the bar takes
    // it.
    m_languageSelectionView->removeFromSuperview();
    const ns::Value constraints{
        {"width", kLanguageChooserBarWidth}, {"height", kLanguageChooserHeight}, {"centerhorizontal", 0}};
    // On the first view the bar's right side already has Next, so the chooser goes in at position
    // 1 with a space; otherwise it takes position 0.
    if (m_isFirstViewForNewCustomer)
        zovNavigationItem()->addRightCustomView(m_languageSelectionView, constraints, 1, kLanguageChooserBarSpace);
    else
        zovNavigationItem()->addRightCustomView(m_languageSelectionView, constraints, 0);
}

// ---- Collection ----

long CustomerSignatureTermsAndChannelsViewController::numberOfItemsInSection(ui::CollectionView&, long) {
    return static_cast<long>(m_signatureModulesArray.size());
}

std::shared_ptr<ui::CollectionViewCell> CustomerSignatureTermsAndChannelsViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    // A negative index turns into a huge unsigned number here, so the one comparison below rejects
    // it too.
    const auto row = static_cast<std::size_t>(indexPath.item());
    if (row >= m_signatureModulesArray.size()) return nullptr;
    const std::string& module = m_signatureModulesArray[row];
    auto cell = collectionView.dequeueReusableCell(module, indexPath);
    auto page = std::dynamic_pointer_cast<CustomerSignatureCollectionViewCell>(cell);
    // A cell that is not a consent page is returned as it came, without status or data.
    if (!page) return cell;
    auto self = consentSelf();
    page->setSignatureCollectionCellDelegate(self);
    page->setSelectedLanguage(currentLanguage());
    page->setContainerViewController(self);
    const std::int64_t status = statusOrZero(module);
    // The page was shown with a higher status than its module has now, for example 2 lowered to 0
    // after the terms were declined. Its status and record are cleared so that the same record,
    // handed over again later, counts as a different one and the page sets itself up anew;
    // setCustomerTerm skips a record it already holds.
    if (status < page->status().value_or(0) && page->customerTerm()) {
        page->setStatus(std::nullopt);
        page->setCustomerTerm(nullptr);
        // The signature record is not part of the base page, so it goes by key, and only to the
        // page that has such a key.
        if (module == kSignatureModule) page->setValueForKey(ns::Value(), "customerSignature");
    }
    // Set after the clearing above, which compares the page's old status with the new one.
    page->setStatus(status);
    // A page that cannot be reached yet gets no term parameter and so does not build its content.
    if (status > 0) page->setTermParam(termParam());
    return cell;
}

void CustomerSignatureTermsAndChannelsViewController::willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                                      ns::IndexPath) {
    auto* raw = dynamic_cast<CustomerSignatureCollectionViewCell*>(&cell);
    if (!raw) return;
    // The callback passes a plain reference; a shared pointer is needed to make the weak one that
    // the delayed measuring below holds.
    auto page = std::static_pointer_cast<CustomerSignatureCollectionViewCell>(raw->shared_from_this());
    const std::string module = page->reuseIdentifier();
    // Unreachable pages get no record and are not measured; a change of status reloads them and
    // brings them back here.
    if (statusOrZero(module) <= 0) return;
    // The consent record, customer and signature must be in place before
    // reloadSignatureCellForCustomerValues, since the page's hook fills itself from them.
    page->setCustomerTerm(customerTerm());
    page->setCustomer(m_customer);
    if (module == kSignatureModule) {
        page->setValueForKey(ns::Value(customerSignature()), "customerSignature");
        // The chosen categories go to the signature page only when the parameter has a text for
        // them and a choice exists.
        auto param = termParam();
        if (param && !isEmptyText(param->term_summary_info2()) && !m_selectedCategoriesAndPr.isNull() &&
            !m_selectedCategoriesAndPr.isNil())
            page->setValueForKey(m_selectedCategoriesAndPr, "customerSelectedCategoriesAndPrDictionary");
    }
    page->reloadSignatureCellForCustomerValues();
    // A stored height is final until something removes or replaces it, such as a language change;
    // measuring at each display would lay out the collection again while it scrolls.
    if (storedHeightForModule(module)) return;
    // The terms page is measured at once, the others on a later turn of the main queue, after the
    // current display pass. By then the screen or the page may be gone, hence the weak pointers.
    if (module == kTermsModule) {
        recalculateHeightContentForCell(*page, module);
        return;
    }
    std::weak_ptr<Self> weak = consentSelf();
    std::weak_ptr<CustomerSignatureCollectionViewCell> weakPage = page;
    ns::dispatchAsync(ns::mainQueue(), [weak, weakPage, module] {
        auto self = weak.lock();
        auto shown = weakPage.lock();
        if (self && shown) self->recalculateHeightContentForCell(*shown, module);
    });
}

void CustomerSignatureTermsAndChannelsViewController::didEndDisplayingCell(ui::CollectionView&,
                                                                           ui::CollectionViewCell& cell,
                                                                           ns::IndexPath) {
    // Puts away the open arrow of an opened page that has left the screen, so that it is not
    // showing when the page scrolls back.
    auto* page = dynamic_cast<CustomerSignatureCollectionViewCell*>(&cell);
    if (!page || !page->isOpened()) return;
    if (auto button = page->openButton(); button && button->alpha() > 0) button->setAlpha(0);
}

void CustomerSignatureTermsAndChannelsViewController::recalculateHeightContentForCell(
    CustomerSignatureCollectionViewCell& cell, const std::string& module) {
    // The height is stored before the layout because sizeForItemAtIndexPath reads it from the
    // dictionary during that layout.
    m_signatureModulesViewDictionary[heightKey(module)] =
        ns::Value(static_cast<double>(cell.recalculateCellHeightForContent()));
    invalidateAndLayOut();
}

void CustomerSignatureTermsAndChannelsViewController::invalidateAndLayOut() {
    auto collection = signatureCollectionView();
    if (!collection) return;
    // Invalidating makes the layout ask for the sizes again; the forced pass puts them in effect
    // before this returns, so callers can scroll or look up cells right after.
    if (auto layout = collection->collectionViewLayout()) layout->invalidateLayout();
    collection->setNeedsLayout();
    collection->layoutIfNeeded();
}

std::shared_ptr<ui::CollectionReusableView>
CustomerSignatureTermsAndChannelsViewController::viewForSupplementaryElementOfKind(ui::CollectionView& collectionView,
                                                                                   const std::string& kind,
                                                                                   ns::IndexPath indexPath) {
    // Without a chooser there is no header to give, which matches the size of 0 in
    // referenceSizeForHeaderInSection.
    if (kind != ui::kCollectionElementKindSectionHeader || !m_languageSelectionView) return nullptr;
    auto header = collectionView.dequeueReusableSupplementaryView(kind, kHeaderIdentifier, indexPath);
    // The header may be dequeued many times but there is one chooser: it is moved only when it is
    // not already in this header, so constraints and theme are not applied twice.
    if (header && m_languageSelectionView->superview() != header) {
        m_languageSelectionView->removeFromSuperview();
        UIViewConstraints::addSubview(header, m_languageSelectionView,
                                      ns::Value{{"Top", 10}, {"Bottom", 10}, {"Trailing", 15}});
        UIViewTheme::applyLayerTheme(header, kHeaderLayerTheme);
        // The chooser is drawn for a bar (light name and arrow): on phones its header continues the bar's colour.
        UIViewTheme::applyThemeBackgroundColorName(header, std::string("editNavigationBarBackgroundColor"));
    }
    return header;
}

std::optional<ui::Size> CustomerSignatureTermsAndChannelsViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, ns::IndexPath indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.item());
    if (row >= m_signatureModulesArray.size()) return ui::Size{collectionView.frame().size.width, kEmptyRowHeight};
    const ui::Rect frame = view()->frame();
    const std::string& module = m_signatureModulesArray[row];
    // An unreachable page stays in the list with height 0, so raising its status changes its
    // height but never the rows of the others.
    if (statusOrZero(module) < 1) return ui::Size{frame.size.width, 0};
    // A measured height wins over every estimate below.
    if (auto stored = storedHeightForModule(module)) return ui::Size{frame.size.width, *stored};
    auto param = termParam();
    if (module == kTermsModule && row == 0) {
        // An estimate until the page is measured: the base height plus one question height for
        // each variable and the loyalty policy that has a text. Two variables and a loyalty policy
        // add three question heights.
        double height = kTermsPageHeight;
        if (param)
            for (const ns::Value& question : {param->term_variable1(), param->term_variable2(), param->term_variable3(),
                                              param->term_loyalty_policy()})
                if (!isEmptyText(question)) height += kTermsQuestionHeight;
        return ui::Size{frame.size.width, height};
    }
    if (module == kSignatureModule && GlobalMethods::isIphoneDevice()) {
        const bool summary = param && !isEmptyText(param->term_summary_info2());
        return ui::Size{frame.size.width, summary ? kPhoneSignaturePageWithSummaryHeight : kPhoneSignaturePageHeight};
    }
    // Pages without an estimate of their own, such as the channels, or the signature on a tablet,
    // fill the screen.
    return ui::Size{frame.size.width, frame.size.height};
}

std::optional<ui::Size> CustomerSignatureTermsAndChannelsViewController::referenceSizeForHeaderInSection(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, long) {
    // Only phones show the chooser in a header; on tablets it sits in the navigation bar and the
    // header takes no room.
    if (GlobalMethods::isIphoneDevice() && m_languageSelectionView)
        return ui::Size{collectionView.frame().size.width, kPhoneHeaderHeight};
    return ui::Size{0, 0};
}

// ---- Scrolling and the open arrow ----

std::shared_ptr<CustomerSignatureCollectionViewCell> CustomerSignatureTermsAndChannelsViewController::visiblePage(
    const std::string& module) {
    // Null when the module is not in the list or its cell is not on screen at the moment, so
    // callers must test the result.
    auto collection = signatureCollectionView();
    auto row = rowOfModule(module);
    if (!collection || !row) return nullptr;
    return std::dynamic_pointer_cast<CustomerSignatureCollectionViewCell>(
        collection->cellForItemAtIndexPath(ns::IndexPath::forRow(*row, 0)));
}

std::vector<std::shared_ptr<CustomerSignatureCollectionViewCell>>
CustomerSignatureTermsAndChannelsViewController::visiblePages() {
    std::vector<std::shared_ptr<CustomerSignatureCollectionViewCell>> pages;
    auto collection = signatureCollectionView();
    if (!collection) return pages;
    // Cells that are not consent pages are left out, which lets the callers use the results
    // without a test.
    for (const auto& cell : collection->visibleCells())
        if (auto page = std::dynamic_pointer_cast<CustomerSignatureCollectionViewCell>(cell)) pages.push_back(page);
    return pages;
}

void CustomerSignatureTermsAndChannelsViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    // Starting to scroll is taken as going on to the next page. An opened page loses its arrow,
    // unless the arrow is in the middle of a fade (alpha below 1); a page at status 2 that is not
    // open yet is opened, while one at 1 still waits for its answers.
    for (const auto& page : visiblePages()) {
        auto button = page->openButton();
        if (page->isOpened()) {
            if (button && button->alpha() == 1) button->setAlpha(0);
        } else if (page->status().value_or(0) > 1) {
            page->setIsOpened(true);
        }
    }
}

void CustomerSignatureTermsAndChannelsViewController::customerSignatureCollectionViewCellDidOpenButtonTapped(
    CustomerSignatureCollectionViewCell& cell, const std::shared_ptr<ZOVButton>&) {
    auto collection = signatureCollectionView();
    if (!collection) return;
    auto path = collection->indexPathForCell(&cell);
    if (!path) return;
    // The arrow leads to the following row, scrolled to the top; on the last page there is none
    // and the tap does nothing here.
    const long next = path->item() + 1;
    if (next >= collection->numberOfItemsInSection(path->section)) return;
    collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(next, path->section),
                                        ui::CollectionViewScrollPosition::Top, true);
}

// ---- Page answers ----

void CustomerSignatureTermsAndChannelsViewController::customerSignatureCollectionViewCellDidCheckAllOptions(
    CustomerSignatureCollectionViewCell& cell, bool allAnswered, bool shouldContinue) {
    // Any report from a page counts as a change, even if the answers end up as they were. It
    // decides whether closing checks and saves; the records themselves are compared later, column
    // by column.
    m_hasMadeAtLeastOneChange = true;
    const std::string module = cell.reuseIdentifier();
    const bool phone = GlobalMethods::isIphoneDevice();
    // The page whose status was changed, and whether it really moved; only then is it reloaded at
    // the end, since reloading rebuilds what the customer sees.
    std::string next;
    bool moved = false;
    auto term = customerTerm();

    // Declining leaves the channels unreachable (hidden on a phone), still to be opened on a tablet.
    auto lowerChannels = [&] {
        // Channels that are already out of reach are left alone, so they are not reloaded for
        // nothing.
        if (hasModule(kChannelsModule) && statusOrZero(kChannelsModule) >= 1) {
            setStatusForModule(kChannelsModule, phone ? -1 : 0);
            next = kChannelsModule;
            moved = true;
        }
    };

    if (module == kTermsModule) {
        if (allAnswered && shouldContinue) {
            // The channels follow the terms when they have a status, otherwise the signature does.
            next = statusForModule(kChannelsModule) ? kChannelsModule : kSignatureModule;
            // Only a page out of reach is raised. One already at 1 or 2 keeps its state when the
            // customer changes an answer on the terms page and accepts again.
            if (statusOrZero(next) <= 0) {
                setStatusForModule(next, 1);
                moved = true;
                const bool answeredChannels =
                    term && !term->communication_preferred().isNull() && !term->communication_preferred().isNil();
                // When an old consent is asked again and the channel preferences are still stored,
                // the channels open at once and the signature becomes reachable without another
                // answer there.
                if (next == kChannelsModule && m_isReqStatusUpdate && answeredChannels) {
                    setStatusForModule(kChannelsModule, 2);
                    setStatusForModule(kSignatureModule, 1);
                }
                // On a phone the signature may be at -1 from the preparation; it comes up to 0,
                // one step from reachable, while the channels are answered.
                if (phone && next == kChannelsModule && statusOrZero(kSignatureModule) <= 0)
                    setStatusForModule(kSignatureModule, 0);
            }
        } else if (allAnswered) {
            // Everything is answered but the terms are not accepted: the channels are skipped and
            // the signature becomes reachable directly. The signature then replaces the channels
            // as the page to reload.
            lowerChannels();
            if (hasModule(kSignatureModule) && statusOrZero(kSignatureModule) <= 0) {
                setStatusForModule(kSignatureModule, 1);
                if (phone) setStatusForModule(kChannelsModule, -1);
                next = kSignatureModule;
                moved = true;
            }
        } else if (!isNewConsent()) {
            // Answers are missing again on a consent stored before: the channels go out of reach
            // until the terms are complete. For a new consent nothing changes yet.
            lowerChannels();
        }
        if (allAnswered && !cell.isOpened()) {
            // The status goes both into the dictionary and onto the cell, so the page opens now
            // and a later dequeue finds the same value.
            setStatusForModule(kTermsModule, 2);
            cell.setStatus(2);
            // The arrow points to the next page, and the first view for a new customer has none.
            if (!m_isFirstViewForNewCustomer)
                if (auto button = cell.openButton()) button->setAlpha(1);
        }
        if (m_isFirstViewForNewCustomer) zovNavigationItem()->rightBarButtonEnable(allAnswered);
    } else if (module == kChannelsModule) {
        if (allAnswered && shouldContinue) {
            // A signature page that is already reachable or opened is not touched, so changing a
            // channel does not disturb it.
            if (statusOrZero(kSignatureModule) <= 0) {
                setStatusForModule(kSignatureModule, 1);
                next = kSignatureModule;
                moved = true;
            }
            if (!cell.isOpened()) {
                if (auto button = cell.openButton()) button->setAlpha(1);
                setStatusForModule(kChannelsModule, 2);
                cell.setStatus(2);
            }
        } else if (!allAnswered && !shouldContinue) {
            // The channel answers were withdrawn. The page falls back from opened to reachable
            // only while its arrow still shows and nothing has been decided about the signature;
            // after that it stays open.
            auto button = cell.openButton();
            if (button && button->alpha() > 0 && term && answerOf(term->accepted_sign()) < 0) {
                button->setAlpha(0);
                setStatusForModule(kChannelsModule, 1);
                cell.setStatus(1);
            }
        }
    }

    // The page may be missing from the list: on the first view accepted terms store status 1 for
    // the signature, but only the terms page exists, so there is nothing to reload.
    if (!next.empty() && moved && hasModule(next)) reloadModule(next);
}

void CustomerSignatureTermsAndChannelsViewController::reloadModule(const std::string& module) {
    auto collection = signatureCollectionView();
    auto row = rowOfModule(module);
    if (!collection || !row) return;
    const ns::IndexPath path = ns::IndexPath::forRow(*row, 0);
    // Reloading dequeues the page again, and cellForItemAtIndexPath then gives it the new status
    // from the dictionary.
    collection->performBatchUpdates([collection, path] { collection->reloadItemsAtIndexPaths({path}); }, nullptr);
}

// ---- Requirement checks ----

bool CustomerSignatureTermsAndChannelsViewController::hasCompletedAllRequirmentsFromTermParam() {
    auto param = termParam();
    auto term = customerTerm();
    // With no parameter or no consent record nothing can be required, so the answer is yes.
    if (!param || !term) return true;
    return param->hasCompletedAcceptedFieldsOfGdprStepForCustomerTerm(*term);
}

bool CustomerSignatureTermsAndChannelsViewController::shouldContinueToSaveSignature() {
    // Used when an existing customer's changed consent is closed. Level 0 asks for no terms
    // answer, level 1 for the terms and their questions, level 2 for the signature as well. With
    // terms accepted, no questions, no channels and no signature, level 1 passes and level 2 does
    // not.
    auto term = customerTerm();
    if (!term) return true;
    auto param = termParam();
    const std::int64_t level = reqStatus();
    const std::int64_t accepted = answerOf(term->accepted_term());
    if (accepted < 0 && level > 0) return false;
    if (answerOf(term->accepted_sign()) < 0 && level == 2) return false;
    const bool channelsUnanswered = term->communication_preferred().isNull() || term->communication_preferred().isNil();
    // Independent of the level: accepted terms with a channel parameter need a stored preference.
    // An empty one will do, so choosing no channel is an answer.
    if (accepted == 1 && !isEmptyText(term->communication_param()) && channelsUnanswered) return false;
    if (level >= 1 && param) {
        // The loyalty policy and the variables count only when the parameter has a text for them;
        // a question that is not shown cannot block the saving.
        if (answerOf(term->accepted_loyalty()) == kNotAnswered && !isEmptyText(param->term_loyalty_policy()))
            return false;
        const std::pair<ns::Value, ns::Value> variables[] = {{term->accepted_variable1(), param->term_variable1()},
                                                             {term->accepted_variable2(), param->term_variable2()},
                                                             {term->accepted_variable3(), param->term_variable3()}};
        for (const auto& [answer, question] : variables)
            if (answerOf(answer) == kNotAnswered && !isEmptyText(question)) return false;
    }
    return true;
}

// ---- Records to save ----

std::vector<Self::ModelPtr> CustomerSignatureTermsAndChannelsViewController::getSignatureModelsToBeSaved() {
    std::vector<ModelPtr> result;
    auto term = customerTerm();
    if (!term) return result;
    std::vector<ModelPtr> candidates;
    // The signature record is saved only when signing was accepted, and it comes before the
    // consent record in the result.
    if (answerOf(term->accepted_sign()) == 1) {
        auto signature = customerSignature();
        // A new signature record with neither a signature nor a date holds nothing and is left
        // out.
        const bool empty = signature && signature->isNew() &&
                           (signature->signature().isNil() || signature->signature().isNull()) &&
                           (signature->curdate().isNil() || signature->curdate().isNull());
        if (signature && !empty) candidates.push_back(signature);
    }
    candidates.push_back(term);

    std::vector<std::string> changed;
    for (const ModelPtr& candidate : candidates) {
        // A new record is saved whole, and its columns are not listed as changed.
        if (candidate->isNew()) {
            result.push_back(candidate);
            continue;
        }
        // Columns that exist only in the model have no stored value to compare with, so they never
        // make a record count as changed.
        const auto& modelOnly = candidate->ormClass().columnsThatExistInModelButNotInDatabase();
        bool included = false;
        for (const std::string& column : candidate->ormClass().columnsNamesArray()) {
            if (std::find(modelOnly.begin(), modelOnly.end(), column) != modelOnly.end()) continue;
            if (sameStoredValue(candidate->valueForKey(column), candidate->getOriginalValueForColumn(column))) continue;
            // The record goes in once, at its first changed column; the loop goes on to collect
            // the names of the others.
            if (!included) {
                result.push_back(candidate);
                included = true;
            }
            changed.push_back(column);
        }
    }
    // No new record and no changed column means nothing to save, so no trace is written either.
    if (result.empty()) return result;

    // A new expiry date alone is reported as a renewed acceptance: a list of just "expiredate"
    // becomes "accepted_term,expiredate". When accepted_term changed as well, the list stays as it
    // is.
    const auto expiry = std::find(changed.begin(), changed.end(), "expiredate");
    if (expiry != changed.end() && std::find(changed.begin(), changed.end(), "accepted_term") == changed.end())
        changed.insert(expiry, "accepted_term");

    auto param = termParam();
    auto signature = customerSignature();
    auto trace = std::make_shared<CustomerTermTrace>();
    trace->initWithDefaultValues();
    trace->setCustomer(m_customer ? m_customer->code() : ns::Value());
    if (param) {
        trace->setTerm(param->term());
        trace->setTerm_param(param->code());
        trace->setTerm_loyalty_policy(param->term_loyalty_policy());
        trace->setTerm_policy(param->term_policy());
        trace->setTerm_store(param->term_store());
    }
    // Taken from the consent record, not the parameter, so the trace shows the channels the
    // customer was really asked about.
    trace->setCommunication_param(term->communication_param());
    trace->setCommunication_preferred(term->communication_preferred());
    trace->setAccepted_sign(term->accepted_sign());
    trace->setAccepted_term(term->accepted_term());
    trace->setAccepted_loyalty(term->accepted_loyalty());
    trace->setAccepted_variable1(term->accepted_variable1());
    trace->setAccepted_variable2(term->accepted_variable2());
    trace->setAccepted_variable3(term->accepted_variable3());
    // The current signature is written to the trace even when its own record is not among those to
    // save.
    trace->setSignature(signature ? signature->signature() : ns::Value());
    // Empty when the records to save are all new, since only changed columns of stored records are
    // collected.
    trace->setUpdated_columns(ns::joined(changed, ","));
    result.push_back(trace);
    // Done only when there is something to save, but it does change the customer: do not call this
    // method merely to see whether anything changed.
    if (m_customer) m_customer->setTermsAndSignature(nullptr);
    return result;
}

// ---- The form row ----

void CustomerSignatureTermsAndChannelsViewController::editDelegateListApplyEditTableViewItem(
    ns::Object* sender, const std::shared_ptr<EditTableViewItem>& item) {
    // The row's owner is held weakly, so the form and this screen do not keep each other alive; a
    // null sender clears it.
    m_valueDelegate = sender ? sender->weak_from_this() : std::weak_ptr<ns::Object>();
    m_editTableViewItem = item;
}

ns::AttributedString CustomerSignatureTermsAndChannelsViewController::displayValue() {
    auto term = customerTerm();
    if (!term) return {};
    auto param = termParam();
    // A new customer whose parameter has a consent step gets a summary before any answer is given.
    // Otherwise a new, untouched consent shows an empty text.
    const bool firstStep = isNewCustomer() && param && answerOf(param->gdpr_step(), 0) != 0;
    if (term->isNew() && !m_hasMadeAtLeastOneChange && !firstStep) return {};
    return CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
        term, m_customer, displayFont(), displayColor(), true, m_limitDisplay, m_editVCLanguage);
}

std::string CustomerSignatureTermsAndChannelsViewController::appliedValue() {
    auto term = customerTerm();
    // A missing record and a missing value both read "(null)", and dates go through the database
    // format, so the same answers always give the same text: "term_param = 7 | communication_param
    // = (null) | ..." for a record with parameter 7 and no channels.
    auto text = [&](const char* column) {
        const ns::Value value = term ? term->valueForKey(column) : ns::Value();
        if (value.isNil() || value.isNull()) return std::string("(null)");
        if (value.isDate()) return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(value.dateValue());
        return textOf(value);
    };
    return "term_param = " + text("term_param") + " | communication_param = " + text("communication_param") +
           " | accepted_loyalty = " + text("accepted_loyalty") + " | accepted_term = " + text("accepted_term") +
           " | accepted_sign = " + text("accepted_sign") + " | accepted_variable1 = " + text("accepted_variable1") +
           " | accepted_variable2 = " + text("accepted_variable2") +
           " | accepted_variable3 = " + text("accepted_variable3") + " | expiredate = " + text("expiredate") +
           " | communication_preferred = " + text("communication_preferred") +
           " | last_photoname = " + text("last_photoname");
}

void CustomerSignatureTermsAndChannelsViewController::applyDisplayValue() {
    ns::AttributedString display = displayValue();
    std::string applied = appliedValue();
    if (applied.empty()) applied = display.string();
    const ns::Value value = applied.empty() ? ns::Value() : ns::Value(applied);
    // A form that is gone, or an object without this protocol, gets nothing.
    auto* values = dynamic_cast<EditDelegateMethodsValueProtocol*>(m_valueDelegate.lock().get());
    if (!values) return;
    auto item = editTableViewItem();
    // The row draws the summary with its marks and colours: the attributed text goes over wrapped.
    values->editDelegateValueDidApplyValue(this, value, EditAttributedDisplayValue::value(std::move(display)),
                                           item ? item->columnName() : std::string(),
                                           item ? item->getMainModel() : nullptr, item);
}

void CustomerSignatureTermsAndChannelsViewController::applyDisplayValueAndReturnModels() {
    // Raised first because displayValue gives an empty text for a new consent that nobody has
    // changed, and the summary would be lost.
    m_hasMadeAtLeastOneChange = true;
    applyDisplayValue();
    popViewControllerAndReturnDelegateWithArray(getSignatureModelsToBeSaved());
}

// ---- Closing ----

void CustomerSignatureTermsAndChannelsViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto term = customerTerm();
    // Without accepted terms there are no channels to choose. The preference becomes an empty
    // string, not null, so shouldContinueToSaveSignature takes it as answered.
    if (term && answerOf(term->accepted_term()) != 1 && !isEmptyText(term->communication_param()))
        term->setCommunication_preferred("");
    // Nothing is checked when nothing was changed, nor for a new customer, whose requirements are
    // checked by Next.
    if (m_hasMadeAtLeastOneChange && !isNewCustomer()) {
        std::string message;
        // A new or renewed consent is first held against the required fields, which give a precise
        // message. The general check, with its fixed message, runs only when those are complete.
        if ((m_isReqStatusUpdate || isNewConsent()) && !hasCompletedAllRequirmentsFromTermParam()) {
            auto param = termParam();
            message =
                param && term ? param->getAlertMessageForAcceptedFieldOfGdprStepForCustomerTerm(*term) : std::string();
        } else if (!shouldContinueToSaveSignature()) {
            message = kSignatureRequiredKey;
        }
        if (!message.empty()) {
            // The screen stays open and the alert's answer decides: Continue throws this visit's
            // answers away, Cancel leads to the page that lacks one.
            AlertControllerMethods::showAlert(kAlertKindActionKeys, {kContinueKey, kCancelKey}, kErrorTitleKey, message,
                                              kBackAlertDefaultType, {}, consentSelf(), nullptr, 0);
            return;
        }
    }
    // Stays empty when nothing was changed; the delegate is still told that the screen closed.
    std::vector<ModelPtr> records;
    if (m_hasMadeAtLeastOneChange) {
        applyDisplayValue();
        records = getSignatureModelsToBeSaved();
    }
    popViewControllerAndReturnDelegateWithArray(records);
    // Nobody answered the renewed questions, so the values that prepareViewForLoad cleared are put
    // back.
    if (!m_hasMadeAtLeastOneChange && m_isReqStatusUpdate) undoReask();
}

void CustomerSignatureTermsAndChannelsViewController::undoReask() {
    // Brings back the parameter code, answers and signature as stored, so that leaving the screen
    // unanswered does not count as an edit.
    if (auto term = customerTerm()) term->resetToOriginalRecord();
    if (m_customerSignature) {
        m_customerSignature->resetToOriginalRecord();
        // A signature record never stored is dropped, and the next customerSignature call asks the
        // customer for one again.
        if (m_customerSignature->isNew()) {
            m_customerSignature->setSignature(ns::Value());
            m_customerSignature.reset();
        }
    }
    // The consent is still out of date, so the next appearance has to prepare the pages and ask
    // once more.
    m_shouldPrepareView = true;
    applyDisplayValue();
}

void CustomerSignatureTermsAndChannelsViewController::popViewControllerAndReturnDelegateWithArray(
    const std::vector<ModelPtr>& records) {
    if (auto navigation = navigationController()) {
        const auto& stack = navigation->viewControllers();
        // Pops only while this screen is still in the stack; otherwise the call would remove some
        // other screen.
        if (std::find(stack.begin(), stack.end(), shared_from_this()) != stack.end()) {
            if (auto zov = std::dynamic_pointer_cast<ZOVNavigationController>(navigation))
                zov->addAnimationLayerToPopViewController();
            navigation->popViewControllerAnimated(false);
        }
    }
    // Told after the pop, and also when there was no navigation controller to pop from.
    if (auto delegate = customerSignatureVCDelegate())
        delegate->customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(*this, records);
}

std::optional<std::int64_t>
CustomerSignatureTermsAndChannelsViewController::alertControllerMethodsWithTitleSetActionStyleForCustomAlertActionKey(
    const std::shared_ptr<ui::ViewController>&, const std::string&, const std::string& key) {
    // Continue is marked as destructive because it discards the answers of this visit.
    return key == kContinueKey ? kAlertActionStyleDestructive : kAlertActionStylePlain;
}

void CustomerSignatureTermsAndChannelsViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string&, const ui::AlertActionPtr&,
        const std::string& key, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    if (key == kContinueKey) {
        discardAnswersOfThisVisit();
        return;
    }
    // Reached by Cancel, and also by the OK of the alert that Next shows, since both alerts report
    // to this screen.
    auto term = customerTerm();
    auto param = termParam();
    if (!term) return;
    const std::int64_t accepted = answerOf(term->accepted_term());
    // The first gap in page order wins, and the terms page is the fallback. Accepted terms and
    // loyalty with no channel preference lead to the channels, even when the signature is missing
    // too.
    std::string module = kTermsModule;
    if (accepted < 0) {
        module = kTermsModule;
    } else if (param && !isEmptyText(param->term_loyalty_policy()) && answerOf(term->accepted_loyalty()) < 0) {
        module = kTermsModule;
    } else if ((term->communication_preferred().isNull() || term->communication_preferred().isNil()) && accepted == 1) {
        module = kChannelsModule;
    } else if (answerOf(term->accepted_sign()) < 0 && reqStatus() == 2) {
        module = kSignatureModule;
    }
    scrollCellToShowAlertForKey(module);
}

void CustomerSignatureTermsAndChannelsViewController::discardAnswersOfThisVisit() {
    if (auto term = customerTerm()) {
        term->resetToOriginalRecord();
        // A new record has no stored answers to return to, so each one is set to unanswered
        // explicitly, and the preference and expiry date are emptied.
        if (term->isNew()) {
            for (const char* answer : {"accepted_loyalty", "accepted_term", "accepted_sign", "accepted_variable1",
                                       "accepted_variable2", "accepted_variable3"})
                term->setValueForKey(ns::Value(kNotAnswered), answer);
            term->setCommunication_preferred(ns::Value());
            term->setExpiredate(ns::Value());
        }
    }
    if (m_customerSignature) {
        m_customerSignature->resetToOriginalRecord();
        if (m_customerSignature->isNew()) {
            m_customerSignature->setSignature(ns::Value());
            m_customerSignature.reset();
        }
    }
    // Has to run before the page list is cleared, because visiblePage finds the row through it.
    // The pages let go of the record since they skip one they already hold, and would otherwise go
    // on showing the discarded answers.
    for (const std::string& module : m_signatureModulesArray) {
        auto page = visiblePage(module);
        if (!page) continue;
        page->setStatus(std::nullopt);
        page->setCustomerTerm(nullptr);
        // Only a page with this key gets the call; the others know nothing of a signature.
        if (page->respondsToKey("customerSignature")) page->setValueForKey(ns::Value(), "customerSignature");
    }
    m_signatureModulesViewDictionary.clear();
    m_signatureModulesArray.clear();
    m_hasMadeAtLeastOneChange = false;
    m_shouldPrepareView = true;
    // Prepared right here because the screen stays visible and no new appearance would do it.
    prepareViewForLoad();
}

// ---- Attention ----

void CustomerSignatureTermsAndChannelsViewController::scrollCellToShowAlertForKey(const std::string& module) {
    if (module.empty()) return;
    const std::optional<std::int64_t> status = statusForModule(module);
    auto row = rowOfModule(module);
    // A page that is not in the list, or has no status, cannot be scrolled to.
    if (!status || !row) return;
    // A page out of reach has height 0 and could show no alert, so it is opened first. One at 1 or
    // 2 is already visible and keeps its status.
    if (*status == 0) {
        setStatusForModule(module, 2);
        reloadModule(module);
    }
    auto collection = signatureCollectionView();
    if (!collection) return;
    std::weak_ptr<Self> weak = consentSelf();
    const ns::IndexPath path = ns::IndexPath::forRow(*row, 0);
    ui::View::transition(
        collection, kShowAlertTransitionDuration, ui::ViewAnimationOptions{},
        [collection, path] {
            // Scrolled without its own animation, since the surrounding transition animates the
            // change.
            collection->scrollToItemAtIndexPath(path, ui::CollectionViewScrollPosition::None, false);
        },
        [weak, module](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The scroll's new cells come with the next layout pass, which may not have run yet when the
            // transition ends.
            if (auto collection = self->signatureCollectionView()) collection->layoutIfNeeded();
            // Looked up only now: before the scroll the page may have had no cell.
            if (auto page = self->visiblePage(module)) page->showAlertLabel(true);
        });
}

// ---- Next, on the first view for a new customer ----

void CustomerSignatureTermsAndChannelsViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto param = termParam();
    // Without a parameter, or with one that requires no fields, the customer page opens whatever
    // was answered.
    const bool noneRequired = !param || param->acceptedFieldsOfGdprStep().empty();
    if (noneRequired || hasCompletedAllRequirmentsFromTermParam()) {
        ZOVProgressHUD::showWithStatus(consenthelpers::kLoadingProgressKey);
        // The customer may close the screen before the blocks run; the weak pointer then makes
        // them do nothing.
        std::weak_ptr<Self> weak = consentSelf();
        // Through a background queue, so that the progress shows before the page is built.
        ns::dispatchAsync(ns::globalQueue(), [weak] {
            ns::dispatchAsync(ns::mainQueue(), [weak] {
                if (auto self = weak.lock()) self->openNewCustomerPage();
            });
        });
        return;
    }
    auto term = customerTerm();
    // The message names what is missing; after OK the alert callback scrolls to the page
    // concerned.
    const std::string message =
        param && term ? param->getAlertMessageForAcceptedFieldOfGdprStepForCustomerTerm(*term) : std::string();
    AlertControllerMethods::showAlert(kAlertKindActionKeys, {kOKKey}, kErrorTitleKey, message, kNextAlertDefaultType,
                                      {}, consentSelf(), nullptr, 0);
}

void CustomerSignatureTermsAndChannelsViewController::openNewCustomerPage() {
    auto container = topContainerViewController();
    const std::string club = m_customer ? textOf(m_customer->mainClub()) : std::string();
    std::shared_ptr<ZOVViewController> page;
    // Phones get the single edit form, tablets the paged one, both with the same new customer and
    // records. The form takes a missing club as no value, the paged screen as an empty string.
    if (GlobalMethods::isIphoneDevice()) {
        auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
        form->setIsNewCustomer(true);
        form->setCustomer(m_customer);
        form->setTopContainerViewController(container);
        form->setClubCode(club.empty() ? std::nullopt : std::optional<std::string>(club));
        form->applyAtModels(m_atModelsArray);
        page = form;
    } else {
        auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
        pages->setIsNewCustomer(true);
        pages->setSelectedLanguage(currentLanguage());
        pages->setCustomer(m_customer);
        pages->setTopContainerViewController(container);
        pages->setClubCode(club);
        pages->setAtModelsArray(m_atModelsArray);
        page = pages;
    }
    page->setTopContainerViewController(container);
    if (auto navigation = navigationController()) navigation->pushViewController(page, true);
    // Runs even when there is no navigation controller to push to; the progress started by Next
    // would otherwise stay on screen.
    ZOVProgressHUD::dismiss();
}

// ---- Language ----

void CustomerSignatureTermsAndChannelsViewController::languageSelectionViewDidSelectLanguage(LanguageSelectionView&,
                                                                                             const std::string& code) {
    updateLanguage(code);
}

void CustomerSignatureTermsAndChannelsViewController::didLanguageUpdated() {
    ZOVViewController::didLanguageUpdated();
    // The bar's title is translated when set: it follows the screen's new language.
    if (isViewLoaded()) zovNavigationItem()->applyNavigationTitle(consenthelpers::kTermsAndSignatureTitleKey);
    // No pages are prepared yet, and when they are they will start in the new language.
    if (m_shouldPrepareView) return;
    // Translated texts differ in length, so all measured heights go, while the statuses in the
    // same dictionary stay. Pages off screen are measured again when they are next displayed.
    for (auto it = m_signatureModulesViewDictionary.begin(); it != m_signatureModulesViewDictionary.end();) {
        if (it->first.find(kHeightSuffix) != std::string::npos)
            it = m_signatureModulesViewDictionary.erase(it);
        else
            ++it;
    }
    const auto pages = visiblePages();
    // The order matters: the visible pages get the language, the notification makes them apply it,
    // and only then are they measured, so the heights fit the new texts.
    for (const auto& page : pages) page->setSelectedLanguage(currentLanguage());
    ns::NotificationCenter::defaultCenter().post(kTermNewLanguageNotification, ns::Value(currentLanguage()));
    for (const auto& page : pages)
        if (page->status().value_or(0) > 0)
            m_signatureModulesViewDictionary[heightKey(page->reuseIdentifier())] =
                ns::Value(static_cast<double>(page->recalculateCellHeightForContent()));
    // One layout for all the new heights, instead of one for each page.
    invalidateAndLayOut();
}

// ---- Class ----

const ns::Class& CustomerSignatureTermsAndChannelsViewController::staticClass() {
    // Built once on first use. The table lets other objects read the summary, the applied text and
    // the handed-over records by key.
    static const ns::Class cls(
        kNibName, &ZOVViewController::staticClass(),
        [] { return ZOVViewController::newFromXib<CustomerSignatureTermsAndChannelsViewController>(); },
        {
            {"displayValue", "NSAttributedString",
             [](const ns::Object& o) {
                 // Wrapped, so that the form's row keeps the summary's attributes.
                 auto& self = const_cast<Self&>(static_cast<const Self&>(o));
                 // The cast is needed because displayValue looks up and caches the term parameter,
                 // font and colour on its way.
                 return EditAttributedDisplayValue::value(self.displayValue());
             },
             nullptr},
            {"appliedValue", "NSString",
             [](const ns::Object& o) {
                 return ns::Value(const_cast<Self&>(static_cast<const Self&>(o)).appliedValue());
             },
             nullptr},
            {"atModelsArray", "NSArray",
             [](const ns::Object& o) {
                 ns::Array records;
                 for (const auto& record : static_cast<const Self&>(o).atModelsArray())
                     records.push_back(ns::Value(record));
                 return ns::Value(std::move(records));
             },
             [](ns::Object& o, const ns::Value& v) {
                 std::vector<ModelPtr> records;
                 // A value that is not an array empties the list, and entries that are not
                 // NEBOrmModel records are dropped.
                 if (v.isArray())
                     for (const ns::Value& entry : v.array())
                         if (auto record = entry.objectAs<NEBOrmModel>()) records.push_back(std::move(record));
                 static_cast<Self&>(o).setAtModelsArray(records);
             }},
        });
    return cls;
}
const ns::Class& CustomerSignatureTermsAndChannelsViewController::objectClass() const { return staticClass(); }

namespace {
// The customer screens find the screen by its class name; its nib is there from the start.
[[maybe_unused]] const bool kCustomerSignatureTermsAndChannelsViewControllerRegistered =
    (CustomerSignatureTermsAndChannelsViewController::registerNib(), (void)Self::staticClass(), true);
}  // namespace
