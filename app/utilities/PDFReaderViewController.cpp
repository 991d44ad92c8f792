/*
 * Finds the PDF manual for a language in the application bundle and runs the reader screen on it.
 * Creation runs init, which looks the manual up and stores it; the stored document then decides
 * whether the screen may be presented. A choice in the toolbar's selector comes back here, changes
 * the language and repeats the same lookup. The listing of available manuals and the lookup share
 * one folder test, so without the folder both come back empty.
 */
#include "utilities/PDFReaderViewController.h"

#include <algorithm>
#include <cctype>

#include "Categories/NSStringTranslationAdditions.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "utilities/PDFReaderMainToolbar.h"

namespace {
constexpr const char* kMissingTitle = "alertTitleManualReaderMissingFile";
constexpr const char* kMissingMessage = "alertMessageManualReaderMissingFile";
// The toolbar's colour (PDFReaderMainToolbar), shown above it too.
constexpr const char* kBarColor = "editNavigationBarBackgroundColor";

// The folder of the manuals in the application bundle, or nullopt.
std::optional<std::string> manualsFolder() {
    // The manuals sit in a bundle nested in the main one. A plain file with the folder's name
    // counts as no folder.
    auto bundle = ns::Bundle::main()->bundleForResource(PDFReaderViewController::kManualsBundleName);
    if (!bundle) return std::nullopt;
    const std::string folder = bundle->resourcePath() + "/" + PDFReaderViewController::kManualsFolder;
    bool isFolder = false;
    if (!ns::FileManager::defaultManager().fileExists(folder, &isFolder) || !isFolder) return std::nullopt;
    return folder;
}

// The manual file of exactly that language code, or nullopt. A code that could leave the folder names nothing.
std::optional<std::string> manualPath(const std::string& code) {
    if (code.empty() || code.find('/') != std::string::npos || code.find('\\') != std::string::npos) return std::nullopt;
    auto folder = manualsFolder();
    if (!folder) return std::nullopt;
    // The code "el" gives "manual_el.pdf" in the folder; a directory of that name is refused
    // below.
    const std::string path = *folder + "/" + PDFReaderViewController::kManualPrefix + code + ".pdf";
    bool isFolder = false;
    if (!ns::FileManager::defaultManager().fileExists(path, &isFolder) || isFolder) return std::nullopt;
    return path;
}
}  // namespace

const ns::Class& PDFReaderViewController::staticClass() {
    // The class object is built once, on the first call. Its factory goes through create(), so a
    // screen made by class name has already run init. The property getter receives a const object,
    // but its answer may show an alert, hence the const_cast.
    static const ns::Class cls(
        "PDFReaderViewController", &ZOVViewController::staticClass(),
        [] { return std::static_pointer_cast<ns::Object>(PDFReaderViewController::create()); },
        {ns::Class::Property{"shouldBePresented", "NSNumber",
                             [](const ns::Object& object) {
                                 // Asked by the menu by key; answering shows the alert when there is no manual.
                                 auto& screen = const_cast<PDFReaderViewController&>(
                                     static_cast<const PDFReaderViewController&>(object));
                                 return ns::Value(screen.shouldBePresented());
                             },
                             {}}});
    return cls;
}
const ns::Class& PDFReaderViewController::objectClass() const { return staticClass(); }

namespace {
// The menu finds the screen by its class name.
[[maybe_unused]] const ns::Class& kPDFReaderViewControllerRegistered = PDFReaderViewController::staticClass();
}  // namespace

// init runs after construction because it calls shared_from_this, which needs a shared_ptr that
// already owns the screen.
std::shared_ptr<PDFReaderViewController> PDFReaderViewController::create() {
    auto screen = ZOVViewController::create<PDFReaderViewController>();
    screen->init();
    return screen;
}

void PDFReaderViewController::init() {
    // Without a manual the reader is left unset and m_manualDocument stays null, which is what
    // shouldBePresented tests.
    auto document = getManualDocument();
    if (!document) return;
    initWithReaderDocument(document);
    setReaderDelegate(std::static_pointer_cast<PDFReaderViewController>(shared_from_this()));
    m_manualDocument = document;
    setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
}

bool PDFReaderViewController::shouldBePresented() {
    if (m_manualDocument) return true;
    AlertControllerMethods::showAlertWithTitle(kMissingTitle, kMissingMessage);
    return false;
}

std::shared_ptr<ui::ReaderDocument> PDFReaderViewController::getManualDocument() {
    // The settings are read only while no language is set; a later choice from the selector stays.
    // The fallback below changes the file opened, not m_selectedLanguage, so a language without a
    // manual is still remembered here.
    if (m_selectedLanguage.empty()) m_selectedLanguage = SettingsBundle::languageSelection().stringValue();
    std::optional<std::string> path = manualPath(m_selectedLanguage);
    if (!path) path = manualPath(kFallbackLanguage);
    if (!path) return nullptr;
    return ui::ReaderDocument::withDocumentFilePath(*path, "");
}

std::vector<std::string> PDFReaderViewController::getLanguageCodesForAvailableManuals() {
    std::vector<std::string> codes;
    auto folder = manualsFolder();
    if (!folder) return codes;
    const auto names = ns::FileManager::defaultManager().contentsOfDirectory(*folder);
    if (!names) return codes;
    // The prefix has 7 characters, so a name needs at least 9 to hold a whole code:
    // "manual_el.pdf" gives "el".
    const std::size_t prefix = std::string(kManualPrefix).size();
    for (const std::string& name : *names) {
        std::string extension = ns::pathExtension(name);
        // The lambda takes unsigned char because std::tolower is undefined for negative char
        // values, which bytes outside ASCII can be.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (extension != "pdf" || name.size() < prefix + 2) continue;
        codes.push_back(name.substr(prefix, 2));
    }
    return codes;
}

void PDFReaderViewController::languageSelectionViewDidSelectLanguage(LanguageSelectionView&, const std::string& code) {
    m_selectedLanguage = code;
    // The old document saves its state before the member is replaced, while it can still be
    // reached here.
    if (m_manualDocument) m_manualDocument->saveReaderDocument();
    m_manualDocument = getManualDocument();
    displayDocument(m_manualDocument);
    // The screen is already showing, so no new appearance follows by itself; the step is run by
    // hand for the new document.
    viewDidAppear(true);
}

void PDFReaderViewController::applySkin() {
    ui::ReaderViewController<ZOVViewController>::applySkin();
    // Applied after the base class's skin, so that this colour is the one that stays.
    UIViewTheme::applyThemeBackgroundColorName(view(), kBarColor);
}

void PDFReaderViewController::dismissReaderViewController(ui::ViewController& reader) {
    reader.dismissViewControllerAnimated(true, nullptr);
}

std::shared_ptr<ui::ReaderMainToolbar> PDFReaderViewController::newMainToolbar(
    const ui::Rect& frame, const std::shared_ptr<ui::ReaderDocument>& document) {
    // The toolbar gets its own copy of the language and may swap it for the fallback without
    // changing the screen's.
    return PDFReaderMainToolbar::create(frame, document,
                                        std::static_pointer_cast<PDFReaderViewController>(shared_from_this()),
                                        m_selectedLanguage);
}
