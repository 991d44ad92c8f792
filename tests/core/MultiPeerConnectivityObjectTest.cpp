// Peer sessions between objects of one process: who may join, what arrives, and reloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GeneralClasses/MultiPeerConnectivityObject.h"
#include "TestContainer.h"
#include "ns/NearbyServiceAdvertiser.h"
#include "ns/NearbyServiceBrowser.h"
#include "ns/RunLoop.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Received messages reach the delegates through the main queue, so a test has to call this before
// it reads what they recorded. Connection lists are already up to date without it.
void pump() { ns::RunLoop::main().runUntilIdle(); }

// Allows the peers it is told about (by identity, not by name), and records what arrives.
class PeerDelegate : public MultiPeerConnectivityObjectDelegate {
public:
    explicit PeerDelegate(bool takesTexts = true) : m_takesTexts(takesTexts) {}

    bool multiPeerConnectivityObjectShouldAllowPeer(MultiPeerConnectivityObject&, const ns::PeerIDPtr& peer) override {
        // With allowAll false and an empty list, every peer is refused, which is how a new
        // delegate starts out.
        return allowAll || std::find(allowed.begin(), allowed.end(), peer) != allowed.end();
    }
    void multiPeerConnectivityObjectDidConnectedPeersUpdatedFromPeer(MultiPeerConnectivityObject&,
                                                                     const ns::PeerIDPtr& peer) override {
        updates.push_back(peer->displayName());
    }
    bool multiPeerConnectivityObjectDidReceiveTextFromPeer(MultiPeerConnectivityObject&, const std::string& text,
                                                           const ns::PeerIDPtr& peer) override {
        // Returning false tells the caller that the text was not taken, and nothing is recorded.
        if (!m_takesTexts) return false;
        texts.push_back(peer->displayName() + ": " + text);
        return true;
    }
    void multiPeerConnectivityObjectDidReceiveDataFromPeer(MultiPeerConnectivityObject&, const ns::Data& data,
                                                           const ns::PeerIDPtr& peer) override {
        // Copies by range, so the bytes need no terminator and a zero byte would not cut them
        // short.
        datas.push_back(peer->displayName() + ": " + std::string(data.begin(), data.end()));
    }

    std::vector<ns::PeerIDPtr> allowed;
    bool allowAll{false};
    std::vector<std::string> updates;
    std::vector<std::string> texts;
    std::vector<std::string> datas;

private:
    bool m_takesTexts;
};

// One simulated peer: a connectivity object together with the delegate that decides and records
// for it. Construction loads the name and service type, so myPeerId() can be read at once, but
// nothing is advertised or browsed until start().
struct Device {
    Device(const std::string& name, const std::string& serviceType) : object(MultiPeerConnectivityObject::create()) {
        object->loadWithDisplayName(name, serviceType);
        object->setDelegate(delegate);
    }
    // Kept apart from the constructor because allow lists need the peer ids of devices that
    // already exist. Fill them in before calling this, since connections are made during these
    // calls.
    void start() {
        object->setEnableAdvertising(true);
        object->setEnableBrowsing(true);
    }
    std::vector<std::string> connectedNames() const {
        std::vector<std::string> names;
        for (const auto& peer : object->getConnectedPeersArray()) names.push_back(peer->displayName());
        return names;
    }

    // Declared before the object, so it is ready when the constructor body hands it over, and the
    // device releases it only after releasing the object.
    std::shared_ptr<PeerDelegate> delegate = std::make_shared<PeerDelegate>();
    std::shared_ptr<MultiPeerConnectivityObject> object;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(MultiPeerConnectivityObject, AllowedPeersConnectOnceAndExchangeTextsAndData) {
    Device a("Tablet A", "orvan-test1");
    Device b("Tablet B", "orvan-test1");
    a.delegate->allowed = {b.object->myPeerId()};
    b.delegate->allowed = {a.object->myPeerId()};
    a.start();
    b.start();

    EXPECT_EQ(a.connectedNames(), Names{"Tablet B"});
    EXPECT_EQ(b.connectedNames(), Names{"Tablet A"});
    // Both sides advertise and browse, so each could invite the other; a count of 1 shows that the
    // pair still shares a single session.
    EXPECT_EQ(a.object->sessionsMutableDictionary().size(), 1u);
    EXPECT_EQ(b.object->sessionsMutableDictionary().size(), 1u);
    pump();
    EXPECT_EQ(a.delegate->updates, Names{"Tablet B"});
    EXPECT_EQ(b.delegate->updates, Names{"Tablet A"});

    a.object->sendText("hello");
    // Structured values arrive as JSON bytes through the data callback: this one as {"qty":2}, the
    // array below as ["x"].
    b.object->sendObject(ns::Value{{"qty", ns::Value(2)}}, {a.object->myPeerId()});
    b.object->sendObject(ns::Value::array({ns::Value("x")}), b.object->getConnectedPeersArray());
    // The string's own characters include the quotes. B receives it through the text callback as
    // quoted, without them.
    a.object->sendObject(ns::Value("\"quoted\""), {b.object->myPeerId()});
    EXPECT_TRUE(b.delegate->texts.empty()) << "data arrives on the main queue";
    pump();
    // Both texts come from A and keep the order in which they were sent.
    EXPECT_EQ(b.delegate->texts, (Names{"Tablet A: hello", "Tablet A: quoted"}));
    EXPECT_EQ(a.delegate->datas, (Names{"Tablet B: {\"qty\":2}", "Tablet B: [\"x\"]"}));
    EXPECT_TRUE(a.delegate->texts.empty());

    // Advertising stops: the other side loses the peer and its session.
    b.object->setEnableAdvertising(false);
    EXPECT_TRUE(a.connectedNames().empty());
    // B loses A as well, although B is still browsing, and neither side needs a pump for it.
    EXPECT_TRUE(b.connectedNames().empty());
}

TEST(MultiPeerConnectivityObject, UnknownPeersAreNeitherInvitedNorAccepted) {
    Device a("Tablet A", "orvan-test2");
    Device intruder("Tablet A", "orvan-test2");  // even the same name is not the same peer
    a.delegate->allowed = {};
    // The intruder accepts everyone, so a refusal here can only come from A's empty allow list.
    intruder.delegate->allowAll = true;
    a.start();
    intruder.start();

    EXPECT_TRUE(a.connectedNames().empty());
    EXPECT_TRUE(intruder.connectedNames().empty());
    EXPECT_TRUE(a.object->sessionsMutableDictionary().empty()) << "no session is made for a declined peer";
    pump();
    a.object->sendText("secret");
    intruder.object->sendText("spoofed");
    pump();
    EXPECT_TRUE(intruder.delegate->texts.empty());
    EXPECT_TRUE(a.delegate->texts.empty());

    // Without a delegate nobody is allowed either.
    Device lonely("Tablet C", "orvan-test2");
    // Must come before start(), because the constructor has already set a delegate.
    lonely.object->setDelegate({});
    lonely.start();
    EXPECT_TRUE(lonely.connectedNames().empty());
    // The intruder still allows everyone, so its empty list shows that the device without a
    // delegate turned it down.
    EXPECT_TRUE(intruder.connectedNames().empty());
}

TEST(MultiPeerConnectivityObject, ADeclinedInvitationDoesNotBreakAnExistingSession) {
    Device a("Tablet A", "orvan-test3");
    Device b("Tablet B", "orvan-test3");
    a.delegate->allowed = {b.object->myPeerId()};
    b.delegate->allowed = {a.object->myPeerId()};
    a.start();
    b.start();
    ASSERT_EQ(a.connectedNames(), Names{"Tablet B"});

    // B invites A again over a raw browser: A is connected already and declines, keeping the session.
    auto browser = b.object->nearbyBrowser();
    // Carries B's own peer id, which A's delegate allows, so the allow list cannot be what
    // declines this invitation.
    auto extra = ns::PeerSession::create(b.object->myPeerId(), ns::EncryptionPreference::Required);
    browser->invitePeer(a.object->myPeerId(), extra, {}, 5);
    EXPECT_TRUE(extra->connectedPeers().empty());
    // Both ends are checked, since a session dropped on one side only would also be a break.
    EXPECT_EQ(a.connectedNames(), Names{"Tablet B"});
    EXPECT_EQ(b.connectedNames(), Names{"Tablet A"});
}

TEST(MultiPeerConnectivityObject, ReloadingRebuildsOnlyWhenSomethingChanged) {
    Device a("Tablet A", "orvan-test4");
    Device b("Tablet B", "orvan-test4");
    a.delegate->allowed = {b.object->myPeerId()};
    b.delegate->allowed = {a.object->myPeerId()};
    a.start();
    b.start();
    // Saved before any reload, so the comparisons below can tell a kept object from a rebuilt one.
    auto advertiser = a.object->nearbyAdvertiser();
    auto peer = a.object->myPeerId();

    // Same name and same service type: the advertiser, the identity and the live session all stay.
    a.object->loadWithDisplayName("Tablet A", "orvan-test4");
    EXPECT_EQ(a.object->nearbyAdvertiser(), advertiser);
    EXPECT_EQ(a.object->myPeerId(), peer);
    EXPECT_EQ(a.connectedNames(), Names{"Tablet B"});

    // An empty name means keep the current one. Only the service type changes, so the advertiser
    // is replaced and the sessions end, while the peer id survives.
    a.object->loadWithDisplayName("", "orvan-other");
    EXPECT_NE(a.object->nearbyAdvertiser(), advertiser);
    EXPECT_EQ(a.object->nearbyAdvertiser()->serviceType(), "orvan-other");
    EXPECT_EQ(a.object->myPeerId(), peer);
    EXPECT_TRUE(a.object->sessionsMutableDictionary().empty());
    EXPECT_TRUE(b.connectedNames().empty());

    // A new name makes a new identity, with that name.
    a.object->loadWithDisplayName("Counter 2", "");
    EXPECT_NE(a.object->myPeerId(), peer);
    EXPECT_EQ(a.object->myPeerId()->displayName(), "Counter 2");
    // The empty service type in the reload kept the earlier value, just as an empty name does.
    EXPECT_EQ(a.object->serviceType(), "orvan-other");
}

TEST(MultiPeerConnectivityObject, SendingWithoutPeersSendsNothing) {
    Device a("Tablet A", "orvan-test5");
    a.start();
    // Covers both ways to have no recipient: sendText with nobody connected, then sendObject with
    // an explicitly empty list. Both must return normally.
    a.object->sendText("nobody");
    a.object->sendObject(ns::Value("x"), {});
    pump();
    EXPECT_TRUE(a.connectedNames().empty());
}

TEST(NearbyService, InvalidServiceTypesDoNotStart) {
    // Each entry breaks one rule: empty, upper case, a space, a hyphen at the start, at the end or
    // doubled, and too long at 16 characters.
    for (const char* type : {"", "Upper", "has space", "-lead", "trail-", "two--hyphens", "sixteen-chars-xx"}) {
        EXPECT_FALSE(ns::NearbyServiceAdvertiser::isValidServiceType(type)) << type;
    }
    // At 15 characters with a single inner hyphen, this is the longest length that passes.
    EXPECT_TRUE(ns::NearbyServiceAdvertiser::isValidServiceType("orvan-multipeer"));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
