#include "ZOVClasses/AlertControllerMethods.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/View.h"

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertWithTitle(const std::string& title,
                                                                                   const std::string& message) {
    return showAlertWithTitle(title, message, GlobalMethods::getTopViewController());
}

std::shared_ptr<AlertControllerMethods> AlertControllerMethods::showAlertWithTitle(
    const std::string& title, const std::string& message, const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return nullptr;
    auto alert = std::make_shared<AlertControllerMethods>(title, message);
    alert->setTitle(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(title));
    // Over whatever the screen presents already, as an alert is shown over everything.
    std::shared_ptr<ui::ViewController> presenter = screen;
    while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
    presenter->presentViewController(alert, true, nullptr);
    return alert;
}

void AlertControllerMethods::loadView() {
    auto root = ui::View::create<ui::View>(ui::Rect(0, 0, 320, 160));
    root->setBackgroundColor(ui::Color::white(1.0));
    auto titleLabel = ui::View::create<ui::Label>(ui::Rect(16, 16, 288, 40));
    titleLabel->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(m_titleCodeString));
    auto messageLabel = ui::View::create<ui::Label>(ui::Rect(16, 64, 288, 80));
    messageLabel->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(m_messageCodeString));
    root->addSubview(titleLabel);
    root->addSubview(messageLabel);
    setView(root);
}
