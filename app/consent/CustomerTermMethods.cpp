#include "consent/CustomerTermMethods.h"

#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "orm/NEBOrmModel.h"
#include "records/Customer.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextView.h"

ns::AttributedString CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
    const std::shared_ptr<NEBOrmModel>&, const std::shared_ptr<Customer>&, const ui::FontPtr&, const ui::ColorPtr&,
    bool, bool, const std::string&) {
    return {};
}

ns::AttributedString CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
    const std::shared_ptr<NEBOrmModel>&, const std::shared_ptr<Customer>&, const ui::FontPtr&, const ui::ColorPtr&,
    bool, bool) {
    return {};
}

ns::AttributedString CustomerTermMethods::getAttributedStringForStringAndStatus(const std::string&, const ns::Value&,
                                                                                const ui::FontPtr&, const ui::ColorPtr&,
                                                                                bool, const std::string&,
                                                                                const std::string&,
                                                                                const std::string&) {
    return {};
}

ns::AttributedString CustomerTermMethods::getAttributedStringForStringAndStatus(const std::string&, const ns::Value&,
                                                                                const ui::FontPtr&, const ui::ColorPtr&,
                                                                                bool, const std::string&) {
    return {};
}

ns::AttributedString CustomerTermMethods::getAttributedStringForStringWithTextFont(
    const std::string&, const ui::FontPtr&, const ui::ColorPtr&, bool, const std::string&, const std::string&) {
    return {};
}

void CustomerTermMethods::createAttributedTextForTextview(const std::shared_ptr<ZOVTextView>&, const ns::Value&, bool) {
}
void CustomerTermMethods::createAttributedUrlStringForTextView(const std::shared_ptr<ZOVTextView>&, const ns::Value&,
                                                               bool) {}
void CustomerTermMethods::createAttributedTextFromHTMLForTextview(const std::shared_ptr<ZOVTextView>&,
                                                                  const ns::Value&) {}
std::string CustomerTermMethods::bodyFontStyleSheet(const std::string&) { return {}; }
void CustomerTermMethods::addGestureRegognizerForLinkToTextview(const std::shared_ptr<ui::TextView>&) {}
bool CustomerTermMethods::openHyperLinkTappedInTextView(ui::GestureRecognizer&,
                                                        const std::function<void(const std::string&)>&) {
    return false;
}
void CustomerTermMethods::highlightTappedTextView(const std::shared_ptr<ui::TextView>&, ns::Range) {}
void CustomerTermMethods::removeBackgroundFromTextViewWithObjectsArray(const std::shared_ptr<ui::TextView>&,
                                                                       ns::Range) {}
std::shared_ptr<ZOVViewController> CustomerTermMethods::openWebViewControllerForURLString(
    const std::string&, const std::shared_ptr<ui::ViewController>&) {
    return nullptr;
}
