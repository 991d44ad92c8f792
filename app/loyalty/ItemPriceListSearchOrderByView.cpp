/*
 * Builds the sort bar in code and turns a tap on one of its six arrow buttons into a sort request
 * to the delegate. The nib's build function lays out the views, stores them in the bar's weak
 * outlets and wires each button to didSortButtonTapped, which finds the button's position and
 * looks up its column and direction in kSortKeys. That position ties the build loop, m_buttons and
 * kSortKeys together, so the three must keep the same order. The selected flags are the only
 * record of the current sort: initializeSortView reads them, and a skin change clears them.
 */
#include "loyalty/ItemPriceListSearchOrderByView.h"

#include <array>

#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/AppImageGroups.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// The frame the bar is created with. The columns are pinned to the bar's edges and share its
// width, so at 768 each is 256 wide.
constexpr double kOrderByBarWidth = 768;
constexpr double kOrderByBarHeight = 110;
constexpr double kCaptionTop = 14;
constexpr double kSortButtonSide = 44;
constexpr double kButtonGap = 16;
constexpr double kSeparatorWidth = 1;
constexpr double kSeparatorInset = 12;

constexpr std::int64_t kSortCaptionFontStyle = 2;
constexpr std::int64_t kSortCaptionFontSize = 4;
constexpr std::int64_t kTintColorIndex = 10;
constexpr std::int64_t kSelectedTintColorIndex = 6;
constexpr std::int64_t kSeparatorColorIndex = 7;
constexpr const char* kTextColor = "footerPopupLabelTextColor";
constexpr const char* kBackgroundColor = "customerFooterBackgroundColor";

// The sort of each button, in the order of sortButtons().
struct SortKey {
    std::int64_t flag;
    bool ascending;
    const char* image;
};
// An entry's index is twice the column plus one for descending: name descending is 2 * 1 + 1 = 3.
constexpr std::array<SortKey, 6> kSortKeys{{
    {ItemPriceListSearchOrderByView::kSortByCode, true, "pricelistUpArrow"},
    {ItemPriceListSearchOrderByView::kSortByCode, false, "pricelistDownArrow"},
    {ItemPriceListSearchOrderByView::kSortByName, true, "pricelistUpArrow"},
    {ItemPriceListSearchOrderByView::kSortByName, false, "pricelistDownArrow"},
    {ItemPriceListSearchOrderByView::kSortByPrice, true, "pricelistNumberUpArrow"},
    {ItemPriceListSearchOrderByView::kSortByPrice, false, "pricelistNumberDownArrow"},
}};

}  // namespace

// Three columns of equal width side by side; in each the caption at the top and the two arrow buttons under it;
// separators between the columns and along the bottom.
struct ItemPriceListSearchOrderByViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto bar =
            ui::View::create<ItemPriceListSearchOrderByView>(ui::Rect(0, 0, kOrderByBarWidth, kOrderByBarHeight));
        std::vector<std::shared_ptr<ZOVView>> columns;
        std::vector<std::shared_ptr<ZOVLabel>> captions;
        std::vector<std::shared_ptr<ZOVButton>> buttons;
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
        for (int c = 0; c < 3; ++c) {
            auto column = ui::View::create<ZOVView>();
            auto caption = ui::View::create<ZOVLabel>();
            auto asc = ui::View::create<ZOVButton>();
            auto desc = ui::View::create<ZOVButton>();
            column->setTranslatesAutoresizingMaskIntoConstraints(false);
            bar->addSubview(column);
            for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{caption, asc, desc}) {
                v->setTranslatesAutoresizingMaskIntoConstraints(false);
                column->addSubview(v);
            }
            // The column joins columns only further down, so back() here is still its left
            // neighbour. Column 0 has none and starts at the bar's leading edge.
            constraints.insert(
                constraints.end(),
                {
                    column->topAnchor().constraintEqualToAnchor(bar->topAnchor()),
                    column->bottomAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
                    column->leadingAnchor().constraintEqualToAnchor(c == 0 ? bar->leadingAnchor()
                                                                           : columns.back()->trailingAnchor()),
                    caption->topAnchor().constraintEqualToAnchor(column->topAnchor(), kCaptionTop),
                    caption->centerXAnchor().constraintEqualToAnchor(column->centerXAnchor()),
                    asc->widthAnchor().constraintEqualToConstant(kSortButtonSide),
                    asc->heightAnchor().constraintEqualToConstant(kSortButtonSide),
                    desc->widthAnchor().constraintEqualToConstant(kSortButtonSide),
                    desc->heightAnchor().constraintEqualToConstant(kSortButtonSide),
                    asc->topAnchor().constraintEqualToAnchor(caption->bottomAnchor(), 8),
                    desc->topAnchor().constraintEqualToAnchor(asc->topAnchor()),
                    asc->trailingAnchor().constraintEqualToAnchor(column->centerXAnchor(), -kButtonGap / 2),
                    desc->leadingAnchor().constraintEqualToAnchor(column->centerXAnchor(), kButtonGap / 2),
                });
            // Equal widths to the first column, together with the last column's tie to the bar's
            // trailing edge after the loop, settle the width at a third of the bar. Without them
            // the split between the columns would be ambiguous.
            if (c > 0)
                constraints.push_back(column->widthAnchor().constraintEqualToAnchor(columns.front()->widthAnchor()));
            columns.push_back(column);
            captions.push_back(caption);
            // Ascending goes in before descending, which gives the price column, c = 2, the
            // indexes 4 and 5 that its accessors and sort keys expect.
            buttons.push_back(asc);
            buttons.push_back(desc);
        }
        constraints.push_back(columns.back()->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()));
        std::vector<std::shared_ptr<ZOVImageView>> separators;
        for (int s = 0; s < 3; ++s) {
            auto separator = ui::View::create<ZOVImageView>();
            separator->setTranslatesAutoresizingMaskIntoConstraints(false);
            bar->addSubview(separator);
            separators.push_back(separator);
        }
        // The first two separators stand between columns. Each starts where its column ends and so
        // covers the first unit of the next one; the inset of 12 at both ends leaves it 86 high in
        // a bar of 110.
        for (int s = 0; s < 2; ++s) {
            const auto& separator = separators[static_cast<std::size_t>(s)];
            constraints.insert(
                constraints.end(),
                {
                    separator->leadingAnchor().constraintEqualToAnchor(
                        columns[static_cast<std::size_t>(s)]->trailingAnchor()),
                    separator->widthAnchor().constraintEqualToConstant(kSeparatorWidth),
                    separator->topAnchor().constraintEqualToAnchor(bar->topAnchor(), kSeparatorInset),
                    separator->bottomAnchor().constraintEqualToAnchor(bar->bottomAnchor(), -kSeparatorInset),
                });
        }
        constraints.insert(constraints.end(),
                           {
                               separators[2]->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor()),
                               separators[2]->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()),
                               separators[2]->bottomAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
                               separators[2]->heightAnchor().constraintEqualToConstant(kSeparatorWidth),
                           });
        ui::LayoutConstraint::activateConstraints(constraints);
        // The button keeps the handler and the bar keeps the button, so a handler holding either
        // of them by shared pointer would form a cycle and neither would be freed.
        std::weak_ptr<ItemPriceListSearchOrderByView> weak = bar;
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            std::weak_ptr<ZOVButton> weakButton = buttons[b];
            buttons[b]->addTarget(
                bar,
                [weak, weakButton](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didSortButtonTapped(weakButton.lock());
                },
                ui::ControlEventTouchUpInside);
            bar->m_buttons[b] = buttons[b];
        }
        bar->m_codeView = columns[0];
        bar->m_nameView = columns[1];
        bar->m_priceView = columns[2];
        bar->m_codeLabel = captions[0];
        bar->m_nameLabel = captions[1];
        bar->m_priceLabel = captions[2];
        bar->m_codeSeparator = separators[0];
        bar->m_nameSeparator = separators[1];
        bar->m_bottomSeparator = separators[2];
        return {bar};
    }
};

namespace {
// Registers the nib during static initialisation. The local static in registerNib makes further
// calls do nothing.
const bool kItemPriceListSearchOrderByViewNibRegistered = (ItemPriceListSearchOrderByView::registerNib(), true);
[[maybe_unused]] const ns::Class& kItemPriceListSearchOrderByViewClassRegistered =
    ItemPriceListSearchOrderByView::staticClass();
}  // namespace

void ItemPriceListSearchOrderByView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ItemPriceListSearchOrderByViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kItemPriceListSearchOrderByViewNibRegistered;
}

// A button that no longer exists stays in the result as null instead of being skipped, since
// dropping it would shift the later buttons onto the wrong sort keys. Callers check each entry.
std::vector<std::shared_ptr<ZOVButton>> ItemPriceListSearchOrderByView::sortButtons() const {
    std::vector<std::shared_ptr<ZOVButton>> buttons;
    for (const auto& button : m_buttons) buttons.push_back(button.lock());
    return buttons;
}

// The checks come before the first change, so a tap that cannot be passed on leaves the selection
// as it was. A null button has to be turned away here: it would otherwise match an outlet that is
// null in the list. Tapping the last button gives at = 5, so the delegate receives flag 2 and
// ascending false.
void ItemPriceListSearchOrderByView::didSortButtonTapped(const std::shared_ptr<ZOVButton>& tapped) {
    auto delegate = itemSearchOrderByDelegate();
    if (!delegate || !tapped) return;
    const auto buttons = sortButtons();
    std::size_t at = buttons.size();
    for (std::size_t b = 0; b < buttons.size(); ++b)
        if (buttons[b] == tapped) at = b;
    if (at == buttons.size()) return;
    // The selection is complete before the delegate is called, so a delegate that reads the
    // buttons while sorting sees the new state.
    for (const auto& button : buttons)
        if (button) button->setSelected(button == tapped);
    delegate->sortSearchResultsByFlag(kSortKeys[at].flag, kSortKeys[at].ascending);
}

// Goes through didSortButtonTapped, so this also makes the delegate sort. The return matters:
// without it the fallback below would put code ascending in place of the sort just restored.
void ItemPriceListSearchOrderByView::initializeSortView() {
    for (const auto& button : sortButtons()) {
        if (button && button->isSelected()) {
            didSortButtonTapped(button);
            return;
        }
    }
    didSortButtonTapped(codeAscButton());
}

void ItemPriceListSearchOrderByView::applySkin() {
    ZOVView::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColorName(self, kTextColor);
    UIViewTheme::applyThemeBackgroundColorName(self, kBackgroundColor);
    for (const auto& caption : {codeLabel(), nameLabel(), priceLabel()}) {
        if (!caption) continue;
        UIViewTheme::applyThemeFontStyle(caption, kSortCaptionFontStyle, kSortCaptionFontSize);
        UIViewTheme::applyThemeTextColorName(caption, kTextColor);
    }
    const auto buttons = sortButtons();
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        const auto& button = buttons[b];
        if (!button) continue;
        // The arrow is the button's whole content, so any title is cleared. The same image is
        // given for both states and only its tint tells the selected button apart.
        button->setTitle(std::string(), ui::ControlStateNormal);
        UIButtonTheme::applyThemeForegroundImageName(button, kSortKeys[b].image, AppImageGroups::kStore,
                                                     ui::ControlStateNormal, kTintColorIndex, kColorCategoryBack);
        UIButtonTheme::applyThemeForegroundImageName(button, kSortKeys[b].image, AppImageGroups::kStore,
                                                     ui::ControlStateSelected, kSelectedTintColorIndex,
                                                     kColorCategoryBack);
        button->setSelected(false);
    }
    for (const auto& separator : {codeSeparatorImageView(), nameSeparatorImageView(), bottomSeparatorImageView()})
        if (separator) separator->applyThemeBackgroundColor(kSeparatorColorIndex);
}

// Only the flags are cleared; the delegate is not told, so the list keeps its order until
// initializeSortView runs again.
void ItemPriceListSearchOrderByView::themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) {
    ZOVView::themeViewMethodsUpdateCurrentSkin(engine);
    for (const auto& button : sortButtons())
        if (button) button->setSelected(false);
}

void ItemPriceListSearchOrderByView::applyLanguage() {
    ZOVView::applyLanguage();
    if (auto l = codeLabel()) l->applyTranslationKey("labelCode");
    if (auto l = nameLabel()) l->applyTranslationKey("labelName");
    if (auto l = priceLabel()) l->applyTranslationKey("labelPrice");
}

// The factory makes a bare bar. The outlets are filled in by the nib's build function, so in such
// an instance they are null, which the methods above check for.
const ns::Class& ItemPriceListSearchOrderByView::staticClass() {
    static const ns::Class cls("ItemPriceListSearchOrderByView", &ZOVView::staticClass(),
                               [] { return ui::View::create<ItemPriceListSearchOrderByView>(); });
    return cls;
}
const ns::Class& ItemPriceListSearchOrderByView::objectClass() const { return staticClass(); }
