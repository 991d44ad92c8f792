/*
 * Builds and runs one consent page: a block of terms with a yes and a no button, above dialogs for
 * the loyalty policy and for up to three further terms. The nib builder makes the views and hands
 * them to the cell. The term parameter then decides which dialogs are added, and the customer's
 * record is passed to the dialogs present at that moment, so they have to be built first. Answers
 * from the buttons, a dialog or the full-text screen end in one check that reads the shared record
 * and reports to the cell's delegate. The height calculation relies on constants set by the text
 * refresh, which must run before it.
 */
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentAnswerButtons.h"
#include "consent/ConsentHelpers.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "records/CustomerTerm.h"
#include "records/Term.h"
#include "records/TermParam.h"
#include "records/TermPolicy.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {
constexpr std::int64_t kTermsLayerTheme = 11;
// Height of the read-more button while the term has a long text; the refresh sets the constraint
// to 0 when there is none.
constexpr double kReadMoreHeight = 35;
// Stands in the height sum for the parts of the terms block that are not measured one by one.
constexpr double kFixedHeight = 110;
// Extra height on a phone, where the answer row is placed under the caption instead of beside it.
constexpr double kPhoneCaptionHeight = 70;
constexpr double kSecondsPerDay = 86400;
// The order here is the order of the dialogs on the page, from top to bottom.
constexpr const char* kVariableColumns[] = {"term_variable1", "term_variable2", "term_variable3"};

// A missing parameter reads as an empty string, which the callers take to mean that the question
// is not asked.
std::string column(const std::shared_ptr<TermParam>& param, const std::string& name) {
    return param ? param->valueForKey(name).stringValue() : std::string();
}
// Splits at commas, trims each piece and drops blank ones, so " term, ,term_variable1 " gives
// "term" and "term_variable1".
std::vector<std::string> trimmedList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        // Without a further comma find returns npos, which min cuts down to the list's size. The
        // start then moves to size + 1 and the loop ends; an empty list runs once and adds
        // nothing.
        const std::size_t end = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, end - start);
        const auto first = name.find_first_not_of(" \t\r\n");
        const auto last = name.find_last_not_of(" \t\r\n");
        // A piece of nothing but whitespace has no first character to find and is skipped. For " b
        // " both positions are 1, so one character is kept.
        if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
        start = end + 1;
    }
    return names;
}
bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

// The page's nib: the terms block (title, short text, read-more button, policy text, caption and the yes and no
// boxes, alert band) over the loyalty-policy dialog's container and the variable dialogs' container. On a tablet
// the text stands right of the title; applySkin re-lays it under the title on a phone.
struct SignatureTermsAndLoyalsCollectionViewCellNib {
    // The order of steps matters: views go into the tree before their constraints are activated,
    // because anchors of two views need a common ancestor. The argument is not used, and the cell
    // is the only object returned.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        using Cell = SignatureTermsAndLoyalsCollectionViewCell;
        auto cell = ui::View::create<Cell>(ui::Rect(0, 0, 600, 870));
        const auto& content = cell->contentView();
        auto container = ui::View::create<ZOVView>();
        auto terms = ui::View::create<ZOVView>();
        auto loyals = ui::View::create<ZOVView>();
        auto variables = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        auto more = ui::View::create<ZOVButton>();
        auto policy = ui::View::create<ZOVTextView>();
        auto accept = ui::View::create<ZOVLabel>();
        auto center = ui::View::create<ZOVLabel>();
        auto yesBox = ui::View::create<ZOVImageView>();
        auto noBox = ui::View::create<ZOVImageView>();
        auto yesTitle = ui::View::create<ZOVLabel>();
        auto noTitle = ui::View::create<ZOVLabel>();
        auto yes = ui::View::create<ZOVButton>();
        auto no = ui::View::create<ZOVButton>();
        auto arrow = ui::View::create<ZOVButton>();
        for (const auto& view :
             std::initializer_list<std::shared_ptr<ui::View>>{container, terms, loyals, variables, arrow})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        container->addSubview(terms);
        container->addSubview(loyals);
        container->addSubview(variables);
        // Added after the container and outside it, so the arrow lies above the page's content and
        // is placed against the page's own corner.
        content->addSubview(arrow);
        // The order of the list is the stacking order. The boxes come before the yes and no
        // buttons, so the buttons end up on top and receive the taps.
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 title, text, more, policy, accept, center, yesBox, noBox, yesTitle, noTitle, yes, no}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            terms->addSubview(view);
        }
        auto band = CustomerSignatureCollectionViewCell::buildAlertView(cell, terms);
        // Gives the container a height of zero as long as it has no dialog. The low priority lets
        // the required constraints of an added dialog win, so nothing has to be switched off
        // later.
        auto loyalsEmpty = loyals->heightAnchor().constraintEqualToConstant(0);
        loyalsEmpty->setPriority(ui::kLayoutPriorityDefaultLow);
        auto variablesEmpty = variables->heightAnchor().constraintEqualToConstant(0);
        variablesEmpty->setPriority(ui::kLayoutPriorityDefaultLow);
        // The text and policy heights start at 0 and get their real constants when
        // refreshTermsForSelectedLanguage has measured the texts.
        auto textHeight = text->heightAnchor().constraintEqualToConstant(0);
        auto moreHeight = more->heightAnchor().constraintEqualToConstant(kReadMoreHeight);
        auto policyHeight = policy->heightAnchor().constraintEqualToConstant(0);
        auto alignTop = text->topAnchor().constraintEqualToAnchor(title->topAnchor());
        // In a block 600 wide the title takes 150 from x = 20, the text starts at 190 and is 372
        // wide, so it ends at 562, inside the block.
        auto proportional = text->widthAnchor().constraintEqualToAnchorMultiplier(terms->widthAnchor(), 0.62);
        auto leadingToTitle = text->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 20);
        auto centerX = text->centerXAnchor().constraintEqualToAnchor(terms->centerXAnchor(), 0);
        // Yields to the leading and width on a tablet; centres the text under the title on a phone.
        centerX->setPriority(999);
        auto titleWidth = title->widthAnchor().constraintEqualToAnchorMultiplier(terms->widthAnchor(), 0.25);
        // Trailing and bottom ties are written from the outer view to the inner one, so a positive
        // constant is an inset: content trailing = arrow trailing + 10 leaves 10 points beside the
        // arrow. The three blocks hang under each other from the container's top, and the last
        // one's bottom is not tied to the container's, so the page can be taller than its content.
        // The caption has two lower bounds for its top and so stays clear of both the read-more
        // button and the policy text.
        ui::LayoutConstraint::activateConstraints({
            container->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            terms->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            terms->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(terms->trailingAnchor()),
            loyals->topAnchor().constraintEqualToAnchor(terms->bottomAnchor()),
            loyals->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(loyals->trailingAnchor()),
            loyalsEmpty,
            variables->topAnchor().constraintEqualToAnchor(loyals->bottomAnchor()),
            variables->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(variables->trailingAnchor()),
            variablesEmpty,
            // The terms block: title at the left, the text beside it.
            title->topAnchor().constraintEqualToAnchor(terms->topAnchor(), 20),
            title->leadingAnchor().constraintEqualToAnchor(terms->leadingAnchor(), 20),
            titleWidth,
            alignTop,
            proportional,
            leadingToTitle,
            centerX,
            textHeight,
            more->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), 10),
            more->leadingAnchor().constraintEqualToAnchor(text->leadingAnchor()),
            moreHeight,
            policy->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), 10),
            policy->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor()),
            policy->widthAnchor().constraintEqualToAnchorMultiplier(text->widthAnchor(), 0.55),
            policyHeight,
            accept->topAnchor().constraintGreaterThanOrEqualToAnchor(more->bottomAnchor(), 20),
            accept->topAnchor().constraintGreaterThanOrEqualToAnchor(policy->bottomAnchor(), 10),
            accept->leadingAnchor().constraintEqualToAnchor(text->leadingAnchor()),
            center->leadingAnchor().constraintEqualToAnchor(accept->trailingAnchor(), 10),
            center->centerYAnchor().constraintEqualToAnchor(accept->centerYAnchor()),
            band->topAnchor().constraintEqualToAnchor(center->bottomAnchor(), 10),
            band->leadingAnchor().constraintEqualToAnchor(terms->leadingAnchor()),
            terms->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor()),
            band->heightAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            terms->bottomAnchor().constraintEqualToAnchor(band->bottomAnchor(), 10),
            // The open arrow, at the page's bottom right.
            content->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor(), 10),
            content->bottomAnchor().constraintEqualToAnchor(arrow->bottomAnchor(), 10),
            arrow->widthAnchor().constraintEqualToConstant(40),
            arrow->heightAnchor().constraintEqualToConstant(40),
        });
        ui::LayoutConstraint::activateConstraints(
            consentanswers::answerRowConstraints(center, yesBox, yesTitle, noBox, noTitle, yes, no));
        // The buttons lie over their boxes: see-through, so that the empty box shows.
        yes->setBackgroundColor(ui::Color::clearColor());
        no->setBackgroundColor(ui::Color::clearColor());
        yes->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        no->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        cell->setOpenButton(arrow);
        cell->setReadMoreButton(more);
        cell->m_containerView = container;
        cell->m_termsContainerView = terms;
        cell->m_loyalsContainerView = loyals;
        cell->m_variablesContainerView = variables;
        cell->m_termsTitleLabel = title;
        cell->m_termsTextView = text;
        cell->m_termsYesTitleLabel = yesTitle;
        cell->m_termsNoTitleLabel = noTitle;
        cell->m_termsYesButton = yes;
        cell->m_termsNoButton = no;
        cell->m_termsYesButtonImageView = yesBox;
        cell->m_termsNoButtonImageView = noBox;
        cell->m_acceptLabel = accept;
        cell->m_policyTextView = policy;
        cell->m_termsCenterLabel = center;
        cell->m_readMoreHeight = moreHeight;
        cell->m_termsTextHeight = textHeight;
        cell->m_policyHeight = policyHeight;
        // The cell holds these five constraints weakly, so applySkin has to lock each one and
        // check it before use.
        cell->m_textAlignTopToTitle = alignTop;
        cell->m_textProportionalWidth = proportional;
        cell->m_textLeadingToTitle = leadingToTitle;
        cell->m_textCenterXAlign = centerX;
        cell->m_titleWidth = titleWidth;
        return {cell};
    }
};

// The local static runs the registration a single time, however often this is called.
void SignatureTermsAndLoyalsCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &SignatureTermsAndLoyalsCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// Calls registerNib during static initialisation, so that the nib name is known before a cell is
// asked for. The value itself has no use; only its initialiser matters.
[[maybe_unused]] const bool kSignatureTermsAndLoyalsCollectionViewCellNibRegistered =
    (SignatureTermsAndLoyalsCollectionViewCell::registerNib(), true);
}  // namespace

// Works only once a shared pointer owns the cell, so it must not be called from a constructor.
std::shared_ptr<SignatureTermsAndLoyalsCollectionViewCell> SignatureTermsAndLoyalsCollectionViewCell::termsSelf() {
    return std::static_pointer_cast<SignatureTermsAndLoyalsCollectionViewCell>(shared_from_this());
}

// Expects the button outlets to be set already, which the nib builder does before it returns the
// cell. A missing button is skipped.
void SignatureTermsAndLoyalsCollectionViewCell::awakeFromNib() {
    CustomerSignatureCollectionViewCell::awakeFromNib();
    // The buttons belong to the cell's own view tree, so a strong pointer in their actions would
    // form a cycle and keep the cell alive for good.
    std::weak_ptr<SignatureTermsAndLoyalsCollectionViewCell> weak = termsSelf();
    for (const auto& button : {termsYesButton(), termsNoButton()}) {
        if (!button) continue;
        button->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->didTermsYesNoButtonTapped(std::dynamic_pointer_cast<ZOVButton>(sender.shared_from_this()));
            },
            ui::ControlEventTouchUpInside);
    }
}

// The dialogs are not kept in a list of their own; the containers' subviews are the record of
// them. The result has the loyalty dialog first, then the variable dialogs in the order they were
// added.
std::vector<std::shared_ptr<SignatureTermDialogView>> SignatureTermsAndLoyalsCollectionViewCell::dialogs() const {
    std::vector<std::shared_ptr<SignatureTermDialogView>> found;
    for (const auto& holder : {loyalsContainerView(), variablesContainerView()}) {
        if (!holder) continue;
        for (const auto& view : holder->subviews())
            if (auto dialog = std::dynamic_pointer_cast<SignatureTermDialogView>(view)) found.push_back(dialog);
    }
    return found;
}

// ---- Building for a parameterisation ----

std::shared_ptr<SignatureTermDialogView> SignatureTermsAndLoyalsCollectionViewCell::makeDialog(
    const std::string& columnName, const std::string& code, const ui::Rect& frame) {
    // Makes a dialog but does not add it to a view. Null comes back when the nib yields none, and
    // the callers then leave that question's dialog out.
    auto dialog = ZOVView::newFromXib<SignatureTermDialogView>();
    if (!dialog) return nullptr;
    dialog->setFrame(frame);
    // The column name is the dialog's identity: showAlertLabel matches it against the list of
    // required fields, and the full-text screen is opened with it.
    dialog->setTermVariableColumn(columnName);
    dialog->setTermVariableValue(code);
    dialog->setSelectedLanguage(selectedLanguage());
    // The cell is the delegate, so an answer in the dialog runs the page's check again and its
    // read-more button opens the full text.
    dialog->setTermDialogDelegate(std::static_pointer_cast<SignatureTermDialogViewDelegate>(termsSelf()));
    return dialog;
}

void SignatureTermsAndLoyalsCollectionViewCell::initializeSignatureCollectionViewCellForTermParam() {
    const auto param = termParam();
    const bool phone = GlobalMethods::isIphoneDevice();
    // Only an empty container is filled, so a repeated call adds no second set of dialogs and
    // leaves the existing ones as they are. The same holds for the variable dialogs below.
    if (auto loyals = loyalsContainerView(); loyals && loyals->subviews().empty()) {
        const std::string code = column(param, "term_loyalty_policy");
        if (!code.empty()) {
            if (auto dialog = makeDialog("term_loyalty_policy", code, loyals->bounds())) {
                dialog->setTranslatesAutoresizingMaskIntoConstraints(false);
                loyals->addSubview(dialog);
                // Pinned on all four sides, the dialog passes its own height on to the container
                // and overrides the low-priority zero height.
                ui::LayoutConstraint::activateConstraints({
                    dialog->topAnchor().constraintEqualToAnchor(loyals->topAnchor()),
                    dialog->leadingAnchor().constraintEqualToAnchor(loyals->leadingAnchor()),
                    loyals->trailingAnchor().constraintEqualToAnchor(dialog->trailingAnchor()),
                    loyals->bottomAnchor().constraintEqualToAnchor(dialog->bottomAnchor()),
                });
            }
        }
    }
    if (auto variables = variablesContainerView(); variables && variables->subviews().empty()) {
        std::vector<std::shared_ptr<SignatureTermDialogView>> made;
        for (const char* name : kVariableColumns) {
            const std::string code = column(param, name);
            if (code.empty()) continue;
            auto dialog = makeDialog(name, code, variables->bounds());
            if (!dialog) continue;
            dialog->setContainerViewController(containerViewController());
            made.push_back(dialog);
        }
        // Each dialog hangs under the one before it, and the first hangs from the container's top.
        // If only term_variable1 and term_variable3 have codes, the third stands directly under
        // the first with no gap.
        std::shared_ptr<ui::View> above;
        for (const auto& dialog : made) {
            dialog->setTranslatesAutoresizingMaskIntoConstraints(false);
            variables->addSubview(dialog);
            ui::LayoutConstraint::activateConstraints({
                dialog->leadingAnchor().constraintEqualToAnchor(variables->leadingAnchor()),
                variables->trailingAnchor().constraintEqualToAnchor(dialog->trailingAnchor()),
                above ? dialog->topAnchor().constraintEqualToAnchor(above->bottomAnchor())
                      : dialog->topAnchor().constraintEqualToAnchor(variables->topAnchor()),
            });
            above = dialog;
        }
        // Closes the chain, so that the container's height is the sum of its dialogs. With no
        // dialogs the zero height from the nib stays in force.
        if (above) variables->bottomAnchor().constraintEqualToAnchor(above->bottomAnchor())->setActive(true);
    }
    const auto policy = policyTextView();
    const auto more = readMoreButton();
    const auto accept = acceptTermsAndConditionsLabel();
    // On a phone applySkin drops the caption's constraints in the terms block and gives it no new
    // top, since that depends on whether there is a policy. The top is set here. The one-time
    // phone pass has to come first, because it would also drop ties to the caption or policy made
    // here before it.
    if (column(param, "term_policy").empty()) {
        if (auto height = policyTextViewHeightConstraint()) height->setActive(false);
        consenthelpers::removeView(policy);
        if (phone && accept && more)
            accept->topAnchor().constraintEqualToAnchor(more->bottomAnchor(), 15)->setActive(true);
    } else if (phone && policy && more && accept) {
        const auto text = termsTextView();
        if (text) {
            // On a phone the policy takes the full width of the text, where the nib gave it 0.55
            // of that width at the right.
            ui::LayoutConstraint::activateConstraints({
                policy->leftAnchor().constraintEqualToAnchor(text->leftAnchor()),
                policy->rightAnchor().constraintEqualToAnchor(text->rightAnchor()),
            });
        }
        ui::LayoutConstraint::activateConstraints({
            policy->topAnchor().constraintEqualToAnchor(more->bottomAnchor(), 10),
            accept->topAnchor().constraintEqualToAnchor(policy->bottomAnchor(), 5),
        });
    }
}

// ---- Showing a consent record ----

void SignatureTermsAndLoyalsCollectionViewCell::initializeSignatureCollectionViewCellForCustomerTerm() {
    const auto record = customerTerm();
    // Reaches only dialogs that already exist, so the page must have been built for its term
    // parameter before this runs.
    for (const auto& dialog : dialogs()) dialog->setCustomerTerm(record);
    // Without a record a null value is passed on in place of an answer.
    consentanswers::showAnswer(record ? record->accepted_term() : ns::Value(), termsYesButton(), termsNoButton());
    refreshTermsForSelectedLanguage();
}

void SignatureTermsAndLoyalsCollectionViewCell::initializeSignatureCollectionViewCellForCustomer() {
    CustomerSignatureCollectionViewCell::initializeSignatureCollectionViewCellForCustomer();
    for (const auto& dialog : dialogs()) dialog->setCustomer(customer());
}

// Fills the view and returns the height its text needs at the present width. The caller has to put
// that height into the constraint; nothing is resized here.
double SignatureTermsAndLoyalsCollectionViewCell::fillTextView(const std::shared_ptr<ZOVTextView>& view,
                                                               const std::string& text, bool rightAlign) {
    CustomerTermMethods::createAttributedTextForTextview(view, ns::Value(text), rightAlign);
    // Before the first layout the view has no width, and measuring against 0 would be useless, so
    // 300 is assumed.
    const double width = view->bounds().width() > 0 ? view->bounds().width() : 300;
    // The huge height leaves the measurement practically unbounded, so the text alone decides the
    // result.
    return view->sizeThatFits(ui::Size{width, 1e6}).height;
}

// Loads the term and the policy in the selected language, then sets the heights of the read-more
// button and both texts. The height calculation reads these constants, so it must follow this
// call.
void SignatureTermsAndLoyalsCollectionViewCell::refreshTermsForSelectedLanguage() {
    const auto param = termParam();
    // Kept in a member because the read-more button and the height calculation need it later. When
    // it is null, the texts count as empty and both answers stay on the page.
    m_termModel = Term::termForCode(column(param, "term"), selectedLanguage());
    std::string policyText;
    if (const std::string code = column(param, "term_policy"); !code.empty()) {
        if (auto policy = TermPolicy::getTermPolicyForCode(code, selectedLanguage()))
            policyText = policy->descr().stringValue();
    }
    // Testing for a number first means that a term without this setting keeps both its yes and its
    // no.
    if (termsNoButton() && m_termModel && m_termModel->view_check_button().isNumber() &&
        m_termModel->view_check_button().integerValue() == consentanswers::kSingleCheckBox) {
        consenthelpers::removeView(termsNoTitleLabel());
        consenthelpers::removeView(termsNoButton());
        consenthelpers::removeView(termsNoButtonImageView());
        // With a single box there is no button left for an explicit no. A record still at -1,
        // unanswered, is therefore set to 0, the value a no has.
        if (auto record = customerTerm(); record && record->accepted_term().integerValue() == -1)
            record->setAccepted_term(0);
    }
    const std::string longText = m_termModel ? m_termModel->descr().stringValue() : std::string();
    const std::string shortText = m_termModel ? m_termModel->short_descr().stringValue() : std::string();
    if (auto height = readMoreButtonHeightConstraint()) height->setConstant(longText.empty() ? 0 : kReadMoreHeight);
    // The texts are measured against their views' widths, so pending layout has to be done first
    // or an old width would be used.
    layoutIfNeeded();
    if (auto text = termsTextView()) {
        // Clearing first matters when the new language has no short text: nothing is filled in
        // then, and the old language's text would remain.
        text->setText(std::string());
        const double height = shortText.empty() ? 0 : fillTextView(text, shortText, false);
        if (auto constraint = termsTextViewHeightConstraint()) constraint->setConstant(height);
    }
    if (auto policy = policyTextView()) {
        policy->setText(std::string());
        // An empty text view can still measure one line high, so the height is forced to 0 below
        // when there is no policy text.
        const double height = fillTextView(policy, policyText, !GlobalMethods::isIphoneDevice());
        if (auto constraint = policyTextViewHeightConstraint())
            constraint->setConstant(policyText.empty() ? 0 : height);
    }
}

void SignatureTermsAndLoyalsCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict() {
    CustomerSignatureCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict();
    refreshTermsForSelectedLanguage();
    // Each dialog must get the new language before its refresh, which would otherwise still work
    // with the old one.
    for (const auto& dialog : dialogs()) {
        dialog->setSelectedLanguage(selectedLanguage());
        dialog->refreshSignatureDialogViewForNewLanguageAndTranslationDict();
    }
}

// ---- Answering ----

void SignatureTermsAndLoyalsCollectionViewCell::didTermsYesNoButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    // Handles taps on the page and also answers from the full-text screen. When no answer comes
    // out of the tap, the record stays as it is and nothing is reported.
    const std::optional<std::int64_t> answer = consentanswers::answerForTap(button, termsYesButton(), termsNoButton());
    if (!answer) return;
    if (auto record = customerTerm()) {
        record->setAccepted_term(*answer);
        const ns::Value duration = termParam() ? termParam()->duration() : ns::Value();
        std::optional<ns::Date> expiry;
        // The duration counts days: 30 gives 30 * 86400 = 2592000 seconds from now, which
        // getDateEnd then turns into the final date. A duration below 1 takes the fixed no-expiry
        // date. The expiry is set for a no as well as for a yes.
        if (duration.integerValue() >= 1)
            expiry = NSDateAdditions::getDateEnd(
                ns::Date::now().addingTimeInterval(static_cast<double>(duration.integerValue()) * kSecondsPerDay));
        else
            expiry = GlobalFormatters::dbDateTimeFormatter()->dateFromString(kNoExpiryDate);
        // If the fixed date cannot be parsed, the record keeps the expiry it had.
        if (expiry) record->setExpiredate(*expiry);
    }
    // Must follow the writes above, since the check reads the answer from the record. Without a
    // record it reports the page as not answered.
    checkIfHasAcceptOrDeclineTermsAndLoyals();
}

void SignatureTermsAndLoyalsCollectionViewCell::checkIfHasAcceptOrDeclineTermsAndLoyals() {
    const auto record = customerTerm();
    const auto param = termParam();
    const auto yes = termsYesButton();
    const auto no = termsNoButton();
    const bool yesSelected = yes && yes->isSelected();
    // Both the saved value and a selected button are needed. A single-box term whose record was
    // set to 0 by the refresh therefore does not count as answered while neither button is
    // selected.
    bool answered = record && !record->accepted_term().isNull() && record->accepted_term().integerValue() >= 0 &&
                    (yesSelected || (no && no->isSelected()));
    // Pairs the parameter's column, which says whether a question is asked, with the record's
    // column that holds its answer.
    const std::pair<const char*, const char*> questions[] = {{"term_loyalty_policy", "accepted_loyalty"},
                                                             {"term_variable1", "accepted_variable1"},
                                                             {"term_variable2", "accepted_variable2"},
                                                             {"term_variable3", "accepted_variable3"}};
    for (const auto& [name, answerColumn] : questions) {
        // This also guards the record: answered can only be true here if a record exists, so the
        // access further down never meets a null pointer.
        if (!answered) break;
        if (column(param, name).empty()) continue;
        const ns::Value value = record->valueForKey(answerColumn);
        // A no counts as an answer here, so 0 passes; null and -1 do not. With a loyalty policy
        // set and accepted_loyalty at -1, the page is reported as unanswered even after a yes to
        // the terms.
        if (value.isNull() || value.integerValue() < 0) answered = false;
    }
    // Reported on each check, also when the result is false, with the state of the yes button
    // passed separately.
    if (auto delegate = signatureCollectionCellDelegate())
        delegate->customerSignatureCollectionViewCellDidCheckAllOptions(*this, answered, yesSelected);
}

void SignatureTermsAndLoyalsCollectionViewCell::showAlertLabel(bool show) {
    const auto param = termParam();
    const auto record = customerTerm();
    // Lists the questions that must be answered with yes. For "term,term_variable1" a 0 in
    // accepted_term shows the band of the terms block, while a loyalty policy that was declined
    // raises no alert.
    const auto names = trimmedList(column(param, "accepted_fields_gdpr_step"));
    const bool termsMissing = record && record->accepted_term().integerValue() != 1;
    CustomerSignatureCollectionViewCell::showAlertLabel(show && listed(names, "term") && termsMissing);
    // When hiding, only the base class is called and the dialogs are not touched; their alerts are
    // only switched on here.
    if (!show) return;
    for (const auto& dialog : dialogs()) {
        if (!listed(names, dialog->termVariableColumn())) continue;
        const ns::Value value = record ? record->valueForKey(dialog->customerTermColumnString()) : ns::Value();
        // No record counts as no answer, so a listed dialog then shows its alert.
        if (value.isNull() || value.integerValue() != 1) dialog->showAlertLabel(true);
    }
}

// ---- Dialogs and the term acceptance screen ----

void SignatureTermsAndLoyalsCollectionViewCell::signatureTermDialogViewHasAcceptedDialog(SignatureTermDialogView&,
                                                                                         bool) {
    // The arguments are ignored because the check takes the answers from the record. A dialog must
    // have stored its answer there before it calls this.
    checkIfHasAcceptOrDeclineTermsAndLoyals();
}

void SignatureTermsAndLoyalsCollectionViewCell::signatureTermDialogViewDidReadMoreButtonTappedForModel(
    SignatureTermDialogView& dialog, const std::shared_ptr<NEBOrmModel>& model) {
    // The dialog itself becomes the screen's delegate, so the answer given there goes back to the
    // dialog and not to this cell. No policy text is passed, as that belongs to the main terms.
    openTermSelection(dialog.termVariableColumn(), model,
                      std::static_pointer_cast<SignatureTermDialogView>(dialog.shared_from_this()), std::nullopt);
}

void SignatureTermsAndLoyalsCollectionViewCell::customerTermSelectionVCDidChangeVariableValue(
    CustomerTermSelectionViewController&, std::int64_t value) {
    // An answer of 0 or 1 takes the same path as a tap, so the record, the expiry and the report
    // all follow. Other values change nothing.
    if (value == 0)
        didTermsYesNoButtonTapped(termsNoButton());
    else if (value == 1)
        didTermsYesNoButtonTapped(termsYesButton());
}

void SignatureTermsAndLoyalsCollectionViewCell::didReadMoreButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    if (!button || button != readMoreButton()) return;
    std::optional<ns::AttributedString> policyText;
    if (auto policy = policyTextView()) policyText = policy->customAttributedText();
    // Here the cell is the delegate, so the screen's answer comes back through
    // customerTermSelectionVCDidChangeVariableValue.
    openTermSelection("term", m_termModel,
                      std::static_pointer_cast<CustomerTermSelectionViewControllerDelegate>(termsSelf()), policyText);
}

void SignatureTermsAndLoyalsCollectionViewCell::openTermSelection(
    const std::string& columnName, const std::shared_ptr<NEBOrmModel>& model,
    const std::shared_ptr<CustomerTermSelectionViewControllerDelegate>& delegate,
    std::optional<ns::AttributedString> policyText) {
    // Shared by the terms and the dialogs; the delegate passed in decides who receives the answer.
    // The screen is given its language, record and model before it is presented.
    auto screen = ZOVViewController::newViewController<CustomerTermSelectionViewController>();
    screen->updateLanguage(std::optional<std::string>(selectedLanguage()), false);
    screen->setTermVariableColumn(columnName);
    screen->setCustomerTerm(customerTerm());
    screen->setTermSelectionDelegate(delegate);
    screen->setTermVariableModel(model);
    screen->setTermPolicyAttributedString(std::move(policyText));
    CustomerTermSelectionViewController::presentFromViewController(screen, containerViewController());
}

// ---- Height ----

float SignatureTermsAndLoyalsCollectionViewCell::recalculateCellHeightForContent() {
    // The text's top edge is read from its frame, so layout has to be up to date. As an example on
    // a tablet without policy or dialogs: top 50, fixed 110, text 60 and read-more 35 give 255.
    layoutIfNeeded();
    const auto text = termsTextView();
    double height = (text ? text->frame().minY() : 0) + kFixedHeight;
    if (auto constraint = termsTextViewHeightConstraint()) height += constraint->constant();
    if (m_termModel && !m_termModel->descr().stringValue().empty())
        if (auto constraint = readMoreButtonHeightConstraint()) height += constraint->constant();
    if (policyTextView())
        if (auto constraint = policyTextViewHeightConstraint()) height += constraint->constant();
    if (GlobalMethods::isIphoneDevice())
        if (auto accept = acceptTermsAndConditionsLabel(); accept && !accept->text().empty())
            height += kPhoneCaptionHeight;
    for (const auto& dialog : dialogs()) {
        // The height from the last pass is removed before measuring again. Left active, it would
        // conflict with the new one as soon as the dialog's content changes height.
        if (auto old = dialog->signatureTermDialogViewHeightConstraint()) {
            old->setActive(false);
            if (auto parent = dialog->superview()) parent->removeConstraint(old.get());
        }
        const double dialogHeight = dialog->calculateHeightOfLoyalsContainerView();
        auto fixed = dialog->heightAnchor().constraintEqualToConstant(dialogHeight);
        if (auto parent = dialog->superview()) parent->addConstraint(fixed);
        fixed->setActive(true);
        // Stored so that the next pass can find this constraint and replace it.
        dialog->setSignatureTermDialogViewHeightConstraint(fixed);
        height += dialogHeight;
    }
    return static_cast<float>(height);
}

// ---- Language and skin ----

void SignatureTermsAndLoyalsCollectionViewCell::applyLanguage() {
    // With no language chosen yet, the labels are left as they are and the base class is not
    // called either.
    if (selectedLanguage().empty()) return;
    CustomerSignatureCollectionViewCell::applyLanguage();
    const std::string& language = selectedLanguage();
    if (auto label = termsTitleLabel()) label->applyTranslationKey("labelTermsAndConditions", language);
    if (auto label = termsNoTitleLabel()) label->applyTranslationKey("labelNo", language);
    if (auto label = termsYesTitleLabel()) label->applyTranslationKey("labelYes", language);
    if (auto label = acceptTermsAndConditionsLabel())
        label->applyTranslationKey("labelAcceptTermsAndConditions", language);
    for (const auto& button : {termsNoButton(), termsYesButton()})
        if (button) button->applyTranslationKey("", language);
    if (auto label = termsCenterLabel()) label->applyTranslationKey("", language);
}

// Colours, fonts and text settings are applied on each call. The phone layout at the end rebuilds
// constraints and runs a single time, while a tablet returns before it and keeps the nib's layout.
void SignatureTermsAndLoyalsCollectionViewCell::applySkin() {
    CustomerSignatureCollectionViewCell::applySkin();
    for (const auto& view : {containerView(), loyalsContainerView(), variablesContainerView(), termsContainerView()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, std::string(consenthelpers::kEditBackgroundColor));
    for (const auto& button : {termsYesButton(), termsNoButton()}) {
        if (!button) continue;
        button->applyThemeImageName(std::string(consenthelpers::kSelectedImage), kImageGroupGlobal, std::nullopt,
                                    ui::ControlStateSelected, true, std::string(consenthelpers::kSelectedTint),
                                    consenthelpers::kSelectedTintCategory);
        // The button lies over its box: a themed button's own background would hide the empty box and its border.
        button->applyThemeBackgroundColorName(std::string(consenthelpers::kClearColor));
    }
    for (const auto& box : {termsYesButtonImageView(), termsNoButtonImageView()}) {
        if (!box) continue;
        box->applyThemeBackgroundColorName(std::string(consenthelpers::kBoxColor));
        // A thin border shows the empty box on any background.
        UIViewTheme::applyLayerTheme(box, 10);
        UIViewTheme::applyLayerTheme(box, consenthelpers::kBoxLayerTheme);
    }
    for (const auto& label : {termsYesTitleLabel(), termsNoTitleLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, std::string(consenthelpers::kEditLabelsColor));
    const auto text = termsTextView();
    const auto policy = policyTextView();
    const auto accept = acceptTermsAndConditionsLabel();
    const auto title = termsTitleLabel();
    const auto terms = termsContainerView();
    if (accept) UIViewTheme::applyThemeTextColorName(accept, std::string(consenthelpers::kEditTextColor));
    if (terms) UIViewTheme::applyLayerTheme(terms, kTermsLayerTheme);
    const auto delegate = std::static_pointer_cast<ui::TextViewDelegate>(termsSelf());
    for (const auto& view : {text, policy}) {
        if (!view) continue;
        UIViewTheme::applyThemeFontStyle(view, 2, 3);
        UIViewTheme::applyThemeTextColorName(view, std::string(consenthelpers::kEditTextColor));
        // The text views serve as plain labels: no typing and no scrolling, with their height set
        // by the constraints that the refresh fills in.
        view->setEditable(false);
        view->setDelegate(delegate);
        view->setScrollEnabled(false);
        view->setContentOffset(ui::Point{0, 0});
        // Padding and insets are removed so that the text lines up with the edges of its view and
        // the measured height contains nothing but text.
        view->textContainer().lineFragmentPadding = 0;
        view->setTextContainerInset(ui::EdgeInsets{});
        // The page shows at most three lines of the terms and two of the policy, cut off with an
        // ellipsis; the full term is reached through the read-more button.
        view->textContainer().setMaximumNumberOfLines(view == text ? 3 : 2);
        view->textContainer().setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    }
    // Right-aligned beside the terms on a tablet, under them and left-aligned on a phone.
    if (policy)
        policy->setTextAlignment(GlobalMethods::isIphoneDevice() ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    if (!GlobalMethods::isIphoneDevice()) {
        if (title) {
            UIViewTheme::applyThemeFontStyle(title, 4, 3);
            UIViewTheme::applyThemeTextColorName(title, std::string(consenthelpers::kEditLabelsColor));
            title->setNumberOfLines(2);
        }
        return;
    }
    // A second pass would also drop the caption and policy constraints that were added after the
    // first one.
    if (m_phoneLayoutApplied) return;
    m_phoneLayoutApplied = true;
    // These four place the text to the right of the title, and have to go before it can be put
    // underneath.
    for (const auto& c : {m_textProportionalWidth.lock(), m_textAlignTopToTitle.lock(), m_textLeadingToTitle.lock(),
                          m_titleWidth.lock()})
        if (c) c->setActive(false);
    if (terms) {
        // Collected first and switched off together afterwards, because deactivating a constraint
        // can change the very list that is being walked.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> dropped;
        for (const auto& c : terms->constraints()) {
            const auto first = c->firstItem();
            const auto second = c->secondItem();
            const bool onAccept = accept && (first == accept || second == accept);
            // The policy loses its ties to other views, except a constraint that relates two
            // heights.
            const bool onPolicy = policy && (first == policy || second == policy) &&
                                  !(c->firstAttribute() == ui::LayoutAttribute::Height &&
                                    c->secondAttribute() == ui::LayoutAttribute::Height);
            if (onAccept || onPolicy) dropped.push_back(c);
        }
        ui::LayoutConstraint::deactivateConstraints(dropped);
    }
    if (accept) {
        accept->setTextAlignment(ui::TextAlignment::Left);
        accept->setNumberOfLines(2);
        UIViewTheme::applyThemeFontStyle(accept, 4, 4);
    }
    if (title) {
        title->setTextAlignment(ui::TextAlignment::Left);
        UIViewTheme::applyThemeFontStyle(title, 4, 4);
        UIViewTheme::applyThemeTextColorName(title, std::string(consenthelpers::kTermsSectionHeaderColor));
    }
    // The text starts 14 from the left, and with its centring still active it ends 14 from the
    // right. In a block 320 wide it is 292 wide, and the caption, which stops 20 short of it, is
    // 272. The policy's place and the caption's top are left to the setup for the term parameter.
    if (text && terms && accept && title) {
        std::vector<std::shared_ptr<ui::LayoutConstraint>> added = {
            text->leadingAnchor().constraintEqualToAnchor(terms->leadingAnchor(), 14),
            accept->leftAnchor().constraintEqualToAnchor(text->leftAnchor()),
            text->rightAnchor().constraintEqualToAnchor(accept->rightAnchor(), 20),
            text->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 5),
            title->heightAnchor().constraintEqualToConstant(25),
            terms->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 20),
        };
        // The centre label was tied to the caption's trailing edge and middle, and lost both ties
        // above. It now goes under the caption, and the alert band follows because it hangs from
        // this label.
        if (auto center = termsCenterLabel()) {
            added.push_back(center->topAnchor().constraintEqualToAnchor(accept->bottomAnchor(), 10));
            added.push_back(center->leadingAnchor().constraintEqualToAnchor(text->leadingAnchor()));
        }
        ui::LayoutConstraint::activateConstraints(added);
    }
    // This tie stays active on a phone: together with the leading edge it now determines the
    // text's width, so an offset here would make the margins uneven.
    if (auto c = m_textCenterXAlign.lock()) c->setConstant(0);
}

const ns::Class& SignatureTermsAndLoyalsCollectionViewCell::staticClass() {
    // Built on first use and shared afterwards. The base class's object is fetched on the way, so
    // it exists before this one. The factory creates cells by nib name and so depends on
    // registerNib having run.
    static const ns::Class cls(
        "SignatureTermsAndLoyalsCollectionViewCell", &CustomerSignatureCollectionViewCell::staticClass(),
        [] { return ZOVCollectionViewCell::newFromXibName<SignatureTermsAndLoyalsCollectionViewCell>(kNibName); });
    return cls;
}
const ns::Class& SignatureTermsAndLoyalsCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
// Makes the class object during static initialisation instead of waiting for the first cell.
[[maybe_unused]] const ns::Class& kSignatureTermsAndLoyalsCollectionViewCellRegistered =
    SignatureTermsAndLoyalsCollectionViewCell::staticClass();
}  // namespace
