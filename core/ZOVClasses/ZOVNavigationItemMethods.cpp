#include "ZOVNavigationItemMethods.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVLabel.h"
#include "ZOVNavigationController.h"
#include "ZOVViewController.h"
#include "ns/Strings.h"
#include "ui/BarButtonItem.h"
#include "ui/Device.h"
#include "ui/Font.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

const double BarButtonItemsSpace = 12.0;
const char* const BAR_BUTTON_TYPE = "itemType";
const char* const BAR_BUTTON_KEY = "barButton";
const char* const BAR_BUTTON_CONSTRAITNTS = "constraints";

namespace {

// The global images of the skin.
constexpr std::int64_t kGlobalImageGroup = 1;

struct TypeDefaults {
    std::uint64_t type;
    const char* key;
    const char* image;
};
constexpr TypeDefaults kTypeDefaults[] = {
    {ZOVNavigationItemMethods::kCancel, "buttonCancel", "cancelButton"},
    {ZOVNavigationItemMethods::kClose, "buttonClose", "closeButton"},
    {ZOVNavigationItemMethods::kBack, "buttonBack", "backListButton"},
    {ZOVNavigationItemMethods::kDone, "buttonDone", "doneButton"},
    {ZOVNavigationItemMethods::kSave, "buttonSave", "saveButton"},
};

const TypeDefaults* defaultsFor(std::uint64_t type) {
    for (const auto& d : kTypeDefaults) {
        if (d.type == type) return &d;
    }
    return nullptr;
}

bool isPhone() { return ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

}  // namespace

std::shared_ptr<ZOVNavigationItemMethods> ZOVNavigationItemMethods::initWithViewController(
    const std::shared_ptr<ZOVViewController>& screen) {
    auto methods = std::make_shared<ZOVNavigationItemMethods>();
    methods->m_screen = screen;
    methods->m_delegate = std::dynamic_pointer_cast<ZOVNavigationItemDelegate>(screen);
    methods->m_useCustomButtons = GeneralAppSettingsPlist::UseCustomNavigationBar();
    return methods;
}

bool ZOVNavigationItemMethods::isLeftNavigationItemType(std::uint64_t type) {
    return type == kCancel || type == kClose || type == kBack || type == kLeftCustom;
}

std::string ZOVNavigationItemMethods::translate(const std::string& key) const {
    auto screen = zovViewController();
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(
        key, screen ? std::optional<std::string>(screen->currentLanguage()) : std::nullopt);
}

// ---- Adding ----

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type) {
    const bool asImage = isLeftNavigationItemType(type) ? GeneralAppSettingsPlist::NavigationBarLeftButtonAsImage()
                                                        : GeneralAppSettingsPlist::NavigationBarRightButtonAsImage();
    addNavigationItemType(type, std::nullopt, std::nullopt, -1, asImage, nullptr, ns::Value(), BarButtonItemsSpace, 0);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::string& translationKey) {
    addNavigationItemType(type, translationKey, std::nullopt, -1, type == kBack, nullptr, ns::Value(),
                          BarButtonItemsSpace, 0);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::string& translationKey,
                                                     std::uint64_t index) {
    addNavigationItemType(type, translationKey, std::nullopt, -1, false, nullptr, ns::Value(), BarButtonItemsSpace,
                          index);
}

void ZOVNavigationItemMethods::addNavigationItemTypeAsImageButton(std::uint64_t type, bool asImage) {
    addNavigationItemType(type, std::nullopt, std::nullopt, -1, asImage, nullptr, ns::Value(), BarButtonItemsSpace, 0);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::string& imageName,
                                                     std::int64_t imageGroup, std::uint64_t index) {
    addNavigationItemType(type, std::nullopt, imageName, imageGroup, true, nullptr, ns::Value(), BarButtonItemsSpace,
                          index);
}

void ZOVNavigationItemMethods::addLeftCustomView(const std::shared_ptr<ui::View>& view, const ns::Value& constraints,
                                                 std::uint64_t index) {
    if (!view) return;
    addNavigationItemType(kLeftCustom, std::nullopt, std::nullopt, -1, false, view, constraints, BarButtonItemsSpace,
                          index);
}

void ZOVNavigationItemMethods::addRightCustomView(const std::shared_ptr<ui::View>& view, const ns::Value& constraints,
                                                  std::uint64_t index, double spacing) {
    if (!view) return;
    addNavigationItemType(kRightCustom, std::nullopt, std::nullopt, -1, false, view, constraints, spacing, index);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::optional<std::string>& keyIn,
                                                     const std::optional<std::string>& imageNameIn,
                                                     std::int64_t imageGroupIn, bool asImage,
                                                     const std::shared_ptr<ui::View>& customView,
                                                     const ns::Value& constraints, double spacing,
                                                     std::uint64_t index) {
    if (type == kNotFound || index == kNotFound) return;
    const bool left = isLeftNavigationItemType(type);
    std::shared_ptr<ui::BarButtonItem> item;
    if (customView) {
        item = ui::BarButtonItem::createWithCustomView(customView);
        // The custom view's size comes from the "width" and "height" numbers of its constraints.
        if (constraints.isDictionary()) {
            ui::Rect f = customView->frame();
            const ns::Value w = constraints.objectForKey(ns::Value("width"));
            const ns::Value h = constraints.objectForKey(ns::Value("height"));
            if (w.isNumber()) f.size.width = w.doubleValue();
            if (h.isNumber()) f.size.height = h.doubleValue();
            customView->setFrame(f);
        }
    } else {
        auto screen = zovViewController();
        std::weak_ptr<ZOVViewController> weakScreen = screen;
        std::weak_ptr<ZOVNavigationItemMethods> weakSelf =
            std::static_pointer_cast<ZOVNavigationItemMethods>(shared_from_this());
        ui::BarButtonItem::Action action;
        switch (type) {
            case kCancel:
                action = [weakScreen](ui::BarButtonItem& s) {
                    if (auto v = weakScreen.lock()) v->didCancelButtonTapped(s.shared_from_this());
                };
                break;
            case kClose:
                action = [weakScreen](ui::BarButtonItem& s) {
                    if (auto v = weakScreen.lock()) v->didCloseButtonTapped(s.shared_from_this());
                };
                break;
            case kBack:
                action = [weakScreen](ui::BarButtonItem& s) {
                    if (auto v = weakScreen.lock()) v->didBackButtonTapped(s.shared_from_this());
                };
                break;
            case kDone:
            case kSave:
                action = [weakScreen](ui::BarButtonItem& s) {
                    if (auto v = weakScreen.lock()) v->didDoneButtonTapped(s.shared_from_this());
                };
                break;
            case kLeftCustom:
                action = [weakSelf](ui::BarButtonItem& s) {
                    if (auto m = weakSelf.lock()) m->didLeftBarButtonTapped(s.shared_from_this());
                };
                break;
            case kRightCustom:
                action = [weakSelf](ui::BarButtonItem& s) {
                    if (auto m = weakSelf.lock()) m->didRightBarButtonTapped(s.shared_from_this());
                };
                break;
            default:
                return;  // another type adds nothing without a custom view
        }
        const TypeDefaults* defaults = defaultsFor(type);
        std::optional<std::string> key = keyIn;
        std::optional<std::string> imageName = imageNameIn;
        std::int64_t imageGroup = imageGroupIn;
        if (asImage && (imageGroup < 0 || !imageName || ns::isBlank(*imageName))) {
            if (defaults) {
                imageName = defaults->image;
                imageGroup = kGlobalImageGroup;
            } else {
                imageName.reset();
            }
        }
        if (!asImage && (!key || ns::isBlank(*key)) && defaults) key = defaults->key;
        if (asImage && imageName && imageGroup >= 0) {
            // Phone bars show images only.
            if (isPhone()) key.reset();
            item = ui::BarButtonItem::createWithImage(UIImageSkin::imageNamed(*imageName, imageGroup),
                                                      ui::BarButtonItemStyle::Plain, nullptr, action);
            if (key) item->setTitle(translate(*key));
            if (item->widthInBar() < kImageButtonMinWidth) item->setWidth(kImageButtonMinWidth);
        } else {
            if (!key || ns::isBlank(*key) || asImage) return;
            item = ui::BarButtonItem::createWithTitle(translate(*key), ui::BarButtonItemStyle::Plain, nullptr, action);
        }
    }
    Side& side = left ? m_left : m_right;
    side[index] =
        Entry{type, item, constraints.isDictionary() && !constraints.dictionary().empty() ? constraints : ns::Value()};
    (left ? m_leftSpacing : m_rightSpacing)[index] = spacing;
    placeSide(left);
    if (type == kBack && left && m_hideBackButton) leftBarButtonVisible(false, index);
}

void ZOVNavigationItemMethods::placeSide(bool left) {
    auto screen = zovViewController();
    if (!screen) return;
    const Side& side = left ? m_left : m_right;
    const auto& spacing = left ? m_leftSpacing : m_rightSpacing;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    if (side.size() < 2) {
        if (!side.empty()) items.push_back(side.begin()->second.barButton);
    } else {
        for (auto it = side.begin(); it != side.end(); ++it) {
            if (it != side.begin()) {
                auto sp = spacing.find(it->first);
                items.push_back(
                    ui::BarButtonItem::createFixedSpace(sp == spacing.end() ? BarButtonItemsSpace : sp->second));
            }
            items.push_back(it->second.barButton);
        }
    }
    auto navItem = screen->navigationItem();
    if (left) {
        navItem->setLeftBarButtonItems(items);
    } else {
        navItem->setRightBarButtonItems(items);
    }
}

// ---- Queries ----

std::uint64_t ZOVNavigationItemMethods::leftNavigationItemTypeAtIndex(std::uint64_t index) const {
    auto it = m_left.find(index);
    return it == m_left.end() ? kNotFound : it->second.itemType;
}

std::uint64_t ZOVNavigationItemMethods::rightNavigationItemTypeAtIndex(std::uint64_t index) const {
    auto it = m_right.find(index);
    return it == m_right.end() ? kNotFound : it->second.itemType;
}

std::shared_ptr<ui::BarButtonItem> ZOVNavigationItemMethods::leftBarButtonAtIndex(std::uint64_t index) const {
    auto it = m_left.find(index);
    return it == m_left.end() ? nullptr : it->second.barButton;
}

std::shared_ptr<ui::BarButtonItem> ZOVNavigationItemMethods::rightBarButtonAtIndex(std::uint64_t index) const {
    auto it = m_right.find(index);
    return it == m_right.end() ? nullptr : it->second.barButton;
}

std::vector<std::shared_ptr<ui::BarButtonItem>> ZOVNavigationItemMethods::leftBarButtonsArray() const {
    std::vector<std::shared_ptr<ui::BarButtonItem>> out;
    for (const auto& [i, e] : m_left) out.push_back(e.barButton);
    return out;
}

std::vector<std::shared_ptr<ui::BarButtonItem>> ZOVNavigationItemMethods::rightBarButtonsArray() const {
    std::vector<std::shared_ptr<ui::BarButtonItem>> out;
    for (const auto& [i, e] : m_right) out.push_back(e.barButton);
    return out;
}

std::uint64_t ZOVNavigationItemMethods::indexOf(const Side& side, const ns::Object* control) {
    if (!control) return kNotFound;
    for (const auto& [i, e] : side) {
        if (e.barButton.get() == control) return i;
        if (e.barButton && e.barButton->itemView().get() == control) return i;
    }
    return kNotFound;
}

std::uint64_t ZOVNavigationItemMethods::getIndexForLeftBarButton(const ns::Object* control) const {
    return indexOf(m_left, control);
}

std::uint64_t ZOVNavigationItemMethods::getIndexForRightBarButton(const ns::Object* control) const {
    return indexOf(m_right, control);
}

bool ZOVNavigationItemMethods::isLeftBarButtonEnabledAtIndex(std::uint64_t index) const {
    auto b = leftBarButtonAtIndex(index);
    return b && b->isEnabled();
}

bool ZOVNavigationItemMethods::isRightBarButtonEnabledAtIndex(std::uint64_t index) const {
    auto b = rightBarButtonAtIndex(index);
    return b && b->isEnabled();
}

bool ZOVNavigationItemMethods::shouldAddBackButton() const {
    return !m_hideBackButton && !m_left.count(0) && !m_right.count(0);
}

// ---- State ----

void ZOVNavigationItemMethods::setShouldHideNavigationBar(bool hide) {
    m_shouldHideNavigationBar = hide;
    auto screen = zovViewController();
    if (!screen) return;
    auto nav = screen->zovNavigationController();
    if (nav && nav->topViewController() == screen) nav->setNavigationBarHidden(hide, false);
}

void ZOVNavigationItemMethods::setHideBackButton(bool hide) {
    m_hideBackButton = hide;
    if (leftNavigationItemTypeAtIndex(0) == kBack) leftBarButtonVisible(!hide, 0);
}

void ZOVNavigationItemMethods::leftBarButtonVisible(bool visible, std::uint64_t index) {
    auto screen = zovViewController();
    auto it = m_left.find(index);
    if (!screen || it == m_left.end()) return;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    if (m_left.size() == 1) {
        if (visible) items.push_back(it->second.barButton);
    } else {
        for (const auto& [i, e] : m_left) {
            if (visible || i != index) items.push_back(e.barButton);
        }
    }
    screen->navigationItem()->setLeftBarButtonItems(items);
}

void ZOVNavigationItemMethods::rightBarButtonVisible(bool visible, std::uint64_t index) {
    auto screen = zovViewController();
    auto it = m_right.find(index);
    if (!screen || it == m_right.end()) return;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    if (m_right.size() == 1) {
        if (visible) items.push_back(it->second.barButton);
    } else {
        for (const auto& [i, e] : m_right) {
            if (visible || i != index) items.push_back(e.barButton);
        }
    }
    screen->navigationItem()->setRightBarButtonItems(items);
}

void ZOVNavigationItemMethods::leftBarButtonEnable(bool enable, std::uint64_t index, bool animated) {
    auto b = leftBarButtonAtIndex(index);
    if (!b) return;
    if (animated) {
        ui::View::animate(0.3, [&] { b->setEnabled(enable); });
    } else {
        b->setEnabled(enable);
    }
}

void ZOVNavigationItemMethods::rightBarButtonEnable(bool enable, std::uint64_t index, bool animated) {
    auto b = rightBarButtonAtIndex(index);
    if (!b) return;
    if (animated) {
        ui::View::animate(0.3, [&] { b->setEnabled(enable); });
    } else {
        b->setEnabled(enable);
    }
}

// ---- Title ----

std::shared_ptr<ZOVLabel> ZOVNavigationItemMethods::titleLabel() {
    if (!m_titleLabel) {
        m_titleLabel = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 44, 44));
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_titleLabel->setFont(ui::Font::boldSystemFontOfSize(17));
    }
    return m_titleLabel;
}

void ZOVNavigationItemMethods::applyNavigationTitle(const std::string& key) {
    auto label = titleLabel();
    label->setAdjustsFontSizeToFitWidth(false);
    label->setText(translate(key));
    label->sizeToFit();
    if (label->frame().width() > kTitleMaxWidth) {
        ui::Rect f = label->frame();
        f.size.width = kTitleMaxWidth;
        label->setFrame(f);
        label->setAdjustsFontSizeToFitWidth(true);
    }
    if (auto screen = zovViewController()) screen->navigationItem()->setTitleView(label);
}

// ---- Taps ----

void ZOVNavigationItemMethods::didLeftBarButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    const std::uint64_t index = getIndexForLeftBarButton(sender.get());
    if (index == kNotFound) return;
    if (auto d = delegate()) d->navigationsItemMethodsDidLeftBarButtonTapped(*this, sender, index);
}

void ZOVNavigationItemMethods::didRightBarButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    const std::uint64_t index = getIndexForRightBarButton(sender.get());
    if (index == kNotFound) return;
    if (auto d = delegate()) d->navigationsItemMethodsDidRightBarButtonTapped(*this, sender, index);
}

const ns::Class& ZOVNavigationItemMethods::staticClass() {
    static const ns::Class cls("ZOVNavigationItemMethods", &ns::Class::rootClass(),
                               [] { return std::make_shared<ZOVNavigationItemMethods>(); });
    return cls;
}
const ns::Class& ZOVNavigationItemMethods::objectClass() const { return staticClass(); }
