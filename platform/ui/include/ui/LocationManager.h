// The location manager: the device's position, given only with the person's permission. This stand-in has no
// receiver: permission answers and location fixes come from the host or a test (a run of the program gives none
// unless its host does), through the class operations at the end.
//
//     auto manager = std::make_shared<ui::LocationManager>();
//     manager->setDelegate(screen);                          // a LocationManagerDelegate, held weakly
//     manager->setDesiredAccuracy(ui::LocationManager::kAccuracyBest);
//     manager->setDistanceFilter(ui::LocationManager::kDistanceFilterNone);
//     manager->requestWhenInUseAuthorization();              // asks once; the host's answer is kept for the run
//     manager->startUpdatingLocation();
//     ...
//     ui::LocationManager::deliverLocationFix({37.97, 23.73});   // host or test: every updating manager hears it
//
// Delivery: a fix reaches, on the main queue, every manager that is updating while permission is granted; a manager
// started before permission hears nothing until permission comes and a later fix arrives. With a distance filter
// above 0, a fix nearer than that to the last one a manager was told is not told again.
// Ownership: managers are held by their users; the class keeps weak references. Threads: main thread only (the
// host and test operations may be called from any thread; delivery is on the main queue).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ns/Date.h"
#include "ns/Object.h"
#include "ui/MapView.h"

namespace ui {

class LocationManager;

enum class LocationAuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

struct Location {
    MapCoordinate coordinate;
    double horizontalAccuracy{5};  // metres
    ns::Date timestamp;
};

// Every operation optional; called on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // New fixes, the newest last.
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {
        (void)manager, (void)locations;
    }
    virtual void locationManagerDidChangeAuthorization(LocationManager& manager, LocationAuthorizationStatus status) {
        (void)manager, (void)status;
    }
};

class LocationManager : public ns::Object {
public:
    static constexpr double kAccuracyBest = -1;
    static constexpr double kAccuracyHundredMeters = 100;
    static constexpr double kDistanceFilterNone = -1;

    LocationManager();
    ~LocationManager() override;
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    std::shared_ptr<LocationManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate) { m_delegate = delegate; }
    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    // Metres a fix must lie from the last one told; kDistanceFilterNone (or 0 and below): every fix.
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }

    // The permission of the application now.
    static LocationAuthorizationStatus authorizationStatus();
    // Asks for permission while in use when it is not determined yet: the host's answer (setHostAuthorizationAnswer)
    // becomes the status and every manager's delegate hears the change on the main queue. Asked again, nothing.
    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return m_updating; }
    // The last fix this manager was told, if any.
    const std::optional<Location>& location() const { return m_location; }

    // ---- Host and tests ----
    // What the person answers when asked for permission (default: granted while in use).
    static void setHostAuthorizationAnswer(LocationAuthorizationStatus answer);
    // Sets the permission at once, as the person would in the settings; the delegates hear it on the main queue.
    static void setAuthorizationStatus(LocationAuthorizationStatus status);
    // A fix of the device, delivered as described above.
    static void deliverLocationFix(MapCoordinate coordinate, double horizontalAccuracy = 5);
    // Forgets the permission, the host's answer and every manager's registration.
    static void resetForTesting();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void tell(const Location& fix);

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    double m_desiredAccuracy{kAccuracyHundredMeters};
    double m_distanceFilter{kDistanceFilterNone};
    bool m_updating{false};
    std::optional<Location> m_location;
};

}  // namespace ui
