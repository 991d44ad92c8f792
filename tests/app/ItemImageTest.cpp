// The item's picture downloaded from a real HTTP service on 127.0.0.1: one download per record, the placeholder
// until it arrives (and for good when it fails), the delegate told on arrival, and a record released meanwhile
// left alone.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "AppTestSupport.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "SetupClasses/ServersPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/OperationQueue.h"
#include "records/Item.h"
#include "ui/Image.h"

using namespace apptest;
using ns::Value;

namespace {

class RecordingItemDelegate : public itemModelDelegate {
public:
    void itemDidLoadedImage(Item& item) override {
        std::lock_guard lock(mutex);
        loaded.push_back(item.code().stringValue());
    }
    std::vector<std::string> loadedSoFar() {
        std::lock_guard lock(mutex);
        return loaded;
    }
    std::mutex mutex;
    std::vector<std::string> loaded;
};

class ItemImageTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        served = ui::Image::fromPixels(3, 3, 1, std::vector<std::uint32_t>(9, 0xFF405060u));
        const ns::Data png = served->pngRepresentation();
        const std::string body(png.begin(), png.end());
        photos.Get(R"(/photo/items/(.+))", [this, body](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            asked.push_back(request.matches[1]);
            if (request.matches[1] == "A1" + suffix() + ".png")
                response.set_content(body, "image/png");
            else
                response.status = 404;
        });
        port = photos.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        listener = std::thread([this] { photos.listen_after_bind(); });

        // A bundle copy whose server list names the service as the synchronisation server, found reachable.
        const std::string bundle = ns::Bundle::main()->bundlePath() + "-item-servers";
        std::filesystem::copy(ns::Bundle::main()->bundlePath(), bundle, std::filesystem::copy_options::recursive);
        ns::Value info = ns::Bundle::main()->infoDictionary();
        info.set("CompanyIdentifier", "TESTCO");
        testsupport::writePlist(bundle + "/Info.plist", info);
        const std::string address = "http://127.0.0.1:" + std::to_string(port);
        ns::Value urlTypes{ns::Dictionary()};
        urlTypes.set(JSON_URL_SYNCHRO, Value{{"url1", Value(address)}});
        testsupport::writePlist(bundle + "/Servers.plist",
                                Value{{"TESTCO", Value{{"DefaultServer", Value{{"Orvan_V3", urlTypes}}}}}});
        ns::Bundle::setMainBundlePath(bundle);
        ServersPlist::applySelectedServer("DefaultServer");
        AuthenticationClass::resetUrls();
        CheckConnection::sharedCheckConnection()->applyLastUrlIndex(1, std::nullopt, JSON_URL_SYNCHRO);
        ASSERT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1), std::optional<std::string>(address));
    }
    void TearDown() override {
        queue()->setSuspended(false);
        queue()->waitUntilAllOperationsAreFinished();
        photos.stop();
        if (listener.joinable()) listener.join();
        // The connection checker is shared by the process: later tests find no reachable server, as at start.
        CheckConnection::sharedCheckConnection()->applyLastUrlIndex(kNoUrlIndex, std::nullopt, JSON_URL_SYNCHRO);
        AppRecordsTest::TearDown();
    }
    static std::shared_ptr<ns::OperationQueue> queue() {
        return Globals::sharedSingletonInstance()->downloadOperationQueue();
    }
    static std::string suffix() {
        const double scale = ui::Image::mainScreenScale();
        return scale == 2 ? "@2x" : scale == 3 ? "@3x" : "";
    }
    static std::shared_ptr<Item> item(const std::string& code) {
        auto record = std::make_shared<Item>();
        record->setCode(code);
        return record;
    }
    std::vector<std::string> askedSoFar() {
        std::lock_guard lock(mutex);
        return asked;
    }

    httplib::Server photos;
    std::thread listener;
    int port{0};
    std::shared_ptr<ui::Image> served;
    std::mutex mutex;
    std::vector<std::string> asked;
};

TEST_F(ItemImageTest, OneDownloadReplacesThePlaceholderAndTellsTheDelegate) {
    auto delegate = std::make_shared<RecordingItemDelegate>();
    auto boots = item("A1");
    boots->setItemObjectDelegate(delegate);
    queue()->setSuspended(true);
    std::shared_ptr<ui::Image> placeholder = boots->itemImage();
    EXPECT_EQ(boots->itemImage(), placeholder);  // asked again while it waits: no second download
    EXPECT_EQ(queue()->operationCount(), 1u);

    queue()->setSuspended(false);
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar(), std::vector<std::string>{"A1" + suffix() + ".png"});
    ASSERT_NE(boots->itemImage(), nullptr);
    EXPECT_NE(boots->itemImage(), placeholder);
    EXPECT_EQ(boots->itemImage()->pixels(), served->pixels());
    EXPECT_EQ(delegate->loadedSoFar(), std::vector<std::string>{"A1"});

    // Memory only: another record of the same item downloads again.
    auto again = item("A1");
    again->itemImage();
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar().size(), 2u);
}

TEST_F(ItemImageTest, AFailedDownloadKeepsThePlaceholderAndIsNotRetried) {
    auto delegate = std::make_shared<RecordingItemDelegate>();
    auto unknown = item("Z9");
    unknown->setItemObjectDelegate(delegate);
    std::shared_ptr<ui::Image> placeholder = unknown->itemImage();
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(unknown->itemImage(), placeholder);
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar().size(), 1u);
    EXPECT_TRUE(delegate->loadedSoFar().empty());
    EXPECT_EQ(item(" ")->itemImage(), placeholder);  // a blank code asks nothing
    EXPECT_EQ(queue()->operationCount(), 0u);
}

TEST_F(ItemImageTest, ARecordReleasedMeanwhileIsLeftAlone) {
    auto delegate = std::make_shared<RecordingItemDelegate>();
    queue()->setSuspended(true);
    {
        auto boots = item("A1");
        boots->setItemObjectDelegate(delegate);
        boots->itemImage();
    }
    queue()->setSuspended(false);
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(delegate->loadedSoFar().empty());
}

}  // namespace
