// The club's image: read from the library folder once it is on the device (or while the server cannot be
// reached), never from a file outside the club photo folder, and the address it is downloaded from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "AppTestSupport.h"
#include "Categories/UIImageAdditions.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "PictureServer.h"
#include "ReferenceRows.h"
#include "SetupClasses/ServersPlist.h"
#include "TestContainer.h"
#include "ns/Bundle.h"
#include "ns/OperationQueue.h"
#include "records/Club.h"
#include "ui/Image.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using ns::Value;

namespace {

// Exercises how a club record finds its picture. A row with is_download set reads a png from the
// clubPhotos folder, a row without it queues a download, and a finished download stores the file
// and sets the flag in the table. The first fixture needs no server and covers files, codes and
// addresses; the one derived from it runs a local HTTP service and compares the pixels that arrive
// with those served. The tests reach the download queue through the Globals singleton, and some
// suspend it to look at the state before a download, then resume and drain it before checking
// results.
class ClubImageTest : public AppRecordsTest {
protected:
    // Fills a 2x2 image with one pixel value, stores it as a png under the club code and returns
    // the original for comparison. A failed save is reported with the code but does not stop the
    // caller.
    static std::shared_ptr<ui::Image> savedPhoto(const std::string& club, std::uint32_t pixel) {
        auto photo = ui::Image::fromPixels(2, 2, 1, std::vector<std::uint32_t>(4, pixel));
        ns::Error error;
        UIImageAdditions::savePhoto(*photo, club, "clubPhotos", Value("png"), &error);
        EXPECT_FALSE(error.isSet()) << club;
        return photo;
    }
};

TEST_F(ClubImageTest, ADownloadedImageIsReadFromTheClubPhotoFolder) {
    auto gold = savedPhoto("GOLD", 0xFF203040u);
    // Both rows claim a downloaded image, but only GOLD has a file behind the claim.
    saveRow<Club>({{"code", Value("GOLD")}, {"descr", Value("Gold")}, {"active", Value(1)}, {"is_download", Value(1)}});
    saveRow<Club>({{"code", Value("NEW")}, {"descr", Value("New")}, {"active", Value(1)}, {"is_download", Value(1)}});

    auto club = Club::cachedClubWithCode("GOLD");
    ASSERT_TRUE(club);
    auto image = club->modelImage();
    ASSERT_NE(image, nullptr);
    // Pixels are compared, not pointers, because the record's image is a new object decoded from
    // the file; png is lossless, so the values survive the round trip.
    EXPECT_EQ(image->pixels(), gold->pixels());
    EXPECT_EQ(club->modelImage(), image);  // kept on the record

    // Marked downloaded but without a file: no image, and nothing is queued.
    std::shared_ptr<ns::OperationQueue> queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    // The queue belongs to the singleton, so the test compares with the count found here instead
    // of assuming zero.
    const std::size_t queued = queue->operations().size();
    EXPECT_EQ(Club::cachedClubWithCode("NEW")->modelImage(), nullptr);
    EXPECT_EQ(queue->operations().size(), queued);

    // An image set on the record (as the download does) is answered as it is.
    auto set = ui::Image::fromPixels(1, 1, 1, std::vector<std::uint32_t>(1, 0xFF000000u));
    // One pixel instead of the saved four, so an image read again from the file could not pass for
    // this one.
    club->setModelImage(set);
    EXPECT_EQ(club->modelImage(), set);
}

TEST_F(ClubImageTest, ACodeThatCouldLeaveTheFolderNamesNoFile) {
    // The path is relative to the library folder; nullopt means that the code names no file at
    // all. A blank inside a code is allowed, while an empty code, the dot names and codes with a
    // slash are refused.
    const struct Case {
        const char* code;
        std::optional<std::string> path;
    } cases[] = {
        {"GOLD", "clubPhotos/GOLD.png"},
        {"A B", "clubPhotos/A B.png"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"../GOLD", std::nullopt},
        {"a/b", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Club::imageFilePath(c.code), c.path) << c.code;

    // A file one folder up, which a code of "../X" would otherwise reach.
    auto outside = ui::Image::fromPixels(1, 1, 1, std::vector<std::uint32_t>(1, 0xFF0000FFu));
    {
        // The file has to exist: without it the null image below would prove nothing, as there
        // would be no file to find. clubPhotos/../X.png resolves to exactly this path. The block
        // closes the stream, so the bytes are written before the club looks for them.
        std::ofstream file(GlobalMethods::getApplicationLibraryPath().value() + "/X.png", std::ios::binary);
        const ns::Data png = outside->pngRepresentation();
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    auto club = std::make_shared<Club>();
    club->setCode("../X");
    // With the flag set the record looks for a file; without it, it would queue a download
    // instead.
    club->setIs_download(1);
    EXPECT_EQ(club->modelImage(), nullptr);
}

TEST_F(ClubImageTest, TheDownloadAddressCarriesTheScaleAndIsEncoded) {
    const struct Case {
        const char* server;
        const char* club;
        double scale;
        // Slashes in the server's path are kept, those in the code become %2F. A percent sign is
        // itself encoded, so the code "A%3F" gives A%253F and cannot pass for an encoded question
        // mark. An empty server gives an empty address.
        const char* address;
    } cases[] = {
        {"http://127.0.0.1:8080", "GOLD", 1, "http://127.0.0.1:8080/photo/clubs/GOLD.png"},
        {"http://127.0.0.1:8080", "GOLD", 2, "http://127.0.0.1:8080/photo/clubs/GOLD@2x.png"},
        {"http://127.0.0.1:8080", "GOLD", 3, "http://127.0.0.1:8080/photo/clubs/GOLD@3x.png"},
        {"http://127.0.0.1:8080", "GOLD", 0.5, "http://127.0.0.1:8080/photo/clubs/GOLD.png"},
        {"http://127.0.0.1:8080", "GOLD", 4, "http://127.0.0.1:8080/photo/clubs/GOLD.png"},
        {"http://127.0.0.1/app", "A B#1", 2, "http://127.0.0.1/app/photo/clubs/A%20B%231@2x.png"},
        {"http://127.0.0.1", "Χρυσό", 1, "http://127.0.0.1/photo/clubs/%CE%A7%CF%81%CF%85%CF%83%CF%8C.png"},
        // A code is one path segment: nothing in it starts a query or a fragment or reaches another folder.
        {"http://127.0.0.1", "A?x=1", 1, "http://127.0.0.1/photo/clubs/A%3Fx=1.png"},
        {"http://127.0.0.1", "../../admin", 2, "http://127.0.0.1/photo/clubs/..%2F..%2Fadmin@2x.png"},
        {"http://127.0.0.1", "A%3F", 1, "http://127.0.0.1/photo/clubs/A%253F.png"},
        {"http://127.0.0.1:8080/base path", "G", 1, "http://127.0.0.1:8080/base%20path/photo/clubs/G.png"},
        {"", "GOLD", 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Club::imageDownloadAddress(c.server, c.club, c.scale), c.address) << c.server << " " << c.club;
}

// The download against a real HTTP service on 127.0.0.1 that serves the club's image.
class ClubImageDownloadTest : public ClubImageTest {
protected:
    void SetUp() override {
        ClubImageTest::SetUp();
        server = std::make_unique<PictureServer>("/photo/clubs/", "GOLD");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // listening service.
        ASSERT_GT(server->port, 0);
        server->becomeSynchronisationServer("-servers");
        // Confirms that the app now resolves its synchronisation address to the local service,
        // where the downloads must go.
        ASSERT_EQ(AuthenticationClass::getUrlAddressForType(JSON_URL_SYNCHRO, 1),
                  std::optional<std::string>(server->address()));
        served = server->served;
    }
    // Undoes SetUp in reverse order. The reset also copes with an empty pointer, since TearDown
    // runs even after a failed SetUp.
    void TearDown() override {
        server.reset();
        ClubImageTest::TearDown();
    }
    static std::string suffix() { return PictureServer::suffix(); }
    std::vector<std::string> askedSoFar() { return server->askedSoFar(); }

    std::unique_ptr<PictureServer> server;
    std::shared_ptr<ui::Image> served;
};

TEST_F(ClubImageDownloadTest, OneDownloadSavesTheImageAndMarksTheClub) {
    saveRow<Club>({{"code", Value("GOLD")}, {"descr", Value("Gold")}, {"active", Value(1)}});
    std::shared_ptr<ns::OperationQueue> queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    // Holding the queue keeps the download waiting, so the checks below do not race with it.
    queue->setSuspended(true);

    auto club = Club::cachedClubWithCode("GOLD");
    ASSERT_TRUE(club);
    EXPECT_EQ(club->modelImage(), nullptr);  // not yet: the download is queued
    EXPECT_EQ(club->modelImage(), nullptr);  // asked again while it waits: no second download
    // A second lookup of the same club: the waiting download has to be recognised by club, not by
    // the record that asked.
    auto other = Club::cachedClubWithCode("GOLD");
    EXPECT_EQ(other->modelImage(), nullptr);
    std::size_t named = 0;
    // rfind with position 0 is a starts-with test, so operations are matched by the club code that
    // begins their name.
    for (const auto& operation : queue->operations())
        if (operation->name().rfind("GOLD", 0) == 0) ++named;
    EXPECT_EQ(named, 1u);

    // Resume before waiting: operations in a suspended queue do not start, so the wait would not
    // end.
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar(), std::vector<std::string>{"GOLD" + suffix() + ".png"});
    auto image = club->modelImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels(), served->pixels());
    // Read with raw SQL, so it is the stored row that is checked and not a record in memory.
    EXPECT_EQ(rawScalar("SELECT is_download FROM club WHERE code = 'GOLD'"), 1);

    // Any club read from now on finds the file, without asking the server again.
    auto later = Club::cachedClubWithCode("GOLD");
    EXPECT_EQ(later->is_download(), Value(1));
    ASSERT_NE(later->modelImage(), nullptr);
    EXPECT_EQ(later->modelImage()->pixels(), served->pixels());
    // Drains the queue again, so that a download wrongly queued by the later reads would have
    // reached the service before the requests are counted.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar().size(), 1u);
}

TEST_F(ClubImageDownloadTest, AFailedDownloadChangesNothingAndIsTriedAgain) {
    saveRow<Club>({{"code", Value("SILVER")}, {"descr", Value("Silver")}, {"active", Value(1)}});
    std::shared_ptr<ns::OperationQueue> queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    auto club = Club::cachedClubWithCode("SILVER");
    EXPECT_EQ(club->modelImage(), nullptr);
    // The first attempt must be over before the second request; while it was still waiting, the
    // second would be taken for a duplicate and only one request would arrive.
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(club->modelImage(), nullptr);  // the service has no such image
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(askedSoFar().size(), 2u);
    // The flag stays NULL after two failures, so the next request downloads again instead of
    // looking for a file.
    EXPECT_EQ(rawScalar("SELECT count(*) FROM club WHERE code = 'SILVER' AND is_download IS NULL"), 1);
}

TEST_F(ClubImageDownloadTest, AClubReleasedMeanwhileGetsNothingButTheFileIsKept) {
    saveRow<Club>({{"code", Value("GOLD")}, {"descr", Value("Gold")}, {"active", Value(1)}});
    std::shared_ptr<ns::OperationQueue> queue = Globals::sharedSingletonInstance()->downloadOperationQueue();
    queue->setSuspended(true);
    {
        // The record lives only in this block and is released while its download is still held in
        // the suspended queue.
        auto club = Club::cachedClubWithCode("GOLD");
        EXPECT_EQ(club->modelImage(), nullptr);
    }
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(rawScalar("SELECT is_download FROM club WHERE code = 'GOLD'"), 1);
    // A new record finds the file, so saving it did not depend on the one that asked.
    ASSERT_NE(Club::cachedClubWithCode("GOLD")->modelImage(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
