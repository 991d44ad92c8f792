// The item's picture downloaded from a real HTTP service on 127.0.0.1: one download per record, the placeholder
// until it arrives (and for good when it fails), the delegate told on arrival, and a record released meanwhile
// left alone.
#include <gtest/gtest.h>

#include <mutex>

#include "AppTestSupport.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "PictureServer.h"
#include "ns/OperationQueue.h"
#include "records/Item.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// The callback can arrive from the download queue while the test reads, so both methods take the
// mutex before touching the list.
class RecordingItemDelegate : public itemModelDelegate {
public:
    void itemDidLoadedImage(Item& item) override {
        std::lock_guard lock(mutex);
        loaded.push_back(item.code().stringValue());
    }
    // The list is returned as a copy made under the lock, so the caller can compare it without
    // holding the mutex.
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
        server = std::make_unique<PictureServer>("/photo/items/", "A1");
        // Without a listening port no later step can work, so the test stops here.
        ASSERT_GT(server->port, 0);
        server->becomeSynchronisationServer("-item-servers");
        // Item code finds its server through this setting, so the address is read back before any
        // download relies on it.
        ASSERT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1),
                  std::optional<std::string>(server->address()));
        served = server->served;
    }
    void TearDown() override {
        // The server goes first, while the environment set up by the base class still exists.
        server.reset();
        AppRecordsTest::TearDown();
    }
    // The queue is shared by the whole process, so a test that suspends it must also resume it.
    static std::shared_ptr<ns::OperationQueue> queue() {
        return Globals::sharedSingletonInstance()->downloadOperationQueue();
    }
    static std::string suffix() { return PictureServer::suffix(); }
    // The record exists only in memory; its code is all that these tests set.
    static std::shared_ptr<Item> item(const std::string& code) {
        auto record = std::make_shared<Item>();
        record->setCode(code);
        return record;
    }
    std::vector<std::string> askedSoFar() { return server->askedSoFar(); }

    std::unique_ptr<PictureServer> server;
    std::shared_ptr<ui::Image> served;
};

TEST_F(ItemImageTest, OneDownloadReplacesThePlaceholderAndTellsTheDelegate) {
    auto delegate = std::make_shared<RecordingItemDelegate>();
    auto boots = item("A1");
    boots->setItemObjectDelegate(delegate);
    // Holding the queue keeps the download from finishing early, so the placeholder and the count
    // of one can be checked without a race.
    queue()->setSuspended(true);
    std::shared_ptr<ui::Image> placeholder = boots->itemImage();
    EXPECT_EQ(boots->itemImage(), placeholder);  // asked again while it waits: no second download
    EXPECT_EQ(queue()->operationCount(), 1u);

    queue()->setSuspended(false);
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar(), std::vector<std::string>{"A1" + suffix() + ".png"});
    ASSERT_NE(boots->itemImage(), nullptr);
    EXPECT_NE(boots->itemImage(), placeholder);
    // The downloaded image is a different object from the served one, so the pixels are compared
    // and not the pointers.
    EXPECT_EQ(boots->itemImage()->pixels(), served->pixels());
    EXPECT_EQ(delegate->loadedSoFar(), std::vector<std::string>{"A1"});

    // Memory only: another record of the same item downloads again.
    auto again = item("A1");
    // The image is ignored on purpose: asking for it is what starts the download.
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
    // If the second request had wrongly queued a download, this wait would let it reach the server
    // before the count is checked.
    queue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar().size(), 1u);
    EXPECT_TRUE(delegate->loadedSoFar().empty());
    // Equal pointers across two records show that they share one placeholder object.
    EXPECT_EQ(item(" ")->itemImage(), placeholder);  // a blank code asks nothing
    EXPECT_EQ(queue()->operationCount(), 0u);
}

TEST_F(ItemImageTest, ARecordReleasedMeanwhileIsLeftAlone) {
    auto delegate = std::make_shared<RecordingItemDelegate>();
    queue()->setSuspended(true);
    {
        // The inner scope drops the test's only reference while the download is still held back.
        auto boots = item("A1");
        boots->setItemObjectDelegate(delegate);
        boots->itemImage();
    }
    queue()->setSuspended(false);
    queue()->waitUntilAllOperationsAreFinished();
    // The delegate outlives the record, so a callback made for the released item would show up in
    // its list.
    EXPECT_TRUE(delegate->loadedSoFar().empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
