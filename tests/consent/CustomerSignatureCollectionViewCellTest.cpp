// The consent page base: which setters run the pages' hooks (term parameter, consent record, language, reload for
// the customer), the two notifications every page follows, the status with its open state and the phone's blur, the
// open arrow's fade and the alert band that hides itself 3 seconds after it was last shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewBlurHelper.h"
#include "CustomerAddressTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/CustomerSignatureCollectionViewCell.h"
#include "ns/NotificationCenter.h"
#include "records/CustomerTerm.h"
#include "records/TermParam.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
namespace ORVAN_TEST_FILE {

// A page that counts its hooks, built from a small nib of its own: an open arrow, a read-more button and the
// alert band.
class ProbePage : public CustomerSignatureCollectionViewCell {
public:
    // The counters start at zero and are never reset, so a test expects running totals: after two
    // changes a count of 2, not 1 again.
    int termParamHooks = 0;
    int customerTermHooks = 0;
    int customerHooks = 0;
    int languageApplied = 0;
    void initializeSignatureCollectionViewCellForTermParam() override { ++termParamHooks; }
    void initializeSignatureCollectionViewCellForCustomerTerm() override { ++customerTermHooks; }
    void initializeSignatureCollectionViewCellForCustomer() override { ++customerHooks; }
    // The base runs first because it sets the captions; a test reads the read-more title after the
    // first language. Without that call the count would rise while the button kept its old title.
    void applyLanguage() override {
        CustomerSignatureCollectionViewCell::applyLanguage();
        ++languageApplied;
    }
};

constexpr const char* kProbeNib = "ConsentProbePage";

// Stands in for a nib's loader: it makes the page, adds the controls and connects the outlets by
// hand. The argument is ignored, and the page is the single top-level object returned, which
// newFromXibName then hands to the test as a ProbePage.
std::vector<std::shared_ptr<ns::Object>> buildProbe(const std::shared_ptr<ns::Object>&) {
    auto page = ui::View::create<ProbePage>(ui::Rect(0, 0, 360, 300));
    const auto& content = page->contentView();
    auto arrow = ui::View::create<ZOVButton>(ui::Rect(300, 10, 44, 44));
    auto more = ui::View::create<ZOVButton>(ui::Rect(20, 200, 140, 35));
    content->addSubview(arrow);
    content->addSubview(more);
    page->setOpenButton(arrow);
    page->setReadMoreButton(more);
    // The band gets its place from the constraints below: full width of the content, at the top,
    // 30 high. The tests reach it later through the page's alertView().
    auto band = CustomerSignatureCollectionViewCell::buildAlertView(page, content);
    ui::LayoutConstraint::activateConstraints({
        band->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
        content->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor()),
        band->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        band->heightAnchor().constraintEqualToConstant(30),
    });
    return {page};
}

class Host : public CustomerSignatureCollectionViewCellDelegate {
public:
    int opened = 0;
    void customerSignatureCollectionViewCellDidOpenButtonTapped(CustomerSignatureCollectionViewCell&,
                                                                const std::shared_ptr<ZOVButton>&) override {
        ++opened;
    }
};

class ConsentPageBaseTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        // The name has to be registered before pageOn asks for it; TearDown removes it so that
        // later tests don't find this builder.
        ui::Nib::registerNib(kProbeNib, &buildProbe);
        apptest::addTranslations({{"labelReadMore", "Read more"}, {"messageEditRequiredField", "Required"}});
    }
    void TearDown() override {
        ui::Nib::unregisterNib(kProbeNib);
        CustomerScreenTest::TearDown();
    }
    // A page in a window of the form (phone or tablet), as the host's collection shows it.
    std::shared_ptr<ProbePage> pageOn(bool phone) {
        // The window opens before the page is loaded, so the page comes up with the requested form
        // already in place. Index 0 is used as the phone and 1 as the tablet.
        screens.openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1]);
        auto page = ZOVCollectionViewCell::newFromXibName<ProbePage>(kProbeNib);
        // An ASSERT macro can't be used here, since it returns without a value and this function
        // returns a page. So the failure is recorded, null is returned, and each caller asserts on
        // the result.
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        screens.window->addSubview(page);
        screens.window->makeKeyAndVisible();
        return page;
    }
    // Each call makes a new object, so two parameters differ in identity as well as in code. A
    // test that needs the same parameter twice has to keep the pointer.
    static std::shared_ptr<TermParam> termParam(const char* code) {
        auto param = std::make_shared<TermParam>();
        param->setCode(std::string(code));
        return param;
    }
    static std::shared_ptr<CustomerTerm> consent(const char* customer) {
        auto record = std::make_shared<CustomerTerm>();
        record->setCustomer(std::string(customer));
        return record;
    }
};

TEST_F(ConsentPageBaseTest, HooksRunOnlyForChangedValues) {
    auto page = pageOn(false);
    ASSERT_TRUE(page);
    auto first = termParam("TP1");
    auto second = termParam("TP2");
    page->setTermParam(first);
    page->setTermParam(first);
    EXPECT_EQ(page->termParamHooks, 1) << "the same term parameter twice";
    page->setTermParam(second);
    EXPECT_EQ(page->termParamHooks, 2);
    // Going from TP2 to null counts as a change and runs the hook, which can then clear what the
    // page showed. The second null changes nothing. The consent record below behaves differently:
    // setting null runs no hook there.
    page->setTermParam(nullptr);
    EXPECT_EQ(page->termParamHooks, 3) << "absent after present";
    page->setTermParam(nullptr);
    EXPECT_EQ(page->termParamHooks, 3);

    auto c1 = consent("C1");
    auto c2 = consent("C2");
    page->setCustomerTerm(nullptr);
    EXPECT_EQ(page->customerTermHooks, 0) << "no record, no hook";
    page->setCustomerTerm(c1);
    page->setCustomerTerm(c1);
    EXPECT_EQ(page->customerTermHooks, 1);
    page->setCustomerTerm(nullptr);
    EXPECT_EQ(page->customerTermHooks, 1) << "clearing the record runs no hook";
    // A record set after a clearing runs the hook again, so the total goes from 1 to 2 even though
    // null came between.
    page->setCustomerTerm(c2);
    EXPECT_EQ(page->customerTermHooks, 2);

    EXPECT_TRUE(page->shouldReloadForCustomerValues()) << "a loaded page reloads its customer once";
    // The first call uses up the page's reload mark, so the second finds nothing to do. Two calls
    // add one to the count.
    page->reloadSignatureCellForCustomerValues();
    page->reloadSignatureCellForCustomerValues();
    EXPECT_EQ(page->customerHooks, 1);
    // The post sets the mark again without reloading. The next call to reload does the work, and
    // repeated calls after it are again without effect, which takes the count from 1 to 2.
    ns::NotificationCenter::defaultCenter().post(CustomerSignatureCollectionViewCell::kCustomerUpdatesNotification);
    EXPECT_EQ(page->customerHooks, 1) << "the notification only marks the page";
    page->reloadSignatureCellForCustomerValues();
    page->reloadSignatureCellForCustomerValues();
    EXPECT_EQ(page->customerHooks, 2);
}

TEST_F(ConsentPageBaseTest, LanguageAppliesFromEmptyOrByNotification) {
    auto page = pageOn(false);
    ASSERT_TRUE(page);
    // Loading the page may already have applied the language, so the later counts are taken
    // relative to this one.
    const int atLoad = page->languageApplied;
    page->setSelectedLanguage("en");
    EXPECT_EQ(page->languageApplied, atLoad + 1) << "the first language applies the captions";
    EXPECT_EQ(page->readMoreButton()->titleLabel()->text(), "Read more");
    // Once a language is set, the setter stores a new code without touching the captions. Changing
    // them on a page already showing a language goes through the notification.
    page->setSelectedLanguage("el");
    EXPECT_EQ(page->languageApplied, atLoad + 1) << "a later code only is kept";
    EXPECT_EQ(page->selectedLanguage(), "el");

    auto& center = ns::NotificationCenter::defaultCenter();
    // A null object and an empty string both carry no language. Neither may replace the kept "el"
    // or apply the captions again.
    for (const ns::Value& object : {ns::Value(), ns::Value(std::string())}) {
        center.post(CustomerSignatureCollectionViewCell::kTermNewLanguageNotification, object);
        EXPECT_EQ(page->languageApplied, atLoad + 1) << object.stringValue();
        EXPECT_EQ(page->selectedLanguage(), "el");
    }
    // "en" differs from the kept "el", so one post changes the code and applies the captions,
    // bringing the count to two above the one at load.
    center.post(CustomerSignatureCollectionViewCell::kTermNewLanguageNotification, ns::Value(std::string("en")));
    EXPECT_EQ(page->selectedLanguage(), "en");
    EXPECT_EQ(page->languageApplied, atLoad + 2);
}

TEST_F(ConsentPageBaseTest, BlurFollowsTheStatusOnPhonesOnly) {
    struct Case {
        bool phone;
        std::optional<std::int64_t> status;
        bool blurred;
        bool opened;
    };
    // On a phone -1 and 0 blur the page while 1 and 2 clear it; a tablet is never blurred. Status
    // 2 is the one that opens the page, on both forms.
    const Case cases[] = {
        {true, -1, true, false}, {true, 0, true, false},   {true, 1, false, false},  {true, 2, false, true},
        {false, -1, false, false}, {false, 0, false, false}, {false, 1, false, false}, {false, 2, false, true},
    };
    for (const Case& c : cases) {
        auto page = pageOn(c.phone);
        ASSERT_TRUE(page);
        // Starting from 0 makes the phone rows for 1 and 2 prove that an existing blur is taken
        // away, and the row for 0 that setting the same status again keeps it.
        page->setStatus(0);  // from a blurred page on a phone
        page->setStatus(c.status);
        screens.pump();
        const std::string label = std::string(c.phone ? "phone" : "tablet") + " status " +
                                  std::to_string(c.status.value_or(-99));
        // The blur is checked twice, by the page's own reference and by a search of its content
        // view, so a reference cleared while its view stayed behind would be noticed.
        EXPECT_EQ(page->blurImageView() != nullptr, c.blurred) << label;
        EXPECT_EQ(UIViewBlurHelper::visibleViewOnTopOfBlur(page->contentView()) != nullptr, c.blurred) << label;
        EXPECT_EQ(page->isOpened(), c.opened) << label;
        page->removeFromSuperview();
    }
}

TEST_F(ConsentPageBaseTest, OpeningFadesTheArrowAwayInItsOwnTime) {
    auto page = pageOn(false);
    ASSERT_TRUE(page);
    std::vector<double> durations;
    // The handler holds a reference to the local vector, so the previous handler must be put back
    // before the test returns. An ASSERT between here and that call could leave early with the
    // handler still installed.
    auto previous = ui::View::setAnimationBeginHandler([&](double, double duration) { durations.push_back(duration); });

    page->setStatus(2);
    EXPECT_TRUE(page->isOpened());
    EXPECT_TRUE(durations.empty()) << "status 2 opens without animation";

    // Leaves the opened state of status 2, so that the tap below has a closed page to open.
    page->setStatus(1);
    page->openButton()->setAlpha(1);  // the host shows the arrow after the page was completed
    auto host = std::make_shared<Host>();
    page->setSignatureCollectionCellDelegate(host);
    tap(page->openButton());
    ui::View::setAnimationBeginHandler(previous);
    EXPECT_TRUE(page->isOpened());
    EXPECT_EQ(page->openButton()->alpha(), 0);
    EXPECT_EQ(host->opened, 1);
    // Stops the test before durations[0] is read from an empty vector. One entry also shows that
    // the tap started a single animation.
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_DOUBLE_EQ(durations[0], CustomerSignatureCollectionViewCell::kOpenAnimationDuration);

    page->setIsOpened(true);  // no arrow shown, no blur: nothing to animate
    EXPECT_EQ(durations.size(), 1u);
}

TEST_F(ConsentPageBaseTest, AlertBandStaysUntilThreeSecondsAfterItsLastShowing) {
    auto page = pageOn(true);
    ASSERT_TRUE(page);
    auto band = page->alertView();
    ASSERT_TRUE(band);
    EXPECT_TRUE(band->isHidden());
    page->showAlertLabel(true);
    screens.pump();
    EXPECT_FALSE(band->isHidden());
    EXPECT_EQ(band->alpha(), 1);
    // The second showing at 2.0 s restarts the 3 seconds, so the end moves from 3.0 to 5.0 s. The
    // checks fall at 4.5 s, still shown, and 5.1 s, fading.
    ui::EventInjector::wait(2.0);
    page->showAlertLabel(true);
    ui::EventInjector::wait(2.5);
    EXPECT_FALSE(band->isHidden()) << "4.5 s after the first showing, 2.5 s after the second";
    ui::EventInjector::wait(0.6);
    EXPECT_EQ(band->alpha(), 0) << "3 s after the second showing the band fades";
    // The alpha reads 0 as soon as the fade begins, but the band is hidden only when the fade has
    // ended, hence this further wait.
    ui::EventInjector::wait(0.5);
    EXPECT_TRUE(band->isHidden());

    // Shown again while it fades out: the end of the fade leaves it shown.
    page->showAlertLabel(true);
    page->showAlertLabel(false);
    // There is no wait between the three calls, so the fade of the second is still running when
    // the third shows the band. One second outlasts that fade but stays below the 3 seconds after
    // which the band would hide itself.
    page->showAlertLabel(true);
    ui::EventInjector::wait(1.0);
    EXPECT_FALSE(band->isHidden());
    EXPECT_EQ(band->alpha(), 1);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
