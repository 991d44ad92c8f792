/*
 * Shows a list of actions when the button is tapped and reports the chosen one to any number of
 * delegates. A tap first asks the delegates, then wraps the entries in a picker list, shown as a
 * bottom panel on phones and as a popover elsewhere. The picker calls back into the button, which
 * either pushes a second list made from the entry's own array or takes the entry as final.
 * m_entries is the shared state: membership in it, compared by pointer, separates first-step
 * entries from those of the second step.
 */
#include "Menu/ActionMenuButton.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Dispatch.h"
#include "ui/Label.h"
#include "ui/LayoutEngine.h"

namespace {

// The look of the built-in actions.
struct ActionLook {
    // The key and image name are set on the entry as they stand; the tint replaces the general one
    // that each entry starts with.
    const char* translationKey;
    const char* imageName;
    const char* tintColorName;
};
// The action code is the index into this table, so the order of the rows is fixed by the codes:
// code 2 gives the "buttonCancel" row. The table's size is also the limit for valid codes.
constexpr std::array<ActionLook, 4> kActionLooks{{
    {"labelEdit", "editButton", "actionIconImageColor"},
    {"labelView", "viewButton", "actionIconImageColor"},
    {"buttonCancel", "canceledImageView", "statusCanceledBackgroundColor"},
    {"buttonDelete", "canceledImageView", "statusCanceledBackgroundColor"},
}};

// The looks' foreground images, tinted like the title.
constexpr const char* kListIconImage = "listItemsMenuIcon";
constexpr const char* kDropDownArrowImage = "downArrowButton";

constexpr std::int64_t kActionTitleColorIndex = 4;
constexpr std::int64_t kBorderColorIndex = 8;
constexpr std::int64_t kPresentedBackgroundColorIndex = 5;
constexpr std::int64_t kActionBorderLayerTheme = 10;
constexpr std::int64_t kActionCornersLayerTheme = 31;
constexpr std::int64_t kEntryFontStyle = 4;
constexpr std::int64_t kEntryFontSize = 3;

constexpr double kActionListWidth = 200;
constexpr double kArrowTurnDuration = 0.3;
// The phone's panel: room for its bar above the rows, and no taller than this.
constexpr double kPanelExtraHeight = 65;
constexpr double kPanelMaxHeight = 600;
// A top inset this far out means the panel has no top edge of its own.
constexpr ui::EdgeInsets kPanelInsets{-999, 4, 4, 4};

}  // namespace

const ns::Class& ActionMenuButton::staticClass() {
    static const ns::Class cls("ActionMenuButton", &ZOVButton::staticClass(),
                               [] { return ui::View::create<ActionMenuButton>(); });
    return cls;
}
const ns::Class& ActionMenuButton::objectClass() const { return staticClass(); }

std::shared_ptr<ActionMenuButton> ActionMenuButton::self() {
    // Needs a shared_ptr that already owns the button, as shared_from_this throws otherwise; setup
    // that uses it therefore runs in initialize and not in a constructor.
    return std::static_pointer_cast<ActionMenuButton>(shared_from_this());
}

// ---- Creation and look ----

void ActionMenuButton::initialize() {
    // The base is set up first, since customInit themes the button and adds an action to it.
    ZOVButton::initialize();
    customInit();
}

void ActionMenuButton::customInit() {
    applySkin();
    m_popoverArrowDirection = ui::PopoverArrowDirectionAny;
    // The button keeps its action, so a strong pointer captured here would make the button own
    // itself and never be freed.
    std::weak_ptr<ActionMenuButton> weakSelf = self();
    addAction(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto button = weakSelf.lock()) button->didButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    setTitle(std::string(), ui::ControlStateNormal);
}

void ActionMenuButton::applySkin() {
    // The base button's look only: the types of this class add images and flags that a skin change must not redo.
    ZOVButton::applyTheme(0, self());
    applyThemeTextColor(kActionTitleColorIndex);
    // Title and image are in the inverted text colour, made for the coloured header the button sits on: the
    // default button background would hide them, so the header shows through.
    setBackgroundColor(ui::Color::clearColor());
    if (imageView()) imageView()->setContentMode(ui::ViewContentMode::Center);
}

void ActionMenuButton::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    // The base's look comes first and the type's changes go on top. A type only switches its
    // features on: applying another one later does not switch them off again.
    ZOVButton::applyTheme(type, parent);
    switch (type) {
        case kThemeListIcon:
            applyThemeForegroundImageNameUsingRenderingModeTextColor(kListIconImage, kImageGroupGlobal, true);
            setDrawImageRect(true);
            break;
        case kThemeArrow:
            applyThemeForegroundImageNameUsingRenderingModeTextColor(kDropDownArrowImage, kImageGroupGlobal, true);
            // Makes rotateArrowToOpen turn the image; the drop-down type shows the same arrow but
            // leaves this flag alone.
            m_animateOnTap = true;
            break;
        case kThemeDropDown: {
            applyThemeTextColor(kActionTitleColorIndex);
            applyThemeForegroundImageNameUsingRenderingModeTextColor(kDropDownArrowImage, kImageGroupGlobal, true);
            auto me = self();
            UIViewTheme::applyLayerTheme(me, kActionCornersLayerTheme);
            UIViewTheme::applyLayerThemeWithColorTheme(me, kActionBorderLayerTheme, kBorderColorIndex);
            // No theme colour for the highlighted state, so only the normal state's colour is set
            // by this type.
            applyThemeTextColor(kColorThemeNone, ui::ControlStateHighlighted);
            if (titleLabel()) titleLabel()->setAdjustsFontSizeToFitWidth(false);
            setContentEdgeInsets({0, 8, 0, 8});
            // The image sits to the right of the title, so its left inset of 8 is the gap between
            // the two.
            setImageEdgeInsets({0, 8, 0, 0});
            setImageOnRight(true);
            m_popoverArrowDirection = ui::PopoverArrowDirectionUp;
            // The flag has two effects: the title follows the chosen entry, and the popover points
            // at the arrow image instead of the whole button.
            m_enableSelectedTitle = true;
            break;
        }
        default:
            break;
    }
}

void ActionMenuButton::setDrawImageRect(bool on) {
    m_drawImageRect = on;
    if (on) {
        // Called for its side effect: the getter builds the frame and inserts it.
        rectImageView();
        return;
    }
    if (m_rectImageView) m_rectImageView->removeFromSuperview();
    // Dropping the pointer as well lets a later true build a new frame; a kept one would be
    // returned without being inserted again.
    m_rectImageView.reset();
}

const std::shared_ptr<ZOVImageView>& ActionMenuButton::rectImageView() {
    if (m_rectImageView) return m_rectImageView;
    auto frame = ui::View::create<ZOVImageView>();
    frame->applyTheme(0, self());
    frame->setBackgroundColor(ui::Color::clearColor());
    UIViewTheme::applyLayerThemeWithColorTheme(frame, kActionBorderLayerTheme, kBorderColorIndex);
    UIViewTheme::applyLayerTheme(frame, kActionCornersLayerTheme);
    m_rectImageView = frame;
    // Index 0 puts the frame behind the icon and the title.
    insertSubviewAt(frame, 0);
    // The frame is centred on the icon at twice its size, so a 20 by 20 icon gets a 40 by 40
    // frame. With no image view the frame gets no constraints.
    if (auto image = imageView()) {
        ns::Dictionary constraints;
        constraints["centerhorizontal"] = ns::Value(0);
        constraints["centervertical"] = ns::Value(0);
        constraints["widthratio"] = ns::Value(2);
        constraints["heightratio"] = ns::Value(2);
        UIViewConstraints::addConstraints(image, ns::Value(constraints), frame);
    }
    return m_rectImageView;
}

void ActionMenuButton::layoutSubviews() {
    // The base lays out the icon first; the constraints are applied afterwards so that the frame,
    // which is tied to the icon, follows its new place.
    ZOVButton::layoutSubviews();
    if (m_rectImageView) ui::LayoutEngine::apply(*this);
}

// ---- Entries ----

ModelDataPickerObject::Ptr ActionMenuButton::createModelObjectForActionCodeId(std::optional<std::int64_t> codeid) {
    if (!codeid) return nullptr;
    auto entry = ModelDataPickerObject::create();
    entry->setCodeid(codeid);
    entry->setLabelTextColorName("popupTextColor");
    entry->setImageTintColorName("actionIconImageColor");
    // A readable fallback, such as "Action 7" for code 7, for entries that get no translation key.
    entry->setDescr("Action " + std::to_string(*codeid));
    entry->setLabelFontStyle(kEntryFontStyle);
    entry->setLabelFontSize(kEntryFontSize);
    return entry;
}

ModelDataPickerObject::Ptr ActionMenuButton::createModelObjectForActionCode(std::uint64_t code) {
    // Codes 0 to 3 pass and 4 or more give null. This also keeps the cast to a signed number below
    // within range.
    if (code >= kActionLooks.size()) return nullptr;
    const ActionLook& look = kActionLooks[code];
    // Cannot be null here, because a code is always passed.
    auto entry = createModelObjectForActionCodeId(static_cast<std::int64_t>(code));
    entry->setTranslationKey(look.translationKey);
    entry->setImageName(look.imageName);
    entry->setImageBundlePath(kImageGroupGlobal);
    entry->setImageTintColorName(look.tintColorName);
    return entry;
}

std::uint64_t ActionMenuButton::getIndexForActionMenuCode(std::uint64_t code) const {
    // The marker is refused as a code, so an entry whose number happens to convert to the same
    // value is not found by it.
    if (code == kNotFound) return kNotFound;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const auto& entry = m_entries[i];
        // Null entries and entries without a code are passed over. Entry codes are signed and the
        // argument is not: an entry with code -1 matches only the largest 64-bit value. The first
        // match wins.
        if (entry && entry->codeid() && static_cast<std::uint64_t>(*entry->codeid()) == code) return i;
    }
    return kNotFound;
}

// Replaces in place when the old code is listed, appends when neither code is, and does nothing
// when only the new one is. With codes 0 and 2 listed, replacing 2 by 3 gives 0, 3; replacing 1 by
// 3 then changes nothing; replacing 2 by 1 gives 0, 3, 1.
void ActionMenuButton::replaceActionMenuCode(std::uint64_t oldCode, std::uint64_t newCode) {
    const std::uint64_t index = getIndexForActionMenuCode(oldCode);
    if (index == kNotFound && getIndexForActionMenuCode(newCode) != kNotFound) return;
    auto entry = entryForActionCode(newCode);
    // Without an entry for the new code the list stays as it was, so the old action is not lost.
    if (!entry) return;
    if (index == kNotFound)
        m_entries.push_back(entry);
    else
        m_entries[index] = entry;
}

void ActionMenuButton::removeActionMenuCode(std::uint64_t code) {
    const std::uint64_t index = getIndexForActionMenuCode(code);
    if (index != kNotFound) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

ModelDataPickerObject::Ptr ActionMenuButton::entryOfList(const ns::Value& value) const {
    auto entry = value.objectAs<ModelDataPickerObject>();
    if (!entry) return nullptr;
    // Compares pointers, not codes: an entry of a second-step list gives null even when its code
    // equals that of a listed entry.
    return std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end() ? entry : nullptr;
}

void ActionMenuButton::applySelectedDataPickerObject(const ModelDataPickerObject::Ptr& entry) {
    // Selecting the current entry again is a no-op, so the title is not set twice.
    if (!entry || entry == m_selected) return;
    // Only entries of the first list can be selected this way. The delegates are not told, unlike
    // after a choice in the picker.
    if (std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end()) return;
    m_selected = entry;
    applyTitleForSelectedItem(entry);
    // Exactly the chosen entry ends with 1 and the others with 0; getPickerViewControllerWithArray
    // reads these marks to preselect rows.
    for (const auto& each : m_entries)
        if (each) each->setIsSelected(each == entry ? 1 : 0);
}

void ActionMenuButton::applyTitleForSelectedItem(const ModelDataPickerObject::Ptr& entry) {
    if (!m_enableSelectedTitle) return;
    if (!entry) {
        setTitle(std::string(), ui::ControlStateNormal);
        return;
    }
    // The translation key wins over the description. When both are empty the previous title stays.
    if (!entry->translationKey().empty()) {
        applyTranslationKey(entry->translationKey());
        return;
    }
    if (!entry->descr().empty()) setTitle(entry->descr(), ui::ControlStateNormal);
}

// ---- Presenting screen and delegates ----

void ActionMenuButton::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_zovViewController = screen;
    // The presenting screen is a delegate too, so it is asked before the list opens and told about
    // the choice.
    addDelegate(screen);
}

const std::shared_ptr<MultiDelegateMethods>& ActionMenuButton::delegateMethods() {
    // Made on first use, so callers need no null check before adding or walking delegates.
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void ActionMenuButton::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    delegateMethods()->addDelegate(delegate);
}

void ActionMenuButton::removeDelegate(const std::shared_ptr<ns::Object>& delegate) {
    delegateMethods()->removeDelegate(delegate);
}

// ---- Presenting and choosing ----

void ActionMenuButton::didButtonTapped() {
    // A plain loop, because the first delegate that answers false must end the tap at once; the
    // delegates after it are not asked.
    for (const auto& delegate : delegateMethods()->delegatesArray()) {
        auto listener = std::dynamic_pointer_cast<ActionMenuButtonDelegate>(delegate);
        if (listener && listener->actionMenuButtonShouldPresentActionList(*this) == false) return;
    }
    // Checked after the delegates were asked, so one that fills the list in that call prevents
    // these defaults. The defaults stay in m_entries for later taps.
    if (m_entries.empty()) {
        addActionMenuCode(kActionEdit);
        addActionMenuCode(kActionCancel);
    }
    auto presenter = zovViewController();
    if (!presenter || m_entries.empty()) return;

    const bool phone = GlobalMethods::isIphoneDevice();
    auto list = getPickerViewControllerWithArray(m_entries);
    ui::ViewControllerPtr presented = list;
    // The second step is pushed onto a navigation controller, so outside phones the list is
    // wrapped in one when that step is enabled.
    if (!phone && m_preActionStep) {
        // A single entry leading to two or more others gets a row of double height, so the popover
        // opens with room for two rows of the next list. A longer second list makes it grow in
        // navigationControllerWillShowViewController.
        const auto subEntries = m_entries.size() == 1 ? getPickerArrayForPickerObject(m_entries.front()) : std::nullopt;
        if (subEntries && subEntries->size() >= 2) {
            const double height = 2 * ACTION_MENU_LIST_ROW_HEIGHT;
            list->setPreferredContentSize({list->preferredContentSize().width, height});
            list->modelDataPicker()->setCellHeight(height);
        }
        auto nav = ZOVNavigationController::createWithRoot(list);
        nav->setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(self()));
        // Hidden for the second step too: the navigation controller would show its bar for a pushed screen.
        nav->setNavigationBarAlwaysHidden(true);
        // The wrapper is what the popover sizes, so it starts at its list's size.
        nav->setPreferredContentSize(list->preferredContentSize());
        presented = nav;
    }
    UIViewTheme::applyThemeBackgroundColor(presented->view(), kPresentedBackgroundColorIndex);

    if (phone) {
        list->modelDataPicker()->setNavigationTitle("labelSelectAction");
        // The panel adds 65 points to the list's height and stops at 600: a list of 200 gives 265,
        // while one of 580 would give 645 and is cut to 600.
        const double height = std::min(list->preferredContentSize().height + kPanelExtraHeight, kPanelMaxHeight);
        TopContainerViewController::presentFromBottomVC(list, presenter, ui::Size{0, height}, kPanelInsets);
        return;
    }
    rotateArrowToOpen(true);
    std::shared_ptr<ui::View> anchor = self();
    // A button whose title shows the selection can be wide, so the popover is anchored to its
    // arrow image when there is one.
    if (m_enableSelectedTitle && imageView()) anchor = imageView();
    // The style is set before the popover controller is read, because that controller belongs to
    // the popover style.
    presented->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    if (auto popover = presented->popoverPresentationController()) {
        popover->setPermittedArrowDirections(m_popoverArrowDirection);
        // As the popover's delegate the button learns of its dismissal and can turn the arrow
        // back.
        popover->setDelegate(std::static_pointer_cast<ui::PopoverPresentationControllerDelegate>(self()));
        popover->setSourceView(anchor);
        // The rectangle is in the source view's own coordinates, hence the bounds of the same
        // anchor and not its frame.
        popover->setSourceRect(anchor->bounds());
        popover->setBackgroundColor(presented->view()->backgroundColor());
    }
    presenter->presentViewController(presented, false, nullptr);
}

std::shared_ptr<ModelDataPickerTableViewController> ActionMenuButton::getPickerViewControllerWithArray(
    const std::vector<ModelDataPickerObject::Ptr>& entries) {
    const bool phone = GlobalMethods::isIphoneDevice();
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    // Both steps get their lists from here with the button as delegate, so choices in either
    // arrive at the same callbacks.
    list->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
    auto picker = ModelDataPicker::create();
    list->setModelDataPicker(picker);
    list->setHideNavBar(!phone);
    list->setShouldHaveCloseButton(phone);
    list->setOpenedAsPopover(!phone);
    list->setSearchViewType(0);
    list->setIsRequiredField(true);
    list->setShouldAddTopShadowImageView(phone);

    ns::Array results;
    for (const auto& entry : entries) results.push_back(ns::Value(entry));
    picker->setResultsArray(results);
    const double height =
        std::max(static_cast<double>(entries.size()) * ACTION_MENU_LIST_ROW_HEIGHT, ACTION_MENU_LIST_MIN_HEIGHT);
    // The exact comparison works because std::max returns one of its two arguments unchanged. If
    // rows were 40 points and the minimum 60, one entry would give a list and a row of 60, and
    // three entries a list of 120 with rows of 40.
    picker->setCellHeight(height == ACTION_MENU_LIST_MIN_HEIGHT ? ACTION_MENU_LIST_MIN_HEIGHT
                                                                : ACTION_MENU_LIST_ROW_HEIGHT);
    list->setPreferredContentSize({kActionListWidth, height});

    auto preselected = std::make_shared<ns::Array>();
    // An entry is preselected only when it both asks to be shown as checked and is marked as
    // selected.
    for (const auto& entry : entries)
        if (entry && entry->selectedAsChecked() && entry->isSelected() == 1) preselected->push_back(ns::Value(entry));
    list->setSelectedItemsArray(preselected);
    list->view()->setClipsToBounds(true);
    return list;
}

std::optional<ns::Array> ActionMenuButton::getPickerArrayForPickerObject(
    const ModelDataPickerObject::Ptr& entry) const {
    // Nullopt means that the entry is a final choice: the second step is off, the entry is null or
    // not in the first list, or it carries no array. The membership test limits the depth to two
    // steps, since a second-step entry is final even if it carries an array.
    if (!m_preActionStep || !entry) return std::nullopt;
    if (std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end()) return std::nullopt;
    if (!entry->object().isArray()) return std::nullopt;
    return entry->object().array();
}

void ActionMenuButton::rotateArrowToOpen(bool open) {
    // The quarter turn depends on the flag, but the delegates below are told of opening and
    // closing in either case.
    if (m_animateOnTap) {
        if (auto image = imageView()) {
            const ui::AffineTransform turn =
                open ? ui::AffineTransform::rotation(std::numbers::pi / 2) : ui::AffineTransform::identity();
            ui::View::animate(kArrowTurnDuration, [image, turn] { image->setTransform(turn); });
        }
    }
    delegateMethods()->forEachDelegate<ActionMenuButtonDelegate>(
        [&](ActionMenuButtonDelegate& listener) { listener.actionMenuButtonIsPresentingActionList(*this, open); });
}

std::optional<bool> ActionMenuButton::modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController&,
                                                                                 const ns::Array& selection) {
    if (selection.empty()) return true;
    // False keeps the list open when the choice leads to a second step. A second-step entry gives
    // null in entryOfList, and so true.
    return !getPickerArrayForPickerObject(entryOfList(selection.front()));
}

void ActionMenuButton::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                                          const ns::Value& item) {
    auto entry = item.objectAs<ModelDataPickerObject>();
    if (!entry) return;
    if (auto subEntries = getPickerArrayForPickerObject(entry)) {
        // Without a navigation controller there is nowhere to push the second list, and the entry
        // itself is then reported as the choice.
        if (auto nav = list.navigationController()) {
            std::vector<ModelDataPickerObject::Ptr> next;
            for (const ns::Value& value : *subEntries)
                if (auto sub = value.objectAs<ModelDataPickerObject>()) next.push_back(sub);
            nav->pushViewController(getPickerViewControllerWithArray(next), true);
            return;
        }
    }
    applyTitleForSelectedItem(entry);
    // Set directly, because applySelectedDataPickerObject would refuse a second-step entry. The
    // entries' selection marks are not changed here.
    m_selected = entry;
    // An entry without a code is reported as 0; the second callback passes the entry itself, which
    // tells the two cases apart.
    const std::uint64_t code = entry->codeid() ? static_cast<std::uint64_t>(*entry->codeid()) : 0;
    delegateMethods()->forEachDelegate<ActionMenuButtonDelegate>([&](ActionMenuButtonDelegate& listener) {
        listener.actionMenuButtonDidSelectActionMenuCode(*this, code);
        listener.actionMenuButtonDidSelectActionDataPickerObject(*this, entry);
    });
    // After the delegates have handled the choice.
    std::weak_ptr<ActionMenuButton> weakSelf = self();
    // The weak pointer covers the time until the queued block runs: if the button is gone by then,
    // nothing happens.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf] {
        if (auto button = weakSelf.lock()) button->rotateArrowToOpen(false);
    });
}

bool ActionMenuButton::popoverPresentationControllerShouldDismissPopover(ui::PopoverPresentationController&) {
    // Covers a popover closed without a choice; after a choice, the block queued by the done
    // callback turns the arrow back.
    rotateArrowToOpen(false);
    return true;
}

void ActionMenuButton::navigationControllerWillShowViewController(ui::NavigationController& navigationController,
                                                                  const ui::ViewControllerPtr& controller, bool) {
    if (!controller) return;
    const ui::Size wanted = controller->preferredContentSize();
    // The wrapper only grows: going from a list 120 points high to one of 200 raises it to 200,
    // and returning to the first leaves it there.
    if (wanted.height > navigationController.preferredContentSize().height)
        navigationController.setPreferredContentSize(wanted);
}
