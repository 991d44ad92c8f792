/*
 * Shows one chosen sub-category as a title of fixed height with a note area below it that opens
 * and closes. Waking from the nib closes the note and settles where the button lives; later
 * updates fill in the texts, and a tap toggles the note. The constant of the note's height
 * constraint is the only record of open or closed, 0 meaning closed. On a tap the delegate hears
 * the new height first, and the constraint follows in an animation.
 */
#include "recommendations/CustCategoryTranTableViewCell.h"

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "recommendations/ConsultationSupport.h"
#include "records/CustCategoryTran.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
using consultation::kBackColors;
using consultation::kGlobalImages;
using consultation::kNotesImage;
constexpr const char* kNotesTint = "notesButtonBorderBackgroundColor";
constexpr const char* kNoteTextColor = "customerConsultationsNoteTextColor";
constexpr const char* kPhoneTitleColor = "customerConsultationListTextColor";
constexpr double kTitleLeading = 20;
constexpr double kRowEdgeGap = 10;
constexpr double kNotesButtonSize = 30;
// The 30-point button centred in this box leaves 7 points on either side.
constexpr double kButtonBoxWidth = 44;
// Where a note's open height steps up.
constexpr std::size_t kMediumNoteLength = 40;
constexpr std::size_t kLongNoteLength = 85;
constexpr double kShortNoteHeight = 30;
constexpr double kMediumNoteHeight = 45;
constexpr double kLongNoteHeight = 55;
}  // namespace

struct CustCategoryTranTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustCategoryTranTableViewCell>(ui::Rect(0, 0, 320, 34));
        const auto& content = cell->contentView();
        content->setClipsToBounds(true);
        auto title = ui::View::create<ZOVLabel>();
        auto button = ui::View::create<ZOVButton>();
        auto notes = ui::View::create<ZOVLabel>();
        auto box = ui::View::create<ZOVView>();
        // The button comes after the box because their areas overlap at the row's end, and a view
        // added later lies on top.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, notes, box, button}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        notes->setNumberOfLines(0);
        // Clipping keeps the text out of sight while the label's height is 0.
        notes->setClipsToBounds(true);
        auto leading = title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTitleLeading);
        auto noteHeight = notes->heightAnchor().constraintEqualToConstant(0);
        ui::LayoutConstraint::activateConstraints({
            leading,
            title->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            title->heightAnchor().constraintEqualToConstant(CustCategoryTranTableViewCell::kTitleHeight),
            button->leadingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kRowEdgeGap),
            button->widthAnchor().constraintEqualToConstant(kNotesButtonSize),
            button->heightAnchor().constraintEqualToConstant(kNotesButtonSize),
            button->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor(), kRowEdgeGap),
            box->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            box->heightAnchor().constraintEqualToConstant(CustCategoryTranTableViewCell::kTitleHeight),
            box->widthAnchor().constraintEqualToConstant(kButtonBoxWidth),
            content->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor()),
            notes->topAnchor().constraintEqualToAnchor(title->bottomAnchor()),
            notes->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kRowEdgeGap),
            noteHeight,
        });
        cell->m_title = title;
        cell->m_notesButton = button;
        cell->m_notes = notes;
        cell->m_notesHeight = noteHeight;
        cell->m_titleLeading = leading;
        cell->m_rightButtonContainer = box;
        // Constraints live in the views; the outlets hold them weakly as the nib's do.
        std::weak_ptr<CustCategoryTranTableViewCell> weak = cell;
        // The cell owns the button through its views, so the handler refers back to the cell
        // weakly to avoid a cycle.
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
const bool kCustCategoryTranTableViewCellNibRegistered = (CustCategoryTranTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustCategoryTranTableViewCellRegistered =
    CustCategoryTranTableViewCell::staticClass();
}  // namespace

void CustCategoryTranTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustCategoryTranTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustCategoryTranTableViewCellNibRegistered;
}

// Each limit belongs to the higher step: 39 gives 30, 40 and 84 give 45, and 85 gives 55. A length
// of 0 also gives 30, not 0.
double CustCategoryTranTableViewCell::noteHeightForLength(std::size_t characters) {
    if (characters < kMediumNoteLength) return kShortNoteHeight;
    if (characters < kLongNoteLength) return kMediumNoteHeight;
    return kLongNoteHeight;
}

// Looks the choice up in the row's model on each call instead of keeping its own reference;
// callers must expect null.
std::shared_ptr<CustCategoryTran> CustCategoryTranTableViewCell::custCategoryTran() const {
    return modelObject().objectAs<CustCategoryTran>();
}

// A missing constraint reads as closed.
double CustCategoryTranTableViewCell::notesHeight() const {
    auto height = notesHeightLayoutConstraint();
    return height ? height->constant() : 0;
}

void CustCategoryTranTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    closeNotesView();
    auto box = rightButtonContainerView();
    // This strong pointer matters: the outlet is weak and the content view owns the button, so
    // without it the button could be freed between leaving the content view and joining the box.
    auto button = notesButton();
    if (!box) return;
    if (GlobalMethods::isIphoneDevice() && button) {
        // The button moves into its box at the row's end; the title keeps clear of the box.
        button->removeFromSuperview();
        box->addSubview(button);
        ui::LayoutConstraint::activateConstraints({
            button->centerXAnchor().constraintEqualToAnchor(box->centerXAnchor()),
            button->centerYAnchor().constraintEqualToAnchor(box->centerYAnchor()),
            button->widthAnchor().constraintEqualToConstant(kNotesButtonSize),
            button->heightAnchor().constraintEqualToConstant(kNotesButtonSize),
        });
        if (auto title = custSubCategoryTitleLabel())
            ui::LayoutConstraint::activateConstraints(
                {box->leadingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kRowEdgeGap)});
    } else {
        // On a tablet the button keeps the place the nib gave it, 10 points from the trailing
        // edge. The box's weak outlet turns null once its last owner lets go.
        box->removeFromSuperview();
    }
}

void CustCategoryTranTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    if (auto button = notesButton())
        button->applyThemeImageName(kNotesImage, kGlobalImages, std::nullopt, ui::ControlStateNormal, true, kNotesTint,
                                    kBackColors);
    if (auto notes = notesDataLabel()) {
        UIViewTheme::applyThemeTextColorName(notes, kNoteTextColor);
        UIViewTheme::applyThemeFontStyle(notes, 4, 2);
    }
    if (auto title = custSubCategoryTitleLabel()) {
        UIViewTheme::applyThemeFontStyle(title, 2, 3);
        if (GlobalMethods::isIphoneDevice()) UIViewTheme::applyThemeTextColorName(title, kPhoneTitleColor);
    }
}

// A missing choice and an empty note end the same way: the button is hidden and the note closed. A
// note with text leaves the height as it is, so redrawing a row does not shut a note the user has
// opened.
void CustCategoryTranTableViewCell::updateUI() {
    auto choice = custCategoryTran();
    const std::string note = choice ? NSStringAdditions::getCheckedForNullOrEmpty(choice->notes()) : std::string();
    if (auto title = custSubCategoryTitleLabel()) title->setText(choice ? choice->descr() : std::string());
    if (auto button = notesButton()) button->setAlpha(note.empty() ? 0 : 1);
    if (note.empty()) closeNotesView();
    if (auto notes = notesDataLabel()) notes->setText(note);
}

// Sets the height directly, with no animation and no call to the delegate, unlike
// didNotesButtonTapped().
void CustCategoryTranTableViewCell::closeNotesView() {
    if (auto height = notesHeightLayoutConstraint()) height->setConstant(0);
}

void CustCategoryTranTableViewCell::didNotesButtonTapped() {
    auto list = delegate();
    auto height = notesHeightLayoutConstraint();
    if (!list || !height) return;
    const auto choice = custCategoryTran();
    const std::string note = choice ? NSStringAdditions::getCheckedForNullOrEmpty(choice->notes()) : std::string();
    // Comparing with exactly 0 works because closing writes exactly 0. A 50-character note goes
    // from 0 to 45 on one tap and from 45 back to 0 on the next. Length is counted in UTF-16
    // units, so twenty characters that need a surrogate pair count as 40 and open to 45.
    const double opened = height->constant() == 0 ? noteHeightForLength(ns::utf16Length(note)) : 0;
    // Called before the constraint changes, so during the call notesHeight() still gives the old
    // height and the delegate must use the argument. For a height of 45 the title and note
    // together take 34 + 45 = 79 points.
    list->didCustCategoryTranTableViewCellNotesButtontapped(*this, opened);
    // The animation block may run after the row has gone, so it holds the constraint and the
    // content view weakly.
    std::weak_ptr<ui::LayoutConstraint> weakHeight = height;
    std::weak_ptr<ui::View> content = contentView();
    // The layout pass belongs inside the block: changing the constant alone moves nothing until
    // the next pass, which would then happen outside the animation.
    ui::View::animate(kNoteAnimationSeconds, [weakHeight, content, opened] {
        if (auto h = weakHeight.lock()) h->setConstant(static_cast<ui::Float>(opened));
        if (auto view = content.lock()) view->layoutIfNeeded();
    });
}

const ns::Class& CustCategoryTranTableViewCell::staticClass() {
    static const ns::Class cls("CustCategoryTranTableViewCell", &ModelTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustCategoryTranTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustCategoryTranTableViewCell::objectClass() const { return staticClass(); }
