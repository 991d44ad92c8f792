// The manual viewer: the manual of the selected language from the bundle's manuals folder, English when there is
// none of that language, nothing (an alert, not presented) when there is no English one either; the language
// selector of its toolbar over the manuals available, which switches the manual in the same screen after the shown
// one saved its viewing state; Done closing it; drawn in both skins on a phone and a tablet, with the shipped
// manuals read back page by page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/page/LanguageSelectionView.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"
#include "utilities/PDFReaderMainToolbar.h"
#include "utilities/PDFReaderViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace fs = std::filesystem;

namespace {

// Names the source folder by its own path, not through the main bundle, so useManuals() can go on
// copying from it after the main bundle has been pointed at a temporary one.
const std::string kShippedManuals = std::string(ORVAN_BUNDLE_DIR) + "/ManualsAndTerms.bundle/Manuals";

// A test sets the bundle and the language first, then calls fromMenu(), because the screen already
// holds its document before it is presented. present() puts that screen over a plain root, and
// tapView() and choose() drive it by touch, settling after every tap. topPresented() tells which
// screen ended up in front.
class ManualViewerTest : public testsupport::ScreenTest {
protected:
    ManualViewerTest() : ScreenTest("utilities-manual") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_BUNDLE_DIR);
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // Tests here leave el, fr or DE selected, so English is put back for whatever runs next in
        // the same process.
        testsupport::selectLanguage("en");
    }

    // A bundle like the shipped one whose manuals folder holds the files named (copies of the shipped English
    // manual), or no folder at all for nullopt; the main bundle is pointed at it.
    void useManuals(const std::optional<std::vector<std::string>>& files) {
        // The table test calls this once per case and so relies on tempDir() giving a fresh
        // directory each time: create_directory_symlink and copy_file both throw when their target
        // exists.
        const std::string root = testsupport::tempDir() + "/bundle";
        fs::create_directories(root);
        // Everything but ManualsAndTerms.bundle is linked rather than copied. Linking that one too
        // would make the files written below land in the shipped bundle. A link keeps the path it
        // was given, so ORVAN_BUNDLE_DIR has to be absolute.
        for (const auto& entry : fs::directory_iterator(ORVAN_BUNDLE_DIR))
            if (entry.path().filename() != "ManualsAndTerms.bundle")
                fs::create_directory_symlink(entry.path(), root + "/" + entry.path().filename().string());
        const std::string folder = root + "/ManualsAndTerms.bundle/Manuals";
        // Made even for nullopt, so that what is absent in that case is the Manuals folder alone.
        // An empty vector is a different case: the folder exists and holds nothing.
        fs::create_directories(root + "/ManualsAndTerms.bundle");
        if (files) {
            fs::create_directories(folder);
            // Whatever its name, each file has the bytes of the English manual, manual_el.txt
            // included. Tests on such a bundle must therefore tell manuals apart by fileName(),
            // not by their text.
            for (const std::string& name : *files) fs::copy_file(std::string(kShippedManuals) + "/manual_en.pdf", folder + "/" + name);
        }
        testsupport::useBundle(root);
    }

    // The manual screen as the menu makes it: by its class name.
    static std::shared_ptr<PDFReaderViewController> fromMenu() {
        // The lookup by name fails when the class is not registered, and the cast fails when the
        // name belongs to another type. Both give null, so callers assert the result before using
        // it.
        const ns::Class* cls = ns::Class::named("PDFReaderViewController");
        EXPECT_TRUE(cls);
        return cls ? std::dynamic_pointer_cast<PDFReaderViewController>(cls->create()) : nullptr;
    }

    // Presents the screen over a plain root in a window of the skin and form.
    void present(const std::shared_ptr<PDFReaderViewController>& manual, const char* skin,
                 const testsupport::ScreenForm& form) {
        openWindow(skin, form);
        // A new root for each call: topPresented() starts from this member, so it follows the
        // latest window and not a screen left from an earlier round of a loop.
        root = ZOVViewController::create<ZOVViewController>();
        showInWindow(root);
        root->presentViewController(manual, false, nullptr);
        settle();
    }
    // Needs an open window. The queue is pumped before the layout, so that pending work has
    // reached the views, and again after it for work the layout itself may queue.
    void settle() {
        ui::EventInjector::wait(1);
        pump();
        window->layoutIfNeeded();
        pump();
    }
    // Walks to the end of the presentation chain. It gives the manual itself when nothing lies
    // over it, which is how tests see that no list is open, and null when the root presents
    // nothing.
    ui::ViewControllerPtr topPresented() const {
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // The touch goes through the window at the view's centre instead of calling an action, so a
    // view with interaction switched off does not react. A failed assertion leaves only this
    // helper; the calling test runs on and has to check the outcome itself.
    void tapView(const ui::ViewPtr& view) {
        ASSERT_TRUE(view && view->window());
        ui::EventInjector::tap(*window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    // Opens the selector's list with a tap and taps the row of the code.
    void choose(LanguageSelectionView& selector, const std::string& code) {
        tapView(std::static_pointer_cast<ui::View>(selector.shared_from_this()));
        auto presented = topPresented();
        ASSERT_TRUE(presented) << "the selector opens its list";
        // The list may be presented directly or wrapped in a container. For a container this cast
        // gives null, and the branch below takes the list from inside it.
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(presented);
        if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented))
            list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container->containerZOVViewController());
        ASSERT_TRUE(list && list->modelDataTableView());
        const auto& results = *list->modelDataPicker()->resultsArray();
        // The row is searched by code, so the test does not depend on the order of the list. -1
        // stays when no entry has the code, and the assertion then names it.
        std::int64_t row = -1;
        for (std::size_t i = 0; i < results.size(); ++i)
            if (results[i].objectAs<ModelDataPickerObject>()->code() == code) row = static_cast<std::int64_t>(i);
        ASSERT_GE(row, 0) << code;
        auto cell = list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0));
        tapView(cell);
    }
    static std::vector<std::string> codesOf(const LanguageSelectionView& selector) {
        std::vector<std::string> codes;
        for (const auto& choice : selector.languagesObjectArray()) codes.push_back(choice->code());
        return codes;
    }
    // Needs a loaded manual. Pages count from 0 here, and the newline after each keeps the last
    // word of one page from running into the first of the next.
    static std::string pageText(const PDFReaderViewController& manual) {
        const auto& pdf = manual.manualDocument()->pdfDocument();
        std::string text;
        for (int i = 0; i < pdf->pageCount(); ++i) text += pdf->pageText(i) + "\n";
        return text;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> root;
};

}  // namespace

TEST_F(ManualViewerTest, TheManualOfTheLanguageElseEnglishElseNone) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::string>> files;
        const char* language;
        const char* shown;  // the file shown, "" for none
        std::vector<std::string> codes;
    };
    // In the capitals case manual_DE.PDF yields the code DE, yet with DE selected the file shown
    // is manual_en.pdf: a file can be offered as a language and still not be found as its manual.
    const std::vector<Case> cases{
        {"the selected language's", std::vector<std::string>{"manual_en.pdf", "manual_el.pdf"}, "el", "manual_el.pdf",
         {"el", "en"}},
        {"French falls back to English", std::vector<std::string>{"manual_en.pdf", "manual_el.pdf"}, "fr",
         "manual_en.pdf", {"el", "en"}},
        {"no English one: none", std::vector<std::string>{"manual_el.pdf"}, "fr", "", {"el"}},
        {"capitals count and keep their code; the lookup is exact",
         std::vector<std::string>{"manual_DE.PDF", "manual_en.pdf"}, "DE", "manual_en.pdf", {"DE", "en"}},
        {"other files and names too short give no code",
         std::vector<std::string>{"manual_en.pdf", "man.pdf", "manual_el.txt"}, "en", "manual_en.pdf", {"en"}},
        {"no folder: no codes, no manual", std::nullopt, "en", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useManuals(c.files);
        testsupport::selectLanguage(c.language);
        auto codes = PDFReaderViewController::getLanguageCodesForAvailableManuals();
        // Both sides are sorted because the order in which the codes come back is not part of what
        // is tested.
        std::sort(codes.begin(), codes.end());
        auto expected = c.codes;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(codes, expected);
        auto manual = fromMenu();
        ASSERT_TRUE(manual);
        // The screen keeps the language asked for even after a fallback: with fr selected it says
        // fr while showing manual_en.pdf. The toolbar's selectedLanguage(), tested below, gives
        // the language actually shown.
        EXPECT_EQ(manual->selectedLanguage(), c.language);
        if (*c.shown) {
            ASSERT_TRUE(manual->manualDocument());
            EXPECT_EQ(manual->manualDocument()->fileName(), c.shown);
            EXPECT_EQ(manual->readerDocument(), manual->manualDocument());
            EXPECT_EQ(manual->readerDelegate().get(), manual.get());
            EXPECT_EQ(manual->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
            EXPECT_TRUE(manual->valueForKey("shouldBePresented").boolValue());
        } else {
            EXPECT_FALSE(manual->manualDocument());
            // The menu asks by key: NO, with the alert over the top screen.
            openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
            root = ZOVViewController::create<ZOVViewController>();
            showInWindow(root);
            ASSERT_TRUE(manual->respondsToKey("shouldBePresented"));
            // Changed only now because the manual was created above under the case's own language.
            testsupport::selectLanguage("en");  // the alert's language
            // Reading this key has an effect: it also presents the alert. The window and root must
            // therefore be in place before it, and it is read just once.
            EXPECT_FALSE(manual->valueForKey("shouldBePresented").boolValue());
            settle();
            auto alert = std::dynamic_pointer_cast<ui::AlertController>(topPresented());
            ASSERT_TRUE(alert) << "the missing manual is told";
            EXPECT_EQ(alert->title(), "Manual");
            EXPECT_EQ(alert->message().value_or(""), "The user manual is not available on this device.");
            // The alert is closed before the next case opens its own window and root.
            root->dismissViewControllerAnimated(false, nullptr);
            settle();
        }
    }
}

TEST_F(ManualViewerTest, FrenchShowsEnglishWithBothLanguagesOffered) {
    testsupport::selectLanguage("fr");
    auto manual = fromMenu();
    ASSERT_TRUE(manual && manual->manualDocument());
    EXPECT_EQ(manual->manualDocument()->fileName(), "manual_en.pdf");
    present(manual, testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto toolbar = std::dynamic_pointer_cast<PDFReaderMainToolbar>(manual->mainToolbar());
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->parentReaderViewController(), manual);
    EXPECT_EQ(toolbar->selectedLanguage(), "en") << "French has no manual";
    auto selector = toolbar->languageSelectionView();
    ASSERT_TRUE(selector);
    EXPECT_TRUE(selector->isManual());
    auto codes = codesOf(*selector);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"el", "en"}));
    ASSERT_TRUE(selector->selectedLanguageObject());
    EXPECT_EQ(selector->selectedLanguageObject()->code(), "en");
    // The cast turns the screen's address into that of its delegate base, which can differ from
    // the address of the whole object.
    EXPECT_EQ(selector->languageSelectionDelegate().get(), static_cast<LanguageSelectionViewDelegate*>(manual.get()));
    EXPECT_EQ(selector->containerViewController(), manual);
    // Centred, 145 x 30 at 8 from the top; the reader's title label is gone.
    const ui::Rect frame = selector->frame();
    EXPECT_EQ(frame.size, (ui::Size{145, 30}));
    EXPECT_EQ(frame.minY(), 8);
    // Half a point leaves room for rounding the origin: in a toolbar 1024 wide the exact x is
    // 439.5, and 439 or 440 puts the middle at 511.5 or 512.5, both accepted.
    EXPECT_NEAR(frame.midX(), toolbar->bounds().width() / 2, 0.5);
    EXPECT_FALSE(toolbar->titleLabel());
    for (const auto& view : toolbar->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<ui::Label>(view));
    // The manual says what the application does.
    const std::string text = pageText(*manual);
    EXPECT_NE(text.find("User manual"), std::string::npos) << text;
    EXPECT_NE(text.find("customers"), std::string::npos) << text;
}

TEST_F(ManualViewerTest, ASingleManualGivesASelectorThatCannotOpen) {
    useManuals(std::vector<std::string>{"manual_en.pdf"});
    testsupport::selectLanguage("el");
    auto manual = fromMenu();
    ASSERT_TRUE(manual && manual->manualDocument());
    present(manual, testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto toolbar = std::dynamic_pointer_cast<PDFReaderMainToolbar>(manual->mainToolbar());
    ASSERT_TRUE(toolbar);
    auto selector = toolbar->languageSelectionView();
    ASSERT_TRUE(selector);
    EXPECT_EQ(codesOf(*selector), std::vector<std::string>{"en"});
    ASSERT_TRUE(selector->selectButton());
    EXPECT_FALSE(selector->selectButton()->isUserInteractionEnabled());
    // Taps the selector as a user would, so the disabled button is proved by its effect as well as
    // by its flag.
    tapView(selector);
    EXPECT_EQ(topPresented(), manual) << "no list opens";
}

TEST_F(ManualViewerTest, ASwitchSavesTheViewingStateAndShowsTheOtherManual) {
    testsupport::selectLanguage("en");
    auto manual = fromMenu();
    ASSERT_TRUE(manual && manual->manualDocument());
    present(manual, testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto english = manual->manualDocument();
    ASSERT_GE(english->pageCount(), 2);
    // The reader reads on to the second page.
    manual->pdfView()->goToPage(1);
    // The view counts pages from 0 and the document from 1, so going to index 1 reads as page 2.
    EXPECT_EQ(english->pageNumber(), 2);
    const std::string state = ui::ReaderDocument::archivePathForFileName("manual_en.pdf");
    std::error_code ignored;
    // Removed after the page change, so a state file found later can only come from the switch.
    // The error code overload keeps a failed removal from throwing.
    fs::remove(state, ignored);

    auto toolbar = std::dynamic_pointer_cast<PDFReaderMainToolbar>(manual->mainToolbar());
    ASSERT_TRUE(toolbar && toolbar->languageSelectionView());
    choose(*toolbar->languageSelectionView(), "el");
    EXPECT_EQ(manual->selectedLanguage(), "el");
    ASSERT_TRUE(manual->manualDocument());
    EXPECT_EQ(manual->manualDocument()->fileName(), "manual_el.pdf");
    EXPECT_EQ(manual->pdfView()->document(), manual->manualDocument()->pdfDocument()) << "shown in the same screen";
    // The toolbar has to survive the switch, as the rest of the test goes on using this same
    // pointer.
    EXPECT_EQ(manual->mainToolbar(), toolbar);
    EXPECT_EQ(topPresented(), manual);
    EXPECT_NE(pageText(*manual).find("Εγχειρίδιο χρήσης"), std::string::npos);
    // The English manual's state was saved first: page 2.
    const auto saved = ns::PropertyList::readFile(state);
    ASSERT_TRUE(saved && saved->isDictionary()) << state;
    EXPECT_EQ((*saved)["PageNumber"].integerValue(), 2);

    // Back to English: it opens where it was left.
    choose(*toolbar->languageSelectionView(), "en");
    ASSERT_TRUE(manual->manualDocument());
    EXPECT_EQ(manual->manualDocument()->fileName(), "manual_en.pdf");
    // The document was opened anew, so page 2 comes from the saved state; the view shows the same
    // page as index 1.
    EXPECT_EQ(manual->manualDocument()->pageNumber(), 2);
    EXPECT_EQ(manual->pdfView()->currentPageIndex(), 1);

    // Done closes the screen.
    tapView(toolbar->doneButton());
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ManualViewerTest, InBothSkinsOnPhoneAndTablet) {
    for (const char* language : {"en", "el"}) {
        for (const char* skin : testsupport::kScreenSkins) {
            for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
                const std::string name = std::string(skin) + "-" + form.name + "-manual-" + language;
                SCOPED_TRACE(name);
                testsupport::selectLanguage(language);
                auto manual = fromMenu();
                ASSERT_TRUE(manual && manual->manualDocument());
                present(manual, skin, form);
                // A manual reopens at its saved page, and the switching test can leave the English
                // one on page 2. Going to the first page keeps the picture independent of test
                // order.
                manual->pdfView()->goToPage(0);
                auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
                // The list of the selector, open.
                if (std::string(language) == "en") {
                    auto toolbar = std::dynamic_pointer_cast<PDFReaderMainToolbar>(manual->mainToolbar());
                    ASSERT_TRUE(toolbar && toolbar->languageSelectionView());
                    tapView(toolbar->languageSelectionView());
                    ASSERT_NE(topPresented(), manual);
                    report = shoot(name + "-languages");
                    // The list dims what lies under its overlay, on purpose.
                    std::vector<testsupport::ScreenFinding> kept;
                    // Only the contrast findings are dropped; other kinds still fail the test. The
                    // summary printed on failure comes from the whole report, so it can also list
                    // the dropped ones.
                    for (const auto& f : report.findings)
                        if (f.kind != testsupport::ScreenFinding::Kind::LowContrast) kept.push_back(f);
                    EXPECT_TRUE(kept.empty()) << report.summary();
                }
            }
        }
    }
    // Written once after all combinations. A failed ASSERT in the loops returns from the test
    // before reaching this.
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
