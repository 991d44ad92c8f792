/*
 * Keeps a caption and an image side by side by computing both frames by hand. Both subviews are
 * made by their accessors, which all other methods go through, so no call depends on an earlier
 * setup step. Text, alignment, font and visibility are not copied into this view: the apply
 * operations and showImage write them to the subviews and request a layout. layoutSubviews then
 * reads them back and combines them with the stored sizes and insets.
 */
#include "Menu/LabelImageView.h"

#include <algorithm>

#include "Categories/NSStringAdditions.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/Label.h"

std::shared_ptr<ZOVLabel> LabelImageView::titleLabel() {
    if (!m_titleLabel) {
        // This frame is provisional; layoutSubviews replaces it with one fitted to the text.
        m_titleLabel = ui::View::create<ZOVLabel>(frame());
        m_titleLabel->applyTheme(0, nullptr);
        // The caption wraps instead of shrinking: the header keeps one font size across its columns.
        m_titleLabel->setAdjustsFontSizeToFitWidth(false);
        m_titleLabel->setNumberOfLines(0);
        addSubview(m_titleLabel);
    }
    return m_titleLabel;
}

std::shared_ptr<ZOVImageView> LabelImageView::titleImageView() {
    if (!m_titleImageView) {
        m_titleImageView = ui::View::create<ZOVImageView>(ui::Rect(0, 0, 0, 0));
        m_titleImageView->applyTheme(0, nullptr);
        addSubview(m_titleImageView);
    }
    return m_titleImageView;
}

// Making the caption first puts the image above it in the subview order.
void LabelImageView::awakeFromNib() {
    ZOVView::awakeFromNib();
    titleLabel();
    titleImageView();
}

void LabelImageView::applyText(const std::optional<std::string>& text) {
    const std::string next = text ? *text : std::string();
    auto label = titleLabel();
    if (NSStringAdditions::getCheckedForNullOrEmpty(ns::Value(label->text())) ==
        NSStringAdditions::getCheckedForNullOrEmpty(ns::Value(next))) {
        return;
    }
    label->setText(next);
    setNeedsLayout();
}

void LabelImageView::applyTextAlignment(ui::TextAlignment alignment) {
    auto label = titleLabel();
    if (label->textAlignment() == alignment) return;
    label->setTextAlignment(alignment);
    setNeedsLayout();
}

void LabelImageView::applyThemeFontStyle(std::int64_t style, std::int64_t size) {
    auto label = titleLabel();
    auto engine = label->themeView();
    if (engine->fontStyle() == style && engine->fontSize() == size) return;
    engine->applyFontStyle(style, size);
    setNeedsLayout();
}

bool LabelImageView::isImageShown() { return titleImageView()->alpha() == 1.0; }

// Hiding only changes the opacity, so the image view stays in place and layoutSubviews gives its
// width back to the caption.
void LabelImageView::showImage(bool show) {
    auto image = titleImageView();
    if ((image->alpha() != 0.0) == show) return;
    image->setAlpha(show ? 1.0 : 0.0);
    setNeedsLayout();
}

void LabelImageView::layoutSubviews() {
    ZOVView::layoutSubviews();
    auto label = titleLabel();
    auto image = titleImageView();
    const ui::Float width = bounds().size.width;
    const ui::Float height = bounds().size.height;

    // These stay zero for a hidden image, so it takes no width from the caption.
    ui::Float il = 0, ir = 0, iw = 0, ih = 0;
    if (isImageShown()) {
        il = m_imageInsets.left;
        ir = m_imageInsets.right;
        // Both sides must be zero for the square; a size with one zero side is used as it stands.
        const bool square = m_imageSize.width == 0 && m_imageSize.height == 0;
        iw = square ? height : m_imageSize.width;
        ih = square ? height : m_imageSize.height;
    }
    const ui::Float aw = std::max<ui::Float>(0, width - (il + iw + ir) - (m_titleInsets.left + m_titleInsets.right));
    const ui::Float ah = std::max<ui::Float>(0, height - (m_titleInsets.top + m_titleInsets.bottom));

    // For example, a 200 by 40 view with zero insets and a 12 by 12 image leaves aw = 188 and ah =
    // 40. A centred caption needing 60 by 20 gets x = 64 and y = 10, and the image lands at x =
    // 124, y = 14.
    const ui::Size needed = label->sizeThatFits(ui::Size{aw, ah});
    const ui::Float tw = std::min(needed.width, aw);
    const ui::Float th = std::min(needed.height, ah);

    const ui::Float y = m_titleInsets.top + (height - th) / 2;
    // Alignments other than the three below keep the caption's current x.
    ui::Float x = label->frame().origin.x;
    switch (label->textAlignment()) {
        case ui::TextAlignment::Left:
            x = m_titleInsets.left;
            break;
        case ui::TextAlignment::Center:
            x = (aw - tw) / 2;
            break;
        case ui::TextAlignment::Right:
            x = aw - tw - m_titleInsets.right;
            break;
        default:
            break;
    }
    label->setFrame(ui::Rect(x, y, tw, th));
    image->setFrame(ui::Rect(x + tw + m_titleInsets.right + il, (ah - ih) / 2 + m_imageInsets.top, iw, ih));
}

const ns::Class& LabelImageView::staticClass() {
    static const ns::Class cls("LabelImageView", &ZOVView::staticClass(),
                               [] { return ui::View::create<LabelImageView>(); });
    return cls;
}
const ns::Class& LabelImageView::objectClass() const { return staticClass(); }
