// Club: a customer programme of the chain (table "club", key "code"), with the club lookups the application uses:
// the cached club, its description and parent, generated customer codes and the current user's clubs.
//
//     std::shared_ptr<Club> club = Club::cachedClubWithCode("GOLD");      // the caller's own copy
//     std::string name = Club::getDescrForClubCode("GOLD,SILVER");       // "Gold ,Silver"
//     auto mine = Club::fetchIuserClubsListForCustomerCode("C1");        // nullopt: the user has no clubs
//
// The club's image (modelImage) is read from "clubPhotos/<code>.png" in the library folder once downloaded, else
// downloaded once from the synchronisation server on the download queue of the core globals.
// Threads: a record belongs to one thread at a time, except modelImage, which the download sets from its queue;
// the class operations may be called from any thread.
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

#define CLUB_COLUMNS(X)                                              \
    X(code, setCode, NSString)                                       \
    X(descr, setDescr, NSString)                                     \
    X(active, setActive, NSNumber)                                   \
    X(clubcategory, setClubcategory, NSString)                       \
    X(autocustcode, setAutocustcode, NSNumber)                       \
    X(club_parent, setClub_parent, NSString)                         \
    X(loyalty_policy_scenario, setLoyalty_policy_scenario, NSString) \
    X(mask_customer, setMask_customer, NSString)                     \
    X(list_view_label, setList_view_label, NSNumber)                 \
    X(cust_param_scenario, setCust_param_scenario, NSString)         \
    X(is_download, setIs_download, NSNumber)                         \
    X(sort, setSort, NSNumber)                                       \
    X(shortcut, setShortcut, NSString)

class Club : public NEBOrmModel {
    NEB_RECORD(Club, NEBOrmModel, CLUB_COLUMNS)

    using ClubList = std::optional<std::vector<std::shared_ptr<Club>>>;

    static std::shared_ptr<Club> initWithClub(const std::string& code);
    // The club from the class cache, loaded on a miss; null for an empty or unknown code.
    static std::shared_ptr<Club> cachedClubWithCode(const std::string& code);
    // Several clubs: the cached ones in code order, then the others read in one select.
    static std::vector<std::shared_ptr<Club>> getCachedClubsWithCodes(const std::vector<std::string>& codes);
    // The description of a club code or a code list (each club its descr, else its code, else "").
    static std::string getDescrForClubCode(const std::string& code);
    static std::string getDescrForClub(const Club* club);
    // The club's parent when it names one, else the club; null for an unknown club or parent.
    static std::shared_ptr<Club> getParentClubForClubCode(const std::string& code);
    // The current user's autoid followed by a key date, never the code of a stored customer; nullopt when the club
    // does not generate codes or the user has no autoid.
    static std::optional<std::string> getNewCustomerCodeForClubCode(const std::string& club);

    // The current user's clubs (nullopt when the user has none).
    static ClubList fetchIuserClubs();
    static ClubList fetchIuserClubsList();
    static ClubList fetchIuserClubsForCustomerCode(const std::string& customer);
    static ClubList fetchIuserClubsListForCustomerCode(const std::string& customer);
    static ClubList fetchIuserAvailableClubsForCustomerCode(const std::string& customer,
                                                            const std::optional<std::string>& parentClub);
    static ClubList fetchIuserClubsOnlyForList(bool listOnly, const std::optional<std::string>& customer,
                                               bool existingOnly, const std::optional<std::string>& parentClub);

    // The shortcut; a club without one answers its descr and keeps it.
    std::string getShortcut();
    static const char* imageName() { return "groupImage"; }
    static int imageBundlePath() { return 1; }

    // The club's image. While none is known: when the image has been downloaded (is_download set) or the
    // synchronisation server cannot be reached, the saved file is read (null without one); otherwise one download
    // is queued (none when the same download is already waiting) and the answer is null for now. A download that
    // gives an image saves it, marks the stored club downloaded and sets this record's image; a failed one changes
    // nothing, so a later read tries again.
    std::shared_ptr<ui::Image> modelImage();
    void setModelImage(std::shared_ptr<ui::Image> image);
    // The download address of the club's image for the server address and screen scale ("@2x", "@3x" suffix),
    // percent-encoded; "" for an empty server address.
    static std::string imageDownloadAddress(const std::string& server, const std::string& club, double scale);
    // The saved image's path relative to the library folder; nullopt for a code that cannot name a file there.
    static std::optional<std::string> imageFilePath(const std::string& club);

private:
    mutable std::mutex m_imageMutex;  // the download sets the image from its queue
    std::shared_ptr<ui::Image> m_modelImage;
};
