// PeerSession: a session of peer-to-peer connections between this device's peer and the peers that joined it
// through an invitation (NearbyServiceBrowser::invitePeer, answered by a NearbyServiceAdvertiser's delegate).
//
// The stand-in connects sessions of the same process; a session reports every change of a peer's state and every
// datum received to its delegate. Two sessions connect only when their encryption preferences agree (Required
// against None refuses). Destroying or disconnecting a session disconnects its peers, who see NotConnected.
//
// Use:
//     auto session = ns::PeerSession::create(myPeer, ns::EncryptionPreference::Required);
//     session->setDelegate(self);
//     session->sendData(bytes, session->connectedPeers(), ns::SessionSendDataMode::Reliable, &error);
//
// Ownership: the delegate is weak; connected sessions refer to each other weakly.
// Threads: safe from any thread. Delegate calls come on the thread that caused them (the inviting, answering,
// sending or disconnecting thread), never under a lock of the session: a delegate may call back into it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ns/Error.h"
#include "ns/PeerID.h"
#include "ns/Value.h"

namespace ns {

enum class SessionState { NotConnected = 0, Connecting = 1, Connected = 2 };
enum class EncryptionPreference { Optional = 0, Required = 1, None = 2 };
enum class SessionSendDataMode { Reliable = 0, Unreliable = 1 };

class PeerSession;

class PeerSessionDelegate {
public:
    virtual ~PeerSessionDelegate() = default;
    virtual void sessionPeerDidChangeState(PeerSession& /*session*/, const PeerIDPtr& /*peer*/,
                                           SessionState /*state*/) {}
    virtual void sessionDidReceiveData(PeerSession& /*session*/, const Data& /*data*/, const PeerIDPtr& /*peer*/) {}
};

class PeerSession : public std::enable_shared_from_this<PeerSession> {
public:
    static constexpr const char* kErrorDomain = "PeerSessionErrorDomain";
    static constexpr std::int64_t kNotConnectedError = 2;

    static std::shared_ptr<PeerSession> create(PeerIDPtr myPeerID, EncryptionPreference encryption);
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    const PeerIDPtr& myPeerID() const { return m_myPeerID; }
    EncryptionPreference encryptionPreference() const { return m_encryption; }
    void setDelegate(std::weak_ptr<PeerSessionDelegate> delegate);

    // The peers connected now, in the order they connected.
    std::vector<PeerIDPtr> connectedPeers() const;
    // Sends the bytes to each of the peers. False with kNotConnectedError, sending nothing, when the list is empty
    // or a peer is not connected to this session.
    bool sendData(const Data& data, const std::vector<PeerIDPtr>& peers, SessionSendDataMode mode,
                  Error* error = nullptr);
    // Leaves the session: every connected peer sees this peer NotConnected.
    void disconnect();

    // ---- Used by the browser and advertiser ----
    // Reports `peer` Connecting.
    void beginConnecting(const PeerIDPtr& peer);
    // Reports `peer` NotConnected (an invitation declined or timed out).
    void refuse(const PeerIDPtr& peer);
    // Connects the two sessions (inviter first) when their encryption preferences agree, reporting Connected on
    // both sides; otherwise reports NotConnected on both. Answers whether they connected.
    static bool connect(const std::shared_ptr<PeerSession>& inviter, const std::shared_ptr<PeerSession>& invitee);

private:
    PeerSession(PeerIDPtr myPeerID, EncryptionPreference encryption)
        : m_myPeerID(std::move(myPeerID)), m_encryption(encryption) {}

    void report(const PeerIDPtr& peer, SessionState state);
    void addConnected(const PeerIDPtr& peer, const std::shared_ptr<PeerSession>& remote);
    // The remote side left: forget the peer and report NotConnected.
    void remoteLeft(const PeerIDPtr& peer);
    void receive(const Data& data, const PeerIDPtr& from);

    const PeerIDPtr m_myPeerID;
    const EncryptionPreference m_encryption;
    mutable std::mutex m_mutex;
    std::weak_ptr<PeerSessionDelegate> m_delegate;
    std::vector<std::pair<PeerIDPtr, std::weak_ptr<PeerSession>>> m_connected;
};

}  // namespace ns
