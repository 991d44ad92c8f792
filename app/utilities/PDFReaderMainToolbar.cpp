/*
 * Builds the manual reader's bar on top of the stock one. The factory hands the parent screen and
 * the language to the constructor, so both are known when initWithDocument runs. That step lets
 * the base class lay out its bar, strips the labels, themes what is left and adds the language
 * selector. The selector reports straight to the parent screen, and the bar itself takes no part
 * in changing the document.
 */
#include "utilities/PDFReaderMainToolbar.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIViewTheme.h"
#include "customers/page/LanguageSelectionView.h"
#include "utilities/PDFReaderViewController.h"

namespace {
// The bar of the customer-facing screens that carry the language selector, and the text colour the selector's
// label takes on it.
constexpr const char* kToolbarBackgroundColor = "editNavigationBarBackgroundColor";
constexpr std::int64_t kBarTextColor = 4;
constexpr const char* kDoneKey = "buttonDone";
}  // namespace

std::shared_ptr<PDFReaderMainToolbar> PDFReaderMainToolbar::create(
    const ui::Rect& frame, const std::shared_ptr<ui::ReaderDocument>& document,
    const std::shared_ptr<PDFReaderViewController>& parent, const std::string& language) {
    return ui::ReaderMainToolbar::createWithDocument<PDFReaderMainToolbar>(
        frame, document, std::weak_ptr<PDFReaderViewController>(parent), language);
}

PDFReaderMainToolbar::PDFReaderMainToolbar(std::weak_ptr<PDFReaderViewController> parent, std::string language)
    : m_parent(std::move(parent)), m_selectedLanguage(std::move(language)) {}

void PDFReaderMainToolbar::initWithDocument(const std::shared_ptr<ui::ReaderDocument>& document) {
    ui::ReaderMainToolbar::initWithDocument(document);
    // The loop walks a copy of the subviews, because removeFromSuperview changes the list being
    // read.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>(subviews()))
        if (std::dynamic_pointer_cast<ui::Label>(view)) view->removeFromSuperview();
    UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(shared_from_this()),
                                               kToolbarBackgroundColor);
    if (const auto& done = doneButton()) {
        done->setTitle(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kDoneKey),
                       ui::ControlStateNormal);
        UIButtonTheme::applyThemeTextColor(done, kBarTextColor, ui::ControlStateNormal);
    }
    // The selector is centred: a bar 545 points wide puts it at x = 200.
    const double width = bounds().width();
    setupLanguageSelectionViewWithFrame(
        ui::Rect((width - kSelectorWidth) / 2, kSelectorTop, kSelectorWidth, kSelectorHeight));
}

void PDFReaderMainToolbar::setupLanguageSelectionViewWithFrame(const ui::Rect& frame) {
    const std::vector<std::string> codes = PDFReaderViewController::getLanguageCodesForAvailableManuals();
    // This runs before the empty check, so selectedLanguage becomes the fallback even when there
    // are no manuals and no selector is made.
    if (std::find(codes.begin(), codes.end(), m_selectedLanguage) == codes.end())
        m_selectedLanguage = PDFReaderViewController::kFallbackLanguage;
    if (codes.empty()) return;
    auto selector = LanguageSelectionView::create(frame);
    selector->setIsManual(true);
    if (codes.size() == 1) selector->hasSingleLanguage();
    // The parent is weak and may be gone; the selector is then built without a delegate or
    // container.
    if (auto parent = parentReaderViewController()) {
        selector->setLanguageSelectionDelegate(parent);
        selector->setContainerViewController(parent);
    }
    ns::Error error;
    // On failure the selector is dropped before it joins the bar, and languageSelectionView()
    // stays null.
    if (!selector->initializeLanguageSelectionViewForLanguagesCodes(codes, m_selectedLanguage, &error)) return;
    // Flexible side margins keep the selector centred when the bar's width changes.
    selector->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin);
    addSubview(selector);
    // The bar's subview list keeps the selector alive; this reference is weak.
    m_selector = selector;
}

const ns::Class& PDFReaderMainToolbar::staticClass() {
    static const ns::Class cls("PDFReaderMainToolbar", &ui::ReaderMainToolbar::staticClass());
    return cls;
}
const ns::Class& PDFReaderMainToolbar::objectClass() const { return staticClass(); }
