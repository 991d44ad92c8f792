/*
 * Draws a row of equal-width segments, each showing an image or a title, and turns a finished
 * touch into a selection. The segment list and the selected index are the shared state: edits to
 * the list keep the index on the same segment, or reset it to kNoSegment. Edits that can change
 * the width also invalidate the intrinsic size, while state changes only ask for a redraw. Hit
 * testing and drawing both divide the bounds by the segment count, so the two must stay in step.
 */
#include "ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "ui/BezierPath.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Used for both measuring and drawing, so the two agree when no font attribute is set.
constexpr Float kDefaultSegmentFontSize = 13;
// Applied on both sides of the content, so it adds 24 to each segment's width.
constexpr Float kSegmentPadding = 12;
}  // namespace

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) {
    for (const auto& t : titles) m_segments.push_back(Segment{t, nullptr, true});
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    // Out-of-range positions are pulled in rather than rejected: with 3 segments, index 9 becomes
    // 3 and appends.
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, Segment{title, nullptr, true});
    // Segments at or after the insertion point move right by one, so the selection follows its
    // segment: selected 1 with an insert at 0 becomes 2.
    if (m_selected >= index) ++m_selected;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(ImagePtr image, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(m_segments.begin() + index, Segment{{}, std::move(image), true});
    if (m_selected >= index) ++m_selected;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (!valid(index)) return;
    m_segments.erase(m_segments.begin() + index);
    // Removing the selected segment clears the selection instead of passing it to a neighbour.
    // Removing an earlier one shifts it left, so selected 2 becomes 1 after index 0 goes.
    if (m_selected == index) {
        m_selected = kNoSegment;
    } else if (m_selected > index) {
        --m_selected;
    }
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    m_segments.clear();
    m_selected = kNoSegment;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int index) const {
    return valid(index) ? m_segments[index].title : std::string();
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (!valid(index)) return;
    m_segments[index].title = title;
    // Drawing and measuring prefer the image, so a leftover one would hide the new title.
    m_segments[index].image = nullptr;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

ImagePtr SegmentedControl::imageForSegmentAtIndex(int index) const {
    return valid(index) ? m_segments[index].image : nullptr;
}

void SegmentedControl::setImage(ImagePtr image, int index) {
    if (!valid(index)) return;
    m_segments[index].image = std::move(image);
    m_segments[index].title.clear();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const { return valid(index) && m_segments[index].enabled; }

void SegmentedControl::setEnabled(bool enabled, int index) {
    if (!valid(index)) return;
    m_segments[index].enabled = enabled;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index outside the list clears the selection. No value-changed event is sent from here;
    // only endTracking does that.
    m_selected = valid(index) ? index : kNoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitleTextAttributes(const ns::Value& attributes, ControlState state) {
    // Keeps one entry per state: an existing entry is overwritten in place, otherwise a new one is
    // appended.
    for (auto& [s, a] : m_attributes) {
        if (s == state) {
            a = attributes;
            setNeedsDisplay();
            invalidateIntrinsicContentSize();
            return;
        }
    }
    m_attributes.emplace_back(state, attributes);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

// Matches the state value exactly, then falls back to the normal entry. A combined disabled and
// selected state therefore does not pick up attributes set for selected alone. The recursion ends
// because the normal state does not recurse, and gives an empty value if nothing was set.
ns::Value SegmentedControl::titleTextAttributesForState(ControlState state) const {
    for (const auto& [s, a] : m_attributes)
        if (s == state) return a;
    if (state != ControlStateNormal) return titleTextAttributesForState(ControlStateNormal);
    return ns::Value();
}

int SegmentedControl::segmentIndexAtPoint(Point point) const {
    const Rect b = bounds();
    // Checking for no segments and for zero width first keeps the divisions below valid.
    if (m_segments.empty() || !b.contains(point) || b.size.width <= 0) return kNoSegment;
    const int i = static_cast<int>((point.x - b.origin.x) / (b.size.width / numberOfSegments()));
    // A point at the far right edge, or rounding, could give a quotient equal to the count, so it
    // is clamped to the last segment. In a 300 wide control with 3 segments, an x offset of 250
    // gives 2.
    return std::clamp(i, 0, numberOfSegments() - 1);
}

void SegmentedControl::endTracking(Touch* touch, Event* event) {
    if (!touch || !isTouchInside()) return;
    const int index = segmentIndexAtPoint(touch->locationInView(this));
    if (!valid(index) || !m_segments[index].enabled) return;
    // In momentary mode the index is set only while the action is sent, so that handlers can read
    // which segment was tapped. It is reset afterwards, which lets the same segment fire again on
    // the next tap.
    if (m_momentary) {
        m_selected = index;
        sendActionsForControlEvents(ControlEventValueChanged, event);
        m_selected = kNoSegment;
    } else {
        // Tapping the segment that is already selected sends no event.
        if (index == m_selected) return;
        m_selected = index;
        sendActionsForControlEvents(ControlEventValueChanged, event);
    }
    setNeedsDisplay();
}

// Sizes every segment to the widest one, since all are drawn equally wide. Only the font of the
// normal state is considered. With a widest content of 40.3 and 3 segments, (40.3 + 24) * 3 =
// 192.9, rounded up to 193.
Size SegmentedControl::intrinsicContentSize() const {
    ns::Value attributes = titleTextAttributesForState(ControlStateNormal);
    FontPtr font;
    if (attributes.isDictionary()) font = attributes[kFontAttributeName].objectAs<Font>();
    if (!font) font = Font::systemFontOfSize(kDefaultSegmentFontSize);
    Float widest = 0;
    for (const auto& s : m_segments) {
        const Float w = s.image ? s.image->size().width : sizeWithFont(s.title, font).width;
        widest = std::max(widest, w);
    }
    return {std::ceil((widest + 2 * kSegmentPadding) * numberOfSegments()), 32};
}

void SegmentedControl::drawRect(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    if (m_segments.empty()) return;
    const Float w = b.size.width / numberOfSegments();
    ColorPtr tint = tintColor();
    for (int i = 0; i < numberOfSegments(); ++i) {
        const Rect r(b.origin.x + w * i, b.origin.y, w, b.size.height);
        const bool selected = i == m_selected;
        if (selected) {
            context.setFillColor(tint);
            context.fillRect(r);
        }
        // A segment counts as enabled only if the whole control is too. The selected bit is then
        // added on top, so the attribute lookup can see a combined state.
        ControlState state = isEnabled() && m_segments[i].enabled ? ControlStateNormal : ControlStateDisabled;
        if (selected) state |= ControlStateSelected;
        if (m_segments[i].image) {
            const Size s = m_segments[i].image->size();
            context.drawImage(*m_segments[i].image,
                              Rect(r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height));
            // An image segment skips the text path; its image is drawn centred at its own size,
            // without scaling.
            continue;
        }
        ns::Value attributes = titleTextAttributesForState(state);
        TextDefaults defaults;
        defaults.font = Font::systemFontOfSize(kDefaultSegmentFontSize);
        defaults.color = selected ? Color::whiteColor() : tint;
        defaults.alignment = TextAlignment::Center;
        ns::AttributedString text(m_segments[i].title, attributes.isDictionary() ? attributes : ns::Value());
        TextLayout layout(text, defaults);
        layout.setWidth(w);
        // Limited to one line; the resulting height is then used to centre the title vertically.
        layout.setNumberOfLines(1);
        const Float h = layout.size().height;
        layout.draw(context, Rect(r.origin.x, r.midY() - h / 2, w, h));
    }
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    // The outline goes last so that the selection fill does not cover it. Insetting by half the
    // line width keeps the whole 1 wide stroke inside the bounds.
    context.strokePath(*BezierPath::roundedRect(b.insetBy(0.5, 0.5), 4));
}

const ns::Class& SegmentedControl::staticClass() {
    // Built on the first call and then shared; the lambda lets the class object create instances.
    static const ns::Class cls("UISegmentedControl", &Control::staticClass(),
                               [] { return View::create<SegmentedControl>(); });
    return cls;
}
const ns::Class& SegmentedControl::objectClass() const { return staticClass(); }

}  // namespace ui
