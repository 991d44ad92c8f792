#include "ZOVClasses/ZOVCollectionViewCell.h"

#include <utility>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ui/Layer.h"
#include "ui/Nib.h"

namespace {
constexpr std::int64_t kDefaultColorIndex = 0;
constexpr const char* kDisabledOverlayColor = "defaultListCellBackgroundColor";
}  // namespace

ZOVCollectionViewCell::~ZOVCollectionViewCell() = default;

void ZOVCollectionViewCell::initialize() {
    ui::CollectionViewCell::initialize();
    followSkinAndLanguage();
    postInit();
    // A cell built in code takes its language and skin now, as a nib's cell does when it wakes; a nib's cell
    // waits for awakeFromNib, when its subviews are there.
    if (!ui::Nib::isInstantiating()) {
        applyLanguage();
        applySkin();
    }
}

std::shared_ptr<ZOVThemeViewMethods> ZOVCollectionViewCell::themeView() const {
    if (!m_themeView)
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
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
    runPendingChanges();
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
        m_highlightedImageView = ZOVListSupport::makeOverlay(contentView(), self);
        m_highlightedImageView->applyTheme(5, self);
    }
    return m_highlightedImageView;
}

void ZOVCollectionViewCell::setHighlighted(bool highlighted) {
    ui::CollectionViewCell::setHighlighted(highlighted);
    ZOVListSupport::showHighlight(highlightedImageView(), highlighted);
}

std::shared_ptr<ZOVImageView> ZOVCollectionViewCell::disableImageView() {
    if (auto existing = m_disableImageView.lock()) return existing;
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    auto overlay = ZOVListSupport::makeOverlay(self, self);
    overlay->setUserInteractionEnabled(true);
    ThemeName color = themeView()->backgroundColorThemeName();
    if (!color || color->empty() || color == UIColorSkin::getColorThemeNameForIndex(kDefaultColorIndex))
        color = kDisabledOverlayColor;
    UIViewTheme::applyThemeBackgroundColorName(overlay, color);
    m_disableImageView = overlay;
    return overlay;
}

void ZOVCollectionViewCell::enableCell(bool enable) {
    ZOVListSupport::showDisabled(enable ? m_disableImageView.lock() : disableImageView(), enable);
    setUserInteractionEnabled(enable);
}

// ---- Notifications ----

// A cell follows changes of skin and language, shown or waiting for reuse (ZOVCellChangeFollower).
void ZOVCollectionViewCell::followSkinAndLanguage() {
    m_changeFollower.start(
        std::weak_ptr<ZOVCollectionViewCell>(std::static_pointer_cast<ZOVCollectionViewCell>(shared_from_this())));
}

void ZOVCollectionViewCell::skinDidChange() {
    applySkin();
    setNeedsLayout();
    setNeedsDisplay();
}

void ZOVCollectionViewCell::languageDidChange() {
    applyLanguage();
    setNeedsLayout();
}

void ZOVCollectionViewCell::runPendingChanges() { m_changeFollower.runPending(); }

void ZOVCollectionViewCell::registerNotification(const std::string& name) {
    std::weak_ptr<ZOVCollectionViewCell> weakSelf = std::static_pointer_cast<ZOVCollectionViewCell>(shared_from_this());
    m_notifications.add(name, [weakSelf](const ns::Notification& notification) {
        if (auto self = weakSelf.lock()) self->notificationCenter(notification);
    });
}

void ZOVCollectionViewCell::unRegisterNotification(const std::string& name) { m_notifications.remove(name); }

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
