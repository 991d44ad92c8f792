/*
 * Builds and draws one line of the targets report as a table cell whose layout is made in code and
 * registered under a nib name while the program starts up. The nib's build function creates the
 * views, gathers the constraints in one list, activates them together and leaves weak links to the
 * views in the cell. Captions are then set from translation keys, and the skin sets theme colours
 * and fonts. updateUI reads the line object, writes the figures, puts the changeable parts of the
 * layout and look back to ordinary, and finally applies what the kind of line alters, an order the
 * drawing depends on.
 */
#include "reports/targets/TargetsUserReportsTableViewCell.h"

#include <string>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/MathMethods.h"
#include "Progress/ProgressBarView.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "reports/targets/TargetsUserReportsObject.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace targetsrow {

// This background is set by the tablet skin and again at the start of each redraw, which is how a
// cell that last showed a subtotal loses kSubtotalBackground.
constexpr const char* kContentBackground = "defaultListCellBackgroundColor";
constexpr const char* kSubtotalBackground = "targetsUserReportsSubTotalBackgroundColor";
constexpr const char* kHeadingTextColor = "targetsUserReportsInactiveHeaderColor";
constexpr const char* kInactiveTextColor = "targetsUserReportsInactiveDetailColor";
// Ordinary and subtotal lines share this text colour; a subtotal differs by its font and
// background.
constexpr const char* kLineTextColor = "listColor";
constexpr const char* kDividerColor = "darkBorderColor";
constexpr const char* kAreaHeadingColor = "moreInfoHeaderLabelTextColor";
constexpr const char* kDataFont = "labelTableViewData";
constexpr const char* kClearBackground = "clearBackgroundColor";
constexpr std::int64_t kFontStyleDemiBold = 4;

// The columns: a share of the line's width up to a cap on tablets, fixed widths on phones.
constexpr double kValueShare = 0.12;
// The cap takes over where the share reaches it: 0.12 of a 1000-point line is 120, so a value
// column stops growing beyond that width.
constexpr double kValueCap = 120;
constexpr double kBarShare = 0.2;
constexpr double kBarCap = 190;
constexpr double kPhoneValueWidth = 84;
constexpr double kPhoneBarWidth = 64;
// The bar's own length inside its column, the rest for its percentage (phones show none).
constexpr double kBarLength = 72;
// Equal to kPhoneBarWidth, so on a phone the bar fills its column; the two should change together.
constexpr double kPhoneBarLength = 64;
constexpr double kBarHeight = 24;
// The expanded area: a heading row over three caption / value rows, in two blocks side by side.
constexpr double kAreaTop = 6;
// The rows have to fit kMoreInfoHeight: 6 above the heading, four rows of 26 (heading and three
// figures) and 2 below the heading make 112, plus the 1-point separator 113, against 115. Another
// row, or a taller one, needs a larger area too.
constexpr double kAreaRowHeight = 26;
constexpr double kAreaSideMargin = 20;
constexpr double kPhoneAreaSideMargin = 10;

}  // namespace targetsrow
namespace tr = targetsrow;

// Stands in for a nib document: registerNib hands its build function to ui::Nib. The cell names it
// as a friend because it fills in the private outlets, which have no setters.
struct TargetsUserReportsTableViewCellNib {
    // Returns the finished cell as the single top-level object; the owner passed in is not used.
    // The subviews live on through the view tree once the local pointers go, since the cell links
    // to them weakly.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        // The width of 375 or 700 is a starting frame. The constraints below are tied to the
        // content's edges, so the columns follow whatever width the cell is given later.
        auto cell = ui::View::create<TargetsUserReportsTableViewCell>(
            ui::Rect(0, 0, phone ? 375 : 700, TargetsUserReportsObject::kCellHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        // Each view is attached to its parent at once, so the views share an ancestor before any
        // constraint between them is activated. Turning off the autoresizing translation keeps
        // constraints derived from the frame from clashing with the explicit ones.
        auto make = [](auto view, const std::shared_ptr<ui::View>& parent) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(view);
            return view;
        };
        auto line = make(ui::View::create<ZOVView>(), content);
        auto description = make(ui::View::create<ZOVLabel>(), line);
        // The line's figures, which a group heading hides.
        auto figures = make(ui::View::create<ZOVView>(), line);
        // The columns are children of the figures container but are laid out against the line, and
        // the container's leading edge follows the previous-period column. It can therefore be
        // faded as a whole without moving anything.
        auto previous = make(ui::View::create<ZOVLabel>(), figures);
        auto target = make(ui::View::create<ZOVLabel>(), figures);
        auto actual = make(ui::View::create<ZOVLabel>(), figures);
        auto bar = make(ui::View::create<ProgressBarView>(), figures);
        auto button = make(ui::View::create<ZOVButton>(), figures);
        auto more = make(ui::View::create<ZOVView>(), content);
        auto separator = make(ui::View::create<ZOVImageView>(), more);
        auto detail = make(ui::View::create<ZOVView>(), more);  // the expanded area's content

        // These four constraints are kept in variables, unlike the others, because updateUI
        // changes them later according to the kind of line.
        auto height = line->heightAnchor().constraintEqualToConstant(TargetsUserReportsObject::kCellHeight);
        auto descriptionTop = description->topAnchor().constraintEqualToAnchor(line->topAnchor());
        auto descriptionLeading = description->leadingAnchor().constraintEqualToAnchor(
            line->leadingAnchor(), TargetsUserReportsTableViewCell::kDescriptionLeading);
        auto descriptionBottom = description->bottomAnchor().constraintEqualToAnchor(line->bottomAnchor());
        // The columns chain from the trailing edge inwards and the description takes what is left.
        // On a 375-point phone line the button starts at 331, the bar spans 259 to 323 and the
        // actual value 167 to 251; the two empty columns collapse at 167, and the description runs
        // from 20 to 159. On a 700-point tablet line the description runs from 20 to 224.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            line->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            line->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(line->trailingAnchor()),
            height,
            descriptionTop,
            descriptionLeading,
            descriptionBottom,
            button->trailingAnchor().constraintEqualToAnchor(line->trailingAnchor()),
            button->centerYAnchor().constraintEqualToAnchor(line->centerYAnchor()),
            button->widthAnchor().constraintEqualToConstant(TargetsUserReportsTableViewCell::kButtonSide),
            button->heightAnchor().constraintEqualToConstant(TargetsUserReportsTableViewCell::kButtonSide),
            bar->trailingAnchor().constraintEqualToAnchor(button->leadingAnchor(),
                                                          -TargetsUserReportsTableViewCell::kColumnGap),
            bar->centerYAnchor().constraintEqualToAnchor(line->centerYAnchor()),
            bar->heightAnchor().constraintEqualToConstant(tr::kBarHeight),
            actual->trailingAnchor().constraintEqualToAnchor(bar->leadingAnchor(),
                                                             -TargetsUserReportsTableViewCell::kColumnGap),
            actual->centerYAnchor().constraintEqualToAnchor(line->centerYAnchor()),
            target->trailingAnchor().constraintEqualToAnchor(actual->leadingAnchor(),
                                                             phone ? 0 : -TargetsUserReportsTableViewCell::kColumnGap),
            target->centerYAnchor().constraintEqualToAnchor(line->centerYAnchor()),
            previous->trailingAnchor().constraintEqualToAnchor(
                target->leadingAnchor(), phone ? 0 : -TargetsUserReportsTableViewCell::kColumnGap),
            previous->centerYAnchor().constraintEqualToAnchor(line->centerYAnchor()),
            figures->topAnchor().constraintEqualToAnchor(line->topAnchor()),
            line->bottomAnchor().constraintEqualToAnchor(figures->bottomAnchor()),
            line->trailingAnchor().constraintEqualToAnchor(figures->trailingAnchor()),
            figures->leadingAnchor().constraintEqualToAnchor(previous->leadingAnchor()),
            description->trailingAnchor().constraintEqualToAnchor(previous->leadingAnchor(),
                                                                  -TargetsUserReportsTableViewCell::kColumnGap),
            more->topAnchor().constraintEqualToAnchor(line->bottomAnchor()),
            more->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor()),
            more->heightAnchor().constraintEqualToConstant(TargetsUserReportsTableViewCell::kMoreInfoHeight),
            separator->topAnchor().constraintEqualToAnchor(more->topAnchor()),
            separator->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor()),
            more->trailingAnchor().constraintEqualToAnchor(separator->trailingAnchor()),
            separator->heightAnchor().constraintEqualToConstant(1),
            detail->topAnchor().constraintEqualToAnchor(separator->bottomAnchor()),
            detail->leadingAnchor().constraintEqualToAnchor(more->leadingAnchor()),
            more->trailingAnchor().constraintEqualToAnchor(detail->trailingAnchor()),
            more->bottomAnchor().constraintEqualToAnchor(detail->bottomAnchor()),
        };
        using Cell = TargetsUserReportsTableViewCell;
        // The chain above fixes only positions; these calls add the widths. They have to come
        // before activateConstraints, as addColumnWidth merely appends to the list.
        Cell::addColumnWidth(previous, Cell::Column::previous, line, c);
        Cell::addColumnWidth(target, Cell::Column::target, line, c);
        Cell::addColumnWidth(actual, Cell::Column::actual, line, c);
        Cell::addColumnWidth(bar, Cell::Column::achieved, line, c);
        // The description may be long: it gives way to the figures.
        description->setNumberOfLines(2);
        for (const auto& value : {previous, target, actual}) value->setTextAlignment(ui::TextAlignment::Right);
        if (phone) {
            // Hiding stops the drawing but does not free the space. That comes from the 0 widths
            // of addColumnWidth and the 0 gaps in the chain above, so bringing a column back on
            // phones means changing all three.
            previous->setHidden(true);
            target->setHidden(true);
        }

        // The two blocks of the expanded area: a heading with a line under it, then caption / value rows.
        const double margin = phone ? tr::kPhoneAreaSideMargin : tr::kAreaSideMargin;
        // Carries the views of one block out of makeBlock, so that the outlets can be assigned by
        // row index further down.
        struct Block {
            std::shared_ptr<ZOVLabel> heading;
            std::shared_ptr<ZOVImageView> rule;
            std::vector<std::pair<std::shared_ptr<ZOVLabel>, std::shared_ptr<ZOVLabel>>> rows;
        };
        // Adds a heading, its rule and the given number of rows to one half of the area: the
        // leading half, or the trailing one when second is true. It appends to the shared
        // constraint list, so it must run before that list is activated.
        auto makeBlock = [&](std::size_t rows, bool second) {
            Block block;
            block.heading = make(ui::View::create<ZOVLabel>(), detail);
            block.rule = make(ui::View::create<ZOVImageView>(), detail);
            // The halves meet at the area's centre and each block is inset by the margin on both
            // sides, which leaves two margins between the blocks: 40 points on a tablet, 20 on a
            // phone.
            const auto& leading = second ? detail->centerXAnchor() : detail->leadingAnchor();
            const auto& trailing = second ? detail->trailingAnchor() : detail->centerXAnchor();
            c.insert(c.end(), {
                                  block.heading->topAnchor().constraintEqualToAnchor(detail->topAnchor(), tr::kAreaTop),
                                  block.heading->leadingAnchor().constraintEqualToAnchor(leading, margin),
                                  block.heading->trailingAnchor().constraintEqualToAnchor(trailing, -margin),
                                  block.heading->heightAnchor().constraintEqualToConstant(tr::kAreaRowHeight),
                                  block.rule->topAnchor().constraintEqualToAnchor(block.heading->bottomAnchor()),
                                  block.rule->leadingAnchor().constraintEqualToAnchor(block.heading->leadingAnchor()),
                                  block.rule->trailingAnchor().constraintEqualToAnchor(block.heading->trailingAnchor()),
                                  block.rule->heightAnchor().constraintEqualToConstant(1),
                              });
            for (std::size_t row = 0; row < rows; ++row) {
                auto caption = make(ui::View::create<ZOVLabel>(), detail);
                auto value = make(ui::View::create<ZOVLabel>(), detail);
                value->setTextAlignment(ui::TextAlignment::Right);
                // Row 0 starts at 6 + 26 + 2 = 34, just below the heading and its rule, and the
                // next rows at 60 and 86. The offset is measured from the top of the area, so rows
                // do not depend on one another.
                const double top = tr::kAreaTop + tr::kAreaRowHeight * static_cast<double>(row + 1) + 2;
                // Caption and value get equal widths on either side of a 4-point gap. In a
                // 700-point tablet cell a block is 350 - 40 = 310 wide, so each gets 153.
                c.insert(c.end(), {
                                      caption->topAnchor().constraintEqualToAnchor(detail->topAnchor(), top),
                                      caption->leadingAnchor().constraintEqualToAnchor(block.heading->leadingAnchor()),
                                      caption->heightAnchor().constraintEqualToConstant(tr::kAreaRowHeight),
                                      value->topAnchor().constraintEqualToAnchor(caption->topAnchor()),
                                      value->heightAnchor().constraintEqualToAnchor(caption->heightAnchor()),
                                      value->trailingAnchor().constraintEqualToAnchor(block.heading->trailingAnchor()),
                                      value->leadingAnchor().constraintEqualToAnchor(caption->trailingAnchor(), 4),
                                      value->widthAnchor().constraintEqualToAnchor(caption->widthAnchor()),
                                  });
                block.rows.emplace_back(caption, value);
            }
            return block;
        };
        // The row counts must cover the indexes used for the outlets below: three on the daily
        // side, two on the previous-period side.
        Block daily = makeBlock(3, false);
        Block previousBlock = makeBlock(2, true);
        // The list must be complete by here; a constraint appended afterwards would never be
        // activated.
        ui::LayoutConstraint::activateConstraints(c);

        cell->m_myContentView = line;
        cell->m_descriptionLabel = description;
        cell->m_prevPeriodLabel = previous;
        cell->m_targetLabel = target;
        cell->m_actualLabel = actual;
        cell->m_achievedProgressBar = bar;
        cell->m_moreInfoButton = button;
        cell->m_moreInfoView = more;
        cell->m_moreInfoViewSeparatorImageView = separator;
        // The names cross over: detailContentView is the container of the line's own figures,
        // while the local variable detail is the content of the expanded area.
        cell->m_detailContentView = figures;
        cell->m_moreInfoContentView = detail;
        cell->m_moreInfoContentView = detail;
        cell->m_dailyLabel = daily.heading;
        cell->m_dailyLineImageView = daily.rule;
        // The row index decides where a figure appears: target, actual, then difference from top
        // to bottom. The caption and its value must be taken from the same row.
        cell->m_moreTargetLabel = daily.rows[0].first;
        cell->m_moreDataTargetLabel = daily.rows[0].second;
        cell->m_moreActualLabel = daily.rows[1].first;
        cell->m_moreDataActualLabel = daily.rows[1].second;
        cell->m_moreDifferenceLabel = daily.rows[2].first;
        cell->m_moreDataDifferenceLabel = daily.rows[2].second;
        cell->m_previousLabel = previousBlock.heading;
        cell->m_previousLineImageView = previousBlock.rule;
        // The trailing block compares with the previous period: the difference first, the
        // percentage under it.
        cell->m_morePrevDifferenceLabel = previousBlock.rows[0].first;
        cell->m_moreDataPrevDifferenceLabel = previousBlock.rows[0].second;
        cell->m_moreAchievedLabel = previousBlock.rows[1].first;
        cell->m_moreDataAchievedLabel = previousBlock.rows[1].second;
        // The constraints are held strongly, unlike the views. The description's top constraint in
        // particular must outlive being switched off for a heading, because the next ordinary line
        // switches it on again.
        cell->m_myContentViewHeightConstraint = height;
        cell->m_descriptionTopConstraint = descriptionTop;
        cell->m_descriptionLeadingConstraint = descriptionLeading;
        cell->m_descriptionBottomConstraint = descriptionBottom;
        // A phone's line has no room for the bar's percentage beside it: the bar alone shows the share.
        if (phone) bar->removeCompletionDataLabel();
        // The bar supplies its own length constraint, which may be absent. A 700-point tablet line
        // gives the column 140 points, of which the bar takes 72 and leaves 68 for the percentage.
        if (auto length = bar->totalImageViewWidthConstraint())
            length->setConstant(phone ? tr::kPhoneBarLength : tr::kBarLength);
        return {cell};
    }
};

namespace {
// The comma expression calls registerNib during static initialisation and then yields true, so the
// nib name is registered without any screen having to ask for it.
const bool kTargetsUserReportsTableViewCellNibRegistered = (TargetsUserReportsTableViewCell::registerNib(), true);
// Binding the reference makes staticClass build its class object at start-up instead of on first
// use.
[[maybe_unused]] const ns::Class& kTargetsUserReportsTableViewCellRegistered =
    TargetsUserReportsTableViewCell::staticClass();
}  // namespace

// Appends constraints without activating them, so the caller must activate the list, with the
// column and the line already in one view tree. On a phone the line is not consulted, as the
// widths are fixed.
void TargetsUserReportsTableViewCell::addColumnWidth(const std::shared_ptr<ui::View>& column, Column kind,
                                                     const std::shared_ptr<ui::View>& line,
                                                     std::vector<std::shared_ptr<ui::LayoutConstraint>>& into) {
    const bool bar = kind == Column::achieved;
    if (GlobalMethods::isIphoneDevice()) {
        // The bar gets 64 and the actual value 84. Any other kind falls through to 0, including
        // one added to Column later.
        const double width = bar ? tr::kPhoneBarWidth : kind == Column::actual ? tr::kPhoneValueWidth : 0;
        into.push_back(column->widthAnchor().constraintEqualToConstant(width));
        return;
    }
    auto share =
        column->widthAnchor().constraintEqualToAnchor(line->widthAnchor(), bar ? tr::kBarShare : tr::kValueShare, 0);
    // The share has to give way to the cap. On a 1200-point line a value column asks for 144 and
    // the bar for 240, and the caps hold them at 120 and 190; were the share required as well, the
    // two could not both be met. The priority is set before the constraint is activated.
    share->setPriority(ui::kLayoutPriorityDefaultHigh);
    into.push_back(share);
    into.push_back(column->widthAnchor().constraintLessThanOrEqualToConstant(bar ? tr::kBarCap : tr::kValueCap));
}

// The initialiser of the local static runs once, on whichever call comes first, so screens may
// call this freely after the start-up registration.
void TargetsUserReportsTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TargetsUserReportsTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kTargetsUserReportsTableViewCellNibRegistered;
}

// Built on the first call, which also builds the parent's class first. The factory creates a bare
// cell: the outlets are filled by the nib's build function, so on a cell made this way they stay
// null. That is why the methods below test them before use.
const ns::Class& TargetsUserReportsTableViewCell::staticClass() {
    static const ns::Class cls("TargetsUserReportsTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<TargetsUserReportsTableViewCell>(); });
    return cls;
}
const ns::Class& TargetsUserReportsTableViewCell::objectClass() const { return staticClass(); }

// Looks the entry up in the base's model object on every call and caches nothing, so a replaced
// entry is picked up at the next updateUI.
std::shared_ptr<TargetsUserReportsObject> TargetsUserReportsTableViewCell::targetsObject() const {
    return modelObject().objectAs<TargetsUserReportsObject>();
}

// ---- Hooks ----

void TargetsUserReportsTableViewCell::connectViews() {
    setButtonMoreInfo(moreInfoButton());
    setViewMoreInfo(moreInfoView());
}

void TargetsUserReportsTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    // The expandable area hangs below the line at a fixed height and nothing ties it to the bottom
    // of the cell. Clipping keeps it from drawing over the next row while the cell is only as tall
    // as its line.
    setClipsToBounds(true);
    if (auto more = moreInfoView()) more->setClipsToBounds(true);
    applyLanguage();
}

// Covers the fixed captions; the description and the figures are written by updateUI. It is public
// and can be called again after a language change. Both blocks use the same key for their
// difference.
void TargetsUserReportsTableViewCell::applyLanguage() {
    struct Caption {
        std::shared_ptr<ZOVLabel> label;
        const char* key;
    };
    for (const Caption& caption : std::vector<Caption>{
             {dailyLabel(), "labelDaily"},
             {moreTargetLabel(), "labelTarget"},
             {moreActualLabel(), "labelActual"},
             {moreDifferenceLabel(), "labelDifference"},
             {previousLabel(), "labelPrevious"},
             {morePrevDifferenceLabel(), "labelDifference"},
             {moreAchievedLabel(), "labelPreviousPeriodPcnt"},
         })
        if (caption.label) caption.label->applyTranslationKey(caption.key);
    if (auto button = moreInfoButton()) button->applyTranslationKey("");
}

// The order matters: the base skin comes first, then this cell's theme names, and the clearing of
// backgrounds last, so that it overrides what the earlier steps gave the labels and inner areas.
void TargetsUserReportsTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    if (auto rule = moreInfoViewSeparatorImageView())
        UIViewTheme::applyThemeBackgroundColorName(rule, tr::kDividerColor);
    if (!GlobalMethods::isIphoneDevice()) applyTabletSkin();
    // The expand button stands on the line's own background; its selected state keeps the skin's mark.
    if (auto button = moreInfoButton())
        button->applyThemeBackgroundColorName(tr::kClearBackground, ui::ControlStateNormal);
    // The texts and the inner areas show the line's own background (the default theme gives them the list's).
    for (const auto& view :
         UIViewTheme::getAllZOvSubviewsOfView(std::static_pointer_cast<ui::View>(shared_from_this())))
        if (std::dynamic_pointer_cast<ZOVLabel>(view)) view->setBackgroundColor(ui::Color::clearColor());
    // These are containers rather than labels, so the loop above passes them by. The bar's inner
    // content view is asked for only when there is a bar, and missing areas are skipped.
    for (const std::shared_ptr<ui::View>& area : std::vector<std::shared_ptr<ui::View>>{
             detailContentView(), m_moreInfoContentView.lock(), achievedProgressBar(),
             achievedProgressBar() ? achievedProgressBar()->contentView() : nullptr})
        if (area) area->setBackgroundColor(ui::Color::clearColor());
}

// Tablets only; a phone keeps the fonts and colours it has from the base skin. The line's
// background and the description's font style are set again by updateUI according to the kind of
// line, so updateUI has to come after this for a subtotal or heading to get its look.
void TargetsUserReportsTableViewCell::applyTabletSkin() {
    UIViewTheme::applyThemeFontNameOnViews(tr::kDataFont,
                                           {descriptionLabel(), prevPeriodLabel(), targetLabel(), actualLabel()});
    UIViewTheme::applyThemeBackgroundColorName(myContentView(), tr::kContentBackground);
    UIViewTheme::applyThemeBackgroundColorNameOnViews(tr::kDividerColor,
                                                      {dailyLineImageView(), previousLineImageView()});
    UIViewTheme::applyThemeTextColorNameOnViews(tr::kAreaHeadingColor, {dailyLabel(), previousLabel()});
    UIViewTheme::applyThemeFontStyleOnViews(tr::kFontStyleDemiBold, kFontSizeSmall,
                                            {dailyLabel(), moreTargetLabel(), moreActualLabel(), moreDifferenceLabel(),
                                             previousLabel(), morePrevDifferenceLabel(), moreAchievedLabel()});
}

// ---- Drawing the line ----

void TargetsUserReportsTableViewCell::updateUI() {
    // Without a line object nothing is touched, and the cell keeps what it showed before.
    auto row = targetsObject();
    if (!row) return;
    using Row = TargetsUserReportsObject;
    auto show = [](const std::shared_ptr<ZOVLabel>& label, const std::string& text) {
        if (label) label->setText(text);
    };
    // Each figure is read twice: as a counted number for the sums and the bar, and as the raw
    // value for its text. With no previous value and an actual of 30, the previous-period label is
    // empty while the difference comes to 30. The actual value is the one from apologQtyOrValue.
    const double target = Row::counted(row->targetQtyOrValue());
    const double actual = Row::counted(row->apologQtyOrValue());
    const double previous = Row::counted(row->prevQtyOrValue());
    const double dailyTarget = Row::counted(row->dailyTargetQtyOrValue());
    const double dailySales = Row::counted(row->dailySalesQtyOrValue());

    show(descriptionLabel(), row->targetDescr());
    show(prevPeriodLabel(), row->formattedValue(row->prevQtyOrValue()));
    show(targetLabel(), row->formattedValue(row->targetQtyOrValue()));
    show(actualLabel(), row->formattedValue(row->apologQtyOrValue()));
    if (auto bar = achievedProgressBar()) {
        // The bar's own look: its custom one writes the percentage in the inverted colour, for dark lines.
        bar->setIsCustom(false);
        // Undoes an inactive line shown earlier in the same cell; the inactive case below sets it
        // again.
        bar->setIsInactive(false);
        bar->setTotalCount(ns::Value(target));
        bar->setCompletionCount(ns::Value(actual));
    }
    show(moreDataTargetLabel(), row->formattedValue(row->dailyTargetQtyOrValue()));
    show(moreDataActualLabel(), row->formattedValue(row->dailySalesQtyOrValue()));
    // The two differences run in opposite directions. This one is what is still missing: a target
    // of 10 with sales of 7 gives 3. The next one is growth: an actual of 80 after a previous 100
    // gives -20.
    show(moreDataDifferenceLabel(), row->formattedValue(dailyTarget - dailySales));
    show(moreDataPrevDifferenceLabel(), row->formattedValue(actual - previous));
    // The percentage is the change measured against the previous period, not the actual's share of
    // it: with 100 before and 120 now, 20 is set against a total of 100. A missing previous value
    // is passed as a total of 0.
    const float share = MathMethods::getPercentageForTotal(ns::Value(previous), ns::Value(actual - previous));
    show(moreDataAchievedLabel(),
         GlobalFormatters::decimalPercentFormatter()->stringFromNumber(static_cast<double>(share)));

    // Every line starts from the ordinary look; its kind then changes what it changes.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // From here to the background below, the changes made by headings and subtotals are undone,
    // since a cell may have shown another kind of line before. A new change in the switch needs
    // its reset here.
    if (auto detail = detailContentView()) detail->setAlpha(1);
    if (m_descriptionTopConstraint) m_descriptionTopConstraint->setActive(true);
    if (m_descriptionLeadingConstraint) m_descriptionLeadingConstraint->setConstant(kDescriptionLeading);
    if (m_descriptionBottomConstraint) m_descriptionBottomConstraint->setConstant(0);
    // The height comes from the line object, so a taller heading needs no case of its own, and the
    // expandable area moves along with the line's bottom edge.
    if (m_myContentViewHeightConstraint) m_myContentViewHeightConstraint->setConstant(row->cellHeight());
    UIViewTheme::applyThemeFontStyle(descriptionLabel(), kFontStyleRegular, kFontSizeMedium);
    setCustomSeparatorStyle(kSeparatorLine);
    setCustomSeparatorHeight(1);
    UIViewTheme::applyThemeBackgroundColorName(myContentView(), tr::kContentBackground);

    // Records that the line's own colour was applied, so that the switch does not paint theme
    // colours over it.
    bool coloured = false;
    if (!row->rgb().empty()) {
        // A colour string that yields no colour leaves the flag false, and the line falls back to
        // the theme's text colours.
        if (ui::ColorPtr colour = UIColorSkin::colorFromRGBString(row->rgb())) {
            for (const auto& view :
                 UIViewTheme::getAllZOvSubviewsOfView(std::static_pointer_cast<ui::View>(shared_from_this())))
                if (auto label = std::dynamic_pointer_cast<ZOVLabel>(view)) label->setTextColor(colour);
            coloured = true;
        }
    }
    std::vector<std::shared_ptr<ui::View>> texts{descriptionLabel(), prevPeriodLabel(), targetLabel(), actualLabel()};
    switch (row->isSum()) {
        case Row::kIsSumSubtotal:
            // The font style must come after the regular one set above, which would otherwise undo
            // it.
            UIViewTheme::applyThemeFontStyle(descriptionLabel(), tr::kFontStyleDemiBold, kFontSizeMedium);
            UIViewTheme::applyThemeBackgroundColorName(myContentView(), tr::kSubtotalBackground);
            if (!coloured) UIViewTheme::applyThemeTextColorNameOnViews(tr::kLineTextColor, texts);
            break;
        case Row::kIsSumHeading:
            if (!coloured) UIViewTheme::applyThemeTextColorNameOnViews(tr::kHeadingTextColor, texts);
            UIViewTheme::applyThemeFontStyle(descriptionLabel(), tr::kFontStyleDemiBold, kFontSizeMedium);
            if (auto detail = detailContentView()) detail->setAlpha(0);
            // With its top edge released the description shrinks to its text and is held by the
            // bottom constraint alone, whose constant of -12 lifts it 12 points above the foot of
            // the line. It also moves out to 8 points from the leading edge instead of 20.
            if (m_descriptionTopConstraint) m_descriptionTopConstraint->setActive(false);
            if (m_descriptionBottomConstraint) m_descriptionBottomConstraint->setConstant(kHeadingDescriptionBottom);
            if (m_descriptionLeadingConstraint) m_descriptionLeadingConstraint->setConstant(kHeadingDescriptionLeading);
            setCustomSeparatorStyle(kSeparatorNone);
            break;
        case Row::kIsSumInactive:
            // No test of the flag here: the inactive grey replaces even the line's own colour on
            // these four labels.
            UIViewTheme::applyThemeTextColorNameOnViews(tr::kInactiveTextColor, texts);
            if (auto bar = achievedProgressBar()) bar->setIsInactive(true);
            break;
        // Any other value of isSum is an ordinary line, which needs nothing beyond the resets
        // above except its text colour.
        default:
            if (!coloured) UIViewTheme::applyThemeTextColorNameOnViews(tr::kLineTextColor, texts);
    }
    // A heading's hidden figures take no taps either.
    if (auto button = moreInfoButton()) button->setUserInteractionEnabled(row->isSum() != Row::kIsSumHeading);
    // The constraint constants and the font may have changed, so a new layout pass is requested.
    setNeedsLayout();
}
