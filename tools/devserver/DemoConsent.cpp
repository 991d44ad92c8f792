/*
 * Fills the central database's consent tables with fixed demo rows, in three steps that follow one
 * another. The constant tables at the top hold the texts, the parameterisations and one shared
 * list of changes; the functions below turn them into rows. The parameterisations name the texts
 * by code, and the customers' records name both, so a code changed in one place has to change in
 * the others. The list of changes is replayed for each of the first four customers, and its last
 * entry also becomes their current consent. The closing update works on customer rows, so these
 * must have been written before.
 */
#include "DemoConsent.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "CentralDatabase.h"
#include "DemoRows.h"
#include "ns/Value.h"

namespace devserver {

namespace {

using demo::cell;
using demo::kContentUpdated;
using demo::padded;
using demo::Rows;
using demo::Sequence;

// Start of the period in which a parameterisation applies to its store; with the far end date
// below it keeps the demo consents in force whatever day the program runs.
constexpr const char* kValidFrom = "2020-01-01 00:00:00";
constexpr const char* kValidTo = "2099-12-31 23:59:59";
// The demo stores carry the same country, set by a separate constant in DemoData.cpp; the two have
// to change together.
constexpr const char* kConsentCountry = "GR";
// Written as the device of every change and every consent, in the "TAB-" plus store code form that
// the customers' registering devices also have.
constexpr const char* kConsentDevice = "TAB-ST01";
// The demo customers with a consent and its history.
constexpr int kCustomersWithConsent = 4;
// A customer who consented under the older parameterisation and never renewed: the consent is outdated and expired,
// and the customer's validity is stored as missing the signature (-1), as the devices compute it.
constexpr const char* kOutdatedCustomer = "C00005";
// Worked out by hand: the oldest change, 2024-05-10 11:02:00, plus the 365 days of TP00. Changing
// that date or that duration means changing this value too.
constexpr const char* kOutdatedExpires = "2025-05-10 11:02:00";
// The store where the consents were given and whose parameterisation (TP01) their records refer to: the customers
// with a consent are registered there, so that their consent applies to them on its devices.
constexpr const char* kConsentStore = "ST01";
constexpr int kNone = -99;  // an answer column left empty

// A consent text in both languages: short text (shown on the pages) and full text (read more).
struct DemoText {
    const char* code;
    const char* shortEn;
    const char* longEn;
    const char* shortEl;
    const char* longEl;
};
// The short text marks its link with a url and link pair, while the long text is a whole HTML page
// with an ordinary anchor. Both languages need the same marks.
constexpr DemoText kTermFriends{
    "TRM01", "I accept the <url>https://example.com/friends-club/terms</url><link>terms of the Friends Club</link>.",
    "<html><body><h3>Friends Club terms</h3><p>Members collect points with every purchase and hear first about new "
    "collections.</p><p>The full text is at <a href=\"https://example.com/friends-club/terms\">example.com</a>."
    "</p></body></html>",
    "Αποδέχομαι τους <url>https://example.com/friends-club/terms</url><link>όρους της λέσχης</link>.",
    "<html><body><h3>Όροι της λέσχης</h3><p>Τα μέλη κερδίζουν πόντους με κάθε αγορά και μαθαίνουν πρώτα για τις νέες "
    "συλλογές.</p><p>Το πλήρες κείμενο στο <a href=\"https://example.com/friends-club/terms\">example.com</a>."
    "</p></body></html>"};
constexpr DemoText kTermSecond{
    "TRM02",
    "I have read the <url>https://example.com/club/terms</url><link>club terms</link> and the "
    "<url>https://example.com/club/privacy</url><link>privacy notice</link>.",
    "Members of the club are asked for their signature when they join. Their data are kept for as long as they stay "
    "members.",
    "Διάβασα τους <url>https://example.com/club/terms</url><link>όρους της λέσχης</link> και την "
    "<url>https://example.com/club/privacy</url><link>ενημέρωση απορρήτου</link>.",
    "Τα μέλη της λέσχης υπογράφουν κατά την εγγραφή τους. Τα στοιχεία τους φυλάσσονται όσο παραμένουν μέλη."};
// Shared by all parameterisations: addParameterisations writes this code into each row, and each
// trace repeats it.
constexpr DemoText kLoyalty{"LOY01", "I join the loyalty scheme and collect points with every purchase.",
                            "Points are kept for a year and may be exchanged for gifts in any of our stores.",
                            "Γίνομαι μέλος του προγράμματος πιστότητας και κερδίζω πόντους με κάθε αγορά.",
                            "Οι πόντοι ισχύουν για ένα έτος και εξαργυρώνονται με δώρα σε όλα τα καταστήματα."};

struct DemoVariable {
    const char* code;
    const char* labelEn;
    const char* labelEl;
    const char* shortEn;
    const char* shortEl;
    const char* longEn;  // "" for none: no read-more
    const char* longEl;
    int module;
};
// The parameterisations refer to these by code, so their order here does not matter. What matters
// is whether a parameterisation names one as its first or its second variable.
constexpr std::array<DemoVariable, 2> kVariables{{
    {"VAR01", "Newsletter", "Ενημερωτικό", "Send me news and offers by the channels I choose.",
     "Στείλτε μου νέα και προσφορές με τα κανάλια που επιλέγω.", "", "", 0},
    {"VAR02", "Skin consultation", "Συμβουλευτική επιδερμίδας", "Keep the results of my skin consultation.",
     "Κρατήστε τα αποτελέσματα της συμβουλευτικής μου.",
     "The consultation results are kept to suggest the right products; they are never shared.",
     "Τα αποτελέσματα φυλάσσονται για να προτείνουμε τα σωστά προϊόντα και δεν κοινοποιούνται.", 2},
}};

struct DemoParam {
    const char* code;
    const char* descr;
    // The value 2 asks for a signature, as TP02 does; each row gives the update status below the
    // same value as this one.
    int reqStatus;
    int reqStatusUpd;
    // Days an acceptance holds. Nothing here calculates an expiry from it: the two expiry
    // constants were worked out from it and must be kept in step by hand.
    int duration;
    const char* term;
    // The position decides where an answer is stored: the answer to this variable goes to
    // accepted_variable1, the answer to the next one to accepted_variable2.
    const char* variable1;
    const char* variable2;
    // Comma-separated fields that must be accepted, or nullptr for none. The names are positional
    // too: "term_variable1" in TP01 means VAR01, because that is its first variable.
    const char* acceptedFields;
    // The store and club it applies to (nullptr: none any more) and whether the consent comes first.
    const char* store;
    const char* club;
    int gdprStep;
};
// TP00 has to stay although it has no store: the oldest change refers to it, and paramNamed throws
// for a code that is not in this list.
constexpr std::array<DemoParam, 3> kParams{{
    {"TP00", "Friends Club consent 2024", 1, 1, 365, "TRM01", "VAR02", nullptr, nullptr, nullptr, nullptr, 0},
    {"TP01", "Friends Club consent", 1, 1, 730, "TRM01", "VAR01", "VAR02", "term,term_variable1", "ST01", "CL01", 1},
    {"TP02", "Συναίνεση λέσχης", 2, 2, 365, "TRM02", "VAR01", nullptr, nullptr, "ST02", "CL02", 0},
}};

// The channels of the parameterisations, in their order: codes of the demo's communication ways (SMS, e-mail and
// phone).
constexpr std::array<const char*, 3> kChannels{"2", "1", "3"};

// One change of a customer's consent, oldest first.
struct DemoTrace {
    const char* curdate;
    const char* store;
    const char* user;
    const char* param;
    // The store whose parameterisation the consent refers to, which may differ from the store
    // where the change was made: the newest change was made in ST03 under the parameterisation of
    // ST01.
    const char* termStore;
    int term;
    int loyalty;
    int sign;
    int variable1;
    int variable2;
    // Communication way codes joined by commas, taken from the channels above: "2,1" stands for
    // SMS and e-mail.
    const char* preferred;
    // Names of the columns that differ from the entry before, typed by hand. From the second entry
    // to the third, loyalty goes from 1 to 0, the first variable from 0 to 1, the signature from 2
    // to 3 and the channels from "2,1" to "2,1,3", so those four are listed.
    const char* updated;
};
// Order matters: addConsents takes the front entry for the outdated consent and the back one for
// the current consents. Answers are read through the entry's own parameterisation. The 1 for VAR02
// stands in variable1 under TP00 but in variable2 under TP01, and TP00 has no second variable,
// hence kNone.
constexpr std::array<DemoTrace, 3> kTraces{{
    {"2024-05-10 11:02:00", "ST01", "anna", "TP00", "ST01", 1, 1, 2, 1, kNone, "2",
     "accepted_term,accepted_loyalty,accepted_variable1,accepted_sign,communication_preferred"},
    {"2025-03-02 16:45:00", "ST01", "anna", "TP01", "ST01", 1, 1, 2, 0, 1, "2,1",
     "term_param,accepted_variable1,accepted_variable2,communication_preferred"},
    {"2025-11-20 10:15:00", "ST03", "anna", "TP01", "ST01", 1, 0, 3, 1, 1, "2,1,3",
     "accepted_loyalty,accepted_variable1,accepted_sign,communication_preferred"},
}};
// The expiry of the newest change's acceptance (TP01 holds for 730 days).
constexpr const char* kConsentExpires = "2027-11-20 10:15:00";

// Turns the kNone marker into a database null, so that a question never asked stays apart from a
// stored 0.
ns::Value answerCell(int number) { return number == kNone ? ns::Value::null() : cell(number); }

// Compares the text, since equal literals need not share an address. The reference points into a
// constant array and stays valid for the whole run.
const DemoParam& paramNamed(const char* code) {
    for (const DemoParam& p : kParams)
        if (std::string(p.code) == code) return p;
    // Reached only when a change names a code that kParams lacks; the exception leaves add, so a
    // mistyped code stops the generation instead of writing a record without its parameterisation.
    throw std::logic_error(std::string("no demo consent parameterisation ") + code);
}

// Each text gets a base row in English and then one row per language. Both are filled from the
// same constants, so the base row and the "en" row stay equal.
void addTexts(CentralDatabase& database) {
    Rows terms(database, "term", {"code", "descr", "short_descr", "view_check_button"});
    Rows termLines(database, "term_lang_descr", {"code", "linenum", "language", "descr", "short_descr"});
    // The second club's terms ask for a single check box.
    for (const auto& [text, check] : {std::pair{&kTermFriends, 1}, std::pair{&kTermSecond, 2}}) {
        terms.add({cell(text->code), cell(text->longEn), cell(text->shortEn), cell(check)});
        termLines.add({cell(text->code), cell(1), cell("en"), cell(text->longEn), cell(text->shortEn)});
        termLines.add({cell(text->code), cell(1), cell("el"), cell(text->longEl), cell(text->shortEl)});
    }
    Rows(database, "term_loyalty_policy", {"code", "descr", "short_descr", "view_check_button"})
        .add({cell(kLoyalty.code), cell(kLoyalty.longEn), cell(kLoyalty.shortEn), cell(1)});
    Rows loyaltyTexts(database, "term_loyalty_policy_lang_descr", {"code", "language", "descr", "short_descr"});
    loyaltyTexts.add({cell(kLoyalty.code), cell("en"), cell(kLoyalty.longEn), cell(kLoyalty.shortEn)});
    loyaltyTexts.add({cell(kLoyalty.code), cell("el"), cell(kLoyalty.longEl), cell(kLoyalty.shortEl)});

    Rows(database, "term_policy", {"code", "descr", "view_check_button"})
        .add({cell("POL01"), cell("How we keep and use your personal data."), cell(1)});
    Rows policyTexts(database, "term_policy_lang_descr", {"code", "language", "descr"});
    policyTexts.add({cell("POL01"), cell("en"), cell("How we keep and use your personal data.")});
    policyTexts.add({cell("POL01"), cell("el"), cell("Πώς φυλάσσουμε και χρησιμοποιούμε τα προσωπικά σας δεδομένα.")});

    // The summary names the customer's own contact details: column marks, each with its title (which goes with its
    // column when the customer has none, so the sentence reads whole either way).
    const char* summaryEn =
        "We will keep in touch at <title>e-mail </title><column>email</column><title>, mobile </title>"
        "<column>mobile</column>.";
    // The comma sits inside the second title, so it disappears together with a missing mobile
    // number. A translation has to keep the column names unchanged and translate only the titles.
    const char* summaryEl =
        "Θα επικοινωνούμε μαζί σας στο <title>e-mail </title><column>email</column><title>, κινητό </title>"
        "<column>mobile</column>.";
    Rows(database, "term_summary_info", {"code", "descr", "module"}).add({cell("SUM01"), cell(summaryEn), cell(0)});
    Rows summaryTexts(database, "term_summary_info_lang_descr", {"code", "language", "descr"});
    summaryTexts.add({cell("SUM01"), cell("en"), cell(summaryEn)});
    summaryTexts.add({cell("SUM01"), cell("el"), cell(summaryEl)});
    // The second summary, on the signature page: links to what was recorded with the customer on the consultation
    // and recommendation pages.
    const char* linksEn = "See the <module>consultation</module><title>consultation</title> and the <module>pr</module>"
                          "<title>recommendations</title> we chose together.";
    // The module keys, "consultation" and "pr", are the same as in the English text; only the
    // titles are translated.
    const char* linksEl = "Δείτε τη <module>consultation</module><title>συμβουλευτική</title> και τις "
                          "<module>pr</module><title>προτάσεις</title> που επιλέξαμε μαζί.";
    Rows(database, "term_summary_info", {"code", "descr", "module"}).add({cell("SUM02"), cell(linksEn), cell(1)});
    summaryTexts.add({cell("SUM02"), cell("en"), cell(linksEn)});
    summaryTexts.add({cell("SUM02"), cell("el"), cell(linksEl)});

    Rows variables(database, "term_variable",
                   {"code", "descr", "short_descr", "label", "text_checkbox", "module", "view_check_button"});
    // This list names text_checkbox before label, the list above has them the other way round.
    // Both columns receive the label for now, so the difference shows only once the two values
    // differ.
    Rows variableTexts(database, "term_variable_lang_descr",
                       {"code", "language", "descr", "short_descr", "text_checkbox", "label"});
    for (const DemoVariable& d : kVariables) {
        variables.add(
            {cell(d.code), cell(d.longEn), cell(d.shortEn), cell(d.labelEn), cell(d.labelEn), cell(d.module), cell(1)});
        variableTexts.add(
            {cell(d.code), cell("en"), cell(d.longEn), cell(d.shortEn), cell(d.labelEn), cell(d.labelEn)});
        variableTexts.add(
            {cell(d.code), cell("el"), cell(d.longEl), cell(d.shortEl), cell(d.labelEl), cell(d.labelEl)});
    }

    Rows(database, "communication_param", {"code", "descr"}).add({cell("CP01"), cell("Contact channels")});
    Rows channelTexts(database, "communication_param_lang_descr", {"code", "language", "descr"});
    channelTexts.add({cell("CP01"), cell("en"), cell("Contact channels")});
    channelTexts.add({cell("CP01"), cell("el"), cell("Κανάλια επικοινωνίας")});
    Rows channels(database, "communication_param_rel_way", {"communication_param", "communication_way", "sort"});
    int sort = 0;
    // Numbers the channels from 1 in array order: SMS gets 1, e-mail 2 and phone 3.
    for (const char* way : kChannels) channels.add({cell("CP01"), cell(way), cell(++sort)});
}

void addParameterisations(CentralDatabase& database) {
    // The values added below match this list by position, so a new column needs its value at the
    // same place in the row.
    Rows params(database, "term_param",
                {"code", "descr", "req_status", "req_status_upd", "req_handmode", "duration", "term",
                 "term_loyalty_policy", "term_policy", "term_summary_info", "term_summary_info2", "communication_param",
                 "term_variable1", "term_variable2", "allows_edit", "accepted_fields_gdpr_step"});
    Rows perStore(database, "term_param_per_store",
                  {"term_param", "country", "store", "club", "fdateactive", "expiredate", "gdpr_step"});
    for (const DemoParam& p : kParams) {
        params.add({cell(p.code), cell(p.descr), cell(p.reqStatus), cell(p.reqStatusUpd), cell(1), cell(p.duration),
                    cell(p.term), cell(kLoyalty.code), cell("POL01"), cell("SUM01"),
                    // The consent store's signature page links to the consultation and the recommendations.
                    cell(std::string(p.code) == "TP01" ? "SUM02" : nullptr), cell("CP01"), cell(p.variable1),
                    cell(p.variable2), cell(1), cell(p.acceptedFields)});
        // A parameterisation without a store gets its term_param row but no row here, which keeps
        // TP00 available to the history while it applies nowhere.
        if (p.store)
            perStore.add({cell(p.code), cell(kConsentCountry), cell(p.store), cell(p.club), cell(kValidFrom),
                          cell(kValidTo), cell(p.gdprStep)});
    }
}

void addConsents(CentralDatabase& database) {
    // One row per customer with the present state; the trace table below keeps one row per change,
    // and also records the loyalty term, the policy and the changed columns.
    Rows consents(database, "customer_term",
                  {"customer", "term_param", "term", "term_store", "communication_param", "accepted_loyalty",
                   "accepted_term", "accepted_sign", "accepted_variable1", "accepted_variable2", "accepted_variable3",
                   "expiredate", "communication_preferred", "iuser", "store", "curdate", "pda", "dbupddate"});
    Rows traces(database, "customer_term_trace",
                {"map",
                 "pda",
                 "customer",
                 "store",
                 "curdate",
                 "iuser",
                 "term_param",
                 "term",
                 "term_loyalty_policy",
                 "term_policy",
                 "term_store",
                 "communication_param",
                 "communication_preferred",
                 "accepted_loyalty",
                 "accepted_term",
                 "accepted_sign",
                 "accepted_variable1",
                 "accepted_variable2",
                 "accepted_variable3",
                 "updated_columns",
                 "dbupddate"});
    // Collected first because the update at the end goes through the same customers again.
    std::vector<std::string> customers;
    for (int number = 1; number <= kCustomersWithConsent; ++number) {
        char code[16];
        // Must give the codes that addCustomers writes, a "C" and five digits: 1 becomes "C00001".
        std::snprintf(code, sizeof code, "C%05d", number);
        customers.push_back(code);
    }
    // Runs on across all customers, so that no two traces share a number. The first customer takes
    // 5001 to 5003, the second 5004 and 5005, the third 5006 to 5008, the fourth 5009 and 5010,
    // and the outdated consent 5011.
    int map = 0;
    for (std::size_t c = 0; c < customers.size(); ++c) {
        const std::string& customer = customers[c];
        // Every other customer joined when the current terms were already in force.
        const std::size_t first = c % 2 == 0 ? 0 : 1;
        // C00001 and C00003 get all three changes; C00002 and C00004 start at the second and so
        // have no trace under TP00.
        for (std::size_t t = first; t < kTraces.size(); ++t) {
            const DemoTrace& d = kTraces[t];
            const DemoParam& p = paramNamed(d.param);
            traces.add({cell(5000 + ++map),
                        cell(kConsentDevice),
                        cell(customer),
                        cell(d.store),
                        cell(d.curdate),
                        cell(d.user),
                        cell(p.code),
                        cell(p.term),
                        cell(kLoyalty.code),
                        cell("POL01"),
                        cell(d.termStore),
                        cell("CP01"),
                        cell(d.preferred),
                        cell(d.loyalty),
                        cell(d.term),
                        cell(d.sign),
                        answerCell(d.variable1),
                        answerCell(d.variable2),
                        ns::Value::null(),
                        cell(d.updated),
                        cell(kContentUpdated)});
        }
        // The consent is built from the entry that also made the customer's last trace, so the
        // present state and the newest history row agree. It is the same entry for all four
        // customers.
        const DemoTrace& last = kTraces.back();
        const DemoParam& p = paramNamed(last.param);
        consents.add({cell(customer), cell(p.code), cell(p.term), cell(last.termStore), cell("CP01"),
                      cell(last.loyalty), cell(last.term), cell(last.sign), answerCell(last.variable1),
                      answerCell(last.variable2), ns::Value::null(), cell(kConsentExpires), cell(last.preferred),
                      cell(last.user), cell(last.store), cell(last.curdate), cell(kConsentDevice),
                      cell(kContentUpdated)});
    }

    // The outdated consent: the oldest change only, under TP00, expired a year later.
    const DemoTrace& old = kTraces.front();
    const DemoParam& p = paramNamed(old.param);
    traces.add({cell(5000 + ++map),
                cell(kConsentDevice),
                cell(kOutdatedCustomer),
                cell(old.store),
                cell(old.curdate),
                cell(old.user),
                cell(p.code),
                cell(p.term),
                cell(kLoyalty.code),
                cell("POL01"),
                cell(old.termStore),
                cell("CP01"),
                cell(old.preferred),
                cell(old.loyalty),
                cell(old.term),
                cell(old.sign),
                answerCell(old.variable1),
                answerCell(old.variable2),
                ns::Value::null(),
                cell(old.updated),
                cell(kContentUpdated)});
    // Takes its answers from the same entry as the trace above, but its expiry from the constant
    // for the outdated consent.
    consents.add({cell(kOutdatedCustomer), cell(p.code), cell(p.term), cell(old.termStore), cell("CP01"),
                  cell(old.loyalty), cell(old.term), cell(old.sign), answerCell(old.variable1),
                  answerCell(old.variable2), ns::Value::null(), cell(kOutdatedExpires), cell(old.preferred),
                  cell(old.user), cell(old.store), cell(old.curdate), cell(kConsentDevice), cell(kContentUpdated)});

    // The customers with a consent belong to the store of their consent; their validity follows it: valid for the
    // current consents, missing the signature for the outdated one.
    customers.push_back(kOutdatedCustomer);
    // Replaces the store that addCustomers drew for these customers. An update that matches no row
    // raises no error, so a missing customer would go unnoticed here.
    for (const std::string& customer : customers)
        database.query("UPDATE customer SET initialstore = ?1, curstore = ?1, validate_info = ?2 WHERE code = ?3",
                       {cell(kConsentStore), cell(customer == kOutdatedCustomer ? -1 : 1), cell(customer)});
}

}  // namespace

// Opens no transaction of its own and catches nothing: an exception from any step goes to the
// caller, with the rows of the earlier steps already written inside the caller's transaction.
void DemoConsent::add(CentralDatabase& database) {
    addTexts(database);
    addParameterisations(database);
    addConsents(database);
}

}  // namespace devserver
