/*
 * Builds, fills and colours the activity row. Static initialisers register the build function as a
 * nib and the class by name, so the row can be made without naming its type. The build function
 * puts a main strip of four labels and a button above a notes area, and hands that area, the
 * button and the strip's height constraint to the base class. The row is then loaded as a header
 * or with an activity; both record which in m_isHeader, and applySkin reads that flag to choose
 * backgrounds and font weight.
 */
#include "customers/profile/ActivityTableViewCell.h"

#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "records/Action.h"
#include "records/Activity.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kTextColor = "customerTimelineContainerLabelTextColor";
constexpr const char* kDetailTextColor = "customerTimelineDateTextColor";
constexpr const char* kActivityHeaderBackground = "headerSectionLabelsBackgroundColor";
constexpr const char* kActivityRowBackground = "customerTimelineContainerBackgroundColor";
constexpr double kActivitySideMargin = 12;
constexpr double kActivityColumnGap = 8;
constexpr double kInfoButtonSide = 30;
// Each column's share of the margins, the gaps and the button.
constexpr double kColumnInset = (2 * kActivitySideMargin + 4 * kActivityColumnGap + kInfoButtonSide) / 4;
constexpr const char* kInfoButtonImage = "moreInfoButton";

// A value that is not a date, or one the formatter gives no text for, becomes an empty string, so
// the column stays blank.
std::string displayDateTime(const ns::Value& date) {
    return date.isDate() ? DateTimeMethods::getDisplayDateTimeStringFromDate(date.dateValue()).value_or("") : "";
}

}  // namespace

// The row: the main part (type, start, action, finish side by side) and the notes under it, shown when expanded.
struct ActivityTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<ActivityTableViewCell>(ui::Rect(0, 0, 600, 150));
        const std::shared_ptr<ui::View> content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto more = ui::View::create<ZOVView>();
        for (const auto& v : {main, more}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        std::vector<std::shared_ptr<ZOVLabel>> columns;
        // The order of creation is the order on screen: type, start, action, finish. The shares
        // table and the outlet assignments below go by the same indexes, so a change here must be
        // made in all three places.
        for (int i = 0; i < 4; ++i) {
            auto label = ui::View::create<ZOVLabel>();
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(label);
            columns.push_back(label);
        }
        auto info = ui::View::create<ZOVButton>();
        info->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(info);
        auto notes = ui::View::create<ZOVLabel>();
        notes->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Zero lines means no limit, so long notes wrap instead of being cut to one line.
        notes->setNumberOfLines(0);
        more->addSubview(notes);
        // The notes label is pinned at its top but not at its bottom, so it keeps its own height
        // when the area around it shrinks. Clipping hides the part that sticks out, and all of it
        // when the area has no height.
        more->setClipsToBounds(true);
        // Kept in a variable because its constant changes later, through setMainViewHeight. The
        // notes area has no height of its own: it fills what the row has left under the main
        // strip.
        auto height = main->heightAnchor().constraintEqualToConstant(ActivityTableViewCell::kDefaultMainViewHeight);
        ui::LayoutConstraint::activateConstraints({
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            height,
            more->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            more->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(more->bottomAnchor()),
            notes->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor(), kActivitySideMargin),
            notes->topAnchor().constraintEqualToAnchor(more->topAnchor(), kActivityColumnGap),
            more->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kActivitySideMargin),
        });
        // The button has a fixed size at the trailing edge, so the columns can be sized from the
        // strip's width alone.
        ui::LayoutConstraint::activateConstraints({
            main->trailingAnchor().constraintEqualToAnchor(info->trailingAnchor(), kActivitySideMargin),
            info->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            info->widthAnchor().constraintEqualToConstant(kInfoButtonSide),
            info->heightAnchor().constraintEqualToConstant(kInfoButtonSide),
        });
        // Four equal columns before the button; on phones the type and the start share the row, the action and
        // the finish are left out.
        const bool phone = GlobalMethods::isIphoneDevice();
        // The shares add up to 1 in both layouts, so the insets taken off the columns equal the
        // room left for margins, gaps and button.
        const double shares[] = {phone ? 0.45 : 0.25, phone ? 0.55 : 0.25, phone ? 0.0 : 0.25, phone ? 0.0 : 0.25};
        // On tablets the inset is (24 + 32 + 30) / 4 = 21.5: in a strip 600 wide each column gets
        // 150 - 21.5 = 128.5, the fourth ends at 550 and the button starts at 558. On phones it is
        // (24 + 16 + 30) / 2 = 35: a strip 320 wide gives columns of 109 and 141, the second
        // ending at 270, and the button starts at 278.
        const double inset =
            phone ? (2 * kActivitySideMargin + 2 * kActivityColumnGap + kInfoButtonSide) / 2 : kColumnInset;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto& c = columns[i];
            // A column with no share is hidden but stays in the chain with zero width and zero
            // gap, so it takes no room. Its outlet is still set, and loading writes its text as
            // usual.
            if (shares[i] == 0) c->setHidden(true);
            ui::LayoutConstraint::activateConstraints({
                c->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                i == 0 ? c->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kActivitySideMargin)
                       : c->leadingAnchor().constraintEqualToAnchor(columns[i - 1]->trailingAnchor(),
                                                                    shares[i] == 0 ? 0 : kActivityColumnGap),
                c->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), shares[i], shares[i] == 0 ? 0 : -inset),
            });
        }
        cell->m_mainView = main;
        cell->m_typeLabel = columns[0];
        cell->m_startLabel = columns[1];
        cell->m_actionLabel = columns[2];
        cell->m_finishLabel = columns[3];
        cell->m_notesLabel = notes;
        cell->m_mainViewHeightConstraint = height;
        cell->m_infoButton = info;
        // The base gets the same button and height constraint as the row's own members, so a
        // height set through either acts on one constraint.
        cell->setViewMoreInfo(more);
        cell->setButtonMoreInfo(info);
        cell->setMainHeightConstraint(height);
        return {cell};
    }
};

namespace {
// Stands before the class registration because that class's factory builds its rows from this nib.
const bool kActivityTableViewCellNibRegistered = (ActivityTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kActivityTableViewCellRegistered = ActivityTableViewCell::staticClass();
}  // namespace

void ActivityTableViewCell::registerNib() {
    // The local static limits the registration to one, whether the first call comes from the
    // initialiser above or from elsewhere.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &ActivityTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kActivityTableViewCellNibRegistered;
}

// Does nothing on a row without the constraint. At an unchanged row height a taller main strip
// leaves less for the notes: with a row of 150 and a height of 60 they get 90.
void ActivityTableViewCell::setMainViewHeight(double height) {
    if (m_mainViewHeightConstraint) m_mainViewHeightConstraint->setConstant(height);
}

void ActivityTableViewCell::loadAsHeader() {
    m_isHeader = true;
    m_activity.reset();
    // The header ignores touches, so it cannot be opened like a row.
    setUserInteractionEnabled(false);
    // The button is made transparent and not removed, so its constraints stay and the captions
    // keep the column widths of the rows.
    if (auto info = m_infoButton.lock()) info->setAlpha(0);
    struct Caption {
        std::shared_ptr<ZOVLabel> label;
        const char* key;
    };
    // Each label is paired with its translation key; on phones the last two captions are set as
    // well, though their columns are hidden.
    for (const Caption& c : {Caption{typeLabel(), "labelActivityType"}, Caption{startLabel(), "labelDate"},
                             Caption{actionLabel(), "labelAction"}, Caption{finishLabel(), "labelActivityFinish"}})
        if (c.label) c.label->applyTranslationKey(c.key);
    // Must come after m_isHeader is set, since the header's background and bold font depend on it.
    applySkin();
}

void ActivityTableViewCell::loadWithAt(const std::shared_ptr<At>& activity) {
    m_isHeader = false;
    m_activity = activity;
    // A row without an activity takes no touches and shows no button, as there is nothing to open.
    setUserInteractionEnabled(activity != nullptr);
    if (auto info = m_infoButton.lock()) info->setAlpha(activity ? 1 : 0);
    auto set = [](const std::shared_ptr<ZOVLabel>& label, const std::string& text) {
        if (label) label->setText(text);
    };
    // The notes are cleared along with the four columns, so a reused row shows nothing of its last
    // activity.
    if (!activity) {
        for (const auto& l : {typeLabel(), startLabel(), actionLabel(), finishLabel(), notesLabel()}) set(l, "");
        return;
    }
    const std::string code = textOf(activity->activity());
    // A code without a translation key is shown as it is, so an activity of an unknown type still
    // has a text in its first column.
    const std::optional<std::string> key = Activity::getTranslationKeyForCode(code);
    set(typeLabel(), key ? NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(*key) : code);
    set(startLabel(), displayDateTime(activity->start()));
    set(actionLabel(), Action::getDescrForActionCode(textOf(activity->action())));
    // Only an appointment with a finish of its own shows when it ends.
    set(finishLabel(), activity->isCustomAt().boolValue() ? displayDateTime(activity->finish()) : std::string());
    set(notesLabel(), textOf(activity->notes()));
}

void ActivityTableViewCell::applySkin() {
    ResizableTableViewCell::applySkin();
    // Rows give no highlight when tapped.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto main = mainView())
        UIViewTheme::applyThemeBackgroundColorName(main,
                                                   m_isHeader ? kActivityHeaderBackground : kActivityRowBackground);
    // The labels get the same background as the main strip behind them, so the two must change
    // together or the labels would stand out as blocks.
    for (const auto& l : {typeLabel(), startLabel(), actionLabel(), finishLabel()})
        if (l) {
            UIViewTheme::applyThemeTextColorName(l, kTextColor);
            UIViewTheme::applyThemeBackgroundColorName(l,
                                                       m_isHeader ? kActivityHeaderBackground : kActivityRowBackground);
            UIViewTheme::applyThemeFontStyle(l, m_isHeader ? kFontStyleBold : kFontStyleRegular, 2);
        }
    if (auto info = m_infoButton.lock())
        UIButtonTheme::applyThemeForegroundImageName(info, kInfoButtonImage, kImageGroupGlobal, kDetailTextColor,
                                                     kColorCategoryFont);
    if (auto notes = notesLabel()) {
        UIViewTheme::applyThemeTextColorName(notes, kDetailTextColor);
        UIViewTheme::applyThemeFontStyle(notes, kFontStyleRegular, 2);
    }
}

const ns::Class& ActivityTableViewCell::staticClass() {
    // The factory goes through the nib, unlike a plain create, so a row made by class name has its
    // outlets and constraints in place.
    static const ns::Class cls("ActivityTableViewCell", &ResizableTableViewCell::staticClass(),
                               [] { return ZOVTableViewCell::newFromXib<ActivityTableViewCell>(); });
    return cls;
}
const ns::Class& ActivityTableViewCell::objectClass() const { return staticClass(); }
