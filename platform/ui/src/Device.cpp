/*
 * Gives access to one shared device object that describes the device the program runs on. The
 * idiom and system version are not stored here but read from and written to ns::ProcessInfo, so
 * both sides agree. The orientation is held by the device, and a change of it is announced through
 * the notification center.
 */
#include "ui/Device.h"

#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"

namespace ui {

const char* const UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

std::shared_ptr<Device> Device::currentDevice() {
    // Allocated once and never deleted, so the device is still usable while static objects are
    // destroyed at exit.
    static auto* device = new std::shared_ptr<Device>(std::make_shared<Device>());
    return *device;
}

UserInterfaceIdiom Device::userInterfaceIdiom() const {
    return ns::ProcessInfo::userInterfaceIdiom() == ns::UserInterfaceIdiom::phone ? UserInterfaceIdiom::Phone
                                                                                   : UserInterfaceIdiom::Pad;
}

void Device::setUserInterfaceIdiom(UserInterfaceIdiom idiom) {
    // The process knows phones and tablets only; anything else is laid out as a tablet.
    ns::ProcessInfo::setUserInterfaceIdiom(idiom == UserInterfaceIdiom::Phone ? ns::UserInterfaceIdiom::phone
                                                                              : ns::UserInterfaceIdiom::pad);
}

std::string Device::systemVersion() const { return ns::ProcessInfo::systemVersion(); }
void Device::setSystemVersion(const std::string& v) { ns::ProcessInfo::setSystemVersion(v); }

std::string Device::model() const {
    // A model that has been set wins; otherwise the name follows the current idiom at each call.
    if (!m_model.empty()) return m_model;
    return userInterfaceIdiom() == UserInterfaceIdiom::Phone ? "Phone" : "Tablet";
}

void Device::setOrientation(DeviceOrientation orientation) {
    // Setting the same orientation again posts nothing.
    if (orientation == m_orientation) return;
    m_orientation = orientation;
    // Posted after the member is stored, so an observer that reads the device back sees the new
    // orientation.
    ns::NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification,
                                                 ns::Value(shared_from_this()));
}

const ns::Class& Device::staticClass() {
    static const ns::Class cls("UIDevice", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Device::objectClass() const { return staticClass(); }

}  // namespace ui
