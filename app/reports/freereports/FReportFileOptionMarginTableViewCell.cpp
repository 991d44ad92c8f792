/*
 * Builds and runs a table row whose four number wheels edit page margins held in a shared record.
 * The nib builder makes the views and gives the cell weak references to them, so the view tree is
 * what keeps them alive. awakeFromNib makes the cell data source and delegate of its wheels; the
 * caller then supplies the names and the record, and both must still be alive when a choice is
 * made. A choice runs from the wheel through pickerViewDidSelectRow into the record; the other
 * way, wheels are set from the record only when setInfoMutableDictionary is called.
 */
#include "reports/freereports/FReportFileOptionMarginTableViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVPickerView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Format.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace frfmc {

// The default text colour: the skins draw these rows on their plain ground, where the inverted colour would not read.
constexpr std::int64_t kTextColorIndex = 0;
constexpr std::int64_t kFontStyleRegular = 2;
constexpr std::int64_t kFontSizeMedium = 3;
constexpr double kSide = 15;
constexpr double kLabelHeight = 30;
// One block is 15 + 30 + 120 = 165 points high (gap, label, wheel), so two stacked blocks take 330
// of the 350 points the nib gives the cell. Raising a height here means raising the cell height
// too.
constexpr double kPickerHeight = 120;
constexpr const char* kApplyChanges = "applyChanges";

}  // namespace frfmc

// Two columns of two margins each: top and bottom on the left, left and right on the right; each a label over its
// wheel.
struct FReportFileOptionMarginTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<FReportFileOptionMarginTableViewCell>(ui::Rect(0, 0, 320, 350));
        const auto& content = cell->contentView();
        auto container = ui::View::create<ZOVView>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        // The leading constraint runs from content to container and the trailing one from
        // container to content, so a positive constant insets the container on both sides and
        // awakeFromNib can set the same value on both.
        auto leading = container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), frfmc::kSide);
        auto trailing = content->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), frfmc::kSide);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            leading, trailing, container->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor())};
        std::shared_ptr<ZOVLabel> labels[4];
        std::shared_ptr<ZOVPickerView> pickers[4];
        // Order: top, bottom (left column), left, right (right column).
        for (int i = 0; i < 4; ++i) {
            labels[i] = ui::View::create<ZOVLabel>();
            pickers[i] = ui::View::create<ZOVPickerView>();
            pickers[i]->setClipsToBounds(true);
            labels[i]->setAdjustsFontSizeToFitWidth(true);
            labels[i]->setMinimumScaleFactor(0.7);
            for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{labels[i], pickers[i]}) {
                v->setTranslatesAutoresizingMaskIntoConstraints(false);
                container->addSubview(v);
            }
            const bool leftColumn = i < 2;
            const bool firstRow = i % 2 == 0;
            if (leftColumn) {
                constraints.push_back(labels[i]->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
                // Half the container less half the gap leaves one full kSide between the columns:
                // a 320 point cell has a 290 point container, each column is 145 - 7.5 = 137.5
                // wide, and 15 stay free in the middle.
                constraints.push_back(
                    labels[i]->widthAnchor().constraintEqualToAnchor(container->widthAnchor(), 0.5, -frfmc::kSide / 2));
            } else {
                constraints.push_back(container->trailingAnchor().constraintEqualToAnchor(labels[i]->trailingAnchor()));
                constraints.push_back(
                    labels[i]->widthAnchor().constraintEqualToAnchor(container->widthAnchor(), 0.5, -frfmc::kSide / 2));
            }
            // Even indexes start a column at the container's top; odd ones hang below the wheel
            // built one step earlier, so pickers[i - 1] is in the same column and already exists.
            if (firstRow)
                constraints.push_back(
                    labels[i]->topAnchor().constraintEqualToAnchor(container->topAnchor(), frfmc::kSide));
            else
                constraints.push_back(
                    labels[i]->topAnchor().constraintEqualToAnchor(pickers[i - 1]->bottomAnchor(), frfmc::kSide));
            constraints.push_back(labels[i]->heightAnchor().constraintEqualToConstant(frfmc::kLabelHeight));
            // The wheel takes its sides from its label, so only the label carries the column's
            // position and width.
            constraints.push_back(pickers[i]->topAnchor().constraintEqualToAnchor(labels[i]->bottomAnchor()));
            constraints.push_back(pickers[i]->leadingAnchor().constraintEqualToAnchor(labels[i]->leadingAnchor()));
            constraints.push_back(pickers[i]->trailingAnchor().constraintEqualToAnchor(labels[i]->trailingAnchor()));
            constraints.push_back(pickers[i]->heightAnchor().constraintEqualToConstant(frfmc::kPickerHeight));
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        // The index order of the loop is fixed here: 0 top, 1 bottom, 2 left, 3 right. A change to
        // the loop's order must be matched in these assignments.
        cell->m_topMarginLabel = labels[0];
        cell->m_topMarginPickerView = pickers[0];
        cell->m_bottomMarginLabel = labels[1];
        cell->m_bottomMarginPickerView = pickers[1];
        cell->m_leftMarginLabel = labels[2];
        cell->m_leftMarginPickerView = pickers[2];
        cell->m_rightMarginLabel = labels[3];
        cell->m_rightMarginPickerView = pickers[3];
        cell->m_containerViewLeadingToSuperviewConstraint = leading;
        cell->m_containerViewTrailingToSuperviewConstraint = trailing;
        return {cell};
    }
};

namespace {
// Initialising this constant registers the nib during static initialisation, before anything asks
// for it by name.
const bool kFReportFileOptionMarginTableViewCellNibRegistered = FReportFileOptionMarginTableViewCell::registerNib();
}  // namespace

bool FReportFileOptionMarginTableViewCell::registerNib() {
    // The function-local static makes the registration run once, however often registerNib is
    // called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &FReportFileOptionMarginTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)kFReportFileOptionMarginTableViewCellNibRegistered;
    return registered;
}

std::shared_ptr<FReportFileOptionMarginTableViewCell> FReportFileOptionMarginTableViewCell::newFromXib() {
    // Called again here so that the nib is known even if this runs before the namespace constant
    // has been initialised.
    registerNib();
    return ZOVTableViewCell::newFromXibName<FReportFileOptionMarginTableViewCell>(std::string(kNibName));
}

const ns::Class& FReportFileOptionMarginTableViewCell::staticClass() {
    // The creator makes a cell without the subviews from build, so its view getters return null;
    // the null checks on labels and wheels in this class cover that case.
    static const ns::Class cls("FReportFileOptionMarginTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<FReportFileOptionMarginTableViewCell>(); });
    return cls;
}
const ns::Class& FReportFileOptionMarginTableViewCell::objectClass() const { return staticClass(); }

std::shared_ptr<FReportFileOptionMarginTableViewCell> FReportFileOptionMarginTableViewCell::self() {
    // shared_from_this needs a cell that is already owned by a shared_ptr, so self() must not be
    // called from a constructor.
    return std::static_pointer_cast<FReportFileOptionMarginTableViewCell>(shared_from_this());
}

std::string FReportFileOptionMarginTableViewCell::marginTextForRow(int row) {
    if (row <= 0) return ns::format("%ld", {ns::Value(static_cast<std::int64_t>(0))});
    // The divisor is a double, so quarters survive the division: row 5 gives 35 / 28 = 1.25, and
    // the last row, 20, gives 140 / 28 = 5.00.
    return ns::format("%.2f", {ns::Value(row * kMarginStep / kPointsPerShownUnit)});
}

void FReportFileOptionMarginTableViewCell::awakeFromNib() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    for (const auto& picker :
         {topMarginPickerView(), bottomMarginPickerView(), leftMarginPickerView(), rightMarginPickerView()}) {
        if (!picker) continue;
        // Data source and delegate are set before the reload, which asks them for the row count
        // and the titles.
        picker->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self()));
        picker->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self()));
        picker->reloadAllComponents();
    }
    if (GlobalMethods::isIphoneDevice()) {
        if (auto c = m_containerViewLeadingToSuperviewConstraint.lock()) c->setConstant(frfmc::kSide);
        if (auto c = m_containerViewTrailingToSuperviewConstraint.lock()) c->setConstant(frfmc::kSide);
    }
    ZOVTableViewCell::awakeFromNib();
}

void FReportFileOptionMarginTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    const UIViewTheme::ViewList labels{topMarginLabel(), bottomMarginLabel(), leftMarginLabel(), rightMarginLabel()};
    UIViewTheme::applyThemeFontStyleOnViews(frfmc::kFontStyleRegular, frfmc::kFontSizeMedium, labels);
    UIViewTheme::applyThemeTextColorOnViews(frfmc::kTextColorIndex, labels);
}

void FReportFileOptionMarginTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    translateLabels();
}

void FReportFileOptionMarginTableViewCell::translateLabels() {
    auto names = marginColumnsArray();
    // The names are held weakly: once their owner drops them, the labels keep the text they last
    // had.
    if (!names) return;
    const std::shared_ptr<ZOVLabel> labels[4]{topMarginLabel(), bottomMarginLabel(), leftMarginLabel(),
                                              rightMarginLabel()};
    // Stops at the shorter of the two lists, so a short name list leaves the remaining labels
    // untouched. The name "topMargin" becomes the key "labelTopMargin".
    for (std::size_t i = 0; i < 4 && i < names->size(); ++i)
        if (labels[i])
            labels[i]->applyTranslationKey(FReportFileOptionTableViewCell::labelKeyForOption((*names)[i], false));
}

void FReportFileOptionMarginTableViewCell::setMarginColumnsArray(const std::shared_ptr<Names>& names) {
    m_names = names;
    // Translated here as well as in applyLanguage, so the labels are right whichever of the two
    // calls comes last.
    translateLabels();
}

void FReportFileOptionMarginTableViewCell::setInfoMutableDictionary(const FReportFileOptionsRecord& record) {
    // A null record still replaces the old one, so later choices are not stored, while the wheels
    // stay where they are.
    m_info = record;
    if (!record) return;
    // Reading uses these fixed keys, whereas pickerViewDidSelectRow writes under the caller's
    // names. The two meet only when the names are these four, in this order.
    const std::pair<std::shared_ptr<ZOVPickerView>, const char*> wheels[4]{{topMarginPickerView(), "topMargin"},
                                                                           {bottomMarginPickerView(), "bottomMargin"},
                                                                           {leftMarginPickerView(), "leftMargin"},
                                                                           {rightMarginPickerView(), "rightMargin"}};
    for (const auto& [picker, key] : wheels) {
        if (!picker) continue;
        const ns::Value& value = (*record)[key];
        const std::int64_t points = value.isNumber() ? value.integerValue() : 0;
        // Integer division drops to the step below: 30 points give row 4, which stands for 28
        // points and reads "1.00". The record keeps 30 until a row is chosen.
        picker->selectRow(static_cast<int>(points / kMarginStep), 0, true);
    }
}

void FReportFileOptionMarginTableViewCell::pickerViewDidSelectRow(ui::PickerView& picker, int row, int) {
    auto names = marginColumnsArray();
    auto record = infoMutableDictionary();
    // Four names are required before anything is written, because index can reach 3.
    if (!names || !record || names->size() < 4) return;
    // The right wheel is found by elimination: a wheel that is none of the other three is taken as
    // the right one.
    std::size_t index = 3;
    if (&picker == topMarginPickerView().get())
        index = 0;
    else if (&picker == bottomMarginPickerView().get())
        index = 1;
    else if (&picker == leftMarginPickerView().get())
        index = 2;
    // Stored in points, not in the unit shown: row 8 writes 56, although the wheel reads "2.00".
    record->set((*names)[index], static_cast<std::int64_t>(row) * kMarginStep);
    record->set(frfmc::kApplyChanges, true);
}

std::optional<ns::AttributedString> FReportFileOptionMarginTableViewCell::pickerViewAttributedTitleForRow(
    ui::PickerView& picker, int row, int component) {
    // Takes its text from the plain title method, so the styled and the plain title cannot differ.
    return ns::AttributedString(pickerViewTitleForRow(picker, row, component), ZOVPickerView::rowTitleAttributes());
}
