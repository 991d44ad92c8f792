/*
 * Builds a section header's view tree, registers it as a nib, and keeps one open flag in step with
 * the arrow, the colours and the item shown. A header starts either from newWithTitle, which has
 * no item, or from loadWithItem, which binds one; both set up tap handling and send the title key
 * through the translation object, whose callback fills the label. Taps go through didHeaderTapped
 * to setIsOpened, which passes the state on to the item, and then to the delegate. The outlets,
 * the item and the delegate are weak, so each use locks them first and skips what is gone.
 */
#include "EditTableViewController/EditTableViewHeader.h"

#include <numbers>

#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/AttributedString.h"
#include "ns/Strings.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// The theme of the header (font style and size codes, the main view's line along its bottom edge).
constexpr std::int64_t kFormTitleFontStyle = 4;  // demi-bold
constexpr std::int64_t kFormTitleFontSize = 3;   // medium
constexpr std::int64_t kBottomLineLayerTheme = 11;
constexpr std::int64_t kBottomLineColorIndex = 8;
constexpr double kTitleKern = 2.0;
// The side button's images (the skin's "Global" group).
constexpr const char* kEditImageName = "editButton";
constexpr const char* kAddImageName = "addButton";

// The nib's layout: the main view spans the header's width when the form switches width ratios off (the edge
// constraints, both outlets); otherwise it is centred, a little narrower, and at most this wide.
constexpr double kNarrowWidthShare = 0.92;
// This cap takes over from the width share on wide forms: with the edges off, a content width of
// 375 gives a main view of 345, while a width of 1000 would give 920 and is held at 700.
constexpr double kMaximumNarrowWidth = 700;
constexpr double kFormSideInset = 16;
constexpr double kFoldArrowSide = 24;
constexpr double kButtonSide = 44;

}  // namespace

// Builds the nib's view tree and connects the header's outlets.
struct EditTableViewHeaderNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<EditTableViewHeader>();
        const ui::ViewPtr& content = header->contentView();

        auto main = ui::View::create<ZOVView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        UIViewConstraints::activate(main->topAnchor().constraintEqualToAnchor(content->topAnchor()));
        UIViewConstraints::activate(main->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()));
        // Both edge constraints are kept in variables because they become outlets: loadWithItem
        // later deactivates them to let the narrower, centred layout take effect.
        auto leading = main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor());
        auto trailing = main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor());
        UIViewConstraints::activate(leading);
        UIViewConstraints::activate(trailing);
        // What holds the main view once the edge constraints are deactivated.
        UIViewConstraints::activate(main->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor()));
        // The share has low priority so that it can yield twice, to the edge constraints while
        // they are active and to the maximum width on wide forms. At equal priority the
        // constraints would conflict.
        UIViewConstraints::activate(
            main->widthAnchor().constraintEqualToAnchor(content->widthAnchor(), kNarrowWidthShare, 0),
            ui::kLayoutPriorityDefaultLow);
        UIViewConstraints::activate(main->widthAnchor().constraintLessThanOrEqualToConstant(kMaximumNarrowWidth), 999);

        auto button = ui::View::create<ZOVButton>();
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(button);
        UIViewConstraints::activate(button->widthAnchor().constraintEqualToConstant(kButtonSide));
        UIViewConstraints::activate(button->heightAnchor().constraintEqualToConstant(kButtonSide));
        UIViewConstraints::activate(button->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));
        UIViewConstraints::activate(button->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -4));

        auto arrow = ui::View::create<ZOVImageView>();
        arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
        arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        main->addSubview(arrow);
        UIViewConstraints::activate(arrow->widthAnchor().constraintEqualToConstant(kFoldArrowSide));
        UIViewConstraints::activate(arrow->heightAnchor().constraintEqualToConstant(kFoldArrowSide));
        UIViewConstraints::activate(arrow->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));
        // With the button present the arrow's right edge lies 52 points inside the main view: 4
        // for the button's margin, 44 for the button and 4 for the gap. Removing the button from
        // its superview also removes this constraint, and the weaker one below then places the
        // arrow 12 points from the edge.
        UIViewConstraints::activate(arrow->trailingAnchor().constraintEqualToAnchor(button->leadingAnchor(), -4));
        // Without the side button the arrow keeps to the main view's edge.
        UIViewConstraints::activate(arrow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -12), 950);

        auto title = ui::View::create<ZOVLabel>();
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        title->setNumberOfLines(2);
        main->addSubview(title);
        UIViewConstraints::activate(
            title->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kFormSideInset));
        UIViewConstraints::activate(title->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));
        // The label is centred vertically and may take two lines; this bound stops a tall title
        // from growing past the top of the main view, and by symmetry past the bottom.
        UIViewConstraints::activate(title->topAnchor().constraintGreaterThanOrEqualToAnchor(main->topAnchor(), 2));
        UIViewConstraints::activate(
            title->trailingAnchor().constraintLessThanOrEqualToAnchor(arrow->leadingAnchor(), -8));
        UIViewConstraints::activate(
            title->trailingAnchor().constraintLessThanOrEqualToAnchor(main->trailingAnchor(), -kFormSideInset));
        // The title takes the room up to the arrow, or to the edge once the arrow is removed.
        UIViewConstraints::activate(title->trailingAnchor().constraintEqualToAnchor(arrow->leadingAnchor(), -8), 900);
        // Two equalities compete for the title's right edge and the stronger one, 900, wins while
        // the arrow exists: with arrow and button the title ends 84 points from the edge (52 + 24
        // + 8). When the arrow goes, its constraint goes with it, and this one at 800 stretches
        // the title to 16 points from the edge.
        UIViewConstraints::activate(
            title->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kFormSideInset), 800);

        header->m_mainView = main;
        header->m_headerLabel = title;
        header->m_buttonImageView = arrow;
        header->m_openEditViewButton = button;
        header->m_mainViewLeadingContrstaint = leading;
        header->m_mainViewTrailingConstraint = trailing;
        // The button belongs to the header's own view tree, so an action that held the header
        // strongly would form a cycle and neither would be released. The weak pointer is locked
        // for the length of one tap.
        std::weak_ptr<EditTableViewHeader> weakHeader = header;
        button->addAction(
            [weakHeader](ui::Control&, ui::Event*) {
                if (auto strong = weakHeader.lock()) strong->didOpenEditViewsButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        return {header};
    }
};

namespace {
// Registration runs as a side effect of initialising this constant, before the header can be made
// by nib name; the stored value itself carries no information.
const bool kEditTableViewHeaderNibRegistered = [] {
    ui::Nib::registerNib("EditTableViewHeader", &EditTableViewHeaderNib::build);
    return true;
}();
}  // namespace

// The header has no item here, so its open state lives only in m_isOpened and a tap is merely
// reported. The parts a header without a delegate cannot use are taken out of the view, which also
// lets the title widen.
std::shared_ptr<EditTableViewHeader> EditTableViewHeader::newWithTitle(
    const std::string& titleKey, std::int64_t section, const std::shared_ptr<EditTableViewHeaderDelegate>& delegate) {
    (void)kEditTableViewHeaderNibRegistered;
    auto header = ZOVTableViewHeaderFooterView::newFromXib<EditTableViewHeader>();
    if (!header) return nullptr;
    // Called while there is no item, this takes the branch that hides the side button and gives
    // the title and the main view their closed colours.
    header->setIsOpened(false);
    header->m_delegate = delegate;
    header->m_section = section;
    if (delegate) {
        header->respondToTaps(true);
    } else {
        if (auto button = header->openEditViewButton()) button->removeFromSuperview();
        if (auto arrow = header->buttonImageView()) arrow->removeFromSuperview();
    }
    // The label is not set directly: the translated text comes back through
    // translationViewMethodsDidApplyTranslatedText, which puts it in capitals and spaces it.
    header->translation()->applyTranslationKey(titleKey);
    return header;
}

// Prepares the header for an item, on first use and on reuse. The calls depend on their order: the
// item is bound before any open state is set, and the always-open flag comes after the item's own
// state so that a display-only item ends up open whatever it held before.
void EditTableViewHeader::loadWithItem(const std::shared_ptr<EditTableViewItem>& item,
                                       const std::shared_ptr<EditTableViewHeaderDelegate>& delegate) {
    m_delegate = delegate;
    if (auto button = openEditViewButton()) button->removeFromSuperview();
    const bool displayOnly = item && item->isDisplayOnly();
    if (displayOnly) {
        if (auto arrow = buttonImageView()) arrow->removeFromSuperview();
        respondToTaps(false);
    } else {
        respondToTaps(true);
    }
    // The new item first: the open state must not reach the item this header showed before being reused.
    m_item = item;
    setIsOpened(item && item->isOpened());
    if (item) translation()->applyTranslationKey(item->title());
    setIsAlwaysOpened(displayOnly);
    // An item width ratio of -1.0 stands for no ratio and keeps the main view edge to edge. Any
    // other value only switches the edge constraints off; the ratio itself is not used here, since
    // the width then comes from the nib's share and maximum.
    if (item && item->itemWidthRatio() != -1.0) {
        if (auto leading = mainViewLeadingContrstaint()) leading->setActive(false);
        if (auto trailing = mainViewTrailingConstraint()) trailing->setActive(false);
    }
}

// The recogniser is created on the first request to respond and afterwards only enabled or
// disabled. Adding a new one at each reuse would run the action several times per tap, and two
// toggles would cancel each other. A header that never responds has none.
void EditTableViewHeader::respondToTaps(bool respond) {
    if (respond && !m_tap) {
        m_tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        std::weak_ptr<EditTableViewHeader> weakSelf = std::static_pointer_cast<EditTableViewHeader>(shared_from_this());
        m_tap->addAction([weakSelf](ui::GestureRecognizer&) {
            if (auto strong = weakSelf.lock()) strong->didHeaderTapped();
        });
        addGestureRecognizer(m_tap);
    }
    if (m_tap) m_tap->setEnabled(respond);
}

// The toggle comes first, so a delegate that reads isOpened during the call sees the new state. On
// an always-open header the toggle leaves the state open, yet the delegate is still told.
void EditTableViewHeader::didHeaderTapped() {
    if (editTableViewItem()) setIsOpened(!m_isOpened);
    if (auto listener = delegate()) listener->editTableViewHeaderDidSelected(*this);
}

void EditTableViewHeader::didOpenEditViewsButtonTapped() {
    if (auto listener = delegate()) listener->didEditTableViewHeaderOpenEditButtonTapped(*this);
}

// Every change of the open state passes through here, which keeps the flag, the item and the look
// together. The always-open flag overrides a request to close before anything is passed on, so the
// item and the colours receive the effective state rather than the requested one.
void EditTableViewHeader::setIsOpened(bool opened) {
    m_isOpened = opened || m_isAlwaysOpened;
    if (auto item = editTableViewItem()) {
        item->setIsOpened(m_isOpened);
    } else if (auto button = openEditViewButton()) {
        button->setHidden(!m_isOpened);
    }
    // The transform is set outright, not added to the current one, so repeated calls with the same
    // state do not keep turning the arrow.
    if (auto arrow = buttonImageView())
        arrow->setTransform(m_isOpened ? ui::AffineTransform::rotation(std::numbers::pi)
                                       : ui::AffineTransform::identity());
    if (auto title = headerLabel())
        UIViewTheme::applyThemeTextColorName(title,
                                             m_isOpened ? "editHeaderTextColor" : "segmentButtonUnSelectedTextColor");
    if (auto main = mainView())
        UIViewTheme::applyThemeBackgroundColorName(
            main, m_isOpened ? "editHeaderEnabledBackgroundColor" : "editBackgroundColor");
}

// The flag must be stored before setIsOpened reads it. Switching it off leaves the header as it
// stands, and only later calls can close it.
void EditTableViewHeader::setIsAlwaysOpened(bool on) {
    m_isAlwaysOpened = on;
    if (on) setIsOpened(true);
}

void EditTableViewHeader::setIsTypeAdd(bool on) {
    m_isTypeAdd = on;
    if (!on) return;
    if (auto button = openEditViewButton())
        button->applyThemeForegroundImageNameUsingRenderingModeTextColor(kAddImageName, kImageGroupGlobal, true);
}

// The height passes through float precision, as in the item's own getItemHeight, so both give the
// same number for the same base height.
double EditTableViewHeader::getRowHeight() const {
    auto item = editTableViewItem();
    return item ? static_cast<float>(item->itemHeight()) : 0.0;
}

// Created on demand because shared_from_this works only once a shared pointer owns the header,
// which is not yet so in a constructor.
std::shared_ptr<ZOVTranslationViewMethods> EditTableViewHeader::translation() {
    if (!m_translation) m_translation = ZOVTranslationViewMethods::initWithObject(shared_from_this());
    return m_translation;
}

// The base class applies its skin first and the header's settings go on top. Parts that were
// removed from the view come back as null from their outlets and are passed over.
void EditTableViewHeader::applySkin() {
    ZOVTableViewHeaderFooterView::applySkin();
    const auto self = shared_from_this();
    const auto view = std::static_pointer_cast<ui::View>(self);
    UIViewTheme::applyThemeBackgroundColorName(view, "editBackgroundColor");
    UIViewTheme::applyThemeTextColorName(view, "editHeaderTextColor");
    // The parts lie on the main view's colour, which follows the open state.
    for (const ui::ViewPtr& part : std::vector<ui::ViewPtr>{headerLabel(), buttonImageView(), openEditViewButton()})
        if (part) UIViewTheme::applyThemeBackgroundColor(part, kColorThemeNone);
    if (auto title = headerLabel()) {
        UIViewTheme::applyThemeTextColorName(title, "segmentButtonUnSelectedTextColor");
        UIViewTheme::applyThemeFontStyle(title, kFormTitleFontStyle, kFormTitleFontSize);
    }
    if (auto button = openEditViewButton())
        button->applyThemeForegroundImageNameUsingRenderingModeTextColor(kEditImageName, kImageGroupGlobal, true);
    if (auto arrow = buttonImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            "doubleArrowDownListButton", kImageGroupGlobal, 0, "editHeaderTextColor", kColorCategoryFont);
    if (auto main = mainView())
        UIViewTheme::applyLayerThemeWithColorTheme(main, kBottomLineLayerTheme, kBottomLineColorIndex);
}

void EditTableViewHeader::applyLanguage() {
    ZOVTableViewHeaderFooterView::applyLanguage();
    if (auto button = openEditViewButton()) button->applyTranslationKey("");
}

void EditTableViewHeader::translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods&,
                                                                       const std::optional<std::string>& text,
                                                                       const std::string&, const std::string&,
                                                                       std::int64_t) {
    auto title = headerLabel();
    if (!title) return;
    // Absent text becomes an empty title instead of leaving the old one, so a reused header cannot
    // keep showing its previous section's name.
    const std::string upper = text ? ns::uppercased(*text) : std::string();
    title->setText(upper);
    ns::AttributedString spaced(upper);
    // The range is measured on the attributed string itself, so the spacing covers the whole title
    // even where capitals change its length, as when one letter turns into two.
    spaced.addAttribute(ns::kKernAttributeName, ns::Value(kTitleKern), ns::Range{0, spaced.length()});
    title->setCustomAttributedText(spaced);
}

const ns::Class& EditTableViewHeader::staticClass() {
    static const ns::Class cls("EditTableViewHeader", &ZOVTableViewHeaderFooterView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<EditTableViewHeader>());
    });
    return cls;
}
const ns::Class& EditTableViewHeader::objectClass() const { return staticClass(); }
