// MultiPeerConnectivityObject: lets devices of the system near each other find one another and exchange text and
// JSON data over peer-to-peer sessions. It advertises this device, browses for others under one service type,
// invites the peers it finds, answers invitations, keeps one encrypted session per remote peer and reports
// connections and received data to one delegate.
//
// Only peers that the application allows take part: the delegate's multiPeerConnectivityObjectShouldAllowPeer
// decides for every peer found and every invitation, and without a delegate (or with the default answer) no peer
// is invited and every invitation is declined.
//
// Use:
//     auto peers = MultiPeerConnectivityObject::sharedMultiPeerObject();
//     peers->setDelegate(controller);          // allows peers, takes texts and data
//     peers->setEnableAdvertising(true);
//     peers->setEnableBrowsing(true);
//     peers->sendText("hello");
//
// Threads: the operations are safe from any thread; the sessions table is guarded. The peer framework calls back on
// its own threads; reports to the delegate are moved to the main queue, except shouldAllowPeer, which is asked on
// the framework's thread at the moment of the decision.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/NearbyServiceAdvertiser.h"
#include "ns/NearbyServiceBrowser.h"
#include "ns/PeerID.h"
#include "ns/PeerSession.h"
#include "ns/Value.h"

// The invitation timeout in seconds; 30 unless changed.
extern unsigned long MultiPeerInvitationTimeout;

class MultiPeerConnectivityObject;

class MultiPeerConnectivityObjectDelegate {
public:
    virtual ~MultiPeerConnectivityObjectDelegate() = default;
    // Whether this peer may be invited or have its invitation accepted. Default: no peer.
    virtual bool multiPeerConnectivityObjectShouldAllowPeer(MultiPeerConnectivityObject& /*object*/,
                                                            const ns::PeerIDPtr& /*peer*/) {
        return false;
    }
    // A peer connected, disconnected or was lost. Main queue.
    virtual void multiPeerConnectivityObjectDidConnectedPeersUpdatedFromPeer(MultiPeerConnectivityObject& /*object*/,
                                                                             const ns::PeerIDPtr& /*peer*/) {}
    // Data that reads as a text arrived. Answers whether the delegate takes texts (default: no, and the data is
    // reported as data instead). Main queue.
    virtual bool multiPeerConnectivityObjectDidReceiveTextFromPeer(MultiPeerConnectivityObject& /*object*/,
                                                                   const std::string& /*text*/,
                                                                   const ns::PeerIDPtr& /*peer*/) {
        return false;
    }
    // Data that is not a text arrived, or the delegate does not take texts. Main queue.
    virtual void multiPeerConnectivityObjectDidReceiveDataFromPeer(MultiPeerConnectivityObject& /*object*/,
                                                                   const ns::Data& /*data*/,
                                                                   const ns::PeerIDPtr& /*peer*/) {}
};

class MultiPeerConnectivityObject : public ns::NearbyServiceBrowserDelegate,
                                    public ns::NearbyServiceAdvertiserDelegate,
                                    public ns::PeerSessionDelegate,
                                    public std::enable_shared_from_this<MultiPeerConnectivityObject> {
public:
    static constexpr const char* kDefaultServiceType = "orvan-multipeer";

    // The shared instance, created once (the device's name, the default service type). Thread-safe.
    static std::shared_ptr<MultiPeerConnectivityObject> sharedMultiPeerObject();
    // A new object loaded with the device's name and the default service type; browsing and advertising off.
    static std::shared_ptr<MultiPeerConnectivityObject> create();
    ~MultiPeerConnectivityObject() override;

    // Takes a new peer identity when the display name is not blank and differs from the current one, and the
    // service type when it is not blank; when either changed, rebuilds the advertiser and browser (as far as they
    // are enabled) and drops every session.
    void loadWithDisplayName(const std::string& displayName, const std::string& serviceType);

    bool enableBrowsing() const;
    void setEnableBrowsing(bool enable);
    bool enableAdvertising() const;
    void setEnableAdvertising(bool enable);
    std::shared_ptr<MultiPeerConnectivityObjectDelegate> delegate() const;
    void setDelegate(std::weak_ptr<MultiPeerConnectivityObjectDelegate> delegate);
    std::shared_ptr<ns::NearbyServiceAdvertiser> nearbyAdvertiser() const;
    std::shared_ptr<ns::NearbyServiceBrowser> nearbyBrowser() const;
    ns::PeerIDPtr myPeerId() const;
    std::string serviceType() const;
    // A copy of the table remote peer -> its session.
    std::map<ns::PeerIDPtr, std::shared_ptr<ns::PeerSession>> sessionsMutableDictionary() const;

    // Allowed by the delegate and shouldConnectWithPeer.
    bool shouldInvitePeer(const ns::PeerIDPtr& peer);
    bool shouldAcceptInvitationFromPeer(const ns::PeerIDPtr& peer);
    // True without any session; otherwise false for an absent peer or one that some session lists as connected.
    bool shouldConnectWithPeer(const ns::PeerIDPtr& peer) const;
    std::shared_ptr<ns::PeerSession> getSessionToInvitePeer(const ns::PeerIDPtr& peer);
    std::shared_ptr<ns::PeerSession> getSessionToAcceptInvitationFromPeer(const ns::PeerIDPtr& peer);
    // A new encrypted session stored under the peer (replacing an older one); null for an absent peer, without an
    // own peer identity, or for the own peer.
    std::shared_ptr<ns::PeerSession> getSessionForPeer(const ns::PeerIDPtr& peer);
    // The connected peers of all sessions, each once.
    std::vector<ns::PeerIDPtr> getConnectedPeersArray() const;
    // Sends the text to every connected peer.
    void sendText(const std::string& text);
    // Sends a list or dictionary as JSON, a text as UTF-8, to each listed peer that has a session; other values
    // and an empty list send nothing. A failure ends the sending (printed).
    void sendObject(const ns::Value& object, const std::vector<ns::PeerIDPtr>& peers);

    void logMessage(const std::string& message);
    void logError(const ns::Error& error);
    // Reports the connection change to the delegate on the main queue.
    void didConnectedPeersUpdatedFromPeer(const ns::PeerIDPtr& peer);

    // ---- The peer framework's callbacks ----
    void browserFoundPeer(ns::NearbyServiceBrowser& browser, const ns::PeerIDPtr& peer, const ns::Value& info) override;
    void browserLostPeer(ns::NearbyServiceBrowser& browser, const ns::PeerIDPtr& peer) override;
    void browserDidNotStartBrowsingForPeers(ns::NearbyServiceBrowser& browser, const ns::Error& error) override;
    void advertiserDidReceiveInvitationFromPeer(ns::NearbyServiceAdvertiser& advertiser, const ns::PeerIDPtr& peer,
                                                const ns::Data& context,
                                                ns::InvitationHandler invitationHandler) override;
    void advertiserDidNotStartAdvertisingPeer(ns::NearbyServiceAdvertiser& advertiser, const ns::Error& error) override;
    void sessionPeerDidChangeState(ns::PeerSession& session, const ns::PeerIDPtr& peer,
                                   ns::SessionState state) override;
    void sessionDidReceiveData(ns::PeerSession& session, const ns::Data& data, const ns::PeerIDPtr& peer) override;

protected:
    MultiPeerConnectivityObject() = default;

private:
    void dropSessionForPeer(const ns::PeerIDPtr& peer, const ns::PeerSession* onlyThis);
    bool isAllowed(const ns::PeerIDPtr& peer);
    void deliverOnMain(const ns::Data& data, const ns::PeerIDPtr& peer);

    mutable std::mutex m_mutex;  // guards everything below
    bool m_enableBrowsing{false};
    bool m_enableAdvertising{false};
    std::weak_ptr<MultiPeerConnectivityObjectDelegate> m_delegate;
    std::shared_ptr<ns::NearbyServiceAdvertiser> m_nearbyAdvertiser;
    std::shared_ptr<ns::NearbyServiceBrowser> m_nearbyBrowser;
    ns::PeerIDPtr m_myPeerId;
    std::string m_serviceType;
    std::map<ns::PeerIDPtr, std::shared_ptr<ns::PeerSession>> m_sessions;
};
