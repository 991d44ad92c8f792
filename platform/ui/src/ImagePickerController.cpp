/*
 * Offers the pictures of a folder, or one preset camera image, and hands the picked one to the
 * delegate. The folder, the camera image and the access statuses belong to the whole process and
 * sit in one DeviceState behind a mutex. loadView builds either a camera screen or a thumbnail
 * grid; viewWillAppear settles library access and then fills the grid through reloadLibrary, and
 * layout places the views that exist. Each grid button carries an index into m_paths, so buttons
 * and paths must be replaced together.
 */
#include "ui/ImagePickerController.h"

#include <algorithm>
#include <mutex>

#include "ns/Dispatch.h"
#include "ns/FileManager.h"
#include "ns/Strings.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

// The mutex guards all the other fields. It is not recursive, so code that holds it must not call
// the static accessors below, which lock it themselves.
struct DeviceState {
    std::mutex mutex;
    std::string picturesFolder;
    ImagePtr cameraImage;
    AuthorizationStatus camera{AuthorizationStatus::NotDetermined};
    AuthorizationStatus library{AuthorizationStatus::NotDetermined};
    // The reply given when access is requested while a status is still NotDetermined; it has no
    // effect on a status already settled.
    bool answer{true};
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive at once.
DeviceState& device() {
    static DeviceState state;
    return state;
}

// Goes by the name alone, in any letter case: "A.JPG" passes even if its contents are no image.
// Such a file is caught later, when loading it gives null.
bool isImageFile(const std::string& path) {
    const std::string extension = ns::lowercased(ns::pathExtension(path));
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}

// NotDetermined passes too, so libraryImagePaths can list files before access has been asked for.
bool allows(AuthorizationStatus status) {
    return status != AuthorizationStatus::Denied && status != AuthorizationStatus::Restricted;
}

}  // namespace

// ---- The device ----

bool ImagePickerController::isSourceTypeAvailable(ImagePickerControllerSourceType type) {
    // Only the camera depends on state: it counts as available once a camera image has been set.
    if (type != ImagePickerControllerSourceType::Camera) return true;
    return cameraImage() != nullptr;
}

void ImagePickerController::setPicturesFolder(std::string path) {
    std::lock_guard lock(device().mutex);
    device().picturesFolder = std::move(path);
}

std::string ImagePickerController::picturesFolder() {
    std::lock_guard lock(device().mutex);
    return device().picturesFolder;
}

void ImagePickerController::setCameraImage(ImagePtr image) {
    std::lock_guard lock(device().mutex);
    device().cameraImage = std::move(image);
}

ImagePtr ImagePickerController::cameraImage() {
    std::lock_guard lock(device().mutex);
    return device().cameraImage;
}

AuthorizationStatus ImagePickerController::cameraAuthorizationStatus() {
    std::lock_guard lock(device().mutex);
    return device().camera;
}

void ImagePickerController::setCameraAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(device().mutex);
    device().camera = status;
}

AuthorizationStatus ImagePickerController::photoLibraryAuthorizationStatus() {
    std::lock_guard lock(device().mutex);
    return device().library;
}

void ImagePickerController::setPhotoLibraryAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(device().mutex);
    device().library = status;
}

void ImagePickerController::setAccessRequestAnswer(bool granted) {
    std::lock_guard lock(device().mutex);
    device().answer = granted;
}

// The first request turns NotDetermined into a lasting status; later ones just report it. The
// callback runs on a global queue after the lock is released, so it may call the accessors here
// but must go to the main queue for work on views.
void ImagePickerController::requestCameraAccess(std::function<void(bool granted)> answer) {
    bool granted = false;
    {
        std::lock_guard lock(device().mutex);
        if (device().camera == AuthorizationStatus::NotDetermined)
            device().camera = device().answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        granted = device().camera == AuthorizationStatus::Authorized;
    }
    // Checked after the status is settled, so a request without a callback still counts as the
    // first one.
    if (!answer) return;
    ns::dispatchAsync(ns::globalQueue(), [answer = std::move(answer), granted] { answer(granted); });
}

// Repeats the initial values of DeviceState; a field added there needs a line here as well.
void ImagePickerController::resetForTesting() {
    std::lock_guard lock(device().mutex);
    device().picturesFolder.clear();
    device().cameraImage.reset();
    device().camera = AuthorizationStatus::NotDetermined;
    device().library = AuthorizationStatus::NotDetermined;
    device().answer = true;
}

// ---- The picker ----

std::vector<std::string> ImagePickerController::libraryImagePaths() const {
    // Refused access, no folder and an unreadable folder all give an empty list, so callers cannot
    // tell them apart.
    if (!allows(photoLibraryAuthorizationStatus())) return {};
    const std::string folder = picturesFolder();
    if (folder.empty()) return {};
    auto names = ns::FileManager::defaultManager().contentsOfDirectory(folder);
    if (!names) return {};
    // Gives the grid an order that does not depend on the file system. The comparison is by
    // character, so "IMG_10.png" comes before "IMG_2.png".
    std::sort(names->begin(), names->end());
    std::vector<std::string> paths;
    for (const std::string& name : *names)
        if (isImageFile(name)) paths.push_back(ns::appendingPathComponent(folder, name));
    return paths;
}

void ImagePickerController::loadView() {
    auto root = View::create<View>();
    root->setBackgroundColor(Color::blackColor());
    m_cancelButton = View::create<Button>(Rect(0, 0, 100, 44), ButtonType::System);
    m_cancelButton->setTitle("Cancel", ControlStateNormal);
    m_cancelButton->setTitleColor(Color::whiteColor(), ControlStateNormal);
    // The buttons belong to the controller, so their actions hold it weakly to avoid a cycle.
    std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    m_cancelButton->addAction(
        [weakSelf](Control&, Event*) {
            if (auto self = weakSelf.lock()) self->cancel();
        },
        ControlEventTouchUpInside);
    // The source type decides here which views exist. Layout later goes by m_cameraView and
    // m_grid, not by the type, so exactly one of the two should be set.
    if (m_sourceType == ImagePickerControllerSourceType::Camera) {
        m_cameraView = View::create<ImageView>();
        m_cameraView->setImage(cameraImage());
        m_cameraView->setContentMode(ViewContentMode::ScaleAspectFit);
        root->addSubview(m_cameraView);
        m_captureButton = View::create<Button>(Rect(0, 0, 72, 72), ButtonType::Custom);
        m_captureButton->setBackgroundColor(Color::whiteColor());
        // Half of the button's 72 points, which makes it a circle; the size is repeated in
        // viewDidLayoutSubviews and has to change with it.
        m_captureButton->layer()->setCornerRadius(36);
        m_captureButton->setHidden(!m_showsCameraControls);
        m_captureButton->addAction(
            [weakSelf](Control&, Event*) {
                if (auto self = weakSelf.lock()) self->takePicture();
            },
            ControlEventTouchUpInside);
        root->addSubview(m_captureButton);
    } else {
        root->setBackgroundColor(Color::whiteColor());
        m_cancelButton->setTitleColor(Color::blueColor(), ControlStateNormal);
        m_grid = View::create<ScrollView>();
        root->addSubview(m_grid);
    }
    // Added last so that it lies above the grid or the camera picture.
    root->addSubview(m_cancelButton);
    setView(root);
}

void ImagePickerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The library asks for access the first time it shows, and the person answers.
    {
        // The braces release the mutex before reloadLibrary, which locks it again through
        // libraryImagePaths; holding it that long would lock the thread against itself.
        std::lock_guard lock(device().mutex);
        if (m_sourceType != ImagePickerControllerSourceType::Camera &&
            device().library == AuthorizationStatus::NotDetermined)
            device().library = device().answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    }
    // Runs at each appearance, after access is settled, so a fresh refusal gives an empty grid and
    // new files show up.
    if (m_grid) reloadLibrary();
}

void ImagePickerController::reloadLibrary() {
    // The grid holds the buttons as subviews too, so clearing the vector alone would leave the old
    // ones on screen.
    for (const auto& button : m_imageButtons) button->removeFromSuperview();
    m_imageButtons.clear();
    m_paths = libraryImagePaths();
    std::weak_ptr<ImagePickerController> weakSelf = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        auto button = View::create<Button>(Rect(0, 0, kThumbnailSide, kThumbnailSide), ButtonType::Custom);
        // A file that fails to load still gets its button, which keeps button i in step with
        // m_paths[i]; pickImageAtIndex ignores a tap on it.
        button->setImage(Image::imageWithContentsOfFile(m_paths[i]), ControlStateNormal);
        button->setClipsToBounds(true);
        button->setBackgroundColor(Color::lightGrayColor());
        button->addAction(
            [weakSelf, i](Control&, Event*) {
                if (auto self = weakSelf.lock()) self->pickImageAtIndex(i);
            },
            ControlEventTouchUpInside);
        m_grid->addSubview(button);
        m_imageButtons.push_back(button);
    }
    // The new buttons all start at the origin and get their places only in viewDidLayoutSubviews.
    if (auto root = viewIfLoaded()) root->setNeedsLayout();
}

void ImagePickerController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) return;
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    const Float top = safe.top + 44;
    m_cancelButton->setFrame(Rect(safe.left + 8, safe.top, 100, 44));
    if (m_grid) {
        m_grid->setFrame(Rect(0, top, bounds.width(), std::max<Float>(0, bounds.height() - top)));
        const Float step = kThumbnailSide + kThumbnailSpacing;
        // If the side were 75 and the spacing 4, a width of 320 would give (320 - 4) / 79 = 4
        // columns. The minimum of 1 keeps the division and remainder below valid for a narrow or
        // empty view.
        const int columns = std::max(1, static_cast<int>((bounds.width() - kThumbnailSpacing) / step));
        for (std::size_t i = 0; i < m_imageButtons.size(); ++i) {
            const auto column = static_cast<Float>(i % columns);
            const auto line = static_cast<Float>(i / columns);
            m_imageButtons[i]->setFrame(Rect(kThumbnailSpacing + column * step, kThumbnailSpacing + line * step,
                                             kThumbnailSide, kThumbnailSide));
        }
        // Division rounded up: 9 buttons in 4 columns give (9 + 3) / 4 = 3 lines, and no buttons
        // give 0.
        const auto lines = static_cast<Float>((m_imageButtons.size() + columns - 1) / columns);
        m_grid->setContentSize(Size(bounds.width(), kThumbnailSpacing + lines * step));
    }
    // loadView makes the capture button together with the camera view, so one test covers both.
    if (m_cameraView) {
        m_cameraView->setFrame(Rect(0, top, bounds.width(), std::max<Float>(0, bounds.height() - top - 100)));
        m_captureButton->setFrame(Rect(bounds.width() / 2 - 36, bounds.height() - safe.bottom - 88, 72, 72));
    }
}

// Reads the file again at the time of the tap, so a picture that has since been removed is not
// reported. The delegate gets the path along with the image.
void ImagePickerController::pickImageAtIndex(std::size_t index) {
    if (index >= m_paths.size()) return;
    ImagePtr image = Image::imageWithContentsOfFile(m_paths[index]);
    if (!image) return;
    if (auto d = delegate())
        d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, {image, nullptr, m_paths[index]});
}

// Asks for the camera image afresh, so it can differ from the one loadView put on screen if that
// was changed meanwhile.
void ImagePickerController::takePicture() {
    ImagePtr image = cameraImage();
    if (!image) return;
    if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, {image, nullptr, ""});
}

// Only informs the delegate; the picker does not close itself here.
void ImagePickerController::cancel() {
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace ui
