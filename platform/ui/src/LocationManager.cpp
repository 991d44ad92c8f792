#include "ui/LocationManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "ns/Dispatch.h"

namespace ui {

namespace {

struct LocationRegistry {
    std::mutex mutex;
    LocationAuthorizationStatus status{LocationAuthorizationStatus::NotDetermined};
    LocationAuthorizationStatus answer{LocationAuthorizationStatus::AuthorizedWhenInUse};
    std::vector<std::weak_ptr<LocationManager>> managers;
};

LocationRegistry& locationRegistry() {
    static auto* kept =
        new LocationRegistry;  // never destroyed: the host may deliver from its own thread until the end
    return *kept;
}

bool isGranted(LocationAuthorizationStatus status) {
    return status == LocationAuthorizationStatus::AuthorizedWhenInUse ||
           status == LocationAuthorizationStatus::AuthorizedAlways;
}

double metresBetween(MapCoordinate a, MapCoordinate b) {
    constexpr double kEarthRadius = 6371000;
    constexpr double kRadians = 3.14159265358979323846 / 180;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLng = (b.longitude - a.longitude) * kRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * kRadians) *
                                                                   std::cos(b.latitude * kRadians) *
                                                                   std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

std::vector<std::shared_ptr<LocationManager>> liveManagers() {
    auto& r = locationRegistry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.managers, [](const auto& m) { return m.expired(); });
    std::vector<std::shared_ptr<LocationManager>> out;
    for (const auto& m : r.managers)
        if (auto manager = m.lock()) out.push_back(manager);
    return out;
}

void announceStatus(LocationAuthorizationStatus status) {
    ns::dispatchAsync(ns::mainQueue(), [status] {
        for (const auto& manager : liveManagers())
            if (auto d = manager->delegate()) d->locationManagerDidChangeAuthorization(*manager, status);
    });
}

}  // namespace

LocationManager::LocationManager() = default;
LocationManager::~LocationManager() = default;

const ns::Class& LocationManager::staticClass() {
    static const ns::Class cls("LocationManager", &ns::Class::rootClass());
    return cls;
}
const ns::Class& LocationManager::objectClass() const { return staticClass(); }

LocationAuthorizationStatus LocationManager::authorizationStatus() {
    auto& r = locationRegistry();
    std::lock_guard lock(r.mutex);
    return r.status;
}

void LocationManager::requestWhenInUseAuthorization() {
    auto& r = locationRegistry();
    LocationAuthorizationStatus status;
    {
        std::lock_guard lock(r.mutex);
        std::erase_if(r.managers, [this](const auto& m) { return m.expired() || m.lock().get() == this; });
        r.managers.push_back(std::static_pointer_cast<LocationManager>(shared_from_this()));
        if (r.status != LocationAuthorizationStatus::NotDetermined) return;
        r.status = r.answer;
        status = r.status;
    }
    announceStatus(status);
}

void LocationManager::startUpdatingLocation() {
    m_updating = true;
    auto& r = locationRegistry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.managers, [this](const auto& m) { return m.expired() || m.lock().get() == this; });
    r.managers.push_back(std::static_pointer_cast<LocationManager>(shared_from_this()));
}

void LocationManager::stopUpdatingLocation() { m_updating = false; }

void LocationManager::tell(const Location& fix) {
    if (!m_updating || !isGranted(authorizationStatus())) return;
    if (m_location && m_distanceFilter > 0 && metresBetween(m_location->coordinate, fix.coordinate) < m_distanceFilter)
        return;
    m_location = fix;
    if (auto d = delegate()) d->locationManagerDidUpdateLocations(*this, {fix});
}

void LocationManager::setHostAuthorizationAnswer(LocationAuthorizationStatus answer) {
    auto& r = locationRegistry();
    std::lock_guard lock(r.mutex);
    r.answer = answer;
}

void LocationManager::setAuthorizationStatus(LocationAuthorizationStatus status) {
    {
        auto& r = locationRegistry();
        std::lock_guard lock(r.mutex);
        if (r.status == status) return;
        r.status = status;
    }
    announceStatus(status);
}

void LocationManager::deliverLocationFix(MapCoordinate coordinate, double horizontalAccuracy) {
    Location fix{coordinate, horizontalAccuracy, ns::Date::now()};
    ns::dispatchAsync(ns::mainQueue(), [fix] {
        for (const auto& manager : liveManagers()) manager->tell(fix);
    });
}

void LocationManager::resetForTesting() {
    auto& r = locationRegistry();
    std::lock_guard lock(r.mutex);
    r.status = LocationAuthorizationStatus::NotDetermined;
    r.answer = LocationAuthorizationStatus::AuthorizedWhenInUse;
    r.managers.clear();
}

}  // namespace ui
