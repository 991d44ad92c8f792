// AlertControllerMethods: the alert object of the core library: a one-button alert screen, presented over a
// screen, that remembers the translation keys it was shown with (titleCodeString, messageCodeString) so that a
// support mail can name the alert.
//
// This is the part of the alert that the core services call; the full alert kinds and their actions come with the
// base controllers. The captions are the translations of the keys in the selected language.
//
// Use: AlertControllerMethods::showAlertWithTitle("sentMail", message, GlobalMethods::getRootViewController());
// Threads: main thread only (it presents at once).
#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"

class AlertControllerMethods : public ui::ViewController {
public:
    AlertControllerMethods(std::string titleCode, std::string messageCode)
        : m_titleCodeString(std::move(titleCode)), m_messageCodeString(std::move(messageCode)) {}

    // The title key and the message key the alert was shown with.
    const std::string& titleCodeString() const { return m_titleCodeString; }
    const std::string& messageCodeString() const { return m_messageCodeString; }

    // Shows a one-button alert over the top screen; answers it, or null when there is no screen to show it on.
    static std::shared_ptr<AlertControllerMethods> showAlertWithTitle(const std::string& title,
                                                                      const std::string& message);
    // The same over the given screen (null: nothing is shown and null is answered).
    static std::shared_ptr<AlertControllerMethods> showAlertWithTitle(
        const std::string& title, const std::string& message, const std::shared_ptr<ui::ViewController>& screen);

protected:
    void loadView() override;

private:
    std::string m_titleCodeString;
    std::string m_messageCodeString;
};
