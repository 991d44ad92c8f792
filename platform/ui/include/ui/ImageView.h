// An image view: shows an image (or its highlighted image while highlighted), placed in the bounds by the view's
// content mode (scale to fill by default).
//
//     auto logo = ui::View::create<ui::ImageView>(ui::Rect(0, 0, 40, 40), ui::Image::imageNamed("logo"));
//     logo->setContentMode(ui::ViewContentMode::ScaleAspectFit);
//
// A template image (AlwaysTemplate) is drawn in the view's tint colour. The intrinsic size is the image's size in
// points. Not interactive by default, as the platform's. Ownership and threads: as every view.
//
// A small image stretched over a large area (a backdrop's pattern), on whole pixels of a drawing that only scales
// and moves, is scaled once into a picture of the area's pixels, which the view keeps and draws unscaled while the
// image, the area's size, the tint and the drawing's scale stay: scaling the image anew took a large part of every
// redraw beneath a screen that changed. Every drawing of the view, whole or of a part, then shows the same pixels
// (an image scaled in place rounds a unit or two differently depending on the part drawn).
#pragma once

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class ImageView : public View {
public:
    explicit ImageView(ImagePtr image = nullptr, ImagePtr highlightedImage = nullptr);

    const ImagePtr& image() const { return m_image; }
    // Virtual so that subclasses see every set, also one made through a base pointer.
    virtual void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // The image drawn now: the highlighted one while highlighted (when set), else the image.
    ImagePtr displayedImage() const;

    // The image's size; no intrinsic metric without an image.
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;

    // Where an image of that size goes in the bounds by the content mode.
    static Rect placeContent(ViewContentMode mode, const Rect& bounds, Size content);
    // How many stretched images were scaled into a kept picture so far in the process (what drawing cost, for tests).
    static std::uint64_t stretchedPictureCount();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

private:
    // The stretched image scaled to its area's pixels (see above).
    struct KeptStretch {
        ImagePtr image;  // the image it was scaled from
        Size place;      // the size of the area, in points
        Float scale{0};  // pixels per point
        ColorPtr tint;
        ImagePtr picture;
    };

    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    bool m_highlighted{false};
    // Two, the last used first: the view is also drawn into the picture beneath a blur, at that one's scale.
    KeptStretch m_keptStretch[2];
};

// Draws the view's tree (its layer and everything below it, after a layout pass) into a new image of the view's
// bounds size at the scale (0: the main screen's). Null for an empty view.
ImagePtr snapshotOfView(View& view, Float scale = 0);

}  // namespace ui
