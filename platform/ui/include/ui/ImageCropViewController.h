// ImageCropViewController: the step after a picture was taken or chosen, in which a person moves the picture under a
// square window and chooses the part in it; the delegate receives that part as a new image.
//
//     auto cropper = ui::ImageCropViewController::create(picked);
//     cropper->moveAndScaleLabel()->setText("Move and scale");
//     cropper->setDelegate(owner);
//     screen->presentViewController(cropper, true, nullptr);
//
// The window starts as the largest centred square of the picture; a pan moves it over the picture (a drag to the
// right shows more of the left side, as the picture follows the finger), scaleBy makes it smaller (zooms in) or
// larger, never beyond the picture. The window's content is shown as it will be cropped. The crop keeps the
// picture's scale; the rotation angle answered is always 0 (rotation is not offered).
//
// Ownership: the delegate is weak. Threads: main thread only.
#pragma once

#include <memory>

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ViewController.h"

namespace ui {

class Button;
class ImageCropViewController;
class ImageView;
class Label;
class PanGestureRecognizer;

class ImageCropViewControllerDelegate {
public:
    virtual ~ImageCropViewControllerDelegate() = default;
    virtual void imageCropViewControllerDidCancelCrop(ImageCropViewController& /*cropper*/) {}
    // `cropRect` is in the picture's points; `rotationAngle` in radians.
    virtual void imageCropViewControllerDidCropImage(ImageCropViewController& /*cropper*/, const ImagePtr& /*image*/,
                                                     const Rect& /*cropRect*/, Float /*rotationAngle*/) {}
};

class ImageCropViewController : public ViewController {
public:
    static std::shared_ptr<ImageCropViewController> create(ImagePtr originalImage);
    explicit ImageCropViewController(ImagePtr originalImage);

    const ImagePtr& originalImage() const { return m_originalImage; }
    std::shared_ptr<ImageCropViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ImageCropViewControllerDelegate>& delegate) { m_delegate = delegate; }

    // The part of the picture that will be cropped, in the picture's points.
    const Rect& cropRect() const { return m_cropRect; }
    // Moves the window by a pan of that many screen points (the picture follows the finger).
    void moveBy(Point translation);
    // Divides the window's side by the factor (above 1 zooms in), about its centre, within the picture.
    void scaleBy(Float factor);

    // The part of the image (points of the image), drawn at the image's scale; null for an empty part.
    static ImagePtr croppedImage(const Image& image, const Rect& rect);

    // The controls, made when the view loads (the caller sets their texts).
    std::shared_ptr<Label> moveAndScaleLabel();
    std::shared_ptr<Button> cancelButton();
    std::shared_ptr<Button> chooseButton();
    std::shared_ptr<ImageView> previewImageView() const { return m_preview; }

    // What the buttons do.
    void cancelCrop();
    void cropImage();

    void viewDidLayoutSubviews() override;

protected:
    void loadView() override;

private:
    void clampAndRefresh();
    // Screen points per picture point in the preview.
    Float previewScale() const;

    ImagePtr m_originalImage;
    std::weak_ptr<ImageCropViewControllerDelegate> m_delegate;
    Rect m_cropRect;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Button> m_cancelButton;
    std::shared_ptr<Button> m_chooseButton;
    std::shared_ptr<ImageView> m_preview;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    Point m_lastTranslation;
};

}  // namespace ui
