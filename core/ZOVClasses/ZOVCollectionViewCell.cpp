#include "ZOVClasses/ZOVCollectionViewCell.h"

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ui/Layer.h"

namespace {
constexpr double kFadeDuration = 0.3;
constexpr std::int64_t kDefaultColorIndex = 0;
constexpr std::int64_t kHighlightColorIndex = 13;  // "buttonHighlightedBackgroundColor"
constexpr const char* kDisabledOverlayColor = "defaultListCellBackgroundColor";

// A themed overlay filling `host`, transparent until shown.
std::shared_ptr<ZOVImageView> makeOverlay(const std::shared_ptr<ui::View>& host, const std::shared_ptr<ns::Object>& parent) {
    auto overlay = ui::View::create<ZOVImageView>(host->bounds());
    overlay->applyTheme(0, parent);
    overlay->setAlpha(0);
    UIViewConstraints::addSubview(host, overlay, UIViewConstraints::defaultConstraints());
    return overlay;
}
}  // namespace

ZOVCollectionViewCell::~ZOVCollectionViewCell() {
    for (const auto& [name, token] : m_observations) ns::NotificationCenter::defaultCenter().removeObserver(token);
}

void ZOVCollectionViewCell::initialize() {
    ui::CollectionViewCell::initialize();
    postInit();
}

std::shared_ptr<ZOVThemeViewMethods> ZOVCollectionViewCell::themeView() const {
    if (!m_themeView) m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    return m_themeView;
}

void ZOVCollectionViewCell::postNewFromXib() {
    applyLanguage();
    applySkin();
}

void ZOVCollectionViewCell::awakeFromNib() {
    ui::CollectionViewCell::awakeFromNib();
    postAwakeFromNib();
    applySkin();
    applyLanguage();
}

void ZOVCollectionViewCell::applySkin() {
    UIViewTheme::applyDefaultThemeToViewAndSubViews(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVCollectionViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

// ---- Overlays ----

void ZOVCollectionViewCell::setEnableHighlightImageView(bool enable) {
    m_enableHighlightImageView = enable;
    if (!enable) m_highlightedImageView.reset();
}

std::shared_ptr<ZOVImageView> ZOVCollectionViewCell::highlightedImageView() {
    if (!m_highlightedImageView && m_enableHighlightImageView) {
        auto self = std::static_pointer_cast<ns::Object>(shared_from_this());
        m_highlightedImageView = makeOverlay(contentView(), self);
        m_highlightedImageView->applyTheme(5, self);
    }
    return m_highlightedImageView;
}

void ZOVCollectionViewCell::setHighlighted(bool highlighted) {
    ui::CollectionViewCell::setHighlighted(highlighted);
    auto overlay = highlightedImageView();
    if (!overlay) return;
    if (highlighted) {
        if (auto parent = overlay->superview()) parent->bringSubviewToFront(overlay.get());
        const ThemeName highlight = UIColorSkin::getColorThemeNameForIndex(kHighlightColorIndex);
        if (overlay->themeView()->backgroundColorThemeName() != highlight)
            UIViewTheme::applyThemeBackgroundColor(overlay, kHighlightColorIndex);
        overlay->setAlpha(1);
    } else {
        ui::View::animate(kFadeDuration, [overlay] { overlay->setAlpha(0); });
    }
}

std::shared_ptr<ZOVImageView> ZOVCollectionViewCell::disableImageView() {
    if (auto existing = m_disableImageView.lock()) return existing;
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    auto overlay = makeOverlay(self, self);
    overlay->setUserInteractionEnabled(true);
    ThemeName color = themeView()->backgroundColorThemeName();
    if (!color || color->empty() || color == UIColorSkin::getColorThemeNameForIndex(kDefaultColorIndex))
        color = kDisabledOverlayColor;
    UIViewTheme::applyThemeBackgroundColorName(overlay, color);
    m_disableImageView = overlay;
    return overlay;
}

void ZOVCollectionViewCell::enableCell(bool enable) {
    if (!enable) {
        auto overlay = disableImageView();
        if (auto parent = overlay->superview()) parent->bringSubviewToFront(overlay.get());
        overlay->setAlpha(0.5);
    } else if (auto overlay = m_disableImageView.lock()) {
        overlay->setAlpha(0);
        if (auto parent = overlay->superview()) parent->sendSubviewToBack(overlay.get());
    }
    setUserInteractionEnabled(enable);
}

// ---- Notifications ----

void ZOVCollectionViewCell::registerNotification(const std::string& name) {
    if (m_observations.count(name)) return;
    std::weak_ptr<ZOVCollectionViewCell> weakSelf = std::static_pointer_cast<ZOVCollectionViewCell>(shared_from_this());
    m_observations[name] = ns::NotificationCenter::defaultCenter().addObserver(
        name, ns::Value(), [weakSelf](const ns::Notification& notification) {
            if (auto self = weakSelf.lock()) self->notificationCenter(notification);
        });
}

void ZOVCollectionViewCell::unRegisterNotification(const std::string& name) {
    auto it = m_observations.find(name);
    if (it == m_observations.end()) return;
    ns::NotificationCenter::defaultCenter().removeObserver(it->second);
    m_observations.erase(it);
}

// ---- Theme ----

void ZOVCollectionViewCell::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::CollectionViewCell::setBackgroundColor(std::move(color));
}

void ZOVCollectionViewCell::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) ui::CollectionViewCell::setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

const ns::Class& ZOVCollectionViewCell::staticClass() {
    static const ns::Class cls("ZOVCollectionViewCell", &ui::CollectionViewCell::staticClass(),
                               [] { return ui::View::create<ZOVCollectionViewCell>(); });
    return cls;
}

const ns::Class& ZOVCollectionViewCell::objectClass() const { return staticClass(); }
