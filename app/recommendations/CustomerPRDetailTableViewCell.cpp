/*
 * Shows one PrTranDetail line as a row with a photo, a description and up to two captioned time
 * marks. The nib builder lays the row out differently for phones and tablets and leaves the
 * constraints that change later in members. updateUI reads the line from the model object, sets
 * the marks from its used_daily value and takes photo and text from the cached item. The row makes
 * itself that item's delegate, so an image loaded later comes in through prItemDidLoadedImage.
 * applyLanguage fetches the captions and runs updateUI again, since which caption goes where
 * depends on the line.
 */
#include "recommendations/CustomerPRDetailTableViewCell.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/PrTranDetail.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kPrRowImageBackground = "prItemImageBackgroundColor";
constexpr const char* kPrRowTimeImage = "prSelectionAmPMImage";
constexpr std::int64_t kPrRowTimeTintIndex = 8;
constexpr double kPrRowPhoneLeading = 20;
constexpr double kPrRowTabletLeading = 10;
constexpr double kPrRowPhotoSide = 64;
constexpr double kPrRowMarkSide = 22;
// A phone's marks stand this far above and below the row's middle.
constexpr double kPrRowPhoneMarkOffset = 15;
}  // namespace

// The row: the photo at the leading edge, the description beside it, then the two time marks with their captions.
struct CustomerPRDetailTableViewCellNib {
    // Doesn't call buildBaseViews, so the inner table and shadow strips of the base stay null and
    // the base's awakeFromNib, applySkin and updateUI pass over them.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Row = CustomerPRDetailTableViewCell;
        const bool phone = GlobalMethods::isIphoneDevice();
        auto row = ui::View::create<Row>(ui::Rect(0, 0, 600, phone ? Row::kPhoneRowHeight : Row::kTabletRowHeight));
        const std::shared_ptr<ui::View> content = row->contentView();
        auto photo = ui::View::create<ZOVImageView>();
        auto description = ui::View::create<ZOVLabel>();
        auto firstImage = ui::View::create<ZOVImageView>();
        auto firstTitle = ui::View::create<ZOVLabel>();
        auto secondImage = ui::View::create<ZOVImageView>();
        auto secondTitle = ui::View::create<ZOVLabel>();
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 photo, description, firstImage, firstTitle, secondImage, secondTitle}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(view);
        }
        // Kept in a variable because applySkin widens this margin on phones, from 10 to 20.
        auto leading = photo->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kPrRowTabletLeading);
        ui::LayoutConstraint::activateConstraints({
            leading,
            photo->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            photo->widthAnchor().constraintEqualToConstant(kPrRowPhotoSide),
            photo->heightAnchor().constraintEqualToConstant(kPrRowPhotoSide),
            description->leadingAnchor().constraintEqualToAnchor(photo->trailingAnchor(), 12),
            description->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            firstTitle->leadingAnchor().constraintGreaterThanOrEqualToAnchor(description->trailingAnchor(), 8),
            firstTitle->centerYAnchor().constraintEqualToAnchor(firstImage->centerYAnchor()),
            firstImage->leadingAnchor().constraintEqualToAnchor(firstTitle->trailingAnchor(), 4),
            firstImage->widthAnchor().constraintEqualToConstant(kPrRowMarkSide),
            firstImage->heightAnchor().constraintEqualToConstant(kPrRowMarkSide),
            secondTitle->centerYAnchor().constraintEqualToAnchor(secondImage->centerYAnchor()),
            secondImage->leadingAnchor().constraintEqualToAnchor(secondTitle->trailingAnchor(), 4),
            secondImage->widthAnchor().constraintEqualToConstant(kPrRowMarkSide),
            secondImage->heightAnchor().constraintEqualToConstant(kPrRowMarkSide),
            content->trailingAnchor().constraintEqualToAnchor(secondImage->trailingAnchor(), 12),
        });
        // The description gives way to the marks' captions: it wraps, they stay whole.
        description->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultLow,
                                                             ui::LayoutConstraintAxis::Horizontal);
        // It fills the room up to the marks, so that its lines wrap at the row's width of now, not at the width of
        // the row it was last laid out in.
        auto fill = firstTitle->leadingAnchor().constraintEqualToAnchor(description->trailingAnchor(), 8);
        // Ten above the description's compression resistance, so this constraint wins and squeezes
        // the label until it ends 8 before the caption. It stays below required so that it can
        // give way: on a phone a second caption wider than the first needs the description to end
        // earlier, and the required minimum gap then decides.
        fill->setPriority(ui::kLayoutPriorityDefaultLow + 10);
        fill->setActive(true);
        // Spare width goes to the description, because the captions hold on to their own text
        // width more strongly than the fill constraint pulls.
        for (const auto& caption : {firstTitle, secondTitle})
            caption->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);
        auto firstCenter = firstImage->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor());
        if (phone) {
            // A phone's row is too narrow for the description and two marks side by side: the marks stand one
            // above the other at the trailing edge, the first alone in the middle when the second is hidden.
            ui::LayoutConstraint::activateConstraints({
                firstCenter,
                firstImage->trailingAnchor().constraintEqualToAnchor(secondImage->trailingAnchor()),
                secondTitle->leadingAnchor().constraintGreaterThanOrEqualToAnchor(description->trailingAnchor(), 8),
                secondImage->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor(), kPrRowPhoneMarkOffset),
            });
            // Set for phones alone. On a tablet the member stays null, which tells updateUI that
            // there is nothing to move.
            row->m_firstDailyCenterYConstraint = firstCenter;
        } else {
            // The marks stand in one line, placed from the trailing edge inwards. In a row 600
            // wide the second mark spans 566 to 588, its caption ends at 562, and the first mark
            // ends 12 before that caption. The room of a hidden second mark is kept, since
            // updateUI changes its alpha and not its layout.
            ui::LayoutConstraint::activateConstraints({
                firstCenter,
                secondTitle->leadingAnchor().constraintEqualToAnchor(firstImage->trailingAnchor(), 12),
                secondImage->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            });
        }
        description->setNumberOfLines(2);
        description->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        description->setTextAlignment(ui::TextAlignment::Left);
        row->m_prItemImageView = photo;
        row->m_prItemDescriptionDataLabel = description;
        row->m_firstDailyImageView = firstImage;
        row->m_firstDailyTitleLabel = firstTitle;
        row->m_secondDailyImageView = secondImage;
        row->m_secondDailyTitleLabel = secondTitle;
        row->m_prItemImageViewLeadingConstraint = leading;
        return {row};
    }
};

void CustomerPRDetailTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerPRDetailTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// The nib has to be known by name before a table registers or creates this row, so registration
// runs with the library's static initialisation.
[[maybe_unused]] const bool kCustomerPRDetailTableViewCellNibRegistered =
    (CustomerPRDetailTableViewCell::registerNib(), true);
}  // namespace

const ns::Class& CustomerPRDetailTableViewCell::staticClass() {
    static const ns::Class cls("CustomerPRDetailTableViewCell", &CustomerDetailTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustomerPRDetailTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerPRDetailTableViewCell::objectClass() const { return staticClass(); }

std::shared_ptr<CustomerPRDetailTableViewCell> CustomerPRDetailTableViewCell::rowSelf() {
    return std::static_pointer_cast<CustomerPRDetailTableViewCell>(shared_from_this());
}

// Null when the row has no model, when the model is not an object, or when it is a record of
// another type. updateUI then shows an empty row.
std::shared_ptr<PrTranDetail> CustomerPRDetailTableViewCell::prTransaction() const {
    const ns::Value held = modelObject();
    return held.isObject() ? std::dynamic_pointer_cast<PrTranDetail>(held.object()) : nullptr;
}

// Sets every view again from the current line, with or without one, so a reused row keeps nothing
// of the line before.
void CustomerPRDetailTableViewCell::updateUI() {
    auto first = firstDailyTitleLabel();
    auto second = secondDailyTitleLabel();
    if (first) first->setText(m_amString);
    if (second) second->setText(m_pmString);
    auto line = prTransaction();
    // A missing line or a null value counts as 0, which hides both marks. 1 shows the first mark
    // with the AM caption, 2 shows the first mark with the PM caption, and 3 shows both.
    const std::int64_t chosen = line && !line->used_daily().isNull() ? line->used_daily().integerValue() : 0;
    // The first mark is AM, or PM when PM alone was chosen; the second shows only with both.
    const bool firstShown = chosen != 0;
    const bool secondShown = chosen == 3;
    // Has to follow the default captions set above. They turn the first caption back to AM when a
    // row that showed 2 is reused for 1.
    if (chosen == 2 && first) first->setText(m_pmString);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{first, firstDailyImageView()})
        if (view) view->setAlpha(firstShown ? 1 : 0);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{second, secondDailyImageView()})
        if (view) view->setAlpha(secondShown ? 1 : 0);
    // On a phone with both marks the first moves to 15 above the middle while the second stands 15
    // below. The centres are then 30 apart, which leaves 8 between marks 22 high. With one mark
    // the constant returns to 0 and the mark is centred.
    if (m_firstDailyCenterYConstraint)
        m_firstDailyCenterYConstraint->setConstant(secondShown ? -kPrRowPhoneMarkOffset : 0);
    m_prItem = line ? PrItem::getCachedPrItemForCode(textOf(line->item())) : nullptr;
    // The row becomes the delegate before it asks for the image, so that an image arriving later
    // is reported to it. Until then the photo shows whatever prItemImage returns now.
    if (m_prItem) m_prItem->setPrItemObjectDelegate(std::static_pointer_cast<PrItemModelDelegate>(rowSelf()));
    if (auto photo = prItemImageView()) photo->setImage(m_prItem ? m_prItem->prItemImage() : nullptr);
    if (auto description = prItemDescriptionDataLabel())
        description->setText(m_prItem ? textOf(m_prItem->descr()) : std::string());
}

// Moves the update to the main queue, where views have to be changed. The block holds row and item
// weakly, so a waiting update keeps neither alive, and the code is copied now for the comparison
// later.
void CustomerPRDetailTableViewCell::prItemDidLoadedImage(PrItem& item) {
    const std::string code = textOf(item.item());
    std::weak_ptr<CustomerPRDetailTableViewCell> weak = rowSelf();
    std::weak_ptr<PrItem> loaded = std::static_pointer_cast<PrItem>(item.shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, loaded, code] {
        auto self = weak.lock();
        auto item = loaded.lock();
        auto line = self ? self->prTransaction() : nullptr;
        // The row may have been given another line while the block waited. If the image was for
        // item "A" and the row now shows "B", the codes differ and the photo is left alone.
        if (!item || !line || textOf(line->item()) != code) return;
        if (auto photo = self->prItemImageView()) photo->setImage(item->prItemImage());
    });
}

void CustomerPRDetailTableViewCell::applySkin() {
    CustomerDetailTableViewCell::applySkin();
    if (auto photo = prItemImageView()) {
        photo->setContentMode(static_cast<ui::ViewContentMode>(1));
        photo->applyThemeBackgroundColorName(kPrRowImageBackground);
        UIViewTheme::applyLayerTheme(photo, 31);
        UIViewTheme::applyLayerTheme(photo, 10);
    }
    // Both marks use the same image and tint; the captions alone tell AM from PM.
    for (const auto& mark : {firstDailyImageView(), secondDailyImageView()})
        if (mark)
            mark->applyThemeBackgroundImageNameUsingRenderingModeTintColor(kPrRowTimeImage, AppImageGroups::kCustomer,
                                                                           0, kPrRowTimeTintIndex, kColorCategoryBack);
    // Replaces the tablet margin the nib was built with. Setting a fixed constant, not adding to
    // it, lets the skin be applied repeatedly with the same result.
    if (GlobalMethods::isIphoneDevice() && m_prItemImageViewLeadingConstraint)
        m_prItemImageViewLeadingConstraint->setConstant(kPrRowPhoneLeading);
}

void CustomerPRDetailTableViewCell::applyLanguage() {
    CustomerDetailTableViewCell::applyLanguage();
    m_amString = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelAm");
    m_pmString = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelPm");
    // The new strings reach the labels through updateUI, which also decides again whether the
    // first caption reads AM or PM.
    updateUI();
}
