// SignatureTermsAndLoyalsCollectionViewCell: the terms and loyalty page of the consent screen. The customer accepts
// or declines the terms and conditions here with a yes and a no button; the loyalty-policy term and each consent
// variable of the parameterisation get a SignatureTermDialogView of their own, built once per page. Every answer
// goes into the customer's consent record, and after every answer the page tells the consent screen whether every
// question is answered and whether the terms are accepted. The page saves nothing.
//
//     page->setTermParam(param);           // builds the dialogs and the policy area (once)
//     page->setCustomerTerm(consent);      // shows the answers and the texts in the selected language
//     float height = page->recalculateCellHeightForContent();
//
// Answering the terms writes accepted_term and a new expiredate: 23:59:59 of the day `duration` days from now, or
// "2100-12-31 23:59:59" when the parameterisation has no duration of at least one day (for a decline too).
// A Term whose view_check_button is 2 shows a single check box: the unanswered terms then count as declined (0).
//
// Ownership: the page holds its Term (termModel); the nib's views and constraints weakly. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "consent/CustomerSignatureCollectionViewCell.h"
#include "consent/CustomerTermSelectionViewController.h"
#include "consent/SignatureTermDialogView.h"

class Term;
class ZOVTextView;
namespace ui {
class LayoutConstraint;
}

class SignatureTermsAndLoyalsCollectionViewCell : public CustomerSignatureCollectionViewCell,
                                                  public SignatureTermDialogViewDelegate,
                                                  public CustomerTermSelectionViewControllerDelegate {
public:
    static constexpr const char* kNibName = "SignatureTermsAndLoyalsCollectionViewCell";
    static std::string xibName() { return kNibName; }
    static void registerNib();
    // The expiry of an answer when the parameterisation gives no duration.
    static constexpr const char* kNoExpiryDate = "2100-12-31 23:59:59";

    const std::shared_ptr<Term>& termModel() const { return m_termModel; }

    // ---- Page hooks ----
    void initializeSignatureCollectionViewCellForTermParam() override;
    void initializeSignatureCollectionViewCellForCustomerTerm() override;
    void initializeSignatureCollectionViewCellForCustomer() override;
    void refreshSignatureCellForNewLanguageAndTranslationDict() override;
    float recalculateCellHeightForContent() override;
    // Shows the page's alert when the terms must be accepted and are not, and that of every dialog whose question
    // is listed in accepted_fields_gdpr_step and not accepted; hiding hides the page's alert only.
    void showAlertLabel(bool show) override;

    // ---- Own operations ----
    void refreshTermsForSelectedLanguage();
    void didTermsYesNoButtonTapped(const std::shared_ptr<ZOVButton>& button);
    void checkIfHasAcceptOrDeclineTermsAndLoyals();
    void didReadMoreButtonTapped(const std::shared_ptr<ZOVButton>& button) override;
    // The dialogs: the loyalty-policy dialog first, then the variable dialogs from top to bottom.
    std::vector<std::shared_ptr<SignatureTermDialogView>> dialogs() const;

    // ---- Delegate of the dialogs and of the term acceptance screen ----
    void signatureTermDialogViewHasAcceptedDialog(SignatureTermDialogView& dialog, bool accepted) override;
    void signatureTermDialogViewDidReadMoreButtonTappedForModel(SignatureTermDialogView& dialog,
                                                                const std::shared_ptr<NEBOrmModel>& model) override;
    void customerTermSelectionVCDidChangeVariableValue(CustomerTermSelectionViewController& screen,
                                                       std::int64_t value) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVView> loyalsContainerView() const { return m_loyalsContainerView.lock(); }
    std::shared_ptr<ZOVView> termsContainerView() const { return m_termsContainerView.lock(); }
    std::shared_ptr<ZOVView> variablesContainerView() const { return m_variablesContainerView.lock(); }
    std::shared_ptr<ZOVLabel> termsTitleLabel() const { return m_termsTitleLabel.lock(); }
    std::shared_ptr<ZOVTextView> termsTextView() const { return m_termsTextView.lock(); }
    std::shared_ptr<ZOVLabel> termsYesTitleLabel() const { return m_termsYesTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> termsNoTitleLabel() const { return m_termsNoTitleLabel.lock(); }
    std::shared_ptr<ZOVButton> termsYesButton() const { return m_termsYesButton.lock(); }
    std::shared_ptr<ZOVButton> termsNoButton() const { return m_termsNoButton.lock(); }
    std::shared_ptr<ZOVImageView> termsYesButtonImageView() const { return m_termsYesButtonImageView.lock(); }
    std::shared_ptr<ZOVImageView> termsNoButtonImageView() const { return m_termsNoButtonImageView.lock(); }
    std::shared_ptr<ZOVLabel> acceptTermsAndConditionsLabel() const { return m_acceptLabel.lock(); }
    std::shared_ptr<ZOVTextView> policyTextView() const { return m_policyTextView.lock(); }
    std::shared_ptr<ZOVLabel> termsCenterLabel() const { return m_termsCenterLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> readMoreButtonHeightConstraint() const { return m_readMoreHeight.lock(); }
    std::shared_ptr<ui::LayoutConstraint> termsTextViewHeightConstraint() const { return m_termsTextHeight.lock(); }
    std::shared_ptr<ui::LayoutConstraint> policyTextViewHeightConstraint() const { return m_policyHeight.lock(); }

    void awakeFromNib() override;
    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SignatureTermsAndLoyalsCollectionViewCellNib;
    std::shared_ptr<SignatureTermsAndLoyalsCollectionViewCell> termsSelf();
    std::shared_ptr<SignatureTermDialogView> makeDialog(const std::string& column, const std::string& code,
                                                        const ui::Rect& frame);
    void openTermSelection(const std::string& column, const std::shared_ptr<NEBOrmModel>& model,
                           const std::shared_ptr<CustomerTermSelectionViewControllerDelegate>& delegate,
                           std::optional<ns::AttributedString> policyText);
    // Fills a text view from a consent text and answers the height its text takes.
    static double fillTextView(const std::shared_ptr<ZOVTextView>& view, const std::string& text, bool rightAlign);

    std::shared_ptr<Term> m_termModel;
    bool m_phoneLayoutApplied{false};

    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_loyalsContainerView;
    std::weak_ptr<ZOVView> m_termsContainerView;
    std::weak_ptr<ZOVView> m_variablesContainerView;
    std::weak_ptr<ZOVLabel> m_termsTitleLabel;
    std::weak_ptr<ZOVTextView> m_termsTextView;
    std::weak_ptr<ZOVLabel> m_termsYesTitleLabel;
    std::weak_ptr<ZOVLabel> m_termsNoTitleLabel;
    std::weak_ptr<ZOVButton> m_termsYesButton;
    std::weak_ptr<ZOVButton> m_termsNoButton;
    std::weak_ptr<ZOVImageView> m_termsYesButtonImageView;
    std::weak_ptr<ZOVImageView> m_termsNoButtonImageView;
    std::weak_ptr<ZOVLabel> m_acceptLabel;
    std::weak_ptr<ZOVTextView> m_policyTextView;
    std::weak_ptr<ZOVLabel> m_termsCenterLabel;
    std::weak_ptr<ui::LayoutConstraint> m_readMoreHeight;
    std::weak_ptr<ui::LayoutConstraint> m_termsTextHeight;
    std::weak_ptr<ui::LayoutConstraint> m_policyHeight;
    std::weak_ptr<ui::LayoutConstraint> m_textAlignTopToTitle;
    std::weak_ptr<ui::LayoutConstraint> m_textProportionalWidth;
    std::weak_ptr<ui::LayoutConstraint> m_textLeadingToTitle;
    std::weak_ptr<ui::LayoutConstraint> m_textCenterXAlign;
    std::weak_ptr<ui::LayoutConstraint> m_titleWidth;
};
