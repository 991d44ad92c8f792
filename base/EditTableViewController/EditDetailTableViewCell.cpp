/*
 * Shows a form row that leads to a detail: a wrapping title and an arrow on a card, in a row that
 * grows with its text. The view tree is built in code and registered under the cell's xib name at
 * program start; skinning, loading and measuring then work on the outlets stored there. Loading
 * ties cell and item together, and the item can then ask the cell for a row height. That height is
 * summed from the same margins the constraints use, so layout and measurement have to change
 * together.
 */
#include "EditTableViewController/EditDetailTableViewCell.h"

#include <limits>

#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// The theme colour index of a disabled item's text ("disabledLabelColor").
constexpr std::int64_t kDisabledTextColorIndex = 10;
// The arrow's skin image.
constexpr const char* kDetailArrowImageName = "rightArrowButton";

// The nib's layout: the card inset by half the extra height at top and bottom; in it the label with its margins and
// the arrow at the trailing edge, centred.
constexpr double kCardVerticalInset = EditDetailTableViewCell::kRowExtraHeight / 2;
// In a row 320 wide the label gets 320 - 16 - 8 - 20 - 12 = 264 for its text: leading margin, gap,
// arrow and trailing margin are taken off.
constexpr double kLabelVerticalMargin = 12;
constexpr double kLabelLeadingMargin = 16;
constexpr double kDetailArrowSide = 20;
constexpr double kArrowTrailingMargin = 12;
constexpr double kLabelArrowGap = 8;
// The vertical pins give way to the row height the table sets.
constexpr ui::LayoutPriority kDetailVerticalPinPriority = 999;

}  // namespace

// Builds the nib's view tree and connects the cell's outlets.
struct EditDetailTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<EditDetailTableViewCell>(ui::Rect(0, 0, 320, 60));
        const ui::ViewPtr& content = cell->contentView();

        auto card = ui::View::create<ZOVView>();
        // Without this the view's frame would be turned into constraints that conflict with the
        // pins below; the arrow and the label need it too.
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(card);
        UIViewConstraints::activate(card->topAnchor().constraintEqualToAnchor(content->topAnchor(), kCardVerticalInset),
                                    kDetailVerticalPinPriority);
        // The outer view comes first in the bottom and trailing pins, which keeps their margins
        // positive: content bottom = card bottom + inset.
        UIViewConstraints::activate(
            content->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor(), kCardVerticalInset),
            kDetailVerticalPinPriority);
        UIViewConstraints::activate(card->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()));
        UIViewConstraints::activate(card->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()));

        auto arrow = ui::View::create<ZOVImageView>();
        arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
        arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        card->addSubview(arrow);
        UIViewConstraints::activate(arrow->widthAnchor().constraintEqualToConstant(kDetailArrowSide));
        UIViewConstraints::activate(arrow->heightAnchor().constraintEqualToConstant(kDetailArrowSide));
        UIViewConstraints::activate(arrow->centerYAnchor().constraintEqualToAnchor(card->centerYAnchor()));
        UIViewConstraints::activate(
            card->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor(), kArrowTrailingMargin));

        auto label = ui::View::create<ZOVLabel>();
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->addSubview(label);
        auto top = label->topAnchor().constraintEqualToAnchor(card->topAnchor(), kLabelVerticalMargin);
        // The order of the anchors matters beyond layout: editTableViewItemGetNewRowHeight adds
        // this constant, so it has to be +12; swapped anchors would need -12 and shrink the
        // measured height.
        auto bottom = card->bottomAnchor().constraintEqualToAnchor(label->bottomAnchor(), kLabelVerticalMargin);
        UIViewConstraints::activate(top, kDetailVerticalPinPriority);
        UIViewConstraints::activate(bottom, kDetailVerticalPinPriority);
        UIViewConstraints::activate(
            label->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kLabelLeadingMargin));
        UIViewConstraints::activate(
            arrow->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kLabelArrowGap));

        cell->m_containerView = card;
        cell->m_detailImageView = arrow;
        cell->m_editLabel = label;
        // The two vertical pins are kept so that the height calculation reads the margins in force
        // instead of repeating the numbers.
        cell->m_topConstraint = top;
        cell->m_bottomConstraint = bottom;
        return {cell};
    }
};

namespace {
// The initialiser registers the builder as a side effect; the flag's value carries no information.
const bool kEditDetailTableViewCellNibRegistered = [] {
    ui::Nib::registerNib(EditDetailTableViewCell::xibName(), &EditDetailTableViewCellNib::build);
    return true;
}();
}  // namespace

// Mentions the registration flag only so that it counts as used.
std::shared_ptr<ns::Bundle> EditDetailTableViewCell::getBundle() {
    (void)kEditDetailTableViewCellNibRegistered;
    return ZOVNibFactory::mainBundle();
}

void EditDetailTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    if (auto card = containerView()) card->themeView()->applyBackgroundColorThemeName("editDetailBackgroundColor");
    // The label and the arrow lie on the card's colour.
    for (const ui::ViewPtr& part : std::vector<ui::ViewPtr>{editLabel(), detailImageView()})
        if (part) UIViewTheme::applyThemeBackgroundColor(part, kColorThemeNone);
    if (auto label = editLabel()) {
        UIViewTheme::applyThemeTextColorName(label, "editTextFontColor");
        // Zero means no limit on lines. Together with word wrapping it lets sizeThatFits report
        // the full height of a long title, on which the row's growth depends.
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    }
    if (auto arrow = detailImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kDetailArrowImageName, kImageGroupGlobal, 0,
                                                                            "editArrowListColor", kColorCategoryBack);
}

void EditDetailTableViewCell::loadWithItem(const std::shared_ptr<EditTableViewItem>& item) {
    setEditItem(item);
    // A null item is stored, but the label and the arrow keep what they showed before.
    if (!item) return;
    if (auto label = editLabel()) {
        // An attributed title takes precedence over the plain one.
        if (item->attributedTitle())
            label->setCustomAttributedText(*item->attributedTitle());
        else
            label->setText(item->title());
        // Both cases set a colour, since a cell reused after a disabled item would otherwise keep
        // the disabled colour.
        if (item->isDisabled())
            UIViewTheme::applyThemeTextColor(label, kDisabledTextColorIndex);
        else
            UIViewTheme::applyThemeTextColorName(label, "editTextFontColor");
    }
    const bool opens = !item->isDetailDisplayOnly();
    // The arrow is made transparent, not removed, so its constraints stay and the label has the
    // same width in both kinds of row.
    if (auto arrow = detailImageView()) arrow->setAlpha(opens ? 1 : 0);
    setEnableHighlightImageView(opens);
}

void EditDetailTableViewCell::setEditItem(const std::shared_ptr<EditTableViewItem>& item) {
    m_editItem = item;
    if (!item) return;
    // shared_from_this needs the cell to be owned by a shared_ptr already, so this must not run
    // from a constructor.
    item->setCellDelegate(std::static_pointer_cast<EditDetailTableViewCell>(shared_from_this()));
    // Drops a height left on the item, which may have been worked out for another title or width.
    item->setItemHeight(std::nullopt);
    item->setIsCustomList(true);
}

std::optional<double> EditDetailTableViewCell::editTableViewItemGetNewRowHeight(EditTableViewItem& item,
                                                                                double proposed) {
    // After reuse, an earlier item may still have this cell as its delegate; measuring for it
    // would return the height of the wrong title.
    if (&item != editItem().get()) return std::nullopt;
    auto label = editLabel();
    auto card = containerView();
    if (!label || !card) return std::nullopt;
    // The label's width follows the card's, which follows the row's: lay the cell out at its current width first.
    layoutIfNeeded();
    const double width = label->bounds().width();
    // Without a width there is nothing to wrap against, so no height is offered.
    if (width <= 0) return std::nullopt;
    // The width is fixed and the height left open, so the label reports its wrapped height.
    // kRowExtraHeight covers the card's two insets, each half of it. A title 60 high gives 60 + 12
    // + 12 + kRowExtraHeight.
    double height = label->sizeThatFits({width, std::numeric_limits<double>::max()}).height + kRowExtraHeight;
    if (auto top = topConstraint()) height += top->constant();
    if (auto bottom = bottomConstraint()) height += bottom->constant();
    // The row only grows: a height equal to or below the proposed one gives none.
    if (height > 0 && height > proposed) return height;
    return std::nullopt;
}

const ns::Class& EditDetailTableViewCell::staticClass() {
    // The factory makes a cell without running the nib builder, which is where the outlets are
    // assigned; the methods above check each outlet before using it.
    static const ns::Class cls("EditDetailTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<EditDetailTableViewCell>());
    });
    return cls;
}
const ns::Class& EditDetailTableViewCell::objectClass() const { return staticClass(); }
