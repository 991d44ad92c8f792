/*
 * Shows one consent term with its title, short text, read-more button and yes/no answer, and
 * writes the answer into the customer's term record. The term column, its value and the language
 * have to be in place before the record is set, because setting it loads the term's model, fills
 * the views and then ticks the answer. A tap goes through the shared answer helpers into the
 * record and from there to the delegate, while an answer given on the separate selection screen
 * comes back through a callback that only refreshes and reports. The text's height depends on the
 * laid-out width, so layout passes measure it again and feed the dialog's total height.
 */
#include "consent/SignatureTermDialogView.h"

#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/ConsentAnswerButtons.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerSignatureCollectionViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Timer.h"
#include "orm/NEBOrmModel.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermVariable.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
// The one column whose answer column does not follow the "term_" to "accepted_" pattern; it also
// selects the loyalty policy as the model.
constexpr const char* kLoyaltyColumn = "term_loyalty_policy";
constexpr std::int64_t kDialogLayerTheme = 11;
constexpr double kDialogTitleHeight = 25;
constexpr double kDialogReadMoreHeight = 35;
// Stands for the parts below the text that calculateHeightOfLoyalsContainerView does not add one
// by one. A change to the gaps or to the answer row in the nib has to be matched here.
constexpr double kDialogFixedHeight = 115;
// Phone only, where the caption has a line of its own above the answer row: 50 is added when it
// has text, 20 when it is empty.
constexpr double kDialogPhoneCaptionHeight = 50;
constexpr double kDialogPhoneNoCaptionHeight = 20;
constexpr double kDialogMargin = 15;
// Widths closer than this are the same width (frames are fractional).
constexpr double kWidthTolerance = 0.5;
// Passed to sizeThatFits as "no limit" in that direction.
constexpr double kUnboundedSize = 1e6;
// How often and how far apart the module warning looks again for a screen that stays.
constexpr int kAlertSettleAttempts = 10;
// In seconds: ten attempts at 0.1 make the warning wait about one second at most.
constexpr double kAlertSettleDelay = 0.1;

std::string translated(const std::string& key, const std::string& language) {
    return NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, language);
}
}  // namespace

// The dialog's nibs. Both: the title, the short text, the read-more button, then the answer row (yes and no boxes,
// each covered by its button) and the alert band along the bottom edge. The phone's has the caption over the row
// and a fixed title height; the tablet's has the caption at the row's left and a title of up to two lines.
struct SignatureTermDialogViewNib {
    // Builds the whole view tree in code and hands the dialog back as the nib's only top-level
    // object. The two layouts share everything except the title's height and the place of the
    // caption and the answer row.
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        auto dialog = ui::View::create<SignatureTermDialogView>(ui::Rect(0, 0, 400, 300));
        auto title = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        auto more = ui::View::create<ZOVButton>();
        auto caption = ui::View::create<ZOVLabel>();
        auto center = ui::View::create<ZOVLabel>();
        auto yesBox = ui::View::create<ZOVImageView>();
        auto noBox = ui::View::create<ZOVImageView>();
        auto yesLabel = ui::View::create<ZOVLabel>();
        auto noLabel = ui::View::create<ZOVLabel>();
        auto yes = ui::View::create<ZOVButton>();
        auto no = ui::View::create<ZOVButton>();
        // The order of the list is the stacking order: the yes and no buttons come last, so they
        // lie over their boxes and labels and receive the taps.
        for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
                 title, text, more, caption, center, yesBox, noBox, yesLabel, noLabel, yes, no}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            dialog->addSubview(view);
        }
        // Starts at 0 and is kept in an outlet, because the real height is known only once the
        // term's text has been measured at a width.
        auto textHeight = text->heightAnchor().constraintEqualToConstant(0);
        // Kept in an outlet as well: the height goes to 0 when the term has no long text, which
        // folds the button away.
        auto moreHeight = more->heightAnchor().constraintEqualToConstant(kDialogReadMoreHeight);
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(dialog->topAnchor(), 10),
            title->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor(), kDialogMargin),
            dialog->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kDialogMargin),
            text->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 5),
            text->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor(), kDialogMargin),
            dialog->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), kDialogMargin),
            textHeight,
            more->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), 5),
            more->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor(), kDialogMargin),
            moreHeight,
        });
        // The shared helper ties the parts of the answer row to each other; where the row sits in
        // the dialog is decided by the pins on center in the branches below.
        ui::LayoutConstraint::activateConstraints(
            consentanswers::answerRowConstraints(center, yesBox, yesLabel, noBox, noLabel, yes, no));
        // Stays null on the tablet, where the title takes the height of its one or two lines. Code
        // that uses the outlet has to check for that.
        std::shared_ptr<ui::LayoutConstraint> titleHeight;
        if (phone) {
            titleHeight = title->heightAnchor().constraintEqualToConstant(kDialogTitleHeight);
            ui::LayoutConstraint::activateConstraints({
                titleHeight,
                caption->topAnchor().constraintEqualToAnchor(more->bottomAnchor(), 10),
                caption->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor(), kDialogMargin),
                dialog->trailingAnchor().constraintEqualToAnchor(caption->trailingAnchor(), kDialogMargin),
                center->topAnchor().constraintEqualToAnchor(caption->bottomAnchor(), 10),
                center->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor(), kDialogMargin),
            });
        } else {
            // The row is held from the right edge through the no label, and the caption takes the
            // space left of center on the same middle line, so no extra height is needed for it.
            ui::LayoutConstraint::activateConstraints({
                center->topAnchor().constraintEqualToAnchor(more->bottomAnchor(), 10),
                dialog->trailingAnchor().constraintEqualToAnchor(noLabel->trailingAnchor(), kDialogMargin),
                caption->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor(), kDialogMargin),
                center->leadingAnchor().constraintEqualToAnchor(caption->trailingAnchor(), 10),
                caption->centerYAnchor().constraintEqualToAnchor(center->centerYAnchor()),
            });
        }
        // The buttons lie over their boxes: see-through, so that the empty box shows.
        yes->setBackgroundColor(ui::Color::clearColor());
        no->setBackgroundColor(ui::Color::clearColor());
        yes->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        no->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Center);
        auto band = ui::View::create<ZOVView>();
        auto icon = ui::View::create<ZOVImageView>();
        auto alert = ui::View::create<ZOVLabel>();
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{band, icon, alert})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Added after the answer row, so the band is drawn over whatever it overlaps at the bottom
        // edge.
        dialog->addSubview(band);
        band->addSubview(icon);
        band->addSubview(alert);
        ui::LayoutConstraint::activateConstraints({
            band->leadingAnchor().constraintEqualToAnchor(dialog->leadingAnchor()),
            dialog->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor()),
            dialog->bottomAnchor().constraintEqualToAnchor(band->bottomAnchor(), 5),
            band->heightAnchor().constraintEqualToConstant(consentanswers::kBoxSide),
            icon->leadingAnchor().constraintEqualToAnchor(band->leadingAnchor(), kDialogMargin),
            icon->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            icon->widthAnchor().constraintEqualToConstant(20),
            icon->heightAnchor().constraintEqualToConstant(20),
            alert->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), 8),
            band->trailingAnchor().constraintEqualToAnchor(alert->trailingAnchor(), kDialogMargin),
            alert->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
        });
        // Both hidden and transparent at the start, so that showAlertLabel can fade it in from
        // nothing.
        band->setHidden(true);
        band->setAlpha(0);

        dialog->m_termTitleLabel = title;
        dialog->m_termTextView = text;
        dialog->m_readMoreButton = more;
        dialog->m_centerLabel = center;
        dialog->m_termNoLabel = noLabel;
        dialog->m_termYesLabel = yesLabel;
        dialog->m_termNoButton = no;
        dialog->m_termYesButton = yes;
        dialog->m_termButtonsLabel = caption;
        dialog->m_noButtonImageView = noBox;
        dialog->m_yesButtonImageView = yesBox;
        dialog->m_alertView = band;
        dialog->m_alertImageView = icon;
        dialog->m_alertTitleLabel = alert;
        dialog->m_termTextViewHeightConstraint = textHeight;
        dialog->m_readMoreButtonHeightConstraint = moreHeight;
        dialog->m_termTitleLabelHeightConstraint = titleHeight;
        return {dialog};
    }
};

// The phone and tablet layouts are separate nibs, and the device decides which one newFromXib
// loads.
std::string SignatureTermDialogView::xibName() {
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kTabletNibName;
}

// The work sits in the initializer of a function-local static, so it runs once however often this
// is called.
void SignatureTermDialogView::registerNibs() {
    static const bool registered = [] {
        ui::Nib::registerNib(kPhoneNibName, [](const auto&) { return SignatureTermDialogViewNib::build(true); });
        ui::Nib::registerNib(kTabletNibName, [](const auto&) { return SignatureTermDialogViewNib::build(false); });
        return true;
    }();
    (void)registered;
}

namespace {
// The comma expression runs the registration during static initialization, so both nibs are known
// before a dialog is made from them.
[[maybe_unused]] const bool kSignatureTermDialogViewNibsRegistered = (SignatureTermDialogView::registerNibs(), true);
}  // namespace

// Works only while a shared_ptr owns the dialog, so it must not be called from a constructor.
std::shared_ptr<SignatureTermDialogView> SignatureTermDialogView::dialogSelf() {
    return std::static_pointer_cast<SignatureTermDialogView>(shared_from_this());
}

// Swaps the first "term_" (five characters) for "accepted_", so "term_variable_3" gives
// "accepted_variable_3". A name without "term_" comes back unchanged. The loyalty column is
// handled first, since the swap would turn it into "accepted_loyalty_policy" instead of
// "accepted_loyalty".
std::string SignatureTermDialogView::answerColumnForColumn(const std::string& column) {
    if (column == kLoyaltyColumn) return "accepted_loyalty";
    std::string answer = column;
    if (const auto at = answer.find("term_"); at != std::string::npos) answer.replace(at, 5, "accepted_");
    return answer;
}

// The column that the dialog reads and writes in the customer's record; it follows
// m_termVariableColumn, so that has to be set before any answer is shown or stored.
std::string SignatureTermDialogView::customerTermColumnString() const {
    return answerColumnForColumn(m_termVariableColumn);
}

// ---- Loading ----

void SignatureTermDialogView::awakeFromNib() {
    ZOVView::awakeFromNib();
    // The buttons belong to the dialog and keep their actions; a strong pointer in an action would
    // form a cycle and the dialog would never be freed.
    std::weak_ptr<SignatureTermDialogView> weak = dialogSelf();
    for (const auto& button : {termYesButton(), termNoButton()}) {
        if (!button) continue;
        // Both buttons share one handler, which tells yes from no by the sender passed on here.
        button->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->didTermVariableYesNoButtonTapped(
                        std::dynamic_pointer_cast<ZOVButton>(sender.shared_from_this()));
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto button = readMoreButton()) {
        button->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->didReadMoreButtonTapped(std::dynamic_pointer_cast<ZOVButton>(sender.shared_from_this()));
            },
            ui::ControlEventTouchUpInside);
    }
}

// Only the step from no language to a first one translates the labels here. A later change is just
// stored and reaches the labels with the next applyLanguage. The model lookup reads the language
// too, so it has to be set before setCustomerTerm.
void SignatureTermDialogView::setSelectedLanguage(const std::string& language) {
    const bool hadNone = m_selectedLanguage.empty();
    m_selectedLanguage = language;
    if (hadNone) applyLanguage();
}

// The order matters: filling the views may remove the no button and turn an open answer of -1 into
// 0, and the buttons must then show that final value.
void SignatureTermDialogView::setCustomerTerm(const std::shared_ptr<CustomerTerm>& customerTerm) {
    m_customerTerm = customerTerm;
    updateViewValuesForTermVariable();
    updateButtonValuesForCustomerTerm();
}

// Loads the model for the column and value, fills title, caption and short text, and sets the
// heights that depend on them. A column of neither kind leaves the current model in place; without
// a model the text is empty and the read-more button folds away.
void SignatureTermDialogView::updateViewValuesForTermVariable() {
    const auto title = termTitleLabel();
    const auto caption = termButtonsLabel();
    // For the loyalty policy the title and caption come from the translations; a term variable
    // brings both in its own record (see below).
    if (m_termVariableColumn == kLoyaltyColumn) {
        m_termVariableModel = TermLoyaltyPolicy::getTermLoyaltyPolicyForCode(m_termVariableValue, m_selectedLanguage);
        if (title) title->setText(translated("labelLoyaltyTerms", m_selectedLanguage));
        if (caption) caption->setText(translated("labelParticipateLoyal", m_selectedLanguage));
    } else if (m_termVariableColumn.find("term_variable") != std::string::npos) {
        m_termVariableModel = TermVariable::getTermVariableForCode(m_termVariableValue, m_selectedLanguage);
    }
    ns::Value shortText;
    ns::Value longText;
    ns::Value checkButton;
    if (const auto& model = m_termVariableModel) {
        if (std::dynamic_pointer_cast<TermVariable>(model)) {
            if (title) title->setText(model->valueForKey("label").stringValue());
            if (caption) caption->setText(model->valueForKey("text_checkbox").stringValue());
            const ns::Value module = model->valueForKey("module");
            // A null module stays "no module" rather than a number, so checkModulesForSelection
            // can leave at once.
            m_module = module.isNull() ? std::nullopt : std::optional<std::int64_t>(module.integerValue());
        }
        shortText = model->valueForKey("short_descr");
        longText = model->valueForKey("descr");
        checkButton = model->valueForKey("view_check_button");
    }
    const auto text = termTextView();
    if (text) {
        // The text view's delegate is the dialog's own delegate, provided it also implements
        // TextViewDelegate; otherwise the cast yields null.
        text->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(termDialogDelegate()));
        // A null short text is passed as an empty string, so that text left from an earlier term
        // is replaced.
        CustomerTermMethods::createAttributedTextForTextview(
            text, shortText.isNull() ? ns::Value(std::string()) : shortText, false);
    }
    // Phone only, as the tablet has no such constraint. An empty title gives up its 25 points and
    // the text moves up.
    if (auto height = termTitleLabelHeightConstraint())
        height->setConstant(title && !title->text().empty() ? kDialogTitleHeight : 0);
    // The 0 also tells calculateHeightOfLoyalsContainerView to leave the button out.
    if (auto height = readMoreButtonHeightConstraint())
        height->setConstant(longText.stringValue().empty() ? 0 : kDialogReadMoreHeight);
    // Forgets the previous text's measurement. Without this, a new text shown at the old width
    // would count as already measured; the cleared flag keeps layoutSubviews from giving an empty
    // text a height.
    m_measuredTextWidth = 0;
    m_hasTermText = false;
    if (auto height = termTextViewHeightConstraint()) {
        if (shortText.stringValue().empty() || !text) {
            height->setConstant(0);
        } else {
            // Set before the layout call, since that call may run layoutSubviews, which skips
            // texts without this flag.
            m_hasTermText = true;
            layoutIfNeeded();
            // While the text view has no width yet, the dialog's width less both margins is used:
            // 400 gives 370. A dialog of width 0 gives -30, which measureTermText treats as not
            // laid out.
            measureTermText(text->bounds().width() > 0 ? text->bounds().width() : bounds().width() - 2 * kDialogMargin);
        }
    }
    // A term with a single check box has no "no" side: its label, button and box are removed and
    // only the yes box is left to tick.
    if (checkButton.isNumber() && termNoButton() && checkButton.integerValue() == consentanswers::kSingleCheckBox) {
        consenthelpers::removeView(termNoLabel());
        consenthelpers::removeView(termNoButton());
        consenthelpers::removeView(noButtonImageView());
        const auto record = customerTerm();
        const std::string column = customerTermColumnString();
        // An unticked single box already means no, so the unanswered -1 is stored as 0. This goes
        // straight into the record, without telling the delegate.
        if (record && record->valueForKey(column).integerValue() == -1) record->setValueForKey(ns::Value(0), column);
    }
}

// Sets the text's height constraint to fit the given width and remembers that width, so that
// layoutSubviews can tell when the measurement is out of date.
void SignatureTermDialogView::measureTermText(double width) {
    const auto text = termTextView();
    const auto height = termTextViewHeightConstraint();
    if (!text || !height) return;
    if (width <= 0) {
        // Not laid out yet: one line for now; the first layout at a real width measures it (layoutSubviews).
        height->setConstant(text->sizeThatFits(ui::Size{kUnboundedSize, kUnboundedSize}).height);
        // 0 marks the height as provisional: a real width then differs by more than the tolerance
        // and triggers a proper measurement.
        m_measuredTextWidth = 0;
        return;
    }
    height->setConstant(text->sizeThatFits(ui::Size{width, kUnboundedSize}).height);
    m_measuredTextWidth = width;
}

void SignatureTermDialogView::layoutSubviews() {
    ZOVView::layoutSubviews();
    // The page builds the dialog before its own width is known: a text measured at another width would be cut at
    // the edge (or leave a gap), so it is measured again at the width it is shown at, and the height follows.
    const auto text = termTextView();
    if (!text || !m_hasTermText) return;
    const double width = text->bounds().width();
    // Measured at 370 and shown at 370.3, the text keeps its height; shown at 345 it is measured
    // again. This check also ends the recursion: the new height causes another layout pass, which
    // finds the width already recorded and returns here.
    if (width <= 0 || std::abs(width - m_measuredTextWidth) < kWidthTolerance) return;
    measureTermText(width);
    // The total height is updated only when the page has given the dialog a height constraint;
    // otherwise there is nothing to adjust.
    if (signatureTermDialogViewHeightConstraint()) calculateHeightOfLoyalsContainerView();
}

// Draws the buttons from the record and never from the tap, so they show what is stored. Without a
// record the answer is null.
void SignatureTermDialogView::updateButtonValuesForCustomerTerm() {
    const auto record = customerTerm();
    const ns::Value answer = record ? record->valueForKey(customerTermColumnString()) : ns::Value();
    consentanswers::showAnswer(answer, termYesButton(), termNoButton());
}

// ---- Answering ----

void SignatureTermDialogView::didTermVariableYesNoButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    // An empty result means that the tap changes no answer, so nothing is written or reported.
    const std::optional<std::int64_t> answer = consentanswers::answerForTap(button, termYesButton(), termNoButton());
    if (!answer) return;
    // The module warning only informs: the no is written whether or not an alert appears.
    if (*answer == 0) checkModulesForSelection();
    writeAnswer(*answer);
}

// The record is written before the delegate is told, so the delegate can already read the new
// answer from it. The delegate is told even when there is no record.
void SignatureTermDialogView::writeAnswer(std::int64_t answer) {
    if (auto record = customerTerm()) record->setValueForKey(ns::Value(answer), customerTermColumnString());
    if (auto delegate = termDialogDelegate()) delegate->signatureTermDialogViewHasAcceptedDialog(*this, answer != 0);
}

// Warns when the customer says no to a module that already holds data for them. With the
// consultation module and a category count of 2 the consultation title is chosen; with a count of
// 0, or another module, no title is set and no alert appears.
void SignatureTermDialogView::checkModulesForSelection() {
    const auto person = customer();
    if (!m_module || !person) return;
    std::string titleKey;
    if (*m_module == CustomerTerm::kModuleConsultation && person->customerCategoriesCount().integerValue() > 0)
        titleKey = "menuLabelCustomerConsultation";
    else if (*m_module == CustomerTerm::kModulePersonalRecommendation && person->customerPrCount().integerValue() > 0)
        titleKey = "menuLabelCustomerPR";
    if (titleKey.empty()) return;
    // After an answer on the term acceptance screen that screen is still closing: the warning waits until the
    // screen on top is one that stays, or it would leave with the closing one (or not be shown at all).
    const std::string title = translated(titleKey, m_selectedLanguage);
    const std::string message = translated("alertMessageModuleHasValues", m_selectedLanguage);
    // After a direct tap on the dialog no closing screen is remembered, so the alert appears at
    // once.
    showWhenSettled(title, message, m_closingContainer, kAlertSettleAttempts);
}

// Looks again every 0.1 seconds while the closing screen is still presented, counting attempts
// down from 10; at 0 the alert is shown anyway. It uses nothing of the dialog and captures the
// texts by value, so a pending warning still appears when the dialog is gone.
void SignatureTermDialogView::showWhenSettled(const std::string& title, const std::string& message,
                                              const std::weak_ptr<ui::ViewController>& closing, int attempts) {
    const auto container = closing.lock();
    // A container that has already been freed locks to null and counts as closed.
    if (container && container->presentingViewController() && attempts > 0) {
        GlobalMethods::performBlock(
            [title, message, closing, attempts] { showWhenSettled(title, message, closing, attempts - 1); },
            kAlertSettleDelay);
        return;
    }
    AlertControllerMethods::showAlertWithTitle(title, message, GlobalMethods::getTopViewController());
}

// The answer was given on the selection screen. This does not write the record but reads it back
// for the buttons, so the screen must have stored the value before calling.
void SignatureTermDialogView::customerTermSelectionVCDidChangeVariableValue(CustomerTermSelectionViewController& screen,
                                                                            std::int64_t value) {
    updateButtonValuesForCustomerTerm();
    // Remembered only for the check below, which passes its own copy on to the waiting alert. It
    // is cleared right after, so that a later tap on the dialog does not wait for a screen from an
    // earlier visit.
    m_closingContainer = screen.topContainerViewController();
    if (value == 0) checkModulesForSelection();
    m_closingContainer.reset();
    if (auto delegate = termDialogDelegate()) delegate->signatureTermDialogViewHasAcceptedDialog(*this, value != 0);
}

void SignatureTermDialogView::didReadMoreButtonTapped(const std::shared_ptr<ZOVButton>&) {
    // The dialog does not open the long text itself; it passes on the model, which is null when no
    // term was found.
    if (auto delegate = termDialogDelegate())
        delegate->signatureTermDialogViewDidReadMoreButtonTappedForModel(*this, m_termVariableModel);
}

// ---- Height and alert ----

double SignatureTermDialogView::calculateHeightOfLoyalsContainerView() {
    // The layout has to be current, because the text's top edge is read from its frame and moves
    // with the title's height.
    layoutIfNeeded();
    const auto text = termTextView();
    // On a phone with title, read-more button and caption the text starts at 10 + 25 + 5 = 40;
    // with a text height of 60 the sum is 40 + 115 + 35 + 60 + 50 = 300. With all of these empty
    // it is 15 + 115 + 20 = 150.
    double height = (text ? text->frame().minY() : 0) + kDialogFixedHeight;
    if (auto more = readMoreButtonHeightConstraint(); more && more->constant() > 0) height += more->constant();
    if (auto textHeight = termTextViewHeightConstraint()) height += textHeight->constant();
    if (GlobalMethods::isIphoneDevice()) {
        const auto caption = termButtonsLabel();
        height += caption && !caption->text().empty() ? kDialogPhoneCaptionHeight : kDialogPhoneNoCaptionHeight;
    }
    // Without a constraint the height is only returned, so a caller can use it for its own layout.
    if (auto constraint = signatureTermDialogViewHeightConstraint()) constraint->setConstant(height);
    return height;
}

void SignatureTermDialogView::showAlertLabel(bool show) {
    // The earlier timer is stopped in either case: a second show starts the full delay again, and
    // after a hide no late timer fires.
    if (auto timer = m_alertTimer.lock()) timer->invalidate();
    m_alertTimer.reset();
    if (show) {
        // The pending timer must not keep the dialog alive; if the dialog is gone when it fires,
        // nothing happens.
        std::weak_ptr<SignatureTermDialogView> weak = dialogSelf();
        m_alertTimer = ns::Timer::scheduledTimer(kAlertAutoHideDelay, false, [weak](ns::Timer&) {
            if (auto self = weak.lock()) self->autoHideAlertLabel();
        });
    }
    CustomerSignatureCollectionViewCell::fadeAlertBand(alertView(), show, kAlertFadeDuration);
}

// ---- Links ----

void SignatureTermDialogView::didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) {
    // The link may be delivered after the dialog has been released, so the callback checks that it
    // still exists.
    std::weak_ptr<SignatureTermDialogView> weak = dialogSelf();
    CustomerTermMethods::openHyperLinkTappedInTextView(recognizer, [weak](const std::string& url) {
        if (auto self = weak.lock()) self->didhyperlinkTappedForURL(url);
    });
}

void SignatureTermDialogView::didhyperlinkTappedForURL(const std::string& url) {
    if (url.empty()) return;
    // The web screen is opened from the view controller that contains the dialog, as a view cannot
    // present one itself.
    CustomerTermMethods::openWebViewControllerForURLString(url, containerViewController());
}

// ---- Language and skin ----

void SignatureTermDialogView::applyLanguage() {
    // Before a language is set there is nothing to translate to; setSelectedLanguage calls this
    // again when the first one arrives.
    if (m_selectedLanguage.empty()) return;
    ZOVView::applyLanguage();
    const std::string& language = m_selectedLanguage;
    if (auto label = termNoLabel()) label->applyTranslationKey("labelNo", language);
    if (auto label = termYesLabel()) label->applyTranslationKey("labelYes", language);
    for (const auto& button : {termNoButton(), termYesButton()})
        if (button) button->applyTranslationKey("", language);
    if (auto button = readMoreButton()) button->applyTranslationKey("labelReadMore", language);
    if (auto label = alertTitleLabel()) label->applyTranslationKey("messageEditRequiredField", language);
}

void SignatureTermDialogView::applySkin() {
    ZOVView::applySkin();
    const auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    // Cuts off content that reaches past the dialog's bounds, for instance while its height has
    // not yet caught up with the text.
    setClipsToBounds(true);
    UIViewTheme::applyThemeBackgroundColorName(self, std::string(consenthelpers::kEditBackgroundColor));
    for (const auto& button : {termYesButton(), termNoButton()}) {
        if (!button) continue;
        button->applyThemeImageName(std::string(consenthelpers::kSelectedImage), kImageGroupGlobal, std::nullopt,
                                    ui::ControlStateSelected, true, std::string(consenthelpers::kSelectedTint),
                                    consenthelpers::kSelectedTintCategory);
        // The button lies over its box: a themed button's own background would hide the empty box and its border.
        button->applyThemeBackgroundColorName(std::string(consenthelpers::kClearColor));
    }
    for (const auto& box : {noButtonImageView(), yesButtonImageView()}) {
        if (!box) continue;
        box->applyThemeBackgroundColorName(std::string(consenthelpers::kBoxColor));
        // A thin border shows the empty box on any background.
        UIViewTheme::applyLayerTheme(box, 10);
        UIViewTheme::applyLayerTheme(box, consenthelpers::kBoxLayerTheme);
    }
    if (auto text = termTextView()) {
        text->setEditable(false);
        text->setContentOffset(ui::Point{0, 0});
        // Without insets the text begins at the top of the view, level with its frame, and no
        // padding adds to the measured height.
        text->setTextContainerInset(ui::EdgeInsets{});
        // The view's height follows its text, so there is nothing to scroll.
        text->setScrollEnabled(false);
        UIViewTheme::applyThemeFontStyle(text, 2, 3);
        // The dialog shows three lines at most, with an ellipsis where the text is cut.
        text->textContainer().setMaximumNumberOfLines(3);
        text->textContainer().setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
        UIViewTheme::applyThemeTextColorName(text, std::string(consenthelpers::kEditTextColor));
    }
    for (const auto& label : {termNoLabel(), termYesLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, std::string(consenthelpers::kEditLabelsColor));
    if (auto caption = termButtonsLabel())
        UIViewTheme::applyThemeTextColorName(caption, std::string(consenthelpers::kEditTextColor));
    if (auto button = readMoreButton()) {
        UIViewTheme::applyLayerTheme(button, 10);
        UIViewTheme::applyLayerTheme(button, 34);
        button->applyThemeTextColor(4);
        button->titleLabel()->setAdjustsFontSizeToFitWidth(false);
        button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
        button->setContentEdgeInsets(ui::EdgeInsets{0, 10, 0, 10});
        button->applyThemeFontStyle(2, 3);
        button->applyThemeBackgroundColor(13, ui::ControlStateHighlighted);
        // Its title takes the inverted text colour: the button is filled with a colour of its own.
        button->applyThemeBackgroundColorName(std::string("consentReadMoreBackgroundColor"));
    }
    if (auto band = alertView()) {
        // Applying the skin puts the band back into its hidden state, so a warning on screen at
        // that moment disappears without a fade.
        band->setHidden(true);
        band->setAlpha(0);
        UIViewTheme::applyThemeBackgroundColorName(band, std::string(consenthelpers::kEditBackgroundColor));
    }
    if (auto label = alertTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(label, std::string(consenthelpers::kErrorColor));
        label->setAdjustsFontSizeToFitWidth(true);
    }
    if (auto icon = alertImageView()) {
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            std::string(consenthelpers::kErrorImage), kImageGroupGlobal, 0, std::string(consenthelpers::kErrorColor),
            kColorCategoryFont);
    }
    const auto title = termTitleLabel();
    const auto caption = termButtonsLabel();
    // On the phone the title and caption have lines of their own and are aligned left. On the
    // tablet only the title is styled here, and its two lines fit because no height constraint
    // holds it.
    if (GlobalMethods::isIphoneDevice()) {
        if (caption) {
            caption->setTextAlignment(ui::TextAlignment::Left);
            caption->setNumberOfLines(2);
            UIViewTheme::applyThemeFontStyle(caption, 4, 4);
        }
        if (title) {
            title->setTextAlignment(ui::TextAlignment::Left);
            UIViewTheme::applyThemeFontStyle(title, 4, 4);
            UIViewTheme::applyThemeTextColorName(title, std::string(consenthelpers::kTermsSectionHeaderColor));
        }
    } else if (title) {
        title->setNumberOfLines(2);
        UIViewTheme::applyThemeFontStyle(title, 4, 3);
        UIViewTheme::applyThemeTextColorName(title, std::string(consenthelpers::kEditLabelsColor));
    }
    UIViewTheme::applyLayerTheme(self, kDialogLayerTheme);
}

const ns::Class& SignatureTermDialogView::staticClass() {
    // Created on first use and then shared. The factory loads the nib for the device, so a dialog
    // made through the class object comes with its outlets connected.
    static const ns::Class cls("SignatureTermDialogView", &ZOVView::staticClass(),
                               [] { return ZOVView::newFromXib<SignatureTermDialogView>(); });
    return cls;
}
const ns::Class& SignatureTermDialogView::objectClass() const { return staticClass(); }

namespace {
// Makes the class object exist from start-up instead of from the first call to staticClass.
[[maybe_unused]] const ns::Class& kSignatureTermDialogViewRegistered = SignatureTermDialogView::staticClass();
}  // namespace
