// Bar button items: the buttons of a navigation bar (and toolbars) — a title, an image, a view of the caller's
// own (custom view), or a fixed or flexible space between other items — with an enabled state and a
// target-action that a tap sends.
//
// Use: auto done = ui::BarButtonItem::createWithTitle("Done", ui::BarButtonItemStyle::Done, self,
//                                                      [](ui::BarButtonItem& item) { ... });
//      controller->navigationItem()->setRightBarButtonItem(done);
//      done->sendAction();   // what a tap does (nothing while disabled)
// A bar shows a title or image item as a button it makes (itemView()); a custom-view item shows its own view,
// whose taps are that view's business.
// Ownership: items are shared ns::Objects; the item holds its custom view strongly and its target weakly (the
// action is skipped once the target is gone). Threads: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ns/Object.h"
#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Geometry.h"

namespace ui {

class View;
class Button;
class Image;
class Font;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// The platform's system items this stand-in knows (spaces and the common buttons); the platform's values.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Action = 9,
};

class BarButtonItem : public ns::Object {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    BarButtonItem() = default;
    ~BarButtonItem() override;

    // ---- Creation ----
    // A text item; target may be null (the action then always runs), action may be empty.
    static std::shared_ptr<BarButtonItem> createWithTitle(std::string title, BarButtonItemStyle style,
                                                          const std::shared_ptr<ns::Object>& target, Action action);
    static std::shared_ptr<BarButtonItem> createWithImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                          const std::shared_ptr<ns::Object>& target, Action action);
    // An item showing the caller's view (its frame size is the item's size).
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);
    // A system item; FixedSpace starts 0 wide (set width()), FlexibleSpace takes what the bar leaves over.
    static std::shared_ptr<BarButtonItem> createWithSystemItem(BarButtonSystemItem item,
                                                               const std::shared_ptr<ns::Object>& target,
                                                               Action action);
    static std::shared_ptr<BarButtonItem> createFixedSpace(Float width);
    static std::shared_ptr<BarButtonItem> createFlexibleSpace();

    // ---- Content ----
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    std::shared_ptr<Image> image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style) { m_style = style; }
    std::shared_ptr<View> customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<View> view);
    // The system item, when created as one.
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    bool isFixedSpace() const { return m_systemItem == BarButtonSystemItem::FixedSpace; }
    bool isFlexibleSpace() const { return m_systemItem == BarButtonSystemItem::FlexibleSpace; }
    bool isSpace() const { return isFixedSpace() || isFlexibleSpace(); }
    // The width of a fixed space, or a set width of another item; 0 means the natural width.
    Float width() const { return m_width; }
    void setWidth(Float width) { m_width = width < 0 ? 0 : width; }
    // The tint of the item's title and image; null inherits the bar's.
    ColorPtr tintColor() const { return m_tintColor; }
    void setTintColor(ColorPtr color);
    // The font of the title for a control state (Normal by default); null keeps the bar's font.
    std::shared_ptr<Font> titleFont(ControlState state = ControlStateNormal) const;
    void setTitleFont(std::shared_ptr<Font> font, ControlState state = ControlStateNormal);
    ColorPtr titleColor(ControlState state = ControlStateNormal) const;
    void setTitleColor(ColorPtr color, ControlState state = ControlStateNormal);

    // ---- State ----
    bool isEnabled() const { return m_enabled; }
    // Virtual: a themed item also enables the button it shows.
    virtual void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // ---- Target-action ----
    std::shared_ptr<ns::Object> target() const { return m_target.lock(); }
    void setTarget(const std::shared_ptr<ns::Object>& target);
    bool hasAction() const { return static_cast<bool>(m_action); }
    void setAction(Action action) { m_action = std::move(action); }
    // What a tap does: runs the action when the item is enabled, has an action, and its target (when one was
    // given) is still alive. Answers whether the action ran.
    bool sendAction();

    // ---- Shown by a bar ----
    // The view a bar shows for the item: the custom view, else a button made on first use with the title or
    // image (whose tap sends the action), null for spaces. The button follows later changes of the item.
    std::shared_ptr<View> itemView();
    // The width the item takes in a bar (natural width unless width() is set; flexible spaces answer 0).
    Float widthInBar();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void refreshButton();

    std::string m_title;
    std::shared_ptr<Image> m_image;
    BarButtonItemStyle m_style{BarButtonItemStyle::Plain};
    std::shared_ptr<View> m_customView;
    std::optional<BarButtonSystemItem> m_systemItem;
    Float m_width{0};
    ColorPtr m_tintColor;
    std::map<ControlState, std::shared_ptr<Font>> m_titleFonts;
    std::map<ControlState, ColorPtr> m_titleColors;
    bool m_enabled{true};
    int m_tag{0};
    std::weak_ptr<ns::Object> m_target;
    bool m_hasTarget{false};
    Action m_action;
    std::shared_ptr<Button> m_button;
};

}  // namespace ui
