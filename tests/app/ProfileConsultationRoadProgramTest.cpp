// The profile's consultation and recommendation cards in the shipped program, driven as a person does: a demo
// customer with a stored consultation and recommendation opened from the customer search, the profile's segments of
// both cards tapped, their rows read off the screen; on a tablet each card's edit button opens its screen, and a
// change saved there shows on the card at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerPageRoads.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "RecommendationRoads.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "customers/profile/CustomerProfileConsultationCollectionViewCell.h"
#include "customers/profile/CustomerProfileDetailsViewController.h"
#include "customers/search/CustomerSearchViewController.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "recommendations/CustomerCategoriesTableViewCell.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "recommendations/CustomerPRDetailTableViewCell.h"
#include "recommendations/CustomerPersonalRecommendationViewController.h"
#include "recommendations/CustomerProfilePRCollectionViewCell.h"
#include "recommendations/CustomerSubCategoriesTableViewCell.h"
#include "recommendations/PersonalRecommendationCollectionViewCell.h"
#include "records/PrItem.h"
#include "records/RecordValues.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;
using namespace recommendationroads;

// A store customer of the demo data with a stored consultation and recommendation.
constexpr const char* kCustomer = "C00001";

class ProfileConsultationRoadProgramTest : public recommendationroads::DeviceSkinRoadTest {
protected:
    // Starts the shipped program on the test's device at the demo store, opens the customer's page and runs the body
    // with its profile details page.
    void withProfile(const std::function<void(const std::shared_ptr<CustomerProfileDetailsViewController>&)>& body) {
        startWithTheSearch([&](const std::shared_ptr<CustomerSearchViewController>& search) {
            auto page = customerroads::openCustomer(*search, kCustomer);
            ASSERT_TRUE(page) << Person::alertText();
            auto profile = waitForScreen<CustomerProfileDetailsViewController>(
                [](CustomerProfileDetailsViewController& p) { return p.isViewLoaded() && p.view()->window(); });
            ASSERT_TRUE(profile);
            body(profile);
        });
    }

    // The section of the page with the identifier (kNotFound without one).
    static std::uint64_t sectionOf(CustomerProfileDetailsViewController& profile, std::int64_t key) {
        for (std::size_t i = 0; i < profile.sectionsArray().size(); ++i)
            if (profile.sectionsArray()[i] == ns::Value(key)) return i;
        return CustomerProfileViewController::kNotFound;
    }
    // The section's segment of the page's strip tapped, as a person selects a card; waits for the card on screen.
    template <class Card>
    std::shared_ptr<Card> showCard(CustomerProfileDetailsViewController& profile, std::int64_t key) {
        const std::uint64_t section = sectionOf(profile, key);
        EXPECT_NE(section, CustomerProfileViewController::kNotFound) << "the profile has section " << key;
        if (section == CustomerProfileViewController::kNotFound) return nullptr;
        auto strip = profile.topSectionsScrollView();
        auto buttons = strip ? strip->segmentedButtonsView() : nullptr;
        auto button = buttons ? buttons->getButtonForIndex(section) : nullptr;
        EXPECT_TRUE(button) << "the strip has a segment for section " << key;
        if (!button) return nullptr;
        // A segment beyond the strip's edge is scrolled to as a person pans the strip.
        const ui::Rect frame = button->convertRectToView(button->bounds(), strip.get());
        const double visible = strip->bounds().width();
        const double x =
            std::clamp(frame.midX() - visible / 2, 0.0, std::max(0.0, strip->contentSize().width - visible));
        strip->setContentOffset({x, 0}, false);
        Person::settle(0.3);
        Person::tapView(button);
        Person::settle();
        EXPECT_EQ(profile.selectedSection(), section) << "the segment selected section " << key;
        std::shared_ptr<Card> card;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                card = customerroads::findView<Card>(profile.view(), [&](Card& c) {
                    return c.window() && c.sectionIdentifier() == ns::Value(key) &&
                           Person::frameInWindow(std::static_pointer_cast<ui::View>(c.shared_from_this()))
                               .intersects(Person::window()->bounds());
                });
                return card != nullptr;
            },
            20);
        EXPECT_TRUE(card) << "the card of section " << key << " shows";
        return card;
    }

    // The descriptions of the customer's stored consultation answers, as the device holds them.
    static std::vector<std::string> storedAnswers() {
        std::vector<std::string> out;
        for (const auto& row : deviceRows("SELECT s.descr AS d FROM custcategory_tran t JOIN custsubcategory s ON "
                                          "s.code = t.csc_code WHERE t.customer = 'C00001'"))
            out.push_back(row.objectForKey("d").description());
        return out;
    }
    // The descriptions of the products of the customer's stored recommendation lines.
    static std::vector<std::string> storedProducts() {
        std::vector<std::string> out;
        for (const auto& row : deviceRows("SELECT i.descr AS d FROM pr_tran_detail t JOIN pr_item i ON i.item = t.item "
                                          "WHERE t.customer = 'C00001'"))
            out.push_back(row.objectForKey("d").description());
        return out;
    }
    // The page's edit button tapped; answers the editor of class T once it shows.
    template <class T>
    std::shared_ptr<T> openEditor(CustomerProfileDetailsViewController& profile) {
        auto edit = profile.editButton();
        EXPECT_TRUE(edit && edit->window() && edit->alpha() > 0 && !edit->isHidden()) << "the edit button shows";
        if (!edit) return nullptr;
        Person::tapView(edit);
        auto editor = waitForScreen<T>([](T& s) { return s.isViewLoaded() && s.view()->window(); }, 30);
        Person::settle();
        return editor;
    }
};

TEST_P(ProfileConsultationRoadProgramTest, TheCardsShowTheStoredConsultationAndRecommendation) {
    withProfile([&](const std::shared_ptr<CustomerProfileDetailsViewController>& profile) {
        auto consultation = showCard<CustomerProfileConsultationCollectionViewCell>(
            *profile, CustomerProfileDetailsViewController::kConsultationSectionKey);
        ASSERT_TRUE(consultation);
        auto overview = std::dynamic_pointer_cast<CustomerCategoryOverViewTableView>(consultation->overviewTableView());
        ASSERT_TRUE(overview) << "the card shows the consultation's overview";
        const std::vector<std::string> answers = storedAnswers();
        ASSERT_FALSE(answers.empty()) << "the demo customer has a consultation";
        const std::string onCard = joined(shownTexts(*overview));
        for (const std::string& answer : answers) EXPECT_TRUE(shows(*overview, answer)) << answer << " in " << onCard;
        for (const char* category : {"Skin type", "Preferred fabrics"})
            EXPECT_TRUE(shows(*overview, category)) << category << " in " << onCard;
        shoot("profile-consultation");

        auto recommendation = showCard<CustomerProfilePRCollectionViewCell>(
            *profile, CustomerProfileDetailsViewController::kPersonalRecommendationSectionKey);
        ASSERT_TRUE(recommendation);
        const std::vector<std::string> products = storedProducts();
        ASSERT_FALSE(products.empty()) << "the demo customer has a recommendation";
        auto table = recommendation->mainTableView();
        ASSERT_TRUE(table);
        for (const std::string& product : products)
            EXPECT_TRUE(shows(*table, product)) << product << " in " << joined(shownTexts(*table));
        shoot("profile-recommendation");
    });
}

TEST_P(ProfileConsultationRoadProgramTest, TheTabletsEditButtonsOpenTheScreensAndASaveRefreshesTheCards) {
    if (!tablet()) GTEST_SKIP() << "the cards' edit buttons: tablet";
    withProfile([&](const std::shared_ptr<CustomerProfileDetailsViewController>& profile) {
        // The consultation: the edit button opens its screen, an answer added to a list category and saved.
        auto consultation = showCard<CustomerProfileConsultationCollectionViewCell>(
            *profile, CustomerProfileDetailsViewController::kConsultationSectionKey);
        ASSERT_TRUE(consultation);
        auto overview = std::dynamic_pointer_cast<CustomerCategoryOverViewTableView>(consultation->overviewTableView());
        ASSERT_TRUE(overview);
        ASSERT_FALSE(shows(*overview, "Wool"));
        auto categories = openEditor<CustomerCategoriesViewController>(*profile);
        ASSERT_TRUE(categories) << "the edit button opened the consultation";
        EXPECT_EQ(textOf(categories->customer()->code()), kCustomer);
        shoot("profile-consultation-edit");
        openListCategory(*categories, "FABRIC");
        pickAnswer(*categories, "Wool");
        tapSave(*categories);
        ASSERT_TRUE(Person::waitFor([&] { return !Person::shown<CustomerCategoriesViewController>(); }, 20))
            << "the save closed the consultation; " << Person::alertText();
        EXPECT_EQ(deviceCount("SELECT count(*) FROM custcategory_tran WHERE customer = 'C00001' AND csc_code = 'WOOL'"),
                  1);
        Person::waitFor([&] { return shows(*overview, "Wool"); }, 10);
        EXPECT_TRUE(shows(*overview, "Wool")) << "the card shows the saved answer: " << joined(shownTexts(*overview));
        EXPECT_TRUE(shows(*overview, "Cotton")) << "and keeps the others";
        shoot("profile-consultation-saved");

        // The recommendation: the edit button opens its screen, a product moved into the selection and saved.
        auto recommendation = showCard<CustomerProfilePRCollectionViewCell>(
            *profile, CustomerProfileDetailsViewController::kPersonalRecommendationSectionKey);
        ASSERT_TRUE(recommendation);
        auto screen = openEditor<CustomerPersonalRecommendationViewController>(*profile);
        ASSERT_TRUE(screen) << "the edit button opened the recommendations";
        shoot("profile-recommendation-edit");
        const std::string added = tapFirstProductNotChosen(*screen);
        ASSERT_FALSE(added.empty()) << "the screen offers a product not chosen yet";
        tapSave(*screen);
        ASSERT_TRUE(Person::waitFor([&] { return !Person::shown<CustomerPersonalRecommendationViewController>(); }, 20))
            << "the save closed the recommendations; " << Person::alertText();
        auto table = recommendation->mainTableView();
        ASSERT_TRUE(table);
        Person::waitFor([&] { return shows(*table, added); }, 10);
        EXPECT_TRUE(shows(*table, added)) << "the card shows " << added << ": " << joined(shownTexts(*table));
        shoot("profile-recommendation-saved");
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, ProfileConsultationRoadProgramTest,
                         ::testing::Values("tablet-ZV", "tablet-ZVDark", "phone-ZV", "phone-ZVDark"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
