/*
 * Builds and runs the consent page on which a customer signs, by drawing, by choosing paper (hand
 * mode), or on a phone through a separate capture screen. The nib builder creates the view tree
 * and constraints, and applySkin then reshapes that tree once for the tablet or the phone. The
 * answer lives in the customer term's accepted_sign and the picture in the CustomerSignature;
 * drawing callbacks and button actions write both and then tell the delegate through reportChange.
 * Summary texts take two steps: refreshTermsForSelectedLanguage loads them, and
 * initializeSignatureCollectionViewCellForCustomer fills in their marks and shows them.
 */
#include "consent/SignaturePaintViewCollectionViewCell.h"

#include <algorithm>
#include <exception>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/ConsentHelpers.h"
#include "consent/ConsentModuleViewsInterface.h"
#include "ns/Date.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/CustCategoryTran.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/TermParam.h"
#include "records/TermSummaryInfo.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"

namespace {

constexpr double kSummaryMargin = 20;
constexpr double kSectionGap = 15;
constexpr double kTopTitleTop = 10;
constexpr double kTopTitleHeight = 30;
constexpr double kTabletSignatureWidthRatio = 0.6;
constexpr double kHandModeSide = 30;
constexpr double kClearSide = 40;
constexpr double kTitleHeight = 28;
constexpr std::uint64_t kModuleScreenSizeStyle = 2;
// The columns that a field scenario hides together as "fullAddress".
constexpr const char* kAddressColumns = "address,address_nr,zip,area,city,country";

constexpr const char* kColumnOpen = "<column>";
constexpr const char* kColumnClose = "</column>";
constexpr const char* kTitleOpen = "<title>";
constexpr const char* kTitleClose = "</title>";
constexpr const char* kModuleOpen = "<module>";
constexpr const char* kModuleClose = "</module>";

// Null and other non-string values count as blank too, so a term without a summary code needs no
// separate check.
bool isBlankString(const ns::Value& value) { return !value.isString() || ns::isBlank(value.stringValue()); }

// A mark "<open>inner</close>" in the text: the byte offsets of its start and end and the inner text.
struct Mark {
    std::size_t start{0};
    std::size_t end{0};
    std::string inner;
};

// Finds the first opening tag and the first closing tag after it; if either is missing there is no
// mark and the text stays as it is. In "Hi <column>name</column>!" the start is 3, the inner text
// runs from 11 to 15 and the end is 24, just past the closing tag.
std::optional<Mark> findMark(const std::string& text, const char* open, const char* close) {
    const auto start = text.find(open);
    if (start == std::string::npos) return std::nullopt;
    const std::size_t innerStart = start + std::string_view(open).size();
    const auto closeAt = text.find(close, innerStart);
    if (closeAt == std::string::npos) return std::nullopt;
    return Mark{start, closeAt + std::string_view(close).size(), text.substr(innerStart, closeAt - innerStart)};
}

// The UTF-16 range of a byte range of the text.
ns::Range utf16Range(const std::string& text, std::size_t start, std::size_t end) {
    // std::string searches count bytes while the attributed string counts UTF-16 units, so offsets
    // must be converted before they touch the attributed text. With one "é" before a mark, UTF-8
    // puts the mark at byte 2 but at UTF-16 offset 1; unconverted, the edit would hit the wrong
    // characters.
    const std::size_t location = ns::utf16OffsetForByteOffset(text, start);
    return ns::Range{location, ns::utf16OffsetForByteOffset(text, end) - location};
}

// Replaces the mark with `replacement` and answers the UTF-16 range the replacement takes.
ns::Range replaceMark(ns::AttributedString& text, const Mark& mark, const std::string& replacement) {
    // The range must be computed before the replacement, because the mark's offsets describe the
    // old text. After this call other marks found earlier may be stale, which is why the callers
    // search again each time. An empty replacement deletes the mark and answers a range of length
    // 0.
    const ns::Range range = utf16Range(text.string(), mark.start, mark.end);
    text.replaceCharacters(range, replacement);
    return ns::Range{range.location, ns::utf16Length(replacement)};
}

// A plain substring test. An empty part is found in any text, so the caller makes sure that the
// column name is not empty first.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// The page: the container over the whole cell holding the closed part; in it the phone's top title, the two
// summaries, and the signature area (title, the image view with the drawing view over it, the prompt and the status
// note on them, the clear button in its corner, the hand-mode button with its title under it). A tablet centres the
// signature area at 60 % of the width; a phone (see applySkin) spans it across the page. The camera views exist for
// the nib's sake and are taken out when the page loads.
struct SignaturePaintViewCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto page = ui::View::create<SignaturePaintViewCollectionViewCell>(ui::Rect(0, 0, 768, 600));
        const auto& content = page->contentView();
        auto container = ui::View::create<ZOVView>();
        auto closed = ui::View::create<ZOVView>();
        auto area = ui::View::create<ZOVView>();
        auto pad = ui::View::create<ui::SignatureView>();
        auto image = ui::View::create<ZOVImageView>();
        auto clear = ui::View::create<ZOVButton>();
        auto hand = ui::View::create<ZOVButton>();
        auto handTitle = ui::View::create<ZOVLabel>();
        auto title = ui::View::create<ZOVLabel>();
        auto topTitle = ui::View::create<ZOVLabel>();
        auto prompt = ui::View::create<ZOVLabel>();
        auto note = ui::View::create<ZOVLabel>();
        auto summary = ui::View::create<ZOVTextView>();
        auto summary2 = ui::View::create<ZOVTextView>();
        auto camera = ui::View::create<ZOVButton>();
        auto cameraImage = ui::View::create<ZOVImageView>();
        auto photoTitle = ui::View::create<ZOVLabel>();
        // The anchors below place these views. Left on, the mask would turn each view's frame into
        // constraints of its own, which would fight with them.
        for (const ui::ViewPtr& v :
             std::vector<ui::ViewPtr>{container, closed, area, pad, image, clear, hand, handTitle, title, topTitle,
                                      prompt, note, summary, summary2, camera, cameraImage, photoTitle})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        UIViewConstraints::addSubview(content, container, ns::Value());
        UIViewConstraints::addSubview(container, closed, ns::Value());
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{topTitle, summary, summary2, area}) closed->addSubview(v);
        // The image view lies behind the drawing view, whose ink would not show under it (both are opaque with the
        // page's background); it comes to the front when it shows a stored or captured signature.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{image, title, pad, prompt, note, clear, hand, handTitle,
                                                             camera, cameraImage, photoTitle})
            area->addSubview(v);
        // The prompt and the note stand on the drawing view. If they took touches, a stroke that
        // begins on their text would not reach the drawing view.
        prompt->setUserInteractionEnabled(false);
        prompt->setTextAlignment(ui::TextAlignment::Center);
        note->setUserInteractionEnabled(false);
        note->setTextAlignment(ui::TextAlignment::Center);
        handTitle->setAdjustsFontSizeToFitWidth(true);
        handTitle->setMinimumScaleFactor(0.7);
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.7);
        topTitle->setAdjustsFontSizeToFitWidth(true);
        topTitle->setMinimumScaleFactor(0.7);

        auto topTitleTop = topTitle->topAnchor().constraintEqualToAnchor(closed->topAnchor(), kTopTitleTop);
        // Both summaries start with no height. sizeSummary later sets these constants from the
        // measured text, so the views below move down only once there is something to show.
        auto summaryHeight = summary->heightAnchor().constraintEqualToConstant(0);
        auto summary2Height = summary2->heightAnchor().constraintEqualToConstant(0);
        auto padHeight = pad->heightAnchor().constraintEqualToConstant(
            SignaturePaintViewCollectionViewCell::kTabletSignatureViewHeight);
        auto areaCenter = area->centerXAnchor().constraintEqualToAnchor(closed->centerXAnchor());
        auto areaWidth =
            area->widthAnchor().constraintEqualToAnchor(closed->widthAnchor(), kTabletSignatureWidthRatio, 0);
        auto cameraHeight = cameraImage->heightAnchor().constraintEqualToConstant(0);
        // What holds when the tablet's constraints are switched off on a phone.
        auto areaLeading = area->leadingAnchor().constraintEqualToAnchor(closed->leadingAnchor(), 10);
        // The centre and width constraints above keep their default priority, which outranks these
        // edge constraints while both sets are active. On a page 768 wide the area is then 460.8
        // wide and centred. Once applySkin switches those two off, the edges decide: a page 390
        // wide gives an area of 370.
        areaLeading->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto areaTrailing = closed->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor(), 10);
        areaTrailing->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto summaryTop = summary->topAnchor().constraintEqualToAnchor(topTitle->bottomAnchor(), kSectionGap);
        auto promptCenterY = prompt->centerYAnchor().constraintEqualToAnchor(pad->centerYAnchor());
        auto promptLeading = prompt->leadingAnchor().constraintEqualToAnchor(pad->leadingAnchor(), 10);
        auto promptTrailing = prompt->trailingAnchor().constraintEqualToAnchor(pad->trailingAnchor(), -10);
        // Top title, first summary, second summary and signature area hang from each other in a
        // vertical chain, so a changed summary height moves everything below it. The drawing view
        // hangs from the area's top rather than from the title, so the phone can remove the title
        // without moving it. The area measures 34 above and 42 below the drawing view: a drawing
        // view of 200 makes an area of 276, the figure that recalculateCellHeightForContent adds.
        ui::LayoutConstraint::activateConstraints({
            topTitleTop,
            summaryHeight,
            summary2Height,
            padHeight,
            areaCenter,
            areaWidth,
            cameraHeight,
            areaLeading,
            areaTrailing,
            summaryTop,
            promptCenterY,
            promptLeading,
            promptTrailing,
            topTitle->leadingAnchor().constraintEqualToAnchor(closed->leadingAnchor(), kSectionGap),
            topTitle->trailingAnchor().constraintEqualToAnchor(closed->trailingAnchor(), -kSectionGap),
            topTitle->heightAnchor().constraintEqualToConstant(kTopTitleHeight),
            summary->leadingAnchor().constraintEqualToAnchor(closed->leadingAnchor(), kSummaryMargin),
            summary->trailingAnchor().constraintEqualToAnchor(closed->trailingAnchor(), -kSummaryMargin),
            summary2->leadingAnchor().constraintEqualToAnchor(summary->leadingAnchor()),
            summary2->trailingAnchor().constraintEqualToAnchor(summary->trailingAnchor()),
            summary2->topAnchor().constraintEqualToAnchor(summary->bottomAnchor()),
            area->topAnchor().constraintEqualToAnchor(summary2->bottomAnchor(), kSectionGap),
            title->topAnchor().constraintEqualToAnchor(area->topAnchor()),
            title->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            title->trailingAnchor().constraintEqualToAnchor(clear->leadingAnchor(), -8),
            title->heightAnchor().constraintEqualToConstant(kTitleHeight),
            pad->topAnchor().constraintEqualToAnchor(area->topAnchor(), kTitleHeight + 6),
            pad->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            pad->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
            image->leadingAnchor().constraintEqualToAnchor(pad->leadingAnchor()),
            image->trailingAnchor().constraintEqualToAnchor(pad->trailingAnchor()),
            image->topAnchor().constraintEqualToAnchor(pad->topAnchor()),
            image->bottomAnchor().constraintEqualToAnchor(pad->bottomAnchor()),
            note->centerYAnchor().constraintEqualToAnchor(pad->centerYAnchor()),
            note->leadingAnchor().constraintEqualToAnchor(pad->leadingAnchor(), 10),
            note->trailingAnchor().constraintEqualToAnchor(pad->trailingAnchor(), -10),
            clear->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
            clear->bottomAnchor().constraintEqualToAnchor(pad->topAnchor(), -2),
            clear->widthAnchor().constraintEqualToConstant(kClearSide),
            clear->heightAnchor().constraintEqualToConstant(kTitleHeight),
            hand->topAnchor().constraintEqualToAnchor(pad->bottomAnchor(), 12),
            hand->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            hand->widthAnchor().constraintEqualToConstant(kHandModeSide),
            hand->heightAnchor().constraintEqualToConstant(kHandModeSide),
            handTitle->leadingAnchor().constraintEqualToAnchor(hand->trailingAnchor(), 10),
            handTitle->centerYAnchor().constraintEqualToAnchor(hand->centerYAnchor()),
            handTitle->trailingAnchor().constraintLessThanOrEqualToAnchor(area->trailingAnchor()),
            area->bottomAnchor().constraintEqualToAnchor(pad->bottomAnchor(), kHandModeSide + 12),
            camera->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            camera->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            camera->widthAnchor().constraintEqualToConstant(0),
            camera->heightAnchor().constraintEqualToConstant(0),
            cameraImage->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            cameraImage->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
            photoTitle->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
            photoTitle->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
        });
        page->m_containerView = container;
        page->m_closedCellView = closed;
        page->m_signatureContainerView = area;
        page->m_signatureView = pad;
        page->m_signatureImageView = image;
        page->m_clearSignatureButton = clear;
        page->m_handModeButton = hand;
        page->m_handModeTitleLabel = handTitle;
        page->m_signatureTitleLabel = title;
        page->m_topSignatureTitleLabel = topTitle;
        page->m_signatureMessageLabel = prompt;
        page->m_signatureExistsOnServerLabel = note;
        page->m_signatureSummaryInfoTextView = summary;
        page->m_signatureSummaryInfo2TextView = summary2;
        page->m_cameraButton = camera;
        page->m_cameraImageView = cameraImage;
        page->m_photoTitleLabel = photoTitle;
        // These constraints are kept because applySkin, refreshTermsForSelectedLanguage and
        // sizeSummary change them later. They are reached through weak pointers, so each use locks
        // the pointer and copes with a constraint that is gone.
        page->m_signatureProportionalWidthConstraint = areaWidth;
        page->m_signatureCenterConstraint = areaCenter;
        page->m_signatureViewHeightConstraint = padHeight;
        page->m_signatureSummaryInfoHeightConstraint = summaryHeight;
        page->m_signatureSummaryInfo2HeightConstraint = summary2Height;
        page->m_topSignatureLabelTopConstraint = topTitleTop;
        page->m_cameraImageViewHeightConstraint = cameraHeight;
        // The page owns the buttons through its view tree and the buttons keep these handlers. A
        // strong pointer in a handler would close a cycle and the page could not be released.
        std::weak_ptr<SignaturePaintViewCollectionViewCell> weak = page;
        clear->addTarget(
            page,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didClearSignatureButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
        hand->addTarget(
            page,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didHandModeButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
        return {page};
    }
};

namespace {
// The initialiser of this constant runs while the program's static objects are set up, so the nib
// can be found by name before a page is asked for. Nothing reads the constant itself, hence
// maybe_unused. The staticClass call builds the class object at the same moment.
[[maybe_unused]] const bool kSignaturePaintViewCollectionViewCellNibRegistered = [] {
    ui::Nib::registerNib(SignaturePaintViewCollectionViewCell::kClassName,
                         &SignaturePaintViewCollectionViewCellNib::build);
    (void)SignaturePaintViewCollectionViewCell::staticClass();
    return true;
}();
}  // namespace

std::shared_ptr<SignaturePaintViewCollectionViewCell> SignaturePaintViewCollectionViewCell::self() {
    return std::static_pointer_cast<SignaturePaintViewCollectionViewCell>(pageSelf());
}

// ---- Records ----

std::optional<std::int64_t> SignaturePaintViewCollectionViewCell::acceptedSign() const {
    // No answer has two causes, a missing term or an accepted_sign that is not a number, and
    // callers see the same nullopt for both. That differs from kNotSigned, which is an answer
    // stored in the term.
    auto term = customerTerm();
    if (!term || !term->accepted_sign().isNumber()) return std::nullopt;
    return term->accepted_sign().integerValue();
}

void SignaturePaintViewCollectionViewCell::setAcceptedSign(std::int64_t value) {
    // Without a term the answer is dropped silently and acceptedSign() goes on returning nullopt.
    if (auto term = customerTerm()) term->setAccepted_sign(ns::Value(value));
}

// Callers store the new answer before they call this, so the delegate can read it from the
// records. They all pass allAnswered as true; shouldContinue is false in one case, when the
// capture screen is finished without a signature.
void SignaturePaintViewCollectionViewCell::reportChange(bool allAnswered, bool shouldContinue) {
    if (auto delegate = signatureCollectionCellDelegate())
        delegate->customerSignatureCollectionViewCellDidCheckAllOptions(*this, allAnswered, shouldContinue);
}

void SignaturePaintViewCollectionViewCell::setCustomerSignature(const std::shared_ptr<CustomerSignature>& signature) {
    // The comparison has to come before the member is overwritten. Setting the same signature
    // again must not run the initialisation, which for an unsigned term clears the drawing view
    // and would wipe what the customer has just drawn. The member is weak, so a signature that has
    // already been destroyed compares as null.
    const bool differs = signature != m_customerSignature.lock();
    m_customerSignature = signature;
    // An existing capture screen follows the change at once; one that does not exist yet picks up
    // the signature when signatureViewVC() creates it.
    if (m_signatureViewVC) m_signatureViewVC->setCustomerSignature(signature);
    if (differs) initializeSignatureCollectionViewCellForCustomerSignature();
}

std::shared_ptr<SignatureViewViewController> SignaturePaintViewCollectionViewCell::signatureViewVC() {
    // The capture screen is created on first use and then kept, so later taps open the same one.
    // It needs this page as its delegate, or the Done button would not reach
    // signatureViewViewControllerDidDoneButtonTapped.
    if (!m_signatureViewVC) {
        m_signatureViewVC = ZOVViewController::newFromXib<SignatureViewViewController>();
        m_signatureViewVC->setSignatureViewDelegate(self());
        m_signatureViewVC->setCustomerSignature(customerSignature());
    }
    return m_signatureViewVC;
}

ns::Value SignaturePaintViewCollectionViewCell::valueForKey(std::string_view key) const {
    // The signature and the selections can be reached by key as well as through their setters;
    // other keys go on to the base class. A missing signature is answered as a null value, not as
    // an object value holding a null pointer.
    if (key == kCustomerSignatureKey) {
        auto signature = customerSignature();
        return signature ? ns::Value(std::static_pointer_cast<ns::Object>(signature)) : ns::Value();
    }
    if (key == kSelectionsKey) return m_selections;
    return CustomerSignatureCollectionViewCell::valueForKey(key);
}

void SignaturePaintViewCollectionViewCell::setValueForKey(const ns::Value& value, std::string_view key) {
    if (key == kCustomerSignatureKey) return setCustomerSignature(value.objectAs<CustomerSignature>());
    if (key == kSelectionsKey) return setCustomerSelectedCategoriesAndPrDictionary(value);
    CustomerSignatureCollectionViewCell::setValueForKey(value, key);
}

bool SignaturePaintViewCollectionViewCell::respondsToKey(std::string_view key) const {
    // The keys named here must stay the same as those handled in valueForKey and setValueForKey. A
    // key added there but not here would be usable yet reported as unknown.
    return key == kCustomerSignatureKey || key == kSelectionsKey ||
           CustomerSignatureCollectionViewCell::respondsToKey(key);
}

// ---- Hooks ----

void SignaturePaintViewCollectionViewCell::initializeSignatureCollectionViewCellForTermParam() {
    auto param = termParam();
    // Only an explicit 0 takes the hand-mode controls away. A term parameter that is missing, or
    // whose req_handmode is not a number, leaves them in place.
    if (param && param->req_handmode().isNumber() && param->req_handmode().integerValue() == 0)
        removeHandModeControls();
}

void SignaturePaintViewCollectionViewCell::removeHandModeControls() {
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{handModeButton(), handModeTitleLabel()}) {
        if (!view) continue;
        // Hiding alone would not last, because applyEmpty sets the alpha of both views back to 1.
        // Taking them out of the view tree keeps them off the page, and the check of
        // hand->superview() in the state switch relies on it.
        view->setAlpha(0);
        view->removeFromSuperview();
    }
}

void SignaturePaintViewCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict() {
    // The order matters: the base class refreshes first, then the summaries are loaded in the new
    // language, and only then are the text views filled. Filling before loading would show the
    // previous language's text.
    CustomerSignatureCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict();
    if (!termParam()) return;
    refreshTermsForSelectedLanguage();
    initializeSignatureCollectionViewCellForCustomer();
}

void SignaturePaintViewCollectionViewCell::refreshTermsForSelectedLanguage() {
    auto param = termParam();
    // Both codes are fetched with one query, and an absent term parameter is treated as two empty
    // codes. This step only fills the two description strings; the text views change when
    // initializeSignatureCollectionViewCellForCustomer runs.
    const std::string first = param ? param->term_summary_info().string() : std::string();
    const std::string second = param ? param->term_summary_info2().string() : std::string();
    std::vector<std::string> codes;
    for (const std::string& code : {first, second})
        if (!code.empty()) codes.push_back(code);
    std::map<std::string, std::shared_ptr<TermSummaryInfo>> rows;
    if (!codes.empty()) {
        try {
            if (auto found = TermSummaryInfo::getTermSummaryInfosForCodes(codes, selectedLanguage())) rows = *found;
        } catch (const std::exception& e) {
            // Unreadable summaries show as missing ones: empty.
            ns::NSLog(std::string("SignaturePaintViewCollectionViewCell: the summaries cannot be read: ") + e.what());
        }
    }
    // A code without a row, or with a null row, gives an empty string. A failed query leaves the
    // map empty and so ends in the same place.
    auto descrOf = [&](const std::string& code) {
        const auto row = rows.find(code);
        return row != rows.end() && row->second ? row->second->descr().string() : std::string();
    };
    m_termSummaryInfoDescr.clear();
    if (!first.empty()) m_termSummaryInfoDescr = descrOf(first);
    m_termSummaryInfo2Descr.clear();
    // The second summary takes no room until it is measured again. recalculateCellHeightForContent
    // measures it only for a term that has a second code, so a height left from an earlier term
    // would otherwise remain as a gap.
    if (auto height = m_signatureSummaryInfo2HeightConstraint.lock()) height->setConstant(0);
    if (!second.empty() && signatureSummaryInfo2TextView()) m_termSummaryInfo2Descr = descrOf(second);
}

void SignaturePaintViewCollectionViewCell::initializeSignatureCollectionViewCellForCustomer() {
    // An empty description leaves the text view as it is; it does not clear it. Where there is a
    // text, the view is scrolled back to the top, since an offset left from a longer text could
    // hide the first lines.
    if (!m_termSummaryInfoDescr.empty()) {
        if (auto view = signatureSummaryInfoTextView()) {
            prepareStringForCustomerAndSummaryForTextView(view, m_termSummaryInfoDescr);
            view->setContentOffset({0, 0});
        }
    }
    if (!m_termSummaryInfo2Descr.empty()) {
        if (auto view = signatureSummaryInfo2TextView()) {
            prepareStringForCustomerAndSummaryForTextView(view, m_termSummaryInfo2Descr);
            view->setContentOffset({0, 0});
        }
    }
}

// ---- Summary mark-up ----

void SignaturePaintViewCollectionViewCell::prepareStringForCustomerAndSummaryForTextView(
    const std::shared_ptr<ZOVTextView>& textView, const std::string& info) {
    if (!textView) return;
    if (textView->customAttributedText()) textView->setCustomAttributedText(std::nullopt);
    ns::Dictionary base;
    // Both summaries take font and colour from the first text view, whichever of the two is being
    // filled, so they look alike. The attributes have to be set explicitly here because the result
    // is shown as attributed text.
    if (auto first = signatureSummaryInfoTextView()) {
        if (first->font()) base[ns::Value(ui::kFontAttributeName)] = ns::Value(first->font());
        if (first->textColor()) base[ns::Value(ui::kForegroundColorAttributeName)] = ns::Value(first->textColor());
    }
    ns::AttributedString text(info, ns::Value(base));
    auto owner = customer();

    // A text is handled either as a form with customer fields or as a text with links. One
    // complete column mark is enough to choose the first way, and module marks in such a text are
    // then not turned into links.
    if (findMark(text.string(), kColumnOpen, kColumnClose)) {
        // Whether the club's field scenario hides fields for the customer's store.
        std::string scenarioCode;
        bool checkFields = false;
        // Hiding needs a customer, a cached club, a scenario code on that club, and a scenario
        // that applies to the customer's store. If one of these is missing, checkFields stays
        // false and the values are shown in full.
        if (owner) {
            if (auto club = Club::cachedClubWithCode(owner->mainClub().string())) {
                scenarioCode = club->cust_param_scenario().string();
                if (!scenarioCode.empty()) {
                    auto scenario = CustParamScenario::cachedScenarioWithCode(scenarioCode);
                    checkFields = scenario && scenario->shouldCheckFieldsForCurstore(owner->curstore().string());
                }
            }
        }
        const ui::ColorPtr green = UIColorSkin::colorThemeName("editMiniIconGreen", kColorCategoryBack);
        // Each pass replaces the first column mark and then the first title mark left in the text,
        // so columns and titles pair up by order, not by distance. "<title>Phone:
        // </title><column>phone</column>" with the value "123" becomes "Phone: 123"; with an empty
        // value both the caption and the field vanish.
        while (auto mark = findMark(text.string(), kColumnOpen, kColumnClose)) {
            const std::string& column = mark->inner;
            std::string value;
            // The customer is asked only for keys it says it knows. An unknown column, an empty
            // name or a missing customer leaves the value empty, and its title then goes as well.
            if (owner && !column.empty() && owner->respondsToKey(column)) value = owner->valueDescriptionForKey(column);
            if (checkFields && !value.empty()) {
                // The parts of an address share one hiding rule: for "zip" the scenario is asked
                // about "fullAddress", while a column outside the list is looked up under its own
                // name. A hidden field is not dropped but shown in the form limitDisplayAtString
                // gives it, so its title stays too.
                const std::string field = contains(kAddressColumns, column) ? "fullAddress" : column;
                if (CustParamView::shouldHideField(field, scenarioCode))
                    value = NSStringAdditions::limitDisplayAtString(ns::Value(value)).string();
            }
            const ns::Range shown = replaceMark(text, *mark, value);
            // The colour must be applied before the title is replaced. A title usually stands in
            // front of its value, and removing its tags shifts the value to the left, after which
            // this range would cover the wrong characters.
            if (!value.empty() && green) text.addAttribute(ui::kForegroundColorAttributeName, ns::Value(green), shown);
            if (auto title = findMark(text.string(), kTitleOpen, kTitleClose))
                replaceMark(text, *title, value.empty() ? std::string() : title->inner);
        }
    } else {
        bool anyLink = false;
        // Each module mark is deleted and the first title mark still in the text becomes its link.
        // "<module>m</module><title>Read</title>" ends as an underlined "Read" whose link value is
        // "m". The title is searched for after the deletion so that its offsets fit the shortened
        // text. If no title is left, the module mark disappears without leaving a link.
        while (auto mark = findMark(text.string(), kModuleOpen, kModuleClose)) {
            const std::string module = mark->inner;
            replaceMark(text, *mark, std::string());
            auto title = findMark(text.string(), kTitleOpen, kTitleClose);
            if (!title) continue;
            const ns::Range link = replaceMark(text, *title, title->inner);
            text.addAttribute(ui::kLinkAttributeName, ns::Value(module), link);
            text.addAttribute(ui::kUnderlineStyleAttributeName, ns::Value(ns::kUnderlineStyleSingle), link);
            anyLink = true;
        }
        // The recogniser is added once after the loop, however many links were made, and a text
        // without links gets none.
        if (anyLink) CustomerTermMethods::addGestureRegognizerForLinkToTextview(textView);
    }
    textView->setCustomAttributedText(text);
}

// ---- Links ----

namespace {
// The module's view filling the screen below its bar: pinned to the safe area, which the bar of the modal container
// takes its top from, so that the first rows are not hidden under the bar.
void pinToSafeArea(const std::shared_ptr<ui::View>& root, const std::shared_ptr<ui::View>& view) {
    // Without both views there is nothing to pin, and the constraints below need them in one view
    // tree, so the view is added to the root before they are activated.
    if (!root || !view) return;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(view);
    const auto& safe = root->safeAreaLayoutGuide();
    ui::LayoutConstraint::activateConstraints({
        view->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
        view->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
        safe->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor()),
        safe->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor()),
    });
}
}  // namespace

void SignaturePaintViewCollectionViewCell::didhyperlinkTappedForURL(const std::string& url) {
    // The link value comes from the summary text, so it may name something other than the two
    // modules handled below. Such a link does nothing and raises no alert.
    if (url != kConsultationModule && url != kRecommendationsModule) return;
    openWebViewControllerForURLString(url);
}

void SignaturePaintViewCollectionViewCell::openWebViewControllerForURLString(const std::string& module) {
    auto owner = customer();
    auto container = containerViewController();
    // Stored choices are looked up only for a customer that is already saved. For a new one, the
    // selections handed to this page under the module's name are the only source.
    const bool savedCustomer = owner && !owner->isNew();
    const ns::Value handed = m_selections.isDictionary() ? m_selections.objectForKey(module) : ns::Value();
    std::shared_ptr<ZOVViewController> screen;
    bool haveData = false;
    if (module == kConsultationModule) {
        ns::Value selections = handed.isDictionary() ? handed : ns::Value();
        // Handed selections win over stored ones, even when the handed dictionary is empty. For a
        // saved customer the stored choices are regrouped by category, and the result is a
        // dictionary even when nothing is stored, so the overview opens empty instead of raising
        // the "no data" alert.
        if (selections.isNull() && savedCustomer) {
            ns::Dictionary saved;
            for (const auto& [category, choices] : CustCategoryTran::customerSelectedCategoriesDictionary(
                     owner->code().string(), owner->mainClub().string())) {
                ns::Array array;
                for (const auto& choice : choices)
                    array.push_back(ns::Value(std::static_pointer_cast<ns::Object>(choice)));
                saved[ns::Value(category)] = ns::Value(array);
            }
            selections = ns::Value(saved);
        }
        if (!selections.isNull()) {
            haveData = true;
            auto overview = CustomerCategoryOverViewInterface::newOverview(bounds());
            if (overview.view) {
                overview.interface->setOverviewDictionary(selections, ns::Value());
                overview.interface->initializeTableView();
                screen = ZOVViewController::create<ZOVViewController>();
                pinToSafeArea(screen->view(), overview.view);
                screen->zovNavigationItem()->applyNavigationTitle("menuLabelCustomerConsultation");
            }
        }
    } else if (module == kRecommendationsModule) {
        // Unlike the consultation branch, an empty handed dictionary does not count here. A saved
        // customer opens the card anyway, with an empty dictionary in place of the missing
        // choices.
        const bool handedSome = handed.isDictionary() && !handed.dictionary().empty();
        if (handedSome || savedCustomer) {
            haveData = true;
            auto card = CustomerProfilePRCardInterface::newCard();
            if (card.card) {
                // The card gets its container, customer, club and selections first, and
                // loadDetails comes last because it works with them. The screen's view tree
                // receives only the card's content view; the card itself goes along as the
                // screen's info object.
                card.interface->setContainerViewController(container);
                card.interface->setCustomer(owner);
                card.interface->setSelectedClub(owner ? owner->mainClub().string() : std::string());
                card.interface->setCustomerSelectedPRDictionary(handedSome ? handed : ns::Value(ns::Dictionary{}));
                screen = ZOVViewController::create<ZOVViewController>();
                screen->setMyInfoObject(card.card);
                pinToSafeArea(screen->view(), card.contentView);
                screen->zovNavigationItem()->applyNavigationTitle("menuLabelCustomerPR");
                card.interface->loadDetails();
            }
        }
    }
    // haveData and screen are checked separately because they fail differently. Missing data is
    // something to tell the user about, whereas data without a view to show it in only leaves a
    // line in the log.
    if (!haveData) {
        AlertControllerMethods::showAlertWithTitle("alertTitleError", "messageNoDataForModule", container);
        return;
    }
    if (!screen) {
        // The consultation module is not part of this program: nothing to open.
        ns::NSLog("SignaturePaintViewCollectionViewCell: no view for the \"" + module + "\" link in this program");
        return;
    }
    screen->zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    // Without a container there is nothing to present from, and the prepared screen is dropped.
    if (container) TopContainerViewController::presentVC(screen, kModuleScreenSizeStyle, container);
}

// ---- Signature state ----

void SignaturePaintViewCollectionViewCell::showSignatureImage(const ns::Value& data) {
    auto image = signatureImageView();
    if (!image) return;
    // The image view normally lies behind its siblings, so it must come to the front or the
    // drawing view would cover the picture. A value that is not data empties the image view but
    // still brings it forward.
    if (auto area = signatureContainerView()) area->bringSubviewToFront(image.get());
    image->setImage(data.isData() ? ui::Image::imageWithData(data.data()) : nullptr);
}

void SignaturePaintViewCollectionViewCell::initializeSignatureCollectionViewCellForCustomerSignature() {
    auto prompt = signatureMessageLabel();
    auto note = signatureExistsOnServerLabel();
    auto pad = signatureView();
    auto image = signatureImageView();
    auto hand = handModeButton();
    const bool phone = GlobalMethods::isIphoneDevice();
    const std::optional<std::int64_t> state = acceptedSign();
    // A missing term or an unset answer is switched on as 0. Values outside the four cases leave
    // the controls as they are. Each case that breaks early still reaches the summary refresh
    // after the switch.
    switch (state.value_or(0)) {
        case kNotSigned: {
            if (prompt) prompt->setAlpha(1);
            if (note) note->setAlpha(0);
            if (pad) pad->clear();
            if (image) image->setImage(nullptr);
            // The phone is left out because there the drawing view stays hidden and without
            // touches, and the image view takes the tap that opens the capture screen.
            if (pad && image && !phone) {
                // A page that showed a stored or online signature takes a drawing again: the drawing view takes
                // touches and stands in front of the emptied image view.
                pad->setUserInteractionEnabled(true);
                if (auto area = signatureContainerView()) area->sendSubviewToBack(image.get());
            }
            if (hand && hand->superview()) {
                // A page reused after a paper signature still has its button selected, so the tap
                // handler is run to flip it back and restore prompt, note and touches. With
                // kNotSigned already in the term this reports nothing. With an unset answer the
                // handler stores kNotSigned and tells the delegate.
                if (hand->isSelected()) didHandModeButtonTapped(nullptr);
                auto term = customerTerm();
                if (term && term->status_upd().isNumber() && term->status_upd().integerValue() == 2)
                    removeHandModeControls();
            }
            if (phone && image) {
                // This case can run again for each new signature, but the recogniser is made once;
                // a second one on the same view would open the capture screen twice for one tap.
                // The touches below are switched on every time because the signed cases switch
                // them off.
                if (!m_imageTapRecognizer) {
                    m_imageTapRecognizer = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
                    std::weak_ptr<SignaturePaintViewCollectionViewCell> weak = self();
                    m_imageTapRecognizer->addTarget(weak, [weak](ui::GestureRecognizer&) {
                        if (auto page = weak.lock()) page->didSignatureImageViewTapped(nullptr);
                    });
                    image->addGestureRecognizer(m_imageTapRecognizer);
                }
                image->setUserInteractionEnabled(true);
            }
            break;
        }
        case kSignedByDrawing: {
            for (const auto& view : std::vector<std::shared_ptr<ui::View>>{hand, handModeTitleLabel()})
                if (view) view->setAlpha(0);
            auto signature = customerSignature();
            // A new signature that already has a date was drawn on this page, since
            // signatureViewDidEndStroke sets both picture and date. The drawing view still holds
            // the ink, so it stays as it is and can be drawn on further, instead of being replaced
            // by a stored picture.
            if (signature && signature->isNew() && !signature->curdate().isNull()) break;
            if (prompt) prompt->setAlpha(0);
            if (pad) pad->setUserInteractionEnabled(false);
            if (image) image->setUserInteractionEnabled(false);
            // The term can say it is signed while the record holds no picture. In that case the
            // note explains it in words; with bytes at hand the picture itself is shown.
            const ns::Value data = signature ? signature->signature() : ns::Value();
            if (data.isData() && !data.data().empty()) {
                showSignatureImage(data);
            } else if (note) {
                note->setAlpha(1);
                note->applyTranslationKey("labelSingatureOnServer", selectedLanguage());
            }
            break;
        }
        case kSignedOnPaper:
            // Running the tap handler selects the button, shows the note, hides the prompt and
            // blocks drawing. The term already holds kSignedOnPaper, so the handler neither stores
            // nor reports anything. A button that is already selected is skipped, because another
            // call would flip it back and undo the answer.
            if (hand && !hand->isSelected()) {
                if (note) {
                    note->setAlpha(1);
                    note->applyTranslationKey("labelSingatureInHandMode", selectedLanguage());
                }
                didHandModeButtonTapped(nullptr);
            }
            break;
        case kSignedOnline:
            // An online signature cannot be changed here: drawing, tapping and hand mode are all
            // taken away and the note takes the place of the prompt.
            if (pad) pad->setUserInteractionEnabled(false);
            if (image) image->setUserInteractionEnabled(false);
            for (const auto& view : std::vector<std::shared_ptr<ui::View>>{prompt, handModeTitleLabel(), hand})
                if (view) view->setAlpha(0);
            if (note) {
                note->setAlpha(1);
                note->applyTranslationKey("labelOnlineConsentSignature", selectedLanguage());
            }
            break;
        default:
            break;
    }
    refreshTermsForSelectedLanguage();
}

// ---- Drawing ----

void SignaturePaintViewCollectionViewCell::applySigned() {
    auto clear = clearSignatureButton();
    // The visible clear button doubles as the sign that the signed state has been applied, so
    // repeated calls stop here. applyEmpty hides the button again, which lets the next signature
    // pass.
    if (clear && clear->alpha() != 0) return;
    if (clear) clear->setAlpha(1);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{handModeButton(), handModeTitleLabel()})
        if (view) view->setAlpha(0);
    setAcceptedSign(kSignedByDrawing);
    // The prompt shows only while nothing is drawn: on a tablet it stands on the drawing view, over the ink.
    if (auto prompt = signatureMessageLabel()) prompt->setAlpha(0);
}

void SignaturePaintViewCollectionViewCell::applyEmpty() {
    // Picture and date are cleared together, because the signed case takes a date on a new
    // signature to mean that a drawing is present.
    if (auto signature = customerSignature()) {
        signature->setCurdate(ns::Value());
        signature->setSignature(ns::Value());
    }
    if (auto clear = clearSignatureButton()) clear->setAlpha(0);
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{handModeButton(), handModeTitleLabel()})
        if (view) view->setAlpha(1);
    setAcceptedSign(kNotSigned);
    if (auto prompt = signatureMessageLabel()) prompt->setAlpha(1);
}

void SignaturePaintViewCollectionViewCell::signatureViewDidChangeSigned(ui::SignatureView&, bool isSigned) {
    if (isSigned)
        applySigned();
    else
        applyEmpty();
}

void SignaturePaintViewCollectionViewCell::signatureViewDidEndStroke(ui::SignatureView& view) {
    // Runs at the end of each stroke, and each time the whole drawing so far replaces the stored
    // picture. A signature of three strokes is therefore stored and reported three times, and the
    // delegate must cope with repeated calls. An empty JPEG is stored as null, so the record does
    // not hold empty data.
    if (auto signature = customerSignature()) {
        const ns::Data jpeg = SignatureViewViewController::signatureJpegData(view);
        signature->setSignature(jpeg.empty() ? ns::Value() : ns::Value(jpeg));
        signature->setCurdate(ns::Value(ns::Date::now()));
    }
    setAcceptedSign(kSignedByDrawing);
    reportChange(true, true);
}

// ---- Actions ----

void SignaturePaintViewCollectionViewCell::didClearSignatureButtonTapped(const std::shared_ptr<ns::Object>&) {
    // This clears the ink and the term's answer but does not touch the signature record. The
    // record's picture and date are cleared in applyEmpty, which runs when the drawing view tells
    // its delegate that it is no longer signed.
    if (auto pad = signatureView()) pad->clear();
    setAcceptedSign(kNotSigned);
}

void SignaturePaintViewCollectionViewCell::didHandModeButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto hand = handModeButton();
    if (!hand) return;
    // The flip comes first and all that follows is derived from the new state. A first tap selects
    // the button, stores kSignedOnPaper, shows the note, hides the prompt and blocks drawing; a
    // second tap reverses each of these.
    hand->setSelected(!hand->isSelected());
    const bool selected = hand->isSelected();
    const std::int64_t wanted = selected ? kSignedOnPaper : kNotSigned;
    // The state switch also calls this method to bring the button in line with a stored answer,
    // and this test keeps such a call from being reported as a change by the customer. An unset
    // answer differs from both wanted values, so it is stored and reported.
    if (acceptedSign() != wanted) {
        setAcceptedSign(wanted);
        reportChange(true, true);
    }
    if (auto note = signatureExistsOnServerLabel()) note->setAlpha(selected ? 1 : 0);
    if (auto prompt = signatureMessageLabel()) prompt->setAlpha(selected ? 0 : 1);
    if (auto pad = signatureView()) pad->setUserInteractionEnabled(!selected);
    if (auto image = signatureImageView()) image->setUserInteractionEnabled(!selected);
}

void SignaturePaintViewCollectionViewCell::didSignatureImageViewTapped(const std::shared_ptr<ns::Object>&) {
    auto capture = signatureViewVC();
    // The capture screen is kept between taps, so its language is set on each tap; otherwise it
    // would still show the one used when it was last opened.
    capture->updateLanguage(selectedLanguage());
    if (auto container = containerViewController()) TopContainerViewController::presentFromBottomVC(capture, container);
}

void SignaturePaintViewCollectionViewCell::signatureViewViewControllerDidDoneButtonTapped(
    SignatureViewViewController&) {
    // The capture screen was given the same signature object, so the result is read back from the
    // record. The data is taken before applyEmpty, which sets the record's picture to null. The
    // delegate is told last, when the term, the record and the view already agree.
    auto signature = customerSignature();
    const ns::Value data = signature ? signature->signature() : ns::Value();
    const bool signedNow = data.isData() && !data.data().empty();
    if (signedNow)
        applySigned();
    else
        applyEmpty();
    showSignatureImage(data);
    reportChange(true, signedNow);
}

// ---- Height ----

void SignaturePaintViewCollectionViewCell::sizeSummary(const std::shared_ptr<ZOVTextView>& textView,
                                                       const std::shared_ptr<ui::LayoutConstraint>& height) {
    if (!textView || !height) return;
    // Before the first layout the width is 0, and measuring at that width would be meaningless, so
    // 300 stands in for it. The height limit of 1e6 is large enough not to cut the text.
    const double width = textView->bounds().size.width;
    double content = textView->sizeThatFits({width > 0 ? width : 300, 1e6}).height;
    // From iOS 13 on, the vertical scroll offset is taken off the measured height: 120 with an
    // offset of 0 stays 120, with an offset of 20 it becomes 100. The result is kept from going
    // below 0, which a height constraint could not satisfy.
    if (GlobalMethods::iOSEqualOrGreater("13")) content -= textView->contentOffset().y;
    height->setConstant(std::max(0.0, content));
}

float SignaturePaintViewCollectionViewCell::recalculateCellHeightForContent() {
    // The layout must be settled before measuring, because sizeSummary wraps the text at the
    // view's current width. It is repeated after the summary heights have changed, so that the
    // frames read below are up to date.
    layoutIfNeeded();
    auto first = m_signatureSummaryInfoHeightConstraint.lock();
    sizeSummary(signatureSummaryInfoTextView(), first);
    // Adds up the parts stacked on the page. With summaries of 120 and 40, an area of 276 and a
    // phone title ending at 10 + 30 = 40, the result is 476 plus kSignatureAreaMargin. On a tablet
    // applySkin has removed the top title, so that part is left out.
    double height = kSignatureAreaMargin + (first ? first->constant() : 0);
    auto param = termParam();
    if (param && !isBlankString(param->term_summary_info2())) {
        auto second = m_signatureSummaryInfo2HeightConstraint.lock();
        sizeSummary(signatureSummaryInfo2TextView(), second);
        if (second) height += second->constant();
    }
    layoutIfNeeded();
    if (auto area = signatureContainerView()) height += area->frame().size.height;
    if (auto top = topSignatureTitleLabel(); top && top->superview())
        height += top->frame().origin.y + top->frame().size.height;
    return static_cast<float>(height);
}

// ---- Loading, skin, language ----

void SignaturePaintViewCollectionViewCell::awakeFromNib() {
    CustomerSignatureCollectionViewCell::awakeFromNib();
    if (auto clear = clearSignatureButton()) clear->setAlpha(0);
    if (auto note = signatureExistsOnServerLabel()) note->setAlpha(0);
    // The camera button stays in the view tree but is invisible, disabled and without actions,
    // while the camera image and the photo title are taken out altogether.
    if (auto camera = cameraButton()) {
        camera->setAlpha(0);
        camera->setEnabled(false);
        camera->removeTarget(nullptr);
    }
    if (auto cameraImage = m_cameraImageView.lock()) cameraImage->removeFromSuperview();
    if (auto photoTitle = m_photoTitleLabel.lock()) photoTitle->removeFromSuperview();
    auto page = self();
    // Without this delegate the strokes would show on screen but would reach neither the term nor
    // the signature record.
    if (auto pad = signatureView()) pad->setDelegate(page);
    if (auto summary2 = signatureSummaryInfo2TextView()) summary2->setDelegate(page);
}

void SignaturePaintViewCollectionViewCell::applySkin() {
    CustomerSignatureCollectionViewCell::applySkin();
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{containerView(), closedCellView(),
                                                                   signatureContainerView(), signatureView()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, "editBackgroundColor");
    for (const auto& label : {signatureMessageLabel(), signatureTitleLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, "editLabelsColor");
    if (auto clear = clearSignatureButton()) clear->applyThemeTextColorName("editLabelsColor");
    std::vector<std::shared_ptr<ui::View>> texts{handModeTitleLabel(), signatureSummaryInfoTextView(),
                                                 signatureSummaryInfo2TextView(), signatureExistsOnServerLabel()};
    for (const auto& view : texts)
        if (view) UIViewTheme::applyThemeTextColorName(view, "editTextFontColor");
    for (const auto& view :
         std::vector<std::shared_ptr<ui::View>>{signatureMessageLabel(), handModeTitleLabel(),
                                                signatureSummaryInfoTextView(), signatureSummaryInfo2TextView()})
        if (view) UIViewTheme::applyThemeFontStyle(view, 2, 3);
    for (const auto& label : {signatureTitleLabel(), signatureExistsOnServerLabel()})
        if (label) UIViewTheme::applyThemeFontStyle(label, 4, 3);
    // The signature's box: the image view's border, and the same on the drawing view that stands over it.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{signatureImageView(), signatureView()})
        if (view) UIViewTheme::applyLayerTheme(view, consenthelpers::kBorderLayerTheme);
    // The ink in the skin's text colour, so that a signature shows on the dark skin's background too.
    if (auto pad = signatureView())
        if (auto ink = UIColorSkin::colorThemeName("editTextFontColor", kColorCategoryFont)) pad->setStrokeColor(ink);
    if (auto hand = handModeButton()) {
        hand->applyThemeImageName("completedImageView", kImageGroupGlobal, std::nullopt, ui::ControlStateSelected, true,
                                  std::string("progressBarCompletedBackgroundColor"), kColorCategoryBack);
        hand->applyThemeBackgroundColorName("progressBarBackgroundColor", ui::ControlStateNormal);
        UIViewTheme::applyLayerTheme(hand, consenthelpers::kBoxLayerTheme);
    }
    // Zero lines means no limit, so a long translation of the note can wrap.
    if (auto note = signatureExistsOnServerLabel()) note->setNumberOfLines(0);
    for (const auto& view : {signatureSummaryInfoTextView(), signatureSummaryInfo2TextView()}) {
        // Insets and line padding are set to zero so that the text lines up with the view's edges
        // and the height measured in sizeSummary is that of the text alone. The offset is reset
        // because the same measurement subtracts it.
        if (!view) continue;
        view->setEditable(false);
        view->setContentOffset({0, 0});
        view->setTextContainerInset({0, 0, 0, 0});
        view->textContainer().lineFragmentPadding = 0;
        view->textContainer().setMaximumNumberOfLines(0);
        view->textContainer().setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    }

    // A tablet has its title inside the signature area, so the top title goes. The first summary
    // hung from that title's lower edge and needs a new top, 15 below the page's edge. The method
    // can run again with each skin change, so this pin is added once, guarded by the flag that the
    // phone branch also uses.
    if (!GlobalMethods::isIphoneDevice()) {
        if (auto top = m_topSignatureLabelTopConstraint.lock()) top->setActive(false);
        if (auto top = topSignatureTitleLabel()) top->removeFromSuperview();
        if (auto summary = signatureSummaryInfoTextView(); summary && closedCellView() && !m_phoneLayoutApplied) {
            m_phoneLayoutApplied = true;  // the tablet's own one-time layout
            UIViewConstraints::addConstraints(
                closedCellView(), ns::Value(ns::Dictionary{{ns::Value("Top"), ns::Value(kSectionGap)}}), summary);
        }
        if (auto clear = clearSignatureButton())
            UIButtonTheme::applyThemeForegroundImageName(clear, "searchClearSelectedButton", AppImageGroups::kSearch,
                                                         consenthelpers::kClearSignatureTint, kColorCategoryBack);
        return;
    }
    if (!m_phoneLayoutApplied) {
        m_phoneLayoutApplied = true;
        // With the proportional width and the centring off, the lower-priority edge constraints
        // from the nib take over and stretch the area across the page.
        for (const auto& weak : {m_signatureProportionalWidthConstraint, m_signatureCenterConstraint})
            if (auto constraint = weak.lock()) constraint->setActive(false);
        if (auto height = m_signatureViewHeightConstraint.lock()) height->setConstant(kPhoneSignatureViewHeight);
        if (auto title = signatureTitleLabel()) title->removeFromSuperview();
        if (auto prompt = signatureMessageLabel(); prompt && signatureView()) {
            // The prompt is re-pinned to the drawing view (over which the phone shows the image).
            std::vector<std::shared_ptr<ui::LayoutConstraint>> involved;
            // The prompt's old constraints are collected first and switched off afterwards,
            // because switching one off can change the list being walked. Left active, they would
            // compete with the new pins. Both ends are checked, since the prompt may be either
            // item of a constraint.
            if (auto area = signatureContainerView())
                for (const auto& constraint : area->constraints())
                    if (constraint->firstItem().get() == prompt.get() || constraint->secondItem().get() == prompt.get())
                        involved.push_back(constraint);
            ui::LayoutConstraint::deactivateConstraints(involved);
            prompt->setTextAlignment(ui::TextAlignment::Center);
            prompt->setNumberOfLines(2);
            UIViewConstraints::addConstraints(signatureView(),
                                              ns::Value(ns::Dictionary{{ns::Value("AlignLeft"), ns::Value(5)},
                                                                       {ns::Value("AlignRight"), ns::Value(-5)},
                                                                       {ns::Value("centerHorizontal"), ns::Value(0)}}),
                                              prompt);
            // The prompt has to lie above the image view, which the phone shows in place of the
            // drawing view.
            if (auto area = signatureContainerView()) area->bringSubviewToFront(prompt.get());
        }
    }
    // This part is outside the one-time block and runs with each skin change. The drawing view
    // stands in front of the image view, so it is hidden and refuses touches to let the tap
    // through to the image view, which opens the capture screen.
    if (auto clear = clearSignatureButton()) clear->setAlpha(0);
    if (auto pad = signatureView()) {
        pad->setAlpha(0);
        pad->setUserInteractionEnabled(false);
    }
    if (auto image = signatureImageView()) {
        image->setClipsToBounds(true);
        image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    }
    if (auto top = topSignatureTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(top, "editTermsSectionHeader");
        UIViewTheme::applyThemeFontStyle(top, 4, 4);
        top->setTextAlignment(ui::TextAlignment::Left);
    }
    for (const auto& view : {signatureSummaryInfoTextView(), signatureSummaryInfo2TextView()})
        if (view) view->setTextAlignment(ui::TextAlignment::Left);
}

void SignaturePaintViewCollectionViewCell::applyLanguage() {
    const std::string& language = selectedLanguage();
    // Without a chosen language nothing is translated, and the base class is not called either, so
    // the present texts stay.
    if (language.empty()) return;
    CustomerSignatureCollectionViewCell::applyLanguage();
    const bool phone = GlobalMethods::isIphoneDevice();
    if (auto clear = clearSignatureButton()) clear->applyTranslationKey("");
    if (auto hand = handModeButton()) hand->applyTranslationKey("");
    if (auto label = handModeTitleLabel()) label->applyTranslationKey("labelHandModeSignature", language);
    if (auto note = signatureExistsOnServerLabel()) note->applyTranslationKey("labelSingatureInHandMode", language);
    // Each device keeps one of the two titles: the phone the one at the top of the page, the
    // tablet the one above the drawing view. The prompt differs as well, because a phone asks for
    // a tap and a tablet for a drawing.
    if (auto title = phone ? topSignatureTitleLabel() : signatureTitleLabel())
        title->applyTranslationKey("labelSignature", language);
    if (auto prompt = signatureMessageLabel())
        prompt->applyTranslationKey(phone ? "labelTapSignatureMessage" : "labelSignatureMessage", language);
    // On a phone the summaries are emptied here and stay so until
    // initializeSignatureCollectionViewCellForCustomer fills them. A language refresh must
    // therefore run that step after this one.
    if (phone) {
        for (const auto& view : {signatureSummaryInfoTextView(), signatureSummaryInfo2TextView()})
            if (view) view->setText(std::string());
    }
}

const ns::Class& SignaturePaintViewCollectionViewCell::staticClass() {
    // The class object is a function-local static, built on the first call and shared afterwards.
    // It names the base class as its parent and carries a factory, so a page can also be created
    // from the class object alone.
    static const ns::Class cls(kClassName, &CustomerSignatureCollectionViewCell::staticClass(),
                               [] { return ui::View::create<SignaturePaintViewCollectionViewCell>(); });
    return cls;
}
const ns::Class& SignaturePaintViewCollectionViewCell::objectClass() const { return staticClass(); }
