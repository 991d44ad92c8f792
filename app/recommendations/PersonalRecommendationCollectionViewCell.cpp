/*
 * Builds and drives a collection cell that shows one product, either on its own or through a
 * stored line that also carries times of day. The nib struct creates the view tree and wires the
 * taps; setPrTransaction or setModelObject then picks the product, and updateUI fills the views.
 * updateUI must reset before it restores the times, because restoring toggles the marks and so
 * counts on finding them unselected. Two top constraints, of which one is active at a time, decide
 * whether the title or the description is in view. m_buttonsViewUpdated separates taps replayed in
 * code from those the delegate hears of.
 */
#include "recommendations/PersonalRecommendationCollectionViewCell.h"

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/PrTranDetail.h"
#include "records/RecordValues.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kItemEditBackgroundColor = "editBackgroundColor";
constexpr const char* kItemImageBackgroundColor = "prItemImageBackgroundColor";
constexpr const char* kItemDetailBackgroundColor = "prCellDescrViewBackgroundColor";
constexpr const char* kItemTimeImage = "prSelectionAmPMImage";
constexpr const char* kItemInfoImage = "moreInfoButton";
constexpr std::int64_t kItemCellLayerTheme = 31;
constexpr std::int64_t kItemBorderLayerTheme = 10;
constexpr std::int64_t kItemTimeTintColorIndex = 8;
// The AM and PM captions in the form labels' colour, which reads on the detail background in both skins.
constexpr const char* kItemTimeLabelColor = "editLabelsColor";
constexpr std::int64_t kItemImageGlobal = 1;
constexpr std::int64_t kItemAspectFit = 1;

// Points. The strip is 34 high and its marks 26, so a centred mark has 4 above and 4 below it.
constexpr double kItemMargin = 6;
constexpr double kItemButtonsHeight = 34;
constexpr double kItemTimeButtonSide = 26;
constexpr double kItemInfoButtonSide = 24;

// Daily use: the bits of AM and PM.
constexpr std::int64_t kItemAm = 1;
constexpr std::int64_t kItemPm = 2;

// A null value counts as 0, which for used_daily means no time of day, so products and lines
// without the value need no branch of their own.
std::int64_t integerOf(const ns::Value& value) { return value.isNull() ? 0 : value.integerValue(); }

}  // namespace

// The cell's nib: the photo on the left with the info button in its corner; on the right the title over the
// description inside a clipping detail view, and under both the AM and PM strip of a chosen line.
struct PersonalRecommendationCollectionViewCellNib {
    // Returns the cell as the only top-level object. Most outlets are weak and live through the
    // view tree, so each view has to be added to a parent before this function ends.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Cell = PersonalRecommendationCollectionViewCell;
        // The size is only a start; the constraints follow the real one. At 300 by 160 the photo
        // is 0.36 * 300 = 108 wide, the detail view begins at 6 + 108 + 6 = 120 and ends at 294,
        // which leaves the labels 174 - 12 = 162.
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 300, 160));
        const auto& content = cell->contentView();
        auto imageContainer = ui::View::create<ZOVView>();
        auto image = ui::View::create<ZOVImageView>();
        auto info = ui::View::create<ZOVButton>();
        auto detail = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto description = ui::View::create<ZOVLabel>();
        auto buttons = ui::View::create<ZOVView>();
        auto amLabel = ui::View::create<ZOVLabel>();
        auto pmLabel = ui::View::create<ZOVLabel>();
        auto am = ui::View::create<ZOVButton>();
        auto pm = ui::View::create<ZOVButton>();
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imageContainer, detail, buttons}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(view);
        }
        UIViewConstraints::addSubview(imageContainer, image, UIViewConstraints::defaultConstraints());
        // Added after the photo, so the button is drawn over it and not hidden behind it.
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{info}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            imageContainer->addSubview(view);
        }
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{title, description}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            detail->addSubview(view);
        }
        // The element type is spelled out because labels and buttons share only a base class, and
        // a braced list cannot deduce one from mixed pointers.
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{amLabel, am, pmLabel, pm}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            buttons->addSubview(view);
        }
        detail->setClipsToBounds(true);
        // Two rival tops for the pair of labels. They stay out of the list activated below, since
        // just one of them may hold at a time; the cell keeps both strongly, as an inactive
        // constraint has no other owner.
        auto toDescription = description->topAnchor().constraintEqualToAnchor(detail->topAnchor(), 4);
        auto toTitle = title->topAnchor().constraintEqualToAnchor(detail->topAnchor(), 4);
        // Without the strip (a recommended product) the detail reaches the cell's bottom.
        auto detailToBottom = content->bottomAnchor().constraintEqualToAnchor(detail->bottomAnchor(), kItemMargin);
        // A weak wish that yields to the required chain through the strip. While the strip is
        // there, the detail view ends 34 + 6 = 40 above the cell's bottom, not 6.
        detailToBottom->setPriority(ui::LayoutPriority(250));
        auto descriptionBottom =
            detail->bottomAnchor().constraintGreaterThanOrEqualToAnchor(description->bottomAnchor(), 2);
        // So does the photo; a chosen line's strip runs under both, across the cell, so that the two captions of
        // the times of day have the cell's width whatever their language.
        auto imageToBottom =
            content->bottomAnchor().constraintEqualToAnchor(imageContainer->bottomAnchor(), kItemMargin);
        // One below required, so that it can lose to the strip without a conflict. In a cell 160
        // high the photo's container ends at 160 - 40 = 120 with the strip and at 160 - 6 = 154
        // once the strip is removed.
        imageToBottom->setPriority(ui::kLayoutPriorityRequired - 1);
        // Runs after all the views are in the tree, because a constraint between two views needs a
        // common ancestor. Trailing and bottom edges are written with the outer view first, which
        // keeps the insets positive: content bottom = strip bottom + 6.
        ui::LayoutConstraint::activateConstraints({
            imageContainer->topAnchor().constraintEqualToAnchor(content->topAnchor(), kItemMargin),
            imageContainer->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kItemMargin),
            imageToBottom,
            imageContainer->widthAnchor().constraintEqualToAnchor(content->widthAnchor(), 0.36, 0),
            info->topAnchor().constraintEqualToAnchor(imageContainer->topAnchor(), 2),
            imageContainer->trailingAnchor().constraintEqualToAnchor(info->trailingAnchor(), 2),
            info->widthAnchor().constraintEqualToConstant(kItemInfoButtonSide),
            info->heightAnchor().constraintEqualToConstant(kItemInfoButtonSide),
            detail->topAnchor().constraintEqualToAnchor(content->topAnchor(), kItemMargin),
            detail->leadingAnchor().constraintEqualToAnchor(imageContainer->trailingAnchor(), kItemMargin),
            content->trailingAnchor().constraintEqualToAnchor(detail->trailingAnchor(), kItemMargin),
            detailToBottom,
            title->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), 6),
            detail->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 6),
            description->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), 6),
            detail->trailingAnchor().constraintEqualToAnchor(description->trailingAnchor(), 6),
            // The title stands right above the description: whichever is pinned to the top, the other is out of
            // the clipping detail view.
            description->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 4),
            descriptionBottom,
            buttons->topAnchor().constraintEqualToAnchor(detail->bottomAnchor()),
            buttons->topAnchor().constraintEqualToAnchor(imageContainer->bottomAnchor()),
            buttons->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kItemMargin),
            content->trailingAnchor().constraintEqualToAnchor(buttons->trailingAnchor(), kItemMargin),
            content->bottomAnchor().constraintEqualToAnchor(buttons->bottomAnchor(), kItemMargin),
            buttons->heightAnchor().constraintEqualToConstant(kItemButtonsHeight),
            amLabel->leadingAnchor().constraintEqualToAnchor(buttons->leadingAnchor(), 6),
            amLabel->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
            am->leadingAnchor().constraintEqualToAnchor(amLabel->trailingAnchor(), 4),
            am->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
            am->widthAnchor().constraintEqualToConstant(kItemTimeButtonSide),
            am->heightAnchor().constraintEqualToConstant(kItemTimeButtonSide),
            pmLabel->leadingAnchor().constraintEqualToAnchor(am->trailingAnchor(), 16),
            pmLabel->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
            pm->leadingAnchor().constraintEqualToAnchor(pmLabel->trailingAnchor(), 4),
            pm->centerYAnchor().constraintEqualToAnchor(buttons->centerYAnchor()),
            pm->widthAnchor().constraintEqualToConstant(kItemTimeButtonSide),
            pm->heightAnchor().constraintEqualToConstant(kItemTimeButtonSide),
            buttons->trailingAnchor().constraintGreaterThanOrEqualToAnchor(pm->trailingAnchor(), 4),
        });
        // Exactly one of the two is active from here on. showHideDescriptionButtonTapped reads the
        // current state from this pair, so both on or both off would break the toggle.
        toDescription->setActive(true);
        toTitle->setActive(false);
        for (const auto& label : {title, description}) {
            label->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
            label->setTextAlignment(ui::TextAlignment::Left);
        }
        title->setNumberOfLines(3);
        // The description has no line limit: when the title shows, it is the description that the detail view cuts,
        // never the title that is squeezed to make room for it.
        title->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                       ui::LayoutConstraintAxis::Vertical);
        description->setNumberOfLines(0);
        for (const auto& button : {am, pm, info}) button->setTitle("", ui::ControlStateNormal);

        cell->m_itemImageContainerView = imageContainer;
        cell->m_itemImageView = image;
        cell->m_showDescriptionButton = info;
        cell->m_detailView = detail;
        cell->m_itemTitleLabel = title;
        cell->m_itemDescriptionLabel = description;
        // The one view outlet held strongly: updateButtonView may take the strip out of the tree,
        // and its marks and captions are still reached through weak outlets afterwards.
        cell->m_buttonsView = buttons;
        cell->m_amTitleLabel = amLabel;
        cell->m_pmTitleLabel = pmLabel;
        cell->m_amButton = am;
        cell->m_pmButton = pm;
        cell->m_superViewToDescriptionConstraint = toDescription;
        cell->m_superViewToTitleConstriant = toTitle;

        // The handlers are kept by controls that the cell itself owns, so a strong capture would
        // form a cycle and the cell would never be freed.
        std::weak_ptr<Cell> weak = std::static_pointer_cast<Cell>(cell);
        info->addTarget(
            cell,
            [weak](ui::Control& control, ui::Event*) {
                // The control goes along as a sender that is not null, which is what makes the
                // change animated; resetCellView passes null and gets it at once.
                if (auto self = weak.lock()) self->showHideDescriptionButtonTapped(control.shared_from_this());
            },
            ui::ControlEventTouchUpInside);
        for (const auto& button : {am, pm}) {
            // Weak for the same reason: the button would otherwise keep itself alive through its
            // own handler. Should it be gone, didTimeButtonTapped receives null and returns.
            std::weak_ptr<ZOVButton> weakButton = button;
            button->addTarget(
                cell,
                [weak, weakButton](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didTimeButtonTapped(weakButton.lock());
                },
                ui::ControlEventTouchUpInside);
        }
        // Taps on the strip that miss the marks do not select the cell.
        auto swallow = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        swallow->addTarget(cell, [](ui::GestureRecognizer&) {});
        buttons->addGestureRecognizer(swallow);
        return {cell};
    }
};

// The function's static makes the registration happen once; later calls do nothing, so it may be
// called from several places.
void PersonalRecommendationCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &PersonalRecommendationCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// Registers the nib during static initialisation. Statics of one source file are initialised from
// top to bottom, so this comes before the class object further down.
[[maybe_unused]] const bool kPersonalRecommendationCollectionViewCellNibRegistered =
    (PersonalRecommendationCollectionViewCell::registerNib(), true);
}  // namespace

// The class object is built on first use, which also builds the base's first whatever the order in
// which source files are initialised. Its factory loads the nib, so a cell made through the class
// has its outlets wired.
const ns::Class& PersonalRecommendationCollectionViewCell::staticClass() {
    static const ns::Class cls("PersonalRecommendationCollectionViewCell", &ModelCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<PersonalRecommendationCollectionViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& PersonalRecommendationCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kPersonalRecommendationCollectionViewCellRegistered =
    PersonalRecommendationCollectionViewCell::staticClass();
}  // namespace

// Needs the cell to be owned by a shared_ptr already, as it is when made by ui::View::create; it
// cannot be used from a constructor.
std::shared_ptr<PersonalRecommendationCollectionViewCell> PersonalRecommendationCollectionViewCell::cellSelf() {
    return std::static_pointer_cast<PersonalRecommendationCollectionViewCell>(shared_from_this());
}

// Null when there is no model object or when it is of another type, so callers have to test the
// result.
std::shared_ptr<PrItem> PersonalRecommendationCollectionViewCell::prItem() const {
    return std::dynamic_pointer_cast<PrItem>(modelObject());
}

// The line is held weakly, so the caller must keep it alive for as long as its times are to be
// shown and written. A null line clears the product as well.
void PersonalRecommendationCollectionViewCell::setPrTransaction(const std::shared_ptr<PrTranDetail>& line) {
    m_prTransaction = line;
    // A stored line whose product is no longer related to its group has none of its own: the cell shows the
    // product as the cache has it (kept here, as the model object is held weakly).
    m_shownPrItem = line && !line->prItem() ? PrItem::getCachedPrItemForCode(textOf(line->item())) : nullptr;
    // m_shownPrItem is set before this call because it may be the only strong reference to the
    // cached product. With a product of the line's own it was just reset to null, which lets go of
    // the one kept for an earlier line.
    setModelObject(line ? std::static_pointer_cast<ns::Object>(line->prItem() ? line->prItem() : m_shownPrItem)
                        : nullptr);
}

void PersonalRecommendationCollectionViewCell::setModelObject(const std::shared_ptr<ns::Object>& record) {
    ModelCollectionViewCell::setModelObject(record);
    // A product shown earlier is not told to forget this cell, so its photo may still be reported
    // here; prItemDidLoadedImage sorts that out by comparing products.
    if (auto item = prItem()) item->setPrItemObjectDelegate(std::static_pointer_cast<PrItemModelDelegate>(cellSelf()));
}

// ---- Showing ----

void PersonalRecommendationCollectionViewCell::updateUI() {
    // Has to come before updateButtonView, which only hides marks and toggles them. Without it a
    // reused cell would keep hidden marks, and a mark already selected would be switched off by
    // the restore.
    resetCellView();
    updateButtonView();
    auto item = prItem();
    const std::string title = item ? textOf(item->descr()) : std::string();
    std::string description = item ? textOf(item->full_descr()) : std::string();
    // A product without a long text shows its title in both places, so the info button never swaps
    // a title for a blank area.
    if (description.empty() && !title.empty()) description = title;
    if (auto label = itemTitleLabel()) label->setText(title);
    if (auto label = itemDescriptionLabel()) label->setText(description);
    // Also set when there is no image, so that a reused cell drops the previous product's photo.
    // One that arrives later comes through prItemDidLoadedImage.
    if (auto image = itemImageView()) image->setImage(item ? item->prItemImage() : nullptr);
}

// Brings a used cell back to its starting state: both marks visible and unselected, the title in
// view. Selection is changed directly and not through didTimeButtonTapped, so the line's stored
// times are not overwritten.
void PersonalRecommendationCollectionViewCell::resetCellView() {
    for (const auto& button : {amButton(), pmButton()}) {
        if (!button) continue;
        button->setAlpha(1);
        button->setSelected(false);
    }
    for (const auto& label : {amTitleLabel(), pmTitleLabel()})
        if (label) label->setAlpha(1);
    // Puts the pair into the description state on purpose, because the call that follows flips it:
    // description on becomes title on. The old top is released before the new one is set, so the
    // two never compete.
    if (m_superViewToTitleConstriant) m_superViewToTitleConstriant->setActive(false);
    if (m_superViewToDescriptionConstraint) m_superViewToDescriptionConstraint->setActive(true);
    showHideDescriptionButtonTapped(nullptr);
}

void PersonalRecommendationCollectionViewCell::showHideDescriptionButtonTapped(
    const std::shared_ptr<ns::Object>& sender) {
    // Toggling needs both constraints; a cell whose outlets are not wired is left as it is.
    if (!m_superViewToDescriptionConstraint || !m_superViewToTitleConstriant) return;
    // Deactivate first: both active at once would ask for two tops.
    const bool toDescription = !m_superViewToDescriptionConstraint->isActive();
    m_superViewToDescriptionConstraint->setActive(false);
    m_superViewToTitleConstriant->setActive(false);
    (toDescription ? m_superViewToDescriptionConstraint : m_superViewToTitleConstriant)->setActive(true);
    applyDescriptionShown(sender != nullptr);
}

// Expects the constraints to be switched already and brings the alphas and the layout into line
// with them. The flag is read now, not inside the closure, so the closure works with the state it
// was made for.
void PersonalRecommendationCollectionViewCell::applyDescriptionShown(bool animated) {
    const bool description = m_superViewToDescriptionConstraint->isActive();
    std::weak_ptr<PersonalRecommendationCollectionViewCell> weak = cellSelf();
    auto changes = [weak, description] {
        auto self = weak.lock();
        if (!self) return;
        if (auto title = self->itemTitleLabel()) title->setAlpha(description ? 0 : 1);
        if (auto text = self->itemDescriptionLabel()) text->setAlpha(description ? 1 : 0);
        // Laying out inside the closure makes the move to the new top part of the animation along
        // with the fade; left to the next layout pass, the labels would jump.
        self->layoutIfNeeded();
    };
    if (animated)
        ui::View::animate(kShowHideDescriptionDuration, changes);
    else
        changes();
}

// Two used_daily values meet here: the product's says which marks are offered, the line's which
// are selected. Call it only after resetCellView.
void PersonalRecommendationCollectionViewCell::updateButtonView() {
    if (!m_isTran) {
        // Nothing here puts the strip back. A cell once updated with isTran false stays without
        // it, so setIsTran has to be right before the first updateUI and the two kinds of cell
        // should not share a reuse pool.
        if (m_buttonsView) m_buttonsView->removeFromSuperview();
        return;
    }
    // Silences the delegate while the stored times are replayed; the last line of the method opens
    // it again.
    m_buttonsViewUpdated = false;
    auto item = prItem();
    const std::int64_t allowed = item ? integerOf(item->used_daily()) : 0;
    const auto show = [](const std::shared_ptr<ui::View>& label, const std::shared_ptr<ui::View>& button, bool on) {
        if (label) label->setAlpha(on ? 1 : 0);
        if (button) button->setAlpha(on ? 1 : 0);
    };
    // Only hides, relying on the reset for what stays visible. For a product with 1, the PM
    // caption and mark go to alpha 0 and the AM ones keep their 1. No product, or a null value,
    // counts as 0 and hides both.
    switch (allowed) {
        case 0:
            show(amTitleLabel(), amButton(), false);
            show(pmTitleLabel(), pmButton(), false);
            break;
        case kItemAm:
            show(pmTitleLabel(), pmButton(), false);
            break;
        case kItemPm:
            show(amTitleLabel(), amButton(), false);
            break;
        default:
            break;  // 3 shows both; any other value leaves them as the reset did
    }
    auto line = prTransaction();
    // Read into a local before any replay, because each replayed tap rewrites the line. With 3
    // stored, the AM tap writes 1 and the PM tap then writes 1 + 2 = 3, so the line ends as it
    // began.
    const std::int64_t chosen = line ? integerOf(line->used_daily()) : 0;
    if (chosen == kItemAm + kItemPm) {
        didTimeButtonTapped(amButton());
        didTimeButtonTapped(pmButton());
    } else if (chosen == kItemAm) {
        didTimeButtonTapped(amButton());
    } else if (chosen == kItemPm) {
        didTimeButtonTapped(pmButton());
    }
    m_buttonsViewUpdated = true;
}

void PersonalRecommendationCollectionViewCell::didTimeButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    if (!button) return;
    // Flips the mark first, then computes the value from both marks, so the sum includes this tap.
    // With AM selected, a tap on PM writes 1 + 2 = 3; a second tap on PM writes 1 again. A missing
    // button counts as unselected.
    button->setSelected(!button->isSelected());
    auto am = amButton();
    auto pm = pmButton();
    const std::int64_t value = (am && am->isSelected() ? kItemAm : 0) + (pm && pm->isSelected() ? kItemPm : 0);
    if (auto line = prTransaction()) line->setUsed_daily(ns::Value(value));
    // The line is written even during a replay; only the notice to the delegate is held back. When
    // the delegate is called, the line already has its new value.
    if (!m_buttonsViewUpdated) return;
    if (auto d = delegate()) d->didPersonalRecommendationCollectionViewCellChangedButtons(*this);
}

// Runs on the loading thread, so it touches no view and only queues the work. Cell and product are
// both captured weakly: either may be gone by the time the main queue gets there, and then nothing
// happens.
void PersonalRecommendationCollectionViewCell::prItemDidLoadedImage(PrItem& item) {
    std::weak_ptr<PersonalRecommendationCollectionViewCell> weak = cellSelf();
    std::weak_ptr<PrItem> loaded = std::static_pointer_cast<PrItem>(item.shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, loaded] {
        auto self = weak.lock();
        auto item = loaded.lock();
        // A cell reused for another product meanwhile keeps that product's photo.
        if (!self || !item || self->prItem() != item) return;
        if (auto image = self->itemImageView()) image->setImage(item->prItemImage());
    });
}

// ---- Skin and language ----

void PersonalRecommendationCollectionViewCell::applySkin() {
    ModelCollectionViewCell::applySkin();
    auto root = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeBackgroundColorName(root, kItemEditBackgroundColor);
    UIViewTheme::applyThemeBackgroundColorName(contentView(), kItemEditBackgroundColor);
    UIViewTheme::applyLayerTheme(root, kItemCellLayerTheme);
    UIViewTheme::applyLayerTheme(root, kItemBorderLayerTheme);
    // An aspect-fit photo leaves bands where its proportions differ from the view's. The view and
    // its container take the same background colour, so the bands blend in.
    if (auto image = itemImageView()) {
        image->applyThemeBackgroundColorName(kItemImageBackgroundColor);
        image->setContentMode(static_cast<ui::ViewContentMode>(kItemAspectFit));
    }
    if (auto container = itemImageContainerView())
        UIViewTheme::applyThemeBackgroundColorName(container, kItemImageBackgroundColor);
    if (auto detail = detailView()) UIViewTheme::applyThemeBackgroundColorName(detail, kItemDetailBackgroundColor);
    if (m_buttonsView) UIViewTheme::applyThemeBackgroundColorName(m_buttonsView, kItemDetailBackgroundColor);
    // Image and tint are given for the selected state alone, so setSelected is all that
    // didTimeButtonTapped needs to make a mark appear or vanish. The layer theme is not tied to a
    // state and stays on an unselected button.
    for (const auto& button : {amButton(), pmButton()}) {
        if (!button) continue;
        button->applyThemeTintColor(kItemTimeTintColorIndex, kColorCategoryBack, ui::ControlStateSelected);
        button->applyThemeImageName(std::string(kItemTimeImage), AppImageGroups::kCustomer, std::nullopt,
                                    ui::ControlStateSelected, true, true);
        UIViewTheme::applyLayerTheme(button, kItemBorderLayerTheme);
    }
    if (auto info = showDescriptionButton())
        info->applyThemeImageName(std::string(kItemInfoImage), kItemImageGlobal, std::nullopt, ui::ControlStateNormal,
                                  true, std::string("tintDefaultColor"), kColorCategoryFont);
    for (const auto& label : {amTitleLabel(), pmTitleLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, kItemTimeLabelColor);
}

void PersonalRecommendationCollectionViewCell::applyLanguage() {
    ModelCollectionViewCell::applyLanguage();
    // The nib gives the captions no text; it comes from here. The strip's constraints run from
    // caption to mark to caption, so a longer translation pushes what follows to the right.
    if (auto label = amTitleLabel()) label->applyTranslationKey("labelAm");
    if (auto label = pmTitleLabel()) label->applyTranslationKey("labelPm");
    for (const auto& button : {amButton(), pmButton()})
        if (button) button->applyTranslationKey("");
}
