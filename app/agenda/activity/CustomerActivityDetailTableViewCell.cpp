/*
 * Builds the summary card of an activity and fills it from the activity object. The nib builder
 * lays out a first line with type, sale mark and badge container, then four caption and value
 * lines whose order follows the caption key table. Texts come from three places: the captions from
 * applyLanguage, the values from loadWithModel, and the badge from a status view created at the
 * first load of a non-null activity and kept for later ones. The containing screen may be set
 * before or after that view exists.
 */
#include "agenda/activity/CustomerActivityDetailTableViewCell.h"

#include <string>

#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "orm/NEBOrmModel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kSummaryMargin = 20;
constexpr double kSummaryLineHeight = 38;
constexpr double kSummaryCaptionWidth = 150;
constexpr double kSummaryPhoneCaptionWidth = 110;
constexpr double kSummaryBadgeWidth = 130;
constexpr double kSummaryBadgeHeight = 34;
constexpr double kSummarySalesSide = 22;
constexpr std::int64_t kSummaryTitleFontStyle = 4;
constexpr std::int64_t kSummaryTitleFontSize = 5;
constexpr const char* kSummaryCaptionColor = "transactionSummaryTitleColor";
constexpr const char* kSummarySalesImage = "completedImageView";
constexpr const char* kSummarySalesTint = "userAgendaTickColor";
// The order is a contract: the builder creates one line per key and then assigns the value labels
// by index, 0 start, 1 finish, 2 customer, 3 action. Moving a key without moving its index puts a
// value beside the wrong caption.
constexpr const char* kSummaryCaptionKeys[] = {"labelDate", "labelCompletedDate", "customer", "labelAction"};

// Anything but a date gives an empty text, so an activity without a finish date shows a blank
// line; so does a date the formatter returns no text for.
std::string summaryDateTime(const ns::Value& date) {
    return date.isDate() ? DateTimeMethods::getDisplayDateTimeStringFromDate(date.dateValue()).value_or("") : "";
}
}  // namespace

// The type (with the sale mark) and the badge on the first line; then a caption and its value per line.
struct CustomerActivityDetailTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto cell = ui::View::create<CustomerActivityDetailTableViewCell>(
            ui::Rect(0, 0, phone ? 360 : 700, CustomerActivityDetailTableViewCell::kHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        auto card = ui::View::create<ZOVView>();
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(card);
        // Constraints may only join views that share an ancestor, so each view goes into the card
        // before its constraints are activated. Turning off the autoresizing mask keeps its
        // implied constraints from conflicting with them.
        auto add = [&](const std::shared_ptr<ui::View>& v) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            card->addSubview(v);
        };
        auto type = ui::View::create<ZOVLabel>();
        auto sales = ui::View::create<ZOVImageView>();
        auto badge = ui::View::create<ZOVView>();
        add(type);
        add(sales);
        add(badge);
        // The badge sets the height of the first line: type and sale mark centre on it. The sale
        // mark follows the end of the type text at a distance of 8, and the inequality lets the
        // free space fall between the mark and the badge, which stays at the right margin.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            card->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            card->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(card->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(card->bottomAnchor()),
            type->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kSummaryMargin),
            type->centerYAnchor().constraintEqualToAnchor(badge->centerYAnchor()),
            sales->leadingAnchor().constraintEqualToAnchor(type->trailingAnchor(), 8),
            sales->centerYAnchor().constraintEqualToAnchor(badge->centerYAnchor()),
            sales->widthAnchor().constraintEqualToConstant(kSummarySalesSide),
            sales->heightAnchor().constraintEqualToConstant(kSummarySalesSide),
            badge->leadingAnchor().constraintGreaterThanOrEqualToAnchor(sales->trailingAnchor(), 8),
            badge->topAnchor().constraintEqualToAnchor(card->topAnchor(), kSummaryMargin),
            card->trailingAnchor().constraintEqualToAnchor(badge->trailingAnchor(), kSummaryMargin),
            badge->widthAnchor().constraintEqualToConstant(kSummaryBadgeWidth),
            badge->heightAnchor().constraintEqualToConstant(kSummaryBadgeHeight),
        };
        std::vector<std::shared_ptr<ZOVLabel>> values;
        // Each line hangs from the one before it, and the first hangs from the badge.
        std::shared_ptr<ui::View> above = badge;
        for (std::size_t i = 0; i < std::size(kSummaryCaptionKeys); ++i) {
            auto caption = ui::View::create<ZOVLabel>();
            auto value = ui::View::create<ZOVLabel>();
            add(caption);
            add(value);
            // The value has no height of its own; up to two lines of text centre on the caption
            // beside it.
            value->setNumberOfLines(2);
            c.push_back(caption->leadingAnchor().constraintEqualToAnchor(card->leadingAnchor(), kSummaryMargin));
            // The value starts at 20 + 150 + 8 = 178 on a tablet and at 20 + 110 + 8 = 138 on a
            // phone. In the initial frames that leaves it 700 - 178 - 20 = 502 and 360 - 138 - 20
            // = 202 wide.
            c.push_back(caption->widthAnchor().constraintEqualToConstant(phone ? kSummaryPhoneCaptionWidth
                                                                               : kSummaryCaptionWidth));
            // The first caption starts at 20 + 34 + 18 = 72 from the card's top. Each later one is
            // 38 + 6 = 44 lower, at 116, 160 and 204, so the last line ends at 242.
            c.push_back(caption->topAnchor().constraintEqualToAnchor(above->bottomAnchor(), i == 0 ? 18 : 6));
            c.push_back(caption->heightAnchor().constraintEqualToConstant(kSummaryLineHeight));
            c.push_back(value->leadingAnchor().constraintEqualToAnchor(caption->trailingAnchor(), 8));
            c.push_back(card->trailingAnchor().constraintEqualToAnchor(value->trailingAnchor(), kSummaryMargin));
            c.push_back(value->centerYAnchor().constraintEqualToAnchor(caption->centerYAnchor()));
            cell->m_captions.push_back(caption);
            values.push_back(value);
            // The next line is measured from the caption, whose height is fixed, so a two-line
            // value does not push the lines below it.
            above = caption;
        }
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_card = card;
        cell->m_type = type;
        cell->m_sales = sales;
        cell->m_statusContainer = badge;
        // These indexes follow the caption key table.
        cell->m_start = values[0];
        cell->m_finish = values[1];
        cell->m_customer = values[2];
        cell->m_action = values[3];
        return {cell};
    }
};

namespace {
const bool kCustomerActivityDetailTableViewCellNibRegistered =
    (CustomerActivityDetailTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerActivityDetailTableViewCellRegistered =
    CustomerActivityDetailTableViewCell::staticClass();
}  // namespace

void CustomerActivityDetailTableViewCell::registerNib() {
    // Runs once; later calls from the class factory find the nib registered.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerActivityDetailTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerActivityDetailTableViewCellNibRegistered;
}

void CustomerActivityDetailTableViewCell::setContainerViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_containerViewController = screen;
    // A status view that already exists gets the new screen at once. Otherwise loadWithModel hands
    // over the stored screen when it creates the view.
    if (m_statusView) m_statusView->setZovViewController(screen);
}

void CustomerActivityDetailTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    UIViewTheme::applyThemeFontStyle(typeLabel(), kSummaryTitleFontStyle, kSummaryTitleFontSize);
    for (const auto& caption : m_captions) {
        UIViewTheme::applyThemeFontStyle(caption, kFontStyleRegular, kFontSizeSmall);
        UIViewTheme::applyThemeTextColorName(caption, kSummaryCaptionColor);
    }
    for (const auto& value : {startLabel(), finishLabel(), customerLabel(), actionLabel()})
        UIViewTheme::applyThemeFontStyle(value, kFontStyleRegular, kFontSizeMedium);
    // Only the image and its tint are set here; whether the mark is visible is decided by its
    // alpha in loadWithModel.
    if (auto sales = salesImageView())
        sales->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kSummarySalesImage, kImageGroupGlobal, 0,
                                                                            kSummarySalesTint, kColorCategoryBack);
}

void CustomerActivityDetailTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    // The builder leaves the captions without text, so this is where they get it, at first and
    // after a language change. Both bounds are checked: a cell made without the nib has no
    // captions, and the key table must not be overrun.
    for (std::size_t i = 0; i < m_captions.size() && i < std::size(kSummaryCaptionKeys); ++i)
        m_captions[i]->applyTranslationKey(kSummaryCaptionKeys[i]);
}

void CustomerActivityDetailTableViewCell::loadWithModel(const std::shared_ptr<CustomerActivityObject>& activity) {
    m_activity = activity;
    auto set = [](const std::shared_ptr<ZOVLabel>& label, const std::string& text) {
        if (label) label->setText(text);
    };
    // Without an activity the texts are emptied, and the mark and the badge are made transparent
    // rather than removed, so the same row can be loaded again.
    if (!activity) {
        for (const auto& l : {typeLabel(), startLabel(), finishLabel(), customerLabel(), actionLabel()}) set(l, "");
        if (auto sales = salesImageView()) sales->setAlpha(0);
        if (m_statusView) m_statusView->setAlpha(0);
        return;
    }
    set(typeLabel(), activity->activityDescr().value_or(""));
    set(startLabel(), summaryDateTime(activity->startDate()));
    set(finishLabel(), summaryDateTime(activity->finishDate()));
    std::string customer = activity->customerDescr().value_or("");
    // The club goes in brackets after the customer, or stands alone when there is no customer: "A"
    // with club "B" gives "A (B)", an empty customer gives "B", and a missing or empty club leaves
    // "A".
    if (const std::optional<std::string> club = activity->clubDescr(); club && !club->empty())
        customer = customer.empty() ? *club : customer + " (" + *club + ")";
    set(customerLabel(), customer);
    set(actionLabel(), activity->actionDescr().value_or(""));
    // Alpha keeps the mark's place in the layout, so the first line does not shift between
    // activities with and without a sale.
    if (auto sales = salesImageView()) sales->setAlpha(activity->hasSale() ? 1 : 0);
    // Created once and reused by later loads. If the nib yields no view, the pointer stays null
    // and the next load tries again.
    if (!m_statusView) {
        auto container = m_statusContainer.lock();
        m_statusView = ZOVView::newFromXibName<ActivityStatusView>(std::string(ActivityStatusView::kStaticXibName));
        if (container && m_statusView) {
            m_statusView->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(m_statusView);
            // Pinned to all four edges, the status view takes the container's fixed size of 130 by
            // 34.
            ui::LayoutConstraint::activateConstraints({
                m_statusView->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
                m_statusView->topAnchor().constraintEqualToAnchor(container->topAnchor()),
                container->trailingAnchor().constraintEqualToAnchor(m_statusView->trailingAnchor()),
                container->bottomAnchor().constraintEqualToAnchor(m_statusView->bottomAnchor()),
            });
        }
        if (m_statusView) m_statusView->setZovViewController(containerViewController());
    }
    if (m_statusView) {
        // Undoes the transparency left by an earlier load without an activity.
        m_statusView->setAlpha(1);
        m_statusView->loadWithModel(activity->mainModel());
    }
}

const ns::Class& CustomerActivityDetailTableViewCell::staticClass() {
    // The factory registers the nib before it loads the cell from it, so it works even when it
    // runs ahead of this file's start-up constants.
    static const ns::Class cls("CustomerActivityDetailTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        CustomerActivityDetailTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<CustomerActivityDetailTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerActivityDetailTableViewCell::objectClass() const { return staticClass(); }
