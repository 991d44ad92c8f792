// MenuNavigationTitleView: a navigation title that doubles as a drop-down menu. The title shows the chosen entry with
// a small arrow; a tap opens the entries as a list in a popover from the title; choosing one changes the title and
// tells the delegate. MenuNavigationItemMethods installs it as the title of its screen.
//
//     auto title = ZOVView::newFromXib<MenuNavigationTitleView>();   // the nib "MenuNavigationTitleView"
//     title->setDelegate(screen);                                     // a MenuNavigationTitleViewDelegate
//     title->addMenuItem("S1");                                       // shown as its caption: the first entry
//     title->addMenuItem("S2", "Main store", std::nullopt, std::nullopt);
//
// The text field only shows the title: it never edits. The arrow, and the list, come only while the menu is on,
// which the first entry switches on. The list opens only when the delegate is a screen (it presents the popover).
// Ownership: the view holds its entries and its list; the delegate and the field (the view tree owns it) are weak.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/TextField.h"

class MenuNavigationTitleView;
class ModelDataPickerTableViewController;
class ZOVTextField;

// What the title menu tells the screen that owns it; every operation is optional.
class MenuNavigationTitleViewDelegate {
public:
    virtual ~MenuNavigationTitleViewDelegate() = default;
    // Before the list opens: NO keeps it closed. None: not answered (it opens).
    virtual std::optional<bool> menuNavigationTitleViewShouldSelect(MenuNavigationTitleView& view) {
        (void)view;
        return std::nullopt;
    }
    // An entry was chosen; its code.
    virtual void menuNavigationTitleViewDidSelectedMenuItem(MenuNavigationTitleView& view, const std::string& code) {
        (void)view, (void)code;
    }
};

class MenuNavigationTitleView : public ZOVView,
                                public ui::TextFieldDelegate,
                                public ModelDataPickerViewControllerDelegate {
public:
    static std::string xibName() { return "MenuNavigationTitleView"; }
    // The title's size in its nib; the navigation bar gives it its place.
    static constexpr double kWidth = 240.0;
    static constexpr double kHeight = 44.0;
    // The list: its width, the height of an entry, the extra height and the least height of the popover.
    static constexpr double kListWidth = 300.0;
    static constexpr double kListRowHeight = 50.0;
    static constexpr double kListExtraHeight = 12.0;
    static constexpr double kListMinHeight = 60.0;
    // The look of the title and of the entries: theme colour index, font style and size, the arrow's image.
    static constexpr std::int64_t kTextColorIndex = 1;
    static constexpr std::int64_t kFontStyle = 4;
    static constexpr std::int64_t kFontSize = 4;
    static constexpr const char* kArrowImageName = "downArrowButton";
    static constexpr std::int64_t kArrowImageGroup = 1;

    std::shared_ptr<MenuNavigationTitleViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MenuNavigationTitleViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ZOVTextField> menuTextField() const { return m_menuTextField.lock(); }
    void setMenuTextField(const std::shared_ptr<ZOVTextField>& field) { m_menuTextField = field; }

    // ---- Entries ----
    // Adds an entry (the code is also its caption key while it has no description). A blank code, or one an entry
    // already has, is ignored. The first entry switches the menu on and becomes the title.
    void addMenuItem(const std::string& code);
    void addMenuItem(const std::string& code, const std::optional<std::string>& imageName,
                     std::optional<std::int64_t> imageBundlePath);
    void addMenuItem(const std::string& code, const std::optional<std::string>& description,
                     const std::optional<std::string>& imageName, std::optional<std::int64_t> imageBundlePath);
    const std::vector<ModelDataPickerObject::Ptr>& menuItemsMutableArray() const { return m_menuItems; }

    // The entry shown: its description, else the translation of its caption key.
    const ModelDataPickerObject::Ptr& selectedMenuPickerObject() const { return m_selectedMenuPickerObject; }
    void setSelectedMenuPickerObject(const ModelDataPickerObject::Ptr& entry);
    // The text shown.
    std::string currentTitle() const;

    // Whether the list can be opened; the arrow shows only then.
    bool menuActivate() const { return m_menuActivate; }
    void setMenuActivate(bool activate);

    // The list of the entries, made once.
    std::shared_ptr<ModelDataPickerTableViewController> menuPickerViewController();

    // ---- Look ----
    void applySkin() override;
    // The title's colour, the arrow's too.
    void applyThemeTextColorName(const std::string& name);

    // ---- Field and list ----
    // Opens the list (see the file comment); always NO: the field never edits.
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    // The chosen entry becomes the title, then the delegate hears its code.
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Becomes the field's delegate and takes its look.
    void awakeFromNib() override;

private:
    std::shared_ptr<MenuNavigationTitleView> self() {
        return std::static_pointer_cast<MenuNavigationTitleView>(shared_from_this());
    }

    std::weak_ptr<MenuNavigationTitleViewDelegate> m_delegate;
    std::weak_ptr<ZOVTextField> m_menuTextField;
    bool m_menuActivate{false};
    std::vector<ModelDataPickerObject::Ptr> m_menuItems;
    ModelDataPickerObject::Ptr m_selectedMenuPickerObject;
    std::shared_ptr<ModelDataPickerTableViewController> m_menuPickerViewController;
    std::optional<std::string> m_textColorThemeName;  // set by applyThemeTextColorName; else colour index 1
};
