// SignaturePaintViewCollectionViewCell: the consent screen's signature page. The customer signs on the drawing view
// (tablet) or, on a phone, on the full-screen capture screen opened by a tap on the signature image; the drawing is
// stored as a JPEG in the signature record (the drawing view's size, scale 1, quality 0.0) with curdate now, and the
// consent record's accepted_sign becomes 1. Where the term parameter allows it (req_handmode), the hand-mode button
// records a signature on paper instead (accepted_sign 2). A stored signature (its image, or a note that it is kept
// on the server only) and an online signature (3) are shown read-only.
//
// Above the signature the page shows up to two summary texts of the term parameter in the selected language, with
// the customer's data filled in: "<column>name</column>" becomes the customer's display value of that column
// (masked where the club's field scenario hides it for the customer's store) and the "<title>...</title>" after it
// shows only when the value is not empty; in a text without column marks, "<module>name</module>" followed by a
// title mark makes the title a link that opens the customer's consultation ("consultation") or personal
// recommendations ("pr").
//
// Every change of the signature is reported to the consent screen (page delegate): both flags YES after a stroke and
// after a hand-mode change; after the phone's capture, answered YES and continue only when something was drawn.
//
// The consent screen sets "customerSignature" and "customerSelectedCategoriesAndPrDictionary" by key.
//
// Ownership: the signature record and the dictionary are the consent screen's (the record is held weakly; the
// dictionary is a value); the capture screen is made once and kept; views as the page base. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "consent/CustomerSignatureCollectionViewCell.h"
#include "consent/CustomerTermMethods.h"
#include "consent/SignatureViewViewController.h"
#include "ns/Value.h"
#include "ui/SignatureView.h"

class CustomerSignature;
class ZOVTextView;
namespace ui {
class LayoutConstraint;
}

class SignaturePaintViewCollectionViewCell : public CustomerSignatureCollectionViewCell,
                                             public ui::SignatureViewDelegate,
                                             public SignatureViewViewControllerDelegate {
public:
    static constexpr const char* kClassName = "SignaturePaintViewCollectionViewCell";
    static constexpr const char* kCustomerSignatureKey = "customerSignature";
    static constexpr const char* kSelectionsKey = "customerSelectedCategoriesAndPrDictionary";
    static constexpr const char* kConsultationModule = "consultation";
    static constexpr const char* kRecommendationsModule = "pr";
    // The drawing view's height on a phone (where it only sizes the image that shows the phone's capture).
    static constexpr double kPhoneSignatureViewHeight = 175;
    static constexpr double kTabletSignatureViewHeight = 260;
    // Space around the signature area that the page's height counts.
    static constexpr double kSignatureAreaMargin = 30;
    // accepted_sign values.
    static constexpr std::int64_t kNotSigned = -1;
    static constexpr std::int64_t kSignedByDrawing = 1;
    static constexpr std::int64_t kSignedOnPaper = 2;
    static constexpr std::int64_t kSignedOnline = 3;

    std::shared_ptr<CustomerSignature> customerSignature() const { return m_customerSignature.lock(); }
    // Keeps the record; a record other than the current one shows its signature state.
    void setCustomerSignature(const std::shared_ptr<CustomerSignature>& signature);
    const ns::Value& customerSelectedCategoriesAndPrDictionary() const { return m_selections; }
    void setCustomerSelectedCategoriesAndPrDictionary(const ns::Value& selections) { m_selections = selections; }
    const std::string& termSummaryInfoDescr() const { return m_termSummaryInfoDescr; }
    const std::string& termSummaryInfo2Descr() const { return m_termSummaryInfo2Descr; }
    // The phone's capture screen, made on first use with this page as its delegate and the page's record.
    std::shared_ptr<SignatureViewViewController> signatureViewVC();

    // ---- Page hooks ----
    // Without hand mode in the term parameter (req_handmode 0) the hand-mode button and its title go.
    void initializeSignatureCollectionViewCellForTermParam() override;
    // Builds the summary texts with the customer's values.
    void initializeSignatureCollectionViewCellForCustomer() override;
    void refreshSignatureCellForNewLanguageAndTranslationDict() override;
    // The signature area, a margin of 30, the first summary's height, on a phone the top title, and the second
    // summary's height when the term parameter has one.
    float recalculateCellHeightForContent() override;
    // Only "consultation" and "pr" do anything.
    void didhyperlinkTappedForURL(const std::string& url) override;

    // Shows the state of accepted_sign: -1 not signed, 1 drawn (read-only unless drawn in this visit), 2 on paper,
    // 3 online (read-only).
    void initializeSignatureCollectionViewCellForCustomerSignature();
    // Reads the two summary texts of the term parameter in the selected language ("" when not configured).
    void refreshTermsForSelectedLanguage();
    // Gives the text view the summary with its marks worked out (see the top of this file).
    void prepareStringForCustomerAndSummaryForTextView(const std::shared_ptr<ZOVTextView>& textView,
                                                       const std::string& info);
    // Opens the customer's consultation or recommendations screen; without anything to show, the alert
    // "messageNoDataForModule".
    void openWebViewControllerForURLString(const std::string& module);

    // ---- Actions ----
    void didClearSignatureButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Toggles hand mode: on sets accepted_sign 2, off -1, each reported once (nothing when the value is already so).
    void didHandModeButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Phone: opens the capture screen in the selected language, from the bottom of the consent screen.
    void didSignatureImageViewTapped(const std::shared_ptr<ns::Object>& sender);
    void signatureViewViewControllerDidDoneButtonTapped(SignatureViewViewController& controller) override;

    // ---- Drawing view ----
    void signatureViewDidChangeSigned(ui::SignatureView& view, bool isSigned) override;
    void signatureViewDidEndStroke(ui::SignatureView& view) override;

    // ---- Keys ----
    ns::Value valueForKey(std::string_view key) const override;
    void setValueForKey(const ns::Value& value, std::string_view key) override;
    bool respondsToKey(std::string_view key) const override;

    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ui::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ui::View> closedCellView() const { return m_closedCellView.lock(); }
    std::shared_ptr<ui::View> signatureContainerView() const { return m_signatureContainerView.lock(); }
    std::shared_ptr<ui::SignatureView> signatureView() const { return m_signatureView.lock(); }
    std::shared_ptr<ZOVImageView> signatureImageView() const { return m_signatureImageView.lock(); }
    std::shared_ptr<ZOVButton> clearSignatureButton() const { return m_clearSignatureButton.lock(); }
    std::shared_ptr<ZOVButton> handModeButton() const { return m_handModeButton.lock(); }
    std::shared_ptr<ZOVLabel> handModeTitleLabel() const { return m_handModeTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> signatureTitleLabel() const { return m_signatureTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> topSignatureTitleLabel() const { return m_topSignatureTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> signatureMessageLabel() const { return m_signatureMessageLabel.lock(); }
    std::shared_ptr<ZOVLabel> signatureExistsOnServerLabel() const { return m_signatureExistsOnServerLabel.lock(); }
    std::shared_ptr<ZOVTextView> signatureSummaryInfoTextView() const { return m_signatureSummaryInfoTextView.lock(); }
    std::shared_ptr<ZOVTextView> signatureSummaryInfo2TextView() const {
        return m_signatureSummaryInfo2TextView.lock();
    }
    std::shared_ptr<ZOVButton> cameraButton() const { return m_cameraButton.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SignaturePaintViewCollectionViewCellNib;

    std::shared_ptr<SignaturePaintViewCollectionViewCell> self();
    void setAcceptedSign(std::int64_t value);
    std::optional<std::int64_t> acceptedSign() const;
    void reportChange(bool allAnswered, bool shouldContinue);
    // The drawing went signed / empty.
    void applySigned();
    void applyEmpty();
    void showSignatureImage(const ns::Value& data);
    void removeHandModeControls();
    void sizeSummary(const std::shared_ptr<ZOVTextView>& textView, const std::shared_ptr<ui::LayoutConstraint>& height);

    std::weak_ptr<CustomerSignature> m_customerSignature;
    ns::Value m_selections;
    std::string m_termSummaryInfoDescr;
    std::string m_termSummaryInfo2Descr;
    std::shared_ptr<SignatureViewViewController> m_signatureViewVC;
    std::shared_ptr<ui::TapGestureRecognizer> m_imageTapRecognizer;
    bool m_phoneLayoutApplied{false};

    std::weak_ptr<ui::View> m_containerView;
    std::weak_ptr<ui::View> m_closedCellView;
    std::weak_ptr<ui::View> m_signatureContainerView;
    std::weak_ptr<ui::SignatureView> m_signatureView;
    std::weak_ptr<ZOVImageView> m_signatureImageView;
    std::weak_ptr<ZOVButton> m_clearSignatureButton;
    std::weak_ptr<ZOVButton> m_handModeButton;
    std::weak_ptr<ZOVLabel> m_handModeTitleLabel;
    std::weak_ptr<ZOVLabel> m_signatureTitleLabel;
    std::weak_ptr<ZOVLabel> m_topSignatureTitleLabel;
    std::weak_ptr<ZOVLabel> m_signatureMessageLabel;
    std::weak_ptr<ZOVLabel> m_signatureExistsOnServerLabel;
    std::weak_ptr<ZOVTextView> m_signatureSummaryInfoTextView;
    std::weak_ptr<ZOVTextView> m_signatureSummaryInfo2TextView;
    std::weak_ptr<ZOVButton> m_cameraButton;
    std::weak_ptr<ZOVImageView> m_cameraImageView;
    std::weak_ptr<ZOVLabel> m_photoTitleLabel;
    std::weak_ptr<ui::LayoutConstraint> m_signatureProportionalWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_signatureCenterConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_signatureViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_signatureSummaryInfoHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_signatureSummaryInfo2HeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_topSignatureLabelTopConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_cameraImageViewHeightConstraint;
};
