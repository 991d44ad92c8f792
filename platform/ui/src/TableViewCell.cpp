/*
 * Builds a table row out of stacked views and places them in one layout pass. Setters mostly store
 * state, add or remove a subview and call setNeedsLayout, leaving the geometry to layoutSubviews.
 * Highlighting and selection instead meet in updateSelectionLook, which shows the selected
 * background and swaps content colours out and back. From back to front, the background views are
 * kept at the lowest indexes, then come the content view and the controls, with separator and
 * action buttons raised during layout. The labels and the default selected background are made on
 * first request, so code that only wants to test for them reads the fields.
 */
#include "ui/TableViewCell.h"

#include <functional>

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace ui {

namespace {
// Room between the content's edges and the standard labels.
constexpr Float kLabelMargin = 15;
// The grey the platform shows behind a selected cell.
ColorPtr defaultSelectedBackground() { return Color::white(0.85); }
}  // namespace

// Only stores its arguments. The content view does not exist until initialize has run, and the
// label accessors dereference it, so they must not be called before then.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : m_style(style), m_reuseIdentifier(std::move(reuseIdentifier)) {}

void TableViewCell::initialize() {
    View::initialize();
    m_contentView = View::create(Rect(Point{}, bounds().size));
    m_contentView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
    setNeedsLayout();
}

// Creates the label on first call, so asking for it is enough to add it to the content view.
// Layout code tests m_textLabel instead, to avoid making labels nobody wanted.
std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = View::create<Label>();
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

// Returns null for the Default style, which has no second label, so callers must check the result.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (m_style == TableViewCellStyle::Default) return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = View::create<Label>();
        m_detailTextLabel->setTextColor(Color::grayColor());
        if (m_style == TableViewCellStyle::Subtitle) m_detailTextLabel->setFont(Font::systemFontOfSize(12));
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    // Setting the same type again keeps the existing marker view.
    if (type == m_accessoryType) return;
    m_accessoryType = type;
    if (m_standardAccessory) m_standardAccessory->removeFromSuperview();
    m_standardAccessory.reset();
    if (type != TableViewCellAccessoryType::None) {
        // A plain marker of the accessory's place; its drawing is not the system's business here.
        auto label = View::create<Label>();
        static const char* const kMarks[] = {"", "\u203A", "\u24D8\u203A", "\u2713", "\u24D8"};
        // The enum's numeric value is the index, so the table must follow the order of the
        // enumerators, and a new type needs its own entry here.
        label->setText(kMarks[static_cast<int>(type)]);
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(Color::grayColor());
        m_standardAccessory = label;
        addSubview(m_standardAccessory);
    }
    setNeedsLayout();
}

// Null removes the custom view. When one is set, layoutSubviews uses its own frame size in place
// of the standard accessory's width and full row height.
void TableViewCell::setAccessoryView(ViewPtr view) {
    if (m_accessoryView) m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView) addSubview(m_accessoryView);
    setNeedsLayout();
}

// Makes a hidden grey view if none was set, so calling this has a side effect. updateSelectionLook
// relies on it when the cell is first shown selected.
ViewPtr TableViewCell::selectedBackgroundView() {
    if (!m_selectedBackgroundView) {
        m_selectedBackgroundView = View::create();
        m_selectedBackgroundView->setBackgroundColor(defaultSelectedBackground());
        m_selectedBackgroundView->setHidden(true);
        // Index 1 puts it just above the background view, index 0 at the very back when there is
        // none; either way it stays behind the content.
        insertSubviewAt(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
        setNeedsLayout();
    }
    return m_selectedBackgroundView;
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView) insertSubviewAt(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
    // Gives the new view the right hidden state at once. If null was passed while the selected
    // look is showing, this call creates the default grey view again.
    updateSelectionLook();
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(ViewPtr view) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) insertSubviewAt(m_backgroundView, 0);
    setNeedsLayout();
}

// The second argument is ignored: the look changes immediately.
void TableViewCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    updateSelectionLook();
}

void TableViewCell::setEditing(bool editing, bool) {
    // Has a visible effect only when a delete control exists, since layoutSubviews reads the flag
    // inside that branch.
    m_editing = editing;
    setNeedsLayout();
}

// An empty function removes the control; any other creates the button or reuses the present one
// with a new action.
void TableViewCell::setDeleteControl(std::function<void()> onTap) {
    if (!onTap) {
        if (m_deleteControl) m_deleteControl->removeFromSuperview();
        m_deleteControl.reset();
        setNeedsLayout();
        return;
    }
    auto control = std::dynamic_pointer_cast<Button>(m_deleteControl);
    if (!control) {
        control = View::create<Button>(Rect(0, 0, kEditingControlWidth, kEditingControlWidth), ButtonType::Custom);
        control->setTitle("\u2296", ControlStateNormal);
        control->setTitleColor(Color::redColor(), ControlStateNormal);
        addSubview(control);
        m_deleteControl = control;
    }
    // The button survives repeated calls, so the earlier action has to go before the new one is
    // added, or one tap would run both.
    control->removeTarget(nullptr);
    control->addAction([onTap = std::move(onTap)](Control&, Event*) { onTap(); }, ControlEventTouchUpInside);
    setNeedsLayout();
}

void TableViewCell::setActionButtons(std::vector<ViewPtr> buttons, bool leading) {
    for (const ViewPtr& button : m_actionButtons) button->removeFromSuperview();
    m_actionButtons = std::move(buttons);
    // Nulls must go before the loop below and before layout, which dereferences each entry and
    // uses the count to work out how far the content moves.
    std::erase(m_actionButtons, nullptr);
    m_actionButtonsLeading = leading;
    for (const ViewPtr& button : m_actionButtons) addSubview(button);
    setNeedsLayout();
}

// Walks all descendants of the content view, but not the content view itself, and records each
// visible background so that restoreContentBackgrounds can put it back. Views with no colour or a
// fully transparent one are not recorded.
void TableViewCell::clearContentBackgrounds() {
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const ViewPtr&)> visit = [&](const ViewPtr& view) {
        for (const ViewPtr& sub : view->subviews()) {
            ColorPtr colour = sub->backgroundColor();
            if (colour && colour->alpha() > 0) {
                // A colour object of its own, so that a clear colour set later by the cell is told apart.
                ColorPtr clear = Color::rgba(0, 0, 0, 0);
                // Through the view's own setter, as the platform sets it.
                sub->setBackgroundColor(clear);
                m_clearedBackgrounds.push_back({sub, std::move(colour), std::move(clear)});
            }
            visit(sub);
        }
    };
    visit(m_contentView);
}

void TableViewCell::restoreContentBackgrounds() {
    // The list is taken out before any setter runs, so it is already empty for the next selection.
    std::vector<ClearedBackground> cleared = std::move(m_clearedBackgrounds);
    m_clearedBackgrounds.clear();
    for (const ClearedBackground& entry : cleared) {
        // The entry does not keep its view alive; one destroyed in the meantime gives null and is
        // skipped.
        ViewPtr view = entry.view.lock();
        // A colour set since (by the cell itself) stays.
        if (view && view->backgroundColor() == entry.clear) view->setBackgroundColor(entry.colour);
    }
}

// Derives the look from both flags, so a cell still selected keeps it when highlighting ends. With
// selection style None the flags are stored but nothing shows.
void TableViewCell::updateSelectionLook() {
    const bool shows = (m_highlighted || m_selected) && m_selectionStyle != TableViewCellSelectionStyle::None;
    // Only a change of look clears or restores: a cell selected again (or highlighted while selected) keeps the
    // colours it gave its views since it was selected.
    if (shows != m_selectionLookShown) {
        m_selectionLookShown = shows;
        if (shows)
            clearContentBackgrounds();
        else
            restoreContentBackgrounds();
    }
    // Showing goes through the accessor, which may create the view; hiding uses the field, so a
    // cell never selected does not gain one.
    if (shows)
        selectedBackgroundView()->setHidden(false);
    else if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(true);
    // Done on every call, not just on a change, so a label created since the last change catches
    // up.
    if (m_textLabel) m_textLabel->setHighlighted(shows);
    if (m_detailTextLabel) m_detailTextLabel->setHighlighted(shows);
}

// A null colour keeps the current one, and the inset given here is ignored once setSeparatorInset
// has been called.
void TableViewCell::setSeparator(bool visible, ColorPtr color, const EdgeInsets& inset) {
    // Made on the first visible separator: a cell outside a table has no separator view among its subviews.
    if (!m_separator) {
        if (!visible) return;
        m_separator = View::create();
        m_separator->setBackgroundColor(Color::white(0.78));
        addSubview(m_separator);
    }
    m_separator->setHidden(!visible);
    if (color) m_separator->setBackgroundColor(std::move(color));
    if (!m_ownSeparatorInset && inset != m_separatorInset) {
        m_separatorInset = inset;
        setNeedsLayout();
    }
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    m_ownSeparatorInset = true;
    m_separatorInset = inset;
    setNeedsLayout();
}

bool TableViewCell::isSeparatorVisible() const { return m_separator && !m_separator->isHidden(); }

// Resets only highlighting and selection, which also restores cleared backgrounds; texts,
// accessories and the editing flag carry over to the next use.
void TableViewCell::prepareForReuse() {
    setHighlighted(false, false);
    setSelected(false, false);
}

// Computes every frame afresh from the bounds. The order matters: accessory, then editing, narrow
// the content width, the swipe shift moves the finished frames, and the labels use the final
// width.
void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    const ViewPtr& accessory = m_accessoryView ? m_accessoryView : m_standardAccessory;
    Float contentWidth = b.size.width;
    if (accessory) {
        const Float width = m_accessoryView ? m_accessoryView->frame().size.width : kAccessoryWidth;
        const Float height = m_accessoryView ? m_accessoryView->frame().size.height : b.size.height;
        contentWidth = std::max<Float>(0, b.size.width - width);
        // In a 320 by 44 row, a custom view of 50 by 30 leaves 270 for the content and sits at x
        // 270, y 7, centred vertically.
        accessory->setFrame(Rect(contentWidth, (b.size.height - height) / 2, width, height));
    }
    // While editing, the delete control takes the left of the row and the content moves right.
    Float contentX = 0;
    if (m_deleteControl) {
        m_deleteControl->setHidden(!m_editing);
        m_deleteControl->setFrame(Rect(0, 0, kEditingControlWidth, b.size.height));
        if (m_editing) {
            contentX = kEditingControlWidth;
            contentWidth = std::max<Float>(0, contentWidth - kEditingControlWidth);
        }
    }
    m_contentView->setFrame(Rect(contentX, 0, contentWidth, b.size.height));
    if (m_backgroundView) m_backgroundView->setFrame(Rect(Point{}, b.size));
    if (m_selectedBackgroundView) m_selectedBackgroundView->setFrame(Rect(Point{}, b.size));
    if (m_separator) {
        m_separator->setFrame(Rect(m_separatorInset.left, b.size.height - 1,
                                   std::max<Float>(0, b.size.width - m_separatorInset.left - m_separatorInset.right),
                                   1));
        bringSubviewToFront(m_separator.get());
    }
    // Swipe action buttons: the content (and accessory) move aside by their width; the first button is nearest
    // the row's edge.
    if (!m_actionButtons.empty()) {
        const Float shift = Float(m_actionButtons.size()) * kActionButtonWidth;
        const Float dx = m_actionButtonsLeading ? shift : -shift;
        // These frames were all set earlier in this pass, so the shift does not add up over
        // repeated layouts. Backgrounds and separator stay where they are.
        for (View* moved : {m_contentView.get(), accessory.get(), m_deleteControl.get()}) {
            if (!moved) continue;
            Rect f = moved->frame();
            f.origin.x += dx;
            moved->setFrame(f);
        }
        for (std::size_t i = 0; i < m_actionButtons.size(); ++i) {
            // With two trailing buttons in a row 320 wide, the first starts at 320 minus one
            // button width and the second at 320 minus two.
            const Float x = m_actionButtonsLeading ? Float(i) * kActionButtonWidth
                                                   : b.size.width - Float(i + 1) * kActionButtonWidth;
            m_actionButtons[i]->setFrame(Rect(x, 0, kActionButtonWidth, b.size.height));
            bringSubviewToFront(m_actionButtons[i].get());
        }
    }

    // The standard labels, as the styles place them.
    const Float w = std::max<Float>(0, contentWidth - 2 * kLabelMargin), h = b.size.height;
    switch (m_style) {
        case TableViewCellStyle::Default:
            if (m_textLabel) m_textLabel->setFrame(Rect(kLabelMargin, 0, w, h));
            break;
        case TableViewCellStyle::Value1:
        case TableViewCellStyle::Value2: {
            // With w at 240, Value2 gives the text about 72 and the detail 168, while Value1 gives
            // each 120.
            const Float split = m_style == TableViewCellStyle::Value2 ? w * 0.3f : w * 0.5f;
            if (m_textLabel) m_textLabel->setFrame(Rect(kLabelMargin, 0, split, h));
            if (m_detailTextLabel) {
                m_detailTextLabel->setFrame(Rect(kLabelMargin + split, 0, w - split, h));
                m_detailTextLabel->setTextAlignment(m_style == TableViewCellStyle::Value1 ? TextAlignment::Right
                                                                                          : TextAlignment::Left);
            }
            break;
        }
        case TableViewCellStyle::Subtitle:
            // In a row 50 high the text covers 0 to 30 and the detail about 27.5 to 47.5, so the
            // two boxes overlap slightly.
            if (m_textLabel) m_textLabel->setFrame(Rect(kLabelMargin, 0, w, h * 0.6f));
            if (m_detailTextLabel) m_detailTextLabel->setFrame(Rect(kLabelMargin, h * 0.55f, w, h * 0.4f));
            break;
    }
}

// The class object is built once, on first call, with the parent's class obtained first. Its
// factory passes no arguments, so cells made through it get the constructor's defaults.
const ns::Class& TableViewCell::staticClass() {
    static const ns::Class cls("UITableViewCell", &View::staticClass(), [] { return View::create<TableViewCell>(); });
    return cls;
}

const ns::Class& TableViewCell::objectClass() const { return staticClass(); }

}  // namespace ui
