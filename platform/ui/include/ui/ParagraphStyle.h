// The paragraph settings of attributed text (the kParagraphStyleAttributeName value): alignment, line break mode
// and extra spacing between lines.
//
// Held as ParagraphStylePtr; set it up, then put it in the text and leave it unchanged (text and layouts read it
// when they draw). Use from one thread at a time.
#pragma once

#include <memory>

#include "ns/Object.h"
#include "ui/Geometry.h"
#include "ui/TextAttributes.h"

namespace ui {

class ParagraphStyle;
using ParagraphStylePtr = std::shared_ptr<ParagraphStyle>;

class ParagraphStyle : public ns::Object {
public:
    static ParagraphStylePtr create() { return std::make_shared<ParagraphStyle>(); }

    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment a) { m_alignment = a; }
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode m) { m_lineBreakMode = m; }
    // Extra points between one line's bottom and the next line's top (0 or more).
    Float lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(Float s) { m_lineSpacing = s < 0 ? 0 : s; }

    bool isEqual(const ns::Object& other) const override;
    std::size_t hash() const override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    TextAlignment m_alignment{TextAlignment::Natural};
    LineBreakMode m_lineBreakMode{LineBreakMode::ByWordWrapping};
    Float m_lineSpacing{0};
};

}  // namespace ui
