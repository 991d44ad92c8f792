// NearbyServiceAdvertiser: makes this device's peer findable under a service type, and hands the invitations of
// peers that found it to its delegate, who answers each with accept or decline and the session to join.
//
// The stand-in advertises within the process: every NearbyServiceBrowser of the same service type (of another
// peer) finds it while both run. A service type is 1 to 15 characters of lower-case ASCII letters, digits and
// hyphens, without a hyphen at either end or two in a row; another one makes start report
// advertiserDidNotStartAdvertisingPeer.
//
// Ownership: the delegate is weak. Threads: safe from any thread; delegate calls come on the thread that caused
// them (the inviting browser's), never under a lock.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ns/Error.h"
#include "ns/PeerID.h"
#include "ns/PeerSession.h"
#include "ns/Value.h"

namespace ns {

class NearbyServiceAdvertiser;

// Answers an invitation once: accept with the session to join, or decline (the session may be null then).
// Later calls are ignored, as is an answer after the invitation timed out.
using InvitationHandler = std::function<void(bool accept, std::shared_ptr<PeerSession> session)>;

class NearbyServiceAdvertiserDelegate {
public:
    virtual ~NearbyServiceAdvertiserDelegate() = default;
    virtual void advertiserDidReceiveInvitationFromPeer(NearbyServiceAdvertiser& advertiser, const PeerIDPtr& peer,
                                                        const Data& context, InvitationHandler invitationHandler) = 0;
    virtual void advertiserDidNotStartAdvertisingPeer(NearbyServiceAdvertiser& /*advertiser*/, const Error& /*error*/) {
    }
};

class NearbyServiceAdvertiser : public std::enable_shared_from_this<NearbyServiceAdvertiser> {
public:
    static constexpr const char* kErrorDomain = "NearbyServiceErrorDomain";
    static constexpr std::int64_t kInvalidServiceTypeError = 1;

    static std::shared_ptr<NearbyServiceAdvertiser> create(PeerIDPtr myPeerID, Value discoveryInfo,
                                                           std::string serviceType);
    ~NearbyServiceAdvertiser();

    const PeerIDPtr& myPeerID() const { return m_myPeerID; }
    const Value& discoveryInfo() const { return m_discoveryInfo; }
    const std::string& serviceType() const { return m_serviceType; }
    void setDelegate(std::weak_ptr<NearbyServiceAdvertiserDelegate> delegate);
    std::shared_ptr<NearbyServiceAdvertiserDelegate> delegate() const;
    bool isAdvertising() const { return m_advertising.load(); }

    // Starts (again) being findable; running browsers of the service type find the peer now.
    void startAdvertisingPeer();
    // Stops; browsers that found the peer lose it.
    void stopAdvertisingPeer();

    // Whether the text is a valid service type.
    static bool isValidServiceType(const std::string& serviceType);

private:
    NearbyServiceAdvertiser(PeerIDPtr myPeerID, Value discoveryInfo, std::string serviceType)
        : m_myPeerID(std::move(myPeerID)),
          m_discoveryInfo(std::move(discoveryInfo)),
          m_serviceType(std::move(serviceType)) {}

    const PeerIDPtr m_myPeerID;
    const Value m_discoveryInfo;
    const std::string m_serviceType;
    mutable std::mutex m_mutex;
    std::weak_ptr<NearbyServiceAdvertiserDelegate> m_delegate;
    std::atomic<bool> m_advertising{false};
};

}  // namespace ns
