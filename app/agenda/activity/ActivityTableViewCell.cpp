#include "agenda/activity/ActivityTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/NSNumberAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/Dispatch.h"
#include "orm/NEBOrmModel.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kCustomerEditNotification = "CustomerEditUpdateNotif";
constexpr const char* kCustomerNewNotification = "customerNewNotification";
constexpr const char* kRowBackground = "defaultListCellBackgroundColor";
constexpr const char* kHeaderBackground = "tableHeaderListBackgroundColor";
constexpr const char* kRowFont = "labelTableViewData";
constexpr const char* kClearBackground = "clearBackgroundColor";
constexpr const char* kHeaderFont = "labelTableViewHeader";
constexpr const char* kAgendaTextColor = "userAgendaSelectedTextColor";
constexpr const char* kSaleTint = "userAgendaTickColor";
constexpr const char* kSaleImage = "completedImageView";
constexpr const char* kMoreImage = "moreInfoButton";
constexpr const char* kMoreTint = "tintDefaultColor";
// The default text colour rather than the inverted one (theme 4, for coloured rows): the rows are light, or dark
// with the skin.
constexpr std::int64_t kRowTextColorIndex = 0;
constexpr std::int64_t kContactWayTintIndex = 6;
constexpr std::int64_t kCaptionFontStyle = 4;
constexpr std::int64_t kCaptionFontSize = 3;
constexpr std::uint64_t kHeaderSeparatorStyle = 10;
constexpr std::int64_t kBulletContentMode = 12;
constexpr std::int64_t kPendingStatus = 2;

// Positions (points from the main area's leading edge) and sizes; phones have their own where the tablet's do not
// fit.
struct RowMetrics {
    double dateWidth;
    double imagesLeading;
    double customerLeading;
    double actionLeading;
    // The badge's usual width: it takes more where its title needs more.
    double statusWidth;
    double buttonSide;
    double agendaImagesLeading;
    double agendaCustomerLeading;
    // Between the time (or its caption) and the customer's column.
    double customerGap;
};
constexpr RowMetrics kTabletRow{160, 180, 260, 240, 150, 36, 50, 154, 2};
// Phones: the date over the images and the action; in the agenda the time over the kind's image, the customer
// beside them. The badge's usual width holds the longest of the usual status titles at the size it shrinks to.
constexpr RowMetrics kPhoneRow{180, 12, 104, 12, 110, 28, 12, 52, 6};
// The badge keeps its usual width over the texts beside it (their own widths are default-high), and yields to
// the width its title needs.
constexpr ui::LayoutPriority kStatusWidthPriority = 900;
constexpr double kSummaryImagesLeading = 8;
constexpr double kSummaryCustomerLeading = 104;
constexpr double kRowSideMargin = 12;
constexpr double kImageSide = 24;
constexpr double kSaleSide = 20;
// The sale mark's frame, wide enough for the header's caption.
constexpr double kSaleFrameWidth = 44;
constexpr double kPhoneSaleFrameWidth = 26;
// Below the images' place (default-high), so that a phone's action gives way to them.
constexpr ui::LayoutPriority kPhoneActionCompressionResistance = 700;
// The phone's sale mark beside the badge, where the club's column does not place it.
constexpr ui::LayoutPriority kPhoneSalesColumnPriority = 800;
// The agenda's time column is narrow: its text shrinks down to this share of its size to fit.
constexpr double kAgendaTimeMinimumScale = 0.7;
// A phone's row leaves its date, action and customer's name less than their width: they shrink down to this share
// of their size to fit.
constexpr double kPhoneTextMinimumScale = 0.7;
// A phone's date beside a badge of a longer language's title: it shrinks further, to the smallest readable size of
// its 15 points, before it is cut.
constexpr double kPhoneDateMinimumScale = 0.6;
// A phone's two lines, from the main area's top: the date's bottom, the action's top (beside the images' centre)
// and the room kept under the action.
constexpr double kPhoneDateBottom = ActivityTableViewCell::kDefaultMainViewHeight / 2 + 1;
constexpr double kPhoneActionTop = ActivityTableViewCell::kDefaultMainViewHeight / 2 + 2;
constexpr double kPhoneImagesCentre = ActivityTableViewCell::kDefaultMainViewHeight / 2 + 12;
constexpr double kPhoneActionBottomMargin = 4;
// The header's captions over narrow columns shrink down to this share of their size.
constexpr double kHeaderCaptionMinimumScale = 0.6;
// The share of the header's size that a caption is still readable at: the sales caption's column is at least as
// wide as its text needs there.
constexpr double kReadableCaptionScale = 0.7;
constexpr ui::LayoutPriority kSalesCaptionWidthPriority = ui::kLayoutPriorityDefaultHigh + 10;
// The club's shortcut beside the customer.
constexpr double kClubWidth = 40;
constexpr double kPhoneClubWidth = 30;
// The extra area's captions and values.
constexpr double kDetailCaptionHeight = 18;
constexpr double kDetailValueHeight = 22;
constexpr double kBulletSide = 18;
constexpr double kMenuButtonSide = 48;

struct StateImage {
    std::uint64_t state;
    const char* name;
};
constexpr StateImage kTypeImages[] = {
    {ActivityTableViewCell::kTypeAppointment, "agendaAppointmentTypeAppointment"},
    {ActivityTableViewCell::kTypePhoneCall, "agendaAppointmentTypePhonecall"},
    {ActivityTableViewCell::kTypeFutureCall, "agendaAppointmentTypeFutureCall"},
};
constexpr StateImage kContactWayImages[] = {
    {ActivityTableViewCell::kContactWaySMS, "contactWaySMS"},
    {ActivityTableViewCell::kContactWayEmail, "contactWayEmail"},
    {ActivityTableViewCell::kContactWayOther, "contactWayOther"},
};
constexpr StateImage kBulletImages[] = {
    {ActivityTableViewCell::kBulletDone, "agendaCategoryTick"},
    {ActivityTableViewCell::kBulletCancelled, "agendaCategoryCancel"},
};

std::string rowDateTime(const ns::Value& date) {
    return date.isDate() ? DateTimeMethods::getDisplayDateTimeStringFromDate(date.dateValue()).value_or("") : "";
}

template <class V>
void removeIfInside(const std::shared_ptr<V>& view, const std::shared_ptr<ui::View>& parent) {
    if (view && parent && view->isDescendantOfView(parent.get())) view->removeFromSuperview();
}

template <class V>
void removeFromRow(const std::shared_ptr<V>& view) {
    if (view && view->superview()) view->removeFromSuperview();
}

std::shared_ptr<ZOVLabel> headerCaption(const std::shared_ptr<ui::View>& parent, const std::string& key) {
    auto label = ui::View::create<ZOVLabel>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->applyTheme(0, nullptr);
    label->applyTranslationKey(key);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(kHeaderCaptionMinimumScale);
    parent->addSubview(label);
    return label;
}

void fill(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& around) {
    ui::LayoutConstraint::activateConstraints({
        view->leadingAnchor().constraintEqualToAnchor(around->leadingAnchor()),
        view->topAnchor().constraintEqualToAnchor(around->topAnchor()),
        around->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor()),
        around->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor()),
    });
}
}  // namespace

// The row: the main area (the sub-area with the date, the action, the sale mark, the badge and the two buttons, and
// over it the images and the customer column), and under it the extra area with the captions and values in columns
// and the notes in the last one.
struct ActivityTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        const RowMetrics& m = phone ? kPhoneRow : kTabletRow;
        auto cell = ui::View::create<ActivityTableViewCell>(ui::Rect(0, 0, phone ? 375 : 900, 250));
        const std::shared_ptr<ui::View> content = cell->contentView();
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        auto make = [](auto view, const std::shared_ptr<ui::View>& parent) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(view);
            return view;
        };
        auto add = [&c](std::initializer_list<std::shared_ptr<ui::LayoutConstraint>> more) { c.insert(c.end(), more); };
        auto main = make(ui::View::create<ZOVView>(), content);
        auto detail = make(ui::View::create<ZOVView>(), content);
        detail->setClipsToBounds(true);
        auto mainTop = main->topAnchor().constraintEqualToAnchor(content->topAnchor(), 0);
        auto detailTop = detail->topAnchor().constraintEqualToAnchor(content->topAnchor(),
                                                                     ActivityTableViewCell::kDefaultMainViewHeight);
        add({main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()), mainTop,
             main->bottomAnchor().constraintEqualToAnchor(detail->topAnchor()),
             detail->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualToAnchor(detail->trailingAnchor()), detailTop,
             content->bottomAnchor().constraintEqualToAnchor(detail->bottomAnchor())});

        // The sub-area spans the main area; without its leading constraint (the agenda) it still starts at the
        // main area's edge.
        auto sub = make(ui::View::create<ZOVView>(), main);
        auto subLeading = sub->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor());
        auto subLeadingKept = sub->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor());
        subLeadingKept->setPriority(ui::kLayoutPriorityDefaultHigh);
        add({subLeading, subLeadingKept,
             sub->leadingAnchor().constraintGreaterThanOrEqualToAnchor(main->leadingAnchor()),
             main->trailingAnchor().constraintEqualToAnchor(sub->trailingAnchor()),
             sub->topAnchor().constraintEqualToAnchor(main->topAnchor()),
             main->bottomAnchor().constraintEqualToAnchor(sub->bottomAnchor())});
        auto more = make(ui::View::create<ZOVButton>(), sub);
        auto action = make(ui::View::create<ActionMenuButton>(), sub);
        // The controls in the middle of the main area's usual height; on phones from the top, so that a row grown
        // for an action of a line of its own keeps them beside the date.
        auto middle = [&](const std::shared_ptr<ui::View>& view) {
            return phone ? view->centerYAnchor().constraintEqualToAnchor(
                               sub->topAnchor(), ActivityTableViewCell::kDefaultMainViewHeight / 2)
                         : view->centerYAnchor().constraintEqualToAnchor(sub->centerYAnchor());
        };
        auto status = make(ui::View::create<ZOVContainerView>(), sub);
        auto salesFrame = make(ui::View::create<ZOVImageView>(), sub);
        auto sales = make(ui::View::create<ZOVImageView>(), salesFrame);
        auto date = make(ui::View::create<ZOVLabel>(), sub);
        auto customerAction = make(ui::View::create<ZOVLabel>(), sub);
        add({sub->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor(), 6), middle(more),
             more->widthAnchor().constraintEqualToConstant(m.buttonSide),
             more->heightAnchor().constraintEqualToConstant(m.buttonSide),
             more->leadingAnchor().constraintEqualToAnchor(action->trailingAnchor(), 4), middle(action),
             // The menu button's frame is twice its image: the button is as wide, so it stays off the more button.
             action->widthAnchor().constraintEqualToConstant(kMenuButtonSide),
             action->heightAnchor().constraintEqualToConstant(kMenuButtonSide),
             action->leadingAnchor().constraintEqualToAnchor(status->trailingAnchor(), 6), middle(status),
             status->heightAnchor().constraintEqualToConstant(phone ? 28 : 32),
             salesFrame->widthAnchor().constraintEqualToConstant(phone ? kPhoneSaleFrameWidth : kSaleFrameWidth),
             salesFrame->heightAnchor().constraintEqualToConstant(kSaleSide + 4),
             sales->centerXAnchor().constraintEqualToAnchor(salesFrame->centerXAnchor()),
             sales->centerYAnchor().constraintEqualToAnchor(salesFrame->centerYAnchor()),
             sales->widthAnchor().constraintEqualToConstant(kSaleSide),
             sales->heightAnchor().constraintEqualToConstant(kSaleSide),
             date->leadingAnchor().constraintEqualToAnchor(sub->leadingAnchor(), kRowSideMargin),
             salesFrame->leadingAnchor().constraintGreaterThanOrEqualToAnchor(date->trailingAnchor(), 4)});
        // The action beside the sale mark; a phone's action of a line of its own reaches the row's far margin.
        auto actionBesideSales =
            salesFrame->leadingAnchor().constraintGreaterThanOrEqualToAnchor(customerAction->trailingAnchor(), 8);
        // (Across the row: a label of several lines measures its text in the width it has, so it is given it.)
        auto actionToMargin =
            sub->trailingAnchor().constraintEqualToAnchor(customerAction->trailingAnchor(), kRowSideMargin);
        auto actionFromMargin =
            customerAction->leadingAnchor().constraintEqualToAnchor(sub->leadingAnchor(), kRowSideMargin);
        actionToMargin->setActive(false);
        actionFromMargin->setActive(false);
        add({actionBesideSales});
        // The sale mark's column before the badge; on phones only where the customer's column is not shown (the
        // profile), as the agenda's phone rows show the mark under the club (below).
        auto salesBeforeStatus = status->leadingAnchor().constraintEqualToAnchor(salesFrame->trailingAnchor(), 4);
        auto salesCentre = middle(salesFrame);
        if (phone) {
            salesBeforeStatus->setPriority(kPhoneSalesColumnPriority);
            salesCentre->setPriority(kPhoneSalesColumnPriority);
        }
        add({salesBeforeStatus, salesCentre});
        auto statusWidth = status->widthAnchor().constraintEqualToConstant(m.statusWidth);
        statusWidth->setPriority(kStatusWidthPriority);
        add({statusWidth});
        auto dateWidth = date->widthAnchor().constraintEqualToConstant(m.dateWidth);
        dateWidth->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto actionAt = customerAction->leadingAnchor().constraintEqualToAnchor(sub->leadingAnchor(), m.actionLeading);
        actionAt->setPriority(ui::kLayoutPriorityDefaultLow);
        add({dateWidth, actionAt});
        std::shared_ptr<ui::LayoutConstraint> actionTop;
        std::shared_ptr<ui::LayoutConstraint> dateBottom;
        if (phone) {
            // The badge and the buttons leave the date and the action less than their width on phones: they
            // shrink rather than push the images out of the row or be cut.
            date->setAdjustsFontSizeToFitWidth(true);
            date->setMinimumScaleFactor(kPhoneDateMinimumScale);
            customerAction->setContentCompressionResistancePriority(kPhoneActionCompressionResistance,
                                                                    ui::LayoutConstraintAxis::Horizontal);
            // Two lines: the date over the images and the action, placed from the top so that a row grown for an
            // action of more lines keeps its date where the others have it. The action ends above the main area's
            // bottom (it shrinks, then takes more lines where the row grew for it).
            actionTop = customerAction->topAnchor().constraintEqualToAnchor(sub->topAnchor(), kPhoneActionTop);
            dateBottom = date->bottomAnchor().constraintEqualToAnchor(sub->topAnchor(), kPhoneDateBottom);
            add({dateBottom, actionTop,
                 sub->bottomAnchor().constraintGreaterThanOrEqualToAnchor(customerAction->bottomAnchor(),
                                                                          kPhoneActionBottomMargin)});
        } else {
            add({date->centerYAnchor().constraintEqualToAnchor(sub->centerYAnchor()),
                 customerAction->centerYAnchor().constraintEqualToAnchor(sub->centerYAnchor())});
        }

        // The images and the customer column, over the sub-area.
        auto images = make(ui::View::create<ZOVView>(), main);
        auto type = make(ui::View::create<ZOVImageView>(), images);
        auto way = make(ui::View::create<ZOVImageView>(), images);
        const double side = phone ? 20 : kImageSide;
        auto imagesLeading = images->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), m.imagesLeading);
        auto imagesKept = images->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), m.imagesLeading);
        imagesKept->setPriority(ui::kLayoutPriorityDefaultHigh);
        // Phones show the images on the second line, under the date (centred again in the summary).
        auto imagesCentre = phone
                                ? images->centerYAnchor().constraintEqualToAnchor(main->topAnchor(), kPhoneImagesCentre)
                                : images->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor(), 0);
        // The kind's image takes no room while hidden (the row is no appointment); the contact way's neither, and
        // it starts hidden: a row shows it once filled with a contact-way activity, so that a phone's agenda row,
        // whose customer's column begins close to the images, never holds both images' room.
        auto typeWidth = type->widthAnchor().constraintEqualToConstant(side);
        auto wayGap = way->leadingAnchor().constraintEqualToAnchor(type->trailingAnchor(), 4);
        auto wayWidth = way->widthAnchor().constraintEqualToConstant(side);
        auto wayNone = way->widthAnchor().constraintEqualToConstant(0);
        wayNone->setPriority(ui::kLayoutPriorityDefaultLow);
        add({imagesLeading, imagesKept, imagesCentre, images->heightAnchor().constraintEqualToConstant(side),
             type->leadingAnchor().constraintEqualToAnchor(images->leadingAnchor()),
             type->centerYAnchor().constraintEqualToAnchor(images->centerYAnchor()), typeWidth,
             type->heightAnchor().constraintEqualToConstant(side), wayGap,
             way->centerYAnchor().constraintEqualToAnchor(images->centerYAnchor()),
             way->heightAnchor().constraintEqualToConstant(side), wayNone,
             images->trailingAnchor().constraintEqualToAnchor(way->trailingAnchor())});
        way->setAlpha(0);
        auto actionBesideImages =
            customerAction->leadingAnchor().constraintGreaterThanOrEqualToAnchor(images->trailingAnchor(), 8);
        add({actionBesideImages});
        if (!phone) add({date->trailingAnchor().constraintLessThanOrEqualToAnchor(images->leadingAnchor(), -4)});
        auto customerView = make(ui::View::create<ZOVView>(), main);
        auto customer = make(ui::View::create<ZOVLabel>(), customerView);
        auto club = make(ui::View::create<ZOVLabel>(), customerView);
        auto customerLeading =
            customerView->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), m.customerLeading);
        // The customer column ends before the sale mark, or at the bullet once the sub-area is gone.
        auto customerFar = main->trailingAnchor().constraintEqualToAnchor(customerView->trailingAnchor(),
                                                                          kRowSideMargin + kBulletSide + 8);
        customerFar->setPriority(ui::kLayoutPriorityDefaultLow);
        auto clubHug = club->widthAnchor().constraintEqualToConstant(phone ? kPhoneClubWidth : kClubWidth);
        add({customerLeading, customerFar, clubHug,
             customerView->topAnchor().constraintEqualToAnchor(main->topAnchor()),
             main->bottomAnchor().constraintEqualToAnchor(customerView->bottomAnchor()),
             customerView->leadingAnchor().constraintGreaterThanOrEqualToAnchor(images->trailingAnchor(), 2),
             main->trailingAnchor().constraintGreaterThanOrEqualToAnchor(customerView->trailingAnchor(),
                                                                         kRowSideMargin + kBulletSide + 8),
             customer->leadingAnchor().constraintEqualToAnchor(customerView->leadingAnchor()),
             customer->centerYAnchor().constraintEqualToAnchor(customerView->centerYAnchor()),
             customer->topAnchor().constraintGreaterThanOrEqualToAnchor(customerView->topAnchor()),
             club->leadingAnchor().constraintEqualToAnchor(customer->trailingAnchor(), 6),
             customerView->trailingAnchor().constraintEqualToAnchor(club->trailingAnchor(), 4),
             // The time of an agenda row ends where the customer's column begins.
             date->trailingAnchor().constraintLessThanOrEqualToAnchor(customerView->leadingAnchor(), -m.customerGap)});
        if (phone) {
            // The phone's row has no room for a column of its own for the sale mark beside the customer's: the club
            // takes the first line and the mark the second, in the club's column, and the customer's column reaches
            // the badge. The agenda's header keeps the mark's caption there (centred, without the club).
            add({customerView->trailingAnchor().constraintLessThanOrEqualToAnchor(status->leadingAnchor(), -4),
                 club->bottomAnchor().constraintEqualToAnchor(customerView->centerYAnchor(), 1),
                 salesFrame->topAnchor().constraintEqualToAnchor(club->bottomAnchor()),
                 // Centred under the club (through the column's edge, which the header keeps without the club).
                 customerView->trailingAnchor().constraintEqualToAnchor(
                     salesFrame->trailingAnchor(), kPhoneClubWidth / 2 + 4 - kPhoneSaleFrameWidth / 2)});
        } else {
            add({customerView->trailingAnchor().constraintLessThanOrEqualToAnchor(salesFrame->leadingAnchor(), -4),
                 club->centerYAnchor().constraintEqualToAnchor(customerView->centerYAnchor())});
        }
        auto bullet = make(ui::View::create<ZOVImageView>(), main);
        add({main->trailingAnchor().constraintEqualToAnchor(bullet->trailingAnchor(), kRowSideMargin),
             bullet->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
             bullet->widthAnchor().constraintEqualToConstant(kBulletSide),
             bullet->heightAnchor().constraintEqualToConstant(kBulletSide)});

        // The extra area: captions over values in columns (tablets: three columns of two and the notes in a
        // fourth; phones: two columns of three and the notes under them).
        const int columnsCount = phone ? 2 : 4;
        std::vector<std::shared_ptr<ZOVView>> columns;
        for (int i = 0; i < columnsCount; ++i) {
            auto column = make(ui::View::create<ZOVView>(), detail);
            column->setBackgroundColor(ui::Color::clearColor());
            add({column->topAnchor().constraintEqualToAnchor(detail->topAnchor(), 4),
                 column->widthAnchor().constraintEqualToAnchor(detail->widthAnchor(), 1.0 / columnsCount,
                                                               -kRowSideMargin * 1.25),
                 i == 0 ? column->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kRowSideMargin)
                        : column->leadingAnchor().constraintEqualToAnchor(columns.back()->trailingAnchor(),
                                                                          kRowSideMargin)});
            columns.push_back(column);
        }
        const double pair = kDetailCaptionHeight + kDetailValueHeight + 4;
        auto addPair = [&](const std::shared_ptr<ZOVView>& column, int line) {
            auto caption = make(ui::View::create<ZOVLabel>(), column);
            auto value = make(ui::View::create<ZOVLabel>(), column);
            add({caption->leadingAnchor().constraintEqualToAnchor(column->leadingAnchor()),
                 column->trailingAnchor().constraintGreaterThanOrEqualToAnchor(caption->trailingAnchor()),
                 caption->topAnchor().constraintEqualToAnchor(column->topAnchor(), line * pair),
                 caption->heightAnchor().constraintEqualToConstant(kDetailCaptionHeight),
                 value->leadingAnchor().constraintEqualToAnchor(column->leadingAnchor()),
                 column->trailingAnchor().constraintEqualToAnchor(value->trailingAnchor()),
                 value->topAnchor().constraintEqualToAnchor(caption->bottomAnchor()),
                 value->heightAnchor().constraintEqualToConstant(kDetailValueHeight)});
            return std::make_pair(caption, value);
        };
        // Tablet: iuser/action | store/campaign | finish/activity | notes. Phone: iuser/store/finish |
        // action/campaign/activity, notes below.
        const std::shared_ptr<ZOVView>& a = columns[0];
        const std::shared_ptr<ZOVView>& b = columns[1];
        const std::shared_ptr<ZOVView>& f = phone ? columns[0] : columns[2];
        auto [iuserCaption, iuserValue] = addPair(a, 0);
        auto [actionCaption, actionValue] = addPair(phone ? b : a, phone ? 0 : 1);
        auto [storeCaption, storeValue] = addPair(phone ? a : b, phone ? 1 : 0);
        auto [campaignCaption, campaignValue] = addPair(b, 1);
        auto [finishCaption, finishValue] = addPair(f, phone ? 2 : 0);
        auto [activityCaption, activityValue] = addPair(phone ? b : columns[2], phone ? 2 : 1);
        auto notesCaption = make(ui::View::create<ZOVLabel>(), detail);
        auto notes = make(ui::View::create<ZOVTextView>(), detail);
        if (phone) {
            add({notesCaption->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kRowSideMargin),
                 notesCaption->topAnchor().constraintEqualToAnchor(detail->topAnchor(), 4 + 3 * pair),
                 notes->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kRowSideMargin),
                 detail->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kRowSideMargin)});
        } else {
            add({notesCaption->leadingAnchor().constraintEqualToAnchor(columns[3]->leadingAnchor()),
                 notesCaption->topAnchor().constraintEqualToAnchor(detail->topAnchor(), 4),
                 notes->leadingAnchor().constraintEqualToAnchor(columns[3]->leadingAnchor()),
                 columns[3]->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor())});
        }
        add({notesCaption->heightAnchor().constraintEqualToConstant(kDetailCaptionHeight),
             detail->trailingAnchor().constraintGreaterThanOrEqualToAnchor(notesCaption->trailingAnchor()),
             notes->topAnchor().constraintEqualToAnchor(notesCaption->bottomAnchor()),
             notes->heightAnchor().constraintEqualToConstant(phone ? 2 * kDetailValueHeight + 8 : 2 * pair - 26)});
        ui::LayoutConstraint::activateConstraints(c);

        cell->m_mainView = main;
        cell->m_mainSubView = sub;
        cell->m_customerView = customerView;
        cell->m_imagesView = images;
        cell->m_detailView = detail;
        cell->m_activityStatusContainerView = status;
        cell->m_actionButton = action;
        cell->m_moreButton = more;
        cell->m_bulletImageView = bullet;
        cell->m_typeImageView = type;
        cell->m_activityImageView = way;
        cell->m_salesImageView = sales;
        cell->m_salesContainerImageView = salesFrame;
        cell->m_dateLabel = date;
        cell->m_customerLabel = customer;
        cell->m_customerActionLabel = customerAction;
        cell->m_clubDataLabel = club;
        cell->m_actionDataLabel = actionValue;
        cell->m_iuserDataLabel = iuserValue;
        cell->m_storeDataLabel = storeValue;
        cell->m_campaignDataLabel = campaignValue;
        cell->m_finishDateDataLabel = finishValue;
        cell->m_activityDataLabel = activityValue;
        cell->m_actionLabel = actionCaption;
        cell->m_iuserLabel = iuserCaption;
        cell->m_storeLabel = storeCaption;
        cell->m_notesLabel = notesCaption;
        cell->m_campaignLabel = campaignCaption;
        cell->m_finishDateLabel = finishCaption;
        cell->m_activityLabel = activityCaption;
        cell->m_notesTextView = notes;
        cell->m_imagesViewLeadingConstraint = imagesLeading;
        cell->m_activityImageViewWidthConstraint = wayWidth;
        cell->m_mainSubViewLeadingConstraint = subLeading;
        cell->m_customerViewLeadingConstraint = customerLeading;
        cell->m_mainViewTopConstraint = mainTop;
        cell->m_detailViewTopConstraint = detailTop;
        cell->m_imagesCenterConstraint = imagesCentre;
        cell->m_typeImageViewWidthConstraint = typeWidth;
        cell->m_typeImageViewGapConstraint = wayGap;
        cell->m_imageSide = side;
        cell->m_actionBesideSalesConstraint = actionBesideSales;
        cell->m_actionBesideImagesConstraint = actionBesideImages;
        cell->m_actionToMarginConstraint = actionToMargin;
        cell->m_actionFromMarginConstraint = actionFromMargin;
        cell->m_actionTopConstraint = actionTop;
        cell->m_phoneDateBottomConstraint = dateBottom;
        return {cell};
    }
};

namespace {
const bool kActivityTableViewCellNibRegistered = (ActivityTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kActivityTableViewCellRegistered = ActivityTableViewCell::staticClass();
}  // namespace

void ActivityTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ActivityTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kActivityTableViewCellNibRegistered;
}

// ---- Set-up ----

void ActivityTableViewCell::connectViews() {
    setButtonMoreInfo(moreButton());
    setViewMoreInfo(detailView());
    setMainHeightConstraint(detailViewTopConstraint());
}

void ActivityTableViewCell::awakeFromNib() {
    AgendaDetailTableViewCell::awakeFromNib();
    setMenuActionButon(actionButton());
    if (auto notes = notesTextView()) {
        notes->setEditable(false);
        notes->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
    }
    registerNotification(kCustomerEditNotification);
    registerNotification(kCustomerNewNotification);
    if (auto bullet = bulletImageView()) bullet->setAlpha(0);
    setMainViewHeight(kDefaultMainViewHeight);
}

void ActivityTableViewCell::applyLanguage() {
    AgendaDetailTableViewCell::applyLanguage();
    struct Caption {
        std::shared_ptr<ZOVLabel> label;
        const char* key;
    };
    for (const Caption& c :
         {Caption{storeLabel(), "store"}, Caption{iuserLabel(), "labelIuser"}, Caption{notesLabel(), "labelNotes"},
          Caption{campaignLabel(), "labelCampaign"}, Caption{finishDateLabel(), "labelCompletedDate"},
          Caption{actionLabel(), "labelAction"}, Caption{activityLabel(), "atActivity"}})
        if (c.label) c.label->applyTranslationKey(c.key);
    fitSalesCaption();
}

void ActivityTableViewCell::fitSalesCaption() {
    auto caption = m_salesCaption.lock();
    if (!caption || !m_salesCaptionWidthConstraint || !caption->font()) return;
    auto measure = ui::View::create<ui::Label>();
    measure->setFont(caption->font()->fontWithSize(caption->font()->pointSize() * kReadableCaptionScale));
    // The text of the caption's key in the language now selected: on a change of language the caption's own
    // text may still be the one it had.
    const auto key = caption->translationKey();
    measure->setText(key ? NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(*key) : caption->text());
    m_salesCaptionWidthConstraint->setConstant(measure->intrinsicContentSize().width);
}

void ActivityTableViewCell::applySkin() {
    AgendaDetailTableViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColor(self, kRowTextColorIndex);
    UIViewTheme::applyThemeBackgroundColorName(self, kRowBackground);
    if (auto main = mainView()) {
        UIViewTheme::applyThemeBackgroundColorName(main, m_isHeader ? kHeaderBackground : kRowBackground);
        UIViewTheme::applyThemeFontName(main, m_isHeader ? kHeaderFont : kRowFont);
    }
    UIViewTheme::applyThemeFontStyle(dateLabel(), kCaptionFontStyle, kCaptionFontSize);
    if (auto type = typeImageView()) {
        type->applyThemeTintColor(kRowTextColorIndex, kColorCategoryFont);
        for (const StateImage& i : kTypeImages)
            type->applyThemeBackgroundImageName(i.name, AppImageGroups::kCustomer, static_cast<std::int64_t>(i.state),
                                                false);
    }
    if (auto more = moreButton())
        UIButtonTheme::applyThemeForegroundImageName(more, kMoreImage, kImageGroupGlobal, kMoreTint,
                                                     kColorCategoryFont);
    if (auto sales = salesImageView())
        sales->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kSaleImage, kImageGroupGlobal, 0, kSaleTint,
                                                                            kColorCategoryBack);
    if (auto way = activityImageView())
        for (const StateImage& i : kContactWayImages)
            way->applyThemeBackgroundImageNameUsingRenderingModeTintColor(i.name, AppImageGroups::kAction,
                                                                          static_cast<std::int64_t>(i.state),
                                                                          kContactWayTintIndex, kColorCategoryBack);
    // The bullet (an image only in the summary) and the extra area's texts lie on the row's own background.
    for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{
             bulletImageView(), actionLabel(), iuserLabel(), storeLabel(), notesLabel(), campaignLabel(),
             finishDateLabel(), activityLabel(), actionDataLabel(), iuserDataLabel(), storeDataLabel(),
             campaignDataLabel(), finishDateDataLabel(), activityDataLabel(), notesTextView()})
        if (v) UIViewTheme::applyThemeBackgroundColorName(v, kClearBackground);
    for (const auto& caption :
         {actionLabel(), iuserLabel(), storeLabel(), notesLabel(), campaignLabel(), finishDateLabel(), activityLabel()})
        UIViewTheme::applyThemeFontStyle(caption, kCaptionFontStyle, kCaptionFontSize);
    if (auto l = actionDataLabel()) {
        l->setAdjustsFontSizeToFitWidth(false);
        l->setNumberOfLines(3);
    }
    // A phone's customer column lies over the sale mark (under the club): the mark and its caption show through.
    if (auto v = customerView(); v && GlobalMethods::isIphoneDevice())
        UIViewTheme::applyThemeBackgroundColorName(v, kClearBackground);
    if (auto l = clubDataLabel(); l && GlobalMethods::isIphoneDevice())
        UIViewTheme::applyThemeFontStyle(l, kFontStyleRegular, kFontSizeSmall);
    if (auto l = customerActionLabel()) {
        l->setAdjustsFontSizeToFitWidth(GlobalMethods::isIphoneDevice());
        if (GlobalMethods::isIphoneDevice()) l->setMinimumScaleFactor(kPhoneTextMinimumScale);
        // Phones show it on the second line, beside the images, in the smaller size.
        if (GlobalMethods::isIphoneDevice()) UIViewTheme::applyThemeFontStyle(l, kFontStyleRegular, kFontSizeSmall);
    }
    if (auto l = customerLabel()) {
        const bool phone = GlobalMethods::isIphoneDevice();
        // Phones give the customer's column what the badge and the buttons leave: its two lines take the smaller
        // size there, and shrink further for a long name rather than cut it.
        l->setAdjustsFontSizeToFitWidth(phone);
        if (phone) l->setMinimumScaleFactor(kPhoneTextMinimumScale);
        l->setNumberOfLines(2);
        UIViewTheme::applyThemeFontStyle(l, kCaptionFontStyle, phone ? kFontSizeSmall : kCaptionFontSize);
    }
    if (m_didApplyAgendaLayout) {
        UIViewTheme::applyThemeTextColorName(dateLabel(), kAgendaTextColor);
        if (auto type = typeImageView()) type->applyThemeTintColorName(kAgendaTextColor, kColorCategoryFont);
    }
    if (m_isHeader) {
        UIViewTheme::applyThemeTextColor(self, 0);
        setCustomSeparatorStyle(kHeaderSeparatorStyle);
        fitSalesCaption();
    }
}

// ---- Collaborators ----

const std::shared_ptr<CustomerActivityObject>& ActivityTableViewCell::customerActivityObject() {
    if (!m_customerActivityObject) {
        m_customerActivityObject = std::make_shared<CustomerActivityObject>();
        m_customerActivityObject->setZovViewController(zovViewController());
    }
    return m_customerActivityObject;
}

const std::shared_ptr<ActivityStatusView>& ActivityTableViewCell::activityStatusView() {
    if (!m_activityStatusView) {
        m_activityStatusView = ZOVView::newFromXib<ActivityStatusView>();
        if (!m_activityStatusView) return m_activityStatusView;
        m_activityStatusView->setZovViewController(zovViewController());
        std::weak_ptr<ActivityTableViewCell> weak = std::static_pointer_cast<ActivityTableViewCell>(shared_from_this());
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto self = weak.lock()) self->placeActivityStatusView();
        });
    }
    return m_activityStatusView;
}

void ActivityTableViewCell::placeActivityStatusView() {
    auto view = m_activityStatusView;
    auto into = activityStatusContainerView();
    if (!view || !into || view->superview()) return;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    into->addSubview(view);
    fill(view, into);
}

void ActivityTableViewCell::setZovViewController(const std::shared_ptr<ZOVViewController>& controller) {
    AgendaDetailTableViewCell::setZovViewController(controller);
    if (m_activityStatusView) m_activityStatusView->setZovViewController(controller);
    if (m_customerActivityObject) m_customerActivityObject->setZovViewController(controller);
}

void ActivityTableViewCell::setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    AgendaDetailTableViewCell::setCalendarItem(item);
    if (!item) return;
    if (auto agd = item->itemObject().objectAs<Agd>()) loadWithAgd(agd);
}

void ActivityTableViewCell::setMainViewHeight(double height) {
    if (height != mainViewHeight())
        if (auto top = detailViewTopConstraint()) top->setConstant(height);
    AgendaDetailTableViewCell::setMainViewHeight(height);
    // A phone's main area made taller than usual (mainViewHeightFitting) gives the action a line of its own under
    // the date and the controls, across the row, in as many lines as it takes.
    const bool ownLine = GlobalMethods::isIphoneDevice() && !m_isHeader && height > kDefaultMainViewHeight;
    if (auto l = customerActionLabel(); l && GlobalMethods::isIphoneDevice() && !m_isHeader)
        l->setNumberOfLines(ownLine ? 0 : 1);
    if (!m_actionTopConstraint) return;
    m_actionTopConstraint->setConstant(ownLine ? kDefaultMainViewHeight : kPhoneActionTop);
    if (m_actionBesideSalesConstraint) m_actionBesideSalesConstraint->setActive(!ownLine);
    if (m_actionBesideImagesConstraint) m_actionBesideImagesConstraint->setActive(!ownLine);
    if (m_actionToMarginConstraint) m_actionToMarginConstraint->setActive(ownLine);
    if (m_actionFromMarginConstraint) m_actionFromMarginConstraint->setActive(ownLine);
}

double ActivityTableViewCell::mainViewHeightFitting(double width, double height) {
    auto action = customerActionLabel();
    if (!GlobalMethods::isIphoneDevice() || m_isHeader || m_isForAgenda || !action || !action->superview() ||
        width <= 0)
        return height;
    const std::string text = action->text();
    if (text.empty() || !action->font()) return height;
    // Laid out as shown, the badge in place (a new row places it on the main queue).
    placeActivityStatusView();
    setMainViewHeight(height);
    setFrame(ui::Rect(0, 0, width, frame().height()));
    layoutIfNeeded();
    const double room = action->bounds().width();
    // The action stays beside the images where it fits on one line at the smallest size it shrinks to; else it
    // takes a line of its own across the row, in as many lines as it needs at its size, and the row grows for them.
    auto measure = ui::View::create<ui::Label>();
    measure->setFont(action->font()->fontWithSize(action->font()->pointSize() * action->minimumScaleFactor()));
    measure->setText(text);
    if (measure->intrinsicContentSize().width <= room) return height;
    measure->setFont(action->font());
    measure->setNumberOfLines(0);
    const double across = width - 2 * kRowSideMargin;
    const double lines = measure->sizeThatFits(ui::Size(across, 0)).height;
    return std::max(height, std::ceil(kDefaultMainViewHeight + lines + kPhoneActionBottomMargin));
}

void ActivityTableViewCell::setIsForAgenda(bool agenda) {
    if (agenda && !m_didApplyAgendaLayout) applyAgendaLayout();
    m_isForAgenda = agenda;
}

void ActivityTableViewCell::setIsForSummary(bool summary) {
    if (summary && !m_didApplySummaryLayout) applySummaryLayout();
    AgendaDetailTableViewCell::setIsForSummary(summary);
}

void ActivityTableViewCell::setAllowUserInteraction(bool allow) {
    AgendaDetailTableViewCell::setAllowUserInteraction(allow);
    if (m_activityStatusView) m_activityStatusView->setAllowUserInteraction(allow);
    if (!m_isForAgenda)
        if (auto button = actionButton()) button->setEnabled(allow);
}

// ---- Layouts ----

void ActivityTableViewCell::applyAgendaLayout() {
    m_didApplyAgendaLayout = true;
    const RowMetrics& m = GlobalMethods::isIphoneDevice() ? kPhoneRow : kTabletRow;
    UIViewTheme::applyThemeTextColorName(dateLabel(), kAgendaTextColor);
    if (auto date = dateLabel()) {
        date->setAdjustsFontSizeToFitWidth(true);
        date->setMinimumScaleFactor(kAgendaTimeMinimumScale);
    }
    if (auto type = typeImageView()) type->applyThemeTintColorName(kAgendaTextColor, kColorCategoryFont);
    m_imagesViewLeadingConstraint->setConstant(m.agendaImagesLeading);
    if (auto c = customerViewLeadingConstraint()) c->setConstant(m.agendaCustomerLeading);
    m_mainSubViewLeadingConstraint->setActive(false);
    removeFromRow(customerActionLabel());
}

void ActivityTableViewCell::applySummaryLayout() {
    m_didApplySummaryLayout = true;
    m_imagesViewLeadingConstraint->setConstant(kSummaryImagesLeading);
    // The images centred in the row's one line (a phone's second line is gone with the sub-area).
    if (auto images = imagesView(), main = mainView(); images && main && m_imagesCenterConstraint) {
        m_imagesCenterConstraint->setActive(false);
        m_imagesCenterConstraint = images->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor());
        m_imagesCenterConstraint->setActive(true);
    }
    if (auto c = customerViewLeadingConstraint()) c->setConstant(kSummaryCustomerLeading);
    if (auto sub = mainSubView()) {
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>(sub->subviews())) v->removeFromSuperview();
        sub->removeFromSuperview();
    }
    removeFromRow(clubDataLabel());
    removeFromRow(m_activityStatusView);
    removeFromRow(actionButton());
    if (auto bullet = bulletImageView()) {
        bullet->setAlpha(1);
        for (const StateImage& i : kBulletImages)
            bullet->applyThemeBackgroundImageName(i.name, AppImageGroups::kUser, static_cast<std::int64_t>(i.state),
                                                  false);
        if (auto parent = bullet->superview()) parent->bringSubviewToFront(bullet.get());
        bullet->applyThemeBackgroundImageContentMode(kBulletContentMode);
    }
}

void ActivityTableViewCell::loadAsHeaderForAgenda() {
    setIsForAgenda(true);
    loadAsHeader();
}

void ActivityTableViewCell::loadAsHeader() {
    AgendaDetailTableViewCell::loadAsHeader();
    m_isHeader = true;
    auto main = mainView();
    auto sub = mainSubView();
    removeFromRow(detailView());
    if (auto top = mainViewTopConstraint()) top->setConstant(0);
    removeIfInside(imagesView(), main);
    // A phone's row puts its date on the upper of two lines; the agenda's header has its captions on one line,
    // centred (the profile's keeps the action's caption under the date's).
    if (auto date = dateLabel(); m_isForAgenda && date && sub && m_phoneDateBottomConstraint) {
        m_phoneDateBottomConstraint->setActive(false);
        ui::LayoutConstraint::activateConstraints({date->centerYAnchor().constraintEqualToAnchor(sub->centerYAnchor())});
    }
    if (m_isForAgenda) {
        if (auto l = dateLabel()) l->applyTranslationKey("labelTime");
        if (auto l = customerLabel()) l->applyTranslationKey("customer");
        removeFromRow(customerActionLabel());
        m_mainSubViewLeadingConstraint->setActive(false);
        removeFromRow(clubDataLabel());
    } else {
        removeIfInside(customerView(), main);
        if (auto l = dateLabel()) l->applyTranslationKey("labelDate");
        if (auto l = customerActionLabel()) l->applyTranslationKey("labelAction");
        removeFromRow(actionLabel());
        removeFromRow(actionDataLabel());
    }
    if (auto container = activityStatusContainerView()) fill(headerCaption(container, "labelStatus"), container);
    auto salesFrame = salesContainerImageView();
    if (sub && salesFrame && salesFrame->isDescendantOfView(sub.get())) {
        salesFrame->setAlpha(0);
        if (auto sales = salesImageView()) sales->setAlpha(0);
        auto caption = headerCaption(sub, "labelSales");
        // Over the mark's column, and wider than it where the caption (in the language shown) needs more at the
        // smallest size a caption stays readable at: into the room the date's caption leaves, never over the
        // status's.
        auto centre = caption->centerXAnchor().constraintEqualToAnchor(salesFrame->centerXAnchor());
        centre->setPriority(ui::kLayoutPriorityDefaultHigh);
        // The column's width over the caption's own (its text shrinks to it), the readable least over both.
        auto width = caption->widthAnchor().constraintEqualToAnchor(salesFrame->widthAnchor());
        width->setPriority(kSalesCaptionWidthPriority);
        m_salesCaptionWidthConstraint = caption->widthAnchor().constraintGreaterThanOrEqualToConstant(0);
        ui::LayoutConstraint::activateConstraints({
            caption->topAnchor().constraintEqualToAnchor(salesFrame->topAnchor()),
            caption->bottomAnchor().constraintEqualToAnchor(salesFrame->bottomAnchor()),
            centre,
            width,
            caption->widthAnchor().constraintGreaterThanOrEqualToAnchor(salesFrame->widthAnchor()),
            m_salesCaptionWidthConstraint,
        });
        if (auto container = activityStatusContainerView())
            caption->rightAnchor().constraintLessThanOrEqualToAnchor(container->leftAnchor())->setActive(true);
        m_salesCaption = caption;
        // At once: a header whose area a page moves into its own strip hears of no skin before it is shown.
        fitSalesCaption();
    }
    if (auto button = actionButton()) button->setAlpha(0);
    auto more = moreButton();
    if (more) more->setAlpha(0);
    auto date = dateLabel();
    if (sub && more && date) {
        auto blank = headerCaption(sub, "");
        ui::LayoutConstraint::activateConstraints({
            blank->leftAnchor().constraintEqualToAnchor(more->leftAnchor()),
            blank->rightAnchor().constraintEqualToAnchor(more->rightAnchor()),
            blank->topAnchor().constraintEqualToAnchor(date->topAnchor()),
            blank->bottomAnchor().constraintEqualToAnchor(date->bottomAnchor()),
        });
    }
    if (auto way = activityImageView()) way->setAlpha(0);
    m_activityImageViewWidthConstraint->setActive(false);
    applySkin();
    unRegisterNotification(kCustomerEditNotification);
    unRegisterNotification(kCustomerNewNotification);
}

// ---- Filling ----

void ActivityTableViewCell::loadMainInfo() {
    const std::shared_ptr<CustomerActivityObject>& object = customerActivityObject();
    auto set = [](const std::shared_ptr<ZOVLabel>& label, const std::string& text) {
        if (label) label->setText(text);
    };
    if (!isForSummary()) {
        set(finishDateDataLabel(), rowDateTime(object->finishDate()));
        const std::string action = object->actionDescr().value_or("");
        set(actionDataLabel(), action);
        set(customerActionLabel(), action);
        set(iuserDataLabel(), object->iuserDescr().value_or(""));
        set(storeDataLabel(), object->storeDescr().value_or(""));
        if (auto notes = notesTextView()) notes->setText(object->notes().value_or(""));
        set(campaignDataLabel(), object->campaignDescr().value_or(""));
        if (auto sales = salesImageView()) sales->setAlpha(object->hasSale() ? 1 : 0);
        if (auto button = actionButton()) {
            button->actionPickerMutableArray().clear();
            for (const auto& entry : object->actionPickerArray()) button->actionPickerMutableArray().push_back(entry);
            const ModelDataPickerObject::Ptr appointment = object->getNewAppointmentPickerObject();
            button->setPreActionStep(!appointment || appointment->code().empty());
        }
        std::shared_ptr<ns::Object> shown = object->agdModel()
                                                ? std::static_pointer_cast<ns::Object>(object->agdModel())
                                                : std::static_pointer_cast<ns::Object>(object->atModel());
        if (auto button = actionButton()) button->setUserInfoObject(shown);
        if (const auto& badge = activityStatusView()) badge->loadWithModel(shown);
    }
    const std::int64_t status = object->currentStatus();
    if (auto bullet = bulletImageView()) {
        bullet->setCurrentState(static_cast<std::uint64_t>(status));
        bullet->setAlpha(status == kPendingStatus ? 0 : 1);
    }
    std::shared_ptr<At> at = object->atModel();
    std::shared_ptr<Activity> type = at ? Activity::cachedActivity(textOf(at->activity())) : nullptr;
    // The activity type's group and kind; -1 where the type or the value is missing.
    const std::int64_t group = type && type->type_group().isNumber() ? type->type_group().integerValue() : -1;
    const std::int64_t kind = type && type->type().isNumber() ? type->type().integerValue() : -1;
    auto typeImage = typeImageView();
    const bool appointment = group == 1 && kind >= 0;
    if (appointment) {
        if (typeImage) {
            typeImage->setCurrentState(static_cast<std::uint64_t>(kind));
            typeImage->setAlpha(1);
        }
        m_imagesViewLeadingConstraint->setActive(true);
    } else {
        if (typeImage) typeImage->setAlpha(0);
        m_imagesViewLeadingConstraint->setActive(false);
    }
    if (m_typeImageViewWidthConstraint) m_typeImageViewWidthConstraint->setConstant(appointment ? m_imageSide : 0);
    if (m_typeImageViewGapConstraint) m_typeImageViewGapConstraint->setConstant(appointment ? 4 : 0);
    const bool contactWay = group == 4 && (kind == 4 || kind == 5 || kind == 0);
    for (const auto& v :
         std::vector<std::shared_ptr<ui::View>>{activityDataLabel(), activityLabel(), activityImageView()})
        if (v) v->setAlpha(contactWay ? 1 : 0);
    if (contactWay) {
        if (auto way = activityImageView()) way->setCurrentState(static_cast<std::uint64_t>(kind));
        set(activityDataLabel(), textOf(type->descr()));
    }
    m_activityImageViewWidthConstraint->setActive(contactWay);
}

void ActivityTableViewCell::loadWithAt(const std::shared_ptr<At>& activity) {
    m_at = activity;
    m_agd.reset();
    const std::shared_ptr<CustomerActivityObject>& object = customerActivityObject();
    if (activity)
        object->loadWithModel(activity);
    else {
        object->setAgdModel(nullptr);
        object->setAtModel(nullptr);
        object->loadActionArray();
    }
    loadMainInfo();
    if (auto date = dateLabel()) date->setText(rowDateTime(object->startDate()));
    setAllowUserInteraction(object->shouldAllowsUserInteraction());
    removeFromRow(customerView());
    removeFromRow(actionLabel());
    removeFromRow(actionDataLabel());
    const double custom = activity && activity->isCustomAt().isNumber() ? activity->isCustomAt().doubleValue() : 0;
    if (auto l = finishDateLabel()) l->setAlpha(custom);
    if (auto l = finishDateDataLabel()) l->setAlpha(custom);
}

void ActivityTableViewCell::loadWithAgd(const std::shared_ptr<Agd>& agd) {
    setIsForAgenda(true);
    m_agd = agd;
    m_at.reset();
    const std::shared_ptr<CustomerActivityObject>& object = customerActivityObject();
    if (agd)
        object->loadWithModel(agd);
    else {
        object->setAgdModel(nullptr);
        object->setAtModel(nullptr);
        object->loadActionArray();
    }
    loadMainInfo();
    const ns::Value start = object->startDate();
    if (auto date = dateLabel())
        date->setText(start.isDate() ? GlobalFormatters::displayTimeFormatter()->stringFromDate(start.dateValue())
                                     : std::string());
    if (auto l = clubDataLabel()) l->setText(object->clubDescr().value_or(""));
    if (auto l = customerLabel()) {
        l->setText(object->customerDescr().value_or(""));
        // A label of several lines measures its text at its last width, and the label hugs its text: a reused
        // row would keep a longer name to the width of the short one it showed before and wrap it. The new name
        // is measured at the row's width; the column's constraints then narrow it where they must.
        if (auto row = mainView(); row && l->bounds().width() < row->bounds().width()) {
            ui::Rect frame = l->frame();
            frame.size.width = row->bounds().width();
            l->setFrame(frame);
            l->invalidateIntrinsicContentSize();
            setNeedsLayout();
        }
    }
}

void ActivityTableViewCell::reloadWithAgd(const std::shared_ptr<Agd>& agd) {
    std::weak_ptr<ActivityTableViewCell> weak = std::static_pointer_cast<ActivityTableViewCell>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, agd] {
        if (auto self = weak.lock()) self->loadWithAgd(agd);
    });
}

// ---- Answers ----

void ActivityTableViewCell::actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton&,
                                                                            const ModelDataPickerObject::Ptr& entry) {
    if (!entry) return;
    const std::shared_ptr<CustomerActivityObject>& object = customerActivityObject();
    if (entry->codeid() == kCustomerEntry) {
        const std::optional<std::string> code = object->customerCode();
        if (!code || code->empty() || *code == Customer::defCustomerCode()) return;
        if (auto main = agendaMainDelegate())
            main->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*this, *code);
        return;
    }
    object->didSelectPickerObject(entry);
}

void ActivityTableViewCell::notificationCenter(const ns::Notification& notification) {
    if (!m_isForAgenda || m_isHeader) return;
    if (notification.name != kCustomerEditNotification && notification.name != kCustomerNewNotification) return;
    const bool withInfo = notification.userInfo.isDictionary();
    std::shared_ptr<Customer> customer =
        withInfo ? notification.userInfo.objectForKey(ns::Value("Customer")).objectAs<Customer>() : nullptr;
    if (!customer) customer = notification.object.objectAs<Customer>();
    if (!withInfo && !customer) return;
    if (!m_agd) return;
    if (withInfo) {
        std::shared_ptr<Agd> edited = notification.userInfo.objectForKey(ns::Value("Agd")).objectAs<Agd>();
        if (edited && NSNumberAdditions::checkNumberIsEqualWithNumber(edited->codeid(), m_agd->codeid()) &&
            edited->pda().isString() && textOf(edited->pda()) == textOf(m_agd->pda())) {
            m_agd = edited;
            reloadWithAgd(edited);
            return;
        }
    }
    std::shared_ptr<At> at = customerActivityObject()->atModel();
    if (customer && at && customer->code().isString() && textOf(customer->code()) == textOf(at->customer()))
        reloadWithAgd(m_agd);
}

const ns::Class& ActivityTableViewCell::staticClass() {
    static const ns::Class cls("ActivityTableViewCell", &AgendaDetailTableViewCell::staticClass(), [] {
        ActivityTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<ActivityTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& ActivityTableViewCell::objectClass() const { return staticClass(); }
