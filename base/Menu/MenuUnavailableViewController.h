// MenuUnavailableViewController: the page the main container shows for a menu entry whose screen class does not
// exist in this build (a part of the application not delivered yet), or whose screen is not made on this device
// (the store documents open on tablets only). It says so in one centred message, under the entry's caption that the
// container puts in the bar, so that choosing such an entry never opens a blank page.
//
//     auto page = MenuUnavailableViewController::create<MenuUnavailableViewController>();
//     container->showHostedViewController(page);
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"

class ZOVLabel;

class MenuUnavailableViewController : public ZOVViewController {
public:
    // The translation key of the message.
    static constexpr const char* kMessageKey = "labelMenuEntryNotAvailable";
    static constexpr const char* kNotOnThisDeviceMessageKey = "labelMenuEntryNotOnThisDevice";

    // The message's translation key (kMessageKey unless set before the view loads).
    void setMessageKey(std::string key) { m_messageKey = std::move(key); }

    std::shared_ptr<ZOVLabel> messageLabel() const { return m_messageLabel.lock(); }
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::weak_ptr<ZOVLabel> m_messageLabel;
    std::string m_messageKey { kMessageKey };
};
