#include "records/Club.h"

#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "ns/FileManager.h"
#include "ns/OperationQueue.h"
#include "ns/URL.h"
#include "ns/URLSession.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/ClubCustomer.h"
#include "records/RecordValues.h"
#include "ui/Image.h"

namespace {

// How many further key dates a generated customer code may try before it gives up.
constexpr int kNewCodeAttempts = 1000;

bool customerCodeIsStored(const std::string& code) {
    ns::Value rows = NEBDbConnection::classQuery("SELECT count(*) AS n FROM customer WHERE code = ?",
                                                 ns::Array{ns::Value(code)}, nullptr, nullptr);
    return rows.isArray() && rows.count() > 0 && rows.at(0)["n"].integerValue() > 0;
}

}  // namespace

NEB_RECORD_DEFINE(Club, [](NEBOrmClass& c) { c.setTable("club").setPrimaryKey({"code"}).setAutoIncremented(false); })

std::shared_ptr<Club> Club::initWithClub(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Club>([&](Club& c) { c.setCode(code); });
}

std::shared_ptr<Club> Club::cachedClubWithCode(const std::string& code) {
    return AppRecordCache::lookup<Club>(code, [&] { return initWithClub(code); });
}

std::vector<std::shared_ptr<Club>> Club::getCachedClubsWithCodes(const std::vector<std::string>& codes) {
    return AppRecordCache::lookupMany<Club>(
        codes,
        [](const std::vector<std::string>& missing) {
            auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
            select->whereOperatorValue("club.code", "IN", ns::Value(ns::Array(missing.begin(), missing.end())));
            return select->query<Club>();
        },
        [](const Club& club) { return textOf(club.code()); });
}

std::string Club::getDescrForClub(const Club* club) { return AppRecordCache::describeRecord(club); }

std::string Club::getDescrForClubCode(const std::string& code) {
    return AppRecordCache::describeCodeOrList<Club>(code, &Club::cachedClubWithCode, &Club::getCachedClubsWithCodes);
}

std::shared_ptr<Club> Club::getParentClubForClubCode(const std::string& code) {
    std::shared_ptr<Club> club = cachedClubWithCode(code);
    if (!club) return nullptr;
    const std::string parent = textOf(club->club_parent());
    return parent.empty() ? club : cachedClubWithCode(parent);
}

std::optional<std::string> Club::getNewCustomerCodeForClubCode(const std::string& clubCode) {
    std::shared_ptr<Club> club = cachedClubWithCode(clubCode);
    if (!club || !club->autocustcode().boolValue()) return std::nullopt;
    std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    if (!user) return std::nullopt;
    std::optional<std::int64_t> autoid = AppNeighbours::sessionRecords()->iuserAutoid(*user);
    if (!autoid || *autoid == 0) return std::nullopt;
    // Each key date is above the last one issued; a code already stored (a restored database, a clock set back)
    // takes the next one instead.
    for (int attempt = 0; attempt < kNewCodeAttempts; ++attempt) {
        std::string code = std::to_string(*autoid) + std::to_string(GlobalMethods::keydate());
        if (!customerCodeIsStored(code)) return code;
    }
    return std::nullopt;
}

std::string Club::getShortcut() {
    if (shortcut().isNull()) setShortcut(descr());
    return textOf(shortcut());
}

// ---- The current user's clubs ------------------------------------------------------------------------------

Club::ClubList Club::fetchIuserClubs() { return fetchIuserClubsOnlyForList(false, std::nullopt, false, std::nullopt); }
Club::ClubList Club::fetchIuserClubsList() {
    return fetchIuserClubsOnlyForList(true, std::nullopt, false, std::nullopt);
}
Club::ClubList Club::fetchIuserClubsForCustomerCode(const std::string& customer) {
    return fetchIuserClubsOnlyForList(false, customer, true, std::nullopt);
}
Club::ClubList Club::fetchIuserClubsListForCustomerCode(const std::string& customer) {
    return fetchIuserClubsOnlyForList(true, customer, true, std::nullopt);
}
Club::ClubList Club::fetchIuserAvailableClubsForCustomerCode(const std::string& customer,
                                                             const std::optional<std::string>& parentClub) {
    return fetchIuserClubsOnlyForList(false, customer, false, parentClub);
}

Club::ClubList Club::fetchIuserClubsOnlyForList(bool listOnly, const std::optional<std::string>& customer,
                                                bool existingOnly, const std::optional<std::string>& parentClub) {
    std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    std::vector<std::string> codes =
        user ? AppNeighbours::sessionRecords()->iuserClubCodes(*user) : std::vector<std::string>{};
    if (codes.empty()) return std::nullopt;

    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    if (customer) {
        if (existingOnly) {
            select->join("club_customer");
            select->joinOnOperatorColumn("club_customer.club", "=", "club.code");
            select->joinOnOperatorValue("club_customer.active", "=", ns::Value(1));
            select->joinOnOperatorValue("club_customer.customer", "=", ns::Value(*customer));
        } else {
            // Clubs with any membership row of the customer, active or not, are left out. The customer code is a
            // value of the membership select, and the clubs found are values of the NOT IN list: no outside text
            // becomes statement text.
            auto memberships = NEBOrmSelectStatement::initWithModel(&ClubCustomer::staticOrmClass());
            memberships->whereOperatorValue("customer", "=", ns::Value(*customer));
            ns::Array joined;
            for (const auto& member : memberships->query<ClubCustomer>()) joined.push_back(member->club());
            if (!joined.empty()) select->whereOperatorValue("club.code", "NOT IN", ns::Value(joined));
        }
    }
    select->whereOperatorValue("club.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    select->whereOperatorValue("club.active", "=", ns::Value(1));
    if (parentClub) {
        select->whereOperatorValue("club.club_parent", "=", ns::Value(*parentClub));
    } else if (listOnly) {
        select->whereOperatorValue("club.club_parent IS NULL", std::nullopt, ns::Value());
    } else {
        select->orderBy("club.club_parent");
    }
    select->orderBy("club.sort");
    select->orderBy("club.descr");
    select->orderBy("club.code");
    return select->query<Club>();
}

// ---- The club's image -----------------------------------------------------------------------------------------

namespace {

constexpr const char* kClubPhotoFolder = "clubPhotos";
constexpr const char* kClubPhotoStyle = "png";

// The synchronisation server's address: the index of the last connection check, else 1 when that check reported
// no error; "" when there is none.
std::string synchroServerAddress() {
    const std::shared_ptr<CheckConnection>& check = CheckConnection::sharedCheckConnection();
    std::int64_t index = check->getLastUrlIndexForType(JSON_URL_SYNCHRO);
    if (index == kNoUrlIndex) {
        if (check->getLastUrlErrorForType(JSON_URL_SYNCHRO)) return {};
        index = 1;
    }
    return AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, index).value_or(std::string());
}

}  // namespace

std::optional<std::string> Club::imageFilePath(const std::string& club) {
    // The code names a file: one that could reach another folder names none.
    if (club.empty() || club == "." || club == ".." || club.find('/') != std::string::npos) return std::nullopt;
    return std::string(kClubPhotoFolder) + "/" + club + "." + kClubPhotoStyle;
}

std::string Club::imageDownloadAddress(const std::string& server, const std::string& club, double scale) {
    if (server.empty()) return {};
    const char* suffix = scale == 2 ? "@2x" : scale == 3 ? "@3x" : "";
    // The code is data: it stays one path segment ("?", "#" and "/" in it are escaped).
    return ns::percentEncode(server + "/photo/clubs/", ns::URLCharacterSet::Fragment) +
           ns::percentEncode(club + suffix + ".png", ns::URLCharacterSet::PathSegment);
}

void Club::setModelImage(std::shared_ptr<ui::Image> image) {
    std::lock_guard lock(m_imageMutex);
    m_modelImage = std::move(image);
}

std::shared_ptr<ui::Image> Club::modelImage() {
    {
        std::lock_guard lock(m_imageMutex);
        if (m_modelImage) return m_modelImage;
    }
    const std::string club = textOf(code());
    const bool downloaded = !is_download().isNull() && is_download().integerValue() != 0;
    if (downloaded || !CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) {
        std::shared_ptr<ui::Image> image;
        std::optional<std::string> relative = imageFilePath(club);
        std::optional<std::string> library = GlobalMethods::getApplicationLibraryPath();
        if (relative && library && ns::FileManager::defaultManager().fileExists(*library + "/" + *relative))
            image = ui::Image::imageWithContentsOfFile(*library + "/" + *relative);
        setModelImage(image);
        return image;
    }
    const std::string address = imageDownloadAddress(synchroServerAddress(), club, ui::Image::mainScreenScale());
    std::optional<ns::URL> url = address.empty() ? std::nullopt : ns::URL::fromString(address);
    if (!url || !imageFilePath(club)) return nullptr;

    std::shared_ptr<ns::OperationQueue> queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    const std::string name = club + address;
    if (queue->operationNamed(name)) return nullptr;
    std::weak_ptr<Club> weakClub = std::static_pointer_cast<Club>(shared_from_this());
    auto download = ns::Operation::create(
        [weakClub, club, request = ns::URLRequest(*url)](ns::Operation&) {
            ns::URLSessionResult result = ns::URLSession::sharedSession()->sendSynchronous(request);
            if (result.error || result.data.empty()) return;
            std::shared_ptr<ui::Image> image = ui::Image::imageWithData(result.data);
            if (!image) return;
            ns::Error error;
            UIImageAdditions::savePhoto(*image, club, kClubPhotoFolder, ns::Value(kClubPhotoStyle), &error);
            if (!error.isSet()) {
                // The stored club (and so every club read from now on) knows the image is on the device; the
                // cached copy is dropped so that the next lookup reads the mark.
                if (std::shared_ptr<Club> stored = initWithClub(club)) {
                    stored->setIs_download(1);
                    stored->saveOnConnection(nullptr, false);
                }
                AppRecordCache::remove(staticOrmClass(), {club});
            }
            if (std::shared_ptr<Club> held = weakClub.lock()) held->setModelImage(image);
        },
        name);
    // The platform ran this at utility priority; our queues have no priorities: the download queue is for this work.
    queue->addOperation(download);
    return nullptr;
}
