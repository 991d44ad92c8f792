// The consent status text of a consent record and of a trace row: a line per answer with its tick or cross, the
// signature states, the communication ways (absent, none, masked, named), outdated terms only for the parameter in
// force, a saved record without answers, list and run-on forms, and the line builder's own rules.
#include <gtest/gtest.h>

#include "CustomerTermMethodsTestSupport.h"
#include "consent/CustomerTermMethods.h"
#include "records/CustomerTerm.h"
#include "records/CustomerTermTrace.h"
#include "ui/TextAttachment.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace apptest;
using consenttexts::ConsentTextsTest;
using ns::Value;
using Lines = std::vector<std::string>;

namespace {

// Each test starts from parameter T1 for the session's store and a customer, then takes a record
// from savedTerm() or builds its own, changes some fields, and compares the lines that status()
// reads back. The mark before each line comes from the icon's colour, so a wrong icon colour fails
// the comparison as a wrong text does.
class CustomerTermMethodsStatusTest : public ConsentTextsTest {
protected:
    void SetUp() override {
        ConsentTextsTest::SetUp();
        // T1 names two variables and leaves the third without a code, so an answer to the third
        // variable has nothing to take a label from.
        saveRow<TermParam>({{"code", Value("T1")},
                            {"descr", Value("Param T1")},
                            {"term", Value("TERM1")},
                            {"term_loyalty_policy", Value("LP1")},
                            {"communication_param", Value("CP1")},
                            {"term_variable1", Value("V1")},
                            {"term_variable2", Value("V2")}});
        perStore("T1", kCountry, kStore, kClub);
        variable("V1", 0, "Newsletter");
        variable("V2", 0, "Surveys");
        // V3 exists but T1 doesn't refer to it. The trace row test uses it to tell a row's own
        // variable code from the parameter's.
        variable("V3", 0, "Calls");
        way("1", "email");
        way("2", "sms");
        // A way's code leads to its name and the name to a caption: "1" gives email, then
        // "communication_email", then "E-mail". The preferred ways "1,2" therefore read "E-mail,
        // SMS".
        addTranslations({{"communication_email", "E-mail"}, {"communication_sms", "SMS"}});
        customer = customerOf();
    }

    // A saved consent record of the customer, every answer given.
    std::shared_ptr<CustomerTerm> savedTerm() {
        auto term = std::make_shared<CustomerTerm>();
        // The defaults supply the parameter fields, among them T1 as the term parameter, so the
        // setters below need to give only the answers.
        term->initWithDefaultValuesForCustomer(customer.get());
        term->setAccepted_term(Value(1));
        term->setAccepted_loyalty(Value(1));
        term->setAccepted_variable1(Value(1));
        // Zero is an answer too, a refusal: it makes a line with a cross rather than no line.
        term->setAccepted_variable2(Value(0));
        term->setAccepted_sign(Value(1));
        term->setCommunication_preferred(Value("1,2"));
        // The flag matters to the text: a new record without answers lists each one as not
        // accepted, while a saved one gives a single sentence.
        term->setIsNew(false);
        return term;
    }
    // Uses the list form, with a break after each line, and the selected language. With `limit`
    // set, the accepted communication ways are masked.
    Lines status(const std::shared_ptr<NEBOrmModel>& record, bool limit = false) {
        return statusLines(CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
            record, customer, nullptr, nullptr, true, limit));
    }

    std::shared_ptr<Customer> customer;
};

}  // namespace

TEST_F(CustomerTermMethodsStatusTest, SavedRecordShowsEachAnswerSignatureAndWays) {
    auto term = savedTerm();
    // The lines below depend on T1's loyalty policy and variables, so a record that took another
    // parameter would make their failures misleading.
    ASSERT_EQ(term->term_param().stringValue(), "T1");
    EXPECT_EQ(status(term), (Lines{"+ Accepted", "+ Accepted Loyalty terms", "+ Accepted Newsletter",
                                   "x Not accepted Surveys", "+ Signed", "@ E-mail, SMS"}));

    // The third variable has no code in the parameter: its answer makes no line. A variable without a label, or
    // unknown, makes none either.
    term->setAccepted_variable3(Value(1));
    // Saves V2 again with an empty label, so the refused Surveys answer loses its line although
    // the record still holds it.
    saveRow<TermVariable>({{"code", Value("V2")}, {"descr", Value("Variable V2")}, {"label", Value("")}});
    // Without this the models read earlier could still be served from the cache, with the label
    // "Surveys".
    NEBOrmClass::uncacheAllModelsDictionary();
    EXPECT_EQ(status(term),
              (Lines{"+ Accepted", "+ Accepted Loyalty terms", "+ Accepted Newsletter", "+ Signed", "@ E-mail, SMS"}));
}

TEST_F(CustomerTermMethodsStatusTest, SignatureAndWaysLinesFollowTheirValues) {
    struct Case {
        Value sign;
        Value preferred;
        bool limit;
        const char* signLine;  // null: none
        const char* waysLine;
    };
    // For the ways, null means never asked or answered and an empty string means that none was
    // accepted, so the two must not be merged. Masking replaces only a list of accepted ways:
    // "1,2" becomes "*****", while the other two wordings stay readable. The limited rows, with
    // the signature values null, 7 and 0, expect no signature line.
    const Case cases[] = {
        {Value(-1), Value("1"), false, "x Not signed", "@ E-mail"},
        {Value(1), Value("2"), false, "+ Signed", "@ SMS"},
        {Value(2), Value(), false, "+ Signed on paper", "@ Communication channels not answered"},
        {Value(3), Value(""), false, "+ Signed online", "@ No communication channel accepted"},
        {Value(), Value("1,2"), true, nullptr, "@ *****"},
        {Value(7), Value(), true, nullptr, "@ Communication channels not answered"},
        {Value(0), Value(""), true, nullptr, "@ No communication channel accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign.stringValue() + " / " + c.preferred.stringValue());
        // A new record for each row keeps one row's signature and ways from reaching the next.
        auto term = savedTerm();
        term->setAccepted_sign(c.sign);
        term->setCommunication_preferred(c.preferred);
        // These four lines depend on neither the signature nor the ways, so they open each row's
        // expected text unchanged.
        Lines expected{"+ Accepted", "+ Accepted Loyalty terms", "+ Accepted Newsletter", "x Not accepted Surveys"};
        if (c.signLine) expected.push_back(c.signLine);
        expected.push_back(c.waysLine);
        EXPECT_EQ(status(term, c.limit), expected);
    }

    // Without a communication parameter there is no ways line at all.
    auto term = savedTerm();
    // The record still prefers "1,2", yet an empty communication parameter drops the line, which
    // leaves the signature as the last one.
    term->setCommunication_param(Value(""));
    EXPECT_EQ(status(term).back(), "+ Signed");
}

TEST_F(CustomerTermMethodsStatusTest, OutdatedTermsOnlyForTheParameterInForce) {
    struct Case {
        const char* name;
        const char* termParam;
        const char* termStore;
        bool expired;
        bool outdated;
    };
    // T1 at the session's store is in force. For a record of that store, another parameter or a
    // past expiry date is enough to make the terms outdated. The last two rows have both, but
    // their term store is S2 or "*", so they still show the answers.
    const Case cases[] = {
        {"current", "T1", kStore, false, false},
        {"another parameter", "T0", kStore, false, true},
        {"expired", "T1", kStore, true, true},
        {"the record's term store differs", "T0", "S2", true, false},
        {"a country-wide record", "T0", "*", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto term = savedTerm();
        term->setTerm_param(Value(c.termParam));
        term->setTerm_store(Value(c.termStore));
        // The dates lie a minute in the past and a day ahead, far enough from now that the run
        // time of the test can't change the outcome.
        if (c.expired)
            term->setExpiredate(Value(ns::Date::now().addingTimeInterval(-60)));
        else
            term->setExpiredate(Value(ns::Date::now().addingTimeInterval(86400)));
        const Lines lines = status(term);
        // Outdated terms replace the answers and the signature with one line; the communication
        // ways are kept after it.
        if (c.outdated)
            EXPECT_EQ(lines, (Lines{"x The terms have changed", "@ E-mail, SMS"}));
        else
            EXPECT_EQ(lines.front(), "+ Accepted");
    }

    // A customer whose initial store lies in another country than the session's store: the country's parameter
    // gives the lines but is not the one in force, so the terms are never outdated.
    perStore("T1", "CY", "*", kClub);
    // S9 lies in Cyprus, so the customer now gets T1 through the country-wide row saved above and
    // not through the session's store.
    customer->setInitialstore(Value("S9"));
    auto term = savedTerm();
    term->setCommunication_param(Value("CP1"));
    // T0 together with a past expiry date would make the terms outdated for a record of the
    // session's store. Here both are set and the full list must still appear.
    term->setTerm_param(Value("T0"));
    term->setExpiredate(Value(ns::Date::now().addingTimeInterval(-60)));
    EXPECT_EQ(status(term), (Lines{"+ Accepted", "+ Accepted Loyalty terms", "+ Accepted Newsletter",
                                   "x Not accepted Surveys", "+ Signed", "@ E-mail, SMS"}));
}

TEST_F(CustomerTermMethodsStatusTest, UnansweredRecordsNewAndSaved) {
    auto fresh = std::make_shared<CustomerTerm>();
    fresh->initWithDefaultValuesForCustomer(customer.get());
    ASSERT_TRUE(fresh->isNew());
    EXPECT_EQ(status(fresh),
              (Lines{"x Not accepted", "x Not accepted Loyalty terms", "x Not accepted Newsletter",
                     "x Not accepted Surveys", "x Not signed", "@ Communication channels not answered"}));

    // Nothing but the flag changes between the two halves of this test, so the shorter text comes
    // from the record being saved without answers.
    fresh->setIsNew(false);
    const ns::AttributedString saved = CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
        fresh, customer, nullptr, nullptr, true, false);
    EXPECT_EQ(saved.string(), "No consent or signature") << "one text, no icon, no line break";

    // Anything but a consent record or a trace row, or nothing, gives empty text.
    EXPECT_EQ(CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(customer, customer, nullptr,
                                                                                       nullptr, true, false)
                  .length(),
              0u);
    EXPECT_EQ(CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(nullptr, customer, nullptr,
                                                                                       nullptr, true, false)
                  .length(),
              0u);
}

TEST_F(CustomerTermMethodsStatusTest, TraceRowsReadTheirOwnCopiesOfTheParameter) {
    auto trace = std::make_shared<CustomerTermTrace>();
    trace->setAccepted_term(Value(1));
    trace->setAccepted_loyalty(Value(0));
    trace->setTerm_loyalty_policy(Value("LP1"));
    trace->setAccepted_variable1(Value(0));
    // T1 has V1, "Newsletter", in this place. The line reads "Calls", which shows that the code
    // comes from the row and not from the parameter.
    trace->setTerm_variable1(Value("V3"));
    trace->setAccepted_variable2(Value(1));  // no code of its own: no line
    trace->setAccepted_sign(Value(3));
    trace->setCommunication_param(Value("CP1"));
    trace->setCommunication_preferred(Value("2"));
    trace->setIsNew(false);
    EXPECT_EQ(status(trace), (Lines{"+ Accepted", "x Not accepted Loyalty terms", "x Not accepted Calls",
                                    "+ Signed online", "@ SMS"}));

    // A single space counts as no policy. The loyalty line stood at index 1, so the Calls line
    // moves up into its place.
    trace->setTerm_loyalty_policy(Value(" "));
    EXPECT_EQ(status(trace)[1], "x Not accepted Calls") << "a blank loyalty policy makes no line";
}

TEST_F(CustomerTermMethodsStatusTest, ListAndRunOnFormsAndTheLanguage) {
    auto term = savedTerm();
    const ns::AttributedString list = CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
        term, customer, nullptr, nullptr, true, false);
    const ns::AttributedString runOn = CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
        term, customer, nullptr, nullptr, false, false);
    // Six lines give six breaks, the last line's included. Code that joins another text after the
    // list gets a new line without adding one.
    EXPECT_EQ(std::count(list.string().begin(), list.string().end(), '\n'), 6) << "every line ends with a break";
    EXPECT_EQ(runOn.string().find('\n'), std::string::npos);
    // Removing the breaks from the list gives exactly the run-on text, so the two forms differ in
    // nothing else.
    EXPECT_EQ(ns::replacingOccurrences(list.string(), "\n", "", ns::CompareOptions::literal), runOn.string());
    EXPECT_EQ(statusLines(runOn), status(term));

    // The language given, not the selected one.
    const Lines greek = statusLines(CustomerTermMethods::getCustomerTermAttributedStringForCustomerTermModel(
        term, customer, nullptr, nullptr, true, false, "el"));
    // Guards the read of greek[1] below, which would be out of range if the text came back empty
    // or with one line.
    ASSERT_GE(greek.size(), 2u);
    EXPECT_EQ(greek.front(), "+ Αποδέχθηκε");
    EXPECT_EQ(greek[1], "+ Αποδέχθηκε Όροι επιβράβευσης");
}

TEST_F(CustomerTermMethodsStatusTest, OneLineLaysOutIconColourTextColourAndFont) {
    const ui::FontPtr font = ui::Font::systemFontOfSize(15);
    const ui::ColorPtr colour = ui::Color::rgba(0.2, 0.3, 0.4);
    // With a status the given icon is ignored: a tick for 1, a cross for anything else.
    struct Case {
        Value status;
        const char* line;
    };
    // Only a null status leaves the text without an "Accepted" or "Not accepted" prefix and uses
    // the icon and colour passed in, which is why its mark is "@". Zero and -1 both give the
    // cross.
    for (const Case& c : {Case{Value(1), "+ Accepted Text"}, Case{Value(0), "x Not accepted Text"},
                          Case{Value(-1), "x Not accepted Text"}, Case{Value(), "@ Text"}}) {
        const ns::AttributedString line = CustomerTermMethods::getAttributedStringForStringAndStatus(
            "Text", c.status, font, colour, false, "customerContactWays", "progressBarUnCompletedBackgroundColor",
            "en");
        EXPECT_EQ(statusLines(line), Lines{c.line});
        // " ", icon, " " in the icon's colour; the text in the text colour and font.
        auto attachment = line.attributeAtIndex(ui::kAttachmentAttributeName, 1).objectAs<ui::TextAttachment>();
        ASSERT_TRUE(attachment);
        ASSERT_TRUE(attachment->image());
        // A template image is drawn in the foreground colour; with its own colours the tick and
        // the cross would ignore the colour set on them.
        EXPECT_EQ(attachment->image()->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
        const ns::Value textAttributes = line.attributesAtIndex(3);
        EXPECT_TRUE(textAttributes[ui::kForegroundColorAttributeName].objectAs<ui::Color>()->isEqual(*colour));
        EXPECT_EQ(textAttributes[ui::kFontAttributeName].objectAs<ui::Font>(), font);
        // The font begins with the text, so the part around the icon carries none.
        EXPECT_TRUE(line.attributeAtIndex(ui::kFontAttributeName, 0).isNull());
    }

    // Without a status and an image, the text alone after three spaces; the defaults take over a null font and
    // colour.
    const ns::AttributedString plain =
        CustomerTermMethods::getAttributedStringForStringWithTextFont("Plain", nullptr, nullptr, true, "", "");
    // Three spaces take up the same three positions as " ", icon and " ", so the text starts at
    // index 3 with or without an icon. The break at the end comes from the list flag, which was
    // false for the lines above.
    EXPECT_EQ(plain.string(), "   Plain\n");
    EXPECT_TRUE(plain.attributeAtIndex(ui::kFontAttributeName, 3).objectAs<ui::Font>());
    EXPECT_TRUE(plain.attributeAtIndex(ui::kForegroundColorAttributeName, 3)
                    .objectAs<ui::Color>()
                    ->isEqual(*UIColorSkin::colorThemeName("editTextFontColor", 1)));
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
