/*
 * Runs the steps behind a user's photo button: choice sheet, picker, cropper, then storing the
 * result and refreshing what shows it. Each step starts from the callback of the one before, and
 * each screen goes to the delegate to be presented or dismissed. The user and the delegate are
 * held weakly and looked up again at each step, so either may vanish midway and its part is
 * skipped. The object must be owned by a shared_ptr, since the steps hand out references to it
 * through shared_from_this.
 */
#include "shell/UserProfilePhotoObject.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/Iuser.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PopoverPresentationController.h"
#include "ui/PresentationController.h"
#include "ui/View.h"

namespace {

std::string translated(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

}  // namespace

// The user's own photo wins. Without a user or a photo, a tablet asks Iuser for its default
// picture and a phone takes one from the skin.
ui::ImagePtr UserProfilePhotoObject::buttonImageForIuser(Iuser* user) {
    if (user)
        if (ui::ImagePtr photo = user->profilePhotoImage()) return photo;
    if (!GlobalMethods::isIphoneDevice())
        return Iuser::getProfilePhotoImageForIuser(nullptr, Iuser::kDefaultProfileImagePicture);
    // Installed before the lookup below, which names one of these image groups.
    AppImageGroups::install();
    return UIImageSkin::imageNamed("userLoginInnerAvatar", AppImageGroups::kUser);
}

void UserProfilePhotoObject::loadUserPhotoButtonImage() {
    // Without a user this passes null and so yields the default picture; the button gets an image
    // in that case too.
    ui::ImagePtr image = buttonImageForIuser(iuser().get());
    if (auto owner = delegate()) owner->applySelectedUserProfilePhotoToButton(image);
}

void UserProfilePhotoObject::presentUserPhotoActionSheetFromView(const std::shared_ptr<ui::View>& view) {
    auto sheet = ui::AlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                               ui::AlertControllerStyle::ActionSheet);
    // The sheet keeps its handlers, so they hold the object weakly: an open sheet does not keep it
    // alive, and a choice made after it is gone does nothing.
    std::weak_ptr<UserProfilePhotoObject> weakSelf = selfPtr();
    // The helper captures by reference because it runs only within this call. The handler it
    // creates outlives the call, so that one copies the weak pointer and the member function to
    // run.
    auto choice = [&](const char* key, void (UserProfilePhotoObject::*action)()) {
        sheet->addAction(ui::AlertAction::actionWithTitle(translated(key), ui::AlertActionStyle::Default,
                                                          [weakSelf, action](const ui::AlertActionPtr&) {
                                                              if (auto self = weakSelf.lock()) ((*self).*action)();
                                                          }));
    };
    choice("labelCamera", &UserProfilePhotoObject::cameraAction);
    choice("labelGallery", &UserProfilePhotoObject::galleryAction);
    choice("labelDeletePhoto", &UserProfilePhotoObject::deletePhotoAction);
    // The sheet closes itself when an action is chosen; the cancel only closes it.
    sheet->addAction(ui::AlertAction::actionWithTitle("Cancel", ui::AlertActionStyle::Cancel, nullptr));
    presentPopoverControllerFor(sheet, view);
}

void UserProfilePhotoObject::presentPopoverControllerFor(const std::shared_ptr<ui::ViewController>& vc,
                                                         const std::shared_ptr<ui::View>& view) {
    if (!vc) return;
    // A popover needs a place to point at. The rectangle is in the source view's own coordinates,
    // hence its bounds and not its frame. A controller without a popover, or a call without a
    // view, goes to the owner unanchored.
    if (auto popover = vc->popoverPresentationController(); popover && view) {
        popover->setSourceView(view);
        popover->setSourceRect(view->bounds());
    }
    if (auto owner = delegate()) owner->presentSelectUserProfilePhotoViewController(vc);
}

void UserProfilePhotoObject::showError(const std::string& messageKey) {
    // Queued, so the alert comes up after the calling handler has returned. The key is copied into
    // the block because the reference may be dead by then, and no object is needed to show it.
    ns::dispatchAsync(ns::mainQueue(),
                      [messageKey] { AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, messageKey); });
}

// Does no checks of its own: cameraAction and galleryAction test availability or access before
// they call it.
void UserProfilePhotoObject::presentPicker(ui::ImagePickerControllerSourceType source) {
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    // A library picker has no camera to set up, so these settings are made for the camera source
    // alone.
    if (source == ui::ImagePickerControllerSourceType::Camera) {
        picker->setCameraDevice(ui::ImagePickerControllerCameraDevice::Front);
        picker->setShowsCameraControls(true);
    }
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::OverCurrentContext);
    picker->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    picker->setDelegate(selfPtr());
    if (auto owner = delegate()) owner->presentSelectUserProfilePhotoViewController(picker);
}

void UserProfilePhotoObject::cameraAction() {
    // Tested before access is requested, so a device without a camera does not ask for a
    // permission it cannot use.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerControllerSourceType::Camera)) {
        showError(kNoCameraMessageKey);
        return;
    }
    std::weak_ptr<UserProfilePhotoObject> weakSelf = selfPtr();
    ui::ImagePickerController::requestCameraAccess([weakSelf](bool granted) {
        // The answer may come on a background queue, while alerts and pickers belong on the main
        // thread.
        ns::dispatchAsync(ns::mainQueue(), [weakSelf, granted] {
            // A refusal shows the same message as a missing camera. It needs nothing from the
            // object, so it is shown even if that is gone by now; only the picker below needs it
            // alive.
            if (!granted) {
                AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, kNoCameraMessageKey);
                return;
            }
            if (auto self = weakSelf.lock()) self->presentPicker(ui::ImagePickerControllerSourceType::Camera);
        });
    });
}

// Only a Denied status ends in the alert; any other goes on to the picker.
void UserProfilePhotoObject::galleryAction() {
    // An undecided access is left to the platform to ask when the picker shows.
    if (ui::ImagePickerController::photoLibraryAuthorizationStatus() == ui::AuthorizationStatus::Denied) {
        showError(kNoGalleryMessageKey);
        return;
    }
    presentPicker(ui::ImagePickerControllerSourceType::PhotoLibrary);
}

void UserProfilePhotoObject::deletePhotoAction() {
    auto user = iuser();
    if (!user) return;
    user->removeProfilePhotoImage();
    // Called after the removal, so the recomputed button image falls back to the default. The null
    // tells the owner that the photo was deleted.
    refreshUserPhotoButtonImage(nullptr);
}

// The button's image is computed again from the user, not taken from the argument, so the user's
// photo must be set or removed before this call. The argument goes only to the owner's wider
// refresh.
void UserProfilePhotoObject::refreshUserPhotoButtonImage(const ui::ImagePtr& image) {
    loadUserPhotoButtonImage();
    if (auto owner = delegate()) owner->shouldRefreshAttendanceWithUserProfilePhoto(image);
}

// ---- Picker and cropper ----

void UserProfilePhotoObject::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    if (auto owner = delegate()) owner->dismissSelectUserProfilePhotoViewController();
}

void UserProfilePhotoObject::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController&,
                                                                                const ui::ImagePickerMediaInfo& info) {
    if (!info.originalImage) return;
    auto cropper = ui::ImageCropViewController::create(info.originalImage);
    cropper->moveAndScaleLabel()->setText(translated("labelMoveAndScale"));
    cropper->cancelButton()->setTitle(translated("buttonCancel"), ui::ControlStateNormal);
    cropper->chooseButton()->setTitle(translated("buttonDone"), ui::ControlStateNormal);
    cropper->setDelegate(selfPtr());
    // Kept in a local so that one and the same owner takes the picker down and then shows the
    // cropper, in that order.
    auto owner = delegate();
    // Without a way to take the picker down, the cropper is never shown over it.
    if (!owner || !owner->dismissSelectUserProfilePhotoViewController()) return;
    owner->presentSelectUserProfilePhotoViewController(cropper);
}

void UserProfilePhotoObject::imageCropViewControllerDidCancelCrop(ui::ImageCropViewController&) {
    if (auto owner = delegate()) owner->dismissSelectUserProfilePhotoViewController();
}

void UserProfilePhotoObject::imageCropViewControllerDidCropImage(ui::ImageCropViewController&,
                                                                 const ui::ImagePtr& image, const ui::Rect&,
                                                                 ui::Float) {
    std::weak_ptr<UserProfilePhotoObject> weakSelf = selfPtr();
    // Leaves the cropper's callback before the work starts. The image is captured by value and
    // stays alive until the block runs.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, image] {
        auto self = weakSelf.lock();
        // Returning here leaves nothing to undo, as the progress display is not up yet.
        if (!self) return;
        ZOVProgressHUD::showWithStatus("progressLoading");
        if (auto user = self->iuser()) {
            // Set before the save, which takes no image of its own, and before the refresh, which
            // reads the photo back from the user. If the user is gone nothing is stored, but the
            // refresh and the dismissal still run.
            user->setProfilePhotoImage(image);
            user->saveProfilePhoto();
        }
        self->refreshUserPhotoButtonImage(image);
        // A second trip through the main queue lets this block finish, and the display update,
        // before the cropper is dismissed.
        ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
            if (auto again = weakSelf.lock())
                if (auto owner = again->delegate()) owner->dismissSelectUserProfilePhotoViewController();
            // Outside the check on the object, so the progress display goes away even when the
            // object or its owner has vanished in between.
            ZOVProgressHUD::dismiss();
        });
    });
}
