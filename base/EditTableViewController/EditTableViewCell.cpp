// EditTableViewCell: the nib, loading an item and the row's chain of cells, and text editing with its input rules.
// Pickers, lists and the switch's tap are in EditTableViewCellPickers.cpp; alerts, highlight and theme in
// EditTableViewCellAlerts.cpp.
#include "EditTableViewController/EditTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "DataPicker/DatePickerViewController.h"
#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "EditTableViewController/EditTableViewCellDelegate.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/ViewController.h"

namespace {

// The nib's layout. The caption part takes a share of the container's width (a fixed width for a chained sub
// cell's caption); on a tablet the container is centred and kept to a readable width, as the form's headers are.
constexpr double kCaptionWidthShare = 0.35;
// On a tablet the share asks for a width and the maximum caps it. A content width of 1000 asks for
// 920 and is held to 700, while a content width of 700 gets 644.
constexpr double kTabletWidthShare = 0.92;
constexpr double kTabletMaximumWidth = 700;
// The least gap on either side of the container, used with a plus sign at the leading edge and a
// minus sign at the trailing one. The floating layout replaces it with its own margin.
constexpr double kPlainSideMargin = 16;
// Also the base of two derived sizes: the alert stands half of it from the caption part's edges,
// and a chained caption adds it twice to its text width.
constexpr double kCaptionInset = 8;
// The caption of a multi-line row, level with the text's first line.
constexpr double kMultiLineCaptionTop = 1;
constexpr double kAlertIconSide = 19;
constexpr double kAlertIconGap = 4;
constexpr double kFloatingAlertLineHeight = 14;
// A chained sub cell that shows its own caption: the caption's width, and the room its edit area gets for it.
constexpr double kSubCellCaptionWidth = 34;
// With the usual caption of 34 this leaves 8 points between caption width and room.
// checkAndAddSubCell keeps that difference when a longer caption widens the area.
constexpr double kSubCellCaptionRoom = 42;
// The container's inset in a chained row of the floating layout.
constexpr double kChainedFloatingInset = 8;
// The smallest size a chained row's field draws a caption or value in, to fit its share of the row: the smallest
// text the screens use (a phone's row shares about 90 points a field).
constexpr double kChainedFieldMinimumFontSize = 9;
// The switch: its right edge inside the field, and the touch area around it.
constexpr double kSwitchRightInset = -12;
// Added outside the switch on its four sides, so a switch of 50 by 30 points would be answered
// over 58 by 38.
constexpr double kSwitchTouchOutset = 4;
// Clear-button modes of the text engine: none, or shown while the control is being edited.
constexpr std::uint64_t kClearButtonNone = 1;
constexpr std::uint64_t kClearButtonWhileEditing = 2;

// Creates a view ready for constraints. The autoresizing translation is switched off, since the
// constraints it would generate fight the ones set below, and the view joins its parent first,
// because a constraint needs both of its views in one tree.
template <class T>
std::shared_ptr<T> makeView(const ui::ViewPtr& parent) {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// The value an item's display text stands for in the value protocol.
ns::Value displayAsValue(const EditDisplayValue& display) {
    // Attributes are dropped here and just the characters pass on, so a caller that must draw an
    // attributed display has to look at attributed() before it comes to this function.
    return display.isNil() ? ns::Value() : ns::Value(display.string());
}

// Treats a missing message and an empty one alike, so a rule that answers with "" does not count
// as a refusal.
bool isText(const std::optional<std::string>& text) { return text && !NSStringAdditions::isEmpty(*text); }

// A value of the keypad or a custom screen as the text the input rules read: numbers as decimals, dates in the
// database form with milliseconds, texts as they are; anything else, nil included, as "".
std::optional<std::string> valueAsRuleText(const ns::Value& value) {
    // The kinds accepted here must stay the same as in isRuleValue, which decides whether the
    // value or its display text is read. The nullopt for other kinds becomes "" at the callers
    // through value_or.
    if (value.isNumber() || value.isString()) return value.stringValue();
    if (value.isDate()) return GlobalFormatters::dbDateTimeMSecFormatter()->stringFromDate(value.dateValue());
    return std::nullopt;
}

bool isRuleValue(const ns::Value& value) { return value.isNumber() || value.isString() || value.isDate(); }

}  // namespace

// Builds the nib's view tree and connects the cell's outlets.
//
// content ─ container ─┬─ leftEditView ─┬─ titleLabel
//                      │                └─ alertView ─ alertImageView, alertLabel
//                      └─ mainEditView ─┬─ editView1 ─ editTextField / editTextView, pickerView (below them)
//                                       └─ editView2
struct EditTableViewCellNib {
    // Builds the tree for both kinds of row at once: text field and text view, caption part,
    // alert, chain area and picker area. The first loadWithItem and checkAndAddSubCell then take
    // out what the item does not need, so a removed part must not be counted on later. Several
    // constraints are kept in the cell because those methods change their constants or switch
    // them.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<EditTableViewCell>();
        const ui::ViewPtr& content = cell->contentView();
        const bool tablet = ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
        const double defaultHeight = EditTableViewItem::kPlainItemHeight;

        auto container = makeView<ZOVView>(content);
        // The edges are limits the container keeps inside; the container fills them unless its width share holds
        // it narrower (tablet). Their constants are the margins the cell sets.
        auto leading =
            container->leadingAnchor().constraintGreaterThanOrEqualToAnchor(content->leadingAnchor(), kPlainSideMargin);
        // The constant is negative because the container's edge lies left of the content's edge.
        // Code that sets this margin later must keep the sign, or the container would be allowed
        // to reach beyond the row.
        auto trailing =
            container->trailingAnchor().constraintLessThanOrEqualToAnchor(content->trailingAnchor(), -kPlainSideMargin);
        // Top and bottom start without a margin. loadWithItem adds up the absolute constants of
        // these two to find the height left for the control, so a vertical margin belongs in them
        // and not in a further constraint.
        auto top = container->topAnchor().constraintEqualToAnchor(content->topAnchor(), 0);
        auto bottom = container->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), 0);
        UIViewConstraints::activate(leading);
        UIViewConstraints::activate(trailing);
        UIViewConstraints::activate(top);
        UIViewConstraints::activate(bottom);
        // Centring and full width are weaker than the required side margins and give way to them.
        // With a content width of 390 the container asks for 390, the margins leave 390 - 2 * 16 =
        // 358, and the centring splits the remainder evenly.
        UIViewConstraints::activate(container->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor()), 999);
        UIViewConstraints::activate(container->widthAnchor().constraintEqualToAnchor(content->widthAnchor(), 1, 0),
                                    900);
        // The order of the priorities decides the width: the maximum (999) beats the share (998),
        // which beats filling the row (900). The two constraints are stored in the cell only here,
        // so elsewhere the pointers must be tested for null before use.
        if (tablet) {
            auto share = container->widthAnchor().constraintEqualToAnchor(content->widthAnchor(), kTabletWidthShare, 0);
            UIViewConstraints::activate(share, 998);
            auto maximum = container->widthAnchor().constraintLessThanOrEqualToConstant(kTabletMaximumWidth);
            UIViewConstraints::activate(maximum, 999);
            cell->m_containerViewWidthRatioConstraint = share;
            cell->m_containerMaximumWidthConstraint = maximum;
        }

        auto left = makeView<ZOVView>(container);
        auto leftLeading = left->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor());
        UIViewConstraints::activate(leftLeading);
        UIViewConstraints::activate(left->topAnchor().constraintEqualToAnchor(container->topAnchor()));
        UIViewConstraints::activate(left->bottomAnchor().constraintLessThanOrEqualToAnchor(container->bottomAnchor()));
        // A starting value, replaced on the first load by the item's height less the container's
        // margins. At 999 it can still yield to the required limit that keeps the caption part
        // inside the container.
        auto leftHeight = left->heightAnchor().constraintEqualToConstant(defaultHeight);
        UIViewConstraints::activate(leftHeight, 999);
        auto leftRatio = left->widthAnchor().constraintEqualToAnchor(container->widthAnchor(), kCaptionWidthShare, 0);
        UIViewConstraints::activate(leftRatio);
        // Created but left inactive, as the ratio above is required and the two would contradict
        // each other. checkAndAddSubCell switches the ratio off and this one on for a chained cell
        // that shows its own caption.
        auto leftWidth = left->widthAnchor().constraintEqualToConstant(kSubCellCaptionWidth);

        auto title = makeView<ZOVLabel>(left);
        title->setNumberOfLines(2);
        UIViewConstraints::activate(
            title->leadingAnchor().constraintEqualToAnchor(left->leadingAnchor(), kCaptionInset));
        UIViewConstraints::activate(
            title->trailingAnchor().constraintEqualToAnchor(left->trailingAnchor(), -kCaptionInset));
        // Centred beside a one-line control; a multi-line row pins it to its first line instead.
        UIViewConstraints::activate(title->centerYAnchor().constraintEqualToAnchor(left->centerYAnchor()),
                                    ui::kLayoutPriorityDefaultHigh);
        // Keeps a two-line caption from growing past the top of the row when the centring alone
        // would push it there.
        UIViewConstraints::activate(title->topAnchor().constraintGreaterThanOrEqualToAnchor(left->topAnchor()));

        // Over the caption, which gives way to it.
        auto alert = makeView<ZOVView>(left);
        UIViewConstraints::activate(
            alert->leadingAnchor().constraintEqualToAnchor(left->leadingAnchor(), kCaptionInset / 2));
        UIViewConstraints::activate(
            alert->trailingAnchor().constraintEqualToAnchor(left->trailingAnchor(), -kCaptionInset / 2));
        UIViewConstraints::activate(alert->topAnchor().constraintEqualToAnchor(left->topAnchor()));
        UIViewConstraints::activate(alert->bottomAnchor().constraintEqualToAnchor(left->bottomAnchor()));
        auto alertIcon = makeView<ZOVImageView>(alert);
        alertIcon->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        UIViewConstraints::activate(alertIcon->widthAnchor().constraintEqualToConstant(kAlertIconSide));
        UIViewConstraints::activate(alertIcon->heightAnchor().constraintEqualToConstant(kAlertIconSide));
        UIViewConstraints::activate(alertIcon->leadingAnchor().constraintEqualToAnchor(alert->leadingAnchor()));
        UIViewConstraints::activate(alertIcon->centerYAnchor().constraintEqualToAnchor(alert->centerYAnchor()));
        auto alertText = makeView<ZOVLabel>(alert);
        alertText->setNumberOfLines(2);
        // The alert shares the narrow caption part, so a long message is first wrapped to two
        // lines and then drawn smaller.
        alertText->setAdjustsFontSizeToFitWidth(true);
        UIViewConstraints::activate(
            alertText->leadingAnchor().constraintEqualToAnchor(alertIcon->trailingAnchor(), kAlertIconGap));
        UIViewConstraints::activate(alertText->trailingAnchor().constraintEqualToAnchor(alert->trailingAnchor()));
        UIViewConstraints::activate(alertText->topAnchor().constraintEqualToAnchor(alert->topAnchor()));
        UIViewConstraints::activate(alertText->bottomAnchor().constraintEqualToAnchor(alert->bottomAnchor()));

        auto main = makeView<ZOVView>(container);
        // The edit part hangs on the caption part's trailing edge. Removing the caption part takes
        // this constraint with it, which is why applyFloatingStructure has to pin the edit part to
        // the container instead.
        UIViewConstraints::activate(main->leadingAnchor().constraintEqualToAnchor(left->trailingAnchor()));
        UIViewConstraints::activate(main->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()));
        UIViewConstraints::activate(main->topAnchor().constraintEqualToAnchor(container->topAnchor()));
        UIViewConstraints::activate(main->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()));

        auto edit1 = makeView<ZOVView>(main);
        auto edit2 = makeView<ZOVView>(main);
        for (const auto& area : {edit1, edit2}) {
            UIViewConstraints::activate(area->topAnchor().constraintEqualToAnchor(main->topAnchor()));
            UIViewConstraints::activate(area->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
        }
        UIViewConstraints::activate(edit1->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
        // The two areas stand side by side and together fill the edit part. Once the chain area is
        // removed nothing holds the trailing edge of the first one, so checkAndAddSubCell pins it
        // again.
        UIViewConstraints::activate(edit1->trailingAnchor().constraintEqualToAnchor(edit2->leadingAnchor()));
        UIViewConstraints::activate(edit2->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
        // The chain's area is as wide as the cell's own; owned by the edit part, where the cell can take it out.
        auto edit2Width = edit2->widthAnchor().constraintEqualToAnchor(edit1->widthAnchor(), 1, 0);
        // Added to the edit part by hand rather than through activate, so that the later
        // removeConstraint on the same view finds it when an item asks for another split.
        main->addConstraint(edit2Width);

        auto field = makeView<ZOVTextField>(edit1);
        auto text = makeView<ZOVTextView>(edit1);
        std::shared_ptr<ui::LayoutConstraint> fieldHeight, textHeight;
        // Field and text view lie on top of each other in the same place. The first load removes
        // the one the item type does not use, and the methods that ask for the active control tell
        // the two apart by which one still has a superview.
        for (const ui::ViewPtr& control : std::vector<ui::ViewPtr>{field, text}) {
            UIViewConstraints::activate(control->leadingAnchor().constraintEqualToAnchor(edit1->leadingAnchor()));
            UIViewConstraints::activate(control->trailingAnchor().constraintEqualToAnchor(edit1->trailingAnchor()));
            UIViewConstraints::activate(control->topAnchor().constraintEqualToAnchor(edit1->topAnchor()));
            auto height = control->heightAnchor().constraintEqualToConstant(defaultHeight);
            UIViewConstraints::activate(height, 999);
            (control == field ? fieldHeight : textHeight) = height;
        }
        // Taken in place of the text view's height by a row that grows with its text (loadWithItem).
        auto textMinimumHeight = text->heightAnchor().constraintGreaterThanOrEqualToConstant(defaultHeight);
        // Not activated here: the fixed height set in the loop above is in force at first. The
        // equal priority lets the two change places without altering how strongly the row's height
        // is held.
        textMinimumHeight->setPriority(999);

        auto picker = makeView<ZOVView>(edit1);
        auto pickerLeading = picker->leadingAnchor().constraintEqualToAnchor(edit1->leadingAnchor());
        auto pickerTrailing = picker->trailingAnchor().constraintEqualToAnchor(edit1->trailingAnchor());
        UIViewConstraints::activate(pickerLeading);
        UIViewConstraints::activate(pickerTrailing);
        // The picker area hangs under whichever control remains. It is tied exactly to the field
        // and at least to the text view's bottom, so removing one control leaves the other
        // relation in place.
        UIViewConstraints::activate(picker->topAnchor().constraintEqualToAnchor(field->bottomAnchor()), 999);
        UIViewConstraints::activate(picker->topAnchor().constraintGreaterThanOrEqualToAnchor(text->bottomAnchor()),
                                    999);
        UIViewConstraints::activate(picker->bottomAnchor().constraintEqualToAnchor(edit1->bottomAnchor()), 999);
        // The edit part holds its control also once the picker is taken out: otherwise a row sized by its content
        // (a multi-line row with its own screen) would have nothing to measure where no caption part stands beside
        // the control (the floating layout of phones).
        for (const ui::ViewPtr& control : std::vector<ui::ViewPtr>{field, text})
            UIViewConstraints::activate(
                edit1->bottomAnchor().constraintGreaterThanOrEqualToAnchor(control->bottomAnchor()), 999);

        // The outlets are handed over once the whole tree stands. Constraints assigned here are
        // the very objects activated above, so changing a constant through the cell moves the row
        // directly.
        cell->m_containerView = container;
        cell->m_leftEditView = left;
        cell->m_titleLabel = title;
        cell->m_alertView = alert;
        cell->m_alertImageView = alertIcon;
        cell->m_alertLabel = alertText;
        cell->m_mainEditView = main;
        cell->m_editView1 = edit1;
        cell->m_editView2 = edit2;
        cell->m_editTextField = field;
        cell->m_editTextView = text;
        cell->m_pickerView = picker;
        cell->m_containerViewLeadingConstraint = leading;
        cell->m_containerViewTrailingConstraint = trailing;
        cell->m_containerViewTopConstraint = top;
        cell->m_containerViewBottomConstraint = bottom;
        cell->m_leftEditLeadingConstraint = leftLeading;
        cell->m_leftEditViewHeightConstraint = leftHeight;
        cell->m_leftEditViewWidthRatioConstraint = leftRatio;
        cell->m_leftEditViewWidthConstraint = leftWidth;
        cell->m_editView2WidthConstraint = edit2Width;
        cell->m_pickerViewLeadingConstraint = pickerLeading;
        cell->m_editTextFieldHeightConstraint = fieldHeight;
        cell->m_editTextViewHeightConstraint = textHeight;
        cell->m_editTextViewMinimumHeightConstraint = textMinimumHeight;
        cell->m_pickerViewTrailingConstraint = pickerTrailing;
        // The list of top-level objects that the nib answers with; the cell is the only one and
        // holds the rest as subviews or outlets.
        return {cell};
    }
};

namespace {
// The registration runs once, when the file's static objects are initialised. registerNib merely
// refers to the flag, so calling it again registers nothing a second time.
const bool kEditTableViewCellNibRegistered = [] {
    ui::Nib::registerNib("EditTableViewCell", &EditTableViewCellNib::build);
    return true;
}();
}  // namespace

EditTableViewCell::EditTableViewCell() = default;
EditTableViewCell::~EditTableViewCell() {
    // A scheduled timer is held by its run loop and may outlive the cell, so it is stopped here
    // rather than left to fire for an alert that is gone.
    if (m_alertTimer) m_alertTimer->invalidate();
}

// ---- Creation ----

void EditTableViewCell::registerNib() { (void)kEditTableViewCellNibRegistered; }

EditTableViewCell::Ptr EditTableViewCell::newFromXib() {
    // Refers to the registration before the nib is asked for by class, so the builder is known by
    // the time the base method looks it up.
    registerNib();
    return ZOVTableViewCell::newFromXib<EditTableViewCell>();
}

EditTableViewCell::Ptr EditTableViewCell::newWithItem(const ItemPtr& item, const ns::IndexPath& path,
                                                      const Ptr& parentCell) {
    // Makes the cell for a chained item; without a parent cell it answers nil. Chained cells are
    // registered with the row's main cell, whatever their place in the chain, so the list there is
    // flat: a row of items A, B and C has main cell A with the children B and C.
    auto cell = newFromXib();
    if (!cell || !parentCell) return nullptr;
    // Both links are set before loading, because loading builds the rest of the chain through
    // getParentCell. Pushing first also keeps the chain's order: B enters the list before its own
    // load adds C. Loaded first, C would stand before B, and reuse, which matches by position,
    // would mix up the items.
    parentCell->m_childCells.push_back(cell);
    cell->m_parentCell = parentCell;
    cell->loadWithItem(item, path, parentCell->delegate());
    return cell;
}

// ---- Loading ----

void EditTableViewCell::loadWithItem(const ItemPtr& item, const ns::IndexPath& path,
                                     const std::shared_ptr<EditTableViewCellDelegate>& delegate) {
    // Remembered before anything else, since the flag it reads is raised at the very end. Until
    // then the inner steps treat the cell as new and may still remove views and build the chain.
    const bool firstLoad = !m_didViewInitialized;
    setDelegate(delegate);
    // The item is linked to the cell before it is loaded, so a callback it makes during the load
    // can already reach this cell.
    if (item) {
        item->setIndexPath(path);
        item->setCellDelegate(self());
    }
    // The control's delegate does double duty: it receives the platform's events, and
    // shouldBeginEditingTextEditView reads it back to find which cell of the row is to be
    // selected.
    if (auto field = editTextField()) {
        field->setDelegate(self());
        field->setZovDelegate(self());
    }
    if (auto text = editTextView()) {
        text->setDelegate(self());
        text->setZovDelegate(self());
    }
    loadWithItem(item);
    // A reused row keeps the chained cells of its first load and gives them the new items by
    // position: the first child gets the first chained item. This happens when the counts agree;
    // cells are neither added nor removed here.
    if (!firstLoad && !m_childCells.empty()) {
        const auto chained = item ? item->getChildEditTableViewItemsArray() : std::vector<ItemPtr>{};
        if (chained.size() == m_childCells.size())
            for (std::size_t i = 0; i < chained.size(); ++i) m_childCells[i]->loadWithItem(chained[i], path, delegate);
    } else if (firstLoad) {
        // Building the chain moves and removes views for good, so it belongs to the first load
        // alone.
        checkAndAddSubCell();
    }
    // Skin and report come after the chain is in place, so the delegate sees the finished row and
    // learns from firstLoad whether it may still do work that is needed once. The flag is raised
    // last, after the first layout.
    applySkin();
    if (delegate) delegate->editTableViewCellDidLoadWithEditTableViewItem(*this, item, firstLoad, path);
    if (firstLoad) layoutIfNeeded();
    m_didViewInitialized = true;
}

// Turns the built layout into the floating one: no caption part, the edit part across the whole
// container, and the alert as a thin line over the row. It works by removing views, so it runs on
// the first load only, and before the control's height is computed, because it changes the margins
// that the height depends on.
void EditTableViewCell::applyFloatingStructure() {
    auto container = containerView();
    // Held here: the alert line lives in the caption part until it moves, and goes with it otherwise.
    auto alert = alertView();
    if (auto left = leftEditView()) {
        // Removing the part drops the constraints that tie other views to it, among them the edit
        // part's leading edge and the alert's four sides.
        left->removeFromSuperview();
        // The edit part takes the caption part's place.
        if (auto main = mainEditView(); main && container)
            UIViewConstraints::activate(main->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
    }
    auto holder = container ? container->superview() : nullptr;
    if (alert && holder) {
        alert->removeFromSuperview();
        // The alert now covers the field, so it must let touches through; otherwise a tap on the
        // field would end at the alert.
        alert->setUserInteractionEnabled(false);
        // It spans the whole row now, over the field: only its icon and text may show.
        alert->setBackgroundColor(ui::Color::clearColor());
        holder->addSubview(alert);
        // The vertical limits come from the content view and the horizontal ones from the
        // container, so the line reaches into the row's top margin and still starts and ends with
        // the field.
        UIViewConstraints::addConstraints(holder, ns::Value{{"top", 0}, {"bottom", 0}}, alert);
        UIViewConstraints::addConstraints(container, ns::Value{{"alignLeft", 0}, {"alignRight", 0}}, alert);
        auto icon = alertImageView();
        auto label = alertLabel();
        if (icon && label) {
            // Both are taken out and added again to shed the constraints of the old layout, where
            // the icon was centred and the text filled the alert's height. In the new one the text
            // starts 19 + 4 = 23 points from the alert's left edge.
            icon->removeFromSuperview();
            label->removeFromSuperview();
            UIViewConstraints::addSubview(
                alert, icon,
                ns::Value{{"leading", 0}, {"top", 0}, {"width", kAlertIconSide}, {"height", kAlertIconSide}});
            UIViewConstraints::addSubview(alert, label, ns::Value{{"top", 0}, {"trailing", 0}});
            UIViewConstraints::activate(
                label->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kAlertIconGap));
            // One line of the small alert font, kept within the row's top margin so that it clears the field's
            // floating caption.
            UIViewConstraints::activate(label->heightAnchor().constraintEqualToConstant(kFloatingAlertLineHeight));
        }
    }
    // Both width limits are released here, but loadWithItem sets them again a little later from
    // the item's width ratio. That later step has the last word, also in the floating layout.
    if (auto ratio = containerViewWidthRatioConstraint()) ratio->setActive(false);
    if (m_containerMaximumWidthConstraint) m_containerMaximumWidthConstraint->setActive(false);
    if (auto c = containerViewLeadingConstraint()) c->setConstant(kFloatingContainerMargin);
    // The sign follows the way the constraint was built: trailing and bottom take the negative
    // margin, leading and top the positive one.
    if (auto c = containerViewTrailingConstraint()) c->setConstant(-kFloatingContainerMargin);
    if (auto c = containerViewTopConstraint()) c->setConstant(kFloatingContainerMargin);
    if (auto c = containerViewBottomConstraint()) c->setConstant(-kFloatingContainerMargin);
}

// Shows an item in the cell, in an order that matters: one-time layout for a new cell, committing
// text that belongs to the item shown before, switching to the new item, then its keyboard,
// caption, alert, pickers and finally its value. A nil item leaves the cell as it was.
void EditTableViewCell::loadWithItem(const ItemPtr& item) {
    if (!item) return;
    auto field = editTextField();
    auto text = editTextView();
    const bool floating = item->isFloatingViewEnabled();

    // What follows depends on the first item's height and layout and is not repeated. A cell
    // should therefore be reused just for items with the same floating setting, item type, row
    // height and picker mode.
    if (!m_didViewInitialized) {
        // An item that shows its title alone gets the floating layout without a floating caption,
        // as the title itself is drawn in the control.
        const bool floatingCaption = floating && !item->displayTitleOnly();
        if (field) field->enableFloatingLabel(floatingCaption);
        if (text) text->enableFloatingLabel(floatingCaption);
        double leftInset = kPlainLeftInset;
        if (floating) {
            applyFloatingStructure();
            leftInset = 0;
        }
        // The absolute values are needed because the bottom constant is negative: with constants
        // of 6 and -6 a plain sum would be 0. Here they give 12, so an item height of 56 leaves 44
        // for the control.
        double margins = 0;
        if (auto c = containerViewTopConstraint()) margins += std::fabs(c->constant());
        if (auto c = containerViewBottomConstraint()) margins += std::fabs(c->constant());
        const double controlHeight = item->defaultItemHeight() - margins;
        if (m_leftEditViewHeightConstraint) m_leftEditViewHeightConstraint->setConstant(controlHeight);
        if (auto c = editTextFieldHeightConstraint()) c->setConstant(controlHeight);
        // A multi-line control under a floating caption moves its side pictures down by half the caption: it is
        // made tall enough to hold them, as it clips what stands outside it.
        const double textHeight =
            floatingCaption
                ? std::max(controlHeight, ZOVTextMethods::kDecorationSide + ZOVTextMethods::kFloatingLabelHeight)
                : controlHeight;
        // A text row of fixed height is made tall for several lines: its text view fills it, so that a note that
        // wraps shows its lines instead of scrolling them under a box of one line. The decorations' container keeps
        // the height of one line, which places the first line.
        double textViewHeight = textHeight;
        // With no margins, a one-line height of 44 and an item height of 120, the view becomes 120
        // high while its decorations keep 44. The maximum guards the other case: an item lower
        // than one line does not shrink the view.
        if (item->itemType() == EditTableViewItem::kItemTypeTextView && !item->useAutoRowHeight())
            textViewHeight = std::max(textHeight, item->itemHeight() - margins);
        if (auto c = editTextViewHeightConstraint()) c->setConstant(textViewHeight);
        if (auto c = editTextViewMinimumHeightConstraint()) c->setConstant(textHeight);
        if (text) {
            // The decorations get the one-line height and not the view's full height, or they
            // would be placed in the middle of a tall note instead of beside its first line.
            text->applyContainerViewHeight(textHeight);
            text->applyLeftInset(leftInset);
        }
        if (field) field->applyLeftInset(leftInset);
    }

    // Text typed for the item shown before belongs to that item.
    if (editTableViewItem()) {
        // The commit has to run before m_editTableViewItem changes, because it reads the cell's
        // current item; afterwards the old text would be written to the new item. The end handlers
        // do nothing unless this cell is the selected one, so an idle cell passes through here
        // without effect.
        if (isTextViewActive()) {
            textViewDidEndEditing(*text);
        } else if (isTextFieldActive()) {
            textFieldDidEndEditing(*field);
        }
    }

    m_editTableViewItem = item;
    // A negative ratio releases both width limits, and the container then fills the row up to its
    // margins. Ratios between 0 and 1 have a second use in checkAndAddSubCell, where they split
    // the row between the cell and its chain.
    const bool ratioOn = item->itemWidthRatio() >= 0;
    if (auto ratio = containerViewWidthRatioConstraint()) ratio->setActive(ratioOn);
    if (m_containerMaximumWidthConstraint) m_containerMaximumWidthConstraint->setActive(ratioOn);

    const std::string language = item->getCurrentLanguage();
    const auto keyboard = item->keyboardType();
    const auto correction = item->autoCorrectionType();
    if (item->itemType() != EditTableViewItem::kItemTypeTextView) {
        if (field) {
            field->applyTranslationKey(item->title(), language);
            field->setKeyboardType(static_cast<ui::KeyboardType>(keyboard));
            field->setAutocorrectionType(static_cast<ui::TextAutocorrectionType>(correction));
            ui::TextAutocapitalizationType capitals = ui::TextAutocapitalizationType::None;
            // Automatic capitals are given for keyboard types 0 and 1 alone; with other keyboards
            // the text stays as typed. The setting for capitals decides between full capitals and
            // sentence starts.
            if (keyboard == 0 || keyboard == 1)
                capitals = SettingsBundle::autoCapitalizedAll() ? ui::TextAutocapitalizationType::AllCharacters
                                                                : ui::TextAutocapitalizationType::Sentences;
            field->setAutocapitalizationType(capitals);
        }
        if (!m_didViewInitialized) {
            // The text view leaves the tree for good, and from here on its missing superview tells
            // the other methods that the field is this cell's control.
            if (text) text->removeFromSuperview();
            if (item->itemType() == EditTableViewItem::kItemTypeSwitch) createSwitch();
        }
        if (item->itemType() == EditTableViewItem::kItemTypeSwitch && m_editSwitch) {
            m_editSwitch->setEnabled(!item->isDisabled());
            const ns::Value value = item->getColumnValue();
            // The column is read strictly here: a number equal to 1 counts as on, while nil, a
            // text or another number counts as off.
            m_editSwitch->setOn(value.isNumber() && value.doubleValue() == 1);
        }
    } else {
        if (text) {
            text->applyTranslationKey(item->title(), language);
            text->setKeyboardType(static_cast<ui::KeyboardType>(keyboard));
            text->setAutocorrectionType(static_cast<ui::TextAutocorrectionType>(correction));
            text->setAutocapitalizationType(keyboard == 0 ? ui::TextAutocapitalizationType::Sentences
                                                          : ui::TextAutocapitalizationType::None);
            // A row sized by its content (a list's or a screen's value, often several lines) grows with its text:
            // the text view's height is then its least height, not a fixed one that would cut the lines off.
            const bool grows = item->useAutoRowHeight();
            // A scrolling text view has no height of its own, as its content may be longer than
            // its frame. With scrolling off it reports the height of its text, and that is what
            // lets the row grow.
            text->setScrollEnabled(!grows);
            // The two height constraints are set to opposite states, so one of them is active at a
            // time. Left active beside the minimum, the fixed one would hold the view at one line.
            if (auto fixed = editTextViewHeightConstraint()) fixed->setActive(!grows);
            if (auto minimum = editTextViewMinimumHeightConstraint()) minimum->setActive(grows);
        }
        if (!m_didViewInitialized) {
            // The mirror of the other branch: here the field goes and the text view stays as the
            // cell's control.
            if (field) field->removeFromSuperview();
            auto title = titleLabel();
            auto left = leftEditView();
            // In the floating layout the caption part is already out of the tree, so there is no
            // caption to pin and the block is skipped.
            if (title && left && left->superview()) {
                // Its own height, so that the pin moves it rather than stretching it.
                title->setContentHuggingPriority(999, ui::LayoutConstraintAxis::Vertical);
                m_multiLineCaptionTopConstraint =
                    title->topAnchor().constraintEqualToAnchor(left->topAnchor(), kMultiLineCaptionTop);
                UIViewConstraints::activate(m_multiLineCaptionTopConstraint, 999);
            }
        }
    }

    if (auto title = titleLabel()) title->applyTranslationKey(item->labelTitle(), language);

    // Just the row's first item clears the alert. Chained cells are loaded after it and leave
    // alone what it has put up.
    if (!item->parentEditTableViewItem()) hideAlertWithAnimation(false);
    // An alert the item already carries goes first. Without one, a value that is present is
    // validated and a refusal gives the validation message. A nil value is not checked, so an
    // empty field of a fresh form does not open with a complaint from this step.
    std::string alertKey = item->activeAlertTitle().value_or("");
    const ns::Value columnValue = item->getColumnValue();
    if (ns::isBlank(alertKey) && !columnValue.isNil()) {
        auto values = valueDelegate();
        if (values &&
            !values->editDelegateValueValidateValue(this, columnValue, item->columnName(), item->getMainModel(), item))
            alertKey = getValidationMessageForItem(item);
    }
    if (!ns::isBlank(alertKey)) showAlertLabelWithTitle(alertKey, columnValue, false, false);

    // Most items have no such screen, or one without this protocol; the cast then gives null. It
    // is stored in either case, so a reused cell does not keep the list of the item before.
    auto list = std::dynamic_pointer_cast<EditDelegateMethodsListProtocol>(item->customListViewController());
    m_listDelegate = list;
    if (list) list->editDelegateListApplyEditTableViewItem(this, item);

    if (!m_didViewInitialized) checkDatePickerType();

    // An opened picker is rebuilt or shown before its values are loaded. Whether one existed is
    // noted beforehand, because the call may create it; a picker that was already there is the one
    // that needs the new item's values from here.
    if (item->isPickerModeEnabled() && item->isOpened()) {
        const bool hadDatePicker = m_datePickerView != nullptr;
        checkAndShowDatePickerView();
        checkAndShowNumPickerView();
        if (hadDatePicker) loadDatePickerValues();
    } else {
        loadDatePickerValues();
    }

    // The raw value goes into the control first and the item's display text follows. In the other
    // order the raw text could replace a masked or formatted display.
    refreshEditTextValues();
    item->refreshDisplayValue();

    // A cell without picker mode gives up its picker area. The control's own bottom constraint
    // then keeps the edit part from collapsing.
    if (!m_didViewInitialized && !item->isPickerModeEnabled())
        if (auto picker = pickerView()) picker->removeFromSuperview();

    // A value the user may not edit gets no clear button, as that button would change the value
    // without any typing.
    const std::uint64_t clearMode = item->isUserEditable() ? kClearButtonWhileEditing : kClearButtonNone;
    if (item->itemType() == EditTableViewItem::kItemTypeText && field) field->applyClearButtonMode(clearMode);
    if (item->itemType() == EditTableViewItem::kItemTypeTextView && text) text->applyClearButtonMode(clearMode);
}

// Puts a switch over the right end of the field, with a clear touch view on top of it. The field
// stays underneath as the cell's active control. The tap goes to the touch view and on to
// didSwitchTapped, so the switch does not flip by itself before the cell has handled the tap.
void EditTableViewCell::createSwitch() {
    auto field = editTextField();
    auto holder = field ? field->superview() : nullptr;
    // The constraints need the field in the tree. A cell that has already given up its field gets
    // no switch, and the users of m_editSwitch test it for null.
    if (!holder) return;
    m_editSwitch = ui::View::create<ZOVSwitch>();
    holder->addSubview(m_editSwitch);
    UIViewConstraints::addConstraints(field, ns::Value{{"alignright", kSwitchRightInset}, {"centerhorizontal", 0}},
                                      m_editSwitch);
    m_switchTouchView = ui::View::create<ZOVView>();
    m_switchTouchView->applyTheme(0, shared_from_this());
    holder->addSubview(m_switchTouchView);
    // The offsets are relative to the switch's own edges, so top and left are negative to move
    // outwards. Equal signs on opposite sides would shift the area instead of enlarging it.
    UIViewConstraints::addConstraints(m_editSwitch,
                                      ns::Value{{"Aligntop", -kSwitchTouchOutset},
                                                {"Alignbottom", kSwitchTouchOutset},
                                                {"Alignleft", -kSwitchTouchOutset},
                                                {"Alignright", kSwitchTouchOutset}},
                                      m_switchTouchView);
    // The touch area lies over the switch and must let it show.
    m_switchTouchView->setBackgroundColor(ui::Color::clearColor());
    m_switchTouchView->setUserInteractionEnabled(true);
    m_switchTap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    // The cell owns the recognizer and the recognizer owns the action, so a strong reference to
    // the cell would close a cycle and keep all three alive.
    std::weak_ptr<EditTableViewCell> weakSelf = self();
    m_switchTap->addAction([weakSelf](ui::GestureRecognizer& tap) {
        // The static cast holds because this action is added to a tap recognizer and to nothing
        // else.
        if (auto strong = weakSelf.lock()) strong->didSwitchTapped(static_cast<ui::TapGestureRecognizer*>(&tap));
    });
    m_switchTouchView->addGestureRecognizer(m_switchTap);
}

// Builds the rest of a chained row, one item per call: the next item's cell is created, its own
// loading calls this method again for the item after it, and its views are then moved into this
// cell's second area. The end of the chain removes that area instead.
void EditTableViewCell::checkAndAddSubCell() {
    auto item = editTableViewItem();
    auto next = item ? item->secondEditTableViewItem() : nullptr;
    // The fields of a chained row share one row's width, and their placeholders are often their only captions:
    // a caption that does not fit its share is drawn smaller rather than cut.
    if (auto field = editTextField(); field && item && (next || item->parentEditTableViewItem())) {
        field->setAdjustsFontSizeToFitWidth(true);
        field->setMinimumFontSize(kChainedFieldMinimumFontSize);
        // Once there is a value, the caption floats above it in a label of the field's width: it shrinks alike.
        if (auto caption = field->getFloatingLabel()) {
            caption->setAdjustsFontSizeToFitWidth(true);
            // The label takes a factor where the field takes a size, so the limit is converted: 9
            // / 12 gives 0.75 for a 12 point caption. For a font of 8 points the quotient would be
            // 1.125, and the minimum holds it at 1. A size of 0 is skipped because it would divide
            // by zero.
            if (const auto& font = caption->font(); font && font->pointSize() > 0)
                caption->setMinimumScaleFactor(std::min(1.0, kChainedFieldMinimumFontSize / font->pointSize()));
        }
    }
    if (!next) {
        if (auto area = editView2()) {
            // Removing the area also drops the constraint that ended the cell's own area at it, so
            // that edge is fixed anew. Otherwise the control would have no defined width.
            area->removeFromSuperview();
            // The cell's own area takes the whole edit part.
            if (auto main = mainEditView(); main && editView1())
                UIViewConstraints::activate(
                    editView1()->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
        }
        return;
    }
    // New cells are attached to the row's main cell, not to this one, which keeps the list of
    // children flat and lets getParentCell find the main cell in one step.
    auto main = getParentCell();
    const bool floating = item->isFloatingViewEnabled();
    // Done by the main cell alone, since its container is the one that spans the row. A chained
    // cell in the floating layout lends just its edit part to the row.
    if (main.get() == this && floating) {
        // The container's edge limits follow the narrower inset, so the two never pull against each other.
        if (auto c = containerViewLeadingConstraint()) c->setConstant(kChainedFloatingInset);
        if (auto c = containerViewTrailingConstraint()) c->setConstant(-kChainedFloatingInset);
        UIViewConstraints::addConstraints(containerView(), ns::Value{{"AlignLeft", 0}}, mainEditView());
        UIViewConstraints::addConstraints(
            contentView(), ns::Value{{"AlignLeft", kChainedFloatingInset}, {"AlignRight", -kChainedFloatingInset}},
            containerView());
    }
    // The recursion sits in this call: by the time it returns, the cells after this one exist as
    // well. Chained cells share the row's index path.
    auto sub = newWithItem(next, item->indexPath().value_or(ns::IndexPath()), main);
    if (!sub) return;
    auto area = editView2();
    if (!area) return;
    // The sub cell itself is not put into the row; its views are, while the list of children keeps
    // the cell alive to handle their events. Without a caption, or in the floating layout, the
    // edit part is enough. Otherwise the whole container moves, so that the caption comes along.
    if (ns::isBlank(next->labelTitle()) || floating) {
        if (auto part = sub->mainEditView()) {
            part->removeFromSuperview();
            UIViewConstraints::addSubview(area, part, UIViewConstraints::defaultConstraints());
        }
    } else if (auto part = sub->containerView()) {
        part->removeFromSuperview();
        UIViewConstraints::addSubview(area, part, UIViewConstraints::defaultConstraints());
        // The caption's width is the usual one, or its text's when that is longer (a word of another language):
        // a one-word caption is never cut.
        double captionWidth = kSubCellCaptionWidth;
        if (auto caption = sub->titleLabel()) {
            caption->setNumberOfLines(1);
            caption->setAdjustsFontSizeToFitWidth(true);
            // A caption 41.2 points wide is rounded up to 42 and gets 2 * 8 for its insets, 58 in
            // all. A short one of 10 points would come to 26 and keeps the usual 34.
            captionWidth = std::max(captionWidth, std::ceil(caption->intrinsicContentSize().width) + 2 * kCaptionInset);
        }
        // The ratio must be off before the fixed width goes on, as both are required constraints
        // on the same width.
        if (sub->m_leftEditViewWidthRatioConstraint) sub->m_leftEditViewWidthRatioConstraint->setActive(false);
        if (sub->m_leftEditViewWidthConstraint) {
            sub->m_leftEditViewWidthConstraint->setConstant(captionWidth);
            sub->m_leftEditViewWidthConstraint->setActive(true);
        }
        // A caption of 58 gives 42 + 58 - 34 = 66, so the chain area is 66 points wider than the
        // cell's own. The room grows by as much as the caption does, and the chained control keeps
        // its width.
        if (m_editView2WidthConstraint)
            m_editView2WidthConstraint->setConstant(kSubCellCaptionRoom + captionWidth - kSubCellCaptionWidth);
    }
    const double ratio = item->itemWidthRatio();
    auto main2 = mainEditView();
    auto own = editView1();
    // The ratio is this cell's part of the shared width: at 0.6 the chain area gets 0.4 / 0.6 of
    // the cell's width, so 300 points split into 180 and 120. The bounds keep the division away
    // from 0 and the result above 0; for other ratios the widths set before stay in force.
    if (ratio > 0 && ratio < 1 && main2 && own) {
        // The old width relation must go first, since both are required. The room for a caption
        // that was added to it goes with it, so an explicit ratio counts for the whole area,
        // caption included.
        if (m_editView2WidthConstraint) main2->removeConstraint(m_editView2WidthConstraint.get());
        UIViewConstraints::activate(
            area->widthAnchor().constraintEqualToAnchor(own->widthAnchor(), (1 - ratio) / ratio, 0));
    }
}

EditTableViewCell::Ptr EditTableViewCell::getParentCell() {
    // Gives the cell that stands for the whole row. One step is enough because chained cells have
    // the main cell as parent, and a cell without a parent answers with itself, so the result is
    // not null.
    if (auto parent = parentCell()) return parent;
    return self();
}

std::vector<EditTableViewCell::Ptr> EditTableViewCell::getCellsArray() {
    // The main cell comes first and its chained cells follow in the order of the chain. Asked of a
    // chained cell, the list holds that cell alone, as the children are kept by the main one.
    std::vector<Ptr> cells{self()};
    cells.insert(cells.end(), m_childCells.begin(), m_childCells.end());
    return cells;
}

bool EditTableViewCell::isTextFieldActive() const {
    auto field = editTextField();
    // Active means that the control is in the view tree, not that it has the focus. As the first
    // load takes out the unused control, this tells which kind of cell it is.
    return field && field->superview();
}

bool EditTableViewCell::isTextViewActive() const {
    auto text = editTextView();
    return text && text->superview();
}

ui::View* EditTableViewCell::activeEditView() const {
    // The pointer does not own the view and is meant for immediate use. It is null when both
    // controls have been taken out.
    if (isTextFieldActive()) return editTextField().get();
    if (isTextViewActive()) return editTextView().get();
    return nullptr;
}

// ---- Enabling and language ----

void EditTableViewCell::enableCell(bool enable) {
    ZOVTableViewCell::enableCell(enable);
    // Disabling also closes an open picker and reports the end of a touch, so the row is not left
    // looking opened or pressed. Enabling needs no such step.
    if (enable) return;
    if (auto item = editTableViewItem()) item->setIsOpened(false);
    didEndTouchedTextEditView(editTextView().get());
}

std::shared_ptr<ZOVImageView> EditTableViewCell::disableImageView() {
    auto overlay = ZOVTableViewCell::disableImageView();
    auto container = containerView();
    // Moves the overlay from where the base class keeps it into the container, so it covers the
    // form's part of the row. The test on the superview lets repeated calls pass without adding
    // the constraints again.
    if (overlay && container && overlay->superview() != container) {
        overlay->removeFromSuperview();
        UIViewConstraints::addSubview(container, overlay, UIViewConstraints::defaultConstraints());
    }
    return overlay;
}

void EditTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (auto label = alertLabel()) label->setText("");
}

void EditTableViewCell::setDelegate(const std::shared_ptr<EditTableViewCellDelegate>& delegate) {
    // One object may play up to three roles, and the two further protocols are found by casting. A
    // delegate that lacks one leaves that role null, which the cell reads as consent: values count
    // as agreed to and as valid.
    m_delegate = delegate;
    setValueDelegate(std::dynamic_pointer_cast<EditDelegateMethodsValueProtocol>(delegate));
    setEditTableViewItemDelegate(std::dynamic_pointer_cast<EditTableViewItemDelegate>(delegate));
}

// ---- Editing ----

void EditTableViewCell::applySelectedCell(const Ptr& cell) {
    // The selection is kept on the main cell for the whole row. Moving it to another cell first
    // ends the editing of the current one, which commits its text; this must happen while that
    // cell is still selected, or its end handler would ignore the call.
    auto main = getParentCell();
    auto current = main->selectedCell();
    if (cell && current && current != cell) {
        // The end handler clears the selection itself by calling this method with nil. That inner
        // call skips this block, so there is no endless recursion, and the new cell is set
        // afterwards on the last line.
        if (current->isTextFieldActive()) {
            current->textFieldDidEndEditing(*current->editTextField());
        } else if (current->isTextViewActive()) {
            current->textViewDidEndEditing(*current->editTextView());
        }
    }
    main->m_selectedCell = cell;
}

EditTableViewCell::Ptr EditTableViewCell::getSelectedCell() { return getParentCell()->selectedCell(); }

namespace {
// Sends a report of the cell protocol for an event of `cell`, only while that cell is the row's selected one.
template <class Report>
void reportIfSelected(EditTableViewCell& cell, Report&& report) {
    auto delegate = cell.delegate();
    // Events of a chained field are reported under the row's main cell, with the item telling the
    // fields apart. Events of a cell that is not selected are dropped, so a late event from a
    // field the user has left does not reach the delegate.
    if (!delegate || cell.getSelectedCell().get() != &cell) return;
    report(*delegate, *cell.getParentCell());
}
}  // namespace

bool EditTableViewCell::shouldBeginEditingTextEditView(ui::View* editView) {
    // Decides whether the keyboard may open for a tapped control. The cell is selected before the
    // first report, because reports of an unselected cell are dropped; when the answer is no, the
    // selection is cleared again, also if a picker or a list has been opened instead.
    Ptr toSelect;
    if (auto field = editTextField(); field && editView == field.get()) {
        toSelect = std::dynamic_pointer_cast<EditTableViewCell>(field->delegate());
    } else if (auto text = editTextView(); text && editView == text.get()) {
        toSelect = std::dynamic_pointer_cast<EditTableViewCell>(text->delegate());
    } else {
        // A view that is neither of the two controls selects the row's main cell.
        toSelect = getParentCell();
    }
    applySelectedCell(toSelect);
    didBeginTouchedTextEditView(editView);
    const bool decision = shouldContinueEditingTextEditView(editView);
    didEndTouchedTextEditView(editView);
    // Cleared after the touch has been reported as ended, since that report still needs the
    // selection.
    if (!decision) applySelectedCell(nullptr);
    return decision;
}

bool EditTableViewCell::shouldContinueEditingTextEditView(ui::View* editView) {
    // The answer is true when typing in the control may go ahead and false when the tap is refused
    // or handled by something else. A cell that is not selected leaves the matter to the platform.
    if (getSelectedCell().get() != this) return true;
    auto item = editTableViewItem();
    if (!item) return false;
    if (auto d = delegate()) {
        // The delegate is asked before the item's own settings count, so it can refuse a tap that
        // would have opened a list or a picker as well. The refusals below this point report the
        // coming end of editing first, while the cell is still selected.
        if (!d->editTableViewCellEditViewShouldBeginEditing(*getParentCell(), editView, item)) {
            willEndEditingTextEditView(editView);
            return false;
        }
    }
    if (!item->isEditable()) {
        willEndEditingTextEditView(editView);
        return false;
    }
    // The order decides for an item with several settings: a selection list goes before a custom
    // screen, and that before the pickers. A tap opens one of them at most.
    if (item->isListEnabled()) {
        willEndEditingTextEditView(editView);
        presentSelectionList(editView);
        return false;
    }
    if (item->isCustomList()) {
        willEndEditingTextEditView(editView);
        presentList(item->customListViewController(), editView);
        return false;
    }
    if (item->isDatePicker() || item->isNumPicker() || item->isPickerViewEnabledAlways()) {
        willEndEditingTextEditView(editView);
        openOrPresentPicker(editView);
        return false;
    }
    // A switch has no text to edit; its value changes through the touch view's tap.
    if (item->itemType() == EditTableViewItem::kItemTypeSwitch) {
        willEndEditingTextEditView(editView);
        return false;
    }
    return true;
}

void EditTableViewCell::presentSelectionList(ui::View* editView) {
    auto item = editTableViewItem();
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    // Nothing is shown when the cell has no item or the list's nib cannot be loaded.
    if (!item || !list) return;
    list->updateLanguage(item->getCurrentLanguage());
    list->setModelDataPickerDelegate(self());
    list->setIsRequiredField(item->isRequiredField());
    list->setAllowsMultipleSelection(item->listMultipleSelection());
    list->setShouldShowHideSearchForResultsCount(true);
    auto picker = ModelDataPicker::create();
    // A fresh picker is filled by the item before the list gets it, so the list starts with
    // complete settings.
    item->prepareModelDataPicker(picker);
    list->setModelDataPicker(picker);
    const ns::Array& selected = item->listSelectedItemsArray();
    // The list gets an array of its own, made from the item's selection, so that changes made on
    // the screen do not alter the item's array before they are applied. An empty selection is not
    // passed on.
    if (!selected.empty()) list->setSelectedItemsArray(std::make_shared<ns::Array>(selected));
    presentList(list, editView);
}

// In picker mode the tap toggles the picker inside the row: opened becomes closed and the other
// way round. Without that mode the picker comes as a screen, the date picker for date items and
// the item's own list screen for the rest.
void EditTableViewCell::openOrPresentPicker(ui::View* editView) {
    auto item = editTableViewItem();
    if (!item) return;
    if (item->isPickerModeEnabled()) {
        auto parent = item->parentEditTableViewItem();
        // A chained item goes by its parent's state, because the row opens as a whole.
        bool open = !(parent ? parent->isOpened() : item->isOpened());
        // The delegate is asked only when a number pad is about to open. Closing is not put to it,
        // so a pad on show can be closed by a tap.
        if (open && item->isNumPicker()) {
            if (auto d = delegate())
                open = d->editTableViewCellEditViewShouldPresentViewController(*getParentCell(), editView,
                                                                               numPadViewController(), item);
        }
        item->setIsOpened(open);
    } else if (item->isDatePicker()) {
        presentList(getDatePickerViewController(), editView);
    } else {
        presentList(item->getListViewController(), editView);
    }
}

void EditTableViewCell::didBeginTouchedTextEditView(ui::View* editView) {
    reportIfSelected(*this, [&](EditTableViewCellDelegate& d, EditTableViewCell& main) {
        d.editTableViewCellEditViewDidBeginTouched(main, editView, editTableViewItem());
    });
}

void EditTableViewCell::didEndTouchedTextEditView(ui::View* editView) {
    reportIfSelected(*this, [&](EditTableViewCellDelegate& d, EditTableViewCell& main) {
        d.editTableViewCellEditViewDidEndTouched(main, editView, editTableViewItem());
    });
}

void EditTableViewCell::willEndEditingTextEditView(ui::View* editView) {
    reportIfSelected(*this, [&](EditTableViewCellDelegate& d, EditTableViewCell& main) {
        d.editTableViewCellEditViewWillEndEditing(main, editView, editTableViewItem());
    });
}

void EditTableViewCell::didBeginEditingTextEditView(ui::View* editView) {
    auto item = editTableViewItem();
    // An item with an edit mask shows a laid-out text while idle and its plain column value while
    // being edited. didEndEditingTextEditView brings the masked display back.
    if (item && item->hasEditMask()) {
        if (auto field = dynamic_cast<ZOVTextField*>(editView)) {
            field->applyDisplayValue(item->getColumnValue());
        } else if (auto text = dynamic_cast<ZOVTextView*>(editView)) {
            text->applyDisplayValue(item->getColumnValue());
        }
    }
    reportIfSelected(*this, [&](EditTableViewCellDelegate& d, EditTableViewCell& main) {
        d.editTableViewCellEditViewDidSelected(main, editView, item);
    });
}

// Reads what the user has entered. Under a mask the visible text may differ from the value, so the
// control's stored text value counts; without one the visible text is taken. A view that is
// neither control gives nil.
ns::Value EditTableViewCell::editViewValue(ui::View* editView) {
    auto item = editTableViewItem();
    const bool masked = item && item->hasEditMask();
    if (auto field = dynamic_cast<ZOVTextField*>(editView))
        return masked ? field->getTextValue() : ns::Value(field->text());
    if (auto text = dynamic_cast<ZOVTextView*>(editView))
        return masked ? text->getTextValue() : ns::Value(text->text());
    return {};
}

// Commits the control's text when editing ends. Three outcomes are possible: a value below the
// minimum is put back, a changed one is applied to the item, and an unchanged one leaves the item
// alone. The selection is dropped in each of them, as the last step.
void EditTableViewCell::didEndEditingTextEditView(ui::View* editView) {
    auto item = editTableViewItem();
    if (!item) {
        applySelectedCell(nullptr);
        return;
    }
    const ns::Value value = editViewValue(editView);
    // A minimum is checked on the whole committed text only: on the way to "15" the field holds "1".
    if (value.isString() && !NSStringAdditions::isNullOrEmpty(value) &&
        EditTableViewItem::validationMessageForNewText(value.stringValue(), *item) == kMinimumValueMessage) {
        // For an item with a minimum of 10, leaving the field at "1" ends here: value and display
        // return to what the column holds, the alert names the reason, and nothing is applied. The
        // alert comes after the redraw and receives the refused value.
        refreshEditTextValues();
        editTableViewItemApplyDisplayValue(*item, item->getDisplayValue(), false);
        showAutoHideAlertLabelWithTitle(kMinimumValueMessage, value);
        applySelectedCell(nullptr);
        return;
    }
    // The comparison saves a write, and the reports that follow from it, when the user enters a
    // field and leaves it as it was.
    if (shouldContinueWithNewValue(value)) {
        item->applyColumnValueAndRefreshDisplayValue(value, item->hasEditMask());
    } else if (item->hasEditMask()) {
        // Even without a change the display must be redrawn for a masked item, because the start
        // of editing replaced it with the plain value.
        item->refreshDisplayValue();
    }
    applySelectedCell(nullptr);
}

void EditTableViewCell::didEnterKeyTappedForTextEditView(ui::View* editView) {
    reportIfSelected(*this, [&](EditTableViewCellDelegate& d, EditTableViewCell& main) {
        d.editTableViewCellEditViewDidEnterKeyTapped(main, editView, editTableViewItem());
    });
}

bool EditTableViewCell::shouldChangeTextInRange(ns::Range range, const std::string& replacement,
                                                const std::optional<std::string>& currentText, ns::Object* viewObject) {
    // The path for typing: the false at the end marks the text as unfinished, so the minimum is
    // not held against it yet.
    return applyInputRules(range, replacement, currentText, viewObject, false);
}

bool EditTableViewCell::applyInputRules(ns::Range range, const std::string& replacement,
                                        const std::optional<std::string>& currentText, ns::Object* viewObject,
                                        bool commit) {
    (void)viewObject;
    // The common gate for typed text and for values from a keypad or screen. It builds the text as
    // it would become, checks the item's rules, asks the delegate, then validates and stores it.
    // False means the change must not happen, and the control keeps its old text.
    auto item = editTableViewItem();
    if (!item) return false;
    const std::string current = currentText.value_or("");
    // The rules see the whole text and not the keystroke: "12" with the range {1, 1} replaced by
    // "5" is checked as "15".
    const std::string newText =
        NSStringAdditions::stringThatWillBeAfterChangedCharactersInRange(current, range, replacement);
    // Deleting in an empty field changes nothing, so it is refused before an alert can appear or
    // the delegate is asked.
    if (NSStringAdditions::isEmpty(current) && NSStringAdditions::isEmpty(replacement)) return false;

    std::optional<std::string> message = EditTableViewItem::validationMessageForNewText(newText, *item);
    // While typing, a number on its way up may pass below the minimum; only a committed value is held to it.
    if (!commit && message == kMinimumValueMessage) message.reset();
    if (isText(message)) {
        showAutoHideAlertLabelWithTitle(*message, ns::Value(newText));
        return false;
    }
    // With an edit format an old alert is cleared at once, and the validation further down is left
    // out.
    const bool formatted = !item->editFormat().empty();
    if (formatted) {
        item->clearAlertTitle();
        hideAlertWithAnimation(false);
    }
    const bool accepted = shouldApplyValue(ns::Value(newText), ns::Value(newText));
    // A refusal by the delegate ends here without an alert from this method. After consent the
    // control's stored text value is brought up to date before the change is reported, so a
    // delegate that reads the control finds the new text.
    if (accepted) {
        if (!formatted) validateValue(ns::Value(newText));
        if (auto field = editTextField(); field && isTextFieldActive()) {
            field->applyTextValue(ns::Value(newText));
        } else if (auto text = editTextView(); text && isTextViewActive()) {
            text->applyTextValue(ns::Value(newText));
        }
        didChangedText(newText, current);
    }
    return accepted;
}

bool EditTableViewCell::shouldApplyValue(const ns::Value& value, const ns::Value& displayValue) {
    // Without a column name the question is about the item's own column.
    return shouldApplyValue(value, displayValue, std::string());
}

bool EditTableViewCell::shouldApplyValue(const ns::Value& value, const ns::Value& displayValue,
                                         const std::string& column) {
    auto item = editTableViewItem();
    if (!item) return false;
    // Puts a value to the delegate before it is taken. The delegate may be asked about another
    // column, but the result is true for the item's own column alone, since that is the one this
    // cell can store.
    const std::string target = ns::isBlank(column) ? item->columnName() : column;
    bool agreed = true;
    if (auto values = valueDelegate())
        agreed =
            values->editDelegateValueShouldApplyValue(this, value, displayValue, target, item->getMainModel(), item);
    const bool result = agreed && target == item->columnName();
    // An accepted value makes an old alert pointless, so it is hidden, on the main cell, where the
    // row shows it. One that carries the item's current validation message stays, so it does not
    // vanish and come back while the value is still being typed.
    if (result) {
        auto main = getParentCell();
        auto alert = main->alertView();
        auto label = main->alertLabel();
        if (alert && label && alert->alpha() == 1 &&
            label->translationKey().value_or("") != getValidationMessageForItem(item))
            main->hideAlertWithAnimation(false);
    }
    return result;
}

bool EditTableViewCell::validateValue(const ns::Value& value) {
    auto item = editTableViewItem();
    // A cell without an item has nothing to check, so the value passes as valid.
    return item ? editTableViewItemValidateValue(*item, value) : true;
}

void EditTableViewCell::didChangedText(const std::string& text, const std::string& previousText) {
    auto item = editTableViewItem();
    auto values = valueDelegate();
    if (item && values)
        values->editDelegateValueDidChangedText(this, text, previousText, item->columnName(), item->getMainModel(),
                                                item);
}

void EditTableViewCell::didApplyValue(const ns::Value& value, const ns::Value& displayValue) {
    // The control takes the applied value before the delegate hears of it, so what the delegate
    // reads from the control matches the value in the report.
    if (auto field = editTextField(); field && isTextFieldActive()) {
        field->applyTextValue(value);
    } else if (auto text = editTextView(); text && isTextViewActive()) {
        text->applyTextValue(value);
    }
    auto item = editTableViewItem();
    auto values = valueDelegate();
    if (item && values)
        values->editDelegateValueDidApplyValue(this, value, displayValue, item->columnName(), item->getMainModel(),
                                               item);
}

bool EditTableViewCell::shouldContinueWithNewValue(const ns::Value& value) {
    auto item = editTableViewItem();
    if (!item) return false;
    // The input is first converted by the item, so that values of the column's kind are compared.
    // If the item turns the text "15" into the number 15 and the column holds 15, nothing has
    // changed. Nil against a value counts as a change, nil against nil does not.
    const ns::Value proposed = item->getNewColumnValueFromValue(value);
    const ns::Value current = item->getColumnValue();
    if (proposed.isNil() != current.isNil()) return true;
    return !proposed.isNil() && !(proposed == current);
}

void EditTableViewCell::refreshEditTextValues() { refreshTextValueForEditTextView(activeEditView()); }

void EditTableViewCell::refreshTextValueForEditTextView(ui::View* editView) {
    // Renews the control's stored text value from the column and leaves the display text to
    // refreshDisplayValue. A view that is not one of this cell's controls is ignored, as is null,
    // which activeEditView may give.
    auto item = editTableViewItem();
    if (!item || !editView) return;
    if (auto field = editTextField(); field && editView == field.get()) {
        field->applyTextValue(item->getColumnValue());
    } else if (auto text = editTextView(); text && editView == text.get()) {
        text->applyTextValue(item->getColumnValue());
    }
}

// ---- Platform text delegates ----

bool EditTableViewCell::textFieldShouldBeginEditing(ui::TextField& field) {
    return shouldBeginEditingTextEditView(&field);
}

void EditTableViewCell::textFieldDidBeginEditing(ui::TextField& field) { didBeginEditingTextEditView(&field); }

void EditTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
    // The test prevents a second commit: when the selection has already moved on,
    // applySelectedCell has called this handler itself, and the platform's own event then finds
    // the cell no longer selected.
    if (getSelectedCell().get() == this) didEndEditingTextEditView(&field);
}

bool EditTableViewCell::textFieldShouldReturn(ui::TextField& field) {
    didEnterKeyTappedForTextEditView(&field);
    // The key is reported and its standard action declined; what happens next, such as moving to
    // the next field, is up to the delegate.
    return false;
}

bool EditTableViewCell::textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                               const std::string& replacement) {
    // A cell that is not selected lets the change through without applying the rules.
    if (getSelectedCell().get() != this) return true;
    std::optional<std::string> current = field.text();
    // The cell's own kind of field supplies its text value, which may differ from the visible text
    // under a mask. A null value counts as no text, just like an empty field.
    if (auto own = dynamic_cast<ZOVTextField*>(&field)) {
        const ns::Value value = own->getTextValueString();
        current = value.isNull() ? std::nullopt : std::optional<std::string>(value.stringValue());
    }
    return shouldChangeTextInRange(range, replacement, current, &field);
}

bool EditTableViewCell::textViewShouldBeginEditing(ui::TextView& view) { return shouldBeginEditingTextEditView(&view); }

void EditTableViewCell::textViewDidBeginEditing(ui::TextView& view) { didBeginEditingTextEditView(&view); }

void EditTableViewCell::textViewDidEndEditing(ui::TextView& view) {
    // As with the field, an event that comes after the selection has moved on is ignored.
    if (getSelectedCell().get() == this) didEndEditingTextEditView(&view);
}

bool EditTableViewCell::textViewShouldChangeTextInRange(ui::TextView& view, ns::Range range,
                                                        const std::string& replacement) {
    if (getSelectedCell().get() != this) return true;
    std::optional<std::string> current = view.text();
    // The same choice as for the field: the stored text value goes before the visible text.
    if (auto own = dynamic_cast<ZOVTextView*>(&view)) {
        const ns::Value value = own->getTextValueString();
        current = value.isNull() ? std::nullopt : std::optional<std::string>(value.stringValue());
    }
    return shouldChangeTextInRange(range, replacement, current, &view);
}

// ---- Text engine ----

std::optional<bool> EditTableViewCell::editTextViewShouldClear(ui::View&) {
    // Clearing is put to the delegate as a change to nil. The answer is filled in either way, so
    // the text engine's own default is not used for this cell.
    return shouldApplyValue(ns::Value(), ns::Value());
}

void EditTableViewCell::editTextViewDidClearButtonTapped(ui::View&) {
    auto item = editTableViewItem();
    if (!item) return;
    // The empty value is validated first, so a field that must not be empty can show its alert,
    // and is applied regardless of the result. The keypad is emptied at the end; otherwise it
    // would go on from the old digits.
    validateValue(ns::Value());
    item->applyColumnValueAndRefreshDisplayValue(ns::Value(), false);
    refreshEditTextValues();
    if (auto keypad = numPadViewController()) keypad->applySelectedString(std::nullopt);
}

void EditTableViewCell::editTextViewDidLeftButtonTapped(ui::View& editTextView, ZOVButton& button) {
    auto item = editTableViewItem();
    // The button carries the item along, so a handler that gets just the button can still find it.
    // Unlike the editing events, this one passes the cell itself and does not depend on the
    // selection.
    button.setUserInfoObject(item);
    if (auto d = delegate()) d->editTableViewCellEditViewDidLeftButtonTapped(*this, &editTextView, &button, item);
}

void EditTableViewCell::editTextViewDidRightButtonTapped(ui::View& editTextView, ZOVButton& button) {
    auto item = editTableViewItem();
    // Handled like the left button: the item travels with the button, and the report needs no
    // selected cell.
    button.setUserInfoObject(item);
    if (auto d = delegate()) d->editTableViewCellEditViewDidRightButtonTapped(*this, &editTextView, &button, item);
}

// ---- Item callbacks ----

void EditTableViewCell::editTableViewItemDidValueApplied(EditTableViewItem& item) {
    // Cells are reused, so an item that was shown here earlier may still call back. The comparison
    // lets through just the item on show; the other callbacks below start with the same test.
    if (&item != editTableViewItem().get()) return;
    didApplyValue(item.getColumnValue(), displayAsValue(item.getDisplayValue()));
}

void EditTableViewCell::editTableViewItemSetFocus(EditTableViewItem& item) {
    if (&item != editTableViewItem().get()) return;
    if (auto view = activeEditView()) view->becomeFirstResponder();
}

void EditTableViewCell::editTableViewItemAcceptText(EditTableViewItem& item) {
    if (&item != editTableViewItem().get()) return;
    // Giving up the focus makes the platform report the end of editing, and that is where the text
    // is committed.
    if (auto view = activeEditView()) view->resignFirstResponder();
}

void EditTableViewCell::editTableViewItemApplyDisplayValue(EditTableViewItem& item, const EditDisplayValue& display,
                                                           bool refreshView) {
    if (&item != editTableViewItem().get()) return;
    // With refreshView set, the switch or the date picker is brought to the column's value too.
    // didEndEditingTextEditView passes false, as it needs the text alone redrawn.
    if (refreshView) {
        const ns::Value value = item.getColumnValue();
        if (item.itemType() == EditTableViewItem::kItemTypeSwitch) {
            if (m_editSwitch) m_editSwitch->setOn(value.boolValue());
        } else if (m_datePickerType && value.isDate() && m_datePickerView) {
            m_datePickerView->applyValue(value);
        }
    }
    if (auto field = editTextField(); field && isTextFieldActive()) {
        // An item that shows its title alone puts the title where the value would stand, whatever
        // display it was given.
        if (item.isFloatingViewEnabled() && item.displayTitleOnly()) {
            field->setDataTranslationKey(item.labelTitle());
        } else if (const auto* attributed = display.attributed()) {
            // An attributed display must take this way, because displayAsValue would strip it down
            // to its characters.
            field->setCustomAttributedText(*attributed);
        } else {
            field->applyDisplayValue(displayAsValue(display));
        }
    } else if (auto text = editTextView(); text && isTextViewActive()) {
        if (const auto* attributed = display.attributed()) {
            text->setCustomAttributedText(*attributed);
        } else {
            text->applyDisplayValue(displayAsValue(display));
        }
    }
}

bool EditTableViewCell::editTableViewItemValidateValue(EditTableViewItem& item, const ns::Value& value) {
    auto own = editTableViewItem();
    if (&item != own.get()) return true;
    // Valid unless a value delegate objects. The result goes to the item as an alert title, and
    // nullopt takes an earlier alert away, so validating again after a correction is enough to
    // clear the message.
    bool valid = true;
    if (auto values = valueDelegate())
        valid = values->editDelegateValueValidateValue(this, value, own->columnName(), own->getMainModel(), own);
    // The row has one place for alerts, so a message left on the parent item is cleared before the
    // chained item's own result is set.
    if (auto parent = own->parentEditTableViewItem()) parent->clearAlertTitle();
    if (!valid) {
        own->applyAlertTitle(getValidationMessageForItem(own), value);
        return false;
    }
    own->applyAlertTitle(std::nullopt, value);
    return true;
}

void EditTableViewCell::editTableViewItemRefreshView(EditTableViewItem& item) {
    auto own = editTableViewItem();
    if (&item != own.get()) return;
    // Loads the item again without the index path, the delegates or the report of a load, as these
    // have not changed. The skin follows, because loading may have created or altered views.
    loadWithItem(own);
    applySkin();
}

void EditTableViewCell::editTableViewItemEnableView(EditTableViewItem& item, bool enable) {
    if (&item != editTableViewItem().get()) return;
    enableCell(enable);
}

// ---- Values from the keypad and custom screens ----

bool EditTableViewCell::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                          const ns::Value& displayValue, const std::string&,
                                                          const std::shared_ptr<ns::Object>&, const ItemPtr&) {
    // Takes values from view controllers alone, that is from the keypad and custom screens; typed
    // text reaches applyInputRules by the other path.
    if (!dynamic_cast<ui::ViewController*>(sender)) return false;
    auto item = editTableViewItem();
    if (!item) return false;
    // An unchanged value is accepted at once, so confirming a screen without a change raises no
    // alert, even if the stored value breaks a rule.
    if (!shouldContinueWithNewValue(value)) return true;
    ns::Value oldValue = item->getColumnValue();
    // A value that the rules cannot read as text, such as an object, is represented by its display
    // text. The new value is treated the same way, so both sides of the comparison are texts the
    // user could see.
    if (!isRuleValue(oldValue)) oldValue = displayAsValue(item->getDisplayValue());
    const ns::Value newValue = isRuleValue(value) ? value : displayValue;
    const std::string oldText = valueAsRuleText(oldValue).value_or("");
    const std::string newText = valueAsRuleText(newValue).value_or("");
    // The new value is treated as replacing the whole old text: from "12.5" to "20" the range is
    // {0, 4}. The length is counted in UTF-16 units, as ranges are, and not in bytes, which would
    // overshoot for accented letters. The true marks a finished value, so the minimum applies.
    return applyInputRules(ns::Range{0, ns::utf16Length(oldText)}, newText, oldText, sender, true);
}

void EditTableViewCell::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                       const ns::Value& displayValue, const std::string&,
                                                       const std::shared_ptr<ns::Object>&, const ItemPtr&) {
    if (!dynamic_cast<ui::ViewController*>(sender)) return;
    auto item = editTableViewItem();
    // Asked again, as this call is separate from the question before it; applying an equal value
    // would cause needless reports.
    if (!item || !shouldContinueWithNewValue(value)) return;
    validateValue(value);
    // When the screen sends the same value twice it has no display of its own, and the item works
    // one out. Otherwise the given text is kept with the value: the value 3 with the text "Paris"
    // stores 3 and shows Paris. A display that is not a text becomes nil.
    if (!value.isNull() && !displayValue.isNull() && value == displayValue) {
        item->applyColumnValueAndRefreshDisplayValue(value, true);
    } else {
        item->applyColumnValueWithDisplayValue(value, EditDisplayValue::fromValue(displayValue));
    }
}

EditTableViewCell::Ptr EditTableViewCell::self() {
    // Works only while a shared pointer owns the cell, so it must not be called from the
    // constructor or the destructor.
    return std::static_pointer_cast<EditTableViewCell>(shared_from_this());
}

const ns::Class& EditTableViewCell::staticClass() {
    // The factory makes a bare cell without the nib's views and outlets; a cell meant for display
    // comes from newFromXib.
    static const ns::Class cls("EditTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ui::View::create<EditTableViewCell>());
    });
    return cls;
}
const ns::Class& EditTableViewCell::objectClass() const { return staticClass(); }
