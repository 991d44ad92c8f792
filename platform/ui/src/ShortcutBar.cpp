/*
 * Lays out a strip of buttons built from leading and trailing groups of bar button items,
 * collapsing groups to their representative item when space is short. Setting the groups, opening
 * a group or changing the width leads to rebuild, which recreates the buttons from the stored
 * groups. layoutSubviews then only positions them, leading groups from the left edge and trailing
 * groups from the right. It relies on the per-group button lists being in the same order as the
 * groups, leading first.
 */
#include "ui/ShortcutBar.h"

#include <algorithm>

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace ui {

namespace {

// Shared by makeButton and naturalWidth, so a measured title has the same size as the one shown.
constexpr double kShortcutTitleSize = 18;

// The keyboard's own colours: a light grey strip with dark key captions.
ColorPtr barColor() { return Color::rgba(0.82, 0.835, 0.855); }
ColorPtr captionColor() { return Color::rgba(0.1, 0.1, 0.12); }

}  // namespace

void ShortcutBar::setGroups(TextInputAssistantItem::Groups leading, TextInputAssistantItem::Groups trailing) {
    auto keep = [](TextInputAssistantItem::Groups groups) {
        // Null groups are dropped here because rebuild dereferences each group without checking.
        groups.erase(std::remove(groups.begin(), groups.end(), nullptr), groups.end());
        return groups;
    };
    m_leading = keep(std::move(leading));
    m_trailing = keep(std::move(trailing));
    // The opened group is held as a raw pointer and compared by address, so it must not outlive
    // the groups being replaced.
    m_openedGroup = nullptr;
    setBackgroundColor(barColor());
    rebuild();
}

// Searches only the buttons currently shown, so items inside a collapsed group are not found. The
// first match wins, and a button with no title at all does not match even an empty string.
std::shared_ptr<Button> ShortcutBar::buttonWithTitle(const std::string& title) const {
    for (const auto& button : m_buttons) {
        if (button->titleForState(ControlStateNormal) == std::optional<std::string>(title)) return button;
    }
    return nullptr;
}

// Reports the outcome of the last rebuild; a group that is not in the bar counts as not collapsed.
bool ShortcutBar::isCollapsed(const BarButtonItemGroup& group) const {
    for (const Shown& shown : m_shown) {
        if (shown.group.get() == &group) return shown.collapsed;
    }
    return false;
}

// A non-null openedBy marks the button as a group's representative, so a tap opens that group;
// null makes the tap send the item's own action. The bar must already be owned by a shared_ptr,
// because shared_from_this is used.
std::shared_ptr<Button> ShortcutBar::makeButton(const std::shared_ptr<BarButtonItem>& item,
                                                const std::shared_ptr<BarButtonItemGroup>& openedBy) {
    auto button = View::create<Button>(Rect(), ButtonType::System);
    std::string title = item->title();
    if (title.empty() && !item->image()) title = kRepresentativeTitle;
    if (!title.empty()) button->setTitle(title, ControlStateNormal);
    if (item->image()) button->setImage(item->image(), ControlStateNormal);
    button->titleLabel()->setFont(Font::systemFontOfSize(kShortcutTitleSize));
    button->setTitleColor(captionColor(), ControlStateNormal);
    button->setTitleColor(Color::grayColor(), ControlStateDisabled);
    button->setTintColor(captionColor());
    button->setEnabled(item->isEnabled());
    // The action captures weak pointers because the bar owns the button and the button owns the
    // action; a strong reference to the bar would form a cycle and keep it alive.
    std::weak_ptr<BarButtonItem> weakItem = item;
    std::weak_ptr<BarButtonItemGroup> weakGroup = openedBy;
    std::weak_ptr<ShortcutBar> weakBar = std::static_pointer_cast<ShortcutBar>(shared_from_this());
    button->addAction(
        [weakItem, weakGroup, weakBar](Control&, Event*) {
            // A representative item opens its group; any other item sends its action.
            if (auto group = weakGroup.lock()) {
                if (auto bar = weakBar.lock()) bar->openGroup(group.get());
                return;
            }
            if (auto tapped = weakItem.lock()) tapped->sendAction();
        },
        ControlEventTouchUpInside);
    Size size = button->sizeThatFits(Size());
    // An explicit item width takes precedence over the measured one, but neither goes below the
    // minimum. layoutSubviews later reads this width back from the frame.
    size.width = std::max(item->width() > 0 ? item->width() : size.width, kMinimumItemWidth);
    size.height = kHeight;
    button->setFrame(Rect({0, 0}, size));
    return button;
}

// Measures a group with throwaway buttons, without touching the bar. The title fallback, font and
// width rule have to match makeButton, or the fit decision in rebuild will not agree with the real
// buttons.
Float ShortcutBar::naturalWidth(const BarButtonItemGroup& group, bool collapsed) {
    Float width = 0;
    std::size_t count = 0;
    auto add = [&](const std::shared_ptr<BarButtonItem>& item) {
        if (!item || item->isSpace()) return;
        std::string title = item->title().empty() && !item->image() ? kRepresentativeTitle : item->title();
        auto probe = View::create<Button>(Rect(), ButtonType::System);
        probe->setTitle(title, ControlStateNormal);
        probe->titleLabel()->setFont(Font::systemFontOfSize(kShortcutTitleSize));
        if (item->image()) probe->setImage(item->image(), ControlStateNormal);
        width += std::max(item->width() > 0 ? item->width() : probe->sizeThatFits(Size()).width, kMinimumItemWidth);
        ++count;
    };
    if (collapsed)
        add(group.representativeItem());
    else
        for (const auto& item : group.barButtonItems()) add(item);
    // Spacing goes only between items, so three items add two gaps; an empty group has width 0.
    if (count > 1) width += kItemSpacing * static_cast<Float>(count - 1);
    return width;
}

void ShortcutBar::openGroup(const BarButtonItemGroup* group) {
    // Only one group can be open at a time, so opening another lets the previous one collapse
    // again on the rebuild.
    m_openedGroup = group;
    rebuild();
}

void ShortcutBar::rebuild() {
    for (const auto& button : m_buttons) button->removeFromSuperview();
    m_buttons.clear();
    m_groupButtons.clear();
    m_shown.clear();
    // Remembered so that layoutSubviews can tell whether the width has changed. Without it, each
    // layout pass would rebuild and request yet another layout.
    m_builtForWidth = bounds().size.width;

    std::vector<std::shared_ptr<BarButtonItemGroup>> all(m_leading);
    all.insert(all.end(), m_trailing.begin(), m_trailing.end());
    // Everything at full width when it fits; otherwise every group with a representative shows only that,
    // except an opened group, which shows its items.
    Float full = 0;
    for (const auto& group : all) full += naturalWidth(*group, false) + kItemSpacing;
    // A width of zero or less means there is nothing to fit against yet, so everything is built
    // expanded until a layout pass sees another width.
    const bool fits = full <= m_builtForWidth - 2 * kMargin || m_builtForWidth <= 0;
    for (const auto& group : all) {
        // A group with no representative, or with no items, is not collapsed, even when the bar is
        // too narrow.
        const bool collapsed =
            !fits && group->representativeItem() && group.get() != m_openedGroup && !group->barButtonItems().empty();
        m_shown.push_back({group, collapsed});
        std::vector<std::shared_ptr<Button>> buttons;
        if (collapsed) {
            buttons.push_back(makeButton(group->representativeItem(), group));
        } else {
            for (const auto& item : group->barButtonItems()) {
                if (item && !item->isSpace()) buttons.push_back(makeButton(item, nullptr));
            }
        }
        for (const auto& button : buttons) {
            addSubview(button);
            m_buttons.push_back(button);
        }
        // Pushed even when the group produced no buttons, so that positions here keep matching the
        // group order that layoutSubviews splits by.
        m_groupButtons.push_back(std::move(buttons));
    }
    setNeedsLayout();
}

void ShortcutBar::layoutSubviews() {
    View::layoutSubviews();
    if (bounds().size.width != m_builtForWidth) {
        // A change of width may change what fits.
        rebuild();
    }
    const std::size_t leadingCount = std::min(m_leading.size(), m_groupButtons.size());
    Float x = kMargin;
    for (std::size_t g = 0; g < leadingCount; ++g) {
        for (const auto& button : m_groupButtons[g]) {
            button->setFrame(Rect(x, 0, button->frame().size.width, kHeight));
            x += button->frame().size.width + kItemSpacing;
        }
    }
    x = bounds().size.width - kMargin;
    // Trailing groups are walked backwards, and so are their buttons, which keeps their reading
    // order while packing against the right edge. In a bar 400 wide with two buttons of 50, the
    // last starts at 350 - kMargin and the one before it at 300 - kMargin - kItemSpacing.
    for (std::size_t g = m_groupButtons.size(); g > leadingCount; --g) {
        const auto& buttons = m_groupButtons[g - 1];
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            const Float width = (*it)->frame().size.width;
            x -= width;
            (*it)->setFrame(Rect(x, 0, width, kHeight));
            x -= kItemSpacing;
        }
    }
}

const ns::Class& ShortcutBar::staticClass() {
    static const ns::Class cls("UIKeyboardShortcutBar", &View::staticClass());
    return cls;
}
const ns::Class& ShortcutBar::objectClass() const { return staticClass(); }

}  // namespace ui
