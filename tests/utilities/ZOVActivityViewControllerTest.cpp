// The share sheet that asks its delegate for the items of the chosen activity: items handed out by position per
// activity type, at most the sheet's number of items, the delegate asked once per type; mail getting a subject line
// and the rendered PDF; the sheet drawn over a screen in both skins at phone and tablet size.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PdfTestSupport.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/FileManager.h"
#include "ns/UserDefaults.h"
#include "ui/MailComposeViewController.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Window.h"
#include "utilities/PrintMethods.h"
#include "utilities/ZOVActivityViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Answers its table per activity type (nil for a type not in it) and counts what it was asked.
class TableDelegate : public ZOVActivityViewControllerDelegate {
public:
    std::map<ui::ActivityType, ns::Value> items;
    std::map<ui::ActivityType, int> asked;
    ns::Value activityViewControllerItemsForActivityType(ZOVActivityViewController&,
                                                         const ui::ActivityType& type) override {
        ++asked[type];
        auto found = items.find(type);
        return found == items.end() ? ns::Value() : found->second;
    }
};

// Keeps what it is given.
class KeepActivity : public ui::Activity {
public:
    std::vector<ns::Value> received;
    ui::ActivityType activityType() const override { return "app.keep"; }
    std::string activityTitle() const override { return "Keep"; }
    void prepareWithActivityItems(const std::vector<ns::Value>& items) override { received = items; }
};

// The items each of the sheet's sources hands out for the type, in order.
std::vector<ns::Value> handOut(ZOVActivityViewController& sheet, const ui::ActivityType& type) {
    std::vector<ns::Value> out;
    for (unsigned long k = 0; k < sheet.maxNumberOfItems(); ++k)
        out.push_back(sheet.activityViewControllerItemForActivityType(sheet, type));
    return out;
}

class ZOVActivityViewControllerTest : public testsupport::ScreenTest {
protected:
    ZOVActivityViewControllerTest() : ScreenTest("utilities-share") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        testsupport::selectLanguage("en");
        ns::UserDefaults::standard().setObject(ns::Value("tablet@store.example"),
                                               ui::MailComposeViewController::kMailAccountAddressKey);
    }
};

}  // namespace

TEST_F(ZOVActivityViewControllerTest, ItemsHandedOutByPositionPerActivity) {
    const ns::Value file = ui::URLItem::value(ns::URL::fileURLWithPath("/tmp/report.pdf"));
    struct Case {
        const char* what;
        unsigned long n;
        std::map<ui::ActivityType, ns::Value> items;
        ui::ActivityType type;
        std::vector<ns::Value> expected;
        std::vector<ns::Value> again;  // the same type chosen again on the sheet
    };
    const std::vector<Case> cases{
        {"mail gets the subject line and the file, in order",
         2,
         {{ui::kActivityTypeMail, ns::Value::array({"December, all stores", file})}},
         ui::kActivityTypeMail,
         {"December, all stores", file},
         {ns::Value(), ns::Value()}},
        {"another activity gets the file, its second source nothing",
         2,
         {{ui::kActivityTypePrint, ns::Value::array({file})}},
         ui::kActivityTypePrint,
         {file, ns::Value()},
         {ns::Value(), ns::Value()}},
        {"items beyond the sheet's number are not shared",
         1,
         {{ui::kActivityTypeMail, ns::Value::array({"first", "second"})}},
         ui::kActivityTypeMail,
         {"first"},
         {"second"}},
        {"a delegate with no array shares nothing",
         2,
         {},
         ui::kActivityTypeMessage,
         {ns::Value(), ns::Value()},
         {ns::Value(), ns::Value()}},
        {"a value that is not an array shares nothing",
         1,
         {{ui::kActivityTypeMessage, ns::Value("loose")}},
         ui::kActivityTypeMessage,
         {ns::Value()},
         {ns::Value()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = ZOVActivityViewController::create(ns::Value(), c.n, {});
        auto delegate = std::make_shared<TableDelegate>();
        delegate->items = c.items;
        sheet->setDelegate(delegate);
        EXPECT_EQ(handOut(*sheet, c.type), c.expected);
        // Asked again for the same type: the positions go on from where they were, and the delegate is not asked
        // again.
        EXPECT_EQ(handOut(*sheet, c.type), c.again);
        EXPECT_EQ(delegate->asked[c.type], 1);
        EXPECT_EQ(sheet->itemsMapping()[c.type]["index"].integerValue(), static_cast<std::int64_t>(2 * c.n));
    }

    // The placeholder, or "" without one; a sheet without a delegate shares nothing.
    auto bare = ZOVActivityViewController::create(ns::Value(), 2, {});
    EXPECT_EQ(bare->activityViewControllerPlaceholderItem(*bare), ns::Value(""));
    EXPECT_EQ(handOut(*bare, ui::kActivityTypeMail), (std::vector<ns::Value>{ns::Value(), ns::Value()}));
    auto named = ZOVActivityViewController::create(ns::Value("report.pdf"), 1, {});
    EXPECT_EQ(named->activityViewControllerPlaceholderItem(*named), ns::Value("report.pdf"));
    EXPECT_EQ(named->placeholderItems(), std::vector<ns::Value>{"report.pdf"});

    // The class is found by name, as the screens that share look it up.
    const ns::Class* cls = ns::Class::named("ZOVActivityViewController");
    ASSERT_NE(cls, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ZOVActivityViewController>(cls->create()), nullptr);
}

// Through the platform's sheet: an application activity receives the items of its own type; mail composes the
// subject line and attaches the rendered list's PDF file, which the composer sends to the outbox.
TEST_F(ZOVActivityViewControllerTest, ChosenActivitiesReceiveTheirItems) {
    auto grid = pdftest::makeGrid(40, 3, {150, 30});
    const ns::Data pdf = PrintMethods::getPrintDataFromView(grid.view, {612, 792}, nullptr,
                                                            ns::Value{{"portrait", 1}, {"pagination", true}});
    const auto url = PrintMethods::getTemporaryPdfFileUrlWithPdfData(pdf, "Sales.2026-12-16");
    ASSERT_TRUE(url);
    const ns::Value file = ui::URLItem::value(*url);

    auto keep = std::make_shared<KeepActivity>();
    auto sheet = ZOVActivityViewController::create(ns::Value("Sales.2026-12-16.pdf"), 2, {keep});
    auto delegate = std::make_shared<TableDelegate>();
    delegate->items = {{ui::kActivityTypeMail, ns::Value::array({"December, all stores", file})},
                       {"app.keep", ns::Value::array({file})}};
    sheet->setDelegate(delegate);
    sheet->setSubject("Sales by store");
    std::vector<std::pair<ui::ActivityType, bool>> done;
    sheet->setCompletionWithItemsHandler([&](const ui::ActivityType& type, bool completed,
                                             const std::vector<ns::Value>&,
                                             const ns::Error*) { done.emplace_back(type, completed); });

    ASSERT_TRUE(sheet->chooseActivity("app.keep"));
    pump();
    EXPECT_EQ(keep->received, std::vector<ns::Value>{file});

    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
    pump();
    auto composer = sheet->mailComposer();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().subject, "Sales by store");
    EXPECT_EQ(composer->message().body, "December, all stores");
    ASSERT_EQ(composer->message().attachments.size(), 1u);
    EXPECT_EQ(composer->message().attachments[0].fileName, "Sales.2026-12-16.pdf");
    const pdftest::DocumentRead attached = pdftest::readData(composer->message().attachments[0].data);
    ASSERT_TRUE(attached.opened);
    EXPECT_TRUE(attached.pageHas(0, pdftest::GridSource::cellText(0, 0)));
    composer->setToRecipients({"manager@store.example"});
    ASSERT_TRUE(composer->send());
    EXPECT_EQ(done,
              (std::vector<std::pair<ui::ActivityType, bool>>{{"app.keep", true}, {ui::kActivityTypeMail, true}}));

    // Mail chosen again on the same sheet: its items are used up, so the composer gets nothing.
    ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
    pump();
    EXPECT_TRUE(sheet->mailComposer()->message().attachments.empty());
    EXPECT_EQ(delegate->asked[ui::kActivityTypeMail], 1);
}

// The sheet presented from a screen, with the activities the report preview offers, in both skins: a popover at
// the share button on tablets, a sheet from the bottom on phones.
TEST_F(ZOVActivityViewControllerTest, SheetOverAScreenPassesTheAudit) {
    const std::vector<ui::ActivityType> offered{ui::kActivityTypeNearbyShare, ui::kActivityTypeMail,
                                                ui::kActivityTypeMessage,     ui::kActivityTypeOpenInReader,
                                                ui::kActivityTypePrint,       ui::kActivityTypeMarkupAsPDF};
    std::vector<ui::ActivityType> excluded;
    for (const auto& type : ui::standardActivityTypes())
        if (std::find(offered.begin(), offered.end(), type) == offered.end()) excluded.push_back(type);
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            openWindow(skin, form);
            auto screen = ZOVViewController::create<ZOVViewController>();
            showInWindow(screen);
            auto sheet = ZOVActivityViewController::create(ns::Value("Sales by store.2026-12-16.pdf"), 2, {});
            sheet->setExcludedActivityTypes(excluded);
            if (auto popover = sheet->popoverPresentationController()) {
                popover->setSourceView(screen->view());
                popover->setSourceRect({form.size.width - 60, 20, 44, 44});
                popover->setPermittedArrowDirections(ui::PopoverArrowDirectionUp);
            }
            screen->presentViewController(sheet, false, nullptr);
            const std::string name = std::string(skin) + "-" + form.name + "-share-sheet";
            const auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
            EXPECT_EQ(sheet->availableActivityTypes().size(), offered.size());
        }
    }
    writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
