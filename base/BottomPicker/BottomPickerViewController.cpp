#include "BottomPicker/BottomPickerViewController.h"

#include <algorithm>
#include <cmath>

#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

// Theme of the sheet (colour indexes) and the Done button's caption.
constexpr std::int64_t kSheetBackgroundColorIndex = 5;   // "backgroundDefaultColor"
constexpr std::int64_t kDoneDimmedBackgroundIndex = 13;  // "buttonHighlightedBackgroundColor"
constexpr const char* kShadowImageName = "bottomShadow";
constexpr const char* kDoneBackgroundColorName = "applyFilterButtonBackgroundColor";
// The title's colour in every state: readable on the button's backgrounds in every skin.
constexpr const char* kDoneTextColorName = "applyFilterButtonTextColor";
constexpr const char* kDoneTitleKey = "buttonDone";
constexpr double kDoneAnimationDuration = 0.3;

// The nib's layout.
constexpr double kSheetShadowHeight = 6;
constexpr double kDoneHeight = 50;
constexpr double kDoneInset = 8;

}  // namespace

// The nib: the hosted area under the shadow strip, ending at the Done button (the named constraint) or, while Done
// is hidden, at the safe area's bottom; Done spans the width above the safe area's bottom.
struct BottomPickerViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto area = ui::View::create<ZOVContainerControllerView>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto done = ui::View::create<ZOVButton>(ui::Rect(), ui::ButtonType::Custom);
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(area), std::shared_ptr<ui::View>(shadow), std::shared_ptr<ui::View>(done)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        auto areaAtDone = area->bottomAnchor().constraintEqualToAnchor(done->topAnchor(), -kDoneInset);
        auto areaAtFoot = area->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor());
        areaAtFoot->setPriority(ui::kLayoutPriorityDefaultLow);
        ui::LayoutConstraint::activateConstraints({
            shadow->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kSheetShadowHeight),
            area->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            area->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            areaAtDone,
            areaAtFoot,
            done->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kDoneInset),
            done->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -kDoneInset),
            done->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor(), -kDoneInset),
            done->heightAnchor().constraintEqualToConstant(kDoneHeight),
        });
        if (auto sheet = std::dynamic_pointer_cast<BottomPickerViewController>(owner)) {
            sheet->m_topShadowImageView = shadow;
            sheet->m_doneButton = done;
            sheet->m_viewControllerContainerView = area;
            sheet->m_contairViewWithDoneButtonBottomConstraint = areaAtDone;
            std::weak_ptr<BottomPickerViewController> weakSheet = sheet;
            done->addAction(
                [weakSheet](ui::Control& control, ui::Event*) {
                    if (auto strong = weakSheet.lock())
                        strong->didDoneButtonTapped(std::static_pointer_cast<ns::Object>(control.shared_from_this()));
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

namespace {
const bool kBottomPickerViewControllerNibRegistered = (BottomPickerViewController::registerNib(), true);
}  // namespace

void BottomPickerViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &BottomPickerViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kBottomPickerViewControllerNibRegistered;
}

void BottomPickerViewController::postInit() {
    ZOVViewController::postInit();
    m_containerInsets = ui::EdgeInsets{};
}

// ---- Life cycle ----

void BottomPickerViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (!m_doneButtonAlwaysEnabled) zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    // A screen handed in before the view existed.
    if (containerViewController()) hostContainerViewController();
}

void BottomPickerViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    applyDoneButtonState();
}

void BottomPickerViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = view()) UIViewTheme::applyThemeBackgroundColor(root, kSheetBackgroundColorIndex);
    if (auto shadow = topShadowImageView())
        UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, kShadowImageName, kImageGroupGlobal);
    if (auto done = doneButton()) {
        done->applyThemeBackgroundColorName(kDoneBackgroundColorName);
        done->applyThemeBackgroundColor(kDoneDimmedBackgroundIndex, ui::ControlStateDisabled);
        done->applyThemeBackgroundColor(kDoneDimmedBackgroundIndex, ui::ControlStateHighlighted);
        for (const ui::ControlState state :
             {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateDisabled})
            done->applyThemeTextColorName(kDoneTextColorName, state);
    }
}

void BottomPickerViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto done = doneButton()) done->applyTranslationKey(kDoneTitleKey);
}

// ---- The hosted screen ----

void BottomPickerViewController::loadMyContainerViewController(const std::shared_ptr<ZOVViewController>& screen,
                                                               const std::string& titleKey) {
    m_myContainerViewController = screen;
    loadContainerViewController(screen, titleKey, ui::EdgeInsets{});
}

void BottomPickerViewController::loadContainerViewController(const std::shared_ptr<ZOVViewController>& screen,
                                                             const std::string& titleKey) {
    loadContainerViewController(screen, titleKey, ui::EdgeInsets{});
}

void BottomPickerViewController::loadContainerViewController(const std::shared_ptr<ZOVViewController>& screen,
                                                             const std::string& titleKey, ui::EdgeInsets insets) {
    m_containerViewController = screen;
    m_containerTitle = titleKey;
    m_containerInsets = insets;
    if (isViewLoaded()) hostContainerViewController();
}

void BottomPickerViewController::hostContainerViewController() {
    applyDoneButtonState();
    zovNavigationItem()->applyNavigationTitle(m_containerTitle);
    auto screen = containerViewController();
    const auto& children = childViewControllers();
    const bool isChild = screen && std::find(children.begin(), children.end(), screen) != children.end();
    if (screen && !isChild) {
        // Margins in whole points: a fraction would place the hosted view between pixels.
        const ns::Value margins{{"top", std::trunc(m_containerInsets.top)},
                                {"bottom", std::trunc(m_containerInsets.bottom)},
                                {"leading", std::trunc(m_containerInsets.left)},
                                {"trailing", std::trunc(m_containerInsets.right)}};
        setChildViewController(screen, viewControllerContainerView(), margins);
    }
    if (auto listener = delegate()) listener->bottomPickerViewControllerDidLoadContainerViewController(*this);
}

// ---- Done ----

void BottomPickerViewController::applyDoneButtonState() {
    if (m_doneButtonAlwaysHidden) {
        hideDoneButton(true);
    } else {
        enableDoneButton(m_doneButtonAlwaysEnabled, false);
    }
}

void BottomPickerViewController::enableDoneButton() { enableDoneButton(true, true); }

void BottomPickerViewController::enableDoneButton(bool enabled, bool animated) {
    auto done = doneButton();
    if (!done || done->isEnabled() == enabled) return;
    if (!animated) {
        done->setEnabled(enabled);
        return;
    }
    std::weak_ptr<ZOVButton> weakDone = done;
    ui::View::animate(kDoneAnimationDuration, [weakDone, enabled] {
        if (auto strong = weakDone.lock()) strong->setEnabled(enabled);
    });
}

void BottomPickerViewController::hideDoneButton(bool hidden) {
    if (auto done = doneButton()) {
        done->setEnabled(!hidden);
        done->setHidden(hidden);
    }
    const auto& constraint = m_contairViewWithDoneButtonBottomConstraint;
    if (!constraint || constraint->isActive() != hidden) return;
    constraint->setActive(!hidden);
    if (auto root = view()) root->layoutIfNeeded();
}

// ---- Closing ----

void BottomPickerViewController::dismiss() {
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr);
    } else {
        dismissViewControllerAnimated(true, nullptr);
    }
}

void BottomPickerViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (auto listener = delegate();
        listener && listener->bottomPickerViewControllerDidDoneButtonTapped(*this, doneButton().get())) {
        return;
    }
    (void)sender;
    dismiss();
}

void BottomPickerViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    ZOVViewController::didCancelButtonTapped(sender);
    if (auto listener = delegate()) listener->bottomPickerViewControllerDidCancelButtonTapped(*this, sender);
}
