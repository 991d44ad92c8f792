/*
 * Compares and hashes paragraph styles by value, so that separate objects with the same settings
 * count as equal.
 */
#include "ui/ParagraphStyle.h"

namespace ui {

bool ParagraphStyle::isEqual(const ns::Object& other) const {
    auto* p = dynamic_cast<const ParagraphStyle*>(&other);
    return p && p->m_alignment == m_alignment && p->m_lineBreakMode == m_lineBreakMode &&
           p->m_lineSpacing == m_lineSpacing;
}

// Line spacing is left out: styles differing in it alone share a hash, and isEqual tells them
// apart.
std::size_t ParagraphStyle::hash() const {
    return static_cast<std::size_t>(m_alignment) * 31 + static_cast<std::size_t>(m_lineBreakMode);
}

const ns::Class& ParagraphStyle::staticClass() {
    static const ns::Class cls("NSParagraphStyle", &ns::Class::rootClass());
    return cls;
}
const ns::Class& ParagraphStyle::objectClass() const { return staticClass(); }

}  // namespace ui
