/*
 * Shows one consent text in full with a yes and a no box, writes the tapped answer into the
 * customer's record and reports it to a delegate. The column name held by the screen steers
 * everything: it picks the title and caption, and customerTermColumnString turns it into the
 * record's answer column. The nib builder makes the views and hands them to the screen,
 * viewDidLoad wires delegates and buttons, and each viewWillAppear refills texts and boxes from
 * the model and the record. applySkin sets the look and, on the phone, moves the tablet layout
 * into its phone form. A tap stores the answer, closes the screen and then tells the delegate, in
 * that order. In consent history mode the same screen serves as a reader, with the answer area
 * hidden and folded to no height.
 */
#include "consent/CustomerTermSelectionViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentAnswerButtons.h"
#include "consent/ConsentHelpers.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"
#include "records/CustomerTerm.h"
#include "records/Term.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kBottomShadowImage = "bottomShadow";
constexpr double kShadowHeight = 6;
constexpr double kTabletMargin = 20;
// Only the starting height: updateViewValuesForTermVariable replaces it on the phone according to
// the caption length, and applySkin sets it to 0 in consent history mode.
constexpr double kTabletAreaHeight = 110;

bool isLoyaltyColumn(const std::string& column) { return column == "term_loyalty_policy"; }
// Matches the name anywhere in the column, so numbered columns such as "term_variable1" count too,
// while the loyalty test above needs the exact name. No column that passes the loyalty test can
// pass this one.
bool isVariableColumn(const std::string& column) { return column.find("term_variable") != std::string::npos; }
}  // namespace

// The screen's view: the full text over the policy text, the answer area at the bottom (caption, yes and no boxes)
// with a shadow strip over it. The phone's arrangement is set by applySkin.
struct CustomerTermSelectionViewControllerNib {
    // Builds the view tree in code and activates the tablet arrangement. Constraints that change
    // later are kept in local variables, so that they can be handed to the screen below; the
    // others are created straight in the activation list and stay as they are.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto text = ui::View::create<ZOVTextView>();
        auto policy = ui::View::create<ZOVTextView>();
        auto area = ui::View::create<ZOVView>();
        auto caption = ui::View::create<ZOVLabel>();
        auto center = ui::View::create<ZOVLabel>();
        auto yesBox = ui::View::create<ZOVImageView>();
        auto noBox = ui::View::create<ZOVImageView>();
        auto yes = ui::View::create<ZOVButton>();
        auto no = ui::View::create<ZOVButton>();
        auto yesTitle = ui::View::create<ZOVLabel>();
        auto noTitle = ui::View::create<ZOVLabel>();
        auto shadow = ui::View::create<ZOVImageView>();
        // Each view placed by constraints must have its autoresizing mask translation off, or the
        // constraints made from the mask would conflict with those below. A view added to this
        // builder belongs in this list too.
        for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 text, policy, area, caption, center, yesBox, noBox, yes, no, yesTitle, noTitle, shadow})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(text);
        root->addSubview(policy);
        root->addSubview(area);
        // Added after the text views so that it is drawn over them. On the phone the policy text
        // reaches down to the answer area, and the strip then covers its last 6 points.
        root->addSubview(shadow);
        // The order is the stacking order: the buttons come last, so they lie above the boxes they
        // cover and receive the touches.
        for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 caption, center, yesBox, noBox, yesTitle, noTitle, yes, no})
            area->addSubview(view);
        // The strip can overlap text, so it must let touches through to the view below it.
        shadow->setUserInteractionEnabled(false);

        auto textTop = text->topAnchor().constraintEqualToAnchor(safe->topAnchor(), kTabletMargin);
        auto textLeading = text->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kTabletMargin);
        // Low priority because it only counts when the policy text is gone. With a policy text 80
        // points high, the required constraints put the area 10 + 80 + 10 = 100 points below the
        // full text, and this one gives way. Once the policy view is removed along with its
        // constraints, this one alone ties the text's bottom to the area, with a gap of 10.
        auto textToArea = area->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), 10);
        textToArea->setPriority(ui::kLayoutPriorityDefaultLow);
        auto policyToArea = area->topAnchor().constraintEqualToAnchor(policy->bottomAnchor(), 10);
        auto areaHeight = area->heightAnchor().constraintEqualToConstant(kTabletAreaHeight);
        // The centre label has no width and serves as the anchor of the whole answer row: boxes,
        // titles and buttons hang from it directly or through each other. Changing its leading and
        // bottom constants is therefore enough to move the row, which is what applySkin does on
        // the phone.
        auto centerLeading = center->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor(), 2 * kTabletMargin);
        auto centerBottom = area->bottomAnchor().constraintEqualToAnchor(center->bottomAnchor(), kTabletMargin);
        // The answer row is chained from left to right: the yes box starts at 40, its title
        // follows 8 points after the box and is at least 60 wide, and the no box comes 24 after
        // that. The no side hangs from the yes side and not the reverse, so the no views can be
        // removed without moving the yes box.
        ui::LayoutConstraint::activateConstraints({
            textTop,
            textLeading,
            safe->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), kTabletMargin),
            policy->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), 10),
            policy->leadingAnchor().constraintEqualToAnchor(text->leadingAnchor()),
            policy->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor()),
            textToArea,
            policyToArea,
            area->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            area->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            areaHeight,
            shadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            area->topAnchor().constraintEqualToAnchor(shadow->bottomAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            caption->topAnchor().constraintEqualToAnchor(area->topAnchor(), 10),
            caption->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor(), 2 * kTabletMargin),
            area->trailingAnchor().constraintEqualToAnchor(caption->trailingAnchor(), 2 * kTabletMargin),
            centerLeading,
            centerBottom,
            center->widthAnchor().constraintEqualToConstant(0),
            center->heightAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            yesBox->leadingAnchor().constraintEqualToAnchor(center->trailingAnchor()),
            yesBox->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
            yesBox->widthAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            yesBox->heightAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            yesTitle->leadingAnchor().constraintEqualToAnchor(yesBox->trailingAnchor(), 8),
            yesTitle->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
            yesTitle->widthAnchor().constraintGreaterThanOrEqualToConstant(60),
            noBox->leadingAnchor().constraintEqualToAnchor(yesTitle->trailingAnchor(), 24),
            noBox->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
            noBox->widthAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            noBox->heightAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            noTitle->leadingAnchor().constraintEqualToAnchor(noBox->trailingAnchor(), 8),
            noTitle->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
            // Each button covers its box.
            yes->leadingAnchor().constraintEqualToAnchor(yesBox->leadingAnchor()),
            yes->trailingAnchor().constraintEqualToAnchor(yesBox->trailingAnchor()),
            yes->topAnchor().constraintEqualToAnchor(yesBox->topAnchor()),
            yes->bottomAnchor().constraintEqualToAnchor(yesBox->bottomAnchor()),
            no->leadingAnchor().constraintEqualToAnchor(noBox->leadingAnchor()),
            no->trailingAnchor().constraintEqualToAnchor(noBox->trailingAnchor()),
            no->topAnchor().constraintEqualToAnchor(noBox->topAnchor()),
            no->bottomAnchor().constraintEqualToAnchor(noBox->bottomAnchor()),
        });
        // The selected look of a box is its button's image, centred over the box.
        // The buttons lie over their boxes: see-through, so that the empty box shows.
        yes->setBackgroundColor(ui::Color::clearColor());
        no->setBackgroundColor(ui::Color::clearColor());
        yes->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        no->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        // With any other owner, or none, the view tree is still returned, but no screen is given
        // its views and constraints.
        if (auto screen = std::dynamic_pointer_cast<CustomerTermSelectionViewController>(owner)) {
            screen->m_termTextView = text;
            screen->m_policyTextView = policy;
            screen->m_termSelectionContainerView = area;
            screen->m_termDescrTitleLabel = caption;
            screen->m_termYesTitleLabel = yesTitle;
            screen->m_termNoTitleLabel = noTitle;
            screen->m_termYesImageView = yesBox;
            screen->m_termNoImageView = noBox;
            screen->m_termYesButton = yes;
            screen->m_termNoButton = no;
            screen->m_bottomShadowImageView = shadow;
            screen->m_termTextViewTopConstraint = textTop;
            screen->m_termTextViewLeadingConstraint = textLeading;
            screen->m_centerLabelLeadingConstraint = centerLeading;
            screen->m_centerLabelBottomConstraint = centerBottom;
            screen->m_termSelectionContainerHeightConstraint = areaHeight;
            screen->m_termTextViewBottomToSelectionContainerViewConstraint = textToArea;
            screen->m_policyTextViewBottomToSelectionContrainerViewConstraint = policyToArea;
        }
        return {root};
    }
};

void CustomerTermSelectionViewController::registerNib() {
    // The static local makes the registration run once, however often registerNib is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerTermSelectionViewControllerNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// Runs registerNib during static initialisation, so the builder is known under its name before a
// screen asks for its view.
[[maybe_unused]] const bool kCustomerTermSelectionViewControllerNibRegistered =
    (CustomerTermSelectionViewController::registerNib(), true);
}  // namespace

std::shared_ptr<CustomerTermSelectionViewController> CustomerTermSelectionViewController::screenSelf() {
    // Relies on the screen being owned by a shared pointer already, so it must not be called from
    // the constructor.
    return std::static_pointer_cast<CustomerTermSelectionViewController>(shared_from_this());
}

void CustomerTermSelectionViewController::presentFromViewController(
    const std::shared_ptr<CustomerTermSelectionViewController>& screen,
    const std::shared_ptr<ui::ViewController>& from) {
    // Without a screen or a presenting controller nothing is shown, and the caller gets no sign of
    // it.
    if (!screen || !from) return;
    if (GlobalMethods::isIphoneDevice()) {
        TopContainerViewController::presentFromBottomVC(screen, 0, from);
    } else {
        TopContainerViewController::presentVC(screen, from, ui::Size{0, 0},
                                              ui::EdgeInsets{kTabletInset, kTabletInset, kTabletInset, kTabletInset});
    }
}

// Turns the term's column into the record's answer column; both reading and writing the answer go
// through it, so the two can't drift apart. "term" needs its own case because it has no underscore
// to match, and the loyalty column because the general rule would give "accepted_loyalty_policy".
std::string CustomerTermSelectionViewController::customerTermColumnString() const {
    if (m_termVariableColumn == "term") return "accepted_term";
    if (isLoyaltyColumn(m_termVariableColumn)) return "accepted_loyalty";
    std::string column = m_termVariableColumn;
    // Replaces the five characters of the first "term_": "term_variable3" becomes
    // "accepted_variable3". A column without "term_" is returned unchanged and is then used as the
    // record key as it stands.
    if (const auto at = column.find("term_"); at != std::string::npos) column.replace(at, 5, "accepted_");
    return column;
}

// ---- Loading ----

void CustomerTermSelectionViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    const auto delegate = std::static_pointer_cast<ui::TextViewDelegate>(screenSelf());
    // Must be set before viewWillAppear fills the text, because the link recognisers take the text
    // view's delegate as their target at the moment they are added.
    if (auto view = termTextView()) view->setDelegate(delegate);
    if (auto view = policyTextView()) view->setDelegate(delegate);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose, "buttonClose");
    // The buttons belong to the screen's own view, so a strong pointer in their action would form
    // a cycle and keep the screen alive for good.
    std::weak_ptr<CustomerTermSelectionViewController> weak = screenSelf();
    // Both buttons share one action; didTermNoYesButtonTapped works out the answer from the button
    // that sent it.
    for (const auto& button : {termYesButton(), termNoButton()}) {
        if (!button) continue;
        button->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->didTermNoYesButtonTapped(std::dynamic_pointer_cast<ZOVButton>(sender.shared_from_this()));
            },
            ui::ControlEventTouchUpInside);
    }
}

void CustomerTermSelectionViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // The texts and the answer are read again on each appearance, so changes made to the model or
    // the record while the screen was covered show up when it returns.
    updateViewValuesForTermVariable();
    updateButtonValuesForCustomerTerm();
}

void CustomerTermSelectionViewController::updateViewValuesForTermVariable() {
    // Without a model the title and caption keep what they had, and the full text is filled with
    // an empty string.
    const auto model = termVariableModel();
    ns::Value descr;
    if (model) {
        descr = model->valueForKey("descr");
        const ns::Value checkButton = model->valueForKey("view_check_button");
        std::string titleKey;
        std::string captionKey;
        // Here the model must really be a Term as well. Column "term" with another kind of model
        // matches none of the three cases, so both keys stay empty and the title and caption are
        // left alone.
        if (m_termVariableColumn == "term" && std::dynamic_pointer_cast<Term>(model)) {
            titleKey = "labelTermsAndConditions";
            captionKey = "labelAcceptTermsAndConditions";
        } else if (isLoyaltyColumn(m_termVariableColumn)) {
            titleKey = "labelLoyaltyTerms";
            captionKey = "labelParticipateLoyal";
        } else if (isVariableColumn(m_termVariableColumn)) {
            // A variable brings its own title and caption: the values of its "label" and
            // "text_checkbox" fields are used as translation keys.
            titleKey = model->valueForKey("label").stringValue();
            captionKey = model->valueForKey("text_checkbox").stringValue();
        }
        if (!titleKey.empty()) zovNavigationItem()->applyNavigationTitle(titleKey);
        if (auto caption = termDescrTitleLabel(); caption && !captionKey.empty())
            caption->applyTranslationKey(captionKey, currentLanguage());
        // A single check box offers only the yes side. A null or non-numeric setting fails the
        // first test and keeps both boxes. The removal lasts as long as this view does, since
        // nothing here puts the no side back.
        if (checkButton.isNumber() && checkButton.integerValue() == consentanswers::kSingleCheckBox) {
            consenthelpers::removeView(termNoTitleLabel());
            consenthelpers::removeView(termNoButton());
            consenthelpers::removeView(termNoImageView());
        }
    }
    // Has to follow the caption change above, because the height depends on the translated text.
    // The length is counted in UTF-16 units; a caption of exactly kShortCaptionLength still gets
    // the lower area, and a missing caption counts as 0. History mode is left out because
    // applySkin folds the area to 0, and a height set here could open it again.
    if (GlobalMethods::isIphoneDevice() && !m_loadForConsentHistory) {
        const auto caption = termDescrTitleLabel();
        const std::size_t length = caption ? ns::utf16Length(caption->text()) : 0;
        if (auto height = termSelectionContainerHeightConstraint())
            height->setConstant(length <= kShortCaptionLength ? kShortCaptionAreaHeight : kLongCaptionAreaHeight);
    }
    if (auto policy = policyTextView()) {
        // An empty policy view would still take up its gaps, so it is removed; the low-priority
        // constraint from the nib then ties the full text to the answer area.
        if (!m_policyText || m_policyText->string().empty())
            policy->removeFromSuperview();
        else
            policy->setCustomAttributedText(*m_policyText);
    }
    if (auto text = termTextView()) {
        // A missing description is passed on as an empty string, so that a text left from an
        // earlier appearance is replaced and not kept.
        CustomerTermMethods::createAttributedTextForTextview(text, descr.isNull() ? ns::Value(std::string()) : descr,
                                                             false);
        text->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(screenSelf()));
    }
}

void CustomerTermSelectionViewController::updateButtonValuesForCustomerTerm() {
    const auto record = customerTerm();
    // Without a record a null value goes to showAnswer, so the buttons are brought up to date in
    // that case too.
    const ns::Value answer = record ? record->valueForKey(customerTermColumnString()) : ns::Value();
    consentanswers::showAnswer(answer, termYesButton(), termNoButton());
}

// ---- Answering ----

void CustomerTermSelectionViewController::didTermNoYesButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    const std::optional<std::int64_t> answer = consentanswers::answerForTap(button, termYesButton(), termNoButton());
    // A tap that yields no answer changes nothing: the record stays as it was, the screen stays
    // open and the delegate isn't called.
    if (!answer) return;
    // Stored before the delegate is told, so the delegate already finds the new value in the
    // record. Without a record the screen still closes and the delegate still receives the answer
    // as an argument.
    if (auto record = customerTerm()) record->setValueForKey(ns::Value(*answer), customerTermColumnString());
    // The screen may go with its container: keep it and its opener until the opener has heard the answer.
    auto keep = screenSelf();
    auto delegate = termSelectionDelegate();
    // The delegate is called only after the close has been started, so it can act on its own
    // screen; the reference to this screen passed to it stays valid through the pointer kept
    // above.
    didCloseButtonTapped(nullptr);
    if (delegate) delegate->customerTermSelectionVCDidChangeVariableValue(*this, *answer);
}

// ---- Links ----

void CustomerTermSelectionViewController::didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) {
    std::weak_ptr<CustomerTermSelectionViewController> weak = screenSelf();
    // The callback holds the screen weakly: if the screen is gone by the time an address arrives,
    // nothing is opened.
    CustomerTermMethods::openHyperLinkTappedInTextView(recognizer, [weak](const std::string& url) {
        if (auto self = weak.lock()) self->didhyperlinkTappedForURL(url);
    });
}

// Both link routes end here, the recognisers of the full text and the text view callback of the
// policy text, so each opens the web view in the same way, from this screen.
void CustomerTermSelectionViewController::didhyperlinkTappedForURL(const std::string& url) {
    if (url.empty()) return;
    CustomerTermMethods::openWebViewControllerForURLString(url, screenSelf());
}

bool CustomerTermSelectionViewController::textViewShouldInteractWithURL(ui::TextView& textView, const std::string& url,
                                                                        ns::Range) {
    // Only the policy text opens its links here. Links of the full text come through the
    // recognisers, and handling them here as well could open the same address twice.
    if (&textView == policyTextView().get() && !url.empty()) didhyperlinkTappedForURL(url);
    // The answer is false for every view and address, which keeps the text view from opening the
    // link itself.
    return false;
}

// ---- Language and skin ----

void CustomerTermSelectionViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    const std::string& language = currentLanguage();
    if (auto label = termNoTitleLabel()) label->applyTranslationKey("labelNo", language);
    if (auto label = termYesTitleLabel()) label->applyTranslationKey("labelYes", language);
    if (auto button = termYesButton()) button->applyTranslationKey("", language);
    if (auto button = termNoButton()) button->applyTranslationKey("", language);
}

// May run more than once, for instance after a skin change, so each step sets a fixed value or
// replaces what was there and adds nothing on top of an earlier run.
void CustomerTermSelectionViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = view())
        UIViewTheme::applyThemeBackgroundColorName(root, std::string(consenthelpers::kEditBackgroundColor));
    const auto area = termSelectionContainerView();
    if (area) UIViewTheme::applyThemeBackgroundColorName(area, std::string(consenthelpers::kEditBackgroundColor));
    for (const auto& label : {termNoTitleLabel(), termYesTitleLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, std::string(consenthelpers::kEditLabelsColor));
    const auto text = termTextView();
    const auto caption = termDescrTitleLabel();
    if (text) UIViewTheme::applyThemeTextColorName(text, std::string(consenthelpers::kEditTextColor));
    if (caption) {
        UIViewTheme::applyThemeTextColorName(caption, std::string(consenthelpers::kEditTextColor));
        caption->setNumberOfLines(2);
    }
    for (const auto& button : {termNoButton(), termYesButton()}) {
        if (!button) continue;
        // The image is set for the selected state only. An unselected button stays see-through and
        // the empty box below it shows, so selecting a button is all it takes to tick a box.
        button->applyThemeImageName(std::string(consenthelpers::kSelectedImage), kImageGroupGlobal, std::nullopt,
                                    ui::ControlStateSelected, true, std::string(consenthelpers::kSelectedTint),
                                    consenthelpers::kSelectedTintCategory);
    }
    for (const auto& box : {termYesImageView(), termNoImageView()}) {
        if (!box) continue;
        box->applyThemeBackgroundColorName(std::string(consenthelpers::kBoxColor));
        // A thin border shows the empty box on any background.
        UIViewTheme::applyLayerTheme(box, 10);
        UIViewTheme::applyLayerTheme(box, consenthelpers::kBoxLayerTheme);
    }
    for (const auto& view : {text, policyTextView()}) {
        if (!view) continue;
        view->setEditable(false);
        // Only the full text scrolls. The policy view has no height constraint, and with scrolling
        // off it takes the height of its content; the full text gets the space that is left.
        view->setScrollEnabled(view == text);
    }
    if (!GlobalMethods::isIphoneDevice()) {
        if (text) UIViewTheme::applyLayerTheme(text, consenthelpers::kBorderLayerTheme);
    } else {
        // These constraints are held weakly, so one that went away with its view is skipped.
        if (auto c = m_termTextViewTopConstraint.lock()) c->setConstant(10);
        if (auto c = m_termTextViewLeadingConstraint.lock()) c->setConstant(0);
        // Moves the whole answer row through its anchor label: it now starts 20 points from the
        // area's edge where the tablet has 40, and sits 15 above the bottom where the tablet has
        // 20.
        if (auto c = m_centerLabelLeadingConstraint.lock()) c->setConstant(20);
        if (auto c = m_centerLabelBottomConstraint.lock()) c->setConstant(15);
        if (caption && area) {
            // Taking the caption out of the area drops its tablet constraints (10 from the top, 40
            // at each side), which would otherwise conflict with the phone's (0, 10 and 5). It
            // also drops the phone's own from an earlier run, so they don't pile up.
            caption->removeFromSuperview();
            caption->setTranslatesAutoresizingMaskIntoConstraints(false);
            area->addSubview(caption);
            ui::LayoutConstraint::activateConstraints({
                caption->topAnchor().constraintEqualToAnchor(area->topAnchor(), 0),
                caption->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor(), 10),
                area->trailingAnchor().constraintEqualToAnchor(caption->trailingAnchor(), 5),
            });
            caption->setNumberOfLines(2);
            UIViewTheme::applyThemeFontStyle(caption, 4, 4);
        }
        if (auto c = m_termTextViewBottomToSelectionContainerViewConstraint.lock()) c->setConstant(10);
        // With no gap left, the policy text reaches the answer area and passes under the shadow
        // strip.
        if (auto c = m_policyTextViewBottomToSelectionContrainerViewConstraint.lock()) c->setConstant(0);
        if (auto nav = std::dynamic_pointer_cast<ZOVNavigationController>(navigationController()))
            nav->addTopShadowImageViewBelowNavigationBar();
        if (auto shadow = bottomShadowImageView())
            shadow->applyThemeBackgroundColorWithImageName(std::string(kBottomShadowImage), kImageGroupGlobal);
    }
    // Comes last, so that it overrides the heights and looks set above on either kind of device.
    // The area stays in the view tree because the text's bottom is tied to its top: at height 0
    // that top lies on the safe area's bottom, and the text fills the room down to 10 points above
    // it when there is no policy text.
    if (m_loadForConsentHistory) {
        if (auto shadow = bottomShadowImageView()) shadow->setAlpha(0);
        if (area) area->setAlpha(0);
        if (auto height = termSelectionContainerHeightConstraint()) height->setConstant(0);
    }
}

const ns::Class& CustomerTermSelectionViewController::staticClass() {
    // Created on the first call and shared from then on; the function given to it builds a new
    // screen for code that knows only the class.
    static const ns::Class cls("CustomerTermSelectionViewController", &ZOVViewController::staticClass(), [] {
        return ZOVViewController::newViewController<CustomerTermSelectionViewController>();
    });
    return cls;
}
const ns::Class& CustomerTermSelectionViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass during static initialisation, so the class object exists before any code has
// used this screen.
[[maybe_unused]] const ns::Class& kCustomerTermSelectionViewControllerRegistered =
    CustomerTermSelectionViewController::staticClass();
}  // namespace
