// The process-wide table of running advertisers and browsers behind the peer-to-peer stand-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/NearbyServiceAdvertiser.h"
#include "ns/NearbyServiceBrowser.h"

namespace ns::peer_registry {

void addAdvertiser(const std::shared_ptr<NearbyServiceAdvertiser>& advertiser);
void removeAdvertiser(const NearbyServiceAdvertiser* advertiser);
void addBrowser(const std::shared_ptr<NearbyServiceBrowser>& browser);
void removeBrowser(const NearbyServiceBrowser* browser);
// Running advertisers / browsers of the service type, other than those of `exceptPeer`.
std::vector<std::shared_ptr<NearbyServiceAdvertiser>> advertisers(const std::string& serviceType,
                                                                  const PeerIDPtr& exceptPeer);
std::vector<std::shared_ptr<NearbyServiceBrowser>> browsers(const std::string& serviceType,
                                                            const PeerIDPtr& exceptPeer);

}  // namespace ns::peer_registry
