// The PDF reader package: a reader screen that shows one document in a PDF view under a main toolbar, and the
// document object it reads.
//
//     auto document = ui::ReaderDocument::withDocumentFilePath(path, "");   // null when the file is no PDF
//     auto reader = std::make_shared<ui::ReaderViewController<ui::ViewController>>();
//     reader->initWithReaderDocument(document);
//     reader->setReaderDelegate(closer);            // asked to close the screen when Done is tapped
//     host->presentViewController(reader, true, nullptr);
//     reader->displayDocument(other);               // another document in the same screen
//
// The screen is a template over the screen class it builds on, so that an application's themed base screen can be
// a reader screen too. A subclass gives its own toolbar by overriding newMainToolbar (asked once, when the view
// loads, with the toolbar's frame). The document saves its viewing state (the page shown, the time it was last
// opened) in the container's Library/ReaderDocuments/<file name>.plist, and a document of the same file name
// opens where the last one was left.
//
// Ownership: the screen holds its document, its PDF view and its toolbar; the delegate and the toolbar's screen are
// held weakly. Threads: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ns/Date.h"
#include "ns/Error.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PdfView.h"
#include "ui/ViewController.h"

namespace ui {

class ReaderDocument {
public:
    // The document of the file opened with the password ("" for none), with the viewing state saved for its file
    // name when there is one; null (with the error) when the file cannot be opened as a PDF.
    static std::shared_ptr<ReaderDocument> withDocumentFilePath(const std::string& path, const std::string& password,
                                                                ns::Error* error = nullptr);
    // Where the viewing state of a file of that name is kept.
    static std::string archivePathForFileName(const std::string& fileName);

    const std::string& filePath() const { return m_filePath; }
    // The file's name with its extension.
    std::string fileName() const;
    const PdfDocumentPtr& pdfDocument() const { return m_pdf; }
    int pageCount() const { return m_pdf ? m_pdf->pageCount() : 0; }
    // The page shown, from 1 (kept between 1 and the page count).
    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page);
    // When the document was opened last (now for a file never opened before).
    const ns::Date& lastOpen() const { return m_lastOpen; }

    // Writes the viewing state; false (with the error) when it cannot be written.
    bool saveReaderDocument(ns::Error* error = nullptr) const;

    ReaderDocument(std::string path, PdfDocumentPtr pdf);

private:
    std::string m_filePath;
    PdfDocumentPtr m_pdf;
    int m_pageNumber{1};
    ns::Date m_lastOpen;
};
using ReaderDocumentPtr = std::shared_ptr<ReaderDocument>;

// The bar at the top of the reader: the document's title in the middle and Done at the left, which asks the
// reader screen to close.
class ReaderMainToolbar : public View {
public:
    static constexpr Float kToolbarHeight = 44;

    // A toolbar of class T made with the frame and shown for the document: T's initWithDocument runs once the
    // view exists, so subclasses can change what the base builds.
    template <class T = ReaderMainToolbar, class... Args>
    static std::shared_ptr<T> createWithDocument(const Rect& frame, const ReaderDocumentPtr& document, Args&&... args) {
        auto toolbar = View::create<T>(frame, std::forward<Args>(args)...);
        static_cast<ReaderMainToolbar*>(toolbar.get())->initWithDocument(document);
        return toolbar;
    }

    // Told when Done is tapped.
    void setDoneAction(std::function<void()> action) { m_doneAction = std::move(action); }
    const std::shared_ptr<Button>& doneButton() const { return m_doneButton; }
    // The title label (null once a subclass removed it).
    std::shared_ptr<Label> titleLabel() const { return m_titleLabel.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Builds the Done button and the title label of the document's file name.
    virtual void initWithDocument(const ReaderDocumentPtr& document);
    void initialize() override;

private:
    std::function<void()> m_doneAction;
    std::shared_ptr<Button> m_doneButton;
    std::weak_ptr<Label> m_titleLabel;
};

// What the reader screen asks of the one that shows it.
class ReaderViewControllerDelegate {
public:
    virtual ~ReaderViewControllerDelegate() = default;
    // Done was tapped: the delegate closes the reader screen.
    virtual void dismissReaderViewController(ViewController& reader) = 0;
};

namespace detail {
// The screen-independent part of the reader: its views and the document shown.
class ReaderContent : public ScrollViewDelegate, public std::enable_shared_from_this<ReaderContent> {
public:
    using ToolbarMaker = std::function<std::shared_ptr<ReaderMainToolbar>(const Rect&)>;
    // Puts the toolbar (from the maker) and the PDF view into the screen's view.
    void load(const ViewPtr& into, const ToolbarMaker& makeToolbar, std::function<void()> done);
    // Places the toolbar under the safe area's top and the PDF view below it.
    void layout(const ViewPtr& in);
    // Shows the document from the page its viewing state names.
    void show(const ReaderDocumentPtr& document);
    // Keeps the page shown in the document.
    void scrollViewDidScroll(ScrollView& view) override;

    ReaderDocumentPtr document;
    std::shared_ptr<PdfView> pdfView;
    std::shared_ptr<ReaderMainToolbar> toolbar;
};
}  // namespace detail

template <class Base>
class ReaderViewController : public Base {
public:
    // The document to show (before the view loads, or then shown at once).
    void initWithReaderDocument(ReaderDocumentPtr document) {
        m_content->document = document;
        if (m_content->pdfView) m_content->show(document);
    }
    const ReaderDocumentPtr& readerDocument() const { return m_content->document; }
    std::shared_ptr<ReaderViewControllerDelegate> readerDelegate() const { return m_readerDelegate.lock(); }
    void setReaderDelegate(std::weak_ptr<ReaderViewControllerDelegate> delegate) { m_readerDelegate = std::move(delegate); }

    // Shows another document in the same screen (null: ignored).
    void displayDocument(const ReaderDocumentPtr& document) {
        if (!document) return;
        m_content->document = document;
        if (m_content->pdfView) m_content->show(document);
    }
    // The views (null before the view loads).
    const std::shared_ptr<PdfView>& pdfView() const { return m_content->pdfView; }
    const std::shared_ptr<ReaderMainToolbar>& mainToolbar() const { return m_content->toolbar; }

    // The toolbar's Done: asks the delegate to close the screen.
    void didTapDone() {
        if (auto delegate = readerDelegate()) delegate->dismissReaderViewController(*this);
    }

protected:
    // The toolbar shown at the top, given its frame: the plain toolbar unless a subclass makes its own.
    virtual std::shared_ptr<ReaderMainToolbar> newMainToolbar(const Rect& frame, const ReaderDocumentPtr& document) {
        return ReaderMainToolbar::createWithDocument(frame, document);
    }

    void viewDidLoad() override {
        Base::viewDidLoad();
        std::weak_ptr<ReaderViewController> weak =
            std::static_pointer_cast<ReaderViewController>(this->shared_from_this());
        m_content->load(
            this->view(), [this](const Rect& frame) { return newMainToolbar(frame, m_content->document); },
            [weak] {
                if (auto self = weak.lock()) self->didTapDone();
            });
        if (m_content->document) m_content->show(m_content->document);
    }
    void viewDidLayoutSubviews() override {
        Base::viewDidLayoutSubviews();
        m_content->layout(this->view());
    }
    void viewWillDisappear(bool animated) override {
        Base::viewWillDisappear(animated);
        if (m_content->document) m_content->document->saveReaderDocument();
    }

private:
    std::shared_ptr<detail::ReaderContent> m_content{std::make_shared<detail::ReaderContent>()};
    std::weak_ptr<ReaderViewControllerDelegate> m_readerDelegate;
};

}  // namespace ui
