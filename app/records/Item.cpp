#include "records/Item.h"

#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/OperationQueue.h"
#include "ns/Strings.h"
#include "ns/URL.h"
#include "ns/URLSession.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"
#include "records/ItemBalanceInventory.h"
#include "records/Itemtype.h"
#include "records/RecordValues.h"
#include "ui/Image.h"

NEB_RECORD_DEFINE(Item, [](NEBOrmClass& c) {
    c.setTable("item")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setLangDescrModelClass("ItemLangDescr")
        .setColumnsThatExistInModelButNotInDatabase(
            {"itemtypeModel", "itemBalanceInventoryObject", "itemBalanceSalesTotalObject", "priceFromPriceList", "qty",
             "itemImage", "itemObjectDelegate", "itemBatchNumber", "itemBatchExpiredDate"});
})
NEB_RECORD_DEFINE(ItemLangDescr, [](NEBOrmClass& c) {
    c.setTable("item_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

namespace {

// The view_item_descr choices of a document type.
constexpr std::int64_t kDescrFirst = 1;
constexpr std::int64_t kDescrSecond = 2;
constexpr std::int64_t kDescrSecondElseFirst = 3;

}  // namespace

std::shared_ptr<Item> Item::initWithItem(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Item>([&](Item& item) { item.setCode(code); });
}

Item::Items Item::fetchItemsForCodesArray(const std::vector<std::string>& codes) {
    if (codes.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("item.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    select->orderBy("item.code");
    return select->query<Item>();
}

std::optional<Item::Items> Item::fetchItemsForDt(const NEBOrmModel* header) {
    if (!header) return std::nullopt;
    const std::string lines = isTemporaryDocumentHeader(*header) ? "pt_temp" : "pt";
    const std::string sql =
        "select * \nfrom item \nwhere code in (select item from " + lines + " where map = ? and pda = ?)  ";
    Items items;
    for (const ns::Value& row :
         NEBDbConnection::classQuery(sql, ns::Array{header->valueForKey("map"), header->valueForKey("pda")},
                                     &staticOrmClass(), nullptr)
             .array())
        if (auto item = row.objectAs<Item>()) items.push_back(std::move(item));
    return items;
}

std::optional<Item::Items> Item::fetchPreorderItemsForPrid(const ns::Value& prid) {
    if (prid.isNull()) return std::nullopt;
    static constexpr const char* kSql =
        "select item.*,preorderpt.qty as qty \nfrom item \ninner join preorderpt on preorderpt.item = item.code and "
        "preorderpt.prid = ? \norder by preorderpt.line,item.code";
    Items items;
    for (const ns::Value& row : NEBDbConnection::classQuery(kSql, ns::Array{prid}, &staticOrmClass(), nullptr).array())
        if (auto item = row.objectAs<Item>()) items.push_back(std::move(item));
    return items;
}

std::optional<std::string> Item::descrForDocument(const NEBOrmModel* documentType) const {
    const ns::Value choice = documentType ? documentType->valueForKey("view_item_descr") : ns::Value();
    const std::int64_t which = choice.isNull() ? kDescrFirst : choice.integerValue();
    ns::Value chosen;
    if (which == kDescrFirst)
        chosen = descr();
    else if (which == kDescrSecond)
        chosen = descr2();
    else if (which == kDescrSecondElseFirst)
        chosen = ns::isNullOrBlank(descr2()) ? descr() : descr2();
    else
        return std::nullopt;
    return ns::isNullOrBlank(chosen) ? std::string() : textOf(chosen);
}

std::shared_ptr<Itemtype> Item::itemtypeModel() {
    if (!m_itemtypeModel && !itemtype().isNull()) m_itemtypeModel = Itemtype::cachedItemtype(textOf(itemtype()));
    return m_itemtypeModel;
}

std::shared_ptr<ItemBalanceInventory> Item::itemBalanceInventoryObject() {
    if (m_itemBalanceInventoryObject || code().isNull()) return m_itemBalanceInventoryObject;
    std::shared_ptr<ItemBalanceInventory> balance = ItemBalanceInventory::initWithItem(textOf(code()));
    if (!balance) {
        balance = std::make_shared<ItemBalanceInventory>();
        balance->initWithDefaultValues();
        balance->setItem(code());
    }
    m_itemBalanceInventoryObject = std::move(balance);
    return m_itemBalanceInventoryObject;
}

std::shared_ptr<ns::Object> Item::itemBalanceSalesTotalObject() {
    if (m_itemBalanceSalesTotalObject || code().isNull()) return m_itemBalanceSalesTotalObject;
    const std::string item = textOf(code());
    std::shared_ptr<DocumentRecordsService> sales = AppNeighbours::documentRecords();
    std::shared_ptr<ns::Object> totals = sales->fetchItemBalanceSalesTotalForItem(item);
    if (!totals)
        totals = sales->newItemBalanceSalesTotal(item, Globals::sharedSingletonInstance()->storeCode().value_or(""));
    m_itemBalanceSalesTotalObject = std::move(totals);
    return m_itemBalanceSalesTotalObject;
}

void Item::setItemImage(std::shared_ptr<ui::Image> image) {
    std::lock_guard lock(m_imageMutex);
    m_itemImage = std::move(image);
    m_itemImageAsked = true;
}

std::shared_ptr<itemModelDelegate> Item::itemObjectDelegate() const {
    std::lock_guard lock(m_imageMutex);
    return m_itemObjectDelegate.lock();
}

void Item::setItemObjectDelegate(const std::shared_ptr<itemModelDelegate>& delegate) {
    std::lock_guard lock(m_imageMutex);
    m_itemObjectDelegate = delegate;
}

std::string Item::imageDownloadAddress(const std::string& server, const std::string& code, double scale) {
    if (ns::isBlank(server)) return {};
    const char* suffix = scale > 1 && scale == 2 ? "@2x" : scale > 1 && scale == 3 ? "@3x" : "";
    // The code is data: it stays one path segment ("?", "#" and "/" in it are escaped).
    return ns::percentEncode(server + "/photo/items/", ns::URLCharacterSet::Fragment) +
           ns::percentEncode(code + suffix + ".png", ns::URLCharacterSet::PathSegment);
}

std::shared_ptr<ui::Image> Item::itemImage() {
    std::shared_ptr<ui::Image> placeholder;
    {
        std::lock_guard lock(m_imageMutex);
        if (m_itemImage || m_itemImageAsked) return m_itemImage;
        m_itemImage = placeholder = UIImageSkin::imageNamed(kPlaceholderImageName, kPlaceholderImageGroup);
        m_itemImageAsked = true;
    }
    const std::string item = textOf(code());
    if (ns::isBlank(item)) return placeholder;
    const std::shared_ptr<CheckConnection>& check = CheckConnection::sharedCheckConnection();
    if (!check->isConnectionEnabledForSynchroUrl()) return placeholder;
    ns::Error error;
    std::int64_t index = check->getPreferredUrlIndexForType(JSON_URL_SYNCHRO, &error);
    if (!error.isSet() && index == kNoUrlIndex) index = 1;
    const std::string server = AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, index).value_or("");
    if (ns::isBlank(server)) return placeholder;

    std::weak_ptr<Item> weakItem = std::static_pointer_cast<Item>(shared_from_this());
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(
        [weakItem, server, item](ns::Operation&) {
            const std::string address = imageDownloadAddress(server, item, ui::Image::mainScreenScale());
            std::optional<ns::URL> url = ns::URL::fromString(address);
            if (!url) return;
            ns::URLSessionResult result = ns::URLSession::sharedSession()->sendSynchronous(ns::URLRequest(*url));
            if (result.error || result.data.empty()) return;
            std::shared_ptr<ui::Image> image = ui::Image::imageWithData(result.data);
            if (!image) return;
            std::shared_ptr<Item> held = weakItem.lock();
            if (!held) return;  // released before the picture arrived: nothing to update
            held->setItemImage(image);
            if (std::shared_ptr<itemModelDelegate> delegate = held->itemObjectDelegate())
                delegate->itemDidLoadedImage(*held);
        });
    return placeholder;
}

bool Item::isTemporaryDocumentHeader(const NEBOrmModel& header) {
    for (const NEBOrmClass* cls = &header.ormClass(); cls; cls = cls->parentOrmClass())
        if (cls->name() == "DtTemp" || cls->table() == "dt_temp") return true;
    return false;
}

bool Item::isEqual(const ns::Object& other) const {
    if (!other.isKindOfClass(objectClass())) return false;
    const auto* item = dynamic_cast<const Item*>(&other);
    return item && item->code() == code();
}
