// Item: one sellable article (table "item", key "code"), with its descriptions per language (ItemLangDescr, table
// "item_lang_descr"). Items are reference data from the server: the device only reads them, so neither class has a
// change log.
//
//     std::shared_ptr<Item> item = Item::initWithItem("A100");          // null when the row is missing
//     std::string text = item->descrForDocument(documentType.get()).value_or("");
//     auto lines = Item::fetchItemsForDt(header.get());                 // the items of a document's lines
//     std::shared_ptr<ItemBalanceInventory> stock = item->itemBalanceInventoryObject();
//
// Besides its columns a record fills a few companions once, on first read, and keeps them: its item type, its stock
// balance in the current store, its sales totals of the last three months and its picture. The picture is
// downloaded from the synchronisation server on the download queue of the core globals and kept in memory only;
// until it arrives (and when it never does) the placeholder picture is answered. Every value reaches SQL as a
// bound value.
//
// Threads: a record belongs to one thread at a time, except its picture, which the download sets from the download
// queue (itemDidLoadedImage: is called on that queue's thread). The class operations may be called from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

namespace ui {
class Image;
}

class Item;
class Itemtype;
class ItemBalanceInventory;

// The item's picture arrived (called on the download queue's thread). Optional.
class itemModelDelegate {
public:
    virtual ~itemModelDelegate() = default;
    virtual void itemDidLoadedImage(Item& /*item*/) {}
};

#define ITEM_COLUMNS(X)                                    \
    X(code, setCode, NSString)                             \
    X(descr, setDescr, NSString)                           \
    X(vatcat, setVatcat, NSNumber)                         \
    X(itemtype, setItemtype, NSString)                     \
    X(relitem, setRelitem, NSString)                       \
    X(measure, setMeasure, NSString)                       \
    X(brand, setBrand, NSString)                           \
    X(cat1, setCat1, NSString)                             \
    X(cat2, setCat2, NSString)                             \
    X(cat3, setCat3, NSString)                             \
    X(cat4, setCat4, NSString)                             \
    X(currency, setCurrency, NSString)                     \
    X(price1, setPrice1, NSNumber)                         \
    X(price2, setPrice2, NSNumber)                         \
    X(price3, setPrice3, NSNumber)                         \
    X(forolcode, setForolcode, NSString)                   \
    X(insdate, setInsdate, NSDate)                         \
    X(curdate, setCurdate, NSDate)                         \
    X(active, setActive, NSNumber)                         \
    X(placement, setPlacement, NSString)                   \
    X(ordering, setOrdering, NSNumber)                     \
    X(lifecycle, setLifecycle, NSNumber)                   \
    X(global, setGlobal, NSNumber)                         \
    X(availability_group, setAvailability_group, NSString) \
    X(descr2, setDescr2, NSString)                         \
    X(has_photo, setHas_photo, NSNumber)                   \
    X(dbupddate, setDbupddate, NSDate)                     \
    X(priceFromPriceList, setPriceFromPriceList, NSNumber) \
    X(qty, setQty, NSNumber)                               \
    X(itemBatchNumber, setItemBatchNumber, NSString)       \
    X(itemBatchExpiredDate, setItemBatchExpiredDate, NSDate)

#define ITEM_LANG_DESCR_COLUMNS(X)     \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)

class Item : public NEBOrmModel {
    NEB_RECORD(Item, NEBOrmModel, ITEM_COLUMNS)

    using Items = std::vector<std::shared_ptr<Item>>;

    // The placeholder picture: this name in image group 97 ("PR") of the selected skin.
    static constexpr const char* kPlaceholderImageName = "no_image_product";
    static constexpr int kPlaceholderImageGroup = 97;

    // The stored item of the code; null when the row is missing (nothing raises).
    static std::shared_ptr<Item> initWithItem(const std::string& code);

    // The items of the codes with their descriptions in the selected language, ordered by code. Raises the
    // connection's exceptions.
    static Items fetchItemsForCodesArray(const std::vector<std::string>& codes);
    // The items of the lines of a document header (a Dt record, or a DtTemp one: then the temporary lines); nullopt
    // for no header. Raises the connection's exceptions.
    static std::optional<Items> fetchItemsForDt(const NEBOrmModel* header);
    // The items of a pre-order's lines, each with the line quantity in qty, in line order then by code; nullopt
    // for a null id. Raises the connection's exceptions.
    static std::optional<Items> fetchPreorderItemsForPrid(const ns::Value& prid);

    // The description to show on a document type (a Document record, read by its view_item_descr): 1, none or no
    // document: descr; 2: descr2; 3: descr2 unless blank, else descr; "" for a blank choice; nullopt for any other
    // value.
    std::optional<std::string> descrForDocument(const NEBOrmModel* documentType) const;

    // The item type record (from the item type cache), kept once found; null while itemtype is empty or unknown.
    std::shared_ptr<Itemtype> itemtypeModel();
    void setItemtypeModel(std::shared_ptr<Itemtype> itemtype) { m_itemtypeModel = std::move(itemtype); }
    // The stock balance of the item in the current store: the stored row, else a zero balance of this item; kept.
    // Null while code is empty.
    std::shared_ptr<ItemBalanceInventory> itemBalanceInventoryObject();
    void setItemBalanceInventoryObject(std::shared_ptr<ItemBalanceInventory> balance) {
        m_itemBalanceInventoryObject = std::move(balance);
    }
    // The sales totals of the last three months (an object of the sales-document part, with the keys "item" and
    // "store"), from the document-records neighbour, else a new empty totals object of this item and the current
    // store; kept. Null while code is empty or when the neighbour makes no totals objects.
    std::shared_ptr<ns::Object> itemBalanceSalesTotalObject();
    void setItemBalanceSalesTotalObject(std::shared_ptr<ns::Object> totals) {
        m_itemBalanceSalesTotalObject = std::move(totals);
    }

    // The picture: the kept one; else the placeholder is kept and answered, and (code set, synchronisation server
    // reachable, an address known) one download is queued that replaces it and tells the delegate. Never null
    // while the skin has the placeholder.
    std::shared_ptr<ui::Image> itemImage();
    void setItemImage(std::shared_ptr<ui::Image> image);
    // The download address: server, "/photo/items/", code, "@2x" / "@3x" by screen scale, ".png", percent-encoded
    // for a URL fragment; "" for an empty server address.
    static std::string imageDownloadAddress(const std::string& server, const std::string& code, double scale);

    // Held weakly.
    std::shared_ptr<itemModelDelegate> itemObjectDelegate() const { return m_itemObjectDelegate.lock(); }
    void setItemObjectDelegate(const std::shared_ptr<itemModelDelegate>& delegate) { m_itemObjectDelegate = delegate; }

    // Whether a document header is a temporary one, whose lines are in pt_temp: a DtTemp record, one of a class
    // descending from it, or any record of the dt_temp table.
    static bool isTemporaryDocumentHeader(const NEBOrmModel& header);

    // Equal to another Item (or a record of a subclass) with an equal code.
    bool isEqual(const ns::Object& other) const override;

private:
    std::shared_ptr<Itemtype> m_itemtypeModel;
    std::shared_ptr<ItemBalanceInventory> m_itemBalanceInventoryObject;
    std::shared_ptr<ns::Object> m_itemBalanceSalesTotalObject;
    mutable std::mutex m_imageMutex;  // the download sets the picture from its queue
    std::shared_ptr<ui::Image> m_itemImage;
    bool m_itemImageAsked{false};  // the picture was worked out once (a placeholder missing from the skin too)
    std::weak_ptr<itemModelDelegate> m_itemObjectDelegate;
};

class ItemLangDescr : public NEBOrmModel {
    NEB_RECORD(ItemLangDescr, NEBOrmModel, ITEM_LANG_DESCR_COLUMNS)
};
