/*
 * Reads recommended products, keeps them in the class cache and supplies their photos. prItemImage
 * answers at once with the picture in memory, the file on the device or a placeholder, and when a
 * download is possible it queues one. The queued operation puts the picture into the record, saves
 * the file, tells the delegate, marks the stored row as downloaded and drops the cached copy, in
 * that order. The image and the delegate are shared between the caller and the queue, so both are
 * reached under m_imageMutex.
 */
#include "records/PrItem.h"

#include <algorithm>
#include <cctype>

#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/FileManager.h"
#include "ns/OperationQueue.h"
#include "ns/Strings.h"
#include "ns/URL.h"
#include "ns/URLSession.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordValues.h"
#include "ui/Image.h"

NEB_RECORD_DEFINE(PrItem, [](NEBOrmClass& c) {
    c.setTable("pr_item").setPrimaryKey({"item"}).setAutoIncremented(false).setLangDescrModelClass("PrItemLangDescr");
})
NEB_RECORD_DEFINE(PrItemLangDescr, [](NEBOrmClass& c) {
    c.setTable("pr_item_lang_descr").setPrimaryKey({"code", "language"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

namespace {

std::shared_ptr<ui::Image> placeholder() {
    return UIImageSkin::imageNamed(PrItem::kPlaceholderImage, PrItem::kPlaceholderImageGroup);
}

// Null when the code cannot name a file, there is no library folder or the file does not exist;
// callers choose what to show instead.
std::shared_ptr<ui::Image> imageFromFile(const std::string& code) {
    std::optional<std::string> relative = PrItem::photoFilePath(code);
    std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
    if (!relative || !library) return nullptr;
    const std::string path = *library + "/" + *relative;
    if (!ns::FileManager::defaultManager().fileExists(path)) return nullptr;
    return ui::Image::imageWithContentsOfFile(path);
}

// The getter releases m_imageMutex before the delegate is called, so the delegate may call
// prItemImage() from its callback without deadlock. The call comes on whichever thread runs the
// queued operation.
void tellDelegate(const std::weak_ptr<PrItem>& weakItem) {
    std::shared_ptr<PrItem> held = weakItem.lock();
    if (!held) return;
    if (std::shared_ptr<PrItemModelDelegate> delegate = held->prItemObjectDelegate())
        delegate->prItemDidLoadedImage(*held);
}

}  // namespace

PrItem::Items PrItem::fetchAllActivePrItems() { return fetchActivePrItemsForCodes(std::nullopt); }

PrItem::Items PrItem::fetchActivePrItemsForCodes(const std::optional<std::vector<std::string>>& codes) {
    return fetchActivePrItemsForCodes(codes, textOf(SettingsBundle::languageSelection()));
}

PrItem::Items PrItem::fetchActivePrItemsForCodes(const std::optional<std::vector<std::string>>& codes,
                                                 const std::string& language) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass(), language);
    // nullopt means no filter on codes, which is how fetchAllActivePrItems gets every active
    // product; an empty list still adds the condition.
    if (codes) select->whereOperatorValue("pr_item.item", "IN", ns::Value(ns::Array(codes->begin(), codes->end())));
    select->whereOperatorValue("pr_item.active", "=", ns::Value(1));
    return select->query<PrItem>();
}

std::map<std::string, std::shared_ptr<PrItem>> PrItem::fetchActivePrItemsDict(
    const std::optional<std::vector<std::string>>& codes, const std::string& language) {
    std::map<std::string, std::shared_ptr<PrItem>> out;
    for (auto& item : fetchActivePrItemsForCodes(codes, language)) out[textOf(item->item())] = item;
    return out;
}

std::shared_ptr<PrItem> PrItem::getCachedPrItemForCode(const std::string& code) {
    if (ns::isBlank(code)) return nullptr;
    // The cache answers a private copy, which carries no delegate: a caller sets its own after each lookup.
    return AppRecordCache::lookup<PrItem>(code, [&] { return initWithPrItem(code); });
}

std::string PrItem::getCachedPrItemTitleForCode(const std::string& code) {
    std::shared_ptr<PrItem> item = getCachedPrItemForCode(code);
    return item ? textOf(item->descr()) : std::string();
}

std::optional<PrItem::Items> PrItem::getCachedPrItemsWithCodes(const std::vector<std::string>& codes) {
    if (codes.empty()) return std::nullopt;
    // The first function loads the codes the cache lacks in one query, and the second tells which
    // code each loaded product belongs to. That query takes active products only, unlike
    // getCachedPrItemForCode, which loads by key alone.
    return AppRecordCache::lookupMany<PrItem>(
        codes, [](const std::vector<std::string>& missing) { return fetchActivePrItemsForCodes(missing); },
        [](const PrItem& item) { return textOf(item.item()); });
}

void PrItem::cacheAllActivePrItems() { cachePrItems(fetchAllActivePrItems()); }

void PrItem::cachePrItems(const Items& items) {
    // The item code is the cache key, so a product without one cannot be stored.
    for (const auto& item : items)
        if (item && !textOf(item->item()).empty()) AppRecordCache::store(staticOrmClass(), textOf(item->item()), *item);
}

std::shared_ptr<PrItem> PrItem::initWithPrItem(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<PrItem>([&](PrItem& p) { p.setItem(code); });
}

// The path is relative to the library folder, which imageFromFile puts in front. Code "A1" gives
// kPhotoFolder followed by "/A1.png", while "a/b" gives nullopt.
std::optional<std::string> PrItem::photoFilePath(const std::string& code) {
    // The code comes from the server and names a file: one that could reach another folder names none.
    if (code.empty() || code == "." || code == ".." || code.find('/') != std::string::npos ||
        code.find('\\') != std::string::npos || code.find('\0') != std::string::npos)
        return std::nullopt;
    return std::string(kPhotoFolder) + "/" + code + ".png";
}

bool PrItem::isDownloadableAddress(const std::string& address) {
    std::optional<ns::URL> url = ns::URL::fromString(address);
    if (!url || url->host().empty()) return false;
    std::string scheme = url->scheme();
    // Schemes are case-insensitive, so "HTTPS" must match too. The unsigned char parameter matters
    // because tolower is undefined for negative char values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

void PrItem::setPrItemImage(std::shared_ptr<ui::Image> image) {
    std::lock_guard lock(m_imageMutex);
    m_prItemImage = std::move(image);
}

std::shared_ptr<PrItemModelDelegate> PrItem::prItemObjectDelegate() const {
    std::lock_guard lock(m_imageMutex);
    return m_delegate.lock();
}

// Only a weak reference is kept: the caller must keep the delegate alive, and once it is gone the
// notices are silently skipped.
void PrItem::setPrItemObjectDelegate(const std::shared_ptr<PrItemModelDelegate>& delegate) {
    std::lock_guard lock(m_imageMutex);
    m_delegate = delegate;
}

std::shared_ptr<ui::Image> PrItem::prItemImage() {
    {
        std::lock_guard lock(m_imageMutex);
        // The placeholder set below counts as a picture too, so a second call while the download
        // runs returns it and queues nothing more.
        if (m_prItemImage) return m_prItemImage;
    }
    const std::string code = textOf(item());
    const std::string address = ns::trimmingWhitespaceAndNewlines(textOf(photo_path()));
    const bool downloaded = !is_download().isNull() && is_download().integerValue() != 0;
    // A null is_download counts as not downloaded. The code must also give a usable file path,
    // since the photo is saved under it, and the connection is asked last, only when everything
    // else allows a download.
    const bool mayDownload = !downloaded && !address.empty() && photoFilePath(code) &&
                             CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
    if (!mayDownload) {
        std::shared_ptr<ui::Image> image = imageFromFile(code);
        if (!image) image = placeholder();
        setPrItemImage(image);
        return image;
    }

    std::shared_ptr<ui::Image> shown = placeholder();
    // This has to happen before the operation is queued: set afterwards, the placeholder could
    // overwrite a photo that had already arrived.
    setPrItemImage(shown);
    // Characters a URL cannot hold are escaped first, for example a space becomes "%20"; otherwise
    // the address might not parse.
    const std::string encoded = ns::percentEncode(address, ns::URLCharacterSet::Fragment);
    // Only web addresses are fetched: a server value naming a local file or another scheme is shown as missing.
    std::optional<ns::URL> url = ns::URL::fromString(encoded);
    if (!url || !isDownloadableAddress(encoded)) return shown;

    std::shared_ptr<ns::OperationQueue> queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    // Code and address together identify a download, so separate records of the same product find
    // each other's operation, while a changed address counts as a new one.
    const std::string name = code + encoded;
    // shared_from_this needs the record to be owned by a shared_ptr. The weak pointer lets the
    // record be freed while its download waits.
    std::weak_ptr<PrItem> weakItem = std::static_pointer_cast<PrItem>(shared_from_this());
    if (queue->operationNamed(name)) {
        // The same photo is already on its way: this record learns of it once that download has ended (the queue
        // runs one operation at a time, so this notice runs after it and delays nothing).
        queue->addOperation(
            [weakItem, code](ns::Operation&) {
                std::shared_ptr<PrItem> held = weakItem.lock();
                if (!held) return;
                // The first download wrote its photo to the file, so it is read from there. If no
                // file came of it, the placeholder stays, and the delegate is told all the same.
                if (std::shared_ptr<ui::Image> image = imageFromFile(code)) held->setPrItemImage(image);
                tellDelegate(weakItem);
            },
            name + "#notice");
        return shown;
    }
    queue->addOperation(
        [weakItem, code, request = ns::URLRequest(*url)](ns::Operation&) {
            // The request blocks inside the operation, so the operation lasts until the photo is
            // handled and notices queued meanwhile run after that. It works from its copies of the
            // code and request, and never reads the record's columns from this thread.
            ns::URLSessionResult result = ns::URLSession::sharedSession()->sendSynchronous(request);
            // A failed or empty answer ends the work: nothing is saved, the placeholder stays and
            // this operation does not tell the delegate.
            if (result.error || result.data.empty()) return;
            std::shared_ptr<ui::Image> image = ui::Image::imageWithData(result.data);
            if (!image) return;
            // The record gets its picture before the delegate is told, so the delegate finds it
            // there. If the record is gone, the photo is still saved for later ones.
            if (std::shared_ptr<PrItem> held = weakItem.lock()) held->setPrItemImage(image);
            ns::Error error;
            UIImageAdditions::savePhoto(*image, code, kPhotoFolder, ns::Value("png"), &error);
            tellDelegate(weakItem);
            // The delegate has been told by now, since the picture in memory is usable even if
            // saving failed. The flag must not be set without a file, though: prItemImage would
            // then stop downloading and find nothing to show but the placeholder.
            if (error.isSet()) return;
            // The stored product (and every record read from now on) knows the photo is on the device.
            if (std::shared_ptr<PrItem> stored = initWithPrItem(code)) {
                stored->setIs_download(1);
                stored->saveOnConnection(nullptr);
            }
            // Comes after the row is saved, so that the next lookup reloads the product with the
            // new flag and not the old one.
            AppRecordCache::remove(staticOrmClass(), {code});
        },
        name);
    return shown;
}
