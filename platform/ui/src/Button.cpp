#include "ui/Button.h"

#include <algorithm>
#include <cmath>

#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr Float kSystemTitleFontSize = 15;
constexpr Float kTouchGlowRadius = 20;
// How much of a disabled button's image shows.
constexpr Float kDisabledImageAlpha = 0.4;
}  // namespace

void Button::initialize() {
    m_imageView = View::create<ImageView>();
    m_imageView->setUserInteractionEnabled(false);
    m_imageView->setContentMode(ViewContentMode::Center);
    m_imageView->setHidden(true);
    addSubview(m_imageView);
    m_titleLabel = View::create<Label>();
    m_titleLabel->setUserInteractionEnabled(false);
    m_titleLabel->setFont(Font::systemFontOfSize(kSystemTitleFontSize));
    m_titleLabel->setLineBreakMode(LineBreakMode::ByTruncatingMiddle);
    m_titleLabel->setHidden(true);
    addSubview(m_titleLabel);
    updateContent();
}

template <class T>
T Button::lookup(const std::map<ControlState, T>& values, ControlState state) {
    if (auto it = values.find(state); it != values.end()) return it->second;
    if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
    return T{};
}

// ---- Per-state content ----

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    if (title) {
        m_titles[state] = std::move(*title);
    } else {
        m_titles.erase(state);
    }
    updateContent();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
    if (auto it = m_titles.find(state); it != m_titles.end()) return it->second;
    if (auto it = m_titles.find(ControlStateNormal); it != m_titles.end()) return it->second;
    return std::nullopt;
}

void Button::setAttributedTitle(std::optional<ns::AttributedString> title, ControlState state) {
    if (title) {
        m_attributedTitles[state] = std::move(*title);
    } else {
        m_attributedTitles.erase(state);
    }
    updateContent();
}

std::optional<ns::AttributedString> Button::attributedTitleForState(ControlState state) const {
    if (auto it = m_attributedTitles.find(state); it != m_attributedTitles.end()) return it->second;
    if (auto it = m_attributedTitles.find(ControlStateNormal); it != m_attributedTitles.end()) return it->second;
    return std::nullopt;
}

void Button::setTitleColor(ColorPtr color, ControlState state) {
    if (color) {
        m_titleColors[state] = std::move(color);
    } else {
        m_titleColors.erase(state);
    }
    updateContent();
}

ColorPtr Button::titleColorForState(ControlState state) const { return lookup(m_titleColors, state); }

void Button::setTitleShadowColor(ColorPtr color, ControlState state) {
    if (color) {
        m_titleShadowColors[state] = std::move(color);
    } else {
        m_titleShadowColors.erase(state);
    }
    updateContent();
}

ColorPtr Button::titleShadowColorForState(ControlState state) const { return lookup(m_titleShadowColors, state); }

void Button::setImage(ImagePtr image, ControlState state) {
    if (image) {
        m_images[state] = std::move(image);
    } else {
        m_images.erase(state);
    }
    updateContent();
}

ImagePtr Button::imageForState(ControlState state) const { return lookup(m_images, state); }

void Button::setBackgroundImage(ImagePtr image, ControlState state) {
    if (image) {
        m_backgroundImages[state] = std::move(image);
    } else {
        m_backgroundImages.erase(state);
    }
    updateContent();
}

ImagePtr Button::backgroundImageForState(ControlState state) const { return lookup(m_backgroundImages, state); }

ColorPtr Button::currentTitleColor() const {
    const ControlState s = state();
    if (auto c = titleColorForState(s)) return c;
    if (m_buttonType == ButtonType::Custom) return Color::whiteColor();
    // A system button: the tint colour, dimmed while highlighted, grey while disabled.
    if (s & ControlStateDisabled) return Color::white(0.56, 0.8);
    ColorPtr tint = tintColor();
    if (s & ControlStateHighlighted) return tint->withAlphaComponent(0.2);
    return tint;
}

void Button::updateContent() {
    if (!m_titleLabel) return;  // before initialize()
    const ControlState s = state();
    if (auto attributed = attributedTitleForState(s)) {
        m_titleLabel->setAttributedText(*attributed);
    } else {
        m_titleLabel->setText(titleForState(s).value_or(""));
        m_titleLabel->setTextColor(currentTitleColor());
    }
    m_titleLabel->setHidden(m_titleLabel->text().empty());
    ImagePtr image = currentImage();
    m_imageView->setImage(image);
    m_imageView->setHidden(image == nullptr);
    // A disabled button's image fades, so that the button reads as off (an image set for the state is drawn as is).
    const bool fadeForDisabled =
        (s & ControlStateDisabled) && image && m_adjustsImageWhenDisabled && !m_images.count(ControlStateDisabled);
    const bool dimForHighlight =
        m_buttonType == ButtonType::Custom && m_adjustsImageWhenHighlighted && (s & ControlStateHighlighted) && image;
    if (fadeForDisabled) {
        m_imageView->setAlpha(kDisabledImageAlpha);
    } else if (dimForHighlight) {
        m_imageView->setAlpha(0.7);
    } else if (m_imageAlphaAdjusted) {
        m_imageView->setAlpha(1);
    }
    m_imageAlphaAdjusted = fadeForDisabled || dimForHighlight;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
    m_adjustsImageWhenDisabled = adjusts;
    updateContent();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    m_adjustsImageWhenHighlighted = adjusts;
    updateContent();
}

void Button::setShowsTouchWhenHighlighted(bool shows) {
    m_showsTouchWhenHighlighted = shows;
    setNeedsDisplay();
}

void Button::stateDidChange() { updateContent(); }
void Button::tintColorDidChange() { updateContent(); }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    m_contentEdgeInsets = insets;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    m_titleEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    m_imageEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setSemanticContentAttribute(SemanticContentAttribute attribute) {
    m_semanticContentAttribute = attribute;
    setNeedsLayout();
}

// ---- Layout ----

Size Button::titleSize() const {
    if (!m_titleLabel || m_titleLabel->text().empty()) return {0, 0};
    // A title allowed several lines measures unbroken here, not at the label's current width (which the button
    // itself set): titleRectForContentRect wraps it to the room the button has.
    if (m_titleLabel->numberOfLines() != 1) {
        constexpr Float kUnbounded = 1e6;
        return m_titleLabel->sizeThatFits({kUnbounded, kUnbounded});
    }
    return m_titleLabel->intrinsicContentSize();
}

Size Button::imageSize() const {
    ImagePtr image = currentImage();
    return image ? image->size() : Size{0, 0};
}

Rect Button::align(const Rect& area, Size size) const {
    Rect r(area.origin.x, area.origin.y, size.width, size.height);
    switch (contentHorizontalAlignment()) {
        case ControlContentHorizontalAlignment::Center:
            r.origin.x = area.origin.x + (area.size.width - size.width) / 2;
            break;
        case ControlContentHorizontalAlignment::Left:
            break;
        case ControlContentHorizontalAlignment::Right:
            r.origin.x = area.origin.x + area.size.width - size.width;
            break;
        case ControlContentHorizontalAlignment::Fill:
            r.size.width = area.size.width;
            break;
    }
    switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::Center:
            r.origin.y = area.origin.y + (area.size.height - size.height) / 2;
            break;
        case ControlContentVerticalAlignment::Top:
            break;
        case ControlContentVerticalAlignment::Bottom:
            r.origin.y = area.origin.y + area.size.height - size.height;
            break;
        case ControlContentVerticalAlignment::Fill:
            r.size.height = area.size.height;
            break;
    }
    return r;
}

Rect Button::backgroundRectForBounds(const Rect& bounds) const { return bounds; }

Rect Button::contentRectForBounds(const Rect& bounds) const { return insetRect(bounds, m_contentEdgeInsets); }

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    const Size image = imageSize();
    if (image.width == 0 && image.height == 0) return {};
    const Rect area = insetRect(contentRect, m_imageEdgeInsets);
    const Size title = titleSize();
    const Float titleWidth = std::max<Float>(0, std::min(title.width, area.size.width - image.width));
    // The image and the title form one box; the image takes its left part, or its right part after the title.
    Rect box = align(area, {image.width + titleWidth, std::max(image.height, title.height)});
    Rect r = align(Rect(box.origin.x, area.origin.y, image.width, area.size.height), image);
    r.origin.x = imageAfterTitle() ? box.origin.x + box.size.width - image.width : box.origin.x;
    return r;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    Size title = titleSize();
    if (title.width == 0 && title.height == 0) return {};
    const Rect area = insetRect(contentRect, m_titleEdgeInsets);
    const Size image = imageSize();
    // A title allowed several lines wraps within the width the button leaves it, as the platform's does, rather
    // than keep one line that the label must cut.
    if (m_titleLabel->numberOfLines() != 1) {
        const Float room = std::max<Float>(0, area.size.width - image.width);
        if (title.width > room) title = m_titleLabel->sizeThatFits({room, area.size.height});
    }
    const Float width = std::max<Float>(0, std::min(title.width, area.size.width - image.width));
    const Rect box = align(area, {image.width + width, std::max(image.height, title.height)});
    Rect r = align(Rect(box.origin.x, area.origin.y, width, area.size.height),
                   {width, std::min(title.height, area.size.height)});
    r.origin.x = imageAfterTitle() ? box.origin.x : box.origin.x + image.width;
    r.size.width = contentHorizontalAlignment() == ControlContentHorizontalAlignment::Fill
                       ? std::max<Float>(0, area.size.width - image.width)
                       : width;
    return r;
}

void Button::layoutSubviews() {
    const Rect content = contentRectForBounds(bounds());
    m_imageView->setFrame(imageRectForContentRect(content));
    m_titleLabel->setFrame(titleRectForContentRect(content));
}

Size Button::intrinsicContentSize() const {
    const Size image = imageSize();
    const Size title = titleSize();
    Size size{image.width + title.width, std::max(image.height, title.height)};
    if (ImagePtr background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    size.width += m_contentEdgeInsets.left + m_contentEdgeInsets.right;
    size.height += m_contentEdgeInsets.top + m_contentEdgeInsets.bottom;
    return {std::ceil(size.width), std::ceil(size.height)};
}

Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::drawRect(GraphicsContext& context, const Rect&) {
    if (ImagePtr background = currentBackgroundImage()) {
        context.drawImage(*background, backgroundRectForBounds(bounds()));
    }
    if (m_showsTouchWhenHighlighted && (state() & ControlStateHighlighted)) {
        // The glow: white at the centre fading out over a radius of 20 points (less in a smaller button).
        const Rect b = bounds();
        const Float radius = std::min<Float>(kTouchGlowRadius, std::min(b.size.width, b.size.height) / 2);
        const Point centre{b.midX(), b.midY()};
        context.drawRadialGradient({Color::rgba(1, 1, 1, 0.9), Color::rgba(1, 1, 1, 0)}, {0, 1}, centre, 0, centre,
                                   radius);
    }
}

const ns::Class& Button::staticClass() {
    static const ns::Class cls("UIButton", &Control::staticClass(), [] { return View::create<Button>(); });
    return cls;
}
const ns::Class& Button::objectClass() const { return staticClass(); }

}  // namespace ui
