// CustomerTermSelectionViewController: the term acceptance screen. It shows the full text of one consent text (the
// terms, the loyalty-policy term or a consent variable) with the policy text under it when there is one, and lets
// the customer accept or decline it; a tap writes the answer into the consent record, closes the screen and tells
// the opener. In the consent-history mode it only shows the text, without the answer area.
//
//     auto screen = ZOVViewController::newViewController<CustomerTermSelectionViewController>();
//     screen->updateLanguage(std::optional<std::string>("en"), false);
//     screen->setTermVariableColumn("term");
//     screen->setCustomerTerm(consent);
//     screen->setTermVariableModel(term);
//     screen->setTermSelectionDelegate(page);
//     CustomerTermSelectionViewController::presentFromViewController(screen, consentScreen);
//
// Column names: "term", "term_loyalty_policy", or one containing "term_variable"; the answer column is
// accepted_term, accepted_loyalty, or the name with "term_" replaced by "accepted_". Answers: -1 unanswered,
// 0 declined, 1 accepted. The screen writes no expiry date (the terms page does when it hears the answer).
//
// Ownership: the screen holds its column name and the policy text; the text record, consent record, delegate and
// the nib's views weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "consent/CustomerTermMethods.h"
#include "ns/AttributedString.h"
#include "ui/TextView.h"

class CustomerTerm;
class CustomerTermSelectionViewController;
class NEBOrmModel;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTextView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// What the screen tells its opener, once the answer is written and the close requested.
class CustomerTermSelectionViewControllerDelegate {
public:
    virtual ~CustomerTermSelectionViewControllerDelegate() = default;
    virtual void customerTermSelectionVCDidChangeVariableValue(CustomerTermSelectionViewController& screen,
                                                               std::int64_t value) {
        (void)screen;
        (void)value;
    }
};

class CustomerTermSelectionViewController : public ZOVViewController,
                                            public ui::TextViewDelegate,
                                            public CustomerTermHyperLinkTarget {
public:
    static constexpr const char* kNibName = "CustomerTermSelectionViewController";
    static std::string xibName() { return kNibName; }
    static void registerNib();
    // The answer area's height on a phone: one for a caption of up to kShortCaptionLength UTF-16 units, one above.
    static constexpr double kShortCaptionAreaHeight = 110;
    static constexpr double kLongCaptionAreaHeight = 135;
    static constexpr std::size_t kShortCaptionLength = 40;
    // The insets of the centred presentation on a tablet.
    static constexpr double kTabletInset = 40;

    // Presents the screen as its openers do: from the bottom of the modal container on a phone, centred with
    // 40-point insets on a tablet.
    static void presentFromViewController(const std::shared_ptr<CustomerTermSelectionViewController>& screen,
                                          const std::shared_ptr<ui::ViewController>& from);

    // ---- Set by the opener ----
    const std::string& termVariableColumn() const { return m_termVariableColumn; }
    void setTermVariableColumn(std::string column) { m_termVariableColumn = std::move(column); }
    std::shared_ptr<NEBOrmModel> termVariableModel() const { return m_termVariableModel.lock(); }
    void setTermVariableModel(const std::shared_ptr<NEBOrmModel>& model) { m_termVariableModel = model; }
    std::shared_ptr<CustomerTerm> customerTerm() const { return m_customerTerm.lock(); }
    void setCustomerTerm(const std::shared_ptr<CustomerTerm>& customerTerm) { m_customerTerm = customerTerm; }
    const std::optional<ns::AttributedString>& termPolicyAttributedString() const { return m_policyText; }
    void setTermPolicyAttributedString(std::optional<ns::AttributedString> text) { m_policyText = std::move(text); }
    std::shared_ptr<CustomerTermSelectionViewControllerDelegate> termSelectionDelegate() const {
        return m_delegate.lock();
    }
    void setTermSelectionDelegate(const std::shared_ptr<CustomerTermSelectionViewControllerDelegate>& delegate) {
        m_delegate = delegate;
    }
    bool loadForConsentHistory() const { return m_loadForConsentHistory; }
    void setLoadForConsentHistory(bool history) { m_loadForConsentHistory = history; }

    std::string customerTermColumnString() const;

    // ---- Operations ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateViewValuesForTermVariable();
    void updateButtonValuesForCustomerTerm();
    void didTermNoYesButtonTapped(const std::shared_ptr<ZOVButton>& button);
    void didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) override;
    void didhyperlinkTappedForURL(const std::string& url);
    // A link of the policy text: opened through didhyperlinkTappedForURL; the text view itself never follows it.
    bool textViewShouldInteractWithURL(ui::TextView& textView, const std::string& url, ns::Range range) override;
    void applyLanguage() override;
    void applySkin() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVTextView> termTextView() const { return m_termTextView.lock(); }
    std::shared_ptr<ZOVTextView> policyTextView() const { return m_policyTextView.lock(); }
    std::shared_ptr<ZOVView> termSelectionContainerView() const { return m_termSelectionContainerView.lock(); }
    std::shared_ptr<ZOVLabel> termDescrTitleLabel() const { return m_termDescrTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> termYesTitleLabel() const { return m_termYesTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> termNoTitleLabel() const { return m_termNoTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> termYesImageView() const { return m_termYesImageView.lock(); }
    std::shared_ptr<ZOVImageView> termNoImageView() const { return m_termNoImageView.lock(); }
    std::shared_ptr<ZOVButton> termYesButton() const { return m_termYesButton.lock(); }
    std::shared_ptr<ZOVButton> termNoButton() const { return m_termNoButton.lock(); }
    std::shared_ptr<ZOVImageView> bottomShadowImageView() const { return m_bottomShadowImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> termSelectionContainerHeightConstraint() const {
        return m_termSelectionContainerHeightConstraint.lock();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTermSelectionViewControllerNib;
    std::shared_ptr<CustomerTermSelectionViewController> screenSelf();

    std::string m_termVariableColumn;
    std::weak_ptr<NEBOrmModel> m_termVariableModel;
    std::weak_ptr<CustomerTerm> m_customerTerm;
    std::optional<ns::AttributedString> m_policyText;
    std::weak_ptr<CustomerTermSelectionViewControllerDelegate> m_delegate;
    bool m_loadForConsentHistory{false};

    std::weak_ptr<ZOVTextView> m_termTextView;
    std::weak_ptr<ZOVTextView> m_policyTextView;
    std::weak_ptr<ZOVView> m_termSelectionContainerView;
    std::weak_ptr<ZOVLabel> m_termDescrTitleLabel;
    std::weak_ptr<ZOVLabel> m_termYesTitleLabel;
    std::weak_ptr<ZOVLabel> m_termNoTitleLabel;
    std::weak_ptr<ZOVImageView> m_termYesImageView;
    std::weak_ptr<ZOVImageView> m_termNoImageView;
    std::weak_ptr<ZOVButton> m_termYesButton;
    std::weak_ptr<ZOVButton> m_termNoButton;
    std::weak_ptr<ZOVImageView> m_bottomShadowImageView;
    std::weak_ptr<ui::LayoutConstraint> m_termTextViewTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_termTextViewLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_centerLabelLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_centerLabelBottomConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_termSelectionContainerHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_termTextViewBottomToSelectionContainerViewConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_policyTextViewBottomToSelectionContrainerViewConstraint;
};
