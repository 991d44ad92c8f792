// UserProfilePhotoObject: the controller behind a user's photo button (the logged-in user card). It computes the
// button's image, offers the choice of camera, photo library or deletion, runs the picker and the crop step, keeps
// the result on the device for the user (Iuser::saveProfilePhoto; the photo is never sent to the server), and tells
// its owner what to show and what to present. It presents nothing itself: every screen it needs is handed to the
// delegate, which presents and dismisses it.
//
//     auto photo = std::make_shared<UserProfilePhotoObject>();
//     photo->setIuser(user);
//     photo->setDelegate(card);
//     photo->loadUserPhotoButtonImage();                  // -> applySelectedUserProfilePhotoToButton
//     photo->presentUserPhotoActionSheetFromView(button); // on a tap of the button
//
// Each choice runs one chain: sheet, picker, cropper, save. Ownership: the user and the delegate are weak.
// Threads: main thread; the camera-access answer comes from a background queue and is passed to the main queue.
#pragma once

#include <memory>

#include "ns/Object.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImagePickerController.h"

class Iuser;
namespace ui {
class View;
class ViewController;
}  // namespace ui

// What the owner of the photo button does for the object; every operation is optional.
class UserProfilePhotoObjectDelegate {
public:
    virtual ~UserProfilePhotoObjectDelegate() = default;
    // Show the image on the photo button.
    virtual void applySelectedUserProfilePhotoToButton(const ui::ImagePtr& /*image*/) {}
    // Present the controller (the choice sheet, an image picker or the image cropper).
    virtual void presentSelectUserProfilePhotoViewController(const std::shared_ptr<ui::ViewController>& /*vc*/) {}
    // Dismiss what was presented last. Answers false when the owner does not implement it (the default): the object
    // then never goes on from the picker to the cropper.
    virtual bool dismissSelectUserProfilePhotoViewController() { return false; }
    // Refresh whatever else shows the user's photo; null after a deletion.
    virtual void shouldRefreshAttendanceWithUserProfilePhoto(const ui::ImagePtr& /*image*/) {}
};

class UserProfilePhotoObject : public ns::Object,
                               public ui::ImagePickerControllerDelegate,
                               public ui::ImageCropViewControllerDelegate {
public:
    // Translation keys of the choices and the alerts.
    static constexpr const char* kNoCameraMessageKey = "messageNoCameraAvailable";
    static constexpr const char* kNoGalleryMessageKey = "messageNoGalleryAvailable";
    static constexpr const char* kErrorTitleKey = "alertTitleError";

    std::shared_ptr<Iuser> iuser() const { return m_iuser.lock(); }
    void setIuser(const std::shared_ptr<Iuser>& iuser) { m_iuser = iuser; }
    std::shared_ptr<UserProfilePhotoObjectDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UserProfilePhotoObjectDelegate>& delegate) { m_delegate = delegate; }

    // The user's photo, else the skin's default picture (a phone's "userLoginInnerAvatar", a tablet's
    // "iuserImage"), handed to applySelectedUserProfilePhotoToButton.
    void loadUserPhotoButtonImage();
    // The button's image for the user on this device kind (what loadUserPhotoButtonImage hands over).
    static ui::ImagePtr buttonImageForIuser(Iuser* user);
    // Offers camera, library and deletion (and a cancel) in a sheet anchored on the tapped view.
    void presentUserPhotoActionSheetFromView(const std::shared_ptr<ui::View>& view);
    void cameraAction();
    void galleryAction();
    // Removes the user's photo (nothing without a user), then puts the default image back.
    void deletePhotoAction();
    // Reloads the button's image, then tells the owner of the new photo (null: deleted).
    void refreshUserPhotoButtonImage(const ui::ImagePtr& image);
    // Anchors a popover presentation on the view and hands the controller to the owner.
    void presentPopoverControllerFor(const std::shared_ptr<ui::ViewController>& vc,
                                     const std::shared_ptr<ui::View>& view);

    // ---- Picker and cropper ----
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                            const ui::ImagePickerMediaInfo& info) override;
    void imageCropViewControllerDidCancelCrop(ui::ImageCropViewController& cropper) override;
    void imageCropViewControllerDidCropImage(ui::ImageCropViewController& cropper, const ui::ImagePtr& image,
                                             const ui::Rect& cropRect, ui::Float rotationAngle) override;

private:
    std::shared_ptr<UserProfilePhotoObject> selfPtr() {
        return std::static_pointer_cast<UserProfilePhotoObject>(shared_from_this());
    }
    void presentPicker(ui::ImagePickerControllerSourceType source);
    static void showError(const std::string& messageKey);

    std::weak_ptr<Iuser> m_iuser;
    std::weak_ptr<UserProfilePhotoObjectDelegate> m_delegate;
};
