// The new-customer pages, opened as the customer search opens them (in the modal container, for a club): the pages
// kept by the menu list and the active customer sub-modules, the form page wired to the screen's bar (typing enables
// Save, Cancel closes) and to the consultation and recommendation pages, those pages' own data without a form, Save
// without a form doing nothing, the consultation page keeping the screen on it when it answers NO, and the language
// selector from the store's languages. Pictures in both skins at phone and tablet size under
// build/screens/customers-new-page/, held to the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerPageTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "ScreenAudit.h"
#include "SetupClasses/SettingsBundle.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "records/ClubCustomer.h"
#include "ui/AlertController.h"
#include "ui/BarButtonItem.h"
#include "ui/TextLayout.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customerpage;
using ns::Value;

namespace {

// What a hosted editor page was handed.
struct Handed {
    // Tells a setCustomer call that passed null from no call at all: in both cases customer is
    // null, but only the first sets this flag.
    bool customerSet{false};
    std::shared_ptr<Customer> customer;
    std::string club;
    bool isNew{false};
};

// The consultation editor as a page: it may refuse to be left.
class ConsultationPage : public customeredit::ConsultationStandIn {
public:
    // Static because the pages are built through the class factory, so a test can set the answer
    // without holding the instance. It is read on each question, so changing it also affects a
    // page already on screen. It outlives a test, which is why SetUp puts it back to true.
    static inline bool mayLeave = true;
    Handed handed;
    void setCustomer(const std::shared_ptr<Customer>& c) override {
        handed.customerSet = true;
        handed.customer = c;
    }
    // Keeps only the last value handed over; a second call overwrites the first.
    void setSelectedClub(const std::string& club) override { handed.club = club; }
    void setIsNewCustomer(bool isNew) override { handed.isNew = isNew; }
    bool shouldContinueToOtherViewController() override { return mayLeave; }
    const ns::Class& objectClass() const override { return staticClass(); }
    // Carries the class name the menu entries use for the consultation editor, so a page list
    // built from those names gets this class. The function-local static gives one Class object for
    // the whole run, and the lambda is how an instance is made from it.
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerConsultationScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<ConsultationPage>(); });
        return cls;
    }
};

// The personal-recommendation editor as a page.
class RecommendationPage : public ZOVViewController, public CustomerRecommendationScreenInterface {
public:
    // Filled in the same way as the consultation page's, so one loop can check both pages.
    Handed handed;
    void setCustomer(const std::shared_ptr<Customer>& c) override {
        handed.customerSet = true;
        handed.customer = c;
    }
    void setSelectedClub(const std::string& club) override { handed.club = club; }
    void setIsNewCustomer(bool isNew) override { handed.isNew = isNew; }
    // From here to didSendEmailButtonTapped the overrides only satisfy the interface: the delegate
    // is dropped, the selections are empty values and the questions get fixed answers. The tests
    // read nothing from them.
    void setUpdateDelegate(const std::shared_ptr<EditDelegateMethodsUpdateProtocol>&) override {}
    bool shouldContinueWithUpdate() override { return true; }
    Value selectedPrGroupsArray() override { return {}; }
    Value selectedOrderedItemsPerGroupDictionary() override { return {}; }
    std::int64_t shouldSavePersonalRecommendationsForCustomer() override { return 0; }
    bool shouldContinueWithEmail() override { return false; }
    void didSendEmailButtonTapped() override {}
    const ns::Class& objectClass() const override { return staticClass(); }
    // Same arrangement as in ConsultationPage: the interface's class name leads to this class, and
    // objectClass reports that name, which classNamesOf then compares.
    static const ns::Class& staticClass() {
        static const ns::Class cls(CustomerRecommendationScreenInterface::kClassName, &ZOVViewController::staticClass(),
                                   [] { return ZOVViewController::create<RecommendationPage>(); });
        return cls;
    }
};

// The screen the pages are opened from: it hears what the modal container returns.
class OpenerScreen : public ZOVViewController, public TopContainerViewControllerDelegate {
public:
    // A count rather than a flag, so that a test can tell exactly one closing from a repeated one.
    int dismissals{0};
    // Null both before any closing and after one that returned nothing, so the tests check it
    // together with dismissals.
    std::shared_ptr<ns::Object> returned;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ns::Object>& object) override {
        ++dismissals;
        returned = object;
    }
};

// Fixture of all the tests here. A test changes the menu list, module settings, store or language
// first, then calls open(), which builds the pages from them and presents them over an
// OpenerScreen; the tap helpers then work the real views and settle() lets the result take effect
// before anything is checked.
class CustomerNewPageTest : public CustomerPageTest {
protected:
    CustomerNewPageTest() : CustomerPageTest("customers-new-page") {}

    void SetUp() override {
        CustomerPageTest::SetUp();
        ConsultationPage::staticClass().registerUnderItsName();
        RecommendationPage::staticClass().registerUnderItsName();
        ConsultationPage::mayLeave = true;
    }

    // Opens the pages for a new customer of GOLD from a screen of a new window, as the customer search does.
    std::shared_ptr<CustomerNewPageViewController> open(const char* skin, const testsupport::ScreenForm& form,
                                                        const std::string& language = "en") {
        // Every call starts with a new window and a new opener, so a test may open the pages
        // repeatedly in a loop and count dismissals from zero each time.
        screens.openWindow(skin, form);
        opener = ZOVViewController::create<OpenerScreen>();
        // The opener has to be in the window before the pages are presented from it.
        screens.showInWindow(ZOVNavigationController::createWithRoot(opener));
        auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
        // Club and language are given before presenting; the tests then look for both on the
        // hosted pages.
        pages->setClubCode("GOLD");
        pages->setSelectedLanguage(language);
        // Size style 1 as the search opens it; without its progress indicator, whose fading is not looked at here.
        container = TopContainerViewController::presentVC(pages, false, 1, opener);
        settle();
        return pages;
    }
    // The menu list with only these entries for the new-customer pages.
    void useNewPageEntries(const std::vector<Value>& entries) {
        // Must run before the pages are created, because it replaces the file their list comes
        // from. The entries sit under DEFAULT, pageMenuItems, customerNewPageMenu.
        const std::filesystem::path file = bundle / "MenuPropertyList.plist";
        std::filesystem::remove(file);
        testsupport::writePlist(
            file.string(),
            Value{{"DEFAULT", Value{{"pageMenuItems", Value{{"customerNewPageMenu", Value(ns::Array(entries))}}}}}});
        // Without this, a menu list read earlier could still be served in place of the file just
        // written.
        MenuPropertyList::resetCacheForTesting();
    }
    static Value entry(const char* id, const char* label, const char* className, const char* module) {
        Value item{{"visible", Value(true)},
                   {"menuID", Value(id)},
                   {"menuLabel", Value(label)},
                   {"viewControllerClassName", Value(className)}};
        // With a null module the key is left out altogether rather than stored empty, which is the
        // case the first test needs for an entry without a module identifier.
        if (module) item.mutableDictionary().insert_or_assign(Value("moduleID"), Value(module));
        return item;
    }
    static std::vector<std::string> classNamesOf(CustomerNewPageViewController& pages) {
        std::vector<std::string> names;
        // No list and an empty list both give an empty result, so a test expecting no pages
        // accepts either.
        if (auto list = pages.viewControllersArray())
            for (const auto& page : *list) names.push_back(page->objectClass().name());
        return names;
    }
    void tapView(const std::shared_ptr<ui::View>& view) {
        // A failed ASSERT in a helper leaves only the helper, not the test that called it; the
        // test goes on without the tap having happened.
        ASSERT_TRUE(view);
        // Pending layout is done first, so that the centre computed below is where the view really
        // is.
        screens.window->layoutIfNeeded();
        // The tap goes to the window at the view's centre, converted to window coordinates by the
        // null target. It therefore takes the route of a real touch instead of calling the
        // button's handler.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    void tapBarButton(CustomerNewPageViewController& pages, bool right) {
        auto item = right ? pages.zovNavigationItem()->rightBarButtonAtIndex(0)
                          : pages.zovNavigationItem()->leftBarButtonAtIndex(0);
        ASSERT_TRUE(item);
        // An item made with a view of its own is tapped on that view, any other on the view the
        // bar made for it.
        tapView(item->customView() ? item->customView() : item->itemView());
    }
    void tapSegment(CustomerNewPageViewController& pages, std::uint64_t index) {
        auto row = pages.topMenuView()->segmentedButtonsView();
        ASSERT_TRUE(row);
        tapView(row->getButtonForIndex(index));
    }
    // The alert shown over the window's screens, or null.
    std::shared_ptr<ui::AlertController> shownAlert() const {
        // Walks from the root along the presented controllers to the topmost one. The cast gives
        // null when that one is not an alert, for example when only the modal container is up.
        ui::ViewControllerPtr shown = screens.window->rootViewController();
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(shown);
    }
    // Position of the page on screen within the pages' own list, counted from 0 like the segments
    // tapSegment takes.
    std::uint64_t selectedIndex(CustomerNewPageViewController& pages) {
        return pages.getIndexForViewController(pages.selectedViewController());
    }

    // Both members are replaced by each open(), so what a test reads from them belongs to the
    // pages opened last.
    std::shared_ptr<OpenerScreen> opener;
    std::shared_ptr<TopContainerViewController> container;
};

}  // namespace

TEST_F(CustomerNewPageTest, PagesAreTheEntriesOfActiveSubModules) {
    const std::string form = "CustomerEditViewController";
    const std::string consultation = CustomerConsultationScreenInterface::kClassName;
    const std::string recommendation = CustomerRecommendationScreenInterface::kClassName;
    // Each case pairs the active sub-modules with the page classes expected, in order. With only
    // the consultation module active the form still comes first, so two pages are expected; with
    // no module active there are none.
    const struct {
        std::vector<std::string> profile;
        std::vector<std::string> pages;
    } cases[] = {
        {{"customerProfileInfoID", "customerProfileConsultationID", "customerProfilePersonalRecommendationID"},
         {form, consultation, recommendation}},
        {{"customerProfileInfoID"}, {form}},
        {{"customerProfileConsultationID"}, {form, consultation}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // The page counts 3, 1, 2 and 0 all differ, so the number alone says which case failed.
        SCOPED_TRACE(c.pages.size());
        // Written before the pages are created, as they take their list from these settings.
        writeCustomerModules(bundle / "GeneralAppSettings.plist", ModuleSettings{true, true, c.profile});
        // Created without a window or a container: the list can be read before the pages are
        // presented.
        auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
        EXPECT_EQ(classNamesOf(*pages), c.pages);
    }

    // An entry without a module identifier is never shown.
    useNewPageEntries({entry("details", "labelCustomerDetails", kDetailsPageName, nullptr),
                       entry("consultation", "menuLabelCustomerConsultation", consultation.c_str(),
                             "customerProfileConsultationID")});
    // The default settings include the consultation sub-module, so its entry stays and only the
    // one without a module identifier drops out.
    writeCustomerModules(bundle / "GeneralAppSettings.plist", ModuleSettings{});
    auto pages = ZOVViewController::newFromXib<CustomerNewPageViewController>();
    EXPECT_EQ(classNamesOf(*pages), std::vector<std::string>{consultation});
}

// Follows one opening from start to finish: what the form was handed, its links to the container,
// bar and other pages, then typing, Cancel and the answer to the alert.
TEST_F(CustomerNewPageTest, TheFormPageDrivesTheBarAndHostsTheOtherPages) {
    // Opened in Greek, not the helper's default "en", so the language checks below can't pass on a
    // default value.
    auto pages = open("ZV", testsupport::kScreenForms[1], "el");
    ASSERT_EQ(classNamesOf(*pages).size(), 3u);
    auto form = pages->customerEditViewController();
    ASSERT_TRUE(form);
    auto consultation = std::dynamic_pointer_cast<ConsultationPage>(pages->customerCategoriesViewController());
    auto recommendation =
        std::dynamic_pointer_cast<RecommendationPage>(pages->customerPersonalRecommendationViewController());
    ASSERT_TRUE(consultation);
    ASSERT_TRUE(recommendation);

    EXPECT_EQ(form->clubCode(), std::optional<std::string>("GOLD"));
    EXPECT_TRUE(form->isNewCustomer()) << "no customer given: the form makes a new one";
    EXPECT_TRUE(form->loadAsContainerView());
    EXPECT_EQ(form->currentLanguage(), "el");
    EXPECT_EQ(consultation->currentLanguage(), "el");
    EXPECT_EQ(recommendation->currentLanguage(), "el");
    EXPECT_EQ(form->topContainerViewController(), container);
    // The very same item, not a copy: this is how the form's enabling of Save reaches the bar the
    // user sees.
    EXPECT_EQ(form->zovNavigationItem(), pages->zovNavigationItem());
    EXPECT_EQ(form->customerConsulationViewController(), consultation);
    EXPECT_EQ(form->customerRecommendationViewController(), recommendation);
    // Each hosted page must itself be among the container's listeners, compared by identity.
    const auto listeners = container->delegateMethods()->delegatesArray();
    const auto shown = pages->viewControllersArray();
    ASSERT_TRUE(shown);
    for (const ui::ViewControllerPtr& page : *shown)
        EXPECT_NE(std::find(listeners.begin(), listeners.end(), page), listeners.end()) << page->objectClass().name();
    EXPECT_EQ(pages->zovNavigationItem()->titleKey(), "buttonAddCustomer");

    // Save starts disabled; the form enables it once something is typed.
    EXPECT_FALSE(pages->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0));
    // The local variable hides the inherited member, hence this->. The member is set before
    // typeInto, which is handed only the item and the text.
    this->form = form;
    typeInto(form->getItemForColumn("fname"), "Katerina");
    EXPECT_TRUE(pages->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0));

    // Cancel goes to the form, which asks before throwing away what was typed; Yes closes the pages.
    tapBarButton(*pages, false);
    // Still zero after the tap, because the form is waiting for an answer.
    EXPECT_EQ(opener->dismissals, 0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    ui::AlertActionPtr yes;
    // The action is found by its title instead of its position. The title is English although the
    // pages were opened with "el": the language given to open() is the pages' own and does not
    // translate the alert.
    for (const auto& action : alert->actions())
        if (action->title() == "Yes") yes = action;
    ASSERT_TRUE(yes);
    alert->tapAction(yes);
    settle();
    EXPECT_EQ(opener->dismissals, 1);
    // Throwing the typed customer away hands the opener no object.
    EXPECT_EQ(opener->returned, nullptr);
}

// Goes through the class name and key names only, so a renamed class or property shows up here
// even though the typed setters would still compile.
TEST_F(CustomerNewPageTest, ThePropertiesAreSetByKeyAsTheConsentScreenSetsThem) {
    const ns::Class* cls = ns::Class::named("CustomerNewPageViewController");
    ASSERT_TRUE(cls);
    auto pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(cls->create());
    ASSERT_TRUE(pages);
    auto customer = storedCustomer("C1");
    auto linked = std::make_shared<ClubCustomer>();  // any record to link to the customer
    screens.openWindow("ZV", testsupport::kScreenForms[1]);
    auto holder = ZOVViewController::create<OpenerScreen>();
    // A real container, as the key takes an object of that kind; it is never presented here.
    auto modal = TopContainerViewController::newWithVC(holder, 0, nullptr, true, ui::EdgeInsets{});
    pages->setValueForKey(Value(customer), "customer");
    pages->setValueForKey(Value(modal), "topContainerViewController");
    pages->setValueForKey(Value("GOLD"), "clubCode");
    // The records arrive as an array of generic values and have to come back from atModelsArray as
    // typed pointers to the same objects.
    pages->setValueForKey(Value(ns::Array{Value(linked)}), "atModelsArray");
    EXPECT_EQ(pages->customer(), customer);
    EXPECT_EQ(pages->topContainerViewController(), modal);
    EXPECT_EQ(pages->clubCode(), "GOLD");
    ASSERT_EQ(pages->atModelsArray().size(), 1u);
    EXPECT_EQ(pages->atModelsArray().front(), linked);
    // Reading by key must find the same property as writing by key.
    EXPECT_EQ(pages->valueForKey("clubCode"), Value("GOLD"));
    // Values of another kind leave nothing behind.
    pages->setValueForKey(Value(42), "clubCode");
    pages->setValueForKey(Value("C1"), "customer");
    // The number 42 replaced "GOLD" with an empty string, and the text "C1" replaced the stored
    // customer with null. A wrong kind therefore clears the property instead of keeping the
    // earlier value.
    EXPECT_EQ(pages->clubCode(), "");
    EXPECT_EQ(pages->customer(), nullptr);
}

TEST_F(CustomerNewPageTest, WithoutAFormSaveDoesNothingAndCancelClosesThePages) {
    // Two entries and no form entry, so the pages have to hand the customer, club and new-customer
    // flag to the hosted pages themselves.
    useNewPageEntries({entry("consultation", "menuLabelCustomerConsultation",
                             CustomerConsultationScreenInterface::kClassName, "customerProfileConsultationID"),
                       entry("recommendation", "menuLabelCustomerPR", CustomerRecommendationScreenInterface::kClassName,
                             "customerProfilePersonalRecommendationID")});
    auto pages = open("ZV", testsupport::kScreenForms[1]);
    EXPECT_EQ(pages->customerEditViewController(), nullptr);
    // The pointers lead into the pages held by the list, which outlive the temporary results of
    // the casts.
    for (Handed* handed :
         {&std::dynamic_pointer_cast<ConsultationPage>(pages->customerCategoriesViewController())->handed,
          &std::dynamic_pointer_cast<RecommendationPage>(pages->customerPersonalRecommendationViewController())
               ->handed}) {
        // The flag with a null customer below it shows that setCustomer was really called, with
        // null, for a new customer.
        EXPECT_TRUE(handed->customerSet);
        EXPECT_EQ(handed->customer, nullptr);
        EXPECT_EQ(handed->club, "GOLD");
        EXPECT_TRUE(handed->isNew);
    }
    // Calls the Save handler directly, without a sender, so the check does not depend on whether
    // the bar button is enabled.
    pages->didDoneButtonTapped(nullptr);
    settle();
    EXPECT_EQ(opener->dismissals, 0);
    // Either the pages or the navigation controller around them may be the presented one; one of
    // the two suffices to show they are still up.
    EXPECT_TRUE(pages->presentingViewController() || pages->navigationController()->presentingViewController());

    // With no form there is nobody to ask about unsaved typing, so a single tap closes the pages;
    // in the form test the same tap brought up an alert first.
    tapBarButton(*pages, false);
    EXPECT_EQ(opener->dismissals, 1);
    EXPECT_EQ(opener->returned, nullptr);
}

// Segment 0 is the form, 1 the consultation and 2 the recommendation. The test tries to leave
// segment 1 in both directions, then allows it.
TEST_F(CustomerNewPageTest, AConsultationThatAnswersNoKeepsTheScreenOnIt) {
    auto pages = open("ZV", testsupport::kScreenForms[1]);
    ASSERT_EQ(classNamesOf(*pages).size(), 3u);
    tapSegment(*pages, 1);
    ASSERT_EQ(selectedIndex(*pages), 1u);
    // Set only after the consultation page is on screen, so what is tested is leaving it, not
    // reaching it.
    ConsultationPage::mayLeave = false;
    tapSegment(*pages, 2);
    EXPECT_EQ(selectedIndex(*pages), 1u);
    // Going back is refused just like going forward.
    tapSegment(*pages, 0);
    EXPECT_EQ(selectedIndex(*pages), 1u);
    ConsultationPage::mayLeave = true;
    tapSegment(*pages, 2);
    EXPECT_EQ(selectedIndex(*pages), 2u);
    // Other pages may always be left.
    ConsultationPage::mayLeave = false;
    // The selected page is now the recommendation, so the consultation's NO must not hold the
    // screen.
    tapSegment(*pages, 0);
    EXPECT_EQ(selectedIndex(*pages), 0u);
}

TEST_F(CustomerNewPageTest, TheLanguageSelectorFollowsTheStoresLanguages) {
    // Blanks around the codes are ignored, so " el , en " counts as el and en. A setting of " , "
    // holds no code at all and gives no selector, like a missing one.
    const struct {
        const char* languages;  // the store's use_lang_in_edit_customer (nullptr: none)
        bool selector;
    } cases[] = {{"el,en", true}, {" el , en ", true}, {nullptr, false}, {" , ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages ? c.languages : "none");
        apptest::rawExecute(c.languages ? "UPDATE store SET use_lang_in_edit_customer = '" + std::string(c.languages) +
                                              "' WHERE code = 'S1'"
                                        : std::string("UPDATE store SET use_lang_in_edit_customer = NULL"));
        // The store was changed by plain SQL, past the model objects; without dropping the cached
        // ones the pages could still see the languages of the previous case.
        NEBOrmClass::uncacheAllModelsDictionary();
        auto pages = open("ZV", testsupport::kScreenForms[1]);
        auto selector = pages->languageSelectionView();
        EXPECT_EQ(selector != nullptr, c.selector);
        // Cases without a selector end here; the rest needs one.
        if (!selector) continue;
        // Index 0 is Save, so the selector takes the next place on the right.
        auto item = pages->zovNavigationItem()->rightBarButtonAtIndex(1);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->customView(), selector);
        // The codes come out trimmed and in the order the store lists them.
        EXPECT_EQ(selector->getLanguagesCodesArray(), (std::vector<std::string>{"el", "en"}));

        // Reports the choice as the selector would to its delegate, without opening its list.
        pages->languageSelectionViewDidSelectLanguage(*selector, "el");
        settle();
        const auto shown = pages->viewControllersArray();
        ASSERT_TRUE(shown);
        for (const ui::ViewControllerPtr& page : *shown)
            EXPECT_EQ(std::dynamic_pointer_cast<ZOVViewController>(page)->currentLanguage(), "el");
        // The choice goes to the hosted pages only; "en" is the language open() gave the pages.
        EXPECT_EQ(pages->selectedLanguage(), "en") << "keeps its first value";
    }
}

// The birth date's three fields (day, month, year: their captions are the fields' placeholders) each show their
// whole caption, in both languages: the order of day and month, and the captions' lengths, follow the language.
TEST_F(CustomerNewPageTest, TheBirthDateFieldsShowTheirWholeCaptions) {
    for (const char* language : {"en", "el"}) {
        // The setting comes first and the formatters are refreshed after it, so that they pick up
        // the new language before the form is built.
        SettingsBundle::writeToSettingsValueForSetting(Value(language), kSettingLanguage);
        GlobalFormatters::refreshFormattersLocale();
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            SCOPED_TRACE(std::string(language) + " " + form.name);
            auto pages = open("ZV", form, language);
            auto edit = pages->customerEditViewController();
            ASSERT_TRUE(edit);
            auto year = edit->getItemForColumn("yearbirth");
            ASSERT_TRUE(year);
            // The year is nested inside a parent item, and the row on screen belongs to the
            // outermost one, so the loop climbs until there is no parent left.
            auto first = year;
            while (auto parent = first->parentEditTableViewItem()) first = parent;
            auto row = customeredit::cellOnScreen(*edit, screens, first);
            ASSERT_TRUE(row);
            int checked = 0;
            for (const auto& cell : row->getCellsArray()) {
                auto field = cell->editTextField();
                // Skips cells that have no text field, whose field is not in a view, or that have
                // no caption. The count after the loop makes sure this does not skip a field that
                // matters.
                if (!field || !field->superview() || !field->placeholder()) continue;
                SCOPED_TRACE(*field->placeholder());
                // The width left for the caption inside the field, which is what it has to fit,
                // not the field's full width.
                const double room = field->placeholderRectForBounds(field->bounds()).width();
                // The field's own choice of font for that width, so the caption is measured at the
                // size it is drawn, not at its nominal size.
                const auto drawn = field->fontFittingWidth(ns::AttributedString(*field->placeholder()), room);
                ui::TextLayout caption(*field->placeholder(), ui::TextDefaults{.font = drawn, .color = nullptr, .linkColor = nullptr});
                caption.setNumberOfLines(1);
                // Half a point is allowed for rounding: with 60 points of room, a caption of 60.4
                // passes and one of 61 fails.
                EXPECT_LE(caption.size().width, room + 0.5) << "the caption is cut";
                // A caption could be made to fit by shrinking it, so the size has a lower limit
                // too.
                EXPECT_GE(drawn->pointSize(), testsupport::ScreenAudit::kMinimumTextPointSize) << "and still legible";
                ++checked;
            }
            // Without this count the test would pass on a row where every cell had been skipped.
            EXPECT_EQ(checked, 3) << "day, month and year";
        }
    }
    // The empty value takes the language override away again and the formatters follow, since both
    // are shared with the tests that run afterwards.
    SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
    GlobalFormatters::refreshFormattersLocale();
}

TEST_F(CustomerNewPageTest, TheNewCustomerPagesPassTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Skin and form name together keep the pictures apart, one for each combination.
            const std::string name = std::string(skin) + "-" + form.name + "-new-customer-pages";
            SCOPED_TRACE(name);
            auto pages = open(skin, form);
            const auto report = screens.shoot(name);
            // An expectation, not an assertion, so one bad picture does not stop the others from
            // being taken and reported.
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    // Called once, after the last picture, so that the findings cover all combinations.
    screens.writeFindings();
}

// The form's page titles keep a visible gap between them in Greek, whose titles are the longest, on a phone (segments
// sized from their captions) and on a tablet (equal segments between their bounds): a title shrunk to its segment's
// edges runs into its neighbour ("Προσωπικά στοιχείαΠερισσότερα στοιχεία").
TEST_F(CustomerNewPageTest, ThePageTitlesKeepAGapBetweenThemInGreek) {
    SettingsBundle::writeToSettingsValueForSetting(Value("el"), kSettingLanguage);
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        auto pages = open("ZV", form, "el");
        auto edit = pages->customerEditViewController();
        ASSERT_TRUE(edit);
        auto strip = edit->sectionsScrollView();
        ASSERT_TRUE(strip);
        const auto& buttons = strip->segmentedButtonsView()->buttons();
        // With fewer than two titles the loop below would compare nothing and the test would pass
        // without checking anything.
        ASSERT_GE(buttons.size(), 2u);
        // Where each title's text is drawn, in window coordinates.
        auto drawnText = [&](const std::shared_ptr<ZOVButton>& button) {
            const auto& label = button->titleLabel();
            // Measured with the size the label has shrunk its text to, because the nominal size
            // would make a shrunk title look wider than it is drawn.
            ui::TextLayout text(label->text(),
                                ui::TextDefaults{.font = label->font()->fontWithSize(label->effectiveFontSize()), .color = nullptr, .linkColor = nullptr});
            text.setNumberOfLines(1);
            const ui::Rect frame = label->convertRectToView(label->bounds(), nullptr);
            // A title cannot be drawn wider than its label, so its width stops at the frame's.
            const double width = std::min(text.size().width, frame.width());
            // The text is taken as centred in its label: in a frame from 100 to 200, a title 60
            // wide runs from 120 to 180.
            return std::pair<double, double>{frame.midX() - width / 2, frame.midX() + width / 2};
        };
        // Starts at 1 and compares each title with the one before it, so every neighbouring pair
        // is checked once.
        for (std::size_t i = 1; i < buttons.size(); ++i) {
            const auto left = drawnText(buttons[i - 1]);
            const auto right = drawnText(buttons[i]);
            SCOPED_TRACE(buttons[i - 1]->titleLabel()->text() + " | " + buttons[i]->titleLabel()->text());
            // From the end of the left text to the start of the right one. If the left text ends
            // at 180 and the right one starts at 205, the gap is 25 and passes; two titles that
            // fill touching labels have a gap of 0 and fail.
            EXPECT_GE(right.first - left.second, 12.0) << "the titles run into each other";
        }
    }
    SettingsBundle::writeToSettingsValueForSetting(Value(), kSettingLanguage);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
