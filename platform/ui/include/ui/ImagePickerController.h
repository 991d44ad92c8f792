// ImagePickerController: the screen through which a person takes a picture with the camera or chooses one from the
// photo library, and hands it to its delegate.
//
//     auto picker = std::make_shared<ui::ImagePickerController>();
//     picker->setSourceType(ui::ImagePickerControllerSourceType::PhotoLibrary);
//     picker->setDelegate(owner);                        // hears of the chosen image, or of the cancel button
//     screen->presentViewController(picker, true, nullptr);
//
// Stand-in for the device: the photo library is the image files (png, jpg, jpeg) of a pictures folder that the
// application or a test sets; the camera is missing unless a test gives it the picture it "sees"
// (setCameraImage). The library lists its images as a grid of buttons; the camera shows its picture with a capture
// button. The access rights of the camera and of the library are kept here too: a test sets them, and a request
// made while they are undecided is answered with the answer a test set (granted by default), as a person would
// answer the platform's question.
//
// Ownership: the delegate is weak. Threads: main thread, except that requestCameraAccess answers on a global
// queue, as the platform does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Image.h"
#include "ui/ViewController.h"

namespace ui {

class Button;
class ImagePickerController;
class ImageView;
class ScrollView;

enum class ImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
enum class ImagePickerControllerCameraDevice { Rear = 0, Front = 1 };
// The platform's access states, with its values.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// What a pick hands over: the picture as taken or chosen (editing is not offered, so there is no edited one).
struct ImagePickerMediaInfo {
    ImagePtr originalImage;
    ImagePtr editedImage;
    // The file the library picture came from ("" for the camera).
    std::string path;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidCancel(ImagePickerController& /*picker*/) {}
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& /*picker*/,
                                                                    const ImagePickerMediaInfo& /*info*/) {}
};

class ImagePickerController : public ViewController {
public:
    // The side of a library picture in the grid, and the space between pictures.
    static constexpr Float kThumbnailSide = 96;
    static constexpr Float kThumbnailSpacing = 4;

    // ---- The device ----
    // Whether the device offers the source: the library always, the camera only with a picture set.
    static bool isSourceTypeAvailable(ImagePickerControllerSourceType type);
    static void setPicturesFolder(std::string path);
    static std::string picturesFolder();
    // The picture the camera takes; null removes the camera.
    static void setCameraImage(ImagePtr image);
    static ImagePtr cameraImage();
    static AuthorizationStatus cameraAuthorizationStatus();
    static void setCameraAuthorizationStatus(AuthorizationStatus status);
    static AuthorizationStatus photoLibraryAuthorizationStatus();
    static void setPhotoLibraryAuthorizationStatus(AuthorizationStatus status);
    // What a person answers when asked for access (granted unless set otherwise).
    static void setAccessRequestAnswer(bool granted);
    // Asks for camera access: undecided access is asked (and then decided), decided access is answered as it is.
    // The answer arrives on a global queue.
    static void requestCameraAccess(std::function<void(bool granted)> answer);
    // No pictures folder, no camera, undecided access answered with a grant.
    static void resetForTesting();

    // ---- The picker ----
    ImagePickerControllerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(ImagePickerControllerSourceType type) { m_sourceType = type; }
    ImagePickerControllerCameraDevice cameraDevice() const { return m_cameraDevice; }
    void setCameraDevice(ImagePickerControllerCameraDevice device) { m_cameraDevice = device; }
    bool showsCameraControls() const { return m_showsCameraControls; }
    void setShowsCameraControls(bool shows) { m_showsCameraControls = shows; }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ImagePickerControllerDelegate>& delegate) { m_delegate = delegate; }

    // The library's pictures: the image files of the pictures folder, by name; none while access is denied or
    // restricted.
    std::vector<std::string> libraryImagePaths() const;
    // The grid's buttons (library), the capture button (camera) and the cancel button, once the view is loaded.
    const std::vector<std::shared_ptr<Button>>& imageButtons() const { return m_imageButtons; }
    std::shared_ptr<Button> captureButton() const { return m_captureButton; }
    std::shared_ptr<Button> cancelButton() const { return m_cancelButton; }

    // What the buttons do: the library picture at the index (an unreadable file is skipped), the camera's picture,
    // the cancel.
    void pickImageAtIndex(std::size_t index);
    void takePicture();
    void cancel();

    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    void loadView() override;

private:
    void reloadLibrary();

    ImagePickerControllerSourceType m_sourceType{ImagePickerControllerSourceType::PhotoLibrary};
    ImagePickerControllerCameraDevice m_cameraDevice{ImagePickerControllerCameraDevice::Rear};
    bool m_showsCameraControls{true};
    std::weak_ptr<ImagePickerControllerDelegate> m_delegate;
    std::vector<std::string> m_paths;
    std::vector<std::shared_ptr<Button>> m_imageButtons;
    std::shared_ptr<Button> m_captureButton;
    std::shared_ptr<Button> m_cancelButton;
    std::shared_ptr<ScrollView> m_grid;
    std::shared_ptr<ImageView> m_cameraView;
};

}  // namespace ui
