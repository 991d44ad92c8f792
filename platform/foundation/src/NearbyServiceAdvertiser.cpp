/*
 * Announces a peer under a service type to the browsers listed in the peer registry, and withdraws
 * it again. Start validates, registers and then calls the browsers' delegates directly; stop
 * undoes this in the same order. The atomic m_advertising makes repeated starts or stops do
 * nothing, while m_mutex guards the delegate.
 */
#include "ns/NearbyServiceAdvertiser.h"

#include "PeerRegistry.h"

namespace ns {

namespace {
constexpr std::size_t kMaxServiceTypeLength = 15;
}

std::shared_ptr<NearbyServiceAdvertiser> NearbyServiceAdvertiser::create(PeerIDPtr myPeerID, Value discoveryInfo,
                                                                         std::string serviceType) {
    // startAdvertisingPeer calls shared_from_this, which needs an object already owned by a
    // shared_ptr.
    return std::shared_ptr<NearbyServiceAdvertiser>(
        new NearbyServiceAdvertiser(std::move(myPeerID), std::move(discoveryInfo), std::move(serviceType)));
}

// Removal goes by raw pointer, because shared_from_this no longer works during destruction.
NearbyServiceAdvertiser::~NearbyServiceAdvertiser() { peer_registry::removeAdvertiser(this); }

void NearbyServiceAdvertiser::setDelegate(std::weak_ptr<NearbyServiceAdvertiserDelegate> delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<NearbyServiceAdvertiserDelegate> NearbyServiceAdvertiser::delegate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lock ends on return, so callbacks run without m_mutex and may call setDelegate.
    return m_delegate.lock();
}

bool NearbyServiceAdvertiser::isValidServiceType(const std::string& serviceType) {
    if (serviceType.empty() || serviceType.size() > kMaxServiceTypeLength) return false;
    if (serviceType.front() == '-' || serviceType.back() == '-') return false;
    for (std::size_t i = 0; i < serviceType.size(); ++i) {
        char c = serviceType[i];
        bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        // Index i - 1 is valid because a leading "-" was refused above. "my-app" passes; "my--app"
        // fails at i = 3.
        if (!allowed || (c == '-' && serviceType[i - 1] == '-')) return false;
    }
    return true;
}

void NearbyServiceAdvertiser::startAdvertisingPeer() {
    if (!m_myPeerID || !isValidServiceType(m_serviceType)) {
        if (auto d = delegate()) {
            d->advertiserDidNotStartAdvertisingPeer(*this,
                                                    Error::withDescription(kErrorDomain, kInvalidServiceTypeError,
                                                                           "Invalid service type: " + m_serviceType));
        }
        return;
    }
    // Set after validation, so a refused start does not block a later one.
    if (m_advertising.exchange(true)) return;
    // Registering comes before looking for browsers; startBrowsingForPeers does likewise. If both
    // looked first, two simultaneous starts could miss each other.
    peer_registry::addAdvertiser(shared_from_this());
    for (const auto& browser : peer_registry::browsers(m_serviceType, m_myPeerID)) {
        if (auto d = browser->delegate()) d->browserFoundPeer(*browser, m_myPeerID, m_discoveryInfo);
    }
}

void NearbyServiceAdvertiser::stopAdvertisingPeer() {
    if (!m_advertising.exchange(false)) return;
    peer_registry::removeAdvertiser(this);
    for (const auto& browser : peer_registry::browsers(m_serviceType, m_myPeerID)) {
        if (auto d = browser->delegate()) d->browserLostPeer(*browser, m_myPeerID);
    }
}

}  // namespace ns
