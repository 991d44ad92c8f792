// PDFReaderViewController: the user manual, a PDF of the bundle chosen by language, in the PDF reader. The menu
// makes it by its class name (which runs init: the manual of the selected language, else the English one, is
// looked up and shown) and asks "shouldBePresented" before presenting it: NO, after an alert, when there is no
// manual at all. Its toolbar (PDFReaderMainToolbar) carries a language selector over the manuals available;
// a choice saves the viewing state of the manual shown and shows the manual of that language in the same screen.
//
// Manuals: "ManualsAndTerms.bundle/Manuals/manual_<code>.pdf" in the application bundle, one per language.
//
//     const ns::Class* cls = ns::Class::named("PDFReaderViewController");
//     auto manual = std::dynamic_pointer_cast<PDFReaderViewController>(cls->create());
//     if (manual->shouldBePresented()) menu->presentViewController(manual, true, nullptr);
//
// Ownership: the screen holds its document; it is its own reader delegate and the selector's delegate and
// container. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVViewController.h"
#include "customers/page/LanguageSelectionView.h"
#include "ui/PdfReader.h"

class PDFReaderViewController : public ui::ReaderViewController<ZOVViewController>,
                                public ui::ReaderViewControllerDelegate,
                                public LanguageSelectionViewDelegate {
public:
    static constexpr const char* kManualsBundleName = "ManualsAndTerms";
    static constexpr const char* kManualsFolder = "Manuals";
    static constexpr const char* kManualPrefix = "manual_";
    static constexpr const char* kFallbackLanguage = "en";

    // A screen that has run init (what the class's factory answers).
    static std::shared_ptr<PDFReaderViewController> create();

    // Looks the manual up and, when there is one, makes it the reader's document; cross-dissolve, full screen.
    void init();
    // NO, after the missing-manual alert over the top screen, when no manual was found; YES otherwise.
    bool shouldBePresented();

    // The manual of selectedLanguage (the settings' language when unset), else the English one, opened without a
    // password; null when neither is there or opens.
    std::shared_ptr<ui::ReaderDocument> getManualDocument();
    // The language codes of the manuals in the bundle's folder, in the folder's order: the two characters after
    // "manual_" of each file whose extension is "pdf" in any case. Empty when the folder is missing.
    static std::vector<std::string> getLanguageCodesForAvailableManuals();

    const std::shared_ptr<ui::ReaderDocument>& manualDocument() const { return m_manualDocument; }
    const std::string& selectedLanguage() const { return m_selectedLanguage; }
    void setSelectedLanguage(const std::string& code) { m_selectedLanguage = code; }

    // The selector's choice: the shown manual saves its viewing state, the chosen language's manual is shown.
    void languageSelectionViewDidSelectLanguage(LanguageSelectionView& view, const std::string& code) override;
    // Done in the toolbar: the screen is dismissed, animated.
    void dismissReaderViewController(ui::ViewController& reader) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The bar's colour behind the status bar above the toolbar.
    void applySkin() override;
    std::shared_ptr<ui::ReaderMainToolbar> newMainToolbar(const ui::Rect& frame,
                                                          const std::shared_ptr<ui::ReaderDocument>& document) override;

private:
    std::shared_ptr<ui::ReaderDocument> m_manualDocument;
    std::string m_selectedLanguage;
};
