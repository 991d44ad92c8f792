#include "ui/Device.h"

#include "ns/NotificationCenter.h"

namespace ui {

const char* const UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

std::shared_ptr<Device> Device::currentDevice() {
    static auto* device = new std::shared_ptr<Device>(std::make_shared<Device>());
    return *device;
}

std::string Device::model() const {
    if (!m_model.empty()) return m_model;
    return m_idiom == UserInterfaceIdiom::Phone ? "Phone" : "Tablet";
}

void Device::setOrientation(DeviceOrientation orientation) {
    if (orientation == m_orientation) return;
    m_orientation = orientation;
    ns::NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification,
                                                 ns::Value(shared_from_this()));
}

const ns::Class& Device::staticClass() {
    static const ns::Class cls("UIDevice", &ns::Class::rootClass());
    return cls;
}
const ns::Class& Device::objectClass() const { return staticClass(); }

}  // namespace ui
