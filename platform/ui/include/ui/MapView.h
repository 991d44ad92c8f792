// The map view kit: a map view showing a place at a zoom, with markers on it. This stand-in draws no map tiles:
// the map is a plain coordinate grid (its lines labelled with their degrees) in the colours of the map type, with
// the markers over it, so that renders show where the camera and the markers are.
//
//     auto map = ui::View::create<ui::MapView>(frame);
//     map->setDelegate(screen);                                   // a MapViewDelegate, held weakly
//     map->animateToCameraPosition({37.9755, 23.7348}, 17.0);     // moves there over kCameraAnimationSeconds
//     auto marker = ui::MapMarker::markerWithPosition({37.9755, 23.7348});
//     marker->setSnippet("Ermou 12");
//     marker->setDraggable(true);
//     marker->setMap(map);                                        // shows it; setMap(nullptr) takes it away
//     map->clear();                                               // every marker away
//
// Gestures: a long press (0.5 s) on the bare map tells the delegate the coordinate under the finger; on a draggable
// marker it picks the marker up instead, as the platform's maps do, and the finger then drags it. A pan that starts
// on a draggable marker drags it too. A drag tells begin, one call per movement with the marker at its new position,
// and end. Any other pan moves the camera. A tap on a marker selects it and shows its snippet above it.
//
// Positions follow the spherical Mercator projection: at zoom z the world is 256 * 2^z points wide, and the camera's
// target is at the centre of the view.
//
// Ownership: the map view owns its markers; a marker holds its map weakly; the delegate is held weakly.
// Threads: main thread only. The camera animation runs on the main run loop with the foundation clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ns {
class Timer;
}

namespace ui {

class GestureRecognizer;
class MapView;

struct MapCoordinate {
    double latitude{0};
    double longitude{0};
    bool operator==(const MapCoordinate&) const = default;
};

// The map types; the numbers are the kit's own.
enum class MapType { Normal = 1, Satellite = 2 };

struct MapCameraPosition {
    MapCoordinate target;
    double zoom{2};
};

class MapMarker : public ns::Object {
public:
    static std::shared_ptr<MapMarker> markerWithPosition(MapCoordinate position);

    MapCoordinate position() const { return m_position; }
    // Moves the marker (redraws its map).
    void setPosition(MapCoordinate position);
    // The text shown above the marker while it is selected.
    const std::string& snippet() const { return m_snippet; }
    void setSnippet(std::string snippet) { m_snippet = std::move(snippet); }
    // The marker's picture, its bottom centre on the position; null: the kit's own pin.
    const ImagePtr& icon() const { return m_icon; }
    void setIcon(ImagePtr icon);
    bool isDraggable() const { return m_draggable; }
    void setDraggable(bool draggable) { m_draggable = draggable; }
    // The map showing it, or null.
    std::shared_ptr<MapView> map() const { return m_map.lock(); }
    // Shows the marker on the map (taking it off the one it was on); null takes it off.
    void setMap(const std::shared_ptr<MapView>& map);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend class MapView;
    MapCoordinate m_position;
    std::string m_snippet;
    ImagePtr m_icon;
    bool m_draggable{false};
    std::weak_ptr<MapView> m_map;
};

// Every operation optional; all are called on the main thread.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidLongPressAtCoordinate(MapView& map, MapCoordinate coordinate) { (void)map, (void)coordinate; }
    virtual void mapViewDidBeginDraggingMarker(MapView& map, MapMarker& marker) { (void)map, (void)marker; }
    // The marker moved under the finger; its position is the new one.
    virtual void mapViewDidDragMarker(MapView& map, MapMarker& marker) { (void)map, (void)marker; }
    virtual void mapViewDidEndDraggingMarker(MapView& map, MapMarker& marker) { (void)map, (void)marker; }
};

class MapView : public View {
public:
    static constexpr double kCameraAnimationSeconds = 0.3;
    static constexpr double kMinimumZoom = 2;
    static constexpr double kMaximumZoom = 21;

    MapView();
    ~MapView() override;

    std::shared_ptr<MapViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<MapViewDelegate>& delegate) { m_delegate = delegate; }

    MapType mapType() const { return m_mapType; }
    void setMapType(MapType type);

    // Where the camera is now (during an animation, on its way).
    const MapCameraPosition& camera() const { return m_camera; }
    // Moves the camera at once (ends an animation in progress).
    void moveCamera(const MapCameraPosition& position);
    // Moves the camera there over kCameraAnimationSeconds; the zoom is kept between the minimum and maximum.
    void animateToCameraPosition(MapCoordinate target, double zoom);
    bool isAnimatingCamera() const { return m_cameraTimer != nullptr; }

    // The markers shown, oldest first.
    const std::vector<std::shared_ptr<MapMarker>>& markers() const { return m_markers; }
    // Takes every marker off the map.
    void clear();
    // The marker whose snippet shows, or null.
    std::shared_ptr<MapMarker> selectedMarker() const { return m_selected.lock(); }
    void setSelectedMarker(const std::shared_ptr<MapMarker>& marker);

    // The view point of a coordinate and the coordinate under a view point, for the camera now.
    Point pointForCoordinate(MapCoordinate coordinate) const;
    MapCoordinate coordinateForPoint(Point point) const;
    // The marker drawn under the view point (the one drawn last first), or null.
    std::shared_ptr<MapMarker> markerAtPoint(Point point) const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void initialize() override;

private:
    friend class MapMarker;
    void addMarker(const std::shared_ptr<MapMarker>& marker);
    void removeMarker(const MapMarker* marker);
    void handleLongPress(GestureRecognizer& recognizer);
    void handlePan(GestureRecognizer& recognizer);
    // The drag of a marker: picked up at the point, moved with the finger, put down (the delegate told each time).
    void beginDrag(const std::shared_ptr<MapMarker>& marker, Point down);
    void dragTo(Point now);
    void endDrag();
    void handleTap(GestureRecognizer& recognizer);
    void stopCameraAnimation();
    Rect markerRect(const MapMarker& marker) const;

    std::weak_ptr<MapViewDelegate> m_delegate;
    MapType m_mapType{MapType::Normal};
    MapCameraPosition m_camera;
    std::vector<std::shared_ptr<MapMarker>> m_markers;
    std::weak_ptr<MapMarker> m_selected;
    std::shared_ptr<ns::Timer> m_cameraTimer;
    // The pan in progress: the marker dragged (null: the camera moves) and where it started.
    std::shared_ptr<MapMarker> m_draggedMarker;
    Point m_dragOffset;
    // The drag in progress was begun by the long press (the pan that may follow leaves it to the press).
    bool m_dragByPress{false};
    MapCameraPosition m_panStartCamera;
};

}  // namespace ui
