// The navigation bar: the strip at the top of a navigation controller showing the top item's title (or title
// view), its left and right bar button items, and a back button (to the item below) when the left side is empty.
// Its look: a background colour (barTintColor) or background image, a one-pixel shadow line along the bottom (or
// the shadow image; an empty image draws none), the tint of its buttons, the title's font and colour.
//
// Use: a navigation controller makes and drives its bar; tests read its subviews (backButton(), titleViewShown(),
// the items' itemView()) and tap them.
// Layout: left items from the left edge inwards, right items from the right edge inwards, kItemSpacing apart
// (fixed spaces add their width, flexible spaces nothing); the title (or title view) is centred on the bar and
// pushed aside, then narrowed, so that it never overlaps the items. The title gets its frame before the items do, so
// an item's view may place itself beside the title (titleViewShown()) when its frame is set.
// Ownership: the bar holds its items; the back action is the owner's. Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class Image;
class Font;
class Label;
class Button;
class NavigationItem;

class NavigationBar : public View {
public:
    // The height of the bar (without the status bar above it).
    static constexpr Float kDefaultHeight = 44;
    // The margin at each end and the gap between neighbouring items.
    static constexpr Float kEdgeMargin = 8;
    static constexpr Float kItemSpacing = 8;

    NavigationBar();
    ~NavigationBar() override;

    // ---- Items ----
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    void pushNavigationItem(const std::shared_ptr<NavigationItem>& item);
    void popNavigationItem();
    std::shared_ptr<NavigationItem> topItem() const { return m_items.empty() ? nullptr : m_items.back(); }
    // The item below the top one, or null.
    std::shared_ptr<NavigationItem> backItem() const;

    // ---- Look ----
    // The bar's background colour; null draws the default light bar.
    ColorPtr barTintColor() const { return m_barTintColor; }
    void setBarTintColor(ColorPtr color);
    // Drawn over the whole bar in place of the colour; null: none.
    std::shared_ptr<Image> backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    // The line along the bottom; null draws the default hairline, an image without pixels draws nothing.
    std::shared_ptr<Image> shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<Image> image);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    // The title's font and colour (null: the defaults: bold 17, black).
    std::shared_ptr<Font> titleFont() const { return m_titleFont; }
    void setTitleFont(std::shared_ptr<Font> font);
    ColorPtr titleColor() const { return m_titleColor; }
    void setTitleColor(ColorPtr color);

    // ---- What is shown ----
    // The back button, when shown; null otherwise.
    std::shared_ptr<Button> backButton() const;
    // The view in the title's place: the top item's title view, else the title label (null without a title).
    std::shared_ptr<View> titleViewShown() const;
    // The title label the bar makes for a text title.
    std::shared_ptr<Label> titleLabel() const { return m_titleLabel; }

    // Run when the back button is tapped (the navigation controller pops).
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // Rebuilds the shown subviews from the top item (called when an item changes).
    void itemsChanged();

    Size sizeThatFits(Size size) const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    void rebuild();

    std::vector<std::shared_ptr<NavigationItem>> m_items;
    ColorPtr m_barTintColor;
    std::shared_ptr<Image> m_backgroundImage;
    std::shared_ptr<Image> m_shadowImage;
    bool m_translucent{true};
    std::shared_ptr<Font> m_titleFont;
    ColorPtr m_titleColor;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_backButton;
    // The views shown for the top item's items, left and right, in their order from the edges inwards (null for
    // spaces), with the widths they take.
    std::vector<std::pair<std::shared_ptr<View>, Float>> m_leftViews;
    std::vector<std::pair<std::shared_ptr<View>, Float>> m_rightViews;
    std::vector<Float> m_leftGaps;
    std::vector<Float> m_rightGaps;
    std::shared_ptr<View> m_shownTitleView;
    std::function<void()> m_backAction;
};

}  // namespace ui
