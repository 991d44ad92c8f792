/*
 * Draws a campaign transaction as a list row, with one class serving two layouts: a compact phone
 * row and a tablet row with an expandable area of facts and criteria. The nib builder creates all
 * the views and records the layout in m_phone, which styling, layout and content then branch on.
 * The row's data is the base's model object, read through campaign(). updateUI fills the main part
 * and, when the area is open on a tablet, goes on to updateInfoView, which fills the facts and
 * reloads the nested criteria table. The cell is that table's data source and delegate. Language
 * and skin changes end in updateUI, because the date captions carry translated text, fonts and
 * colours inside them.
 */
#include "campaigns/CampaignTranMasterTableViewCell.h"

#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "Methods/MathMethods.h"
#include "Progress/ProgressBarView.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranCriteriaTableViewCell.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "records/Campaign.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranMaster.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"

namespace {

using namespace campaignhelpers;

constexpr double kRowInset = 16;
constexpr double kRowGap = 8;
constexpr double kRowButtonWidth = 44;
constexpr double kRowArrowSide = 18;
constexpr double kTabletCompletionWidth = 260;
constexpr double kRowBarHeight = 24;
// Room kept on tablets between the end of the drawn bar and the end of its view. layoutSubviews
// subtracts it from the bar's width.
constexpr double kRowBarLabelWidth = 76;
// Height allowed for one line of notes on phones; the phone constraints use it twice, for two
// lines.
constexpr double kRowLineHeight = 22;

constexpr std::int64_t kSeparatorBackground = 8;

constexpr const char* kPhoneCaptionColor = "campaignMainListCellDateLabelColor";
constexpr const char* kPhoneDateColor = "campaignMainListCellDateValueColor";
constexpr const char* kPhoneNotesColor = "campaignMainListCellDescColor";
constexpr const char* kTintColor = "tintDefaultColor";
constexpr const char* kMoreInfoHeaderColor = "moreInfoHeaderLabelTextColor";
constexpr const char* kRowBackground = "defaultListCellBackgroundColor";
constexpr const char* kArrowImage = "rightArrowButton";
constexpr const char* kArrowColor = "editArrowListColor";
constexpr const char* kMoreImage = "moreInfoButton";
// The four blanks after a date caption keep the next caption apart on the same line.
constexpr const char* kCaptionTail = "    ";

using Constraint = std::shared_ptr<ui::LayoutConstraint>;

// Creates a view ready for constraints: its autoresizing mask is off and it already sits in its
// parent. The parent must be given in nesting order, as constraints are activated only at the end
// of build and need a common ancestor by then.
template <class V>
std::shared_ptr<V> newView(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<V>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}
// A line count of 0 means no limit, as the notes use it.
std::shared_ptr<ZOVLabel> newLabel(const std::shared_ptr<ui::View>& parent, int lines = 1) {
    auto label = newView<ZOVLabel>(parent);
    label->setNumberOfLines(lines);
    return label;
}

std::string percentText(const ns::Value& total, const ns::Value& part) {
    const double share =
        total.isNumber() && total.integerValue() > 0 ? MathMethods::getPercentageForTotal(total, part) : 0.0;
    const auto& formatter = GlobalFormatters::percentFormatter();
    return formatter ? formatter->stringFromNumber(share) : std::to_string(static_cast<int>(share * 100)) + "%";
}

}  // namespace

// Tablets: the main part (description and notes at the leading side, the period's captions between them, the
// completion count over the progress bar before the more-info button at the trailing side) over the more-info
// area (the information facts in a column, then the criteria under their caption). Phones: description, notes,
// the period's captions and the bar with its percentage stacked, the arrow at the trailing side.
struct CampaignTranMasterTableViewCellNib {
    // Builds either layout from the same set of views, so the outlets are filled in both. Shared
    // constraints come first, then those of one layout, then the more-info area; all are gathered
    // in one vector and activated together once the whole tree exists.
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        const double height = phone ? CampaignTranMasterTableViewCell::kPhoneRowHeight
                                    : CampaignTranMasterTableViewCell::kTabletRowHeight;
        // The tablet cell starts with the more-info area included in its height, the phone cell
        // with the main part alone.
        auto cell = ui::View::create<CampaignTranMasterTableViewCell>(ui::Rect(
            0, 0, phone ? 375 : 1024, height + (phone ? 0 : CampaignTranMasterTableViewCell::kMoreInfoHeight)));
        // Must be set here, before the cell is styled or filled: applySkin, layoutSubviews,
        // updateUI and the date captions choose their branch by it.
        cell->m_phone = phone;
        const auto& content = cell->contentView();
        // The more-info area hangs below the main part. Clipping hides it while the row is only as
        // high as the main part; without it, the area would be drawn over the next row.
        content->setClipsToBounds(true);
        auto main = newView<ZOVView>(content);
        // Kept in a variable because the cell needs this constraint later: connectViews passes it
        // to the base as the main height.
        auto mainHeight = main->heightAnchor().constraintEqualToConstant(height);
        auto description = newLabel(main);
        auto notes = newLabel(main, 0);
        auto first = newLabel(main);
        auto second = newLabel(main);
        auto expire = newLabel(main);
        auto completion = newView<ZOVView>(main);
        auto completionTitle = newLabel(completion);
        auto completionData = newLabel(completion);
        auto bar = newView<ProgressBarView>(completion);
        // Shown on phones only. The tablet constraints give it a width of 0, as the bar there has
        // its own label.
        auto percentage = newLabel(completion);
        auto button = newView<ZOVButton>(main);
        // The arrow lies over the button, centred on it horizontally, so it must not take touches
        // itself; they go on to what is beneath.
        auto arrow = newView<ZOVImageView>(main);
        arrow->setContentMode(ui::ViewContentMode::Center);
        arrow->setUserInteractionEnabled(false);
        // Rules common to both layouts. The button fills the main part's full height at the
        // trailing edge, and each layout then lines its content up against the button's leading
        // edge. The second date starts exactly where the first ends; the blanks in the caption
        // text make the gap.
        std::vector<Constraint> c{
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            mainHeight,
            main->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor()),
            button->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(button->bottomAnchor()),
            button->widthAnchor().constraintEqualToConstant(kRowButtonWidth),
            arrow->centerXAnchor().constraintEqualToAnchor(button->centerXAnchor()),
            arrow->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kRowArrowSide),
            arrow->heightAnchor().constraintEqualToConstant(kRowArrowSide),
            description->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowInset),
            description->topAnchor().constraintEqualToAnchor(main->topAnchor(), 10),
            first->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowInset),
            second->leadingAnchor().constraintEqualToAnchor(first->trailingAnchor()),
            notes->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowInset),
            bar->heightAnchor().constraintEqualToConstant(kRowBarHeight),
        };
        // On phones the two rules for the first date meet at one value. The notes start 4 under
        // the description, are at most 2 * 22 = 44 high and have 6 after them, so the date is at
        // most 54 lower; the other rule asks for at least 2 * 22 + 10 = 54. The dates thus keep
        // their place whether the notes are empty or long. Changing one of these numbers alone
        // breaks the balance or makes the rules conflict.
        if (phone) {
            // description, notes (two lines), the period, then the bar with its percentage.
            c.insert(c.end(),
                     {
                         button->leadingAnchor().constraintEqualToAnchor(description->trailingAnchor(), kRowGap),
                         notes->topAnchor().constraintEqualToAnchor(description->bottomAnchor(), 4),
                         button->leadingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kRowGap),
                         notes->heightAnchor().constraintLessThanOrEqualToConstant(2 * kRowLineHeight),
                         first->topAnchor().constraintEqualToAnchor(notes->bottomAnchor(), 6),
                         first->topAnchor().constraintGreaterThanOrEqualToAnchor(description->bottomAnchor(),
                                                                                 2 * kRowLineHeight + 10),
                         second->centerYAnchor().constraintEqualToAnchor(first->centerYAnchor()),
                         button->leadingAnchor().constraintGreaterThanOrEqualToAnchor(second->trailingAnchor()),
                         completion->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kRowInset),
                         button->leadingAnchor().constraintEqualToAnchor(completion->trailingAnchor(), kRowGap),
                         main->bottomAnchor().constraintEqualToAnchor(completion->bottomAnchor(), 12),
                         completion->heightAnchor().constraintEqualToConstant(kRowBarHeight),
                         bar->leadingAnchor().constraintEqualToAnchor(completion->leadingAnchor()),
                         bar->centerYAnchor().constraintEqualToAnchor(completion->centerYAnchor()),
                         percentage->leadingAnchor().constraintEqualToAnchor(bar->trailingAnchor(), kRowGap),
                         completion->trailingAnchor().constraintEqualToAnchor(percentage->trailingAnchor()),
                         percentage->centerYAnchor().constraintEqualToAnchor(completion->centerYAnchor()),
                         percentage->widthAnchor().constraintEqualToConstant(56),
                     });
            percentage->setTextAlignment(ui::TextAlignment::Right);
            // These three get no full set of position constraints in the phone layout, and
            // updateUI returns before filling them, so they must stay hidden.
            completionTitle->setHidden(true);
            completionData->setHidden(true);
            expire->setHidden(true);
        } else {
            // The completion column at the trailing side: its caption and count over the bar.
            c.insert(
                c.end(),
                {
                    button->leadingAnchor().constraintEqualToAnchor(completion->trailingAnchor(), kRowGap),
                    completion->topAnchor().constraintEqualToAnchor(main->topAnchor(), 10),
                    main->bottomAnchor().constraintEqualToAnchor(completion->bottomAnchor(), 10),
                    completion->widthAnchor().constraintEqualToConstant(kTabletCompletionWidth),
                    completionTitle->leadingAnchor().constraintEqualToAnchor(completion->leadingAnchor()),
                    completionTitle->topAnchor().constraintEqualToAnchor(completion->topAnchor(), 4),
                    completionData->leadingAnchor().constraintEqualToAnchor(completionTitle->trailingAnchor(), 6),
                    completionData->centerYAnchor().constraintEqualToAnchor(completionTitle->centerYAnchor()),
                    completion->trailingAnchor().constraintGreaterThanOrEqualToAnchor(completionData->trailingAnchor()),
                    bar->leadingAnchor().constraintEqualToAnchor(completion->leadingAnchor()),
                    completion->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()),
                    bar->topAnchor().constraintEqualToAnchor(completionTitle->bottomAnchor(), 10),
                    percentage->widthAnchor().constraintEqualToConstant(0),
                    percentage->leadingAnchor().constraintEqualToAnchor(completion->leadingAnchor()),
                    percentage->topAnchor().constraintEqualToAnchor(completion->topAnchor()),
                    completion->leadingAnchor().constraintGreaterThanOrEqualToAnchor(description->trailingAnchor(),
                                                                                     kRowInset),
                    first->topAnchor().constraintEqualToAnchor(description->bottomAnchor(), 6),
                    second->centerYAnchor().constraintEqualToAnchor(first->centerYAnchor()),
                    expire->leadingAnchor().constraintEqualToAnchor(second->trailingAnchor()),
                    expire->centerYAnchor().constraintEqualToAnchor(first->centerYAnchor()),
                    completion->leadingAnchor().constraintGreaterThanOrEqualToAnchor(expire->trailingAnchor(),
                                                                                     kRowInset),
                    notes->topAnchor().constraintEqualToAnchor(first->bottomAnchor(), 6),
                    completion->leadingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kRowInset),
                    main->bottomAnchor().constraintGreaterThanOrEqualToAnchor(notes->bottomAnchor(), 8),
                });
        }
        // Long texts give way first: with low resistance the description is cut and the notes
        // wrap, instead of pushing against the button or the completion column.
        for (const auto& label : {description, notes})
            label->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultLow,
                                                           ui::LayoutConstraintAxis::Horizontal);

        // The more-info area (tablets): information facts at the leading side, the criteria after them.
        auto more = newView<ZOVView>(content);
        // This area is built for phones as well, below the part that the starting height shows.
        auto information = newLabel(more);
        auto infoSeparator = newView<ZOVImageView>(more);
        auto configuration = newLabel(more);
        auto configSeparator = newView<ZOVImageView>(more);
        // This caption and the appointment one may take two lines, since the width they get is
        // limited; each value stays centred beside its caption.
        auto rejectedTitle = newLabel(more, 2);
        auto rejectedData = newLabel(more);
        auto appointmentTitle = newLabel(more, 2);
        auto appointmentData = newLabel(more);
        auto thirdTitle = newLabel(more);
        auto thirdData = newLabel(more);
        auto criteria = newView<ZOVTableView>(more);
        // Share of the area's width for the separator under the information caption. At 1024
        // points it is 0.45 * 1024 - 16 = 444.8 wide, so it runs from 16 to 460.8 and ends before
        // the criteria column, which starts at 512 - 16 = 496.
        const double half = 0.45;
        // The left column chains downwards, each caption hanging from the one above, so a caption
        // that wraps moves the later facts down. The captions share one width, 0.3 * 1024 - 16 =
        // 291.2 on a 1024 point row, which aligns the values in a column. The criteria table takes
        // the height left under its separator and can't grow the area, whose height is fixed.
        c.insert(
            c.end(),
            {
                more->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
                more->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
                content->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor()),
                more->heightAnchor().constraintEqualToConstant(CampaignTranMasterTableViewCell::kMoreInfoHeight),
                information->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor(), kRowInset),
                information->topAnchor().constraintEqualToAnchor(more->topAnchor(), 8),
                infoSeparator->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor(), kRowInset),
                infoSeparator->topAnchor().constraintEqualToAnchor(information->bottomAnchor(), 3),
                infoSeparator->heightAnchor().constraintEqualToConstant(1),
                infoSeparator->widthAnchor().constraintEqualToAnchor(more->widthAnchor(), half, -kRowInset),
                // Three facts, each a caption beside its value.
                rejectedTitle->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor(), kRowInset),
                rejectedTitle->topAnchor().constraintEqualToAnchor(infoSeparator->bottomAnchor(), 6),
                rejectedTitle->widthAnchor().constraintEqualToAnchor(more->widthAnchor(), 0.3, -kRowInset),
                rejectedData->leadingAnchor().constraintEqualToAnchor(rejectedTitle->trailingAnchor(), kRowGap),
                rejectedData->centerYAnchor().constraintEqualToAnchor(rejectedTitle->centerYAnchor()),
                appointmentTitle->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor(), kRowInset),
                appointmentTitle->topAnchor().constraintEqualToAnchor(rejectedTitle->bottomAnchor(), 4),
                appointmentTitle->widthAnchor().constraintEqualToAnchor(rejectedTitle->widthAnchor()),
                appointmentData->leadingAnchor().constraintEqualToAnchor(appointmentTitle->trailingAnchor(), kRowGap),
                appointmentData->centerYAnchor().constraintEqualToAnchor(appointmentTitle->centerYAnchor()),
                thirdTitle->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor(), kRowInset),
                thirdTitle->topAnchor().constraintEqualToAnchor(appointmentTitle->bottomAnchor(), 4),
                thirdTitle->widthAnchor().constraintEqualToAnchor(rejectedTitle->widthAnchor()),
                thirdData->leadingAnchor().constraintEqualToAnchor(thirdTitle->trailingAnchor(), kRowGap),
                thirdData->centerYAnchor().constraintEqualToAnchor(thirdTitle->centerYAnchor()),
                configuration->leadingAnchor().constraintEqualToAnchor(more->centerXAnchor(), -kRowInset),
                configuration->topAnchor().constraintEqualToAnchor(more->topAnchor(), 8),
                configSeparator->leadingAnchor().constraintEqualToAnchor(configuration->leadingAnchor()),
                configSeparator->topAnchor().constraintEqualToAnchor(configuration->bottomAnchor(), 3),
                configSeparator->heightAnchor().constraintEqualToConstant(1),
                more->trailingAnchor().constraintEqualToAnchor(configSeparator->trailingAnchor(), kRowInset),
                criteria->leadingAnchor().constraintEqualToAnchor(configuration->leadingAnchor()),
                criteria->topAnchor().constraintEqualToAnchor(configSeparator->bottomAnchor(), 2),
                more->trailingAnchor().constraintEqualToAnchor(criteria->trailingAnchor(), kRowInset),
                more->bottomAnchor().constraintEqualToAnchor(criteria->bottomAnchor(), 4),
            });
        // Each value must end at least 16 before the centre, which is exactly where the criteria
        // column begins, so a long value can't run into it.
        for (const auto& data : {rejectedData, appointmentData, thirdData})
            c.push_back(more->centerXAnchor().constraintGreaterThanOrEqualToAnchor(data->trailingAnchor(), kRowInset));
        // Activation waits until here because the vector mixes constraints between views of
        // different parents, and those need the finished tree.
        ui::LayoutConstraint::activateConstraints(c);

        // From here on the other methods find the views through these outlets. A view added above
        // must be stored here as well if it is to be styled or filled later.
        cell->m_generalInfoView = main;
        cell->m_generalInfoHeight = mainHeight;
        cell->m_description = description;
        cell->m_notes = notes;
        cell->m_firstDate = first;
        cell->m_secondDate = second;
        cell->m_expireDate = expire;
        cell->m_completionView = completion;
        cell->m_completionTitle = completionTitle;
        cell->m_completionData = completionData;
        cell->m_progressBar = bar;
        cell->m_percentage = percentage;
        cell->m_moreInfoButton = button;
        cell->m_buttonImage = arrow;
        cell->m_moreInfoView = more;
        cell->m_informationTitle = information;
        cell->m_infoSeparator = infoSeparator;
        cell->m_configurationTitle = configuration;
        cell->m_configSeparator = configSeparator;
        cell->m_rejectedTitle = rejectedTitle;
        cell->m_rejectedData = rejectedData;
        cell->m_appointmentTitle = appointmentTitle;
        cell->m_appointmentData = appointmentData;
        cell->m_thirdTitle = thirdTitle;
        cell->m_thirdData = thirdData;
        cell->m_criteriaTable = criteria;
        return {cell};
    }
};

namespace {
// Registers during static initialisation; registerNib guards itself, so later explicit calls do no
// harm.
[[maybe_unused]] const bool kCampaignTranMasterTableViewCellNibRegistered =
    (CampaignTranMasterTableViewCell::registerNib(), true);
}  // namespace

// The static local makes the lambda run once, on the first call, and C++ makes that initialisation
// thread-safe. Both nibs share one builder and differ only in the flag passed. The criteria cell's
// nib is registered along with them because awakeFromNib refers to it by name.
void CampaignTranMasterTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>&) {
            return CampaignTranMasterTableViewCellNib::build(false);
        });
        ui::Nib::registerNib(kPhoneNibName, [](const std::shared_ptr<ns::Object>&) {
            return CampaignTranMasterTableViewCellNib::build(true);
        });
        CampaignTranCriteriaTableViewCell::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

// Chooses the layout by device. The cell itself doesn't ask the device again; it follows m_phone,
// which the chosen nib has set.
std::string CampaignTranMasterTableViewCell::nibNameForDevice() {
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kNibName;
}

// Null when the cell has no model object of this type, for instance before its first use, so
// callers test the result.
std::shared_ptr<CampaignTranMaster> CampaignTranMasterTableViewCell::campaign() const {
    return modelObject().objectAs<CampaignTranMaster>();
}

// ---- Nib and theme ----

void CampaignTranMasterTableViewCell::connectViews() {
    // Gives the base the three views it needs to work the more-info area: the button, the area and
    // the main part's height constraint.
    setButtonMoreInfo(moreInfoButton());
    setViewMoreInfo(moreInfoView());
    setMainHeightConstraint(generalInfoViewHeightLayoutConstraint());
}

// Runs once for each cell, after the nib has filled the outlets. It does only the setup that
// doesn't depend on the row's data, so reuse needn't repeat it.
void CampaignTranMasterTableViewCell::awakeFromNib() {
    ModelSearchTableViewCell::awakeFromNib();
    setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The criteria rows size themselves: the estimate serves until a cell is measured, and the
    // automatic dimension takes the real height from the cell's constraints.
    if (auto table = campaingCriteriaTableView()) {
        table->registerNib(CampaignTranCriteriaTableViewCell::kNibName, CampaignTranCriteriaTableViewCell::kIdentifier);
        table->setEstimatedRowHeight(CampaignTranCriteriaTableViewCell::kEstimatedHeight);
        table->setRowHeight(ui::TableViewAutomaticDimension);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // The nested table doesn't scroll, so a drag that starts on it moves the list around it.
        table->setScrollEnabled(false);
        auto self = std::static_pointer_cast<CampaignTranMasterTableViewCell>(shared_from_this());
        // The cell feeds its own nested table. shared_from_this needs the cell to be owned by a
        // shared_ptr, which holds here because the nib builder has created it that way.
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    }
}

void CampaignTranMasterTableViewCell::applyLanguage() {
    ModelSearchTableViewCell::applyLanguage();
    // These captions are a plain translation, so the label can be given the key itself.
    const std::pair<std::shared_ptr<ZOVLabel>, const char*> captions[] = {
        {customerCompletionTitleLabel(), "labelCustomers"},
        {thirdTitleLabe(), "labelCampaignRegistrationDate"},
        {configurationTitleLabel(), "labelConfiguration"},
        {informationTitleLabel(), "labelInformation"},
    };
    for (const auto& [label, key] : captions)
        if (label) label->applyTranslationKey(key);
    // These two carry a " :" after the translation, so the text is put together here and set
    // directly. They are translated anew on each call to follow a language change.
    for (const auto& [label, key] :
         {std::pair{campaignCompletedAppointmentTitleLabel(), "labelCompletedWithAppointment"},
          std::pair{campaignRejectedTitleLabel(), "labelRejected"}})
        if (label) label->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key) + " :");
    if (auto button = moreInfoButton()) button->applyTranslationKey("");
    // The date captions have translated words inside their text and can only follow the language
    // by being rebuilt. A cell without a model has none yet, so it is skipped.
    if (!modelObject().isNull()) updateUI();
}

// Styles the views of the layout in use and ends by refilling the row. The order matters on
// tablets: the date captions copy the font and colour of the completion count, so that label must
// be styled before updateUI runs.
void CampaignTranMasterTableViewCell::applySkin() {
    ModelSearchTableViewCell::applySkin();
    auto description = campaignDescriptionDataLabel();
    UIViewTheme::applyThemeFontStyle(description, kFontDemiBold, kSizeLarge);
    if (auto notes = campaignNotesDataLabel()) {
        // No line limit and no shrinking: the constraints decide how much of the notes is visible,
        // at the full font size.
        notes->setNumberOfLines(0);
        notes->setAdjustsFontSizeToFitWidth(false);
    }
    if (m_phone) {
        UIViewTheme::applyThemeTextColorNameOnViews(kPhoneDateColor,
                                                    {campaignFirstDateTitleLabel(), campaignSecondDateLabel()});
        UIViewTheme::applyThemeFontStyleOnViews(kFontRegular, kSizeMedium,
                                                {campaignFirstDateTitleLabel(), campaignSecondDateLabel()});
        UIViewTheme::applyThemeFontStyle(campaignPercentageLabel(), kFontRegular, kSizeSmall);
        // The inverted text colour would be white on the white row: the tint reads on both skins.
        UIViewTheme::applyThemeTextColorName(campaignPercentageLabel(), kTintColor);
        if (auto arrow = buttonImageView())
            arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kArrowImage, kImageGroupGlobal, 0,
                                                                                kArrowColor, kColorCategoryBack);
        UIViewTheme::applyThemeTextColorName(description, kTintColor);
        UIViewTheme::applyThemeFontStyle(campaignNotesDataLabel(), kFontRegular, kSizeSmall);
        UIViewTheme::applyThemeTextColorName(campaignNotesDataLabel(), kPhoneNotesColor);
        // The row opens its customers: the more-info button stays out of sight.
        if (auto button = moreInfoButton()) {
            // Invisible and closed to touches, but not hidden. With interaction off, a tap on this
            // strip reaches the row beneath it.
            button->setAlpha(0);
            button->setUserInteractionEnabled(false);
        }
    } else {
        // Tablet styling. The rejected and appointment captions and the count are set bolder than
        // the values beside them; the two column headings are small and have a colour of their
        // own.
        UIViewTheme::applyThemeTextColorNameOnViews(kTintColor, {description, customerCompletionDataLabel()});
        UIViewTheme::applyThemeFontStyleOnViews(kFontDemiBold, kSizeMedium,
                                                {campaignCompletedAppointmentTitleLabel(), campaignRejectedTitleLabel(),
                                                 customerCompletionDataLabel(), thirdTitleLabe()});
        UIViewTheme::applyThemeFontStyleOnViews(
            kFontRegular, kSizeMedium,
            {campaignFirstDateTitleLabel(), campaignSecondDateLabel(), campaignExpireDateLabel(),
             customerCompletionTitleLabel(), thirdDataLabel(), campaignRejectedDataLabel(),
             campaignCompletedAppointmentDataLabel(), campaignNotesDataLabel()});
        UIViewTheme::applyThemeFontStyleOnViews(kFontDemiBold, kSizeSmall,
                                                {configurationTitleLabel(), informationTitleLabel()});
        UIViewTheme::applyThemeTextColorNameOnViews(kMoreInfoHeaderColor,
                                                    {configurationTitleLabel(), informationTitleLabel()});
        UIViewTheme::applyThemeBackgroundColorOnViews(kSeparatorBackground,
                                                      {infoSeparatorImageView(), configSeparatorImageView()});
        UIViewTheme::applyThemeBackgroundColorName(generalInfoView(), kRowBackground);
        UIViewTheme::applyThemeBackgroundColorName(moreInfoView(), kRowBackground);
        if (auto button = moreInfoButton())
            UIButtonTheme::applyThemeForegroundImageName(button, kMoreImage, kImageGroupGlobal, kTintColor,
                                                         kColorCategoryFont);
        // On tablets the button shows its own image in the same place, so the arrow would lie on
        // top of it.
        if (auto arrow = buttonImageView()) arrow->setHidden(true);
    }
    if (auto bar = progressBar()) {
        bar->applySkin();
        if (m_phone) bar->removeCompletionDataLabel();
    }
    // The attributed dates hold the fonts and colours they were built with, so a skin change must
    // build them again.
    if (!modelObject().isNull()) updateUI();
}

// Sets the drawn length of the bar from the width its view has received. Without the forced layout
// of the content first, the bar could still have its old bounds here, for example after the row
// has changed width.
void CampaignTranMasterTableViewCell::layoutSubviews() {
    ModelSearchTableViewCell::layoutSubviews();
    // The bar's length follows its width, once the row's parts have their frames.
    contentView()->layoutIfNeeded();
    // On tablets the bar's view is as wide as the completion column, so the length is 260 - 76 =
    // 184. On a 375 point phone row the column is 375 - 16 - 8 - 44 = 307 wide; the percentage
    // takes 56 and its gap 8, leaving 243, and the bar uses all of it.
    if (auto bar = progressBar())
        // Phones drop the bar's own percentage; tablets keep room for it after the bar.
        if (auto length = bar->totalImageViewWidthConstraint();
            length && length->constant() != bar->bounds().width() - (m_phone ? 0 : kRowBarLabelWidth)) {
            // Reached only when the length really changes. Setting the constant can start another
            // layout pass, which then finds it equal and stops.
            length->setConstant(bar->bounds().width() - (m_phone ? 0 : kRowBarLabelWidth));
            bar->updateUI();
        }
}

// ---- Content ----

ns::AttributedString CampaignTranMasterTableViewCell::createAttributtedStringForDate(
    const ns::Value& date, const std::string& captionKey) const {
    // Puts the text together as caption, ": ", date and the blanks, then styles it in two layers:
    // the whole string first, the caption over it.
    const std::string caption = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(captionKey);
    const std::optional<ns::Date> when = dateOf(date);
    // A value that can't be read as a date is shown as its plain text, so the row still displays
    // what the record holds.
    const std::string shown = when ? GlobalFormatters::displayDateFormatter()->stringFromDate(*when) : textOf(date);
    const std::string whole = caption + ": " + shown + kCaptionTail;
    ns::AttributedString text(whole);
    // The value takes the label's own look; the caption and its colon their own.
    ui::FontPtr captionFont;
    // Either of these may stay null, when a skin lookup gives nothing or the reference label is
    // missing. The caption then keeps the look of the value.
    ui::ColorPtr captionColor;
    if (m_phone) {
        captionFont = UIFontSkin::fontWithStyle(kFontRegular, kSizeSmall);
        captionColor = UIColorSkin::colorThemeName(kPhoneCaptionColor, kColorCategoryFont);
    } else if (auto reference = customerCompletionDataLabel()) {
        captionFont = reference->font();
        captionColor = reference->textColor();
    }
    // The first date's label supplies the look of the value for all the dates, whichever label
    // they end up in, so they match. Its font and colour are tested because a null one must not be
    // stored as an attribute.
    if (auto label = campaignFirstDateTitleLabel()) {
        const ns::Range all{0, text.length()};
        if (label->font()) text.addAttribute(ui::kFontAttributeName, ns::Value(label->font()), all);
        if (label->textColor())
            text.addAttribute(ui::kForegroundColorAttributeName, ns::Value(label->textColor()), all);
    }
    // Ranges in attributed strings count UTF-16 units, not bytes. A caption "Λήξη" has 4 units but
    // 8 bytes in UTF-8, so with the colon the head is 5 long; the byte length would run on into
    // the date. This layer must come after the whole-string one, as a later attribute replaces an
    // earlier one over its range.
    const ns::Range head{0, ns::utf16Length(caption) + 1};
    if (captionFont) text.addAttribute(ui::kFontAttributeName, ns::Value(captionFont), head);
    if (captionColor) text.addAttribute(ui::kForegroundColorAttributeName, ns::Value(captionColor), head);
    return text;
}

// Fills the main part from the record. Cells are reused, so each date label is either set or
// cleared; otherwise a date from the previous row could remain. Without a master the method
// returns early and leaves the labels as they are.
void CampaignTranMasterTableViewCell::updateUI() {
    ModelSearchTableViewCell::updateUI();
    auto master = campaign();
    if (!master) return;
    if (auto label = campaignDescriptionDataLabel())
        label->setText(Campaign::getDescrForCampaignCode(textOf(master->campaign())));
    auto first = campaignFirstDateTitleLabel();
    auto second = campaignSecondDateLabel();
    auto expire = campaignExpireDateLabel();
    // Handles both cases of a date slot: an attributed text is set, an absent one clears the
    // label. A missing label is ignored.
    const auto setCaption = [](const std::shared_ptr<ZOVLabel>& label, const std::optional<ns::AttributedString>& t) {
        if (!label) return;
        if (t)
            label->setAttributedText(*t);
        else
            label->setText("");
    };
    // Looks at what a label shows now, so it must be asked only after that slot has been set or
    // cleared in this pass. A missing label counts as empty.
    const auto isEmpty = [](const std::shared_ptr<ZOVLabel>& label) { return !label || label->text().empty(); };
    const std::string from = textOf(master->fdateactivecriteria());
    const std::string to = textOf(master->tdateactivecriteria());
    setCaption(first, from.empty() ? std::nullopt
                                   : std::optional(createAttributtedStringForDate(ns::Value(from), "labelPeriod")));
    // The dates close up to the left. With both ends of the period, the start goes first and the
    // end second; with the end alone, it moves to the first label and the second is cleared, so no
    // gap opens before it.
    if (to.empty()) {
        setCaption(second, std::nullopt);
    } else {
        const auto caption = createAttributtedStringForDate(ns::Value(to), "labelTo");
        if (isEmpty(first))
            setCaption(first, caption), setCaption(second, std::nullopt);
        else
            setCaption(second, caption);
    }
    if (auto notes = campaignNotesDataLabel()) notes->setText(textOf(master->notes()));
    const ns::Value customers = master->campaignDetailCount();
    const ns::Value completions = master->campaignCompletionCount();
    if (auto bar = progressBar()) {
        // The bar gets 0 for a count that isn't a number, which also resets it when the cell is
        // reused for such a record.
        bar->setTotalCount(customers.isNumber() ? customers : ns::Value(0));
        bar->setCompletionCount(completions.isNumber() ? completions : ns::Value(0));
    }
    // Phones show neither the expiry nor the count as text and have no open area to refresh, so
    // the rest is for tablets.
    if (m_phone) {
        if (auto label = campaignPercentageLabel()) label->setText(percentText(customers, completions));
        return;
    }
    // Cleared before the expiry is placed, because the expiry may go into another label and an old
    // text would stay here.
    setCaption(expire, std::nullopt);
    // Completed out of all: 3 completions among 12 customers read "3/12".
    if (auto label = customerCompletionDataLabel()) label->setText(countText(completions) + "/" + countText(customers));
    const auto expiry = createAttributtedStringForDate(master->tdateactive(), "labelExpireDate");
    // The expiry takes the first free slot. With a full period it goes to the third label, with
    // only a start or only an end to the second, and with no period to the first. The two tests
    // depend on the first and second labels having been settled above.
    if (isEmpty(first))
        setCaption(first, expiry);
    else if (isEmpty(second))
        setCaption(second, expiry);
    else
        setCaption(expire, expiry);
    // A closed area is left alone; applyMoreInfoSelection fills it when it opens.
    if (isMoreInfoButtonSelected()) updateInfoView();
}

// Fills the expandable area: two counts, the registration date and the criteria. It is called when
// the area opens and again from updateUI while it is open.
void CampaignTranMasterTableViewCell::updateInfoView() {
    auto master = campaign();
    if (!master) return;
    master->campaignDetailCount();  // counts all four when they are not known
    const ns::Value completions = master->campaignCompletionCount();
    // Writes a part of the completions, not of all customers: 2 rejected among 8 completions read
    // "2/8". If either value isn't a number the text is empty, which also clears an earlier row's
    // figures.
    const auto outOf = [&](const ns::Value& part) {
        return part.isNumber() && completions.isNumber() ? countText(part) + "/" + countText(completions)
                                                         : std::string();
    };
    if (auto label = campaignRejectedDataLabel()) label->setText(outOf(master->campaignRejectedCount()));
    if (auto label = campaignCompletedAppointmentDataLabel()) label->setText(outOf(master->campaignAppointmentCount()));
    // A real date is formatted with its time; if that gives no text, the label is emptied. Any
    // other kind of value is shown as plain text.
    if (auto label = thirdDataLabel()) {
        const ns::Value& curdate = master->curdate();
        label->setText(curdate.isDate()
                           ? DateTimeMethods::getDisplayDateTimeStringFromDate(curdate.dateValue()).value_or("")
                           : textOf(curdate));
    }
    // The nested table keeps the previous record's rows until it is reloaded, so this is needed
    // whenever the master may have changed.
    if (auto table = campaingCriteriaTableView()) table->reloadData();
}

// The base handles the change first. Both directions then reload the criteria table, as its row
// count depends on whether the button is selected: opening does so through updateInfoView, after
// the facts are filled, and closing does so directly, to drop the rows.
void CampaignTranMasterTableViewCell::applyMoreInfoSelection(bool open, bool animated) {
    ModelSearchTableViewCell::applyMoreInfoSelection(open, animated);
    if (open)
        updateInfoView();
    else if (auto table = campaingCriteriaTableView())
        table->reloadData();
}

// A closed row reports no criteria, so the list doesn't build nested cells that nobody can see;
// the criteria are read only once the area is open.
std::int64_t CampaignTranMasterTableViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    auto master = campaign();
    if (!master || !isMoreInfoButtonSelected()) return 0;
    return static_cast<std::int64_t>(master->campaignCriteriaArray().size());
}

// Hands one criterion to each nested cell as its model object. The cell is returned even when it
// can't be filled, since the table expects one for each row it asks about.
std::shared_ptr<ui::TableViewCell> CampaignTranMasterTableViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(CampaignTranCriteriaTableViewCell::kIdentifier, indexPath);
    auto master = campaign();
    if (auto row = std::dynamic_pointer_cast<CampaignTranCriteriaTableViewCell>(cell); row && master) {
        const auto& criteria = master->campaignCriteriaArray();
        // The index is checked against the array as it is now, not as it was when the rows were
        // counted. A row beyond the end gets no model instead of reading past the array.
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < criteria.size())
            row->setModelObject(ns::Value(criteria[static_cast<std::size_t>(indexPath.row)]));
    }
    return cell;
}

// Repeats the setting from awakeFromNib, because a delegate's answer takes precedence over the
// table's own row height.
ui::Float CampaignTranMasterTableViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return ui::TableViewAutomaticDimension;
}

const ns::Class& CampaignTranMasterTableViewCell::staticClass() {
    // The factory here makes a bare cell without the nib's views or constraints, and m_phone is
    // not set by it. A row for display has to come from one of the two nibs.
    static const ns::Class cls("CampaignTranMasterTableViewCell", &ModelSearchTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranMasterTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranMasterTableViewCell::objectClass() const { return staticClass(); }
