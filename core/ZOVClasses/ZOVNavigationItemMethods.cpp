/*
 * Builds the buttons and title of one screen's navigation bar and shows them either in the
 * platform's navigation item or in a custom bar view made here. The bar mode is chosen at binding,
 * which has to come before the first button because it also creates the containers of the custom
 * bar. The add methods funnel into one long overload that makes the control, records it under its
 * side and position and has placeSide lay that side out again. Those records then serve the
 * queries, the visibility, enabling and theme changes, and the taps of custom buttons, which are
 * turned into a position for the delegate. Theme names, fonts and the title key are remembered so
 * that controls made later look alike and the title can be translated again.
 */
#include "ZOVNavigationItemMethods.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "ThemeCategories/ColorSkinIndexes.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVBarButtonItem.h"
#include "ZOVButton.h"
#include "ZOVLabel.h"
#include "ZOVNavigationController.h"
#include "ZOVView.h"
#include "ZOVViewController.h"
#include "ns/Strings.h"
#include "ui/BarButtonItem.h"
#include "ui/Control.h"
#include "ui/Device.h"
#include "ui/Font.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

// The default gap on the platform bar, where it can be replaced per position, and the fixed gap
// between neighbours in the layout of the custom bar.
const double BarButtonItemsSpace = 12.0;
const char* const BAR_BUTTON_TYPE = "itemType";
const char* const BAR_BUTTON_KEY = "barButton";
const char* const BAR_BUTTON_CONSTRAITNTS = "constraints";

namespace {

// The global images of the skin.
constexpr std::int64_t kGlobalImageGroup = 1;

// The text key and skin image a built-in type falls back on when the caller gives none. The custom
// types have no row, so they need a key, an image or a view from the caller.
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

// Gives a pointer into the constant table, valid for the whole run, or null for a type without a
// row such as kLeftCustom.
const TypeDefaults* defaultsFor(std::uint64_t type) {
    for (const auto& d : kTypeDefaults) {
        if (d.type == type) return &d;
    }
    return nullptr;
}

bool isPhone() { return ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

// The colour of the custom bar (colour index 2).
constexpr const char* kBarBackgroundColorName = "navigationBarBackgroundColor";
// The skin's look of the text buttons of the custom bar.
constexpr const char* kCustomButtonBackgroundColor = "navigationBarCustomButtonBackgroundColor";
constexpr const char* kCustomButtonDisabledBackgroundColor = "navigationBarCustomButtonDisabledBackgroundColor";
constexpr const char* kCustomButtonHighlightedBackgroundColor = "navigationBarCustomButtonHighlightedBackgroundColor";
constexpr const char* kCustomButtonTextColor = "navigationBarCustomButtonTextColor";
// How much of a disabled bar button shows, as the platform's bar draws its own disabled items.
constexpr double kDisabledBarButtonAlpha = 0.35;
constexpr const char* kCustomButtonFont = "navigationBarCustomButton";
constexpr const char* kBarButtonFont = "navigationBarButton";
constexpr const char* kTitleFont = "navigationBarTitle";
// The inset of image and title of a titled image button of the custom bar from its side's edge.
constexpr double kTitledImageInset = 12;
// The room a text button of the custom bar leaves on either side of its title, so that the title keeps clear of
// the bar's edge and of its neighbour.
constexpr double kTextButtonInset = 12;
// The size of the label of a disabled title.
constexpr double kDisabledTitleWidth = 244;
// In the custom bar this height gives way to the bar's height less 10 at layout, and the width is
// cut to the room between the buttons.
constexpr double kDisabledTitleHeight = 44;

// The custom bar: the left container holds the left controls from the left edge, the right container the right
// ones from the right edge (each at least as wide as the bar is high), and the title container the space between,
// with the title centred in it.
class NavigationBarView : public ZOVView {
public:
    // Weak because the bar view already owns the three containers as its subviews.
    std::weak_ptr<ui::View> left, right, title;

protected:
    void layoutSubviews() override {
        ZOVView::layoutSubviews();
        auto l = left.lock(), r = right.lock(), t = title.lock();
        // The containers are assigned after the bar is created, so a layout pass that comes
        // earlier has nothing to place.
        if (!l || !r || !t) return;
        const ui::Rect b = bounds();
        const double h = b.height();
        // Sets the visible controls of one container in a row and returns the width the container
        // needs. With a bar 44 high and controls 44 and 60 wide, the first spans 0 to 44, the
        // second 56 to 116, and the result is 116. Hidden controls take neither width nor gap, so
        // the others close up.
        const auto lay = [&](const ui::ViewPtr& container, bool fromLeft) {
            double x = 0;
            std::vector<ui::ViewPtr> shown;
            for (const auto& v : container->subviews()) {
                if (!v->isHidden()) shown.push_back(v);
            }
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto& v = shown[i];
                ui::Size size = v->frame().size;
                // A control without a width becomes a square as high as the bar, since otherwise
                // it would not show at all.
                if (size.width <= 0) size.width = h;
                if (i > 0) x += BarButtonItemsSpace;
                v->setFrame(ui::Rect(x, 0, size.width, h));
                x += size.width;
            }
            // A side is never narrower than the bar is high: an empty side, or one with a single
            // control 30 wide, still takes 44 points of a bar 44 high.
            const double width = std::max(h, x);
            // The right side is laid out from the left first and then mirrored, which puts the
            // first control outermost. In a container 116 wide, the control at 0 to 44 moves to 72
            // and the one at 56 to 116 moves to 0.
            if (!fromLeft) {
                for (const auto& v : shown) {
                    ui::Rect f = v->frame();
                    f.origin.x = width - f.maxX();
                    v->setFrame(f);
                }
            }
            return width;
        };
        // Both sides are measured before the title, which gets what they leave. In a bar 320 wide
        // with sides of 44 and 116, the title container is 160 wide and starts at 44; when the
        // sides need more than the bar has, its width is 0 rather than negative.
        const double lw = lay(l, true);
        const double rw = lay(r, false);
        l->setFrame(ui::Rect(b.minX(), b.minY(), lw, h));
        r->setFrame(ui::Rect(b.maxX() - rw, b.minY(), rw, h));
        t->setFrame(ui::Rect(b.minX() + lw, b.minY(), std::max(0.0, b.width() - lw - rw), h));
        for (const auto& v : t->subviews()) {
            ui::Rect f = v->frame();
            // The width is only ever reduced here, never grown, so a title view has to come with
            // its full width already set, as applyNavigationTitle does by fitting the label.
            f.size.width = std::min(f.width(), t->bounds().width());
            f.size.height = std::max(0.0, h - 10);
            // The title is centred between the buttons, not in the whole bar, so it moves sideways
            // when one side is wider than the other. With a bar 44 high it is 34 high and has 5
            // points above and below.
            f.origin = ui::Point(t->bounds().midX() - f.width() / 2, 5);
            v->setFrame(f);
        }
    }
};

// The title of the custom bar: the view becomes the only one in the bar's title container (null: none).
void placeTitle(const std::shared_ptr<ui::View>& container, const std::shared_ptr<ui::View>& bar,
                const std::shared_ptr<ui::View>& view) {
    if (!container) return;
    // The loop works on a copy of the list, because removing a view changes the container's
    // subviews while they are being walked.
    const std::vector<ui::ViewPtr> shown = container->subviews();
    for (const auto& old : shown) {
        if (old != view) old->removeFromSuperview();
    }
    // A view that is already in place is not added again, but the bar is still laid out, since the
    // title's text and size may have changed.
    if (view && view->superview() != container) container->addSubview(view);
    if (bar) bar->setNeedsLayout();
}

}  // namespace

// Takes the bar mode from the general setting. A caller whose navigation controller shows the
// other kind of bar has to use the overload with the explicit mode.
std::shared_ptr<ZOVNavigationItemMethods> ZOVNavigationItemMethods::initWithViewController(
    const std::shared_ptr<ZOVViewController>& screen) {
    return initWithViewController(screen, GeneralAppSettingsPlist::UseCustomNavigationBar());
}

std::shared_ptr<ZOVNavigationItemMethods> ZOVNavigationItemMethods::initWithViewController(
    const std::shared_ptr<ZOVViewController>& screen, bool useCustomBar) {
    auto methods = std::make_shared<ZOVNavigationItemMethods>();
    bindToViewController(methods, screen, useCustomBar);
    return methods;
}

// Works on an object that already exists, so a helper of a derived class goes through the same
// steps as the plain one.
void ZOVNavigationItemMethods::bindToViewController(const std::shared_ptr<ZOVNavigationItemMethods>& methods,
                                                    const std::shared_ptr<ZOVViewController>& screen,
                                                    bool useCustomBar) {
    methods->m_screen = screen;
    // The screen is its own delegate when it implements the interface. Otherwise the cast gives
    // null, and taps on custom buttons are dropped in didLeftBarButtonTapped and
    // didRightBarButtonTapped.
    methods->m_delegate = std::dynamic_pointer_cast<ZOVNavigationItemDelegate>(screen);
    methods->m_useCustomButtons = useCustomBar;
    // The buttons and the title take the tint of the navigation controller the screen is already in.
    if (auto nav = screen ? screen->zovNavigationController() : nullptr) {
        // Without a tint name both names stay unset and are looked up on first use. The controller
        // is asked only here, so a screen that enters one later does not take its tint through
        // this path.
        if (ThemeName tint = nav->themeView()->tintColorThemeName()) {
            methods->m_tintColorThemeName = tint;
            methods->m_textColorThemeName = tint;
        }
    }
    // This has to precede the first button: without the containers placeSide returns early, and
    // the button would be recorded but not shown.
    if (methods->m_useCustomButtons) methods->loadNavigationBarView();
}

// Whatever is not listed here goes to the right side, so a new type meant for the left must be
// added to this test.
bool ZOVNavigationItemMethods::isLeftNavigationItemType(std::uint64_t type) {
    return type == kCancel || type == kClose || type == kBack || type == kLeftCustom;
}

// Uses the language of the screen, not a general one, as long as the screen still exists; after
// that the lookup runs without a language.
std::string ZOVNavigationItemMethods::translate(const std::string& key) const {
    auto screen = zovViewController();
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(
        key, screen ? std::optional<std::string>(screen->currentLanguage()) : std::nullopt);
}

// Starts with empty containers, also when it replaces an earlier bar. Controls recorded before do
// not move over by themselves; they appear when placeSide runs for their side.
void ZOVNavigationItemMethods::loadNavigationBarView() {
    if (m_navigationBarView) m_navigationBarView->removeFromSuperview();
    auto bar = ui::View::create<NavigationBarView>(ui::Rect(0, 0, 320, 44));
    // The size of 320 by 44 is just a start: layoutSubviews works from the bounds the bar has at
    // that moment.
    bar->setBackgroundColor(UIColorSkin::colorThemeName(kBarBackgroundColorName, kColorCategoryAll));
    auto left = ui::View::create<ZOVView>();
    auto title = ui::View::create<ZOVView>();
    auto right = ui::View::create<ZOVView>();
    for (const auto& v : {left, title, right}) bar->addSubview(v);
    bar->left = left;
    bar->right = right;
    bar->title = title;
    m_navBarLeftView = left;
    m_navBarRightView = right;
    m_navBarTitleView = title;
    m_navigationBarView = bar;
}

// ---- Adding ----

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type) {
    // Whether the button is an image or a text is a setting of the side, not of the type. Key and
    // image are left out, so the table of defaults supplies them, and the button goes to position
    // 0.
    const bool asImage = isLeftNavigationItemType(type) ? GeneralAppSettingsPlist::NavigationBarLeftButtonAsImage()
                                                        : GeneralAppSettingsPlist::NavigationBarRightButtonAsImage();
    addNavigationItemType(type, std::nullopt, std::nullopt, -1, asImage, nullptr, ns::Value(), BarButtonItemsSpace, 0);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::string& translationKey) {
    // A back button given a key is still an image button with the key as its title, and on a phone
    // that title is dropped. For other types the key makes a text button.
    addNavigationItemType(type, translationKey, std::nullopt, -1, type == kBack, nullptr, ns::Value(),
                          BarButtonItemsSpace, 0);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::string& translationKey,
                                                     std::uint64_t index) {
    // Unlike the overload without a position, this one makes a text button for kBack as well.
    addNavigationItemType(type, translationKey, std::nullopt, -1, false, nullptr, ns::Value(), BarButtonItemsSpace,
                          index);
}

void ZOVNavigationItemMethods::addNavigationItemTypeAsImageButton(std::uint64_t type, bool asImage) {
    addNavigationItemType(type, std::nullopt, std::nullopt, -1, asImage, nullptr, ns::Value(), BarButtonItemsSpace, 0);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::string& imageName,
                                                     std::int64_t imageGroup, std::uint64_t index) {
    // A negative group or a blank name selects the type's default image in the long overload. A
    // custom type has no default, so nothing is added for it then.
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
    // The spacing is the gap between this view and the entry before it on the platform bar. The
    // layout of the custom bar does not read it and keeps BarButtonItemsSpace throughout.
    addNavigationItemType(kRightCustom, std::nullopt, std::nullopt, -1, false, view, constraints, spacing, index);
}

void ZOVNavigationItemMethods::addNavigationItemType(std::uint64_t type, const std::optional<std::string>& keyIn,
                                                     const std::optional<std::string>& imageNameIn,
                                                     std::int64_t imageGroupIn, bool asImage,
                                                     const std::shared_ptr<ui::View>& customView,
                                                     const ns::Value& constraints, double spacing,
                                                     std::uint64_t index) {
    // kNotFound is the answer the queries give for an empty position, so it can be neither a type
    // nor a position of a stored entry.
    if (type == kNotFound || index == kNotFound) return;
    const bool left = isLeftNavigationItemType(type);
    std::shared_ptr<ui::BarButtonItem> item;
    if (customView) {
        item = ui::BarButtonItem::createWithCustomView(customView);
        // With the platform bar, the custom view's size comes from the "width" and "height" numbers of its constraints.
        if (constraints.isDictionary()) {
            // An entry that is missing or not a number leaves that dimension of the frame as it
            // is. In the custom bar only the width lasts, because the layout sets the height to
            // that of the bar.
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
        // The actions hold the screen and the helper weakly. The helper keeps the item and the
        // item keeps its action, so a strong reference back would form a ring that is never
        // released; a tap after either is gone does nothing.
        std::weak_ptr<ZOVNavigationItemMethods> weakSelf =
            std::static_pointer_cast<ZOVNavigationItemMethods>(shared_from_this());
        ui::BarButtonItem::Action action;
        // The built-in types call the screen directly, with done and save sharing one handler. The
        // two custom types go through the helper, which finds the position of the tapped item
        // before it tells the delegate.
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
        // Group and name count as a pair: a valid name with a negative group is replaced too. For
        // kCancel with group -1 the result is the image "cancelButton" in group 1. Without a
        // default the name is cleared, which makes the checks further down return.
        if (asImage && (imageGroup < 0 || !imageName || ns::isBlank(*imageName))) {
            if (defaults) {
                imageName = defaults->image;
                imageGroup = kGlobalImageGroup;
            } else {
                imageName.reset();
            }
        }
        // The default key is for text buttons alone; an image button gets a title only when the
        // caller passes a key.
        if (!asImage && (!key || ns::isBlank(*key)) && defaults) key = defaults->key;
        if (m_useCustomButtons) {
            // The custom bar shows buttons of its own, carried by a bar button item as its custom view.
            const bool image = asImage && imageName && imageGroup >= 0;
            if (image && isPhone()) key.reset();
            // With nothing to show, the method returns before any record is touched, so an entry
            // already stored at this position stays in place.
            if (!image && (!key || ns::isBlank(*key) || asImage)) return;
            auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, 44, 44));
            // Faded as a whole while disabled (barButtonEnable): its image is not faded a second time.
            button->setAdjustsImageWhenDisabled(false);
            if (image) {
                // Drawn in the image's own colours; a title takes the buttons' colour.
                UIButtonTheme::applyThemeTintColorName(button, tintColorThemeName(), tintColorCategory());
                button->setImage(UIImageSkin::imageNamed(*imageName, imageGroup), ui::ControlStateNormal);
                if (key) {
                    // An image with a title sits against its side's edge, image and title 12 points from it; on the
                    // right the image is the outer one, right of the title.
                    UIButtonTheme::applyThemeTextColorName(button, tintColorThemeName());
                    const ui::EdgeInsets insets =
                        left ? ui::EdgeInsets{0, kTitledImageInset, 0, 0} : ui::EdgeInsets{0, 0, 0, kTitledImageInset};
                    button->setContentHorizontalAlignment(left ? ui::ControlContentHorizontalAlignment::Left
                                                               : ui::ControlContentHorizontalAlignment::Right);
                    button->setImageEdgeInsets(insets);
                    button->setTitleEdgeInsets(insets);
                    // This order of content is what puts the image to the right of the title; the
                    // alignment alone would only move the pair to the right edge.
                    if (!left) button->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
                }
            } else {
                UIButtonTheme::applyThemeBackgroundColorName(button, kCustomButtonBackgroundColor,
                                                             ui::ControlStateNormal);
                UIButtonTheme::applyThemeBackgroundColorName(button, kCustomButtonDisabledBackgroundColor,
                                                             ui::ControlStateDisabled);
                UIButtonTheme::applyThemeBackgroundColorName(button, kCustomButtonHighlightedBackgroundColor,
                                                             ui::ControlStateHighlighted);
                UIButtonTheme::applyThemeTextColorName(button, kCustomButtonTextColor);
                button->setContentEdgeInsets(ui::EdgeInsets{0, kTextButtonInset, 0, kTextButtonInset});
                // Style and size count only together. They are set by applyThemeButtonsFontStyle,
                // so a button added after that call matches the ones that were there before it.
                if (m_buttonFontStyle && m_buttonFontSize) {
                    UIButtonTheme::applyThemeFontStyle(button, *m_buttonFontStyle, *m_buttonFontSize);
                } else {
                    UIButtonTheme::applyThemeFontName(button, kCustomButtonFont);
                }
            }
            if (key) {
                // The title comes after the font and the insets because sizeToFit measures with
                // both. A button without a title keeps its first size of 44 by 44.
                button->setTitle(translate(*key), ui::ControlStateNormal);
                button->sizeToFit();
            }
            ui::Rect f = button->frame();
            // The fitted size leaves out the inset that moves a titled image off the edge: without it the title
            // would lose as much at its end.
            if (image && key) f.size.width += kTitledImageInset;
            // The width is at least 44: a text button fitted to 30 becomes 44, while a titled
            // image fitted to 80 becomes 92 with the inset.
            f.size = ui::Size(std::max<double>(f.width(), 44), 44);
            button->setFrame(f);
            item = ui::BarButtonItem::createWithCustomView(button);
            // The item owns the button as its custom view and the button owns this handler, so the
            // handler must hold the item weakly. It passes the item on as the sender, just as the
            // platform bar does, so taps are looked up in the same way in both modes.
            std::weak_ptr<ui::BarButtonItem> weakItem = item;
            button->addAction(
                [weakItem, action](ui::Control&, ui::Event*) {
                    if (auto i = weakItem.lock()) action(*i);
                },
                ui::ControlEventTouchUpInside);
        } else if (asImage && imageName && imageGroup >= 0) {
            // Phone bars show images only.
            if (isPhone()) key.reset();

            auto themed = ZOVBarButtonItem::create();
            themed->setImage(UIImageSkin::imageNamed(*imageName, imageGroup));
            themed->setStyle(ui::BarButtonItemStyle::Plain);
            themed->setAction(action);
            themed->applyThemeTintColorName(tintColorThemeName(), tintColorCategory());
            item = themed;
            if (key) item->setTitle(translate(*key));
            // Checked last, with image and title in place, so that a wider item keeps its own
            // width and only a narrow one is widened.
            if (item->widthInBar() < kImageButtonMinWidth) item->setWidth(kImageButtonMinWidth);
        } else {
            // The same rule as in the custom bar: an image button that found no image is not
            // turned into a text button, and the entry stored before stays.
            if (!key || ns::isBlank(*key) || asImage) return;
            auto themed = ZOVBarButtonItem::create();
            themed->setStyle(ui::BarButtonItemStyle::Plain);
            themed->setAction(action);
            themed->setTitle(translate(*key));
            if (m_buttonFontStyle && m_buttonFontSize) {
                themed->applyThemeFontStyle(*m_buttonFontStyle, *m_buttonFontSize);
            } else {
                themed->applyThemeFontName(kBarButtonFont);
            }
            item = themed;
        }
    }
    // From here on the control is complete, and the records may change.
    Side& side = left ? m_left : m_right;
    if (m_useCustomButtons) {
        // The control stored at the position before leaves its container.
        if (auto it = side.find(index); it != side.end() && it->second.barButton) {
            // placeSide walks the current entries only. Once the entry is overwritten, the old
            // control could no longer be reached and would stay visible in its container.
            if (auto old = it->second.barButton->customView()) old->removeFromSuperview();
        }
    }
    // Storing under a position that is in use replaces the entry. An empty constraints dictionary
    // is stored like no constraints at all.
    side[index] =
        Entry{type, item, constraints.isDictionary() && !constraints.dictionary().empty() ? constraints : ns::Value()};
    (left ? m_leftSpacing : m_rightSpacing)[index] = spacing;
    // Entry and spacing must both be stored by now, since placeSide builds the side from them.
    placeSide(left);
    // placeSide puts the new back button into the bar whatever m_hideBackButton says, so hiding it
    // has to come after.
    if (type == kBack && left && m_hideBackButton) leftBarButtonVisible(false, index);
}

// Builds one side of the bar again from its records. When the screen is gone nothing is shown, but
// the records remain.
void ZOVNavigationItemMethods::placeSide(bool left) {
    auto screen = zovViewController();
    if (!screen) return;
    if (m_useCustomButtons) {
        auto container = left ? navBarLeftView() : navBarRightView();
        if (!container) return;
        if (left) {
            // The platform's items for this side are emptied so that the same controls are not
            // offered in both bars.
            screen->navigationItem()->setLeftBarButtonItems({});
        } else {
            screen->navigationItem()->setRightBarButtonItems({});
        }
        // By ascending position, from the side's edge inwards.
        for (const auto& [i, e] : (left ? m_left : m_right)) {
            auto v = e.barButton ? e.barButton->customView() : nullptr;
            if (!v) continue;
            // The layout goes by the order of the subviews, so each control is taken out and
            // appended again. If position 1 was added first and position 0 later, the container
            // goes from holding 1 to holding 0 and then 1.
            if (v->superview()) v->removeFromSuperview();
            container->addSubview(v);
        }
        if (m_navigationBarView) m_navigationBarView->setNeedsLayout();
        return;
    }

    const Side& side = left ? m_left : m_right;
    const auto& spacing = left ? m_leftSpacing : m_rightSpacing;
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    // A single entry needs no space before it, whatever its position is.
    if (side.size() < 2) {
        if (!side.empty()) items.push_back(side.begin()->second.barButton);
    } else {
        for (auto it = side.begin(); it != side.end(); ++it) {
            if (it != side.begin()) {
                // The space belongs to the entry after it, and the one recorded for the first
                // entry is not used. Positions 0, 1 and 3 with spacings 12, 12 and 20 give item 0,
                // a space of 12, item 1, a space of 20, item 3. Unused positions leave no gap.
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
    // An empty position gives kNotFound, so a caller can compare the result with a type without
    // asking first whether the position is taken.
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

// The list is closed up in order of position: entries at 0 and 3 become elements 0 and 1, so an
// element's place in it is not its position.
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

std::vector<ZOVNavigationItemMethods::Entry> ZOVNavigationItemMethods::leftBarButtonsArrayWithInfo() const {
    std::vector<Entry> out;
    for (const auto& [i, e] : m_left) out.push_back(e);
    return out;
}

std::vector<ZOVNavigationItemMethods::Entry> ZOVNavigationItemMethods::rightBarButtonsArrayWithInfo() const {
    std::vector<Entry> out;
    for (const auto& [i, e] : m_right) out.push_back(e);
    return out;
}

// Compares by identity, with the item itself and with the view the item is shown by, so either can
// be passed as the sender. Null, or a control that is no longer recorded, gives kNotFound.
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

// An empty position counts as not enabled, the same answer as for a disabled button.
bool ZOVNavigationItemMethods::isLeftBarButtonEnabledAtIndex(std::uint64_t index) const {
    auto b = leftBarButtonAtIndex(index);
    return b && b->isEnabled();
}

bool ZOVNavigationItemMethods::isRightBarButtonEnabledAtIndex(std::uint64_t index) const {
    auto b = rightBarButtonAtIndex(index);
    return b && b->isEnabled();
}

bool ZOVNavigationItemMethods::shouldAddBackButton() const {
    // A control at position 0 of the right side rules out the back button just as one on the left
    // does; controls at higher positions do not.
    return !m_hideBackButton && !m_left.count(0) && !m_right.count(0);
}

// ---- State ----

void ZOVNavigationItemMethods::setShouldHideNavigationBar(bool hide) {
    // The wish is stored in any case, but the bar changes at once only when this screen is on top.
    // Otherwise a screen further down the stack would hide or show the bar of the one now visible.
    m_shouldHideNavigationBar = hide;
    auto screen = zovViewController();
    if (!screen) return;
    auto nav = screen->zovNavigationController();
    if (nav && nav->topViewController() == screen) nav->setNavigationBarHidden(hide, false);
}

void ZOVNavigationItemMethods::setHideBackButton(bool hide) {
    // The flag is stored first because it also covers a back button that is added later. Here only
    // one at position 0 of the left side is changed.
    m_hideBackButton = hide;
    if (leftNavigationItemTypeAtIndex(0) == kBack) leftBarButtonVisible(!hide, 0);
}

void ZOVNavigationItemMethods::leftBarButtonVisible(bool visible, std::uint64_t index) {
    barButtonVisible(true, visible, index);
}

void ZOVNavigationItemMethods::rightBarButtonVisible(bool visible, std::uint64_t index) {
    barButtonVisible(false, visible, index);
}

// Changes what is shown but not the records, so a hidden control keeps its position and is still
// found by the queries.
void ZOVNavigationItemMethods::barButtonVisible(bool left, bool visible, std::uint64_t index) {
    const Side& side = left ? m_left : m_right;
    auto screen = zovViewController();
    auto it = side.find(index);
    if (!screen || it == side.end()) return;
    if (m_useCustomButtons) {
        // Hiding the view is enough in the custom bar, since its layout skips hidden controls; the
        // layout request closes or opens the gap.
        if (auto v = it->second.barButton ? it->second.barButton->customView() : nullptr) v->setHidden(!visible);
        if (m_navigationBarView) m_navigationBarView->setNeedsLayout();
        return;
    }
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    // With one entry on the side, hiding it gives the platform an empty list, which clears that
    // side.
    if (side.size() == 1) {
        if (visible) items.push_back(it->second.barButton);
    } else {
        for (const auto& [i, e] : side) {
            if (visible || i != index) items.push_back(e.barButton);
        }
    }
    if (left)
        screen->navigationItem()->setLeftBarButtonItems(items);
    else
        screen->navigationItem()->setRightBarButtonItems(items);
}

void ZOVNavigationItemMethods::leftBarButtonEnable(bool enable, std::uint64_t index, bool animated) {
    barButtonEnable(leftBarButtonAtIndex(index), enable, animated);
}

void ZOVNavigationItemMethods::rightBarButtonEnable(bool enable, std::uint64_t index, bool animated) {
    barButtonEnable(rightBarButtonAtIndex(index), enable, animated);
}

void ZOVNavigationItemMethods::barButtonEnable(const std::shared_ptr<ui::BarButtonItem>& item, bool enable,
                                               bool animated) {
    // An empty position arrives here as null and is left alone.
    if (!item) return;
    const auto apply = [&] {
        // Item and control are both set: the enabled queries read the item, while a touch in the
        // custom bar reaches the control. A custom view that is not a control keeps its look, and
        // only the item changes.
        item->setEnabled(enable);
        if (auto control = std::dynamic_pointer_cast<ui::Control>(item->customView())) {
            control->setEnabled(enable);
            // The bar fades its own buttons while disabled; a button of the screen's own is faded the same way.
            control->setAlpha(enable ? 1 : kDisabledBarButtonAlpha);
        }
    };
    if (animated) {
        ui::View::animate(0.3, apply);
    } else {
        apply();
    }
}

// ---- Title ----

std::shared_ptr<ZOVLabel> ZOVNavigationItemMethods::titleLabel() {
    // The label is made once and used again for later titles, so the theme and font applied to it
    // carry over.
    if (!m_titleLabel) {
        m_titleLabel = ui::View::create<ZOVLabel>(ui::Rect(0, 0, 44, 44));
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_titleLabel->setFont(ui::Font::boldSystemFontOfSize(17));
        // The member has to be assigned before this call, because applyTitleTheme recognises the
        // helper's own label by comparing with it.
        applyTitleTheme(m_titleLabel);
    }
    return m_titleLabel;
}

void ZOVNavigationItemMethods::applyTitleTheme(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    UIViewTheme::applyThemeTextColorName(view, textColorThemeName());
    // A recorded font goes to whichever view is passed. Without one, only the helper's own label
    // gets the title font of the skin, and a view supplied by the screen keeps its font.
    if (m_titleFontStyle && m_titleFontSize) {
        UIViewTheme::applyThemeFontStyle(view, *m_titleFontStyle, *m_titleFontSize);
    } else if (view == m_titleLabel) {
        UIViewTheme::applyThemeFontName(view, kTitleFont);
    }
}

void ZOVNavigationItemMethods::showTitleView(const std::shared_ptr<ui::View>& view) {
    auto screen = zovViewController();
    if (!screen) return;
    // The text title is cleared so that the view alone makes the title.
    screen->navigationItem()->setTitle("");
    if (m_useCustomButtons) {
        // The custom bar shows its own title container, never the navigation item's title view.
        screen->navigationItem()->setTitleView(nullptr);
        placeTitle(navBarTitleView(), m_navigationBarView, view);
        return;
    }
    screen->navigationItem()->setTitleView(view);
}

// Picks the title view for the state. The disabled title is a new label on each call and is not
// kept, so the normal label still has its text when the title is enabled again. When enabled, a
// custom view goes before the label.
void ZOVNavigationItemMethods::navigationTitleEnable(bool enabled, const std::optional<std::string>& key) {
    std::shared_ptr<ui::View> view;
    if (!enabled) {
        auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, kDisabledTitleWidth, kDisabledTitleHeight));
        UIViewTheme::applyThemeTextColorName(label, textColorThemeName());
        if (key) label->setText(translate(*key));
        view = label;
    } else if (auto custom = titleCustomView()) {
        view = custom;
    } else {
        auto label = titleLabel();
        // Without a key the label is emptied and the remembered key dropped too; otherwise
        // refreshTitleLanguage would bring the old title back.
        if (!key) {
            label->setText("");
            m_titleKey.clear();
        }
        view = label;
    }
    showTitleView(view);
}

void ZOVNavigationItemMethods::navigationTitleDefault() {
    // Shows what is already there: the custom view if one is set, else the label with its present
    // text.
    auto custom = titleCustomView();
    showTitleView(custom ? custom : std::static_pointer_cast<ui::View>(titleLabel()));
}

// Concerns position 0 of the left side only, and does nothing when that is empty. A button carried
// as custom view has to get the text itself, because it draws its own title.
void ZOVNavigationItemMethods::applyLeftButtonTitle(const std::string& key) {
    auto item = leftBarButtonAtIndex(0);
    if (!item) return;
    const std::string text = translate(key);
    if (auto button = std::dynamic_pointer_cast<ui::Button>(item->customView())) {
        button->setTitle(text, ui::ControlStateNormal);
    } else {
        item->setTitle(text);
    }
}

// ---- Theme ----

std::string ZOVNavigationItemMethods::tintColorThemeName() {
    // Looked up on first use and then kept, whether a name was found or not, until
    // applyThemeTintColorName replaces it.
    if (!m_tintColorThemeName) {
        m_tintColorThemeName = UIColorSkin::getColorThemeNameForIndex(colorindex::kNavigationItemDefault).value_or("");
    }
    return *m_tintColorThemeName;
}

std::string ZOVNavigationItemMethods::textColorThemeName() {
    // The title colour starts as the tint, but is fixed at the first read: a later change of the
    // tint does not reach it, and applyThemeTextColorName has to be called for that.
    if (!m_textColorThemeName) m_textColorThemeName = tintColorThemeName();
    return *m_textColorThemeName;
}

// The order of the cases matters. A button is also a view, so it must be tested first or it would
// be handled as a plain one. The themed kinds are given the colour's name, while a plain item
// without a view gets the resolved colour, and keeps its tint when the name does not resolve.
void ZOVNavigationItemMethods::applyTint(const Entry& entry) {
    const auto& item = entry.barButton;
    if (!item) return;
    if (auto themed = std::dynamic_pointer_cast<ZOVBarButtonItem>(item)) {
        themed->applyThemeTintColorName(tintColorThemeName(), tintColorCategory());
    } else if (auto button = std::dynamic_pointer_cast<ui::Button>(item->customView())) {
        UIButtonTheme::applyThemeTintColorName(button, tintColorThemeName(), tintColorCategory());
    } else if (auto view = item->customView()) {
        UIViewTheme::applyThemeTintColorName(view, tintColorThemeName(), tintColorCategory());
    } else if (ui::ColorPtr color = UIColorSkin::colorThemeName(tintColorThemeName(), tintColorCategory())) {
        item->setTintColor(color);
    }
}

// Needs both style and size, and does nothing before applyThemeButtonsFontStyle has set them. The
// cases follow the same order as in applyTint, from the most specific kind to the plain item.
void ZOVNavigationItemMethods::applyButtonFont(const Entry& entry) {
    const auto& item = entry.barButton;
    if (!item || !m_buttonFontStyle || !m_buttonFontSize) return;
    if (auto themed = std::dynamic_pointer_cast<ZOVBarButtonItem>(item)) {
        themed->applyThemeFontStyle(*m_buttonFontStyle, *m_buttonFontSize);
    } else if (auto button = std::dynamic_pointer_cast<ui::Button>(item->customView())) {
        UIButtonTheme::applyThemeFontStyle(button, *m_buttonFontStyle, *m_buttonFontSize);
    } else if (auto view = item->customView()) {
        UIViewTheme::applyThemeFontStyle(view, *m_buttonFontStyle, *m_buttonFontSize);
    } else if (ui::FontPtr font = UIFontSkin::fontWithStyle(*m_buttonFontStyle, *m_buttonFontSize)) {
        item->setTitleFont(font);
    }
}

void ZOVNavigationItemMethods::applyThemeTintColor(std::int64_t colorIndex, std::int64_t category) {
    applyThemeTintColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex).value_or(""), category);
}

void ZOVNavigationItemMethods::applyThemeTintColorName(const std::string& name, std::int64_t category) {
    // Name and category are stored before the loops because applyTint reads them back, and so that
    // buttons added later are tinted alike.
    m_tintColorThemeName = name;
    m_tintColorCategory = category;
    for (const auto& [i, e] : m_left) applyTint(e);
    for (const auto& [i, e] : m_right) applyTint(e);
}

void ZOVNavigationItemMethods::applyThemeButtonsFontStyle(std::int64_t style, std::int64_t size) {
    // Kept for buttons added later; the loops bring the ones already recorded up to date.
    m_buttonFontStyle = style;
    m_buttonFontSize = size;
    for (const auto& [i, e] : m_left) applyButtonFont(e);
    for (const auto& [i, e] : m_right) applyButtonFont(e);
    if (m_navigationBarView) m_navigationBarView->setNeedsLayout();
}

void ZOVNavigationItemMethods::applyThemeTextColor(std::int64_t colorIndex) {
    applyThemeTextColorName(UIColorSkin::getColorThemeNameForIndex(colorIndex).value_or(""));
}

void ZOVNavigationItemMethods::applyThemeTextColorName(const std::string& name) {
    // Both possible title views are updated, shown or not, so that switching between them does not
    // bring back an old colour.
    m_textColorThemeName = name;
    if (auto custom = titleCustomView()) UIViewTheme::applyThemeTextColorName(custom, name);
    if (m_titleLabel) UIViewTheme::applyThemeTextColorName(m_titleLabel, name);
}

void ZOVNavigationItemMethods::applyThemeTitleFontStyle(std::int64_t style, std::int64_t size) {
    // Recorded as well as applied, since a title label that does not exist yet takes the font from
    // here when titleLabel makes it.
    m_titleFontStyle = style;
    m_titleFontSize = size;
    if (auto custom = titleCustomView()) UIViewTheme::applyThemeFontStyle(custom, style, size);
    if (m_titleLabel) UIViewTheme::applyThemeFontStyle(m_titleLabel, style, size);
}

void ZOVNavigationItemMethods::applyNavigationTitle(const std::string& key) {
    // A text title replaces a custom title view for good; if it were kept, navigationTitleDefault
    // would choose it over the label.
    m_titleCustomView.reset();
    auto label = titleLabel();
    // An earlier call leaves shrinking on, so it is turned off while the label is fitted to the
    // full text.
    label->setAdjustsFontSizeToFitWidth(false);
    label->setText(translate(key));
    label->sizeToFit();
    // Caps a long title at kTitleMaxWidth and leaves a shorter one at its fitted width. The custom
    // bar may narrow it further at layout.
    if (label->frame().width() > kTitleMaxWidth) {
        ui::Rect f = label->frame();
        f.size.width = kTitleMaxWidth;
        label->setFrame(f);
    }
    // A title shrinks, down to 60 % of its size, when it is wider than the cap or than the room the bar leaves it
    // beside its buttons (a long button in another language); a title that fits is drawn as it is.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    // Kept even when the screen is gone, so the title can be translated again from its key.
    m_titleKey = key;
    auto screen = zovViewController();
    if (!screen) return;
    if (m_useCustomButtons) {
        screen->navigationItem()->setTitleView(nullptr);
        screen->navigationItem()->setTitle("");
        placeTitle(navBarTitleView(), m_navigationBarView, label);
        return;
    }
    screen->navigationItem()->setTitleView(label);
}

void ZOVNavigationItemMethods::refreshTitleLanguage() {
    // Only a title that came from a key can be translated again. A custom title view is the
    // screen's own, and applying the key here would remove it.
    if (m_titleKey.empty() || m_titleCustomView) return;
    applyNavigationTitle(m_titleKey);
}

// ---- Taps ----

void ZOVNavigationItemMethods::didLeftBarButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // A sender that is no longer recorded, such as a button replaced in the meantime, has no
    // position, and its tap is dropped.
    const std::uint64_t index = getIndexForLeftBarButton(sender.get());
    if (index == kNotFound) return;
    if (auto d = delegate()) d->navigationsItemMethodsDidLeftBarButtonTapped(*this, sender, index);
}

void ZOVNavigationItemMethods::didRightBarButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Looked up among the right controls only: positions are counted per side, so position 0 may
    // be taken on both, and the delegate has a separate call for each.
    const std::uint64_t index = getIndexForRightBarButton(sender.get());
    if (index == kNotFound) return;
    if (auto d = delegate()) d->navigationsItemMethodsDidRightBarButtonTapped(*this, sender, index);
}

const ns::Class& ZOVNavigationItemMethods::staticClass() {
    // The class object is made once, on the first call. Helpers made by its factory are not bound
    // to a screen, so they need bindToViewController before they can show anything.
    static const ns::Class cls("ZOVNavigationItemMethods", &ns::Class::rootClass(),
                               [] { return std::make_shared<ZOVNavigationItemMethods>(); });
    return cls;
}
const ns::Class& ZOVNavigationItemMethods::objectClass() const { return staticClass(); }
