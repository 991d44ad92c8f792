/*
 * Runs the form in which the header of a store document is started or edited. The header comes
 * from createTransactionType or from the engine given to setTranObject, and one of them must have
 * run before any row can be built. Building turns the header's columns into rows whose choices
 * come from lists read on first use and then kept; refreshView drops most of them and builds
 * again. A changed value passes through validation, then through editDelegateValueDidApplyValue,
 * which brings the dependent rows and lists into step and tells the transaction delegate. For a
 * new document, leaving the form checks the header and pushes the document screen, which receives
 * the header and the rows.
 */
#include "documents/TransactionsMasterEditViewController.h"

#include <algorithm>

#include "Categories/NSDateAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerListViewController.h"
#include "documents/TransactionDocumentType.h"
#include "documents/TransactionsActionProtocol.h"
#include "documents/TransactionsLinkActivityViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsViewController.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Brand.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/DocumentTransformation.h"
#include "records/Dt.h"
#include "records/Itemtype.h"
#include "records/Iuser.h"
#include "records/Justification.h"
#include "records/Placement.h"
#include "records/Preorderdt.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "shell/ModelMethods.h"
#include "ui/LayoutAnchor.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace {

constexpr double kTypeStripHeight = 2;

// Alert titles, told apart in the alert answer.
constexpr const char* kRefreshErrorTitle = "refreshPreorderTemplateErrorTitle";
constexpr const char* kRefreshErrorMessage = "refreshPreorderTemplateErrorMessage";

// The general-settings key of the date period of each transaction type.
std::optional<std::string> periodKeyForType(std::int64_t type) {
    // Several types share one key: sale, return and customer order read the same period, and so do
    // export and import. A type that falls to the default has no key, and refreshPreviousDtPeriod
    // then leaves its period at 0.
    switch (type) {
        case Document::kTranSale:
        case Document::kTranReturn:
        case Document::kTranCustomerOrder:
            return "allowedPreviousInterval";
        case Document::kTranOrder:
            return "allowedPreviousIntervalOrders";
        case Document::kTranInventory:
            return "allowedPreviousIntervalInventory";
        case Document::kTranExport:
        case Document::kTranImport:
            return "allowedPreviousIntervalExportsImports";
        case Document::kTranSellin:
            return "allowedPreviousIntervalSellin";
        default:
            return std::nullopt;
    }
}

// Null is tested first, so stringValue is asked only of a real value. Text that is empty or blank
// counts the same as null, which lets callers treat an untouched column and a cleared one alike.
bool isBlankValue(const ns::Value& value) { return value.isNull() || ns::isBlank(value.stringValue()); }

// The code compared with is the one createTransactionType writes into a new header, so a new
// document counts as anonymous until another customer is chosen. A missing header gives false.
bool isAnonymousCustomer(const std::shared_ptr<Dt>& dt) {
    return dt && textOf(dt->customer()) == Customer::defCustomerCode();
}

template <class Records>
ns::Array valuesOf(const Records& records) {
    // Null records are skipped, so rows that receive the list can rely on each value holding an
    // object. The overload for picker values further down is not a template and is therefore
    // preferred for that type.
    ns::Array out;
    for (const auto& record : records)
        if (record) out.emplace_back(record);
    return out;
}

std::shared_ptr<ModelDataPickerObject> pickerValueForDt(const std::shared_ptr<Dt>& dt) {
    // Wraps a document as a list entry: the header itself is the object, its map the code and
    // getDescrForDt the text. A null map leaves the entry without a code. The header must not be
    // null, since it is dereferenced untested; both callers check it beforehand.
    auto entry = ModelDataPickerObject::create();
    entry->setObject(ns::Value(dt));
    entry->setCodeid(dt->map().isNull() ? std::nullopt : std::optional<std::int64_t>(dt->map().integerValue()));
    entry->setDescr(TransactionsMasterEditViewController::getDescrForDt(dt).value_or(std::string()));
    return entry;
}

ns::Array valuesOf(const TransactionsMasterEditViewController::PickerValues& entries) {
    ns::Array out;
    for (const auto& entry : entries) out.emplace_back(entry);
    return out;
}

// The picker values of a reused row's list.
TransactionsMasterEditViewController::PickerValues pickerValuesOf(const std::optional<ns::Array>& list) {
    // Values that are not picker entries are dropped, and a missing list gives an empty result.
    // The entries are shared with the row they came from, not duplicated.
    TransactionsMasterEditViewController::PickerValues out;
    if (!list) return out;
    for (const auto& value : *list)
        if (auto entry = std::dynamic_pointer_cast<ModelDataPickerObject>(value.isObject() ? value.object() : nullptr))
            out.push_back(entry);
    return out;
}

}  // namespace

TransactionsMasterEditViewController::TransactionsMasterEditViewController() = default;
TransactionsMasterEditViewController::~TransactionsMasterEditViewController() = default;

std::shared_ptr<TransactionsMasterEditViewController> TransactionsMasterEditViewController::self() {
    // Works only once a shared pointer owns the form, so it must not be called from the
    // constructor; shared_from_this throws there.
    return std::static_pointer_cast<TransactionsMasterEditViewController>(shared_from_this());
}

const ns::Class& TransactionsMasterEditViewController::staticClass() {
    // A function-local static: the class object is built once, on the first call, and its factory
    // makes the form from its nib and not with a plain constructor call.
    static const ns::Class cls("TransactionsMasterEditViewController", &EditTableViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<TransactionsMasterEditViewController>());
    });
    return cls;
}
const ns::Class& TransactionsMasterEditViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass during static initialisation, so the class object is built then and not at
// some later first use. The attribute only silences the warning about a variable that nothing
// reads.
[[maybe_unused]] const ns::Class& kTransactionsMasterEditViewControllerRegistered =
    TransactionsMasterEditViewController::staticClass();
}  // namespace

// ---- Starting and binding ----

void TransactionsMasterEditViewController::createTransactionType(std::int64_t transactionType) {
    // Gives the form a temporary header of its own, which getDt then prefers to the engine's. The
    // flag set here also switches on the Cancel and Next buttons, the required-fields check and
    // the reading of preorders.
    m_isForNewCreation = true;
    auto dt = std::make_shared<DtTemp>();
    dt->initWithDefaultValues();
    const auto code = Document::getDefaultDocumentCodeForTransactionType(transactionType);
    // A type with no default document code stores null and not an empty text, so later isNull
    // tests see a column without a value.
    dt->setDoccode(code ? ns::Value(*code) : ns::Value::null());
    dt->setCustomer(ns::Value(std::string(Customer::defCustomerCode())));
    if (auto title = Document::getTitleTranslationKeyForTransactionType(transactionType))
        setEditViewControllerTitle(*title);
    // The selected code is assigned directly after this and not through setSelectedDocCode, whose
    // comparison with an earlier code could start a refresh in the middle of the setup.
    m_myDt = dt;
    // A changed document code rebuilds the rows: the lists hang on it.
    m_selectedDocCode = code;
}

std::shared_ptr<Dt> TransactionsMasterEditViewController::getDt() const {
    // The form's own header wins over the engine's, so handing an engine to a form that started a
    // new document does not change which header its rows edit. Null when there is neither, and
    // callers must expect that.
    if (m_myDt) return m_myDt;
    auto engine = tranObject();
    return engine ? engine->dt() : nullptr;
}

void TransactionsMasterEditViewController::setTranObject(const std::shared_ptr<TransactionsObject>& engine) {
    auto old = m_tranObject.lock();
    // Counts as changed when no live engine was held before or when a different one arrives.
    // Replacing a held engine by null does not count, so it takes the lighter path below.
    const bool changed = !old ? true : (engine && engine != old);
    m_tranObject = engine;
    if (engine) engine->addDelegate(self());
    auto dt = getDt();
    const std::optional<std::string> code =
        dt && !dt->doccode().isNull() ? std::optional<std::string>(dt->doccode().stringValue()) : std::nullopt;
    // The code is stored directly because refreshView follows in any case; going through the
    // setter could build the rows twice. The customer list is moved to the new header before that
    // rebuild, and only if it shows another one, which avoids a needless reload.
    if (changed) {
        m_selectedDocCode = code;
        if (auto list = customerListViewController(); list && dt && list->model() != dt) list->loadWithModel(dt);
        refreshView();
    } else {
        // The same engine was set again: the rows are rebuilt only if its header now carries a
        // different document code.
        setSelectedDocCode(code);
    }
}

void TransactionsMasterEditViewController::setCustomerListViewController(
    const std::shared_ptr<CustomerListViewController>& list) {
    // Binds the list to the header, makes this form hear of its edits and attaches it to the
    // customer row if that row is already there. A row built later picks the list up in
    // buildEditViewController, so either order of calls works.
    m_customerListViewController = list;
    if (!list) return;
    auto dt = getDt();
    if (dt && list->model() != dt) list->loadWithModel(dt);
    list->setEditValueDelegate(self());
    if (auto row = getItemForColumn("customer", dt)) row->setCustomListViewController(list);
}

void TransactionsMasterEditViewController::setSelectedDocCode(const std::optional<std::string>& code) {
    // Only a switch between two known codes rebuilds the form. Going from no code to "RS", or from
    // "RS" to none, just stores the value; going from "RS" to another code drops the lists and
    // rebuilds.
    const auto old = m_selectedDocCode;
    m_selectedDocCode = code;
    if (old && code && *old != *code) refreshView();
}

void TransactionsMasterEditViewController::setHasTransactionItems(bool has) {
    // The flag locks the rows that the lines depend on: document code, preorder, item type, brand,
    // placement and source document. Only a real change after the view has loaded refreshes the
    // form, and refreshEditViewController is used so that the lists already read stay.
    const bool changed = has != m_hasTransactionItems;
    m_hasTransactionItems = has;
    if (changed && isViewLoaded()) refreshEditViewController();
}

void TransactionsMasterEditViewController::setHasExchangedItems(bool has) {
    // Works like setHasTransactionItems, but this flag locks only the date row.
    const bool changed = has != m_hasExchangedItems;
    m_hasExchangedItems = has;
    if (changed && isViewLoaded()) refreshEditViewController();
}

// ---- Appearance ----

void TransactionsMasterEditViewController::postInit() {
    EditTableViewController::postInit();
    // A marker apart from 0 is needed because 0 is a real period, meaning that no earlier day is
    // allowed. It makes didBeginBuildEditViewController read the setting.
    m_previousDtPeriod = kPeriodUnread;
}

void TransactionsMasterEditViewController::viewDidLoad() {
    EditTableViewController::viewDidLoad();
    // With loadAsContainerView the form stops here, with no update delegate and no navigation
    // buttons of its own.
    if (loadAsContainerView()) return;
    // A delegate set by whoever opened the form is kept; the form answers for itself only when
    // there is none.
    if (!updateDelegate()) setUpdateDelegate(self());
    auto buttons = zovNavigationItem();
    if (m_isForNewCreation) {
        buttons->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
        buttons->addNavigationItemType(ZOVNavigationItemMethods::kDone, "buttonNext");
        // Next starts disabled and is released only after the required fields have been checked,
        // at the end of a build or on the first appearance.
        buttons->rightBarButtonEnable(false);
    } else {
        buttons->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    }
}

void TransactionsMasterEditViewController::viewWillAppearForFirstTime() {
    EditTableViewController::viewWillAppearForFirstTime();
    auto dt = getDt();
    auto container = mainContainerView();
    // Without a header there is no type to take the colour from, and an existing strip means the
    // work is done.
    if (!dt || !container || tranTypeImageView()) return;
    auto strip = ui::View::create<ZOVImageView>();
    strip->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The strip must be in the container before the constraints are activated, because constraints
    // between two views need a common ancestor.
    container->addSubview(strip);
    ui::LayoutConstraint::activateConstraints({
        strip->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        strip->leftAnchor().constraintEqualToAnchor(container->leftAnchor()),
        strip->rightAnchor().constraintEqualToAnchor(container->rightAnchor()),
        strip->heightAnchor().constraintEqualToConstant(kTypeStripHeight),
    });
    // The neutral theme comes first so that the colour of the transaction type, when there is one,
    // is laid over it and not wiped by it.
    strip->applyTheme(0, nullptr);
    if (auto color = Document::getColorForTransactionType(transactiondocs::tranTypeOf(dt)))
        strip->applyThemeBackgroundColorName(*color);
    m_tranTypeImageView = strip;
}

void TransactionsMasterEditViewController::viewDidAppearForFirstTime() {
    EditTableViewController::viewDidAppearForFirstTime();
    if (m_isForNewCreation) setIsUpdateActionEnabled(checkRequiredFieldsForModel(getDt()));
}

// ---- Building ----

bool TransactionsMasterEditViewController::shouldBuildEditViewController() {
    // Refuses the build while neither the form nor an engine supplies a header, since the rows are
    // bound to its columns.
    return EditTableViewController::shouldBuildEditViewController() && getDt() != nullptr;
}

void TransactionsMasterEditViewController::didBeginBuildEditViewController() {
    EditTableViewController::didBeginBuildEditViewController();
    // The period must be known before the rows are made, because buildEditViewController locks the
    // date row when it is 0. A value already read is kept until refreshView marks it unread again.
    if (m_previousDtPeriod == kPeriodUnread) refreshPreviousDtPeriod();
}

void TransactionsMasterEditViewController::didEndBuildEditViewController() {
    EditTableViewController::didEndBuildEditViewController();
    // The rows may have filled in values themselves, such as a single item type, so Next is judged
    // again after the build. The rows taken over from an earlier form serve one build only;
    // clearing them makes later builds read their lists afresh.
    if (m_isForNewCreation) setIsUpdateActionEnabled(checkRequiredFieldsForModel(getDt()));
    setInitialEditTableViewItemsArray({});
}

bool TransactionsMasterEditViewController::shouldAddCellItem(const ItemPtr& item) {
    if (!EditTableViewController::shouldAddCellItem(item)) return false;
    // Everything below concerns rows taken over from another form; without such rows the base
    // class's decision stands.
    if (initialEditTableViewItemsArray().empty()) return true;
    const std::string& column = item->columnName();
    // In a form that takes rows over, a preorder or source document was settled earlier: with a
    // value it is shown but cannot be changed, and without one the row is left out.
    if (column == "preorderid" || column == "relmap_from") {
        if (item->getColumnValue().isNull()) return false;
        item->setIsDisplayOnly(true);
    }
    // The row's list becomes the form's own, which saves reading it again. This matters for
    // preorders, since preorderDtArray reads none for a document that is not being newly created.
    // A row without a list stores an empty result, which still counts as read.
    if (column == "preorderid") m_preorderDtArray = pickerValuesOf(item->listArray());
    if (column == "relmap_from") m_transformedArray = pickerValuesOf(item->listArray());
    if (column == "mapapogr") m_relativeArray = pickerValuesOf(item->listArray());
    return true;
}

bool TransactionsMasterEditViewController::isRequiredItemForColumn(const std::string& column) {
    // An item type is required even when the header has no document record. Brand and preorder
    // follow that record's flags, and other columns answer false, so passing them through the
    // required helper leaves them optional.
    if (column == "itemtype") return true;
    auto dt = getDt();
    auto document = dt ? dt->document() : nullptr;
    if (!document) return false;
    if (column == "brand") return document->is_mandatory_brand().integerValue() != 0;
    if (column == "preorderid") return document->is_mandatory_preorder().integerValue() != 0;
    return false;
}

bool TransactionsMasterEditViewController::shouldShowCustomer() {
    auto dt = getDt();
    // All conditions must hold: an iPhone, an open document of the customer sales group and the
    // default customer still in place. Once a real customer is chosen, the next build leaves the
    // row out.
    return GlobalMethods::isIphoneDevice() && dt && !dt->isFinalized() &&
           Document::isCustomerSalesGroupTransaction(dt.get()) && isAnonymousCustomer(dt);
}

void TransactionsMasterEditViewController::buildEditViewController() {
    EditTableViewController::buildEditViewController();
    auto dt = getDt();
    if (!dt) return;
    const std::int64_t type = transactiondocs::tranTypeOf(dt);
    const bool finalized = dt->isFinalized();
    const bool noPreorder = dt->preorderid().isNull();
    // Each row takes the next number when it is created, so the order of this code is the order on
    // screen and a row that is not created leaves no gap. Without the customer row, for example,
    // the date is 1 and the document code 2; with it they become 2 and 3.
    std::int64_t order = 0;
    auto row = [&](const std::string& column, const char* title, const char* image, std::int64_t group) {
        auto item = EditTableViewItem::initWithColumnName(column, dt);
        item->setTitle(title);
        item->setLeftImageName(image, static_cast<std::uint64_t>(group));
        item->setOrder(++order);
        return item;
    };
    auto required = [&](const ItemPtr& item) { item->setIsRequiredField(isRequiredItemForColumn(item->columnName())); };
    const std::int64_t transactions = AppImageGroups::kTransactions;

    if (shouldShowCustomer()) {
        auto customer = row("customer", "customer", "lnameImageView", AppImageGroups::kCustomer);
        if (auto list = customerListViewController()) customer->setCustomListViewController(list);
        addCellItem(customer, 0);
    }

    auto date = row("insdate", "dtInsDate", "dateImageView", kImageGroupGlobal);
    date->setItemType(EditTableViewItem::kItemTypeDate);
    date->setValidationRequired(true);
    // A period of 0 leaves only the reference day itself, so there is nothing to choose and the
    // row is locked, as it is for a finalized document or one with exchanged items.
    date->setIsDisplayOnly(finalized || m_previousDtPeriod == 0 || m_hasExchangedItems);
    addCellItem(date, 0);

    const auto codes = getListForColumn("doccode");
    // The row is shown only when there is a real choice; with a single code the one in the header
    // simply stands. After lines exist the code can no longer be changed.
    if (codes && codes->size() > 1) {
        auto doccode = row("doccode", "labelDoccode", "transactionsDocCode", transactions);
        doccode->applyListArray(codes, &Document::staticOrmClass());
        doccode->setIsRequiredField(true);
        doccode->setIsDisplayOnly(finalized || m_hasTransactionItems);
        addCellItem(doccode, 0);
    }

    if (type == Document::kTranSellin) {
        auto tradecode = row("tradecode", "labelTradeCode", "transactionsTradeCode", transactions);
        required(tradecode);
        tradecode->setIsDisplayOnly(finalized);
        addCellItem(tradecode, 0);
    }

    if (type == Document::kTranInventory || type == Document::kTranOrder) {
        // An order that is already under way shows the preorder row only if it was started from a
        // preorder; a new one shows it in any case.
        if (type == Document::kTranOrder && (m_isForNewCreation || !noPreorder)) {
            auto preorder = row("preorderid", "labelTemplate", "transactionsPreorder", transactions);
            required(preorder);
            const PickerValues& preorders = preorderDtArray();
            std::shared_ptr<Preorderdt> current;
            // Finds the record of the preorder the header names by comparing codes: with
            // preorderid 12 and entries 7 and 12, the second one is current. Only an empty list,
            // as in an order that is not new, leads to a direct read by id. The record is needed
            // for the template image and for the text shown when there is no list.
            if (!noPreorder) {
                for (const auto& entry : preorders)
                    if (entry->codeid() && *entry->codeid() == dt->preorderid().integerValue())
                        current = std::dynamic_pointer_cast<Preorderdt>(
                            entry->object().isObject() ? entry->object().object() : nullptr);
                if (!current && preorders.empty()) current = Preorderdt::initWithPreorderId(dt->preorderid());
                if (current && current->istemplate().integerValue() != 0)
                    preorder->setLeftImageName("transactionsPreorderTemplate", transactions);
            }
            if (!preorders.empty()) {
                preorder->applyListArray(valuesOf(preorders), nullptr, "codeid", "descr", false);
            } else if (current) {
                preorder->applyDisplayValue(EditDisplayValue(Preorderdt::getDescrForPreorderdt(current.get())));
            }
            // A preorder can be chosen only while a new, open document has no lines and there is
            // at least one entry to choose from.
            preorder->setIsDisplayOnly(finalized || m_hasTransactionItems || !m_isForNewCreation || preorders.empty());
            addCellItem(preorder, 0);
        }
        // Item type, brand and placement can be edited only with no preorder, an open document and
        // no lines. An open order with preorder 12 is therefore locked even before its first line.
        const bool itemsLocked = !(noPreorder && !finalized) || m_hasTransactionItems;
        auto itemtype = row("itemtype", "labelItemtype", "qtyImageView", transactions);
        const auto itemtypes = getListForColumn("itemtype");
        itemtype->applyListArray(itemtypes, &Itemtype::staticOrmClass());
        required(itemtype);
        itemtype->setIsDisplayOnly(itemsLocked);
        // A single possible item type is filled in without asking. The tests for a new header and
        // a blank value keep this from replacing a type that was stored or chosen before.
        if (itemtypes && itemtypes->size() == 1 && dt->isNew() && isBlankValue(dt->itemtype())) {
            if (auto only = std::dynamic_pointer_cast<Itemtype>(
                    itemtypes->front().isObject() ? itemtypes->front().object() : nullptr))
                itemtype->refreshWithColumnValue(only->code());
        }
        addCellItem(itemtype, 0);

        auto brand = row("brand", "labelBrand", "transactionsBrand", transactions);
        brand->applyListArray(getListForColumn("brand"), &Brand::staticOrmClass());
        required(brand);
        brand->setIsDisplayOnly(itemsLocked);
        addCellItem(brand, 0);

        if (type == Document::kTranOrder) {
            auto placement = row("placement", "labelPlacement", "transactionsPlacement", transactions);
            placement->applyListArray(getListForColumn("placement"), &Placement::staticOrmClass());
            required(placement);
            placement->setIsDisplayOnly(itemsLocked);
            addCellItem(placement, 0);
        }
        if (type == Document::kTranInventory) {
            auto related = row("mapapogr", "labelMapapogr", "stockImageView", transactions);
            // The list holds one related document at most, and relativeArray looks for none until
            // the header has an item type. editDelegateValueDidApplyValue refills this row when
            // the type or brand changes.
            related->applyListArray(valuesOf(relativeArray()), nullptr, "codeid", "descr", false);
            required(related);
            related->setIsDisplayOnly(finalized);
            addCellItem(related, 0);
        }
    }

    if (type == Document::kTranSale) {
        auto linked = row("linkedAt", "labelSalesAction", "transactionsAction", transactions);
        linked->setItemType(EditTableViewItem::kItemTypeTextView);
        required(linked);
        auto engine = tranObject();
        const auto linkedActivities = engine ? engine->atModelsArray() : std::nullopt;
        // A finalized sale still lets the row be opened when activities are linked to it, so that
        // they can be looked at. It is locked only when there is nothing behind it.
        linked->setIsDisplayOnly(finalized && (!linkedActivities || linkedActivities->empty()));
        addActivityLinkList(linked);
        addCellItem(linked, 0);
    }

    // Sales documents still on the default customer get no source row. The customer is tested
    // first, so the possible sources are not even read in that case.
    if (!(Document::isCustomerSalesGroupTransaction(dt.get()) && isAnonymousCustomer(dt)) &&
        !transformedArray().empty()) {
        auto source = row("relmap_from", "labelTransformationMap", "transactionTransformationIcon", transactions);
        source->applyListArray(valuesOf(transformedArray()), nullptr, "codeid", "descr", false);
        required(source);
        source->setIsDisplayOnly(finalized || m_hasTransactionItems);
        // The header may already name a source that the list does not offer. The match needs both
        // map and pda, as the map alone is not taken to identify a document. When it is not
        // listed, the row is locked, overriding the setting above, and shows the source's own
        // description, so the existing link stays visible and cannot be swapped.
        if (!dt->relmap_from().isNull() && !dt->relpda_from().isNull()) {
            bool listed = false;
            for (const auto& entry : transformedArray()) {
                auto listedDt =
                    std::dynamic_pointer_cast<Dt>(entry->object().isObject() ? entry->object().object() : nullptr);
                if (listedDt && listedDt->map() == dt->relmap_from() && listedDt->pda() == dt->relpda_from())
                    listed = true;
            }
            if (!listed) {
                source->setIsDisplayOnly(true);
                source->applyDisplayValue(EditDisplayValue(getDescrForDt(dt->relFromDt())));
            }
        }
        addCellItem(source, 0);
    }

    const auto justifications = getListForColumn("justification");
    // The list depends on the document code, and a code without justifications shows no row at
    // all.
    if (justifications && !justifications->empty()) {
        auto justification = row("justification", "labelJustification", "transactionsJustification", transactions);
        justification->applyListArray(justifications, nullptr);
        required(justification);
        justification->setIsDisplayOnly(finalized);
        addCellItem(justification, 0);
    }

    auto document = dt->document();
    // The target store is asked for only when the document record demands it; without that record
    // the row is left out too.
    if (document && document->isReqToStoreActive()) {
        auto toStore = row("to_store", "labelToStore", "preferredStoreImageView", AppImageGroups::kCustomer);
        toStore->applyListArray(getListForColumn("to_store"), &Store::staticOrmClass());
        toStore->setIsDisplayOnly(finalized);
        addCellItem(toStore, 0);
    }

    auto notes = row("notes", "labelNotes", "notesButton", kImageGroupGlobal);
    notes->setItemType(EditTableViewItem::kItemTypeTextView);
    notes->setLimit(kNotesLimit);
    required(notes);
    notes->setIsDisplayOnly(finalized);
    addCellItem(notes, 0);
}

void TransactionsMasterEditViewController::addActivityLinkList(const ItemPtr& row) {
    // Gives the row a screen of its own in place of a plain list. It receives the engine and the
    // activities not yet linked, and its Back button carries this form's title. If the screen
    // cannot be made, the row stays as it was.
    auto links = TransactionsLinkActivityViewController::newViewController();
    if (!links) return;
    links->setTranObject(tranObject());
    links->setUnLinkedActivitiesArray(unLinkedActivitiesArray());
    links->zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack, editViewControllerTitle());
    row->setCustomListViewController(links);
}

// ---- Lists ----

std::optional<ns::Array> TransactionsMasterEditViewController::getListForColumn(const std::string& key) {
    auto dt = getDt();
    // Nullopt means no header or an unknown key; a known key with no records gives an empty list.
    // Callers that test only the pointer-like result must test for emptiness as well.
    if (!dt || key.empty()) return std::nullopt;
    // Each list is read once and reflects the header at that moment. Placement depends on the
    // brand and is erased when the brand changes; lists that hang on the document code go when
    // refreshView clears them all.
    if (auto found = m_listsMutableDictionary.find(key); found != m_listsMutableDictionary.end()) return found->second;
    const std::int64_t type = transactiondocs::tranTypeOf(dt);
    std::optional<ns::Array> list;
    if (key == "doccode") {
        list = valuesOf(Document::cachedDocumentsForTransactionType(type).value_or(Document::Documents{}));
    } else if (key == "itemtype") {
        list = valuesOf(Itemtype::fetchItemTypesForTransactionType(type).value_or(Itemtype::Itemtypes{}));
    } else if (key == "brand") {
        list = valuesOf(Brand::fetchBrands());
    } else if (key == "placement") {
        list = valuesOf(Placement::fetchPlacementForBrand(textOf(dt->brand())));
    } else if (key == "documentTransformation") {
        list = valuesOf(DocumentTransformation::fetchDoccodeFromForDocode(textOf(dt->doccode())));
    } else if (key == "justification") {
        list = valuesOf(Justification::fetchJustificationForDocCode(textOf(dt->doccode()), 0));
    } else if (key == "to_store") {
        // When the header's user is not found, the stores are still requested, but without a user
        // code.
        auto user = Iuser::cachedIuserWithCode(textOf(dt->iuser()));
        list = valuesOf(Store::fetchStoresForTheCountryOfIuser(user ? std::optional<std::string>(textOf(user->code()))
                                                                    : std::nullopt));
    } else {
        return std::nullopt;
    }
    // An empty result is stored too, so a column without records is not read again at every call.
    m_listsMutableDictionary[key] = list.value_or(ns::Array{});
    return m_listsMutableDictionary[key];
}

const TransactionsMasterEditViewController::PickerValues& TransactionsMasterEditViewController::preorderDtArray() {
    if (m_preorderDtArray) return *m_preorderDtArray;
    // The list is created empty before any of the early returns, so having been read and being
    // empty are told apart from not yet read. The other lists of this kind work the same way: only
    // resetting the optional causes a new read.
    m_preorderDtArray.emplace();
    auto dt = getDt();
    if (!dt || transactiondocs::tranTypeOf(dt) != Document::kTranOrder || !m_isForNewCreation)
        return *m_preorderDtArray;
    for (const auto& preorder : Preorderdt::fetchActivePreorderDt()) {
        if (!preorder) continue;
        auto entry = ModelDataPickerObject::create();
        entry->setObject(ns::Value(preorder));
        // An entry whose record has no id gets no code and so can never match the header's
        // preorderid when the current preorder is looked up.
        if (!preorder->prid().isNull()) entry->setCodeid(preorder->prid().integerValue());
        entry->setDescr(textOf(preorder->descr()));
        entry->setImageName(preorder->istemplate().integerValue() != 0 ? "transactionsPreorderTemplate"
                                                                       : "transactionsPreorder");
        entry->setImageBundlePath(AppImageGroups::kTransactions);
        m_preorderDtArray->push_back(entry);
    }
    return *m_preorderDtArray;
}

const TransactionsMasterEditViewController::PickerValues& TransactionsMasterEditViewController::relativeArray() {
    if (m_relativeArray) return *m_relativeArray;
    m_relativeArray.emplace();
    auto dt = getDt();
    // A related document is looked for by item type, so without one the empty list is kept. It has
    // to be reset once a type is chosen, which editDelegateValueDidApplyValue does.
    if (!dt || transactiondocs::tranTypeOf(dt) != Document::kTranInventory || isBlankValue(dt->itemtype()))
        return *m_relativeArray;
    // A finalized document can gain no new link, so when it has none the search is skipped.
    if (dt->isFinalized() && dt->mapapogr().isNull()) return *m_relativeArray;
    // During the build that takes over rows from an earlier form, that row's list is used and
    // nothing is read.
    if (auto reused = getInitialItemForColumn("mapapogr", dt)) {
        *m_relativeArray = pickerValuesOf(reused->listArray());
        return *m_relativeArray;
    }
    if (auto related = Dt::fetchRelativeDtForDt(dt.get())) m_relativeArray->push_back(pickerValueForDt(related));
    return *m_relativeArray;
}

const TransactionsMasterEditViewController::PickerValues& TransactionsMasterEditViewController::transformedArray() {
    if (m_transformedArray) return *m_transformedArray;
    m_transformedArray.emplace();
    auto dt = getDt();
    if (!dt || dt->isFinalized()) return *m_transformedArray;
    // An existing document still on the default customer offers no sources, whereas a new one goes
    // on and looks for them.
    if (!m_isForNewCreation && isAnonymousCustomer(dt)) return *m_transformedArray;
    if (auto reused = getInitialItemForColumn("relmap_from", dt)) {
        *m_transformedArray = pickerValuesOf(reused->listArray());
        return *m_transformedArray;
    }
    // Asks first whether the document code can be made from another at all. Only then are the
    // candidate documents read, so most of the work is spared when there is no such rule.
    const auto transformations = getListForColumn("documentTransformation");
    if (!transformations || transformations->empty()) return *m_transformedArray;
    for (const auto& source : Dt::fetchDtToBeTransformedForDt(dt.get()).value_or(Dt::Dts{}))
        if (source) m_transformedArray->push_back(pickerValueForDt(source));
    return *m_transformedArray;
}

const std::vector<std::shared_ptr<At>>& TransactionsMasterEditViewController::unLinkedActivitiesArray() {
    if (m_unLinkedActivitiesArray) return *m_unLinkedActivitiesArray;
    m_unLinkedActivitiesArray.emplace();
    auto dt = getDt();
    // Only an open sale can gain links; for every other document the empty list created above is
    // the answer.
    if (dt && transactiondocs::tranTypeOf(dt) == Document::kTranSale && !dt->isFinalized())
        *m_unLinkedActivitiesArray =
            At::fetchUnLinkedAtArrayForDt(dt.get()).value_or(std::vector<std::shared_ptr<At>>{});
    return *m_unLinkedActivitiesArray;
}

std::optional<std::string> TransactionsMasterEditViewController::getDescrForDt(const std::shared_ptr<Dt>& dt) {
    if (!dt) return std::nullopt;
    // Item type and brand each bring their own leading spaces, so a blank or unknown code leaves
    // its part out completely.
    std::string itemtypePart;
    if (!isBlankValue(dt->itemtype()))
        if (auto itemtype = Itemtype::cachedItemtype(dt->itemtype().stringValue()))
            itemtypePart = "  " + textOf(itemtype->descr());
    std::string brandPart;
    if (!isBlankValue(dt->brand()))
        if (auto brand = Brand::cachedBrand(dt->brand().stringValue())) brandPart = "  " + textOf(brand->descr());
    const std::string date = dt->insdate().isDate()
                                 ? GlobalFormatters::displayDateFormatter()->stringFromDate(dt->insdate().dateValue())
                                 : std::string();
    // With map 15, a quantity of 4, the label "Qty" and neither type nor brand, the text is "15 -
    // ", the date, five spaces and "4(Qty)". A creation date that is not a date leaves its place
    // empty.
    return textOf(dt->map()) + " - " + date + "   " + itemtypePart + brandPart + "  " +
           std::to_string(dt->getPtSumQty()) + "(" +
           NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelQty") + ")";
}

// ---- Date period ----

void TransactionsMasterEditViewController::refreshPreviousDtPeriod() {
    // Storing 0 first ends the unread state, so each early return below means that only the
    // reference day is allowed. A setting of 5 gives 5 days, and one of -3 is raised to 0.
    m_previousDtPeriod = 0;
    const auto key = periodKeyForType(transactiondocs::tranTypeOf(getDt()));
    if (!key) return;
    const ns::Value setting = GeneralAppSettingsPlist::getSettingValueForKeyCode(*key, false);
    // A missing or unreadable setting allows no earlier day; a negative one is no period either.
    if (setting.isNull()) return;
    m_previousDtPeriod = std::max<std::int64_t>(0, setting.integerValue());
}

bool TransactionsMasterEditViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                          const std::string& column,
                                                                          const std::shared_ptr<ns::Object>& model,
                                                                          const ItemPtr& item) {
    // The base class can refuse first. After that only the date has a rule here, and while the
    // period is unread no limit is known, so any date passes.
    if (!EditTableViewController::editDelegateValueValidateValue(sender, value, column, model, item)) return false;
    if (column != "insdate" || m_previousDtPeriod == kPeriodUnread) return true;
    auto dt = getDt();
    // Days are counted from the header's own current date when it has one, and from the device's
    // clock otherwise. Both dates are cut to the start of their day, so the time of day cannot tip
    // the result.
    const ns::Date reference = dt && dt->curdate().isDate() ? dt->curdate().dateValue() : ns::Date::now();
    const auto referenceDay = NSDateAdditions::getDateStart(reference);
    const auto chosenDay = value.isDate() ? NSDateAdditions::getDateStart(value.dateValue()) : std::nullopt;
    bool accepted = false;
    // With a period of 3 and a reference day of the 10th, the earliest day is the 7th: the 7th to
    // the 10th pass, the 6th and the 11th are refused. A value that is not a date leaves chosenDay
    // empty and is refused as well.
    if (referenceDay && chosenDay) {
        // Whole calendar days: a day of 23 or 25 hours (a daylight-saving change) counts as one day.
        const ns::Date earliest = NSDateAdditions::dateByAddingDays(*referenceDay, -m_previousDtPeriod);
        accepted =
            chosenDay->timeIntervalSinceDate(earliest) >= 0 && chosenDay->timeIntervalSinceDate(*referenceDay) <= 0;
    }
    // The left button follows the verdict, so it is disabled while the date is refused and comes
    // back with the next accepted one.
    zovNavigationItem()->leftBarButtonEnable(accepted);
    return accepted;
}

std::string TransactionsMasterEditViewController::editDelegateValueValidationMessageForColumn(
    ns::Object* sender, const std::string& column, const std::shared_ptr<ns::Object>& model, const ItemPtr& item) {
    if (column == "insdate") return "messageValidationDate";
    return EditTableViewController::editDelegateValueValidationMessageForColumn(sender, column, model, item);
}

// ---- Applying values ----

void TransactionsMasterEditViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                          const ns::Value& displayValue,
                                                                          const std::string& column,
                                                                          const std::shared_ptr<ns::Object>& model,
                                                                          const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
    auto dt = getDt();
    if (!dt) return;
    const std::int64_t type = transactiondocs::tranTypeOf(dt);
    // Finds the record behind the chosen entry, which the plain value does not carry. The first
    // selected entry that holds an object wins; a missing row or an empty selection gives null.
    auto chosenObject = [&]() -> std::shared_ptr<ns::Object> {
        auto entry = item ? item->listSelectedItemsArray() : ns::Array{};
        for (const auto& selected : entry) {
            auto picker =
                std::dynamic_pointer_cast<ModelDataPickerObject>(selected.isObject() ? selected.object() : nullptr);
            if (picker && picker->object().isObject()) return picker->object().object();
        }
        return nullptr;
    };

    // The setter is used here so that a different code drops the lists and rebuilds the rows
    // before the steps below look any row up.
    if (column == "doccode")
        setSelectedDocCode(value.isNull() ? std::nullopt : std::optional<std::string>(value.stringValue()));
    if (column == "preorderid") {
        auto preorder = value.isNull() ? nullptr : std::dynamic_pointer_cast<Preorderdt>(chosenObject());
        // The record is set even when it is null, which removes the preorder chosen before.
        // Without a record the bare value is written to the column, so clearing the row clears the
        // id too.
        dt->setPreorderDtModel(preorder);
        if (!preorder) dt->setPreorderid(value);
        if (auto cell = dynamic_cast<EditTableViewCell*>(sender))
            if (auto field = cell->editTextField())
                field->applyLeftImageName(preorder && preorder->istemplate().integerValue() != 0
                                              ? "transactionsPreorderTemplate"
                                              : "transactionsPreorder",
                                          AppImageGroups::kTransactions);
        // This must follow the changes to the header, because the item type, brand and placement
        // rows are filled again from its columns.
        refreshTransactionItemsWithNumberValue(value);
    }
    if (column == "relmap_from") {
        auto source = value.isNull() ? nullptr : std::dynamic_pointer_cast<Dt>(chosenObject());
        // The source goes into the header before the dependent rows are refreshed, since they read
        // their values from there.
        if (source) dt->setRelFromDt(source);
        refreshTransactionItemsWithNumberValue(value);
    }
    // A related document fits only while its item type and brand equal the header's. If it has
    // brand A and the header changes to brand B, the link no longer holds; if both still agree,
    // the list and the selection are left alone.
    if (type == Document::kTranInventory && (column == "relmap_from" || column == "itemtype" || column == "brand")) {
        const PickerValues& related = relativeArray();
        std::shared_ptr<Dt> first =
            related.empty() ? nullptr
                            : std::dynamic_pointer_cast<Dt>(
                                  related.front()->object().isObject() ? related.front()->object().object() : nullptr);
        // An empty list also counts as no match, so a type chosen just now leads to a new search.
        const bool matches = first && textOf(first->itemtype()) == textOf(dt->itemtype()) &&
                             textOf(first->brand()) == textOf(dt->brand());
        if (!matches) {
            // The list must be dropped before relativeArray is called again, or the old one would
            // come back. The header's link is cleared with it, and the row is locked when the new
            // search finds nothing.
            m_relativeArray.reset();
            dt->setMapapogr(ns::Value::null());
            if (auto row = getItemForColumn("mapapogr", dt)) {
                const PickerValues& fresh = relativeArray();
                row->applyListArray(valuesOf(fresh), nullptr, "codeid", "descr", false);
                row->applyColumnValueWithDisplayValue(ns::Value::null(), {});
                row->setIsDisplayOnly(fresh.empty());
                row->refreshView();
            }
        }
    }
    if (column == "brand") {
        // A locked placement row is left as it is, for instance when the document already has
        // lines.
        if (auto placement = getItemForColumn("placement", dt); placement && !placement->isDisplayOnly()) {
            // The kept list was read for the previous brand, so it is erased before being asked
            // for again. Without a preorder the chosen placement is cleared as well, because it
            // may not exist for the new brand.
            m_listsMutableDictionary.erase("placement");
            placement->applyListArray(getListForColumn("placement"), &Placement::staticOrmClass());
            if (dt->preorderid().isNull()) {
                placement->applyColumnValueWithDisplayValue(ns::Value::null(), {});
                placement->setIsDisplayOnly(false);
            }
            placement->refreshView();
        }
    }
    if (auto list = customerListViewController(); list && CustomerListViewController::isMainInfoColumn(column)) {
        if (auto customerRow = getItemForColumn("customer", dt)) {
            // Choosing the customer locks the row at once, as it would be gone after the next
            // build. Other main columns of the customer only change the text the row shows.
            if (column == "customer") {
                customerRow->setIsDisplayOnly(true);
                customerRow->refreshView();
            } else {
                customerRow->applyDisplayValue(EditDisplayValue::fromValue(list->displayValue()));
                customerRow->refreshDisplayValue();
            }
        }
    }
    // The delegate hears of the change last, when the header and dependent rows are already in
    // step. A sender that is itself a screen is named as the origin; for a cell or any other
    // sender this form stands in.
    if (auto delegate = transactionDelegate()) {
        auto* screen = dynamic_cast<ZOVViewController*>(sender);
        ui::ViewController& from = screen ? static_cast<ui::ViewController&>(*screen) : *this;
        delegate->transactionViewControllerDtValueChangedTo(from, value,
                                                            EditDisplayValue::fromValue(displayValue).text(), column);
    }
}

void TransactionsMasterEditViewController::refreshTransactionItemsWithNumberValue(const ns::Value& value) {
    auto dt = getDt();
    if (!dt) return;
    setIsUpdateActionEnabled(checkRequiredFieldsForModel(dt));
    // A chosen preorder or source locks the three rows. Clearing it gives the decision back to the
    // lines: without lines the rows can be edited again, with lines they stay locked. A finalized
    // document is locked either way.
    const bool locked = dt->isFinalized() || !value.isNull() ? true : m_hasTransactionItems;
    for (const char* column : {"itemtype", "brand", "placement"}) {
        auto row = getItemForColumn(column, dt);
        // Not each of the three rows exists in every document; placement, for one, is built only
        // for orders.
        if (!row) continue;
        row->setIsDisplayOnly(locked);
        row->applyColumnValueWithDisplayValue(dt->valueForKey(column), {});
        // The values shown come from the header and not from user input, so the delegate is told
        // of each column separately after its row has been refreshed.
        row->refreshView();
        if (auto delegate = transactionDelegate())
            delegate->transactionViewControllerDtValueChangedTo(*this, dt->valueForKey(column),
                                                                row->getDisplayValue().text(), column);
    }
}

void TransactionsMasterEditViewController::editDelegateUpdateEnableUpdateAction(ns::Object* form, bool enabled) {
    // The base class applies the request first, and the check below can then take it back.
    // Requests to disable, and those made for another form, pass unchanged.
    EditTableViewController::editDelegateUpdateEnableUpdateAction(form, enabled);
    // A new document's header must pass the required-fields check before Next.
    if (m_isForNewCreation && enabled && form == this && !checkRequiredFieldsForModel(getDt()))
        setIsUpdateActionEnabled(false);
}

// ---- Refresh and status ----

void TransactionsMasterEditViewController::refreshView() {
    // All that depends on the transaction type, document code or other header values is marked
    // unread before the rebuild, so no row is filled from the previous header. Before the view has
    // loaded only the clearing happens, which lets the setters call this early.
    m_previousDtPeriod = kPeriodUnread;
    m_transformedArray.reset();
    m_relativeArray.reset();
    m_preorderDtArray.reset();
    m_listsMutableDictionary.clear();
    if (isViewLoaded()) prepareEditViewController();
}

std::optional<std::int64_t> TransactionsMasterEditViewController::getImportantInfoNotificationStatus() {
    auto dt = getDt();
    if (!dt) return std::nullopt;
    // Ends any editing in progress, so that text still in an open field can reach the header
    // before its columns are read.
    if (auto root = viewIfLoaded()) root->endEditing(true);
    const std::int64_t type = transactiondocs::tranTypeOf(dt);
    const bool sourceSet = !dt->relmap_from().isNull() || !dt->mapapogr().isNull() || !dt->preorderid().isNull();
    auto engine = tranObject();
    const auto linked = engine ? engine->atModelsArray() : std::nullopt;
    const bool isLinked = type == Document::kTranSale && linked && !linked->empty();
    bool considered = isLinked;
    // Linked activities already settle the answer, so the lists are consulted only without them.
    // The chain stops at the first hit, which spares the remaining reads.
    if (!isLinked) {
        const bool unlinked = type == Document::kTranSale && !dt->isFinalized() && !unLinkedActivitiesArray().empty();
        considered = unlinked || sourceSet || !transformedArray().empty() || !relativeArray().empty() ||
                     !preorderDtArray().empty();
    }
    if (considered) {
        // A sales document on the default customer has no base status: a mere possibility of more
        // information is not reported, and the decision falls to the notes and the justification.
        // A link or source that is already set is reported for any customer.
        const std::optional<std::int64_t> base =
            Document::isCustomerSalesGroupTransaction(dt.get()) && isAnonymousCustomer(dt)
                ? std::nullopt
                : std::optional<std::int64_t>(kStatusMoreInfoPossible);
        if (isLinked || sourceSet) return kStatusMoreInfoGiven;
        if (base) return base;
    }
    if (!isBlankValue(dt->notes()) || !isBlankValue(dt->justification())) return kStatusMoreInfoGiven;
    return std::nullopt;
}

// ---- Starting the document ----

bool TransactionsMasterEditViewController::shouldDismmissAfterUpdate() {
    auto dt = getDt();
    const std::int64_t type = transactiondocs::tranTypeOf(dt);
    // Only inventories and orders have anything further to check; the other types may leave the
    // form straight away.
    if (!dt || (type != Document::kTranInventory && type != Document::kTranOrder)) return true;
    // Looks for a document with the same code, item type and brand among records of the header's
    // own class. Null columns are passed as missing values, not as empty text. A hit shows the
    // alert and keeps the user in the form.
    const auto open = Dt::fetchDtForDocCode(
        dt->doccode().isNull() ? std::nullopt : std::optional<std::string>(dt->doccode().stringValue()),
        dt->itemtype().isNull() ? std::nullopt : std::optional<std::string>(dt->itemtype().stringValue()),
        dt->brand().isNull() ? std::nullopt : std::optional<std::string>(dt->brand().stringValue()), 0,
        &dt->ormClass());
    if (open && !open->empty()) {
        AlertControllerMethods::showAlertWithTitle("alertTitleExistingTempTransactions",
                                                   "alertMessageExistingTempTransactions", self());
        return false;
    }
    if (type == Document::kTranOrder) {
        // Returning false here only postpones the departure: refreshPreordetPt calls
        // dismissEditViewController itself once the preorder has been brought up to date.
        if (auto preorder = dt->preorderDtModel(); preorder && preorder->shouldRefreshPreordetPt()) {
            refreshPreordetPt();
            return false;
        }
    }
    return true;
}

bool TransactionsMasterEditViewController::shouldDismissWithSelectedValues() {
    auto dt = getDt();
    if (!dt) return false;
    // A finalized document leaves without the check, since its values can no longer be corrected
    // here. Otherwise a failed check shows the alert and the form stays open.
    if (dt->isFinalized() || shouldUpdateModel(dt, false)) return true;
    AlertControllerMethods::showAlertWithTitle("alertTitleTransactionMasterInfoError",
                                               "alertMessageTransactionMasterInfoError", self());
    return false;
}

void TransactionsMasterEditViewController::dismissEditViewController() {
    // An existing document simply closes the form; what follows applies to a new one, for which
    // leaving means opening the document screen.
    if (!m_isForNewCreation) {
        EditTableViewController::dismissEditViewController();
        return;
    }
    if (!shouldDismissWithSelectedValues()) return;
    ZOVProgressHUD::showWithStatus("progressLoading");
    // The blocks hold the form weakly, so waiting for them does not keep alive a form that has
    // been closed meanwhile.
    std::weak_ptr<TransactionsMasterEditViewController> weak = self();
    // The hop through a background queue lets the progress indicator draw before the document screen is built.
    ns::dispatchAsync(ns::globalQueue(), [weak] {
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto form = weak.lock();
            if (!form) return;
            auto screen = TransactionsViewController::newViewController();
            if (!screen) {
                // The indicator was put up by this method, so it has to come down here when there
                // is no screen to go on to.
                ZOVProgressHUD::dismiss();
                return;
            }
            // The screen receives the header, the finished rows and the surrounding container
            // before it is pushed, so that all of them are in place when it appears.
            screen->completeTransaction(form->getDt(), form->editTableViewItemsMutableArray());
            screen->setTopContainerViewController(form->topContainerViewController());
            if (auto navigation = form->navigationController()) navigation->pushViewController(screen, false);
        });
    });
}

void TransactionsMasterEditViewController::refreshPreordetPt() {
    auto dt = getDt();
    auto preorder = dt ? dt->preorderDtModel() : nullptr;
    if (!preorder) return;
    ZOVProgressHUD::showWithStatus("progressRefreshingPreorderTemplate");
    // The id is copied to text on the calling queue, so the background block works without
    // touching the preorder's record.
    const std::string prid = textOf(preorder->prid());
    std::weak_ptr<TransactionsMasterEditViewController> weak = self();
    ns::dispatchAsync(ns::globalQueue(), [weak, prid] {
        // Shared by both blocks, so the error outlives the background work and can be read on the
        // main queue.
        auto error = std::make_shared<ns::Error>();
        ModelMethods::refreshTableForNEBOrmModelTable("preorderpt", prid, "", error.get(), false);
        // The second table is refreshed only if the first succeeded, so an error from the first is
        // not followed by another request that might replace it.
        if (!error->isSet()) ModelMethods::refreshTableForNEBOrmModelTable("preorderdt", prid, "", error.get(), false);
        ns::dispatchAsync(ns::mainQueue(), [weak, error] {
            // Taken down before the form is looked up, so the indicator disappears even when the
            // form has gone in the meantime.
            ZOVProgressHUD::dismiss();
            auto form = weak.lock();
            if (!form) return;
            if (!error->isSet()) {
                // Continues the interrupted start directly. shouldDismmissAfterUpdate is not run
                // again, so neither the search for open documents nor the refresh is repeated.
                form->dismissEditViewController();
                return;
            }
            AlertControllerMethods::showAlert(kAlertKindYesNo, kRefreshErrorTitle, kRefreshErrorMessage, 0, form, {},
                                              nullptr, 0);
        });
    });
}

void TransactionsMasterEditViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    // Yes goes on with the preorder data already on the device, while No leaves the form open. The
    // title must be compared because this form also receives the answers to its other alerts,
    // which need no action.
    if (titleKey == kRefreshErrorTitle && type == kAlertActionTypeYes) dismissEditViewController();
}
