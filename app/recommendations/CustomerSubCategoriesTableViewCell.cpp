/*
 * Ties one picker row to its CustSubCategoriesListObject entry, which holds the sub-category and,
 * once there is one, the CustCategoryTran with the note. The labels only mirror that entry:
 * updateUI paints them from it, and setSelected shows or clears the note and adds a missing row on
 * selection. The notes button pushes an editor, whose text comes back through the delegate method
 * and is written to the entry first, then to the label and the button image.
 */
#include "recommendations/CustomerSubCategoriesTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "recommendations/ConsultationSupport.h"
#include "recommendations/CustSubCategoriesListObject.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "records/CustCategoryTran.h"
#include "records/CustSubCategory.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kSubRowInset = 20;
constexpr double kSubRowGap = 10;
constexpr double kSubRowButtonSize = 30;
constexpr double kSubRowTitleTop = 8;
}  // namespace

struct CustomerSubCategoriesTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerSubCategoriesTableViewCell>(ui::Rect(0, 0, 320, 60));
        const auto& content = cell->contentView();
        auto title = ui::View::create<ZOVLabel>();
        auto notes = ui::View::create<ZOVLabel>();
        auto button = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, notes, button}) {
            // Without this, the autoresizing masks would be turned into constraints that compete
            // with the ones activated below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // Across, the button is fixed at the right and the notes label fills what is left. In a
        // content view 320 wide the button spans 270 to 300 and the notes 20 to 260; the title
        // also starts at 20 but may end anywhere up to 260. Downwards, the bottom is only a
        // minimum distance, so longer notes can push the content taller.
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), kSubRowTitleTop),
            title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSubRowInset),
            button->leadingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kSubRowGap),
            notes->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 2),
            notes->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            button->leadingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kSubRowGap),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(notes->bottomAnchor(), 4),
            button->widthAnchor().constraintEqualToConstant(kSubRowButtonSize),
            button->heightAnchor().constraintEqualToConstant(kSubRowButtonSize),
            button->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor(), kSubRowInset),
        });
        // These members are weak references; the content view, which took the views as subviews,
        // keeps them alive.
        cell->m_title = title;
        cell->m_notes = notes;
        cell->m_openNotes = button;
        cell->setFirstDataLabel(title);
        // The handler is stored in a button that the cell itself holds through its content view. A
        // strong capture would form a cycle and keep the cell alive for good; with the weak one, a
        // tap after the cell is gone does nothing.
        std::weak_ptr<CustomerSubCategoriesTableViewCell> weak = cell;
        button->addTarget(
            cell,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didNotesButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        return {cell};
    }
};

namespace {
// Registers the nib during static initialisation, so that it can be found by name without an
// explicit call.
const bool kCustomerSubCategoriesTableViewCellNibRegistered = (CustomerSubCategoriesTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerSubCategoriesTableViewCellRegistered =
    CustomerSubCategoriesTableViewCell::staticClass();
}  // namespace

void CustomerSubCategoriesTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerSubCategoriesTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerSubCategoriesTableViewCellNibRegistered;
}

// Looks the entry up from the current model object on each call, so the cell keeps no second
// reference that could go out of step. Callers test the result for null.
std::shared_ptr<CustSubCategoriesListObject> CustomerSubCategoriesTableViewCell::custSubCAtegoriesListObject() const {
    return modelObject().objectAs<CustSubCategoriesListObject>();
}

void CustomerSubCategoriesTableViewCell::applyNotesImage(bool hasNote) {
    auto button = openNotesButton();
    if (!button) return;
    if (hasNote)
        button->applyThemeImageName(consultation::kNotesImage, consultation::kGlobalImages, std::nullopt,
                                    ui::ControlStateNormal, true, false);
    else
        button->applyThemeImageName(consultation::kNotesImage, consultation::kGlobalImages, std::nullopt,
                                    ui::ControlStateNormal, true, consultation::kCategoryBorderColor,
                                    consultation::kBackColors);
}

void CustomerSubCategoriesTableViewCell::updateUI() {
    auto entry = custSubCAtegoriesListObject();
    // The conditional makes a temporary shared pointer, null without an entry; binding it to a
    // const reference keeps it alive until the method ends. The same holds for the row below.
    const auto& sub = entry ? entry->custSubCategory() : nullptr;
    if (auto title = custSubCategoryTitleLabel()) title->setText(sub ? textOf(sub->descr()) : std::string());
    const auto& row = entry ? entry->custCategoryTran() : nullptr;
    const std::string note = row ? textOf(row->notes()) : std::string();
    // Alpha hides the button but leaves it in the layout, so the notes label keeps its width.
    if (auto button = openNotesButton()) button->setAlpha(row ? 1 : 0);
    if (auto notes = notesDataLabel()) notes->setText(note);
    applyNotesImage(!note.empty());
}

void CustomerSubCategoriesTableViewCell::setSelected(bool selected, bool animated) {
    ModelDataPickerTableViewCell::setSelected(selected, animated);
    auto entry = custSubCAtegoriesListObject();
    if (!entry) return;
    if (auto button = openNotesButton()) button->setAlpha(selected ? 1 : 0);
    auto notes = notesDataLabel();
    if (!selected) {
        // Only the label is cleared. If the entry's note is "dry skin", choosing the row again
        // reads "dry skin" back from the entry in the last branch.
        if (notes) notes->setText(std::string());
        return;
    }
    // A row made here has no note yet, so there is no text to show; an existing row may have one.
    if (!entry->custCategoryTran())
        createCustCategoryTran();
    else if (notes)
        notes->setText(textOf(entry->custCategoryTran()->notes()));
}

// Replaces whatever row the entry has, along with its note, so both callers first check that there
// is none. Without a sub-category nothing is created, as there would be no code to put in the row.
void CustomerSubCategoriesTableViewCell::createCustCategoryTran() {
    auto entry = custSubCAtegoriesListObject();
    if (!entry || !entry->custSubCategory()) return;
    auto row = std::make_shared<CustCategoryTran>();
    row->setCsc_code(entry->custSubCategory()->code());
    entry->setCustCategoryTran(row);
}

void CustomerSubCategoriesTableViewCell::didNotesButtonTapped() {
    auto picker = custSubCategoryPickerViewController();
    // The editor is pushed on the picker's stack, so a picker that is gone or stands outside a
    // navigation controller makes the tap do nothing.
    auto nav = picker ? picker->navigationController() : nullptr;
    auto entry = custSubCAtegoriesListObject();
    if (!nav || !entry) return;
    auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
    if (!editor) return;
    editor->setIsPushedViewController(true);
    // shared_from_this gives a pointer to a base type, hence the cast back to the cell, which
    // implements the delegate interface. The cell must already be owned by a shared pointer.
    editor->setDelegate(std::static_pointer_cast<CustomerSubCategoriesTableViewCell>(shared_from_this()));
    const auto& row = entry->custCategoryTran();
    // A null note is passed as nullopt and not as an empty string, so the editor can tell "no
    // note" from an empty one.
    editor->setNotesTextString(row && !row->notes().isNull() ? std::optional<std::string>(textOf(row->notes()))
                                                             : std::nullopt);
    nav->pushViewController(editor, true);
}

void CustomerSubCategoriesTableViewCell::textViewViewControllerDidEndEditingWithNotes(TextViewViewController&,
                                                                                      const std::string& notes) {
    auto entry = custSubCAtegoriesListObject();
    if (!entry) return;
    if (!entry->custCategoryTran()) createCustCategoryTran();
    // The row is tested again because createCustCategoryTran leaves it null when the entry has no
    // sub-category.
    if (const auto& row = entry->custCategoryTran()) row->setNotes(ns::Value(notes));
    if (auto label = notesDataLabel()) label->setText(notes);
    applyNotesImage(!notes.empty());
}

void CustomerSubCategoriesTableViewCell::applySkin() {
    ModelDataPickerTableViewCell::applySkin();
    if (auto title = custSubCategoryTitleLabel()) UIViewTheme::applyThemeFontStyle(title, 2, 4);
    if (auto notes = notesDataLabel()) UIViewTheme::applyThemeFontStyle(notes, 4, 2);
    auto entry = custSubCAtegoriesListObject();
    const auto& row = entry ? entry->custCategoryTran() : nullptr;
    // The image is applied again with the current theme. Whether there is a note is read from the
    // entry and not from the label, which is blank while the row is not chosen.
    applyNotesImage(row && !textOf(row->notes()).empty());
}

void CustomerSubCategoriesTableViewCell::applyLanguage() {
    ModelDataPickerTableViewCell::applyLanguage();
    // Runs after the base call, so that the button ends up with an empty title and shows just its
    // image.
    if (auto button = openNotesButton()) button->setTitle("", ui::ControlStateNormal);
}

const ns::Class& CustomerSubCategoriesTableViewCell::staticClass() {
    // The class object is built on the first call and links to the base's; its factory loads the
    // cell from the nib, so instances made through it have their views.
    static const ns::Class cls("CustomerSubCategoriesTableViewCell", &ModelDataPickerTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustomerSubCategoriesTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& CustomerSubCategoriesTableViewCell::objectClass() const { return staticClass(); }
