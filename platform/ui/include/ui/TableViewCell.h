// TableViewCell: a row view of a table. Its own subviews go into the content view, which fills the cell except
// for the accessory at the right; the standard styles add a text label and, for the value and subtitle styles, a
// detail label. A cell shows highlighted (finger down) and selected states: with a selection style other than
// None, its selected background view shows behind the content and its labels take their highlighted colours.
//
// Use: a table makes cells from the factories registered under reuse identifiers (TableView::registerCell) or
// the data source makes them with View::create<TableViewCell>(frame, style, identifier). Subclasses override
// setHighlighted / setSelected / prepareForReuse, calling the base. A cell that scrolls out of its table goes
// to the table's reuse queue; prepareForReuse runs when the table hands it out again.
// As on the platform, while a cell shows its selection (highlighted or selected, selection style other than None)
// the views inside its content view lose their background colours (set to clear through their own setters, so
// that the selected background shows through); they get them back when the cell stops showing it, unless a colour
// was set on the view meanwhile. A cell that wants a colour kept while selected puts it back after the base call.
// Editing controls, set by the table: a delete control at the left of the content while editing, and the swipe
// action buttons beside the content, which moves aside to show them.
// Ownership and threads as View (main thread only).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class Label;

// The platform's standard cell styles.
enum class TableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
// How a selected cell shows; the platform's values.
enum class TableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
// The standard accessories at the right of the content; the platform's values.
enum class TableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4
};

class TableViewCell : public View {
public:
    // The width a standard accessory takes at the right of the content view.
    static constexpr Float kAccessoryWidth = 38;
    // The width of the delete control while editing, and of each swipe action button.
    static constexpr Float kEditingControlWidth = 38;
    static constexpr Float kActionButtonWidth = 74;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});

    // Never null after create().
    const ViewPtr& contentView() const { return m_contentView; }
    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Set by the table on the cells it makes from a registration.
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

    // The standard labels, created in the content view on first use; the detail label only for the Value1,
    // Value2 and Subtitle styles (null otherwise).
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A custom accessory, shown in place of the standard one (null: none).
    const ViewPtr& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(ViewPtr view);

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    // Shown behind the content while selected or highlighted (unless the selection style is None); a plain grey
    // view is made on first need when none was set.
    ViewPtr selectedBackgroundView();
    void setSelectedBackgroundView(ViewPtr view);
    // Whether a selected background view exists (without making one).
    bool hasSelectedBackgroundView() const { return m_selectedBackgroundView != nullptr; }
    // Shown behind everything (null: none).
    const ViewPtr& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(ViewPtr view);

    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);

    // The delete control shown at the left of the content while editing, running `onTap` when tapped; a null
    // action removes it. deleteControl() is null when there is none.
    void setDeleteControl(std::function<void()> onTap);
    const ViewPtr& deleteControl() const { return m_deleteControl; }
    // Buttons shown beside the content, at the right (trailing) or left (leading) edge, the first nearest the
    // edge; the content moves aside by their width. An empty list shows the content in place again.
    void setActionButtons(std::vector<ViewPtr> buttons, bool leading);
    const std::vector<ViewPtr>& actionButtons() const { return m_actionButtons; }

    // The row separator at the bottom of the cell, set by the table: shown or not, its colour and its insets
    // (left and right are used).
    void setSeparator(bool visible, ColorPtr color, const EdgeInsets& inset);
    bool isSeparatorVisible() const;
    EdgeInsets separatorInset() const { return m_separatorInset; }
    // The cell's own separator inset, which then wins over the table's.
    void setSeparatorInset(const EdgeInsets& inset);

    // Called by the table before it hands the cell out again from its reuse queue; the base clears the
    // highlighted and selected states.
    virtual void prepareForReuse();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void updateSelectionLook();
    void clearContentBackgrounds();
    void restoreContentBackgrounds();

    // A content view's background colour cleared for the selection: what it was, and the clear colour set.
    struct ClearedBackground {
        std::weak_ptr<View> view;
        ColorPtr colour;
        ColorPtr clear;
    };
    std::vector<ClearedBackground> m_clearedBackgrounds;
    bool m_selectionLookShown{false};  // the content's backgrounds are cleared for the selection look

    TableViewCellStyle m_style{TableViewCellStyle::Default};
    std::string m_reuseIdentifier;
    ViewPtr m_contentView;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    ViewPtr m_accessoryView;
    ViewPtr m_standardAccessory;
    ViewPtr m_selectedBackgroundView;
    ViewPtr m_backgroundView;
    ViewPtr m_separator;
    ViewPtr m_deleteControl;
    std::vector<ViewPtr> m_actionButtons;
    bool m_actionButtonsLeading{false};
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    bool m_ownSeparatorInset{false};
    TableViewCellAccessoryType m_accessoryType{TableViewCellAccessoryType::None};
    TableViewCellSelectionStyle m_selectionStyle{TableViewCellSelectionStyle::Default};
    bool m_highlighted{false};
    bool m_selected{false};
    bool m_editing{false};
};

}  // namespace ui
