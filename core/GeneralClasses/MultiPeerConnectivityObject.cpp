/*
 * Finds nearby peers, keeps one session per remote peer and passes text or structured data between
 * them. A found peer and an incoming invitation go through the same two tests, the delegate's
 * permission and no existing connection, before a new session is stored under that peer. Sending
 * works on a copy of the session map, while received data and changes of the connected peers reach
 * the delegate on the main queue. m_mutex guards the shared members; it is not recursive, so
 * methods that lock it are called, and framework objects started, stopped or released, once it has
 * been let go.
 */
#include "GeneralClasses/MultiPeerConnectivityObject.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "ns/Dispatch.h"
#include "ns/JSON.h"
#include "ns/Log.h"
#include "ui/Device.h"

// Read at the moment of each invitation, so a new value applies to later invitations and not to
// those already sent.
unsigned long MultiPeerInvitationTimeout = 30;

namespace {

bool isBlank(const std::string& text) { return NSStringAdditions::isNullOrEmpty(ns::Value(text)); }

// Walks the bytes one character at a time: the lead byte gives the length, then each following
// byte must have the form 10xxxxxx. For 0xC3 0xA9, 0xC3 >> 5 is 6, so the length is 2, and 0xA9 &
// 0xC0 is 0x80, so the pair passes. A stray continuation byte as lead gives length 0 and fails, as
// does a character cut off by the end of the data. Empty data passes.
bool isValidUTF8(const ns::Data& data) {
    std::size_t i = 0;
    while (i < data.size()) {
        unsigned char lead = data[i];
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xe  ? 3
                             : (lead >> 3) == 0x1e ? 4
                                                   : 0;
        if (length == 0 || i + length > data.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((data[i + k] & 0xc0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

const char* stateText(ns::SessionState state) {
    switch (state) {
        case ns::SessionState::NotConnected:
            return "not connected to the session";
        case ns::SessionState::Connecting:
            return "is connecting to the session";
        case ns::SessionState::Connected:
            return "is connected to the session";
    }
    return "";
}

}  // namespace

std::shared_ptr<MultiPeerConnectivityObject> MultiPeerConnectivityObject::sharedMultiPeerObject() {
    // The language runs this initialisation once even when several threads arrive together.
    // Objects made through create() directly are separate from this one.
    static const std::shared_ptr<MultiPeerConnectivityObject> instance = create();
    return instance;
}

std::shared_ptr<MultiPeerConnectivityObject> MultiPeerConnectivityObject::create() {
    std::shared_ptr<MultiPeerConnectivityObject> object(new MultiPeerConnectivityObject());
    // Loading has to wait until the shared_ptr owns the object: weak_from_this(), used when a
    // browser or advertiser is made, yields an empty reference before that.
    object->loadWithDisplayName(ui::Device::currentDevice()->name(), kDefaultServiceType);
    return object;
}

// When this runs, the weak references handed out as delegates have already expired, so they can no
// longer be locked to reach this object.
MultiPeerConnectivityObject::~MultiPeerConnectivityObject() {
    // Disables browsing and advertising; the framework objects go with this object.
    if (m_nearbyBrowser) m_nearbyBrowser->stopBrowsingForPeers();
    if (m_nearbyAdvertiser) m_nearbyAdvertiser->stopAdvertisingPeer();
}

// Changes the identity, the service type or both; a blank argument leaves that part as it is. A
// new name or a changed type of an existing browser or advertiser discards both of them and every
// session, then switches the two services back to their former state under the new values.
void MultiPeerConnectivityObject::loadWithDisplayName(const std::string& displayName, const std::string& serviceType) {
    std::shared_ptr<ns::NearbyServiceAdvertiser> oldAdvertiser;
    std::shared_ptr<ns::NearbyServiceBrowser> oldBrowser;
    std::map<ns::PeerIDPtr, std::shared_ptr<ns::PeerSession>> oldSessions;
    bool browsing = false;
    bool advertising = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bool newPeer = !isBlank(displayName) && (!m_myPeerId || m_myPeerId->displayName() != displayName);
        // With neither a browser nor an advertiser there is nothing to restart: the new type is
        // just stored, the sessions stay, and the next browser or advertiser is created with it.
        bool restart =
            !isBlank(serviceType) && ((m_nearbyBrowser && m_nearbyBrowser->serviceType() != serviceType) ||
                                      (m_nearbyAdvertiser && m_nearbyAdvertiser->serviceType() != serviceType));
        if (!isBlank(serviceType)) m_serviceType = serviceType;
        if (!newPeer && !restart) return;
        // The identity takes the name it is loaded with.
        if (newPeer) m_myPeerId = ns::PeerID::create(displayName);
        // Moving the old objects out leaves the members null, which is what makes the setters
        // below create new ones with the new identity and type.
        oldAdvertiser = std::move(m_nearbyAdvertiser);
        oldBrowser = std::move(m_nearbyBrowser);
        oldSessions.swap(m_sessions);
        browsing = m_enableBrowsing;
        advertising = m_enableAdvertising;
    }
    if (oldAdvertiser) oldAdvertiser->stopAdvertisingPeer();
    if (oldBrowser) oldBrowser->stopBrowsingForPeers();
    for (auto& [peer, session] : oldSessions) session->disconnect();
    oldSessions.clear();
    // Both setters lock m_mutex themselves, so calling them inside the block above would deadlock.
    setEnableAdvertising(advertising);
    setEnableBrowsing(browsing);
}

bool MultiPeerConnectivityObject::enableBrowsing() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enableBrowsing;
}

void MultiPeerConnectivityObject::setEnableBrowsing(bool enable) {
    std::shared_ptr<ns::NearbyServiceBrowser> browser;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The wish is recorded even when no identity exists yet and so no browser can be made;
        // loadWithDisplayName applies it once a name is given.
        m_enableBrowsing = enable;
        if (enable && !m_nearbyBrowser && m_myPeerId) {
            m_nearbyBrowser = ns::NearbyServiceBrowser::create(m_myPeerId, m_serviceType);
            m_nearbyBrowser->setDelegate(weak_from_this());
        }
        // The local copy keeps the browser alive for the start or stop below, even if another
        // thread swaps the member out meanwhile.
        browser = m_nearbyBrowser;
    }
    if (!browser) return;
    if (enable) {
        browser->startBrowsingForPeers();
    } else {
        browser->stopBrowsingForPeers();
    }
}

bool MultiPeerConnectivityObject::enableAdvertising() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_enableAdvertising;
}

// Works like setEnableBrowsing: the advertiser is made on the first enable and kept when disabled,
// so enabling again restarts the same one unless a reload has discarded it.
void MultiPeerConnectivityObject::setEnableAdvertising(bool enable) {
    std::shared_ptr<ns::NearbyServiceAdvertiser> advertiser;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_enableAdvertising = enable;
        if (enable && !m_nearbyAdvertiser && m_myPeerId) {
            m_nearbyAdvertiser = ns::NearbyServiceAdvertiser::create(m_myPeerId, ns::Value(), m_serviceType);
            m_nearbyAdvertiser->setDelegate(weak_from_this());
        }
        advertiser = m_nearbyAdvertiser;
    }
    if (!advertiser) return;
    if (enable) {
        advertiser->startAdvertisingPeer();
    } else {
        advertiser->stopAdvertisingPeer();
    }
}

std::shared_ptr<MultiPeerConnectivityObjectDelegate> MultiPeerConnectivityObject::delegate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate.lock();
}

void MultiPeerConnectivityObject::setDelegate(std::weak_ptr<MultiPeerConnectivityObjectDelegate> delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<ns::NearbyServiceAdvertiser> MultiPeerConnectivityObject::nearbyAdvertiser() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nearbyAdvertiser;
}

std::shared_ptr<ns::NearbyServiceBrowser> MultiPeerConnectivityObject::nearbyBrowser() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nearbyBrowser;
}

ns::PeerIDPtr MultiPeerConnectivityObject::myPeerId() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_myPeerId;
}

std::string MultiPeerConnectivityObject::serviceType() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serviceType;
}

// Answers a copy of the map, so callers can iterate without the lock while other threads add or
// drop entries. The session objects themselves are shared with the map.
std::map<ns::PeerIDPtr, std::shared_ptr<ns::PeerSession>> MultiPeerConnectivityObject::sessionsMutableDictionary()
    const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions;
}

// Without a live delegate every peer is refused, so nothing connects until one is set.
bool MultiPeerConnectivityObject::isAllowed(const ns::PeerIDPtr& peer) {
    auto d = delegate();
    return peer && d && d->multiPeerConnectivityObjectShouldAllowPeer(*this, peer);
}

bool MultiPeerConnectivityObject::shouldInvitePeer(const ns::PeerIDPtr& peer) {
    return isAllowed(peer) && shouldConnectWithPeer(peer);
}

bool MultiPeerConnectivityObject::shouldAcceptInvitationFromPeer(const ns::PeerIDPtr& peer) {
    return isAllowed(peer) && shouldConnectWithPeer(peer);
}

// Looks at the peers connected in each session, not at the map's keys: a peer whose session is
// still being set up does not count as connected. The answer for a null peer varies with the map,
// but both callers have ruled null out through isAllowed.
bool MultiPeerConnectivityObject::shouldConnectWithPeer(const ns::PeerIDPtr& peer) const {
    auto sessions = sessionsMutableDictionary();
    if (sessions.empty()) return true;
    if (!peer) return false;
    for (const auto& [key, session] : sessions) {
        auto connected = session->connectedPeers();
        if (std::find(connected.begin(), connected.end(), peer) != connected.end()) return false;
    }
    return true;
}

std::shared_ptr<ns::PeerSession> MultiPeerConnectivityObject::getSessionToInvitePeer(const ns::PeerIDPtr& peer) {
    return getSessionForPeer(peer);
}

std::shared_ptr<ns::PeerSession> MultiPeerConnectivityObject::getSessionToAcceptInvitationFromPeer(
    const ns::PeerIDPtr& peer) {
    return getSessionForPeer(peer);
}

// Makes a fresh session on each call and stores it in place of the peer's earlier one, so call it
// only after the connection tests have passed. Answers null, and changes nothing, for a null peer,
// a missing identity or this device's own identity.
std::shared_ptr<ns::PeerSession> MultiPeerConnectivityObject::getSessionForPeer(const ns::PeerIDPtr& peer) {
    std::shared_ptr<ns::PeerSession> replaced;
    std::shared_ptr<ns::PeerSession> session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!peer || !m_myPeerId || peer == m_myPeerId) return nullptr;
        session = ns::PeerSession::create(m_myPeerId, ns::EncryptionPreference::Required);
        session->setDelegate(weak_from_this());
        auto& slot = m_sessions[peer];
        // The old session is moved out before the slot is overwritten; assigning straight over it
        // could destroy it while the lock is held. For a new peer the slot starts out null and
        // there is nothing to release.
        replaced = std::move(slot);
        slot = session;
    }
    // The replaced session is released outside the lock: its peers hear that it left.
    replaced.reset();
    return session;
}

std::vector<ns::PeerIDPtr> MultiPeerConnectivityObject::getConnectedPeersArray() const {
    std::vector<ns::PeerIDPtr> peers;
    for (const auto& [key, session] : sessionsMutableDictionary()) {
        for (const auto& peer : session->connectedPeers()) {
            // A peer present in several sessions is listed once, at its first place.
            if (std::find(peers.begin(), peers.end(), peer) == peers.end()) peers.push_back(peer);
        }
    }
    return peers;
}

void MultiPeerConnectivityObject::sendText(const std::string& text) {
    sendObject(ns::Value(text), getConnectedPeersArray());
}

// Arrays and dictionaries travel as JSON, a string as its plain bytes without quotes, and a value
// of another type is dropped without a log entry. deliverOnMain undoes this on the receiving side
// by trying JSON first.
void MultiPeerConnectivityObject::sendObject(const ns::Value& object, const std::vector<ns::PeerIDPtr>& peers) {
    if (peers.empty()) return;
    ns::Data data;
    if (object.isArray() || object.isDictionary()) {
        ns::Error error;
        std::optional<std::string> json = ns::JSON::serialize(object, &error);
        if (!json) {
            ns::NSLog("Error for parsing data: " + error.domain);
            return;
        }
        data.assign(json->begin(), json->end());
    } else if (object.isString()) {
        data.assign(object.string().begin(), object.string().end());
    } else {
        return;
    }
    auto sessions = sessionsMutableDictionary();
    for (const auto& peer : peers) {
        auto it = sessions.find(peer);
        // A peer may have been dropped since the caller gathered the list; it is skipped and the
        // others are still served.
        if (it == sessions.end()) continue;
        ns::Error error;
        if (!it->second->sendData(data, {peer}, ns::SessionSendDataMode::Reliable, &error)) {
            ns::NSLog("Error for sending: " + error.localizedDescription());
            // The first failed send ends the loop: peers earlier in the list have been handed the
            // data, later ones are not tried.
            return;
        }
    }
}

void MultiPeerConnectivityObject::logMessage(const std::string& message) {
    NSStringAdditions::log("MultiPeer Connection: " + message);
}

void MultiPeerConnectivityObject::logError(const ns::Error& error) {
    logMessage("(ERROR) " + error.localizedDescription());
}

void MultiPeerConnectivityObject::didConnectedPeersUpdatedFromPeer(const ns::PeerIDPtr& peer) {
    // A weak reference lets the object be destroyed while the block waits in the queue. The
    // delegate is looked up when the block runs, so one set in the meantime gets the call.
    std::weak_ptr<MultiPeerConnectivityObject> weakSelf = weak_from_this();
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, peer] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto d = self->delegate()) d->multiPeerConnectivityObjectDidConnectedPeersUpdatedFromPeer(*self, peer);
    });
}

void MultiPeerConnectivityObject::dropSessionForPeer(const ns::PeerIDPtr& peer, const ns::PeerSession* onlyThis) {
    std::shared_ptr<ns::PeerSession> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_sessions.find(peer);
        // With onlyThis given, the entry goes only if it still holds that very session. If session
        // A was replaced by B, a late "not connected" from A finds B in the map and leaves it
        // alone. Null drops whatever session the peer has.
        if (it == m_sessions.end() || (onlyThis && it->second.get() != onlyThis)) return;
        dropped = std::move(it->second);
        m_sessions.erase(it);
    }
    // Released here, outside the lock (its peers hear that it left); a session keeps itself alive through its
    // own callbacks.
    dropped.reset();
}

// ---- The peer framework's callbacks ----

void MultiPeerConnectivityObject::browserFoundPeer(ns::NearbyServiceBrowser& browser, const ns::PeerIDPtr& peer,
                                                   const ns::Value& /*info*/) {
    // Passing this test also proves that the peer is not null, which the log line below relies on.
    if (!shouldInvitePeer(peer)) return;
    logMessage("Invite to join session Peer :" + peer->displayName());
    auto session = getSessionToInvitePeer(peer);
    if (!session) return;
    browser.invitePeer(peer, session, ns::Data(), static_cast<double>(MultiPeerInvitationTimeout));
}

void MultiPeerConnectivityObject::browserLostPeer(ns::NearbyServiceBrowser& /*browser*/, const ns::PeerIDPtr& peer) {
    // The session goes before the notification is queued, so a delegate that asks for the
    // connected peers no longer finds this one through it. The notification is sent even when the
    // peer had no session.
    dropSessionForPeer(peer, nullptr);
    logMessage("Lost connected Peer: " + peer->displayName());
    didConnectedPeersUpdatedFromPeer(peer);
}

void MultiPeerConnectivityObject::browserDidNotStartBrowsingForPeers(ns::NearbyServiceBrowser& /*browser*/,
                                                                     const ns::Error& error) {
    logError(error);
}

void MultiPeerConnectivityObject::advertiserDidReceiveInvitationFromPeer(ns::NearbyServiceAdvertiser& /*advertiser*/,
                                                                         const ns::PeerIDPtr& peer,
                                                                         const ns::Data& /*context*/,
                                                                         ns::InvitationHandler invitationHandler) {
    // A null peer is refused here too, which is why the declining branch checks for null before it
    // reads the name and the accepting branch does not.
    bool accept = shouldAcceptInvitationFromPeer(peer);
    if (!accept) {
        // Declined without a session: a refused peer must not replace the session of a peer already connected.
        logMessage("Declined invitation from peer :" + (peer ? peer->displayName() : std::string()));
        invitationHandler(false, nullptr);
        return;
    }
    logMessage("Accept invitation from peer :" + peer->displayName());
    invitationHandler(true, getSessionToAcceptInvitationFromPeer(peer));
}

void MultiPeerConnectivityObject::advertiserDidNotStartAdvertisingPeer(ns::NearbyServiceAdvertiser& /*advertiser*/,
                                                                       const ns::Error& error) {
    logError(error);
}

void MultiPeerConnectivityObject::sessionPeerDidChangeState(ns::PeerSession& session, const ns::PeerIDPtr& peer,
                                                            ns::SessionState state) {
    logMessage("Peer " + peer->displayName() + " " + stateText(state));
    // Passing the reporting session limits the drop to that session, so a newer one for the same
    // peer survives.
    if (state == ns::SessionState::NotConnected) dropSessionForPeer(peer, &session);
    // Connecting leaves the set of connected peers as it was, so the delegate is told only of the
    // other states.
    if (state != ns::SessionState::Connecting) didConnectedPeersUpdatedFromPeer(peer);
}

void MultiPeerConnectivityObject::sessionDidReceiveData(ns::PeerSession& session, const ns::Data& data,
                                                        const ns::PeerIDPtr& peer) {
    // The name is copied now because the session is a mere reference here and may be gone when the
    // queued block runs.
    std::string myName = session.myPeerID() ? session.myPeerID()->displayName() : std::string();
    std::weak_ptr<MultiPeerConnectivityObject> weakSelf = weak_from_this();
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, data, peer, myName] {
        auto self = weakSelf.lock();
        if (!self) return;
        ns::NSLog(myName + " did receive data from Peer:" + peer->displayName());
        self->deliverOnMain(data, peer);
    });
}

// Picks the delegate callback by content. The bytes {"a":1} parse as a dictionary, so they go out
// as data; hello is not JSON but is valid UTF-8, so it goes out as text. Bytes that are neither
// are delivered as data.
void MultiPeerConnectivityObject::deliverOnMain(const ns::Data& data, const ns::PeerIDPtr& peer) {
    auto d = delegate();
    if (!d) return;
    // JSON first (a JSON text is a text only when it is a string); otherwise UTF-8 text.
    std::optional<ns::Value> value = ns::JSON::parse(data);
    std::optional<std::string> text;
    if (value) {
        if (value->isString()) text = value->string();
    } else if (isValidUTF8(data)) {
        text = std::string(data.begin(), data.end());
    }
    // The text callback's result decides: true ends the delivery, false hands the same raw bytes
    // to the data callback as well.
    if (text && d->multiPeerConnectivityObjectDidReceiveTextFromPeer(*this, *text, peer)) return;
    d->multiPeerConnectivityObjectDidReceiveDataFromPeer(*this, data, peer);
}
