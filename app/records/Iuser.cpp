/*
 * Maps the users to their table and handles what belongs to a user: login, refresh from the
 * server, lookups, clubs, PIN, last store and profile photo. A login reads the local rows, may let
 * refreshIuserWithUsername run the server's statements on them, then reads again and checks
 * existence, password, expiry and store assignment in that order. The PIN lies in the keychain,
 * the last store in a property list and the photo in the library folder, each found by the user's
 * code. Deleting a user therefore has to clear the PIN and the photo besides the row.
 */
#include "records/Iuser.h"

#include <algorithm>

#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/InfoPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "Synchro/ServerTextLiteral.h"
#include "Synchro/SynchroDB.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/Keychain.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "orm/NEBException.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordCache.h"
#include "records/AppRecordQueries.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "ui/Image.h"

// plistLastStore is a column of the model only: its value comes from a property list, and the
// record merely keeps it once getPlistLastStore has read it.
NEB_RECORD_DEFINE(Iuser, [](NEBOrmClass& c) {
    c.setTable("iuser")
        .setPrimaryKey({"code"})
        .setAutoIncremented(false)
        .setColumnsThatExistInModelButNotInDatabase({"plistLastStore"})
        // The password never appears in a record's description (which goes into logs and error texts).
        .setColumnNamesThatShouldBeInDescription({"code", "descr", "country", "type", "dbupddate"});
})

namespace {

// A value inside a literal of a local statement: its single quotes doubled, so it stays one literal whatever it
// holds. The search is literal: the default one leaves out a quote that a combining mark follows (one composed
// character to it), and such a quote would end the literal.
std::string quotesDoubled(std::string_view text) {
    return ns::replacingOccurrences(text, "'", "''", ns::CompareOptions::literal);
}

constexpr const char* kLastStoreFile = "usersLastStore.plist";
constexpr const char* kReleaseEntry = "RELEASE";
constexpr const char* kDemoEntry = "DEMO";
constexpr const char* kPhotoExtension = "jpg";
constexpr const char* kNoExpiry = "2999-01-01 00:00:00";

// The edition's condition on the user type: full and mobile editions admit types 1 and 3, the retail one 2 and 3.
std::string typeFilter() {
    // The text begins with "and", so it can only follow an existing where condition. It consists
    // of constants and may therefore be put into the SQL without a binding.
    return AppNeighbours::recordRefresh()->isRetailProduct() ? "and type in (2,3) \n" : "and type in (1,3) \n";
}

std::string startOfTodayText() {
    // The start of the day and not the present time, so that a period whose tdateactive is today
    // at 00:00:00 still covers the whole of today.
    return GlobalFormatters::dbDateTimeFormatter()->stringFromDate(
        GlobalMethods::getCalendar().startOfDay(ns::Date::now()));
}

Iuser::Iusers usersOf(const ns::Value& rows) {
    Iuser::Iusers users;
    if (!rows.isArray()) return users;
    for (const ns::Value& row : rows.array())
        if (auto user = row.objectAs<Iuser>()) users.push_back(std::move(user));
    return users;
}

Iuser::Iusers queryUsers(const std::string& sql, ns::Array bindings) {
    return usersOf(NEBDbConnection::classQuery(sql, bindings, &Iuser::staticOrmClass(), nullptr));
}

ns::Error loginError(const char* translationKey) {
    // The login errors made here share one domain and the code -1; the translation key in the user
    // info is what tells them apart.
    return ns::Error(Iuser::kLoginErrorDomain, -1,
                     ns::Value{{Iuser::kLoginErrorDescriptionKey, ns::Value(std::string(translationKey))}});
}

// Runs the server's statements in one transaction on a connection that does not log them: they carry the users'
// passwords. Failures come back through the error (domain the failure's reason).
bool executeWithoutLogging(const std::vector<std::string>& statements, ns::Error* error) {
    ns::setError(error, ns::Error());
    // False with the error left unset means that there was nothing to run, in contrast to false
    // with an error, which means a failure.
    if (statements.empty()) return false;
    AppDBConnection& holder = AppDBConnection::sharedDBConnection();
    ns::Error holderError;
    std::shared_ptr<NEBDbConnection> connection = holder.connectionWithError(&holderError);
    if (!connection) {
        ns::setError(error, holderError.isSet() ? holderError : ns::Error("NEBDbException", 1));
        return false;
    }
    // The former setting is remembered and put back before the connection is closed, so a
    // connection that already had its logging off keeps it off.
    const bool wasDisabled = connection->disableLogging();
    connection->setDisableLogging(true);
    // began prevents a rollback when beginTransaction itself failed; done becomes true only after
    // the commit has returned.
    bool began = false, done = false;
    try {
        began = connection->beginTransaction().boolValue();
        for (const std::string& statement : statements) connection->execute(statement);
        connection->commitTransaction();
        done = true;
    } catch (const std::exception& e) {
        if (began) {
            // A failing rollback is swallowed so that the caller gets the reason of the first
            // failure and not that of the rollback.
            try {
                connection->rollbackTransaction();
            } catch (const std::exception&) {
            }
        }
        ns::setError(error, ns::Error(e.what(), 0));
    }
    connection->setDisableLogging(wasDisabled);
    // The result is settled by now: an exception while closing must not turn committed statements
    // into a reported failure.
    try {
        holder.closeConnection(connection);
    } catch (const std::exception&) {
    }
    return done;
}

std::string libraryPath() { return GlobalMethods::getApplicationLibraryPath().value_or(std::string()); }

std::string lastStoreFilePath() { return libraryPath() + "/" + kLastStoreFile; }

// Demo and release use separate entries of the same file, so a user's last store in one is not
// taken for the other.
const char* lastStoreEntry() { return SettingsBundle::isDemo() ? kDemoEntry : kReleaseEntry; }

}  // namespace

std::shared_ptr<Iuser> Iuser::initWithIuser(const std::string& code) {
    if (code.empty()) return nullptr;
    return AppRecordQueries::loadByKey<Iuser>([&](Iuser& u) { u.setCode(code); });
}

// The loop runs over the longer text and never stops early, so the time taken does not tell where
// the first difference lies. The lengths are compared separately because missing bytes count as 0:
// without that, "ab" would equal "ab" followed by a zero byte.
bool Iuser::secretsEqual(const std::string& a, const std::string& b) {
    const std::size_t n = std::max(a.size(), b.size());
    unsigned int difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference |= static_cast<unsigned int>(x ^ y);
    }
    return difference == 0;
}

// ---- Login ---------------------------------------------------------------------------------------------------

std::shared_ptr<Iuser> Iuser::fetchActiveIuserForUsername(const std::string& username, const std::string& password,
                                                          bool shouldCheckPassword, bool refreshData,
                                                          ns::Error* error) {
    ns::setError(error, ns::Error());
    // Either a password is given and compared, or none is given and none is compared.
    if (username.empty()) return nullptr;
    if (!password.empty() && !shouldCheckPassword) return nullptr;
    if (shouldCheckPassword && password.empty()) return nullptr;

    const std::string filter = typeFilter();
    // This first read accepts a user with any row in userstore, whatever its dates. It decides
    // whether the server must be asked although refreshData is false, and it supplies the
    // dbupddate sent along.
    Iusers local =
        queryUsers("select * from iuser \nwhere code = ? " + filter + "and code in (select iuser from userstore)",
                   ns::Array{ns::Value(username)});

    // Holds a refresh failure while the checks below still run. It takes the place of their own
    // errors, and it makes the login fail at the end even when all checks pass.
    ns::Error kept;
    if (refreshData || local.empty()) {
        std::optional<ns::Date> dbupddate;
        if (!local.empty() && local.front()->dbupddate().isDate()) dbupddate = local.front()->dbupddate().dateValue();
        ns::Error refreshError;
        // The returned bool is not needed: without a connection the refresh gives false but sets
        // no error, so kept stays unset and the login goes on with the local rows.
        refreshIuserWithUsername(username, dbupddate, &refreshError);
        // A refresh that timed out does not block the login: the local rows decide.
        if (refreshError.isSet() && refreshError.code != kTimedOutErrorCode) kept = refreshError;
    }

    // Read again because the refresh may have changed the rows. The userstore condition is left
    // out this time, so that an unknown user and a user without a store get different errors.
    Iusers found = queryUsers("select * from iuser \nwhere code = ? " + filter, ns::Array{ns::Value(username)});
    if (found.empty()) {
        ns::setError(error, kept.isSet() ? kept : loginError("alertMessageUserNotExistsInOrvan"));
        return nullptr;
    }
    const std::shared_ptr<Iuser>& user = found.front();
    // Comes before the expiry and store checks, so a wrong password is reported as such even for
    // an expired user.
    if (shouldCheckPassword && !secretsEqual(textOf(user->password()), password)) {
        ns::setError(error, kept.isSet() ? kept : loginError("validateCredentials"));
        return nullptr;
    }
    // Without a date in expiredate the user does not expire; with one, the present moment counts
    // and not the start of the day.
    if (user->expiredate().isDate() && user->expiredate().dateValue() < ns::Date::now()) {
        ns::setError(error, kept.isSet() ? kept : loginError("alertMessageUserExpired"));
        return nullptr;
    }
    const std::string today = startOfTodayText();
    // Unlike the first read, this one wants an assignment that is valid today: a userstore row
    // that ended yesterday passed there and fails here. The bindings follow the markers: code,
    // iuser, date.
    Iusers assigned = queryUsers("select * \nfrom iuser \nwhere code = ? \n" + filter +
                                     " \nand code in (select iuser \n             from userstore \n"
                                     "             where iuser = ? \n             and ? between fdateactive and "
                                     "tdateactive)",
                                 ns::Array{ns::Value(username), ns::Value(username), ns::Value(today)});
    if (assigned.empty()) {
        ns::setError(error, kept.isSet() ? kept : loginError("userStoreNotExists"));
        return nullptr;
    }
    if (kept.isSet()) {
        ns::setError(error, kept);
        return nullptr;
    }
    return assigned.front();
}

std::string Iuser::setupIuserStatement(const std::string& username, const std::optional<ns::Date>& dbupddate) {
    // Procedure arguments: literals the server takes as they are (no expression may stand there).
    const auto literal = [](const std::string& text) {
        return serverTextLiteral(text, ServerLiteralPlace::procedureArgument);
    };
    std::string statement = "exec spc_orvan_setup_iuser @iuser = " + literal(username) +
                            ", @version_orvan = " + literal(textOf(InfoPlist::appVersion())) +
                            ", @dbversion = " + literal(textOf(InfoPlist::dbVersion())) +
                            ", @appname = " + literal(textOf(InfoPlist::appName())) +
                            ", @pda = " + literal(Globals::sharedSingletonInstance()->pda());
    // Without a date neither stamp is sent. With one, the newest stamp of the user's store rows
    // goes along as well, unless there is none.
    if (dbupddate) {
        // The formatter with milliseconds matters: a stamp of 10:00:00.250 cut to whole seconds
        // would lie before the row it was taken from.
        statement +=
            ", @dbupddateuser = " + literal(GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(*dbupddate));
        std::optional<std::string> stores = Userstore::maxDbupddateStringForIuser(username);
        if (stores && !stores->empty()) statement += ", @dbupddateuserstore = " + literal(*stores);
    }
    return statement;
}

// False without an error means that nothing was run: an empty username, no connection, or an
// answer without statements. False with an error means that sending or executing failed. The login
// depends on this difference.
bool Iuser::refreshIuserWithUsername(const std::string& username, const std::optional<ns::Date>& dbupddate,
                                     ns::Error* error) {
    ns::setError(error, ns::Error());
    if (username.empty()) return false;
    const std::string statement = setupIuserStatement(username, dbupddate);
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) return false;
    ns::Error sendError;
    std::optional<std::vector<std::string>> statements = JSON::sendToJSONQuery(statement, JSON_URL_SYNCHRO, &sendError);
    if (sendError.isSet()) {
        ns::setError(error, sendError);
        return false;
    }
    if (!statements || statements->empty()) return false;
    if (!executeWithoutLogging(*statements, error)) return false;
    // The statements changed the table without going through the records, so the class's cached
    // users are dropped; otherwise a lookup could go on answering the old row.
    staticOrmClass().uncacheClassModelDictionary();
    return true;
}

bool Iuser::refreshIusersForCodes(const std::vector<std::string>& codes, ns::Error* error) {
    ns::setError(error, ns::Error());
    // The answers for all codes are gathered before anything is executed. When the request for one
    // code fails, no user is changed, and the gathered statements then run in a single
    // transaction.
    std::vector<std::string> statements;
    for (const std::string& code : codes) {
        ns::Error refreshError;
        std::optional<std::vector<std::string>> answer =
            AppNeighbours::recordRefresh()->refreshTableProcedureForTable("iuser", code, &refreshError);
        if (refreshError.isSet() || !answer) {
            ns::setError(error, refreshError);
            return false;
        }
        statements.insert(statements.end(), answer->begin(), answer->end());
    }
    if (statements.empty()) return false;
    return executeWithoutLogging(statements, error);
}

// ---- Lookups -------------------------------------------------------------------------------------------------

std::shared_ptr<Iuser> Iuser::cachedIuserWithCode(const std::string& code) {
    return AppRecordCache::lookupRefreshingMisses<Iuser>(code, [&] { return initWithIuser(code); });
}

std::string Iuser::getDescrForIuserCode(const std::string& code) {
    // An unknown code is answered with the code itself. For a stored user the descr is returned
    // even when it is empty, whereas getDescrForIuser falls back to the code.
    std::shared_ptr<Iuser> user = cachedIuserWithCode(code);
    if (!user) return code;
    return textOf(user->descr());
}

std::optional<std::string> Iuser::getDescrForIuser(const Iuser* user, bool withCode) {
    if (!user) return std::nullopt;
    // With descr "Desk" and code "7" the answer is "Desk - 7", or "Desk" when withCode is false;
    // an empty descr gives "7" in both cases.
    const std::string name = textOf(user->descr()), code = textOf(user->code());
    if (name.empty()) return code;
    return withCode ? name + " - " + code : name;
}

// ---- Clubs ---------------------------------------------------------------------------------------------------

std::optional<std::vector<std::string>> Iuser::getIuserClubCodesArray() {
    std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    return user ? getClubCodesArrayForIuserCode(*user) : std::nullopt;
}

std::optional<std::vector<std::string>> Iuser::getClubCodesArrayForIuserCode(const std::string& code) {
    if (code.empty()) return std::nullopt;
    std::shared_ptr<Iuser> user = cachedIuserWithCode(code);
    const std::string clubs = user ? textOf(user->clubs()) : std::string();
    // A missing user and a user without clubs both give nullopt, so a list that is returned comes
    // from a non-empty text. The parts are not trimmed: "1, 2" gives "1" and " 2".
    if (clubs.empty()) return std::nullopt;
    return ns::componentsSeparatedBy(clubs, ",");
}

std::optional<std::vector<std::string>> Iuser::getLoginUsersClubCodesArray() {
    const std::vector<std::string> users = AppNeighbours::recordRefresh()->activeAttendanceIusers();
    if (users.empty()) return std::nullopt;
    if (users.size() == 1) return getIuserClubCodesArray();
    // With the clubs "1,2" for the first user and "1,3" for the second, the list goes from 1,2 to
    // 2 and then to 2,1,3: a shared club moves to the place of the last user who has it. When none
    // of several users has a club the answer is an empty list, not nullopt.
    std::vector<std::string> clubs;
    for (const std::string& user : users) {
        std::vector<std::string> own = getClubCodesArrayForIuserCode(user).value_or(std::vector<std::string>{});
        // Each user's clubs are taken out and appended again, so every club occurs once.
        std::erase_if(clubs,
                      [&](const std::string& club) { return std::find(own.begin(), own.end(), club) != own.end(); });
        clubs.insert(clubs.end(), own.begin(), own.end());
    }
    return clubs;
}

std::string Iuser::getClubsInStringForClubArray(const std::optional<std::vector<std::string>>& codes) {
    if (!codes || codes->empty()) return {};
    std::vector<std::string> quotedCodes;
    for (const std::string& code : *codes) quotedCodes.push_back(quotesDoubled(code));
    // The codes 1 and O'B become '1','O''B', ready to stand in an IN list. No codes give an empty
    // text without quotes, which a caller has to tell apart.
    return "'" + ns::joined(quotedCodes, "','") + "'";
}

std::string Iuser::getIuserClubCodesString() { return getClubsInStringForClubArray(getIuserClubCodesArray()); }
std::string Iuser::getLoginUsersClubCodesString() {
    return getClubsInStringForClubArray(getLoginUsersClubCodesArray());
}

// Counts the parts between commas: "1,2" gives true, "1" and an empty text give false.
bool Iuser::hasMultibleClubs() const { return ns::componentsSeparatedBy(textOf(clubs()), ",").size() > 1; }

// ---- Users of a country or store -----------------------------------------------------------------------------

Iuser::Iusers Iuser::fetchActiveIusersForCountry(const std::optional<std::string>& country) {
    const ns::Value now(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now()));
    // No country means the users of all countries, whereas an empty text is compared like any
    // other value. A NULL expiredate counts as not expired.
    if (!country)
        return queryUsers("select * from iuser where (expiredate is null or expiredate >= ?)", ns::Array{now});
    return queryUsers("select * from iuser where country = ? and (expiredate is null or expiredate >= ?)",
                      ns::Array{ns::Value(*country), now});
}

Iuser::Iusers Iuser::fetchAvailableSalesmanIusers() { return fetchIusersForSalesman(true, false, true, false); }
Iuser::Iusers Iuser::fetchAvailableCashierIusers() { return fetchIusersForSalesman(false, true, true, false); }

Iuser::Iusers Iuser::fetchIusersForSalesman(bool salesman, bool cashier, bool onlyAvailable, bool exceptCashier) {
    const std::string store = Globals::sharedSingletonInstance()->storeCode().value_or(std::string());
    const std::string today = startOfTodayText();
    // These three fill the markers of the fixed statement in their order. The optional conditions
    // stand at its end, so their bindings can simply be appended.
    ns::Array bindings{ns::Value(store), ns::Value(today), ns::Value(today)};
    std::string extra;
    // salesman goes before cashier when both are set, and with neither the users are not narrowed
    // by role. onlyAvailable is read for salesmen alone, and exceptCashier only together with it.
    if (salesman) {
        extra = "and iuser.salesman = 1 \n";
        if (onlyAvailable) {
            // Leaves out salesmen who have an attendance row in this store that is not finished
            // yet.
            extra +=
                "and iuser.code not in (select iuser from attendance_salesman where store = ? and finish is null) \n";
            bindings.push_back(ns::Value(store));
            if (exceptCashier) {
                extra += "and iuser.code <> ?";
                bindings.push_back(ns::Value(Globals::sharedSingletonInstance()->iuserCode().value_or(std::string())));
            }
        }
    } else if (cashier) {
        extra = "and iuser.cashier = 1 \n";
    }
    // A userstore row with store '*' counts for every store. A NULL expiredate is read as the far
    // date in kNoExpiry, and the comparison uses the start of today: a user who expires today at
    // 10:00 is listed all day, although the login refuses him after 10:00.
    return queryUsers(
        "select iuser.* \nfrom iuser \ninner join userstore on userstore.iuser = iuser.code and "
        "(userstore.store = ? or userstore.store = '*') \n        and ? between userstore.fdateactive "
        "and userstore.tdateactive \nand iuser.type in (2,3) \nand ? <= ifnull(expiredate,'" +
            std::string(kNoExpiry) + "') \n" + extra,
        bindings);
}

std::vector<std::string> Iuser::fetchIuserCodesThatDontExistsInArray(const std::vector<std::string>& codes) {
    if (codes.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("iuser.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    std::vector<std::string> stored;
    for (const auto& user : select->query<Iuser>()) stored.push_back(textOf(user->code()));
    // The answer keeps the order of the given codes, and a missing code that was given twice
    // appears twice. The comparison is exact, so a difference in case makes a code count as
    // missing.
    std::vector<std::string> missing;
    for (const std::string& code : codes)
        if (std::find(stored.begin(), stored.end(), code) == stored.end()) missing.push_back(code);
    return missing;
}

// ---- PIN -----------------------------------------------------------------------------------------------------

std::string Iuser::getPinServiceName() {
    // Writing, reading and deleting a PIN all use this name; if its format changed, PINs already
    // stored would no longer be found.
    return ns::format("%@|%@|PIN", textOf(InfoPlist::productBundleIdentifier()),
                      textOf(InfoPlist::productBundleName()));
}

bool Iuser::applySecurityPin(const std::string& pin, ns::Error* error) {
    ns::setError(error, ns::Error());
    if (pin.empty()) return false;
    // The date goes in front so that the first "|" always ends it, whatever the PIN holds.
    // getSecurityPinDataArray relies on this order.
    const std::string value = GlobalFormatters::dbDateFormatter()->stringFromDate(ns::Date::now()) + "|" + pin;
    const int status = ns::Keychain::writeGenericPassword(getPinServiceName(), textOf(code()), value);
    if (status != ns::errSecSuccess) {
        ns::setError(error, ns::Error("NSOSStatusErrorDomain", status));
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> Iuser::getSecurityPinDataArray() const {
    std::string value;
    if (ns::Keychain::readGenericPassword(getPinServiceName(), textOf(code()), &value) != ns::errSecSuccess)
        return std::nullopt;
    if (value.empty()) return std::nullopt;
    // Split at the first "|" only: the PIN itself may hold "|".
    const std::size_t bar = value.find('|');
    // A value without a bar becomes a single part, which is then both first and last:
    // getSecurityPin answers it whole, and getSecurityPinDate tries to read it as a date. With a
    // bar, a PIN "1|2" comes back unbroken as the second part.
    if (bar == std::string::npos) return std::vector<std::string>{value};
    return std::vector<std::string>{value.substr(0, bar), value.substr(bar + 1)};
}

std::optional<std::string> Iuser::getSecurityPin() const {
    auto parts = getSecurityPinDataArray();
    if (!parts) return std::nullopt;
    return parts->back();
}

std::optional<ns::Date> Iuser::getSecurityPinDate() const {
    auto parts = getSecurityPinDataArray();
    if (!parts) return std::nullopt;
    return GlobalFormatters::dbDateFormatter()->dateFromString(parts->front());
}

bool Iuser::removeSecurityPin() const {
    const int status = ns::Keychain::deleteGenericPassword(getPinServiceName(), textOf(code()));
    // A PIN that was not there counts as removed, so the call may be repeated.
    return status == ns::errSecSuccess || status == ns::errSecItemNotFound;
}

// ---- Last store ----------------------------------------------------------------------------------------------

std::string Iuser::getPlistLastStore() {
    // Once the record holds a value, an empty one included, the file is not read again for this
    // record.
    if (!plistLastStore().isNull()) return plistLastStore().stringValue();
    std::string store;
    const std::string path = lastStoreFilePath();
    if (ns::FileManager::defaultManager().fileExists(path)) {
        std::optional<ns::Value> file = ns::PropertyList::readFile(path);
        if (file && file->isDictionary()) {
            // The file is nested: the release or demo entry holds a dictionary from user code to
            // store code. Anything but text there counts as no store.
            const ns::Value& entry = (*file)[lastStoreEntry()][textOf(code())];
            store = entry.isString() ? entry.string() : std::string();
        }
        if (!store.empty()) {
            auto stores = Userstore::fetchStoresForIuser(textOf(code()));
            // The remembered store is given up only when a non-empty list of the user's stores
            // lacks it; without a list, or with an empty one, it is kept. Giving it up also
            // removes it from the file.
            if (stores && !stores->empty()) {
                const bool stillMine = std::any_of(stores->begin(), stores->end(),
                                                   [&](const auto& s) { return textOf(s->code()) == store; });
                if (!stillMine) {
                    setPlistLastStore(std::string());
                    return {};
                }
            }
        }
    }
    // The setter with the underscore only fills the record; setPlistLastStore would write the file
    // again as well.
    setPlistLastStore_(store);
    return store;
}

void Iuser::setPlistLastStore(const std::string& store) {
    setPlistLastStore_(store);
    const std::string path = lastStoreFilePath();
    // The whole file is read, changed in one place and written back, so the stores of other users
    // and the other entry (release or demo) survive. When the file is missing or is no dictionary,
    // the work starts from an empty one.
    ns::Value file{ns::Dictionary{}};
    if (std::optional<ns::Value> read = ns::PropertyList::readFile(path); read && read->isDictionary()) file = *read;
    ns::Value entry = file[lastStoreEntry()].isDictionary() ? file[lastStoreEntry()] : ns::Value(ns::Dictionary{});
    ns::Dictionary stores = entry.dictionary();
    // An empty store removes the user's key instead of keeping an empty text under it.
    if (store.empty())
        stores.erase(ns::Value(textOf(code())));
    else
        stores[ns::Value(textOf(code()))] = ns::Value(store);
    ns::Dictionary whole = file.dictionary();
    whole[ns::Value(std::string(lastStoreEntry()))] = ns::Value(stores);
    ns::PropertyList::writeFile(ns::Value(whole), path, true);
}

// ---- Profile photo -------------------------------------------------------------------------------------------

std::string Iuser::suggestedProfilePhotoNameForIuser(const std::string& code) {
    return code + "_" + profilePhotoAfterFix();
}

std::string Iuser::localProfilePhotosDirectoryPathForIuser(const std::string& code) {
    return "iuser/" + code + "/profilePhotos";
}

std::string Iuser::localPath() const {
    const std::string user = textOf(code());
    // For code "7" this is "iuser/7/profilePhotos/7_", then the text of profilePhotoAfterFix and
    // ".jpg". The path is relative; profilePhotoImage puts the library folder in front.
    return localProfilePhotosDirectoryPathForIuser(user) + "/" + suggestedProfilePhotoNameForIuser(user) + "." +
           kPhotoExtension;
}

namespace {
// A code that would leave the user's own folder ("..", "/") names no photo folder of ours.
bool isPhotoFolderCode(const std::string& code) {
    return !code.empty() && code.find('/') == std::string::npos && code != "." && code != "..";
}
constexpr const char* kErrorTitleKey = "alertTitleError";
}  // namespace

std::shared_ptr<ui::Image> Iuser::profilePhotoImage() {
    // A loaded image stays in the record and is answered without touching the disk. A missing file
    // is not remembered, so it is looked for again on the next call.
    if (m_profilePhotoImage || !isPhotoFolderCode(textOf(code()))) return m_profilePhotoImage;
    const std::string path = libraryPath() + "/" + localPath();
    if (ns::FileManager::defaultManager().fileExists(path))
        m_profilePhotoImage = ui::Image::imageWithContentsOfFile(path);
    return m_profilePhotoImage;
}

std::shared_ptr<ui::Image> Iuser::getProfilePhotoImageForIuser(Iuser* user, int defaultStyle) {
    // The user's own photo goes first. Without a user or a photo defaultStyle decides, and a style
    // not named below gives null.
    if (user)
        if (std::shared_ptr<ui::Image> photo = user->profilePhotoImage()) return photo;
    AppImageGroups::install();
    switch (defaultStyle) {
        case kDefaultProfileImagePicture:
            return UIImageSkin::imageNamed("iuserImage", AppImageGroups::kUser);
        case kDefaultProfileImageButton:
            // As a template image the button is drawn in the tint colour and not in its own
            // colours.
            if (ui::ImagePtr image = UIImageSkin::imageNamed("userButton", AppImageGroups::kUser))
                return image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate);
            return nullptr;
        default:
            return nullptr;
    }
}

void Iuser::saveProfilePhoto() {
    const std::string user = textOf(code());
    // Without an image in the record there is nothing to save and no alert. A code that names no
    // photo folder does raise one, through the same error path as a failed save.
    if (!m_profilePhotoImage) return;
    ns::Error error;
    if (!isPhotoFolderCode(user))
        error = ns::Error(UIImageAdditions::kCouldNotSavePhotoDomain, 0);
    else
        UIImageAdditions::savePhoto(*m_profilePhotoImage, suggestedProfilePhotoNameForIuser(user),
                                    localProfilePhotosDirectoryPathForIuser(user), ns::Value(kPhotoExtension), &error);
    // The error's domain is itself the message shown in the alert.
    if (error.isSet())
        AppNeighbours::alerts()->showAlert(0, AppNeighbours::sessionRecords()->translate(kErrorTitleKey), error.domain);
}

bool Iuser::removeProfilePhotoImage() {
    const std::string user = textOf(code());
    if (isPhotoFolderCode(user)) {
        // The whole folder goes, with any older photos in it, and a folder that does not exist
        // counts as removed. The image in memory is dropped only afterwards, so after a failed
        // removal the record still shows its photo.
        const std::string folder = libraryPath() + "/" + localProfilePhotosDirectoryPathForIuser(user);
        ns::FileManager& files = ns::FileManager::defaultManager();
        if (files.fileExists(folder) && !files.removeItem(folder)) return false;
    }
    m_profilePhotoImage.reset();
    return true;
}

void Iuser::deleteOnConnection(NEBDbConnection* connection, bool addToLog) {
    // The row goes first: if this throws, the photo and the PIN stay with the user who still
    // exists.
    NEBOrmModel::deleteOnConnection(connection, addToLog);
    removeProfilePhotoImage();
    // The PIN goes with its user: a user created again under the same code must not inherit it.
    removeSecurityPin();
}

// Asked once per record. The empty state means "not asked yet", so a found false is kept as well,
// and later changes to the documents do not show on this record.
bool Iuser::shouldIncludeDepbrdSalesInSearchItem() {
    if (!m_shouldIncludeDepbrdSalesInSearchItem)
        m_shouldIncludeDepbrdSalesInSearchItem =
            AppNeighbours::documentRecords()->hasMoreThanOneDepbrdSalesForIUserCode(textOf(code()));
    return *m_shouldIncludeDepbrdSalesInSearchItem;
}
