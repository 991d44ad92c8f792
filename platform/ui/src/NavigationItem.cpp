#include "ui/NavigationItem.h"

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/View.h"

namespace ui {

namespace {

std::vector<BarButtonItemPtr> withoutNulls(std::vector<BarButtonItemPtr> items) {
    std::erase(items, nullptr);
    return items;
}

}  // namespace

NavigationItem::~NavigationItem() = default;

void NavigationItem::changed() {
    if (auto bar = m_bar.lock()) bar->itemsChanged();
}

void NavigationItem::setTitle(std::string title) {
    if (title == m_title) return;
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (view == m_titleView) return;
    m_titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item) {
    setLeftBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{});
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item) {
    setRightBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{});
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items) {
    m_left = withoutNulls(std::move(items));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items) {
    m_right = withoutNulls(std::move(items));
    changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
    m_backItem = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    if (hides == m_hidesBackButton) return;
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    if (supplement == m_leftItemsSupplementBackButton) return;
    m_leftItemsSupplementBackButton = supplement;
    changed();
}

const ns::Class& NavigationItem::staticClass() {
    static const ns::Class cls("UINavigationItem", &ns::Class::rootClass(),
                               [] { return std::make_shared<NavigationItem>(); });
    return cls;
}
const ns::Class& NavigationItem::objectClass() const { return staticClass(); }

}  // namespace ui
