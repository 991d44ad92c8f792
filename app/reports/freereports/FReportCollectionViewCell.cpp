/*
 * Turns a report column object into a themed grid cell. The nib builds each cell with a plain
 * label and a title-with-arrow view; loadReportColumnObject removes the one its line type does not
 * need, and as the outlets are weak, the removed view's accessor then gives null, which the
 * styling code uses to tell the two shapes apart. A load styles the remaining view, stores the
 * index path and then picks the line's colours. A header load hides the sort arrow, so
 * applySortedAscendingLayout has to come after it. Taps go from the container's recogniser through
 * the cell to the column's delegate.
 */
#include "reports/freereports/FReportCollectionViewCell.h"

#include <cmath>
#include <vector>

#include "Menu/LabelImageView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "reports/freereports/FReportColumnObject.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kCellTextColorIndex = 4;
constexpr std::int64_t kArrowImageGroup = 1;
constexpr std::int64_t kBackColorsCategory = 2;
constexpr const char* kSortArrowImage = "sortedColumnArrowImage";
constexpr const char* kSortArrowTint = "sortedColumnArrowImageBackground";
constexpr ui::Size kSortArrowSize{20, 20};
constexpr ui::EdgeInsets kSortArrowInsets{0, 4, 0, 0};
// Half the text padding the table measures cells with (12 for a data or footer cell, 36 for a header with its
// arrow: 6 + 6, and the arrow's 4 + 20 beside the title).
constexpr double kTextInset = 6;

// Theme colour names, paired so that a line's background and text are chosen together.
struct LineColours {
    const char* background;
    const char* text;
};
constexpr LineColours kHeaderColours{"reportHeaderBackgroundColor", "reportHeaderTextColor"};
constexpr LineColours kFooterColours{"reportFooterBackgroundColor", "reportFooterTextColor"};
constexpr LineColours kDataColours{"reportDataBackgroundColor", "reportDataTextColor"};
constexpr LineColours kInvertedDataColours{"reportDataInvertedBackgroundColor", "reportDataInvertedTextColor"};

// The labels leave the line's colour, on the container, showing through.
constexpr const char* kClearBackground = "clearBackgroundColor";

// A half turn, kept as one constant because applySortedAscendingLayout compares the arrow's
// transform with it for equality; a half turn computed another way could differ by rounding and
// fail the match.
const ui::AffineTransform kDescendingTurn = ui::AffineTransform::rotation(-M_PI);

// Only collects the four constraints; the caller activates them. Bottom and trailing run from the
// outer view to the inner one so that the same positive inset works on both sides: in a container
// 100 wide, an inset of 6 places the view from 6 to 94.
void pinToEdges(std::vector<std::shared_ptr<ui::LayoutConstraint>>& out, const std::shared_ptr<ui::View>& view,
                const std::shared_ptr<ui::View>& in, double inset) {
    out.push_back(view->topAnchor().constraintEqualToAnchor(in->topAnchor()));
    out.push_back(in->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor()));
    out.push_back(view->leadingAnchor().constraintEqualToAnchor(in->leadingAnchor(), inset));
    out.push_back(in->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor(), inset));
}

}  // namespace

// The view tree: a container filling the cell, holding the data label and the header view, both filling it.
struct FReportCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<FReportCollectionViewCell>(ui::Rect(0, 0, 100, 40));
        const auto& content = cell->contentView();
        auto container = ui::View::create<ZOVView>();
        auto label = ui::View::create<ZOVLabel>();
        auto header = ui::View::create<LabelImageView>();
        // Otherwise the views' initial frames would be turned into constraints of their own,
        // competing with the ones activated below.
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{container, label, header})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        container->addSubview(label);
        container->addSubview(header);
        // The header view is pinned edge to edge, so its side margin goes inside it and matches
        // the plain label's.
        header->setTitleInsets({0, kTextInset, 0, kTextInset});
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
        pinToEdges(constraints, container, content, 0);
        pinToEdges(constraints, label, container, kTextInset);
        pinToEdges(constraints, header, container, 0);
        ui::LayoutConstraint::activateConstraints(constraints);
        // The outlets are weak: they outlive this function's local pointers because the views
        // already hang in the cell's tree.
        cell->m_containerView = container;
        cell->m_mainLabel = label;
        cell->m_headerView = header;
        return {cell};
    }
};

namespace {
// Initialising this constant performs the registration at load time; the comma expression merely
// supplies its value.
const bool kFReportCollectionViewCellNibRegistered = (FReportCollectionViewCell::registerNib(), true);
}  // namespace

void FReportCollectionViewCell::registerNib() {
    // The lambda runs once, however often registerNib is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &FReportCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kFReportCollectionViewCellNibRegistered;
}

// ---- Loading ----

void FReportCollectionViewCell::loadReportColumnObject(const std::shared_ptr<FReportColumnObject>& column,
                                                       ns::IndexPath indexPath) {
    m_reportObject = column;
    // No column counts as a data line: the text becomes empty, font and alignment stay as they
    // were, and the colours follow the section.
    const bool isHeader = column && column->isHeader();
    tapGestureEnabled(isHeader);
    if (isHeader) {
        // Removal comes before applyMainSkin so that only the view that stays is styled. It is
        // also final: loading a data line into this cell later would remove the header view too
        // and leave nothing to show the text, so a cell must be reloaded with the same kind of
        // line.
        if (auto label = mainLabel()) label->removeFromSuperview();
        applyMainSkin();
        m_lastSortAsc = false;
        if (auto header = headerView()) {
            // A reused cell may still show the arrow of its previous column.
            header->showImage(false);
            header->applyThemeFontStyle(column->fontStyle(), column->fontSize());
            header->applyTextAlignment(column->getTextAligment());
            header->applyText(column->getTextValue());
        }
    } else {
        if (auto header = headerView()) header->removeFromSuperview();
        applyMainSkin();
        if (auto label = mainLabel()) {
            label->setText(column ? column->getTextValue() : std::string());
            if (column) {
                UIViewTheme::applyThemeFontStyle(label, column->fontStyle(), column->fontSize());
                label->setTextAlignment(column->getTextAligment());
            }
        }
    }
    // Has to be set before applyLineColours, which does nothing without it. The colours go last
    // because applyMainSkin has just put the general text colour on the label.
    m_indexPath = indexPath;
    applyLineColours();
}

void FReportCollectionViewCell::applyLineColours() {
    if (!m_indexPath) return;
    auto column = reportObject();
    const bool isHeader = column && column->isHeader();
    const bool isFooter = column && column->isFooter();
    // The line type wins over parity. Data in section 1 gives 1 % 2 == 1, the plain colours;
    // section 2 gives 0, the inverted ones, as does section 0 when it holds data.
    const LineColours& colours = isHeader                        ? kHeaderColours
                                 : isFooter                      ? kFooterColours
                                 : m_indexPath->section % 2 == 1 ? kDataColours
                                                                 : kInvertedDataColours;
    if (auto container = containerView())
        UIViewTheme::applyThemeBackgroundColorName(container, std::string(colours.background));
    std::shared_ptr<ui::View> text = mainLabel();
    if (auto header = headerView()) text = header->titleLabel();
    if (text) UIViewTheme::applyThemeTextColorName(text, std::string(colours.text));
}

// ---- Sort arrow ----

void FReportCollectionViewCell::applySortedAscendingLayout(bool ascending, bool animated) {
    auto header = headerView();
    if (!header) return;
    header->showImage(true);
    m_lastSortAsc = ascending;
    auto arrow = header->titleImageView();
    const ui::AffineTransform target = ascending ? ui::AffineTransform::identity() : kDescendingTurn;
    // An arrow already at its target would have nothing to animate, so it first jumps to the
    // opposite direction. Asking for ascending twice snaps it from upright to the half turn, then
    // turns it back over 0.3 s.
    if (animated && arrow->transform() == target)
        arrow->setTransform(ascending ? kDescendingTurn : ui::AffineTransform::identity());
    // After the step above, this is met only by calls without animation.
    if (arrow->transform() == target) return;
    if (animated)
        ui::View::animate(kSortArrowTurnDuration, [arrow, target] { arrow->setTransform(target); });
    else
        arrow->setTransform(target);
}

// ---- Taps ----

void FReportCollectionViewCell::tapGestureEnabled(bool enabled) {
    // An existing recogniser is just switched, so reloading a header cell does not add a second
    // one that would report each tap twice.
    if (m_tapGesture) {
        m_tapGesture->setEnabled(enabled);
        return;
    }
    if (!enabled) return;
    auto container = containerView();
    if (!container) return;
    m_tapGesture = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    // The cell owns the recogniser and the recogniser owns the action, so a strong capture would
    // form a cycle and keep the cell alive for good. shared_from_this requires the cell to be
    // owned by a shared_ptr already.
    std::weak_ptr<FReportCollectionViewCell> weak =
        std::static_pointer_cast<FReportCollectionViewCell>(shared_from_this());
    m_tapGesture->addAction([weak](ui::GestureRecognizer&) {
        if (auto cell = weak.lock()) cell->didMainLabelTapped();
    });
    container->setUserInteractionEnabled(true);
    container->addGestureRecognizer(m_tapGesture);
}

void FReportCollectionViewCell::didMainLabelTapped() {
    // The strong pointer keeps the column alive during the delegate's call. If the column, its row
    // or the delegate is gone, the tap is dropped.
    auto column = reportObject();
    if (!column) return;
    if (auto delegate = column->getDelegate())
        delegate->fReportColumnObjectDidTappedFromView(*column, std::static_pointer_cast<ui::View>(shared_from_this()));
}

// ---- Skin ----

void FReportCollectionViewCell::applyMainSkin() {
    if (auto label = mainLabel()) {
        UIViewTheme::applyThemeTextColor(label, kCellTextColorIndex);
        UIViewTheme::applyThemeBackgroundColorName(label, std::string(kClearBackground));
        label->setAdjustsFontSizeToFitWidth(false);
        // With no line limit and no shrinking, the text wraps at the font size the column was
        // measured with.
        label->setNumberOfLines(0);
    }
    if (auto header = headerView()) {
        UIViewTheme::applyThemeTextColor(header->titleLabel(), kCellTextColorIndex);
        for (const std::shared_ptr<ui::View>& clear :
             std::vector<std::shared_ptr<ui::View>>{header, header->titleLabel(), header->titleImageView()})
            UIViewTheme::applyThemeBackgroundColorName(clear, std::string(kClearBackground));
        header->titleImageView()->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            std::string(kSortArrowImage), kArrowImageGroup, 0, std::string(kSortArrowTint), kBackColorsCategory);
        header->setImageSize(kSortArrowSize);
        header->setImageInsets(kSortArrowInsets);
    }
}

void FReportCollectionViewCell::applySkin() {
    // The base goes first so that the cell's own choices override it. Before the first load there
    // is no index path, so only the general skin is applied.
    ZOVCollectionViewCell::applySkin();
    applyMainSkin();
    // The default theme the base gave the container and labels yields to the line's colours.
    applyLineColours();
}

const ns::Class& FReportCollectionViewCell::staticClass() {
    // Instances made through the class object also come from the nib, so they have their view tree
    // and outlets in place.
    static const ns::Class cls("FReportCollectionViewCell", &ZOVCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<FReportCollectionViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& FReportCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kFReportCollectionViewCellRegistered = FReportCollectionViewCell::staticClass();
}  // namespace
