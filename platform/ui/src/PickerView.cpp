#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Bounds on what a data source may answer, so that a wrong count cannot exhaust memory.
constexpr int kMaxComponents = 64;
}  // namespace

void PickerView::setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource) {
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate) {
    m_delegate = delegate;
    setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const {
    return component >= 0 && component < numberOfComponents() ? m_rows[component] : 0;
}

void PickerView::reloadAllComponents() {
    auto source = dataSource();
    const int components = source ? std::clamp(source->numberOfComponentsInPickerView(*this), 0, kMaxComponents) : 0;
    m_rows.assign(components, 0);
    m_selected.resize(components, 0);
    for (int c = 0; c < components; ++c) reloadComponent(c);
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
    auto source = dataSource();
    if (!source || component < 0 || component >= numberOfComponents()) return;
    m_rows[component] = std::max(0, source->pickerViewNumberOfRowsInComponent(*this, component));
    m_selected[component] = std::clamp(m_selected[component], 0, std::max(0, m_rows[component] - 1));
    setNeedsDisplay();
}

void PickerView::selectRow(int row, int component, bool) {
    if (component < 0 || component >= numberOfComponents()) return;
    m_selected[component] = std::clamp(row, 0, std::max(0, m_rows[component] - 1));
    setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= numberOfComponents() || m_rows[component] == 0) return -1;
    return m_selected[component];
}

Float PickerView::rowHeightForComponent(int component) {
    auto d = delegate();
    const Float h = d ? d->pickerViewRowHeightForComponent(*this, component) : 0;
    return h > 0 ? h : kDefaultRowHeight;
}

Rect PickerView::componentRect(int component) {
    const Rect b = bounds();
    const int n = numberOfComponents();
    if (component < 0 || component >= n) return {};
    auto d = delegate();
    Float x = b.origin.x;
    for (int c = 0; c < n; ++c) {
        Float w = d ? d->pickerViewWidthForComponent(*this, c) : 0;
        if (w <= 0) w = b.size.width / n;
        if (c == component) return Rect(x, b.origin.y, w, b.size.height);
        x += w;
    }
    return {};
}

int PickerView::componentAt(Point point) {
    for (int c = 0; c < numberOfComponents(); ++c)
        if (componentRect(c).contains(point)) return c;
    return -1;
}

void PickerView::userSelect(int row, int component) {
    if (component < 0 || component >= numberOfComponents() || m_rows[component] == 0) return;
    row = std::clamp(row, 0, m_rows[component] - 1);
    if (row == m_selected[component]) return;
    m_selected[component] = row;
    setNeedsDisplay();
    if (auto d = delegate()) d->pickerViewDidSelectRow(*this, row, component);
}

void PickerView::touchesBegan(const TouchSet& touches, Event*) {
    if (m_touch || touches.empty()) return;
    m_touch = touches.front();
    m_touchStart = m_touch->locationInView(this);
    m_dragged = false;
}

void PickerView::touchesMoved(const TouchSet& touches, Event*) {
    if (!m_touch || std::find(touches.begin(), touches.end(), m_touch) == touches.end()) return;
    const Point p = m_touch->locationInView(this);
    if (std::fabs(p.y - m_touchStart.y) > 4) m_dragged = true;
}

void PickerView::touchesEnded(const TouchSet& touches, Event*) {
    if (!m_touch || std::find(touches.begin(), touches.end(), m_touch) == touches.end()) return;
    TouchPtr touch = std::move(m_touch);
    const int component = componentAt(m_touchStart);
    if (component < 0 || m_rows[component] == 0) return;
    const Float rowHeight = rowHeightForComponent(component);
    const Point end = touch->locationInView(this);
    int row;
    if (m_dragged) {
        // Dragging up brings later rows to the centre line.
        row = m_selected[component] + static_cast<int>(std::lround((m_touchStart.y - end.y) / rowHeight));
    } else {
        row = m_selected[component] + static_cast<int>(std::lround((end.y - bounds().midY()) / rowHeight));
    }
    userSelect(row, component);
}

void PickerView::touchesCancelled(const TouchSet&, Event*) { m_touch.reset(); }

void PickerView::drawRect(GraphicsContext& context, const Rect&) {
    auto d = delegate();
    const Rect b = bounds();
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Rect wheel = componentRect(c);
        const Float h = rowHeightForComponent(c);
        const Float centreTop = b.midY() - h / 2;
        context.setFillColor(Color::white(0.5, 0.12));
        context.fillRect(Rect(wheel.origin.x, centreTop, wheel.size.width, h));
        const int visible = static_cast<int>(std::ceil(b.size.height / h / 2));
        for (int offset = -visible; offset <= visible; ++offset) {
            const int row = m_selected[c] + offset;
            if (row < 0 || row >= m_rows[c] || !d) continue;
            TextDefaults defaults;
            defaults.alignment = TextAlignment::Center;
            defaults.color = offset == 0 ? Color::blackColor() : Color::grayColor();
            defaults.font = Font::systemFontOfSize(offset == 0 ? 21 : 17);
            const auto styled = d->pickerViewAttributedTitleForRow(*this, row, c);
            TextLayout layout =
                styled ? TextLayout(*styled, defaults) : TextLayout(d->pickerViewTitleForRow(*this, row, c), defaults);
            layout.setWidth(wheel.size.width);
            layout.setNumberOfLines(1);
            const Float th = layout.size().height;
            layout.draw(context, Rect(wheel.origin.x, centreTop + offset * h + (h - th) / 2, wheel.size.width, th));
        }
    }
}

const ns::Class& PickerView::staticClass() {
    static const ns::Class cls("UIPickerView", &View::staticClass(), [] { return View::create<PickerView>(); });
    return cls;
}
const ns::Class& PickerView::objectClass() const { return staticClass(); }

}  // namespace ui
