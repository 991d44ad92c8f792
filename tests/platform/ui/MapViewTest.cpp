// The map view kit and the location manager driven as a person and a device would: the camera moved with and
// without animation on the manual clock, markers put on and taken off, long presses and marker drags told to the
// delegate, a pan of the map itself, the two map types drawn as grids with their markers; permission and location
// fixes given by the test.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "UiTestSupport.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/LocationManager.h"
#include "ui/MapView.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

constexpr MapCoordinate kSyntagma{37.9755, 23.7348};

class RecordingMapDelegate : public MapViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<MapCoordinate> pressed;
    std::vector<MapCoordinate> dragged;
    void mapViewDidLongPressAtCoordinate(MapView&, MapCoordinate c) override {
        calls.push_back("press");
        pressed.push_back(c);
    }
    void mapViewDidBeginDraggingMarker(MapView&, MapMarker&) override { calls.push_back("begin"); }
    void mapViewDidDragMarker(MapView&, MapMarker& marker) override {
        calls.push_back("drag");
        dragged.push_back(marker.position());
    }
    void mapViewDidEndDraggingMarker(MapView&, MapMarker&) override { calls.push_back("end"); }
};

class RecordingLocationDelegate : public LocationManagerDelegate {
public:
    std::vector<MapCoordinate> fixes;
    std::vector<LocationAuthorizationStatus> statuses;
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& l) override {
        fixes.push_back(l.back().coordinate);
    }
    void locationManagerDidChangeAuthorization(LocationManager&, LocationAuthorizationStatus s) override {
        statuses.push_back(s);
    }
};

std::string pngPath(const std::string& name) {
    const char* dir = std::getenv("ORVAN_PLATFORM_PNG_DIR");
    return std::string(dir ? dir : testsupport::tempDir()) + "/" + name + ".png";
}

::testing::AssertionResult near(MapCoordinate a, MapCoordinate b, double tolerance = 1e-6) {
    if (std::fabs(a.latitude - b.latitude) <= tolerance && std::fabs(a.longitude - b.longitude) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.latitude << "," << a.longitude << " is not " << b.latitude << ","
                                         << b.longitude;
}

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Clock::setCurrent(clock);
        LocationManager::resetForTesting();
        window = View::create<Window>(Rect(0, 0, 500, 400));
        window->makeKeyAndVisible();
        map = View::create<MapView>(Rect(50, 50, 400, 300));
        window->addSubview(map);
        map->setDelegate(delegate);
        map->moveCamera({kSyntagma, 17});
    }
    void TearDown() override {
        window.reset();
        map.reset();
        LocationManager::resetForTesting();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    ImagePtr drawWindow(const std::string& name) {
        window->layoutIfNeeded();
        const ImageRenderer renderer(window->bounds().size, 1, true);
        const auto actions = [&](GraphicsContext& c) { window->layer()->renderInContext(c); };
        renderer.writePNG(pngPath(name), actions);
        return renderer.image(actions);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<MapView> map;
    std::shared_ptr<RecordingMapDelegate> delegate = std::make_shared<RecordingMapDelegate>();
};

}  // namespace

// The camera's target sits at the view's centre; points and coordinates convert both ways at several zooms, and
// one zoom step doubles the distances.
TEST_F(MapViewTest, TheCameraTargetIsAtTheCentreAndPointsConvertBothWays) {
    struct Case {
        MapCoordinate target;
        double zoom;
    } cases[] = {{kSyntagma, 17}, {{51.5072, -0.1276}, 12}, {{-33.8688, 151.2093}, 4}, {{0, 179.99}, 8}};
    for (const auto& c : cases) {
        map->moveCamera({c.target, c.zoom});
        const Point centre = map->pointForCoordinate(c.target);
        EXPECT_NEAR(centre.x, 200, 1e-6);
        EXPECT_NEAR(centre.y, 150, 1e-6);
        for (Point p : {Point(0, 0), Point(399, 299), Point(123, 45)})
            EXPECT_TRUE(near(map->coordinateForPoint(map->pointForCoordinate(map->coordinateForPoint(p))),
                             map->coordinateForPoint(p), 1e-9));
    }
    map->moveCamera({kSyntagma, 10});
    const double at10 = map->pointForCoordinate({kSyntagma.latitude, kSyntagma.longitude + 0.01}).x - 200;
    map->moveCamera({kSyntagma, 11});
    EXPECT_NEAR(map->pointForCoordinate({kSyntagma.latitude, kSyntagma.longitude + 0.01}).x - 200, 2 * at10, 1e-6);
    map->moveCamera({kSyntagma, 40});
    EXPECT_EQ(map->camera().zoom, MapView::kMaximumZoom);
}

// The animated move passes through the way on the clock and ends exactly at the target; a new move or a direct one
// ends the animation in progress.
TEST_F(MapViewTest, TheAnimatedCameraMovesOnTheClockAndEndsAtTheTarget) {
    map->moveCamera({{37.0, 23.0}, 10});
    map->animateToCameraPosition(kSyntagma, 17);
    EXPECT_TRUE(map->isAnimatingCamera());
    EXPECT_TRUE(near(map->camera().target, {37.0, 23.0}));
    EventInjector::wait(MapView::kCameraAnimationSeconds / 2);
    EXPECT_GT(map->camera().zoom, 10);
    EXPECT_LT(map->camera().zoom, 17);
    EXPECT_GT(map->camera().target.latitude, 37.0);
    EXPECT_LT(map->camera().target.latitude, kSyntagma.latitude);
    EventInjector::wait(MapView::kCameraAnimationSeconds);
    EXPECT_FALSE(map->isAnimatingCamera());
    EXPECT_TRUE(near(map->camera().target, kSyntagma, 0));
    EXPECT_EQ(map->camera().zoom, 17);

    map->animateToCameraPosition({38.0, 24.0}, 12);
    map->moveCamera({{40.0, 22.0}, 9});
    EXPECT_FALSE(map->isAnimatingCamera());
    EventInjector::wait(1);
    EXPECT_TRUE(near(map->camera().target, {40.0, 22.0}, 0));
}

// Markers join the map they are given, leave it for another or for none, and clear() takes them all away.
TEST_F(MapViewTest, MarkersJoinAndLeaveTheirMap) {
    auto other = View::create<MapView>(Rect(0, 0, 100, 100));
    auto a = MapMarker::markerWithPosition(kSyntagma);
    auto b = MapMarker::markerWithPosition({37.976, 23.735});
    a->setMap(map);
    b->setMap(map);
    EXPECT_EQ(map->markers().size(), 2u);
    EXPECT_EQ(a->map(), map);
    b->setMap(other);
    EXPECT_EQ(map->markers(), (std::vector<std::shared_ptr<MapMarker>>{a}));
    EXPECT_EQ(other->markers(), (std::vector<std::shared_ptr<MapMarker>>{b}));
    b->setMap(nullptr);
    EXPECT_TRUE(other->markers().empty());
    EXPECT_EQ(b->map(), nullptr);
    map->clear();
    EXPECT_TRUE(map->markers().empty());
    EXPECT_EQ(a->map(), nullptr);
    // Put back after a clear, a marker shows again.
    a->setMap(map);
    EXPECT_EQ(map->markers().size(), 1u);
}

// A long press tells the coordinate under the finger; a pan begun on a draggable marker drags it under the finger
// (begin, a call per movement, end) and leaves the camera; on a fixed marker or the bare map the camera moves.
TEST_F(MapViewTest, LongPressesAndMarkerDragsReachTheDelegate) {
    EventInjector::longPress(*window, {150, 120});
    ASSERT_EQ(delegate->calls, (std::vector<std::string>{"press"}));
    EXPECT_TRUE(near(delegate->pressed[0], map->coordinateForPoint({100, 70}), 1e-9));

    auto marker = MapMarker::markerWithPosition(kSyntagma);  // at the centre: window point 250, 200
    marker->setDraggable(true);
    marker->setMap(map);
    delegate->calls.clear();
    EventInjector::drag(*window, {{250, 190}, {270, 190}, {300, 210}, {330, 230}});
    ASSERT_GE(delegate->calls.size(), 3u);
    EXPECT_EQ(delegate->calls.front(), "begin");
    EXPECT_EQ(delegate->calls.back(), "end");
    for (std::size_t i = 1; i + 1 < delegate->calls.size(); ++i) EXPECT_EQ(delegate->calls[i], "drag");
    // The marker keeps its offset to the finger: 80 right, 40 down from where it was.
    EXPECT_TRUE(near(marker->position(), map->coordinateForPoint({280, 190}), 1e-9));
    EXPECT_TRUE(near(delegate->dragged.back(), marker->position(), 0));
    EXPECT_TRUE(near(map->camera().target, kSyntagma, 0));

    marker->setDraggable(false);
    delegate->calls.clear();
    const MapCoordinate before = marker->position();
    const MapCoordinate underFinger = map->coordinateForPoint({280, 140});
    EventInjector::drag(*window, {{330, 190}, {300, 170}, {280, 150}});
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(near(marker->position(), before, 0));
    // The map followed the finger: what was under it at the start is under it at the end.
    EXPECT_TRUE(near(map->coordinateForPoint({230, 100}), underFinger, 1e-7));
}

// A press held on a draggable marker picks it up, as a person drags a marker with the mouse: the marker follows the
// finger (begin, drags, end), no coordinate is reported as long-pressed and the camera stays. Held on a fixed marker
// the press is the map's long press.
TEST_F(MapViewTest, APressHeldOnADraggableMarkerDragsIt) {
    auto marker = MapMarker::markerWithPosition(kSyntagma);  // at the centre: window point 250, 200
    marker->setDraggable(true);
    marker->setMap(map);
    auto touch = EventInjector::touchDown(*window, {250, 190});
    EventInjector::wait(0.7);
    for (const Point p : {Point{252, 192}, Point{270, 200}, Point{300, 220}, Point{330, 230}}) {
        EventInjector::touchMove(*window, touch, p);
        EventInjector::wait(0.02);
    }
    EventInjector::touchUp(*window, touch);
    ns::RunLoop::main().runUntilIdle();
    ASSERT_GE(delegate->calls.size(), 3u);
    EXPECT_EQ(delegate->calls.front(), "begin");
    EXPECT_EQ(delegate->calls.back(), "end");
    for (std::size_t i = 1; i + 1 < delegate->calls.size(); ++i) EXPECT_EQ(delegate->calls[i], "drag") << i;
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "begin"), 1);
    EXPECT_TRUE(near(marker->position(), map->coordinateForPoint({280, 190}), 1e-9));
    EXPECT_TRUE(near(map->camera().target, kSyntagma, 0));

    marker->setDraggable(false);
    delegate->calls.clear();
    EventInjector::longPress(*window, {250, 190});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"press"}));
}

// Both map types draw their grid in their own colours with the marker's pin at its position; a tap on the marker
// shows its snippet above it.
TEST_F(MapViewTest, BothMapTypesDrawTheGridAndTheMarkers) {
    auto marker = MapMarker::markerWithPosition(kSyntagma);
    marker->setSnippet("Ermou 12, Athens");
    marker->setMap(map);
    auto normal = drawWindow("map-normal");
    map->setMapType(MapType::Satellite);
    auto satellite = drawWindow("map-satellite");
    // Away from lines and labels: the land colours differ; the pin's head sits above the position.
    const auto land = [](const Image& image) { return image.colorAtPixel(70 + 50 + 37, 50 + 290); };
    EXPECT_GT(land(*normal)->red(), 0.8);
    EXPECT_LT(land(*satellite)->red(), 0.3);
    EXPECT_TRUE(uitest::pixelIs(*normal, 250, 200 - 32 + 4, 0.85, 0.2, 0.18, 1, 0.05));

    EventInjector::tap(*window, {250, 180});
    EXPECT_EQ(map->selectedMarker(), marker);
    auto withSnippet = drawWindow("map-snippet");
    // The snippet's white box over the map, above the pin.
    EXPECT_TRUE(uitest::pixelIs(*withSnippet, 250 - 60, 200 - 32 - 7, 1, 1, 1, 1, 0.02));
}

// Fixes reach an updating manager only with permission; the answer the host gives is asked once; a stopped
// manager and one within its distance filter hear nothing more.
TEST_F(MapViewTest, TheLocationManagerDeliversFixesOnlyWithPermission) {
    auto manager = std::make_shared<LocationManager>();
    auto listener = std::make_shared<RecordingLocationDelegate>();
    manager->setDelegate(listener);
    manager->startUpdatingLocation();
    LocationManager::deliverLocationFix(kSyntagma);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(listener->fixes.empty());  // not determined yet

    LocationManager::setHostAuthorizationAnswer(LocationAuthorizationStatus::Denied);
    manager->requestWhenInUseAuthorization();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->statuses, (std::vector<LocationAuthorizationStatus>{LocationAuthorizationStatus::Denied}));
    LocationManager::deliverLocationFix(kSyntagma);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(listener->fixes.empty());

    LocationManager::setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
    manager->requestWhenInUseAuthorization();  // already determined: no question, no change
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->statuses.size(), 2u);
    LocationManager::deliverLocationFix(kSyntagma);
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(listener->fixes.size(), 1u);
    EXPECT_TRUE(near(manager->location()->coordinate, kSyntagma, 0));

    manager->setDistanceFilter(500);
    LocationManager::deliverLocationFix({37.9760, 23.7350});  // some 60 m away
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->fixes.size(), 1u);
    LocationManager::deliverLocationFix({38.0, 23.8});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->fixes.size(), 2u);

    manager->stopUpdatingLocation();
    LocationManager::deliverLocationFix({38.5, 23.8});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->fixes.size(), 2u);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
