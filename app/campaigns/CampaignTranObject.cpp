/*
 * Keeps the opened master, its rows and the customers still to download in step. A master with
 * rows replaces the shown one, and the list's delegate hears the outcome either way. Missing codes
 * wait in m_missing; a batch runs on the download queue, didFinishBatch erases it on the main
 * queue and asks for the next one, and the last batch ends in handOverLines. The flag
 * m_downloading keeps batches from overlapping. The update check takes another path: it writes
 * changed values into the existing records through findIndexForReplaceCampaignDetail instead of
 * swapping lists.
 */
#include "campaigns/CampaignTranObject.h"

#include <algorithm>
#include <exception>

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "campaigns/CampaignHelpers.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/OperationQueue.h"
#include "ns/Strings.h"
#include "records/CampaignActivity.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"

namespace {

using namespace campaignhelpers;

using Lines = CampaignTranObject::Lines;

// A master is identified by its map and its pda together. A map that is neither a number nor a
// string, such as null, matches nothing, not even itself, so a master without a usable map is
// opened as a new one.
bool isSameMaster(const CampaignTranMaster& a, const CampaignTranMaster& b) {
    const ns::Value& am = a.map();
    const ns::Value& bm = b.map();
    if (!am.isNumber() && !am.isString()) return false;
    if (!bm.isNumber() && !bm.isString()) return false;
    return am.integerValue() == bm.integerValue() && textOf(a.pda()) == textOf(b.pda());
}

// An empty result covers a failed read, which the update check treats as nothing new.
std::optional<std::string> newestDateOf(const CampaignTranMaster& master) {
    try {
        return CampaignTranDetail::getCampaignTranDetailMaxDbUpdDateForForCampaignTranMaster(master);
    } catch (const std::exception& e) {
        ns::NSLog(std::string("CampaignTranObject: the latest update of the rows could not be read: ") + e.what());
        return std::nullopt;
    }
}

// Keeps two outcomes apart: an empty optional for a read that failed, an empty list for a master
// without rows. didFinishBatch and queueReload depend on this, since an empty list is handed over
// and replaces the results, while a failed read must not.
std::optional<Lines> linesOf(const CampaignTranMaster& master) {
    try {
        return CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(master);
    } catch (const std::exception& e) {
        ns::NSLog(std::string("CampaignTranObject: the customer rows could not be read: ") + e.what());
        return std::nullopt;
    }
}

ns::Array arrayOf(const Lines& lines) {
    ns::Array out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(ns::Value(line));
    return out;
}

// Gives one code per line, with an empty string for a null line, so that the position of a code is
// also the position of its line. The update check turns a found code straight into a row index and
// would hit the wrong row if null lines were skipped.
std::vector<std::string> customersOf(const Lines& lines) {
    std::vector<std::string> codes;
    codes.reserve(lines.size());
    for (const auto& line : lines) codes.push_back(line ? textOf(line->customer()) : std::string());
    return codes;
}

}  // namespace

std::shared_ptr<CampaignTranObject> CampaignTranObject::self() {
    return std::static_pointer_cast<CampaignTranObject>(shared_from_this());
}

// Makes a new vector on each call, but the records in it are the picker's own, so writing into one
// changes what the screen shows. Entries of another type are left out; an index therefore counts
// positions in this list.
Lines CampaignTranObject::resultsLines() const {
    Lines lines;
    const std::shared_ptr<ModelDataPicker> picker = modelDataPicker();
    if (!picker || !picker->resultsArray()) return lines;
    for (const ns::Value& entry : *picker->resultsArray())
        if (auto line = entry.objectAs<CampaignTranDetail>()) lines.push_back(line);
    return lines;
}

void CampaignTranObject::selectNewCampaignTranMaster(const std::shared_ptr<CampaignTranMaster>& master) {
    if (!master) return;
    const std::shared_ptr<CampaignTranMaster> current = campaignTranMaster();
    bool present = false;
    bool same = false;
    bool campaignChanged = false;
    // Opening the shown master again reads nothing and keeps its rows, date and activities; the
    // delegate is still called, with present and same both true.
    if (current && isSameMaster(*current, *master)) {
        present = true;
        same = true;
    } else {
        const std::optional<Lines> rows = linesOf(*master);
        const std::optional<std::string> newest = newestDateOf(*master);
        campaignChanged = !current || textOf(current->campaign()) != textOf(master->campaign());
        // Dropped here and read again at the next campaignActivityArray call. Two masters of one
        // campaign share the list, so it stays when just the master changes.
        if (campaignChanged) m_activities.reset();
        // The previous master's customers are read afresh the next time they are needed.
        const std::vector<std::string> previous = customersOf(resultsLines());
        if (!previous.empty()) Customer::uncacheCustomerForCodes(previous);
        // A failed read and an empty list end alike: present stays false, and the shown master
        // keeps its place, its results and its date.
        if (rows && !rows->empty()) {
            m_master = master;
            if (const std::shared_ptr<ModelDataPicker> picker = modelDataPicker())
                picker->setResultsArray(arrayOf(*rows));
            const std::vector<std::string> codes = customersOf(*rows);
            // The whole list, not only the missing codes, so that the download refreshes every customer.
            if (!Customer::fetchCustomerCodesThatDontExistsInArray(codes).empty()) m_missing = codes;
            // Only a master that becomes the shown one brings its date: after one without rows, the shown master's
            // date stays, so synchronisation keeps refreshing the shown rows.
            m_detailMaxDbUpdate = newest;
            present = true;
        }
    }
    if (const std::shared_ptr<CampaignTranObjectDelegate> delegate = campaignTranMasterDelegate())
        delegate->presentCampaignTranDetailVC(present, same, campaignChanged);
}

// Compares the stored date with the database's latest one and, when they differ, reads the rows
// between the two and writes them over the shown ones.
void CampaignTranObject::checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap() {
    const std::shared_ptr<CampaignTranMaster> master = campaignTranMaster();
    if (!master || !m_detailMaxDbUpdate || ns::isBlank(*m_detailMaxDbUpdate)) return;
    const std::optional<std::string> newest = newestDateOf(*master);
    if (!newest || *newest == *m_detailMaxDbUpdate) return;
    Lines changed;
    try {
        changed =
            CampaignTranDetail::fetchCampaignTranDetailForCampaignTranMaster(*master, *m_detailMaxDbUpdate, *newest);
    } catch (const std::exception& e) {
        ns::NSLog(std::string("CampaignTranObject: the changed rows could not be read: ") + e.what());
        // Leaving before the stored date moves means the next check asks for the same span again,
        // so no change is lost to a failed read.
        return;
    }
    const std::vector<std::string> codes = customersOf(resultsLines());
    for (const auto& line : changed) {
        if (!line) continue;
        // With the codes A, B, C, a changed line of customer C is found at position 2, and row 2
        // of the results takes its values.
        const auto at = std::find(codes.begin(), codes.end(), textOf(line->customer()));
        if (at == codes.end()) continue;  // not a row of the list: rows are neither added nor removed here
        findIndexForReplaceCampaignDetail(at - codes.begin(), line);
    }
    m_detailMaxDbUpdate = newest;
}

void CampaignTranObject::findIndexForReplaceCampaignDetail(std::int64_t index,
                                                           const std::shared_ptr<CampaignTranDetail>& detail) {
    const Lines results = resultsLines();
    if (!detail || index < 0 || index >= static_cast<std::int64_t>(results.size())) return;
    // The record is overwritten in place rather than exchanged, so whoever holds a pointer to it
    // sees the new values.
    results[static_cast<std::size_t>(index)]->copyFromModel(detail.get(), {}, true);
    std::optional<std::size_t> shown;
    // Without a segment filter, and with lists of equal length, the two are taken to line up and
    // the index serves for both. Otherwise the row is looked up by customer: a line at result 7
    // whose customer stands third in the segment gives shown = 2, and the delegate hears row 2.
    if (m_selectedSegment < 1 && results.size() == m_filtered.size()) {
        shown = static_cast<std::size_t>(index);
    } else {
        const std::string customer = textOf(detail->customer());
        for (std::size_t i = 0; i < m_filtered.size(); ++i)
            if (m_filtered[i] && textOf(m_filtered[i]->customer()) == customer) {
                shown = i;
                break;
            }
    }
    if (!shown) return;  // the customer is outside the shown segment
    const std::shared_ptr<CampaignTranDetail>& row = m_filtered[*shown];
    // When both lists hold the same record, the copy into the results has already updated it.
    if (row != results[static_cast<std::size_t>(index)]) row->copyFromModel(detail.get(), {}, true);
    row->setCustomerAtHistoryArray(std::nullopt);
    if (const std::shared_ptr<CampaignTranObjectDelegate> delegate = campaignTranDetailDelegate())
        delegate->didReplaceCampaignDetailAtIndexPath(ns::IndexPath::forRow(static_cast<std::int64_t>(*shown), 0), row);
}

// A successful read is kept until the campaign changes, even when it yields no activities. A
// missing master or a failed read returns the shared empty list without storing it, so the next
// call tries again. The reference points into m_activities and must not be held across a change of
// master.
const CampaignTranObject::Activities& CampaignTranObject::campaignActivityArray() {
    static const Activities kNone;
    if (m_activities) return *m_activities;
    const std::shared_ptr<CampaignTranMaster> master = campaignTranMaster();
    if (!master) return kNone;
    try {
        m_activities =
            CampaignActivity::fetchCampaignActivitiesForCampaing(textOf(master->campaign())).value_or(Activities{});
    } catch (const std::exception& e) {
        ns::NSLog(std::string("CampaignTranObject: the campaign's activities could not be read: ") + e.what());
        return kNone;
    }
    return *m_activities;
}

std::vector<std::string> CampaignTranObject::downloadTables() {
    std::vector<std::string> tables{"customer", "club_customer", "customer_term"};
    const Activities& activities = campaignActivityArray();
    const bool gifts = std::any_of(activities.begin(), activities.end(), [](const auto& activity) {
        return activity && activity->activityType().isNumber() &&
               activity->activityType().integerValue() == kGiftExchangeActivityType;
    });
    if (gifts) {
        tables.push_back("customer_loyal");
        tables.push_back("customer_loyal_per_store");
    }
    return tables;
}

void CampaignTranObject::checkForCustomersThatNotExistsInDatabase() {
    // The pause, the batch under way and an empty list are tested first, so the connection is
    // asked only when there is something to send.
    if (m_missing.empty() || m_downloading || m_downloadPaused) return;
    if (!CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl()) return;
    const std::shared_ptr<CampaignTranMaster> master = campaignTranMaster();
    // With 120 waiting codes the batches are 50, 50 and 20. Only the third has the size of what is
    // left, so only that one counts as last and reads the rows.
    const std::size_t size = std::min(m_missing.size(), kDownloadBatchSize);
    const std::vector<std::string> batch(m_missing.begin(), m_missing.begin() + static_cast<std::ptrdiff_t>(size));
    // The last batch reads the master's rows on the queue's thread, so that the main queue only swaps them in.
    const bool last = size == m_missing.size();
    CustomerModelMethods::CustomerParts parts;
    for (const std::string& table : downloadTables()) parts[table] = 1;
    // Raised before the operation is queued: a second call on the main thread finds it set even if
    // the operation has not started yet.
    m_downloading = true;
    auto operation = ns::Operation::create(
        [object = self(), batch, parts, master, last](ns::Operation&) {
            ns::Error error;
            const bool answered = CustomerModelMethods::getCustomersFromServerWithCommaSeparatedCodes(
                ns::joined(batch, ","), parts, &error);
            // Offline the download answers NO without an error: nothing was downloaded either.
            const bool downloaded = answered && !error.isSet();
            std::optional<Lines> lines;
            if (downloaded && last && master) lines = linesOf(*master);
            ns::dispatchAsync(ns::mainQueue(), [object, batch, downloaded, master, lines] {
                object->didFinishBatch(batch, downloaded, master, lines);
            });
        },
        kDownloadOperationName);
    operation->setQueuePriority(ns::Operation::QueuePriority::High);
    operation->setQualityOfService(ns::Operation::QualityOfService::UserInteractive);
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(operation);
}

void CampaignTranObject::didFinishBatch(const std::vector<std::string>& batch, bool downloaded,
                                        const std::shared_ptr<CampaignTranMaster>& master,
                                        const std::optional<Lines>& lines) {
    m_downloading = false;
    if (!downloaded) return;  // the codes stay for the next call
    // Codes are erased by value, not by taking the first ones off, because
    // setCustomerThatNotExistsArray may have replaced the list while the batch ran. Repeated codes
    // disappear together.
    m_missing.erase(std::remove_if(m_missing.begin(), m_missing.end(),
                                   [&](const std::string& code) {
                                       return std::find(batch.begin(), batch.end(), code) != batch.end();
                                   }),
                    m_missing.end());
    if (m_missing.empty()) {
        if (lines)
            handOverLines(master, *lines);
        else if (master)
            queueReload(master);  // the codes were given up while the batch ran: the rows are read all the same
        return;
    }
    // The next batch passes the same guards as the first, so a pause or a lost connection stops
    // the chain here with the remaining codes kept.
    checkForCustomersThatNotExistsInDatabase();
}

// Leaves m_downloading alone, since no customer codes are under way. A failed read hands nothing
// over, and the shown rows stay.
void CampaignTranObject::queueReload(const std::shared_ptr<CampaignTranMaster>& master) {
    auto operation = ns::Operation::create(
        [object = self(), master](ns::Operation&) {
            const std::optional<Lines> lines = linesOf(*master);
            if (!lines) return;
            ns::dispatchAsync(ns::mainQueue(), [object, master, lines] { object->handOverLines(master, *lines); });
        },
        kDownloadOperationName);
    operation->setQueuePriority(ns::Operation::QueuePriority::High);
    operation->setQualityOfService(ns::Operation::QualityOfService::UserInteractive);
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(operation);
}

void CampaignTranObject::handOverLines(const std::shared_ptr<CampaignTranMaster>& master, const Lines& lines) {
    const std::shared_ptr<CampaignTranMaster> current = campaignTranMaster();
    // Rows of a master the user has left meanwhile would replace those of the one shown now.
    if (!master || !current || !isSameMaster(*current, *master)) return;
    if (const std::shared_ptr<ModelDataPicker> picker = modelDataPicker()) picker->setResultsArray(arrayOf(lines));
    // An empty list clears the picker's results but leaves m_filtered as it is; the delegate hears
    // false and can react to a master that has lost its rows.
    const bool found = !lines.empty();
    if (found) m_filtered = lines;
    if (const std::shared_ptr<CampaignTranObjectDelegate> delegate = campaignTranDetailDelegate())
        delegate->updateForCustomersThatNotExistsInDatabase(found);
}
