/*
 * Shows one hour of a calendar as a table row, its appointments stacked in a nested table, and
 * lets the user drag an appointment to another hour. One cell class plays both hour row and box;
 * two code-built nibs fill different outlets, and methods tell the roles apart by which outlets
 * are null. On an hour row, setAppointmentItem unpacks the item, setDetailArray reloads the nested
 * table, and the row, as data source, fills the boxes and becomes their master. A long press on
 * the current box runs dragBegan, dragMoved and dragEnded over the outer table, and a drop ends as
 * a tap on the target hour.
 */
#include "agenda/appointments/CustomerActiveAppointmentsTableViewCell.h"

#include <algorithm>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/DateFormatter.h"
#include "ns/Format.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/RecordValues.h"
#include "ui/ImageRenderer.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/Screen.h"
#include "ui/TextAttributes.h"

using Cell = CustomerActiveAppointmentsTableViewCell;

namespace appointmentrow {
// The clock on the hour row's time button.
constexpr const char* kTimeButtonImage = "timeImageView";
constexpr std::int64_t kImageGroupGlobalImages = 1;
constexpr std::int64_t kHourFontStyle = 2;
// Style of the hour text while a dragged box hovers over the row; kHourFontStyle is put back
// afterwards.
constexpr std::int64_t kHourTargetFontStyle = 4;
constexpr std::int64_t kHourFontSize = 3;
constexpr std::int64_t kTimesFontStyle = 4;
constexpr std::int64_t kTimesFontSize = 2;
constexpr std::int64_t kSeparatorColorIndex = 7;
constexpr std::int64_t kButtonHighlightedColorIndex = 13;
constexpr double kStatusBarWidth = 6;
constexpr double kShadowStripHeight = 4;
// Used for the height as well, so the button is a square of 44.
constexpr double kRightButtonWidth = 44;
constexpr double kSnapshotScale = 1.05;
constexpr double kSnapshotAlpha = 0.38;
constexpr float kSnapshotShadowOpacity = 0.4f;

// One drag at a time, shared by every row: a row that scrolls away and is reused does not end it.
struct DragState {
    // Weak, because the drag state is static and would otherwise keep a closed table alive.
    std::weak_ptr<ui::TableView> table;
    // A non-null snapshot is the sign that a drag is running; both isDragging functions test
    // nothing else.
    std::shared_ptr<ui::ImageView> snapshot;
    // The outer-table row last seen under the finger, kept so that dragMoved acts only when the
    // finger reaches another row.
    std::optional<ns::IndexPath> lastPath;
    // The hour row that receives the drop. It is held strongly so that it outlives scrolling until
    // the closing animation has used it.
    std::shared_ptr<Cell> target;
};
// The single instance is created on first use. It has no lock, so it must be touched from the UI
// thread only.
DragState& dragState() {
    static DragState state;
    return state;
}

// Gives an empty string for a value that is not a date, so an appointment without a finish still
// shows its start, followed by the dash and a blank.
std::string displayTime(const ns::Value& date) {
    if (!date.isDate()) return "";
    return GlobalFormatters::displayTimeFormatter()->stringFromDate(date.dateValue());
}

// Without a font the dictionary stays empty rather than holding a null font.
ns::Value fontAttributes(const ui::FontPtr& font) {
    ns::Value attributes{ns::Dictionary()};
    if (font) attributes.set(ui::kFontAttributeName, ns::Value(font));
    return attributes;
}

bool isDragging() { return dragState().snapshot != nullptr; }

// Compares object identity, not codes: another Agd object describing the same appointment does not
// match. A null appointment is never found.
bool holds(const ns::Array& list, const std::shared_ptr<Agd>& agd) {
    if (!agd) return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const ns::Value& value) { return value.objectAs<Agd>() == agd; });
}

// Copies the list minus the given appointment and leaves the original as it was. The appointment
// must not be null: entries that are not an Agd also read as null and would be dropped with it.
// Callers ensure this by asking holds first.
ns::Array without(const ns::Array& list, const std::shared_ptr<Agd>& agd) {
    ns::Array kept;
    for (const auto& value : list)
        if (value.objectAs<Agd>() != agd) kept.push_back(value);
    return kept;
}
}  // namespace appointmentrow
namespace apr = appointmentrow;

// The hour row: the hour area on the left, the nested table of boxes beside it, a hairline under the row. When the
// hour is empty the hour area takes the whole row (its trailing edge tied to the main view), so a tap anywhere on
// it chooses the hour.
// The box: the status bar on the left, the two lines of text, the right button (phones) and the shadow strips at
// its top and bottom.
struct CustomerActiveAppointmentsTableViewCellNib {
    // Fills the parent with the view. The view is added before its constraints are made, since
    // both ends need a common ancestor by the time the caller activates them. The constraints are
    // only collected here, not switched on.
    static void pin(const ui::ViewPtr& view, const ui::ViewPtr& in, std::vector<std::shared_ptr<ui::LayoutConstraint>>& c) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        in->addSubview(view);
        c.push_back(view->leadingAnchor().constraintEqualToAnchor(in->leadingAnchor()));
        c.push_back(view->trailingAnchor().constraintEqualToAnchor(in->trailingAnchor()));
        c.push_back(view->topAnchor().constraintEqualToAnchor(in->topAnchor()));
        c.push_back(view->bottomAnchor().constraintEqualToAnchor(in->bottomAnchor()));
    }
    // Adds the view without placing it; the caller must supply the constraints, because the
    // autoresizing mask no longer gives it a position.
    static void add(const ui::ViewPtr& view, const ui::ViewPtr& in) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        in->addSubview(view);
    }

    // Builds the hour row and fills only the hour outlets. The box outlets, mainDetailView among
    // them, stay null, which is how later code recognises this role.
    static std::vector<std::shared_ptr<ns::Object>> buildHour(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 400, Cell::kBoxHeight + Cell::kRowPadding));
        const ui::ViewPtr content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto hour = ui::View::create<ZOVView>();
        auto hourLabel = ui::View::create<ZOVLabel>();
        auto table = ui::View::create<ZOVTableView>();
        auto separator = ui::View::create<ZOVImageView>();
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        pin(main, content, c);
        add(hour, main);
        add(hourLabel, hour);
        add(table, main);
        add(separator, main);
        // Priority 999 lets this fixed width give way when the required trailing constraint below
        // is active. At full priority the two would contradict each other for an empty hour.
        auto hourWidth = hour->widthAnchor().constraintEqualToConstant(Cell::kHourViewWidth);
        hourWidth->setPriority(ui::LayoutPriority{999});
        // The nested table is inset by half of kRowPadding at the top and at the bottom, which
        // together make up the one kRowPadding that heightForDetailArray adds. Its leading edge
        // hangs on the main view, not on the hour area, so it stays put when the hour area widens.
        c.insert(c.end(), {
            hour->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            hour->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            hour->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            hourWidth,
            hourLabel->leadingAnchor().constraintEqualToAnchor(hour->leadingAnchor(), 12),
            hourLabel->topAnchor().constraintEqualToAnchor(hour->topAnchor(), Cell::kRowPadding / 2),
            hourLabel->widthAnchor().constraintEqualToConstant(Cell::kHourViewWidth - 20),
            hourLabel->heightAnchor().constraintEqualToConstant(Cell::kBoxHeight),
            table->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), Cell::kHourViewWidth),
            table->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -20),
            table->topAnchor().constraintEqualToAnchor(main->topAnchor(), Cell::kRowPadding / 2),
            table->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), -Cell::kRowPadding / 2),
            separator->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            separator->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            separator->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            separator->heightAnchor().constraintEqualToConstant(1),
        });
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_mainView = main;
        cell->m_hourView = hour;
        cell->m_hourLabel = hourLabel;
        cell->m_detailTableView = table;
        cell->m_cellSeparatorImageView = separator;
        // Created but left inactive; setDetailArray switches it on for an empty hour and off again
        // once the hour has entries.
        cell->m_hourViewWithMainViewTrailingConstraint =
            hour->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor());
        return {cell};
    }

    // Builds the box from the same cell class. It sets no hour view and no nested table, so the
    // parts of awakeFromNib and applySkin that deal with those are skipped.
    static std::vector<std::shared_ptr<ns::Object>> buildBox(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 300, Cell::kBoxHeight));
        const ui::ViewPtr content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto box = ui::View::create<ZOVView>();
        auto left = ui::View::create<ZOVImageView>();
        auto label = ui::View::create<ZOVLabel>();
        auto top = ui::View::create<ZOVImageView>();
        auto bottom = ui::View::create<ZOVImageView>();
        auto button = ui::View::create<ZOVButton>();
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        pin(main, content, c);
        pin(box, main, c);
        // Subviews added later lie on top, so the button ends up above the label and the shadow
        // strips.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{left, label, top, bottom, button}) add(view, box);
        // At priority 500 this one loses to labelTrailing while that is active and takes over when
        // it is not. With the button shown the text ends 8 + 44 + 8 = 60 points before the box's
        // edge, otherwise 10.
        auto labelBeforeButton = label->trailingAnchor().constraintEqualToAnchor(button->leadingAnchor(), -8);
        labelBeforeButton->setPriority(ui::LayoutPriority{500});
        c.insert(c.end(), {
            left->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor()),
            left->topAnchor().constraintEqualToAnchor(box->topAnchor()),
            left->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor()),
            left->widthAnchor().constraintEqualToConstant(apr::kStatusBarWidth),
            label->leadingAnchor().constraintEqualToAnchor(left->trailingAnchor(), 10),
            label->topAnchor().constraintEqualToAnchor(box->topAnchor(), 6),
            label->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor(), -6),
            labelBeforeButton,
            top->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor()),
            top->topAnchor().constraintEqualToAnchor(box->topAnchor()),
            top->heightAnchor().constraintEqualToConstant(apr::kShadowStripHeight),
            bottom->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor()),
            bottom->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor()),
            bottom->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor()),
            bottom->heightAnchor().constraintEqualToConstant(apr::kShadowStripHeight),
            button->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor(), -8),
            button->centerYAnchor().constraintEqualToAnchor(box->centerYAnchor()),
            button->widthAnchor().constraintEqualToConstant(apr::kRightButtonWidth),
            button->heightAnchor().constraintEqualToConstant(apr::kRightButtonWidth),
        });
        ui::LayoutConstraint::activateConstraints(c);
        // Kept apart from the list because checkAndShowRightButton toggles it. It starts active,
        // so a new box gives the text the full width.
        auto labelTrailing = label->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor(), -10);
        labelTrailing->setActive(true);
        cell->m_mainView = main;
        cell->m_mainDetailView = box;
        cell->m_leftImageView = left;
        cell->m_detailLabel = label;
        cell->m_topImageView = top;
        cell->m_bottomImageView = bottom;
        cell->m_rightButton = button;
        cell->m_detailLabelTrailingConstraint = labelTrailing;
        return {cell};
    }
};

namespace {
// Runs the registration while static objects are being initialised, so the nibs can be found by
// name without an explicit call.
const bool kCustomerActiveAppointmentsNibsRegistered = (Cell::registerNibs(), true);
[[maybe_unused]] const ns::Class& kCustomerActiveAppointmentsTableViewCellRegistered = Cell::staticClass();
}  // namespace

void Cell::registerNibs() {
    // The local static makes the lambda run once, however many times registerNibs is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerActiveAppointmentsTableViewCellNib::buildHour);
        ui::Nib::registerNib(kDetailNibName, &CustomerActiveAppointmentsTableViewCellNib::buildBox);
        return true;
    }();
    (void)registered;
    (void)kCustomerActiveAppointmentsNibsRegistered;
}

// The class object carries a factory, so a cell can be created from its class alone. It is built
// on the first call and shared from then on.
const ns::Class& Cell::staticClass() {
    static const ns::Class cls("CustomerActiveAppointmentsTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return std::make_shared<Cell>(); });
    return cls;
}
const ns::Class& Cell::objectClass() const { return staticClass(); }

// Works only once a shared_ptr owns the cell, so it cannot be used in a constructor.
std::shared_ptr<Cell> Cell::self() { return std::static_pointer_cast<Cell>(shared_from_this()); }

// Counts one kBoxHeight per entry, and one for an empty list too, since that list is drawn as a
// blank header of the same height. Lists of 2, 0 and 1 entries give kRowPadding plus 4 boxes; no
// lists at all give kRowPadding alone.
double Cell::heightForDetailArray(const std::vector<ns::Array>& detailArray) {
    double height = kRowPadding;
    for (const auto& list : detailArray) height += list.empty() ? kBoxHeight : kBoxHeight * double(list.size());
    return height;
}

// Unpacks the item by the same rule as setAppointmentItem, where an element that is not an array
// counts as an empty list. The two must stay in step, or the row height will not match what the
// nested table shows.
double Cell::heightForItem(const CalendarTableViewItem& item) {
    std::vector<ns::Array> lists;
    if (item.itemObject().isArray())
        for (const auto& list : item.itemObject().array()) lists.push_back(list.isArray() ? list.array() : ns::Array{});
    return heightForDetailArray(lists);
}

// ---- Life cycle and skin ----

void Cell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    auto me = self();
    if (auto table = detailTableView()) {
        // The nested table creates its boxes from the second nib under this identifier, the same
        // one tableViewCellForRowAtIndexPath dequeues with.
        table->registerNib(kDetailNibName, kReuseIdentifier);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    }
    for (const auto& label : {hourLabel(), detailLabel()}) {
        if (!label) continue;
        label->setText("");
        label->setNumberOfLines(2);
    }
    // The handlers below hang on the cell's own views. A strong capture would let the cell keep
    // itself alive through them.
    std::weak_ptr<Cell> weak = me;
    if (auto hour = hourView()) {
        hour->setUserInteractionEnabled(true);
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
            if (auto cell = weak.lock()) cell->didHourViewTapped();
        });
        hour->addGestureRecognizer(tap);
    }
    if (auto box = mainDetailView()) {
        auto press = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
        // As the recognizer's delegate, the cell can refuse the press in
        // gestureRecognizerShouldBegin.
        press->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(me));
        press->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
            if (auto cell = weak.lock()) cell->didHourViewLongPress(recognizer);
        });
        box->addGestureRecognizer(press);
    }
    if (auto button = rightButton()) {
        if (GlobalMethods::isIphoneDevice()) {
            button->setTitle(std::string(), ui::ControlStateNormal);
            button->addAction(
                [weak](ui::Control& sender, ui::Event*) {
                    if (auto cell = weak.lock())
                        if (auto b = dynamic_cast<ui::Button*>(&sender)) cell->didRightButtonTapped(*b);
                },
                ui::ControlEventTouchUpInside);
        } else {
            // Only phones keep the button. Later code tests its superview to learn whether it is
            // in use, so that check must stay wherever the button is read.
            button->removeFromSuperview();
        }
    }
}

void Cell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto table = detailTableView()) {
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // The row is made tall enough for all its boxes, so the nested table has no need to
        // scroll.
        table->setScrollEnabled(false);
        table->setBackgroundColor(ui::Color::clearColor());
    }
    UIViewTheme::applyThemeTextColorNameOnViews(kHoursTextColor, {hourLabel(), detailLabel()});
    UIViewTheme::applyThemeFontStyle(hourLabel(), apr::kHourFontStyle, apr::kHourFontSize);
    if (auto separator = cellSeparatorImageView()) separator->applyThemeBackgroundColor(apr::kSeparatorColorIndex);
    if (auto top = topImageView()) UIViewTheme::applyThemeBackgroundImageName(top, "bottomShadow", apr::kImageGroupGlobalImages);
    if (auto bottom = bottomImageView())
        UIViewTheme::applyThemeBackgroundImageName(bottom, "topShadow", apr::kImageGroupGlobalImages);
    // A box gets its own colour, while an hour row is left clear. The clear colour is also what
    // applyHourHighlight returns to after a drag.
    if (auto box = mainDetailView()) UIViewTheme::applyThemeBackgroundColorName(box, kBoxColor);
    else if (auto area = mainView()) UIViewTheme::applyThemeBackgroundColorName(area, "clearBackgroundColor");
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{hourView(), hourLabel(), detailLabel()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, "clearBackgroundColor");
    if (auto button = rightButton()) {
        button->applyThemeBackgroundColor(apr::kButtonHighlightedColorIndex, ui::ControlStateHighlighted);
        button->applyThemeBackgroundColorName(kTimeButtonColor, ui::ControlStateNormal);
        button->applyThemeForegroundImageNameUsingRenderingModeTextColor(apr::kTimeButtonImage,
                                                                         apr::kImageGroupGlobalImages, true);
    }
}

// ---- Hour row ----

void Cell::setAppointmentItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    m_appointmentItem = item;
    if (auto label = hourLabel()) {
        std::string text;
        if (item) {
            text = item->title();
            if (text.empty() && item->selectedDate())
                text = GlobalFormatters::displayTimeFormatter()->stringFromDate(*item->selectedDate());
        }
        label->setText(text);
    }
    for (const auto& view : {leftImageView(), topImageView(), bottomImageView()})
        if (view && mainDetailView() == nullptr) view->removeFromSuperview();
    std::vector<ns::Array> lists;
    if (item && item->itemObject().isArray())
        for (const auto& list : item->itemObject().array()) lists.push_back(list.isArray() ? list.array() : ns::Array{});
    setDetailArray(lists);
}

// Stores the lists and switches the row between its empty and filled layouts. The row counts as
// empty if every list is empty, which includes having no lists. The reload comes last because the
// data source methods read m_detailArray.
void Cell::setDetailArray(const std::vector<ns::Array>& detailArray) {
    bool empty = true;
    std::vector<ns::Array> stored;
    auto dragTable = apr::dragState().table.lock();
    // The tag on the outer table, not the snapshot, decides this. dragEnded clears the tag at
    // once, so a reload during the closing animation already shows the appointment again.
    const bool dragging = dragTable && dragTable->tag() == kDraggingTag;
    for (const auto& list : detailArray) {
        if (!list.empty()) empty = false;
        // A reload in mid-drag would otherwise bring the appointment back into its old row while
        // its snapshot is still floating.
        stored.push_back(dragging && apr::holds(list, m_currentAgd) ? apr::without(list, m_currentAgd) : list);
    }
    m_detailArray = std::move(stored);
    m_isEmptyHour = empty;
    if (auto table = detailTableView()) table->setAlpha(empty ? 0 : 1);
    // Active, it stretches the hour area across the row; inactive, the fixed hour width applies
    // again.
    if (m_hourViewWithMainViewTrailingConstraint) m_hourViewWithMainViewTrailingConstraint->setActive(empty);
    if (auto table = detailTableView()) table->reloadData();
}

// ---- Nested table ----

std::int64_t Cell::numberOfSectionsInTableView(ui::TableView&) { return std::int64_t(m_detailArray.size()); }

std::int64_t Cell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section < 0 || std::size_t(section) >= m_detailArray.size()) return 0;
    return std::int64_t(m_detailArray[std::size_t(section)].size());
}

// A negative section turns into a huge unsigned number in the cast and so fails the size check,
// giving height 0.
ui::Float Cell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    const auto section = std::size_t(indexPath.section);
    return section < m_detailArray.size() && !m_detailArray[section].empty() ? kBoxHeight : 0;
}

// Only an empty list gets a header with height. It takes the room of one box, which matches the
// count in heightForDetailArray.
ui::Float Cell::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) {
    if (section < 0 || std::size_t(section) >= m_detailArray.size()) return 0;
    return m_detailArray[std::size_t(section)].empty() ? kBoxHeight : 0;
}

// A label without text, serving as the blank filler for an empty list.
std::shared_ptr<ui::View> Cell::tableViewViewForHeaderInSection(ui::TableView&, std::int64_t) {
    return ui::View::create<ZOVLabel>(bounds());
}

// Fills a box from the entry at section and row; an entry can be an At or an Agd. The order
// matters: the customer must be set before setDetailAgd, which reads it for the name, and
// setIsCurrentAgd must follow, because setDetailAgd clears that flag.
std::shared_ptr<ui::TableViewCell> Cell::tableViewCellForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) {
    auto box = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(kReuseIdentifier, indexPath));
    if (!box) return std::make_shared<ui::TableViewCell>();
    // A reused box may still show the button from the appointment it held before.
    box->checkAndShowRightButton(false);
    box->setListCustomer(m_listCustomer);
    const auto section = std::size_t(indexPath.section);
    const auto row = std::size_t(indexPath.row);
    ns::Value entry;
    if (section < m_detailArray.size() && row < m_detailArray[section].size()) entry = m_detailArray[section][row];
    if (auto at = entry.objectAs<At>()) {
        box->setDetailAt(at);
    } else if (auto agd = entry.objectAs<Agd>()) {
        box->setDetailAgd(agd);
        box->setIsCurrentAgd(agd == m_currentAgd);
    } else {
        // Reached when the indexes lie outside the stored lists or the entry is of neither type;
        // the box is then blanked.
        box->setDetailAgd(nullptr);
    }
    // The box needs its hour row to report button taps and to find the outer table for a drag.
    box->setMasterCell(self());
    return box;
}

// ---- Box ----

void Cell::setDetailAgd(const std::shared_ptr<Agd>& agd) {
    m_detailAgd = agd;
    m_detailAt.reset();
    m_isCurrentAgd = false;
    auto label = detailLabel();
    if (!agd) {
        if (label) label->setText("");
        if (auto left = leftImageView()) left->setBackgroundColor(ui::Color::clearColor());
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{topImageView(), bottomImageView(), rightButton()})
            if (view) view->setAlpha(0);
        return;
    }
    ns::AttributedString text;
    text.appendString(ns::format("%@ - %@ \n", apr::displayTime(agd->startDate()), apr::displayTime(agd->finishDate())),
                      apr::fontAttributes(UIFontSkin::fontWithStyle(apr::kTimesFontStyle, apr::kTimesFontSize)));
    // The customer in hand names the appointment when it is the one the appointment is for; otherwise the
    // customer of the appointment's start activity, or its code when no name is found.
    std::optional<std::string> name;
    auto start = agd->startAt();
    const std::string startCustomer = start ? textOf(start->customer()) : std::string();
    // The default customer code is left out of the match, so an appointment that carries it is
    // described through its start activity instead of the customer in hand.
    if (m_listCustomer && !startCustomer.empty() && startCustomer == textOf(m_listCustomer->code()) &&
        startCustomer != Customer::defCustomerCode())
        name = CustomerModelMethods::getCustomerDescrForModel(m_listCustomer);
    else if (start)
        name = CustomerModelMethods::getCustomerDescrForModel(start);
    if (!name || name->empty()) name = textOf(agd->customerCode());
    // The name keeps the label's own font, while the times above it use the theme font. Each part
    // needs its own attributes, as both go into one attributed string.
    ns::Value own{ns::Dictionary()};
    if (label && label->font()) own.set(ui::kFontAttributeName, ns::Value(label->font()));
    text.appendString(*name, own);
    if (label) label->setAttributedText(text);
    if (auto left = leftImageView()) {
        if (auto color = CustomerActivityStatusObject::getCurrentStatusColorNameForModel(agd))
            UIViewTheme::applyThemeBackgroundColorName(left, *color);
        else
            left->setBackgroundColor(ui::Color::clearColor());
    }
    // Brings the strips back on a box that was blanked earlier. The button is left alone, since
    // setIsCurrentAgd decides whether it shows.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{topImageView(), bottomImageView()})
        if (view) view->setAlpha(1);
}

void Cell::setDetailAt(const std::shared_ptr<At>& at) {
    m_detailAt = at;
    m_detailAgd.reset();
    if (auto label = detailLabel())
        label->setText(at ? ns::format("%@ - %@", apr::displayTime(at->start()), apr::displayTime(at->finish())) : "");
    if (auto hour = hourView()) hour->setBackgroundColor(ui::Color::clearColor());
}

// Marks the box as the current appointment, which is also what allows it to be dragged. The plain
// colour is applied first, so a reused box loses an old highlight and a current one fades in from
// the plain colour.
void Cell::setIsCurrentAgd(bool current) {
    m_isCurrentAgd = current;
    auto box = mainDetailView();
    if (box) UIViewTheme::applyThemeBackgroundColorName(box, kBoxColor);
    if (current && box) {
        std::weak_ptr<ZOVView> weakBox = box;
        ui::View::animate(kSelectAnimationDuration, [weakBox] {
            if (auto b = weakBox.lock()) UIViewTheme::applyThemeBackgroundColorName(b, kBoxSelectedColor);
        });
    }
    checkAndShowRightButton(current);
}

// Shows the button and shortens the text to make room, or the reverse. It does nothing where
// awakeFromNib removed the button, and the text then keeps its full width.
void Cell::checkAndShowRightButton(bool show) {
    auto button = rightButton();
    if (!button || !button->superview() || !m_detailLabelTrailingConstraint) return;
    button->setAlpha(show ? 1 : 0);
    m_detailLabelTrailingConstraint->setActive(!show);
}

// ---- Actions ----

std::shared_ptr<ui::TableView> Cell::enclosingTableView() const {
    for (auto view = superview(); view; view = view->superview())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(view)) return table;
    return nullptr;
}

// Selects the row in the outer table, then reports the hour's date to the delegate. Without an
// item or a date the row is selected but nothing is reported. A drop ends here too, through
// dragEnded.
void Cell::didHourViewTapped() {
    auto table = enclosingTableView();
    if (table)
        if (auto path = table->indexPathForCell(this)) table->selectRow(*path, true, ui::TableViewScrollPosition::None);
    if (m_appointmentItem && m_appointmentItem->selectedDate()) didSelectDatesArray({*m_appointmentItem->selectedDate()});
}

void Cell::didSelectDatesArray(const std::vector<ns::Date>& dates) {
    if (auto d = delegate()) d->customerActiveAppointmentsTableViewCellDidSelectDatesArray(*this, dates);
}

// Selects the box in the nested table, then reports through the hour row's delegate, passing the
// hour row as the sender. Without a master the tap is ignored.
void Cell::didRightButtonTapped(ui::Button& sender) {
    auto button = rightButton();
    auto master = masterCell();
    if (!button || button.get() != &sender || !master) return;
    if (auto table = enclosingTableView())
        if (auto path = table->indexPathForCell(this)) table->selectRow(*path, true, ui::TableViewScrollPosition::None);
    if (auto d = master->delegate()) d->customerActiveAppointmentsTableViewCellDidRightButtonTapped(*master, sender);
}

// Lets a drag start only on the current appointment, and not from a press on the visible button.
bool Cell::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    if (!m_isCurrentAgd) return false;
    auto button = rightButton();
    if (button && button->superview() && button->alpha() == 1) {
        // The button's frame is given in its superview's coordinates, so the touch has to be read
        // in the same ones.
        const ui::Point at = recognizer.locationInView(button->superview().get());
        return !button->frame().contains(at);
    }
    return true;
}

bool Cell::isDragging() { return apr::dragState().snapshot != nullptr; }
std::shared_ptr<ui::ImageView> Cell::dragSnapshotView() { return apr::dragState().snapshot; }
std::shared_ptr<Cell> Cell::dragTargetCell() { return apr::dragState().target; }

// Runs on the pressed box but works in the outer table's coordinates, so one location can be
// compared with every hour row.
void Cell::didHourViewLongPress(ui::GestureRecognizer& recognizer) {
    auto master = masterCell();
    if (!master) return;
    auto table = master->enclosingTableView();
    if (!table) return;
    const ui::Point location = recognizer.locationInView(table.get());
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began:
            dragBegan(*table, location);
            break;
        case ui::GestureRecognizerState::Changed:
            dragMoved(*table, location);
            break;
        case ui::GestureRecognizerState::Ended:
        case ui::GestureRecognizerState::Cancelled:
        case ui::GestureRecognizerState::Failed:
            // A cancelled or failed press also goes through dragEnded, so the tag and the shared
            // state do not linger.
            dragEnded(*table);
            break;
        default:
            break;
    }
}

// Starts the drag from the row under the finger. If no row is there, nothing is set up, and the
// later moves return early because no snapshot exists.
void Cell::dragBegan(ui::TableView& table, ui::Point location) {
    auto path = table.indexPathForRowAtPoint(location);
    auto master = masterCell();
    if (!path || !master) return;
    apr::DragState& drag = apr::dragState();
    table.setTag(kDraggingTag);
    drag.table = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
    // Row and target begin as the box's own hour, so a release without any move drops the
    // appointment where it was.
    drag.lastPath = path;
    drag.target = master;

    const ui::Rect box = bounds();
    ui::ImageRenderer renderer(box.size, ui::Screen::mainScreen()->scale(), false);
    // Draws the box into a picture, so the floating copy does not depend on the cell, which may be
    // reloaded or reused while the drag goes on.
    auto image = renderer.image([this](ui::GraphicsContext& context) { layer()->renderInContext(context); });
    auto snapshot = ui::View::create<ui::ImageView>(box);
    snapshot->setImage(image);
    snapshot->setClipsToBounds(false);
    snapshot->layer()->setCornerRadius(0);
    snapshot->layer()->setShadowOffset({-5, 0});
    snapshot->layer()->setShadowRadius(5);
    snapshot->layer()->setShadowOpacity(apr::kSnapshotShadowOpacity);
    ui::Point center = master->center();
    // Moves the centre right by half the nested table's offset, placing the copy over the boxes
    // instead of the whole row. With the table starting at x = 60, the shift is 30.
    if (auto nested = master->detailTableView()) center.x += nested->frame().origin.x / 2;
    snapshot->setCenter(center);
    snapshot->setAlpha(0);
    table.addSubview(snapshot);
    drag.snapshot = snapshot;

    // Once the box floats, the appointment leaves the row it was dragged from.
    std::weak_ptr<ui::ImageView> weakSnapshot = snapshot;
    std::weak_ptr<Cell> weakMaster = master;
    ui::View::animate(
        kDragAnimationDuration,
        [weakSnapshot, location] {
            auto s = weakSnapshot.lock();
            if (!s) return;
            s->setCenter({s->center().x, location.y});
            s->setTransform(ui::AffineTransform::scale(apr::kSnapshotScale, apr::kSnapshotScale));
            s->setAlpha(apr::kSnapshotAlpha);
        },
        [weakMaster](bool) {
            auto from = weakMaster.lock();
            // Skipped when the row is gone, has no current appointment, or the drag has already
            // been cleared.
            if (!from || !from->currentAgd() || !apr::isDragging()) return;
            auto lists = from->detailArray();
            if (!lists.empty() && apr::holds(lists.front(), from->currentAgd())) {
                // Works on a copy and hands it back through setDetailArray, so that the empty
                // state, the layout and the nested table are updated together. Only the first list
                // is searched.
                lists.front() = apr::without(lists.front(), from->currentAgd());
                from->setDetailArray(lists);
            }
        });
}

// Moves the snapshot vertically only, scrolls the table near its edges, and moves the highlight to
// the hour under the finger.
void Cell::dragMoved(ui::TableView& table, ui::Point location) {
    apr::DragState& drag = apr::dragState();
    auto snapshot = drag.snapshot;
    if (!snapshot) return;
    snapshot->setCenter({snapshot->center().x, location.y});

    // Near an edge of the visible area the table scrolls by a third of the snapshot's height; the finger then lies
    // over the content that scrolled under it, and the snapshot stays under the finger.
    const ui::Rect frame = snapshot->frame();
    const ui::Rect visible = table.bounds();
    const double third = frame.size.height / 3;
    ui::Point offset = table.contentOffset();
    const double before = offset.y;
    // With a snapshot 60 high at y = 110 and the visible area starting at 100, the gap of 10 is
    // under the third, 20, so the offset goes from 100 to 80. From an offset of 10 it would stop
    // at 0.
    if (frame.origin.y - visible.origin.y < third) {
        offset.y = std::max(0.0, double(offset.y) - third);
    } else if (visible.origin.y + visible.size.height - (frame.origin.y + frame.size.height) < third) {
        // The largest offset that still shows content to the end; 0 when the content is shorter
        // than the visible area.
        const double limit = std::max(0.0, double(table.contentSize().height - visible.size.height));
        offset.y = std::min(limit, double(offset.y) + third);
    }
    if (offset.y != before) {
        table.setContentOffset(offset, false);
        // Lays out the rows at the new offset now, since the lookup further down needs the cell of
        // a row that may have just scrolled in.
        table.layoutIfNeeded();
        // The location is in content coordinates, while the finger stays still on the screen. If
        // the offset drops from 100 to 80, a finger at 140 is now over 120.
        location.y += offset.y - before;
        snapshot->setCenter({snapshot->center().x, location.y});
    }

    auto path = table.indexPathForRowAtPoint(location);
    // Between rows, or still over the same one, the previous target stays in force.
    if (!path || (drag.lastPath && *path == *drag.lastPath)) return;
    const auto previous = drag.lastPath;
    drag.lastPath = path;
    auto cell = std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(*path));
    if (!cell) return;
    drag.target = cell;
    cell->applyHourHighlight(true);
    // The old row is looked up by path and may have no cell any more once it has scrolled out of
    // view.
    if (previous)
        if (auto old = std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(*previous)); old && old != cell)
            old->applyHourHighlight(false);
}

// Clears the tag first, so that reloads stop hiding the appointment, then moves the snapshot onto
// the target row and finishes in the completion block.
void Cell::dragEnded(ui::TableView& table) {
    table.setTag(0);
    apr::DragState& drag = apr::dragState();
    auto snapshot = drag.snapshot;
    auto target = drag.target;
    // No snapshot means the drag never got going, so there is nothing to animate or drop.
    if (!snapshot) {
        drag = apr::DragState{};
        return;
    }
    std::weak_ptr<ui::ImageView> weakSnapshot = snapshot;
    std::weak_ptr<Cell> weakTarget = target;
    const ui::Point center = target ? target->center() : snapshot->center();
    ui::View::animate(
        kDragAnimationDuration,
        [weakSnapshot, weakTarget, center] {
            if (auto s = weakSnapshot.lock()) {
                s->setCenter(center);
                s->setTransform(ui::AffineTransform::identity());
                s->setAlpha(0);
            }
            if (auto t = weakTarget.lock()) t->applyHourHighlight(false);
        },
        [snapshot, target](bool) {
            apr::DragState& state = apr::dragState();
            state.lastPath.reset();
            snapshot->removeFromSuperview();
            // Comes before the state is cleared, so isDragging() is still true while the delegate
            // handles the date and it can tell a drop from a plain tap.
            if (target) target->didHourViewTapped();
            // Clears the state only if it still belongs to this drag; a newer drag has put its own
            // snapshot there.
            if (state.snapshot == snapshot) state = apr::DragState{};
        });
}

// Marks the hour as the drop target by background and font. The values for the unmarked state must
// match those applySkin gives an hour row, or a row would look different after a drag has passed
// over it.
void Cell::applyHourHighlight(bool highlighted) {
    if (auto area = mainView())
        UIViewTheme::applyThemeBackgroundColorName(area, highlighted ? kBoxSelectedColor : "clearBackgroundColor");
    UIViewTheme::applyThemeFontStyle(hourLabel(), highlighted ? apr::kHourTargetFontStyle : apr::kHourFontStyle, apr::kHourFontSize);
}
