// The consent's signature page in the shipped program, reached as store staff reach it for a new customer: the club
// asks for the consent first, the terms and its questions are accepted, the new customer's pages open; there a
// consultation answer and (on a tablet) a product are chosen, the name and e-mail typed into the form, the form's
// consent row opens the consent screen again and the e-mail chosen as the channel. The signature page's second summary
// links to the consultation and the recommendations: a tap on each link shows what was chosen on the pages before
// anything was saved.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomerPageRoads.h"
#include "PageMenu/PageMenuViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "RecommendationRoads.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/CustomerSignatureTermsAndChannelsViewController.h"
#include "consent/SignatureChannelsCollectionViewCell.h"
#include "consent/SignatureChannelsTableViewCell.h"
#include "consent/SignaturePaintViewCollectionViewCell.h"
#include "consent/SignatureTermDialogView.h"
#include "consent/SignatureTermsAndLoyalsCollectionViewCell.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/search/CustomerSearchViewController.h"
#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "recommendations/CustomerProfilePRCollectionViewCell.h"
#include "records/CustomerTerm.h"
#include "ui/EventInjector.h"
#include "ui/TextView.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using namespace recommendationroads;
using ConsentScreen = CustomerSignatureTermsAndChannelsViewController;

class SignatureLinksRoadProgramTest : public recommendationroads::DeviceSkinRoadTest {
protected:
    // The consent the club asks for first: the terms and every variable accepted, then Next.
    // Answers the screen pushed after it.
    ui::ViewControllerPtr answerTheFirstConsent() {
        std::shared_ptr<ConsentScreen> consent;
        Person::waitFor(
            [&] {
                consent = findScreen<ConsentScreen>(Person::window()->rootViewController());
                return consent != nullptr || Person::alert();
            },
            30);
        EXPECT_TRUE(consent) << "the club opens the consent; " << Person::alertText();
        if (!consent) return nullptr;
        Person::settle();
        auto collection = consent->signatureCollectionView();
        auto page = collection ? customerroads::findView<SignatureTermsAndLoyalsCollectionViewCell>(
                                     collection, [](SignatureTermsAndLoyalsCollectionViewCell&) { return true; })
                               : nullptr;
        EXPECT_TRUE(page && page->termsYesButton());
        if (!page || !page->termsYesButton()) return nullptr;
        Person::tapView(page->termsYesButton());
        Person::settle(0.3);
        for (const auto& dialog : page->dialogs()) {
            // Every question answered yes: the consultation and the recommendations ask for the customer's consent.
            auto answer = dialog->termYesButton();
            if (!answer) continue;
            Person::scrollToAndTap(*collection, answer);
            if (Person::alert()) Person::answerAlert("buttonOK");
        }
        auto next = consent->zovNavigationItem()->rightBarButtonAtIndex(0);
        EXPECT_TRUE(next);
        if (!next) return nullptr;
        Person::tapView(next->customView() ? next->customView() : next->itemView());
        ui::ViewControllerPtr pushed;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                auto navigation = consent->navigationController();
                auto top = navigation ? navigation->topViewController() : nullptr;
                pushed = top == consent ? nullptr : top;
                return pushed != nullptr || Person::alert();
            },
            30);
        Person::settle();
        EXPECT_TRUE(pushed) << "Next opens the new customer's page; " << Person::alertText();
        return pushed;
    }

    // The page of class T of the new customer's pages selected, as a finished swipe selects it.
    template <class T>
    static std::shared_ptr<T> selectPage(CustomerNewPageViewController& pages) {
        const auto screens = pages.viewControllersArray().value_or(std::vector<ui::ViewControllerPtr>{});
        for (std::size_t i = 0; i < screens.size(); ++i)
            if (auto page = std::dynamic_pointer_cast<T>(screens[i])) {
                pages.selectViewControllerAtIndex(i);
                Person::settle(1.5);
                return page;
            }
        ADD_FAILURE() << "the new customer's pages have no " << T::staticClass().name();
        return nullptr;
    }

    // The form's consent row tapped; answers the consent screen pushed over the form.
    static std::shared_ptr<ConsentScreen> openConsentFromForm(CustomerEditViewController& form) {
        auto row = Person::formRowOf(form, "termsAndSignature");
        EXPECT_TRUE(row && row->editTextView()) << "the form shows the consent row";
        if (!row || !row->editTextView()) return nullptr;
        Person::tapView(row->editTextView());
        std::shared_ptr<ConsentScreen> consent;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                consent = findScreen<ConsentScreen>(Person::window()->rootViewController(),
                                                    [](ConsentScreen& c) { return !c.isFirstViewForNewCustomer(); });
                return consent != nullptr || Person::alert();
            },
            20);
        EXPECT_TRUE(consent) << "the consent row opens the consent; " << Person::alertText();
        return consent;
    }

    // The consent screen's page of the module scrolled into view.
    template <class Page>
    static std::shared_ptr<Page> consentPage(ConsentScreen& consent, const std::string& module) {
        auto collection = consent.signatureCollectionView();
        if (!collection) return nullptr;
        const auto& modules = consent.signatureModulesArray();
        auto it = std::find(modules.begin(), modules.end(), module);
        EXPECT_NE(it, modules.end()) << "the consent shows its page " << module;
        if (it == modules.end()) return nullptr;
        collection->layoutIfNeeded();
        collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(it - modules.begin(), 0),
                                            ui::CollectionViewScrollPosition::Top, false);
        std::shared_ptr<Page> page;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                for (const auto& cell : collection->visibleCells())
                    if ((page = std::dynamic_pointer_cast<Page>(cell))) return true;
                return false;
            },
            10);
        EXPECT_TRUE(page) << "the page " << module << " shows";
        return page;
    }
    // The channels page's row showing the way's title tapped.
    static void chooseChannel(ConsentScreen& consent, const std::string& title) {
        auto channels = consentPage<SignatureChannelsCollectionViewCell>(consent, ConsentScreen::kChannelsModule);
        ASSERT_TRUE(channels && channels->channelsTableView());
        auto table = channels->channelsTableView();
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                auto cell = std::dynamic_pointer_cast<SignatureChannelsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)));
                if (cell && cell->channelTitleLabel() && cell->channelTitleLabel()->text() == title) {
                    Person::scrollToAndTap(*consent.signatureCollectionView(), cell->channelAcceptButton());
                    return;
                }
            }
        FAIL() << "the channels page offers no " << title;
    }

    // A tap on the link's text in the text view, found where the text view lays out a character of the title.
    static void tapLink(const std::shared_ptr<ui::TextView>& text, const std::string& title) {
        ASSERT_TRUE(text && text->window());
        const ns::AttributedString shown = text->textStorage();
        const std::size_t at = shown.string().find(title);
        ASSERT_NE(at, std::string::npos) << "the summary shows " << title << ": " << shown.string();
        // The link's characters as UTF-16 indexes (the summary is plain ASCII before the title).
        const std::size_t first = ns::utf16Length(shown.string().substr(0, at));
        const std::size_t last = first + ns::utf16Length(title);
        const ui::Rect bounds = text->bounds();
        for (double y = 2; y < bounds.height(); y += 3)
            for (double x = 2; x < bounds.width(); x += 3) {
                const std::size_t index = text->characterIndexForPoint({x, y});
                if (index > first && index + 1 < last) {
                    const ui::Point point = text->convertPointToView({x, y}, nullptr);
                    Person::tapAt(point);
                    Person::settle();
                    return;
                }
            }
        FAIL() << "no point of the text view shows " << title;
    }
    // The screen the link presented (a plain screen whose view holds the module's view), closed afterwards.
    template <class View>
    std::shared_ptr<View> linkedView() {
        std::shared_ptr<View> found;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                found = customerroads::findView<View>(Person::window(), [](View& v) { return v.window() != nullptr; });
                return found != nullptr || Person::alert();
            },
            10);
        EXPECT_TRUE(found) << "the link shows the module's view; " << Person::alertText();
        return found;
    }
    // The presented screen's close item tapped.
    static void closeTop() {
        auto top = std::dynamic_pointer_cast<ZOVViewController>(topScreen());
        ASSERT_TRUE(top);
        auto close = barButton(*top, false);
        ASSERT_TRUE(close) << "the linked screen shows a close button";
        Person::tapView(close);
        Person::settle();
    }
};

TEST_P(SignatureLinksRoadProgramTest, TheSignaturePagesLinksShowTheConsultationAndRecommendationChosenOnThePages) {
    startWithTheSearch([&](const std::shared_ptr<CustomerSearchViewController>& search) {
        customerroads::startNewCustomerInClub(*search, "CL01");
        auto pushed = answerTheFirstConsent();
        ASSERT_TRUE(pushed);
        std::shared_ptr<CustomerEditViewController> form;
        std::string product;
        if (auto pages = std::dynamic_pointer_cast<CustomerNewPageViewController>(pushed)) {
            // A consultation answer and a product chosen on their pages.
            auto consultation = selectPage<CustomerCategoriesViewController>(*pages);
            ASSERT_TRUE(consultation);
            openListCategory(*consultation, "FABRIC");
            pickAnswer(*consultation, "Wool");
            shoot("signature-links-consultation-page");
            if (auto recommendation = selectPage<CustomerPersonalRecommendationViewController>(*pages)) {
                chooseGroupIfAsked(*recommendation, "Skin care");
                product = tapFirstProductNotChosen(*recommendation);
                ASSERT_FALSE(product.empty()) << "the recommendation page offers a product";
                shoot("signature-links-recommendation-page");
            }
            form = selectPage<CustomerEditViewController>(*pages);
        } else {
            // A phone: the consultation is a section of the form, each category opened from its header.
            form = std::dynamic_pointer_cast<CustomerEditViewController>(pushed);
            ASSERT_TRUE(form) << pushed->objectClass().name();
            auto consultation =
                std::dynamic_pointer_cast<CustomerCategoriesViewController>(form->customerConsulationViewController());
            ASSERT_TRUE(consultation) << "the phone's form hosts the consultation";
            for (std::int64_t section = 0;
                 section < 10 && !(consultation->isViewLoaded() && consultation->view()->window()); ++section) {
                form->selectSection(section);
                Person::settle();
            }
            ASSERT_TRUE(consultation->view()->window()) << "the form shows its consultation section";
            openCategoryFromHeader(*consultation, "FABRIC");
            pickAnswer(*consultation, "Wool");
            shoot("signature-links-consultation-section");
        }
        ASSERT_TRUE(form) << pushed->objectClass().name();
        Person::typeIntoRow(*form, "fname", "Eva");
        Person::typeIntoRow(*form, "lname", "Roadtest");
        Person::typeIntoRow(*form, "email", "eva.roadtest@example.com");
        auto consent = openConsentFromForm(*form);
        ASSERT_TRUE(consent);
        chooseChannel(*consent, "E-mail");
        auto page = consentPage<SignaturePaintViewCollectionViewCell>(*consent, ConsentScreen::kSignatureModule);
        ASSERT_TRUE(page);
        auto links = page->signatureSummaryInfo2TextView();
        ASSERT_TRUE(links) << "the page shows its second summary";
        shoot("signature-links");

        tapLink(links, "consultation");
        auto overview = linkedView<CustomerCategoryOverViewTableView>();
        ASSERT_TRUE(overview);
        EXPECT_TRUE(shows(*overview, "Wool")) << "the chosen answer: " << joined(shownTexts(*overview));
        shoot("signature-links-consultation");
        closeTop();

        if (product.empty()) {
            // A phone has no recommendation screen: nothing was chosen, and the link says so.
            tapLink(links, "recommendations");
            EXPECT_TRUE(Person::alert()) << "the recommendations link tells there is nothing to show";
            shoot("signature-links-recommendation-none");
            Person::answerAlert("buttonOK");
            return;
        }
        tapLink(links, "recommendations");
        // The card's content view is on the screen; the screen holds the card.
        ASSERT_TRUE(linkedView<ZOVTableView>());
        auto linked = std::dynamic_pointer_cast<ZOVViewController>(topScreen());
        auto table = linked ? customerroads::findView<ZOVTableView>(linked->view(), [](ZOVTableView&) { return true; })
                            : nullptr;
        auto card =
            linked ? std::dynamic_pointer_cast<CustomerProfilePRCollectionViewCell>(linked->myInfoObject()) : nullptr;
        ASSERT_TRUE(table && card && card->mainTableView() == table) << "the link shows the recommendation card";
        EXPECT_TRUE(shows(*card->mainTableView(), product))
            << "the chosen product: " << joined(shownTexts(*card->mainTableView()));
        shoot("signature-links-recommendation");
        closeTop();
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, SignatureLinksRoadProgramTest,
                         ::testing::Values("tablet-ZV", "tablet-ZVDark", "phone-ZV", "phone-ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
