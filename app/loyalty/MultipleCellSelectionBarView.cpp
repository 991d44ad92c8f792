/*
 * Builds the bar shown while several rows are being selected, styles and translates it, and passes
 * its three taps on to a delegate. The nib builder creates the controls and constraints in code
 * and stores them in the bar, and the bar's own methods then reach them through null-checked
 * accessors. The exit and Set price buttons start with zero width, so they need
 * calculateSizeOfButtons, which runs at the end of both applySkin and applyLanguage and again
 * after a language notification. The select-all state lives in the button's selected flag, with
 * the check box picture kept in step; which rows are chosen is not stored here.
 */
#include "loyalty/MultipleCellSelectionBarView.h"

#include <cmath>

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "loyalty/ItemPriceListSearchTableViewCell.h"
#include "ns/Dispatch.h"
#include "ui/Label.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TextLayout.h"

namespace {

constexpr double kSelectionBarWidth = 375;
constexpr double kSelectionBarHeight = 60;
constexpr double kBarSideMargin = 10;
constexpr double kControlGap = 10;
constexpr double kSelectAllBoxSide = 24;
// Space between the select-all button's edge and its contents at both ends. Without a caption the
// button is at least 6 + 24 + 6 = 36 wide; with one it aims for 6 + 24 + 10 + 6 = 46 plus the
// caption's width.
constexpr double kSelectAllInset = 6;
constexpr double kTabletButtonHeight = 40;
constexpr std::int64_t kButtonCornerLayerTheme = 31;
constexpr std::int64_t kButtonBorderLayerTheme = 10;
// The skins' text colour 0 on their button colour 0: the inverted text colour (4) is white on these white buttons.
constexpr std::int64_t kButtonTextColorIndex = 0;
constexpr std::int64_t kButtonBackgroundColorIndex = 0;
constexpr const char* kBarBackground = "searchBarBackgroundColor";
constexpr const char* kCloseImage = "closeButton";
constexpr const char* kCloseTint = "tintDefaultColor";
constexpr const char* kCancelKey = "buttonCancel";
constexpr const char* kSelectAllKey = "buttonSelectAll";
constexpr const char* kSetPriceKey = "buttonSetPrice";

// Upcasts the button to the type the tap handlers take; a null button stays null.
std::shared_ptr<ns::Object> asSender(const std::shared_ptr<ZOVButton>& button) { return button; }

}  // namespace

// The bar: the exit button at the leading edge, then the select-all check box and its caption (a button behind
// both takes the tap), and the Set price button at the trailing edge.
struct MultipleCellSelectionBarViewNib {
    // Runs as the factory registered under kNibName; the owner argument is ignored. It writes the
    // bar's members directly, so a control added here also needs a member if applySkin or
    // applyLanguage is to reach it.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto bar =
            ui::View::create<MultipleCellSelectionBarView>(ui::Rect(0, 0, kSelectionBarWidth, kSelectionBarHeight));
        auto exit = ui::View::create<ZOVButton>();
        auto selectAll = ui::View::create<ZOVButton>();
        auto box = ui::View::create<ZOVImageView>();
        auto label = ui::View::create<ZOVLabel>();
        auto setPrice = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{exit, selectAll, setPrice}) {
            // Needed for views placed by constraints: otherwise their frames would be turned into
            // constraints too and conflict with those activated below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            bar->addSubview(v);
        }
        // The check box and its caption lie on the select-all button and let the tap through to it.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{box, label}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            v->setUserInteractionEnabled(false);
            selectAll->addSubview(v);
        }
        // Ten above the priority given to selectAllAroundLabel, so when room runs short the
        // caption keeps its full text width and the tie between caption and button edge gives way
        // first.
        label->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultHigh + 10,
                                                       ui::LayoutConstraintAxis::Horizontal);
        // The zero widths are only starting values. The constraint objects are kept so that
        // calculateSizeOfButtons can change their constants once titles and fonts are known.
        auto exitWidth = exit->widthAnchor().constraintEqualToConstant(0);
        auto exitHeight = exit->heightAnchor().constraintEqualToConstant(kTabletButtonHeight);
        auto setPriceWidth = setPrice->widthAnchor().constraintEqualToConstant(0);
        // Keeps the select-all button at least 10 short of Set price. It is stored in the bar
        // because the phone layout switches it off.
        auto selectAllTrailing =
            selectAll->trailingAnchor().constraintLessThanOrEqualToAnchor(setPrice->leadingAnchor(), -kControlGap);
        // Without the caption (phones) the button still covers the check box.
        auto selectAllAroundBox =
            selectAll->trailingAnchor().constraintGreaterThanOrEqualToAnchor(box->trailingAnchor(), kSelectAllInset);
        auto selectAllAroundLabel =
            selectAll->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kSelectAllInset);
        // Below required, so this equality can yield to the gap before Set price instead of making
        // the layout unsatisfiable.
        selectAllAroundLabel->setPriority(ui::kLayoutPriorityDefaultHigh);
        ui::LayoutConstraint::activateConstraints({
            exit->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor(), kBarSideMargin),
            exit->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            exitWidth,
            exitHeight,
            selectAll->leadingAnchor().constraintEqualToAnchor(exit->trailingAnchor(), kControlGap),
            selectAll->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            selectAll->heightAnchor().constraintEqualToConstant(kTabletButtonHeight),
            box->leadingAnchor().constraintEqualToAnchor(selectAll->leadingAnchor(), kSelectAllInset),
            box->centerYAnchor().constraintEqualToAnchor(selectAll->centerYAnchor()),
            box->widthAnchor().constraintEqualToConstant(kSelectAllBoxSide),
            box->heightAnchor().constraintEqualToConstant(kSelectAllBoxSide),
            label->leadingAnchor().constraintEqualToAnchor(box->trailingAnchor(), kControlGap),
            label->centerYAnchor().constraintEqualToAnchor(selectAll->centerYAnchor()),
            selectAllTrailing,
            selectAllAroundBox,
            selectAllAroundLabel,
            setPrice->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor(), -kBarSideMargin),
            setPrice->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            setPrice->heightAnchor().constraintEqualToConstant(kTabletButtonHeight),
            setPriceWidth,
        });
        // The bar holds its buttons, and the buttons hold their handlers; a strong capture here
        // would form a cycle and keep the bar alive for good.
        std::weak_ptr<MultipleCellSelectionBarView> weak = bar;
        // Captures by reference because it is called only during build. The handler it installs
        // outlives build, so that one copies its weak pointers and the member pointer.
        auto wire = [&](const std::shared_ptr<ZOVButton>& button,
                        void (MultipleCellSelectionBarView::*action)(const std::shared_ptr<ns::Object>&)) {
            std::weak_ptr<ZOVButton> weakButton = button;
            button->addTarget(
                bar,
                [weak, weakButton, action](ui::Control&, ui::Event*) {
                    // A tap after the bar is gone does nothing. The sender may be null, which is
                    // harmless because the three handlers ignore it.
                    if (auto self = weak.lock()) ((*self).*action)(asSender(weakButton.lock()));
                },
                ui::ControlEventTouchUpInside);
        };
        wire(exit, &MultipleCellSelectionBarView::didExitMultipleSelectionButtonTapped);
        wire(selectAll, &MultipleCellSelectionBarView::didSelectAllButtonTapped);
        wire(setPrice, &MultipleCellSelectionBarView::didSetPriceButtonTapped);
        bar->m_exit = exit;
        bar->m_selectAll = selectAll;
        bar->m_selectAllImage = box;
        bar->m_selectLabel = label;
        bar->m_setPrice = setPrice;
        bar->m_exitWidth = exitWidth;
        bar->m_exitHeight = exitHeight;
        bar->m_setPriceWidth = setPriceWidth;
        bar->m_selectAllTrailing = selectAllTrailing;
        // The buttons' titles are translated by their own engines on a language change; the widths follow once
        // the new titles are in.
        for (const char* name : {UpdateLanguageNotif, RefreshLanguageNotif}) {
            // Either notification queues its own measurement. Repeating it does no harm, since
            // each run sets the widths from the current titles and adds nothing to the previous
            // ones.
            bar->m_languageObservers.observe(name, ns::Value(), [weak](const ns::Notification&) {
                ns::dispatchAsync(ns::mainQueue(), [weak] {
                    if (auto self = weak.lock()) self->calculateSizeOfButtons();
                });
            });
        }
        return {bar};
    }
};

namespace {
// Dynamic initialisation registers the nib before anyone has to call registerNib; the comma
// expression merely gives the constant a value. The next constant creates the class object at the
// same stage.
const bool kMultipleCellSelectionBarViewNibRegistered = (MultipleCellSelectionBarView::registerNib(), true);
[[maybe_unused]] const ns::Class& kMultipleCellSelectionBarViewClassRegistered =
    MultipleCellSelectionBarView::staticClass();
}  // namespace

void MultipleCellSelectionBarView::registerNib() {
    // The function-local static makes registration happen once, however often and from whichever
    // thread this is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &MultipleCellSelectionBarViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kMultipleCellSelectionBarViewNibRegistered;
}

double MultipleCellSelectionBarView::buttonWidthForTitle(const std::string& title, double measuredWidth) {
    // An untitled button collapses to 0 rather than to the bare padding. Otherwise the width is
    // rounded up so the text is not cut by a fraction: a measured 61.2 gives 62 plus
    // kButtonTitlePadding.
    if (title.empty()) return 0;
    return std::ceil(measuredWidth) + kButtonTitlePadding;
}

// Clears the button's flag and the picture together, because the next tap reads only the flag:
// were it left set, that tap would deselect. The delegate is not told.
void MultipleCellSelectionBarView::resetSelectAllButton() {
    if (auto button = selectAllButton()) button->setSelected(false);
    if (auto box = selectAllImageView()) box->setCurrentState(ItemPriceListSearchTableViewCell::kCheckBoxUnchecked);
}

// Measures the titles the buttons hold at this moment, so it has to run after fonts and
// translations are applied.
void MultipleCellSelectionBarView::calculateSizeOfButtons() {
    auto exit = multipleSelectionExitButton();
    auto setPrice = setPriceButton();
    auto label = selectLabel();
    // The caption's font; a phone's bar has no caption, and its Set price button's own font stands in.
    ui::FontPtr font = label ? label->font() : (setPrice ? setPrice->titleLabel()->font() : nullptr);
    // A missing button or title counts as an empty title and gives 0. A title without any font to
    // measure it gives the padding alone.
    auto widthOf = [&font](const std::shared_ptr<ZOVButton>& button) {
        const std::string title = button ? button->titleForState(ui::ControlStateNormal).value_or("") : "";
        return buttonWidthForTitle(title, title.empty() || !font ? 0 : ui::sizeWithFont(title, font).width);
    };
    // A phone's exit button shows a picture, so it becomes a fixed square. On other devices only
    // the width follows the title, and the height stays at kTabletButtonHeight.
    if (GlobalMethods::isIphoneDevice()) {
        if (auto c = multipleSelectionExitButtonWidthConstraint()) c->setConstant(kPhoneExitButtonSide);
        if (auto c = multipleSelectionExitButtonHeightConstraint()) c->setConstant(kPhoneExitButtonSide);
    } else if (auto c = multipleSelectionExitButtonWidthConstraint()) {
        c->setConstant(widthOf(exit));
    }
    if (auto c = setPriceButtonWidthConstraint()) c->setConstant(widthOf(setPrice));
    setNeedsLayout();
}

// Flips the button's flag: from unselected, the first tap checks the box and reports true, the
// second unchecks it and reports false. Flag and picture change before the delegate is called, so
// a resetSelectAllButton made from within that call is not overwritten afterwards.
void MultipleCellSelectionBarView::didSelectAllButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto button = selectAllButton();
    const bool selectAll = button ? !button->isSelected() : false;
    if (button) button->setSelected(selectAll);
    if (auto box = selectAllImageView())
        box->setCurrentState(selectAll ? ItemPriceListSearchTableViewCell::kCheckBoxChecked
                                       : ItemPriceListSearchTableViewCell::kCheckBoxUnchecked);
    if (auto d = multipleCellSelectionDelegate()) d->didSelectAllButtonTapped(selectAll);
}

// Reports the wish to leave and changes nothing in the bar itself; the select-all state stays
// until resetSelectAllButton.
void MultipleCellSelectionBarView::didExitMultipleSelectionButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto d = multipleCellSelectionDelegate()) d->didExitMultipleSelectionButtonTapped(true);
}

void MultipleCellSelectionBarView::didSetPriceButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto d = multipleCellSelectionDelegate()) d->didSetPriceButtonTapped();
}

// Can run again on each skin change. Measuring comes last because the font styles set here decide
// the button widths.
void MultipleCellSelectionBarView::applySkin() {
    ZOVView::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    // shared_from_this needs the bar to be owned by a shared_ptr already, so this method must not
    // be called from a constructor.
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeBackgroundColorName(self, kBarBackground);
    // The phone change is structural and is done once; later skin changes only restyle. Removing
    // the caption also drops its constraints, leaving selectAllAroundBox to keep the button around
    // the check box.
    if (phone && !m_phoneLayoutApplied) {
        m_phoneLayoutApplied = true;
        if (auto label = selectLabel()) label->removeFromSuperview();
        if (auto c = selectAllButtonTrailingConstraintWithSetPriceButton()) c->setActive(false);
    }
    if (auto exit = multipleSelectionExitButton()) {
        if (phone) {
            // A template in the tint: the bar picture itself is drawn for the navigation bar's colours.
            UIButtonTheme::applyThemeForegroundImageName(exit, kCloseImage, kImageGroupGlobal, kCloseTint,
                                                         kColorCategoryFont);
        } else {
            exit->applyThemeTextColor(kButtonTextColorIndex);
            exit->applyThemeBackgroundColor(kButtonBackgroundColorIndex);
            // The same style as the caption and Set price. calculateSizeOfButtons relies on this
            // when it measures both titles with one font; a different style here would make the
            // widths wrong.
            exit->applyThemeFontStyle(2, 3);
            UIViewTheme::applyLayerTheme(exit, kButtonCornerLayerTheme);
            UIViewTheme::applyLayerTheme(exit, kButtonBorderLayerTheme);
        }
    }
    if (auto label = selectLabel()) {
        UIViewTheme::applyThemeFontStyle(label, 2, 3);
        UIViewTheme::applyThemeTextColor(label, kButtonTextColorIndex);
    }
    if (auto button = selectAllButton()) button->applyThemeBackgroundColor(kButtonBackgroundColorIndex);
    if (auto button = setPriceButton()) {
        UIViewTheme::applyLayerTheme(button, kButtonCornerLayerTheme);
        UIViewTheme::applyLayerTheme(button, kButtonBorderLayerTheme);
        button->applyThemeTextColor(kButtonTextColorIndex);
        button->applyThemeBackgroundColor(kButtonBackgroundColorIndex);
        button->applyThemeFontStyle(2, 3);
    }
    // Uses the list cell's own check box theme, so this box and those in the rows look alike.
    ItemPriceListSearchTableViewCell::applyCheckBoxTheme(selectAllImageView());
    calculateSizeOfButtons();
}

void MultipleCellSelectionBarView::applyLanguage() {
    ZOVView::applyLanguage();
    // On phones the exit button carries only its picture, so it gets no title to translate.
    if (auto exit = multipleSelectionExitButton(); exit && !GlobalMethods::isIphoneDevice())
        exit->applyTranslationKey(kCancelKey);
    if (auto label = selectLabel()) label->applyTranslationKey(kSelectAllKey);
    if (auto button = setPriceButton()) button->applyTranslationKey(kSetPriceKey);
    // New titles have new lengths, so the widths are measured again once the keys are applied.
    calculateSizeOfButtons();
}

const ns::Class& MultipleCellSelectionBarView::staticClass() {
    // Built on first use, with ZOVView's class as parent. The factory creates a bar without going
    // through the nib builder, which is what fills in the controls.
    static const ns::Class cls("MultipleCellSelectionBarView", &ZOVView::staticClass(),
                               [] { return ui::View::create<MultipleCellSelectionBarView>(); });
    return cls;
}
const ns::Class& MultipleCellSelectionBarView::objectClass() const { return staticClass(); }
