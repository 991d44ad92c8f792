#include "ZOVClasses/ZOVListSupport.h"

#include <utility>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/ViewController.h"

namespace {
constexpr double kUnhighlightDuration = 0.3;
constexpr std::int64_t kHighlightColorIndex = 13;  // "buttonHighlightedBackgroundColor"
constexpr ui::Float kDisabledAlpha = 0.5;
constexpr const char* kNoResultsKey = "messageNoRecords";
}  // namespace

std::shared_ptr<ZOVImageView> ZOVListSupport::makeOverlay(const std::shared_ptr<ui::View>& host,
                                                          const std::shared_ptr<ns::Object>& themeParent) {
    auto view = ui::View::create<ZOVImageView>(host->bounds());
    UIViewTheme::applyTheme(view, 0, themeParent);
    view->setAlpha(0);
    host->addSubview(view);
    UIViewConstraints::addConstraints(host, UIViewConstraints::defaultConstraints(), view);
    return view;
}

void ZOVListSupport::showHighlight(const std::shared_ptr<ZOVImageView>& overlay, bool highlighted) {
    if (!overlay) return;
    if (highlighted) {
        if (auto parent = overlay->superview()) parent->bringSubviewToFront(overlay.get());
        const auto name = UIColorSkin::getColorThemeNameForIndex(kHighlightColorIndex);
        if (overlay->themeView()->backgroundColorThemeName() != name)
            overlay->applyThemeBackgroundColor(kHighlightColorIndex);
        overlay->setAlpha(1);
    } else {
        std::weak_ptr<ZOVImageView> weak = overlay;
        ui::View::animate(kUnhighlightDuration, [weak] {
            if (auto o = weak.lock()) o->setAlpha(0);
        });
    }
}

void ZOVListSupport::showDisabled(const std::shared_ptr<ZOVImageView>& overlay, bool enable) {
    if (!overlay) return;
    auto parent = overlay->superview();
    if (!enable) {
        if (parent) parent->bringSubviewToFront(overlay.get());
        overlay->setAlpha(kDisabledAlpha);
    } else {
        overlay->setAlpha(0);
        if (parent) parent->sendSubviewToBack(overlay.get());
    }
}

std::string ZOVListSupport::owningViewControllerName(ui::View& list) {
    for (auto r = list.nextResponder(); r; r = r->nextResponder())
        if (auto* controller = dynamic_cast<ui::ViewController*>(r.get())) return controller->objectClass().name();
    return {};
}

// ---- The no-records message ----

std::shared_ptr<ZOVLabel> ZOVNoResultsMessage::label(ui::View& list) {
    if (m_label) return m_label;
    auto self = std::static_pointer_cast<ui::View>(list.shared_from_this());
    auto label = ui::View::create<ZOVLabel>(list.frame());
    label->setAlpha(0);
    UIViewTheme::applyTheme(label, 0, self);
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(false);
    if (auto parent = list.superview()) {
        parent->insertSubviewAbove(label, &list);
        UIViewConstraints::addConstraints(
            self, ns::Value{{"alignleft", 0}, {"alignright", 0}, {"aligntop", 0}, {"alignbottom", 0}}, label);
    }
    label->setTextAlignment(ui::TextAlignment::Center);
    // Touches on the message do not reach the empty list below.
    label->setUserInteractionEnabled(true);
    label->applyTranslationKey(kNoResultsKey);
    UIViewTheme::applyThemeFontName(label, "listNoDataLabel");
    UIViewTheme::applyThemeBackgroundColorName(label, "listNoDataLabelBackground");
    UIViewTheme::applyThemeTextColorName(label, "listNoDataLabelText");
    m_label = label;
    return label;
}

void ZOVNoResultsMessage::show(ui::View& list, bool show) {
    const ui::Float target = show ? 1 : 0;
    auto shown = show ? label(list) : m_label;
    if (!shown || shown->alpha() == target) return;
    std::weak_ptr<ZOVLabel> weakLabel = shown;
    ui::View::animate(kFadeDuration, [weakLabel, target] {
        if (auto l = weakLabel.lock()) l->setAlpha(target);
    });
    auto parent = list.superview();
    if (!parent || shown->superview() != parent) return;
    if (show)
        parent->insertSubviewAbove(shown, &list);
    else
        parent->sendSubviewToBack(shown.get());
}

void ZOVNoResultsMessage::showWithMessage(ui::View& list, const std::optional<std::string>& key) {
    if (key && !key->empty()) {
        auto shown = label(list);
        if (shown->translationKey() != key) shown->applyTranslationKey(*key);
    }
    show(list, true);
}

// ---- Notifications ----

ZOVNotificationRegistrations::~ZOVNotificationRegistrations() {
    for (const auto& [name, token] : m_tokens) ns::NotificationCenter::defaultCenter().removeObserver(token);
}

void ZOVNotificationRegistrations::add(const std::string& name, std::function<void(const ns::Notification&)> block) {
    if (m_tokens.count(name)) return;
    m_tokens[name] = ns::NotificationCenter::defaultCenter().addObserver(name, ns::Value(), std::move(block));
}

void ZOVNotificationRegistrations::remove(const std::string& name) {
    auto it = m_tokens.find(name);
    if (it == m_tokens.end()) return;
    ns::NotificationCenter::defaultCenter().removeObserver(it->second);
    m_tokens.erase(it);
}

void ZOVCellChangeFollower::start(std::function<bool()> shown, std::function<void(bool skin)> apply,
                                  std::function<void()> relayout) {
    m_shown = std::move(shown);
    m_apply = std::move(apply);
    m_relayout = std::move(relayout);
    // The registrations end with this object, so the blocks may hold it.
    m_registrations.add(UpdateSkinNotif, [this](const ns::Notification&) { follow(true); });
    m_registrations.add(UpdateLanguageNotif, [this](const ns::Notification&) { follow(false); });
}

void ZOVCellChangeFollower::follow(bool skin) {
    if (m_shown && m_shown()) {
        if (m_apply) m_apply(skin);
        return;
    }
    (skin ? m_pendingSkin : m_pendingLanguage) = true;
    if (m_relayout) m_relayout();
}

void ZOVCellChangeFollower::runPending() {
    const bool skin = std::exchange(m_pendingSkin, false);
    const bool language = std::exchange(m_pendingLanguage, false);
    if (language && m_apply) m_apply(false);
    if (skin && m_apply) m_apply(true);
}
