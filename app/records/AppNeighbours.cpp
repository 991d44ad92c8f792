/*
 * Keeps one process-wide set of service slots and a list of installer functions behind a single
 * mutex. The getters and setters pass a member pointer to read and write, which copy or replace
 * the shared pointer under the lock; calls on the services themselves run outside it. Installers
 * have to be registered before installRegistered runs, and they fill their slots through the same
 * setters.
 */
#include "records/AppNeighbours.h"

#include <mutex>
#include <vector>

namespace {

// The mutex guards the installer list as well as the slots; a null slot means that no service is
// installed.
struct Slots {
    std::mutex mutex;
    std::shared_ptr<RecordRefreshService> recordRefresh;
    std::shared_ptr<CustomerLogicService> customerLogic;
    std::shared_ptr<DocumentRecordsService> documentRecords;
    std::shared_ptr<SessionRecordsService> sessionRecords;
    std::shared_ptr<AlertService> alerts;
    std::shared_ptr<CampaignEngineService> campaignEngine;
    std::shared_ptr<CustomerSearchService> customerSearch;
    std::vector<void (*)()> installers;
};

// Built on first use, so an installer registered during another library's static initialization
// already finds the list ready.
Slots& slots() {
    static auto* s = new Slots;  // never destroyed: background queues may ask until the process ends
    return *s;
}

// The installed service, else one neutral service of the kind kept for the process.
template <class T>
std::shared_ptr<T> read(std::shared_ptr<T> Slots::*slot) {
    // One instance per service type, shared by all readers of an empty slot, so any state in it
    // would be shared too.
    static const auto neutral = std::make_shared<T>();
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    return s.*slot ? s.*slot : neutral;
}

// Storing null empties the slot, and the next read answers the neutral service. The slot's
// reference to the old service is dropped with the mutex held, so a service's destructor must not
// call back into AppNeighbours.
template <class T>
void write(std::shared_ptr<T> Slots::*slot, std::shared_ptr<T> service) {
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    s.*slot = std::move(service);
}

}  // namespace

std::shared_ptr<RecordRefreshService> AppNeighbours::recordRefresh() { return read(&Slots::recordRefresh); }
void AppNeighbours::setRecordRefresh(std::shared_ptr<RecordRefreshService> service) {
    write(&Slots::recordRefresh, std::move(service));
}
std::shared_ptr<CustomerLogicService> AppNeighbours::customerLogic() { return read(&Slots::customerLogic); }
void AppNeighbours::setCustomerLogic(std::shared_ptr<CustomerLogicService> service) {
    write(&Slots::customerLogic, std::move(service));
}
std::shared_ptr<DocumentRecordsService> AppNeighbours::documentRecords() { return read(&Slots::documentRecords); }
void AppNeighbours::setDocumentRecords(std::shared_ptr<DocumentRecordsService> service) {
    write(&Slots::documentRecords, std::move(service));
}
std::shared_ptr<SessionRecordsService> AppNeighbours::sessionRecords() { return read(&Slots::sessionRecords); }
void AppNeighbours::setSessionRecords(std::shared_ptr<SessionRecordsService> service) {
    write(&Slots::sessionRecords, std::move(service));
}
std::shared_ptr<AlertService> AppNeighbours::alerts() { return read(&Slots::alerts); }
void AppNeighbours::setAlerts(std::shared_ptr<AlertService> service) { write(&Slots::alerts, std::move(service)); }
std::shared_ptr<CampaignEngineService> AppNeighbours::campaignEngine() { return read(&Slots::campaignEngine); }
void AppNeighbours::setCampaignEngine(std::shared_ptr<CampaignEngineService> service) {
    write(&Slots::campaignEngine, std::move(service));
}

std::shared_ptr<CustomerSearchService> AppNeighbours::customerSearch() { return read(&Slots::customerSearch); }
void AppNeighbours::setCustomerSearch(std::shared_ptr<CustomerSearchService> service) {
    write(&Slots::customerSearch, std::move(service));
}

// The installer list is kept, so a later installRegistered can fill the slots again.
void AppNeighbours::reset() {
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    s.recordRefresh.reset();
    s.customerLogic.reset();
    s.documentRecords.reset();
    s.sessionRecords.reset();
    s.alerts.reset();
    s.campaignEngine.reset();
    s.customerSearch.reset();
}

// Null is refused here because installRegistered calls each entry unchecked. Duplicates are kept:
// an installer registered twice runs twice.
void AppNeighbours::registerInstaller(void (*installer)()) {
    if (!installer) return;
    Slots& s = slots();
    std::lock_guard lock(s.mutex);
    s.installers.push_back(installer);
}

void AppNeighbours::installRegistered() {
    std::vector<void (*)()> installers;
    {
        Slots& s = slots();
        std::lock_guard lock(s.mutex);
        // The copy is a snapshot: an installer registered during the run waits for the next call.
        installers = s.installers;
    }
    for (auto installer : installers) installer();  // outside the lock: an installer fills slots
}
