// Iuser: an application user, the staff member who logs in on the shared device (table "iuser", key "code"),
// and everything the program asks about users: the login lookup with its server refresh, the PIN kept in the
// device keychain, the cached user, the users' clubs, salesmen and cashiers of the store, the last store chosen
// on this device and the profile-photo paths. The rows come from the server; the device never creates users.
//
//     ns::Error error;
//     auto user = Iuser::fetchActiveIuserForUsername(typed, password, true, true, &error);  // null + error: refused
//     user->applySecurityPin("4821", &error);                 // keychain value "yyyy-MM-dd|4821"
//     std::shared_ptr<Iuser> cached = Iuser::cachedIuserWithCode("U1");
//
// The typed user name reaches SQL only as a bound value, and the server procedure only as a literal with its
// quotes doubled. Passwords are compared in constant time and never written to a description or a log; the PIN
// lives only in the keychain. Login refusals are errors of domain "errorLoggedIn", code -1, with the translation
// key of the message under "error_description".
//
// Threads: the login lookup and the refreshes block the calling thread while the web request runs: call them off
// the main thread. A record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Date.h"
#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

namespace ui {
class Image;
}

#define IUSER_COLUMNS(X)                            \
    X(plistLastStore, setPlistLastStore_, NSString) \
    X(code, setCode, NSString)                      \
    X(descr, setDescr, NSString)                    \
    X(isadmin, setIsadmin, NSNumber)                \
    X(country, setCountry, NSString)                \
    X(clubs, setClubs, NSString)                    \
    X(department, setDepartment, NSString)          \
    X(password, setPassword, NSString)              \
    X(mobile, setMobile, NSString)                  \
    X(email, setEmail, NSString)                    \
    X(expiredate, setExpiredate, NSDate)            \
    X(def_report, setDef_report, NSNumber)          \
    X(autoid, setAutoid, NSNumber)                  \
    X(type, setType, NSNumber)                      \
    X(dbupddate, setDbupddate, NSDate)              \
    X(language, setLanguage, NSString)              \
    X(criteria_param, setCriteria_param, NSString)  \
    X(cashier, setCashier, NSNumber)                \
    X(salesman, setSalesman, NSNumber)              \
    X(shortcut, setShortcut, NSString)              \
    X(pin_policy, setPin_policy, NSString)          \
    X(laststore, setLaststore, NSString)

class Iuser : public NEBOrmModel {
    NEB_RECORD(Iuser, NEBOrmModel, IUSER_COLUMNS)

    using Iusers = std::vector<std::shared_ptr<Iuser>>;

    // Error of the login refusals, and the key of the message's translation key in its user information.
    static constexpr const char* kLoginErrorDomain = "errorLoggedIn";
    static constexpr const char* kLoginErrorDescriptionKey = "error_description";
    // The request time-out code: a refresh that timed out does not block the login.
    static constexpr std::int64_t kTimedOutErrorCode = -1001;

    // The stored user of the code; null when there is none.
    static std::shared_ptr<Iuser> initWithIuser(const std::string& code);

    // ---- Login and server refresh ----
    // The login lookup. Null without an error when the name is empty, when a password is given but not to be
    // checked, or when it is to be checked but empty. Otherwise the user is refreshed from the server (always with
    // `refresh`, else when no local row of the edition with a store assignment exists), then refused with
    // "alertMessageUserNotExistsInOrvan" (no user of the edition), "validateCredentials" (wrong password),
    // "alertMessageUserExpired" or "userStoreNotExists" (no store assignment valid today). A refresh error other
    // than a time-out is reported and refuses the login.
    static std::shared_ptr<Iuser> fetchActiveIuserForUsername(const std::string& username, const std::string& password,
                                                              bool shouldCheckPassword, bool refreshData,
                                                              ns::Error* error);
    // Asks the server for the statements of the user's iuser and userstore rows and runs them locally in one
    // transaction; true when statements came and ran (the class cache is then emptied). Offline: false, no error.
    static bool refreshIuserWithUsername(const std::string& username, const std::optional<ns::Date>& dbupddate,
                                         ns::Error* error);
    // The server statement of that refresh (the user name and every value as a literal with its quotes doubled).
    static std::string setupIuserStatement(const std::string& username, const std::optional<ns::Date>& dbupddate);
    // The refresh statements of every code's iuser row, run together; false at the first error or with none.
    static bool refreshIusersForCodes(const std::vector<std::string>& codes, ns::Error* error);

    // ---- Lookups ----
    // The user from the class cache, loaded on a miss; null for an empty or unknown code (whose row is asked of
    // the server; nothing is cached for it).
    static std::shared_ptr<Iuser> cachedIuserWithCode(const std::string& code);
    // The cached user's descr; the code itself when there is no such user.
    static std::string getDescrForIuserCode(const std::string& code);
    // descr (with " - <code>" when withCode); the code alone when descr is empty; "" when both are; nullopt for null.
    static std::optional<std::string> getDescrForIuser(const Iuser* user, bool withCode = false);

    // ---- Clubs ----
    static std::optional<std::vector<std::string>> getIuserClubCodesArray();
    // The cached user's clubs split at ","; nullopt when the code or the clubs are empty.
    static std::optional<std::vector<std::string>> getClubCodesArrayForIuserCode(const std::string& code);
    // The clubs of every user logged in on the device, each once; nullopt when nobody is.
    static std::optional<std::vector<std::string>> getLoginUsersClubCodesArray();
    static std::string getIuserClubCodesString();
    static std::string getLoginUsersClubCodesString();
    // "'a','b'" for display and for server texts that expect it, each code's quotes doubled; "" for no codes.
    static std::string getClubsInStringForClubArray(const std::optional<std::vector<std::string>>& codes);
    bool hasMultibleClubs() const;

    // ---- Users of a country or store ----
    // The users of the country (all for nullopt) without an expiry date or expiring from now on.
    static Iusers fetchActiveIusersForCountry(const std::optional<std::string>& country);
    static Iusers fetchAvailableSalesmanIusers();
    static Iusers fetchAvailableCashierIusers();
    // The users of the session store valid today in the retail editions, narrowed to salesmen (optionally
    // without those with an open salesman attendance in the store, and without the session user) or cashiers.
    static Iusers fetchIusersForSalesman(bool salesman, bool cashier, bool onlyAvailable, bool exceptCashier);
    // Those of the codes that have no local row, in the given order.
    static std::vector<std::string> fetchIuserCodesThatDontExistsInArray(const std::vector<std::string>& codes);

    // ---- PIN (keychain item: service "<bundle id>|<bundle name>|PIN", account the user code) ----
    static std::string getPinServiceName();
    // Stores "<today yyyy-MM-dd>|<pin>"; false (nothing stored) for an empty PIN, false with the keychain's error.
    bool applySecurityPin(const std::string& pin, ns::Error* error);
    // The stored value split at its first "|" into the date text and the PIN; nullopt when nothing is stored.
    std::optional<std::vector<std::string>> getSecurityPinDataArray() const;
    std::optional<std::string> getSecurityPin() const;
    std::optional<ns::Date> getSecurityPinDate() const;
    // Removes the user's PIN item; true when it is gone (also when there was none).
    bool removeSecurityPin() const;

    // ---- Last store chosen on this device ("usersLastStore.plist" in the library folder) ----
    // Read once per record; an entry that is no longer among the user's stores is removed from the file.
    std::string getPlistLastStore();
    void setPlistLastStore(const std::string& store);

    // ---- Profile photo paths (under the library folder) ----
    static std::string profilePhotoAfterFix() { return "profilePhoto"; }
    static std::string suggestedProfilePhotoNameForIuser(const std::string& code);
    static std::string localProfilePhotosDirectoryPathForIuser(const std::string& code);
    std::string localPath() const;
    // The photo, read from the photo file on first access; null without one. Not carried by copies.
    std::shared_ptr<ui::Image> profilePhotoImage();
    void setProfilePhotoImage(std::shared_ptr<ui::Image> image) { m_profilePhotoImage = std::move(image); }
    // Default pictures of a user without a photo.
    static constexpr int kDefaultProfileImagePicture = 1;  // the skin image "iuserImage"
    static constexpr int kDefaultProfileImageButton = 2;   // the skin image "userButton", drawn as a template (tinted)
    // The user's photo; without one (or without a user) the skin's default picture of the style, from the user
    // image group; null for any other style. Reads the skin selected now (main thread, as the theming layer).
    static std::shared_ptr<ui::Image> getProfilePhotoImageForIuser(Iuser* user, int defaultStyle);
    // Writes the photo as JPEG into the user's photo folder; on failure shows an error alert whose message is the
    // error's domain. Nothing without a photo.
    void saveProfilePhoto();
    // Removes the user's photo folder and forgets the photo; false (the photo kept) when the folder exists and
    // cannot be removed.
    bool removeProfilePhotoImage();

    // Whether item and sales queries include the department-brand sales table for this user: asked once per record
    // of the document-records slot of AppNeighbours (a row for the user's department), then kept.
    bool shouldIncludeDepbrdSalesInSearchItem();

    // Deletes the row, then the user's profile photos and PIN item.
    void deleteOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::deleteOnConnection;

    // Constant-time comparison of two secrets (the time depends on the lengths only).
    static bool secretsEqual(const std::string& a, const std::string& b);

private:
    std::shared_ptr<ui::Image> m_profilePhotoImage;
    std::optional<bool> m_shouldIncludeDepbrdSalesInSearchItem;
};
