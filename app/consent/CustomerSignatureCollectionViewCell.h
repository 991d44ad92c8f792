// CustomerSignatureCollectionViewCell: the base of the pages of the consent screen (terms and loyalty, signature,
// communication channels). It fixes what the consent screen (the host) hands a page and in which order, the hooks a
// page overrides and the calls a page makes back to the host, and the parts every page shares: the page status with
// its open state, the open arrow and the phone's blur, the read-more button, the alert band that hides itself
// after a few seconds and the handling of taps on links in a page's text views.
//
//     class ChannelsPage : public CustomerSignatureCollectionViewCell {
//         void initializeSignatureCollectionViewCellForCustomerTerm() override { ... show the answers ... }
//         void initializeSignatureCollectionViewCellForCustomer() override { ... }
//         float recalculateCellHeightForContent() override { ... }
//     };
//
// The host, when it dequeues a page: setSignatureCollectionCellDelegate, setSelectedLanguage,
// setContainerViewController, (setStatus(nullopt) and setCustomerTerm(nullptr) to clear a page that went back),
// setStatus, and above status 0 setTermParam. When the page is about to be shown (status above 0):
// setCustomerTerm, setCustomer, reloadSignatureCellForCustomerValues, and recalculateCellHeightForContent when it
// has no stored height for the page. While shown: setIsOpened(true) on a drag, the open arrow's alpha,
// showAlertLabel(true), setSelectedLanguage + recalculateCellHeightForContent on a language change.
//
// Statuses: -1 or 0 not reachable (blurred on a phone), 1 reachable, 2 opened. The open arrow exists on tablets
// only (a phone removes it from the view at the first skin).
//
// Two notifications reach every page: "termNewLanguageNotification" (object: a language code; an absent or empty
// code changes nothing) and "customerUpdatesNotification" (the page reloads its customer values the next time the
// host asks).
//
// Ownership: the page holds its blur overlay; the term parameter, consent record, customer, language owner,
// container, delegate, alert timer and the nib's views are held weakly (the language code itself is copied).
// Main thread only; the alert timer and the animations run on the main run loop (the foundation clock).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "consent/CustomerTermMethods.h"
#include "ui/TextView.h"

class Customer;
class CustomerSignatureCollectionViewCell;
class CustomerTerm;
class TermParam;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;
namespace ns {
class Timer;
}
namespace ui {
class GestureRecognizer;
}

// What a page tells the consent screen. Both operations are optional (empty here).
class CustomerSignatureCollectionViewCellDelegate {
public:
    virtual ~CustomerSignatureCollectionViewCellDelegate() = default;
    // The open arrow of the page was tapped (the host scrolls the next page to the top).
    virtual void customerSignatureCollectionViewCellDidOpenButtonTapped(CustomerSignatureCollectionViewCell& cell,
                                                                        const std::shared_ptr<ZOVButton>& button) {
        (void)cell;
        (void)button;
    }
    // allAnswered: every question of the page has an answer; shouldContinue: the answers let the flow go on.
    virtual void customerSignatureCollectionViewCellDidCheckAllOptions(CustomerSignatureCollectionViewCell& cell,
                                                                       bool allAnswered, bool shouldContinue) {
        (void)cell;
        (void)allAnswered;
        (void)shouldContinue;
    }
};

class CustomerSignatureCollectionViewCell : public ZOVCollectionViewCell,
                                            public ui::TextViewDelegate,
                                            public CustomerTermHyperLinkTarget {
public:
    static constexpr const char* kTermNewLanguageNotification = "termNewLanguageNotification";
    static constexpr const char* kCustomerUpdatesNotification = "customerUpdatesNotification";
    // How long the alert band stays after its last showing; its fade; the open arrow's fade when the page opens.
    static constexpr double kAlertAutoHideDelay = 3.0;
    static constexpr double kAlertFadeDuration = 0.4;
    static constexpr double kOpenAnimationDuration = 0.45;

    // ---- Status and open state ----
    const std::optional<std::int64_t>& status() const { return m_status; }
    // Above 1: open at once (no animation) and without blur. 1 or lower (or none): closed, arrow hidden; on a phone
    // 0 or lower (or none) puts the blur over the content, 1 removes it.
    virtual void setStatus(std::optional<std::int64_t> status);
    bool isOpened() const { return m_isOpened; }
    // Opening while the arrow shows or the page is blurred fades the arrow out in 0.45 s, then drops the blur.
    virtual void setIsOpened(bool opened);

    // ---- What the host hands the page ----
    std::shared_ptr<TermParam> termParam() const { return m_termParam.lock(); }
    // Runs initializeSignatureCollectionViewCellForTermParam when the parameter differs from the one held (an
    // absent one after a present one too).
    virtual void setTermParam(const std::shared_ptr<TermParam>& termParam);
    std::shared_ptr<CustomerTerm> customerTerm() const { return m_customerTerm.lock(); }
    // Runs initializeSignatureCollectionViewCellForCustomerTerm for a present record that differs from the one held.
    virtual void setCustomerTerm(const std::shared_ptr<CustomerTerm>& customerTerm);
    std::shared_ptr<Customer> customer() const { return m_customer.lock(); }
    virtual void setCustomer(const std::shared_ptr<Customer>& customer) { m_customer = customer; }
    const std::string& selectedLanguage() const { return m_selectedLanguage; }
    // Runs applyLanguage only when the page had no language yet.
    virtual void setSelectedLanguage(const std::string& language);
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    virtual void setContainerViewController(const std::shared_ptr<ZOVViewController>& controller) {
        m_containerViewController = controller;
    }
    std::shared_ptr<CustomerSignatureCollectionViewCellDelegate> signatureCollectionCellDelegate() const {
        return m_delegate.lock();
    }
    virtual void setSignatureCollectionCellDelegate(
        const std::shared_ptr<CustomerSignatureCollectionViewCellDelegate>& delegate) {
        m_delegate = delegate;
    }
    bool shouldReloadForCustomerValues() const { return m_shouldReloadForCustomerValues; }
    void setShouldReloadForCustomerValues(bool reload) { m_shouldReloadForCustomerValues = reload; }
    std::shared_ptr<ns::Timer> alertTimer() const { return m_alertTimer.lock(); }
    void setAlertTimer(const std::shared_ptr<ns::Timer>& timer) { m_alertTimer = timer; }
    const std::shared_ptr<ZOVImageView>& blurImageView() const { return m_blurImageView; }
    void setBlurImageView(std::shared_ptr<ZOVImageView> view) { m_blurImageView = std::move(view); }

    // ---- Operations ----
    // When flagged: initializeSignatureCollectionViewCellForCustomer, then the flag is cleared.
    void reloadSignatureCellForCustomerValues();
    // The page's height; the base answers the height of its bounds.
    virtual float recalculateCellHeightForContent();
    // Shows the alert band (in front, auto-hidden 3 s after the last showing) or hides it; a 0.4 s fade.
    virtual void showAlertLabel(bool show);
    // The alert timer's action: hides the band.
    void autoHideAlertLabel();
    // A language change: the base applies the language.
    virtual void refreshSignatureCellForNewLanguageAndTranslationDict();

    // ---- Hooks (nothing in the base) ----
    virtual void initializeSignatureCollectionViewCellForTermParam() {}
    virtual void initializeSignatureCollectionViewCellForCustomerTerm() {}
    virtual void initializeSignatureCollectionViewCellForCustomer() {}

    // ---- Actions ----
    // The open arrow: opens the page and tells the delegate.
    virtual void didOpenButtonTapped(const std::shared_ptr<ZOVButton>& button);
    // The read-more button (nothing in the base).
    virtual void didReadMoreButtonTapped(const std::shared_ptr<ZOVButton>& button) { (void)button; }
    // The action of the link recognisers on the page's text views: a tap on an underlined link passes its address
    // to didhyperlinkTappedForURL and flashes the tapped word.
    void didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) override;
    // The base opens a non-empty address in the web screen from the container view controller.
    virtual void didhyperlinkTappedForURL(const std::string& url);

    // ---- Outlets ----
    std::shared_ptr<ZOVButton> openButton() const { return m_openButton.lock(); }
    void setOpenButton(const std::shared_ptr<ZOVButton>& button);
    std::shared_ptr<ZOVButton> readMoreButton() const { return m_readMoreButton.lock(); }
    void setReadMoreButton(const std::shared_ptr<ZOVButton>& button);
    std::shared_ptr<ZOVView> alertView() const { return m_alertView.lock(); }
    void setAlertView(const std::shared_ptr<ZOVView>& view) { m_alertView = view; }
    std::shared_ptr<ZOVImageView> alertImageView() const { return m_alertImageView.lock(); }
    void setAlertImageView(const std::shared_ptr<ZOVImageView>& view) { m_alertImageView = view; }
    std::shared_ptr<ZOVLabel> alertTitleLabel() const { return m_alertTitleLabel.lock(); }
    void setAlertTitleLabel(const std::shared_ptr<ZOVLabel>& label) { m_alertTitleLabel = label; }

    // For the pages' nibs: an alert band (icon at the left, text beside it) added to `parent` and connected to
    // the cell's alert outlets; the caller places the band. Answers the band.
    static std::shared_ptr<ZOVView> buildAlertView(const std::shared_ptr<CustomerSignatureCollectionViewCell>& cell,
                                                   const std::shared_ptr<ui::View>& parent);
    // Shows (unhidden, in front, faded in) or hides (faded out, then hidden) an alert band over `duration` seconds;
    // a band shown again while it fades out stays shown. The pages and the term variable dialogs share it; each keeps
    // its own auto-hide timer.
    static void fadeAlertBand(const std::shared_ptr<ZOVView>& band, bool show, double duration);

    void awakeFromNib() override;
    void applyLanguage() override;
    void applySkin() override;
    void notificationCenter(const ns::Notification& notification) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    std::shared_ptr<CustomerSignatureCollectionViewCell> pageSelf();
    // Removes the blur overlay from the content view and drops it.
    void dismissBlur();

private:
    std::optional<std::int64_t> m_status;
    bool m_isOpened{false};
    bool m_shouldReloadForCustomerValues{false};
    std::weak_ptr<TermParam> m_termParam;
    std::weak_ptr<CustomerTerm> m_customerTerm;
    std::weak_ptr<Customer> m_customer;
    std::string m_selectedLanguage;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    std::weak_ptr<CustomerSignatureCollectionViewCellDelegate> m_delegate;
    std::weak_ptr<ns::Timer> m_alertTimer;
    std::shared_ptr<ZOVImageView> m_blurImageView;
    std::weak_ptr<ZOVButton> m_openButton;
    std::weak_ptr<ZOVButton> m_readMoreButton;
    std::weak_ptr<ZOVView> m_alertView;
    std::weak_ptr<ZOVImageView> m_alertImageView;
    std::weak_ptr<ZOVLabel> m_alertTitleLabel;
};
