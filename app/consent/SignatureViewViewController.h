// SignatureViewViewController: the phone's full-screen signature capture. The customer signs on the drawing view;
// at the end of every stroke the whole drawing is stored in the signature record as a JPEG (the drawing view's
// size, scale 1, quality 0.0: the smallest file) with `curdate` set to now. Clear empties the drawing and the
// record's image; Done tells the delegate and closes the modal container. There is no cancel: closing keeps what
// the last stroke stored. The screen writes nothing to the database.
//
//     auto capture = ZOVViewController::newFromXib<SignatureViewViewController>();
//     capture->setSignatureViewDelegate(page);
//     capture->setCustomerSignature(signature);
//     capture->updateLanguage(language);
//     TopContainerViewController::presentFromBottomVC(capture, consentScreen);
//
// The screen is made once and presented again on each tap; the drawing stays between presentations while the
// record keeps its image, and is cleared on the next appearance once the record has none.
//
// Ownership: the signature record and the delegate are held weakly (the consent screen owns the record); the
// outlets weakly (the view tree owns them). Main thread only; image making and encoding run on it.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVViewController.h"
#include "ui/SignatureView.h"

class CustomerSignature;
class SignatureViewViewController;
class ZOVButton;
class ZOVLabel;

class SignatureViewViewControllerDelegate {
public:
    virtual ~SignatureViewViewControllerDelegate() = default;
    // Done was tapped; the record holds the last stroke's image, or none when the drawing is empty.
    virtual void signatureViewViewControllerDidDoneButtonTapped(SignatureViewViewController& controller) {
        (void)controller;
    }
};

class SignatureViewViewController : public ZOVViewController, public ui::SignatureViewDelegate {
public:
    static constexpr const char* kClassName = "SignatureViewViewController";
    // The stored image's JPEG quality: the smallest file.
    static constexpr double kSignatureJpegQuality = 0.0;

    static std::string xibName() { return kClassName; }

    // The drawing view's current drawing at its bounds size and scale 1, encoded as JPEG of `quality`; empty data
    // when nothing is drawn or the view has no size. The signature page makes its image the same way.
    static ns::Data signatureJpegData(const ui::SignatureView& view, double quality = kSignatureJpegQuality);

    std::shared_ptr<CustomerSignature> customerSignature() const { return m_customerSignature.lock(); }
    void setCustomerSignature(const std::shared_ptr<CustomerSignature>& signature) { m_customerSignature = signature; }
    std::shared_ptr<SignatureViewViewControllerDelegate> signatureViewDelegate() const { return m_delegate.lock(); }
    void setSignatureViewDelegate(const std::shared_ptr<SignatureViewViewControllerDelegate>& delegate) {
        m_delegate = delegate;
    }

    // ---- Drawing view delegate ----
    // To signed: the clear button enabled and the prompt hidden (nothing when already so). To empty: the record's
    // image removed, the clear button disabled, the prompt shown.
    void signatureViewDidChangeSigned(ui::SignatureView& view, bool isSigned) override;
    // The whole drawing stored in the record with curdate now.
    void signatureViewDidEndStroke(ui::SignatureView& view) override;

    // ---- Actions ----
    void didClearSignatureButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The base's Done, the delegate, then the close button's action (the modal container is dismissed).
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Outlets ----
    std::shared_ptr<ui::SignatureView> signatureView() const { return m_signatureView.lock(); }
    std::shared_ptr<ZOVLabel> signatureLabel() const { return m_signatureLabel.lock(); }
    std::shared_ptr<ZOVButton> clearSignatureButton() const { return m_clearSignatureButton.lock(); }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    friend struct SignatureViewViewControllerNib;

    std::weak_ptr<CustomerSignature> m_customerSignature;
    std::weak_ptr<SignatureViewViewControllerDelegate> m_delegate;
    std::weak_ptr<ui::SignatureView> m_signatureView;
    std::weak_ptr<ZOVLabel> m_signatureLabel;
    std::weak_ptr<ZOVButton> m_clearSignatureButton;
};
