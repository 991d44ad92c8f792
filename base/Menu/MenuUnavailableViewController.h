// MenuUnavailableViewController: the page the main container shows for a menu entry whose screen class does not
// exist in this build (a part of the application not delivered yet). It says so in one centred message, under the
// entry's caption that the container puts in the bar, so that choosing such an entry never opens a blank page.
//
//     auto page = MenuUnavailableViewController::create<MenuUnavailableViewController>();
//     container->showHostedViewController(page);
//
// Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVViewController.h"

class ZOVLabel;

class MenuUnavailableViewController : public ZOVViewController {
public:
    // The translation key of the message.
    static constexpr const char* kMessageKey = "labelMenuEntryNotAvailable";

    std::shared_ptr<ZOVLabel> messageLabel() const { return m_messageLabel.lock(); }
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::weak_ptr<ZOVLabel> m_messageLabel;
};
