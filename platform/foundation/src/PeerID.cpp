/*
 * Builds a shared PeerID from a display name and a freshly created UUID.
 */
#include "ns/PeerID.h"

#include "ns/UUID.h"

namespace ns {

std::shared_ptr<const PeerID> PeerID::create(std::string displayName) {
    return std::shared_ptr<const PeerID>(new PeerID(std::move(displayName), UUID::create().uuidString()));
}

}  // namespace ns
