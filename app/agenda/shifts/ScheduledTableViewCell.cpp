/*
 * Draws a row of the day's schedule in one of two forms: a calendar item's shifts as blocks on a
 * time line, or the time grid itself, as labels or as bare lines. Both forms use the interval
 * lengths and width ratios of applyDefaults, which keeps blocks and grid on one scale.
 * setCalendarItem clears the old blocks and adds new ones for the item's shifts;
 * loadIntervalLabels and loadIntervalLines build the grid once. Two optional lists tell the forms
 * apart: m_intervalLabels is set for a grid, m_intervalNumbers only for a grid with labels, and
 * applySkin and applyLanguage choose their work by them.
 */
#include "agenda/shifts/ScheduledTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Menu/ActionMenuButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/shifts/AttendanceShiftView.h"
#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "records/AgendaRecordSupport.h"
#include "records/AttendanceShift.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kShiftImageGroup = 1;  // the global images
constexpr std::int64_t kLabelTextColorIndex = 0;
constexpr std::int64_t kLockTintIndex = 0;
constexpr std::int64_t kBorderLayerTheme = 10;
// Values of a shift's approvalstatus. A null status is read as -1 below and so matches neither of
// them.
constexpr std::int64_t kAwaitingAcceptance = 0;
constexpr std::int64_t kLocked = 2;
constexpr std::int64_t kLabelFontStyle = 4;
constexpr std::int64_t kLabelFontSize = 1;
constexpr const char* kLineColorName = "userAgendaScheduleVerticalLineColor";
constexpr const char* kLockImageName = "lockLineIcon";
constexpr const char* kAcceptCaptionKey = "labelAccept";
constexpr const char* kAcceptImageName = "completedImageView";
constexpr const char* kAcceptTintName = "statusCompletedBackgroundColor";
// A block is at least its row's height plus this wide, so that its button and a few letters show.
constexpr double kBlockExtraWidth = 8;
// The block's button is this much lower than its row.
constexpr double kButtonInset = 8;

// Minutes since midnight of the date by the device's wall clock.
std::int64_t minutesOfDay(const ns::Value& value) {
    // A value that is not a date counts as midnight. The day and the seconds are dropped: 09:30:45
    // gives 9 * 60 + 30 = 570, whichever day it belongs to.
    if (!value.isDate()) return 0;
    const ns::DateComponents parts = ns::Calendar::current().components(value.dateValue());
    return static_cast<std::int64_t>(parts.hour.value_or(0)) * 60 + parts.minute.value_or(0);
}

std::string removingAll(std::string text, const std::string& part) {
    // An empty part is found at every position and erases nothing, so the loop below would never
    // end.
    if (part.empty()) return text;
    // The search goes on from the cut, so text before it is not looked at again: "aabb" without
    // "ab" becomes "ab", not an empty string.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

}  // namespace

// The view tree: the time line fills the cell's width, inset from its top and bottom.
struct ScheduledTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto cell = ui::View::create<ScheduledTableViewCell>(ui::Rect(0, 0, phone ? 375 : 1000, 40));
        const std::shared_ptr<ui::View> content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        auto top = main->topAnchor().constraintEqualToAnchor(content->topAnchor(), ScheduledTableViewCell::kRowInset);
        auto bottom =
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), ScheduledTableViewCell::kRowInset);
        ui::LayoutConstraint::activateConstraints({
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            top,
            bottom,
        });
        cell->m_mainView = main;
        // Kept so that applySkin can set both insets to 0 in a grid cell, whose labels and lines
        // take the full height.
        cell->m_mainViewTop = top;
        cell->m_mainViewBottom = bottom;
        cell->applyDefaults();
        return {cell};
    }
};

namespace {
// Registers the nib at load time; the factory in staticClass calls registerNib again, which then
// does nothing.
const bool kScheduledTableViewCellNibRegistered = (ScheduledTableViewCell::registerNib(), true);
}  // namespace

void ScheduledTableViewCell::registerNib() {
    // The function-local static makes the registration run once, however often and from wherever
    // it is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ScheduledTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kScheduledTableViewCellNibRegistered;
}

void ScheduledTableViewCell::applyDefaults() {
    m_mainSubInterval = GlobalMethods::isIphoneDevice() ? kPhoneSubInterval : kTabletSubInterval;
    // The day in three stretches of minutes: 00:00 to 09:00 on 10% of the width, 09:00 to 21:00 on
    // 83% and 21:00 to 24:00 on 7%. Lengths and ratios are matched by index and must add up to
    // 1440 and 1, or blocks and grid drift apart.
    m_intervals = {540, 720, 180};
    m_ratios = {0.1, 0.83, 0.07};
    // The middle stretch is 12 hours long, so the sub-interval, in hours, must divide 12: with 2
    // there are 6 parts of 1/6 each. A zero would divide by zero.
    const std::int64_t parts = 12 / m_mainSubInterval;
    m_subRatios.assign(static_cast<std::size_t>(parts), 1.0f / static_cast<float>(parts));
}

// ---- Grid ----

void ScheduledTableViewCell::loadIntervalLabels() {
    if (m_intervalLabels) return;
    loadIntervalLinesForView(nullptr, std::nullopt, true);
    UIViewTheme::applyThemeTextColor(std::static_pointer_cast<ui::View>(shared_from_this()), kLabelTextColorIndex);
}

void ScheduledTableViewCell::loadIntervalLines() {
    // Shares its guard with loadIntervalLabels: whichever of the two runs first decides whether
    // the cell is a header or a set of lines.
    if (m_intervalLabels) return;
    loadIntervalLinesForView(nullptr, std::nullopt, false);
}

void ScheduledTableViewCell::loadIntervalLinesForView(const std::shared_ptr<ui::View>& view,
                                                      const std::optional<std::vector<double>>& ratios, bool asLabels) {
    const std::shared_ptr<ui::View> main = mainView();
    const std::shared_ptr<ui::View> container = view ? view : main;
    // Returns before the lists are created, so a call made without a main view can be repeated
    // later.
    if (!container) return;
    const std::vector<double> widths = ratios ? *ratios : m_ratios;
    const bool inMain = container == main;
    if (!m_intervalLabels) m_intervalLabels.emplace();
    if (asLabels && !m_intervalNumbers) m_intervalNumbers.emplace();
    const double borderWidth = asLabels ? kLabelWidth : kLineWidth;
    std::shared_ptr<ui::View> previous;
    std::int64_t runningSum = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto zone = ui::View::create<ZOVImageView>();
        UIViewConstraints::addSubview(container, zone, ns::Value{{"top", 0}, {"bottom", 0}});
        if (previous)
            UIViewConstraints::addConstraints(previous, ns::Value{{"leading", 0}}, zone);
        else
            UIViewConstraints::addConstraints(container, ns::Value{{"leading", 0}}, zone);
        std::int64_t number = 0;
        if (asLabels) {
            zone->setUserInteractionEnabled(true);
            if (inMain) {
                // Sums the stretches up to the zone's end, which is the time its border shows: 540
                // (09:00) for the first zone and 540 + 720 = 1260 (21:00) for the second.
                runningSum += i < m_intervals.size() ? m_intervals[i] : 0;
                number = runningSum;
            } else {
                // Inside the middle stretch times count on from 09:00: with a sub-interval of 2
                // hours the first border is 540 + 2 * 60 * 1 = 660, that is 11:00.
                const std::int64_t first = m_intervals.empty() ? 0 : m_intervals.front();
                number = first + m_mainSubInterval * 60 * static_cast<std::int64_t>(i + 1);
            }
        }
        // The middle zone is divided by a nested call before its own border is added, which keeps
        // the lists in time order: 09:00, the inner times, then 21:00. The nested call gets
        // another container, so it divides no further and leaves skin and language to the outer
        // call.
        if (inMain && i == 1) loadIntervalLinesForView(zone, m_subRatios, asLabels);
        const bool last = i + 1 == widths.size();
        // The last zone has no border: in the nested call its end is marked by the outer zone's
        // border, and in the main view it is the end of the day.
        if (!last) {
            auto border = ui::View::create<ZOVLabel>();
            m_intervalLabels->push_back(border);
            UIViewConstraints::addSubview(
                zone, border,
                ns::Value{
                    {"aligntop", 0}, {"alignbottom", 0}, {"alignright", borderWidth / 2}, {"width", borderWidth}});
            if (asLabels) {
                // Pushed together with the border, so that a label and its minutes share one
                // index; the long press and applyLanguage rely on this.
                m_intervalNumbers->push_back(number);
                border->setTextAlignment(ui::TextAlignment::Center);
                border->setAdjustsFontSizeToFitWidth(true);
                border->setMinimumScaleFactor(0.7);
                UIViewTheme::applyThemeFontStyle(border, kLabelFontStyle, kLabelFontSize);
                border->setUserInteractionEnabled(true);
                auto press = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
                press->addTarget(weak_from_this(), [this](ui::GestureRecognizer& recognizer) {
                    didIntervalLabelLongPressed(recognizer);
                });
                border->addGestureRecognizer(press);
                zone->bringSubviewToFront(border.get());
            }
        } else {
            UIViewConstraints::addConstraints(container, ns::Value{{"trailing", 0}}, zone);
        }
        // The next-to-last zone gets no width of its own and takes what is left. The first and
        // last zones are tied to the container's edges, so a ratio for each zone could conflict
        // with them through rounding.
        if (i + 2 != widths.size())
            UIViewConstraints::addConstraints(container, ns::Value{{"widthratio", widths[i]}}, zone);
        previous = zone;
    }
    if (inMain) {
        applySkin();
        applyLanguage();
    }
}

double ScheduledTableViewCell::calculateConstraintConstantForInterval(std::int64_t minutes) {
    // Turns minutes since midnight into a distance from the main view's left edge by adding up the
    // stretches before that time. At a width of 1000, 10:00 (600) gives 100 for the first stretch
    // plus 830 * 60 / 720 = 69.17, cut to 169.
    if (minutes < 1) return 0;
    auto main = mainView();
    const double width = main ? main->bounds().width() : 0;
    double sum = 0;
    std::int64_t start = 0;
    for (std::size_t i = 0; i < m_intervals.size(); ++i) {
        const std::int64_t length = m_intervals[i];
        const double ratio = i < m_ratios.size() ? m_ratios[i] : 0;
        double piece = width * ratio;
        // Only the stretch the time falls into is taken in part; a time exactly on its end, such
        // as 540, takes it whole and stops the loop below.
        if (start + length > minutes && length > 0)
            piece *= static_cast<double>(minutes - start) / static_cast<double>(length);
        sum = std::trunc(sum + piece);
        if (start + length >= minutes) break;
        start += length;
    }
    return sum;
}

// ---- Row ----

void ScheduledTableViewCell::setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    // The base runs first, since addScheduledViewForCalendarItem reads the row's item back through
    // calendarItem().
    AgendaDetailTableViewCell::setCalendarItem(item);
    // Cells are filled again and again, so the previous item's constraints, blocks and shifts all
    // go before new ones come; the three lists of blocks, items and shifts are cleared together.
    ui::LayoutConstraint::deactivateConstraints(m_blockConstraints);
    m_blockConstraints.clear();
    for (const auto& block : m_blocks) block->removeFromSuperview();
    m_blocks.clear();
    m_blockItems.clear();
    m_shifts.clear();
    m_selectedDate = item ? item->selectedDate() : std::nullopt;
    if (!item) return;
    // The item holds either one shift or an array of calendar items; array members that hold no
    // shift are skipped.
    if (item->itemObject().objectAs<AttendanceShift>()) {
        addScheduledViewForCalendarItem(item);
        return;
    }
    if (!item->itemObject().isArray()) return;
    for (const ns::Value& element : item->itemObject().array()) {
        auto member = element.objectAs<CalendarTableViewItem>();
        if (member && member->itemObject().objectAs<AttendanceShift>()) addScheduledViewForCalendarItem(member);
    }
}

void ScheduledTableViewCell::setZovViewController(const std::shared_ptr<ZOVViewController>& controller) {
    AgendaDetailTableViewCell::setZovViewController(controller);
    // A controller that does not implement the delegate interface leaves no delegate, and long
    // presses on labels then do nothing.
    m_scheduledDelegate = std::dynamic_pointer_cast<ScheduledTableViewCellDelegate>(controller);
    for (const auto& block : m_blocks)
        if (auto button = block->actionButton()) button->setZovViewController(controller);
}

void ScheduledTableViewCell::addScheduledViewForCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    auto shift = item ? item->itemObject().objectAs<AttendanceShift>() : nullptr;
    auto main = mainView();
    if (!shift || !main) return;
    m_shifts.push_back(shift);
    const std::int64_t start = minutesOfDay(shift->fdategmt());
    std::int64_t end = minutesOfDay(shift->tdategmt());
    // A shift past midnight runs to the end of the row: 22:00 to 06:00 gives 1320 and 360, and the
    // end becomes kLastMinute. An end that is not a date reads as 0 and is treated alike after a
    // later start.
    if (end < start) end = kLastMinute;

    // The positions are computed from the main view's current width, so the layout must be up to
    // date first.
    layoutIfNeeded();
    double x0 = calculateConstraintConstantForInterval(start);
    double x1 = calculateConstraintConstantForInterval(end);
    const double least = mainViewHeight() + kBlockExtraWidth;
    // A short block grows to the right, and to the left only when the row ends. With a least width
    // of 40 in a cell of 1000, 169 to 180 becomes 169 to 209, while 990 to 1000 becomes 960 to
    // 1000.
    if (x1 - x0 < least) {
        x1 = std::min(bounds().width(), x1 + (least - (x1 - x0)));
        if (x1 - x0 < least) x0 = std::max(0.0, x0 - (least - (x1 - x0)));
    }

    auto block = ZOVView::newFromXib<AttendanceShiftView>();
    if (!block) return;
    block->setMainCalendarItem(calendarItem());
    if (const auto& height = block->actionButtonHeightConstraint())
        height->setConstant(std::max(0.0, mainViewHeight() - kButtonInset));
    UIViewConstraints::addSubview(main, block, ns::Value{{"top", 0}, {"bottom", 0}});
    m_blocks.push_back(block);
    // Both edges are measured from the main view's leading edge, so the block keeps these
    // distances if the width changes later; they are computed anew only when the item is set
    // again.
    auto leading = block->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), x0);
    auto trailing = block->trailingAnchor().constraintEqualToAnchor(main->leadingAnchor(), x1);
    ui::LayoutConstraint::activateConstraints({leading, trailing});
    m_blockConstraints.push_back(leading);
    m_blockConstraints.push_back(trailing);
    layoutIfNeeded();

    auto mainLabel = block->mainLabel();
    auto detailLabel = block->detailLabel();
    if (GlobalMethods::isIphoneDevice()) {
        const std::string shortTitle = item->shortTitle();
        if (mainLabel) mainLabel->setText(shortTitle);
        // The detail label shows the title without the short title: "AB Morning" with "AB" leaves
        // "Morning".
        if (detailLabel)
            detailLabel->setText(ns::trimmingWhitespaceAndNewlines(removingAll(item->title(), shortTitle)));
    } else if (mainLabel) {
        mainLabel->setText(item->title());
    }

    m_blockItems.push_back(item);
    applyItemColors(*block, *item);

    auto button = block->actionButton();
    if (!button) return;
    button->setUserInfoObject(shift);
    if (auto screen = zovViewController()) button->setZovViewController(screen);
    const std::string me = Globals::sharedSingletonInstance()->iuserCode().value_or(std::string());
    const std::int64_t status = shift->approvalstatus().isNull() ? -1 : shift->approvalstatus().integerValue();
    // Another user's shift keeps its block, but its button is made invisible. Among the user's
    // own, a locked one shows a disabled lock, one awaiting acceptance offers edit and accept, and
    // other states leave the button's list as it is.
    if (textOf(shift->iuser()) != me) {
        button->setAlpha(0);
    } else if (status == kLocked) {
        button->setEnabled(false);
        button->applyThemeImageName(kLockImageName, kShiftImageGroup, std::nullopt, ui::ControlStateDisabled, true,
                                    UIColorSkin::getColorThemeNameForIndex(kLockTintIndex), kColorCategoryFont);
    } else if (status == kAwaitingAcceptance) {
        auto accept = ActionMenuButton::createModelObjectForActionCodeId(static_cast<std::int64_t>(kActionAccept));
        accept->setTranslationKey(kAcceptCaptionKey);
        accept->setImageName(kAcceptImageName);
        accept->setImageBundlePath(kShiftImageGroup);
        accept->setImageTintColorName(kAcceptTintName);
        button->setActionPickerMutableArray(
            {ActionMenuButton::createModelObjectForActionCode(ActionMenuButton::kActionEdit), accept});
    }
}

void ScheduledTableViewCell::applyItemColors(AttendanceShiftView& block, const CalendarTableViewItem& item) {
    const auto blockView = std::static_pointer_cast<ui::View>(block.shared_from_this());
    const std::string& back = item.backColorName();
    // A name with '|' is a colour written out as an RGB string, others are looked up in the theme;
    // an empty one leaves the block's background alone.
    if (back.find('|') != std::string::npos)
        block.setBackgroundColor(UIColorSkin::colorFromRGBString(back));
    else if (!back.empty())
        UIViewTheme::applyThemeBackgroundColorName(blockView, back);
    // The item's text colour names are read as the calendar reads them (the skin's background table), so that a
    // shift waiting for acceptance, drawn on the list's own background, reads in either skin.
    if (const std::string& text = item.titleColorName(); !text.empty()) {
        const ui::ColorPtr colour = UIColorSkin::colorThemeName(text, kColorCategoryBack);
        for (const auto& label : {block.mainLabel(), block.detailLabel()})
            if (label && colour) label->setTextColor(colour);
        if (auto button = block.actionButton(); button && colour) button->setTintColor(colour);
    }
    if (const std::string& border = item.borderColorName(); !border.empty())
        UIViewTheme::applyLayerThemeWithColorThemeName(blockView, kBorderLayerTheme, border);
}

std::shared_ptr<AttendanceShift> ScheduledTableViewCell::getAttendanceShift() const {
    return m_shifts.empty() ? nullptr : m_shifts.front();
}

void ScheduledTableViewCell::selectFirstSchedule() {
    if (!m_blocks.empty()) m_blocks.front()->didViewTapped();
}

void ScheduledTableViewCell::didIntervalLabelLongPressed(ui::GestureRecognizer& recognizer) {
    // A long press reports several states; acting only on its end calls the delegate once per
    // press.
    if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
    auto delegate = scheduledDelegate();
    if (!delegate || !m_intervalLabels || !m_intervalNumbers) return;
    const auto pressed = recognizer.view();
    for (std::size_t i = 0; i < m_intervalLabels->size() && i < m_intervalNumbers->size(); ++i) {
        if ((*m_intervalLabels)[i] != pressed) continue;
        delegate->scheduledTableViewCellTimeIntervalSelected(*this, (*m_intervalNumbers)[i]);
        return;
    }
}

// ---- Skin and language ----

void ScheduledTableViewCell::applySkin() {
    AgendaDetailTableViewCell::applySkin();
    setBackgroundColor(ui::Color::clearColor());
    // A row lets the schedule's lines behind it show through.
    if (const auto& content = contentView()) content->setBackgroundColor(ui::Color::clearColor());
    if (auto main = mainView()) main->setBackgroundColor(ui::Color::clearColor());
    // The blocks take their skin first; their items' colours go over it.
    for (std::size_t i = 0; i < m_blocks.size() && i < m_blockItems.size(); ++i)
        applyItemColors(*m_blocks[i], *m_blockItems[i]);
    if (!m_intervalLabels) return;
    // Only grid cells get here, so rows with shifts keep their insets.
    for (const auto& constraint : {mainViewTopConstraint(), mainViewBottomConstraint()})
        if (constraint) constraint->setConstant(0);
    // Labels are done at this point; the line colour as their background would turn them into
    // solid bars.
    if (m_intervalNumbers) return;
    for (const auto& line : *m_intervalLabels)
        UIViewTheme::applyThemeBackgroundColorName(line, std::string(kLineColorName));
}

void ScheduledTableViewCell::applyLanguage() {
    AgendaDetailTableViewCell::applyLanguage();
    if (!m_intervalLabels || !m_intervalNumbers) return;
    const auto& formatter = GlobalFormatters::displayTimeFormatter();
    const ns::Date today = ns::Date::now();
    for (std::size_t i = 0; i < m_intervalLabels->size() && i < m_intervalNumbers->size(); ++i) {
        const std::int64_t minutes = (*m_intervalNumbers)[i];
        // The time of day by the wall clock, also on a day that skips or repeats an hour.
        const ns::Date time =
            agenda::localTimeOfDay(today, static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
        (*m_intervalLabels)[i]->setText(formatter->stringFromDate(time));
    }
}

const ns::Class& ScheduledTableViewCell::staticClass() {
    static const ns::Class cls("ScheduledTableViewCell", &AgendaDetailTableViewCell::staticClass(), [] {
        // The nib must be registered before a cell is made from it, even if this runs ahead of the
        // load-time registration.
        ScheduledTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<ScheduledTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& ScheduledTableViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kScheduledTableViewCellRegistered = ScheduledTableViewCell::staticClass();
}  // namespace
