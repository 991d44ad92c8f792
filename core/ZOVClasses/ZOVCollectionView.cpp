#include "ZOVClasses/ZOVCollectionView.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/ColorSkinIndexes.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Log.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/Layer.h"
#include "ui/ViewController.h"

namespace {

constexpr std::int64_t kVertical = 0, kHorizontal = 1;

ns::Value dictionary(std::initializer_list<std::pair<const char*, double>> entries) {
    ns::Dictionary out;
    for (const auto& [key, value] : entries) out[ns::Value(key)] = ns::Value(value);
    return ns::Value(std::move(out));
}

}  // namespace

ZOVCollectionView::~ZOVCollectionView() {
    if (GeneralAppSettingsPlist::DeallocDebug())
        ns::NSLog("DEALLOC CV --> " + objectClass().name() + " (" + m_viewControllerName + ")");
}

void ZOVCollectionView::initialize() {
    ui::CollectionView::initialize();
    postInit();
}

std::shared_ptr<ZOVThemeViewMethods> ZOVCollectionView::themeView() const {
    if (!m_themeView)
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    return m_themeView;
}

// ---- No-records message ----

std::shared_ptr<ZOVLabel> ZOVCollectionView::noResultsLabel() { return m_noResults.label(*this); }

void ZOVCollectionView::showNoResultsLabel(bool show) { m_noResults.show(*this, show); }

void ZOVCollectionView::showNoResultsLabelWithMessage(const std::optional<std::string>& key) {
    m_noResults.showWithMessage(*this, key);
}

// ---- Arrow indicators ----

void ZOVCollectionView::enableScrollingArrowIndicators() {
    auto layout = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionViewLayout());
    if (!collectionViewLayout()) return;
    const std::int64_t direction =
        layout && layout->scrollDirection() == ui::CollectionViewScrollDirection::Horizontal ? kHorizontal : kVertical;
    enableArrowIndicatorsForScrollDirection(direction, ui::Size(32, 32), true);
    auto prior = m_priorArrow.lock(), next = m_nextArrow.lock();
    if (!prior || !next) return;
    const char* priorImage = direction == kHorizontal ? "leftArrowButton" : "upArrowButton";
    const char* nextImage = direction == kHorizontal ? "rightArrowButton" : "downArrowButton";
    const ThemeName tint = UIColorSkin::getColorThemeNameForIndex(colorindex::kTintDefault);
    UIButtonTheme::applyThemeForegroundImageName(prior, priorImage, kImageGroupGlobal, ui::ControlStateNormal, tint,
                                                 kColorCategoryBack);
    UIButtonTheme::applyThemeForegroundImageName(next, nextImage, kImageGroupGlobal, ui::ControlStateNormal, tint,
                                                 kColorCategoryBack);
}

void ZOVCollectionView::enableArrowIndicatorsForScrollDirection(std::int64_t direction, ui::Size imageSize,
                                                                bool inBounds) {
    auto parent = superview();
    if (!parent) return;
    if (auto old = m_priorArrow.lock()) old->removeFromSuperview();
    if (auto old = m_nextArrow.lock()) old->removeFromSuperview();
    m_priorArrow.reset();
    m_nextArrow.reset();
    if (direction != kVertical && direction != kHorizontal) return;

    auto self = std::static_pointer_cast<ZOVCollectionView>(shared_from_this());
    std::weak_ptr<ZOVCollectionView> weakSelf = self;
    auto make = [&](const char* edgeKey, const char* crossKey) {
        auto button = ui::View::create<ZOVButton>(ui::Rect(ui::Point{}, imageSize));
        button->setTag(static_cast<int>(direction));
        button->addAction(
            [weakSelf](ui::Control& sender, ui::Event*) {
                if (auto collection = weakSelf.lock()) collection->didButtonTapped(static_cast<ZOVButton&>(sender));
            },
            ui::ControlEventTouchUpInside);
        button->applyTheme(0, nullptr);
        button->setAlpha(0);
        parent->addSubview(button);
        UIViewConstraints::addConstraints(
            self, dictionary({{"width", imageSize.width}, {"height", imageSize.height}, {edgeKey, 0}, {crossKey, 0}}),
            button);
        return button;
    };
    const char* cross = direction == kHorizontal ? "centerhorizontal" : "centervertical";
    if (direction == kHorizontal) {
        m_priorArrow = make(inBounds ? "alignleft" : "trailing", cross);
        m_nextArrow = make(inBounds ? "alignright" : "leading", cross);
    } else {
        m_priorArrow = make(inBounds ? "aligntop" : "bottom", cross);
        m_nextArrow = make(inBounds ? "alignbottom" : "top", cross);
    }
}

void ZOVCollectionView::updateArrowVisibility() {
    const ui::Point offset = contentOffset();
    const ui::Rect f = frame();
    const ui::Size content = contentSize();
    if (auto prior = m_priorArrow.lock()) {
        const bool show = offset.x > f.width() / 5 || offset.y > f.height() / 5;
        prior->setAlpha(show ? 1 : 0);
        if (show)
            if (auto parent = prior->superview()) parent->bringSubviewToFront(prior.get());
    }
    if (auto next = m_nextArrow.lock()) {
        const bool show = offset.x + f.width() * 1.25 < content.width || offset.y + f.height() * 1.25 < content.height;
        next->setAlpha(show ? 1 : 0);
        if (show)
            if (auto parent = next->superview()) parent->bringSubviewToFront(next.get());
    }
}

void ZOVCollectionView::didButtonTapped(ZOVButton& button) {
    ui::Point target = contentOffset();
    const ui::Rect f = frame();
    const ui::Size content = contentSize();
    const bool horizontal = button.tag() == kHorizontal;
    if (&button == m_priorArrow.lock().get()) {
        if (horizontal)
            target.x = std::max(target.x - f.width(), 0.0);
        else
            target.y = std::max(target.y - f.height(), 0.0);
    } else {
        if (horizontal)
            target.x = std::min(content.width, target.x + f.width());
        else
            target.y = std::min(content.height, target.y + f.height());
    }
    const bool inside = target.x >= 0 && target.y >= 0 && target.x < content.width && target.y < content.height;
    if (target != contentOffset() && inside) setContentOffset(target, true);
}

// ---- Layout and theme ----

void ZOVCollectionView::layoutSubviews() {
    ui::CollectionView::layoutSubviews();
    if (GeneralAppSettingsPlist::DeallocDebug()) m_viewControllerName = ZOVListSupport::owningViewControllerName(*this);
    updateArrowVisibility();
    if (m_enableAutoInvalidateLayout && frame() != m_invalidatedRect) {
        m_invalidatedRect = frame();
        if (m_invalidatedRect.width() > 0 && m_invalidatedRect.height() > 0) {
            ui::CollectionView::layoutSubviews();
            if (auto layout = collectionViewLayout()) layout->invalidateLayout();
        }
    }
}

void ZOVCollectionView::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::CollectionView::setBackgroundColor(std::move(color));
}

void ZOVCollectionView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) ui::CollectionView::setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

const ns::Class& ZOVCollectionView::staticClass() {
    static const ns::Class cls("ZOVCollectionView", &ui::CollectionView::staticClass(),
                               [] { return ui::View::create<ZOVCollectionView>(); });
    return cls;
}

const ns::Class& ZOVCollectionView::objectClass() const { return staticClass(); }
