// FReportCollectionViewCell: one cell of the report grid. A header cell shows its column's title with the sort
// arrow beside it (headerView) and takes taps, which it passes to its column's delegate (the grid, which sorts);
// a data or footer cell shows its text in mainLabel. Built from the nib "FReportCollectionViewCell", which holds
// both label views; a cell keeps the one its line type needs and drops the other on its first load, so a cell
// keeps one shape for its reuse identifier.
//
//     auto cell = std::dynamic_pointer_cast<FReportCollectionViewCell>(
//         grid.dequeueReusableCell(FReportCollectionViewCell::kHeaderIdentifier, indexPath));
//     cell->loadReportColumnObject(column, indexPath);   // text, fonts, alignment and colours of the line
//     cell->applySortedAscendingLayout(true);             // the arrow, turning to its direction in 0.3 s
//
// Colours by line: header and footer their own; data lines alternate by section number, odd sections plain, even
// ones inverted (section 0 is the header line when there is one).
// Ownership: the outlets and the column are held weakly (the view tree and the row own them); the cell owns its
// tap recogniser. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ns/IndexPath.h"
#include "ui/CollectionViewLayoutAttributes.h"

class FReportColumnObject;
class LabelImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class TapGestureRecognizer;
}

class FReportCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "FReportCollectionViewCell";
    static constexpr const char* kHeaderIdentifier = "Cell_Header_Identifier";
    static constexpr const char* kFooterIdentifier = "Cell_Footer_Identifier";
    static constexpr const char* kDataIdentifier = "Cell_Data_Identifier";
    // How long the sort arrow takes to turn.
    static constexpr double kSortArrowTurnDuration = 0.3;
    // Registers the nib (done once when the library loads).
    static void registerNib();

    // ---- Outlets ----
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    // None once the cell became a header cell.
    std::shared_ptr<ZOVLabel> mainLabel() const { return m_mainLabel.lock(); }
    // None once the cell became a data or footer cell.
    std::shared_ptr<LabelImageView> headerView() const { return m_headerView.lock(); }
    std::shared_ptr<FReportColumnObject> reportObject() const { return m_reportObject.lock(); }
    bool lastSortAsc() const { return m_lastSortAsc; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGesture() const { return m_tapGesture; }

    // Fills the cell with the column (none: an empty data cell): header cells their title, with the arrow hidden
    // and taps on; other cells their text (a footer's computed value asked of the grid first), taps off; fonts,
    // alignment and the colours of the line and the section's parity.
    void loadReportColumnObject(const std::shared_ptr<FReportColumnObject>& column, ns::IndexPath indexPath);
    // Shows the sort arrow for the direction: upright ascending, a half turn descending; animated, the arrow
    // always visibly turns (from the other direction when it already shows this one).
    void applySortedAscendingLayout(bool ascending) { applySortedAscendingLayout(ascending, true); }
    void applySortedAscendingLayout(bool ascending, bool animated);
    // Enables or disables the tap recogniser; the first YES creates it on the container.
    void tapGestureEnabled(bool enabled);
    // The tap's action: tells the column's delegate the column was tapped from this cell.
    void didMainLabelTapped();
    // Styles whichever label view the cell still has.
    void applyMainSkin();
    void applySkin() override;
    // The cell never sizes itself: the grid gives every cell its column's width and its row's height.
    ui::CollectionViewLayoutAttributesPtr preferredLayoutAttributesFittingAttributes(
        const ui::CollectionViewLayoutAttributesPtr& attributes) {
        return attributes;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FReportCollectionViewCellNib;
    // The colours of the line type and the section's parity of the last load.
    void applyLineColours();

    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVLabel> m_mainLabel;
    std::weak_ptr<LabelImageView> m_headerView;
    std::weak_ptr<FReportColumnObject> m_reportObject;
    std::shared_ptr<ui::TapGestureRecognizer> m_tapGesture;
    bool m_lastSortAsc{false};
    std::optional<ns::IndexPath> m_indexPath;
};
