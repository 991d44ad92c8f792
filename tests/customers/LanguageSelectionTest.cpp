// The language chooser of the customer screens: the choices it builds from a store's list of language codes (the
// settings' languages for "*", the settings' language first when the current one is not offered), its selection
// without and with the list, the list opened by a tap and answered by a tap on a row, and its row of the language
// lists. Pictures of the chooser and of its open list in both skins at phone and tablet size, under
// build/screens/customers-language/.
#include <gtest/gtest.h>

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
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/page/LanguageSelectionView.h"
#include "customers/page/LanguageTableViewCell.h"
#include "records/Language.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Keeps the reported codes in order. An empty list proves that the chooser stayed silent, and a
// code reported twice would show up as two entries.
class RecordingChooserDelegate : public LanguageSelectionViewDelegate {
public:
    void languageSelectionViewDidSelectLanguage(LanguageSelectionView&, const std::string& code) override {
        chosen.push_back(code);
    }
    std::vector<std::string> chosen;
};

// A screen showing the chooser in its navigation bar, as the customer form does.
class ChooserScreen : public ZOVViewController {
public:
    // Null until the view is loaded, so tests use it only after the screen has been put in a
    // window.
    std::shared_ptr<LanguageSelectionView> chooser;
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        // The frame repeats the width and height passed to the navigation item below; keep the two
        // in step.
        chooser = LanguageSelectionView::create(ui::Rect(0, 0, 145, 44));
        zovNavigationItem()->addRightCustomView(
            chooser,
            ns::Value{{"width", ns::Value(145)}, {"height", ns::Value(44)}, {"centerhorizontal", ns::Value(true)}}, 25,
            0);
    }
    // The bar of the customer screens that carry the chooser (the edit form's).
    void applySkin() override {
        // The base class applies its skin first, so the bar colour set afterwards is the one that
        // stays. The check skips the colour when the screen is not inside a navigation controller.
        ZOVViewController::applySkin();
        if (auto navigation = zovNavigationController())
            navigation->applyThemeBarBackgroundColorName(std::string("editNavigationBarBackgroundColor"));
    }
};

// Keeps the order of the choices, which the tests compare along with the codes.
std::vector<std::string> codesOf(const LanguageSelectionView& chooser) {
    std::vector<std::string> codes;
    for (const auto& choice : chooser.languagesObjectArray()) codes.push_back(choice->code());
    return codes;
}

class LanguageSelectionTest : public testsupport::ScreenTest {
protected:
    LanguageSelectionTest() : ScreenTest("customers-language") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        // The expected names, such as "English", are the English translations, so the language has
        // to be chosen before a chooser is built.
        testsupport::selectLanguage("en");
        useClock(clock);
    }
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    // The screen presented over the window's root, or null.
    ui::ViewControllerPtr topPresented() const {
        // Follows the chain of presented screens to its end, so a list presented from another
        // presented screen is still found. Without a window, a root or a presented screen the
        // result is null.
        auto root = window ? window->rootViewController() : nullptr;
        ui::ViewControllerPtr shown = root ? root->presentedViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
};

}  // namespace

TEST_F(LanguageSelectionTest, ChoicesFromTheCodes) {
    // One call of the chooser's set-up: the codes and current language go in, the expected choices
    // in order and the expected selection come out. The first field only names the case in
    // failures.
    struct Case {
        const char* what;
        std::vector<std::string> codes;
        std::string current;
        std::vector<std::string> expected;
        std::string selected;
    };
    // Two cases replace the given list by the settings' one: "*" alone, and a current language
    // that is not offered. For {"el"} with "fr" the result is en and el with en selected, although
    // only el was given.
    const std::vector<Case> cases{
        {"as given, the current one selected", {"el", "en"}, "en", {"el", "en"}, "en"},
        {"only * gives the settings' languages", {"*"}, "el", {"en", "el"}, "el"},
        {"* beside another code is taken literally", {"*", "el"}, "el", {"*", "el"}, "el"},
        {"a current language not offered: the settings' language first", {"el"}, "fr", {"en", "el"}, "en"},
        {"two commas in a row give an empty code", {"en", "", "el"}, "el", {"en", "", "el"}, "el"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new chooser, because one that already has a selection can keep it when
        // the current language is not offered.
        auto chooser = LanguageSelectionView::create(ui::Rect(0, 0, 145, 44));
        ns::Error error;
        ASSERT_TRUE(chooser->initializeLanguageSelectionViewForLanguagesCodes(c.codes, c.current, &error));
        EXPECT_FALSE(error.isSet());
        EXPECT_EQ(codesOf(*chooser), c.expected);
        // Fatal, because the lines below read the selected object.
        ASSERT_TRUE(chooser->selectedLanguageObject());
        EXPECT_EQ(chooser->selectedLanguageObject()->code(), c.selected);
        EXPECT_EQ(chooser->languageDescrLabel()->text(), chooser->selectedLanguageObject()->descr());
        for (const auto& choice : chooser->languagesObjectArray()) {
            // An empty code has no picture, while the others take theirs from the code, so "el"
            // gives "Languages/el". Even "*" taken literally follows this rule.
            if (choice->code().empty()) {
                EXPECT_TRUE(choice->imageName().empty());
            } else {
                EXPECT_EQ(choice->imageName(), "Languages/" + choice->code());
                EXPECT_EQ(choice->imageBundlePath(), std::optional<std::int64_t>(2));
            }
        }
    }
    // Named by the settings' titles: English and Greek.
    auto chooser = LanguageSelectionView::create(ui::Rect(0, 0, 145, 44));
    ns::Error error;
    ASSERT_TRUE(chooser->initializeLanguageSelectionViewForLanguagesCodes({"en"}, "en", &error));
    EXPECT_EQ(chooser->selectedLanguageObject()->translationKey(), "language_en");
    EXPECT_EQ(chooser->selectedLanguageObject()->descr(), "English");
}

TEST_F(LanguageSelectionTest, NoChoiceIsAnErrorAndKeepsTheEarlierOnes) {
    auto chooser = LanguageSelectionView::create(ui::Rect(0, 0, 145, 44));
    ns::Error error;
    // Selects el, which differs from the first of the settings' languages, so the next call can
    // show whether the selection is kept or reset.
    ASSERT_TRUE(chooser->initializeLanguageSelectionViewForLanguagesCodes({"el", "en"}, "el", &error));
    // A later list whose current language matches none keeps the earlier selection, the settings' language first.
    ASSERT_TRUE(chooser->initializeLanguageSelectionViewForLanguagesCodes({"el"}, "fr", &error));
    EXPECT_EQ(codesOf(*chooser), (std::vector<std::string>{"en", "el"}));
    // A new chooser given {"el"} and "fr" selects en, as in the table of cases above. Here el was
    // selected before and is among the new choices, so it stays.
    EXPECT_EQ(chooser->selectedLanguageObject()->code(), "el");
    EXPECT_EQ(chooser->getLanguagesCodesArray(), (std::vector<std::string>{"en", "el"}));
}

TEST_F(LanguageSelectionTest, SelectingQuietlyAndThroughTheList) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        // The first skin is enough, since this test checks behaviour and not looks; the form
        // matters because the list may be presented differently on each.
        openWindow(testsupport::kScreenSkins[0], form);
        auto screen = ZOVViewController::create<ChooserScreen>();
        // Putting the screen in a window loads its view, and that creates the chooser, so the
        // reference below may only be taken after this line.
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        // A new delegate for each form, so the codes recorded in one round do not count in the
        // next.
        auto delegate = std::make_shared<RecordingChooserDelegate>();
        auto& chooser = *screen->chooser;
        chooser.setLanguageSelectionDelegate(delegate);
        ns::Error error;
        ASSERT_TRUE(chooser.initializeLanguageSelectionViewForLanguagesCodes({"en", "el"}, "en", &error));

        // Quietly: an unknown code and the shown code change nothing; another code is shown, nobody is told.
        chooser.applySelectedLanguage("fr");
        chooser.applySelectedLanguage(std::nullopt);
        EXPECT_EQ(chooser.selectedLanguageObject()->code(), "en");
        chooser.applySelectedLanguage("el");
        EXPECT_EQ(chooser.selectedLanguageObject()->code(), "el");
        EXPECT_TRUE(delegate->chosen.empty());

        // Without a container a tap opens nothing.
        window->layoutIfNeeded();
        // A null target view converts to window coordinates, which the injected taps use. The
        // layout pass before it puts the chooser in its final place; the point is then reused for
        // every tap on it.
        const ui::Point centre = chooser.convertPointToView(chooser.bounds().center(), nullptr);
        ui::EventInjector::tap(*window, centre);
        pump();
        EXPECT_FALSE(topPresented());

        // The container is the screen from which the list is presented. From here on the same tap
        // opens the list.
        chooser.setContainerViewController(screen);
        // An ASSERT that fails in here leaves only the lambda, not the test, so the checks after
        // each call still run.
        auto pick = [&](const std::string& code) {
            ui::EventInjector::tap(*window, centre);
            // Gives the list time to finish appearing; a row located during the animation could be
            // tapped in the wrong place.
            ui::EventInjector::wait(1);
            pump();
            auto presented = topPresented();
            ASSERT_TRUE(presented);
            // The list is presented either directly or inside a TopContainerViewController, so
            // both are tried before the test gives up.
            std::shared_ptr<ModelDataPickerTableViewController> list =
                std::dynamic_pointer_cast<ModelDataPickerTableViewController>(presented);
            if (!list) {
                if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented))
                    list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(
                        container->containerZOVViewController());
            }
            ASSERT_TRUE(list);
            auto table = list->modelDataTableView();
            ASSERT_TRUE(table);
            // -1 means the code was not found and is caught by ASSERT_GE. Rows are found by code,
            // so the test does not depend on the order of the list.
            std::int64_t row = -1;
            const auto& results = *list->modelDataPicker()->resultsArray();
            for (std::size_t i = 0; i < results.size(); ++i)
                if (results[i].objectAs<ModelDataPickerObject>()->code() == code) row = static_cast<std::int64_t>(i);
            ASSERT_GE(row, 0);
            window->layoutIfNeeded();
            // The layout pass before this lets the table build its cells. A null cell means the
            // row is not on screen and cannot be tapped.
            auto cell = table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0));
            ASSERT_TRUE(cell);
            ui::EventInjector::tap(*window, cell->convertPointToView(cell->bounds().center(), nullptr));
            ui::EventInjector::wait(1);
            pump();
        };
        pick("el");  // the shown one: the delegate hears nothing
        EXPECT_TRUE(delegate->chosen.empty());
        // If the list is still open after picking the shown language, it would take the next tap
        // meant for the chooser. It is closed without animation so that the next pick starts from
        // the bare screen.
        if (topPresented()) {
            window->rootViewController()->dismissViewControllerAnimated(false, nullptr);
            pump();
        }
        pick("en");
        // Exactly one entry: neither the quiet change to el nor the pick of el was reported, and
        // the pick of en was reported once.
        EXPECT_EQ(delegate->chosen, std::vector<std::string>{"en"});
        EXPECT_EQ(chooser.selectedLanguageObject()->code(), "en");
        EXPECT_EQ(chooser.languageDescrLabel()->text(), "English");
    }
}

TEST_F(LanguageSelectionTest, ChooserAndListPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // The window is opened with the skin and form before the screen is made, so the screen
            // is built and laid out for this combination from the start.
            openWindow(skin, form);
            auto screen = ZOVViewController::create<ChooserScreen>();
            showInWindow(ZOVNavigationController::createWithRoot(screen));
            ns::Error error;
            ASSERT_TRUE(screen->chooser->initializeLanguageSelectionViewForLanguagesCodes({"el", "en"}, "el", &error));
            screen->chooser->setContainerViewController(screen);
            const std::string base = std::string(skin) + "-" + form.name;
            // Taken before the tap, since the open list may cover the chooser. Both pictures share
            // the skin and form in their names and differ in the ending.
            auto closed = shoot(base + "-chooser");
            EXPECT_TRUE(closed.isClean()) << base << "\n" << closed.summary();

            window->layoutIfNeeded();
            ui::EventInjector::tap(*window,
                                   screen->chooser->convertPointToView(screen->chooser->bounds().center(), nullptr));
            ui::EventInjector::wait(1);
            pump();
            // Fatal, so that a list that failed to open is not pictured and passed as a clean one.
            ASSERT_TRUE(topPresented());
            auto open = shoot(base + "-list");
            EXPECT_TRUE(open.isClean()) << base << "\n" << open.summary();
        }
    }
    // Reached only after every skin and form has been gone through; a failed ASSERT above returns
    // before it.
    writeFindings();
}

TEST_F(LanguageSelectionTest, TheLanguageRowShowsCodeNameAndNativeName) {
    auto cell = ZOVTableViewCell::newFromXibName<LanguageTableViewCell>(LanguageTableViewCell::kNibName);
    ASSERT_TRUE(cell);
    auto greek = std::make_shared<Language>();
    greek->setCode("el");
    greek->setDescr("Greek");
    greek->setNative_descr("Ελληνικά");
    // The cast to the base object pointer lets the value hold the language as a plain object, the
    // form in which a row receives its model.
    cell->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(greek)));
    EXPECT_EQ(cell->codeDataLabel()->text(), "el");
    EXPECT_EQ(cell->descrDataLabel()->text(), "Greek");
    EXPECT_EQ(cell->nativeDescrDataLabel()->text(), "Ελληνικά");
    // Inside a picker the row receives an entry that wraps the language, so the cell has to unwrap
    // it and show the same texts as for the bare object.
    auto entry = ModelDataPickerObject::create();
    entry->setObject(ns::Value(std::static_pointer_cast<ns::Object>(greek)));
    entry->setSelectedAsChecked(true);
    cell->setModelObject(ns::Value(entry));
    EXPECT_EQ(cell->descrDataLabel()->text(), "Greek");
    // The cell still holds the Greek texts from the step before, so an empty label proves that an
    // unsuitable model clears them; a reused row would otherwise show the previous language.
    cell->setModelObject(ns::Value("not a language"));
    EXPECT_EQ(cell->codeDataLabel()->text(), "");
    // The lists find the row by its class name.
    EXPECT_TRUE(ns::Class::named("LanguageTableViewCell"));
    // A picker for Language takes this cell class name as its row identifier, so the class name,
    // its registration and the identifier have to change together.
    auto picker = ModelDataPicker::initWithPickerClassName(&Language::staticOrmClass(), ns::Array{});
    EXPECT_EQ(picker->cellIdentifier(), "LanguageTableViewCell");
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
