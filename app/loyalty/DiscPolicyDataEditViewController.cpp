/*
 * Runs the edit form for the data of one discount policy, whose dimension keywords decide which
 * fields, lists and captions the form shows. Building the form folds the stored rows of a batch
 * into one working copy that holds all their codes, and the form items are bound to that copy. The
 * item search and the period screen hand their choices back through delegate methods, which fill
 * the fields and enable Save. Saving checks required fields and overlaps first, then unfolds the
 * copy into one row per code by keeping, creating or cancelling rows. Folding must come before the
 * items are built, and the stored rows must stay unfolded, because saving compares against them.
 */
#include "loyalty/DiscPolicyDataEditViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "documents/ItemSearchViewController.h"
#include "loyalty/DiscountPolicyRows.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppImageGroups.h"
#include "records/Brand.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/Item.h"
#include "records/Itemcategory.h"
#include "records/ItemcategoryPerBrand.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/TableLabelCol.h"
#include "ui/NavigationController.h"

namespace {

using ModelPtr = EditTableViewController::ModelPtr;
using ItemPtr = EditTableViewController::ItemPtr;

constexpr std::int64_t kValidityPeriodGroup = 4;
constexpr std::int64_t kOverlapAlertKind = 1;
constexpr std::int64_t kOverlapAlertDefaultAction = 1;
// The item type of a list shown on a screen of its own.
constexpr std::uint64_t kListOnScreenItemType = EditTableViewItem::kItemTypeTextView;

// How a dimension keyword is shown: its caption and left image, and where a customer-side list comes from.
struct DimensionLook {
    const char* keyword;
    const char* image;
    // Serves twice: as the key for looking up the caption and, when no translation key is found,
    // as the caption itself.
    std::int64_t imageGroup;
    // For the customer-group keywords: the customer column whose caption key is used, and the list's class.
    const char* customerColumn;
    // Resolved by name at run time, so it must match the name of a registered class exactly;
    // otherwise the dimension's field is hidden.
    const char* listClass;
};

// A keyword is matched whole and case-sensitively against this table. A policy keyword that is
// neither handled by its own branch in prepareTableViewItem nor listed here leads to a hidden
// field.
constexpr DimensionLook kCustomerDimensions[] = {
    {"CUSTGROUP", "custGroupImageView", AppImageGroups::kCustomer, "custgroup", "CustGroup"},
    {"CUSTGROUP2", "custGroup2ImageView", AppImageGroups::kCustomer, "custgroup2", "CustGroup2"},
    {"CUSTGROUP3", "custGroup3ImageView", AppImageGroups::kCustomer, "custgroup3", "CustGroup3"},
    {"CUSTCOLOR", "custGroupColorImageView", AppImageGroups::kCustomer, "custgroupcolor", "CustGroupColor"},
    {"CUSTCOLOR2", "custGroupColor2ImageView", AppImageGroups::kCustomer, "custgroupcolor2", "CustGroupColor2"},
};

// The left images of the category keywords CAT1 ... CAT4.
constexpr const char* kCategoryImages[] = {"itemCat1ImageView", "itemCat2ImageView", "itemCat3ImageView",
                                           "itemCat4ImageView"};

// The codes a dimension value stands for. Several chosen codes travel as an array, one code each; a text is one
// code, whole: a code may itself hold "," (a brand "X,Y"), so codes are never joined into one text and split again.
std::vector<std::string> codesOf(const ns::Value& value) {
    // An array {"A", blank, "B"} gives A and B, the text "X,Y" gives the one code "X,Y", and null
    // or blank gives an empty list. Saving relies on that empty result to tell which dimension is
    // in use.
    std::vector<std::string> codes;
    if (value.isArray()) {
        for (const ns::Value& code : value.array())
            if (!ns::isNullOrBlank(code)) codes.push_back(textOf(code));
        return codes;
    }
    if (!ns::isNullOrBlank(value)) codes.push_back(textOf(value));
    return codes;
}
ns::Value codesValue(const std::vector<std::string>& codes) {
    // The result is an array even for one code, so a value made here is read back code by code and
    // not as plain text.
    ns::Array values;
    for (const std::string& code : codes) values.push_back(ns::Value(code));
    return ns::Value(std::move(values));
}
// The one code of a dimension that takes a single value (the first, should a working copy hold several).
ns::Value singleCode(const ns::Value& value) {
    // A value that is not an array passes through unchanged, null included; an array without
    // usable codes becomes null.
    if (!value.isArray()) return value;
    const std::vector<std::string> codes = codesOf(value);
    return codes.empty() ? ns::Value() : ns::Value(codes.front());
}

// Any name other than "dim2" means the first dimension, here and in setDimValue, so a misspelt
// column silently reads or writes dim1.
ns::Value dimValue(const DiscPolicyData& row, const std::string& dim) {
    return dim == "dim2" ? row.dim2() : row.dim1();
}
void setDimValue(DiscPolicyData& row, const std::string& dim, const ns::Value& value) {
    if (dim == "dim2")
        row.setDim2(value);
    else
        row.setDim1(value);
}

// The categories of a group that belong to the brands of the user's department, in the user's language. The
// language and the user are bound values.
ns::Array categoriesPerBrand(int group) {
    // The brand condition in the where clause drops categories that have no matching brand row,
    // despite the left join. "distinct" is needed because a category linked to two of the
    // department's brands would otherwise be listed twice. A category without a description in the
    // user's language falls back to its own.
    const std::string sql =
        "select distinct itemcategory.code, ifnull(langdescr.descr,itemcategory.descr) as descr, itemcategory.groups, "
        "itemcategory.active FROM itemcategory left join itemcategory_per_brand as a on a.itemcategory = "
        "itemcategory.code and a.groups = itemcategory.groups and itemcategory.active = 1 LEFT OUTER JOIN "
        "itemcategory_lang_descr as langDescr on itemcategory.code = langDescr.code and  itemcategory.groups = "
        "langDescr.groups and  langDescr.language = ? where a.brand in (select brand.code from brand inner join "
        "depbrd_sales on brand.code = depbrd_sales.brand inner join iuser on iuser.department = depbrd_sales.depcode  "
        "where iuser.code =  ? and brand.active = 1) and itemcategory.groups = ? and itemcategory.active = 1 ";
    const std::string language = Globals::sharedSingletonInstance()->currentLanguage();
    const std::string user = Globals::sharedSingletonInstance()->iuserCode().value_or(std::string());
    // The bound values follow the order of the question marks in the text: language, user, group.
    // Moving a condition in the SQL means reordering this array too.
    ns::Value rows = NEBDbConnection::classQuery(
        sql, ns::Array{ns::Value(language), ns::Value(user), ns::Value(static_cast<std::int64_t>(group))},
        &Itemcategory::staticOrmClass(), nullptr);
    // A result that is not an array becomes an empty list, so the caller can pass it on as list
    // content without a check.
    return rows.isArray() ? rows.array() : ns::Array();
}

}  // namespace

DiscPolicyDataEditViewController::DiscPolicyDataEditViewController() = default;
DiscPolicyDataEditViewController::~DiscPolicyDataEditViewController() = default;

// Needs the screen to be owned by a shared pointer already, so it must not be called from the
// constructor. It supplies the typed pointer that the child screens and the alert take as their
// delegate.
std::shared_ptr<DiscPolicyDataEditViewController> DiscPolicyDataEditViewController::self() {
    return std::static_pointer_cast<DiscPolicyDataEditViewController>(shared_from_this());
}

const ns::Class& DiscPolicyDataEditViewController::staticClass() {
    // Built once, on the first call, and linked to the parent class; the factory creates the
    // screen from its xib, not with a bare constructor call.
    static const ns::Class cls("DiscPolicyDataEditViewController", &EditTableViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<DiscPolicyDataEditViewController>());
    });
    return cls;
}
const ns::Class& DiscPolicyDataEditViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference calls staticClass() during start-up, so the class object is created
// without waiting for a first use. Nothing reads the variable, hence the attribute.
[[maybe_unused]] const ns::Class& kDiscPolicyDataEditViewControllerRegistered =
    DiscPolicyDataEditViewController::staticClass();
}  // namespace

// ---- Life cycle ----

void DiscPolicyDataEditViewController::postInit() {
    EditTableViewController::postInit();
    setEditViewControllerTitle("labelTitleEditDiscPolicyData");
    setUpdateNotificationName(kUpdateNotificationName);
}

void DiscPolicyDataEditViewController::viewDidLoad() {
    EditTableViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // The button takes its state from the current update flag, so a change already recorded is not
    // lost when the button is added.
    zovNavigationItem()->rightBarButtonEnable(isUpdateActionEnabled());
}

// Reads the policy, not the data record. The policy's dim1 and dim2 hold keywords such as "BRAND",
// while the same columns of the data record hold the chosen codes. The keyword is trimmed before
// it is compared, and it is empty when there is no record or no policy.
std::string DiscPolicyDataEditViewController::keywordForColumn(const std::string& column) {
    auto policy = m_discPolicyData ? m_discPolicyData->discPolicyModel() : nullptr;
    if (!policy) return {};
    return ns::trimmingWhitespaceAndNewlines(textOf(column == "dim2" ? policy->dim2() : policy->dim1()));
}

// ---- Building ----

void DiscPolicyDataEditViewController::buildEditViewController() {
    // The steps below depend on their order: collect the stored rows, fold them into the working
    // copy, then create the items. The period and value builders read m_discPolicyData directly,
    // so they too must run after the fold.
    EditTableViewController::buildEditViewController();
    if (!m_discPolicyData) return;

    // The stored rows behind the record: its batch, or itself unless it is new (no dimension value yet).
    m_multiSelection.clear();
    // The batch is fetched again on each build. When the fetch yields nothing, the selection stays
    // empty, no folding happens and the record is edited as it is.
    if (discountpolicyrows::hasBatch(*m_discPolicyData)) {
        if (auto batch = DiscPolicyData::fetchBatchDiscPolicyDataForDiscPolicyData(*m_discPolicyData))
            m_multiSelection = *batch;
    } else if (!ns::isNullOrBlank(m_discPolicyData->dim1()) || !ns::isNullOrBlank(m_discPolicyData->dim2())) {
        m_multiSelection.push_back(m_discPolicyData);
    }
    createDiscPolicyDataFromDiscPolicyDataMultiSelectionArray();

    // Taken only after the fold, which replaces m_discPolicyData. A pointer taken earlier would
    // bind the items to the stored record, and edits would miss the copy that is saved.
    auto record = m_discPolicyData;
    auto policy = record->discPolicyModel();
    const ns::Value policyDim1 = policy ? policy->dim1() : ns::Value();
    const ns::Value policyDim2 = policy ? policy->dim2() : ns::Value();

    auto policyItem = EditTableViewItem::initWithColumnName("code", record);
    policyItem->setTitle("labelScenario");
    policyItem->setLeftImageName("webReportingCategory", kImageGroupGlobal);
    policyItem->applyDisplayValue(EditDisplayValue(policy ? textOf(policy->descr()) : std::string()));
    policyItem->setIsDisplayOnly(true);
    policyItem->setOrder(0);
    addCellItem(policyItem, 0);

    addCellItem(buildPeriodItem(), 0);

    // Set when either keyword contains "CAT" and the per-brand search applies. Both dimension
    // items receive the same flag, but only the category branch of prepareTableViewItem uses it.
    const bool joinPerBrand =
        (textOf(policyDim1).find("CAT") != std::string::npos || textOf(policyDim2).find("CAT") != std::string::npos) &&
        ItemcategoryPerBrand::shouldSearchItemcategoryPerBrand();
    // The first dimension takes several codes only when the policy has no second one. For a policy
    // of BRAND and ITEM the user picks one brand and any number of items, so just one dimension
    // ever has to be unfolded into rows.
    auto dim1 = EditTableViewItem::initWithColumnName("dim1", record);
    dim1->setIsRequiredField(true);
    dim1->setOrder(2);
    prepareTableViewItem(dim1, ns::isNullOrBlank(policyDim2) && !ns::isNullOrBlank(policyDim1), joinPerBrand);
    addCellItem(dim1, 0);

    if (!ns::isNullOrBlank(policyDim2)) {
        auto dim2 = EditTableViewItem::initWithColumnName("dim2", record);
        dim2->setIsRequiredField(true);
        dim2->setOrder(3);
        prepareTableViewItem(dim2, true, joinPerBrand);
        addCellItem(dim2, 0);
    }

    addCellItem(buildValueItem(), 0);
}

// The period is one field on the form but two dates on the record. Its item is therefore created
// without a model, and applyPeriodFromDate writes the dates to the record.
ItemPtr DiscPolicyDataEditViewController::buildPeriodItem() {
    auto item = EditTableViewItem::initWithColumnName(kPeriodColumn);
    item->setItemType(kListOnScreenItemType);
    item->setTitle("labelSelectedPeriod");
    item->setIsRequiredField(true);
    item->setLeftImageName("dateImageView", kImageGroupGlobal);
    item->setOrder(1);

    m_periodScreen = FilterViewController::newFromXib<FilterViewController>();
    if (m_periodScreen) {
        FilterArray periods;
        for (const auto& period : SelectPeriodObject::getPeriodsPickerArrayForGroup(kValidityPeriodGroup))
            periods.push_back(period);
        // The custom period is added last on purpose: the preselection below takes periods.back()
        // to mean this object.
        auto custom = SelectPeriodObject::getPeriodPickerObjectForType(kCustomPeriodCode);
        periods.push_back(custom);
        m_periodScreen->enablePeriodsFilterAtSection(0, periods, false);
        m_periodScreen->setEnableListMode(true);
        m_periodScreen->setBackButtonTitle(editViewControllerTitle());
        m_periodScreen->setMainTitle(item->title());
        m_periodScreen->addDelegate(self());
        const ns::Value from = m_discPolicyData->fdateactive();
        const ns::Value to = m_discPolicyData->tdateactive();
        // A stored period is shown only when both ends are dates; with one end missing the field
        // starts empty. The dates go into the shared custom object first, so that selecting it on
        // the period screen shows the stored range.
        if (from.isDate() && to.isDate()) {
            custom->applyCustomValuesFromDate(from.dateValue(), to.dateValue());
            m_periodScreen->applySelectedFilterArray({periods.back()}, 0);
            if (auto text = DateTimeMethods::getPeriodStringFromDate(from.dateValue(), to.dateValue(), false, true)) {
                item->setInitialValue(ns::Value(text->string()));
                item->applyColumnValueWithDisplayValue(ns::Value(text->string()), EditDisplayValue(*text));
            }
        }
        item->setCustomListViewController(m_periodScreen);
    }
    return item;
}

ItemPtr DiscPolicyDataEditViewController::buildValueItem() {
    auto policy = m_discPolicyData->discPolicyModel();
    auto item = EditTableViewItem::initWithColumnName("value", m_discPolicyData);
    item->setItemType(EditTableViewItem::kItemTypeDecimal);
    item->setIsRequiredField(true);
    item->setOrder(4);
    // The policy decides whether the number is a percentage or a price, and with it the caption,
    // image and upper limit. Without a policy the price settings apply.
    if (policy && policy->isPercentageType()) {
        item->setTitle("labelPercentage");
        item->setLeftImageName("discValueImageView", AppImageGroups::kTransactions);
        item->setMaxValue(kPercentageMaximum);
    } else {
        item->setTitle("labelPrice");
        item->setLeftImageName("lineValueImageView", AppImageGroups::kTransactions);
        item->setMaxValue(kAmountMaximum);
    }
    return item;
}

// Folds the stored rows into one record for the form. Rows (B1, I1) and (B1, I2) become dim1 B1
// and dim2 [I1, I2]; rows without a second dimension have their dim1 codes gathered instead. The
// first row decides which case applies and supplies the shared dimension, the period and the
// value.
void DiscPolicyDataEditViewController::createDiscPolicyDataFromDiscPolicyDataMultiSelectionArray() {
    if (m_multiSelection.empty()) return;
    const auto& first = m_multiSelection.front();
    auto copy = std::make_shared<DiscPolicyData>();
    copy->copyFromModel(first.get(), {}, true);
    std::vector<std::string> values;
    if (ns::isNullOrBlank(first->dim2())) {
        for (const auto& row : m_multiSelection) values.push_back(textOf(row->dim1()));
        copy->setDim1(codesValue(values));
        copy->setDim2(ns::Value());
    } else {
        copy->setDim1(first->dim1());
        for (const auto& row : m_multiSelection) values.push_back(textOf(row->dim2()));
        copy->setDim2(codesValue(values));
    }
    // From here on the form edits a copy. The stored rows in m_multiSelection keep their own
    // codes, which createDiscPolicyDataForDimCodesArray needs for matching.
    m_discPolicyData = copy;
}

// Sets up a dimension's item from its policy keyword: the source of its list, its caption and its
// image. Items of other columns are left alone. Both early returns after hiding an item skip the
// caption and image.
void DiscPolicyDataEditViewController::prepareTableViewItem(const ItemPtr& item, bool allowMultipleSelection,
                                                            bool shouldJoinItemcategoryPerBrand) {
    if (!item) return;
    const std::string& column = item->columnName();
    if (column != "dim1" && column != "dim2") return;
    const std::string keyword = keywordForColumn(column);
    // A store is shown for display only, so it gets no list screen even when several values would
    // be allowed.
    if (allowMultipleSelection && keyword != "STORE") item->setItemType(kListOnScreenItemType);
    // Several chosen codes stay a list of codes, never one joined text.
    item->setListValueIsArray(allowMultipleSelection);
    if (keyword.empty()) {
        item->setIsHidden(true);
        return;
    }

    std::string title;
    std::string image;
    std::int64_t imageGroup = AppImageGroups::kStore;
    if (keyword == "STORE") {
        // A code already on the record is kept. Otherwise the user's current store is written to
        // the item, since the field is display only and the user could not fill it. A store that
        // is not in the cache is shown by its code.
        const std::string code = textOf(item->getColumnValue());
        if (!code.empty()) {
            auto store = Store::getCachedStore(code);
            item->applyDisplayValue(EditDisplayValue(store ? textOf(store->descr()) : code));
        } else {
            const std::string current = Globals::sharedSingletonInstance()->storeCode().value_or(std::string());
            auto store = Store::getCachedStore(current);
            item->applyColumnValueWithDisplayValue(ns::Value(current),
                                                   EditDisplayValue(store ? textOf(store->descr()) : current));
            // The prefilled store counts as a change, so Save becomes available without further
            // input.
            setIsUpdateActionEnabled(true);
        }
        item->setIsDisplayOnly(true);
        title = "labelStore";
        image = "preferredStoreImageView";
        imageGroup = AppImageGroups::kCustomer;
    } else if (keyword == "BRAND") {
        ns::Array brands;
        for (const auto& brand : Brand::fetchBrands()) brands.push_back(ns::Value(brand));
        item->applyListArray(brands, &Brand::staticOrmClass(), "", "", allowMultipleSelection);
        title = "labelBrand";
        image = "transactionsBrand";
        imageGroup = AppImageGroups::kTransactions;
    } else if (keyword == "ITEM") {
        // Phones have no item search of their own for a form: the item then has no list screen.
        if (!GlobalMethods::isIphoneDevice()) {
            auto search = ZOVViewController::newFromXib<ItemSearchViewController>();
            if (search) {
                search->setOpenedInEditViewController(true);
                search->setSearchItemDelegate(self());
                m_itemSearch = search;
                item->setCustomListViewController(search);
            }
        }
        // On a new record the second dimension's item search stays closed until a first dimension
        // has been accepted; editDelegateValueShouldApplyValue then enables it.
        if (m_discPolicyData->isNew() && column == "dim2") item->setIsDisabled(true);
        const std::vector<std::string> codes = codesOf(item->getColumnValue());
        if (!m_discPolicyData->isNew() && !codes.empty()) {
            // The record holds codes only, so the items are fetched for their descriptions, which
            // are shown one per line. The same items are handed to the search, where there is one,
            // so that it opens with the current choice selected.
            const auto items = Item::fetchItemsForCodesArray(codes);
            std::vector<std::string> descriptions;
            for (const auto& chosen : items) descriptions.push_back(textOf(chosen->descr()));
            item->applyDisplayValue(EditDisplayValue(ns::joined(descriptions, ",\n")));
            if (auto search = itemSearchViewController()) search->setSelectedItemsMutableArray(items);
        }
        title = "labelItem";
        image = "itemImageView";
    } else if (keyword.size() == 4 && keyword.rfind("CAT", 0) == 0 && keyword[3] >= '1' && keyword[3] <= '4') {
        // "CAT3" gives group 3, column "cat3" and the image at index 2. The condition above admits
        // only CAT1 to CAT4, which keeps that index within the four images; "CAT5" or "CAT12"
        // falls through to the last branch and is hidden.
        const int group = keyword[3] - '0';
        const std::string catColumn = "cat" + std::string(1, keyword[3]);
        // The per-brand list is queried here and passed as ready rows, while the plain list is
        // given as a class with a condition. Both are limited to active categories of the group.
        if (shouldJoinItemcategoryPerBrand) {
            item->applyListArray(categoriesPerBrand(group), &Itemcategory::staticOrmClass(), "", "",
                                 allowMultipleSelection);
        } else {
            item->applyListSelectClass(
                &Itemcategory::staticOrmClass(),
                "itemcategory.groups = " + std::to_string(group) + " and itemcategory.active = 1 ", "", "",
                allowMultipleSelection);
        }
        title = TableLabelCol::getCachedDescrForTable("item", catColumn).value_or(catColumn);
        image = kCategoryImages[group - 1];
    } else {
        const DimensionLook* look = nullptr;
        for (const auto& candidate : kCustomerDimensions)
            if (keyword == candidate.keyword) look = &candidate;
        const ns::Class* listClass = look ? ns::Class::named(look->listClass) : nullptr;
        // An unknown keyword and a list class that cannot be found end the same way: the field is
        // hidden and the form stays usable.
        if (!look || !listClass) {
            item->setIsHidden(true);
            return;
        }
        item->applyListSelectClass(listClass, "", "", "", allowMultipleSelection);
        title =
            TableLabelCol::getTranslationKeyForTable("customer", look->customerColumn).value_or(look->customerColumn);
        image = look->image;
        imageGroup = look->imageGroup;
    }
    item->setTitle(title);
    item->setLeftImageName(image, imageGroup);
}

// Both ways of choosing a period end here. A missing end is stored as null, the visible text is
// rebuilt from the dates, and Save is enabled. The item holds only this text; the record holds the
// dates.
void DiscPolicyDataEditViewController::applyPeriodFromDate(const std::optional<ns::Date>& from,
                                                           const std::optional<ns::Date>& to) {
    if (!m_discPolicyData) return;
    m_discPolicyData->setFdateactive(from ? ns::Value(*from) : ns::Value());
    m_discPolicyData->setTdateactive(to ? ns::Value(*to) : ns::Value());
    setIsUpdateActionEnabled(true);
    if (auto item = getItemForColumn(kPeriodColumn)) {
        auto text = DateTimeMethods::getPeriodStringFromDate(from, to, false, true);
        item->applyColumnValueWithDisplayValue(text ? ns::Value(text->string()) : ns::Value(),
                                               text ? EditDisplayValue(*text) : EditDisplayValue());
        item->refreshView();
    }
}

// ---- Saving ----

std::optional<std::vector<ModelPtr>> DiscPolicyDataEditViewController::getModelsShouldBeUpdated() {
    // Returning no value stops the save, as happens without a record, with a required field
    // missing or with an overlap. These checks run before the update list is built, so a refused
    // save leaves the rows as they were.
    if (!m_discPolicyData) return std::nullopt;
    if (!checkRequiredFieldsForModel(m_discPolicyData, true)) return std::nullopt;
    // The check receives the working copy with all its chosen codes, and a non-empty description
    // means that existing data overlaps. The alert names that data and the save ends there.
    const std::optional<std::string> overlap =
        DiscPolicyData::checkForExistingDataFromAndReturnDescription(m_discPolicyData.get());
    if (overlap && !overlap->empty()) {
        const std::string message = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(
                                        "alertMessageDiscPolicyDataForExistingData") +
                                    " " + *overlap;
        AlertControllerMethods::showAlert(kOverlapAlertKind, "alertTitleDiscPolicyData", message,
                                          kOverlapAlertDefaultAction, self(), {}, nullptr, 0);
        return std::nullopt;
    }
    // A second dimension with codes takes precedence, because the first then holds one shared
    // value. With dim1 B1 and dim2 [I1, I2] the rows are made per item; only with dim2 empty are
    // they made per dim1 code.
    const std::vector<std::string> dim1 = codesOf(m_discPolicyData->dim1());
    const std::vector<std::string> dim2 = codesOf(m_discPolicyData->dim2());
    if (!dim2.empty())
        createDiscPolicyDataForDimCodesArray(dim2, "dim2");
    else if (!dim1.empty())
        createDiscPolicyDataForDimCodesArray(dim1, "dim1");
    return EditTableViewController::getModelsShouldBeUpdated();
}

// Matches the chosen codes against the stored rows along one dimension. With A and B stored and B
// and C chosen, B's row is kept, C gets a new row and A's row is cancelled. The update list
// receives them in that order.
void DiscPolicyDataEditViewController::createDiscPolicyDataForDimCodesArray(const std::vector<std::string>& codes,
                                                                            const std::string& dim) {
    const auto& record = m_discPolicyData;
    if (!record) return;
    auto& updates = updateModelsMutableArray();
    // Emptied first, so that saving again does not pile new rows on top of those from an earlier
    // attempt.
    updates.clear();
    std::vector<std::shared_ptr<DiscPolicyData>> chosen;  // the update list, typed
    // Matching does not shrink this copy. Its size still equals the number of stored rows when the
    // batch is chosen below, and the kept rows are removed from it only later.
    Rows remaining = m_multiSelection;
    std::vector<std::string> toCreate = codes;

    // Stored rows whose value is still chosen stay (each stored row at most once).
    for (const std::string& code : codes) {
        for (const auto& row : remaining) {
            // Guards against a code that appears twice: one stored row answers one occurrence, and
            // the other stays in toCreate and gets a new row.
            if (std::find(chosen.begin(), chosen.end(), row) != chosen.end()) continue;
            if (textOf(dimValue(*row, dim)) != code) continue;
            chosen.push_back(row);
            if (auto at = std::find(toCreate.begin(), toCreate.end(), code); at != toCreate.end()) toCreate.erase(at);
            break;
        }
    }

    // The batch the rows belong to.
    bool batchToOpen = false;
    ns::Value batchMap;
    ns::Value batchPda;
    std::optional<std::int64_t> maxLine;
    // Exactly one stored row lies behind the form. The batch is only noted here, because its key
    // comes from the first new row; when no code is new, none is opened.
    if (remaining.size() == 1) {
        batchToOpen = true;
    } else if (discountpolicyrows::hasBatch(*record)) {
        batchMap = record->batch_map();
        batchPda = record->batch_pda();
        maxLine = DiscPolicyData::fetchMaxLineOfDiscPolicyDataWithBatch_pda(textOf(batchPda), batchMap.integerValue());
    } else if (toCreate.size() >= 2) {
        batchMap = record->map();
        batchPda = ns::Value(Globals::sharedSingletonInstance()->pda());
    }

    std::int64_t k = 0;
    for (const std::string& code : toCreate) {
        auto row = std::make_shared<DiscPolicyData>();
        row->initWithDefaultValues();
        row->setMap(ns::Value(GlobalMethods::keydate()));
        row->setPda(ns::Value(Globals::sharedSingletonInstance()->pda()));
        row->setStore(record->store());
        row->setCode(record->code());
        // Either dimension may hold an array on the working copy, but a row stores one code. The
        // dimension being unfolded is overwritten with its own code further down; the other keeps
        // this shared value.
        row->setDim1(singleCode(record->dim1()));
        row->setDim2(singleCode(record->dim2()));
        row->setFdateactive(record->fdateactive());
        row->setTdateactive(record->tdateactive());
        row->setValue(record->value());
        row->setIscancelrow(record->iscancelrow());
        row->setCurdate(ns::Value(ns::Date::now()));
        row->setLine(ns::Value(k));
        if (batchToOpen) {
            batchToOpen = false;
            batchMap = row->map();
            batchPda = row->pda();
            if (!chosen.empty()) {
                chosen.front()->setBatch_map(batchMap);
                chosen.front()->setBatch_pda(batchPda);
                chosen.front()->setLine(ns::Value(k + 1));
                chosen.front()->prepareUpdate();
                ++k;
            }
        }
        row->setBatch_map(batchMap);
        row->setBatch_pda(batchPda);
        setDimValue(*row, dim, ns::Value(code));
        // Must follow the two batch setters, because the test reads the key just set on the row.
        // Without a batch the line assigned earlier stands.
        if (discountpolicyrows::hasBatch(*row)) row->setLine(ns::Value(maxLine ? *maxLine + k + 1 : k + 1));
        chosen.push_back(row);
        ++k;
    }

    // Every row takes the form's period and value.
    for (const auto& row : chosen) {
        // Kept rows that already agree with the form are not prepared for an update. The form's
        // values came from the first stored row, so rows of a batch that differed from it are
        // brought into line on saving, even if the user changed nothing.
        if (EditTableViewItem::isValueEqualWithValue(row->value(), record->value()) &&
            EditTableViewItem::isValueEqualWithValue(row->fdateactive(), record->fdateactive()) &&
            EditTableViewItem::isValueEqualWithValue(row->tdateactive(), record->tdateactive()))
            continue;
        row->setValue(record->value());
        row->setFdateactive(record->fdateactive());
        row->setTdateactive(record->tdateactive());
        if (!row->isNew()) row->prepareUpdate();
    }
    // After this, only stored rows whose code was dropped are left to be cancelled.
    for (const auto& row : chosen)
        remaining.erase(std::remove(remaining.begin(), remaining.end(), row), remaining.end());

    // A batch of one is no batch.
    if (chosen.size() == 1 && discountpolicyrows::hasBatch(*chosen.front())) {
        // Counted before the cancelled rows are appended. If a batch of A and B is reduced to A, A
        // leaves the batch and B follows as a cancelled row. The same applies when a single stored
        // value is replaced by one new value.
        if (!chosen.front()->isNew()) chosen.front()->prepareUpdate();
        chosen.front()->setBatch_map(ns::Value());
        chosen.front()->setBatch_pda(ns::Value());
    }

    // Values no longer chosen are cancelled.
    for (const auto& row : remaining) {
        // Dropped rows are marked as cancelled and sent with the update; they are not removed from
        // storage here.
        row->prepareUpdate();
        row->setIscancelrow(ns::Value(1));
        chosen.push_back(row);
    }
    for (const auto& row : chosen) addUpdateModel(row);
}

bool DiscPolicyDataEditViewController::shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) {
    // A new record on a form with an item search starts its update without asking the base class;
    // other cases keep the base decision.
    if (model && model->isNew() && itemSearchViewController()) return true;
    return EditTableViewController::shouldBeginUpdateForModel(model, isDetailModel);
}

// ---- Values of the items ----

bool DiscPolicyDataEditViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                         const ns::Value& displayValue,
                                                                         const std::string& column,
                                                                         const std::shared_ptr<ns::Object>& model,
                                                                         const ItemPtr& item) {
    // The base class decides first, so a rejected first value leaves the second dimension
    // disabled. The item is enabled once and then left alone.
    const bool accepted =
        EditTableViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, model, item);
    if (accepted && column == "dim1") {
        if (auto second = getItemForColumn("dim2"); second && second->isDisabled()) {
            second->enable(true);
            second->refreshView();
        }
    }
    return accepted;
}

bool DiscPolicyDataEditViewController::editTableViewCellEditViewShouldPresentViewController(
    EditTableViewCell&, ui::View*, const std::shared_ptr<ui::ViewController>& screen, const ItemPtr& item) {
    // Steps in only when the item search is about to open for the second dimension and the first
    // is a brand or a category. Other screens and combinations open unchanged.
    auto search = std::dynamic_pointer_cast<ItemSearchViewController>(screen);
    if (!search || !item || item->columnName() != "dim2" || keywordForColumn("dim2") != "ITEM") return true;
    auto first = getItemForColumn("dim1");
    const std::string firstKeyword = keywordForColumn("dim1");
    const bool byCategory = firstKeyword.find("CAT") != std::string::npos;
    if (firstKeyword != "BRAND" && !byCategory) return true;
    // Without a first value there is nothing to narrow the search by, so the screen is not
    // presented.
    if (!first || ns::isNullOrBlank(first->getColumnValue())) return false;
    const std::vector<std::string> codes = codesOf(first->getColumnValue());
    // The first dimension becomes a fixed criterion that the user cannot edit in the search, so
    // the items offered belong to the brand or category already chosen.
    search->updateNotEditableCriteriaForColumnWithValueObject(byCategory ? "itemtype" : "brand",
                                                              ns::Value(codes.front()));
    return true;
}

// ---- The item search ----

void DiscPolicyDataEditViewController::itemSearchViewControllerDidCloseSearchWithSelectedItems(
    ItemSearchViewController& search, const std::vector<std::shared_ptr<Item>>& items) {
    // The search is closed only when it is the top screen and something was chosen. An empty
    // choice still clears the field below but leaves the navigation as it is.
    if (auto navigation = navigationController(); navigation && !items.empty()) {
        if (navigation->topViewController().get() == &search) navigation->popViewControllerAnimated(true);
    }
    auto target = getItemForColumn(keywordForColumn("dim1") == "ITEM" ? "dim1" : "dim2");
    if (!target) return;
    if (items.empty()) {
        target->applyColumnValueWithDisplayValue(ns::Value(), EditDisplayValue());
    } else {
        std::vector<std::string> codes;
        std::vector<std::string> descriptions;
        for (const auto& chosen : items) {
            codes.push_back(textOf(chosen->code()));
            descriptions.push_back(textOf(chosen->descr()));
        }
        // Codes are stored as an array even for a single item, while the descriptions are for
        // display only. Saving later turns each code into its own row.
        target->applyColumnValueWithDisplayValue(codesValue(codes), EditDisplayValue(ns::joined(descriptions, ",\n")));
    }
    setIsUpdateActionEnabled(true);
    refreshEditView();
}

// ---- The period screen ----

void DiscPolicyDataEditViewController::filterViewControllerDidSelectFilterObject(
    FilterViewController&, const ModelDataPickerObject::Ptr& value, std::uint64_t) {
    auto period = std::dynamic_pointer_cast<SelectPeriodObject>(value);
    // A custom period has no final dates at the moment it is picked, so it is left to
    // filterViewControllerDidApplyFilterDictionary. Ready-made periods are applied at once and the
    // period screen closes.
    if (!period || period->isCustomPeriod()) return;
    applyPeriodFromDate(period->fromDate(), period->toDate());
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool DiscPolicyDataEditViewController::filterViewControllerShouldApplySelectedValues(FilterViewController&,
                                                                                     const std::vector<ns::Date>&,
                                                                                     const ModelDataPickerObject::Ptr&,
                                                                                     std::uint64_t) {
    return true;
}

void DiscPolicyDataEditViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                                    const FilterDictionary& current,
                                                                                    const FilterDictionary&) {
    // Section 0 is where buildPeriodItem placed the periods. An absent or empty section leaves the
    // record's dates unchanged, and so does a selection that is not a period.
    auto first = current.find(0);
    if (current.empty() || first == current.end() || first->second.empty()) return;
    auto period = std::dynamic_pointer_cast<SelectPeriodObject>(first->second.front());
    if (period) applyPeriodFromDate(period->fromDate(), period->toDate());
}
