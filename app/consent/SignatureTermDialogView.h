// SignatureTermDialogView: the small yes/no block that the terms and loyalty page embeds for the loyalty-policy term
// and for each consent variable of the parameterisation. It shows the title and short text of one consent text,
// a check-box caption, a yes and a no button, a read-more button and a required-answer alert; writes the answer
// into its column of the consent record and tells the page. Declining a variable that governs the consultation or
// the personal-recommendation module of a customer who already has data there warns with an alert; the answer is
// written all the same.
//
//     auto dialog = SignatureTermDialogView::newFromXib<SignatureTermDialogView>();   // by xibName()
//     dialog->setTermVariableColumn("term_variable2");
//     dialog->setTermVariableValue("V2");
//     dialog->setSelectedLanguage("en");
//     dialog->setTermDialogDelegate(page);
//     dialog->setCustomerTerm(consent);     // loads the texts and the buttons
//     double height = dialog->calculateHeightOfLoyalsContainerView();
//
// Answer column: the column name with "term_" replaced by "accepted_" ("term_variable2" -> accepted_variable2),
// except "term_loyalty_policy" -> accepted_loyalty. Answers: -1 unanswered, 0 declined, 1 accepted. A text whose
// view_check_button is 2 shows a single check box (no "no" button); an unanswered question then counts as declined.
//
// Ownership: the dialog holds its column, code, text record and module; the consent record, customer, container,
// delegate, alert timer and the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVView.h"
#include "consent/CustomerTermMethods.h"
#include "consent/CustomerTermSelectionViewController.h"
#include "ui/TextView.h"

class Customer;
class CustomerTerm;
class NEBOrmModel;
class SignatureTermDialogView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTextView;
class ZOVViewController;
namespace ns {
class Timer;
}
namespace ui {
class LayoutConstraint;
class ViewController;
}

// What a dialog tells its page; both optional.
class SignatureTermDialogViewDelegate {
public:
    virtual ~SignatureTermDialogViewDelegate() = default;
    // After every answer; `accepted` is the answer read as a flag.
    virtual void signatureTermDialogViewHasAcceptedDialog(SignatureTermDialogView& dialog, bool accepted) {
        (void)dialog;
        (void)accepted;
    }
    // The read-more button: the page opens the term acceptance screen for the record.
    virtual void signatureTermDialogViewDidReadMoreButtonTappedForModel(SignatureTermDialogView& dialog,
                                                                        const std::shared_ptr<NEBOrmModel>& model) {
        (void)dialog;
        (void)model;
    }
};

class SignatureTermDialogView : public ZOVView,
                                public CustomerTermSelectionViewControllerDelegate,
                                public CustomerTermHyperLinkTarget {
public:
    static constexpr const char* kPhoneNibName = "SignatureTermDialogMBView";
    static constexpr const char* kTabletNibName = "SignatureTermDialogView";
    static constexpr double kAlertAutoHideDelay = 3.0;
    static constexpr double kAlertFadeDuration = 0.3;
    // The nib of the device: the phone's or the tablet's.
    static std::string xibName();
    static void registerNibs();

    // ---- The question ----
    const std::string& termVariableColumn() const { return m_termVariableColumn; }
    void setTermVariableColumn(std::string column) { m_termVariableColumn = std::move(column); }
    const std::string& termVariableValue() const { return m_termVariableValue; }
    void setTermVariableValue(std::string code) { m_termVariableValue = std::move(code); }
    const std::shared_ptr<NEBOrmModel>& termVariableModel() const { return m_termVariableModel; }
    const std::optional<std::int64_t>& module() const { return m_module; }
    // The answer column of the consent record for the question's column.
    std::string customerTermColumnString() const;
    static std::string answerColumnForColumn(const std::string& column);

    // ---- What the page hands the dialog ----
    std::shared_ptr<CustomerTerm> customerTerm() const { return m_customerTerm.lock(); }
    // Stores the record, then loads the texts and sets the buttons from it.
    void setCustomerTerm(const std::shared_ptr<CustomerTerm>& customerTerm);
    std::shared_ptr<Customer> customer() const { return m_customer.lock(); }
    void setCustomer(const std::shared_ptr<Customer>& customer) { m_customer = customer; }
    const std::string& selectedLanguage() const { return m_selectedLanguage; }
    // Applies the captions only when the dialog had no language yet.
    void setSelectedLanguage(const std::string& language);
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& controller) {
        m_containerViewController = controller;
    }
    std::shared_ptr<SignatureTermDialogViewDelegate> termDialogDelegate() const { return m_delegate.lock(); }
    void setTermDialogDelegate(const std::shared_ptr<SignatureTermDialogViewDelegate>& delegate) {
        m_delegate = delegate;
    }

    // ---- Operations ----
    void refreshSignatureDialogViewForNewLanguageAndTranslationDict() { updateViewValuesForTermVariable(); }
    // Loads the text record in the selected language and fills the views.
    void updateViewValuesForTermVariable();
    // Below 0 neither button selected; otherwise yes for a true answer, no for a false one.
    void updateButtonValuesForCustomerTerm();
    void didTermVariableYesNoButtonTapped(const std::shared_ptr<ZOVButton>& button);
    // The alert of a decline that affects data the customer already has (consultation, personal recommendations).
    void checkModulesForSelection();
    void didReadMoreButtonTapped(const std::shared_ptr<ZOVButton>& button);
    // The dialog's height, also made the constant of its height constraint.
    double calculateHeightOfLoyalsContainerView();
    void showAlertLabel(bool show);
    void autoHideAlertLabel() { showAlertLabel(false); }

    // The term acceptance screen wrote the answer: buttons from the record, the module warning for 0, the page told.
    void customerTermSelectionVCDidChangeVariableValue(CustomerTermSelectionViewController& screen,
                                                       std::int64_t value) override;
    void didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) override;
    void didhyperlinkTappedForURL(const std::string& url);

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> termTitleLabel() const { return m_termTitleLabel.lock(); }
    std::shared_ptr<ZOVTextView> termTextView() const { return m_termTextView.lock(); }
    std::shared_ptr<ZOVButton> readMoreButton() const { return m_readMoreButton.lock(); }
    std::shared_ptr<ZOVLabel> centerLabel() const { return m_centerLabel.lock(); }
    std::shared_ptr<ZOVLabel> termNoLabel() const { return m_termNoLabel.lock(); }
    std::shared_ptr<ZOVLabel> termYesLabel() const { return m_termYesLabel.lock(); }
    std::shared_ptr<ZOVButton> termNoButton() const { return m_termNoButton.lock(); }
    std::shared_ptr<ZOVButton> termYesButton() const { return m_termYesButton.lock(); }
    std::shared_ptr<ZOVLabel> termButtonsLabel() const { return m_termButtonsLabel.lock(); }
    std::shared_ptr<ZOVImageView> noButtonImageView() const { return m_noButtonImageView.lock(); }
    std::shared_ptr<ZOVImageView> yesButtonImageView() const { return m_yesButtonImageView.lock(); }
    std::shared_ptr<ZOVView> alertView() const { return m_alertView.lock(); }
    std::shared_ptr<ZOVImageView> alertImageView() const { return m_alertImageView.lock(); }
    std::shared_ptr<ZOVLabel> alertTitleLabel() const { return m_alertTitleLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> signatureTermDialogViewHeightConstraint() const {
        return m_heightConstraint.lock();
    }
    void setSignatureTermDialogViewHeightConstraint(const std::shared_ptr<ui::LayoutConstraint>& constraint) {
        m_heightConstraint = constraint;
    }
    std::shared_ptr<ui::LayoutConstraint> termTextViewHeightConstraint() const {
        return m_termTextViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> readMoreButtonHeightConstraint() const {
        return m_readMoreButtonHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> termTitleLabelHeightConstraint() const {
        return m_termTitleLabelHeightConstraint.lock();
    }

    void awakeFromNib() override;
    // Measures the short text again when its width has changed since it was measured.
    void layoutSubviews() override;
    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SignatureTermDialogViewNib;
    std::shared_ptr<SignatureTermDialogView> dialogSelf();
    void writeAnswer(std::int64_t answer);
    // Sizes the short text for the width and makes its height the text view's height constraint.
    void measureTermText(double width);
    // Shows the warning over the top screen once the closing container (if any) has gone; looks again a few times.
    static void showWhenSettled(const std::string& title, const std::string& message,
                                const std::weak_ptr<ui::ViewController>& closing, int attempts);

    std::string m_termVariableColumn;
    std::string m_termVariableValue;
    std::shared_ptr<NEBOrmModel> m_termVariableModel;
    std::optional<std::int64_t> m_module;
    std::weak_ptr<CustomerTerm> m_customerTerm;
    std::weak_ptr<Customer> m_customer;
    std::string m_selectedLanguage;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    std::weak_ptr<SignatureTermDialogViewDelegate> m_delegate;
    std::weak_ptr<ns::Timer> m_alertTimer;
    // While the term acceptance screen's answer is handled: the modal container that is closing with that screen.
    std::weak_ptr<ui::ViewController> m_closingContainer;
    // Whether there is a short text to measure, and the width it was last measured at (0: not yet at a real width).
    bool m_hasTermText{false};
    double m_measuredTextWidth{0};

    std::weak_ptr<ZOVLabel> m_termTitleLabel;
    std::weak_ptr<ZOVTextView> m_termTextView;
    std::weak_ptr<ZOVButton> m_readMoreButton;
    std::weak_ptr<ZOVLabel> m_centerLabel;
    std::weak_ptr<ZOVLabel> m_termNoLabel;
    std::weak_ptr<ZOVLabel> m_termYesLabel;
    std::weak_ptr<ZOVButton> m_termNoButton;
    std::weak_ptr<ZOVButton> m_termYesButton;
    std::weak_ptr<ZOVLabel> m_termButtonsLabel;
    std::weak_ptr<ZOVImageView> m_noButtonImageView;
    std::weak_ptr<ZOVImageView> m_yesButtonImageView;
    std::weak_ptr<ZOVView> m_alertView;
    std::weak_ptr<ZOVImageView> m_alertImageView;
    std::weak_ptr<ZOVLabel> m_alertTitleLabel;
    std::weak_ptr<ui::LayoutConstraint> m_heightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_termTextViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_readMoreButtonHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_termTitleLabelHeightConstraint;
};
