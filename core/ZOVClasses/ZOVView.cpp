/*
 * Implements the themed base view, two container classes on top of it, and a helper that takes the
 * first object out of a registered nib. The view makes its theme object on first use, and skin
 * updates come back through a callback that sets the colours. Hit-testing can first offer a touch
 * to descendants reaching outside their parents, then falls back to the platform search, and may
 * finally redirect the result to the superview. The parent links of the static class objects are
 * what its subclass test relies on.
 */
#include "ZOVClasses/ZOVView.h"

#include <algorithm>
#include <functional>

#include "ns/Bundle.h"
#include "ns/Object.h"
#include "ui/Nib.h"

std::shared_ptr<ns::Object> ZOVNibFactory::firstObjectOfNib(const std::optional<std::string>& name,
                                                            const std::shared_ptr<ns::Bundle>& bundle) {
    // A missing name, a null bundle, an unregistered nib and a nib without objects all give null,
    // so callers have to check the result.
    if (!name || name->empty() || !bundle) return nullptr;
    // Nibs are registered in code under their name; the bundle only has to exist, as the nib's home.
    std::shared_ptr<ui::Nib> nib = ui::Nib::nibWithName(*name);
    if (!nib) return nullptr;
    std::vector<std::shared_ptr<ns::Object>> objects = nib->instantiateWithOwner(nullptr);
    return objects.empty() ? nullptr : objects.front();
}

std::shared_ptr<ns::Bundle> ZOVNibFactory::mainBundle() { return ns::Bundle::main(); }

std::shared_ptr<ZOVThemeViewMethods> ZOVView::themeView() const {
    // shared_from_this needs a view already owned by a shared_ptr, so this cannot be called from a
    // constructor.
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVView::postNewFromXib() {
    applyLanguage();
    applySkin();
}

void ZOVView::applySkin() {
    UIViewTheme::applyDefaultThemeToViewAndSubViews(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVView::setBackgroundColor(ui::ColorPtr color) {
    // Reads the member instead of calling themeView(), so that setting a plain colour does not
    // create a theme object.
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::View::setBackgroundColor(std::move(color));
}

void ZOVView::setEnableOutOfBoundsTouch(bool enable) {
    m_enableOutOfBoundsTouch = enable;
    // hitTest passes over marked views that clip to their bounds, so clipping must be off for the
    // flag to work. Disabling the flag later does not turn clipping back on.
    if (enable) setClipsToBounds(false);
}

void ZOVView::enableTouchesOnlyOnSubViews(const std::vector<ui::ViewPtr>& views) {
    // The new list replaces the old one. An empty list lifts the restriction, because hitTest
    // applies only a non-empty one.
    m_enabledTouchesSubViews.clear();
    for (const auto& v : views)
        if (v) m_enabledTouchesSubViews.push_back(v);
}

ui::ViewPtr ZOVView::hitTest(ui::Point point, ui::Event* event) {
    ui::ViewPtr candidate;
    if (m_enableTouchOnOutOfBoundsSubviews) {
        // Descendants of this view's own class (or subclasses), in depth-first order.
        std::vector<std::shared_ptr<ZOVView>> marked;
        // objectClass is virtual, so the search narrows in subclasses: a ZOVContainerView collects
        // container views but not plain ZOVViews.
        const ns::Class& mine = objectClass();
        std::function<void(const ui::View&)> collect = [&](const ui::View& v) {
            for (const auto& sub : v.subviews()) {
                if (sub->objectClass().isSubclassOfClass(mine)) {
                    if (auto z = std::dynamic_pointer_cast<ZOVView>(sub)) marked.push_back(z);
                }
                // Descends through views of other classes too, so a match nested inside an
                // unrelated view is still found.
                collect(*sub);
            }
        };
        collect(*this);
        for (const auto& d : marked) {
            if (d->clipsToBounds() || !d->enableOutOfBoundsTouch()) continue;
            if (d->bounds().origin == d->frame().origin) continue;
            // The descendant may lie several levels down, so the point is converted straight into
            // its coordinates. For a direct child at (50, 20) with zero bounds origin, (60, 25)
            // becomes (10, 5).
            const ui::Point p = d->convertPointFromView(point, this);
            if (!d->bounds().contains(p)) continue;
            candidate = d->hitTest(p, event);
            break;
        }
    }
    // A marked descendant that answered none ends the search: the ordinary hit-test decides.
    if (!candidate) candidate = ui::View::hitTest(point, event);
    if (!candidate) return nullptr;
    // Only exact members of the list pass. A button inside a listed view is not listed itself, so
    // its touch goes to the superview, as does a hit on this view. Without a superview the
    // candidate is kept.
    if (!m_enabledTouchesSubViews.empty() && superview() &&
        std::find(m_enabledTouchesSubViews.begin(), m_enabledTouchesSubViews.end(), candidate) ==
            m_enabledTouchesSubViews.end()) {
        return superview();
    }
    return candidate;
}

void ZOVView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    // A border colour set directly on the layer survives a skin change when the engine has none to
    // apply.
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVView::layoutSubviews() {
    ui::View::layoutSubviews();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVView::staticClass() {
    // Built once, on the first call. Asking for the parent's class inside the initializer makes
    // sure the parent exists first, whatever the order of static initialization.
    static const ns::Class cls("ZOVView", &ui::View::staticClass(), [] { return ui::View::create<ZOVView>(); });
    return cls;
}
const ns::Class& ZOVView::objectClass() const { return staticClass(); }

void ZOVContainerView::awakeFromNib() {
    ZOVView::awakeFromNib();
    // Comes after the base call so that clear is the last colour set here. Containers created in
    // code do not pass through this step.
    setBackgroundColor(ui::Color::clearColor());
}

const ns::Class& ZOVContainerView::staticClass() {
    static const ns::Class cls("ZOVContainerView", &ZOVView::staticClass(),
                               [] { return ui::View::create<ZOVContainerView>(); });
    return cls;
}
const ns::Class& ZOVContainerView::objectClass() const { return staticClass(); }

const ns::Class& ZOVContainerControllerView::staticClass() {
    static const ns::Class cls("ZOVContainerControllerView", &ZOVContainerView::staticClass(),
                               [] { return ui::View::create<ZOVContainerControllerView>(); });
    return cls;
}
const ns::Class& ZOVContainerControllerView::objectClass() const { return staticClass(); }
