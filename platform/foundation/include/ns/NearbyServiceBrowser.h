// NearbyServiceBrowser: finds the peers that advertise a service type and invites them into a session.
//
// The stand-in browses within the process (see NearbyServiceAdvertiser). An invitation goes to the advertiser's
// delegate; the inviting session reports the peer Connecting, then Connected when the invitation is accepted with
// a session, or NotConnected when it is declined, the peer is not advertising, or no answer came within the
// timeout (on the replaceable clock).
//
// Ownership: the delegate is weak. Threads: safe from any thread; delegate calls come on the thread that caused
// them (starting, an advertiser starting or stopping), never under a lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "ns/Error.h"
#include "ns/PeerID.h"
#include "ns/PeerSession.h"
#include "ns/Value.h"

namespace ns {

class NearbyServiceBrowser;

class NearbyServiceBrowserDelegate {
public:
    virtual ~NearbyServiceBrowserDelegate() = default;
    virtual void browserFoundPeer(NearbyServiceBrowser& browser, const PeerIDPtr& peer, const Value& info) = 0;
    virtual void browserLostPeer(NearbyServiceBrowser& browser, const PeerIDPtr& peer) = 0;
    virtual void browserDidNotStartBrowsingForPeers(NearbyServiceBrowser& /*browser*/, const Error& /*error*/) {}
};

class NearbyServiceBrowser : public std::enable_shared_from_this<NearbyServiceBrowser> {
public:
    static std::shared_ptr<NearbyServiceBrowser> create(PeerIDPtr myPeerID, std::string serviceType);
    ~NearbyServiceBrowser();

    const PeerIDPtr& myPeerID() const { return m_myPeerID; }
    const std::string& serviceType() const { return m_serviceType; }
    void setDelegate(std::weak_ptr<NearbyServiceBrowserDelegate> delegate);
    std::shared_ptr<NearbyServiceBrowserDelegate> delegate() const;
    bool isBrowsing() const { return m_browsing.load(); }

    // Starts browsing: every peer advertising the service type now is found at once, later ones as they start.
    void startBrowsingForPeers();
    void stopBrowsingForPeers();

    // Invites a found peer into the session (see above). `timeoutSeconds` <= 0 means the default of 30 seconds.
    void invitePeer(const PeerIDPtr& peer, const std::shared_ptr<PeerSession>& session, const Data& context,
                    double timeoutSeconds);

private:
    NearbyServiceBrowser(PeerIDPtr myPeerID, std::string serviceType)
        : m_myPeerID(std::move(myPeerID)), m_serviceType(std::move(serviceType)) {}

    const PeerIDPtr m_myPeerID;
    const std::string m_serviceType;
    mutable std::mutex m_mutex;
    std::weak_ptr<NearbyServiceBrowserDelegate> m_delegate;
    std::atomic<bool> m_browsing{false};
};

}  // namespace ns
