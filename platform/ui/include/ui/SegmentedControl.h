// A segmented control: a row of segments (a title or an image each), one of which may be selected. A tap on an
// enabled segment selects it and sends value-changed; selecting by code sends nothing, as on the platform. A
// momentary control selects nothing lastingly: the tapped segment is reported through selectedSegmentIndex
// during the value-changed actions only.
//
//     auto seg = ui::View::create<ui::SegmentedControl>(ui::Rect(0, 0, 300, 32),
//                                                      std::vector<std::string>{"Day", "Week", "Month"});
//     seg->setSelectedSegmentIndex(0);
//
// Segments share the width equally. Title text attributes (an ns::Value dictionary with the font and foreground
// colour attributes of ui/TextAttributes.h) are kept per control state with the normal state's as fallback.
// Threads: main thread only.
#pragma once
#include <string>
#include <vector>

#include "ns/Value.h"
#include "ui/Control.h"
#include "ui/Image.h"

namespace ui {

class SegmentedControl : public Control {
public:
    // selectedSegmentIndex when no segment is selected.
    static constexpr int kNoSegment = -1;

    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles);

    int numberOfSegments() const { return static_cast<int>(m_segments.size()); }
    // Inserts at the index, clamped to 0...numberOfSegments.
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void insertSegmentWithImage(ImagePtr image, int index, bool animated = false);
    // Out-of-range indexes are ignored. Removing the selected segment leaves none selected.
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    // Empty / null outside the segments.
    std::string titleForSegmentAtIndex(int index) const;
    void setTitle(const std::string& title, int index);
    ImagePtr imageForSegmentAtIndex(int index) const;
    void setImage(ImagePtr image, int index);
    bool isEnabledForSegmentAtIndex(int index) const;
    void setEnabled(bool enabled, int index);
    using Control::setEnabled;

    int selectedSegmentIndex() const { return m_selected; }
    // An index outside the segments selects none.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary) { m_momentary = momentary; }

    void setTitleTextAttributes(const ns::Value& attributes, ControlState state);
    ns::Value titleTextAttributesForState(ControlState state) const;

    // The segment under a point of the bounds, or kNoSegment.
    int segmentIndexAtPoint(Point point) const;

    Size intrinsicContentSize() const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    struct Segment {
        std::string title;
        ImagePtr image;
        bool enabled{true};
    };
    bool valid(int index) const { return index >= 0 && index < numberOfSegments(); }

    std::vector<Segment> m_segments;
    std::vector<std::pair<ControlState, ns::Value>> m_attributes;
    int m_selected{kNoSegment};
    bool m_momentary{false};
};

}  // namespace ui
