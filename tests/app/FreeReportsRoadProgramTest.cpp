// The road to a free report in the shipped program, as `make run` shows it on a tablet and a phone: the side menu's
// Reports opens the free reports screen; its criteria button opens the panel, where the person picks the category,
// the report and the club from their lists and types the least value on the keypad; the search runs the report on
// the development web service and its grid shows the categories that reached that value; a tap on a column's header
// sorts the rows by it, and typing in the grid's search field filters them. On from the filtered grid, the preview
// button opens the file preview: its options changed, the PDF rendered again, shared to the printer and by mail,
// and the CSV shared by mail. Every screen reached is audited and pictured under build/screens/road-freereports/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTableView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/Criterio.h"
#include "ns/UserDefaults.h"
#include "reports/freereports/FReportCollectionView.h"
#include "reports/freereports/FReportColumnObject.h"
#include "reports/freereports/FReportCriteriaViewController.h"
#include "reports/freereports/FReportFileOptionTableViewCell.h"
#include "reports/freereports/FReportFileOptionsViewController.h"
#include "reports/freereports/FReportFilePreviewViewController.h"
#include "reports/freereports/FReportRowObject.h"
#include "reports/freereports/FReportSetupObject.h"
#include "reports/freereports/FReportTableLayoutView.h"
#include "reports/freereports/FreeReportsViewController.h"
#include "reports/freereports/ShareFileMethods.h"
#include "shell/AppStart.h"
#include "ui/ActivityViewController.h"
#include "ui/Button.h"
#include "ui/EventInjector.h"
#include "ui/MailComposeViewController.h"
#include "ui/NavigationController.h"
#include "ui/PdfView.h"
#include "ui/Switch.h"
#include "utilities/PrintMethods.h"
#include "utilities/ZOVActivityViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

constexpr const char* kMailAccount = "tablet@demo-store.example";

class FreeReportsRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    FreeReportsRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-freereports") {}

    static std::shared_ptr<CriteriaTableViewCell> row(FReportCriteriaViewController& panel, std::int64_t section,
                                                      std::int64_t r) {
        auto table = panel.criteriaTableView();
        if (!table) return nullptr;
        table->scrollToRow(ns::IndexPath::forRow(r, section), ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.3);
        return std::dynamic_pointer_cast<CriteriaTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(r, section)));
    }
    static std::int64_t rowOf(FReportCriteriaViewController& panel, const std::string& column) {
        const auto& list = *panel.criteriaMutableArray();
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const Criterio::Ptr& c) { return c && c->columnName() == column; });
        return found == list.end() ? -1 : static_cast<std::int64_t>(found - list.begin());
    }
    // The criterion's row tapped, and the entry of that code (empty: the first) tapped in the list it opens.
    static void pick(FReportCriteriaViewController& panel, std::int64_t section, std::int64_t r,
                     const std::string& code) {
        auto cell = row(panel, section, r);
        ASSERT_TRUE(cell) << section << "/" << r;
        Person::tapView(cell->myContentView());
        Person::settle();
        auto navigation = panel.navigationController();
        ASSERT_TRUE(navigation);
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(navigation->topViewController());
        ASSERT_TRUE(list) << "the row opens its list";
        const auto& entries = list->modelDataPicker()->resultsArray();
        ASSERT_TRUE(entries);
        std::int64_t at = -1;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const ns::Value& e = (*entries)[i];
            const ns::Value c = e.isObject() && e.object() ? e.object()->valueForKey("code") : e["code"];
            if (at < 0 && (code.empty() || c.stringValue() == code)) at = static_cast<std::int64_t>(i);
        }
        ASSERT_GE(at, 0) << "the list offers " << code;
        auto table = list->modelDataTableView();
        table->scrollToRow(ns::IndexPath::forRow(at, 0), ui::TableViewScrollPosition::Middle, false);
        Person::settle(0.3);
        Person::tapView(table->cellForRowAtIndexPath(ns::IndexPath::forRow(at, 0)));
        Person::settle();
        if (navigation->topViewController() == list) {
            list->didDoneButtonTapped(nullptr);
            Person::settle();
        }
    }
    // The keys of the row's keypad tapped, one after the other.
    static void typeOnKeypad(const std::shared_ptr<CriteriaTableViewCell>& cell, const std::string& digits) {
        ASSERT_TRUE(cell);
        auto keypad = cell->existingNumPadViewController();
        ASSERT_TRUE(keypad) << "the row opens its keypad";
        for (char digit : digits) {
            std::shared_ptr<NumPadCollectionViewCell> key;
            for (auto grid : {keypad->numPadCollectionView(), keypad->keyPadCollectionView()}) {
                if (!grid) continue;
                for (const auto& shown : grid->visibleCells()) {
                    auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(shown);
                    if (keyCell && keyCell->buttonObject() && keyCell->buttonObject()->code() == std::string(1, digit))
                        key = keyCell;
                }
            }
            ASSERT_TRUE(key) << "the keypad has " << digit;
            Person::tapView(key);
        }
        Person::settle();
    }
    // The descriptions of the data rows shown, in their order (the header and footer lines left out).
    static std::vector<std::string> shownDescriptions(FReportCollectionView& grid) {
        std::vector<std::string> texts;
        auto table = grid.reportSetupObject();
        for (const auto& r : grid.reportObjectsArray()) {
            if (!r || (table && (r == table->headerReportRowObject() || r == table->footerReportRowObject()))) continue;
            texts.push_back(r->getValueForColumn("descr").stringValue());
        }
        return texts;
    }
    // Sales of this month in two more categories, so that the report has rows to sort and filter.
    void addSales(const std::string& store) {
        ASSERT_TRUE(program.central());
        for (const std::string& sql : std::vector<std::string>{
                 "INSERT INTO itemcategory (code, descr, groups, active) VALUES ('RDACC', 'Accessories', 1, 1), "
                 "('RDSHO', 'Shoes', 1, 1)",
                 "INSERT INTO item (code, descr, cat1, active) VALUES ('RDACC1', 'Belt', 'RDACC', 1), "
                 "('RDSHO1', 'Boots', 'RDSHO', 1)",
                 "INSERT INTO dt (map, pda, store, iuser, doccode, curdate, status, canceled) VALUES "
                 "(990001, 'ROAD', '" +
                     store + "', 'road', 'RS', datetime('now'), 1, 0)",
                 "INSERT INTO pt (map, line, pda, item, curdate, qty, price, linevalue, canceled) VALUES "
                 "(990001, 1, 'ROAD', 'RDACC1', datetime('now'), 1, 30, 30, 0), "
                 "(990001, 2, 'ROAD', 'RDSHO1', datetime('now'), 2, 80, 160, 0)"}) {
            ns::Error error;
            ASSERT_TRUE(program.central()->executeCentral(sql, &error)) << error.localizedDescription() << " " << sql;
        }
    }

    // Logged in as the demo user, the free reports opened from the side menu and the demo sales report run with its
    // criteria as a person picks them (the category, the report and the first club from their lists, the least
    // value 10 on the keypad): `shown` is the screen once its grid holds the rows. With `pictures`, the screens
    // reached are pictured.
    void runSalesReport(const devserver::DemoLogin& demo, bool pictures,
                        std::shared_ptr<FreeReportsViewController>& shown) {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        chooseMenuEntry("reportsMenuID");
        auto screen = waitForScreen<FreeReportsViewController>(30);
        ASSERT_TRUE(screen) << "the entry opens the free reports";
        Person::settle();
        if (pictures) shoot("r1-free-reports");

        // The panel: the category, the report, the club picked from their lists, the least value typed.
        Person::tapView(screen->searchView()->showCriteriaButton());
        Person::settle();
        auto panel = screen->criteriaPanel();
        ASSERT_TRUE(panel && panel->isViewLoaded());
        EXPECT_FALSE(screen->hasAttentionAnimation());
        pick(*panel, 0, 0, "SALES");
        pick(*panel, 0, 1, "SALES_CAT");
        ASSERT_EQ(panel->reportCode(), "SALES_CAT");
        const std::int64_t club = rowOf(*panel, "club");
        ASSERT_GE(club, 0);
        pick(*panel, 1, club, "");  // the first of the user's clubs
        const std::int64_t least = rowOf(*panel, "freevalue1");
        ASSERT_GE(least, 0);
        auto leastRow = row(*panel, 1, least);
        ASSERT_TRUE(leastRow);
        Person::tapView(leastRow->myContentView());
        // The open row with its keypad brought wholly into view, as a person scrolls to it.
        panel->criteriaTableView()->scrollToRow(ns::IndexPath::forRow(least, 1), ui::TableViewScrollPosition::Top,
                                                false);
        Person::settle(0.3);
        typeOnKeypad(row(*panel, 1, least), "10");
        EXPECT_EQ(panel->criteriaMutableArray()->at(static_cast<std::size_t>(least))->displayValue(), "10");
        EXPECT_FALSE(screen->isRunningReport()) << "no key reached the search button";
        if (pictures) shoot("r2-criteria");

        // The run: the grid with its rows.
        Person::tapView(panel->searchButton());
        ASSERT_TRUE(Person::waitFor(
            [&] {
                auto layout = screen->reportTableLayoutView();
                auto grid = layout ? layout->reportCollectionView() : nullptr;
                return !screen->isRunningReport() && grid && grid->reportSetupObject() &&
                       grid->reportSetupObject()->hasData();
            },
            60))
            << Person::alertText();
        Person::settle();
        ASSERT_GE(screen->reportTableLayoutView()->reportCollectionView()->reportObjectsArray().size(), 1u);
        shown = screen;
    }
    // The text typed in the grid's search field (unfolded by its button).
    static void typeInGridSearch(FreeReportsViewController& screen, const std::string& text) {
        auto search = screen.reportTableLayoutView()->searchView();
        ASSERT_TRUE(search);
        Person::tapView(search->hideUnhideViewButton());
        Person::settle();
        auto field = search->searchTextField();
        ASSERT_TRUE(field);
        if (!field->isFirstResponder()) Person::tapView(field);
        ASSERT_TRUE(ui::EventInjector::typeText(text));
        Person::settle();
    }

    // ---- The file preview ----
    // Taps the view's middle once a tap there reaches it (nothing lies over it).
    static void tapReachable(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->window()) << view->objectClass().name() << " is on the window";
        const ui::Rect frame = Person::frameInWindow(view);
        auto hit = Person::window()->hitTest({frame.midX(), frame.midY()}, nullptr);
        bool reached = false;
        for (auto v = hit; v && !reached; v = v->superview()) reached = v == view;
        ASSERT_TRUE(reached) << "a tap on the " << view->objectClass().name() << " reaches "
                             << (hit ? hit->objectClass().name() : std::string("nothing"));
        Person::tapView(view);
    }
    // The progress indicator's overlay has left the window, so that the screen under it takes touches.
    static void waitForProgressToLeave() {
        EXPECT_TRUE(Person::waitFor(
            [] {
                Person::settle(0.2);
                auto hud = ZOVProgressHUD::sharedView();
                return !hud || !hud->overlayView()->window();
            },
            10))
            << "the progress indicator stays";
    }
    // What a rendering of the filtered report holds: pages turned or upright, each with its page number, the title
    // on the first page, the row kept by the filter and none it left out.
    static void checkPdf(const ns::Data& data, const std::string& title, bool turned, const char* what) {
        SCOPED_TRACE(what);
        auto document = ui::PdfDocument::fromData(data);
        ASSERT_TRUE(document);
        const int pages = document->pageCount();
        ASSERT_GE(pages, 1);
        std::string all;
        for (int i = 0; i < pages; ++i) {
            const ui::Size size = document->pageSize(i);
            EXPECT_EQ(size.width > size.height, turned) << "page " << i;
            const std::string text = document->pageText(i);
            EXPECT_NE(text.find(PrintMethods::pageNumberText(static_cast<unsigned long>(i + 1),
                                                             static_cast<unsigned long>(pages))),
                      std::string::npos)
                << "page " << i << "\n"
                << text;
            all += text;
        }
        EXPECT_NE(document->pageText(0).find(title), std::string::npos) << document->pageText(0);
        EXPECT_NE(document->pageText(0).find("Shoes"), std::string::npos) << document->pageText(0);
        EXPECT_EQ(all.find("Accessories"), std::string::npos) << "the PDF follows the filter";
    }
    // The preview's share button tapped, and its sheet waited for.
    void openShareSheet(FReportFilePreviewViewController& preview) {
        tapReachable(barButton(preview, true));
        ASSERT_TRUE(Person::waitFor(
            [] {
                Person::settle(0.2);
                return findScreen<ZOVActivityViewController>(Person::window()->rootViewController()) || Person::alert();
            },
            10));
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        Person::settle();
    }
    // The sheet's row of that title tapped; the sheet leaves.
    static void chooseInSheet(const std::string& title) {
        auto sheet = findScreen<ZOVActivityViewController>(Person::window()->rootViewController());
        ASSERT_TRUE(sheet);
        std::shared_ptr<ui::Button> row;
        std::vector<std::shared_ptr<ui::View>> stack{sheet->view()};
        while (!stack.empty() && !row) {
            auto v = stack.back();
            stack.pop_back();
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v);
                b && b->titleForState(ui::ControlStateNormal) == title)
                row = b;
            for (const auto& sub : v->subviews()) stack.push_back(sub);
        }
        ASSERT_TRUE(row) << "the sheet offers " << title;
        tapReachable(row);
        Person::waitFor(
            [] {
                Person::settle(0.2);
                return !findScreen<ZOVActivityViewController>(Person::window()->rootViewController());
            },
            5);
        EXPECT_FALSE(findScreen<ZOVActivityViewController>(Person::window()->rootViewController()))
            << "the sheet left once " << title << " was chosen";
    }
    static std::shared_ptr<ui::MailComposeViewController> waitForComposer() {
        std::shared_ptr<ui::MailComposeViewController> composer;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                composer = findScreen<ui::MailComposeViewController>(Person::window()->rootViewController());
                return composer != nullptr;
            },
            10);
        EXPECT_TRUE(composer) << "the mail composer opens; " << Person::alertText();
        Person::settle();
        return composer;
    }
    // The recipient typed into the composer's To field, then Send tapped; the composer leaves.
    static void sendMail(ui::MailComposeViewController& composer) {
        Person::tapAndType(composer.toField(), "manager@store.example");
        Person::settle(0.3);
        ASSERT_TRUE(composer.sendButton()->isEnabled());
        tapReachable(composer.sendButton());
        Person::waitFor(
            [] {
                Person::settle(0.2);
                return !findScreen<ui::MailComposeViewController>(Person::window()->rootViewController());
            },
            10);
        EXPECT_FALSE(findScreen<ui::MailComposeViewController>(Person::window()->rootViewController()));
    }
    static std::size_t mailsIn(const std::string& folder) {
        if (!std::filesystem::is_directory(folder)) return 0;
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".eml") ++count;
        return count;
    }
};

TEST_P(FreeReportsRoadProgramTest, AUserRunsTheSalesReportWithCriteriaSortsAndFiltersIt) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    addSales(demo.store);
    programtest::ProgramOptions options;
    options.device = GetParam();
    options.skin = "ZV";
    program.start(options, [&] {
        std::shared_ptr<FreeReportsViewController> screen;
        runSalesReport(demo, true, screen);
        ASSERT_TRUE(screen);
        auto grid = screen->reportTableLayoutView()->reportCollectionView();
        shoot("r3-grid");

        // A tap on the description's header sorts by it.
        // The least value typed (10) leaves out the month's categories that sold less.
        {
            std::vector<std::string> shown = shownDescriptions(*grid);
            std::sort(shown.begin(), shown.end());
            ASSERT_EQ(shown, (std::vector<std::string>{"Accessories", "Shoes"}));
        }
        auto header = grid->reportSetupObject()->headerReportRowObject();
        ASSERT_TRUE(header);
        std::int64_t descr = -1;
        for (std::size_t i = 0; i < header->getTotalColumns(); ++i)
            if (header->getColumnObjectAtIndex(i)->columnName() == "descr") descr = static_cast<std::int64_t>(i);
        ASSERT_GE(descr, 0);
        grid->layoutIfNeeded();
        Person::tapView(grid->cellForItemAtIndexPath(ns::IndexPath::forRow(descr, 0)));
        Person::settle();
        EXPECT_EQ(grid->reportSetupObject()->lastSortColumnName(), std::optional<std::string>("descr"));
        const std::vector<std::string> sorted = shownDescriptions(*grid);
        std::vector<std::string> ascending = sorted;
        std::sort(ascending.begin(), ascending.end());
        const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
        EXPECT_EQ(sorted, grid->reportSetupObject()->lastSortAsc() ? ascending : descending);
        shoot("r4-sorted");

        // Typing in the grid's search field filters the rows.
        typeInGridSearch(*screen, "sho");
        EXPECT_EQ(shownDescriptions(*grid), std::vector<std::string>{"Shoes"}) << "the filter is case-insensitive";
        shoot("r5-filtered");
    });
}

// On from the filtered grid: the preview button opens the file preview with the report as PDF; a switch on the
// options' page strip turns the pages and the preview is rendered again; the PDF is shared to the printer and by
// mail, then the export is switched to CSV and the CSV shared by mail. The mails land in the outbox.
TEST_P(FreeReportsRoadProgramTest, AUserPreviewsTheFilteredReportChangesItsOptionsAndSharesIt) {
    const devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    ASSERT_FALSE(demo.user.empty());
    addSales(demo.store);
    programtest::ProgramOptions options;
    options.device = GetParam();
    options.skin = "ZV";
    // As `make run` starts it, with its mail account.
    options.makeHost = [](const AppStartOptions& parsed, std::function<void()> script) {
        ns::UserDefaults::standard().setObject(ns::Value(kMailAccount),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
        return std::make_unique<programtest::ScriptedHost>(parsed, std::move(script));
    };
    program.start(options, [&] {
        const bool phone = std::string(GetParam()) == "phone";
        std::shared_ptr<FreeReportsViewController> screen;
        runSalesReport(demo, false, screen);
        ASSERT_TRUE(screen);
        auto grid = screen->reportTableLayoutView()->reportCollectionView();
        typeInGridSearch(*screen, "sho");
        ASSERT_EQ(shownDescriptions(*grid), std::vector<std::string>{"Shoes"});
        ASSERT_TRUE(grid->reportSetupObject()->reportTitle());
        const std::string title = *grid->reportSetupObject()->reportTitle();
        const std::string base = ShareFileMethods::getFileBaseNameForTitle(title, ns::Date::now());

        // The preview button: the file preview rises with the filtered report rendered as PDF.
        ASSERT_TRUE(screen->filePreviewButton());
        EXPECT_TRUE(screen->filePreviewButton()->isEnabled()) << "the demo report allows printing";
        tapReachable(screen->filePreviewButton());
        auto preview = waitForScreen<FReportFilePreviewViewController>(20);
        ASSERT_TRUE(preview) << "the button opens the file preview";
        ASSERT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.2);
                return preview->pdfView() && (preview->pdfView()->document() || Person::alert());
            },
            30))
            << "the first rendering never ended";
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        waitForProgressToLeave();
        const auto record = preview->infoMutableDictionary();
        ASSERT_TRUE(record);
        EXPECT_EQ((*record)["title"].stringValue(), title);
        // A phone is held upright, the tablet turned: the pages follow.
        const bool turned = (*record)["landscape"].integerValue() == 1;
        EXPECT_EQ(turned, !phone);
        checkPdf(preview->pdfData(), title, turned, "first rendering");
        if (phone) {
            EXPECT_FALSE(preview->isShowingPreview()) << "a phone opens on the set-up";
        }
        shoot("p1-file-preview");

        // The options' page strip: the page options; the other orientation's switch turns the pages.
        auto fileOptions = preview->fileOptionsViewController();
        ASSERT_TRUE(fileOptions);
        auto strip = fileOptions->topSectionsScrollView()->segmentedButtonsView();
        ASSERT_TRUE(strip);
        tapReachable(strip->getButtonForIndex(FReportFileOptionsViewController::kPagePage));
        Person::settle();
        auto orientation = fileOptions->visibleCellForOption(FReportFileOptionsViewController::kPagePage,
                                                             turned ? "portrait" : "landscape");
        ASSERT_TRUE(orientation && orientation->optionSwitch()) << "the page options show the orientation";
        tapReachable(orientation->optionSwitch());
        Person::settle();
        EXPECT_EQ((*record)["landscape"].integerValue(), turned ? 0 : 1);
        EXPECT_EQ((*record)["portrait"].integerValue(), turned ? 1 : 0);
        EXPECT_TRUE((*record)["applyChanges"].boolValue());
        shoot("p2-page-options");

        // Rendered again: the tablet's apply button, the phone's preview button (which slides the PDF in).
        const ns::Data first = preview->pdfData();
        tapReachable(preview->applyPreviewButton());
        ASSERT_TRUE(Person::waitFor(
            [&] {
                Person::settle(0.2);
                return (preview->pdfData() != first && (!phone || preview->isShowingPreview())) || Person::alert();
            },
            30))
            << "the options were not applied";
        ASSERT_FALSE(Person::alert()) << Person::alertText();
        waitForProgressToLeave();
        EXPECT_FALSE((*record)["applyChanges"].boolValue());
        checkPdf(preview->pdfData(), title, !turned, "rendered again");
        shoot("p3-preview-rendered-again");

        // Shared as PDF to the printer: the sheet's Print row files the rendered PDF.
        const std::string printed = ui::ActivityViewController::printedPath() + "/" + base + ".pdf";
        std::filesystem::remove_all(ui::ActivityViewController::printedPath());
        openShareSheet(*preview);
        shoot("p4-share-sheet");
        chooseInSheet("Print");
        ASSERT_TRUE(Person::waitFor([&] { return std::filesystem::exists(printed); }, 10)) << printed;
        {
            std::ifstream in(printed, std::ios::binary);
            const ns::Data paper((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(paper, preview->pdfData()) << "the printer has the PDF shown";
            checkPdf(paper, title, !turned, "printed");
        }
        Person::settle();

        // Shared as PDF by mail: the title as subject, the PDF attached; sent.
        const std::string outbox = program.dataDirectory() + "/Outbox";
        std::filesystem::remove_all(outbox);
        openShareSheet(*preview);
        chooseInSheet("Mail");
        auto composer = waitForComposer();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->message().subject, title);
        ASSERT_EQ(composer->message().attachments.size(), 1u);
        EXPECT_EQ(composer->message().attachments[0].fileName, base + ".pdf");
        EXPECT_EQ(composer->message().attachments[0].data, preview->pdfData());
        // The composer shortens the long subject in its bar and the attachment's line (the subject field shows it
        // whole): its own look.
        const MeantFinding composerShortens = [&](const testsupport::ScreenFinding& finding) {
            return finding.kind == testsupport::ScreenFinding::Kind::Truncated &&
                   (finding.text == title || finding.text.rfind(base + ".", 0) == 0);
        };
        shoot("p5-mail-pdf", composerShortens);
        sendMail(*composer);
        EXPECT_EQ(mailsIn(outbox), 1u);

        // The export switched to CSV through its chooser. On a phone the set-up is shown again first (the close
        // button slides the PDF out), as the chooser lies under it.
        if (phone) {
            tapReachable(barButton(*preview, false));
            Person::settle();
            ASSERT_FALSE(preview->isShowingPreview());
            ASSERT_TRUE(preview->view()->window()) << "the close button slid the PDF out, the screen stays";
        }
        tapReachable(preview->exportAsActionButton());
        auto chooser = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(chooser && chooser->modelDataTableView())
            << (topScreen() ? topScreen()->objectClass().name() : std::string("no screen"));
        shoot("p6-export-chooser");
        {
            const ns::Array& entries = chooser->modelResultsMutableArray();
            std::int64_t csvRow = -1;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                auto entry = entries[i].objectAs<ModelDataPickerObject>();
                if (entry && entry->codeid() == FReportFilePreviewViewController::kExportCSV)
                    csvRow = static_cast<std::int64_t>(i);
            }
            ASSERT_GE(csvRow, 0) << "the chooser offers CSV";
            tapReachable(chooser->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(csvRow, 0)));
            Person::settle();
        }
        ASSERT_EQ(preview->selectedExportType(), FReportFilePreviewViewController::kExportCSV);

        // Shared as CSV by mail: the file of the filtered report attached, its text read back.
        openShareSheet(*preview);
        ASSERT_TRUE(preview->tempFileURL());
        EXPECT_EQ(preview->tempFileURL()->path(),
                  GlobalMethods::getApplicationTempFolderURL().path() + "/" + base + ".csv");
        chooseInSheet("Mail");
        composer = waitForComposer();
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->message().subject, title);
        ASSERT_EQ(composer->message().attachments.size(), 1u);
        EXPECT_EQ(composer->message().attachments[0].fileName, base + ".csv");
        const std::string csv(composer->message().attachments[0].data.begin(),
                              composer->message().attachments[0].data.end());
        std::vector<std::string> lines;
        {
            std::stringstream in(csv);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
        }
        ASSERT_GE(lines.size(), 3u) << csv;
        EXPECT_EQ(lines.front(), title);
        auto table = grid->reportSetupObject();
        std::shared_ptr<FReportRowObject> shoes;
        for (const auto& r : grid->reportObjectsArray())
            if (r && r->getValueForColumn("descr").stringValue() == "Shoes") shoes = r;
        ASSERT_TRUE(shoes);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), shoes->getCSVStringForRowObjectWithSeparator(";")), 1)
            << "the row shown is in the file\n"
            << csv;
        EXPECT_EQ(csv.find("Accessories"), std::string::npos) << "the CSV follows the filter\n" << csv;
        ASSERT_TRUE(table->footerReportRowObject());
        EXPECT_EQ(lines.back(), table->footerReportRowObject()->getCSVStringForRowObjectWithSeparator(";"))
            << "the grid's footer ends the file";
        shoot("p7-mail-csv", composerShortens);
        sendMail(*composer);
        EXPECT_EQ(mailsIn(outbox), 2u);
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, FreeReportsRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
