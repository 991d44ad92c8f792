// The shortcut bar of a text input on a tablet: groups of bar button items on the leading and the trailing side
// of the on-screen keyboard's suggestions, as the platform's input-assistant item keeps them. A group shows its
// items, or only its representative item when the bar is short of room (a tap on it then offers the group's items).
//
//     auto percent = ui::BarButtonItem::createWithTitle("%", ui::BarButtonItemStyle::Plain, self, action);
//     auto group = ui::BarButtonItemGroup::create({percent}, actionItem);
//     field->inputAssistantItem()->setTrailingBarButtonGroups({group});
//
// The stand-in's keyboard draws no shortcut bar: the groups are plain settings that screens and tests read back.
// Threads: main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace ui {

class BarButtonItem;

class BarButtonItemGroup {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    static std::shared_ptr<BarButtonItemGroup> create(Items items, std::shared_ptr<BarButtonItem> representative) {
        auto group = std::make_shared<BarButtonItemGroup>();
        group->m_items = std::move(items);
        group->m_representativeItem = std::move(representative);
        return group;
    }

    const Items& barButtonItems() const { return m_items; }
    // Null when the group has none.
    const std::shared_ptr<BarButtonItem>& representativeItem() const { return m_representativeItem; }

private:
    Items m_items;
    std::shared_ptr<BarButtonItem> m_representativeItem;
};

class TextInputAssistantItem {
public:
    using Groups = std::vector<std::shared_ptr<BarButtonItemGroup>>;

    const Groups& leadingBarButtonGroups() const { return m_leading; }
    void setLeadingBarButtonGroups(Groups groups) { m_leading = std::move(groups); }
    const Groups& trailingBarButtonGroups() const { return m_trailing; }
    void setTrailingBarButtonGroups(Groups groups) { m_trailing = std::move(groups); }

private:
    Groups m_leading;
    Groups m_trailing;
};

}  // namespace ui
