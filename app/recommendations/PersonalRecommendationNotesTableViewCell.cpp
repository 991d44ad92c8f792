/*
 * Builds one row of a notes list and moves text between its text view and the line set as its
 * model object. The nib builder makes the views and names the row as their delegate; updateUI then
 * fills them from the line and from its product in the cache. Photos come back through
 * prItemDidLoadedImage, which hops to the main queue before touching a view. Edits come back
 * through the text view callbacks, which check the sender, pass the event to the row's delegate
 * and store the note when editing ends. The nib has to be registered before the class factory
 * runs.
 */
#include "recommendations/PersonalRecommendationNotesTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/PrTranDetail.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kNotesEditBackgroundColor = "editBackgroundColor";
constexpr const char* kNotesImageBackgroundColor = "prItemImageBackgroundColor";
constexpr const char* kNotesTitleBackgroundColor = "prCellDescrViewBackgroundColor";
// One layer theme serves both the container and the note, so changing this number restyles the two
// together.
constexpr std::int64_t kNotesBorderLayerTheme = 10;
constexpr std::int64_t kNotesNotesTextViewTheme = 13;
constexpr std::int64_t kNotesAspectFit = 1;
// Height of the frame the row is created with. Less the 8 point margins above and below, the
// container gets 150 - 16 = 134 points, which leaves 12 above and below the 110 point photo.
constexpr double kNotesRowHeight = 150;
constexpr double kNotesMargin = 8;
constexpr double kNotesImageSide = 110;
constexpr double kNotesTitleHeight = 36;

}  // namespace

// The row's nib: a bordered container with the photo on the left, the title strip at the top right and the note
// under it.
struct PersonalRecommendationNotesTableViewCellNib {
    // Makes the view tree in code, then hands the views to the row. The row's outlets are weak, so
    // the views must be in the tree before the local pointers here go out of scope.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Row = PersonalRecommendationNotesTableViewCell;
        auto row = ui::View::create<Row>(ui::Rect(0, 0, 600, kNotesRowHeight));
        const std::shared_ptr<ui::View> content = row->contentView();
        auto container = ui::View::create<ZOVView>();
        auto image = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto notes = ui::View::create<ZOVTextView>();
        // Auto Layout would otherwise turn the view's frame into constraints of its own, which
        // would conflict with the ones activated below.
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{image, title, notes}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(view);
        }
        // Activated after the views are added, because a constraint between two views needs them
        // to share an ancestor. For trailing and bottom edges the outer view comes first, so that
        // the margin stays a positive number. With a 134 point container and a 36 point title, the
        // note starts at 8 + 36 + 4 = 48 and ends at 126, so it is 78 points high.
        ui::LayoutConstraint::activateConstraints({
            container->topAnchor().constraintEqualToAnchor(content->topAnchor(), kNotesMargin),
            container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kNotesMargin),
            content->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), kNotesMargin),
            content->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), kNotesMargin),
            image->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kNotesMargin),
            image->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(kNotesImageSide),
            image->heightAnchor().constraintEqualToConstant(kNotesImageSide),
            title->topAnchor().constraintEqualToAnchor(container->topAnchor(), kNotesMargin),
            title->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), kNotesMargin),
            container->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kNotesMargin),
            title->heightAnchor().constraintGreaterThanOrEqualToConstant(kNotesTitleHeight),
            notes->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 4),
            notes->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            notes->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(notes->bottomAnchor(), kNotesMargin),
        });
        // Zero means no limit on lines. A long title wraps and grows past its minimum height, and
        // the note below gives up the space.
        title->setNumberOfLines(0);
        title->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        title->setTextAlignment(ui::TextAlignment::Left);
        row->m_containerView = container;
        row->m_itemImageView = image;
        row->m_titleDataLabel = title;
        row->m_notesTextView = notes;
        // Two delegates are needed: this one reports the beginning and end of editing, the one on
        // textMethods() reports each text change together with the previous text.
        notes->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(row));
        notes->textMethods()->setEditTextViewDelegate(std::static_pointer_cast<ZOVTextMethodsDelegate>(row));
        row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return {row};
    }
};

void PersonalRecommendationNotesTableViewCell::registerNib() {
    // The static local makes the registration run once, however often this is called, and its
    // initialisation is thread-safe.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &PersonalRecommendationNotesTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// Registers the nib while the program's static objects are initialised. It stands above the class
// registration because objects in one source file are initialised in order, so the nib name is
// known before the class is.
[[maybe_unused]] const bool kPersonalRecommendationNotesTableViewCellNibRegistered =
    (PersonalRecommendationNotesTableViewCell::registerNib(), true);
}  // namespace

const ns::Class& PersonalRecommendationNotesTableViewCell::staticClass() {
    // The factory lambda is stored here and looks the nib up by name when it runs, not when the
    // class is set up.
    static const ns::Class cls("PersonalRecommendationNotesTableViewCell", &ModelTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<PersonalRecommendationNotesTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& PersonalRecommendationNotesTableViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kPersonalRecommendationNotesTableViewCellRegistered =
    PersonalRecommendationNotesTableViewCell::staticClass();
}  // namespace

// Needs a row already owned by a shared_ptr, so it can't be used from a constructor.
std::shared_ptr<PersonalRecommendationNotesTableViewCell> PersonalRecommendationNotesTableViewCell::rowSelf() {
    return std::static_pointer_cast<PersonalRecommendationNotesTableViewCell>(shared_from_this());
}

// Gives null when the model object is empty or of another kind, so callers have to test the
// result.
std::shared_ptr<PrTranDetail> PersonalRecommendationNotesTableViewCell::prTransaction() const {
    const ns::Value held = modelObject();
    return held.isObject() ? std::dynamic_pointer_cast<PrTranDetail>(held.object()) : nullptr;
}

// Each outlet is set even when the line or product is missing, so that a reused row doesn't keep
// the title, photo or note of the line it showed before.
void PersonalRecommendationNotesTableViewCell::updateUI() {
    auto line = prTransaction();
    m_prItem = line ? PrItem::getCachedPrItemForCode(textOf(line->item())) : nullptr;
    // Done before prItemImage() is read below, so this row is already the photo delegate at that
    // point.
    if (m_prItem) m_prItem->setPrItemObjectDelegate(std::static_pointer_cast<PrItemModelDelegate>(rowSelf()));
    if (auto title = titleDataLabel()) title->setText(m_prItem ? textOf(m_prItem->descr()) : std::string());
    if (auto image = itemImageView()) image->setImage(m_prItem ? m_prItem->prItemImage() : nullptr);
    if (auto notes = notesTextView()) notes->setText(line ? textOf(line->notes()) : std::string());
}

void PersonalRecommendationNotesTableViewCell::prItemDidLoadedImage(PrItem& item) {
    // The code is copied here, on the calling thread, and compared later with the line then shown.
    // If the photo of "A1" arrives after the row was given a line for "B2", the codes differ and
    // the photo is dropped.
    const std::string code = textOf(item.item());
    // Weak pointers keep the queued block from prolonging the life of the row or the product; if
    // either is gone when it runs, nothing happens.
    std::weak_ptr<PersonalRecommendationNotesTableViewCell> weak = rowSelf();
    std::weak_ptr<PrItem> loaded = std::static_pointer_cast<PrItem>(item.shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [weak, loaded, code] {
        auto self = weak.lock();
        auto item = loaded.lock();
        auto line = self ? self->prTransaction() : nullptr;
        // The row may show another line by now.
        if (!item || !line || textOf(line->item()) != code) return;
        if (auto image = self->itemImageView()) image->setImage(item->prItemImage());
    });
}

// ---- The text view ----

void PersonalRecommendationNotesTableViewCell::textViewDidBeginEditing(ui::TextView& textView) {
    auto notes = notesTextView();
    // Events from a text view other than this row's note are ignored.
    if (!notes || notes.get() != &textView) return;
    if (auto d = delegate()) d->personalRecommendationNotesTableViewCellDidBeginEditing(*this, *notes);
}

void PersonalRecommendationNotesTableViewCell::textViewDidEndEditing(ui::TextView& textView) {
    auto notes = notesTextView();
    if (!notes || notes.get() != &textView) return;
    // The delegate is told before the note is stored. During this call the line still holds its
    // former note, and the new text is in the text view passed along.
    if (auto d = delegate()) d->personalRecommendationNotesTableViewCellDidEndEditing(*this, *notes);
    if (auto line = prTransaction()) line->setNotes(ns::Value(notes->text()));
}

void PersonalRecommendationNotesTableViewCell::editTextViewDidTextChangedTo(
    ui::View& editTextView, const std::string& text, const std::optional<std::string>& previous) {
    auto notes = notesTextView();
    if (!notes || notes.get() != &editTextView) return;
    // Exactly 200 units are accepted and 201 are not. A character outside the basic plane, such as
    // most emoji, counts as two, so adding one to a note of 199 units gives 201 and is undone.
    if (ns::utf16Length(text) > kMaxNotesLength) {
        // Typed or pasted past the limit: the note stays as it was.
        notes->setText(previous.value_or(std::string()));
        return;
    }
    // Reports the change without storing it; the line is written in textViewDidEndEditing.
    if (auto d = delegate()) d->personalRecommendationNotesTableViewCellDidChangedNotesText(*this, text);
}

// ---- Skin and language ----

void PersonalRecommendationNotesTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    auto root = std::static_pointer_cast<ui::View>(shared_from_this());
    // The row and its content view get the same colour, so no differing strip shows where one
    // isn't covered by the other.
    UIViewTheme::applyThemeBackgroundColorName(root, kNotesEditBackgroundColor);
    UIViewTheme::applyThemeBackgroundColorName(contentView(), kNotesEditBackgroundColor);
    if (auto image = itemImageView()) {
        image->applyThemeBackgroundColorName(kNotesImageBackgroundColor);
        image->setContentMode(static_cast<ui::ViewContentMode>(kNotesAspectFit));
    }
    if (auto title = titleDataLabel()) {
        UIViewTheme::applyThemeBackgroundColorName(title, kNotesTitleBackgroundColor);
        UIViewTheme::applyThemeTextColor(title, 0);
    }
    if (auto container = containerView()) UIViewTheme::applyLayerTheme(container, kNotesBorderLayerTheme);
    if (auto notes = notesTextView()) {
        UIViewTheme::applyLayerTheme(notes, kNotesBorderLayerTheme);
        UIViewTheme::applyThemeFontStyle(notes, 2, 4);
        notes->applyTheme(kNotesNotesTextViewTheme, std::static_pointer_cast<ns::Object>(shared_from_this()));
    }
}

void PersonalRecommendationNotesTableViewCell::applyLanguage() {
    ModelTableViewCell::applyLanguage();
    // The note is the one view with a translation key here; the title is the product's description
    // and is set by updateUI.
    if (auto notes = notesTextView()) notes->applyTranslationKey("labelNotes");
}
