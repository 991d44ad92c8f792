#include "ZOVClasses/ZOVCollectionReusableView.h"

#include "ZOVClasses/ZOVCollectionViewLayoutAttributes.h"
#include "ui/Layer.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVCollectionReusableView::themeView() const {
    if (!m_themeView)
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    return m_themeView;
}

void ZOVCollectionReusableView::initialize() {
    ui::CollectionReusableView::initialize();
    m_changeFollower.start(std::weak_ptr<ZOVCollectionReusableView>(
        std::static_pointer_cast<ZOVCollectionReusableView>(shared_from_this())));
}

void ZOVCollectionReusableView::skinDidChange() {
    applySkin();
    setNeedsLayout();
    setNeedsDisplay();
}

void ZOVCollectionReusableView::languageDidChange() {
    applyLanguage();
    setNeedsLayout();
}

void ZOVCollectionReusableView::postNewFromXib() {
    applyLanguage();
    applySkin();
}

void ZOVCollectionReusableView::awakeFromNib() {
    ui::CollectionReusableView::awakeFromNib();
    postAwakeFromNib();
    applySkin();
    applyLanguage();
}

void ZOVCollectionReusableView::applySkin() {
    UIViewTheme::applyDefaultThemeToViewAndSubViews(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVCollectionReusableView::applyLayoutAttributes(const ui::CollectionViewLayoutAttributesPtr& attributes) {
    ui::CollectionReusableView::applyLayoutAttributes(attributes);
    auto zov = std::dynamic_pointer_cast<ZOVCollectionViewLayoutAttributes>(attributes);
    if (!zov) return;
    const auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    if (auto theme = zov->themeView()) {
        if (theme->backgroundColor()) {
            if (const auto name = theme->backgroundColorThemeName(); name && !name->empty())
                UIViewTheme::applyThemeBackgroundColorName(self, name);
        } else if (const auto image = theme->backgroundColorImageThemeName(); image && !image->empty()) {
            if (const auto group = theme->backgroundColorImageBundlePath())
                UIViewTheme::applyThemeBackgroundImageName(self, image, *group);
        }
    }
    if (auto delegate = zov->delegate())
        delegate->zovCollectionViewLayoutAttributesDidAppliedToReusableView(*zov, *this);
}

void ZOVCollectionReusableView::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::CollectionReusableView::setBackgroundColor(std::move(color));
}

void ZOVCollectionReusableView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) ui::CollectionReusableView::setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVCollectionReusableView::layoutSubviews() {
    // A change that came while the view waited for reuse, before it is laid out to be shown again.
    m_changeFollower.runPending();
    ui::CollectionReusableView::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVCollectionReusableView::staticClass() {
    static const ns::Class cls("ZOVCollectionReusableView", &ui::CollectionReusableView::staticClass(),
                               [] { return ui::View::create<ZOVCollectionReusableView>(); });
    return cls;
}

const ns::Class& ZOVCollectionReusableView::objectClass() const { return staticClass(); }
