// PeerID: the identity of one device in peer-to-peer sessions: a display name for people and an identifier that
// is unique to this identity (two peers with the same display name are still two peers). Peers are compared by
// identity: hold them as PeerIDPtr and compare the pointers, or compare identifier().
//
// Threads: immutable; safe from any thread.
#pragma once

#include <memory>
#include <string>

namespace ns {

class PeerID {
public:
    // A new identity with that display name.
    static std::shared_ptr<const PeerID> create(std::string displayName);

    const std::string& displayName() const { return m_displayName; }
    const std::string& identifier() const { return m_identifier; }

private:
    PeerID(std::string displayName, std::string identifier)
        : m_displayName(std::move(displayName)), m_identifier(std::move(identifier)) {}

    const std::string m_displayName;
    const std::string m_identifier;
};

using PeerIDPtr = std::shared_ptr<const PeerID>;

}  // namespace ns
