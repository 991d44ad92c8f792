/*
 * Keeps process-wide lists of advertisers and browsers, so that either side can find the other by
 * service type. The lists hold weak references, so being listed keeps nothing alive. Each public
 * function takes the one mutex for its whole run, while the helpers take none and rely on their
 * caller holding it. Lookups return strong references, which the caller can use after the lock is
 * gone.
 */
#include "PeerRegistry.h"

#include <algorithm>
#include <mutex>

namespace ns::peer_registry {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<NearbyServiceAdvertiser>> advertisers;
    std::vector<std::weak_ptr<NearbyServiceBrowser>> browsers;
};

Registry& registry() {
    static Registry* instance = new Registry();  // never destroyed: used while the process exits
    return *instance;
}

template <typename T>
void removeFrom(std::vector<std::weak_ptr<T>>& list, const T* item) {
    std::erase_if(list, [item](const std::weak_ptr<T>& entry) {
        auto locked = entry.lock();
        // Expired entries go along with the wanted one, so each add or remove also tidies the
        // list.
        return !locked || locked.get() == item;
    });
}

template <typename T>
std::vector<std::shared_ptr<T>> matching(const std::vector<std::weak_ptr<T>>& list, const std::string& serviceType,
                                         const PeerIDPtr& exceptPeer) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& entry : list) {
        // The lock yields null for an object already destroyed; otherwise it keeps the object
        // alive while it is questioned and after it is returned.
        auto item = entry.lock();
        if (item && item->serviceType() == serviceType && item->myPeerID() != exceptPeer) out.push_back(item);
    }
    return out;
}

}  // namespace

void addAdvertiser(const std::shared_ptr<NearbyServiceAdvertiser>& advertiser) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    // Removing first keeps an advertiser that is added twice from being listed twice.
    removeFrom(registry().advertisers, advertiser.get());
    registry().advertisers.push_back(advertiser);
}

void removeAdvertiser(const NearbyServiceAdvertiser* advertiser) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    removeFrom(registry().advertisers, advertiser);
}

void addBrowser(const std::shared_ptr<NearbyServiceBrowser>& browser) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    removeFrom(registry().browsers, browser.get());
    registry().browsers.push_back(browser);
}

void removeBrowser(const NearbyServiceBrowser* browser) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    removeFrom(registry().browsers, browser);
}

std::vector<std::shared_ptr<NearbyServiceAdvertiser>> advertisers(const std::string& serviceType,
                                                                  const PeerIDPtr& exceptPeer) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    return matching(registry().advertisers, serviceType, exceptPeer);
}

std::vector<std::shared_ptr<NearbyServiceBrowser>> browsers(const std::string& serviceType,
                                                            const PeerIDPtr& exceptPeer) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    return matching(registry().browsers, serviceType, exceptPeer);
}

}  // namespace ns::peer_registry
