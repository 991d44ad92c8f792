// PrItem: a recommendable product of the personal-recommendation catalogue (table "pr_item", key "item", default
// data source), with PrItemLangDescr, its texts per language, and PrItemModelDelegate, told when a product's photo
// has arrived. Reference data from the server; the device only sets is_download once it has stored the photo.
//
//     auto products = PrItem::getCachedPrItemsWithCodes({"P1", "P2"});     // cached first, then the database
//     std::shared_ptr<PrItem> product = PrItem::getCachedPrItemForCode("P1");
//     product->setPrItemObjectDelegate(cell);                               // after each lookup
//     std::shared_ptr<ui::Image> photo = product->prItemImage();            // placeholder while downloading
//
// Photos live in "prItemsPhotos/<item>.png" under the library folder. A product whose code could name a file
// outside that folder has no photo file (the placeholder is shown and nothing is downloaded), and only http and
// https addresses are downloaded. Downloads run on the download queue of the core globals, one at a time; the
// delegate is told on that queue's thread.
// Threads: a record belongs to one thread at a time, except its photo, which the download sets from its queue; the
// class operations may be called from any thread (the class cache is used under its lock).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

namespace ui {
class Image;
}
class PrItem;

class PrItemModelDelegate {
public:
    virtual ~PrItemModelDelegate() = default;
    // The product's photo has arrived (called on the download queue's thread).
    virtual void prItemDidLoadedImage(PrItem& /*item*/) {}
};

#define PR_ITEM_COLUMNS(X)                       \
    X(item, setItem, NSString)                   \
    X(descr, setDescr, NSString)                 \
    X(full_descr, setFull_descr, NSString)       \
    X(pr_collection, setPr_collection, NSString) \
    X(used_daily, setUsed_daily, NSNumber)       \
    X(active, setActive, NSNumber)               \
    X(photo_path, setPhoto_path, NSString)       \
    X(is_download, setIs_download, NSNumber)

class PrItem : public NEBOrmModel {
    NEB_RECORD(PrItem, NEBOrmModel, PR_ITEM_COLUMNS)

    using Items = std::vector<std::shared_ptr<PrItem>>;

    static constexpr const char* kPhotoFolder = "prItemsPhotos";
    static constexpr const char* kPlaceholderImage = "no_image_product";
    static constexpr int kPlaceholderImageGroup = 97;

    // Active products in the selected language (no codes: all of them), unordered. Raise the connection's
    // exceptions.
    static Items fetchAllActivePrItems();
    static Items fetchActivePrItemsForCodes(const std::optional<std::vector<std::string>>& codes);
    static Items fetchActivePrItemsForCodes(const std::optional<std::vector<std::string>>& codes,
                                            const std::string& language);
    // The same keyed by item code.
    static std::map<std::string, std::shared_ptr<PrItem>> fetchActivePrItemsDict(
        const std::optional<std::vector<std::string>>& codes, const std::string& language);

    // The product from the class cache, loaded and kept on a miss; null for a blank or unknown code. The answer is
    // the caller's own copy, without a delegate.
    static std::shared_ptr<PrItem> getCachedPrItemForCode(const std::string& code);
    // The descr of the cached product; "" when there is none.
    static std::string getCachedPrItemTitleForCode(const std::string& code);
    // nullopt for an empty list. The cached products in the order of the codes, then the active products read for
    // the missing codes in database order (kept in the cache by a background task); codes of inactive or unknown
    // products are left out.
    static std::optional<Items> getCachedPrItemsWithCodes(const std::vector<std::string>& codes);
    // Keeps every active product in the class cache.
    static void cacheAllActivePrItems();
    // Keeps the products in the class cache under their item codes.
    static void cachePrItems(const Items& items);
    // The product loaded by code; null when no row has it.
    static std::shared_ptr<PrItem> initWithPrItem(const std::string& code);

    // The photo file's path relative to the library folder; nullopt for a code that cannot name a file in the
    // photos folder (empty, ".", "..", or holding a path separator).
    static std::optional<std::string> photoFilePath(const std::string& code);
    // Whether the photo address may be downloaded: an http or https address with a host.
    static bool isDownloadableAddress(const std::string& address);

    // The product's photo: see the file comment. Once set it stays (the placeholder included) until a download
    // replaces it; a failed download leaves the placeholder and is_download as they are.
    std::shared_ptr<ui::Image> prItemImage();
    void setPrItemImage(std::shared_ptr<ui::Image> image);
    std::shared_ptr<PrItemModelDelegate> prItemObjectDelegate() const;
    void setPrItemObjectDelegate(const std::shared_ptr<PrItemModelDelegate>& delegate);

private:
    mutable std::mutex m_imageMutex;  // the download sets the image from its queue
    std::shared_ptr<ui::Image> m_prItemImage;
    std::weak_ptr<PrItemModelDelegate> m_delegate;
};

#define PR_ITEM_LANG_DESCR_COLUMNS(X)  \
    X(code, setCode, NSString)         \
    X(language, setLanguage, NSString) \
    X(descr, setDescr, NSString)       \
    X(full_descr, setFull_descr, NSString)

class PrItemLangDescr : public NEBOrmModel {
    NEB_RECORD(PrItemLangDescr, NEBOrmModel, PR_ITEM_LANG_DESCR_COLUMNS)
};
