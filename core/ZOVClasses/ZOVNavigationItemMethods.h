// ZOVNavigationItemMethods: a screen's typed navigation-bar buttons. It puts buttons into the bar by type (cancel,
// close, back on the left; done and save on the right; custom views on either side), each at a numbered
// position, titled by a translation key or shown as a skin image; shows the screen's title (at most 200 points
// wide, shrinking its font beyond); hides, shows, enables and disables the buttons; and reports taps on custom
// buttons to a delegate.
//
// Use: screen->zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kDone);
//      screen->zovNavigationItem()->applyNavigationTitle("titleCustomers");
// Two modes, fixed at creation: with the platform bar the buttons are bar button items of the screen's navigation
// item, with fixed spaces between neighbours; with the custom bar (the setting "CustomNavigationBarHeight" above
// 0) this object builds a bar view of its own (left, title and right containers) that the navigation controller
// lays over its bar, and each entry's bar button item carries the control (a button, or the custom view) as its
// custom view.
// Ownership: made by the screen on first use and owned by it; the screen and the delegate are weak.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

class ZOVViewController;
class ZOVNavigationItemMethods;
class ZOVLabel;
namespace ui {
class BarButtonItem;
class View;
}  // namespace ui

// The space between neighbouring items, in points.
extern const double BarButtonItemsSpace;  // 12.0
// Keys of an item entry.
extern const char* const BAR_BUTTON_TYPE;          // "itemType"
extern const char* const BAR_BUTTON_KEY;           // "barButton"
extern const char* const BAR_BUTTON_CONSTRAITNTS;  // "constraints"

class ZOVNavigationItemDelegate {
public:
    virtual ~ZOVNavigationItemDelegate() = default;
    virtual void navigationsItemMethodsDidLeftBarButtonTapped(ZOVNavigationItemMethods& methods,
                                                              const std::shared_ptr<ns::Object>& sender,
                                                              std::uint64_t index) {
        (void)methods, (void)sender, (void)index;
    }
    virtual void navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods& methods,
                                                               const std::shared_ptr<ns::Object>& sender,
                                                               std::uint64_t index) {
        (void)methods, (void)sender, (void)index;
    }
};

class ZOVNavigationItemMethods : public ns::Object {
public:
    // The not-found value: no position, no type.
    static constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    enum ItemType : std::uint64_t {
        kCancel = 1,
        kClose = 2,
        kBack = 3,
        kDone = 4,
        kSave = 5,
        kLeftCustom = 6,
        kRightCustom = 7,
    };
    // The widest the title is shown before its font shrinks.
    static constexpr double kTitleMaxWidth = 200;
    // The least width of an image button.
    static constexpr double kImageButtonMinWidth = 50;

    // One item of a side.
    struct Entry {
        std::uint64_t itemType{kNotFound};
        std::shared_ptr<ui::BarButtonItem> barButton;
        ns::Value constraints;
    };

    // The mode follows the setting "CustomNavigationBarHeight"; the second form fixes it (tests, previews).
    static std::shared_ptr<ZOVNavigationItemMethods> initWithViewController(
        const std::shared_ptr<ZOVViewController>& screen);
    static std::shared_ptr<ZOVNavigationItemMethods> initWithViewController(
        const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar);

    static bool isLeftNavigationItemType(std::uint64_t type);

    // ---- Adding items ----
    void addNavigationItemType(std::uint64_t type);
    void addNavigationItemType(std::uint64_t type, const std::string& translationKey);
    void addNavigationItemType(std::uint64_t type, const std::string& translationKey, std::uint64_t index);
    void addNavigationItemTypeAsImageButton(std::uint64_t type, bool asImage);
    void addNavigationItemType(std::uint64_t type, const std::string& imageName, std::int64_t imageGroup,
                               std::uint64_t index);
    void addLeftCustomView(const std::shared_ptr<ui::View>& view, const ns::Value& constraints,
                           std::uint64_t index = 0);
    void addRightCustomView(const std::shared_ptr<ui::View>& view, const ns::Value& constraints,
                            std::uint64_t index = 0, double spacing = 12.0);
    // The general operation; an image group below 0 means none.
    void addNavigationItemType(std::uint64_t type, const std::optional<std::string>& translationKey,
                               const std::optional<std::string>& imageName, std::int64_t imageGroup, bool asImage,
                               const std::shared_ptr<ui::View>& customView, const ns::Value& constraints,
                               double spacing, std::uint64_t index);

    // ---- Queries ----
    std::uint64_t leftNavigationItemType() const { return leftNavigationItemTypeAtIndex(0); }
    std::uint64_t rightNavigationItemType() const { return rightNavigationItemTypeAtIndex(0); }
    std::uint64_t leftNavigationItemTypeAtIndex(std::uint64_t index) const;
    std::uint64_t rightNavigationItemTypeAtIndex(std::uint64_t index) const;
    std::shared_ptr<ui::BarButtonItem> leftBarButtonAtIndex(std::uint64_t index) const;
    std::shared_ptr<ui::BarButtonItem> rightBarButtonAtIndex(std::uint64_t index) const;
    std::vector<std::shared_ptr<ui::BarButtonItem>> leftBarButtonsArray() const;
    std::vector<std::shared_ptr<ui::BarButtonItem>> rightBarButtonsArray() const;
    // The entries of the side by ascending position.
    std::vector<Entry> leftBarButtonsArrayWithInfo() const;
    std::vector<Entry> rightBarButtonsArrayWithInfo() const;
    std::uint64_t getIndexForLeftBarButton(const ns::Object* control) const;
    std::uint64_t getIndexForRightBarButton(const ns::Object* control) const;
    bool isLeftBarButtonEnabledAtIndex(std::uint64_t index) const;
    bool isRightBarButtonEnabledAtIndex(std::uint64_t index) const;
    bool shouldAddBackButton() const;

    // ---- State ----
    bool shouldHideNavigationBar() const { return m_shouldHideNavigationBar; }
    void setShouldHideNavigationBar(bool hide);
    bool hideBackButton() const { return m_hideBackButton; }
    void setHideBackButton(bool hide);
    void leftBarButtonVisible(bool visible, std::uint64_t index = 0);
    void rightBarButtonVisible(bool visible, std::uint64_t index = 0);
    void leftBarButtonEnable(bool enable, std::uint64_t index = 0, bool animated = false);
    void rightBarButtonEnable(bool enable, std::uint64_t index = 0, bool animated = false);
    bool useCustomButtons() const { return m_useCustomButtons; }
    // Custom-bar mode: the bar view and its containers (null with the platform bar).
    std::shared_ptr<ui::View> navigationBarView() const { return m_navigationBarView; }
    std::shared_ptr<ui::View> navBarLeftView() const { return m_navBarLeftView.lock(); }
    std::shared_ptr<ui::View> navBarRightView() const { return m_navBarRightView.lock(); }
    std::shared_ptr<ui::View> navBarTitleView() const { return m_navBarTitleView.lock(); }
    // (Re)builds the custom bar view.
    void loadNavigationBarView();
    // The translation key of the shown title.
    const std::string& titleKey() const { return m_titleKey; }

    // ---- Title ----
    void applyNavigationTitle(const std::string& key);
    // The title applied from a key, translated again into the screen's language (nothing for a custom title view).
    void refreshTitleLanguage();
    std::shared_ptr<ZOVLabel> titleLabel();
    // Not enabled: a new label (244 x 44) with the key's translation in the title colour becomes the title view;
    // enabled: the screen's title view, else the title label (whose text is cleared for an absent key).
    void navigationTitleEnable(bool enabled, const std::optional<std::string>& key);
    // The screen's title view, else the title label, becomes the title view again.
    void navigationTitleDefault();
    // A title view supplied by the screen in place of the label (null: none); subclasses may answer their own.
    virtual std::shared_ptr<ui::View> titleCustomView() const { return m_titleCustomView; }
    virtual void setTitleCustomView(std::shared_ptr<ui::View> view) { m_titleCustomView = std::move(view); }
    // The key's translation, in the screen's language, on the left control at position 0.
    void applyLeftButtonTitle(const std::string& key);

    // ---- Theme ----
    // Colour name and category of the buttons: on first read colour index 1 in category 1, unless the screen's
    // navigation controller gave its tint at creation.
    std::string tintColorThemeName();
    std::int64_t tintColorCategory() const { return m_tintColorCategory.value_or(kDefaultTintColorCategory); }
    // Colour name of the title: on first read the buttons' colour name.
    std::string textColorThemeName();
    // Stores the name and category and applies them to every left and right control.
    void applyThemeTintColor(std::int64_t colorIndex, std::int64_t category);
    void applyThemeTintColorName(const std::string& name, std::int64_t category);
    // Stores the name and applies it to the screen's title view and the title label.
    void applyThemeTextColor(std::int64_t colorIndex);
    void applyThemeTextColorName(const std::string& name);
    // Font style and size indexes of the title (the screen's title view and the label) and of the text buttons;
    // each pair is used only when both are set.
    void applyThemeTitleFontStyle(std::int64_t style, std::int64_t size);
    void applyThemeButtonsFontStyle(std::int64_t style, std::int64_t size);
    static constexpr std::int64_t kDefaultTintColorCategory = 1;

    // ---- Taps on custom items ----
    void didLeftBarButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didRightBarButtonTapped(const std::shared_ptr<ns::Object>& sender);

    std::shared_ptr<ZOVViewController> zovViewController() const { return m_screen.lock(); }
    std::shared_ptr<ZOVNavigationItemDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZOVNavigationItemDelegate> delegate) { m_delegate = std::move(delegate); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Binds a new helper (of this class or a subclass) to its screen as initWithViewController does.
    static void bindToViewController(const std::shared_ptr<ZOVNavigationItemMethods>& methods,
                                     const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar);

private:
    using Side = std::map<std::uint64_t, Entry>;
    void placeSide(bool left);
    // Shows or hides one button of a side; enables one button (and its control) with or without animation.
    void barButtonVisible(bool left, bool visible, std::uint64_t index);
    static void barButtonEnable(const std::shared_ptr<ui::BarButtonItem>& item, bool enable, bool animated);
    // The stored tint, the stored button font on one control.
    void applyTint(const Entry& entry);
    void applyButtonFont(const Entry& entry);
    // The stored title colour and font on a title view.
    void applyTitleTheme(const std::shared_ptr<ui::View>& view);
    // The screen's navigation item shows the view as its title view, without a title.
    void showTitleView(const std::shared_ptr<ui::View>& view);
    std::string translate(const std::string& key) const;
    static std::uint64_t indexOf(const Side& side, const ns::Object* control);

    bool m_shouldHideNavigationBar{false};
    bool m_hideBackButton{false};
    bool m_useCustomButtons{false};
    std::weak_ptr<ZOVViewController> m_screen;
    std::weak_ptr<ZOVNavigationItemDelegate> m_delegate;
    Side m_left;
    Side m_right;
    std::map<std::uint64_t, double> m_leftSpacing;
    std::map<std::uint64_t, double> m_rightSpacing;
    std::shared_ptr<ZOVLabel> m_titleLabel;
    std::shared_ptr<ui::View> m_titleCustomView;
    std::string m_titleKey;
    std::optional<std::string> m_textColorThemeName;
    std::optional<std::string> m_tintColorThemeName;
    std::optional<std::int64_t> m_tintColorCategory;
    std::optional<std::int64_t> m_titleFontStyle;
    std::optional<std::int64_t> m_titleFontSize;
    std::optional<std::int64_t> m_buttonFontStyle;
    std::optional<std::int64_t> m_buttonFontSize;
    std::shared_ptr<ui::View> m_navigationBarView;
    std::weak_ptr<ui::View> m_navBarLeftView;
    std::weak_ptr<ui::View> m_navBarRightView;
    std::weak_ptr<ui::View> m_navBarTitleView;
};
