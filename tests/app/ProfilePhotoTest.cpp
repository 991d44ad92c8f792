// The profile photo button's controller: the default picture per device kind, the choice sheet, the library and
// camera chains through the picker and the crop step to the saved photo in the user's folder, the deletion, the
// refusals (no camera, camera refused, library denied), and an owner that cannot dismiss the picker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordServices.h"
#include "records/Iuser.h"
#include "records/ReferenceLookups.h"
#include "shell/UserProfilePhotoObject.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImagePickerController.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

namespace {

// The photo button's owner: presents on its screen what it is handed and dismisses the last one.
class PhotoOwner : public ns::Object, public UserProfilePhotoObjectDelegate {
public:
    // With canDismiss false the owner refuses every dismissal, which stands for a screen that has
    // no way to take the picker down.
    explicit PhotoOwner(bool canDismiss) : m_canDismiss(canDismiss) {}
    void applySelectedUserProfilePhotoToButton(const ui::ImagePtr& image) override { buttonImages.push_back(image); }
    void presentSelectUserProfilePhotoViewController(const std::shared_ptr<ui::ViewController>& vc) override {
        // Recorded before anything else, so the tests can read what was handed over even when it
        // is still waiting for a dismissal or there is no screen to show it on.
        presented.push_back(vc);
        // A screen going down is gone only once its dismissal completes: what comes next waits for that.
        if (m_dismissing) {
            // The slot holds one controller: a second request during the same dismissal replaces
            // the first, though both stay listed in presented.
            m_next = vc;
        } else if (screen) {
            screen->presentViewController(vc, false, nullptr);
        }
    }
    // The answer says whether the owner accepts the request, not whether something was up. With
    // nothing presented it still counts the dismissal and returns true; a refusing owner returns
    // false before counting.
    bool dismissSelectUserProfilePhotoViewController() override {
        if (!m_canDismiss) return false;
        ++dismissals;
        if (screen && screen->presentedViewController()) {
            // Set before the dismissal starts, so a controller handed over before the completion
            // runs is queued rather than presented on a screen that is still busy.
            m_dismissing = true;
            // The completion holds the screen weakly, so a pending dismissal does not keep it
            // alive; if the screen is gone by then, the queued controller is dropped.
            std::weak_ptr<ui::ViewController> weakScreen = screen;
            screen->dismissViewControllerAnimated(false, [this, weakScreen] {
                m_dismissing = false;
                // The flag is cleared and the slot emptied before presenting, so a request made
                // during that presentation goes straight to the screen and the same controller is
                // not shown twice.
                auto next = std::move(m_next);
                if (auto s = weakScreen.lock(); s && next) s->presentViewController(next, false, nullptr);
            });
        }
        return true;
    }
    // Null is recorded as well: it is how the owner learns that the photo was deleted.
    void shouldRefreshAttendanceWithUserProfilePhoto(const ui::ImagePtr& image) override { refreshed.push_back(image); }

    std::shared_ptr<ui::ViewController> screen;
    std::vector<ui::ImagePtr> buttonImages;
    std::vector<std::shared_ptr<ui::ViewController>> presented;
    std::vector<ui::ImagePtr> refreshed;
    // Counts accepted requests, including those that found nothing to take down.
    int dismissals{0};

private:
    bool m_canDismiss;
    bool m_dismissing{false};
    std::shared_ptr<ui::ViewController> m_next;
};

// A picture of one colour, with width * height pixels all set to argb. The product is computed as
// int before it is widened, so the sizes must stay small, as they are here.
ui::ImagePtr picture(int width, int height, std::uint32_t argb) {
    return ui::Image::fromPixels(width, height, 1,
                                 std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb));
}

// Compares the encoded PNG bytes, so two separate image objects with the same content match. A
// null on either side gives false, even when both are null, so a missing picture cannot pass as
// equal.
bool samePicture(const ui::ImagePtr& a, const ui::ImagePtr& b) {
    return a && b && a->pngRepresentation() == b->pngRepresentation();
}

// Puts a real controller between a recording owner and a real window, so that a test can follow a
// photo from the choice sheet to the stored file. The picker's settings, the clock, the device
// kind and the alerts are shared by the whole process, which is why SetUp gives them known values
// before each test.
class ProfilePhotoTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        ns::Clock::setCurrent(clock);
        ui::ImagePickerController::resetForTesting();
        AppNeighbours::setAlerts(alerts);
        AppRecordServices::install();
        // The phone is the starting point for each test; the default picture expected after a
        // deletion depends on it. A test that needs a tablet switches the idiom itself.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        window = ui::View::create<ui::Window>(ui::Screen::mainScreen()->bounds());
        host = ZOVViewController::create<ZOVViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        // The owner presents on the same host that the tests inspect through
        // presentedViewController.
        owner->screen = host;
        user = std::make_shared<Iuser>();
        // The code becomes part of the stored photo's path, so it has to be set before the photo
        // is removed and has to agree with photoFile.
        user->setCode(Value("ANN"));
        // Starts the user without a photo, whatever an earlier test left behind; the checks that
        // nothing was saved rely on this.
        user->removeProfilePhotoImage();
        photo->setIuser(user);
        photo->setDelegate(owner);
    }
    void TearDown() override {
        // The screen goes first and the loop is pumped once more, so work still pending finishes
        // while the test's alerts and clock are in place. Both are released afterwards.
        window->setRootViewController(nullptr);
        pump();
        ui::ImagePickerController::resetForTesting();
        AppNeighbours::reset();
        ReferenceLookups::setCountries(nullptr);
        ns::Clock::setCurrent(nullptr);
    }
    // Lets delayed work and animations pass, drains the main loop, then lays out the window so
    // that the frames read by the next tap are current.
    void pump() {
        ui::EventInjector::wait(0.5);
        ns::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    // Taps the window at the view's centre instead of calling the view, so the touch goes through
    // normal hit testing: a view that is covered or off screen would not get it.
    void tap(const ui::View& view) {
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        ui::EventInjector::tap(*window, ui::Point(frame.midX(), frame.midY()));
        pump();
    }
    // The user's code appears both as the folder and in the file name, so the path holds only for
    // the user ANN made in SetUp.
    std::string photoFile() const {
        return GlobalMethods::getApplicationLibraryPath().value_or("") +
               "/iuser/ANN/profilePhotos/ANN_profilePhoto.jpg";
    }
    static std::string translated(const std::string& key) {
        return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    }
    // Chooses the sheet's action of that title, as a tap on it would.
    void choose(const std::string& title) {
        // Acts on the last controller handed to the owner, which must be the sheet. A failed
        // assertion here leaves only this helper, not the calling test.
        auto sheet = std::dynamic_pointer_cast<ui::AlertController>(owner->presented.back());
        ASSERT_NE(sheet, nullptr);
        for (const auto& action : sheet->actions()) {
            if (action->title() != title) continue;
            // The sheet is taken down and the loop pumped before the handler runs, as after a real
            // tap. Otherwise the picker that the handler presents would meet a host still showing
            // the sheet.
            sheet->dismissViewControllerAnimated(false, nullptr);
            pump();
            if (action->handler()) action->handler()(action);
            pump();
            return;
        }
        // Reached only when no title matched, since a match returns from the loop.
        FAIL() << "no action " << title;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<apptest::RecordingAlerts> alerts = std::make_shared<apptest::RecordingAlerts>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZOVViewController> host;
    std::shared_ptr<PhotoOwner> owner = std::make_shared<PhotoOwner>(true);
    std::shared_ptr<Iuser> user;
    std::shared_ptr<UserProfilePhotoObject> photo = std::make_shared<UserProfilePhotoObject>();
};

TEST_F(ProfilePhotoTest, TheButtonShowsThePhotoOrTheDevicesDefaultPicture) {
    AppImageGroups::install();
    const auto photoImage = picture(8, 8, 0xFF336699u);
    struct Case {
        ui::UserInterfaceIdiom idiom;
        bool withPhoto;
        const char* defaultName;
    };
    // Both device kinds with and without a photo. The name is null just where a photo is set, and
    // there the expectation takes the photo and does not look the name up.
    const Case cases[] = {{ui::UserInterfaceIdiom::Phone, false, "userLoginInnerAvatar"},
                          {ui::UserInterfaceIdiom::Pad, false, "iuserImage"},
                          {ui::UserInterfaceIdiom::Phone, true, nullptr},
                          {ui::UserInterfaceIdiom::Pad, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.idiom)) + (c.withPhoto ? " with photo" : " without photo"));
        ui::Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        user->setProfilePhotoImage(c.withPhoto ? photoImage : nullptr);
        // Cleared for each case, so the count of one below covers this load alone.
        owner->buttonImages.clear();
        photo->loadUserPhotoButtonImage();
        ASSERT_EQ(owner->buttonImages.size(), 1u);
        const auto expected = c.withPhoto ? photoImage : UIImageSkin::imageNamed(c.defaultName, AppImageGroups::kUser);
        // Tells a picture missing from the resources apart from a wrong picture on the button;
        // samePicture would answer false for both.
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(samePicture(owner->buttonImages[0], expected));
    }
}

TEST_F(ProfilePhotoTest, ALibraryPictureIsCroppedSavedForTheUserAndDeletedAgain) {
    const std::string folder = testsupport::tempDir();
    const ns::Data jpeg = picture(120, 80, 0xFF20A040u)->jpegRepresentation(1.0);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the picker is pointed at the folder.
    std::ofstream(folder + "/holiday.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    ui::ImagePickerController::setPicturesFolder(folder);

    auto button = ui::View::create<ui::Button>(ui::Rect(10, 10, 60, 60));
    host->view()->addSubview(button);
    photo->presentUserPhotoActionSheetFromView(button);
    pump();
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(owner->presented.back());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), std::nullopt);
    EXPECT_EQ(sheet->message(), std::nullopt);
    std::vector<std::string> titles;
    for (const auto& action : sheet->actions()) titles.push_back(action->title().value_or(""));
    // The order matters as well as the titles. The last one is compared with the literal Cancel,
    // while the other three go through the translation table.
    EXPECT_EQ(titles, (std::vector<std::string>{translated("labelCamera"), translated("labelGallery"),
                                                translated("labelDeletePhoto"), "Cancel"}));

    choose(translated("labelGallery"));
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(owner->presented.back());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_EQ(picker->modalPresentationStyle(), ui::ModalPresentationStyle::OverCurrentContext);
    EXPECT_EQ(picker->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    // One file in the folder gives one button, so the tap below can only choose the picture
    // written above.
    ASSERT_EQ(picker->imageButtons().size(), 1u);
    tap(*picker->imageButtons()[0]);

    auto cropper = std::dynamic_pointer_cast<ui::ImageCropViewController>(owner->presented.back());
    ASSERT_NE(cropper, nullptr);
    EXPECT_EQ(host->presentedViewController(), cropper);  // the picker went down first
    EXPECT_EQ(cropper->moveAndScaleLabel()->text(), translated("labelMoveAndScale"));
    EXPECT_EQ(cropper->chooseButton()->titleForState(ui::ControlStateNormal), translated("buttonDone"));
    EXPECT_EQ(cropper->cancelButton()->titleForState(ui::ControlStateNormal), translated("buttonCancel"));
    // Drops the images handed over so far, so that the check after the crop sees just those the
    // crop caused.
    owner->buttonImages.clear();
    tap(*cropper->chooseButton());
    pump();

    ASSERT_TRUE(std::filesystem::exists(photoFile()));
    ASSERT_NE(user->profilePhotoImage(), nullptr);
    // The 120 by 80 picture comes out as a square on its shorter side: min(120, 80) = 80, hence 80
    // by 80.
    EXPECT_EQ(user->profilePhotoImage()->size(), ui::Size(80, 80));
    ASSERT_EQ(owner->refreshed.size(), 1u);
    // The owner is given the image that the record now holds, once for the attendance and again
    // for the button, so the two places cannot show different pictures.
    EXPECT_EQ(owner->refreshed[0], user->profilePhotoImage());
    ASSERT_FALSE(owner->buttonImages.empty());
    EXPECT_EQ(owner->buttonImages.back(), user->profilePhotoImage());
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_TRUE(alerts->shown.empty());
    // Read back from the file by a fresh record of the user.
    auto again = std::make_shared<Iuser>();
    again->setCode(Value("ANN"));
    ASSERT_NE(again->profilePhotoImage(), nullptr);
    EXPECT_EQ(again->profilePhotoImage()->size(), ui::Size(80, 80));

    // Called directly rather than through the sheet, whose delete entry was checked by title
    // above.
    photo->deletePhotoAction();
    EXPECT_FALSE(std::filesystem::exists(photoFile()));
    EXPECT_EQ(user->profilePhotoImage(), nullptr);
    ASSERT_EQ(owner->refreshed.size(), 2u);
    EXPECT_EQ(owner->refreshed[1], nullptr);
    // With the photo gone the button falls back to the phone's default. The check also fails if
    // that default cannot be found, because samePicture rejects null.
    EXPECT_TRUE(samePicture(owner->buttonImages.back(),
                            UIImageSkin::imageNamed("userLoginInnerAvatar", AppImageGroups::kUser)));
}

TEST_F(ProfilePhotoTest, AnOwnerThatCannotDismissNeverGetsTheCropper) {
    auto stuck = std::make_shared<PhotoOwner>(false);
    stuck->screen = host;
    photo->setDelegate(stuck);
    // The picker's callback is called by hand with a picker that was never on screen, so the
    // owner's refusal is what decides the outcome.
    photo->imagePickerControllerDidFinishPickingMediaWithInfo(*std::make_shared<ui::ImagePickerController>(),
                                                              {picture(10, 10, 0xFF000000u), nullptr, ""});
    pump();
    // The owner records each controller it is handed, so an empty list shows that the cropper was
    // not even offered, let alone shown.
    EXPECT_TRUE(stuck->presented.empty());
    EXPECT_EQ(user->profilePhotoImage(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(photoFile()));
}

TEST_F(ProfilePhotoTest, CameraAndLibraryRefusalsShowTheirAlertAndNothingElse) {
    // One row per state of the device: device prepares the picker after a reset, camera selects
    // which action is run, and message is the key of the expected alert.
    struct Case {
        const char* name;
        std::function<void()> device;
        bool camera;
        const char* message;  // null: the picker opens
    };
    const Case cases[] = {
        {"no camera", [] {}, true, "messageNoCameraAvailable"},
        {"camera refused",
         [] {
             // Supplying an image makes a camera available, so this row fails on the refused
             // access alone. The granted row leaves the answer as the reset set it, which lets the
             // camera open.
             ui::ImagePickerController::setCameraImage(picture(4, 4, 0xFFFFFFFFu));
             ui::ImagePickerController::setAccessRequestAnswer(false);
         },
         true, "messageNoCameraAvailable"},
        {"camera granted", [] { ui::ImagePickerController::setCameraImage(picture(4, 4, 0xFFFFFFFFu)); }, true,
         nullptr},
        {"library denied",
         [] { ui::ImagePickerController::setPhotoLibraryAuthorizationStatus(ui::AuthorizationStatus::Denied); }, false,
         "messageNoGalleryAvailable"},
        {"library not decided yet", [] {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the camera image, access answer and library status of the previous row, so the
        // rows do not depend on their order.
        ui::ImagePickerController::resetForTesting();
        c.device();
        owner->presented.clear();
        c.camera ? photo->cameraAction() : photo->galleryAction();
        // The access answer may arrive through the run loop, so the test waits until something is
        // on the host instead of checking right after the action.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return host->presentedViewController() != nullptr; }, 10));
        pump();
        if (c.message) {
            // A refusal's alert appears on the host without passing through the owner, so the
            // owner's list stays empty while the host presents something.
            EXPECT_TRUE(owner->presented.empty());
            auto alert = std::dynamic_pointer_cast<ui::AlertController>(host->presentedViewController());
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->alertTitle(), std::optional<std::string>(translated("alertTitleError")));
            EXPECT_EQ(alert->message(), std::optional<std::string>(translated(c.message)));
        } else {
            ASSERT_EQ(owner->presented.size(), 1u);
            auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(owner->presented[0]);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->sourceType(), c.camera ? ui::ImagePickerControllerSourceType::Camera
                                                     : ui::ImagePickerControllerSourceType::PhotoLibrary);
            if (c.camera) {
                EXPECT_EQ(picker->cameraDevice(), ui::ImagePickerControllerCameraDevice::Front);
                EXPECT_TRUE(picker->showsCameraControls());
            } else {
                // In this row the status was left undecided, so Authorized here means that the
                // action asked for access and was granted it before the picker opened.
                EXPECT_EQ(ui::ImagePickerController::photoLibraryAuthorizationStatus(),
                          ui::AuthorizationStatus::Authorized);
            }
        }
        // Whatever came up goes down again.
        while (auto top = host->presentedViewController()) {
            host->dismissViewControllerAnimated(false, nullptr);
            pump();
            // Stops when the dismissal did not change what is on top, so a controller that stays
            // up cannot keep the loop running forever. Holding top as a shared pointer keeps the
            // old controller alive, which makes the comparison reliable.
            if (host->presentedViewController() == top) break;
        }
    }
}

TEST_F(ProfilePhotoTest, CancellingThePickerOrTheCropperDismissesIt) {
    photo->imagePickerControllerDidCancel(*std::make_shared<ui::ImagePickerController>());
    photo->imageCropViewControllerDidCancelCrop(*ui::ImageCropViewController::create(picture(4, 4, 0xFF000000u)));
    // Neither controller was ever presented, yet both cancellations count, because the owner
    // counts each accepted request: one for the picker and one for the cropper.
    EXPECT_EQ(owner->dismissals, 2);
    // Deleting without a user does nothing.
    auto lonely = std::make_shared<UserProfilePhotoObject>();
    lonely->setDelegate(owner);
    lonely->deletePhotoAction();
    // Without a user the owner is not told of a change either; a deletion that went through would
    // have added a null entry here.
    EXPECT_TRUE(owner->refreshed.empty());
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
