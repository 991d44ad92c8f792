#include "ViewClasses/SegmentedButtonsView.h"

#include <algorithm>
#include <cmath>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/ScrollView.h"

namespace {

constexpr const char* kUnselectedTextColor = "segmentButtonUnSelectedTextColor";
constexpr const char* kSelectedTextColor = "segmentButtonSelectedTextColor";
constexpr const char* kSelectedLineColor = "segmentButtonSelectedBackgroundColor";
constexpr const char* kBackgroundLineColor = "segmentButtonUnSelectedBackgroundColor";
constexpr const char* kDividerColor = "segmentButtonDividerBackgroundColor";
constexpr const char* kPageMenuDotImage = "menuPageDot";

// The selected segment's caption: demi-bold, medium.
constexpr std::int64_t kSelectedFontStyle = 4;
constexpr std::int64_t kSelectedFontSize = 3;
// How far a caption too wide for its segment may shrink (a label without a factor does not shrink at all).
constexpr double kTitleMinimumScaleFactor = 0.6;
// Rounds the selection line's corners by half its height.
constexpr std::int64_t kSelectionLineLayerTheme = 34;

// The order in which a button takes the theme names of the states.
constexpr ui::ControlState kSkinStates[] = {ui::ControlStateNormal, ui::ControlStateSelected,
                                            ui::ControlStateHighlighted, ui::ControlStateDisabled};

}  // namespace

// ---- Creation ----

void SegmentedButtonsView::postInit() {
    ZOVView::postInit();
    segmentedInit();
}

void SegmentedButtonsView::segmentedInit() {
    applySkin();
    m_selectedSegment = kNotFound;
    m_lastTappedSegment = kNotFound;
    m_showSelectedLine = true;
    m_showHighlightedTouch = true;
    setDefaultSegment(0);
}

void SegmentedButtonsView::layoutSubviews() {
    ZOVView::layoutSubviews();
    if (!m_hasAppeared) m_hasAppeared = true;
}

// ---- Skin ----

void SegmentedButtonsView::applySkin() {
    ZOVView::applySkin();
    applyTheme(0, shared_from_this());
}

void SegmentedButtonsView::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    const auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeBase(self, 0, parent);
    if (type != 0 && type != kThemePageMenu) return;

    applyThemeTextColorName(kUnselectedTextColor, ui::ControlStateNormal);
    applyThemeTintColorName(kUnselectedTextColor, ui::ControlStateNormal);
    applyThemeTextColorName(kSelectedTextColor, ui::ControlStateSelected);
    applyThemeTintColorName(kSelectedTextColor, ui::ControlStateSelected);
    setSelectedLineImageViewHeight(kSelectedLineHeight);
    m_selectedLine = LineLook{kSelectedLineColor, std::nullopt, kImageGroupGlobal};
    setBackgroundLineImageViewHeight(kBackgroundLineHeight);
    m_backgroundLine = LineLook{kBackgroundLineColor, std::nullopt, kImageGroupGlobal};
    applyThemeFontStyle(kSelectedFontStyle, kSelectedFontSize, ui::ControlStateSelected);

    if (type == kThemePageMenu) {
        m_selectedLine = LineLook{std::nullopt, kPageMenuDotImage, kImageGroupMenu};
        setSelectedLineImageViewHeight(kPageMenuSelectedLineHeight);
        m_backgroundLine.colorName = m_buttonsTheme[ui::ControlStateSelected].textColorName;
    }
    applyLineLook(m_selectedLineImageView, m_selectedLine, true);
    applyLineLook(m_backgroundLineImageView, m_backgroundLine, false);
}

void SegmentedButtonsView::applyLineLook(const std::shared_ptr<ZOVImageView>& line, const LineLook& look,
                                         bool selectionLine) {
    if (!line) return;
    const bool hasImage = look.imageName && !look.imageName->empty();
    const bool hasColor = look.colorName && !look.colorName->empty();
    if (hasImage && hasColor) {
        line->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(look.imageName, look.imageGroup, 0,
                                                                           look.colorName, kColorCategoryBack);
        line->setBackgroundColor(ui::Color::clearColor());
    } else if (hasImage) {
        line->applyThemeBackgroundImageNameUsingRenderingMode(look.imageName, look.imageGroup, false);
        line->setBackgroundColor(ui::Color::clearColor());
    } else {
        line->setImage(nullptr);
        line->applyThemeBackgroundColorName(look.colorName);
    }
    if (selectionLine) UIViewTheme::applyLayerTheme(line, kSelectionLineLayerTheme);
}

// ---- Theme names of every button ----

void SegmentedButtonsView::applyThemeFontStyle(std::int64_t style, std::int64_t size, ui::ControlState state) {
    auto& theme = m_buttonsTheme[state];
    theme.fontStyle = style;
    theme.fontSize = size;
    for (const auto& button : m_buttons) {
        button->applyThemeFontStyle(style, size, state);
        if (button->myThemeView()->backgroundImage()) {
            button->setImageOnTop(true);
            button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
        }
    }
}

void SegmentedButtonsView::applyThemeTextColorName(const ThemeName& name, ui::ControlState state) {
    auto& theme = m_buttonsTheme[state];
    theme.textColorName = name;
    const bool alsoTint = !theme.tintColorName;
    if (alsoTint) {
        theme.tintColorName = name;
        theme.tintColorCategory = kColorCategoryFont;
    }
    for (const auto& button : m_buttons) {
        button->applyThemeTextColorName(name, state);
        if (alsoTint) button->applyThemeTintColorName(name, kColorCategoryFont, state);
    }
}

void SegmentedButtonsView::applyThemeTintColorName(const ThemeName& name, ui::ControlState state) {
    auto& theme = m_buttonsTheme[state];
    theme.tintColorName = name;
    theme.tintColorCategory = kColorCategoryBack;
    for (const auto& button : m_buttons) button->applyThemeTintColorName(name, kColorCategoryBack, state);
}

void SegmentedButtonsView::applyThemeBackgroundColorName(const ThemeName& name, ui::ControlState state) {
    m_buttonsTheme[state].backgroundColorName = name;
    for (const auto& button : m_buttons) button->applyThemeBackgroundColorName(name, state);
}

void SegmentedButtonsView::applyThemeLineColorName(const ThemeName& name, ui::ControlState state) {
    if (state == ui::ControlStateSelected) {
        m_selectedLine.colorName = name;
        applyLineLook(m_selectedLineImageView, m_selectedLine, true);
    } else if (state == ui::ControlStateNormal) {
        m_backgroundLine.colorName = name;
        applyLineLook(m_backgroundLineImageView, m_backgroundLine, false);
    }
}

void SegmentedButtonsView::applyThemeLineImageName(const ThemeName& name, std::int64_t group, ui::ControlState state) {
    if (state == ui::ControlStateSelected) {
        m_selectedLine.imageName = name;
        m_selectedLine.imageGroup = group;
        applyLineLook(m_selectedLineImageView, m_selectedLine, true);
    } else if (state == ui::ControlStateNormal) {
        m_backgroundLine.imageName = name;
        m_backgroundLine.imageGroup = group;
        applyLineLook(m_backgroundLineImageView, m_backgroundLine, false);
    }
}

void SegmentedButtonsView::appySkinForButton(const std::shared_ptr<ZOVButton>& button) {
    for (ui::ControlState state : kSkinStates) {
        auto it = m_buttonsTheme.find(state);
        if (it == m_buttonsTheme.end()) continue;
        const ButtonStateTheme& theme = it->second;
        if (theme.textColorName) button->applyThemeTextColorName(theme.textColorName, state);
        if (theme.tintColorName && theme.tintColorCategory)
            button->applyThemeTintColorName(theme.tintColorName, *theme.tintColorCategory, state);
        if (theme.backgroundColorName) button->applyThemeBackgroundColorName(theme.backgroundColorName, state);
        if (theme.fontStyle && theme.fontSize) button->applyThemeFontStyle(*theme.fontStyle, *theme.fontSize, state);
    }
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->titleLabel()->setMinimumScaleFactor(kTitleMinimumScaleFactor);
    button->setShowsTouchWhenHighlighted(m_showHighlightedTouch);
    if (m_enableSegmentsAutoResize) {
        button->enableContainerViewWithInsets({0, kAutoResizeInset, 0, kAutoResizeInset});
        button->getContainerView()->setContentHuggingPriority(static_cast<ui::LayoutPriority>(button->tag() + 250),
                                                              ui::LayoutConstraintAxis::Horizontal);
        if (m_maxSegmentWidth == 0) m_maxSegmentWidth = kAutoResizeMaxSegmentWidth;
    } else {
        // Equal segments touch: a caption as wide as its segment would run into the next one.
        button->setContentEdgeInsets({0, kEqualSegmentTitleInset, 0, kEqualSegmentTitleInset});
    }
}

// ---- Rebuild ----

void SegmentedButtonsView::removeButtonsAndLines() {
    for (const auto& button : m_buttons) {
        auto box = button->getContainerView();
        if (box.get() != button.get()) box->removeFromSuperview();
        button->removeFromSuperview();
    }
    for (const auto& divider : m_dividers) divider->removeFromSuperview();
    if (m_selectedLineImageView) m_selectedLineImageView->removeFromSuperview();
    if (m_backgroundLineImageView) m_backgroundLineImageView->removeFromSuperview();
    m_selectedLineImageView.reset();
    m_backgroundLineImageView.reset();
    m_selectedLineImageViewHeightConstraint.reset();
    m_backgroundLineImageViewHeightConstraint.reset();
    m_buttons.clear();
    m_segmentViewConstraints.clear();
    m_dividers.clear();
}

void SegmentedButtonsView::setSegments(std::uint64_t count) {
    m_segments = count;
    removeButtonsAndLines();
    if (count == 0) return;
    for (std::uint64_t i = 0; i < count; ++i) addButtonForIndex(i);
    setDefaultSegment(m_defaultSegment);
}

void SegmentedButtonsView::addLinesIfNeeded() {
    const auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    auto background = ui::View::create<ZOVImageView>();
    auto selected = ui::View::create<ZOVImageView>();
    m_backgroundLineImageView = background;
    m_selectedLineImageView = selected;
    for (const auto& line : {background, selected}) {
        line->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(line);
    }
    background->leadingAnchor().constraintEqualToAnchor(leadingAnchor())->setActive(true);
    background->trailingAnchor().constraintEqualToAnchor(trailingAnchor())->setActive(true);
    m_backgroundLineImageViewHeightConstraint =
        background->heightAnchor().constraintEqualToConstant(m_backgroundLineImageViewHeight);
    m_backgroundLineImageViewHeightConstraint->setActive(true);
    selected->bottomAnchor().constraintEqualToAnchor(bottomAnchor())->setActive(true);
    m_selectedLineImageViewHeightConstraint =
        selected->heightAnchor().constraintEqualToConstant(m_selectedLineImageViewHeight);
    m_selectedLineImageViewHeightConstraint->setActive(true);
    background->centerYAnchor().constraintEqualToAnchor(selected->centerYAnchor())->setActive(true);
    applyLineLook(background, m_backgroundLine, false);
    applyLineLook(selected, m_selectedLine, true);
}

void SegmentedButtonsView::addButtonForIndex(std::uint64_t index) {
    const double divider = m_showDividers ? kDividerWidth : 0;
    if (index == 0 && m_showSelectedLine) addLinesIfNeeded();

    auto button = ui::View::create<ZOVButton>(ui::Rect(), ui::ButtonType::Custom);
    button->setTag(static_cast<int>(index + 1));
    std::weak_ptr<SegmentedButtonsView> weakSelf = std::static_pointer_cast<SegmentedButtonsView>(shared_from_this());
    std::weak_ptr<ZOVButton> weakButton = button;
    button->addAction(
        [weakSelf, weakButton](ui::Control&, ui::Event*) {
            auto self = weakSelf.lock();
            auto tapped = weakButton.lock();
            if (self && tapped) self->didButtonTapped(tapped);
        },
        ui::ControlEventTouchUpInside);
    button->applyTheme(0, shared_from_this());
    appySkinForButton(button);
    m_buttons.push_back(button);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(button);
    // The lines stay above the buttons, whose themed backgrounds would hide them.
    for (const auto& line : {m_backgroundLineImageView, m_selectedLineImageView})
        if (line && line->superview().get() == this) bringSubviewToFront(line.get());

    const std::shared_ptr<ui::View> box = button->getContainerView();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    box->topAnchor().constraintEqualToAnchor(topAnchor())->setActive(true);
    box->bottomAnchor().constraintEqualToAnchor(bottomAnchor())->setActive(true);
    if (index == 0) box->leadingAnchor().constraintEqualToAnchor(leadingAnchor())->setActive(true);
    if (index + 1 == m_segments && !m_enableSegmentsAutoResize)
        box->trailingAnchor().constraintEqualToAnchor(trailingAnchor())->setActive(true);
    if (m_enableSegmentsAutoResize) {
        if (m_minSegmentWidth > 0)
            box->widthAnchor().constraintGreaterThanOrEqualToConstant(m_minSegmentWidth)->setActive(true);
        if (m_maxSegmentWidth > 0)
            box->widthAnchor().constraintLessThanOrEqualToConstant(m_maxSegmentWidth)->setActive(true);
    }
    if (index > 0) {
        const std::shared_ptr<ui::View> previous = m_buttons[index - 1]->getContainerView();
        box->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor(), divider)->setActive(true);
        if (!m_enableSegmentsAutoResize)
            box->widthAnchor().constraintEqualToAnchor(previous->widthAnchor())->setActive(true);
        if (m_showDividers) {
            auto line = ui::View::create<ZOVView>();
            line->applyTheme(0, nullptr);
            line->themeView()->applyBackgroundColorThemeName(kDividerColor);
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            addSubview(line);
            line->widthAnchor().constraintEqualToConstant(divider)->setActive(true);
            line->topAnchor().constraintEqualToAnchor(topAnchor())->setActive(true);
            line->bottomAnchor().constraintEqualToAnchor(bottomAnchor())->setActive(true);
            line->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor())->setActive(true);
            m_dividers.push_back(line);
        }
    }
    if (auto d = delegate()) d->segmentedButtonsViewDidButtonAdded(*this, button, index);
    if (m_showSelectedLine && m_selectedLineImageView) {
        LineConstraints pair{m_selectedLineImageView->leftAnchor().constraintEqualToAnchor(box->leftAnchor()),
                             m_selectedLineImageView->rightAnchor().constraintEqualToAnchor(box->rightAnchor())};
        m_segmentViewConstraints.push_back(pair);
    }
}

void SegmentedButtonsView::refreshWithSegments(std::uint64_t count) {
    if (m_buttons.size() > count) return;
    struct Caption {
        std::optional<std::string> key;
        std::optional<std::string> language;
        ThemeName imageName;
        std::optional<std::int64_t> imageGroup;
    };
    std::vector<Caption> old;
    for (const auto& button : m_buttons) {
        auto engine = button->getThemeViewForState(ui::ControlStateNormal);
        old.push_back({button->translationKey(), button->currentLanguage(),
                       engine ? engine->foregroundImageThemeName() : std::nullopt,
                       engine ? engine->foregroundImageBundlePath() : std::nullopt});
    }
    setSegments(count);
    for (std::size_t i = 0; i < old.size() && i < m_buttons.size(); ++i) {
        const Caption& c = old[i];
        if (!c.key && !c.imageName) continue;
        applyTranslationKey(c.key, c.language, c.imageName, c.imageGroup.value_or(kThemeNotFound), i);
    }
}

// ---- Selection ----

void SegmentedButtonsView::setDefaultSegment(std::uint64_t segment) {
    m_defaultSegment = segment;
    if (getButtonForIndex(segment)) tapButtonAtSegment(segment);
}

void SegmentedButtonsView::tapButtonAtSegment(std::uint64_t segment) {
    if (auto button = getButtonForIndex(segment)) didButtonTapped(button);
}

void SegmentedButtonsView::tapButtonAtSelectedSegment() {
    m_lastTappedSegment = kNotFound;
    tapButtonAtSegment(m_selectedSegment);
}

std::shared_ptr<ZOVButton> SegmentedButtonsView::selectButtonAtSegment(std::uint64_t segment) {
    auto button = getButtonForIndex(segment);
    if (button) setSelectedSegment(segment);
    return button;
}

void SegmentedButtonsView::didButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    const std::uint64_t k = getIndexForButton(button);
    if (k == kNotFound) return;
    const std::uint64_t previous = m_selectedSegment;
    const bool repeat = k == previous && k == m_lastTappedSegment && m_segments != 1;
    auto d = delegate();
    if (!repeat && d && !d->segmentedButtonsViewShouldButtonTapped(*this, button, k, previous)) return;
    setSelectedSegment(k);
    if (repeat || !d) return;
    d->segmentedButtonsViewDidButtonTapped(*this, button, k, previous);
    if (d->respondsToSegmentedButtonsViewDidButtonTapped()) m_lastTappedSegment = k;
}

void SegmentedButtonsView::setSelectedSegment(std::uint64_t segment) {
    m_selectedSegment = segment;
    if (!getButtonForIndex(segment)) return;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setSelected(i == segment);
    if (m_showSelectedLine) {
        // Deactivate first, so that the line is never pinned to two boxes at once.
        for (std::size_t i = 0; i < m_segmentViewConstraints.size(); ++i) {
            if (i == segment) continue;
            m_segmentViewConstraints[i].left->setActive(false);
            m_segmentViewConstraints[i].right->setActive(false);
        }
        if (segment < m_segmentViewConstraints.size()) {
            m_segmentViewConstraints[segment].left->setActive(true);
            m_segmentViewConstraints[segment].right->setActive(true);
        }
    }
    animateSelectionIfAllowed();
}

void SegmentedButtonsView::animateSelectionIfAllowed() {
    std::weak_ptr<SegmentedButtonsView> weakSelf = std::static_pointer_cast<SegmentedButtonsView>(shared_from_this());
    ui::View::animate(kSelectionAnimationDuration, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->m_hasAppeared) return;
        if (auto screen = std::dynamic_pointer_cast<ZOVViewController>(self->delegate())) {
            if (!screen->isViewControllerVisible()) return;
        }
        self->layoutIfNeeded();
    });
}

// ---- Switches ----

void SegmentedButtonsView::setShowSelectedLine(bool show) {
    if (show) {
        const bool wasOff = !m_showSelectedLine;
        m_showSelectedLine = true;
        if (wasOff) refreshWithSegments(m_segments);
        return;
    }
    if (m_selectedLineImageView) m_selectedLineImageView->removeFromSuperview();
    if (m_backgroundLineImageView) m_backgroundLineImageView->removeFromSuperview();
    m_segmentViewConstraints.clear();
    m_showSelectedLine = false;
}

void SegmentedButtonsView::setShowDividers(bool show) {
    const bool rebuild = !m_buttons.empty() && show != m_showDividers;
    m_showDividers = show;
    if (rebuild && m_segments != 0) refreshWithSegments(m_segments);
}

void SegmentedButtonsView::setSelectedLineImageViewHeight(double height) {
    m_selectedLineImageViewHeight = height;
    if (m_selectedLineImageViewHeightConstraint) m_selectedLineImageViewHeightConstraint->setConstant(height);
}

void SegmentedButtonsView::setBackgroundLineImageViewHeight(double height) {
    m_backgroundLineImageViewHeight = height;
    if (m_backgroundLineImageViewHeightConstraint) m_backgroundLineImageViewHeightConstraint->setConstant(height);
}

// ---- Captions ----

void SegmentedButtonsView::applyTranslationKeyArray(const std::vector<std::string>& keys) {
    applyTranslationKeyArray(keys, std::nullopt);
}

void SegmentedButtonsView::applyTranslationKeyArray(const std::vector<std::string>& keys,
                                                    const std::optional<std::string>& language) {
    if (keys.empty()) return;
    if (keys.size() != m_segments) setSegments(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        applyTranslationKey(keys[i], language, std::nullopt, kThemeNotFound, i);
}

void SegmentedButtonsView::applyTranslationKey(const std::optional<std::string>& key, std::uint64_t segment) {
    applyTranslationKey(key, std::nullopt, std::nullopt, kThemeNotFound, segment);
}

void SegmentedButtonsView::applyTranslationKey(const std::optional<std::string>& key,
                                               const std::optional<std::string>& language, std::uint64_t segment) {
    applyTranslationKey(key, language, std::nullopt, kThemeNotFound, segment);
}

void SegmentedButtonsView::applyTranslationKey(const std::optional<std::string>& key,
                                               const std::optional<std::string>& imageName, std::int64_t imageGroup,
                                               std::uint64_t segment) {
    applyTranslationKey(key, std::nullopt, imageName, imageGroup, segment);
}

void SegmentedButtonsView::applyTranslationKey(const std::optional<std::string>& key,
                                               const std::optional<std::string>& language,
                                               const std::optional<std::string>& imageName, std::int64_t imageGroup,
                                               std::uint64_t segment) {
    if (!getButtonForIndex(segment)) refreshWithSegments(segment + 1);
    auto button = getButtonForIndex(segment);
    if (!button) return;
    if (key) {
        const std::optional<std::string> lang = language ? language : button->currentLanguage();
        if (lang) {
            button->applyTranslationKey(*key, *lang);
        } else {
            button->applyTranslationKey(*key);
        }
    }
    if (imageName && imageGroup != kThemeNotFound) {
        button->applyThemeImageName(imageName, imageGroup, std::nullopt, ui::ControlStateNormal, true, false);
        if (key) button->setImageOnTop(true);
        button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    }
}

// ---- Queries ----

std::shared_ptr<ZOVButton> SegmentedButtonsView::getButtonForIndex(std::uint64_t index) const {
    return index < m_buttons.size() ? m_buttons[index] : nullptr;
}

std::string SegmentedButtonsView::getTitleForIndex(std::uint64_t index) const {
    auto button = getButtonForIndex(index);
    return button ? button->currentTitle().value_or("") : std::string();
}

std::uint64_t SegmentedButtonsView::getIndexForButton(const std::shared_ptr<ZOVButton>& button) const {
    if (!button) return kNotFound;
    auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    return it == m_buttons.end() ? kNotFound : static_cast<std::uint64_t>(it - m_buttons.begin());
}

std::shared_ptr<ui::View> SegmentedButtonsView::getLayoutBoxForIndex(std::uint64_t index) const {
    auto button = getButtonForIndex(index);
    return button ? button->getContainerView() : nullptr;
}

double SegmentedButtonsView::getTotalWidth() {
    if (m_enableSegmentsAutoResize) {
        layoutIfNeeded();
        auto box = m_buttons.empty() ? nullptr : m_buttons.back()->getContainerView();
        return box ? box->frame().maxX() : 0;
    }
    if (m_segments == 0) return frame().width();
    double width = 0;
    if (m_segmentWidth > 0) {
        width = m_segmentWidth;
    } else if (auto parent = superview()) {
        const bool inScrollView = std::dynamic_pointer_cast<ui::ScrollView>(parent) != nullptr;
        const float available = static_cast<float>(inScrollView ? parent->frame().width() : frame().width());
        width = std::floor(available / static_cast<float>(m_segments));
    }
    if (m_minSegmentWidth > 0 && m_minSegmentWidth > width) {
        width = m_minSegmentWidth;
    } else if (m_maxSegmentWidth > 0 && m_maxSegmentWidth < width) {
        width = m_maxSegmentWidth;
    }
    return width * static_cast<double>(m_segments);
}

void SegmentedButtonsView::applyButtonsEnabled(bool enabled) {
    for (const auto& button : m_buttons) {
        button->setEnabled(enabled);
        if (!enabled) button->setSelected(false);
    }
    if (enabled) {
        if (auto button = getButtonForIndex(m_selectedSegment)) button->setSelected(true);
    }
}

const ns::Class& SegmentedButtonsView::staticClass() {
    static const ns::Class cls("SegmentedButtonsView", &ZOVView::staticClass(),
                               [] { return ui::View::create<SegmentedButtonsView>(); });
    return cls;
}
const ns::Class& SegmentedButtonsView::objectClass() const { return staticClass(); }
