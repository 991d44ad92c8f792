/*
 * Builds the search bar from a nib registered in code and passes the field's events on to a list
 * of listeners. postInit() loads the nib with the view as owner, the builder connects the outlets,
 * and commonInit() then makes the view the field's delegate and applies texts and colours. From
 * there questions go through askListeners() and notices through tellListeners(). Showing and
 * hiding rests on the field's leading constraint: while it is active the field is stretched, and
 * once it is released a weaker constraint folds the field against the strip.
 */
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

// Theme of the field (the search field look) and the colours of the view.
constexpr std::int64_t kSearchFieldTheme = 12;
constexpr std::int64_t kHideButtonTintColorIndex = 6;  // "tintDefaultColor"
// Clear-button mode of the text-input engine: shown while the field has text.
constexpr std::uint64_t kSearchClearButtonMode = 4;

// The nib's content: the field from the leading edge to the button strip, the strip at the trailing edge. While the
// field's leading constraint is released, a weaker one folds the field to nothing against the strip, so that a
// folded field leaves its button alone at the trailing edge (where a search bar leaves room for it).
std::vector<std::shared_ptr<ns::Object>> buildSearchTextFieldViewNib(const std::shared_ptr<ns::Object>& owner) {
    // Only a starting size, since postInit() pins the content to the view. At 320 points wide the
    // strip takes 276 to 320 and the shown field 8 to 276, which is 268 points.
    auto content = ui::View::create<ZOVView>(ui::Rect(0, 0, 320, 50));
    auto strip = ui::View::create<ZOVView>();
    UIViewConstraints::addSubview(
        content, strip,
        ns::Value{{"top", 0}, {"trailing", 0}, {"bottom", 0}, {"width", SearchTextFieldView::kHideViewWidth}});
    auto button = ui::View::create<ZOVButton>();
    UIViewConstraints::addSubview(strip, button, ns::Value{{"top", 0}, {"leading", 8}, {"bottom", 0}, {"trailing", 0}});
    auto field = ui::View::create<SearchBarTextField>();
    content->addSubview(field);
    // Only top and bottom go through the helper. The two sides are built by hand because the owner
    // needs them as constraint objects.
    UIViewConstraints::addConstraints(content, ns::Value{{"top", 0}, {"bottom", 0}}, field);
    auto trailing = field->trailingAnchor().constraintEqualToAnchor(strip->leadingAnchor(), 0);
    trailing->setActive(true);
    auto leading = field->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 8);
    leading->setActive(true);
    auto folded = field->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor(), 0);
    // While the leading constraint is active, the two ask for different left edges, 8 and 276 in a
    // content 320 points wide. The low priority lets this one give way; at equal priority they
    // would conflict. Once the other is released, this one puts the left edge on the right edge at
    // 276, so the width is 0.
    folded->setPriority(ui::kLayoutPriorityDefaultLow);
    folded->setActive(true);

    if (auto view = std::dynamic_pointer_cast<SearchTextFieldView>(owner)) {
        view->setHideSearchTextFieldView(strip);
        view->setHideUnhideViewButton(button);
        view->setSearchTextField(field);
        // The view holds this constraint strongly because it is released and activated again with
        // every toggle, and must outlive the time it is inactive. The trailing one is never
        // released here, so a weak pointer is enough for it.
        view->setSearchTextFieldToSuperviewLeading(leading);
        view->setSearchTextFieldToSuperviewTrailing(trailing);
    }
    // The returned content keeps the strip, button and field alive through the view tree. The
    // owner's outlets to them are weak and would be empty if the content were dropped.
    return {content};
}

// The constant exists for its initialiser, which does the registering during static
// initialisation.
const bool kSearchTextFieldViewNibRegistered = [] {
    ui::Nib::registerNib(SearchTextFieldView::kNibName, buildSearchTextFieldViewNib);
    return true;
}();

}  // namespace

// ---- Listeners ----

std::shared_ptr<MultiDelegateMethods> SearchTextFieldView::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void SearchTextFieldView::addMultiDelegate(const std::shared_ptr<ns::Object>& listener) {
    delegateMethods()->addDelegate(listener);
}

void SearchTextFieldView::removeMultiDelegate(const std::shared_ptr<ns::Object>& listener) {
    delegateMethods()->removeDelegate(listener);
}

template <class Ask>
bool SearchTextFieldView::askListeners(Ask&& ask) {
    // Starting from yes covers an empty list. An empty optional leaves the answer as it stands, so
    // the replies no, nothing, yes give yes. The loop does not stop at a no: every listener hears
    // the question.
    bool answer = true;
    delegateMethods()->forEachDelegate<SearchViewTextFieldDelegate>([&](SearchViewTextFieldDelegate& listener) {
        if (std::optional<bool> given = ask(listener)) answer = *given;
    });
    return answer;
}

template <class Tell>
void SearchTextFieldView::tellListeners(Tell&& tell) {
    delegateMethods()->forEachDelegate<SearchViewTextFieldDelegate>(tell);
}

// ---- Set-up ----

void SearchTextFieldView::postInit() {
    ZOVView::postInit();
    (void)kSearchTextFieldViewNibRegistered;
    // Without the nib the view simply has no content. The outlets then stay empty, which is why
    // the later steps test each one before using it.
    if (auto nib = ui::Nib::nibWithName(kNibName); nib && ZOVNibFactory::bundleOf<SearchTextFieldView>()) {
        // shared_from_this() needs an owning shared_ptr to exist already, so this step cannot move
        // into a constructor. The builder connects the outlets during this call.
        auto objects = nib->instantiateWithOwner(shared_from_this());
        if (!objects.empty()) m_contentView = std::dynamic_pointer_cast<ZOVView>(objects.front());
        if (m_contentView)
            UIViewConstraints::addSubview(std::static_pointer_cast<ui::View>(shared_from_this()), m_contentView,
                                          ns::Value());
    }
    // A view that a nib is building is set up in awakeFromNib.
    if (!ui::Nib::isInstantiating()) commonInit();
}

void SearchTextFieldView::awakeFromNib() {
    ZOVView::awakeFromNib();
    commonInit();
}

// Reached from postInit() for a view made in code and from awakeFromNib() for one that a nib is
// building. The outlets must be connected by then, because the steps here work on them.
void SearchTextFieldView::commonInit() {
    if (auto field = searchTextField())
        field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    if (m_contentView) m_contentView->setClipsToBounds(true);
    if (auto strip = hideSearchTextFieldView()) strip->setClipsToBounds(true);
    setClipsToBounds(true);
    applyLanguage();
    applySkin();
}

void SearchTextFieldView::applyLanguage() {
    ZOVView::applyLanguage();
    if (auto field = searchTextField()) field->applyTranslationKey("labelSearchList");
    // The button carries no text: applySkin() gives it an image instead.
    if (auto button = hideUnhideViewButton()) button->setTitle(std::nullopt, ui::ControlStateNormal);
}

void SearchTextFieldView::applySkin() {
    ZOVView::applySkin();
    if (m_contentView) UIViewTheme::applyThemeBackgroundColorName(m_contentView, "searchBarBackgroundColor");
    if (auto strip = hideSearchTextFieldView())
        UIViewTheme::applyThemeBackgroundColorName(strip, "searchBarBackgroundColor");
    if (auto field = searchTextField()) {
        // The search look keeps the skin's text colour: it is the one readable on the search background in every
        // skin (the inverted colour is white in the light skin).
        field->applyTheme(kSearchFieldTheme, shared_from_this());
        // Mode 4 is neither of the modes that the field's setDisableClearListButton() sets (1 and
        // 5), so a mode set through that switch lasts only until the next applySkin().
        field->applyClearButtonMode(kSearchClearButtonMode);
        // The field is see-through on the bar: so is its clear button.
        if (auto clear = field->getClearButton())
            UIViewTheme::applyThemeBackgroundColorName(clear, "searchBarBackgroundColor");
        field->setAutocorrectionType(ui::TextAutocorrectionType::No);
    }
    if (auto button = hideUnhideViewButton()) {
        // The button lies on the strip: it takes the strip's colour rather than the default button background.
        UIViewTheme::applyThemeBackgroundColorName(button, "searchBarBackgroundColor");
        button->applyThemeTintColor(kHideButtonTintColorIndex, kColorCategoryBack);
        UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(button, "searchSmallButton", kImageGroupGlobal,
                                                                       true);
        button->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
    }
}

void SearchTextFieldView::setHideUnhideViewButton(const std::shared_ptr<ZOVButton>& button) {
    // Detaches this view from the old button, which would otherwise go on toggling the field after
    // being replaced.
    if (auto old = m_hideUnhideViewButton.lock()) old->removeTarget(this);
    m_hideUnhideViewButton = button;
    if (!button) return;
    // The button lives in this view's own tree. A strong pointer in its action would close a cycle
    // from view to content to button and back, and the view would never be freed.
    std::weak_ptr<SearchTextFieldView> weakSelf = std::static_pointer_cast<SearchTextFieldView>(shared_from_this());
    button->addTarget(
        shared_from_this(),
        [weakSelf](ui::Control& sender, ui::Event*) {
            if (auto self = weakSelf.lock()) self->didHideUnhideButtonButtonTapped(&sender);
        },
        ui::ControlEventTouchUpInside);
}

// ---- Showing and hiding ----

void SearchTextFieldView::setShouldHaveHideView(bool hide) {
    m_shouldHaveHideView = hide;
    if (!hide) return;
    // With this constraint released, the nib's weaker one folds the field at the next layout.
    // Nothing is animated and no listener is told, unlike after a tap.
    if (m_searchTextFieldToSuperviewLeading) m_searchTextFieldToSuperviewLeading->setActive(false);
    m_searchTextFieldViewVisible = false;
    if (auto field = searchTextField()) field->setAlpha(0);
}

void SearchTextFieldView::didHideUnhideButtonButtonTapped(ui::Control*) {
    if (!m_shouldHaveHideView) return;
    auto field = searchTextField();
    const auto& leading = m_searchTextFieldToSuperviewLeading;
    // The constraint decides, not the visible flag. If no constraint is connected, this is false
    // and the opening branch runs.
    const bool shown = leading && leading->isActive();
    if (shown) {
        leading->setActive(false);
        m_searchTextFieldViewVisible = false;
        if (field) {
            // Emptied before the listeners are asked, so one that reads the field finds no text.
            // Their answer is ignored, because the text is already gone.
            field->setText("");
            // As the clear button would: the listeners show everything again.
            askListeners([&](SearchViewTextFieldDelegate& l) {
                return l.searchTextFieldViewTextFieldShouldClear(*this, *field);
            });
            field->resignFirstResponder();
        }
    } else {
        // Closing leaves the opacity at 0. It is raised before the animation, or the field would
        // stretch unseen until the completion block ran.
        if (field) field->setAlpha(1);
        if (leading) leading->setActive(true);
        m_searchTextFieldViewVisible = true;
        if (field) field->becomeFirstResponder();
    }
    // Copied by value, so that both blocks below speak of the state this tap led to.
    const bool visible = m_searchTextFieldViewVisible;
    // The strong pointer keeps the view alive until the completion block has run.
    auto self = std::static_pointer_cast<SearchTextFieldView>(shared_from_this());
    ui::View::animate(
        kHideUnhideAnimationDuration,
        [self, visible] {
            // The constraint was switched above without a layout pass. Doing the layout inside the
            // block is what makes the change animate; otherwise the field would jump at a later
            // pass. Listeners are told within the same block, so layout changes they make can move
            // along with it.
            self->layoutIfNeeded();
            self->tellListeners([&](SearchViewTextFieldDelegate& l) {
                l.searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(*self, visible);
            });
        },
        [self, visible](bool) {
            // When closing, the opacity drops to 0 only here, after the fold, so the field stays
            // visible while it shrinks.
            if (auto f = self->searchTextField()) f->setAlpha(visible ? 1 : 0);
            self->tellListeners([&](SearchViewTextFieldDelegate& l) {
                l.searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(*self, visible);
            });
        });
}

// ---- The field's delegate ----

bool SearchTextFieldView::textFieldShouldBeginEditing(ui::TextField& field) {
    return askListeners(
        [&](SearchViewTextFieldDelegate& l) { return l.searchTextFieldViewTextFieldShouldBeginEditing(*this, field); });
}

void SearchTextFieldView::textFieldDidBeginEditing(ui::TextField& field) {
    tellListeners([&](SearchViewTextFieldDelegate& l) { l.searchTextFieldViewTextFieldDidBeginEditing(*this, field); });
}

// The listeners are not asked, so none of them can refuse the end of editing that a closing tap or
// the return key requests.
bool SearchTextFieldView::textFieldShouldEndEditing(ui::TextField&) { return true; }

void SearchTextFieldView::textFieldDidEndEditing(ui::TextField& field) {
    tellListeners([&](SearchViewTextFieldDelegate& l) { l.searchTextFieldViewTextFieldDidEndEditing(*this, field); });
}

bool SearchTextFieldView::textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                                 const std::string& replacement) {
    // Asked before the text changes, so a final no leaves it as it was. Changes that did happen
    // are reported through editTextViewDidTextChangedTo().
    return askListeners([&](SearchViewTextFieldDelegate& l) {
        return l.searchTextFieldViewTextFieldShouldChangeCharactersInRange(*this, field, range, replacement);
    });
}

bool SearchTextFieldView::textFieldShouldClear(ui::TextField& field) {
    return askListeners(
        [&](SearchViewTextFieldDelegate& l) { return l.searchTextFieldViewTextFieldShouldClear(*this, field); });
}

bool SearchTextFieldView::textFieldShouldReturn(ui::TextField& field) {
    const bool answer = askListeners(
        [&](SearchViewTextFieldDelegate& l) { return l.searchTextFieldViewTextFieldShouldReturn(*this, field); });
    // A no leaves the field editing. A yes, which is also the result when no listener answers,
    // ends editing.
    if (!answer) return false;
    field.resignFirstResponder();
    return true;
}

std::optional<bool> SearchTextFieldView::editTextViewShouldClear(ui::View& editTextView) {
    // The pointer form of the cast gives null for another kind of view, where the reference form
    // would throw.
    auto* field = dynamic_cast<ui::TextField*>(&editTextView);
    if (!field) return true;
    // Both clear callbacks meet here, so listeners get the same question from either. The result
    // always holds a value, never an empty optional.
    return textFieldShouldClear(*field);
}

void SearchTextFieldView::editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                                       const std::optional<std::string>& previous) {
    auto* field = dynamic_cast<ui::TextField*>(&editTextView);
    if (!field) return;
    tellListeners([&](SearchViewTextFieldDelegate& l) {
        l.searchTextFieldViewTextFieldDidTextChangedTo(*this, *field, text, previous);
    });
}

const ns::Class& SearchTextFieldView::staticClass() {
    // The local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid.
    static const ns::Class cls("SearchTextFieldView", &ZOVView::staticClass(),
                               [] { return ui::View::create<SearchTextFieldView>(); });
    return cls;
}
const ns::Class& SearchTextFieldView::objectClass() const { return staticClass(); }
