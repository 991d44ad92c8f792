/*
 * Builds and runs the block that draws one shift: a square action button in the corner with a main
 * label beside it and a detail label below that one. The nib builder creates the tree and hands
 * over the outlets and two height constraints, awakeFromNib attaches the tap, and each layout pass
 * adapts the main label's height to whether there is detail text. A tap goes to the block rather
 * than to the button; the block works out whether it hit the button's corner, stores that in the
 * button's selected flag and then triggers the button.
 */
#include "agenda/shifts/AttendanceShiftView.h"

#include "Menu/ActionMenuButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kInset = 4;
constexpr std::int64_t kButtonTintIndex = 0;
// The texts stand on the category's colour, as the legend's names do.
constexpr std::int64_t kBlockTextColorIndex = 4;
// A label narrower than this (a short shift at the end of the day) shows nothing rather than a cut text.
constexpr double kBlockLabelMinimumWidth = 24;
// The main label's height over a detail line; alone, it is as high as the button beside it.
constexpr double kMainLineHeight = 16;
constexpr double kDetailBottomInset = 1;
}  // namespace

// The view tree: the action button in the top-left corner, square; the main label beside it at the top, the detail
// label under the main one.
struct AttendanceShiftViewNib {
    // At the nib's 200 × 40 size, the main label starts at 4 + 32 + 4 = 40 and is 200 - 40 - 4 =
    // 156 points wide.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto block = ui::View::create<AttendanceShiftView>(ui::Rect(0, 0, 200, 40));
        auto button = ui::View::create<ActionMenuButton>();
        auto main = ui::View::create<ZOVLabel>();
        auto detail = ui::View::create<ZOVLabel>();
        for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{button, main, detail}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            block->addSubview(view);
        }
        // The labels and the button keep their heights when the block is small, so whatever sticks
        // out is cut at the block's edge.
        block->setClipsToBounds(true);
        // The button's width is tied to its height, so changing this one constant resizes the
        // square and also moves the labels, whose left edge follows the button.
        auto height = button->heightAnchor().constraintEqualToConstant(AttendanceShiftView::kDefaultButtonSide);
        // Only a starting value: layoutSubviews sets this constant again according to the detail
        // text.
        auto mainHeight = main->heightAnchor().constraintEqualToConstant(AttendanceShiftView::kDefaultButtonSide);
        ui::LayoutConstraint::activateConstraints({
            button->leadingAnchor().constraintEqualToAnchor(block->leadingAnchor(), kInset),
            button->topAnchor().constraintEqualToAnchor(block->topAnchor(), kInset),
            button->widthAnchor().constraintEqualToAnchor(button->heightAnchor()),
            height,
            main->leadingAnchor().constraintEqualToAnchor(button->trailingAnchor(), kInset),
            block->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), kInset),
            main->topAnchor().constraintEqualToAnchor(block->topAnchor(), kInset),
            mainHeight,
            detail->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            detail->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            detail->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            block->bottomAnchor().constraintEqualToAnchor(detail->bottomAnchor(), kDetailBottomInset),
        });
        // The two constraints are kept because their constants change later: this one in
        // layoutSubviews, the button's through its accessor.
        block->m_mainLabelHeight = mainHeight;
        block->m_mainLabel = main;
        block->m_detailLabel = detail;
        block->m_actionButton = button;
        block->m_buttonHeight = height;
        return {block};
    }
};

namespace {
// Forces registration at load; the local static in registerNib makes further calls harmless.
const bool kAttendanceShiftViewNibRegistered = (AttendanceShiftView::registerNib(), true);
}  // namespace

void AttendanceShiftView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &AttendanceShiftViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kAttendanceShiftViewNibRegistered;
}

void AttendanceShiftView::awakeFromNib() {
    ZOVView::awakeFromNib();
    auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    // The lambda holds a plain pointer to the block, because a shared one would let the block's
    // own recogniser keep the block alive.
    tap->addTarget(weak_from_this(), [this](ui::GestureRecognizer& recognizer) { didViewTapped(&recognizer); });
    addGestureRecognizer(tap);
    setUserInteractionEnabled(true);
    if (auto button = actionButton()) {
        // Every tap reaches the block, which decides what the button's corner means.
        button->setUserInteractionEnabled(false);
        button->addActionMenuCode(ActionMenuButton::kActionEdit);
        button->addActionMenuCode(ActionMenuButton::kActionDelete);
    }
}

void AttendanceShiftView::applySkin() {
    ZOVView::applySkin();
    for (const auto& label : {mainLabel(), detailLabel()}) {
        // The outlets are weak, so a label that has left the view tree comes back as null here.
        if (!label) continue;
        UIViewTheme::applyThemeFontStyle(label, kLabelFontStyle, kLabelFontSize);
        label->setAdjustsFontSizeToFitWidth(false);
        // The texts stand on the block's colour.
        UIViewTheme::applyThemeBackgroundColorName(label, std::string("clearBackgroundColor"));
        UIViewTheme::applyThemeTextColor(label, kBlockTextColorIndex);
    }
    // Zero means no limit on the number of lines, so the detail text wraps within the height left
    // under the main label.
    if (auto detail = detailLabel()) detail->setNumberOfLines(0);
    if (auto button = actionButton()) {
        button->applyTheme(kButtonTheme, nullptr);
        button->setDrawImageRect(false);
        UIViewTheme::applyThemeTintColor(button, kButtonTintIndex, kColorCategoryFont);
    }
    // Needs the block to be owned by a shared pointer already, so the skin cannot be applied from
    // a constructor.
    UIViewTheme::applyLayerTheme(std::static_pointer_cast<ui::View>(shared_from_this()), kLayerTheme);
}

void AttendanceShiftView::layoutSubviews() {
    auto detail = detailLabel();
    const bool withDetail = detail && !detail->text().empty();
    // With detail text, or without a button constraint, the main label is 16 high and leaves the
    // rest to the detail. Otherwise it matches the button: a button height of 48 gives a main
    // label of 48.
    const double mainHeight = withDetail || !m_buttonHeight ? kMainLineHeight : m_buttonHeight->constant();
    // The constant has to change before the base lays out, so that this same pass uses it; an
    // unchanged value is not written again.
    if (m_mainLabelHeight && m_mainLabelHeight->constant() != mainHeight) m_mainLabelHeight->setConstant(mainHeight);
    ZOVView::layoutSubviews();
    // Widths are valid only after the base's layout. With a 32-point button, a block 67 wide
    // leaves its labels 67 - 44 = 23 points and hides them, while 68 leaves 24 and shows them. The
    // flag is written both ways, so a widened block gets its labels back.
    for (const auto& label : {mainLabel(), detailLabel()})
        if (label) label->setHidden(label->bounds().width() < kBlockLabelMinimumWidth);
}

void AttendanceShiftView::didViewTapped() { didViewTapped(nullptr); }

void AttendanceShiftView::didViewTapped(ui::GestureRecognizer* recognizer) {
    // Checked here as well because the method is public and can be called without any gesture.
    if (!isUserInteractionEnabled()) return;
    auto button = actionButton();
    if (!button) return;
    bool selected = false;
    if (button->alpha() == 1.0 && button->isEnabled() && recognizer && recognizer->view().get() == this) {
        const ui::Point point = recognizer->locationInView(this);
        auto main = mainLabel();
        // Without a main label the limit is 0, so no point inside the block counts as the button's
        // corner.
        const double labelMinX = main ? main->frame().minX() : 0;
        // With a 32-point button the main label begins at 40 and the button ends at 36: a tap at
        // (20, 30) selects, while (20, 38) and (60, 10) do not.
        selected = point.x < labelMinX && point.y <= button->frame().maxY();
    }
    // The flag is set before the button's tap runs, because those asked during that tap read it;
    // it is also cleared here, so an earlier tap leaves no trace.
    button->setSelected(selected);
    button->didButtonTapped();
}

const ns::Class& AttendanceShiftView::staticClass() {
    static const ns::Class cls("AttendanceShiftView", &ZOVView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVView::newFromXib<AttendanceShiftView>());
    });
    return cls;
}
const ns::Class& AttendanceShiftView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kAttendanceShiftViewRegistered = AttendanceShiftView::staticClass();
}  // namespace
