#include "ui/NavigationBar.h"

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

namespace ui {

namespace {

// The bar's default look, a light bar with a grey hairline.
ColorPtr defaultBarColor() { return Color::white(0.97); }
ColorPtr defaultHairlineColor() { return Color::white(0, 0.3); }
constexpr Float kHairline = 0.5;
// The back button's text without a title from the item below.
constexpr const char* kBackTitle = "Back";
// The back chevron before the title.
constexpr const char* kBackChevron = "\xE2\x80\xB9 ";  // U+2039

}  // namespace

NavigationBar::NavigationBar() = default;
NavigationBar::~NavigationBar() = default;

void NavigationBar::initialize() {
    View::initialize();
    m_titleLabel = View::create<Label>(Rect());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setFont(Font::boldSystemFontOfSize(17));
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    std::erase(items, nullptr);
    m_items = std::move(items);
    auto self = std::static_pointer_cast<NavigationBar>(shared_from_this());
    for (const auto& item : m_items) item->setNavigationBar(self);
    rebuild();
}

void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item) {
    if (!item) return;
    auto items = m_items;
    items.push_back(item);
    setItems(std::move(items));
}

void NavigationBar::popNavigationItem() {
    if (m_items.empty()) return;
    auto items = m_items;
    items.pop_back();
    setItems(std::move(items));
}

void NavigationBar::setBarTintColor(ColorPtr color) {
    m_barTintColor = std::move(color);
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image) {
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

void NavigationBar::setShadowImage(std::shared_ptr<Image> image) {
    m_shadowImage = std::move(image);
    setNeedsDisplay();
}

void NavigationBar::setTitleFont(std::shared_ptr<Font> font) {
    m_titleFont = std::move(font);
    m_titleLabel->setFont(m_titleFont ? m_titleFont : Font::boldSystemFontOfSize(17));
    setNeedsLayout();
}

void NavigationBar::setTitleColor(ColorPtr color) {
    m_titleColor = std::move(color);
    m_titleLabel->setTextColor(m_titleColor ? m_titleColor : Color::blackColor());
}

std::shared_ptr<Button> NavigationBar::backButton() const {
    return m_backButton && m_backButton->superview().get() == this ? m_backButton : nullptr;
}

std::shared_ptr<View> NavigationBar::titleViewShown() const { return m_shownTitleView; }

void NavigationBar::itemsChanged() { rebuild(); }

void NavigationBar::rebuild() {
    // Take down what the previous top item showed.
    for (auto& [view, width] : m_leftViews) {
        if (view && view->superview().get() == this) view->removeFromSuperview();
    }
    for (auto& [view, width] : m_rightViews) {
        if (view && view->superview().get() == this) view->removeFromSuperview();
    }
    if (m_shownTitleView && m_shownTitleView->superview().get() == this) m_shownTitleView->removeFromSuperview();
    if (m_backButton && m_backButton->superview().get() == this) m_backButton->removeFromSuperview();
    m_leftViews.clear();
    m_rightViews.clear();
    m_leftGaps.clear();
    m_rightGaps.clear();
    m_shownTitleView.reset();

    auto top = topItem();
    if (!top) {
        setNeedsLayout();
        return;
    }
    // Items of a side, from the edge inwards; spaces are gaps, not views.
    const auto place = [this](const std::vector<BarButtonItemPtr>& items,
                              std::vector<std::pair<std::shared_ptr<View>, Float>>& views, std::vector<Float>& gaps) {
        Float pendingGap = 0;
        bool pendingFlexible = false;
        for (const auto& item : items) {
            if (item->isSpace()) {
                pendingGap += item->widthInBar();
                pendingFlexible = pendingFlexible || item->isFlexibleSpace();
                continue;
            }
            auto view = item->itemView();
            if (!view) continue;
            const Float width = item->widthInBar();
            gaps.push_back(views.empty() ? pendingGap
                                         : (pendingGap > 0 || pendingFlexible ? pendingGap : kItemSpacing));
            pendingGap = 0;
            pendingFlexible = false;
            views.emplace_back(view, width);
            if (view->superview()) view->removeFromSuperview();
            addSubview(view);
        }
    };
    const bool hasLeft = !top->leftBarButtonItems().empty();
    auto below = backItem();
    if (below && !top->hidesBackButton() && (!hasLeft || top->leftItemsSupplementBackButton())) {
        std::string title = kBackTitle;
        if (auto back = below->backBarButtonItem(); back && !back->title().empty()) {
            title = back->title();
        } else if (!below->title().empty()) {
            title = below->title();
        }
        if (!m_backButton) {
            m_backButton = View::create<Button>(Rect(), ButtonType::System);
            std::weak_ptr<NavigationBar> weakSelf = std::static_pointer_cast<NavigationBar>(shared_from_this());
            m_backButton->addAction(
                [weakSelf](Control&, Event*) {
                    auto self = weakSelf.lock();
                    if (self && self->m_backAction) {
                        auto action = self->m_backAction;
                        action();
                    }
                },
                ControlEventTouchUpInside);
        }
        m_backButton->setTitle(std::string(kBackChevron) + title, ControlStateNormal);
        m_backButton->titleLabel()->setFont(Font::systemFontOfSize(17));
        m_backButton->sizeToFit();
        addSubview(m_backButton);
        m_leftViews.emplace_back(m_backButton, m_backButton->frame().width());
        m_leftGaps.push_back(0);
    }
    place(top->leftBarButtonItems(), m_leftViews, m_leftGaps);
    place(top->rightBarButtonItems(), m_rightViews, m_rightGaps);
    if (auto tv = top->titleView()) {
        m_shownTitleView = tv;
    } else if (!top->title().empty()) {
        m_titleLabel->setText(top->title());
        m_shownTitleView = m_titleLabel;
    }
    if (m_shownTitleView) {
        if (m_shownTitleView->superview()) m_shownTitleView->removeFromSuperview();
        addSubview(m_shownTitleView);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    const auto centreY = [&](const std::shared_ptr<View>& v, Float x, Float width) {
        Float h = std::min(v->frame().height() > 0 ? v->frame().height() : b.height(), b.height());
        v->setFrame(Rect(x, b.minY() + (b.height() - h) / 2, width, h));
    };
    // Where each item goes, from the edges inwards.
    std::vector<Float> leftX;
    Float left = b.minX() + kEdgeMargin;
    for (std::size_t i = 0; i < m_leftViews.size(); ++i) {
        left += m_leftGaps[i];
        leftX.push_back(left);
        left += m_leftViews[i].second;
    }
    std::vector<Float> rightX;
    Float right = b.maxX() - kEdgeMargin;
    for (std::size_t i = 0; i < m_rightViews.size(); ++i) {
        right -= m_rightGaps[i] + m_rightViews[i].second;
        rightX.push_back(right);
    }
    // The title is placed before the items are given their frames, so that an item view that sizes itself beside
    // the title (from its setFrame) finds the title where it is shown now, as on the platform.
    if (m_shownTitleView) {
        // The title is centred on the bar, then pushed aside (and at last narrowed) to stay between the items.
        const Float minX = m_leftViews.empty() ? b.minX() + kEdgeMargin : left + kItemSpacing;
        const Float maxX = m_rightViews.empty() ? b.maxX() - kEdgeMargin : right - kItemSpacing;
        const Float room = std::max<Float>(0, maxX - minX);
        Size size = m_shownTitleView == m_titleLabel ? m_titleLabel->sizeThatFits(Size(room, b.height()))
                                                     : m_shownTitleView->frame().size;
        size.width = std::min(size.width, room);
        size.height = std::min(size.height > 0 ? size.height : b.height(), b.height());
        Float x = b.midX() - size.width / 2;
        x = std::clamp(x, minX, std::max(minX, maxX - size.width));
        m_shownTitleView->setFrame(Rect(x, b.minY() + (b.height() - size.height) / 2, size.width, size.height));
    }
    for (std::size_t i = 0; i < m_leftViews.size(); ++i) centreY(m_leftViews[i].first, leftX[i], m_leftViews[i].second);
    for (std::size_t i = 0; i < m_rightViews.size(); ++i)
        centreY(m_rightViews[i].first, rightX[i], m_rightViews[i].second);
}

void NavigationBar::drawRect(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    if (m_backgroundImage) {
        context.drawImage(*m_backgroundImage, b);
    } else {
        context.setFillColor(m_barTintColor ? m_barTintColor : defaultBarColor());
        context.fillRect(b);
    }
    if (m_shadowImage) {
        // An image without pixels removes the line.
        if (m_shadowImage->pixelWidth() > 0) {
            context.drawImage(*m_shadowImage, Rect(b.minX(), b.maxY() - m_shadowImage->size().height, b.width(),
                                                   m_shadowImage->size().height));
        }
    } else {
        context.setFillColor(defaultHairlineColor());
        context.fillRect(Rect(b.minX(), b.maxY() - kHairline, b.width(), kHairline));
    }
}

Size NavigationBar::sizeThatFits(Size size) const { return {size.width, kDefaultHeight}; }

const ns::Class& NavigationBar::staticClass() {
    static const ns::Class cls("UINavigationBar", &View::staticClass(),
                               [] { return View::create<NavigationBar>(Rect()); });
    return cls;
}
const ns::Class& NavigationBar::objectClass() const { return staticClass(); }

}  // namespace ui
