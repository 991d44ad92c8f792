/*
 * Finds advertised peers of one service type through the peer registry and invites them into a
 * session. Starting registers the browser and reports the advertisers already listed; those that
 * start later report themselves from startAdvertisingPeer. An invitation goes straight to the
 * advertiser's delegate and ends in a connection or a refusal, with a timer covering the case of
 * no answer.
 */
#include "ns/NearbyServiceBrowser.h"

#include <atomic>

#include "PeerRegistry.h"
#include "ns/Dispatch.h"

namespace ns {

namespace {
constexpr double kDefaultInvitationTimeoutSeconds = 30;
}

std::shared_ptr<NearbyServiceBrowser> NearbyServiceBrowser::create(PeerIDPtr myPeerID, std::string serviceType) {
    return std::shared_ptr<NearbyServiceBrowser>(new NearbyServiceBrowser(std::move(myPeerID), std::move(serviceType)));
}

NearbyServiceBrowser::~NearbyServiceBrowser() { peer_registry::removeBrowser(this); }

void NearbyServiceBrowser::setDelegate(std::weak_ptr<NearbyServiceBrowserDelegate> delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<NearbyServiceBrowserDelegate> NearbyServiceBrowser::delegate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate.lock();
}

void NearbyServiceBrowser::startBrowsingForPeers() {
    if (!m_myPeerID || !NearbyServiceAdvertiser::isValidServiceType(m_serviceType)) {
        if (auto d = delegate()) {
            d->browserDidNotStartBrowsingForPeers(
                *this, Error::withDescription(NearbyServiceAdvertiser::kErrorDomain,
                                              NearbyServiceAdvertiser::kInvalidServiceTypeError,
                                              "Invalid service type: " + m_serviceType));
        }
        return;
    }
    // The exchange lets one caller through, so a second start neither registers again nor repeats
    // the reports.
    if (m_browsing.exchange(true)) return;
    peer_registry::addBrowser(shared_from_this());
    for (const auto& advertiser : peer_registry::advertisers(m_serviceType, m_myPeerID)) {
        // The delegate is fetched anew for each advertiser, so a change made during the loop takes
        // effect at once.
        if (auto d = delegate()) d->browserFoundPeer(*this, advertiser->myPeerID(), advertiser->discoveryInfo());
    }
}

void NearbyServiceBrowser::stopBrowsingForPeers() {
    if (!m_browsing.exchange(false)) return;
    peer_registry::removeBrowser(this);
}

void NearbyServiceBrowser::invitePeer(const PeerIDPtr& peer, const std::shared_ptr<PeerSession>& session,
                                      const Data& context, double timeoutSeconds) {
    if (!session || !peer) return;
    std::shared_ptr<NearbyServiceAdvertiser> advertiser;
    for (const auto& candidate : peer_registry::advertisers(m_serviceType, m_myPeerID)) {
        if (candidate->myPeerID() == peer) advertiser = candidate;
    }
    // Without a matching advertiser this is null as well, so the one check below covers both cases
    // and protects the later use of *advertiser.
    std::shared_ptr<NearbyServiceAdvertiserDelegate> advertiserDelegate = advertiser ? advertiser->delegate() : nullptr;
    // Comes before any refuse or connect, so the session learns of the attempt before its outcome.
    session->beginConnecting(peer);
    if (!advertiserDelegate) {
        session->refuse(peer);
        return;
    }

    // One answer per invitation: the invitee's, or the timeout's, whichever comes first.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Held weakly so that a pending timer or a stored handler does not keep the session alive;
    // once it is gone, a late answer does nothing.
    std::weak_ptr<PeerSession> weakInviter = session;
    InvitationHandler handler = [answered, weakInviter, peer](bool accept, std::shared_ptr<PeerSession> invitee) {
        if (answered->exchange(true)) return;
        auto inviter = weakInviter.lock();
        if (!inviter) return;
        // Accepting without a session counts as a refusal.
        if (accept && invitee) {
            PeerSession::connect(inviter, invitee);
        } else {
            inviter->refuse(peer);
        }
    };
    // Zero, a negative value and NaN all fail the comparison and give the 30 second default.
    double timeout = timeoutSeconds > 0 ? timeoutSeconds : kDefaultInvitationTimeoutSeconds;
    // Armed before the delegate is called, so the limit also runs while the delegate is still
    // working or holds on to the handler.
    dispatchAfter(timeout, globalQueue(), [answered, weakInviter, peer] {
        if (answered->exchange(true)) return;
        if (auto inviter = weakInviter.lock()) inviter->refuse(peer);
    });
    advertiserDelegate->advertiserDidReceiveInvitationFromPeer(*advertiser, m_myPeerID, context, std::move(handler));
}

}  // namespace ns
