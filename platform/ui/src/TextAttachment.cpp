/*
 * Wraps an attachment in a one-character attributed string and works out the room it takes in
 * text.
 */
#include "ui/TextAttachment.h"

#include "ui/TextAttributes.h"

namespace ui {

ns::AttributedString TextAttachment::attributedString(const TextAttachmentPtr& attachment) {
    ns::Value attributes;
    if (attachment) attributes.set(kAttachmentAttributeName, attachment);
    return ns::AttributedString(kAttachmentCharacter, attributes);
}

Rect TextAttachment::effectiveBounds() const {
    // Bounds count only when both sides are positive: 20 by 0 falls back to the image's size.
    if (m_bounds.width() > 0 && m_bounds.height() > 0) return m_bounds;
    return m_image ? Rect({0, 0}, m_image->size()) : Rect();
}

const ns::Class& TextAttachment::staticClass() {
    static const ns::Class cls("NSTextAttachment", &ns::Class::rootClass());
    return cls;
}
const ns::Class& TextAttachment::objectClass() const { return staticClass(); }

}  // namespace ui
