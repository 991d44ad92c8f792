/*
 * Runs a signature page cell: its opened state, the blur over a closed page on an iPhone, a
 * required-field alert band and its language. Callers push in a status, a term parameter, a
 * customer term and a language; the two record setters initialize the cell again only when the
 * record differs. awakeFromNib has to run first, since it wires the buttons and notifications. A
 * customer update only marks the cell, and the next reload call does the work. Button actions,
 * animations and the timer hold the cell or its views weakly, so they don't keep it alive.
 */
#include "consent/CustomerSignatureCollectionViewCell.h"

#include "Categories/UIViewBlurHelper.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerTermMethods.h"
#include "ns/Timer.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/CustomerTerm.h"
#include "records/TermParam.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {
constexpr const char* kAlertKey = "messageEditRequiredField";
constexpr const char* kOpenArrowImage = "termsAndSignatureArrowButton";
constexpr std::int64_t kCornersLayerTheme = 34;
constexpr std::int64_t kReadMoreTextColorIndex = 4;
constexpr std::int64_t kReadMoreHighlightColorIndex = 13;
constexpr std::int64_t kReadMoreFontStyle = 2;
constexpr std::int64_t kReadMoreFontSize = 3;
constexpr double kReadMoreSideInset = 10;
constexpr double kAlertIconSide = 20;
constexpr double kAlertSpacing = 8;

// Two records differ unless they are the same object or equal records.
bool differentRecords(const std::shared_ptr<NEBOrmModel>& a, const std::shared_ptr<NEBOrmModel>& b) {
    // A null equals only another null, so going from no record to one, or back, counts as a
    // change.
    if (!a || !b) return a != b;
    return a != b && !a->isEqual(*b);
}
}  // namespace

// shared_from_this needs the cell to be owned by a shared_ptr already, so this can't be called
// from a constructor.
std::shared_ptr<CustomerSignatureCollectionViewCell> CustomerSignatureCollectionViewCell::pageSelf() {
    return std::static_pointer_cast<CustomerSignatureCollectionViewCell>(shared_from_this());
}

// ---- Loading ----

void CustomerSignatureCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    m_shouldReloadForCustomerValues = true;
    registerNotification(kTermNewLanguageNotification);
    registerNotification(kCustomerUpdatesNotification);
    std::weak_ptr<CustomerSignatureCollectionViewCell> weak = pageSelf();
    // Only outlets connected by now get an action; setOpenButton and setReadMoreButton merely
    // store the button. The lambda holds the cell weakly because a strong reference kept in its
    // own button could stop the cell from being freed.
    if (auto button = openButton()) {
        button->addAction(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto self = weak.lock())
                    self->didOpenButtonTapped(std::dynamic_pointer_cast<ZOVButton>(sender.shared_from_this()));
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

void CustomerSignatureCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    if (notification.name == kTermNewLanguageNotification) {
        if (!notification.object.isString() || notification.object.stringValue().empty()) return;
        setSelectedLanguage(notification.object.stringValue());
        // The setter applies a language only when none was set before, so this call is needed for
        // a later change, as from "en" to "de".
        refreshSignatureCellForNewLanguageAndTranslationDict();
    } else if (notification.name == kCustomerUpdatesNotification) {
        m_shouldReloadForCustomerValues = true;
    }
}

// ---- Setters with effects ----

void CustomerSignatureCollectionViewCell::setStatus(std::optional<std::int64_t> status) {
    // No status counts as 0. On an iPhone, 0 or less closes the page and blurs it, 1 closes it
    // without a blur, and 2 or more opens it; other devices get no blur here.
    m_status = status;
    const std::int64_t value = status.value_or(0);
    if (value > 1) {
        // Written directly instead of through setIsOpened, so the blur goes without the opening
        // animation.
        m_isOpened = true;
        dismissBlur();
        return;
    }
    setIsOpened(false);
    if (auto arrow = openButton()) arrow->setAlpha(0);
    if (!GlobalMethods::isIphoneDevice()) return;
    if (value <= 0) {
        // The kept view marks that a blur is in place, so a repeated status of 0 does not stack a
        // second one.
        if (!m_blurImageView) {
            m_blurImageView =
                std::dynamic_pointer_cast<ZOVImageView>(UIViewBlurHelper::applyBlurImageView(contentView()));
        }
    } else {
        dismissBlur();
    }
}

void CustomerSignatureCollectionViewCell::dismissBlur() {
    if (!m_blurImageView) return;
    UIViewBlurHelper::dismissBlurImageView(contentView());
    m_blurImageView.reset();
}

// Closing only records the flag; opening also clears what covers the page. Without a visible arrow
// or a blur there is nothing to clear, and no animation starts. The blur goes once the animation
// has ended.
void CustomerSignatureCollectionViewCell::setIsOpened(bool opened) {
    m_isOpened = opened;
    if (!opened) return;
    auto arrow = openButton();
    if (!(arrow && arrow->alpha() > 0) && !m_blurImageView) return;
    std::weak_ptr<CustomerSignatureCollectionViewCell> weak = pageSelf();
    std::weak_ptr<ZOVButton> weakArrow = arrow;
    ui::View::animate(
        kOpenAnimationDuration,
        [weakArrow] {
            if (auto button = weakArrow.lock()) button->setAlpha(0);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->dismissBlur();
        });
}

// The new pointer is kept even when the records are equal, since the cell holds it weakly and the
// old object may go away. It is stored before the initialize call, so that step finds the new
// record.
void CustomerSignatureCollectionViewCell::setTermParam(const std::shared_ptr<TermParam>& termParam) {
    const bool changed = differentRecords(m_termParam.lock(), termParam);
    m_termParam = termParam;
    if (changed) initializeSignatureCollectionViewCellForTermParam();
}

void CustomerSignatureCollectionViewCell::setCustomerTerm(const std::shared_ptr<CustomerTerm>& customerTerm) {
    // Unlike with the term parameter, a null record is stored without initializing the cell again.
    const bool changed = customerTerm && differentRecords(m_customerTerm.lock(), customerTerm);
    m_customerTerm = customerTerm;
    if (changed) initializeSignatureCollectionViewCellForCustomerTerm();
}

void CustomerSignatureCollectionViewCell::setSelectedLanguage(const std::string& language) {
    // Only the first language is applied here; a later one is just stored until applyLanguage runs
    // again.
    const bool hadNone = m_selectedLanguage.empty();
    m_selectedLanguage = language;
    if (hadNone) applyLanguage();
}

// ---- Operations ----

void CustomerSignatureCollectionViewCell::reloadSignatureCellForCustomerValues() {
    // Repeated calls cost nothing: the values are loaded only if the cell was just awakened or a
    // customer update arrived since the last reload.
    if (!m_shouldReloadForCustomerValues) return;
    initializeSignatureCollectionViewCellForCustomer();
    m_shouldReloadForCustomerValues = false;
}

float CustomerSignatureCollectionViewCell::recalculateCellHeightForContent() {
    return static_cast<float>(bounds().height());
}

void CustomerSignatureCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict() { applyLanguage(); }

void CustomerSignatureCollectionViewCell::showAlertLabel(bool show) {
    // The previous timer is stopped first, so a second alert restarts the wait; otherwise the
    // older timer would hide the newer alert early. Hiding leaves no timer running.
    if (auto timer = m_alertTimer.lock()) timer->invalidate();
    m_alertTimer.reset();
    if (show) {
        std::weak_ptr<CustomerSignatureCollectionViewCell> weak = pageSelf();
        m_alertTimer = ns::Timer::scheduledTimer(kAlertAutoHideDelay, false, [weak](ns::Timer&) {
            if (auto self = weak.lock()) self->autoHideAlertLabel();
        });
    }
    fadeAlertBand(alertView(), show, kAlertFadeDuration);
}

void CustomerSignatureCollectionViewCell::fadeAlertBand(const std::shared_ptr<ZOVView>& band, bool show,
                                                        double duration) {
    if (!band) return;
    if (show) {
        // A hidden view is not drawn whatever its alpha, so it is unhidden before fading in, while
        // hiding waits for the end of the fade.
        band->setHidden(false);
        if (auto parent = band->superview()) parent->bringSubviewToFront(band.get());
    }
    std::weak_ptr<ZOVView> weakBand = band;
    ui::View::animate(
        duration,
        [weakBand, show] {
            if (auto view = weakBand.lock()) view->setAlpha(show ? 1 : 0);
        },
        [weakBand, show](bool) {
            // A band shown again while it faded out stays shown.
            auto view = weakBand.lock();
            // The alpha is read at completion, so a show that has set it back to 1 in the meantime
            // fails this test.
            if (!show && view && view->alpha() <= 0) view->setHidden(true);
        });
}

// Goes through showAlertLabel so that the fired timer is dropped as well.
void CustomerSignatureCollectionViewCell::autoHideAlertLabel() { showAlertLabel(false); }

// ---- Actions ----

void CustomerSignatureCollectionViewCell::didOpenButtonTapped(const std::shared_ptr<ZOVButton>& button) {
    // The flag is set before the delegate is told, so the delegate finds the cell opened, though
    // the animation may still be running.
    setIsOpened(true);
    if (auto delegate = signatureCollectionCellDelegate())
        delegate->customerSignatureCollectionViewCellDidOpenButtonTapped(*this, button);
}

void CustomerSignatureCollectionViewCell::didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) {
    std::weak_ptr<CustomerSignatureCollectionViewCell> weak = pageSelf();
    CustomerTermMethods::openHyperLinkTappedInTextView(recognizer, [weak](const std::string& url) {
        if (auto self = weak.lock()) self->didhyperlinkTappedForURL(url);
    });
}

void CustomerSignatureCollectionViewCell::didhyperlinkTappedForURL(const std::string& url) {
    if (url.empty()) return;
    CustomerTermMethods::openWebViewControllerForURLString(url, containerViewController());
}

// ---- Outlets ----

void CustomerSignatureCollectionViewCell::setOpenButton(const std::shared_ptr<ZOVButton>& button) {
    m_openButton = button;
}

void CustomerSignatureCollectionViewCell::setReadMoreButton(const std::shared_ptr<ZOVButton>& button) {
    m_readMoreButton = button;
}

// Builds the band with its icon and text and hands all three to the cell. Only the inside is
// constrained: the caller has to place the band in the parent. Its height follows the text, and
// its width is 8 + 20 + 8 + text + 8, so a 100-point text makes it 144 wide.
std::shared_ptr<ZOVView> CustomerSignatureCollectionViewCell::buildAlertView(
    const std::shared_ptr<CustomerSignatureCollectionViewCell>& cell, const std::shared_ptr<ui::View>& parent) {
    auto band = ui::View::create<ZOVView>();
    auto icon = ui::View::create<ZOVImageView>();
    auto text = ui::View::create<ZOVLabel>();
    // Left on, this would add constraints made from the frames, which can conflict with the ones
    // below.
    band->setTranslatesAutoresizingMaskIntoConstraints(false);
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(band);
    band->addSubview(icon);
    band->addSubview(text);
    // Activated only after the views are joined, because constraints between views need a common
    // ancestor.
    ui::LayoutConstraint::activateConstraints({
        icon->leadingAnchor().constraintEqualToAnchor(band->leadingAnchor(), kAlertSpacing),
        icon->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
        icon->widthAnchor().constraintEqualToConstant(kAlertIconSide),
        icon->heightAnchor().constraintEqualToConstant(kAlertIconSide),
        text->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kAlertSpacing),
        band->trailingAnchor().constraintEqualToAnchor(text->trailingAnchor(), kAlertSpacing),
        text->topAnchor().constraintEqualToAnchor(band->topAnchor()),
        band->bottomAnchor().constraintEqualToAnchor(text->bottomAnchor()),
    });
    band->setHidden(true);
    band->setAlpha(0);
    cell->setAlertView(band);
    cell->setAlertImageView(icon);
    cell->setAlertTitleLabel(text);
    return band;
}

// ---- Language and skin ----

void CustomerSignatureCollectionViewCell::applyLanguage() {
    ZOVCollectionViewCell::applyLanguage();
    const std::string& language = m_selectedLanguage;
    if (auto arrow = openButton()) arrow->applyTranslationKey("");
    if (auto button = readMoreButton()) {
        if (language.empty())
            button->applyTranslationKey(consenthelpers::kReadMoreKey);
        else
            button->applyTranslationKey(consenthelpers::kReadMoreKey, language);
    }
    if (auto label = alertTitleLabel()) {
        if (language.empty())
            label->applyTranslationKey(kAlertKey);
        else
            label->applyTranslationKey(kAlertKey, language);
    }
}

void CustomerSignatureCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    if (auto button = readMoreButton()) {
        UIViewTheme::applyLayerTheme(button, consenthelpers::kBorderLayerTheme);
        UIViewTheme::applyLayerTheme(button, kCornersLayerTheme);
        button->applyThemeTextColor(kReadMoreTextColorIndex);
        button->titleLabel()->setAdjustsFontSizeToFitWidth(false);
        button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
        button->setContentEdgeInsets(ui::EdgeInsets{0, kReadMoreSideInset, 0, kReadMoreSideInset});
        button->applyThemeFontStyle(kReadMoreFontStyle, kReadMoreFontSize);
        button->applyThemeBackgroundColor(kReadMoreHighlightColorIndex, ui::ControlStateHighlighted);
        // Its title takes the inverted text colour: the button is filled with a colour of its own.
        button->applyThemeBackgroundColorName(std::string("consentReadMoreBackgroundColor"));
    }
    if (auto arrow = openButton()) {
        if (GlobalMethods::isIphoneDevice()) {
            // With the arrow gone from the page, opening on an iPhone has only the blur to clear.
            arrow->removeFromSuperview();
        } else {
            arrow->setAlpha(0);
            arrow->applyThemeImageName(std::string(kOpenArrowImage), AppImageGroups::kCustomer, std::nullopt,
                                       ui::ControlStateNormal, false, false);
            UIViewTheme::applyLayerTheme(arrow, consenthelpers::kBorderLayerTheme);
            UIViewTheme::applyLayerTheme(arrow, kCornersLayerTheme);
        }
    }
    if (auto band = alertView()) {
        // Applying the skin puts the band back to its hidden start, so an alert showing at that
        // moment goes away.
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
}

const ns::Class& CustomerSignatureCollectionViewCell::staticClass() {
    // Built once, on the first call, after the parent's class object, which its arguments ask for.
    static const ns::Class cls("CustomerSignatureCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<CustomerSignatureCollectionViewCell>(); });
    return cls;
}
const ns::Class& CustomerSignatureCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass while statics are initialized, so the class object does not have to wait for a
// first cell to be made.
[[maybe_unused]] const ns::Class& kCustomerSignatureCollectionViewCellRegistered =
    CustomerSignatureCollectionViewCell::staticClass();
}  // namespace
