/*
 * Builds the timeline row in code, registers the builder under the nib's name, and fills a row
 * from one CustomerTimelineObject. Three columns of the card (notes, badges, arrow) each have two
 * active width constraints, one of zero and one open; swapPriorities decides which of them wins.
 * setTimelineObject is the centre: it sets texts, badges, icon and column widths, and applySkin
 * and applyLanguage call it again at their end so that theme and language changes reach what
 * depends on the entry. The product setting decides whether columns may close, and phones get
 * narrower measures when the row is built.
 */
#include "customers/profile/CustomerTimelineTableViewCell.h"

#include <cmath>
#include <string>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerTimelineObject.h"
#include "records/AppImageGroups.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kDisclosureImage = "rightArrowButton";
constexpr const char* kContainerBackground = "customerTimelineContainerBackgroundColor";
constexpr const char* kTypeImageBackground = "customerTimelineTypeImageBackgroundColor";
constexpr const char* kTimelineLabelTextColor = "customerTimelineContainerLabelTextColor";
constexpr const char* kDateTextColor = "customerTimelineDateTextColor";
constexpr const char* kBadgeTextColor = "customerTimelineUpperCaseLabelTextColor";
using customerhelpers::kTimelineLineColorIndex;
constexpr std::int64_t kArrowColorIndex = 8;
constexpr std::int64_t kIconLayerTheme = 34;
constexpr double kTypeImageSide = 36;
// Equal to the header's line position, so the line continues across group headers. The 36-point
// icon centred on it covers 12 to 48, clear of the card, which starts at 56 on phones and 62
// elsewhere.
constexpr double kLineX = 30;
constexpr double kMainLeading = 62;
constexpr double kPhoneMainLeading = 56;
constexpr double kInfoWidth = 110;
constexpr double kPhoneInfoWidth = 90;
// The notes column takes a share of the card's width, unlike the badge and arrow columns, which
// have fixed widths.
constexpr double kPhoneNotesShare = 0.25;
constexpr double kArrowWidth = 30;
constexpr double kNotesShare = 0.3;
constexpr double kBadgeHeight = 20;

using customerhelpers::addedLabel;

// Creates a view for constraint layout inside the given parent. The parent owns it from then on;
// the returned pointer serves for wiring. Call order is stacking order, so a view made later is
// drawn over its earlier siblings.
template <class T>
std::shared_ptr<T> view(const std::shared_ptr<ui::View>& in) {
    auto v = ui::View::create<T>();
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
    in->addSubview(v);
    return v;
}

// A badge: its image and its caption on one line.
struct Badge {
    std::shared_ptr<ZOVView> box;
    std::shared_ptr<ZOVImageView> image;
    std::shared_ptr<ZOVLabel> caption;
    // Kept apart from the other constraints because the status badge has its constant changed
    // after it is built.
    std::shared_ptr<ui::LayoutConstraint> imageWidth;
};
// The box takes its width from its content: 16 for the image, 4 for the gap, then the caption. The
// caller also ties the box to both sides of the badge column.
Badge badge(const std::shared_ptr<ui::View>& in) {
    Badge b{view<ZOVView>(in), nullptr, nullptr, nullptr};
    b.image = view<ZOVImageView>(b.box);
    b.caption = addedLabel(b.box);
    b.imageWidth = b.image->widthAnchor().constraintEqualToConstant(16);
    ui::LayoutConstraint::activateConstraints({
        b.box->heightAnchor().constraintEqualToConstant(kBadgeHeight),
        b.image->leadingAnchor().constraintEqualToAnchor(b.box->leadingAnchor()),
        b.image->centerYAnchor().constraintEqualToAnchor(b.box->centerYAnchor()),
        b.image->heightAnchor().constraintEqualToConstant(16),
        b.imageWidth,
        b.caption->leadingAnchor().constraintEqualToAnchor(b.image->trailingAnchor(), 4),
        b.caption->centerYAnchor().constraintEqualToAnchor(b.box->centerYAnchor()),
        b.box->trailingAnchor().constraintEqualToAnchor(b.caption->trailingAnchor()),
    });
    return b;
}

// Empty text skips the lookup. Other text goes through it even when it is not a key, such as a
// campaign activity's own title.
std::string translated(const std::string& keyOrText) {
    return keyOrText.empty() ? keyOrText : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(keyOrText);
}

// Null, a value that is not a number, and 0 all count as not set; 1 and -1 count as set.
bool isSet(const ns::Value& flag) { return !flag.isNull() && flag.isNumber() && flag.integerValue() != 0; }

}  // namespace

// The row: the time line with the kind's icon at the leading side, and a card with the texts, the notes column,
// the badge strip and the disclosure arrow.
struct CustomerTimelineTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerTimelineTableViewCell>(
            ui::Rect(0, 0, 600, CustomerTimelineTableViewCell::kRowHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        // Read once per row, so the phone measures are fixed when the row is built.
        const bool phone = GlobalMethods::isIphoneDevice();
        // The icon is created after the line and the card after the small arrow, so the icon
        // covers the line and the card covers the inner half of the arrow.
        auto line = view<ZOVImageView>(content);
        auto type = view<ZOVImageView>(content);
        auto arrow = view<ZOVImageView>(content);
        auto main = view<ZOVView>(content);
        auto sub1 = view<ZOVView>(main);
        auto sub2 = view<ZOVView>(main);
        auto info = view<ZOVView>(main);
        auto arrowBox = view<ZOVView>(main);
        auto master = addedLabel(sub1);
        auto detail = addedLabel(sub1);
        auto more = addedLabel(sub1);
        auto date = addedLabel(sub1);
        auto notesCaption = addedLabel(sub2);
        auto notes = addedLabel(sub2);
        // The three badges are stacked in this order. With 10 above the first, a height of 20 and
        // gaps of 6, they start at 10, 36 and 62.
        Badge campaign = badge(info), sale = badge(info), status = badge(info);
        // The status badge shows either the return or the completed mark, in the same place.
        auto completedImage = view<ZOVImageView>(status.box);
        auto completedCaption = addedLabel(status.box);
        auto disclosure = view<ZOVImageView>(arrowBox);

        // Each pair gives one column a closed width of 0 and an open width. Both stay active, and
        // the one with the higher priority decides, so no constraint has to be activated or
        // deactivated when the row is reused.
        cell->m_mainSubview2WidthConstraint = sub2->widthAnchor().constraintEqualToConstant(0);
        cell->m_mainSubview2WidthConstraintWithSuperView =
            sub2->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), phone ? kPhoneNotesShare : kNotesShare, 0);
        cell->m_infoSubViewWidthConstraint = info->widthAnchor().constraintEqualToConstant(0);
        // Despite its name, this open width does not depend on the superview: it is 90 on phones
        // and 110 elsewhere.
        cell->m_infoSubViewWidthConstraintWithSuperView = info->widthAnchor().constraintEqualToConstant(phone ? kPhoneInfoWidth : kInfoWidth);
        cell->m_arrowContainerViewWidthConstraint = arrowBox->widthAnchor().constraintEqualToConstant(0);
        cell->m_arrowContainerViewWidthConstraintWithSuperView =
            arrowBox->widthAnchor().constraintEqualToConstant(kArrowWidth);
        cell->m_isReturnImageViewWidthConstraint = status.imageWidth;
        // Replaces the 16 set by badge(). setTimelineObject later switches this constant between 0
        // and kStatusImageWidth.
        status.imageWidth->setConstant(CustomerTimelineTableViewCell::kStatusImageWidth);
        using C = CustomerTimelineTableViewCell;
        // The priorities are set before activation, so that the two contradictory widths of a
        // column are never both required. The columns start open.
        cell->m_mainSubview2WidthConstraint->setPriority(C::kYieldingPriority);
        cell->m_mainSubview2WidthConstraintWithSuperView->setPriority(C::kKeptPriority);
        cell->m_infoSubViewWidthConstraint->setPriority(C::kYieldingPriority);
        cell->m_infoSubViewWidthConstraintWithSuperView->setPriority(C::kKeptPriority);
        cell->m_arrowContainerViewWidthConstraint->setPriority(C::kYieldingPriority);
        cell->m_arrowContainerViewWidthConstraintWithSuperView->setPriority(C::kKeptPriority);

        // The first column has no width of its own and takes what the others leave. With content
        // 600 wide and the tablet measures, the card is 600 - 62 - 10 = 528 and the notes column
        // 0.3 * 528 = 158.4; less the badge column's 110, the arrow's 30 and gaps of 12, 8 and 4,
        // that leaves 205.6. With all three closed it is 504.
        ui::LayoutConstraint::activateConstraints({
            line->centerXAnchor().constraintEqualToAnchor(content->leadingAnchor(), kLineX),
            line->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            line->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            line->widthAnchor().constraintEqualToConstant(2),
            type->centerXAnchor().constraintEqualToAnchor(line->centerXAnchor()),
            type->topAnchor().constraintEqualToAnchor(content->topAnchor(), 14),
            type->widthAnchor().constraintEqualToConstant(kTypeImageSide),
            type->heightAnchor().constraintEqualToConstant(kTypeImageSide),
            arrow->centerXAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            arrow->centerYAnchor().constraintEqualToAnchor(type->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(12),
            arrow->heightAnchor().constraintEqualToConstant(12),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), phone ? kPhoneMainLeading : kMainLeading),
            main->topAnchor().constraintEqualToAnchor(content->topAnchor(), 6),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 10),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), 6),
            // The columns, side by side.
            sub1->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 12),
            sub2->leadingAnchor().constraintEqualToAnchor(sub1->trailingAnchor(), 8),
            info->leadingAnchor().constraintEqualToAnchor(sub2->trailingAnchor(), 4),
            arrowBox->leadingAnchor().constraintEqualToAnchor(info->trailingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(arrowBox->trailingAnchor()),
            cell->m_mainSubview2WidthConstraint,
            cell->m_mainSubview2WidthConstraintWithSuperView,
            cell->m_infoSubViewWidthConstraint,
            cell->m_infoSubViewWidthConstraintWithSuperView,
            cell->m_arrowContainerViewWidthConstraint,
            cell->m_arrowContainerViewWidthConstraintWithSuperView,
        });
        for (const std::shared_ptr<ZOVView>& column : {sub1, sub2, info, arrowBox})
            ui::LayoutConstraint::activateConstraints({
                column->topAnchor().constraintEqualToAnchor(main->topAnchor()),
                main->bottomAnchor().constraintEqualToAnchor(column->bottomAnchor()),
            });
        // Labels span their column from side to side, so they narrow with it when its width
        // changes.
        for (const auto& [column, labels] :
             std::vector<std::pair<std::shared_ptr<ZOVView>, std::vector<std::shared_ptr<ZOVLabel>>>>{
                 {sub1, {master, detail, more, date}}, {sub2, {notesCaption, notes}}}) {
            for (const auto& l : labels)
                ui::LayoutConstraint::activateConstraints({
                    l->leadingAnchor().constraintEqualToAnchor(column->leadingAnchor()),
                    column->trailingAnchor().constraintEqualToAnchor(l->trailingAnchor()),
                });
        }
        master->setClipsToBounds(true);
        notes->setClipsToBounds(true);
        // Title, detail and the extra line hang from the top of the first column, while the date
        // is pinned to its bottom and stays there whether or not the lines above have text. The
        // notes only need to end at least 8 above the bottom, so short notes do not stretch.
        ui::LayoutConstraint::activateConstraints({
            master->topAnchor().constraintEqualToAnchor(sub1->topAnchor(), 10),
            detail->topAnchor().constraintEqualToAnchor(master->bottomAnchor(), 2),
            more->topAnchor().constraintEqualToAnchor(detail->bottomAnchor(), 2),
            sub1->bottomAnchor().constraintEqualToAnchor(date->bottomAnchor(), 10),
            notesCaption->topAnchor().constraintEqualToAnchor(sub2->topAnchor(), 10),
            notes->topAnchor().constraintEqualToAnchor(notesCaption->bottomAnchor(), 4),
            sub2->bottomAnchor().constraintGreaterThanOrEqualToAnchor(notes->bottomAnchor(), 8),
            campaign.box->topAnchor().constraintEqualToAnchor(info->topAnchor(), 10),
            sale.box->topAnchor().constraintEqualToAnchor(campaign.box->bottomAnchor(), 6),
            status.box->topAnchor().constraintEqualToAnchor(sale.box->bottomAnchor(), 6),
            completedImage->leadingAnchor().constraintEqualToAnchor(status.box->leadingAnchor()),
            completedImage->centerYAnchor().constraintEqualToAnchor(status.box->centerYAnchor()),
            completedImage->widthAnchor().constraintEqualToConstant(16),
            completedImage->heightAnchor().constraintEqualToConstant(16),
            completedCaption->leadingAnchor().constraintEqualToAnchor(completedImage->trailingAnchor(), 4),
            completedCaption->centerYAnchor().constraintEqualToAnchor(status.box->centerYAnchor()),
            status.box->trailingAnchor().constraintEqualToAnchor(completedCaption->trailingAnchor()),
            disclosure->centerXAnchor().constraintEqualToAnchor(arrowBox->centerXAnchor()),
            disclosure->centerYAnchor().constraintEqualToAnchor(arrowBox->centerYAnchor()),
            disclosure->widthAnchor().constraintEqualToConstant(20),
            disclosure->heightAnchor().constraintEqualToConstant(20),
        });
        // Copying a Badge copies shared pointers, so these constraints apply to the views built
        // above.
        for (const Badge& b : {campaign, sale, status})
            ui::LayoutConstraint::activateConstraints({
                b.box->leadingAnchor().constraintEqualToAnchor(info->leadingAnchor()),
                info->trailingAnchor().constraintEqualToAnchor(b.box->trailingAnchor()),
            });
        // The disclosure image keeps its 20 points even when its column has width 0. Clipping
        // stops such content from being drawn over the neighbouring column or past the card.
        arrowBox->setClipsToBounds(true);
        info->setClipsToBounds(true);
        sub2->setClipsToBounds(true);

        // The outlets are handed over last, once the tree is complete. Methods of the cell lock
        // them and skip a view that is gone.
        cell->m_lineImageView = line;
        cell->m_typeImageView = type;
        cell->m_arrowImageView = arrow;
        cell->m_mainView = main;
        cell->m_mainSubView1 = sub1;
        cell->m_mainSubView2 = sub2;
        cell->m_infoSubView = info;
        cell->m_arrowContainerView = arrowBox;
        cell->m_masterLabel = master;
        cell->m_detailLabel = detail;
        cell->m_hasMoreLabel = more;
        cell->m_insdateLabel = date;
        cell->m_notesLabel = notesCaption;
        cell->m_notesDataLabel = notes;
        cell->m_hasCampaignView = campaign.box;
        cell->m_hasCampaignImageView = campaign.image;
        cell->m_hasCampaignLabel = campaign.caption;
        cell->m_salesView = sale.box;
        cell->m_saleImageView = sale.image;
        cell->m_saleLabel = sale.caption;
        cell->m_statusView = status.box;
        cell->m_isReturnImageView = status.image;
        cell->m_isReturnLabel = status.caption;
        cell->m_isCompletedImageView = completedImage;
        cell->m_isCompletedLabel = completedCaption;
        cell->m_rightArrowButtonImageView = disclosure;
        return {cell};
    }
};

namespace {
// Initialising this constant registers the nib during static initialisation, and the next one
// builds the class object in the same way.
const bool kCustomerTimelineTableViewCellNibRegistered = (CustomerTimelineTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerTimelineTableViewCellRegistered =
    CustomerTimelineTableViewCell::staticClass();
}  // namespace

void CustomerTimelineTableViewCell::registerNib() {
    // The lambda runs on the first call; later calls find the static already set and register
    // nothing again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerTimelineTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerTimelineTableViewCellNibRegistered;
}

// The first argument names the width that should win, the second the one that should give way.
// Repeating a call changes nothing, and calling with the arguments exchanged undoes it. A null
// constraint is skipped.
void CustomerTimelineTableViewCell::swapPriorities(const std::shared_ptr<ui::LayoutConstraint>& kept,
                                                   const std::shared_ptr<ui::LayoutConstraint>& yielding) {
    if (kept) kept->setPriority(kKeptPriority);
    if (yielding) yielding->setPriority(kYieldingPriority);
}

void CustomerTimelineTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    // The line is put behind its siblings so that the icon centred on it stays in front.
    if (auto line = m_lineImageView.lock())
        if (auto parent = line->superview()) parent->sendSubviewToBack(line.get());
    // Outside the retail product the arrow column starts closed, and setTimelineObject does not
    // open it there. In the retail product each entry decides about the arrow.
    if (!AppSettings::isRetailProduct()) rightArrowEnable(false);
}

// Visibility and width are separate. In the retail product, disabling hides the arrow but keeps
// its 30 points, so the columns of all rows line up; elsewhere disabling also closes the column
// and gives the space to the texts.
void CustomerTimelineTableViewCell::rightArrowEnable(bool enable) {
    if (auto arrow = rightArrowButtonImageView()) arrow->setAlpha(enable ? 1 : 0);
    if (enable || AppSettings::isRetailProduct())
        swapPriorities(m_arrowContainerViewWidthConstraintWithSuperView, m_arrowContainerViewWidthConstraint);
    else
        swapPriorities(m_arrowContainerViewWidthConstraint, m_arrowContainerViewWidthConstraintWithSuperView);
}

void CustomerTimelineTableViewCell::applySkin() {
    // The base class runs first so that the colours and selection style set here are not replaced
    // by its own.
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto type = typeImageView()) {
        UIViewTheme::applyLayerThemeWithColorThemeName(type, kIconLayerTheme, kTypeImageBackground);
        type->applyThemeBackgroundColorName(kTypeImageBackground);
    }
    // If the first column is gone, the card itself takes its place in the list. It is then
    // coloured twice with the same colour, which changes nothing.
    std::shared_ptr<ZOVView> first = m_mainSubView1.lock();
    if (!first) first = m_mainView.lock();
    for (const std::shared_ptr<ZOVView>& v : {first, m_mainView.lock(), mainSubView2(), infoSubView(),
                                              arrowContainerView()})
        if (v) UIViewTheme::applyThemeBackgroundColorName(v, kContainerBackground);
    if (auto arrow = m_arrowImageView.lock()) {
        arrow->applyThemeBackgroundColorName(kContainerBackground);
        // Turns the 12-point square by 45 degrees into a diamond about 17 points across. Its
        // centre lies on the card's edge and it has the card's colour, so the outer half looks
        // like a pointer towards the icon. The transform is set, not added to, so repeated calls
        // do not turn it further.
        arrow->setTransform(ui::AffineTransform::rotation(M_PI / 4));
    }
    // The group header colours its line with the same index, so the line looks continuous.
    if (auto line = m_lineImageView.lock()) line->applyThemeBackgroundColor(kTimelineLineColorIndex);
    for (const auto& l : {masterLabel(), notesLabel()})
        if (l) {
            UIViewTheme::applyThemeTextColorName(l, kTimelineLabelTextColor);
            UIViewTheme::applyThemeFontStyle(l, kFontStyleBold, 3);
        }
    for (const auto& l : {detailLabel(), notesDataLabel()})
        if (l) {
            UIViewTheme::applyThemeTextColorName(l, kTimelineLabelTextColor);
            UIViewTheme::applyThemeFontStyle(l, 2, 2);
        }
    // Notes longer than two lines are cut, because the row does not grow with them.
    if (auto notes = notesDataLabel()) notes->setNumberOfLines(2);
    if (auto more = hasMoreLabel()) {
        UIViewTheme::applyThemeTextColorName(more, kTimelineLabelTextColor);
        UIViewTheme::applyThemeFontStyle(more, 2, 1);
    }
    if (auto date = insdateLabel()) {
        UIViewTheme::applyThemeTextColorName(date, kDateTextColor);
        UIViewTheme::applyThemeFontStyle(date, 2, 1);
    }
    for (const auto& l : {m_hasCampaignLabel.lock(), isReturnLabel(), isCompletedLabel(), m_saleLabel.lock()})
        if (l) {
            UIViewTheme::applyThemeTextColorName(l, kBadgeTextColor);
            UIViewTheme::applyThemeFontStyle(l, 4, 1);
        }
    const std::int64_t group = AppImageGroups::kCustomer;
    struct Tinted {
        std::shared_ptr<ZOVImageView> image;
        const char* name;
        const char* tint;
    };
    // Return and completed share one tint, as they share one place in the row. These images do not
    // depend on the entry, so setTimelineObject only changes their visibility.
    for (const Tinted& t : {Tinted{m_hasCampaignImageView.lock(), "timelineCampaignImage",
                                   "customerTimelineCampaignImageBackgroundColor"},
                            Tinted{isReturnImageView(), "timelineReturnImage",
                                   "customerTimelineReturnImageBackgroundColor"},
                            Tinted{isCompletedImageView(), "timelineCompletedImage",
                                   "customerTimelineReturnImageBackgroundColor"},
                            Tinted{m_saleImageView.lock(), "saleImage", "userTransactionSalesImageBackgroundColor"}})
        if (t.image)
            t.image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(t.name, group, 0, t.tint,
                                                                                  kColorCategoryBack);
    if (auto disclosure = rightArrowButtonImageView())
        disclosure->applyThemeBackgroundImageNameUsingRenderingModeTintColor(kDisclosureImage, kImageGroupGlobal,
                                                                             0, kArrowColorIndex, kColorCategoryBack);
    // The kind icon and its tint come from the entry, so they are applied again under the new
    // theme.
    if (auto entry = timelineObject()) setTimelineObject(entry);
}

void CustomerTimelineTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    struct Caption {
        std::shared_ptr<ZOVLabel> label;
        const char* key;
    };
    // Badge captions are the same for every entry and are set here, not in setTimelineObject. When
    // letter spacing yields no text, the label keeps what it had.
    for (const Caption& c : {Caption{m_hasCampaignLabel.lock(), "labelCampaign"},
                             Caption{isReturnLabel(), "labelReturn"}, Caption{isCompletedLabel(), "labelCompleted"},
                             Caption{m_saleLabel.lock(), "labelTimelineSale"}})
        if (c.label)
            if (auto spaced = NSStringAdditions::getLetterSpacing(
                    ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(c.key))))
                c.label->setAttributedText(*spaced);
    // The title, the detail and the "has more" text are translated while the row is filled, so
    // filling it again brings them into the new language.
    if (auto entry = timelineObject()) setTimelineObject(entry);
}

// Rows are reused, so each state set for one entry must be set back for the next: both branches
// below write the alpha values, the widths and the texts.
void CustomerTimelineTableViewCell::setTimelineObject(const std::shared_ptr<CustomerTimelineObject>& entry) {
    m_timelineObject = entry;
    const bool retail = AppSettings::isRetailProduct();
    auto setText = [](const std::shared_ptr<ZOVLabel>& l, const std::string& text) {
        if (l) l->setText(text);
    };
    // Without an entry the texts are emptied and the method returns before the steps that read
    // one.
    if (!entry) {
        for (const auto& l : {masterLabel(), detailLabel(), insdateLabel(), hasMoreLabel(), notesDataLabel()})
            setText(l, "");
        return;
    }
    // An entry of unknown kind or subtype has no title key and shows an empty title.
    setText(masterLabel(), translated(entry->label_master().value_or("")));
    setText(detailLabel(), translated(textOf(entry->label_detail())));
    // A missing date is passed on as nullopt, and the label is left empty if the formatter gives
    // nothing back.
    const ns::Value date = entry->insdate();
    setText(insdateLabel(), DateTimeMethods::getDisplayDateTimeStringFromDate(
                                date.isDate() ? std::optional(date.dateValue()) : std::nullopt)
                                .value_or(""));
    // One label serves two purposes. With has_more 3 it reads "... 3 " followed by the translated
    // caption; with 0, a negative number or no number it shows the action or event description
    // instead.
    const std::int64_t more = entry->has_more().isNumber() ? entry->has_more().integerValue() : 0;
    if (more >= 1)
        setText(hasMoreLabel(), "... " + std::to_string(more) + " " + translated("labelHasMore"));
    else
        setText(hasMoreLabel(), textOf(entry->actionEventDescr()));

    auto notesCaption = notesLabel();
    const std::string notes = textOf(entry->notes());
    // The second column shows the store in the retail product, where it stays open even if the
    // store's description is empty. Elsewhere it shows the notes and closes when there are none.
    if (retail) {
        if (notesCaption) {
            notesCaption->applyTranslationKey("labelStore");
            notesCaption->setAlpha(1);
        }
        setText(notesDataLabel(), Store::getDescrForStoreCode(textOf(entry->store())));
        // A missing kind becomes 0, which matches none of the four, so the arrow is hidden.
        // Recommendation and consultation entries do not show it either.
        const std::int64_t kind = entry->type().isNumber() ? entry->type().integerValue() : 0;
        rightArrowEnable(kind == CustomerTimelineObject::kActivity || kind == CustomerTimelineObject::kPurchase ||
                         kind == CustomerTimelineObject::kExchange || kind == CustomerTimelineObject::kPendingOrder);
        swapPriorities(m_mainSubview2WidthConstraintWithSuperView, m_mainSubview2WidthConstraint);
    } else {
        if (notesCaption) {
            notesCaption->applyTranslationKey("labelMoreInfo");
            notesCaption->setAlpha(notes.empty() ? 0 : 1);
        }
        setText(notesDataLabel(), notes);
        if (notes.empty())
            swapPriorities(m_mainSubview2WidthConstraint, m_mainSubview2WidthConstraintWithSuperView);
        else
            swapPriorities(m_mainSubview2WidthConstraintWithSuperView, m_mainSubview2WidthConstraint);
    }

    // Status: a return before a completed activity; neither hides the badge.
    const bool isReturn = isSet(entry->is_return());
    // With both flags set the return wins, because the two marks lie on top of each other and
    // would be unreadable together.
    const bool isCompleted = !isReturn && isSet(entry->is_completed());
    if (auto status = statusView()) status->setAlpha(isReturn || isCompleted ? 1 : 0);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{isReturnImageView(), isReturnLabel()})
        if (v) v->setAlpha(isReturn ? 1 : 0);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{isCompletedImageView(), isCompletedLabel()})
        if (v) v->setAlpha(isCompleted ? 1 : 0);
    const bool sale = isSet(entry->salesMap());
    const bool campaign = isSet(entry->has_campaign());
    // Hiding works through alpha, so the badges do not move up: a sale without a campaign still
    // stands in the second place.
    if (auto v = salesView()) v->setAlpha(sale ? 1 : 0);
    if (auto v = hasCampaignView()) v->setAlpha(campaign ? 1 : 0);
    const bool noBadges = !sale && !campaign && !isReturn && !isCompleted;
    // The badge column closes when no badge is shown, giving its width to the texts. The retail
    // product keeps it open so that its rows stay aligned.
    if (noBadges && !retail) {
        if (m_isReturnImageViewWidthConstraint) m_isReturnImageViewWidthConstraint->setConstant(0);
        swapPriorities(m_infoSubViewWidthConstraint, m_infoSubViewWidthConstraintWithSuperView);
    } else {
        // Both steps undo the closing above, which the row may still carry from the entry it
        // showed before.
        if (m_isReturnImageViewWidthConstraint) m_isReturnImageViewWidthConstraint->setConstant(kStatusImageWidth);
        swapPriorities(m_infoSubViewWidthConstraintWithSuperView, m_infoSubViewWidthConstraint);
    }

    if (auto icon = typeImageView()) {
        // Clearing the image first keeps the previous entry's icon from staying when this one has
        // no image name.
        icon->setImage(nullptr);
        const std::optional<std::string> image = entry->subtypeImageName();
        const std::optional<std::string> tint = entry->subtypeImageColorName();
        if (image)
            icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(*image, AppImageGroups::kCustomer, 0,
                                                                               tint.value_or(""), kColorCategoryBack);
        icon->applyThemeBackgroundColorName(kTypeImageBackground);
    }
    // The changed priorities and constants take effect in the next layout pass, which is requested
    // here.
    setNeedsLayout();
}

const ns::Class& CustomerTimelineTableViewCell::staticClass() {
    // Built once on first use. The factory lambda is only stored here as an argument, so asking
    // for the class does not itself create a cell.
    static const ns::Class cls("CustomerTimelineTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ZOVTableViewCell::newFromXib<CustomerTimelineTableViewCell>(); });
    return cls;
}
const ns::Class& CustomerTimelineTableViewCell::objectClass() const { return staticClass(); }
