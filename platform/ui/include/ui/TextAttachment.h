// An inline image in attributed text (the kAttachmentAttributeName value), drawn in place of the attachment
// character (U+FFFC) it stands on.
//
//     auto icon = ui::TextAttachment::create(image);            // bounds: the image's size on the baseline
//     ns::AttributedString text = ui::TextAttachment::attributedString(icon);
//
// The bounds' origin is relative to the baseline: y grows upwards (a negative y lowers the image below the
// baseline), as the platform's attachment bounds. Held as TextAttachmentPtr; set it up before use, then leave it.
#pragma once

#include <memory>

#include "ns/AttributedString.h"
#include "ns/Object.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

namespace ui {

class TextAttachment;
using TextAttachmentPtr = std::shared_ptr<TextAttachment>;

class TextAttachment : public ns::Object {
public:
    static TextAttachmentPtr create(ImagePtr image = nullptr) {
        auto a = std::make_shared<TextAttachment>();
        a->setImage(std::move(image));
        return a;
    }
    // The attachment character carrying the attachment.
    static ns::AttributedString attributedString(const TextAttachmentPtr& attachment);

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image) { m_image = std::move(image); }
    // Empty bounds mean the image's size at the baseline.
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds) { m_bounds = bounds; }
    // The bounds used for layout: the set bounds, or the image's size.
    Rect effectiveBounds() const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    ImagePtr m_image;
    Rect m_bounds;
};

}  // namespace ui
