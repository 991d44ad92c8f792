// The consent's communication channels page: answers written to communication_preferred as the customer taps the
// rows (accepted codes in list order, "" for all declined, absent for a new customer who declined everything),
// the all-yes and all-no entries, channels the customer cannot be reached by, the page with a single channel, a
// change of language, and the page drawn in both skins on a phone and a tablet.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SignaturePagesTestSupport.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/SignatureChannelsCollectionViewCell.h"
#include "consent/SignatureChannelsTableViewCell.h"
#include "ns/NotificationCenter.h"
#include "records/CommunicationWay.h"

namespace {
namespace ORVAN_TEST_FILE {

using Page = SignatureChannelsCollectionViewCell;
using Report = signaturetest::RecordingHost::Report;
using ns::Value;

// Shows the channels page in a window, taps its rows and checks what the taps write to the consent
// and report to the host. A test first prepares a customer and a consent, then shows the page,
// then finds rows by their code. The page is handed the same term object the fixture keeps, so
// stored() sees an answer once the tap has settled. prepareCustomer() must run before show(),
// which passes on whatever param, term and customer the fixture holds at that moment. The contact
// data rule is checked apart, through a static method and without a page.
class SignatureChannelsPageTest : public signaturetest::SignaturePagesTest {
protected:
    // The references are seeded before the lookup, which goes by club and store and has to find
    // them. A failed ASSERT in SetUp makes googletest skip the test body, so no test runs with a
    // null param.
    void SetUp() override {
        SignaturePagesTest::SetUp();
        consenttest::seedConsentReferences();
        param = TermParam::cachedTermParamForClubAndStoreCode(consenttest::kClub, consenttest::kStore);
        ASSERT_TRUE(param);
    }

    // A saved customer with a stored consent whose channels answer is `preferred`, or a new customer with a new
    // consent record.
    void prepareCustomer(bool saved, bool withMobile, const std::optional<std::string>& preferred) {
        if (saved) {
            consenttest::ConsentAnswers answers;
            answers.communicationPreferred = preferred;
            auto stored = consenttest::storeCustomerWithConsent("C1", answers);
            customer = stored.customer;
            term = stored.term;
        } else {
            customer = std::make_shared<Customer>();
            customer->initWithDefaultValues();
            customer->setCode(Value("N1"));
            customer->setMainClub(Value(consenttest::kClub));
            customer->setInitialstore(Value(consenttest::kStore));
            customer->setEmail(Value("new@example.com"));
            customer->setMobile(Value("6940000000"));
            term = std::make_shared<CustomerTerm>();
            term->initWithDefaultValuesForCustomer(customer.get());
            // No preference becomes a null value, while "" stays an empty string. The two are
            // different answers: null is not answered yet, "" is everything declined.
            term->setCommunication_preferred(preferred ? Value(*preferred) : Value());
        }
        // Without a mobile the customer keeps a landline, which "phones" channels use too.
        if (!withMobile) {
            customer->setMobile(Value());
            customer->setPhone1(Value("2101234567"));
        }
    }
    std::shared_ptr<Page> show(const char* skin = testsupport::kScreenSkins[0],
                               const testsupport::ScreenForm& form = testsupport::kScreenForms[1]) {
        openScreen(skin, form);
        return showPage<Page>(Page::kClassName, param, term, customer);
    }

    // The row of the entry with that code (a made entry or a channel).
    std::shared_ptr<SignatureChannelsTableViewCell> rowOf(Page& page, const std::string& code) {
        // Walks all sections, so the made entries and the channels are found by the same search.
        // Cells of another class or without a communication way are passed over; null comes back
        // when no row has the code or the page has no table.
        auto table = page.channelsTableView();
        if (!table) return nullptr;
        for (std::int64_t section = 0; section < table->numberOfSections(); ++section) {
            for (std::int64_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
                auto cell = std::dynamic_pointer_cast<SignatureChannelsTableViewCell>(
                    table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)));
                if (cell && cell->communicationWay() && cell->communicationWay()->code() == Value(code)) return cell;
            }
        }
        return nullptr;
    }
    void tapEntry(Page& page, const std::string& code) {
        // When the row is missing, the ASSERT leaves only this helper; the calling test goes on,
        // already marked as failed. settle() lets the tap take effect before the caller reads the
        // record or the reports.
        auto row = rowOf(page, code);
        ASSERT_TRUE(row) << code;
        tap(row->channelAcceptButton());
        settle();
    }
    std::optional<std::string> stored() const {
        const Value& value = term->communication_preferred();
        return value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt;
    }
    // A missing row or button counts as not chosen, so a false result alone does not show that the
    // row is there.
    bool chosen(Page& page, const std::string& code) {
        auto row = rowOf(page, code);
        return row && row->channelAcceptButton() && row->channelAcceptButton()->isSelected();
    }

    std::shared_ptr<TermParam> param;
    std::shared_ptr<Customer> customer;
    std::shared_ptr<CustomerTerm> term;
};

// One tap and what must hold right after it. The stored value is compared as an optional, so
// nullopt demands a value that is not a string, and an empty text does not satisfy it.
struct Step {
    const char* tapped;
    std::optional<std::string> stored;
    std::optional<Report> report;  // none: the page tells the consent screen nothing
};
struct Scenario {
    const char* name;
    bool saved;
    bool withMobile;
    std::optional<std::string> initial;
    std::vector<Step> steps;
    bool allNoChosenAtEnd;
};

TEST_F(SignatureChannelsPageTest, TappedAnswersAreStoredInListOrder) {
    // The first two scenarios both accept one channel and take it back, yet end differently: the
    // new customer returns to null with {false, false}, the saved one stores "" with {true, true}.
    // In the third, all-yes gives "email,phones" because sms needs the missing mobile while phones
    // can use the landline. A repeated all-yes reports again although the text stays the same; a
    // repeated all-no reports nothing.
    const std::vector<Scenario> scenarios = {
        {"a new customer accepts the second channel, then declines it again",
         false,
         true,
         std::nullopt,
         {{"email", "email", Report{true, true}}, {"email", std::nullopt, Report{false, false}}},
         false},
        {"a saved customer declining the last accepted channel stores all-no",
         true,
         true,
         std::nullopt,
         {{"phones", "phones", Report{true, true}}, {"phones", "", Report{true, true}}},
         true},
        {"all-yes joins the available channels; without a mobile sms is left out",
         true,
         false,
         std::nullopt,
         {{"labelAllYes", "email,phones", Report{true, true}}, {"labelAllYes", "email,phones", Report{true, true}}},
         false},
        {"all-no declines everything; tapping it again changes nothing",
         true,
         true,
         "sms,email",
         {{"labelAllNo", "", Report{true, true}}, {"labelAllNo", "", std::nullopt}},
         true},
        {"a new customer choosing all-no answers with the empty text",
         false,
         true,
         std::nullopt,
         {{"sms", "sms", Report{true, true}}, {"labelAllNo", "", Report{true, true}}},
         true},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        prepareCustomer(scenario.saved, scenario.withMobile, scenario.initial);
        // The host lives as long as the fixture and still holds the previous scenario's reports.
        // Clearing it before show() makes the check below cover the opening of this page alone.
        host->reports.clear();
        auto page = show();
        ASSERT_TRUE(page);
        EXPECT_TRUE(host->reports.empty()) << "opening reports nothing";
        for (const Step& step : scenario.steps) {
            const std::size_t before = host->reports.size();
            tapEntry(*page, step.tapped);
            EXPECT_EQ(stored(), step.stored) << "after tapping " << step.tapped;
            if (step.report) {
                // Fatal because back() on an empty vector is undefined. The exact count also
                // catches a tap that reports twice.
                ASSERT_EQ(host->reports.size(), before + 1) << step.tapped;
                EXPECT_EQ(host->reports.back(), *step.report) << step.tapped;
            } else {
                EXPECT_EQ(host->reports.size(), before) << step.tapped;
            }
        }
        EXPECT_EQ(chosen(*page, "labelAllNo"), scenario.allNoChosenAtEnd);
        EXPECT_FALSE(chosen(*page, "labelAllYes") && chosen(*page, "labelAllNo"));
        if (stored() && stored()->empty()) {
            for (const char* channel : consenttest::kChannels) EXPECT_FALSE(chosen(*page, channel)) << channel;
        }
    }
}

TEST_F(SignatureChannelsPageTest, ChannelWithoutContactDataIsDisabledAndNeverAccepted) {
    prepareCustomer(true, false, "sms,email");
    auto page = show();
    ASSERT_TRUE(page);
    auto sms = rowOf(*page, "sms");
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->communicationWay()->hasSelected(), Value(-1)) << "a stored acceptance without a mobile";
    EXPECT_FALSE(sms->isUserInteractionEnabled());
    EXPECT_FALSE(sms->channelAcceptButton()->isSelected());
    EXPECT_TRUE(chosen(*page, "email"));
    tap(sms->channelAcceptButton());
    settle();
    EXPECT_EQ(stored(), std::optional<std::string>("sms,email")) << "a tap on the disabled row does nothing";
    // Email was accepted, so this tap declines it. The new text follows the channels that can be
    // accepted; merely cutting email out of the old "sms,email" would have left "sms".
    tapEntry(*page, "email");
    EXPECT_EQ(stored(), std::optional<std::string>("")) << "the unreachable channel is not kept";
}

TEST_F(SignatureChannelsPageTest, ChannelKindsAgainstTheCustomersContactData) {
    struct Case {
        const char* typeway;
        const char* email;
        const char* mobile;
        const char* phone1;
        const char* address;
        bool available;
    };
    // Blank text counts as no contact data ("  " for the e-mail, "" for the mobile), while "694"
    // is enough, so a number's length is not checked. A landline does not serve sms and a mobile
    // does not serve phone, but phones takes either. The kind "other" and the empty kind need no
    // data at all.
    const Case cases[] = {
        {"email", "a@b.gr", nullptr, nullptr, nullptr, true},
        {"email", "  ", nullptr, nullptr, nullptr, false},
        {"sms", nullptr, nullptr, "2101234567", nullptr, false},
        {"mobile", nullptr, "", nullptr, nullptr, false},
        {"mobile", nullptr, "694", nullptr, nullptr, true},
        {"phones", nullptr, nullptr, "2101234567", nullptr, true},
        {"phones", nullptr, "694", nullptr, nullptr, true},
        {"phones", nullptr, nullptr, nullptr, nullptr, false},
        {"phone", nullptr, "694", nullptr, nullptr, false},
        {"mail", nullptr, nullptr, nullptr, "Ermou 1", true},
        {"other", nullptr, nullptr, nullptr, nullptr, true},
        {"", nullptr, nullptr, nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        Customer who;
        auto put = [&](const char* column, const char* value) {
            if (value) who.setValueForKey(Value(value), column);
        };
        put("email", c.email);
        put("mobile", c.mobile);
        put("phone1", c.phone1);
        put("address", c.address);
        EXPECT_EQ(Page::isChannelKindAvailableForCustomer(c.typeway, who), c.available)
            << c.typeway << " email=" << (c.email ? c.email : "-") << " mobile=" << (c.mobile ? c.mobile : "-")
            << " phone1=" << (c.phone1 ? c.phone1 : "-");
    }
}

// A stored "" must select all-no on opening, without a tap. A null answer also has no accepted
// channel but leaves all-no unselected, as the first scenario above ends.
TEST_F(SignatureChannelsPageTest, EmptyAnswerOpensWithAllNoChosen) {
    prepareCustomer(true, true, "");
    auto page = show();
    ASSERT_TRUE(page);
    EXPECT_TRUE(chosen(*page, "labelAllNo"));
    EXPECT_FALSE(chosen(*page, "labelAllYes"));
    for (const char* channel : consenttest::kChannels) EXPECT_FALSE(chosen(*page, channel)) << channel;
    // Two sections, the header over the channels: 2 made entries, 3 channels, one header.
    EXPECT_EQ(page->channelsTableView()->numberOfSections(), 2);
    EXPECT_DOUBLE_EQ(page->channelsTableView()->frame().size.height, 5 * Page::kTabletRowHeight + Page::kHeaderHeight);
}

TEST_F(SignatureChannelsPageTest, SingleChannelHasNoAllEntriesNorHeader) {
    // The rows are deleted straight in the database, past the record classes, so the caches are
    // emptied afterwards; channels cached earlier could otherwise still appear.
    apptest::rawExecute("DELETE FROM communication_param_rel_way WHERE communication_way <> 'email'");
    consenttest::resetConsentCaches();
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        SCOPED_TRACE(form.name);
        // Prepared again for each form: the tap at the end stores "email", and starting from that
        // answer the next tap would decline it instead.
        prepareCustomer(true, true, std::nullopt);
        auto page = show(testsupport::kScreenSkins[0], form);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->channelsDictionary());
        EXPECT_EQ(page->channelsDictionary()->count(Page::kAllEntriesKey), 0u);
        EXPECT_EQ(page->channelsTableView()->numberOfSections(), 1);
        EXPECT_EQ(page->channelsTableView()->numberOfRowsInSection(0), 1);
        const double row = form.idiom == ui::UserInterfaceIdiom::Phone ? Page::kPhoneRowHeight : Page::kTabletRowHeight;
        EXPECT_DOUBLE_EQ(page->channelsTableView()->frame().size.height, row);
        tapEntry(*page, "email");
        EXPECT_EQ(stored(), std::optional<std::string>("email"));
    }
}

TEST_F(SignatureChannelsPageTest, LanguageChangeKeepsAllEntriesStatesAndTranslatesChannels) {
    prepareCustomer(true, true, "");
    auto page = show();
    ASSERT_TRUE(page);
    // Also guards the next line, which follows the row's pointer unchecked: chosen() is true only
    // when the row exists.
    ASSERT_TRUE(chosen(*page, "labelAllNo"));
    auto allNoBefore = rowOf(*page, "labelAllNo")->communicationWay();
    // The language arrives here as the value of a posted notification, not through
    // setSelectedLanguage as in showPage.
    ns::NotificationCenter::defaultCenter().post(CustomerSignatureCollectionViewCell::kTermNewLanguageNotification,
                                                 Value("el"));
    settle();
    EXPECT_EQ(page->selectedLanguage(), "el");
    // Compares pointers, so an entry made anew with the same code would fail here.
    EXPECT_EQ(rowOf(*page, "labelAllNo")->communicationWay(), allNoBefore) << "the made entries are kept";
    EXPECT_TRUE(chosen(*page, "labelAllNo"));
    EXPECT_EQ(rowOf(*page, "phones")->channelTitleLabel()->text(), "Τηλέφωνο");
    EXPECT_EQ(stored(), std::optional<std::string>(""));
}

TEST_F(SignatureChannelsPageTest, PagePassesTheAuditInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            // Without a mobile and with email accepted, one picture holds three looks of a channel
            // row: sms disabled, email chosen, phones free to choose.
            prepareCustomer(true, false, "email");
            auto page = show(skin, form);
            ASSERT_TRUE(page);
            const std::string name = std::string(skin) + "-" + form.name + "-signature-channels";
            EXPECT_EQ(page->channelsTopTextView()->text(), "Contact channels") << "the parameter's text";
            const auto report = screens.shoot(name);
            EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
