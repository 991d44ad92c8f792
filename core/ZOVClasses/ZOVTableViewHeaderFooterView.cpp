/*
 * Keeps a table section header or footer in step with the application's skin and language. Waking
 * from the nib runs the subclass hook, then the skin, then the language; later changes come from
 * the follower started in initialize and end in skinDidChange or languageDidChange. Colours bound
 * to skin names return through themeViewMethodsUpdateCurrentSkin, fed by a theme object that is
 * made on first request.
 */
#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

#include "ZOVClasses/ZOVLabel.h"

std::shared_ptr<ZOVThemeViewMethods> ZOVTableViewHeaderFooterView::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVTableViewHeaderFooterView::initialize() {
    ui::TableViewHeaderFooterView::initialize();
    // The follower is a member of the view, so it gets a weak pointer: a strong one could make the
    // view keep itself alive.
    m_changeFollower.start(std::weak_ptr<ZOVTableViewHeaderFooterView>(
        std::static_pointer_cast<ZOVTableViewHeaderFooterView>(shared_from_this())));
}

void ZOVTableViewHeaderFooterView::skinDidChange() {
    applySkin();
    setNeedsLayout();
    setNeedsDisplay();
}

void ZOVTableViewHeaderFooterView::languageDidChange() {
    applyLanguage();
    setNeedsLayout();
}

void ZOVTableViewHeaderFooterView::awakeFromNib() {
    ui::TableViewHeaderFooterView::awakeFromNib();
    postAwakeFromNib();
    applySkin();
    applyLanguage();
}

void ZOVTableViewHeaderFooterView::postNewFromXib() {
    // Language comes first here, the reverse of awakeFromNib, so overrides of the two hooks must
    // not depend on one order.
    applyLanguage();
    applySkin();
}

void ZOVTableViewHeaderFooterView::applySkin() {
    UIViewTheme::applyDefaultThemeToViewAndSubViews(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVTableViewHeaderFooterView::setBackgroundColor(ui::ColorPtr color) {
    // Tests the member instead of calling themeView(), so colouring an unthemed view does not
    // create a theme object.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::TableViewHeaderFooterView::setBackgroundColor(std::move(color));
}

void ZOVTableViewHeaderFooterView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVTableViewHeaderFooterView::layoutSubviews() {
    // A change that came while the view waited for reuse, before it is laid out to be shown again.
    m_changeFollower.runPending();
    ui::TableViewHeaderFooterView::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVTableViewHeaderFooterView::staticClass() {
    static const ns::Class cls("ZOVTableViewHeaderFooterView", &ui::TableViewHeaderFooterView::staticClass(),
                               [] { return ui::View::create<ZOVTableViewHeaderFooterView>(); });
    return cls;
}

const ns::Class& ZOVTableViewHeaderFooterView::objectClass() const { return staticClass(); }
