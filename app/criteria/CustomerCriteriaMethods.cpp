/*
 * Builds and runs the customer search. It makes criteria from the user's criteria list and turns
 * the filled ones into either one local select statement or one call of a server procedure, whose
 * answer rows become customers. The base class does the general conversion, and the overrides here
 * answer for columns that need their own table, join, value or parameter. A local statement is put
 * together in a fixed order: select, joins and conditions, then a tail that ends with the row
 * limit. A small adapter, registered when the library is loaded, lets the customer logic reach
 * this engine through AppNeighbours without depending on it.
 */
#include "criteria/CustomerCriteriaMethods.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/ServerTextLiteral.h"
#include "ns/Strings.h"
#include "records/AppNeighbours.h"
#include "records/CriteriaList.h"
#include "records/Customer.h"
#include "records/CustomerLoyalMethods.h"
#include "records/CustomerModelMethods.h"
#include "records/Iuser.h"
#include "records/Store.h"

namespace {

constexpr const char* kModelCustomer = "customer";
constexpr const char* kFromSource = "fromsource";
constexpr const char* kFromStore = "fromstore";
constexpr const char* kFromUser = "fromuser";
// The criteria list names this field "fromuser", but its criterion carries "curuser". Code that
// handles finished criteria must therefore test for this name and not for kFromUser.
constexpr const char* kCurUser = "curuser";
constexpr const char* kFromCountry = "fromcountry";
// The field name that drops the customer module's kept captions.
constexpr const char* kClearTranslations = "ClearTranslations";
// An answer row needs more fields than this to be a customer row.
constexpr std::size_t kShortRowFields = 11;

std::string currentStoreCode() { return Globals::sharedSingletonInstance()->storeCode().value_or(""); }

// May be null, for one when no store code is set, so callers test the pointer before use.
std::shared_ptr<Store> currentStore() {
    const std::string code = currentStoreCode();
    return code.empty() ? nullptr : Store::getCachedStore(code);
}

std::string translated(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

bool isDigits(std::string_view text) {
    // An empty text is no number here, and neither is one with a sign, a blank or a decimal point.
    // What passes can stand in a statement without quotes.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string argumentLiteral(const ns::Value& value) {
    // A null value becomes an empty literal, so the parameter it belongs to still has something
    // after its equals sign.
    return serverTextLiteral(value.isNull() ? std::string() : value.stringValue(),
                             ServerLiteralPlace::procedureArgument);
}

CriteriaMethods::CriteriaArray criteriaOf(const CustomerSearchCriteria& objects) {
    CriteriaMethods::CriteriaArray criteria;
    // Objects that are no criteria, and null pointers, are left out without notice, so the result
    // may be shorter than the input.
    for (const std::shared_ptr<ns::Object>& object : objects)
        if (auto criterio = std::dynamic_pointer_cast<Criterio>(object)) criteria.push_back(std::move(criterio));
    return criteria;
}

// The customer logic's way to this engine (the records sit below this library).
class CustomerSearchEngine : public CustomerSearchService {
public:
    std::shared_ptr<ns::Object> criterionForColumn(const std::string& model, const std::string& column,
                                                   const std::string& value) override {
        // The column name later stands as bare text in statements, where quoting cannot help, so a
        // name that is not plain gives no criterion at all. The caller gets null.
        if (!CriteriaMethods::isPlainName(column)) return nullptr;
        Criterio::Ptr criterio = Criterio::initWithModelName(model, column);
        // The value goes in as a text whatever the column's type is, so value() answers exactly
        // this text.
        criterio->setValueObject(ns::Value(value));
        return criterio;
    }
    std::string columnNameOfCriterion(const ns::Object& object) override {
        const auto* criterio = dynamic_cast<const Criterio*>(&object);
        return criterio ? criterio->columnName() : std::string();
    }
    std::string valueOfCriterion(const ns::Object& object) override {
        const auto* criterio = dynamic_cast<const Criterio*>(&object);
        return criterio ? criterio->value() : std::string();
    }
    std::optional<ns::Array> executeStoreProcedureForCriteria(const CustomerSearchCriteria& criteria,
                                                              bool checkIfExists, ns::Error* error) override {
        // The generic objects are converted back to criteria first; the answer and the error then
        // come from the shared engine unchanged.
        return CustomerCriteriaMethods::shared().executeStoreProcedureForCriteria(criteriaOf(criteria), checkIfExists,
                                                                                  error);
    }
    std::string prepareSqlLocalQueryForSelectedCriteria(const CustomerSearchCriteria& criteria, bool checkIfExists,
                                                        bool withNetwork) override {
        return CustomerCriteriaMethods::shared().prepareSqlLocalQueryForSelectedCriteria(criteriaOf(criteria),
                                                                                         checkIfExists, withNetwork);
    }
};

// The customer logic finds the engine as soon as the library is loaded, and again after each launch.
const bool kCustomerSearchInstalled =
    (CustomerCriteriaMethods::installCustomerSearch(),
     AppNeighbours::registerInstaller(&CustomerCriteriaMethods::installCustomerSearch), true);

}  // namespace

void CustomerCriteriaMethods::installCustomerSearch() {
    // Each call puts a new engine in place. The engine holds no state of its own, so running this
    // again replaces nothing that matters.
    AppNeighbours::setCustomerSearch(std::make_shared<CustomerSearchEngine>());
}

CRITERIA_METHODS_DEFINE_SHARED(CustomerCriteriaMethods)

std::string CustomerCriteriaMethods::classString() const { return "Customer"; }

// ---- Criteria ----

std::string CustomerCriteriaMethods::fromSourceWhereString() {
    // The captions are texts of the translation table: written as literals, so a quote in them cannot break the list.
    std::string where =
        "SELECT distinct '2' as code , " + localTextLiteral(translated("labelFromStore")) + " as descr from club ";
    // The store group, code 1, is offered just when the current store belongs to one. Otherwise
    // the list has the single choice 2.
    std::shared_ptr<Store> store = currentStore();
    // The club table serves merely as a source of rows. Each of its rows yields the same
    // constants, and DISTINCT folds them into one line per choice.
    if (store && !store->storegroup().stringValue().empty()) {
        where += " union SELECT distinct '1' as code , " + localTextLiteral(translated("labelFromStoreGroup")) +
                 " as descr from club";
    }
    return where;
}

// Makes the criteria in list order, one for each usable entry and two for "curdate". A field is
// either the source choice, one of three switches or a plain column whose model and picker come
// from the two maps. The model class argument is not used.
CriteriaMethods::CriteriaArray CustomerCriteriaMethods::modelCriterioArrayForModelClass(const std::string&) const {
    const StringMap tables = modelClassFieldsTablesDictionary();
    const StringMap pickers = modelClassFieldsForPopoverDictionary();
    // A missing entry gives an empty text, which the later calls understand: an empty model name
    // makes a criterion with its column name alone, and an empty picker class means free text.
    auto lookup = [](const StringMap& map, const std::string& key) {
        auto found = map.find(key);
        return found == map.end() ? std::string() : found->second;
    };

    CriteriaArray criteria;
    const ListEntries entries = getModelOrderClassFields();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        const CriteriaList& entry = *entries[i];
        const std::string column = entry.column_name().isString() ? entry.column_name().string() : std::string();
        // The column becomes part of SQL and of parameter names, so an entry whose name is not
        // plain is skipped here, before a criterion exists.
        if (!isPlainName(column)) continue;

        Criterio::Ptr criterio;
        // Filled for "curdate" alone, which needs a second criterion for the start of its range.
        Criterio::Ptr from;
        if (column == kFromSource) {
            criterio = Criterio::initWithModelName(kModelCustomer, kFromSource);
            criterio->setTranslationKey("labelFromSource");
            criterio->setPickerClass(Criterio::kPickerCustom);
            // For a custom picker this text is the whole select statement of the list, not a
            // condition.
            criterio->setWhereString(fromSourceWhereString());
        } else if (column == kFromStore || column == kFromUser || column == kFromCountry) {
            // "fromuser" is swapped for "curuser"; "fromstore" and "fromcountry" keep their names.
            const char* criterionColumn = column == kFromUser ? kCurUser : column.c_str();
            criterio = Criterio::initWithModelName(kModelCustomer, criterionColumn);
            criterio->setTranslationKey(column == kFromStore  ? "labelFromStore"
                                        : column == kFromUser ? "labelFromUser"
                                                              : "labelFromCountry");
            // Set before any value is given, so the display text is empty from the start.
            criterio->setIsSwitch(true);
        } else {
            const std::string modelName = lookup(tables, column);
            // For "custgroup" this finds "custGroup", from which the criterion makes the class
            // name CustGroup.
            criterio = Criterio::initWithModelName(modelName, column);
            criterio->setPickerClass(lookup(pickers, column));
            // A field without a caption key keeps the one the criterion made from its column.
            if (auto key = CustomerModelMethods::getTranslationForCustomerField(column))
                criterio->setTranslationKey(*key);
            // One list entry becomes a date range. The names "fdatetime" and "tdatetime" together
            // with the keys "labelFdate" and "labelTdate" are the exact pairs
            // Criterio::setValueObject tests to move the dates to the start and the end of the
            // day. Changing one of them alone would cut the chosen days short.
            if (column == "curdate") {
                criterio->setColumnName("tdatetime");
                criterio->setTranslationKey("labelTdate");
                criterio->setPickerClass(Criterio::kPickerDate);
                from = Criterio::initWithModelName(modelName, "fdatetime");
                from->setTranslationKey("labelFdate");
                from->setPickerClass(Criterio::kPickerDate);
            } else if (column == "cardnumber") {
                criterio->setColumnType("ASCII");
            } else if (column == "daybirth") {
                // The three birth fields and the phone fields set their picker here, after the map
                // lookup, so this choice wins over an entry in the map.
                criterio->setPickerClass(Criterio::kPickerDateDay);
            } else if (column == "monthbirth") {
                criterio->setPickerClass(Criterio::kPickerDateMonth);
            } else if (column == "yearbirth") {
                criterio->setPickerClass(Criterio::kPickerDateYear);
            } else if (column == "mobile" || column == "phone1") {
                criterio->setPickerClass(Criterio::kPickerNumPad);
            }
        }
        // The index counts skipped entries too, so the numbers may have gaps: with the second of
        // three entries skipped, the others get 0 and 2. The order stays right.
        criterio->setSort(static_cast<std::int64_t>(i));
        // The start date goes in ahead of the end date. For the other fields from is null and is
        // passed over.
        for (const Criterio::Ptr& made : {from, criterio}) {
            if (!made) continue;
            const ns::Value& defaultValue = entry.def_value();
            // Must come after the picker class and the where clause are set, because setDefValue
            // chooses its way of reading by the one and may build the selection list from the
            // other.
            if (defaultValue.isString() && !defaultValue.string().empty()) made->setDefValue(defaultValue);
            made->setMultiselect(entry.multiselect().integerValue());
            made->setMultiselect_numofvalues(entry.multiselect_numofvalues().integerValue());
            criteria.push_back(made);
        }
    }
    return criteria;
}

void CustomerCriteriaMethods::refreshTranslationsForCriteria(const CriteriaArray& criteria) const {
    // Called for its effect; the answer is ignored. It must come before the reads below, which
    // would otherwise get the captions kept from the former language.
    CustomerModelMethods::getTranslationForCustomerField(kClearTranslations);
    const std::map<std::string, std::string> fields = CustomerModelMethods::customerFieldsDictionary();
    for (const Criterio::Ptr& criterio : criteria) {
        if (!criterio) continue;
        const std::string& column = criterio->columnName();
        if (column == kFromSource) {
            // The captions of this list are written into its select statement, so a new language
            // needs a new statement as well as a new caption.
            criterio->setWhereString(fromSourceWhereString());
            // The kept list was built from the old where clause.
            criterio->setModelDataPicker(nullptr);
            continue;
        }
        // These switches have translation keys of their own, and each criterion translates its
        // caption itself when the language changes.
        if (column == kFromStore || column == kCurUser || column == kFromCountry) continue;
        if (!fields.count(column)) continue;
        if (auto key = CustomerModelMethods::getTranslationForCustomerField(column)) criterio->setDescr(*key);
    }
}

// ---- Local search ----

std::string CustomerCriteriaMethods::getSqlSelectString() const {
    // A ready list of club codes, written twice below: once to limit the customer's clubs and once
    // to pick the parent club.
    const std::string clubs = Iuser::getLoginUsersClubCodesString();
    // The balance is what was collected less what was exchanged, summed over the rows of this
    // customer and club. Rows of 100 less 30 and 20 less 20 give 70. With points kept per store,
    // just the current store's rows count.
    const std::string loyal =
        CustomerLoyalMethods::isCustomerLoyalPerStore()
            ? "(select sum(cls.loyal-cls.loyal_exchange) as loyal from customer_loyal_per_store cls where "
              "cls.club=club_customer.club and cls.customer=customer.code and cls.store=" +
                  localTextLiteral(currentStoreCode()) + ")"
            : "(select sum(cl.loyal-cl.loyal_exchange) as loyal from customer_loyal cl where "
              "cl.club=club_customer.club and cl.customer=customer.code)";
    // The inner join drops customers who are in none of the user's clubs, and one who is in two of
    // them comes back twice, with a different mainClub. A customer without colour or points gets
    // '' and 0 instead of null. The colour with the lowest sort is taken. The text ends inside the
    // from part, so further joins or a where may follow.
    return "SELECT DISTINCT customer.* ,club_customer.club as mainClub , \n ifnull((select c.code \n  from "
           "custgroupcolor_customer cc \n  inner join custgroupcolor c on c.code=cc.custgroupcolor \n  where "
           "cc.customer = customer.code and cc.club = club_customer.club \n  order by c.sort limit 1), '') as "
           "mainCustgroupcolor , \n   ifnull(" +
           loyal +
           " , 0) as loyal  \n FROM customer \n INNER JOIN club_customer on club_customer.customer = customer.code "
           "and club_customer.club in (" +
           clubs + ") \n LEFT JOIN (select code from club where club_parent is null and code in (" + clubs +
           ") order by code limit 1 ) clubJoin on clubJoin.code = club_customer.club ";
}

// Gives the customer and the club but no loyal or mainCustgroupcolor column, so code that reads
// these rows cannot count on them. Like the full select, it ends where more joins may follow.
std::string CustomerCriteriaMethods::getSqlSelectStringForCheckIfExistsForClub(const std::string& club) const {
    return "SELECT DISTINCT customer.* ,club_customer.club as mainClub  \n FROM customer \n INNER JOIN club_customer "
           "on club_customer.customer = customer.code and club_customer.club = " +
           localTextLiteral(club) + " \n";
}

std::string CustomerCriteriaMethods::getSqlSelectStringForCheckIfExistsForClubs(
    const std::vector<std::string>& clubs) const {
    // One club is compared with an equals sign, several with an in list. The vector must hold at
    // least one code; the caller sees to that by giving up on an empty club value.
    if (clubs.size() == 1) return getSqlSelectStringForCheckIfExistsForClub(clubs.front());
    std::vector<std::string> literals;
    literals.reserve(clubs.size());
    for (const std::string& club : clubs) literals.push_back(localTextLiteral(club));
    return "SELECT DISTINCT customer.* ,club_customer.club as mainClub  \n FROM customer \n INNER JOIN club_customer "
           "on club_customer.customer = customer.code and club_customer.club in (" +
           ns::joined(literals, ",") + ") \n";
}

std::string CustomerCriteriaMethods::getSqlToAddStringWithNetwork(bool withNetwork) const {
    // Starts without "where" or "and", because the caller alone knows whether conditions come
    // before it. The default customer and inactive ones are left out of each local search.
    std::string tail =
        " customer.code <> " + localTextLiteral(Customer::defCustomerCode()) + " and customer.active = 1 ";
    if (withNetwork) {
        // Narrows the answer to customers that CustomerLog reports as not synchronized. Codes A
        // and B add customer.code in ('A','B'); an empty list adds no condition.
        const std::vector<std::string> codes = CustomerLog::notSynchronizedCustomerCodes();
        if (!codes.empty()) {
            std::vector<std::string> literals;
            literals.reserve(codes.size());
            for (const std::string& code : codes) literals.push_back(localTextLiteral(code));
            tail += " and customer.code in (" + ns::joined(literals, ",") + ") ";
        }
    }
    // The limit has to close the statement, so nothing may be added after this tail.
    return tail + " limit " + std::to_string(kLocalLimit);
}

std::string CustomerCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria,
                                                                             bool checkIfExists,
                                                                             bool withNetwork) const {
    // Holds the joins and the conditions in one text, or a single blank when there are neither.
    const std::string where = buildLocalQueryForSelectedCriteria(criteria, false);
    // Without any criterion the join and where part is a blank: the tail then needs a where keyword of its own,
    // or the statement would not exclude the default and inactive customers.
    const std::string tail = (where == " " ? " where " : " and ") + getSqlToAddStringWithNetwork(withNetwork);
    if (checkIfExists) {
        // The existence check needs to know the club. The first criterion with that column counts,
        // and null entries are passed over.
        auto club = std::find_if(criteria.begin(), criteria.end(),
                                 [](const Criterio::Ptr& c) { return c && c->columnName() == "club"; });
        // An empty answer means there is no statement to run, so callers must test for it before
        // they use the text.
        if (club == criteria.end() || (*club)->value().empty()) return {};
        // Several clubs chosen make a list of values; a single club is one value, whatever its text holds.
        const std::vector<std::string> clubs =
            (*club)->valueObject().isArray() ? ns::componentsSeparatedBy((*club)->value(), Criterio::kValueSeparator)
                                             : std::vector<std::string>{(*club)->value()};
        // For clubs chosen as an array, a value of "1[:]2" becomes two codes and gives club in
        // ('1','2'). The pieces must stay in this order, as the select ends in a join and the
        // where part may begin with more joins.
        return getSqlSelectStringForCheckIfExistsForClubs(clubs) + where + tail;
    }
    return getSqlSelectString() + where + tail;
}

std::string CustomerCriteriaMethods::prepareSqlLocalQueryForSelectedCriteria(const CriteriaArray& criteria) const {
    return prepareSqlLocalQueryForSelectedCriteria(criteria, false, false);
}

std::string CustomerCriteriaMethods::getLocalValueForCriterio(const Criterio& criterio) const {
    const std::string& column = criterio.columnName();
    // These two get the base class's marker instead of a literal. Their choice reaches the server
    // through the parameters @fromstore and @fromsource.
    if (column == kFromStore || column == kFromSource) return kRemoveValue;
    // The switch carries no user code, so the code of the current user is put in its place.
    if (column == kCurUser) return localTextLiteral(Globals::sharedSingletonInstance()->iuserCode().value_or(""));
    // The switch test and the key test set this apart from another criterion on the same column.
    // The value compared is the country of the current store, or an empty text when there is no
    // store.
    if (column == kFromCountry && criterio.isSwitch() && criterio.translationKey() == "labelFromCountry") {
        std::shared_ptr<Store> store = currentStore();
        return localTextLiteral(store ? store->country().stringValue() : std::string());
    }
    return CriteriaMethods::getLocalValueForCriterio(criterio);
}

std::string CustomerCriteriaMethods::getWhereValueForCriterio(const Criterio& criterio, bool) const {
    std::string column = ns::lowercased(criterio.columnName());
    std::string table = ns::lowercased(criterio.tableName());
    if (table.empty()) return {};
    // The colour test must come first, because "custgroupcolor" also contains "custgroup". The
    // table custgroupcolor2 gives custgroupcolor2_customer.custgroupcolor, which fits the joins
    // listed at the end, while custgroup2 gives customer.custgroup2, a column of the customer
    // itself.
    if (ns::contains(table, "custgroupcolor")) {
        table += "_customer";
        if (column == "custgroupcolor2") column = "custgroupcolor";
    } else if (ns::contains(table, "custgroup")) {
        table = "customer";
    } else if (table == "customer" && column == kFromCountry) {
        column = "country";
    }
    // Checked after the rewriting, on the names that are really written out. An empty answer means
    // the criterion has no column to compare.
    if (!isPlainName(table) || !isPlainName(column)) return {};
    return table + "." + column;
}

// ---- Server search ----

std::string CustomerCriteriaMethods::getStoreProcedureString() const {
    const std::shared_ptr<Globals>& globals = Globals::sharedSingletonInstance();
    // The fixed head of the call, with the values that identify the app and its user. The
    // parameters added after it each bring their own leading comma, so their order and number are
    // free.
    return "exec [dbo].[spc_orvan_customer_data_view]  @version_orvan = " + argumentLiteral(InfoPlist::appVersion()) +
           ", @dbversion = " + argumentLiteral(InfoPlist::dbVersion()) +
           " ,@pda = " + argumentLiteral(ns::Value(globals->pda())) +
           "  ,@iuser = " + argumentLiteral(ns::Value(globals->iuserCode().value_or(""))) +
           ", @store = " + argumentLiteral(ns::Value(currentStoreCode())) + " ";
}

std::string CustomerCriteriaMethods::getStringForOnlineProcedureForCriterio(const Criterio& criterio) const {
    const std::string& column = criterio.columnName();
    // The source is one of the list's codes, a number; anything else is never written into the call.
    if (column == kFromSource) return isDigits(criterio.value()) ? ", @fromsource = " + criterio.value() : "";
    // For the three switches the mere presence of the criterion sends 1; its value is not looked
    // at. An unset switch must therefore not be passed in.
    if (column == kFromStore) return ", @fromstore = 1";
    if (column == kCurUser) return ", @fromUser = 1";
    if (column == kFromCountry) return ", @fromCountry = 1";
    // The procedure knows the customer's code under the parameter name customer, not under the
    // column name.
    if (column == "code") return onlineProcedureParameterForCriterio(criterio, "customer");
    return CriteriaMethods::getStringForOnlineProcedureForCriterio(criterio);
}

std::optional<ns::Array> CustomerCriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                                   bool checkIfExists,
                                                                                   ns::Error* error) const {
    // Clears what an earlier call may have left, so an error found afterwards belongs to this
    // search.
    if (error) *error = ns::Error();
    // Column names become parameter names in the statement, so they are checked before any text is
    // built.
    if (!checkProcedureParameterNamesForCriteria(criteria, error)) return std::nullopt;
    for (const Criterio::Ptr& criterio : criteria) {
        // The source is checked ahead of the call because the parameter builder leaves out a value
        // that is no number. The search would then run without the filter and answer too many
        // customers. An empty value is refused as well.
        if (!criterio || criterio->columnName() != kFromSource || isDigits(criterio->value())) continue;
        ns::setError(error, ns::Error::withDescription(kErrorDomain, kRefusedValueCode,
                                                       "The source \"" + criterio->value() + "\" is not a number"));
        return std::nullopt;
    }
    std::string statement = getStoreProcedureString();
    if (checkIfExists) statement += ",@check_exists = 1 ";
    statement += prepareSqlProcedureForSelectedCriteria(criteria);
    std::optional<ns::Array> rows = sendProcedureQuery(statement, error);
    // No value means that the call failed, which differs from an empty array, a search without
    // hits.
    if (!rows) return std::nullopt;
    // Customers and an error can come back together when some rows were too short, so callers
    // should look at both.
    return prepareArrayFromJSONStatements(*rows, error);
}

std::optional<ns::Array> CustomerCriteriaMethods::executeStoreProcedureForCriteria(const CriteriaArray& criteria,
                                                                                   ns::Error* error) const {
    return executeStoreProcedureForCriteria(criteria, false, error);
}

// Turns each answer row into a customer and gathers the faulty ones into a single error at the
// end, so one bad row does not cost the others.
ns::Array CustomerCriteriaMethods::prepareArrayFromJSONStatements(const ns::Array& rows, ns::Error* error) const {
    ns::Array customers;
    std::vector<std::string> messages;
    std::vector<std::string> badRows;
    for (std::size_t number = 0; number < rows.size(); ++number) {
        const ns::Value& row = rows[number];
        // The marker goes into the result as a plain text and ends the reading. Users of the array
        // must expect a last element that is no customer.
        if (row.isString() && row.string() == kMaximumRecordsMarker) {
            customers.push_back(row);
            break;
        }
        // A row without field separator is one field: too short to be a customer, so it is reported like one.
        std::vector<std::string> fields;
        if (row.isArray()) {
            for (const ns::Value& field : row.array()) fields.push_back(field.stringValue());
        } else if (row.isString()) {
            fields.push_back(row.string());
        }
        // A row needs at least 12 fields; one with 11 is reported. It is not dropped: the
        // conversion below still runs, so the result has an entry for it.
        if (fields.size() <= kShortRowFields) {
            badRows.push_back(ns::joined(fields, ";"));
            // Decides whether there is a code to name in the message. In the row numbered 3,
            // counting from 0, the first field A7 is given as the code, and an empty one as "-".
            const bool empty = fields.empty() || (fields.size() == 1 && fields[0].empty());
            messages.push_back(translated("line") + ": " + std::to_string(number) + ", " + translated("code") + ": " +
                               (empty ? std::string("-") : fields[0]));
        }
        customers.push_back(ns::Value(Customer::getReportCustomerFromJSONStatement(fields)));
    }
    if (!messages.empty()) {
        // The details hold the messages, one to a line, followed by the raw text of the rows in
        // the same order.
        ns::setError(error, ns::Error(kJSONParsingErrorDomain, 0,
                                      ns::Value{{"errorDetails", ns::Value(ns::joined(messages, "\n") + " \n\n " +
                                                                           ns::joined(badRows, "\n\n"))}}));
    }
    return customers;
}

// ---- Tables ----

CriteriaMethods::ListEntries CustomerCriteriaMethods::defaultModelOrderedClassFields() const {
    // Each name here is one that modelCriterioArrayForModelClass can serve: "fromuser" has a
    // branch of its own and the others have an entry in the table map.
    return CriteriaList::getDefaultCriteriaForListArray({"code", "fname", "lname", "address", "zip", "fromuser",
                                                         "custgroup", "cardnumber", "custgroupcolor", "custgroupcolor2",
                                                         "custgroup2", "custgroup3"});
}

CriteriaMethods::StringMap CustomerCriteriaMethods::modelClassFieldsTablesDictionary() const {
    StringMap tables;
    for (const char* column : {"code", "fname", "lname", "language", "country", "email", "mobile", "phone1", "daybirth",
                               "monthbirth", "yearbirth", "city", "zip", "area", "address"})
        tables.emplace(column, kModelCustomer);
    // The inner capitals matter, because only the first letter is raised to form the class name:
    // "custGroupColor2" finds CustGroupColor2, while "custgroupcolor2" would not.
    tables.emplace("custgroup", "custGroup");
    tables.emplace("custgroup2", "custGroup2");
    tables.emplace("custgroup3", "custGroup3");
    tables.emplace("custgroupcolor", "custGroupColor");
    tables.emplace("custgroupcolor2", "custGroupColor2");
    tables.emplace("cardnumber", "customerCard");
    tables.emplace("origin", "origin");
    return tables;
}

CriteriaMethods::StringList CustomerCriteriaMethods::modelFieldsForSqlOperatorSingleLike() const {
    return {"code", "fname", "lname", "language", "email", "zip", "area", "city", "phone1", "mobile", "curstore"};
}

CriteriaMethods::StringList CustomerCriteriaMethods::modelFieldsForSqlOperatorDoubleLike() const {
    // Both have a condition text of their own in modelFieldsToChangeSqlWhere, since they search
    // several columns joined together.
    return {"address", "searchBar"};
}

CriteriaMethods::StringMap CustomerCriteriaMethods::modelFieldsToChangeSqlWhere() const {
    // The %@ stands for the value. Each blank in it becomes a wildcard, so "main 12" turns into
    // main%12 and can match the street "Main Street" with the number 12. The ifnull calls are
    // needed because joining a null makes the whole text null, and a customer without a phone
    // number would never match. The club has an empty text here; the existence statements test it
    // in their own join.
    return {
        {"searchBar",
         "ifnull(customer.mobile,'') || ifnull(customer.phone1,'') || ifnull(customer.fname,'') || "
         "ifnull(customer.lname,'') || ifnull(customer.fname,'') ||        ifnull(customer.code,'') || "
         "ifnull(customer.email,'') || ifnull(customer_card.cardnumber,'') LIKE replace(%@,' ' , '%') "},
        {"address",
         "rtrim(ltrim(ifnull(customer.address,''))) || rtrim(ltrim(ifnull(customer.address_nr,''))) LIKE "
         "replace(%@,' ' , '%') "},
        {"club", ""},
    };
}

CriteriaMethods::StringMap CustomerCriteriaMethods::fieldsTablesJoinStatementsDictionary() const {
    // A left join, with the active test in its on part, keeps customers who have no active card.
    // The search bar needs that, as it also looks at names and numbers. A customer with several
    // active cards matches more than once, and the DISTINCT of the selects folds these rows again.
    const std::string card =
        " left join customer_card on customer_card.customer = customer.code and "
        "customer_card.active = 1 ";
    // The colour joins compare the club as well as the customer, so a colour held in one club does
    // not count in another. The table names must agree with those getWhereValueForCriterio builds,
    // or the condition would name a table that is not in the statement.
    return {
        {"custgroupcolor",
         " inner join custgroupcolor_customer on custgroupcolor_customer.customer = club_customer.customer and "
         "custgroupcolor_customer.club = club_customer.club "},
        {"custgroupcolor2",
         " inner join custgroupcolor2_customer on custgroupcolor2_customer.customer = club_customer.customer and "
         "custgroupcolor2_customer.club = club_customer.club "},
        {"cardnumber", card},
        {"searchBar", card},
    };
}

CRITERIA_METHODS_REGISTER(CustomerCriteriaMethods);
