/*
 * Draws one activity of a customer's history as a card hanging from a dot on a horizontal time
 * line. The builder lays the cell out for the tablet, and on the phone updateUI reshapes that
 * layout by changing, dropping and reordering constraints. The texts come from the model object in
 * updateUI, while the status icon and the highlight of the last card are set by separate calls.
 * applySkin takes the highlight away, so setIsLastAction(true) has to follow it; the status is
 * remembered and drawn again in the new skin.
 */
#include "campaigns/CampaignTranDetailHistoryCollectionViewCell.h"

#include <numbers>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Format.h"
#include "ns/Strings.h"
#include "records/Activity.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"

namespace historycard {
// These numbers are handed to the theme calls as they are and mean something only to the call that
// takes them: kTextColorIndex and kBoldFontStyle are both 4, yet one picks a colour and the other
// a font style.
constexpr std::int64_t kTextColorIndex = 4;
constexpr std::int64_t kCircleLayerTheme = 34;
constexpr std::int64_t kShadowLayerTheme = 20;
constexpr std::int64_t kCornerLayerTheme = 31;
constexpr std::int64_t kBoldFontStyle = 4;
constexpr std::int64_t kLineColorIndex = 8;
// The type group for which updateUI fills in the start date; for other groups that label stays
// empty.
constexpr std::int64_t kAppointmentTypeGroup = 1;
constexpr const char* kPhoneDateColor = "campaignViewBoxesDateTextColor";
constexpr const char* kPhoneLineColor = "campaignViewBoxesConnectLineColor";
constexpr const char* kPhoneTitleLineColor = "campaignViewBoxesTitleLineColor";
constexpr const char* kTabletDotColor = "campaignHistoryDotBackgroundColor";

// How a status is drawn. The image name and its group go to the image view together, so they have
// to be changed together.
struct StatusIcon {
    std::int64_t status;
    const char* image;
    std::int64_t group;
    const char* tint;
};
// Searched by status value in setStatus. A status that needs its own icon gets a row here; without
// one it is drawn with kOtherStatusIcon.
constexpr StatusIcon kStatusIcons[] = {
    {1, "completedImageView", kImageGroupGlobal, "statusCompletedBackgroundColor"},
    {2, "statusPendingImageView", AppImageGroups::kAction, "statusPendingBackgroundColor"},
};
// Stands for a missing status and for numbers not listed above, such as 3. Its own status field is
// not compared with anything.
constexpr StatusIcon kOtherStatusIcon{0, "canceledImageView", kImageGroupGlobal, "statusCanceledBackgroundColor"};

// The phone's places, which take over where its layout gives up the tablet's constraints.
constexpr ui::LayoutPriority kFallback = 999;
// Tablet geometry of the nib.
constexpr double kDateLeading = 12;
// With its bottom at 40 and a side of 10, the dot covers 30 to 40 from the top and 16 to 26 from
// the left. The time line passes through its centre, at 35.
constexpr double kDotSide = 10;
constexpr double kDotLeading = 16;
constexpr double kDotBottom = 40;
// Measured from the dot's bottom, so the card starts at 40 + 12 = 52 and, being 92 high, ends at
// 144.
constexpr double kCardTop = 12;
constexpr double kCardSide = 8;
constexpr double kCardHeight = 92;
constexpr double kInner = 10;
constexpr double kStatusSide = 20;
// The status icon stands on a disc of the list's own background: the status colours are made to be read on the
// list, and on the last card's colour they would blend into it (green on blue in the light skin).
constexpr const char* kStatusDiscColor = "defaultListCellBackgroundColor";
// The side of the square before applySkin turns it; its diagonal is about 17 points.
constexpr double kArrowSide = 12;
}  // namespace historycard
namespace hc = historycard;

struct CampaignTranDetailHistoryCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Cell = CampaignTranDetailHistoryCollectionViewCell;
        // Cell::kCardHeight is the height of the whole cell; hc::kCardHeight, used further down,
        // is that of the card inside it.
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 300, Cell::kCardHeight));
        const auto& content = cell->contentView();
        // Adds the view to its parent, which the constraints below need: two views can only be
        // tied together when they share an ancestor.
        auto make = [](auto view, const std::shared_ptr<ui::View>& parent) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(view);
            return view;
        };
        auto leftLine = make(ui::View::create<ZOVImageView>(), content);
        auto rightLine = make(ui::View::create<ZOVImageView>(), content);
        auto dot = make(ui::View::create<ZOVImageView>(), content);
        auto date = make(ui::View::create<ZOVLabel>(), content);
        // The order of these calls is the drawing order. The shadow lies lowest, and the arrow
        // comes before the card, so the card covers the arrow's lower half and only a tip shows
        // above its edge.
        auto shadow = make(ui::View::create<ZOVView>(), content);
        auto arrow = make(ui::View::create<ZOVImageView>(), content);
        auto card = make(ui::View::create<ZOVView>(), content);
        auto title = make(ui::View::create<ZOVLabel>(), card);
        auto status = make(ui::View::create<ZOVImageView>(), card);
        auto titleLine = make(ui::View::create<ZOVImageView>(), card);
        auto appointment = make(ui::View::create<ZOVLabel>(), card);
        auto notes = make(ui::View::create<ZOVLabel>(), card);
        notes->setNumberOfLines(2);
        status->setContentMode(ui::ViewContentMode::ScaleAspectFit);

        // Sets the priority while the constraint is still inactive; a required constraint may not
        // change to optional once it is active.
        auto low = [](std::shared_ptr<ui::LayoutConstraint> c, ui::LayoutPriority p = ui::kLayoutPriorityDefaultLow) {
            c->setPriority(p);
            return c;
        };
        // The constraints kept in locals are the ones the cell stores, so that the phone layout
        // can change them later. Those written straight into the list below keep their values.
        auto dateLeading = date->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), hc::kDateLeading);
        // The date hangs above the dot: with the dot's top at 30, the text ends at 24.
        auto dateBottom = dot->topAnchor().constraintEqualToAnchor(date->bottomAnchor(), 6);
        auto dotWidth = dot->widthAnchor().constraintEqualToConstant(hc::kDotSide);
        auto dotBottom = dot->bottomAnchor().constraintEqualToAnchor(content->topAnchor(), hc::kDotBottom);
        auto leftTrailing = leftLine->trailingAnchor().constraintEqualToAnchor(dot->leadingAnchor());
        auto cardLeading = card->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), hc::kCardSide);
        // The content's width less both margins: a cell 300 wide gives a card of 284, from 8 to
        // 292.
        auto cardWidth = card->widthAnchor().constraintEqualToAnchor(content->widthAnchor(), 1, -2 * hc::kCardSide);
        // Below required, so that the phone layout can trade it for the trailing margin.
        cardWidth->setPriority(hc::kFallback);
        // On the tablet this agrees with leading edge and width, as 300 - 292 leaves the same 8
        // points. It matters on the phone, where the margin becomes 17 and its priority is raised.
        auto cardTrailing =
            low(content->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor(), hc::kCardSide));
        // The height is required here, while the card's distance of 6 to the cell's bottom is only
        // of high priority and yields when the two disagree. Once the phone drops the height, that
        // distance decides how tall the card is.
        auto cardHeight = card->heightAnchor().constraintEqualToConstant(hc::kCardHeight);
        auto titleLeading = title->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), hc::kInner);
        auto titleTop = title->topAnchor().constraintEqualToAnchor(card->topAnchor(), 8);
        auto statusTrailing = card->trailingAnchor().constraintEqualToAnchor(status->trailingAnchor(), hc::kInner);
        auto notesTrailing = card->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), hc::kInner);
        auto lineLeading = titleLine->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), hc::kInner);
        auto lineTrailing = card->trailingAnchor().constraintEqualToAnchor(titleLine->trailingAnchor(), hc::kInner);
        // Several edges are tied twice: once by a required constraint and once by a fallback at
        // 999. Both are active, but the fallback loses as long as the required one stands and
        // takes over when it is deactivated. The notes, for example, end 10 points from the card's
        // edge on the tablet and 17 on the phone.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            dateLeading,
            dateBottom,
            date->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -hc::kCardSide),
            // Where the phone gives up the tablet's places.
            low(date->leadingAnchor().constraintEqualToAnchor(dot->trailingAnchor(), 8), hc::kFallback),
            low(date->topAnchor().constraintEqualToAnchor(content->topAnchor(), 4), hc::kFallback),
            dotWidth,
            dot->heightAnchor().constraintEqualToAnchor(dot->widthAnchor()),
            dot->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), hc::kDotLeading),
            dotBottom,
            leftLine->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            leftTrailing,
            leftLine->heightAnchor().constraintEqualToConstant(1),
            leftLine->centerYAnchor().constraintEqualToAnchor(dot->centerYAnchor()),
            rightLine->leadingAnchor().constraintEqualToAnchor(dot->trailingAnchor()),
            rightLine->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            rightLine->heightAnchor().constraintEqualToConstant(1),
            rightLine->centerYAnchor().constraintEqualToAnchor(dot->centerYAnchor()),
            card->topAnchor().constraintEqualToAnchor(dot->bottomAnchor(), hc::kCardTop),
            cardLeading,
            cardWidth,
            cardTrailing,
            cardHeight,
            low(content->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor(), 6),
                ui::kLayoutPriorityDefaultHigh),
            shadow->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(card->topAnchor()),
            shadow->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(hc::kArrowSide),
            arrow->heightAnchor().constraintEqualToConstant(hc::kArrowSide),
            arrow->centerXAnchor().constraintEqualToAnchor(dot->centerXAnchor()),
            arrow->centerYAnchor().constraintEqualToAnchor(card->topAnchor()),
            titleLeading,
            titleTop,
            status->leadingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), 6),
            statusTrailing,
            status->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            status->widthAnchor().constraintEqualToConstant(hc::kStatusSide),
            status->heightAnchor().constraintEqualToConstant(hc::kStatusSide),
            lineLeading,
            lineTrailing,
            low(card->trailingAnchor().constraintEqualToAnchor(titleLine->trailingAnchor(), 17), hc::kFallback),
            titleLine->heightAnchor().constraintEqualToConstant(1),
            titleLine->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 4),
            appointment->topAnchor().constraintEqualToAnchor(titleLine->bottomAnchor(), 4),
            appointment->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            card->trailingAnchor().constraintEqualToAnchor(appointment->trailingAnchor(), hc::kInner),
            notes->topAnchor().constraintEqualToAnchor(appointment->bottomAnchor(), 2),
            notes->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            notesTrailing,
            low(card->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), 17), hc::kFallback),
            notes->bottomAnchor().constraintLessThanOrEqualToAnchor(card->bottomAnchor(), -4),
        };
        // Activated in one go, after the views are in place and the priorities are set.
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_dateTimeDataLabel = date;
        cell->m_atTitleLabel = title;
        cell->m_appointmentDateDataLabel = appointment;
        cell->m_atNotesLabel = notes;
        cell->m_dotImageView = dot;
        cell->m_cellLineImageLeftView = leftLine;
        cell->m_cellLineImageRightView = rightLine;
        cell->m_containerLineImageView = titleLine;
        cell->m_arrowImageview = arrow;
        cell->m_statusImageView = status;
        cell->m_containerView = card;
        cell->m_shadowView = shadow;
        // Held weakly like the views. A constraint that has been let go reads as null later, which
        // deactivate and setConstant accept.
        cell->m_containerViewLeadingConstraint = cardLeading;
        cell->m_containerLineImageViewLeading = lineLeading;
        cell->m_cellLineImageLeftViewTrailingConstraint = leftTrailing;
        cell->m_containerViewWidthConstraint = cardWidth;
        cell->m_containerViewTrailingConstraint = cardTrailing;
        cell->m_atTitleLabelLeadingConstraint = titleLeading;
        cell->m_atTitleLabelTopConstraint = titleTop;
        cell->m_statusImageViewTrailingConstraint = statusTrailing;
        cell->m_atNotesTrailingConstraint = notesTrailing;
        cell->m_dotImageViewWidthConstraint = dotWidth;
        cell->m_dateTimeDataLabelLeadingConstraint = dateLeading;
        cell->m_dateTimeDataLabelBottomConstraint = dateBottom;
        cell->m_dotImageViewBottomConstraint = dotBottom;
        cell->m_containerViewHeightConstraint = cardHeight;
        cell->m_containerLineImageViewTrailingConstraint = lineTrailing;
        return {cell};
    }
};

namespace {
const bool kHistoryCardNibRegistered = (CampaignTranDetailHistoryCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kHistoryCardClass = CampaignTranDetailHistoryCollectionViewCell::staticClass();

// Can be called again and again: a view that is gone or already detached is left alone.
template <class V>
void removeFromCard(const std::shared_ptr<V>& view) {
    if (view && view->superview()) view->removeFromSuperview();
}
// Accepts null, because the constraints are reached through weak references that may have expired.
void deactivate(const std::shared_ptr<ui::LayoutConstraint>& c) {
    if (c) c->setActive(false);
}
void setConstant(const std::shared_ptr<ui::LayoutConstraint>& c, double constant) {
    if (c) c->setConstant(constant);
}
}  // namespace

void CampaignTranDetailHistoryCollectionViewCell::registerNib() {
    // Runs once; the global above triggers it at load, and the class factory calls it again before
    // it loads the nib.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranDetailHistoryCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kHistoryCardNibRegistered;
}

// Null when there is no model or when it is of another type; the callers check for that and draw
// empty texts.
std::shared_ptr<At> CampaignTranDetailHistoryCollectionViewCell::at() const {
    return std::dynamic_pointer_cast<At>(modelObject());
}

// ---- Skin and language ----

void CampaignTranDetailHistoryCollectionViewCell::applyLanguage() {
    ModelCollectionViewCell::applyLanguage();
    for (const auto& label : {dateTimeDataLabel(), atTitleLabel(), atNotesLabel()})
        if (label) label->applyTranslationKey("");
}

// Goes from general to particular: the base skin and the common text colour come first, so that
// the colours set later for single views win. Moving the common colour down would overwrite the
// date's own colour.
void CampaignTranDetailHistoryCollectionViewCell::applySkin() {
    ModelCollectionViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColor(self, hc::kTextColorIndex);
    if (auto dot = dotImageView()) UIViewTheme::applyLayerTheme(dot, hc::kCircleLayerTheme);
    // Gives the card and the arrow their ordinary background and hides the status icon. A card
    // that was marked as last loses the mark here.
    setIsLastAction(false);
    UIViewTheme::applyThemeFontStyle(atTitleLabel(), hc::kBoldFontStyle, kFontSizeMedium);
    UIViewTheme::applyThemeFontStyle(atNotesLabel(), kFontStyleRegular, kFontSizeMedium);
    UIViewTheme::applyThemeFontStyle(appointmentDateDataLabel(), kFontStyleRegular, kFontSizeMedium);
    // An eighth of a full turn stands the square on its corner, which makes the half above the
    // card look like a pointer. On the phone the arrow is removed in updateConstraintsForIphone.
    if (auto arrow = arrowImageview())
        arrow->setTransform(ui::AffineTransform::rotation(static_cast<ui::Float>(std::numbers::pi / 4)));
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{
             dateTimeDataLabel(), atTitleLabel(), appointmentDateDataLabel(), atNotesLabel()})
        UIViewTheme::applyThemeBackgroundColorName(view, "clearBackgroundColor");
    if (auto status = statusImageView()) {
        UIViewTheme::applyThemeBackgroundColorName(status, hc::kStatusDiscColor);
        UIViewTheme::applyLayerTheme(status, hc::kCircleLayerTheme);
    }
    // A long title shrinks to as little as 60 percent before it is cut off: a 15-point font would
    // go down to 9.
    if (auto title = atTitleLabel()) {
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.6f);
    }
    const bool phone = GlobalMethods::isIphoneDevice();
    // The date stands on the row, outside the card: in the date colour (the card's light text would vanish).
    UIViewTheme::applyThemeTextColorName(dateTimeDataLabel(), hc::kPhoneDateColor);
    if (phone) {
        if (auto date = dateTimeDataLabel()) {
            UIViewTheme::applyThemeFontStyle(date, kFontStyleRegular, kFontSizeSmall);
        }
        UIViewTheme::applyThemeBackgroundColorName(dotImageView(), hc::kPhoneLineColor);
        UIViewTheme::applyThemeBackgroundColorNameOnViews(hc::kPhoneLineColor,
                                                          {cellLineImageLeftView(), cellLineImageRightView()});
        UIViewTheme::applyThemeBackgroundColorName(containerLineImageView(), hc::kPhoneTitleLineColor);
        // Only the phone keeps the shadow view. It lies exactly under the card and takes the same
        // corner theme, so that the two outlines match.
        if (auto shadow = shadowView()) {
            UIViewTheme::applyLayerTheme(shadow, hc::kShadowLayerTheme);
            UIViewTheme::applyLayerTheme(shadow, hc::kCornerLayerTheme);
        }
        if (auto card = containerView()) UIViewTheme::applyLayerTheme(card, hc::kCornerLayerTheme);
    } else {
        UIViewTheme::applyThemeBackgroundColorName(dotImageView(), hc::kTabletDotColor);
        UIViewTheme::applyThemeBackgroundColorOnViews(
            hc::kLineColorIndex, {cellLineImageLeftView(), cellLineImageRightView(), containerLineImageView()});
        // The shadow is taken out of the view tree, not just hidden; setIsLastAction therefore
        // checks whether it still exists.
        removeFromCard(shadowView());
    }
    // The icon of the status already applied is drawn again in the new skin.
    if (m_status) {
        const std::int64_t status = *m_status;
        // Reset first, because setStatus returns at once when it is given the value it already
        // holds, and the icon would keep the colours of the old skin. A missing status comes back
        // as the number 0 and gets the same icon as before.
        m_status.reset();
        setStatus(ns::Value(status));
    }
}

// ---- Last card and status ----

void CampaignTranDetailHistoryCollectionViewCell::setIsLastAction(bool last) {
    // The arrow takes the card's colour so that both read as one shape. The last card has no line
    // to its right, as nothing follows it, and only it shows the status icon and the shadow. They
    // are switched by alpha, so the same cell can go back to the ordinary look.
    const char* colour = last ? kLastBackgroundColor : kPreviousBackgroundColor;
    UIViewTheme::applyThemeBackgroundColorNameOnViews(colour, {containerView(), arrowImageview()});
    if (auto line = cellLineImageRightView()) line->setAlpha(last ? 0 : 1);
    if (auto status = statusImageView()) status->setAlpha(last ? 1 : 0);
    if (auto shadow = shadowView()) shadow->setAlpha(last ? 1 : 0);
    m_isLastAction = last;
}

// Status 2 after 1 draws the pending icon, and 2 once more returns early. A value that is not a
// number skips the early return, draws the fallback icon and is stored as 0; a later numeric 0
// then changes nothing, since it has the same icon.
void CampaignTranDetailHistoryCollectionViewCell::setStatus(const ns::Value& status) {
    const std::optional<std::int64_t> value =
        status.isNumber() ? std::optional<std::int64_t>(status.integerValue()) : std::nullopt;
    if (m_status && value && *m_status == *value) return;
    const hc::StatusIcon* icon = &hc::kOtherStatusIcon;
    // Without a match the pointer stays on the fallback chosen above. The entries are constants of
    // the program, so pointing at them is valid for as long as needed.
    for (const auto& entry : hc::kStatusIcons)
        if (value && entry.status == *value) icon = &entry;
    if (auto view = statusImageView())
        view->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(icon->image, icon->group, 0, icon->tint,
                                                                           kColorCategoryBack);
    m_statusImageName = icon->image;
    // A missing status is remembered as "none" (0): the same missing value again changes nothing.
    m_status = value.value_or(0);
}

// ---- Drawing ----

void CampaignTranDetailHistoryCollectionViewCell::updateUI() {
    // Runs on every update and may do so: the constants are set to the same values, and a priority
    // that already fits is skipped.
    if (GlobalMethods::isIphoneDevice()) updateConstraintsForIphone();
    auto activity = at();
    setAttributtedDateStringForLabel(dateTimeDataLabel(), "curdate");
    const std::string code = activity ? textOf(activity->activity()) : std::string();
    auto type = Activity::cachedActivity(code);
    // The title is the description of the activity's type. A code without a cached type is shown
    // as it is, and without an activity the title is empty.
    if (auto title = atTitleLabel()) title->setText(type ? Activity::getDescrForActivity(type.get()) : code);
    // The group must be a number before it is compared; an unknown type or an empty group does not
    // count as an appointment.
    const bool appointment =
        type && type->type_group().isNumber() && type->type_group().integerValue() == hc::kAppointmentTypeGroup;
    if (appointment) {
        setAttributtedDateStringForLabel(appointmentDateDataLabel(), "start");
    } else if (auto label = appointmentDateDataLabel()) {
        // Cleared in both forms, or a cell used again would still show the appointment of its
        // previous activity.
        label->setCustomAttributedText(ns::AttributedString(""));
        label->setText("");
    }
    if (auto notes = atNotesLabel()) {
        const std::string text = activity ? textOf(activity->notes()) : std::string();
        // Notes made up of blanks only are shown as no notes at all.
        notes->setText(ns::isBlank(text) ? std::string() : text);
    }
}

void CampaignTranDetailHistoryCollectionViewCell::setAttributtedDateStringForLabel(
    const std::shared_ptr<ZOVLabel>& label, const std::string& column) {
    if (!label) return;
    auto activity = at();
    // The column is asked for only when the record knows it; an unknown column and a missing
    // activity both give a null value, which empties the label below.
    const ns::Value value = activity && activity->respondsToKey(column) ? activity->valueForKey(column) : ns::Value();
    const auto empty = [&] { label->setCustomAttributedText(ns::AttributedString("")); };
    // Anything but a date clears the label, so no earlier date stays behind.
    if (!value.isDate()) return empty();
    const std::string day = DateTimeMethods::getDisplayDateMonthStringFromDate(value.dateValue()).value_or("");
    if (day.empty()) return empty();
    const auto& formatter = GlobalFormatters::displayTimeFormatter();
    const std::string time = formatter ? formatter->stringFromDate(value.dateValue()) : std::string();
    // A day without a time is shown alone and without bold type on both devices.
    if (time.empty()) return label->setCustomAttributedText(ns::AttributedString(day));
    const ui::FontPtr bold = UIFontSkin::fontWithStyle(hc::kBoldFontStyle, kFontSizeMedium);
    ns::AttributedString text(day);
    // The devices stress different halves. For the day "5 May" and the time "14:30" the phone
    // shows "5 May 14:30" with the time in bold, and the tablet shows "5 May - 14:30" with the day
    // in bold. Without a bold font the text is the same, only unstressed.
    if (GlobalMethods::isIphoneDevice()) {
        ns::AttributedString timePart(ns::format(" %@", time));
        if (bold) timePart.addAttribute(ui::kFontAttributeName, ns::Value(bold), ns::Range{0, timePart.length()});
        text.append(timePart);
    } else {
        // The range is taken before the time is appended, so the bold font ends with the day.
        if (bold) text.addAttribute(ui::kFontAttributeName, ns::Value(bold), ns::Range{0, text.length()});
        text.append(ns::AttributedString(" - " + time));
    }
    label->setCustomAttributedText(text);
}

// Turns the builder's tablet layout into the phone's. Dropping the five constraints below lets
// their lower-ranked counterparts take effect: the right edges of title line and notes, the date's
// place beside the dot's edge and at the top of the cell, and the card's stretch to the bottom.
void CampaignTranDetailHistoryCollectionViewCell::updateConstraintsForIphone() {
    removeFromCard(arrowImageview());
    for (const auto& c : {m_containerLineImageViewTrailingConstraint.lock(), m_atNotesTrailingConstraint.lock(),
                          m_dateTimeDataLabelLeadingConstraint.lock(), m_dotImageViewBottomConstraint.lock(),
                          m_containerViewHeightConstraint.lock()})
        deactivate(c);
    setConstant(m_containerLineImageViewLeading.lock(), 7);
    // The dot's height follows its width, so this one constant shrinks both to 4.
    setConstant(m_dotImageViewWidthConstraint.lock(), 4);
    setConstant(m_atTitleLabelLeadingConstraint.lock(), 17);
    setConstant(m_atTitleLabelTopConstraint.lock(), 7);
    setConstant(m_statusImageViewTrailingConstraint.lock(), 17);
    // The cell is now measured from the top down. A date text 16 high runs from 4 to 20, the dot
    // from 25 to 29, and the card starts 12 below that, at 41.
    setConstant(m_dateTimeDataLabelBottomConstraint.lock(), 5);
    setConstant(m_cellLineImageLeftViewTrailingConstraint.lock(), -40);
    setConstant(m_containerViewLeadingConstraint.lock(), 5);
    // Leading edge, width and trailing margin now contradict each other: in a cell 300 wide, 5 and
    // 17 leave 278 points, while the width constraint asks for 284. The priorities below settle it
    // in favour of the margin.
    setConstant(m_containerViewTrailingConstraint.lock(), 17);
    // Priorities change on inactive constraints only. The trailing margin wins over the width.
    for (const auto& [c, priority] : {std::pair{m_containerViewWidthConstraint.lock(), ui::LayoutPriority{900}},
                                      std::pair{m_containerViewTrailingConstraint.lock(), ui::LayoutPriority{999}}}) {
        // On a second pass the priorities already match and nothing is switched off and on again.
        // The list of pairs holds the constraints strongly, so they survive the moment in which
        // they are inactive.
        if (!c || c->priority() == priority) continue;
        c->setActive(false);
        c->setPriority(priority);
        c->setActive(true);
    }
}

const ns::Class& CampaignTranDetailHistoryCollectionViewCell::staticClass() {
    // Built on the first call and shared by all cells of the class. The factory goes through the
    // nib, so a cell made by class has its outlets and constraints connected.
    static const ns::Class cls(
        "CampaignTranDetailHistoryCollectionViewCell", &ModelCollectionViewCell::staticClass(), [] {
            CampaignTranDetailHistoryCollectionViewCell::registerNib();
            return ZOVCollectionViewCell::newFromXibName<CampaignTranDetailHistoryCollectionViewCell>(
                std::string(kNibName));
        });
    return cls;
}
const ns::Class& CampaignTranDetailHistoryCollectionViewCell::objectClass() const { return staticClass(); }
