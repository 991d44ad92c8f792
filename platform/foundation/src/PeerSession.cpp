/*
 * Links sessions inside one process and passes data and state changes between them by direct
 * calls. connect enters each session in the other's m_connected list; sendData looks targets up
 * there and calls their receive, and leaving makes the remote side drop its entry through
 * remoteLeft. The mutex guards the delegate and the list, and is released before another session
 * or a delegate is called, since those calls may come back and lock it again.
 */
#include "ns/PeerSession.h"

#include <algorithm>

namespace ns {

std::shared_ptr<PeerSession> PeerSession::create(PeerIDPtr myPeerID, EncryptionPreference encryption) {
    return std::shared_ptr<PeerSession>(new PeerSession(std::move(myPeerID), encryption));
}

PeerSession::~PeerSession() {
    // The peers must learn that this side is gone; no delegate call of our own from the destructor.
    std::vector<std::pair<PeerIDPtr, std::weak_ptr<PeerSession>>> connected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole list under the lock leaves it empty, and the remote sessions are then
        // called without the lock.
        connected.swap(m_connected);
    }
    for (auto& [peer, remote] : connected) {
        if (auto session = remote.lock()) session->remoteLeft(m_myPeerID);
    }
}

void PeerSession::setDelegate(std::weak_ptr<PeerSessionDelegate> delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::vector<PeerIDPtr> PeerSession::connectedPeers() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<PeerIDPtr> peers;
    for (const auto& entry : m_connected) peers.push_back(entry.first);
    return peers;
}

bool PeerSession::sendData(const Data& data, const std::vector<PeerIDPtr>& peers, SessionSendDataMode /*mode*/,
                           Error* error) {
    std::vector<std::shared_ptr<PeerSession>> targets;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const PeerIDPtr& peer : peers) {
            auto it = std::find_if(m_connected.begin(), m_connected.end(),
                                   [&](const auto& entry) { return entry.first == peer; });
            std::shared_ptr<PeerSession> remote = it == m_connected.end() ? nullptr : it->second.lock();
            if (!remote) {
                // One peer that is unknown or gone cancels the whole send, so the data reaches
                // either all the listed peers or none. An empty peer list ends in the same error.
                targets.clear();
                break;
            }
            targets.push_back(remote);
        }
    }
    if (targets.empty()) {
        setError(error, Error::withDescription(kErrorDomain, kNotConnectedError, "Peers are not connected."));
        return false;
    }
    for (const auto& remote : targets) remote->receive(data, m_myPeerID);
    return true;
}

void PeerSession::disconnect() {
    std::vector<std::pair<PeerIDPtr, std::weak_ptr<PeerSession>>> connected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second call finds an empty list and does nothing. This side's own delegate is not
        // told; only the remote sessions report the change.
        connected.swap(m_connected);
    }
    for (auto& [peer, remote] : connected) {
        if (auto session = remote.lock()) session->remoteLeft(m_myPeerID);
    }
}

void PeerSession::beginConnecting(const PeerIDPtr& peer) { report(peer, SessionState::Connecting); }

void PeerSession::refuse(const PeerIDPtr& peer) { report(peer, SessionState::NotConnected); }

bool PeerSession::connect(const std::shared_ptr<PeerSession>& inviter, const std::shared_ptr<PeerSession>& invitee) {
    if (!inviter || !invitee) return false;
    const PeerIDPtr& inviterPeer = inviter->myPeerID();
    const PeerIDPtr& inviteePeer = invitee->myPeerID();
    // Only Required against None is refused, in either direction; every other pairing goes on.
    bool refused = (inviter->m_encryption == EncryptionPreference::Required &&
                    invitee->m_encryption == EncryptionPreference::None) ||
                   (inviter->m_encryption == EncryptionPreference::None &&
                    invitee->m_encryption == EncryptionPreference::Required);
    if (refused || inviterPeer == inviteePeer) {
        inviter->report(inviteePeer, SessionState::NotConnected);
        invitee->report(inviterPeer, SessionState::NotConnected);
        return false;
    }
    invitee->report(inviterPeer, SessionState::Connecting);
    // Both entries are stored before either delegate hears Connected, so a callback can already
    // send data to the other side.
    inviter->addConnected(inviteePeer, invitee);
    invitee->addConnected(inviterPeer, inviter);
    invitee->report(inviterPeer, SessionState::Connected);
    inviter->report(inviteePeer, SessionState::Connected);
    return true;
}

void PeerSession::report(const PeerIDPtr& peer, SessionState state) {
    std::shared_ptr<PeerSessionDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The strong reference keeps the delegate alive through the callback, which runs after the
        // lock is released and may therefore call back into this session.
        delegate = m_delegate.lock();
    }
    // The delegate may drop its last reference to this session from the callback.
    std::shared_ptr<PeerSession> keepAlive = weak_from_this().lock();
    if (delegate) delegate->sessionPeerDidChangeState(*this, peer, state);
}

void PeerSession::addConnected(const PeerIDPtr& peer, const std::shared_ptr<PeerSession>& remote) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it =
        std::find_if(m_connected.begin(), m_connected.end(), [&](const auto& entry) { return entry.first == peer; });
    if (it != m_connected.end()) {
        // Connecting again to a known peer replaces the remote session, so a peer has at most one
        // entry.
        it->second = remote;
    } else {
        m_connected.emplace_back(peer, remote);
    }
}

void PeerSession::remoteLeft(const PeerIDPtr& peer) {
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find_if(m_connected.begin(), m_connected.end(),
                               [&](const auto& entry) { return entry.first == peer; });
        if (it != m_connected.end()) {
            m_connected.erase(it);
            known = true;
        }
    }
    // Only a peer that was still listed is reported. When both sides disconnect at once, each has
    // already emptied its list and neither delegate is called.
    if (known) report(peer, SessionState::NotConnected);
}

void PeerSession::receive(const Data& data, const PeerIDPtr& from) {
    std::shared_ptr<PeerSessionDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        delegate = m_delegate.lock();
    }
    std::shared_ptr<PeerSession> keepAlive = weak_from_this().lock();
    if (delegate) delegate->sessionDidReceiveData(*this, data, from);
}

}  // namespace ns
