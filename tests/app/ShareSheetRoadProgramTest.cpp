// The PDF rendering and the share sheet in the shipped program: the share sheet's class is found by name once the
// program runs; the screen shown after the login is rendered to a PDF file, shared through the sheet (a popover at
// the top of the screen on a tablet) and printed, which files the document under the container's Printed/ folder.
// The sheet is pictured and audited under build/screens/road-share/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GeneralClasses/GlobalMethods.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ui/ActivityViewController.h"
#include "ui/Button.h"
#include "ui/PopoverPresentationController.h"
#include "utilities/PrintMethods.h"
#include "utilities/ZOVActivityViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

class ShareDelegate : public ZOVActivityViewControllerDelegate {
public:
    ns::Value items;
    ns::Value activityViewControllerItemsForActivityType(ZOVActivityViewController&, const ui::ActivityType&) override {
        return items;
    }
};

class ShareSheetRoadProgramTest : public programtest::RoadTest<::testing::Test> {
protected:
    ShareSheetRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-share") {}

    // The sheet's row of that title, or null.
    static std::shared_ptr<ui::Button> rowTitled(const std::shared_ptr<ui::View>& root, const std::string& title) {
        std::vector<std::shared_ptr<ui::View>> stack{root};
        while (!stack.empty()) {
            auto v = stack.back();
            stack.pop_back();
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v);
                b && b->titleForState(ui::ControlStateNormal) == title)
                return b;
            for (const auto& s : v->subviews()) stack.push_back(s);
        }
        return nullptr;
    }
};

TEST_F(ShareSheetRoadProgramTest, AScreenRenderedToPdfIsSharedAndPrinted) {
    const devserver::DemoLogin demo = devserver::DemoData::logins().front();
    programtest::ProgramOptions options;
    options.device = "tablet";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        const ns::Class* cls = ns::Class::named(ZOVActivityViewController::kClassName);
        ASSERT_NE(cls, nullptr) << "the program registers the share sheet";
        ASSERT_NE(std::dynamic_pointer_cast<ZOVActivityViewController>(cls->create()), nullptr);

        auto top = GlobalMethods::getTopViewController();
        ASSERT_TRUE(top);
        const ns::Data pdf = PrintMethods::getPrintDataFromView(top->view(), {612, 792}, nullptr, ns::Value());
        ASSERT_FALSE(pdf.empty());
        const auto url = PrintMethods::getTemporaryPdfFileUrlWithPdfData(pdf, "Main screen");
        ASSERT_TRUE(url);

        auto delegate = std::make_shared<ShareDelegate>();
        delegate->items = ns::Value::array({ui::URLItem::value(*url)});
        auto sheet = ZOVActivityViewController::create(ns::Value("Main screen.pdf"), 1, {});
        sheet->setDelegate(delegate);
        auto popover = sheet->popoverPresentationController();
        ASSERT_TRUE(popover) << "a popover on a tablet";
        popover->setSourceView(top->view());
        popover->setSourceRect({top->view()->bounds().width() - 60, 20, 44, 44});
        popover->setPermittedArrowDirections(ui::PopoverArrowDirectionUp);
        top->presentViewController(sheet, true, nullptr);
        Person::settle();
        shoot("share-sheet");

        auto print = rowTitled(sheet->view(), "Print");
        ASSERT_TRUE(print);
        Person::tapView(print);
        Person::settle();
        EXPECT_FALSE(sheet->presentingViewController()) << "the sheet left once the activity was chosen";
        EXPECT_TRUE(std::filesystem::exists(ui::ActivityViewController::printedPath() + "/Main screen.pdf"));
    });
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
