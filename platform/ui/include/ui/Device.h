// The device the application runs on: kind (phone or tablet), system version, model and name, orientation. The
// host or a test sets them; changing the orientation posts the platform's notification.
//
// Use: ui::Device::currentDevice()->userInterfaceIdiom(). The kind of device and the system version are the
// process's own (ns::ProcessInfo, which the core reads off the main thread): the device reads and sets them there,
// so the two never disagree. A tablet until told otherwise.
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ns/Object.h"
#include "ns/UUID.h"

namespace ui {

extern const char* const UIDeviceOrientationDidChangeNotification;  // "UIDeviceOrientationDidChangeNotification"

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

class Device : public ns::Object {
public:
    static std::shared_ptr<Device> currentDevice();

    UserInterfaceIdiom userInterfaceIdiom() const;
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
    std::string systemVersion() const;
    // An empty text restores the process's default.
    void setSystemVersion(const std::string& v);
    const std::string& systemName() const { return m_systemName; }
    void setSystemName(std::string v) { m_systemName = std::move(v); }
    // The kind of device ("Tablet", "Phone" by default with the idiom unless set).
    std::string model() const;
    void setModel(std::string m) { m_model = std::move(m); }
    // The name the owner gave the device.
    const std::string& name() const { return m_name; }
    void setName(std::string n) { m_name = std::move(n); }
    // The device's identifier for the application's vendor: made once per device object and kept while it lives,
    // as the platform keeps it while an application of the vendor stays installed.
    const ns::UUID& identifierForVendor() const { return m_identifierForVendor; }
    void setIdentifierForVendor(const ns::UUID& identifier) { m_identifierForVendor = identifier; }
    DeviceOrientation orientation() const { return m_orientation; }
    // Posts UIDeviceOrientationDidChangeNotification (object: the device) when the orientation changes.
    void setOrientation(DeviceOrientation orientation);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_systemName{"OS"};
    std::string m_model;
    std::string m_name{"Store Tablet"};
    ns::UUID m_identifierForVendor{ns::UUID::create()};
    DeviceOrientation m_orientation{DeviceOrientation::LandscapeLeft};
};

}  // namespace ui
