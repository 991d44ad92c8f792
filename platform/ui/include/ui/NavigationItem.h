// Navigation items: what a navigation bar shows while a controller is on top — a title (or a view in its place)
// and the bar button items on the left and on the right; the back button the bar adds when the left side is
// empty. Every controller has one (ViewController::navigationItem(), made on first use).
//
// Use: auto item = controller->navigationItem();
//      item->setTitle("Customers"); item->setRightBarButtonItem(doneItem);
// Changes relayout the bar that shows the item.
// Ownership: the item holds its bar button items and title view strongly; the bar showing it weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"

namespace ui {

class View;
class BarButtonItem;
class NavigationBar;
using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

class NavigationItem : public ns::Object {
public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title) : m_title(std::move(title)) {}
    ~NavigationItem() override;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    // A view shown in the title's place (null: the title text).
    std::shared_ptr<View> titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);

    // The first item of a side, or null. Setting a single item replaces the whole side (null empties it).
    BarButtonItemPtr leftBarButtonItem() const { return m_left.empty() ? nullptr : m_left.front(); }
    void setLeftBarButtonItem(BarButtonItemPtr item);
    BarButtonItemPtr rightBarButtonItem() const { return m_right.empty() ? nullptr : m_right.front(); }
    void setRightBarButtonItem(BarButtonItemPtr item);
    // The items of a side: the left ones from the left edge inwards, the right ones from the right edge inwards.
    // Null entries are dropped.
    const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return m_left; }
    void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items);
    const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return m_right; }
    void setRightBarButtonItems(std::vector<BarButtonItemPtr> items);

    // The item the bar shows as back button when this item is below the top one (null: the title, or "Back").
    BarButtonItemPtr backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(BarButtonItemPtr item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    // Whether the back button shows beside left items instead of being replaced by them.
    bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplement);

    // Driver: the bar showing the item.
    void setNavigationBar(const std::shared_ptr<NavigationBar>& bar) { m_bar = bar; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void changed();

    std::string m_title;
    std::shared_ptr<View> m_titleView;
    std::vector<BarButtonItemPtr> m_left;
    std::vector<BarButtonItemPtr> m_right;
    BarButtonItemPtr m_backItem;
    bool m_hidesBackButton{false};
    bool m_leftItemsSupplementBackButton{false};
    std::weak_ptr<NavigationBar> m_bar;
};

}  // namespace ui
