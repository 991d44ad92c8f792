/*
 * Loads, saves and counts the customers to contact in a campaign run, and keeps the customer data
 * on loaded lines current. The fetches join each line with its customer and consent, turn the rows
 * into records and subscribe them to customer edits. When an edit arrives, the line compares
 * customer codes, refreshes its own fields and then tells its delegate on the main queue.
 * Subscriptions and queued calls hold the line weakly, so neither keeps it alive. The phone,
 * address and consent texts are worked out by CampaignCustomerData, which reads and fills the
 * line's model-only fields.
 */
#include "records/CampaignTranDetail.h"

#include "GeneralClasses/Globals.h"
#include "ns/Date.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordQueries.h"
#include "records/At.h"
#include "records/CampaignCustomerData.h"
#include "records/CampaignTranMaster.h"
#include "records/Customer.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(CampaignTranDetail, [](NEBOrmClass& c) {
    // The model-only list matches CAMPAIGN_CUSTOMER_FIELDS plus "active". A field added to that
    // macro must be added here as well, or the ORM will take it for a column of the table.
    c.setTable("campaign_tran_detail")
        .setPrimaryKey({"map", "pda", "customer"})
        .setAutoIncremented(false)
        .setLogModelClass("CampaignTranDetailLog")
        .setColumnsThatExistInModelButNotInDatabase(
            {"active", "customerFullName", "customerCommunicationPreferred", "customerEmail", "customerPhone",
             "customerMobile", "customerPhoneDialCode", "customerMobileDialCode", "customerAddress", "customerCurstore",
             "customerFullPhone", "customerFullMobile", "customerCommunicationCodes", "customerAddressFields",
             "hasCheckedCustomer"});
})
NEB_RECORD_DEFINE(CampaignTranDetailLog, [](NEBOrmClass& c) {
    // A line can be logged many times, so map, pda and customer may repeat here and the generated
    // log_id is the key.
    c.setTable("campaign_tran_detail_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})

namespace {

// The line's select list with the customer's contact data and consent; the tables follow.
constexpr const char* kLineWithCustomerSelect =
    "select distinct uni.* \nfrom \n( \nselect distinct campaign_tran_detail.*, \nifnull(customer.fname,ifnull("
    "customer.code,'')) || '  ' ||ifnull(customer.lname,'') as customerFullName, \nifnull(customer.email,'')  as "
    "customerEmail, \nifnull(customer.phone1,'') as customerPhone, \nifnull(customer.mobile,'') as customerMobile, "
    "\nifnull(customer.phone_dial_code,'') as customerPhoneDialCode, \nifnull(customer.mobile_dial_code,'') as "
    "customerMobileDialCode, \nifnull(customer.curstore,'') as customerCurstore, \n'address[:]'||ifnull(customer."
    "address,'') ||',address_nr[:]'||ifnull(customer.address_nr,'') ||',city[:]'||ifnull(customer.city,'') ||',area[:"
    "]'||ifnull(customer.area,'') ||',zip[:]'||ifnull(customer.zip,'') ||',country[:]'||ifnull(customer.country,'') "
    "as customerAddressFields, \ncase when customer_term.communication_param is NULL then 'NOCHECK' else ifnull("
    "customer_term.communication_preferred,'NOCHECK') end as customerCommunicationCodes ,\ncustomer.active as active";

// Shared last step of the line fetches. A result that is not an array gives no lines, and rows
// that are not line records are skipped. Subscribing happens here because it needs the record to
// be held by a shared_ptr already, which rules out doing it in a constructor.
CampaignTranDetail::Lines linesOf(const ns::Value& rows) {
    CampaignTranDetail::Lines lines;
    if (!rows.isArray()) return lines;
    for (const ns::Value& row : rows.array())
        if (auto line = row.objectAs<CampaignTranDetail>()) {
            line->observeCustomerEdits();
            lines.push_back(std::move(line));
        }
    return lines;
}

}  // namespace

CampaignTranDetail::~CampaignTranDetail() {
    // Ends the subscription together with the line. A line that never called observeCustomerEdits
    // has no token and nothing to remove.
    if (m_observer) ns::NotificationCenter::defaultCenter().removeObserver(m_observer);
}

void CampaignTranDetail::initWithDefaultValues() {
    NEBOrmModel::initWithDefaultValues();
    // The base defaults are set first, so these values win where both set the same field.
    setPda(Globals::sharedSingletonInstance()->pda());
    setStatus(0);
    setContact_way(1);
}

std::shared_ptr<CampaignTranDetail> CampaignTranDetail::initWithMap(const ns::Value& map, const std::string& pda,
                                                                    const std::string& customer) {
    auto line = AppRecordQueries::loadByKey<CampaignTranDetail>([&](CampaignTranDetail& l) {
        l.setMap(map);
        l.setPda(pda);
        l.setCustomer(customer);
    });
    if (line) line->observeCustomerEdits();
    return line;
}

void CampaignTranDetail::saveOnConnection(NEBDbConnection* connection, bool addToLog) {
    // Both stamps are read before they change, because the catch block needs the old values. A new
    // line gets no update stamps; only a line that is already stored does.
    const ns::Value upddateBefore = upddate();
    const ns::Value updpdaBefore = updpda();
    if (!isNew()) {
        setUpddate(ns::Value(ns::Date::now()));
        setUpdpda(Globals::sharedSingletonInstance()->pda());
    }
    try {
        NEBOrmModel::saveOnConnection(connection, addToLog);
    } catch (...) {
        // Nothing was saved: the line keeps the stamps it had, and the caller gets the failure.
        setUpddate(upddateBefore);
        setUpdpda(updpdaBefore);
        // Rethrows the same exception, so the caller sees the original failure and its type.
        throw;
    }
}

CampaignTranDetail::Lines CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(
    const CampaignTranMaster& run) {
    return fetchCampaignTranDetailForMapCode(run.map(), textOf(run.pda()), textOf(run.club()));
}

CampaignTranDetail::Lines CampaignTranDetail::fetchCampaignTranDetailForMapCode(const ns::Value& map,
                                                                                const std::string& pda,
                                                                                const std::string& club) {
    // The shared select list opens a bracket that the text added here must close with ") uni"; the
    // outer select then filters and sorts by that alias. The left joins keep a line whose customer
    // record is missing: its active is null, which counts as 1, and its texts are empty. A
    // customer without a consent row, or whose communication_param is null, gets the code
    // 'NOCHECK'. The bound values follow the question marks: map, pda, club.
    const std::string sql = std::string(kLineWithCustomerSelect) +
                            "  from campaign_tran_detail \n left join customer on customer.code = "
                            "campaign_tran_detail.customer  \n left join customer_term on customer_term.customer = "
                            "customer.code \n where campaign_tran_detail.map = ? and campaign_tran_detail.pda = ? \n "
                            "and campaign_tran_detail.club = ? \n) uni \nwhere ifnull(uni.active,1) = 1  order by "
                            "uni.sort";
    return linesOf(
        NEBDbConnection::classQuery(sql, ns::Array{map, ns::Value(pda), ns::Value(club)}, &staticOrmClass(), nullptr));
}

CampaignTranDetail::Lines CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(
    const CampaignTranMaster& run, const std::string& from, const std::string& to) {
    // Same line data as the full fetch, limited to a window of dbupddate that leaves out its start
    // and includes its end. Fetching from A to B and then from B to C therefore returns a line
    // stamped exactly B once, in the first call. There is no order by, so callers can't rely on
    // positions.
    const std::string sql = std::string(kLineWithCustomerSelect) +
                            " from campaign_tran_detail \nleft join customer on customer.code = "
                            "campaign_tran_detail.customer \nleft join customer_term on customer_term.customer = "
                            "customer.code \nwhere campaign_tran_detail.map = ? and campaign_tran_detail.pda = ? "
                            "\nand campaign_tran_detail.club = ? and campaign_tran_detail.dbupddate > ? and "
                            "campaign_tran_detail.dbupddate <= ?) uni \nwhere ifnull(uni.active,1) = 1 ";
    return linesOf(NEBDbConnection::classQuery(sql,
                                               ns::Array{run.map(), ns::Value(textOf(run.pda())),
                                                         ns::Value(textOf(run.club())), ns::Value(from), ns::Value(to)},
                                               &staticOrmClass(), nullptr));
}

std::optional<std::string> CampaignTranDetail::getCampaignTranDetailMaxDbUpdDateForForCampaignTranMaster(
    const CampaignTranMaster& run) {
    // The store is known only to the run, not to its lines, hence the join to
    // campaign_tran_master. Without a matching line, max still yields one row, holding null, so
    // checking the row count is not enough and the blank check below decides that there is no
    // date.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select max(campaign_tran_detail.dbupddate) as maxDbUpdate from campaign_tran_detail \ninner join "
        "campaign_tran_master on campaign_tran_master.map = campaign_tran_detail.map and "
        "\ncampaign_tran_master.pda=campaign_tran_detail.pda and campaign_tran_master.club = campaign_tran_detail.club "
        "\nwhere campaign_tran_master.store = ? and campaign_tran_detail.map = ? and campaign_tran_detail.pda = ?",
        ns::Array{ns::Value(Globals::sharedSingletonInstance()->storeCode().value_or("")), run.map(),
                  ns::Value(textOf(run.pda()))},
        nullptr, nullptr);
    if (!rows.isArray() || rows.count() == 0) return std::nullopt;
    const std::string newest = textOf(rows.at(0)["maxDbUpdate"]);
    if (ns::isBlank(newest)) return std::nullopt;
    return newest;
}

std::optional<ns::Dictionary> CampaignTranDetail::getCampaignTranDetailCountsForCampaignTranMaster(
    const CampaignTranMaster& run) {
    return getCampaignTranDetailCountsForMapCode(run.map(), textOf(run.pda()), textOf(run.club()));
}

std::optional<ns::Dictionary> CampaignTranDetail::getCampaignTranDetailCountsForMapCode(const ns::Value& map,
                                                                                        const std::string& pda,
                                                                                        const std::string& club) {
    // The inner query counts customers per status and activity type_group, and the outer one adds
    // the groups up. Completed covers statuses 1 and 3, so rejected and appointment are parts of
    // it, not additions to it. With three customers at status 1, two of them with an activity of
    // type_group 1, one at status 3 and four at status 0, the sums are completed 4, appointment 2,
    // rejected 1 and cnt 8. Inactive customers are left out, as in the line fetches.
    const ns::Value rows = NEBDbConnection::classQuery(
        "select sum(completed) as sum_completed, sum(appointment) as sum_appointment, sum(rejected) as sum_rejected, "
        "sum(all_cnt) as cnt \n from ( select \n case when campaign_tran_detail.status in (1,3) then count(distinct "
        "campaign_tran_detail.customer) else 0 end as completed, \n case when campaign_tran_detail.status = 1 and "
        "activity.type_group=1 then count(distinct campaign_tran_detail.customer) else 0 end as appointment,  \n case "
        "when campaign_tran_detail.status = 3 then count(distinct campaign_tran_detail.customer) else 0 end as "
        "rejected,  \n count(distinct campaign_tran_detail.customer) as all_cnt  \n from campaign_tran_detail  \n left "
        "join activity on activity.code = campaign_tran_detail.activity  \n left join customer on customer.code = "
        "campaign_tran_detail.customer  \n where campaign_tran_detail.map = ? and campaign_tran_detail.pda = ?  and "
        "campaign_tran_detail.club = ?  \n and ifnull(customer.active,1) = 1 \n group by campaign_tran_detail.status, "
        "activity.type_group \n ) uni",
        ns::Array{map, ns::Value(pda), ns::Value(club)}, nullptr, nullptr);
    // The outer select has no group by, so a run without lines still produces one row, with null
    // sums.
    if (!rows.isArray() || rows.count() == 0 || !rows.at(0).isDictionary()) return std::nullopt;
    return rows.at(0).dictionary();
}

std::shared_ptr<CampaignTranDetail> CampaignTranDetail::getCampaignTranDetailFromJSONStatement(const std::string& row) {
    auto line = std::make_shared<CampaignTranDetail>();
    line->initWithDefaultValues();
    const auto& properties = campaignTranDetailModelPropertiesForWebServicesDictionary();
    // "1[:]C100[;]2[:]VIP[;]7[:]x" sets customer to "C100" and more_info to "VIP"; item 7 has no
    // column and is dropped, as is an item without "[:]". The split is at the first "[:]", and the
    // 3 added below is its length, so "2[:]a[:]b" keeps "a[:]b" as the value.
    for (const std::string& item : ns::componentsSeparatedBy(row, "[;]")) {
        const std::size_t separator = item.find("[:]");
        if (separator == std::string::npos) continue;
        auto column = properties.find(item.substr(0, separator));
        if (column == properties.end()) continue;
        line->setValueForKey(ns::Value(item.substr(separator + 3)), column->second);
    }
    return line;
}

const std::map<std::string, std::string>&
CampaignTranDetail::campaignTranDetailModelPropertiesForWebServicesDictionary() {
    // The keys are texts, not numbers, because they are compared with the piece cut from the row.
    static const std::map<std::string, std::string> properties{{"1", "customer"}, {"2", "more_info"}};
    return properties;
}

void CampaignTranDetail::refreshModelWithCustomerObject(const Customer& customer) {
    CampaignCustomerData::refresh(*this, customer, textOf(club()));
}
const std::vector<std::shared_ptr<At>>& CampaignTranDetail::customerAtHistoryArray() {
    // The optional tells "not read yet" from "read and empty", so a customer without activities is
    // not queried again. If the fetch raises, nothing is kept and the next call retries. The
    // returned reference points into this record: setting or resetting the history makes it
    // invalid, so copy the list if it must outlive that.
    if (!m_customerAtHistory)
        m_customerAtHistory =
            At::fetchCampaignAtHistoryCustomerCode(textOf(customer()), map().integerValue(), textOf(pda()), false);
    return *m_customerAtHistory;
}

std::string CampaignTranDetail::getCustomerFullPhone() { return CampaignCustomerData::fullPhone(*this); }
std::string CampaignTranDetail::getCustomerFullMobile() { return CampaignCustomerData::fullMobile(*this); }
std::string CampaignTranDetail::getCustomerAddress() { return CampaignCustomerData::address(*this, textOf(club())); }
std::string CampaignTranDetail::getCustomerCommunicationPreferred() {
    return CampaignCustomerData::communicationPreferred(*this);
}

void CampaignTranDetail::observeCustomerEdits() {
    // Makes repeated calls harmless: a second subscription would refresh the line twice for each
    // edit and overwrite the token needed to remove the first.
    if (m_observer) return;
    std::weak_ptr<CampaignTranDetail> weakLine = std::static_pointer_cast<CampaignTranDetail>(shared_from_this());
    // The callback captures the line weakly. A strong pointer would let the subscription keep the
    // line alive, and the destructor that removes it would not run. The subscription names no
    // particular customer, so the handler has to sort out edits that concern other lines.
    m_observer = ns::NotificationCenter::defaultCenter().addObserver(
        std::weak_ptr<ns::Object>(shared_from_this()), CampaignCustomerData::kCustomerEditNotification, ns::Value(),
        [weakLine](const ns::Notification& notification) {
            if (auto line = weakLine.lock()) line->notificationCenter(notification);
        });
}

void CampaignTranDetail::notificationCenter(const ns::Notification& notification) {
    std::shared_ptr<Customer> customerRecord = CampaignCustomerData::customerOf(notification);
    // Edits of other customers end here, before any field of the line is touched.
    if (!customerRecord || textOf(customerRecord->code()) != textOf(customer())) return;
    refreshModelWithCustomerObject(*customerRecord);
    std::weak_ptr<CampaignTranDetail> weakLine = std::static_pointer_cast<CampaignTranDetail>(shared_from_this());
    // The refresh above is finished before this is queued, so the delegate finds the new data. The
    // line may be released before the main queue gets to it, in which case nothing is called. The
    // delegate is looked up only then, so one set in the meantime gets the call and one already
    // gone is skipped.
    ns::dispatchAsync(ns::mainQueue(), [weakLine] {
        auto line = weakLine.lock();
        if (!line) return;
        if (auto delegate = line->campaignTranDetailObjectDelegate()) delegate->campaignTranDidLoadCustomer(*line);
    });
}
