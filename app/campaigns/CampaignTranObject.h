// CampaignTranObject: the model the campaign transactions list and the campaign customers screens share. It holds
// the transaction (master) the user opened, its customer rows (the customers screen's picker's results, all of
// them, in fetch order) and the rows of the status segment that screen shows, and the campaign's activities. It
// decides what opening a master does (the same one again, another one, one without customers), brings single rows
// up to date after synchronisation by their latest update date, and downloads in the background the customers of
// the master that the device lacks, 50 codes a server call. It draws nothing; it tells its two delegates.
//
//     auto object = std::make_shared<CampaignTranObject>();         // the customers screen makes it, once
//     object->setModelDataPicker(picker);                           // the screen's list model (weak)
//     object->setCampaignTranDetailDelegate(customersScreen);       // both delegates are weak
//     object->setCampaignTranMasterDelegate(listScreen);
//     object->selectNewCampaignTranMaster(master);                  // -> presentCampaignTranDetailVC(...)
//     object->checkForCustomersThatNotExistsInDatabase();           // when the screen shows and codes wait
//
// Downloads: one operation at a time ("Donwload_Campaign_Customers", high priority, user-interactive) on the
// session's serial download queue. A batch that fails, or answers that nothing was downloaded (offline), keeps its
// codes for the next call and reloads nothing. After the last batch the master's rows are read again on the queue's
// thread and handed over on the main queue, where the results, the segment's rows and the downloading flag change
// and the detail delegate hears whether the master still has rows; rows read for a master that is no longer the
// selected one are dropped.
//
// Threads: main thread for every operation and every delegate call; the database reads of opening a master and of
// the update check are synchronous there. The object holds itself alive while a batch runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/IndexPath.h"
#include "ns/Object.h"

class CampaignActivity;
class CampaignTranDetail;
class CampaignTranMaster;
class ModelDataPicker;

// What the object tells the list (master delegate) and the customers screen (detail delegate). Every operation is
// optional; the object calls them on the main thread.
class CampaignTranObjectDelegate {
public:
    virtual ~CampaignTranObjectDelegate() = default;
    // A row of the shown segment took the values of a row changed by synchronisation (row of section 0, the row).
    virtual void didReplaceCampaignDetailAtIndexPath(ns::IndexPath /*indexPath*/,
                                                     const std::shared_ptr<CampaignTranDetail>& /*detail*/) {}
    // The missing customers are downloaded; `found` says whether the master still has customer rows.
    virtual void updateForCustomersThatNotExistsInDatabase(bool /*found*/) {}
    // The outcome of opening a master: show the customers screen, the same master again, the campaign changed.
    virtual void presentCampaignTranDetailVC(bool /*present*/, bool /*sameCampaign*/, bool /*differentTranslations*/) {}
};

class CampaignTranObject : public ns::Object {
public:
    using Lines = std::vector<std::shared_ptr<CampaignTranDetail>>;
    using Activities = std::vector<std::shared_ptr<CampaignActivity>>;

    static constexpr const char* kDownloadOperationName = "Donwload_Campaign_Customers";
    static constexpr std::size_t kDownloadBatchSize = 50;
    // The activity type of the loyalty gift exchange: its campaigns download the customers' loyalty tables too.
    static constexpr std::int64_t kGiftExchangeActivityType = 8;

    CampaignTranObject() = default;

    // ---- Operations ----
    // Opens a master (see the .cpp for the three outcomes); tells the master delegate presentCampaignTranDetailVC.
    // A master without customer rows changes nothing but the campaign's activities when its campaign differs.
    void selectNewCampaignTranMaster(const std::shared_ptr<CampaignTranMaster>& master);
    // Refreshes in place the rows synchronisation changed since the stored latest update date; adds and removes no
    // rows. Nothing without a selected master or a stored date, or when the latest date did not change.
    void checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
    // Row `index` of the results takes the values of `detail`; so does the same customer's row of the shown
    // segment, whose history is dropped, and the detail delegate is told. Nothing for a position out of range.
    void findIndexForReplaceCampaignDetail(std::int64_t index, const std::shared_ptr<CampaignTranDetail>& detail);
    // Queues the next batch of the missing customers when codes wait, none is under way and the synchronisation
    // address is reachable; otherwise nothing.
    void checkForCustomersThatNotExistsInDatabase();

    // ---- State ----
    std::shared_ptr<CampaignTranMaster> campaignTranMaster() const { return m_master.lock(); }
    void setCampaignTranMaster(const std::shared_ptr<CampaignTranMaster>& master) { m_master = master; }
    std::shared_ptr<ModelDataPicker> modelDataPicker() const { return m_picker.lock(); }
    void setModelDataPicker(const std::shared_ptr<ModelDataPicker>& picker) { m_picker = picker; }
    // All rows of the selected master (the picker's results), as records; empty without a picker.
    Lines resultsLines() const;
    const Lines& modelResultsMutableArray() const { return m_filtered; }
    void setModelResultsMutableArray(Lines lines) { m_filtered = std::move(lines); }
    const std::optional<std::string>& detailMaxDbUpdate() const { return m_detailMaxDbUpdate; }
    void setDetailMaxDbUpdate(std::optional<std::string> date) { m_detailMaxDbUpdate = std::move(date); }
    // The campaign's activities, by status, read on first use for the selected master's campaign; empty without a
    // master (nothing read) or when the read fails.
    const Activities& campaignActivityArray();
    // The codes still to download.
    const std::vector<std::string>& customerThatNotExistsArray() const { return m_missing; }
    void setCustomerThatNotExistsArray(std::vector<std::string> codes) { m_missing = std::move(codes); }
    bool isDownloadingCustomers() const { return m_downloading; }
    // A customers screen that another screen covers pauses the download: the batch under way finishes, no further
    // batch starts and the codes stay; the screen coming back into view clears the pause and starts the download
    // again (checkForCustomersThatNotExistsInDatabase).
    bool isDownloadPaused() const { return m_downloadPaused; }
    void setDownloadPaused(bool paused) { m_downloadPaused = paused; }
    std::int64_t selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(std::int64_t segment) { m_selectedSegment = segment; }

    std::shared_ptr<CampaignTranObjectDelegate> campaignTranMasterDelegate() const { return m_masterDelegate.lock(); }
    void setCampaignTranMasterDelegate(const std::shared_ptr<CampaignTranObjectDelegate>& delegate) {
        m_masterDelegate = delegate;
    }
    std::shared_ptr<CampaignTranObjectDelegate> campaignTranDetailDelegate() const { return m_detailDelegate.lock(); }
    void setCampaignTranDetailDelegate(const std::shared_ptr<CampaignTranObjectDelegate>& delegate) {
        m_detailDelegate = delegate;
    }

    // The tables the download asks for: the customer, its clubs and consent, and with a gift-exchange activity the
    // loyalty balances too.
    std::vector<std::string> downloadTables();

private:
    std::shared_ptr<CampaignTranObject> self();
    // Main queue: the end of one batch (whether it downloaded, the rows read after a last batch).
    void didFinishBatch(const std::vector<std::string>& batch, bool downloaded,
                        const std::shared_ptr<CampaignTranMaster>& master, const std::optional<Lines>& lines);
    // Queues a read of the master's rows only (the codes were given up while a batch ran).
    void queueReload(const std::shared_ptr<CampaignTranMaster>& master);
    // Main queue: the master's rows after the download become the results and the segment's rows.
    void handOverLines(const std::shared_ptr<CampaignTranMaster>& master, const Lines& lines);

    std::weak_ptr<CampaignTranMaster> m_master;
    std::weak_ptr<ModelDataPicker> m_picker;
    Lines m_filtered;
    std::optional<std::string> m_detailMaxDbUpdate;
    std::optional<Activities> m_activities;
    std::vector<std::string> m_missing;
    bool m_downloading{false};
    bool m_downloadPaused{false};
    std::int64_t m_selectedSegment{0};
    std::weak_ptr<CampaignTranObjectDelegate> m_masterDelegate;
    std::weak_ptr<CampaignTranObjectDelegate> m_detailDelegate;
};
