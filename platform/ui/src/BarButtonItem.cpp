/*
 * Describes an item of a bar and builds the view that shows it. The factories and setters store
 * title, image, fonts, colours and target; itemView makes a button from them on first use, and
 * from then on the setters that affect its look pass their changes on to it, mostly through
 * refreshButton. A tap on the button reaches sendAction, which checks the enabled flag and the
 * target before it runs the action. A custom view takes the place of the button, and space items
 * have no view.
 */
#include "ui/BarButtonItem.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace ui {

namespace {

// How much of a disabled item shows: its title and image keep their colours, faded, as the platform's bar draws
// them (a system button's own grey would read as enabled on a coloured bar).
constexpr Float kDisabledItemAlpha = 0.35;

// The button a bar shows for a title or image item.
class BarItemButton final : public Button {
public:
    BarItemButton() : Button(ButtonType::System) {}

    // Faded while disabled, its title in the colour it has when enabled (its own, else the tint).
    void applyEnabledLook() {
        // Writes the title colour straight to the label, so it has to be applied again after each
        // update the base button makes. A disabled colour or attributed title set for the item is
        // left alone.
        const bool disabled = !isEnabled();
        setAlpha(disabled ? kDisabledItemAlpha : 1);
        if (disabled && !titleColorForState(ControlStateDisabled) && !attributedTitleForState(ControlStateDisabled))
            titleLabel()->setTextColor(tintColor());
    }

protected:
    void initialize() override {
        Button::initialize();
        // The whole button fades: its image is not faded a second time.
        setAdjustsImageWhenDisabled(false);
    }
    void stateDidChange() override {
        // The base class updates first so that the look applied afterwards has the last word; the
        // tint override below keeps the same order.
        Button::stateDidChange();
        applyEnabledLook();
    }
    void tintColorDidChange() override {
        Button::tintColorDidChange();
        applyEnabledLook();
    }
};

// The bar's default title font of items: done items are bold, as on the platform.
FontPtr defaultItemFont(BarButtonItemStyle style) {
    return style == BarButtonItemStyle::Done ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17);
}

// The titles of the system items this stand-in draws as text.
const char* systemItemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return "Done";
        case BarButtonSystemItem::Cancel:
            return "Cancel";
        case BarButtonSystemItem::Edit:
            return "Edit";
        case BarButtonSystemItem::Save:
            return "Save";
        case BarButtonSystemItem::Add:
            return "+";
        // Items without text, the spaces among them, get an empty title, which refreshButton turns
        // into no title at all.
        default:
            return "";
    }
}

}  // namespace

BarButtonItem::~BarButtonItem() = default;

std::shared_ptr<BarButtonItem> BarButtonItem::createWithTitle(std::string title, BarButtonItemStyle style,
                                                              const std::shared_ptr<ns::Object>& target,
                                                              Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    // Goes through the setter because it also records whether there was a target, which sendAction
    // needs to know.
    item->setTarget(target);
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                              const std::shared_ptr<ns::Object>& target,
                                                              Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->setTarget(target);
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithSystemItem(BarButtonSystemItem systemItem,
                                                                   const std::shared_ptr<ns::Object>& target,
                                                                   Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_systemItem = systemItem;
    item->m_title = systemItemTitle(systemItem);
    // Done and Save take the done style and so the bold default font; the other system items keep
    // the style a new item starts with.
    if (systemItem == BarButtonSystemItem::Done || systemItem == BarButtonSystemItem::Save) {
        item->m_style = BarButtonItemStyle::Done;
    }
    item->setTarget(target);
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createFixedSpace(Float width) {
    // A space has neither target nor action, so sendAction returns false for it.
    auto item = createWithSystemItem(BarButtonSystemItem::FixedSpace, nullptr, {});
    item->setWidth(width);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createFlexibleSpace() {
    return createWithSystemItem(BarButtonSystemItem::FlexibleSpace, nullptr, {});
}

void BarButtonItem::setTitle(std::string title) {
    m_title = std::move(title);
    refreshButton();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    m_image = std::move(image);
    refreshButton();
}

// itemView prefers the custom view over the button. A button built earlier is kept, so clearing
// the custom view brings the same button back.
void BarButtonItem::setCustomView(std::shared_ptr<View> view) { m_customView = std::move(view); }

void BarButtonItem::setTintColor(ColorPtr color) {
    m_tintColor = std::move(color);
    // A null colour is passed on as well. refreshButton skips null, so this is where clearing the
    // tint reaches the button.
    if (m_button) m_button->setTintColor(m_tintColor);
}

std::shared_ptr<Font> BarButtonItem::titleFont(ControlState state) const {
    auto it = m_titleFonts.find(state);
    if (it != m_titleFonts.end()) return it->second;
    // A state without a font of its own uses the normal one; the recursion ends there, as the
    // normal state does not look further. Null means that no font was set and the bar's default
    // applies.
    if (state != ControlStateNormal) return titleFont(ControlStateNormal);
    return nullptr;
}

void BarButtonItem::setTitleFont(std::shared_ptr<Font> font, ControlState state) {
    if (font) {
        m_titleFonts[state] = std::move(font);
    } else {
        // A null font removes the entry, so the lookup falls back to the normal font and then to
        // the style's default.
        m_titleFonts.erase(state);
    }
    refreshButton();
}

ColorPtr BarButtonItem::titleColor(ControlState state) const {
    auto it = m_titleColors.find(state);
    if (it != m_titleColors.end()) return it->second;
    // Same fallback as for fonts: the state's own colour, then the normal one, then null.
    if (state != ControlStateNormal) return titleColor(ControlStateNormal);
    return nullptr;
}

void BarButtonItem::setTitleColor(ColorPtr color, ControlState state) {
    if (color) {
        m_titleColors[state] = std::move(color);
    } else {
        m_titleColors.erase(state);
    }
    refreshButton();
}

void BarButtonItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (m_button) {
        m_button->setEnabled(enabled);
        // The cast is valid because itemView creates m_button as a BarItemButton; any other way of
        // setting m_button would have to keep to that type.
        static_cast<BarItemButton&>(*m_button).applyEnabledLook();
    }
}

// The target is held weakly, so the item does not keep it alive. The flag tells an item that never
// had a target from one whose target has since been destroyed, as the weak pointer is empty in
// both cases.
void BarButtonItem::setTarget(const std::shared_ptr<ns::Object>& target) {
    m_target = target;
    m_hasTarget = target != nullptr;
}

bool BarButtonItem::sendAction() {
    if (!m_enabled || !m_action) return false;
    std::shared_ptr<ns::Object> target = m_target.lock();
    // An action without a target still runs; one whose target is gone does not.
    if (m_hasTarget && !target) return false;
    // The action may drop the last reference to this item, so the item is held until the call
    // returns. The locked target stays alive for the same time.
    auto keepAlive = shared_from_this();
    auto action = m_action;  // the action may replace itself
    action(*this);
    return true;
}

// Gives the custom view first, null for a space, else the button, made on the first call and
// returned again on later ones.
std::shared_ptr<View> BarButtonItem::itemView() {
    if (m_customView) return m_customView;
    if (isSpace()) return nullptr;
    if (!m_button) {
        m_button = View::create<BarItemButton>(Rect());
        // The item owns the button and the button owns this closure, so a strong reference would
        // keep both alive.
        std::weak_ptr<BarButtonItem> weakSelf = std::static_pointer_cast<BarButtonItem>(shared_from_this());
        m_button->addAction(
            [weakSelf](Control&, Event*) {
                if (auto self = weakSelf.lock()) self->sendAction();
            },
            ControlEventTouchUpInside);
        // Setters called before now found no button and only stored their values; this applies
        // them all at once.
        refreshButton();
    }
    return m_button;
}

// Puts the stored state on the button and then resizes it. Does nothing until itemView has made
// the button, so setters may call it at any time.
void BarButtonItem::refreshButton() {
    if (!m_button) return;
    m_button->setTitle(m_title.empty() ? std::nullopt : std::optional<std::string>(m_title), ControlStateNormal);
    m_button->setImage(m_image, ControlStateNormal);
    m_button->setEnabled(m_enabled);
    if (m_tintColor) m_button->setTintColor(m_tintColor);
    auto font = titleFont(ControlStateNormal);
    m_button->titleLabel()->setFont(font ? font : defaultItemFont(m_style));
    for (const auto& [state, color] : m_titleColors) m_button->setTitleColor(color, state);
    // Comes after the enabled flag, tint and colours are set, since the faded look depends on
    // them.
    static_cast<BarItemButton&>(*m_button).applyEnabledLook();
    // Measured last, when title, image and font are in place. A positive m_width replaces the
    // fitted width but not the height: a fit of 52 by 34 with m_width 80 gives 80 by 34. The
    // origin set by the bar is kept.
    Size size = m_button->sizeThatFits(Size());
    if (m_width > 0) size.width = m_width;
    Rect f = m_button->frame();
    f.size = size;
    m_button->setFrame(f);
}

// A flexible space reports 0, having no width of its own, and a fixed space reports its m_width
// even when that is 0. For other items a positive m_width wins, over a custom view's frame too;
// otherwise the view is measured, which may create the button.
Float BarButtonItem::widthInBar() {
    if (isFlexibleSpace()) return 0;
    if (isFixedSpace()) return m_width;
    if (m_width > 0) return m_width;
    auto v = itemView();
    return v ? v->frame().width() : 0;
}

const ns::Class& BarButtonItem::staticClass() {
    // The function passed here lets an empty item be created from the class object alone.
    static const ns::Class cls("UIBarButtonItem", &ns::Class::rootClass(),
                               [] { return std::make_shared<BarButtonItem>(); });
    return cls;
}
const ns::Class& BarButtonItem::objectClass() const { return staticClass(); }

}  // namespace ui
