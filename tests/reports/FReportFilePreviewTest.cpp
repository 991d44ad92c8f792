// The report file preview over the demo sales report run through the development web service, opened as the free
// reports screen opens it (by class name, handed the grid through its interface, presented from the bottom with the
// progress indicator): the PDF read back by orientation, with and without titles; the CSV read back; sharing by mail
// (the title as subject, the subtitle and the file) and to the printer; the error shown, and no share sheet, for a
// rendering without data and for a file that cannot be written; the screen in both skins at phone and tablet size.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "../agenda/DemoStoreSyncTest.h"
#include "DemoSalesReportSupport.h"
#include "DemoReports.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/JSON.h"
#include "ScreenForms.h"
#include "ZOVClasses/GridCollectionViewFlowLayout.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVViewController.h"
#include "criteria/Criterio.h"
#include "ns/DateFormatter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/Club.h"
#include "records/FReport.h"
#include "records/FReportLayoutTableSetup.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportFileOptionMarginTableViewCell.h"
#include "reports/freereports/FReportFileOptionsViewController.h"
#include "reports/freereports/FReportFilePreviewScreen.h"
#include "reports/freereports/FReportFilePreviewViewController.h"
#include "reports/freereports/FReportMethodsObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "reports/freereports/ShareFileMethods.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/ImageRenderer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/MailComposeViewController.h"
#include "ui/PdfView.h"
#include "ui/Switch.h"
#include "ui/Window.h"
#include "utilities/PrintMethods.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;

using reportstest::ReportsScreen;

// What a PDF says: its pages' sizes and texts.
struct PdfRead {
    std::vector<ui::Size> sizes;
    std::vector<std::string> texts;
};
PdfRead readPdf(const std::shared_ptr<ui::PdfDocument>& document) {
    PdfRead read;
    if (!document) return read;
    for (int i = 0; i < document->pageCount(); ++i) {
        read.sizes.push_back(document->pageSize(i));
        read.texts.push_back(document->pageText(i));
    }
    return read;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FReportFilePreviewTest : public reportstest::DemoReportStoreTest {
protected:
    void SetUp() override {
        DemoReportStoreTest::SetUp();
        if (HasFatalFailure()) return;
        engine->setMethodDelegate(screen);
        ns::UserDefaults::standard().setObject(Value("tablet@store.example"),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
    }
    void TearDown() override {
        screens.TearDown();
        DemoStoreSyncTest::TearDown();
    }

    // The demo sales report for June in the first demo club.
    std::shared_ptr<FReportSetupObject> runSalesReport() { return reportstest::runDemoSalesReport(*engine, *screen); }

    // Pumps the main loop (real time: the preview renders a tenth of a second after its indicator) until the
    // condition holds or ten seconds pass.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            ns::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ns::RunLoop::main().runUntilIdle();
        return true;
    }

    // The reports screen as the free reports screen holds its grid: the table layout view in a screen's safe area,
    // showing the table.
    std::shared_ptr<FReportTableLayoutView> showReport(const std::shared_ptr<FReportSetupObject>& table) {
        host = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(host);
        engine->setViewController(host);
        auto layout = reportstest::layoutInSafeArea(host);
        if (!layout) return nullptr;
        layout->applyReportSetupObject(table);
        screens.pump();
        screens.window->layoutIfNeeded();
        return layout;
    }

    // Opens the preview as the free reports screen does: made by class name, given the grid through its
    // interface, presented from the bottom with the progress indicator; answers it once its first PDF is shown
    // (or the rendering ended without one).
    std::shared_ptr<FReportFilePreviewViewController> openPreview(const std::shared_ptr<FReportSetupObject>& table) {
        auto layout = showReport(table);
        if (!layout) return nullptr;
        const ns::Class* cls = ns::Class::named("FReportFilePreviewViewController");
        if (!cls) {
            ADD_FAILURE() << "no class FReportFilePreviewViewController";
            return nullptr;
        }
        auto made = cls->create();
        auto asScreen = std::dynamic_pointer_cast<FReportFilePreviewScreen>(made);
        auto preview = std::dynamic_pointer_cast<FReportFilePreviewViewController>(made);
        if (!asScreen || !preview) {
            ADD_FAILURE() << "the class does not make a file preview";
            return nullptr;
        }
        asScreen->setReportCollectionView(layout->reportCollectionView());
        TopContainerViewController::presentFromBottomVC(preview, true, 1, host, true);
        const bool rendered =
            pumpUntil([&] { return preview->pdfView() && (preview->pdfView()->document() || alert()); });
        EXPECT_TRUE(rendered) << "the first rendering never ended";
        // The progress indicator leaves the screen, so that the preview takes touches.
        EXPECT_TRUE(pumpUntil([] { return !ZOVProgressHUD::sharedView()->overlayView()->window(); }, 3));
        screens.window->layoutIfNeeded();
        return preview;
    }

    std::shared_ptr<ui::AlertController> alert() const {
        for (auto vc = screens.window ? screens.window->rootViewController() : nullptr; vc;
             vc = vc->presentedViewController())
            if (auto shown = std::dynamic_pointer_cast<ui::AlertController>(vc)) return shown;
        return nullptr;
    }
    std::shared_ptr<ZOVActivityViewController> shownSheet() const {
        for (auto vc = screens.window ? screens.window->rootViewController() : nullptr; vc;
             vc = vc->presentedViewController())
            if (auto shown = std::dynamic_pointer_cast<ZOVActivityViewController>(vc)) return shown;
        return nullptr;
    }

    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        screens.window->layoutIfNeeded();
        ASSERT_NE(view->window(), nullptr) << "the control is on screen";
        const ui::Rect r = view->convertRectToView(view->bounds(), nullptr);
        ui::EventInjector::tap(*screens.window, {r.midX(), r.midY()});
        // What the tap starts (a page fading in, a sheet rising) settles as a person waits for it.
        ui::EventInjector::wait(0.6);
        screens.pump();
    }
    // The share bar button, tapped; waits for a rendering it starts.
    void tapShare(FReportFilePreviewViewController& preview) {
        auto item = preview.zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_NE(item, nullptr);
        tapView(item->customView() ? item->customView() : item->itemView());
        pumpUntil([&] { return shownSheet() || alert(); }, 3);
    }
    // Taps the switch of an option on a page of the embedded options.
    void tapOption(FReportFilePreviewViewController& preview, std::uint64_t page, const char* option) {
        auto options = preview.fileOptionsViewController();
        ASSERT_NE(options, nullptr);
        if (options->printOptionsTableCollectionView()->selectedSection() != page) {
            auto row = options->topSectionsScrollView()->segmentedButtonsView();
            tapView(row->getButtonForIndex(page));
            screens.window->layoutIfNeeded();
            screens.pump();
        }
        auto cell = options->visibleCellForOption(page, option);
        ASSERT_NE(cell, nullptr) << option;
        tapView(cell->optionSwitch());
    }
    // The apply (tablet) or preview (phone) button, tapped, and the rendering it starts waited for.
    void tapApply(FReportFilePreviewViewController& preview) {
        const ns::Data before = preview.pdfData();
        tapView(preview.applyPreviewButton());
        pumpUntil([&] { return preview.pdfData() != before || alert(); }, 5);
        screens.pump();
    }
    void selectExport(FReportFilePreviewViewController& preview, std::int64_t type) {
        auto chooser = preview.exportAsActionButton();
        ASSERT_NE(chooser, nullptr);
        for (const auto& entry : chooser->actionPickerMutableArray())
            if (entry->codeid() == type) chooser->applySelectedDataPickerObject(entry);
        ASSERT_EQ(preview.selectedExportType(), type);
    }
    std::string expectedBaseName(const std::shared_ptr<FReportSetupObject>& table) const {
        return ShareFileMethods::getFileBaseNameForTitle(table->reportTitle(), ns::Date::now());
    }
    // Draws a PDF page into a PNG beside the screens, to look at.
    void drawPage(const std::shared_ptr<ui::PdfDocument>& document, int page, const std::string& name) {
        const ui::Size size = document->pageSize(page);
        auto picture = ui::ImageRenderer(size, 1.5, true).image([&](ui::GraphicsContext& c) {
            c.setFillColor(ui::Color::whiteColor());
            c.fillRect(ui::Rect({0, 0}, size));
            document->drawPage(page, c);
        });
        ASSERT_NE(picture, nullptr);
        const ns::Data png = picture->pngRepresentation();
        std::ofstream(testsupport::screensDir("reports-file") + "/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    testsupport::ScreenWindow screens{"reports-file"};
    std::shared_ptr<FReportMethodsObject> engine = std::make_shared<FReportMethodsObject>();
    std::shared_ptr<ReportsScreen> screen = std::make_shared<ReportsScreen>();
    std::shared_ptr<ZOVViewController> host;
};

// The PDF read back: turned and upright letter pages, the titles on the first page only or on none, and the page
// numbers "Page n of m" on every page.
TEST_F(FReportFilePreviewTest, ThePdfReadBackFollowsTheOptions) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto table = runSalesReport();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->reportTitle() && table->hasData());
    auto preview = openPreview(table);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(alert());
    const std::string title = *table->reportTitle();
    EXPECT_EQ((*preview->infoMutableDictionary())["title"].stringValue(), title);

    const auto check = [&](const char* what, ui::Size size, bool titles) {
        SCOPED_TRACE(what);
        auto document = ui::PdfDocument::fromData(preview->pdfData());
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(preview->pdfView()->document().get() != nullptr, true);
        const PdfRead read = readPdf(document);
        ASSERT_FALSE(read.sizes.empty());
        const unsigned long pages = read.sizes.size();
        for (unsigned long i = 0; i < pages; ++i) {
            // Letter pages, turned or upright: the rendering keeps the proportions and widens a page to the list.
            const ui::Size page = read.sizes[i];
            EXPECT_GE(page.width, size.width) << i;
            EXPECT_EQ(page.width > page.height, size.width > size.height) << i;
            EXPECT_NEAR(std::max(page.width, page.height) / std::min(page.width, page.height), 22.0 / 17.0, 0.01) << i;
            EXPECT_NE(read.texts[i].find(PrintMethods::pageNumberText(i + 1, pages)), std::string::npos)
                << i << "\n"
                << read.texts[i];
        }
        EXPECT_EQ(read.texts[0].find(title) != std::string::npos, titles) << read.texts[0];
        if (pages > 1) {
            EXPECT_EQ(read.texts[1].find(title), std::string::npos);
        }
        // A data row of the report is on the first page.
        const auto& first = table->reportObjectsArray().front();
        std::string name = first->getCSVStringForRowObjectWithSeparator(";");
        name = name.substr(0, name.find(';'));
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        EXPECT_NE(read.texts[0].find(name), std::string::npos) << name << "\n" << read.texts[0];
        drawPage(document, 0, std::string("pdf-") + what);
    };
    check("landscape", {792, 612}, true);

    // Upright, through the page options: the portrait switch turns landscape off; apply renders again.
    tapOption(*preview, FReportFileOptionsViewController::kPagePage, "portrait");
    EXPECT_EQ((*preview->infoMutableDictionary())["landscape"].boolValue(), false);
    EXPECT_TRUE((*preview->infoMutableDictionary())["applyChanges"].boolValue());
    tapApply(*preview);
    EXPECT_FALSE((*preview->infoMutableDictionary())["applyChanges"].boolValue());
    check("portrait", {612, 792}, true);

    // Titles off.
    tapOption(*preview, FReportFileOptionsViewController::kTitlesPage, "applyTitles");
    tapApply(*preview);
    check("portrait-no-titles", {612, 792}, false);
}

// Sharing: the PDF by mail (the title as subject, the subtitle as the message, the file attached) and to the
// printer; the CSV file read back; the files left in the temporary folder under the day's name.
TEST_F(FReportFilePreviewTest, SharingByMailToThePrinterAndAsCsv) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto table = runSalesReport();
    ASSERT_NE(table, nullptr);
    auto preview = openPreview(table);
    ASSERT_NE(preview, nullptr);
    const std::string base = expectedBaseName(table);
    const std::string folder = GlobalMethods::getApplicationTempFolderURL().path();

    // Mail.
    tapShare(*preview);
    auto sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(preview->tempFileURL());
    EXPECT_EQ(preview->tempFileURL()->path(), folder + "/" + base + ".pdf");
    const auto offered = sheet->availableActivityTypes();
    for (const char* type : {ui::kActivityTypeMail, ui::kActivityTypePrint, ui::kActivityTypeMessage})
        EXPECT_NE(std::find(offered.begin(), offered.end(), type), offered.end()) << type;
    EXPECT_EQ(std::find(offered.begin(), offered.end(), ui::kActivityTypeCopyToPasteboard), offered.end());
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
    screens.pump();
    auto composer = sheet->mailComposer();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().subject, *table->reportTitle());
    if (table->reportSubtitle()) {
        EXPECT_EQ(composer->message().body, *table->reportSubtitle());
    }
    ASSERT_EQ(composer->message().attachments.size(), 1u);
    EXPECT_EQ(composer->message().attachments[0].fileName, base + ".pdf");
    auto attached = ui::PdfDocument::fromData(composer->message().attachments[0].data);
    ASSERT_NE(attached, nullptr);
    EXPECT_NE(attached->pageText(0).find(*table->reportTitle()), std::string::npos);
    composer->setToRecipients({"manager@store.example"});
    EXPECT_TRUE(composer->send());
    pumpUntil(
        [&] {
            return !shownSheet() &&
                   !std::dynamic_pointer_cast<ui::MailComposeViewController>(preview->presentedViewController());
        },
        3);

    // The printer, with an option changed: the PDF is rendered again before the sheet opens.
    std::filesystem::remove_all(ui::ActivityViewController::printedPath());
    tapOption(*preview, FReportFileOptionsViewController::kPagePage, "pagination");
    ASSERT_TRUE((*preview->infoMutableDictionary())["applyChanges"].boolValue());
    const ns::Data beforeChange = preview->pdfData();
    tapShare(*preview);
    EXPECT_FALSE((*preview->infoMutableDictionary())["applyChanges"].boolValue());
    EXPECT_NE(preview->pdfData(), beforeChange);
    EXPECT_EQ(ui::PdfDocument::fromData(preview->pdfData())->pageText(0).find(PrintMethods::pageNumberText(1, 1)),
              std::string::npos)
        << "page numbers off";
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypePrint));
    screens.pump();
    const std::string printed = ui::ActivityViewController::printedPath() + "/" + base + ".pdf";
    ASSERT_TRUE(std::filesystem::exists(printed)) << printed;
    auto paper = ui::PdfDocument::fromPath(printed);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->pageCount(), ui::PdfDocument::fromData(preview->pdfData())->pageCount());
    pumpUntil([&] { return !shownSheet(); }, 3);

    // CSV, with option changes pending: shared at once, without rendering again.
    selectExport(*preview, FReportFilePreviewViewController::kExportCSV);
    tapOption(*preview, FReportFileOptionsViewController::kPagePage, "pagination");
    const ns::Data pdfBefore = preview->pdfData();
    tapShare(*preview);
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE((*preview->infoMutableDictionary())["applyChanges"].boolValue());
    EXPECT_EQ(preview->pdfData(), pdfBefore);
    ASSERT_TRUE(preview->tempFileURL());
    EXPECT_EQ(preview->tempFileURL()->path(), folder + "/" + base + ".csv");
    const std::string csv = fileText(preview->tempFileURL()->path());
    std::vector<std::string> lines;
    std::stringstream in(csv);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto rows = table->getFinalReportObjectsArray();
    const std::size_t titleLines = table->reportSubtitle() ? 3 : 2;
    ASSERT_EQ(lines.size(), titleLines + rows.size()) << csv;
    EXPECT_EQ(lines[0], *table->reportTitle());
    if (table->reportSubtitle()) {
        EXPECT_EQ(lines[1], *table->reportSubtitle());
    }
    EXPECT_EQ(lines[titleLines - 1], "");
    EXPECT_EQ(lines[titleLines], rows.front()->getCSVStringForRowObjectWithSeparator(";"));
    EXPECT_EQ(lines.back(), table->footerReportRowObject()->getCSVStringForRowObjectWithSeparator(";"));
    EXPECT_EQ(csv.back(), '\n');
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
    screens.pump();
    ASSERT_NE(sheet->mailComposer(), nullptr);
    ASSERT_EQ(sheet->mailComposer()->message().attachments.size(), 1u);
    EXPECT_EQ(sheet->mailComposer()->message().attachments[0].fileName, base + ".csv");
    EXPECT_EQ(std::string(sheet->mailComposer()->message().attachments[0].data.begin(),
                          sheet->mailComposer()->message().attachments[0].data.end()),
              csv);
}

// Faults: a report that gives no pages, and a file that cannot be written, show an error and open no share sheet.
TEST_F(FReportFilePreviewTest, NoDataOrNoFileShowsAnErrorAndNoShareSheet) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto table = runSalesReport();
    ASSERT_NE(table, nullptr);

    // A file that cannot be written: its place is taken by a folder.
    {
        auto preview = openPreview(table);
        ASSERT_NE(preview, nullptr);
        const std::string folder = GlobalMethods::getApplicationTempFolderURL().path();
        const std::string base = expectedBaseName(table);
        for (const auto& [type, extension] : std::vector<std::pair<std::int64_t, std::string>>{
                 {FReportFilePreviewViewController::kExportPDF, ".pdf"},
                 {FReportFilePreviewViewController::kExportCSV, ".csv"}}) {
            SCOPED_TRACE(extension);
            std::filesystem::remove_all(folder + "/" + base + extension);
            std::filesystem::create_directories(folder + "/" + base + extension + "/in-the-way");
            selectExport(*preview, type);
            tapShare(*preview);
            EXPECT_EQ(shownSheet(), nullptr);
            auto shown = alert();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->message(), "The report file could not be written.");
            EXPECT_FALSE(preview->tempFileURL());
            shown->dismissViewControllerAnimated(false, nullptr);
            screens.pump();
            std::filesystem::remove_all(folder + "/" + base + extension);
        }
    }

    // A report without rows renders no pages: the error, at the first rendering and again at sharing.
    auto empty = std::make_shared<FReportSetupObject>();
    empty->setReportTitle(table->reportTitle());
    empty->initializeReportsObjectForResultsArray({}, {});
    auto preview = openPreview(empty);
    ASSERT_NE(preview, nullptr);
    auto shown = alert();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message(), "The report gave no pages to export.");
    EXPECT_EQ(preview->pdfView()->document(), nullptr);
    shown->dismissViewControllerAnimated(false, nullptr);
    screens.pump();
    tapShare(*preview);
    EXPECT_EQ(shownSheet(), nullptr);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "The report gave no pages to export.");
}

// The preview with its options in both skins, at phone size (set-up, then the PDF slid in) and tablet size
// (turned, and upright with the options above the PDF), each picture passing the screen audit.
TEST_F(FReportFilePreviewTest, ThePreviewPassesTheAuditInBothSkinsAndForms) {
    const testsupport::ScreenForm uprightTablet{"tablet-upright", ui::UserInterfaceIdiom::Pad, {768, 1024}};
    std::shared_ptr<FReportSetupObject> table;
    for (const testsupport::ScreenForm& form :
         {testsupport::kScreenForms[0], testsupport::kScreenForms[1], uprightTablet}) {
        for (const char* skin : testsupport::kScreenSkins) {
            const std::string name = std::string(skin) + "-" + form.name;
            screens.openWindow(skin, form);
            if (!table) table = runSalesReport();
            ASSERT_NE(table, nullptr);
            auto preview = openPreview(table);
            ASSERT_NE(preview, nullptr);
            const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
            const auto setUp = screens.shoot(name + "-file-preview");
            EXPECT_TRUE(setUp.isClean()) << name << "\n" << setUp.summary();
            if (phone) {
                EXPECT_FALSE(preview->isShowingPreview());
                // No changes pending: the PDF already rendered slides in, without rendering again.
                const ns::Data rendered = preview->pdfData();
                tapView(preview->applyPreviewButton());
                pumpUntil([&] { return preview->isShowingPreview(); }, 3);
                EXPECT_TRUE(preview->isShowingPreview());
                EXPECT_EQ(preview->pdfData(), rendered);
                const auto shown = screens.shoot(name + "-file-preview-pdf");
                EXPECT_TRUE(shown.isClean()) << name << "\n" << shown.summary();
                // The close button slides the PDF out again, without closing the screen.
                preview->didCloseButtonTapped(nullptr);
                screens.pump();
                EXPECT_FALSE(preview->isShowingPreview());
                EXPECT_NE(preview->view()->window(), nullptr);
            } else {
                // The options' pages: margins and page.
                for (std::uint64_t page :
                     {FReportFileOptionsViewController::kMarginsPage, FReportFileOptionsViewController::kPagePage}) {
                    auto row = preview->fileOptionsViewController()->topSectionsScrollView()->segmentedButtonsView();
                    tapView(row->getButtonForIndex(page));
                    screens.window->layoutIfNeeded();
                    const auto options = screens.shoot(name + "-file-options-" + std::to_string(page));
                    EXPECT_TRUE(options.isClean()) << name << "\n" << options.summary();
                }
                const ui::Rect pdf =
                    preview->pdfDisplayView()->convertRectToView(preview->pdfDisplayView()->bounds(), nullptr);
                const ui::Rect options =
                    preview->pdfPropertiesView()->convertRectToView(preview->pdfPropertiesView()->bounds(), nullptr);
                if (form.size.width > form.size.height) {
                    EXPECT_GE(options.minX(), pdf.maxX() - 1) << "the options to the right of the PDF";
                } else {
                    EXPECT_GE(pdf.minY(), options.maxY() - 1) << "the options above the PDF";
                    // Turned: the options move from above the PDF to its right.
                    preview->checkOrientationAndApplyConstraints(ui::InterfaceOrientation::LandscapeRight);
                    screens.window->layoutIfNeeded();
                    const ui::Rect turnedPdf =
                        preview->pdfDisplayView()->convertRectToView(preview->pdfDisplayView()->bounds(), nullptr);
                    const ui::Rect turnedOptions = preview->pdfPropertiesView()->convertRectToView(
                        preview->pdfPropertiesView()->bounds(), nullptr);
                    EXPECT_GE(turnedOptions.minX(), turnedPdf.maxX() - 1);
                    EXPECT_LT(turnedPdf.minY(), turnedOptions.maxY());
                }
            }
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace

namespace {
namespace ORVAN_TEST_FILE {

// The road the free reports screen takes on a phone: the preview made by class name and handed the grid, its
// options changed (zoom, a margin), the preview button rendering again and sliding the PDF in, then the PDF shared
// to the printer and by mail, and the CSV shared by mail.
TEST_F(FReportFilePreviewTest, OpenedAsTheFreeReportsScreenOpensItOnAPhone) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[0]);
    auto table = runSalesReport();
    ASSERT_NE(table, nullptr);
    auto preview = openPreview(table);
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->pdfData().empty());
    const ns::Data first = preview->pdfData();
    const auto record = preview->infoMutableDictionary();
    // Upright on a phone: upright pages.
    EXPECT_EQ((*record)["portrait"].integerValue(), 1);

    // The page options: zoom 80 %; the margins: a left margin of 2.00 (56 points).
    auto options = preview->fileOptionsViewController();
    auto row = options->topSectionsScrollView()->segmentedButtonsView();
    tapView(row->getButtonForIndex(FReportFileOptionsViewController::kPagePage));
    screens.window->layoutIfNeeded();
    screens.pump();
    auto zoom = options->visibleCellForOption(FReportFileOptionsViewController::kPagePage, "zoom");
    ASSERT_NE(zoom, nullptr);
    zoom->zoomPickerView()->selectRow(11, 0);
    zoom->pickerViewDidSelectRow(*zoom->zoomPickerView(), 11, 0);
    EXPECT_EQ((*record)["zoom"].integerValue(), 80);
    EXPECT_FALSE(zoom->fitToPageSwitch()->isOn());
    const auto shot = screens.shoot("ZV-phone-file-options-zoom");
    EXPECT_TRUE(shot.isClean()) << shot.summary();
    tapView(row->getButtonForIndex(FReportFileOptionsViewController::kMarginsPage));
    screens.window->layoutIfNeeded();
    screens.pump();
    auto tables = options->printOptionsTableCollectionView()->getVisibleTableViewsForSection(1);
    ASSERT_FALSE(tables.empty());
    auto margins = std::dynamic_pointer_cast<FReportFileOptionMarginTableViewCell>(
        tables.front()->cellForRowAtIndexPath(ns::IndexPath::forRow(0, 0)));
    ASSERT_NE(margins, nullptr);
    margins->pickerViewDidSelectRow(*margins->leftMarginPickerView(), 8, 0);
    EXPECT_EQ((*record)["leftMargin"].integerValue(), 56);
    ASSERT_TRUE((*record)["applyChanges"].boolValue());

    // Preview: with changes pending it renders again, then slides the PDF in.
    tapView(preview->applyPreviewButton());
    ASSERT_TRUE(pumpUntil([&] { return preview->isShowingPreview(); }, 5));
    EXPECT_NE(preview->pdfData(), first);
    EXPECT_FALSE((*record)["applyChanges"].boolValue());
    auto document = ui::PdfDocument::fromData(preview->pdfData());
    ASSERT_NE(document, nullptr);
    EXPECT_LT(document->pageSize(0).width, document->pageSize(0).height);
    drawPage(document, 0, "pdf-phone-zoom-80-margin-56");

    // The PDF to the printer, at once: nothing changed since the rendering.
    const std::string base = expectedBaseName(table);
    std::filesystem::remove_all(ui::ActivityViewController::printedPath());
    const ns::Data rendered = preview->pdfData();
    tapShare(*preview);
    auto sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(preview->pdfData(), rendered);
    const auto sharing = screens.shoot("ZV-phone-file-share");
    EXPECT_TRUE(sharing.isClean()) << sharing.summary();
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypePrint));
    screens.pump();
    EXPECT_TRUE(std::filesystem::exists(ui::ActivityViewController::printedPath() + "/" + base + ".pdf"));
    pumpUntil([&] { return !shownSheet(); }, 3);

    // By mail.
    tapShare(*preview);
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
    screens.pump();
    ASSERT_NE(sheet->mailComposer(), nullptr);
    EXPECT_EQ(sheet->mailComposer()->message().subject, *table->reportTitle());
    ASSERT_EQ(sheet->mailComposer()->message().attachments.size(), 1u);
    EXPECT_EQ(sheet->mailComposer()->message().attachments[0].fileName, base + ".pdf");
    EXPECT_EQ(sheet->mailComposer()->message().attachments[0].data, rendered);
    sheet->mailComposer()->setToRecipients({"manager@store.example"});
    EXPECT_TRUE(sheet->mailComposer()->send());
    pumpUntil(
        [&] {
            return !shownSheet() &&
                   !std::dynamic_pointer_cast<ui::MailComposeViewController>(preview->presentedViewController());
        },
        3);

    // The CSV by mail.
    selectExport(*preview, FReportFilePreviewViewController::kExportCSV);
    tapShare(*preview);
    sheet = shownSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
    screens.pump();
    ASSERT_NE(sheet->mailComposer(), nullptr);
    ASSERT_EQ(sheet->mailComposer()->message().attachments.size(), 1u);
    EXPECT_EQ(sheet->mailComposer()->message().attachments[0].fileName, base + ".csv");
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace

namespace {
namespace ORVAN_TEST_FILE {

// A table of `months` month columns besides a code, a name and a value, one row.
std::shared_ptr<FReportSetupObject> monthsTable(long months) {
    std::vector<std::string> names{"code", "name"};
    for (long m = 1; m <= months; ++m) names.push_back("m" + std::to_string(m));
    names.push_back("value");
    FReportRowObject::Columns columns;
    FReportRowObject::TextDictionary row;
    int sort = 0;
    for (const std::string& name : names) {
        auto c = std::make_shared<FReportLayoutTableSetup>();
        c->setFreport(Value("R1"));
        c->setLinenum(Value(1));
        c->setColname(Value(name));
        c->setTitle(Value(name == "value" ? std::string("Value") : "Column " + name));
        c->setData_type(Value("char"));
        c->setAlign(Value("left"));
        c->setWrap(Value(0));
        c->setSort(Value(++sort));
        columns.push_back(c);
        row[name] = name == "value" ? std::string("1234.50") : "Text of " + name;
    }
    auto table = std::make_shared<FReportSetupObject>();
    table->setReportTitle(std::string("Months"));
    table->initializeReportsObjectForResultsArray({row}, columns);
    return table;
}

// A list wider than a letter page's printable width but as wide as the tablet's grid: the page is widened to the
// grid on the screen, so every column is on the first page, which carries the only page number; no column is cut
// onto a page of its own without a number.
TEST_F(FReportFilePreviewTest, AListThatFitsTheScreenIsNotCutAcrossPages) {
    screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
    auto table = monthsTable(7);
    {
        // The list does not fit the printable width of a turned letter page with the default margins.
        auto narrow = ui::View::create<FReportCollectionView>(ui::Rect(0, 0, 792 - 2 * 28, 400));
        narrow->setCollectionViewLayout(std::make_shared<GridCollectionViewFlowLayout>());
        narrow->applyReportSetupObject(table->copy());
        narrow->layoutIfNeeded();
        ASSERT_GT(narrow->contentSize().width, 792 - 2 * 28);
    }
    auto preview = openPreview(table);
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(alert());
    ASSERT_LE(preview->reportCollectionView()->contentSize().width, preview->reportCollectionView()->bounds().width())
        << "the list fits the screen";
    auto document = ui::PdfDocument::fromData(preview->pdfData());
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->pageCount(), 1);
    EXPECT_GT(document->pageSize(0).width, document->pageSize(0).height);
    const std::string text = document->pageText(0);
    EXPECT_NE(text.find(PrintMethods::pageNumberText(1, 1)), std::string::npos) << text;
    for (const char* shown : {"Column code", "Column m7", "Value", "1234.50"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    drawPage(document, 0, "pdf-wide-list");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
