// ActionMenuButton: a button that opens a short list of actions for a record (edit, view, cancel, delete, or entries
// the application makes) and tells its delegates which one was chosen. On a tablet the list is a popover anchored at
// the button; on a phone it is a panel rising from the bottom of the screen. With preActionStep an entry may carry a
// second list (its `object`, an array of entries), shown as a second step of the same list.
//
//     auto button = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, 44, 44));
//     button->applyTheme(ActionMenuButton::kThemeDropDown, nullptr);     // optional look
//     button->addActionMenuCode(ActionMenuButton::kActionView);
//     button->setZovViewController(screen);                              // presents the list; becomes a delegate
//     button->addDelegate(listener);                                     // an ns::Object + ActionMenuButtonDelegate
//
// The first tap on a button without entries gives it the edit and cancel entries, which then stay.
// Ownership: the entries, the chosen entry and the frame behind the image are strong; the presenting screen and the
// delegates are weak. Threads: main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVButton.h"
#include "ui/NavigationController.h"
#include "ui/PopoverPresentationController.h"

class ActionMenuButton;
class ModelDataPickerTableViewController;
class MultiDelegateMethods;
class ZOVImageView;
class ZOVViewController;

// The rows' height of the action list, and the least height of the list.
inline constexpr double ACTION_MENU_LIST_ROW_HEIGHT = 50.0;
inline constexpr double ACTION_MENU_LIST_MIN_HEIGHT = 60.0;

// What the button tells its delegates. Every operation is optional.
class ActionMenuButtonDelegate {
public:
    virtual ~ActionMenuButtonDelegate() = default;
    // Before the list opens: NO keeps it closed, and the delegates after this one are not asked. None: not
    // answered (counts as YES).
    virtual std::optional<bool> actionMenuButtonShouldPresentActionList(ActionMenuButton& button) {
        (void)button;
        return std::nullopt;
    }
    // The list opened (YES, on a tablet) or closed (NO).
    virtual void actionMenuButtonIsPresentingActionList(ActionMenuButton& button, bool presenting) {
        (void)button, (void)presenting;
    }
    // A final choice: first its code, then its entry.
    virtual void actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) {
        (void)button, (void)code;
    }
    virtual void actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton& button,
                                                                 const ModelDataPickerObject::Ptr& entry) {
        (void)button, (void)entry;
    }
};

class ActionMenuButton : public ZOVButton,
                         public ModelDataPickerViewControllerDelegate,
                         public ui::PopoverPresentationControllerDelegate,
                         public ui::NavigationControllerDelegate {
public:
    // The built-in action codes.
    static constexpr std::uint64_t kActionEdit = 0;
    static constexpr std::uint64_t kActionView = 1;
    static constexpr std::uint64_t kActionCancel = 2;
    static constexpr std::uint64_t kActionDelete = 3;
    // The platform's not-found position, also the "no old code" of addActionMenuCode.
    static constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Looks applyTheme knows beyond the base button's: a list icon in a rounded frame; a down arrow that turns while
    // the list is open; a bordered drop-down that shows the chosen entry as its title.
    static constexpr std::int64_t kThemeListIcon = 91;
    static constexpr std::int64_t kThemeArrow = 92;
    static constexpr std::int64_t kThemeDropDown = 93;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Look ----
    bool shouldApplyDefaultTheme() override { return false; }
    // The default look: the base button's theme 0, text colour index 4, the image centred.
    virtual void applySkin();
    // The base button's theme, then the look of 91, 92 or 93 (see above); other types add nothing.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    bool animateOnTap() const { return m_animateOnTap; }
    void setAnimateOnTap(bool on) { m_animateOnTap = on; }
    bool drawImageRect() const { return m_drawImageRect; }
    // YES puts the bordered frame behind the image (rectImageView); NO removes it and forgets it.
    void setDrawImageRect(bool on);
    // The frame behind the image, twice the image's size and centred on it; made and inserted on first read.
    const std::shared_ptr<ZOVImageView>& rectImageView();
    bool hasRectImageView() const { return m_rectImageView != nullptr; }
    bool preActionStep() const { return m_preActionStep; }
    void setPreActionStep(bool on) { m_preActionStep = on; }
    bool enableSelectedTitle() const { return m_enableSelectedTitle; }
    void setEnableSelectedTitle(bool on) { m_enableSelectedTitle = on; }
    ui::PopoverArrowDirection popoverArrowDirection() const { return m_popoverArrowDirection; }
    void setPopoverArrowDirection(ui::PopoverArrowDirection directions) { m_popoverArrowDirection = directions; }

    // ---- Entries ----
    // The entries in display order; the application may change them in place.
    std::vector<ModelDataPickerObject::Ptr>& actionPickerMutableArray() { return m_entries; }
    void setActionPickerMutableArray(std::vector<ModelDataPickerObject::Ptr> entries) {
        m_entries = std::move(entries);
    }
    // A new entry with that code number ("Action <n>", popup text colour, action icon tint); nil for none.
    static ModelDataPickerObject::Ptr createModelObjectForActionCodeId(std::optional<std::int64_t> codeid);
    // The entry of a built-in code with its caption key and image; nil for any other code.
    static ModelDataPickerObject::Ptr createModelObjectForActionCode(std::uint64_t code);
    // The position of the first entry with that code; kNotFound for kNotFound itself or when none has it.
    std::uint64_t getIndexForActionMenuCode(std::uint64_t code) const;
    // Replaces the old code's entry in place by the new code's, or appends it when the old code is absent and the
    // new one is not yet there. A code without an entry changes nothing.
    void replaceActionMenuCode(std::uint64_t oldCode, std::uint64_t newCode);
    // Appends the code's entry once.
    void addActionMenuCode(std::uint64_t code) { replaceActionMenuCode(kNotFound, code); }
    void removeActionMenuCode(std::uint64_t code);
    // Makes an entry of the list the chosen one (title, isSelected marks); nil, a stranger or the chosen one
    // itself are ignored.
    void applySelectedDataPickerObject(const ModelDataPickerObject::Ptr& entry);
    // With enableSelectedTitle: the entry's translated caption key, else its description, as the title; nil
    // clears the title.
    void applyTitleForSelectedItem(const ModelDataPickerObject::Ptr& entry);
    const ModelDataPickerObject::Ptr& selectedDataPickerObject() const { return m_selected; }
    void setSelectedDataPickerObject(ModelDataPickerObject::Ptr entry) { m_selected = std::move(entry); }

    // ---- Presenting screen and delegates ----
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    // Also adds the screen as a delegate.
    void setZovViewController(const std::shared_ptr<ZOVViewController>& screen);
    // The delegate list, made on first read.
    const std::shared_ptr<MultiDelegateMethods>& delegateMethods();
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    void removeDelegate(const std::shared_ptr<ns::Object>& delegate);

    // ---- Presenting and choosing ----
    // The tap: asks the delegates, then presents the list (a popover on a tablet, a bottom panel on a phone).
    virtual void didButtonTapped();
    // A new list screen over the entries, sized for them.
    std::shared_ptr<ModelDataPickerTableViewController> getPickerViewControllerWithArray(
        const std::vector<ModelDataPickerObject::Ptr>& entries);
    // The entry's second list: only with preActionStep, for an entry of the list whose object is an array.
    std::optional<ns::Array> getPickerArrayForPickerObject(const ModelDataPickerObject::Ptr& entry) const;
    // Turns the image a quarter (with animateOnTap) and tells the delegates whether the list is open.
    void rotateArrowToOpen(bool open);

    std::optional<bool> modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController& list,
                                                                   const ns::Array& selection) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;
    bool popoverPresentationControllerShouldDismissPopover(ui::PopoverPresentationController& popover) override;
    // The wrapper grows when the screen about to show prefers a taller size, so the popover fits the second step.
    void navigationControllerWillShowViewController(ui::NavigationController& navigationController,
                                                    const ui::ViewControllerPtr& controller, bool animated) override;

protected:
    // Made in code or from a nib: the base initialisation, then customInit.
    void initialize() override;
    virtual void customInit();
    // The frame behind the image is constrained to the image view, which the button places itself while laying out:
    // the constraints are solved again once the image view has its place.
    void layoutSubviews() override;
    // The entry replaceActionMenuCode adds for a code: createModelObjectForActionCode here; a subclass with codes of
    // its own answers them too.
    virtual ModelDataPickerObject::Ptr entryForActionCode(std::uint64_t code) {
        return createModelObjectForActionCode(code);
    }

private:
    std::shared_ptr<ActionMenuButton> self();
    ModelDataPickerObject::Ptr entryOfList(const ns::Value& value) const;

    bool m_animateOnTap{false};
    bool m_drawImageRect{false};
    bool m_preActionStep{false};
    bool m_enableSelectedTitle{false};
    ui::PopoverArrowDirection m_popoverArrowDirection{ui::PopoverArrowDirectionAny};
    std::vector<ModelDataPickerObject::Ptr> m_entries;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    ModelDataPickerObject::Ptr m_selected;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::shared_ptr<ZOVImageView> m_rectImageView;
};
