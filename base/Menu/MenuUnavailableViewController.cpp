/*
 * Builds a page with one centred, wrapping label and takes its colours and font from the theme;
 * loading makes the label, remembers it, then skins and translates it.
 */
#include "Menu/MenuUnavailableViewController.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
constexpr double kMessageMargin = 24;
}  // namespace

void MenuUnavailableViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto label = ui::View::create<ZOVLabel>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(label);
    // Across the page's own width: while a menu pushes the page partly off the screen, the message keeps its lines.
    const auto& root = view();
    ui::LayoutConstraint::activateConstraints({
        label->centerYAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->centerYAnchor(), 0),
        label->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kMessageMargin),
        label->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -kMessageMargin),
    });
    // The member is weak and the view tree keeps the label alive. It is set before applySkin(),
    // which finds the label through messageLabel() and would otherwise theme only the page's
    // background.
    m_messageLabel = label;
    applySkin();
    // The key is read once, here: a setMessageKey() call after loading leaves the shown text as it
    // is.
    label->applyTranslationKey(m_messageKey);
}

void MenuUnavailableViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), "listNoDataLabelBackground");
    // Null until viewDidLoad() has stored the label; an earlier call themes the background alone.
    if (auto label = messageLabel()) {
        UIViewTheme::applyThemeFontName(label, "listNoDataLabel");
        UIViewTheme::applyThemeTextColorName(label, "listNoDataLabelText");
    }
}

const ns::Class& MenuUnavailableViewController::staticClass() {
    static const ns::Class cls("MenuUnavailableViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<MenuUnavailableViewController>(); });
    return cls;
}
const ns::Class& MenuUnavailableViewController::objectClass() const { return staticClass(); }
