#include "ui/MapView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "ns/Clock.h"
#include "ns/Timer.h"
#include "ui/BezierPath.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {

constexpr double kTileSize = 256;
constexpr double kMaxLatitude = 85.05112878;
constexpr double kFrameSeconds = 1.0 / 60.0;
// Grid steps in degrees, from the widest; the first whose lines lie at least kMinGridSpacing points apart is used.
constexpr double kGridSteps[] = {30,   10,    5,     2,     1,      0.5,    0.2,    0.1,   0.05,  0.02,
                                 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002, 0.0001, 5e-05, 2e-05, 1e-05};
constexpr double kMinGridSpacing = 90;
constexpr double kPinWidth = 22;
constexpr double kPinHeight = 32;
constexpr double kSnippetPadding = 6;

double worldSize(double zoom) { return kTileSize * std::pow(2.0, zoom); }

// The projected position of a coordinate in a world of the given size (x to the east, y to the south).
Point project(MapCoordinate c, double world) {
    const double lat = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (c.longitude + 180) / 360 * world;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * world;
    return {x, y};
}

MapCoordinate unproject(Point p, double world) {
    double longitude = p.x / world * 360 - 180;
    longitude = std::fmod(longitude + 540, 360) - 180;
    const double n = std::numbers::pi - 2 * std::numbers::pi * p.y / world;
    const double latitude = 180 / std::numbers::pi * std::atan(0.5 * (std::exp(n) - std::exp(-n)));
    return {std::clamp(latitude, -kMaxLatitude, kMaxLatitude), longitude};
}

std::string degreesText(double value, double step) {
    int decimals = 0;
    while (decimals < 6 &&
           std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

// ---- Marker ----

std::shared_ptr<MapMarker> MapMarker::markerWithPosition(MapCoordinate position) {
    auto marker = std::make_shared<MapMarker>();
    marker->m_position = position;
    return marker;
}

void MapMarker::setPosition(MapCoordinate position) {
    m_position = position;
    if (auto map = m_map.lock()) map->setNeedsDisplay();
}

void MapMarker::setIcon(ImagePtr icon) {
    m_icon = std::move(icon);
    if (auto map = m_map.lock()) map->setNeedsDisplay();
}

void MapMarker::setMap(const std::shared_ptr<MapView>& map) {
    auto self = std::static_pointer_cast<MapMarker>(shared_from_this());
    if (auto old = m_map.lock()) {
        if (old == map) return;
        old->removeMarker(this);
    }
    m_map = map;
    if (map) map->addMarker(self);
}

const ns::Class& MapMarker::staticClass() {
    static const ns::Class cls("MapMarker", &ns::Class::rootClass());
    return cls;
}
const ns::Class& MapMarker::objectClass() const { return staticClass(); }

// ---- Map view ----

MapView::MapView() = default;

MapView::~MapView() {
    if (m_cameraTimer) m_cameraTimer->invalidate();
}

const ns::Class& MapView::staticClass() {
    static const ns::Class cls("MapView", &View::staticClass());
    return cls;
}
const ns::Class& MapView::objectClass() const { return staticClass(); }

void MapView::initialize() {
    View::initialize();
    setClipsToBounds(true);
    std::weak_ptr<ns::Object> weakSelf = shared_from_this();
    auto longPress = GestureRecognizer::create<LongPressGestureRecognizer>();
    longPress->addTarget(weakSelf, [this](GestureRecognizer& r) { handleLongPress(r); });
    addGestureRecognizer(longPress);
    auto pan = GestureRecognizer::create<PanGestureRecognizer>();
    pan->addTarget(weakSelf, [this](GestureRecognizer& r) { handlePan(r); });
    addGestureRecognizer(pan);
    auto tap = GestureRecognizer::create<TapGestureRecognizer>();
    tap->addTarget(weakSelf, [this](GestureRecognizer& r) { handleTap(r); });
    addGestureRecognizer(tap);
}

void MapView::setMapType(MapType type) {
    if (m_mapType == type) return;
    m_mapType = type;
    setNeedsDisplay();
}

void MapView::stopCameraAnimation() {
    if (!m_cameraTimer) return;
    m_cameraTimer->invalidate();
    m_cameraTimer.reset();
}

void MapView::moveCamera(const MapCameraPosition& position) {
    stopCameraAnimation();
    m_camera = position;
    m_camera.zoom = std::clamp(position.zoom, kMinimumZoom, kMaximumZoom);
    setNeedsDisplay();
}

void MapView::animateToCameraPosition(MapCoordinate target, double zoom) {
    stopCameraAnimation();
    const MapCameraPosition from = m_camera;
    const MapCameraPosition to{target, std::clamp(zoom, kMinimumZoom, kMaximumZoom)};
    const double start = ns::Clock::current().uptime();
    std::weak_ptr<MapView> weakSelf = std::static_pointer_cast<MapView>(shared_from_this());
    m_cameraTimer = ns::Timer::scheduledTimer(kFrameSeconds, true, [weakSelf, from, to, start](ns::Timer& timer) {
        auto self = weakSelf.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        const double t = std::clamp((ns::Clock::current().uptime() - start) / kCameraAnimationSeconds, 0.0, 1.0);
        // Ease in and out.
        const double e = t * t * (3 - 2 * t);
        self->m_camera.target.latitude = from.target.latitude + (to.target.latitude - from.target.latitude) * e;
        self->m_camera.target.longitude = from.target.longitude + (to.target.longitude - from.target.longitude) * e;
        self->m_camera.zoom = from.zoom + (to.zoom - from.zoom) * e;
        if (t >= 1) {
            self->m_camera = to;
            timer.invalidate();
            self->m_cameraTimer.reset();
        }
        self->setNeedsDisplay();
    });
}

void MapView::addMarker(const std::shared_ptr<MapMarker>& marker) {
    m_markers.push_back(marker);
    setNeedsDisplay();
}

void MapView::removeMarker(const MapMarker* marker) {
    std::erase_if(m_markers, [marker](const auto& m) { return m.get() == marker; });
    if (m_draggedMarker.get() == marker) m_draggedMarker.reset();
    setNeedsDisplay();
}

void MapView::clear() {
    auto markers = std::move(m_markers);
    m_markers.clear();
    for (const auto& marker : markers) marker->m_map.reset();
    m_draggedMarker.reset();
    m_selected.reset();
    setNeedsDisplay();
}

void MapView::setSelectedMarker(const std::shared_ptr<MapMarker>& marker) {
    m_selected = marker;
    setNeedsDisplay();
}

Point MapView::pointForCoordinate(MapCoordinate coordinate) const {
    const double world = worldSize(m_camera.zoom);
    const Point centre = project(m_camera.target, world);
    Point p = project(coordinate, world);
    // The nearer copy of the world across the date line.
    if (p.x - centre.x > world / 2) p.x -= world;
    if (centre.x - p.x > world / 2) p.x += world;
    const Rect b = bounds();
    return {b.origin.x + b.size.width / 2 + (p.x - centre.x), b.origin.y + b.size.height / 2 + (p.y - centre.y)};
}

MapCoordinate MapView::coordinateForPoint(Point point) const {
    const double world = worldSize(m_camera.zoom);
    const Point centre = project(m_camera.target, world);
    const Rect b = bounds();
    return unproject(
        {centre.x + point.x - (b.origin.x + b.size.width / 2), centre.y + point.y - (b.origin.y + b.size.height / 2)},
        world);
}

Rect MapView::markerRect(const MapMarker& marker) const {
    const Point p = pointForCoordinate(marker.position());
    const Size size = marker.icon() ? marker.icon()->size() : Size(kPinWidth, kPinHeight);
    return {p.x - size.width / 2, p.y - size.height, size.width, size.height};
}

std::shared_ptr<MapMarker> MapView::markerAtPoint(Point point) const {
    for (auto it = m_markers.rbegin(); it != m_markers.rend(); ++it)
        if (markerRect(**it).contains(point)) return *it;
    return nullptr;
}

// ---- Gestures ----

void MapView::handleLongPress(GestureRecognizer& recognizer) {
    const Point now = recognizer.locationInView(this);
    switch (recognizer.state()) {
        case GestureRecognizerState::Began: {
            if (m_draggedMarker) return;
            // A press held on a draggable marker picks it up: the finger drags it from here on.
            if (auto marker = markerAtPoint(now); marker && marker->isDraggable()) {
                stopCameraAnimation();
                beginDrag(marker, now);
                m_dragByPress = true;
                return;
            }
            const MapCoordinate coordinate = coordinateForPoint(now);
            if (auto d = delegate()) d->mapViewDidLongPressAtCoordinate(*this, coordinate);
            return;
        }
        case GestureRecognizerState::Changed:
            if (m_dragByPress) dragTo(now);
            return;
        case GestureRecognizerState::Ended:
        case GestureRecognizerState::Cancelled:
            if (m_dragByPress) endDrag();
            return;
        default:
            return;
    }
}

void MapView::beginDrag(const std::shared_ptr<MapMarker>& marker, Point down) {
    m_draggedMarker = marker;
    m_dragByPress = false;
    const Point p = pointForCoordinate(marker->position());
    m_dragOffset = {p.x - down.x, p.y - down.y};
    if (auto d = delegate()) d->mapViewDidBeginDraggingMarker(*this, *marker);
}

void MapView::dragTo(Point now) {
    auto marker = m_draggedMarker;
    if (!marker) return;
    marker->setPosition(coordinateForPoint({now.x + m_dragOffset.x, now.y + m_dragOffset.y}));
    if (auto d = delegate()) d->mapViewDidDragMarker(*this, *marker);
}

void MapView::endDrag() {
    m_dragByPress = false;
    if (auto marker = std::exchange(m_draggedMarker, nullptr))
        if (auto d = delegate()) d->mapViewDidEndDraggingMarker(*this, *marker);
}

void MapView::handlePan(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const Point translation = pan.translationInView(this);
    switch (recognizer.state()) {
        case GestureRecognizerState::Began: {
            // A marker picked up by a long press moves with the press.
            if (m_dragByPress) return;
            stopCameraAnimation();
            // Where the finger went down: the location less the movement so far.
            const Point now = recognizer.locationInView(this);
            const Point down{now.x - translation.x, now.y - translation.y};
            auto marker = markerAtPoint(down);
            if (marker && marker->isDraggable()) {
                beginDrag(marker, down);
            } else {
                m_draggedMarker.reset();
                m_panStartCamera = m_camera;
            }
            [[fallthrough]];
        }
        case GestureRecognizerState::Changed: {
            if (m_dragByPress) return;
            if (m_draggedMarker) {
                dragTo(recognizer.locationInView(this));
                return;
            }
            const double world = worldSize(m_panStartCamera.zoom);
            const Point centre = project(m_panStartCamera.target, world);
            m_camera.target = unproject({centre.x - translation.x, centre.y - translation.y}, world);
            setNeedsDisplay();
            return;
        }
        case GestureRecognizerState::Ended:
        case GestureRecognizerState::Cancelled: {
            if (!m_dragByPress) endDrag();
            return;
        }
        default:
            return;
    }
}

void MapView::handleTap(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureRecognizerState::Recognized) return;
    setSelectedMarker(markerAtPoint(recognizer.locationInView(this)));
}

// ---- Drawing ----

void MapView::drawRect(GraphicsContext& context, const Rect& /*rect*/) {
    const Rect b = bounds();
    const bool satellite = m_mapType == MapType::Satellite;
    context.setFillColor(satellite ? Color::rgba(0.16, 0.25, 0.2) : Color::rgba(0.93, 0.92, 0.88));
    context.fillRect(b);

    // The grid: meridians and parallels at the first step wide enough, each labelled with its degrees.
    const double world = worldSize(m_camera.zoom);
    const double pointsPerDegree = world / 360;
    double step = kGridSteps[std::size(kGridSteps) - 1];
    for (double s : kGridSteps)
        if (s * pointsPerDegree >= kMinGridSpacing) step = s;
    const ColorPtr line = satellite ? Color::rgba(0.55, 0.7, 0.6, 0.7) : Color::rgba(0.7, 0.72, 0.78);
    const ColorPtr labelColor = satellite ? Color::rgba(0.85, 0.92, 0.87) : Color::rgba(0.35, 0.37, 0.42);
    TextDefaults text;
    text.font = Font::systemFontOfSize(10);
    text.color = labelColor;
    context.setStrokeColor(line);
    context.setLineWidth(1);
    const MapCoordinate topLeft = coordinateForPoint(b.origin);
    const MapCoordinate bottomRight = coordinateForPoint({b.origin.x + b.size.width, b.origin.y + b.size.height});
    const int maxLines = 200;
    int drawn = 0;
    for (double lng = std::ceil(topLeft.longitude / step) * step; lng <= bottomRight.longitude && drawn < maxLines;
         lng += step, ++drawn) {
        const Float x = std::round(pointForCoordinate({m_camera.target.latitude, lng}).x) + 0.5;
        BezierPath path;
        path.setLineWidth(1);
        path.moveTo({x, b.origin.y});
        path.lineTo({x, b.origin.y + b.size.height});
        context.strokePath(path);
        drawText(degreesText(lng, step), Rect(x + 3, b.origin.y + 2, 80, 14), context, text);
    }
    drawn = 0;
    for (double lat = std::floor(topLeft.latitude / step) * step; lat >= bottomRight.latitude && drawn < maxLines;
         lat -= step, ++drawn) {
        const Float y = std::round(pointForCoordinate({lat, m_camera.target.longitude}).y) + 0.5;
        BezierPath path;
        path.setLineWidth(1);
        path.moveTo({b.origin.x, y});
        path.lineTo({b.origin.x + b.size.width, y});
        context.strokePath(path);
        drawText(degreesText(lat, step), Rect(b.origin.x + 3, y + 2, 80, 14), context, text);
    }

    // The markers: the icon, or a pin, with its point on the position.
    for (const auto& marker : m_markers) {
        const Rect r = markerRect(*marker);
        if (marker->icon()) {
            context.drawImage(*marker->icon(), r);
        } else {
            const Float d = r.size.width;
            context.setFillColor(Color::rgba(0.85, 0.2, 0.18));
            BezierPath pin;
            pin.moveTo({r.origin.x + d / 2, r.origin.y + r.size.height});
            pin.lineTo({r.origin.x + d * 0.1, r.origin.y + d * 0.75});
            pin.lineTo({r.origin.x + d * 0.9, r.origin.y + d * 0.75});
            pin.close();
            context.fillPath(pin);
            context.fillEllipse(Rect(r.origin.x, r.origin.y, d, d));
            context.setFillColor(Color::whiteColor());
            context.fillEllipse(Rect(r.origin.x + d * 0.32, r.origin.y + d * 0.32, d * 0.36, d * 0.36));
        }
    }

    // The selected marker's snippet in a box above it.
    auto selected = selectedMarker();
    if (selected && !selected->snippet().empty()) {
        const Rect r = markerRect(*selected);
        TextDefaults snippetText;
        snippetText.font = Font::systemFontOfSize(13);
        snippetText.color = Color::blackColor();
        const Size size = sizeWithFont(selected->snippet(), snippetText.font);
        const Rect box(r.origin.x + r.size.width / 2 - size.width / 2 - kSnippetPadding,
                       r.origin.y - size.height - 2 * kSnippetPadding - 4, size.width + 2 * kSnippetPadding,
                       size.height + 2 * kSnippetPadding);
        context.setFillColor(Color::whiteColor());
        context.fillRect(box);
        context.setStrokeColor(Color::rgba(0.6, 0.6, 0.6));
        context.strokeRect(box);
        drawText(selected->snippet(),
                 Rect(box.origin.x + kSnippetPadding, box.origin.y + kSnippetPadding, size.width + 1, size.height),
                 context, snippetText);
    }
}

}  // namespace ui
