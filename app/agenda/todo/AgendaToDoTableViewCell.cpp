/*
 * Builds, skins and fills the table row of one to-do. The nib builder creates the views and
 * constraints in code and stores them in the cell's outlets; awakeFromNib then wires the buttons,
 * applySkin sets the colours for each state, and setCalendarItem passes the item's to-do to
 * setToDoTranObject, which writes every visible value. The stored to-do is the shared state:
 * applySkin ends by filling the row from it again. Taps travel outwards to the delegate, and the
 * row itself never changes the to-do. setIsForSummary cuts the layout down once and cannot be
 * undone, so a row used for the summary stays a summary row.
 */
#include "agenda/todo/AgendaToDoTableViewCell.h"

#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ns/Strings.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/ToDoTran.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace todorow {
// Also the colour of the time and user labels, whether or not the to-do is completed.
constexpr const char* kCompletedTextColor = "userAgendaTasksCompletedText";
constexpr const char* kOpenBorderColor = "userAgendaTasksUncompletedCircleIconBorder";
constexpr const char* kOpenBackgroundColor = "userAgendaTasksUncompletedCircleIconBackground";
constexpr const char* kCompletedBorderColor = "userAgendaTasksCompletedCircleIconBorder";
constexpr const char* kCompletedBackgroundColor = "userAgendaTasksCompletedCircleIconBackground";
constexpr const char* kCompletedTickColor = "userAgendaTasksCompletedCircleIconTick";
constexpr const char* kCompletedImage = "completedImageView";
constexpr const char* kClearBackgroundColor = "clearBackgroundColor";
// Corners of half the side: a circle.
constexpr std::int64_t kStatusLayerTheme = 34;
// The default text colour rather than the inverted one (theme 4, for coloured rows): the rows are light, or dark
// with the skin, and open notes must read on them.
constexpr std::int64_t kOpenNotesColorIndex = 0;
constexpr std::int64_t kHighlightColorIndex = 13;

// Layout distances and sizes, in the units of the row's 51-high starting frame.
constexpr double kSideMargin = 12;
constexpr double kGap = 8;
constexpr double kCategWidth = 6;
constexpr double kStatusSide = 26;
constexpr double kTimeWidth = 52;
constexpr double kTabletUserWidth = 150;
constexpr double kPhoneColumnWidth = 84;
constexpr double kActionSide = 44;

// Detaches a view if it is still there. Outlets are weak, so the pointer may be null, and a view
// without a superview is left alone; calling this twice does no harm.
template <class V>
void removeFromRow(const std::shared_ptr<V>& view) {
    if (view && view->superview()) view->removeFromSuperview();
}
}  // namespace todorow
namespace tr = todorow;

// The row: [category area] [status mark under the completed button] [notes] [time] [user] [action button]. Phones
// stack the time over the user in one column. Without the action container and the user (the summary), the time
// reaches the row's margin.
struct AgendaToDoTableViewCellNib {
    // Creates the cell and its subviews, constrains them, then fills the outlets. The starting
    // frame is 375 or 700 wide by 51 high; every subview is placed by constraints, so the row can
    // take another width later. The views must be added to their parents here, because the cell's
    // outlets to them are weak and the local pointers end with this function.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto cell = ui::View::create<AgendaToDoTableViewCell>(ui::Rect(0, 0, phone ? 375 : 700, 51));
        const std::shared_ptr<ui::View> content = cell->contentView();
        // Returns the view with its concrete type, so the results can be stored in typed outlets.
        // The autoresizing mask is switched off because constraints made from it would compete
        // with the ones below.
        auto make = [](auto view, const std::shared_ptr<ui::View>& parent) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(view);
            return view;
        };
        auto main = make(ui::View::create<ZOVView>(), content);
        auto categ = make(ui::View::create<ZOVView>(), main);
        auto status = make(ui::View::create<ZOVImageView>(), main);
        auto completed = make(ui::View::create<ZOVButton>(), main);
        auto notes = make(ui::View::create<ZOVLabel>(), main);
        auto time = make(ui::View::create<ZOVLabel>(), main);
        auto user = make(ui::View::create<ZOVLabel>(), main);
        auto container = make(ui::View::create<ZOVView>(), main);
        auto action = make(ui::View::create<ActionMenuButton>(), container);

        // Kept in a variable because the cell also exposes it as an outlet. The mark's height and
        // both sides of the completed button derive from this width, so changing this one constant
        // resizes the circle and its button together.
        auto statusWidth = status->widthAnchor().constraintEqualToConstant(tr::kStatusSide);
        // The time's far edge: before the user (tablets), over the user (phones), or at the margin once the user
        // and the action are gone.
        auto timeAtMargin = main->trailingAnchor().constraintEqualToAnchor(time->trailingAnchor(), tr::kSideMargin);
        // Low priority, so it yields while the user label fixes the time's place. On a tablet the
        // time ends 8 + 44 + 4 + 150 + 8 = 214 from the right edge, far from the margin of 12
        // asked for here.
        timeAtMargin->setPriority(ui::kLayoutPriorityDefaultLow);
        auto userAtMargin = main->trailingAnchor().constraintEqualToAnchor(user->trailingAnchor(), tr::kSideMargin);
        // Yields in the same way to the action container: with the container present the user
        // label ends 8 + 44 + 4 = 56 from the right edge instead of 12.
        userAtMargin->setPriority(ui::kLayoutPriorityDefaultLow);
        // Constraints shared by phones and tablets. From the left: the category strip covers 0 to
        // 6, the mark starts 12 - 6 + 4 = 10 after it, at 16, and ends at 42, and the notes start
        // at 54. The notes are centred and keep at least 2 above and below.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            categ->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            categ->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(categ->bottomAnchor()),
            categ->widthAnchor().constraintEqualToConstant(tr::kCategWidth),
            status->leadingAnchor().constraintEqualToAnchor(categ->trailingAnchor(),
                                                            tr::kSideMargin - tr::kCategWidth + 4),
            status->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            statusWidth,
            status->heightAnchor().constraintEqualToAnchor(status->widthAnchor()),
            // The button a finger's size around the mark.
            completed->centerXAnchor().constraintEqualToAnchor(status->centerXAnchor()),
            completed->centerYAnchor().constraintEqualToAnchor(status->centerYAnchor()),
            completed->widthAnchor().constraintEqualToAnchor(status->widthAnchor()),
            completed->heightAnchor().constraintEqualToAnchor(status->heightAnchor()),
            notes->leadingAnchor().constraintEqualToAnchor(status->trailingAnchor(), tr::kSideMargin),
            notes->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            notes->topAnchor().constraintGreaterThanOrEqualToAnchor(main->topAnchor(), 2),
            main->bottomAnchor().constraintGreaterThanOrEqualToAnchor(notes->bottomAnchor(), 2),
            time->leadingAnchor().constraintGreaterThanOrEqualToAnchor(notes->trailingAnchor(), tr::kGap),
            timeAtMargin,
            userAtMargin,
            main->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), tr::kGap),
            container->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            container->widthAnchor().constraintEqualToConstant(tr::kActionSide),
            container->heightAnchor().constraintEqualToConstant(tr::kActionSide),
            action->centerXAnchor().constraintEqualToAnchor(container->centerXAnchor()),
            action->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
            action->widthAnchor().constraintEqualToConstant(tr::kActionSide),
            action->heightAnchor().constraintEqualToConstant(tr::kActionSide),
            user->trailingAnchor().constraintEqualToAnchor(container->leadingAnchor(), -4),
        };
        // Stays null on tablets, where time and user stand side by side; setIsForSummary tests for
        // that.
        std::shared_ptr<ui::LayoutConstraint> timeOverUser;
        if (phone) {
            // The time's bottom and the user's top both sit 1 below the middle, so the two labels
            // meet there without overlapping.
            timeOverUser = time->bottomAnchor().constraintEqualToAnchor(main->centerYAnchor(), 1);
            // Stretches the notes up to the time column, 8 short of it. At a width of 375 the
            // column spans 235 to 319, so the notes run from 54 to 227. The priority is high but
            // not required, which lets this give way before the required gap does.
            auto notesWide = notes->trailingAnchor().constraintEqualToAnchor(time->leadingAnchor(), -tr::kGap);
            notesWide->setPriority(ui::kLayoutPriorityDefaultHigh);
            c.insert(c.end(), {
                                  notesWide,
                                  time->widthAnchor().constraintEqualToConstant(tr::kPhoneColumnWidth),
                                  user->widthAnchor().constraintEqualToConstant(tr::kPhoneColumnWidth),
                                  time->trailingAnchor().constraintEqualToAnchor(user->trailingAnchor()),
                                  timeOverUser,
                                  user->topAnchor().constraintEqualToAnchor(main->centerYAnchor(), 1),
                                  time->trailingAnchor().constraintLessThanOrEqualToAnchor(main->trailingAnchor(),
                                                                                           -tr::kSideMargin),
                              });
        } else {
            // The same stretch as on phones, with other columns: at a width of 700 the user spans
            // 494 to 644 and the time 434 to 486, which leaves the notes 54 to 426.
            auto notesWide = notes->trailingAnchor().constraintEqualToAnchor(time->leadingAnchor(), -tr::kGap);
            notesWide->setPriority(ui::kLayoutPriorityDefaultHigh);
            c.insert(c.end(), {
                                  notesWide,
                                  time->widthAnchor().constraintEqualToConstant(tr::kTimeWidth),
                                  user->widthAnchor().constraintEqualToConstant(tr::kTabletUserWidth),
                                  user->leadingAnchor().constraintEqualToAnchor(time->trailingAnchor(), tr::kGap),
                                  time->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                                  user->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                              });
        }
        // Activation has to wait until all views are in one hierarchy, since a constraint needs a
        // common ancestor for its two views.
        ui::LayoutConstraint::activateConstraints(c);
        // Outlets are filled last, and the cell only holds them weakly. The constraint over the
        // user is the exception: the cell owns it, so it can still be switched off later.
        cell->m_mainView = main;
        cell->m_categContainerView = categ;
        cell->m_statusImageView = status;
        cell->m_completedButton = completed;
        cell->m_notesLabel = notes;
        cell->m_eventDateLabel = time;
        cell->m_iuserLabel = user;
        cell->m_actionMenuViewContainer = container;
        cell->m_actionMenuButton = action;
        cell->m_statusImageViewWidthConstraint = statusWidth;
        cell->m_timeOverUserConstraint = timeOverUser;
        return {cell};
    }
};

namespace {
// Runs during static initialisation, so the nib and the class are registered without anyone having
// to call the cell first.
const bool kAgendaToDoTableViewCellNibRegistered = (AgendaToDoTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kAgendaToDoTableViewCellRegistered = AgendaToDoTableViewCell::staticClass();
}  // namespace

// The function-local static makes the registration happen once, however often this is called: by
// the initialiser above, by the class factory and by the page's getCellNib.
void AgendaToDoTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &AgendaToDoTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kAgendaToDoTableViewCellNibRegistered;
}

// Must run before the row is filled: it hands the action button to the base class, and
// setToDoTranObject reaches the button only through the base's menuActionButon.
void AgendaToDoTableViewCell::awakeFromNib() {
    AgendaDetailTableViewCell::awakeFromNib();
    setMenuActionButon(actionMenuButton());
    if (auto button = completedButton()) {
        // The handler is stored in a button that the row's own view tree keeps alive, so a strong
        // capture would be a cycle and the row would never be freed. shared_from_this also
        // requires that a shared_ptr already owns the row.
        std::weak_ptr<AgendaToDoTableViewCell> weak =
            std::static_pointer_cast<AgendaToDoTableViewCell>(shared_from_this());
        button->addTarget(
            shared_from_this(),
            [weak](ui::Control& sender, ui::Event*) {
                // A tap is dropped when the row is gone or the sender is not a button.
                auto self = weak.lock();
                auto tapped = dynamic_cast<ui::Button*>(&sender);
                if (self && tapped) self->didCompletedButtonTapped(*tapped);
            },
            ui::ControlEventTouchUpInside);
    }
}

// Colours are stored per state, 0 for open and 4 for completed, so filling a row later only has to
// switch the mark's state. Each outlet is tested first, because a summary row has lost some of its
// views.
void AgendaToDoTableViewCell::applySkin() {
    AgendaDetailTableViewCell::applySkin();
    if (auto status = statusImageView()) {
        const auto completed = static_cast<std::int64_t>(kStateCompleted);
        status->applyThemeBorderColorName(tr::kOpenBorderColor, static_cast<std::int64_t>(kStateOpen));
        status->applyThemeBackgroundColorName(tr::kOpenBackgroundColor, static_cast<std::int64_t>(kStateOpen));
        status->applyThemeBorderColorName(tr::kCompletedBorderColor, completed);
        status->applyThemeBackgroundColorName(tr::kCompletedBackgroundColor, completed);
        // The tick exists for the completed state only; an open mark shows just its ring and
        // background.
        status->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            tr::kCompletedImage, kImageGroupGlobal, completed, tr::kCompletedTickColor, kColorCategoryBack);
        // The circle with its ring, once the ring's colours are known.
        UIViewTheme::applyLayerTheme(status, tr::kStatusLayerTheme);
        // The mark's state is then set to the value it already has, after the colours for both
        // states are stored, so a change of skin never alters which state is shown.
        status->layer()->setBorderWidth(1);
        status->setCurrentState(status->currentState());
    }
    // No title and a clear normal background, so the mark underneath stays visible through the
    // button.
    if (auto button = completedButton()) {
        button->setTitle("", ui::ControlStateNormal);
        // The button lies over the mark: only its pressed state has a colour.
        button->applyThemeBackgroundColorName(tr::kClearBackgroundColor, ui::ControlStateNormal);
        button->applyThemeBackgroundColor(tr::kHighlightColorIndex, ui::ControlStateHighlighted);
        UIViewTheme::applyLayerTheme(button, tr::kStatusLayerTheme);
    }
    // These two labels keep one colour for open and completed to-dos; setToDoTranObject recolours
    // the notes alone. The user label may be null in a summary row.
    for (const auto& label : {eventDateLabel(), iuserLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColorName(label, tr::kCompletedTextColor);
        label->setTextAlignment(ui::TextAlignment::Right);
    }
    UIViewTheme::applyThemeFontStyle(iuserLabel(), kFontStyleRegular, kFontSizeSmall);
    if (auto notes = notesLabel()) {
        // Long notes wrap to a second line and keep their font size instead of shrinking to fit.
        notes->setNumberOfLines(2);
        notes->setAdjustsFontSizeToFitWidth(false);
    }
    // The colours follow the shown to-do.
    if (m_toDoTranObject) setToDoTranObject(m_toDoTranObject);
}

// A null item, or one that carries something other than a to-do, passes null on, so a reused row
// is emptied instead of keeping its previous to-do.
void AgendaToDoTableViewCell::setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item) {
    AgendaDetailTableViewCell::setCalendarItem(item);
    setToDoTranObject(item ? item->itemObject().objectAs<ToDoTran>() : nullptr);
}

// Every part is written on each call, for null too, because rows are reused and anything skipped
// would still show the previous to-do. The action button also receives null, so its menu cannot
// act on a to-do that is no longer shown.
void AgendaToDoTableViewCell::setToDoTranObject(const std::shared_ptr<ToDoTran>& todo) {
    m_toDoTranObject = todo;
    if (auto button = menuActionButon()) button->setUserInfoObject(todo);
    auto notes = notesLabel();
    if (notes) {
        // Both forms of text are cleared, since the previous to-do may have used either one, and
        // its strike-through must not carry over to the next notes.
        notes->setAttributedText(ns::AttributedString(""));
        notes->setText("");
    }
    // A missing to-do counts as open, which gives state 0 and the open notes colour.
    const bool completed = todo && todo->isCompleted();
    if (auto status = statusImageView()) status->setCurrentState(completed ? kStateCompleted : kStateOpen);
    if (notes) {
        if (completed)
            UIViewTheme::applyThemeTextColorName(notes, tr::kCompletedTextColor);
        else
            UIViewTheme::applyThemeTextColor(notes, tr::kOpenNotesColorIndex);
        if (todo) {
            // The attributes are used only for completed to-dos with visible text. An open to-do
            // takes the bare string and so shows in the label's own font and colour; completed
            // notes that are blank also go in as plain text.
            const ns::AttributedString shown = todo->getStatusNotes();
            if (completed && !ns::isBlank(shown.string()))
                notes->setAttributedText(shown);
            else
                notes->setText(shown.string());
        }
    }
    // A to-do without a due date, or no to-do at all, gives a value that is not a date, and the
    // time is left empty.
    const ns::Value due = todo ? todo->eventdate() : ns::Value();
    if (auto time = eventDateLabel())
        time->setText(due.isDate() ? GlobalFormatters::displayTimeFormatter()->stringFromDate(due.dateValue()) : "");
    // The to-do stores a user code; the label shows the description looked up for it.
    if (auto user = iuserLabel()) user->setText(todo ? Iuser::getDescrForIuserCode(textOf(todo->iuser())) : "");
}

void AgendaToDoTableViewCell::setIsForSummary(bool summary) {
    // The flag limits the rebuilding to the first call with true. A later call with false puts
    // nothing back, and a repeated true adds no second set of constraints.
    if (summary && !m_didApplySummaryLayout) {
        m_didApplySummaryLayout = true;
        if (auto container = actionMenuViewContainer()) {
            // Detaching a view also drops the constraints that tie it to the rest of the row,
            // which frees the time label from the user and the action container.
            tr::removeFromRow(actionMenuButton());
            tr::removeFromRow(container);
        }
        tr::removeFromRow(iuserLabel());
        // The button stays in place but ignores touches, so the mark can no longer be used to
        // complete the to-do.
        if (auto button = completedButton()) button->setUserInteractionEnabled(false);
        // The time alone at the row's end, in the middle of the row.
        if (m_timeOverUserConstraint) m_timeOverUserConstraint->setActive(false);
        // Required constraints take over from the low-priority margin, and the time ends exactly
        // 12 from the edge. The phone constraint has to be off by now: it pins the time's bottom 1
        // below the middle, which contradicts centring the label there.
        if (auto time = eventDateLabel(); time && mainView())
            ui::LayoutConstraint::activateConstraints({
                mainView()->trailingAnchor().constraintEqualToAnchor(time->trailingAnchor(), tr::kSideMargin),
                time->centerYAnchor().constraintEqualToAnchor(mainView()->centerYAnchor()),
            });
    }
    // Outside the condition, so the base class hears of every call, including false and repeats.
    AgendaDetailTableViewCell::setIsForSummary(summary);
}

// The row passes itself along, and the delegate finds the to-do through its calendarItem.
void AgendaToDoTableViewCell::didCompletedButtonTapped(ui::Button& button) {
    if (auto delegate = agendaDetailDelegate()) delegate->agendaDetailTableViewCellDidButtonTapped(*this, button);
}

// Built on first use and linked to the base cell's class. The factory registers the nib before
// loading, because the row is created by nib name and the name must be known by then.
const ns::Class& AgendaToDoTableViewCell::staticClass() {
    static const ns::Class cls("AgendaToDoTableViewCell", &AgendaDetailTableViewCell::staticClass(), [] {
        AgendaToDoTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<AgendaToDoTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& AgendaToDoTableViewCell::objectClass() const { return staticClass(); }
