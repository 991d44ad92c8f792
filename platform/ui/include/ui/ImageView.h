// An image view: shows an image (or its highlighted image while highlighted), placed in the bounds by the view's
// content mode (scale to fill by default).
//
//     auto logo = ui::View::create<ui::ImageView>(ui::Rect(0, 0, 40, 40), ui::Image::imageNamed("logo"));
//     logo->setContentMode(ui::ViewContentMode::ScaleAspectFit);
//
// A template image (AlwaysTemplate) is drawn in the view's tint colour. The intrinsic size is the image's size in
// points. Not interactive by default, as the platform's. Ownership and threads: as every view.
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

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

private:
    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    bool m_highlighted{false};
};

// Draws the view's tree (its layer and everything below it, after a layout pass) into a new image of the view's
// bounds size at the scale (0: the main screen's). Null for an empty view.
ImagePtr snapshotOfView(View& view, Float scale = 0);

}  // namespace ui
