/*
 * Builds the calendar's day cells and the item rows inside them in code, and fills, colours and
 * wires them. The view trees are registered under their nib names during static initialisation,
 * and a nib name decides which outlets a cell has, so code that touches an outlet checks it for
 * null. loadWithDate is the way in: it stores type, date and items, runs the one-time setup in
 * loadFirstTime, then writes texts, enabling, colours and rows. Items are split into temporary and
 * saved ones, and the cell's own table reads the visible ones back as rows. Colours are kept as
 * names by type and chosen by applySkinForSelected from two facts, today and selected. Taps on
 * rows and long presses go out through the cell's delegate with an index path looked up at that
 * moment.
 */
#include "agenda/calendar/CalendarCollectionViewCell.h"

#include <algorithm>
#include <map>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "ns/TimeZone.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kCalendarRowTextColorIndex = 4;
constexpr std::int64_t kCalendarCellBorderColorIndex = 8;
constexpr std::int64_t kCalendarStatusImageGroup = 93;
constexpr std::int64_t kCalendarArrowImageGroup = 1;
constexpr double kCalendarLongPressSeconds = 0.3;
// The narrow width is for a marker that is a plain colour fill, the wide one for a picture or a
// fill with a border. A row with neither gets width 0.
constexpr double kCalendarMarkerWidth = 10;
constexpr double kCalendarWideMarkerWidth = 15;

// A grid date (midnight GMT) in a pattern of the display locale, read in GMT: the same day everywhere.
std::string gridText(ns::Date date, const std::string& pattern) {
    // A formatter of its own for each call leaves the shared one's pattern and time zone
    // untouched; just its locale is borrowed. GMT matters here: midnight GMT read in a zone west
    // of it would give the day before.
    ns::DateFormatter formatter;
    formatter.setLocale(CalendarCollectionViewCell::getCalendarCellFormatter()->locale());
    formatter.setTimeZone(ns::TimeZone::gmt());
    formatter.setDateFormat(pattern);
    return formatter.stringFromDate(date);
}

// Cuts after one UTF-16 unit, converted to a byte offset because the string is UTF-8: a Greek or
// Cyrillic initial takes two bytes, and cutting after one byte would leave a broken character.
std::string firstLetter(const std::string& text) { return text.substr(0, ns::byteOffsetForUtf16Offset(text, 1)); }

// Tries three sources in order: three fixed names that stand for theme indexes, then the theme's
// own entry for the name, then the built-in substitute. A theme that defines a name therefore wins
// over fallbackColor. The result can be null when none of them knows the name.
ui::ColorPtr namedColor(const std::string& name) {
    if (name == "default") return UIColorSkin::colorTheme(0);
    if (name == "inverted") return UIColorSkin::colorTheme(4);
    if (name == "tintDefaultColor") return UIColorSkin::colorTheme(6);
    if (auto color = UIColorSkin::colorThemeName(name, kColorCategoryAll)) return color;
    return CalendarCollectionViewCell::fallbackColor(name);
}

// The text shrinks to as little as half its font size before it is cut, which the small labels of
// the year grid and the long date of the day page rely on.
std::shared_ptr<ZOVLabel> centredLabel() {
    auto label = ui::View::create<ZOVLabel>();
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    return label;
}

}  // namespace

// ---- Item rows ----

struct CalendarTableViewCellNib {
    // Builds one item row as marker, title and status mark from left to right. The owner argument
    // is not used, and the 120 point frame is just a starting size, since the constraints follow
    // the content view.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CalendarTableViewCell>(ui::Rect(0, 0, 120, CalendarTableViewCell::kRowHeight));
        const auto& content = cell->contentView();
        auto marker = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto status = ui::View::create<ZOVImageView>();
        for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{marker, title, status}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // Both widths start closed and are handed to the cell below, because setCalendarItem opens
        // them to suit each item.
        auto width = marker->widthAnchor().constraintEqualToConstant(0);
        auto statusWidth = status->widthAnchor().constraintEqualToConstant(0);
        // The title takes what the fixed parts leave. In a 120 point wide content view with a 15
        // point marker and no status mark it gets 120 - 2 - 15 - 3 - 2 - 0 - 2 = 96 points; with
        // no marker either, 111.
        ui::LayoutConstraint::activateConstraints({
            marker->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 2),
            marker->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            marker->heightAnchor().constraintEqualToConstant(10),
            width,
            title->leadingAnchor().constraintEqualToAnchor(marker->trailingAnchor(), 3),
            title->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            title->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            status->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 2),
            content->trailingAnchor().constraintEqualToAnchor(status->trailingAnchor(), 2),
            statusWidth,
            status->topAnchor().constraintEqualToAnchor(content->topAnchor(), 2),
            content->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor(), 2),
        });
        cell->m_titleImageView = marker;
        cell->m_titleLabel = title;
        cell->m_statusImageView = status;
        cell->m_titleImageViewWidthConstraint = width;
        cell->m_statusImageViewWidthConstraint = statusWidth;
        return {cell};
    }
};

// The factory goes through the nib, so a row made from its class object has its subviews and width
// constraints. The day cell's factory further down creates a bare cell instead.
const ns::Class& CalendarTableViewCell::staticClass() {
    static const ns::Class cls("CalendarTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVTableViewCell::newFromXib<CalendarTableViewCell>());
    });
    return cls;
}
const ns::Class& CalendarTableViewCell::objectClass() const { return staticClass(); }

// Reads the live constraint, so the answer is the width that setCalendarItem set last. It is 0
// before the first item, and also for a row that has no such constraint.
double CalendarTableViewCell::markerWidth() const {
    return m_titleImageViewWidthConstraint ? m_titleImageViewWidthConstraint->constant() : 0;
}

double CalendarTableViewCell::statusWidth() const {
    return m_statusImageViewWidthConstraint ? m_statusImageViewWidthConstraint->constant() : 0;
}

// The text colour set here is a default; setCalendarItem sets the colour again for each item it
// shows.
void CalendarTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clearColor());
    if (auto title = titleLabel()) {
        title->setTextColor(UIColorSkin::colorTheme(kCalendarRowTextColorIndex));
        auto font = UIFontSkin::fontWithStyle(kFontStyleRegular, 1);
        title->setFont(font);
        // A name a little too long for the day's width shrinks, down to the smallest size that still reads.
        title->setAdjustsFontSizeToFitWidth(true);
        // The scale is a ratio to the current font: a font twice the minimum size may shrink to
        // 0.5, and one at or below the minimum gets 1, which means no shrinking. The size test
        // keeps a zero point size out of the division.
        if (font && font->pointSize() > 0)
            title->setMinimumScaleFactor(std::min(1.0, kMinimumTitlePointSize / font->pointSize()));
    }
    if (auto image = titleImageView()) image->setClipsToBounds(true);
    if (auto status = statusImageView()) status->setContentMode(ui::ViewContentMode::BottomRight);
}

// The marker's width counts, so a row with a wide marker loses its title at a day width 5 points
// larger than a row with a narrow one. The title is hidden, not emptied, and comes back when the
// row grows.
void CalendarTableViewCell::layoutSubviews() {
    ZOVTableViewCell::layoutSubviews();
    // A day too narrow for any text (a week or a month on a phone) shows its items by their markers alone, not as
    // ellipses. Whether a day is that narrow does not depend on the row's mark: the room left beside the marker,
    // the gaps and a mark's place.
    const double titleWidth = bounds().width() - markerWidth() - kStatusWidth - kTitleInsets;
    if (auto title = titleLabel()) title->setHidden(titleWidth < kMinimumTitleWidth);
}

// Rows are reused, so the marker and the mark are set again from the item on each call. A null
// item just clears the text and leaves the rest as it was; the lists that a day cell keeps hold no
// null, because setCurrentDateDetailArray and addTempItem drop them.
void CalendarTableViewCell::setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    m_calendarItem = item;
    auto title = titleLabel();
    auto image = titleImageView();
    auto status = statusImageView();
    if (title) title->setText("");
    if (!item) return;
    if (title) {
        // A ready attributed title is shown as it stands. The plain short title is a translation
        // key and goes through the language lookup first.
        if (item->shortAttributedTitle()) {
            title->setAttributedText(*item->shortAttributedTitle());
        } else {
            title->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(item->shortTitle()));
        }
        title->setTextColor(item->titleColorName().empty() ? UIColorSkin::colorTheme(kCalendarRowTextColorIndex)
                                                           : namedColor(item->titleColorName()));
    }
    // Ends as 15 for a picture or a bordered fill, 10 for a fill alone and 0 for an item with
    // neither. It also stays 0 when the row has no marker view.
    double width = 0;
    if (image) {
        // Image, fill, corners and border of the previous item are removed before the branches
        // below. Without this, a picture could keep the rounded border of the fill shown in the
        // same row before it.
        image->setImage(nullptr);
        image->setBackgroundColor(nullptr);
        image->layer()->setCornerRadius(0);
        image->layer()->setBorderWidth(0);
        // A picture needs both a name and a bundle; with one of them missing the item falls
        // through to the colour fill. For a picture the back colour becomes the tint instead of
        // the background.
        if (!item->imageName().empty() && item->imageBundle()) {
            width = kCalendarWideMarkerWidth;
            auto picture = UIImageSkin::imageNamed(item->imageName(), *item->imageBundle());
            image->setImage(picture);
            if (!item->backColorName().empty()) image->setTintColor(namedColor(item->backColorName()));
        } else if (!item->backColorName().empty()) {
            const bool bordered = !item->borderColorName().empty();
            width = bordered ? kCalendarWideMarkerWidth : kCalendarMarkerWidth;
            // The layer theme goes on first, so that the radius and border set after it have the
            // last word. A radius of 5 is half the marker's 10 point height: a 10 point wide
            // marker is a circle, a 15 point wide one a pill.
            UIViewTheme::applyLayerTheme(image, 34);
            image->layer()->setCornerRadius(5);
            if (bordered) {
                image->layer()->setBorderWidth(1);
                if (auto border = namedColor(item->borderColorName())) image->layer()->setBorderColor(border);
            }
            // A value with a bar in it is parsed as colour components, anything else is looked up
            // as a colour name.
            const std::string& back = item->backColorName();
            image->setBackgroundColor(back.find('|') != std::string::npos ? UIColorSkin::colorFromRGBString(back)
                                                                          : namedColor(back));
        }
    }
    if (m_titleImageViewWidthConstraint) m_titleImageViewWidthConstraint->setConstant(width);
    if (status) {
        // A missing status counts as -1. The value kSectionImageStatus is a request to ask the
        // item itself through getStatus. After that, 1 shows the tick, 3 the cancel mark, and
        // other values clear the picture and make the view transparent.
        std::int64_t value = item->imageStatus().value_or(-1);
        if (value == CalendarTableViewItem::kSectionImageStatus) value = item->getStatus();
        const char* name = value == 1 ? "agendaCategoryTick" : (value == 3 ? "agendaCategoryCancel" : nullptr);
        status->setImage(name ? UIImageSkin::imageNamed(name, kCalendarStatusImageGroup) : nullptr);
        status->setAlpha(name ? 1 : 0);
        // A row without a mark gives its title the mark's room: a day of a tablet's month then shows the time and
        // the user of the store's appointments whole.
        if (m_statusImageViewWidthConstraint) m_statusImageViewWidthConstraint->setConstant(name ? kStatusWidth : 0);
    }
}

// ---- Day cells ----

// Which outlets each nib has.
struct CalendarCellLayout {
    // The defaults describe the week nibs: a name row, the number and a table. With year or
    // numberOnly set, build returns early and does not look at the remaining flags. A false
    // dayName does not drop the name row, it just gives it height 0.
    bool dayName{true};
    bool table{true};
    bool dot{false};
    bool cover{false};
    bool year{false};
    bool arrows{false};
    bool numberOnly{false};
};

struct CalendarCollectionViewCellNib {
    // The braces fill CalendarCellLayout by position, so a field added or moved there changes the
    // meaning of these lists. A name not listed gets the week layout.
    static CalendarCellLayout layoutFor(const std::string& nib) {
        if (nib == "CalendarMonthCollectionViewCell") return {true, true, true, true, false, false, false};
        if (nib == "CalendarYearStaticCollectionViewCell") return {false, false, false, false, true, false, false};
        if (nib == "CalendarMonthYearCollectionViewCell") return {false, false, false, false, false, false, true};
        if (nib == "CalendarDailyCollectionViewCell") return {false, true, false, false, false, true, false};
        return {};
    }

    // Makes one of three shapes: the number alone, the year page's month grid, or the common stack
    // of name row, number and item table. The number label is stored before the shapes part, since
    // they share it; the other outlets stay empty in the shapes that lack them.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::string& nib) {
        const CalendarCellLayout has = layoutFor(nib);
        using Cell = CalendarCollectionViewCell;
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 100, 100));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        UIViewConstraints::addSubview(content, main, UIViewConstraints::defaultConstraints());
        main->setClipsToBounds(true);
        cell->m_mainView = main;
        auto number = centredLabel();
        cell->m_dayLabel = number;
        if (has.numberOnly) {
            UIViewConstraints::addSubview(main, number, UIViewConstraints::defaultConstraints());
            return {cell};
        }
        if (has.year) {
            // The month's name over seven day names and six weeks of day numbers.
            UIViewConstraints::addSubview(main, number,
                                          ns::Value{{"top", 2}, {"leading", 4}, {"trailing", 4}, {"height", 22}});
            auto grid = ui::View::create<ZOVView>();
            UIViewConstraints::addSubview(main, grid,
                                          ns::Value{{"top", 26}, {"leading", 4}, {"trailing", 4}, {"bottom", 4}});
            std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
            std::vector<std::shared_ptr<ZOVLabel>> all;
            // Row 0 holds the seven day names and rows 1 to 6 the 42 day numbers. Each label takes
            // a seventh of the grid's width and height, so the grid scales with the cell.
            for (int r = 0; r < 7; ++r) {
                for (int c = 0; c < 7; ++c) {
                    auto label = centredLabel();
                    label->setTranslatesAutoresizingMaskIntoConstraints(false);
                    grid->addSubview(label);
                    constraints.push_back(
                        label->widthAnchor().constraintEqualToAnchorMultiplier(grid->widthAnchor(), 1.0 / 7));
                    constraints.push_back(
                        label->heightAnchor().constraintEqualToAnchorMultiplier(grid->heightAnchor(), 1.0 / 7));
                    // The list still lacks the new label here, so its last entry is the left
                    // neighbour and the seventh from the end is the label above. For r = 2, c = 3
                    // it holds 17 labels: entry 16 is row 2, column 2, and entry 10 is row 1,
                    // column 3.
                    constraints.push_back(
                        c == 0 ? label->leadingAnchor().constraintEqualToAnchor(grid->leadingAnchor())
                               : label->leadingAnchor().constraintEqualToAnchor(all[all.size() - 1]->trailingAnchor()));
                    constraints.push_back(
                        r == 0 ? label->topAnchor().constraintEqualToAnchor(grid->topAnchor())
                               : label->topAnchor().constraintEqualToAnchor(all[all.size() - 7]->bottomAnchor()));
                    all.push_back(label);
                    // The numbers are stored row by row, which lets loadYearWithMonthArray put
                    // date i of the page into label i. The label at r = 2, c = 3 is entry (2 - 1)
                    // * 7 + 3 = 10, the page's eleventh day.
                    if (r == 0) {
                        cell->m_dayNameLabelsArray.push_back(label);
                    } else {
                        cell->m_dayLabelsArray.push_back(label);
                    }
                }
            }
            // Activated together at the end, when the labels are in the grid: a constraint between
            // two views needs a common ancestor before it can be switched on.
            ui::LayoutConstraint::activateConstraints(constraints);
            return {cell};
        }
        auto nameRow = ui::View::create<ZOVView>();
        auto name = centredLabel();
        auto back = ui::View::create<ZOVImageView>();
        auto table = ui::View::create<ZOVTableView>();
        for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{nameRow, back, table}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        UIViewConstraints::addSubview(nameRow, name, UIViewConstraints::defaultConstraints());
        // The number sits inside the image view, so a colour given to that view in
        // applySkinForSelected shows behind the number as the mark of today or of the selection.
        back->addSubview(number);
        number->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The row exists even at height 0, because the number's box hangs from its lower edge. The
        // constraint is kept so that loadFirstTime can open or close the row later.
        auto nameHeight = nameRow->heightAnchor().constraintEqualToConstant(has.dayName ? 20 : 0);
        const double numberSide = 26;
        // In a main view 100 points high with a 20 point name row, the table starts at 20 + 2 + 26
        // + 2 = 50 and is 48 high; with the row closed it starts at 30 and is 68 high. The box is
        // 220 wide on the day page, whose text is a whole date. Trailing and bottom edges are
        // written from the parent to the child, which keeps the insets positive.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            nameRow->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            nameRow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            nameRow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            nameHeight,
            back->topAnchor().constraintEqualToAnchor(nameRow->bottomAnchor(), 2),
            back->centerXAnchor().constraintEqualToAnchor(main->centerXAnchor()),
            back->heightAnchor().constraintEqualToConstant(numberSide),
            back->widthAnchor().constraintEqualToConstant(has.arrows ? 220 : numberSide + 4),
            number->leadingAnchor().constraintEqualToAnchor(back->leadingAnchor(), 1),
            back->trailingAnchor().constraintEqualToAnchor(number->trailingAnchor(), 1),
            number->topAnchor().constraintEqualToAnchor(back->topAnchor()),
            number->bottomAnchor().constraintEqualToAnchor(back->bottomAnchor()),
            table->topAnchor().constraintEqualToAnchor(back->bottomAnchor(), 2),
            table->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 2),
            main->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor(), 2),
            main->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor(), 2),
        };
        if (has.dot) {
            auto dot = ui::View::create<ZOVImageView>();
            dot->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(dot);
            constraints.push_back(dot->widthAnchor().constraintEqualToConstant(6));
            constraints.push_back(dot->heightAnchor().constraintEqualToConstant(6));
            constraints.push_back(dot->leadingAnchor().constraintEqualToAnchor(back->trailingAnchor(), 1));
            constraints.push_back(dot->centerYAnchor().constraintEqualToAnchor(back->centerYAnchor()));
            cell->m_dataIndicatorImageView = dot;
        }
        // Added after the number and the table, so at first it lies over them. applySkin sends it
        // to the back, and loadWithDate moves it forwards or backwards for each date.
        if (has.cover) {
            auto cover = ui::View::create<ZOVImageView>();
            UIViewConstraints::addSubview(main, cover, UIViewConstraints::defaultConstraints());
            cell->m_disableBackgroundImageView = cover;
        }
        if (has.arrows) {
            // The day cell's arrows sit at the ends of the number row.
            auto left = ui::View::create<ZOVImageView>();
            auto right = ui::View::create<ZOVImageView>();
            for (const auto& arrow : {left, right}) {
                arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
                main->addSubview(arrow);
                constraints.push_back(arrow->widthAnchor().constraintEqualToConstant(20));
                constraints.push_back(arrow->heightAnchor().constraintEqualToConstant(20));
                constraints.push_back(arrow->centerYAnchor().constraintEqualToAnchor(back->centerYAnchor()));
            }
            constraints.push_back(left->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 6));
            constraints.push_back(main->trailingAnchor().constraintEqualToAnchor(right->trailingAnchor(), 6));
        }
        // Every view named in the list has been added to the main view or to one of its children
        // by now, which activation needs.
        ui::LayoutConstraint::activateConstraints(constraints);
        cell->m_dayNameLabel = name;
        cell->m_dayNameLabelContainerView = nameRow;
        cell->m_dayNameLabelHeightConstraint = nameHeight;
        cell->m_dayLabelBackgroundImageView = back;
        cell->m_dayTableView = table;
        return {cell};
    }
};

namespace {
// The value is not used for anything; its initialiser exists to run the registration before the
// first nib is asked for. Each builder captures its name by copy, because one build function
// serves all the day cell nibs and has to know which one was requested.
const bool kCalendarCellNibsRegistered = [] {
    for (const std::string& nib : CalendarCollectionViewCell::nibNames())
        ui::Nib::registerNib(
            nib, [nib](const std::shared_ptr<ns::Object>&) { return CalendarCollectionViewCellNib::build(nib); });
    ui::Nib::registerNib("CalendarTableViewCell", &CalendarTableViewCellNib::build);
    return true;
}();
}  // namespace

// The list is a function-local static because the registration above calls this during static
// initialisation, and it must be complete at that point whatever the order of the globals.
const std::vector<std::string>& CalendarCollectionViewCell::nibNames() {
    static const std::vector<std::string> names{
        "CalendarWeekAgendaCollectionViewCell", "CalendarWeekAppointmentCollectionViewCell",
        "CalendarWeekMBCollectionViewCell",     "CalendarMonthCollectionViewCell",
        "CalendarYearStaticCollectionViewCell", "CalendarDailyCollectionViewCell",
        "CalendarMonthYearCollectionViewCell"};
    (void)kCalendarCellNibsRegistered;
    return names;
}

// Expects the bare nib name. The year and daily nibs, and a month name that still carries the
// header suffix, give kSubTypeNone, so loadFirstTime strips the suffix before it asks.
std::uint64_t CalendarCollectionViewCell::subTypeForIdentifier(const std::string& identifier) {
    static const std::map<std::string, std::uint64_t> table{
        {"CalendarWeekAppointmentCollectionViewCell", kSubTypeWeekAppointment},
        {"CalendarWeekAgendaCollectionViewCell", kSubTypeWeekAgenda},
        {"CalendarWeekMBCollectionViewCell", kSubTypeWeekMB},
        {"CalendarMonthCollectionViewCell", kSubTypeMonth},
        {"CalendarMonthYearCollectionViewCell", kSubTypeMonthYear}};
    auto it = table.find(identifier);
    return it == table.end() ? kSubTypeNone : it->second;
}

// A cell made by this factory has none of the outlets that CalendarCollectionViewCellNib::build
// sets, so code on such a cell has to go through the null checks.
const ns::Class& CalendarCollectionViewCell::staticClass() {
    static const ns::Class cls("CalendarCollectionViewCell", &ZOVCollectionViewCell::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<CalendarCollectionViewCell>());
    });
    return cls;
}
const ns::Class& CalendarCollectionViewCell::objectClass() const { return staticClass(); }
CalendarCollectionViewCell::~CalendarCollectionViewCell() = default;

const std::shared_ptr<ns::DateFormatter>& CalendarCollectionViewCell::getCalendarCellFormatter() {
    return GlobalFormatters::dumyDisplayDateFormatter();
}

// Listens for the end of scrolling from the start, because a cell may be loaded with its items
// held back and then needs that signal to show them.
void CalendarCollectionViewCell::postAwakeFromNib() {
    ZOVCollectionViewCell::postAwakeFromNib();
    setEnableHighlightImageView(true);
    registerNotification(CalendarCollectionView::kDidEndDeceleratingNotification);
}

// Opens a held back table once the scrolling has come to rest. A cell that already shows its items
// is left alone, which spares it a reload. The sender is not checked.
void CalendarCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    if (notification.name == CalendarCollectionView::kDidEndDeceleratingNotification && !m_enableTableData)
        setEnableTableData(true);
}

// An empty name removes the entry, and that can switch a whole highlight off, since the
// shouldChange checks ask for a background and a text name together. applySkin writes its own
// names during the first load, so a name given for one of the same types before that is replaced;
// names given later stay.
void CalendarCollectionViewCell::addColorName(const std::string& name, std::int64_t type) {
    if (type == CalendarCollectionView::kNotFound) return;
    if (name.empty()) {
        m_colors.erase(type);
    } else {
        m_colors[type] = name;
    }
}

// The substitute is looked up in the theme directly and not through namedColor, so the search ends
// after one step and cannot loop. For the same reason "default" is a theme name within the given
// category here, not index 0. Names outside the table give null.
ui::ColorPtr CalendarCollectionViewCell::fallbackColor(const std::string& name) {
    struct Fallback {
        const char* name;
        std::int64_t category;
    };
    static const std::map<std::string, Fallback> fallbacks = {
        {"userAgendaMonthTextColor", {"default", kColorCategoryFont}},
        {"userAgendaNumberCellCurrentMonthTextColor", {"default", kColorCategoryFont}},
        {"userAgendaDayNameTextColor", {"default", kColorCategoryFont}},
        {"userAgendaUnSelectedTextColor", {"default", kColorCategoryFont}},
        {"agendaCalendarUnSelectedTextColor", {"default", kColorCategoryFont}},
        {"userAgendaNumberCellOtherMonthTextColor", {"buttonDisabledTextColor", kColorCategoryFont}},
        {"userAgendaNumberCellSelectedTextColor", {"buttonHighlightedTextColor", kColorCategoryFont}},
        {"agendaCalendarSelectedTextColor", {"buttonHighlightedTextColor", kColorCategoryFont}},
        {"userAgendaMonthTodayTextColor", {"tintDefaultColor", kColorCategoryFont}},
        {"userAgendaTodayBackgroundColor", {"tintDefaultColor", kColorCategoryBack}},
        {"userAgendaNumberCellSelectedBackgroundColor", {"tintDefaultColor", kColorCategoryBack}},
        {"agendaCalendarSelectedBackgroundColor", {"tintDefaultColor", kColorCategoryBack}},
        {"userAgendaScheduledSelectedDayBackgroundColor", {"disableBackgroundColor", kColorCategoryBack}},
        {"userAgendaMonthEnableBackgroundColor", {"default", kColorCategoryBack}},
        {"agendaCalendarUnSelectedBackgroundColor", {"default", kColorCategoryBack}},
        // The cover dims a day outside the page's month: the day stays readable under it.
        {"userAgendaMonthDisableBackgroundColor", {"disableBackgroundColor||35", kColorCategoryBack}},
        {"calendarDisableBackgroundColor", {"disableBackgroundColor", kColorCategoryBack}},
    };
    auto found = fallbacks.find(name);
    if (found == fallbacks.end()) return nullptr;
    return UIColorSkin::colorThemeName(found->second.name, found->second.category);
}

std::optional<std::string> CalendarCollectionViewCell::getColorNameForType(std::int64_t type) const {
    auto it = m_colors.find(type);
    if (it == m_colors.end()) return std::nullopt;
    return it->second;
}

// Both names have to be present: a background without its matching text colour could make the
// number unreadable, so half a pair does not count as a highlight.
bool CalendarCollectionViewCell::shouldChangeTodayDayLabelBackground() const {
    return getColorNameForType(kColorTodayBackground) && getColorNameForType(kColorTodayText);
}
bool CalendarCollectionViewCell::shouldChangeSelectedDayLabelBackground() const {
    return getColorNameForType(kColorSelectedBackground) && getColorNameForType(kColorSelectedText);
}

// Month and year are compared together, so January 2024 and January 2025 are different pages:
// "01-2024" against "01-2025".
bool CalendarCollectionViewCell::isMonthYearDate(ns::Date a, ns::Date b) {
    return gridText(a, "MM-yyyy") == gridText(b, "MM-yyyy");
}

// A type without a registered name leaves the label's colour as it is, which lets callers try an
// optional colour after a general one.
void CalendarCollectionViewCell::colourLabel(const std::shared_ptr<ZOVLabel>& label, std::int64_t type) {
    if (!label) return;
    if (auto name = getColorNameForType(type)) label->setTextColor(namedColor(*name));
}

// Runs once in a cell's life, at its first loadWithDate; later loads return at once. The order
// matters: the type must already be set, the subtype is needed by applySkin, and the flag is
// cleared last because applySkin does its calendar part only while the flag is set.
void CalendarCollectionViewCell::loadFirstTime() {
    if (!m_shouldInitialize) return;
    std::string identifier = reuseIdentifier();
    const std::string suffix = CalendarCollectionView::kMonthHeaderSuffix;
    // The first line of a month page uses the same nib under an identifier with a suffix.
    // "CalendarMonthCollectionViewCell_MONTH_HEADER" is cut back to
    // "CalendarMonthCollectionViewCell" for the subtype lookup, and the flag remembers that this
    // cell shows day names.
    if (m_calendarType == CalendarCollectionView::kCalendarTypeMonth) {
        if (auto at = identifier.find(suffix); at != std::string::npos) {
            identifier = identifier.substr(0, at);
            m_isMonthHeaderCell = true;
        }
    }
    m_calendarSubType = subTypeForIdentifier(identifier);
    applySkin();
    // The cell is both data source and delegate of its own table, so a reload of that table comes
    // back to the row methods at the end of this class.
    if (auto table = dayTableView()) {
        table->registerNib("CalendarTableViewCell", CalendarTableViewCell::kReuseIdentifier);
        auto self = std::dynamic_pointer_cast<CalendarCollectionViewCell>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
        table->setTableFooterView(ui::View::create<ui::View>());
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setBackgroundColor(ui::Color::clearColor());
    }
    // The option is read at this point only, so it has to be set before the first load to have an
    // effect.
    if (m_enableLongPressureGesture) {
        auto press = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
        press->setMinimumPressDuration(kCalendarLongPressSeconds);
        // The view holds the recogniser and the recogniser holds the action. A strong reference to
        // the cell in the action would close that ring and keep the cell alive for good.
        std::weak_ptr<ns::Object> weak = shared_from_this();
        press->addAction([weak](ui::GestureRecognizer& r) {
            auto self = std::dynamic_pointer_cast<CalendarCollectionViewCell>(weak.lock());
            if (!self) return;
            // A long press begins once, after 0.3 seconds, and then reports movement and its end.
            // Only the beginning is passed on, so the delegate hears of one press once; the other
            // states just take the highlight away.
            if (r.state() != ui::GestureRecognizerState::Began) {
                self->setHighlighted(false);
                return;
            }
            self->setHighlighted(true);
            // Looked up when the press happens, not stored at load, since a reused cell can stand
            // at another index path by then.
            auto ip = self->ownIndexPath();
            if (auto d = self->m_delegate.lock(); d && ip)
                d->calendarCollectionViewCellDidLongPressureTapped(*self, *ip);
        });
        addGestureRecognizer(press);
    }
    // A month cell below the first line shows no day name: its row is closed and hidden, so the
    // number and the items move up. In the other cells a positive m_dayNameLabelHeight replaces
    // the nib's height, while 0 keeps it.
    const bool monthBody = m_calendarType == CalendarCollectionView::kCalendarTypeMonth && !m_isMonthHeaderCell;
    if (!monthBody && m_dayNameLabelHeight > 0 && m_dayNameLabelHeightConstraint &&
        m_dayNameLabelHeightConstraint->constant() != m_dayNameLabelHeight)
        m_dayNameLabelHeightConstraint->setConstant(m_dayNameLabelHeight);
    if (monthBody && m_dayNameLabelHeightConstraint) m_dayNameLabelHeightConstraint->setConstant(0);
    if (monthBody)
        if (auto row = dayNameLabelContainerView()) row->setHidden(true);
    // From here on applySkinForSelected works and applySkin stops after its base part.
    m_shouldInitialize = false;
}

// The calendar's own styling runs only while the first load is pending and a type is set;
// otherwise just the base class is styled. It does two kinds of work: colours that stay are set on
// the views directly, and colours that depend on today or the selection are registered by type for
// applySkinForSelected.
void CalendarCollectionViewCell::applySkin() {
    if (!m_shouldInitialize || m_calendarType == 0) {
        ZOVCollectionViewCell::applySkin();
        return;
    }
    ZOVCollectionViewCell::applySkin();
    auto main = m_mainView.lock();
    if (main && m_calendarSubType != kSubTypeMonthYear) {
        main->layer()->setBorderWidth(0.5);
        if (auto border = UIColorSkin::colorTheme(kCalendarCellBorderColorIndex)) main->layer()->setBorderColor(border);
    }
    auto name = dayNameLabel();
    auto number = dayLabel();
    auto back = dayLabelBackgroundImageView();
    // Half of the 26 point height of the number's box, which gives it round ends. The week MB
    // subtype sets a smaller radius further down.
    if (back) back->layer()->setCornerRadius(13);
    // The number and the day's name sit on the backgrounds of today and the selection: the default theme's fill of
    // the labels would hide them.
    if (number) number->setBackgroundColor(ui::Color::clearColor());
    if (name) name->setBackgroundColor(ui::Color::clearColor());
    // Does nothing for a nib without a day name. A null colour sets the font alone and leaves the
    // colour to be decided later.
    auto setName = [&](std::int64_t style, std::int64_t size, const char* color) {
        if (!name) return;
        name->setFont(UIFontSkin::fontWithStyle(style, size));
        if (color) name->setTextColor(namedColor(color));
    };
    // The subtype is looked at first. The month subtypes and cells without a subtype go to the
    // default branch, where the page type decides. Which types a branch registers also decides
    // which highlights its cells show, since a type without a name is skipped when painting.
    switch (m_calendarSubType) {
        case kSubTypeWeekAppointment:
            setName(4, 2, "userAgendaUnSelectedTextColor");
            for (auto [t, n] : std::initializer_list<std::pair<std::int64_t, const char*>>{
                     {1, "inverted"}, {2, "default"}, {6, "default"}, {7, "tintDefaultColor"}})
                addColorName(n, t);
            break;
        case kSubTypeWeekAgenda:
            // No colour is passed because in this subtype the day name follows the number's
            // colour, which applySkinForSelected sets for both.
            setName(2, 2, nullptr);
            if (number) number->setFont(UIFontSkin::fontWithStyle(2, 4));
            for (auto [t, n] : std::initializer_list<std::pair<std::int64_t, const char*>>{
                     {1, "agendaCalendarUnSelectedTextColor"},
                     {2, "agendaCalendarSelectedTextColor"},
                     {6, "agendaCalendarUnSelectedBackgroundColor"},
                     {7, "agendaCalendarSelectedBackgroundColor"},
                     {8, "userAgendaTodayBackgroundColor"},
                     {3, "agendaCalendarSelectedTextColor"},
                     {9, "agendaCalendarUnSelectedTextColor"},
                     {4, "agendaCalendarSelectedTextColor"}})
                addColorName(n, t);
            break;
        case kSubTypeWeekMB:
            setName(4, 1, "userAgendaDayNameTextColor");
            if (number) number->setFont(UIFontSkin::fontWithStyle(2, 2));
            for (auto [t, n] : std::initializer_list<std::pair<std::int64_t, const char*>>{
                     {1, "userAgendaNumberCellCurrentMonthTextColor"},
                     {3, "userAgendaMonthTodayTextColor"},
                     {2, "userAgendaNumberCellSelectedTextColor"},
                     {4, "userAgendaNumberCellSelectedTextColor"},
                     {5, "userAgendaNumberCellOtherMonthTextColor"},
                     {6, "default"},
                     {8, "default"},
                     {7, "userAgendaNumberCellSelectedBackgroundColor"},
                     {9, "userAgendaNumberCellSelectedBackgroundColor"}})
                addColorName(n, t);
            if (back) back->layer()->setCornerRadius(5);
            if (auto dot = dataIndicatorImageView())
                dot->setBackgroundColor(namedColor("userAgendaNumberCellSelectedBackgroundColor"));
            break;
        default:
            if (m_calendarType == CalendarCollectionView::kCalendarTypeMonth) {
                setName(4, 3, "userAgendaUnSelectedTextColor");
                if (number) number->setTextColor(namedColor("userAgendaMonthTextColor"));
                for (auto [t, n] : std::initializer_list<std::pair<std::int64_t, const char*>>{
                         {1, "userAgendaMonthTextColor"},
                         {6, "default"},
                         {8, "userAgendaTodayBackgroundColor"},
                         {3, "agendaCalendarSelectedTextColor"}})
                    addColorName(n, t);
                // The cover starts out invisible and behind everything; loadWithDate raises it for
                // days outside the month.
                if (auto cover = disableBackgroundImageView()) {
                    cover->setBackgroundColor(namedColor("userAgendaMonthDisableBackgroundColor"));
                    cover->setAlpha(0);
                    if (main) main->sendSubviewToBack(cover.get());
                }
                if (main) main->setBackgroundColor(namedColor("userAgendaMonthEnableBackgroundColor"));
                if (auto dot = dataIndicatorImageView()) {
                    dot->setBackgroundColor(namedColor("userAgendaNumberCellSelectedBackgroundColor"));
                    // Half of the dot's 6 point side, so that it is round.
                    dot->layer()->setCornerRadius(3);
                }
            } else if (m_calendarType == CalendarCollectionView::kCalendarTypeYear) {
                for (const auto& label : m_dayNameLabelsArray) {
                    label->setTextColor(namedColor("userAgendaUnSelectedTextColor"));
                    label->setFont(UIFontSkin::fontWithStyle(4, 1));
                }
                // These are starting colours. loadYearWithMonthArray colours each number again for
                // its date, while the day names above keep what they get here.
                for (const auto& label : m_dayLabelsArray) {
                    label->setTextColor(namedColor("userAgendaMonthTextColor"));
                    label->setFont(UIFontSkin::fontWithStyle(2, 1));
                }
                if (number) {
                    number->setTextColor(namedColor("userAgendaMonthTextColor"));
                    number->setFont(UIFontSkin::fontWithStyle(5, 2));
                }
                if (main) main->setBackgroundColor(namedColor("userAgendaMonthEnableBackgroundColor"));
            } else if (m_calendarType == CalendarCollectionView::kCalendarTypeDay) {
                if (number) number->setTextColor(namedColor("userAgendaUnSelectedTextColor"));
            }
            break;
    }
    // Placed after the switch so that this font and colour replace what the page type's branch has
    // just set on the same label.
    if (m_calendarSubType == kSubTypeMonthYear && number) {
        number->setFont(UIFontSkin::fontWithStyle(2, 1));
        number->setTextColor(namedColor("userAgendaMonthTextColor"));
    }
}

// Called for each date a cell is to show, so it has to undo what the previous date left. The page
// has two uses: on a month page its first date tells which month is on show, on a year page it is
// the whole grid of one month. The type is stored before loadFirstTime, which depends on it.
void CalendarCollectionViewCell::loadWithDate(std::optional<ns::Date> date, const std::vector<ns::Date>& page,
                                              std::uint64_t type, const std::optional<Items>& items) {
    m_calendarType = type;
    m_currentDate = date;
    setCurrentDateDetailArray(items);
    loadFirstTime();
    auto name = dayNameLabel();
    auto number = dayLabel();
    if (name) name->setText("");
    if (number) number->setText("");
    // With the table switched off, a touch on it reaches the cell and selects the day.
    // tableViewHeightForRowAtIndexPath switches it on again when the rows need scrolling.
    if (auto table = dayTableView()) table->setUserInteractionEnabled(false);
    if (date) {
        // For 1 January 2024 in English the day page reads "Monday,  1 January 2024" and the other
        // pages "01". A year page replaces the number with the month's name further down.
        if (number)
            number->setText(type == CalendarCollectionView::kCalendarTypeDay
                                ? gridText(*date, "EEEE") + ",  " + gridText(*date, "d MMMM yyyy")
                                : gridText(*date, "dd"));
        const bool showName = type == CalendarCollectionView::kCalendarTypeMonth ? m_isMonthHeaderCell : true;
        if (name && showName) {
            // The short name of a Monday in English comes out as "Mon" in the week MB subtype, "M"
            // in the appointment week and "MON" elsewhere. The cut goes through a byte offset so
            // that a letter of several bytes stays whole.
            std::string text = gridText(*date, "E");
            if (m_calendarSubType != kSubTypeWeekMB) text = ns::uppercased(text);
            if (m_calendarSubType == kSubTypeWeekAppointment)
                text = text.substr(0, ns::byteOffsetForUtf16Offset(text, 1));
            name->setText(text);
        }
    }
    if (type == CalendarCollectionView::kCalendarTypeYear) loadYearWithMonthArray(page);
    bool enabled = true;
    if (type == CalendarCollectionView::kCalendarTypeMonth) {
        auto main = m_mainView.lock();
        auto cover = disableBackgroundImageView();
        // The date in front must lie in the month on show, which the first day of a six week grid
        // often does not. With 1 May 2024 in front, 30 April is outside and 31 May inside. An
        // empty page or a missing date counts as inside.
        const bool inMonth = page.empty() || !date || isMonthYearDate(*date, page.front());
        enabled = inMonth;
        if (inMonth) {
            if (cover && main) {
                main->sendSubviewToBack(cover.get());
                cover->setAlpha(0);
            }
        } else {
            // The cover goes over the number and the items. The number takes the plain text colour
            // first and then, where one is registered, the colour for other months, which wins.
            // This is done here because applySkinForSelected is skipped below for a disabled cell.
            if (cover && main) {
                main->bringSubviewToFront(cover.get());
                cover->setAlpha(1);
                colourLabel(number, kColorText);
            }
            colourLabel(number, kColorOtherMonthText);
        }
        setUserInteractionEnabled(enabled);
    } else {
        setUserInteractionEnabled(true);
    }
    // Plain equality is enough because grid dates and getTodayDate are both midnight GMT. The flag
    // must be set before applySkinForSelected reads it, and it is renewed only by the next load.
    m_isToday = date && *date == CalendarCollectionView::getTodayDate();
    if (isUserInteractionEnabled()) applySkinForSelected(isSelected());
    // Comes after the items are stored, since it reloads the table and decides on the dot. With
    // m_loadTableData false the rows stay away until the end of scrolling is announced.
    setEnableTableData(m_loadTableData);
    if (auto dot = dataIndicatorImageView())
        dot->setBackgroundColor(namedColor(enabled ? "userAgendaNumberCellSelectedBackgroundColor"
                                                   : "userAgendaNumberCellOtherMonthTextColor"));
}

// Fills the month's name, the day names and the numbers from one page of dates. An empty page
// clears the texts and leaves m_currentDate alone.
void CalendarCollectionViewCell::loadYearWithMonthArray(const std::vector<ns::Date>& dates) {
    if (dates.empty()) {
        for (const auto& l : m_dayNameLabelsArray) l->setText("");
        for (const auto& l : m_dayLabelsArray) l->setText("");
        return;
    }
    const ns::Date today = CalendarCollectionView::getTodayDate();
    // The middle of the page stands for the month, because the first and last dates may belong to
    // its neighbours. With 42 dates this is index 20; with at most six days of the month before in
    // front, that is day 15 to 21.
    m_currentDate = dates[(dates.size() - 1) / 2];
    // "LLLL" is the standalone form of the month's name. In languages that inflect it, the form
    // used inside a date would look wrong as a title.
    if (auto number = dayLabel()) number->setText(gridText(*m_currentDate, "LLLL"));
    for (std::size_t i = 0; i < dates.size(); ++i) {
        // The names are read from the first seven dates themselves, so the heading follows the
        // weekday the grid starts with.
        if (i <= 6 && i < m_dayNameLabelsArray.size())
            m_dayNameLabelsArray[i]->setText(firstLetter(gridText(dates[i], "E")));
        if (i >= m_dayLabelsArray.size()) continue;
        const auto& label = m_dayLabelsArray[i];
        label->setText(gridText(dates[i], "d"));
        // Each of the three cases sets both text and background, so a label that showed today or
        // another month before keeps nothing of it when the cell is reused.
        if (!isMonthYearDate(dates[i], *m_currentDate)) {
            label->setBackgroundColor(namedColor("userAgendaMonthDisableBackgroundColor"));
            label->setTextColor(namedColor("userAgendaMonthTodayTextColor"));
        } else if (dates[i] == today) {
            // On today's background the text takes the colour that the month and week pages use there: the
            // month's today text colour is made for the plain background and does not read on it.
            label->setTextColor(namedColor("agendaCalendarSelectedTextColor"));
            label->setBackgroundColor(namedColor("userAgendaTodayBackgroundColor"));
        } else {
            label->setTextColor(namedColor("userAgendaMonthTextColor"));
            label->setBackgroundColor(ui::Color::clearColor());
        }
    }
}

// Works out a background type and a text type first and paints afterwards. It waits for the first
// load, because a collection may set the selection before any colour names are registered. If
// neither pair is complete and the today text is not in use either, both stay empty and the number
// keeps its colours.
void CalendarCollectionViewCell::applySkinForSelected(bool selected) {
    if (m_shouldInitialize) return;
    std::optional<std::int64_t> b;
    std::optional<std::int64_t> t;
    if (shouldChangeTodayDayLabelBackground()) {
        b = m_isToday ? kColorTodayBackground : kColorBackground;
        t = m_isToday ? kColorTodayText : kColorText;
    }
    // For calendars that mark today by the text colour alone, without a background. It is skipped
    // when the full pair above has already chosen a text.
    if (!t && shouldChangeTodayDayLabelTextColor()) t = m_isToday ? kColorTodayText : kColorText;
    if (shouldChangeSelectedDayLabelBackground()) {
        if (selected) {
            // Today's selected variant is used only if this calendar marks today at all; otherwise
            // a selected today looks like any other selected day. The text type lies 5 below its
            // background type, so the numbering of these constants must keep that distance.
            const std::int64_t k = (m_isToday && (b || t)) ? kColorSelectedTodayBackground : kColorSelectedBackground;
            b = k;
            t = k - 5;
        } else {
            // A day that is not selected falls back to the plain types unless today's are chosen
            // already. Painting them is what removes the look of an earlier selection.
            if (!b) b = kColorBackground;
            if (!t) t = kColorText;
        }
    }
    if (b)
        if (auto name = getColorNameForType(*b)) {
            if (auto back = dayLabelBackgroundImageView()) back->setBackgroundColor(namedColor(*name));
            // A week day's name takes the number's colour, so it sits on the number's background too.
            if (m_calendarSubType == kSubTypeWeekAgenda)
                if (auto row = dayNameLabelContainerView()) row->setBackgroundColor(namedColor(*name));
        }
    if (t) {
        colourLabel(dayLabel(), *t);
        if (m_calendarSubType == kSubTypeWeekAgenda) colourLabel(dayNameLabel(), *t);
    }
    // With multiple selection the whole cell is tinted, not just the number's box. Both states set
    // a colour, so deselecting restores the normal background.
    if (m_allowsMultipleSelection)
        if (auto main = m_mainView.lock())
            main->setBackgroundColor(namedColor(selected ? "userAgendaScheduledSelectedDayBackgroundColor"
                                                         : "userAgendaMonthEnableBackgroundColor"));
}

// Repaints at each change, whether it comes from a touch or from the collection itself. The first
// load may not have happened yet, and then just the state is kept and loadWithDate paints it.
void CalendarCollectionViewCell::setSelected(bool selected) {
    ZOVCollectionViewCell::setSelected(selected);
    applySkinForSelected(selected);
}

// ---- Items ----

void CalendarCollectionViewCell::setCurrentDateDetailArray(const std::optional<Items>& items) {
    // Replaces both lists: from A, a temporary T, a null and B it keeps T apart and stores A and B
    // in their order. No list at all stays different from an empty one. The table is not reloaded
    // here, so the caller has to do that.
    m_tempItems.clear();
    m_currentDateDetailArray = items;
    if (!items) return;
    Items saved;
    for (const auto& item : *items) {
        if (!item) continue;
        if (item->isTemp()) {
            m_tempItems.push_back(item);
        } else {
            saved.push_back(item);
        }
    }
    m_currentDateDetailArray = saved;
}

// Temporary items come first and so stand at the top of the day. The list is put together anew on
// each call.
CalendarCollectionViewCell::Items CalendarCollectionViewCell::getDateDetailArrayAll() const {
    Items all = m_tempItems;
    if (m_currentDateDetailArray)
        all.insert(all.end(), m_currentDateDetailArray->begin(), m_currentDateDetailArray->end());
    return all;
}

// The row count, the row contents and the dot all use this list, so a row number is an index into
// it and not into the saved items. After an item is hidden or shown, the table needs a reload to
// agree with it.
CalendarCollectionViewCell::Items CalendarCollectionViewCell::getDateDetailArray() const {
    Items visible;
    for (const auto& item : getDateDetailArrayAll())
        if (!item->isHidden()) visible.push_back(item);
    return visible;
}

// For new items on a date that is already loaded: the lists are replaced, temporary items
// included, and the rows rebuilt without touching texts or colours.
void CalendarCollectionViewCell::applyDetailArray(const Items& items) {
    setCurrentDateDetailArray(items);
    if (auto table = dayTableView()) table->reloadData();
}

// The new item replaces the temporary ones there were, so after this call the day holds exactly
// one. Saved items are not touched, and null changes nothing.
void CalendarCollectionViewCell::addTempItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    if (!item) return;
    m_tempItems = {item};
    if (auto table = dayTableView()) table->reloadData();
}

void CalendarCollectionViewCell::removeTempItems() {
    m_tempItems.clear();
    if (auto table = dayTableView()) table->reloadData();
}

// Holding back hides the rows but keeps the items, so switching on later needs no new data. The
// dot shows only if the table is on and at least one item is visible; a day with nothing but
// hidden items has none.
void CalendarCollectionViewCell::setEnableTableData(bool enable) {
    m_enableTableData = enable;
    if (auto table = dayTableView()) table->reloadData();
    if (auto dot = dataIndicatorImageView()) dot->setAlpha(enable && !getDateDetailArray().empty() ? 1 : 0);
}

// Reports no rows while the items are held back, which is how setEnableTableData(false) empties
// the table.
std::int64_t CalendarCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return m_enableTableData ? static_cast<std::int64_t>(getDateDetailArray().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CalendarCollectionViewCell::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                              ns::IndexPath ip) {
    auto row = std::dynamic_pointer_cast<CalendarTableViewCell>(
        table.dequeueReusableCell(CalendarTableViewCell::kReuseIdentifier, ip));
    const Items items = getDateDetailArray();
    // The list may have become shorter since the table asked for its row count, so the index is
    // checked. A row past the end is returned without a new item.
    if (row && ip.row >= 0 && static_cast<std::size_t>(ip.row) < items.size())
        row->setCalendarItem(items[static_cast<std::size_t>(ip.row)]);
    return row;
}

ui::Float CalendarCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath ip) {
    // Uses the question for the first row to decide whether the table takes touches: on if the
    // saved items need more height than it has, off otherwise so that taps reach the cell. Three
    // saved items in a table two and a half rows high make it scrollable. A day without rows is
    // not asked and keeps the off state from loadWithDate.
    if (ip.row == 0) {
        const std::size_t saved = m_currentDateDetailArray ? m_currentDateDetailArray->size() : 0;
        table.setUserInteractionEnabled(table.bounds().height() < CalendarTableViewCell::kRowHeight * saved);
    }
    return CalendarTableViewCell::kRowHeight;
}

// A row is not a target of its own: tapping it counts as tapping its day. This is needed because a
// table that takes touches keeps them from the cell.
void CalendarCollectionViewCell::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    didDayTableViewTapped();
}

// Climbs to the nearest collection view around the cell and asks it. Without one there is no index
// path, and callers then do nothing.
std::optional<ns::IndexPath> CalendarCollectionViewCell::ownIndexPath() {
    for (auto view = superview(); view; view = view->superview())
        if (auto collection = std::dynamic_pointer_cast<ui::CollectionView>(view))
            return collection->indexPathForCell(this);
    return std::nullopt;
}

// Repeats for a tap on the table what the collection does for a tap on the cell: ask, change,
// tell. The steps are spelled out because selecting by code does not call a collection's own
// delegate. Without an index path, a delegate or a collection the tap is dropped.
void CalendarCollectionViewCell::didDayTableViewTapped() {
    auto ip = ownIndexPath();
    auto d = m_delegate.lock();
    if (!ip || !d) return;
    std::shared_ptr<ui::CollectionView> collection;
    for (auto view = superview(); view && !collection; view = view->superview())
        collection = std::dynamic_pointer_cast<ui::CollectionView>(view);
    if (!collection) return;
    // With multiple selection a second tap takes the day out again. With single selection a tap on
    // the selected day goes on below and selects it once more, so the delegate is asked and told
    // again.
    if (collection->allowsMultipleSelection() && isSelected()) {
        if (!d->calendarCollectionViewCellShouldDeSelect(*this, *ip)) return;
        collection->deselectItemAtIndexPath(*ip, false);
        d->calendarCollectionViewCellDidDeSelected(*this, *ip);
        return;
    }
    // A refusal ends here, before the collection has changed, so there is nothing to undo.
    if (!d->calendarCollectionViewCellShouldSelect(*this, *ip)) return;
    collection->selectItemAtIndexPath(*ip, false, ui::CollectionViewScrollPosition::None);
    d->calendarCollectionViewCellDidSelected(*this, *ip);
}
