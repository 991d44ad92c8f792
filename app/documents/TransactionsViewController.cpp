/*
 * Runs the screen on which a customer or store document is opened, edited line by line, and then
 * finalized, kept unfinished or cancelled. A build function assembles the view tree around the
 * base lines screen, child controllers fill the header and summary containers, and the object from
 * tranObject() holds the document they share. Edits travel from a row's field, the keypad or a
 * value list into applyValue, with touches on the screen turned off while a keypad or list is
 * being opened. Saving runs validation, then a chain of question alerts, then either a finalize
 * question or a choice of actions; the answers return through two alert callbacks that branch on
 * the alert's title key. Blocks put on a queue hold the screen weakly, so a closed screen simply
 * drops them.
 */
#include "documents/TransactionsViewController.h"

#include <algorithm>

#include "Categories/NSNumberAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/BarcodeScannerViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "documents/TransactionDocumentType.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionSummaryViewController.h"
#include "documents/TransactionsItemsValueObject.h"
#include "documents/TransactionsMasterViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "ns/ValueClasses.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/ItemBatchNumber.h"
#include "records/ItemPricelistCollection.h"
#include "records/Justification.h"
#include "records/Pt.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationItem.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

// Transaction types that decide how a document is saved.
constexpr std::int64_t kTranTypeSale = 2;
// Types 4 and 5 are handled together with the customer sales group in two places: the search for
// an unfinished document on opening, and the direct route to the finalize question on saving. A
// new type that should behave the same way has to be added to both conditions.
constexpr std::int64_t kTranTypeExport = 4;
constexpr std::int64_t kTranTypeImport = 5;

// Layout of the scene (tablets): the header panel on top, the caption row above the lines, the summary area at the
// bottom with its shadow.
constexpr double kMasterHeight = 64;
constexpr double kCaptionRowHeight = 44;
// Starting height of both the summary area and its content. The summary panel takes it over as its
// default height, so this is also the height the area returns to when the user closes it.
constexpr double kSummaryClosedHeight = 60;
constexpr double kSummaryShadowHeight = 6;
constexpr std::int64_t kMasterLayerTheme = 11;

// Line editing.
constexpr double kListRowHeight = 50;
constexpr std::size_t kListMaxRows = 5;
constexpr std::size_t kJustificationMinRows = 3;
constexpr double kJustificationListWidth = 300;
constexpr double kGiftListWidth = 150;
constexpr std::int64_t kListSearchViewType = 0;
constexpr std::uint64_t kBatchListSizeStyle = 2;
constexpr double kMaxDiscount = 100;
// The scanner's connection is cut while the keypad is open. It comes back this long after the
// typed value has been applied.
constexpr double kScannerRestSeconds = 1.0;
constexpr std::int64_t kGlobalImageGroup = 1;
constexpr std::uint64_t kChoiceScreenSizeStyle = 1;

// These strings choose the editor for a field, and they also travel with the keypad and the value
// lists to say where the result belongs. They have to match the names in the editable and list
// column arrays, or the column opens no editor.
constexpr const char* kQty = "qty";
constexpr const char* kQtyGift = "qty_gift";
constexpr const char* kPrice = "price";
constexpr const char* kDiscount = "disc_perc";
constexpr const char* kNotes = "notes";
constexpr const char* kJustification = "justification";
constexpr const char* kBatchNumber = "batch_number";

// Alert titles (the alerts are told apart by them).
constexpr const char* kRecoverTitle = "alertTitleRecoverTransaction";
constexpr const char* kErrorSaveTitle = "alertTitleErrorSaveTransaction";
constexpr const char* kWarningSaveTitle = "alertTitleWarningSaveTransaction";
constexpr const char* kSaveTitle = "alertTitleSaveTransaction";
constexpr const char* kFinalizeTitle = "alertTitleFinalizeTransaction";
constexpr const char* kCancelTitle = "alertTitleCancelTransaction";
constexpr const char* kDeleteErrorTitle = "alertTitleDeleteTempTransactionError";
// Button keys of the save choice. The custom action callback compares the tapped key with the
// first two; the cancel key matches no branch there, so the document stays open and unchanged.
constexpr const char* kFinalizeKey = "buttonFinalizeTransaction";
constexpr const char* kTempSaveKey = "buttonTempSave";
constexpr const char* kCancelKey = "buttonCancel";

std::string tr(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

bool isZeroOrNull(const ns::Value& value) { return NSNumberAdditions::isNullOrZero(value); }

// The validation questions of one save, carried by the question alerts as their info object.
class SaveQuestions : public ns::Object {
public:
    explicit SaveQuestions(std::vector<ns::Error> list) : questions(std::move(list)) {}
    // Indexed by the alert's tag, so the order must stay fixed while the questions are being
    // asked: tag 0 belongs to the first question, tag 1 to the second.
    std::vector<ns::Error> questions;
};

// The context of a value list, carried by the list as its info object: the line, the column and the row's field
// that opened it.
class ListContext : public ns::Object {
public:
    ListContext(const std::shared_ptr<Pt>& line, std::string column, const std::shared_ptr<ui::View>& field)
        : model(line), column(std::move(column)), textField(field) {}
    std::shared_ptr<Pt> model;
    std::string column;
    // Weak, unlike the line: the row's field can be gone by the time an entry is chosen. Then just
    // the text on screen is skipped, and the value still reaches the line.
    std::weak_ptr<ui::View> textField;
};

// A null field, or a view of another kind, fails both casts and nothing happens. Callers may
// therefore pass the result of locking an expired field without a check.
void setFieldText(const std::shared_ptr<ui::View>& field, const std::string& text) {
    if (auto textField = std::dynamic_pointer_cast<ui::TextField>(field))
        textField->setText(text);
    else if (auto textView = std::dynamic_pointer_cast<ui::TextView>(field))
        textView->setText(text);
}

}  // namespace

// ---- The scene: the lines screen's nib, with the header panel's container above the item search, the caption row
// above the lines and the summary area (with its shadow) under them. ----

struct TransactionsViewControllerStoryboard {
    static constexpr const char* kNibName = "TransactionsViewController";

    // The base nib is instantiated first, because the search, main and table views used below are
    // read from the screen afterwards. If one of them is missing, the base objects are returned
    // without the extra containers; if the owner is not this screen or the base nib is not
    // registered, the result is empty.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<TransactionsViewController>(owner);
        auto base = ui::Nib::nibWithName(TransactionsMainViewController::kNibName);
        if (!screen || !base) return {};
        auto objects = base->instantiateWithOwner(owner);
        auto root = objects.empty() ? nullptr : std::dynamic_pointer_cast<ui::View>(objects.front());
        auto search = screen->itemSearchContainerView();
        auto main = screen->mainTransactionContainerView();
        auto table = screen->transactionItemsTableView();
        if (!root || !search || !main || !table) return objects;
        const auto& safe = root->safeAreaLayoutGuide();

        auto master = add<ZOVView>(root);
        ui::LayoutConstraint::activateConstraints({
            master->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            master->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            safe->trailingAnchor().constraintEqualToAnchor(master->trailingAnchor()),
            master->heightAnchor().constraintEqualToConstant(kMasterHeight),
        });
        // The old top constraint would compete with the new one for the same edge, so it is
        // switched off before the search area is hung under the header panel. The screen is then
        // given the new constraint, so that later adjustments reach the one in force.
        if (const auto& oldTop = screen->itemSearchContainerTopWithMasterBottomConstraint()) oldTop->setActive(false);
        auto top = search->topAnchor().constraintEqualToAnchor(master->bottomAnchor());
        top->setActive(true);
        screen->setItemSearchContainerTopWithMasterBottomConstraint(top);

        // The table lets go of the container's top and bottom: the caption row and the summary area take them.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> loose;
        // The matches are collected first and switched off in a second loop, since deactivating a
        // constraint can take it out of the very list being walked.
        for (const auto& c : main->constraints()) {
            const bool onTable = c->firstItem() == table || c->secondItem() == table;
            // The table may stand on either side of a constraint, so the attribute is read from
            // the side it is on. This catches both "table top to container top" and the same rule
            // written the other way round.
            const auto attribute = c->firstItem() == table ? c->firstAttribute() : c->secondAttribute();
            if (onTable && (attribute == ui::LayoutAttribute::Top || attribute == ui::LayoutAttribute::Bottom))
                loose.push_back(c);
        }
        for (const auto& c : loose) c->setActive(false);

        auto captions = add<ZOVView>(main);
        auto area = add<ZOVView>(main);
        // The summary content can be taller than this area. Clipping hides the part that sticks
        // out above it while the summary is closed.
        area->setClipsToBounds(true);
        auto summary = add<ZOVView>(area);
        auto shadow = add<ZOVImageView>(main);
        // Two heights are needed because they change separately. The content's height is set to
        // the full height of the summary once a document is loaded, while the area's height
        // switches between closed and full when the user taps the summary's button.
        auto areaHeight = area->heightAnchor().constraintEqualToConstant(kSummaryClosedHeight);
        auto summaryHeight = summary->heightAnchor().constraintEqualToConstant(kSummaryClosedHeight);
        ui::LayoutConstraint::activateConstraints({
            captions->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            captions->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(captions->trailingAnchor()),
            captions->heightAnchor().constraintEqualToConstant(kCaptionRowHeight),
            table->topAnchor().constraintEqualToAnchor(captions->bottomAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(area->topAnchor()),
            area->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            areaHeight,
            // The content stands on the area's bottom: closed, the area shows the main row, the last one.
            summary->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(summary->trailingAnchor()),
            area->bottomAnchor().constraintEqualToAnchor(summary->bottomAnchor()),
            summaryHeight,
            shadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(shadow->trailingAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(area->topAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kSummaryShadowHeight),
        });
        // The members are filled by hand, as a nib would connect its outlets. The containers have
        // to be in place before loadContainerViewControllers puts child screens into them, and the
        // two heights are kept because they change at run time.
        screen->m_masterContainer = master;
        screen->m_headerContainer = captions;
        screen->m_summaryContainer = summary;
        screen->m_summaryShadow = shadow;
        screen->m_mainSummaryHeight = areaHeight;
        screen->m_summaryHeight = summaryHeight;
        return objects;
    }

    // Makes a view that is ready for anchor constraints. Mask translation is off, so no automatic
    // frame constraints compete with the explicit ones, and the view is already in its parent,
    // because activating a constraint needs both views under a common ancestor.
    template <class V>
    static std::shared_ptr<V> add(const std::shared_ptr<ui::View>& parent) {
        auto view = ui::View::create<V>();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(view);
        return view;
    }
};

// ---- Class ----

namespace {

// Class object of the screen, made with the screen's name, its superclass and a factory. Code that
// knows just the common customer document class can create the screen through it, or have it
// presented for a chosen entry, without depending on this controller.
class DocumentScreenClass final : public CustomerDocumentScreenClass {
public:
    DocumentScreenClass()
        : CustomerDocumentScreenClass(
              TransactionsViewController::kClassName, &TransactionsMainViewController::staticClass(),
              [] { return std::static_pointer_cast<ns::Object>(TransactionsViewController::newViewController()); }) {}
    // A phone has the screen only through its phone variant's class.
    bool makesScreenOnThisDevice() const override {
        return !GlobalMethods::isIphoneDevice() || ns::Class::named(TransactionsViewController::kPhoneClassName);
    }
    void presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                   const std::shared_ptr<ModelDataPickerObject>& entry,
                                   const std::shared_ptr<Customer>& customer) const override {
        TransactionsViewController::presentFromViewController(from, entry, customer);
    }
};

// The comma expression calls registerScreens during static initialisation and then yields true,
// merely so that there is a value to store. Nothing reads the constant, hence maybe_unused.
[[maybe_unused]] const bool kTransactionsViewControllerScreensRegistered =
    (TransactionsViewController::registerScreens(), true);

}  // namespace

// The class object is a function-local static, so it is built on the first call. This matters
// because the registration above may ask for it during static initialisation, when the order of
// initialisation between source files is not defined.
const ns::Class& TransactionsViewController::staticClass() {
    static const DocumentScreenClass cls;
    return cls;
}
const ns::Class& TransactionsViewController::objectClass() const { return staticClass(); }

// The body runs once per process, guarded by the local static, however often this is called. The
// base nib is registered here as well, because building the scene looks it up by name and gives
// nothing without it.
void TransactionsViewController::registerScreens() {
    static const bool registered = [] {
        TransactionsMainViewController::registerNib();
        TransactionItemsTableViewCell::registerNib();
        ui::Nib::registerNib(TransactionsViewControllerStoryboard::kNibName,
                             &TransactionsViewControllerStoryboard::build);
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<TransactionsViewController>();
            screen->setNibName(TransactionsViewControllerStoryboard::kNibName);
            // postInit runs after make_shared has returned, so code in it can use
            // shared_from_this, which would not work in a constructor.
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

// On a phone the screen comes from the class registered under the phone name; the result is null
// if there is no such class or if it makes an object of another type. Other devices use the
// storyboard entry, which is why registration is ensured first. Callers have to allow for null.
std::shared_ptr<TransactionsViewController> TransactionsViewController::newViewController() {
    registerScreens();
    if (GlobalMethods::isIphoneDevice()) {
        const ns::Class* phone = ns::Class::named(kPhoneClassName);
        return phone ? std::dynamic_pointer_cast<TransactionsViewController>(phone->create()) : nullptr;
    }
    return ZOVViewController::newFromStoryboard<TransactionsViewController>();
}

// Opens the screen that belongs to an entry of the document choice. The gift exchange code leads
// to the loyalty exchange screen, other codes to a document screen. Nothing is presented when an
// argument is null, when the entry has no code, or when the wanted screen cannot be made.
void TransactionsViewController::presentFromViewController(const std::shared_ptr<ui::ViewController>& from,
                                                           const std::shared_ptr<ModelDataPickerObject>& entry,
                                                           const std::shared_ptr<Customer>& customer) {
    if (!from || !entry || !customer || !entry->codeid()) return;
    std::shared_ptr<ZOVViewController> screen;
    if (*entry->codeid() == CustomerDocumentScreenInterface::kGiftExchangeChoice) {
        auto exchange = LoyaltyExchangeScreenInterface::newExchangeScreen();
        if (exchange.interface) exchange.interface->loadWithCustomer(customer);
        screen = exchange.interface ? exchange.screen : nullptr;
    } else if (auto documents = newViewController()) {
        const ns::Value& object = entry->object();
        // The entry is expected to carry an array whose first element is the document that sets
        // the transaction type. The transaction is created before the screen is presented, so it
        // is there when the view loads.
        if (object.isArray() && !object.array().empty())
            if (auto type = object.array().front().objectAs<Document>())
                documents->createTransactionType(type->tranType(), customer);
        screen = documents;
    }
    if (screen) TopContainerViewController::presentVC(screen, true, kChoiceScreenSizeStyle, from);
}

// ---- Opening ----

void TransactionsViewController::postInit() {
    TransactionsMainViewController::postInit();
    // Marks a screen that was not opened through createTransactionType, for example one that shows
    // an existing document. shouldLoadTransactionForFirstTime then skips the search for unfinished
    // documents.
    m_newTranType = kNotFound;
}

void TransactionsViewController::createTransactionType(std::int64_t tranType) {
    createTransactionType(tranType, nullptr, std::nullopt);
}

void TransactionsViewController::createTransactionType(std::int64_t tranType,
                                                       const std::shared_ptr<Customer>& customer) {
    createTransactionType(tranType, customer, std::nullopt);
}

// The shorter overloads end here. The type is remembered for the later search for unfinished
// documents of that type. A customer object takes precedence over a customer code, and a type
// without a default document passes on an empty document code.
void TransactionsViewController::createTransactionType(std::int64_t tranType, const std::shared_ptr<Customer>& customer,
                                                       const std::optional<std::string>& customerCode) {
    m_newTranType = tranType;
    const std::string docCode = Document::getDefaultDocumentCodeForTransactionType(tranType).value_or(std::string());
    if (customer)
        createTransactionWithDocCode(docCode, customer);
    else
        createTransactionWithDocCode(docCode, customerCode);
}

// Starts a sale for the customer found on agd->finishAt(). Without that record, or when its
// customer is not a string, the sale is created with no customer code; without the record the
// method also stops there and attaches nothing.
void TransactionsViewController::createSaleForAgd(const std::shared_ptr<Agd>& agd) {
    auto finish = agd ? agd->finishAt() : nullptr;
    const ns::Value code = finish ? finish->customer() : ns::Value();
    createTransactionType(kTranTypeSale, nullptr,
                          code.isString() ? std::optional<std::string>(code.stringValue()) : std::nullopt);
    if (!finish) return;
    const auto& engine = tranObject();
    auto dt = engine ? engine->dt() : nullptr;
    if (!dt) return;
    // The default customer's code does not tell who the buyer was, so the details kept on the
    // finish record are copied to the document. For another customer the code is enough and the
    // copy is skipped.
    if (finish->customer().string() == Customer::defCustomerCode()) {
        dt->setExist_anonymous(finish->exist_anonymous());
        dt->setCountry(finish->country());
        dt->setIs_tourist(finish->is_tourist());
        dt->setMobile(finish->mobile());
        dt->setMobile_dial_code(finish->mobile_dial_code());
        dt->setClub(finish->club());
    }
    // Stands outside the block above because both records are attached whichever customer it is.
    // dt can be non-null only when engine is, so engine needs no further check here.
    engine->addOtherTransactionModels({agd, finish});
}

// The edit items can arrive before the header panel exists, because the panel is made when the
// containers are loaded. They then wait in m_initialEditItems until getNewTranMasterVC hands them
// over.
void TransactionsViewController::completeTransaction(const std::shared_ptr<Dt>& dt, const EditItems& editItems) {
    if (auto panel = tranMasterViewController())
        panel->setInitialTransactionEditTableviewItemsArray(editItems);
    else
        m_initialEditItems = editItems;
    if (const auto& engine = tranObject()) engine->completeTransaction(dt);
}

// ---- Loading ----

void TransactionsViewController::viewDidLoad() { TransactionsMainViewController::viewDidLoad(); }

void TransactionsViewController::viewWillAppearForFirstTime() {
    TransactionsMainViewController::viewWillAppearForFirstTime();
    // Done at first appearance because loadNavigationBarInfo returns at once unless the screen has
    // a visible navigation bar and a document.
    loadNavigationBarInfo();
}

void TransactionsViewController::applySkin() {
    TransactionsMainViewController::applySkin();
    if (auto shadow = summaryShadowImageView()) {
        shadow->setImage(UIImageSkin::imageNamed("bottomShadow", kGlobalImageGroup));
        // The strip is drawn across the whole width, not at the image's own size.
        shadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        // The strip stands just above the summary area and so overlaps the lowest part of the
        // table. It has to be in front of the table to be seen.
        if (auto parent = shadow->superview()) parent->bringSubviewToFront(shadow.get());
    }
    if (auto captions = transactionHeaderContainerView())
        UIViewTheme::applyThemeBackgroundColorName(captions, std::string("tableHeaderListBackgroundColor"));
}

// Fills the header, summary and caption containers. Each is filled if it exists and has no content
// yet, so a layout that lacks one of them still loads, and a repeated call does not add a second
// child screen.
void TransactionsViewController::loadContainerViewControllers() {
    TransactionsMainViewController::loadContainerViewControllers();
    auto me = std::static_pointer_cast<TransactionsViewController>(shared_from_this());
    if (auto container = masterTranContainerView(); container && !tranMasterViewController()) {
        if (auto panel = getNewTranMasterVC()) {
            setChildViewController(panel, container);
            m_tranMasterViewController = panel;
            if (auto parent = container->superview()) parent->bringSubviewToFront(container.get());
            UIViewTheme::applyLayerThemeWithColorThemeName(container, kMasterLayerTheme,
                                                           std::string("transactionsMainInfoBorder"));
        }
    }
    if (auto container = transactionSummaryContainerView(); container && !tranSummaryViewController()) {
        if (auto summary = getNewTranSumVC()) {
            setChildViewController(summary, container);
            m_tranSummaryViewController = summary;
        }
    }
    // The caption row is made from the same cell class as the document lines, which keeps its
    // columns in line with theirs. The container shows just the cell's content view, but the cell
    // itself must be kept, since it is the object that later loads and refreshes the captions.
    if (auto container = transactionHeaderContainerView(); container && !m_transactionHeaderView) {
        auto captions = ZOVTableViewCell::newFromXib<TransactionItemsTableViewCell>();
        if (auto content = captions ? captions->contentView() : nullptr) {
            m_transactionHeaderView = captions;
            content->removeFromSuperview();
            // Kept invisible until loadTransaction has filled in the captions, so that the bare
            // contents of the nib do not show while the document is loading.
            content->setAlpha(0);
            content->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(content);
            ui::LayoutConstraint::activateConstraints({
                content->topAnchor().constraintEqualToAnchor(container->topAnchor()),
                content->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
                container->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
                container->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            });
        }
    }
}

// Makes the header panel and connects it: this screen becomes its delegate, and edit items that
// came in before the panel existed are passed on. Null means that no panel could be made, and the
// container then stays empty.
std::shared_ptr<TransactionsMasterViewController> TransactionsViewController::getNewTranMasterVC() {
    auto panel = newTranMasterViewController();
    if (!panel) return nullptr;
    panel->setTransactionDelegate(std::dynamic_pointer_cast<TransactionsActionProtocol>(shared_from_this()));
    panel->setInitialTransactionEditTableviewItemsArray(m_initialEditItems);
    return panel;
}

std::shared_ptr<TransactionsMasterViewController> TransactionsViewController::newTranMasterViewController() {
    return ZOVViewController::newViewController<TransactionsMasterViewController>();
}

std::shared_ptr<TransactionSummaryViewController> TransactionsViewController::getNewTranSumVC() {
    auto summary = newTranSumViewController();
    if (!summary) return nullptr;
    // The closed height is read from the area's constraint rather than from the constant, so the
    // panel's default height agrees with what is on screen. It must be read before the summary is
    // first opened, as opening changes that constraint.
    if (auto closed = mainSummaryContainerViewHeightConstraint()) summary->setDefaultHeight(closed->constant());
    summary->setTransactionDelegate(std::dynamic_pointer_cast<TransactionsActionProtocol>(shared_from_this()));
    return summary;
}

std::shared_ptr<TransactionSummaryViewController> TransactionsViewController::newTranSumViewController() {
    return ZOVViewController::newFromXib<TransactionSummaryViewController>();
}

// Decides whether the new document is loaded at once or an unfinished one is offered first. When
// an unfinished one is found it returns false, and loading is then started by the answer to the
// recovery alert. The search is made for a new, unfinalized document held in temporary models, of
// the customer sales group, export or import.
bool TransactionsViewController::shouldLoadTransactionForFirstTime() {
    if (!TransactionsMainViewController::shouldLoadTransactionForFirstTime()) return false;
    const auto& engine = tranObject();
    const auto& dt = engine->dt();
    if (m_newTranType == kNotFound || !engine->useTemporaryModels() || dt->isFinalized()) return true;
    if (!Document::isCustomerSalesGroupTranType(m_newTranType) && m_newTranType != kTranTypeExport &&
        m_newTranType != kTranTypeImport)
        return true;
    const auto codes = Document::getDocumentCodesForTransactionType(m_newTranType);
    if (!codes || codes->empty()) return true;
    // An empty customer code is passed on as "no customer", not as an empty string to be matched.
    const std::string customer = dt->customer().string();
    auto found = Dt::fetchDtForDocCodes(*codes, customer.empty() ? std::nullopt : std::optional<std::string>(customer),
                                        std::nullopt, &DtTemp::staticOrmClass());
    // The document this screen has just made is itself an unfinished one: it is not offered back.
    if (found)
        std::erase_if(*found, [&](const std::shared_ptr<Dt>& other) {
            // Two records are the same document when both map and pda agree; one of them alone is
            // not enough. Null entries are removed too, so front() below gives a real document.
            return !other || (other->map() == dt->map() && other->pda() == dt->pda());
        });
    if (!found || found->empty()) return true;
    // The header panel gets the new document now, because the usual loading, which would hand it
    // over, has to wait for the answer to the alert.
    if (auto panel = tranMasterViewController()) panel->loadTempTransactionObject(engine);
    // One document is offered, the first in the result. Others that were found stay untouched and
    // can come up the next time a document is created.
    showTempTran(found->front());
    return false;
}

void TransactionsViewController::showTempTran(const std::shared_ptr<Dt>& dtTemp) {
    if (!dtTemp) return;
    std::weak_ptr<TransactionsViewController> weak =
        std::static_pointer_cast<TransactionsViewController>(shared_from_this());
    // The question is put on the main queue so that the loading check can return false before the
    // alert appears. The progress indicator is then taken down, since nothing goes on loading
    // until the user has answered.
    ns::dispatchAsync(ns::mainQueue(), [weak, dtTemp] {
        auto screen = weak.lock();
        if (!screen) return;
        // A missing or invalid date becomes an empty string, so the question is still asked, with
        // nothing after the date label.
        const ns::Value curdate = dtTemp->curdate();
        const std::string date = DateTimeMethods::getDisplayDateTimeStringFromDate(
                                     curdate.isDate() ? DateTimeMethods::OptDate(curdate.dateValue()) : std::nullopt)
                                     .value_or(std::string());
        const std::string message = tr("alertMessageRecoverTransaction") + "\n(" + tr("labelDate") + ": " + date + ")";
        // The alert keeps its info object only weakly: the alert object holds the document while it is asked.
        if (auto alert = AlertControllerMethods::showAlert(kAlertKindYesNo, kRecoverTitle, message, kAlertActionTypeYes,
                                                           screen, {}, dtTemp, 0))
            alert->setMyInfoObject(dtTemp);
        ZOVProgressHUD::dismiss();
        if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
    });
}

void TransactionsViewController::loadTransaction() {
    // The captions are filled in and made visible before the base class loads the lines, so the
    // table does not appear under an empty heading. Setting alpha to 1 undoes the 0 given when the
    // row was added.
    if (m_transactionHeaderView) {
        m_transactionHeaderView->loadAsHeaderViewWithTransactionObject(tranObject());
        m_transactionHeaderView->contentView()->setAlpha(1);
    }
    TransactionsMainViewController::loadTransaction();
}

// Hands the loaded document to the two child panels and sizes the summary's content to its full
// height. The area around the content keeps its height, so a closed summary stays closed and the
// extra rows are clipped until it is opened.
void TransactionsViewController::didTransactionLoaded() {
    const auto& engine = tranObject();
    if (auto panel = tranMasterViewController()) panel->loadWithTransactionObject(engine);
    if (auto summary = tranSummaryViewController()) {
        summary->loadWithTransactionObject(engine);
        if (auto full = summaryContainerViewHeightConstraint()) full->setConstant(summary->getTotalHeight());
    }
    const auto& dt = engine ? engine->dt() : nullptr;
    // An unfinished document that already has lines can be saved straight away, without a further
    // change. This adds to loadNavigationBarInfo, which looks at whether the document is modified
    // or restored.
    if (dt && !dt->isFinalized() && !engine->ptModelsArray().empty()) zovNavigationItem()->rightBarButtonEnable(true);
    TransactionsMainViewController::didTransactionLoaded();
}

void TransactionsViewController::resizeContainerViewWithAnimation(bool animated) {
    TransactionsMainViewController::resizeContainerViewWithAnimation(animated);
}

// ---- Navigation bar ----

void TransactionsViewController::loadNavigationBarInfo() {
    auto navigation = zovNavigationController();
    const auto& engine = tranObject();
    if (!navigation || navigation->isNavigationBarHidden() || !engine || !engine->dt()) return;
    const auto& dt = engine->dt();
    navigation->applyThemeBarBackgroundColorName(std::string("editNavigationBarBackgroundColor"));
    navigation->applyThemeBackgroundColorName(std::string("editNavigationBackgroundColor"));
    auto items = zovNavigationItem();
    // The system back button would leave the screen without passing through the cancel or close
    // handling, where an abandoned temporary document is dealt with.
    items->setHideBackButton(true);
    // Every document screen can be left: a finalised document closes, any other cancels. A store document taken up
    // again from the unfinished documents (neither new nor of the customer sales) closes at once and stays
    // unfinished, its changes being written as they are made.
    if (dt->isFinalized())
        items->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    else
        items->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    auto type = dt->document();
    // The close or cancel button has been added by this point, so a document whose type cannot be
    // found can still be left. It gets no save button and no title.
    if (!type) return;
    if (!dt->isFinalized()) {
        items->addNavigationItemType(ZOVNavigationItemMethods::kSave);
        // A new document without changes starts with the save button disabled. A modified or
        // restored one has something to save from the start.
        items->rightBarButtonEnable(engine->isModifiedTransaction() || engine->isRestoredTransaction());
    }
    if (auto key = Document::getTitleTranslationKeyForTransactionType(type->tranType())) {
        items->applyNavigationTitle(*key);
        // The bar takes the translation key, while the header panel's own navigation item is given
        // the translated text.
        if (auto panel = tranMasterViewController()) panel->navigationItem()->setTitle(tr(*key));
    }
}

// ---- Saving ----

void TransactionsViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Hiding the keyboard ends the editing of the current field, and that is what writes the typed
    // value to its line. It has to happen before validation, which would otherwise check the old
    // value.
    checkAndHideKeyboard();
    if (auto search = itemSearchViewController()) search->resignResponderForSaveOrCancel();
    const auto& engine = tranObject();
    if (!engine || !engine->dt()) {
        checkAndDismissWithReturnedObject(nullptr);
        return;
    }
    ns::Error error;
    std::optional<std::vector<ns::Error>> questions;
    // Validation can report an error, which stops the save, or a list of questions, which the user
    // may accept one after another. An error takes precedence: when it is set, the questions are
    // not asked.
    engine->validateTransactionWithError(&error, &questions);
    if (error.isSet() || (questions && !questions->empty())) {
        auto list = questions ? std::make_shared<SaveQuestions>(*questions) : nullptr;
        std::weak_ptr<TransactionsViewController> weak =
            std::static_pointer_cast<TransactionsViewController>(shared_from_this());
        // Without an error, the condition above has made sure that the list exists and is not
        // empty, so front() is valid.
        const ns::Error shown = error.isSet() ? error : list->questions.front();
        const bool isError = error.isSet();
        // The alert is built inside a block because the line concerned may have to be selected
        // first. An error offers OK and ends the save. A question offers OK and Cancel and carries
        // tag 0, its place in the list, with the whole list attached for the questions that
        // follow.
        showAlertError(shown, [weak, shown, isError, list] {
            auto screen = weak.lock();
            if (!screen) return;
            if (isError)
                AlertControllerMethods::showAlert(kAlertKindOK, kErrorSaveTitle, tr(shown.domain), screen);
            else if (auto alert =
                         AlertControllerMethods::showAlert(kAlertKindOKCancel, kWarningSaveTitle, tr(shown.domain),
                                                           kAlertActionTypeCancel, screen, {}, list, 0))
                alert->setMyInfoObject(list);
        });
        return;
    }
    // Lines count as content and, while the loyalty redeem module is active, so do gifts. For a
    // document with neither, the tap ends here: nothing is saved and the screen stays open.
    bool hasContent = !engine->ptModelsArray().empty();
    if (!hasContent && engine->isLoyalRedeemModuleActive()) {
        const auto gifts = engine->gtModelsArray();
        hasContent = gifts && !gifts->empty();
    }
    if (!hasContent) return;
    const bool modified = engine->isModifiedTransaction();
    const bool isNew = engine->isNewTransaction();
    // A changed document goes on to be saved, and so does an existing one even without changes,
    // because the user may want to finalize it. What is left is a new document that nobody
    // changed, which is dropped below.
    if (modified || !isNew) {
        continueWithTransactionUpdate();
        return;
    }
    // No notification is asked for here, as a new and unchanged document is nothing that other
    // screens need to hear about.
    if (engine->useTemporaryModels()) deleteTempTransaction(engine->dt(), false);
    checkAndDismissWithReturnedObject(nullptr);
}

// Selects the line the error refers to before running the block, so the user sees which line is
// meant when the alert appears. The line comes from the error's "ptModel" entry. If there is none,
// or it is not in the table, the block runs immediately.
void TransactionsViewController::showAlertError(const ns::Error& error, std::function<void()> alertBlock) {
    const ns::Value named = error.userInfo.isDictionary() ? error.userInfo["ptModel"] : ns::Value();
    auto line = named.objectAs<Pt>();
    if (line && getIndexPathForPt(line)) {
        selectCellForPtModel(line, [alertBlock](const std::shared_ptr<TransactionsTableViewCell>&, ns::IndexPath) {
            if (alertBlock) alertBlock();
        });
        return;
    }
    if (alertBlock) alertBlock();
}

// Reached when validation found nothing, or after the last question was accepted. Customer sales,
// export and import go straight to the finalize question, while other types get a choice between
// finalizing, keeping the document for later and cancelling.
void TransactionsViewController::continueWithTransactionUpdate() {
    const auto& engine = tranObject();
    const auto& dt = engine ? engine->dt() : nullptr;
    if (!dt) return;
    const std::int64_t tranType = transactiondocs::tranTypeOf(dt);
    if (Document::isCustomerSalesGroupTranType(tranType) || tranType == kTranTypeExport ||
        tranType == kTranTypeImport) {
        finalizeTransactionWithAlert(true);
        return;
    }
    // Finalizing is offered when at least one line has a quantity. Quantities of 0, null and 3
    // give true; 0 and null alone give false, and then the choice is just to keep the document or
    // to cancel.
    const bool anyQuantity =
        std::any_of(engine->ptModelsArray().begin(), engine->ptModelsArray().end(),
                    [](const std::shared_ptr<Pt>& line) { return line && !isZeroOrNull(line->qty()); });
    std::vector<std::string> actions;
    if (anyQuantity) actions.push_back(kFinalizeKey);
    actions.push_back(kTempSaveKey);
    actions.push_back(kCancelKey);
    AlertControllerMethods::showAlert(kAlertKindActionKeys, actions, kSaveTitle, "alertMessageSaveTransaction",
                                      kAlertActionTypeCancel, {}, asScreen(), nullptr, 0);
}

// Works in two passes. With withAlert set it only schedules the yes/no question and returns false,
// which means "not finalized yet" and not "failed". The Yes answer calls it again without the
// alert; that pass does the work and returns true when there was no error.
bool TransactionsViewController::finalizeTransactionWithAlert(bool withAlert) {
    if (withAlert) {
        std::weak_ptr<TransactionsViewController> weak =
            std::static_pointer_cast<TransactionsViewController>(shared_from_this());
        // The question is put on the main queue because this can be called from the callback of
        // another alert, the save choice. That callback can then finish before the next alert is
        // shown.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto screen = weak.lock())
                AlertControllerMethods::showAlert(kAlertKindYesNo, kFinalizeTitle, "alertMessageFinalizeTransaction",
                                                  kAlertActionTypeNo, screen, {}, nullptr, 0);
        });
        return false;
    }
    const auto& engine = tranObject();
    if (!engine) return false;
    ns::Error error;
    engine->finalizeTransactionWithError(&error);
    if (error.isSet()) {
        logUpdateError(error.localizedDescription());
        return false;
    }
    // Sent after the error check, so other screens do not hear of a finalized document when
    // finalizing has failed.
    sendNotification();
    return true;
}

// ---- Notifications ----

void TransactionsViewController::sendNotification() {
    const auto& engine = tranObject();
    const auto& dt = engine ? engine->dt() : nullptr;
    if (!dt) return;
    const std::int64_t tranType = transactiondocs::tranTypeOf(dt);
    // Customer sales and store documents are announced under different names, so a listener can
    // follow one kind without being woken by the other.
    sendUpdateNotification(Document::isCustomerSalesGroupTranType(tranType) ? kSalesNotification : kStoreNotification,
                           dt, nullptr);
    // Sales alone go on to a second notification, and just when activity records are attached.
    // Those records are sent together with the document in one list, in place of the single
    // document argument used above.
    if (tranType != kTranTypeSale) return;
    auto activities = engine->activityModelsArray();
    if (!activities || activities->empty()) return;
    std::vector<std::shared_ptr<NEBOrmModel>> records(activities->begin(), activities->end());
    records.push_back(dt);
    sendUpdateNotification(kActivityNotification, nullptr, &records);
}

// Returns false for a null document or a failed delete, and the cancel branch of the alert
// callback uses that to keep the screen open. The notification goes out when the caller wants it
// and the document belongs to the customer sales group; a store document is deleted without one.
bool TransactionsViewController::deleteTempTransaction(const std::shared_ptr<Dt>& dt, bool sendNotif) {
    if (!dt) return false;
    ns::Error error;
    TransactionsObject::deleteTempTransaction(dt, &error);
    if (error.isSet()) {
        // The document is still there: say so rather than let the user believe it is gone.
        AlertControllerMethods::showAlert(kAlertKindOK, kDeleteErrorTitle, error.localizedDescription(), asScreen());
        return false;
    }
    if (sendNotif && Document::isCustomerSalesGroupTransaction(dt.get()))
        sendUpdateNotification(kTempDeleteNotification, dt, nullptr);
    return true;
}

// ---- Cancelling and closing ----

void TransactionsViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (auto search = itemSearchViewController()) search->resignResponderForSaveOrCancel();
    const auto& engine = tranObject();
    // Asks where there is something to lose: a new temporary document with changes, or a restored
    // one. A null sender stands for "already answered": the Yes branch of the cancel alert calls
    // this method with null, and so reaches the closing step without being asked again.
    const bool asks =
        sender && engine &&
        ((engine->useTemporaryModels() && engine->isNewTransaction() && engine->isModifiedTransaction()) ||
         engine->isRestoredTransaction());
    if (!asks) {
        didCloseButtonTapped(sender);
        return;
    }
    AlertControllerMethods::showAlert(kAlertKindYesNo, kCancelTitle, "alertMessageCancelTransaction",
                                      kAlertActionTypeNo, asScreen(), {}, nullptr, 0);
}

// When the screen sits in a top container, it is the container that has to close, and it receives
// the returned object. Without a container the object is dropped and the ordinary close handling
// is used.
void TransactionsViewController::checkAndDismissWithReturnedObject(const std::shared_ptr<ns::Object>& object) {
    if (auto container = topContainerViewController())
        container->dismissWithReturnedObject(object);
    else
        didCloseButtonTapped(nullptr);
}

// ---- Alerts ----

void TransactionsViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) {
    auto me = std::static_pointer_cast<TransactionsViewController>(shared_from_this());
    // Yes brings the offered document into this screen; another answer deletes it, with a
    // notification, and the new document stays. Both ways end in loadTransaction, which was held
    // back when shouldLoadTransactionForFirstTime returned false.
    if (titleKey == kRecoverTitle) {
        auto dtTemp = std::dynamic_pointer_cast<Dt>(info);
        const bool resume = type == kAlertActionTypeYes;
        if (isViewLoaded()) ZOVProgressHUD::showWithStatus(kProgressKey, view());
        std::weak_ptr<TransactionsViewController> weak = me;
        // The detour through the global queue gives the main queue a turn in which the progress
        // indicator can be drawn. The document itself is still handled on the main queue, where
        // the screen may be touched.
        ns::dispatchAsync(ns::globalQueue(), [weak, dtTemp, resume] {
            ns::dispatchAsync(ns::mainQueue(), [weak, dtTemp, resume] {
                auto screen = weak.lock();
                if (!screen) return;
                const auto& engine = screen->tranObject();
                if (resume && dtTemp && engine) {
                    screen->zovNavigationItem()->rightBarButtonEnable(true);
                    // Read before editTransaction switches to the other document, so that the
                    // activity records attached to the new document can be attached to the resumed
                    // one.
                    auto activities = engine->activityModelsArray();
                    engine->editTransaction(dtTemp);
                    if (activities && !activities->empty()) engine->addOtherTransactionModels(*activities);
                } else {
                    screen->deleteTempTransaction(dtTemp, true);
                }
                screen->loadTransaction();
            });
        });
        return;
    }
    if (titleKey == kWarningSaveTitle) {
        auto list = std::dynamic_pointer_cast<SaveQuestions>(info);
        // Cancelling a question stops the whole save, including the questions not yet asked, and
        // the document stays open for correction.
        if (type != kAlertActionTypeOK || !list) return;
        // The tag is the index of the question just accepted. With three questions the alerts
        // carry tags 0, 1 and 2; accepting the last gives next = 3, which equals the size, so the
        // save goes on.
        const std::uint64_t next = tag + 1;
        if (next >= list->questions.size()) {
            continueWithTransactionUpdate();
            return;
        }
        const ns::Error question = list->questions[next];
        std::weak_ptr<TransactionsViewController> weak = me;
        showAlertError(question, [weak, question, list, next] {
            if (auto screen = weak.lock())
                if (auto alert =
                        AlertControllerMethods::showAlert(kAlertKindOKCancel, kWarningSaveTitle, tr(question.domain),
                                                          kAlertActionTypeCancel, screen, {}, list, next))
                    alert->setMyInfoObject(list);
        });
        return;
    }
    if (titleKey == kFinalizeTitle) {
        // The screen closes only if finalizing succeeded. After an error, which has been logged by
        // then, the document stays open.
        if (type == kAlertActionTypeYes && finalizeTransactionWithAlert(false))
            checkAndDismissWithReturnedObject(nullptr);
        return;
    }
    if (titleKey == kCancelTitle) {
        if (type != kAlertActionTypeYes) return;
        const auto& engine = tranObject();
        // If the delete fails the screen stays open, since the document still exists. A document
        // that was not new may already be listed on other screens, so for that one a notification
        // is requested.
        if (engine && engine->dt() && !deleteTempTransaction(engine->dt(), !engine->isNewTransaction())) return;
        didCancelButtonTapped(nullptr);
    }
}

void TransactionsViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        const std::string& key, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    if (titleKey != kSaveTitle) return;
    if (key == kFinalizeKey) {
        // Choosing to finalize here still leads to the yes/no question; nothing is finalized by
        // this tap alone.
        finalizeTransactionWithAlert(true);
    } else if (key == kTempSaveKey) {
        // This branch writes nothing itself. It tells the other screens about the document and
        // closes, leaving the document unfinished so that it can be taken up later.
        sendNotification();
        checkAndDismissWithReturnedObject(nullptr);
    }
}

// ---- Header panel and summary ----

void TransactionsViewController::transactionViewControllerDidButtonTapped(ui::ViewController& sender, ui::View* button,
                                                                          const ns::Value& userInfo) {
    // Both child panels report here and are told apart by address. The flag in userInfo depends on
    // the sender: from the header panel, false refreshes the fixed search criteria; from the
    // summary, true means open and false means closed. The keyboard is put away in either case,
    // even if no button came with the call.
    checkAndHideKeyboard();
    auto search = itemSearchViewController();
    if (search) search->shouldSearchBarBecomeFirstResponder(false);
    if (!button) return;
    if (&sender == tranMasterViewController().get()) {
        if (!userInfo.boolValue() && search) search->updateNotEditableCriteria();
        return;
    }
    if (&sender == tranSummaryViewController().get()) {
        auto area = mainSummaryContainerViewHeightConstraint();
        auto summary = tranSummaryViewController();
        if (!area || !summary) return;
        auto full = summaryContainerViewHeightConstraint();
        // With a closed height of 60 and a full height of, say, 180, true sets the area to 180 and
        // false back to 60. The content stands on the area's bottom, so opening uncovers further
        // rows above the main one.
        area->setConstant(userInfo.boolValue() && full ? full->constant() : summary->defaultHeight());
        resizeContainerViewWithAnimation(true);
    }
}

void TransactionsViewController::transactionViewControllerDtValueChangedTo(ui::ViewController&, const ns::Value& value,
                                                                           const std::optional<std::string>&,
                                                                           const std::string& column) {
    const auto& engine = tranObject();
    // When the engine reports that the value was not taken over, the dependent parts of the screen
    // are left as they are.
    if (!engine || !engine->refreshTransactionValue(value, column)) return;
    // These header columns also serve as fixed criteria of the item search, so the search is told
    // which one changed. The insdate column matters to the caption row instead, and just while
    // item balance sales are enabled.
    if (column == "itemtype" || column == "brand" || column == "placement") {
        if (auto search = itemSearchViewController()) search->updateNotEditableCriteriaForDtColumn(column);
    } else if (column == "insdate" && engine->isItemBalanceSaleEnabled() && m_transactionHeaderView) {
        m_transactionHeaderView->refreshHeaderView();
    }
}

// ---- Line editing: the value fields ----

bool TransactionsViewController::textEditViewShouldBeginEditing(ui::View* textEditView, const std::string& column,
                                                                const std::shared_ptr<ns::Object>& model,
                                                                ns::Object* sender) {
    const auto& engine = tranObject();
    const bool finalized = !engine || !engine->dt() || engine->dt()->isFinalized();
    bool answer = !finalized;
    // The keypad asks through this same delegate method. It is told whether the document can be
    // edited, and nothing more: going on would choose an editor again and open a second keypad for
    // the same line.
    if (dynamic_cast<NumPadViewController*>(sender)) return answer;
    auto line = std::dynamic_pointer_cast<Pt>(model);
    if (!line) return answer;
    auto field = textEditView ? textEditView->shared_from_this() : nullptr;
    if (finalized) {
        answer = false;
    } else {
        if (auto search = itemSearchViewController()) search->shouldSearchBarBecomeFirstResponder(false);
        // For a keypad or list column this opens the editor and answers false, so the field does
        // not start editing and the system keyboard stays away. True is returned for a column that
        // is typed directly into the field.
        answer = shouldEditColumn(column, line, std::dynamic_pointer_cast<ui::View>(field));
    }
    auto row = sender ? std::dynamic_pointer_cast<TransactionsTableViewCell>(sender->shared_from_this()) : nullptr;
    // The row is selected in a finalized document as well, so that a tap on a field there still
    // works as a tap on its line.
    didSelectTransactionCell(row, getIndexPathForPt(line), answer);
    return answer;
}

void TransactionsViewController::textEditViewDidBeginEditing(ui::View* textEditView, const std::string&,
                                                             const std::shared_ptr<ns::Object>&, ns::Object* sender) {
    auto row = sender ? std::dynamic_pointer_cast<TransactionsTableViewCell>(sender->shared_from_this()) : nullptr;
    auto field = textEditView ? std::dynamic_pointer_cast<ui::View>(textEditView->shared_from_this()) : nullptr;
    keyboardWillBeShownFrom(field, row);
}

bool TransactionsViewController::textEditViewShouldEndEditing(ui::View*, const std::string&,
                                                              const std::shared_ptr<ns::Object>&, ns::Object*) {
    return true;
}

void TransactionsViewController::textEditViewDidEndEditing(ui::View* textEditView, const std::string& column,
                                                           const std::shared_ptr<ns::Object>& model,
                                                           ns::Object* sender) {
    // Only fields inside table rows write their value here. The keypad delivers its value through
    // applyValuesFromNumPadViewController, and taking it here too would apply it twice.
    if (!dynamic_cast<ZOVTableViewCell*>(sender)) return;
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(model);
    auto field = textEditView ? std::dynamic_pointer_cast<ui::View>(textEditView->shared_from_this()) : nullptr;
    applyValue(getValueFromTextEditView(field, column, record), record, column);
}

ns::Value TransactionsViewController::getValueFromTextEditView(const std::shared_ptr<ui::View>& textEditView,
                                                               const std::string& column,
                                                               const std::shared_ptr<NEBOrmModel>& model) {
    std::optional<std::string> text;
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(textEditView))
        text = field->text();
    else if (auto view = std::dynamic_pointer_cast<ui::TextView>(textEditView))
        text = view->text();
    return getValueFromString(text, column, model);
}

// The column's class in the record decides the type: number columns are parsed, and others, or a
// missing record, keep the plain text. Missing text, or text that is not a number in a number
// column, gives a null value.
ns::Value TransactionsViewController::getValueFromString(const std::optional<std::string>& text,
                                                         const std::string& column,
                                                         const std::shared_ptr<NEBOrmModel>& model) {
    if (!text) return ns::Value();
    const ns::Class* cls = model ? model->ormClass().getClassForColumn(column) : nullptr;
    if (!cls || !cls->isSubclassOfClass(ns::numberClass())) return ns::Value(*text);
    const auto& formatter = GlobalFormatters::decimalFormatter();
    std::string plain = *text;
    const std::string grouping = formatter->groupingSeparator();
    // The grouping marks are taken out before parsing: with a comma as the mark, "1,234,567"
    // becomes "1234567". The test for an empty separator is essential, because find would match an
    // empty string at the same place every time and the loop would not end.
    if (!grouping.empty())
        for (std::size_t at = plain.find(grouping); at != std::string::npos; at = plain.find(grouping, at))
            plain.erase(at, grouping.size());
    auto number = formatter->numberFromString(plain);
    return number ? ns::Value(*number) : ns::Value();
}

// ---- Line editing: choosing the editor ----

bool TransactionsViewController::shouldEditColumn(const std::string& column, const std::shared_ptr<Pt>& line,
                                                  const std::shared_ptr<ui::View>& textEditView) {
    return shouldEditColumn(column, line, textEditView, false);
}

// The answer says whether the field itself may start editing, not whether the column can be
// changed. Keypad and list columns return false although their editor has just been opened. The
// column must be in the editable array first, so being a list column is not enough.
bool TransactionsViewController::shouldEditColumn(const std::string& column, const std::shared_ptr<Pt>& line,
                                                  const std::shared_ptr<ui::View>& textEditView, bool addingValue) {
    const auto& engine = tranObject();
    if (column.empty() || !line || !engine || !engine->dt() || engine->dt()->isFinalized()) return false;
    const auto& editable = TransactionsItemsValueObject::editableColumnsArray();
    const auto& lists = TransactionsItemsValueObject::listColumnsArray();
    if (std::find(editable.begin(), editable.end(), column) == editable.end()) return false;
    // A line that takes no discount percentage is offered none.
    if (column == kDiscount && !line->shouldApplyDiscPerc()) return false;
    if (std::find(lists.begin(), lists.end(), column) == lists.end()) return true;
    auto touches = [this](bool on) {
        if (isViewLoaded()) view()->setUserInteractionEnabled(on);
    };
    // Touches are stopped before the editor appears, so that a quick second tap cannot open
    // another one. The branches that find nothing to offer turn them on again at once; after an
    // editor has opened, its closing step does so.
    touches(false);
    if (column == kQty || column == kPrice || column == kDiscount) {
        prepareAndPresentNumPadForPtModel(line, column, textEditView, addingValue);
    } else if (column == kQtyGift) {
        // A gift needs at least one whole unit on the line, or a gift that is already set, so that
        // it can be taken back. A quantity of 0 with a gift of 2 opens a list holding just 0; a
        // quantity of 0.5 without a gift opens nothing.
        const double qty = line->qty().isNumber() ? line->qty().doubleValue() : 0;
        const double gift = line->qty_gift().isNumber() ? line->qty_gift().doubleValue() : 0;
        if (qty >= 1 || gift >= 1)
            prepareAndPresentDataPickerForPtModel(line, column, textEditView);
        else
            touches(true);
    } else if (column == kJustification) {
        const auto& justifications = engine->itemsJustificationArray();
        if (justifications && !justifications->empty())
            prepareAndPresentDataPickerForPtModel(line, column, textEditView);
        else
            touches(true);
    } else if (column == kBatchNumber) {
        const auto batches = engine->getItemBachNumbersArrayForPtModel(line);
        if (batches && !batches->empty())
            prepareAndPresentDataPickerForPtModel(line, column, textEditView);
        else
            touches(true);
    } else {
        touches(true);
    }
    return false;
}

void TransactionsViewController::selectValueForPtModel(const std::shared_ptr<Pt>& line, const std::string& column,
                                                       const std::shared_ptr<TransactionsTableViewCell>& cell,
                                                       ns::IndexPath indexPath) {
    TransactionsMainViewController::selectValueForPtModel(line, column, cell, indexPath);
    auto field = cell ? cell->getTextEditViewForColumn(column) : nullptr;
    // Called for its effect of opening the keypad or list, so the answer is not used. The quantity
    // alone is opened with addingValue set.
    shouldEditColumn(column, line, field, column == kQty);
}

// ---- Line editing: the keypad ----

void TransactionsViewController::prepareAndPresentNumPadForPtModel(const std::shared_ptr<Pt>& line,
                                                                   const std::string& column,
                                                                   const std::shared_ptr<ui::View>& textEditView,
                                                                   bool addingValue) {
    if (!line || column.empty()) return;
    auto numPad = getNumPadViewController();
    if (!numPad) return;
    numPad->setColumn(column);
    numPad->setModel(line);
    numPad->setIsAddingValue(addingValue);
    if (auto field = std::dynamic_pointer_cast<ZOVTextField>(textEditView)) numPad->setTextField(field);
    // The quantity gets the stepper and the limits of the document type. A limit that is null or
    // zero counts as not set, so a maximum of 0 does not block every entry.
    if (column == kQty) {
        numPad->setUseStepper(true);
        auto type = tranObject() && tranObject()->dt() ? tranObject()->dt()->document() : nullptr;
        if (type) {
            if (!isZeroOrNull(type->check_min_qty_per_line()))
                numPad->applyMinValue(type->check_min_qty_per_line().doubleValue());
            if (!isZeroOrNull(type->check_max_qty_per_line()))
                numPad->applyMaxValue(type->check_max_qty_per_line().doubleValue());
        }
    } else {
        if (column == kDiscount) numPad->applyMaxValue(kMaxDiscount);
        // The lower bound of 0 matters because of the cast: a negative number of digits, such as
        // -1, would otherwise turn into a huge unsigned value.
        numPad->applyDecimalDigits(static_cast<std::uint64_t>(
            std::max<std::int64_t>(0, GlobalFormatters::decimalFormatter()->minimumFractionDigits())));
        // Enabled for the discount as well as for the price. Whether the button is shown is
        // decided by numPadViewControllerShouldShowNumButton, which refuses every column but the
        // price.
        if (line->itemPricelistCollectionModel()) numPad->setEnableNumButton(true);
    }
    presentNumPadViewController(numPad, textEditView, line, column);
}

std::shared_ptr<NumPadViewController> TransactionsViewController::getNumPadViewController() {
    auto numPad = NumPadViewController::newNumPad();
    if (!numPad) return nullptr;
    numPad->setEditTextViewDelegate(std::dynamic_pointer_cast<EditTextViewDelegateProtocol>(shared_from_this()));
    numPad->setNumButtonImageName("transactionNumPadButtonPriceList");
    numPad->setNumButtonImageBundle(AppImageGroups::kTransactions);
    numPad->setNumButtonTintColorName("transactionNumPadButtonPriceListBackground");
    return numPad;
}

void TransactionsViewController::presentNumPadViewController(const std::shared_ptr<NumPadViewController>& numPad,
                                                             const std::shared_ptr<ui::View>& textEditView,
                                                             const std::shared_ptr<Pt>&, const std::string&) {
    if (!numPad) return;
    // A scan arriving during typing could change the document under the open keypad, so the
    // connection is cut here. applyValuesFromNumPadViewController brings it back after a short
    // rest.
    if (auto search = itemSearchViewController())
        if (auto scanner = search->barcodeScannerVC()) scanner->setShouldEnableConnection(false);
    std::weak_ptr<TransactionsViewController> weak =
        std::static_pointer_cast<TransactionsViewController>(shared_from_this());
    // The block holds the keypad strongly, because while another screen is still being dismissed
    // nothing else may be keeping it alive. This screen is held weakly and may be gone by then.
    auto show = [weak, numPad, textEditView] {
        auto screen = weak.lock();
        if (!screen) return;
        ZOVScrollViewController::presentAsPopover(numPad, screen, textEditView, ui::PopoverArrowDirectionAny);
        if (screen->isViewLoaded()) screen->view()->setUserInteractionEnabled(false);
    };
    // A controller can present one other controller at a time, so whatever is being shown is
    // dismissed first and the keypad opens from the completion block.
    if (presentedViewController())
        dismissViewControllerAnimated(true, show);
    else
        show();
}

// Both ways of closing the keypad meet here, the Done button and the dismissal of the popover. An
// empty entry is applied as a null value. After that the scanner and the search bar get back what
// the keypad took from them.
void TransactionsViewController::applyValuesFromNumPadViewController(NumPadViewController& numPad) {
    const auto value = numPad.getNumberValue();
    applyValue(value ? ns::Value(*value) : ns::Value(), std::dynamic_pointer_cast<NEBOrmModel>(numPad.model()),
               numPad.column());
    if (auto search = itemSearchViewController())
        if (auto scanner = search->barcodeScannerVC()) scanner->enableConnectionWithDelay(kScannerRestSeconds);
    // A request that holds for one time: it is cleared once the search bar has the focus again, so
    // a later keypad does not move the focus there unasked.
    if (shouldSearchBecomeFirstResponder()) {
        if (auto search = itemSearchViewController()) search->shouldSearchBarBecomeFirstResponder(true);
        setShouldSearchBecomeFirstResponder(false);
    }
}

void TransactionsViewController::dismissNumPadViewController(const std::shared_ptr<NumPadViewController>& numPad) {
    if (!numPad) return;
    std::weak_ptr<TransactionsViewController> weak =
        std::static_pointer_cast<TransactionsViewController>(shared_from_this());
    // The popover controller is fetched before the dismissal, as the keypad may have lost its link
    // to it afterwards. A dismissal made by code is not reported to the popover's delegate, so
    // didDismissPopover is called by hand; without it the value would not be applied and touches
    // would stay off.
    auto popover = numPad->popoverPresentationController();
    numPad->dismissViewControllerAnimated(true, [weak, popover] {
        auto screen = weak.lock();
        if (screen && popover) screen->didDismissPopover(*popover);
    });
}

void TransactionsViewController::didDismissPopover(ui::PopoverPresentationController& popover) {
    // Popovers with value lists end here as well. The cast fails for them, so they get no value
    // from this method, just the return of touches.
    if (auto numPad = std::dynamic_pointer_cast<NumPadViewController>(popover.presentedViewController()))
        applyValuesFromNumPadViewController(*numPad);
    if (isViewLoaded()) view()->setUserInteractionEnabled(true);
}

void TransactionsViewController::popoverPresentationControllerDidDismissPopover(
    ui::PopoverPresentationController& popover) {
    didDismissPopover(popover);
}

bool TransactionsViewController::numPadViewControllerShouldContinueWithTappedButtonCode(NumPadViewController& numPad,
                                                                                        const std::string& code) {
    // The keypad's Done closes it without the user's dismissal of the popover: the typed value is applied here so
    // that Done keeps what was typed, as a tap outside does.
    if (code == NUMPAD_BUTTON_DONE) {
        applyValuesFromNumPadViewController(numPad);
        if (isViewLoaded()) view()->setUserInteractionEnabled(true);
    }
    return true;
}

// Tells whether the typed price is worth writing to the line's price list record. With 10
// recorded, typing 12 gives true and typing 10 gives false. If the record has no price yet, a
// typed price other than zero gives true. Without a record, or with an empty or zero entry, the
// answer is false.
bool TransactionsViewController::shouldInsertPriceForPt(const std::shared_ptr<Pt>& line, const ns::Value& newPrice) {
    auto record = line ? line->itemPricelistCollectionModel() : nullptr;
    if (!record || isZeroOrNull(newPrice)) return false;
    return isZeroOrNull(record->price()) || !NSNumberAdditions::checkNumberIsEqualWithNumber(record->price(), newPrice);
}

std::optional<bool> TransactionsViewController::numPadViewControllerShouldShowNumButton(NumPadViewController& numPad,
                                                                                        ZOVButton*) {
    auto line = std::dynamic_pointer_cast<Pt>(numPad.model());
    if (numPad.column() != kPrice || !line) return false;
    const auto typed = numPad.getNumberValue();
    return shouldInsertPriceForPt(line, typed ? ns::Value(*typed) : ns::Value());
}

void TransactionsViewController::numPadViewControllerDidNumButtonTapped(NumPadViewController& numPad, ZOVButton*) {
    auto line = std::dynamic_pointer_cast<Pt>(numPad.model());
    const auto typed = numPad.getNumberValue();
    const ns::Value price = typed ? ns::Value(*typed) : ns::Value();
    // The condition for showing the button is checked again on the tap, because the number may
    // have changed since the button was last shown or hidden. After this check the line and its
    // record are known to exist.
    if (numPad.column() != kPrice || !shouldInsertPriceForPt(line, price)) return;
    auto record = line->itemPricelistCollectionModel();
    record->setPrice(price);
    // A record that is already stored has to be prepared as an update; a new one has no stored row
    // to update.
    if (!record->isNew()) record->prepareUpdate();
    updateModelsArray({record});
    // The dismissal leads on to didDismissPopover, which applies the typed price to the line too.
    // The record and the line therefore end up with the same price.
    dismissNumPadViewController(std::static_pointer_cast<NumPadViewController>(numPad.shared_from_this()));
}

// ---- Line editing: value lists ----

std::vector<std::int64_t> TransactionsViewController::giftQuantityEntries(const ns::Value& qty) {
    // A negative or fractional quantity (a return line) must not become a huge count: 0 up to the whole quantity,
    // or 0 alone.
    const double quantity = qty.isNumber() ? qty.doubleValue() : 0;
    std::vector<std::int64_t> entries{0};
    // A quantity of 2.5 gives 0, 1 and 2, since 3 is above it. For -4, 0.5 or a value that is not
    // a number, the loop does not start and 0 remains the single entry.
    for (std::int64_t n = 1; quantity >= 1 && static_cast<double>(n) <= quantity; ++n) entries.push_back(n);
    return entries;
}

// Prepares what the gift and justification lists have in common: the delegate, the row height and
// the search type. The caller still has to add the entries, the title and the current selection.
std::shared_ptr<ModelDataPickerTableViewController> TransactionsViewController::getDataPickerViewController() {
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    list->setModelDataPickerDelegate(
        std::dynamic_pointer_cast<ModelDataPickerViewControllerDelegate>(shared_from_this()));
    auto picker = ModelDataPicker::create();
    picker->setCellHeight(kListRowHeight);
    list->setModelDataPicker(picker);
    list->setSearchViewType(kListSearchViewType);
    return list;
}

void TransactionsViewController::prepareAndPresentDataPickerForPtModel(const std::shared_ptr<Pt>& line,
                                                                       const std::string& column,
                                                                       const std::shared_ptr<ui::View>& textEditView) {
    if (!line || column.empty()) return;
    std::shared_ptr<ModelDataPickerTableViewController> list;
    if (column == kQtyGift) {
        list = getDataPickerViewController();
        ns::Array entries;
        for (std::int64_t n : giftQuantityEntries(line->qty())) entries.push_back(ns::Value(n));
        list->modelDataPicker()->setResultsArray(entries);
        list->modelDataPicker()->setNavigationTitle("labelQtyGift");
        const ns::Value current = NSNumberAdditions::getCheckedForNull(line->qty_gift());
        auto selection = std::make_shared<ns::Array>();
        // The current gift quantity may match no entry, for example when the line's quantity was
        // lowered afterwards: a quantity of 2 offers 0, 1 and 2, and a gift of 3 is not among
        // them. The list then opens with nothing selected.
        for (const auto& entry : entries)
            if (NSNumberAdditions::checkNumberIsEqualWithNumber(entry, current)) selection->push_back(entry);
        list->setSelectedItemsArray(selection);
    } else if (column == kJustification) {
        list = getDataPickerViewController();
        list->modelDataPicker()->setNavigationTitle("labelJustification");
        const auto& justifications = tranObject()->itemsJustificationArray();
        ns::Array entries;
        if (justifications)
            for (const auto& j : *justifications)
                if (j) entries.push_back(ns::Value(j));
        list->modelDataPicker()->setResultsArray(entries);
        const std::string code = line->justification().string();
        if (!code.empty()) {
            auto selection = std::make_shared<ns::Array>();
            // The line stores just the code of its justification, so the entry to mark is looked
            // up by code. The search stops at the first match, which keeps the selection to one
            // entry even if a code occurs twice.
            for (const auto& entry : entries)
                if (auto j = entry.objectAs<Justification>(); j && j->code().string() == code) {
                    selection->push_back(entry);
                    break;
                }
            list->setSelectedItemsArray(selection);
        }
    } else if (column == kBatchNumber) {
        list = getItemBatchNumberListVCForPtModel(line);
    }
    // shouldEditColumn turned touches off before calling this method. When there is no list to
    // show, no closing step will follow, so they have to come back here or the screen would stay
    // dead.
    if (!list) {
        if (isViewLoaded()) view()->setUserInteractionEnabled(true);
        return;
    }
    // The list's callback receives just the list and the chosen item. This object is how it learns
    // which line and column the choice belongs to.
    list->setMyInfoObject(std::make_shared<ListContext>(line, column, textEditView));
    presentDataPickerViewController(list, textEditView, line, column);
}

void TransactionsViewController::presentDataPickerViewController(
    const std::shared_ptr<ModelDataPickerTableViewController>& picker, const std::shared_ptr<ui::View>& textEditView,
    const std::shared_ptr<Pt>&, const std::string& column) {
    if (!picker) return;
    // The batch list opens as a panel from the bottom of the screen with its own size style, so
    // the popover size worked out below is for the gift and justification lists.
    if (column == kBatchNumber) {
        TopContainerViewController::presentFromBottomVC(picker, false, kBatchListSizeStyle, asScreen(), true);
        return;
    }
    const auto& results = picker->modelDataPicker()->resultsArray();
    const std::size_t count = results ? results->size() : 0;
    // A gift list with 3 entries gets 3 rows and a height of 150; with 12 entries it is held to 5
    // rows and 250. A justification list with a single entry is raised to 3 rows, again 150.
    std::size_t rows = std::min(count, kListMaxRows);
    const bool justification = column == kJustification;
    if (justification) rows = std::max(rows, kJustificationMinRows);
    const ui::Size size(justification ? kJustificationListWidth : kGiftListWidth,
                        kListRowHeight * static_cast<double>(rows));
    ZOVScrollViewController::presentAsPopover(
        picker, asScreen(), textEditView, justification ? ui::PopoverArrowDirectionLeft : ui::PopoverArrowDirectionAny,
        false, size);
}

void TransactionsViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                                                    const ns::Value& item) {
    TransactionsMainViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(list, item);
    // Touches come back before the checks below, because the list is closing whether or not the
    // choice turns out to be usable.
    if (isViewLoaded()) view()->setUserInteractionEnabled(true);
    auto context = std::dynamic_pointer_cast<ListContext>(list.myInfoObject());
    if (!context || !context->model) return;
    const auto& line = context->model;
    const std::string& column = context->column;
    auto field = context->textField.lock();
    ns::Value value;
    if (column == kQtyGift) {
        // A tap on the entry already chosen unselects it and the list closes with no choice: the line keeps its
        // gift quantity rather than losing it.
        if (!item.isNumber()) return;
        value = item;
        setFieldText(field, item.stringValue());
    } else if (column == kJustification) {
        auto j = item.objectAs<Justification>();
        if (!j) return;
        // The field shows the description, while the line stores the code. The two must not be
        // swapped, as the list later finds its selected entry by code.
        setFieldText(field, j->descr().string());
        value = j->code();
    } else if (column == kBatchNumber) {
        auto batch = item.objectAs<ItemBatchNumber>();
        if (!batch) return;
        setFieldText(field, batch->batch_number().string());
        value = batch->batch_number();
    } else {
        return;
    }
    // Reached just with a usable choice; each branch above returns when the item is of the wrong
    // kind, leaving the line as it was.
    applyValue(value, line, column);
}

// ---- Expanded row ----

void TransactionsViewController::prepareCell(const std::shared_ptr<TransactionsTableViewCell>& cell,
                                             const std::shared_ptr<Pt>& line, ns::IndexPath) {
    if (!cell || !cell->isResizableEnabled()) return;
    // The table reuses its cells, so the open state is set every time a row is prepared, to closed
    // as well as to open. Otherwise a reused cell could still look expanded from the line it
    // showed before.
    const bool opened = checkIsOpenedPt(line);
    cell->applyMoreInfoSelection(opened, false);
    const auto& engine = tranObject();
    auto row = std::dynamic_pointer_cast<TransactionItemsTableViewCell>(cell);
    if (!engine || !row || !engine->isItemBalanceSaleEnabled()) return;
    const ns::Value item = line ? line->item() : ns::Value();
    // A line without an item code has no sales to look up. The list is emptied explicitly, again
    // because the cell may hold the figures of another line.
    if (!item.isString()) {
        row->setItemBalanceSalesArray({});
        return;
    }
    auto years = opened ? engine->getYearBalanceSalesForItem(item.stringValue())
                        : engine->getYearBalanceSalesForItem(item.stringValue(), false);
    row->setItemBalanceSalesArray(years ? *years : std::vector<TransactionsObject::MonthlySales>{});
}

void TransactionsViewController::resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell,
                                                                               ui::Button& button) {
    checkAndHideKeyboard();
    auto row = std::dynamic_pointer_cast<TransactionsTableViewCell>(cell.shared_from_this());
    auto line = row ? row->ptModel() : nullptr;
    const auto& engine = tranObject();
    auto items = std::dynamic_pointer_cast<TransactionItemsTableViewCell>(row);
    // The sales figures are fetched when the tapped button is the sales button and the row is
    // about to open; for closing, or for another button, they are not needed. This has to come
    // before openCellWithPt, so that the row has its figures when it expands.
    if (engine && items && engine->isItemBalanceSaleEnabled() &&
        static_cast<ui::Button*>(items->salesButton().get()) == &button && !checkIsOpenedPt(line) && line &&
        line->item().isString()) {
        auto years = engine->getYearBalanceSalesForItem(line->item().stringValue());
        items->setItemBalanceSalesArray(years ? *years : std::vector<TransactionsObject::MonthlySales>{});
    }
    openCellWithPt(line);
    applyFocusToTransactionCell(row);
}

// Toggles one line: if it is open it closes, otherwise it opens after the previously open one has
// been closed. That keeps at most one row expanded. Passing the currently open line is therefore
// the way to close it.
void TransactionsViewController::openCellWithPt(const std::shared_ptr<Pt>& line) {
    auto table = transactionItemsTableView();
    if (!line || !table) return;
    // Gives null for a line that is not in the table or whose row is off screen. The open line is
    // recorded all the same, and prepareCell applies the state when the row comes into view.
    auto rowOf = [&](const std::shared_ptr<Pt>& l) -> std::shared_ptr<TransactionsTableViewCell> {
        auto path = getIndexPathForPt(l);
        return path ? std::dynamic_pointer_cast<TransactionsTableViewCell>(table->cellForRowAtIndexPath(*path))
                    : nullptr;
    };
    // The state changes between beginUpdates and endUpdates, so the table works out the new row
    // heights in one step and the closing and the opening row move together.
    table->beginUpdates();
    if (checkIsOpenedPt(line)) {
        setOpenedPt(nullptr);
        if (auto row = rowOf(line)) row->applyMoreInfoSelection(false, true);
    } else {
        if (auto old = openedPt())
            if (auto row = rowOf(old)) row->applyMoreInfoSelection(false, false);
        setOpenedPt(line);
        if (auto row = rowOf(line)) row->applyMoreInfoSelection(true, true);
    }
    table->endUpdates();
}

void TransactionsViewController::didSelectCellAtIndexPath(ns::IndexPath, const std::shared_ptr<Pt>& line) {
    auto opened = openedPt();
    // Selecting another line closes the expanded one, since openCellWithPt closes a line that is
    // already open. Selecting the expanded line itself leaves it open.
    if (opened && opened != line) openCellWithPt(opened);
}

void TransactionsViewController::resizableTableViewCellDidSelectedButton(ResizableTableViewCell&, ui::Button&,
                                                                         ui::Button*) {
    // Forgets the open line without starting a table update here; a row prepared after this is
    // shown closed.
    setOpenedPt(nullptr);
}
