#include "ZOVClasses/ZOVTableViewCell.h"

#include <utility>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ui/Nib.h"

namespace {
// The separator heights of the line and shadow styles.
constexpr double kLineHeight = 1;
constexpr double kSeparatorShadowHeight = 5;
constexpr std::int64_t kShadowImageGroup = 1;
}  // namespace

std::shared_ptr<ZOVThemeViewMethods> ZOVTableViewCell::themeView() const {
    if (!m_themeView) {
        m_themeView = ZOVThemeViewMethods::create(std::const_pointer_cast<ns::Object>(shared_from_this()));
    }
    return m_themeView;
}

void ZOVTableViewCell::initialize() {
    ui::TableViewCell::initialize();
    followSkinAndLanguage();
    postInit();
    // A cell built in code takes its language and skin now, as a nib's cell does when it wakes; a nib's cell
    // waits for awakeFromNib, when its subviews are there.
    if (!ui::Nib::isInstantiating()) {
        applyLanguage();
        applySkin();
    }
}

void ZOVTableViewCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    postAwakeFromNib();
    applySkin();
    applyLanguage();
}

void ZOVTableViewCell::postNewFromXib() {
    applyLanguage();
    applySkin();
}

void ZOVTableViewCell::applySkin() {
    UIViewTheme::applyDefaultThemeToViewAndSubViews(std::static_pointer_cast<ui::View>(shared_from_this()));
}

void ZOVTableViewCell::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    UIViewTheme::applyThemeBase(std::static_pointer_cast<ui::View>(shared_from_this()), type, parent);
    if (type == 0) {
        setSeparatorInset({});
        setLayoutMargins({});
    }
}

// A cell follows changes of skin and language, shown or waiting for reuse (ZOVCellChangeFollower).
void ZOVTableViewCell::followSkinAndLanguage() {
    m_changeFollower.start(
        std::weak_ptr<ZOVTableViewCell>(std::static_pointer_cast<ZOVTableViewCell>(shared_from_this())));
}

void ZOVTableViewCell::skinDidChange() {
    applySkin();
    setNeedsLayout();
    setNeedsDisplay();
}

void ZOVTableViewCell::languageDidChange() {
    applyLanguage();
    setNeedsLayout();
}

void ZOVTableViewCell::runPendingChanges() { m_changeFollower.runPending(); }

// ---- Table ----

void ZOVTableViewCell::checkZOVTableView() {
    m_didCheckZOVTableView = true;
    auto ancestor = superview();
    for (int level = 0; level < kTableSearchDepth && ancestor; ++level, ancestor = ancestor->superview()) {
        if (auto table = std::dynamic_pointer_cast<ZOVTableView>(ancestor)) {
            setZovTableView(table);
            return;
        }
    }
}

void ZOVTableViewCell::setZovTableView(const std::shared_ptr<ZOVTableView>& table) {
    m_zovTableView = table;
    if (!table || !table->getThemeView()) return;
    // Only a table with something to push keeps the cell.
    const auto colorName =
        table->getThemeView()->getColorThemeNameWithIdentifier(ZOVTableView::kSeparatorColorModule, 0);
    const bool ownColor = colorName != UIColorSkin::getColorThemeNameForIndex(ZOVTableView::kCellBorderColorIndex);
    if (table->customSeparatorStyle() != ZOVTableView::kSeparatorNotSet || ownColor) {
        table->addZOVTableViewCell(std::static_pointer_cast<ZOVTableViewCell>(shared_from_this()));
    }
}

// ---- Separator ----

void ZOVTableViewCell::setCustomSeparatorStyle(std::uint64_t style) {
    if (style == m_customSeparatorStyle) return;
    if (m_separatorImageView) m_separatorImageView->removeFromSuperview();
    m_separatorImageView.reset();
    m_customSeparatorStyle = style;
    if (style != ZOVTableView::kSeparatorNotSet) separatorImageView();
}

std::shared_ptr<ZOVImageView> ZOVTableViewCell::separatorImageView() {
    if (m_separatorImageView) return m_separatorImageView;
    const auto style = m_customSeparatorStyle;
    if (style == ZOVTableView::kSeparatorNotSet || style == ZOVTableView::kSeparatorNone) return nullptr;
    if (style == ZOVTableView::kSeparatorLine) m_customSeparatorHeight = kLineHeight;
    if (style == ZOVTableView::kSeparatorShadow) m_customSeparatorHeight = kSeparatorShadowHeight;
    const auto& content = contentView();
    auto view = ui::View::create<ZOVImageView>(ui::Rect(0, 0, content->bounds().size.width, m_customSeparatorHeight));
    UIViewTheme::applyTheme(view, 0, shared_from_this());
    content->addSubview(view);
    UIViewConstraints::addConstraints(
        content, ns::Value{{"Bottom", 0}, {"Trailing", 0}, {"Leading", 0}, {"Height", m_customSeparatorHeight}}, view);
    if (style == ZOVTableView::kSeparatorShadow) {
        view->applyThemeBackgroundImageName("topShadow", kShadowImageGroup, 0, false);
    } else if (style == ZOVTableView::kSeparatorLine) {
        view->applyThemeBackgroundColor(ZOVTableView::kCellBorderColorIndex);
    }
    m_separatorImageView = view;
    return view;
}

void ZOVTableViewCell::applyCustomSeparatorColorThemeName(const ThemeName& name) {
    if (m_customSeparatorStyle != ZOVTableView::kSeparatorLine) return;
    if (auto view = separatorImageView()) view->applyThemeBackgroundColorName(name);
}

// ---- Overlays ----

void ZOVTableViewCell::setEnableHighlightImageView(bool enable) {
    m_enableHighlightImageView = enable;
    if (!enable) m_highlightedImageView.reset();
}

std::shared_ptr<ZOVImageView> ZOVTableViewCell::highlightedImageView() {
    if (!m_highlightedImageView && m_enableHighlightImageView) {
        m_highlightedImageView = ZOVListSupport::makeOverlay(contentView(), shared_from_this());
        UIViewTheme::applyTheme(m_highlightedImageView, 5, shared_from_this());
    }
    return m_highlightedImageView;
}

std::shared_ptr<ZOVImageView> ZOVTableViewCell::disableImageView() {
    if (!m_disableImageView) {
        m_disableImageView = ZOVListSupport::makeOverlay(contentView(), shared_from_this());
        m_disableImageView->applyThemeBackgroundColorName("defaultListCellBackgroundColor");
        m_disableImageView->setUserInteractionEnabled(true);
    }
    return m_disableImageView;
}

std::shared_ptr<ZOVImageView> ZOVTableViewCell::createSelectedBackgoundImageView() {
    auto view = ui::View::create<ZOVImageView>(bounds());
    UIViewTheme::applyTheme(view, 0, shared_from_this());
    view->applyThemeBackgroundColorName("defaultListCellSelectedBackgroundColor");
    return view;
}

void ZOVTableViewCell::enableCell(bool enable) {
    ZOVListSupport::showDisabled(enable ? m_disableImageView : disableImageView(), enable);
    setUserInteractionEnabled(enable);
}

void ZOVTableViewCell::setHighlighted(bool highlighted, bool animated) {
    const bool was = isHighlighted();
    ui::TableViewCell::setHighlighted(highlighted, animated);
    ZOVListSupport::showHighlight(highlightedImageView(), highlighted);
    if (highlighted && !was && hasSelectedBackgroundView()) {
        if (m_separatorImageView) m_separatorImageView->applyThemeBackgroundColor(ZOVTableView::kCellBorderColorIndex);
        refreshViewForSelectedBackground();
    }
}

void ZOVTableViewCell::setSelected(bool selected, bool animated) {
    const bool was = isSelected();
    ui::TableViewCell::setSelected(selected, animated);
    if (selected && !was && hasSelectedBackgroundView()) {
        if (m_separatorImageView) m_separatorImageView->applyThemeBackgroundColor(ZOVTableView::kCellBorderColorIndex);
        refreshViewForSelectedBackground();
    }
}

// ---- Setters and skin ----

void ZOVTableViewCell::setBackgroundColor(ui::ColorPtr color) {
    if (m_themeView) m_themeView->checkAndResetBackgroundColorThemeName();
    ui::TableViewCell::setBackgroundColor(std::move(color));
}

void ZOVTableViewCell::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    if (engine.shouldApplyBackgroundColor()) setBackgroundColor(engine.backgroundColor());
    if (engine.shouldApplyBorderColor()) layer()->setBorderColor(engine.borderColor());
    if (engine.shouldApplyShadowColor()) layer()->setShadowColor(engine.shadowColor());
}

void ZOVTableViewCell::layoutSubviews() {
    runPendingChanges();
    ui::TableViewCell::layoutSubviews();
    if (!m_didCheckZOVTableView) checkZOVTableView();
    UIViewTheme::adjustLayerBordersForView(std::static_pointer_cast<ui::View>(shared_from_this()));
}

const ns::Class& ZOVTableViewCell::staticClass() {
    static const ns::Class cls("ZOVTableViewCell", &ui::TableViewCell::staticClass(),
                               [] { return ui::View::create<ZOVTableViewCell>(); });
    return cls;
}

const ns::Class& ZOVTableViewCell::objectClass() const { return staticClass(); }

void ZOVTableViewCell::registerNotification(const std::string& name) {
    std::weak_ptr<ZOVTableViewCell> weakSelf = std::static_pointer_cast<ZOVTableViewCell>(shared_from_this());
    m_notifications.add(name, [weakSelf](const ns::Notification& notification) {
        if (auto self = weakSelf.lock()) self->notificationCenter(notification);
    });
}

void ZOVTableViewCell::unRegisterNotification(const std::string& name) { m_notifications.remove(name); }
