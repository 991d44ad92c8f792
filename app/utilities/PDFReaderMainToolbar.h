// PDFReaderMainToolbar: the manual reader's toolbar: the reader's own bar without its title, with the language
// selector of the manuals available in the middle (145 x 30 points, 8 from the top), reporting to the reader
// screen. With a single manual the selector cannot be opened; with none, or when the selector cannot be built,
// there is no selector.
//
//     auto bar = PDFReaderMainToolbar::create(frame, document, readerScreen, "el");
//
// Ownership: the parent screen is held weakly. Threads: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/PdfReader.h"

class LanguageSelectionView;
class PDFReaderViewController;

class PDFReaderMainToolbar : public ui::ReaderMainToolbar {
public:
    static constexpr double kSelectorWidth = 145;
    static constexpr double kSelectorHeight = 30;
    static constexpr double kSelectorTop = 8;

    // The toolbar for the document, remembering the parent screen and the language before it builds itself.
    static std::shared_ptr<PDFReaderMainToolbar> create(const ui::Rect& frame,
                                                        const std::shared_ptr<ui::ReaderDocument>& document,
                                                        const std::shared_ptr<PDFReaderViewController>& parent,
                                                        const std::string& language);

    PDFReaderMainToolbar(std::weak_ptr<PDFReaderViewController> parent, std::string language);

    std::shared_ptr<PDFReaderViewController> parentReaderViewController() const { return m_parent.lock(); }
    // The language shown ("en" when the given one has no manual).
    const std::string& selectedLanguage() const { return m_selectedLanguage; }
    // The selector (null when there is none).
    std::shared_ptr<LanguageSelectionView> languageSelectionView() const { return m_selector.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The reader's bar, without its labels, and the selector.
    void initWithDocument(const std::shared_ptr<ui::ReaderDocument>& document) override;

private:
    void setupLanguageSelectionViewWithFrame(const ui::Rect& frame);

    std::weak_ptr<PDFReaderViewController> m_parent;
    std::string m_selectedLanguage;
    std::weak_ptr<LanguageSelectionView> m_selector;
};
