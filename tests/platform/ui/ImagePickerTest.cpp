// The image picker and the crop step: the library lists the image files of the pictures folder and hands over the
// one tapped, the camera exists only when a test gives it a picture, access requests are answered off the main
// thread, a denied library lists nothing; the crop window starts as the centred square, follows pans and scaling
// without leaving the picture, and answers the part it shows.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/EventInjector.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Pixels are 32-bit values with alpha in the top byte, then red, green and blue, so both colours
// are fully opaque.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// A picture whose left half is red and right half blue.
ImagePtr twoColourPicture(int width, int height) {
    // Pixels lie row by row from the top left, so pixel (x, y) sits at y * width + x, the index
    // the loop below fills.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // Integer division places the colour edge: a width of 200 gives red columns 0 to 99 and blue
    // ones 100 to 199. With an odd width the blue half gets the extra column.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = x < width / 2 ? kRed : kBlue;
    return Image::fromPixels(width, height, 1, std::move(pixels));
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the function returns and a picker can read it at once. Empty data still creates a file,
// of length zero.
void writeFile(const std::string& path, const ns::Data& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Stands in as delegate for both controllers and only stores what it is told. It never dismisses
// the controller that called it, so a test can go on tapping the same picker or cropper after an
// answer.
class Recorder : public ns::Object, public ImagePickerControllerDelegate, public ImageCropViewControllerDelegate {
public:
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancels; }
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController&,
                                                            const ImagePickerMediaInfo& info) override {
        picked.push_back(info);
    }
    void imageCropViewControllerDidCancelCrop(ImageCropViewController&) override { ++cancels; }
    void imageCropViewControllerDidCropImage(ImageCropViewController&, const ImagePtr& image, const Rect& rect,
                                             Float angle) override {
        cropped = image;
        cropRect = rect;
        rotation = angle;
    }
    // Counts cancels from the picker and from the crop step alike; a test that used both would
    // have to tell them apart itself.
    int cancels{0};
    std::vector<ImagePickerMediaInfo> picked;
    ImagePtr cropped;
    Rect cropRect;
    // Starts at a value no test expects, so a check for 0 also proves that the crop callback ran.
    Float rotation{-1};
};

class ImagePickerTest : public ::testing::Test {
protected:
    // The picker keeps its folder, camera picture, access statuses and prepared answer in static
    // state, so that is reset before anything else. The manual clock is installed before the
    // window and its controllers exist, so that they start out under it.
    void SetUp() override {
        ImagePickerController::resetForTesting();
        ns::Clock::setCurrent(clock);
        window = View::create<Window>(Screen::mainScreen()->bounds());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // The window lets go of its root first, and the pump then runs the work this leaves behind
    // while the manual clock is still current. Only after that are the clock and the static picker
    // state cleared for the next test.
    void TearDown() override {
        window->setRootViewController(nullptr);
        pump();
        ns::Clock::setCurrent(nullptr);
        ImagePickerController::resetForTesting();
    }
    // The layout pass comes last because queued work may add or change views, and tap() reads
    // their frames.
    void pump() {
        EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    // The event goes to the window at the view's centre rather than to the view itself, so normal
    // hit testing decides who receives it. The view must therefore be laid out and uncovered.
    // Pumping afterwards lets delegate calls arrive before the caller checks them.
    void tap(const View& view) {
        const Rect frame = view.convertRectToView(view.bounds(), window.get());
        EventInjector::tap(*window, Point(frame.midX(), frame.midY()));
        pump();
    }
    // Source and delegate are set before presenting, so the picker has both when it appears. The
    // pump lets an access request be answered and the list be built, so callers can read the
    // buttons straight away.
    std::shared_ptr<ImagePickerController> present(ImagePickerControllerSourceType source) {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(source);
        picker->setDelegate(recorder);
        root->presentViewController(picker, false, nullptr);
        pump();
        return picker;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ImagePickerTest, TheLibraryListsThePicturesOfTheFolderAndHandsOverTheOneTapped) {
    const std::string folder = testsupport::tempDir();
    writeFile(folder + "/b.jpg", twoColourPicture(40, 20)->jpegRepresentation(1.0));
    writeFile(folder + "/a.png", twoColourPicture(30, 30)->pngRepresentation());
    // The upper-case ending checks that extensions are matched without regard to case.
    writeFile(folder + "/C.JPEG", twoColourPicture(10, 10)->jpegRepresentation(1.0));
    writeFile(folder + "/notes.txt", ns::Data());
    // Holds no picture data but has a picture's extension: it is listed all the same, since
    // listing goes by name, and fails only when tapped.
    writeFile(folder + "/broken.png", ns::Data());
    ImagePickerController::setPicturesFolder(folder);

    auto picker = present(ImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_EQ(ImagePickerController::photoLibraryAuthorizationStatus(), AuthorizationStatus::Authorized);
    // The order compares plain character codes: "C" comes before "a", and "b.jpg" before
    // "broken.png" because "." sorts below "r". The indices tapped below depend on this order.
    EXPECT_EQ(picker->libraryImagePaths(), (std::vector<std::string>{folder + "/C.JPEG", folder + "/a.png",
                                                                     folder + "/b.jpg", folder + "/broken.png"}));
    ASSERT_EQ(picker->imageButtons().size(), 4u);
    tap(*picker->imageButtons()[2]);
    ASSERT_EQ(recorder->picked.size(), 1u);
    ASSERT_NE(recorder->picked[0].originalImage, nullptr);
    // No other file in the folder has this size, so it identifies the picture as b.jpg.
    EXPECT_EQ(recorder->picked[0].originalImage->size(), Size(40, 20));
    EXPECT_EQ(recorder->picked[0].path, folder + "/b.jpg");
    // An unreadable file is not handed over.
    tap(*picker->imageButtons()[3]);
    EXPECT_EQ(recorder->picked.size(), 1u);
    tap(*picker->cancelButton());
    EXPECT_EQ(recorder->cancels, 1);
}

TEST_F(ImagePickerTest, ADeniedLibraryListsNothingAndAnUndecidedOneAsksOnce) {
    const std::string folder = testsupport::tempDir();
    writeFile(folder + "/a.png", twoColourPicture(30, 30)->pngRepresentation());
    ImagePickerController::setPicturesFolder(folder);
    struct Case {
        AuthorizationStatus before;
        bool answer;
        AuthorizationStatus after;
        std::size_t listed;
    };
    // Only an undecided status takes the prepared answer. The Denied and Restricted rows prepare a
    // yes and must still keep their status and list nothing.
    const Case cases[] = {
        {AuthorizationStatus::NotDetermined, true, AuthorizationStatus::Authorized, 1},
        {AuthorizationStatus::NotDetermined, false, AuthorizationStatus::Denied, 0},
        {AuthorizationStatus::Denied, true, AuthorizationStatus::Denied, 0},
        {AuthorizationStatus::Restricted, true, AuthorizationStatus::Restricted, 0},
    };
    for (const Case& c : cases) {
        // Packs the row into one number, the status times ten plus the answer, so a failure names
        // its case.
        SCOPED_TRACE(static_cast<int>(c.before) * 10 + c.answer);
        ImagePickerController::setPhotoLibraryAuthorizationStatus(c.before);
        ImagePickerController::setAccessRequestAnswer(c.answer);
        auto picker = present(ImagePickerControllerSourceType::PhotoLibrary);
        EXPECT_EQ(ImagePickerController::photoLibraryAuthorizationStatus(), c.after);
        EXPECT_EQ(picker->imageButtons().size(), c.listed);
        // Each row presents a new picker from the same root, so the previous one has to be gone
        // first.
        picker->dismissViewControllerAnimated(false, nullptr);
        pump();
    }
}

TEST_F(ImagePickerTest, TheCameraExistsOnlyWithAPictureAndItsAccessIsAnsweredOffTheMainThread) {
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::Camera));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::PhotoLibrary));
    ImagePickerController::setCameraImage(twoColourPicture(64, 48));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType::Camera));

    struct Case {
        AuthorizationStatus before;
        bool answer;
        bool granted;
    };
    // The Authorized row prepares a no and is still granted, and the Denied row prepares a yes and
    // is refused: a decision already made wins over the answer.
    const Case cases[] = {{AuthorizationStatus::NotDetermined, true, true},
                          {AuthorizationStatus::NotDetermined, false, false},
                          {AuthorizationStatus::Authorized, false, true},
                          {AuthorizationStatus::Denied, true, false}};
    for (const Case& c : cases) {
        ImagePickerController::setCameraAuthorizationStatus(c.before);
        ImagePickerController::setAccessRequestAnswer(c.answer);
        // Written by the callback on another thread while this one polls, hence atomic. The value
        // -1 means no answer yet, and onMain starts true so that only a callback that ran
        // elsewhere can clear it.
        std::atomic<int> answered{-1};
        std::atomic<bool> onMain{true};
        const auto mainThread = std::this_thread::get_id();
        ImagePickerController::requestCameraAccess([&](bool granted) {
            // Stored before answered, which is what the wait below watches; once that is set,
            // onMain is sure to hold its final value.
            onMain = std::this_thread::get_id() == mainThread;
            answered = granted ? 1 : 0;
        });
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return answered.load() >= 0; }, 10));
        EXPECT_EQ(answered.load(), c.granted ? 1 : 0);
        EXPECT_FALSE(onMain.load());
        EXPECT_EQ(ImagePickerController::cameraAuthorizationStatus(),
                  c.granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
    }

    auto picker = present(ImagePickerControllerSourceType::Camera);
    ASSERT_NE(picker->captureButton(), nullptr);
    tap(*picker->captureButton());
    ASSERT_EQ(recorder->picked.size(), 1u);
    EXPECT_EQ(recorder->picked[0].originalImage->size(), Size(64, 48));
}

TEST_F(ImagePickerTest, TheCropWindowStartsCentredFollowsPansAndScalingInsideThePicture) {
    auto cropper = ImageCropViewController::create(twoColourPicture(200, 100));
    cropper->setDelegate(recorder);
    // The side is the shorter edge, 100, and the rest of the width is split evenly: (200 - 100) /
    // 2 = 50. The rectangle is in picture coordinates and is known before any view is shown.
    EXPECT_EQ(cropper->cropRect(), Rect(50, 0, 100, 100));
    root->presentViewController(cropper, false, nullptr);
    pump();
    ASSERT_NE(cropper->previewImageView()->image(), nullptr);

    struct Step {
        const char* name;
        std::function<void()> act;
        Rect expected;
    };
    // Pans are given in view points, so the steps express them as shares of the preview's width to
    // stay independent of the screen size.
    const Float previewSide = cropper->previewImageView()->bounds().width();
    ASSERT_GT(previewSide, 0);
    // The steps share one cropper, so each starts where the last ended and their order matters.
    // Zooming keeps the centre: factor 2 turns side 100 at (0, 0) into side 50 at (25, 25). Factor
    // 0.1 would ask for side 500, which is held to the picture's height of 100. A factor of 0
    // changes nothing.
    const std::vector<Step> steps = {
        // A drag of a quarter of the window to the right shows more of the left: the window moves 25 left.
        {"pan right", [&] { cropper->moveBy(Point(previewSide / 4, 0)); }, Rect(25, 0, 100, 100)},
        {"pan far right stops at the edge", [&] { cropper->moveBy(Point(previewSide * 5, 0)); }, Rect(0, 0, 100, 100)},
        {"pan down stays inside", [&] { cropper->moveBy(Point(0, previewSide)); }, Rect(0, 0, 100, 100)},
        {"zoom in", [&] { cropper->scaleBy(2); }, Rect(25, 25, 50, 50)},
        {"zoom out beyond the picture", [&] { cropper->scaleBy(0.1); }, Rect(0, 0, 100, 100)},
        {"no factor", [&] { cropper->scaleBy(0); }, Rect(0, 0, 100, 100)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(cropper->cropRect(), step.expected);
    }
    // A real drag over the preview moves it the same way.
    const Rect preview =
        cropper->previewImageView()->convertRectToView(cropper->previewImageView()->bounds(), window.get());
    // The steps left the window at x = 0. Dragging left by half the preview moves it right by half
    // its side, 100 / 2 = 50.
    EventInjector::drag(*window,
                        {Point(preview.midX(), preview.midY()), Point(preview.midX() - previewSide / 4, preview.midY()),
                         Point(preview.midX() - previewSide / 2, preview.midY())});
    pump();
    EXPECT_NEAR(cropper->cropRect().minX(), 50, 1);

    tap(*cropper->chooseButton());
    ASSERT_NE(recorder->cropped, nullptr);
    EXPECT_EQ(recorder->cropped->size(), Size(100, 100));
    EXPECT_EQ(recorder->rotation, 0);
    EXPECT_NEAR(recorder->cropRect.minX(), 50, 1);
    // The left half of the window is red, the right half blue.
    EXPECT_TRUE(uitest::pixelIs(*recorder->cropped, 10, 50, 1, 0, 0));
    // The window covers about 50 to 150 of the picture and the colours meet at 100, which is
    // column 50 of the crop. Columns 10 and 90 lie far enough from it that the one-pixel tolerance
    // cannot change their colour.
    EXPECT_TRUE(uitest::pixelIs(*recorder->cropped, 90, 50, 0, 0, 1));
    tap(*cropper->cancelButton());
    EXPECT_EQ(recorder->cancels, 1);
}

TEST_F(ImagePickerTest, CroppingAnEmptyPartAnswersNothing) {
    auto picture = twoColourPicture(20, 20);
    // One side of zero is enough to make the part empty, whatever the other side is.
    EXPECT_EQ(ImageCropViewController::croppedImage(*picture, Rect(0, 0, 0, 10)), nullptr);
    // Creating a cropper without a picture still gives a controller, whose crop window is the
    // empty rectangle.
    EXPECT_EQ(ImageCropViewController::create(nullptr)->cropRect(), Rect());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
