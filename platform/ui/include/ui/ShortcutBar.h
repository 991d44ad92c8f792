// The shortcut bar of the on-screen keyboard on a tablet: the strip along the keyboard's top edge that shows the
// shortcut-bar groups of the text input being edited (TextInputTraits::inputAssistantItem): the leading groups
// from the left, the trailing groups from the right. Each item is a button with the item's title (or image); a
// tap sends the item's action. When the groups' items do not all fit, a group that has a representative item
// shows only that item, and a tap on it opens the group: its items then show in its place until the bar is
// rebuilt.
//
// The keyboard makes and places the bar (Keyboard::reloadShortcutBar), in its own window while it is shown on a
// tablet and the first responder has groups; tests tap its buttons through that window:
//     auto bar = ui::Keyboard::sharedKeyboard().shortcutBar();
//     auto percent = bar->buttonWithTitle("%");
//     ui::EventInjector::tap(*ui::Keyboard::sharedKeyboard().keyboardWindow(),
//                            percent->convertPointToView(percent->bounds().center(), nullptr));
// Ownership: the bar holds its groups and buttons strongly. Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/TextInputAssistantItem.h"
#include "ui/View.h"

namespace ui {

class Button;

class ShortcutBar : public View {
public:
    static constexpr Float kHeight = 44;
    static constexpr Float kMargin = 8;
    static constexpr Float kItemSpacing = 4;
    static constexpr Float kMinimumItemWidth = 44;
    // What a representative item shows when it has neither title nor image (the platform's action item).
    static constexpr const char* kRepresentativeTitle = "\u2026";

    // Shows the groups (replacing what was shown); no group opened.
    void setGroups(TextInputAssistantItem::Groups leading, TextInputAssistantItem::Groups trailing);
    bool isEmpty() const { return m_leading.empty() && m_trailing.empty(); }

    // The buttons shown, leading ones first, left to right.
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
    // The first shown button with that title, or null.
    std::shared_ptr<Button> buttonWithTitle(const std::string& title) const;
    // Whether a group shows only its representative item.
    bool isCollapsed(const BarButtonItemGroup& group) const;

    void layoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    struct Shown {
        std::shared_ptr<BarButtonItemGroup> group;
        bool collapsed{false};
    };
    void rebuild();
    std::shared_ptr<Button> makeButton(const std::shared_ptr<BarButtonItem>& item,
                                       const std::shared_ptr<BarButtonItemGroup>& openedBy);
    Float naturalWidth(const BarButtonItemGroup& group, bool collapsed);
    void openGroup(const BarButtonItemGroup* group);

    TextInputAssistantItem::Groups m_leading;
    TextInputAssistantItem::Groups m_trailing;
    std::vector<Shown> m_shown;
    std::vector<std::shared_ptr<Button>> m_buttons;
    // The buttons of each shown group, in the order of m_shown.
    std::vector<std::vector<std::shared_ptr<Button>>> m_groupButtons;
    const BarButtonItemGroup* m_openedGroup{nullptr};
    Float m_builtForWidth{-1};
};

}  // namespace ui
