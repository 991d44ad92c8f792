// What the consent tests share: a consent parameterisation seeded into the local database through the record layer
// (so it works in any fixture whose main database is made from the bundle's scripts: apptest::AppRecordsTest,
// apptest::RecordSyncTest), customers stored with their consent, and ConsentTest, a records fixture with the
// application bundle's skins, string files and images and a window to show screens in.
//
// The seeded reference data (seedConsentReferences):
//   - stores "S1" "Athens Centre" and "S2" "Piraeus Port" in Greece ("GR"), the club "GOLD", the user "U1"
//     "Maria Kosta" of that club;
//   - the parameterisation kTermParam for "GOLD" in "GR", for every store ("*") unless ConsentParameters::store says
//     otherwise, valid from 2020 to 2099; its terms kTerm (HTML full text with a link, short text with link
//     mark-up), loyalty term kLoyalty, policy kPolicy, summary kSummary (column and title marks: e-mail and mobile),
//     the channels of kCommunicationParam ("sms", "email", "phones", in that order, each code equal to its typeway),
//     and the variables kVariable1 (module 0, no long text) and kVariable2 (module 2, consultation);
//   - every text in "en" and "el" (the English is also the table's own text); the phrases of the texts are listed
//     below as constants so that tests can look for them.
//
//     class MyConsentTest : public consenttest::ConsentTest {};
//     TEST_F(MyConsentTest, Something) {
//         consenttest::ConsentParameters parameters;
//         parameters.gdprStep = 1;
//         parameters.acceptedFieldsGdprStep = "term,term_variable1";
//         consenttest::seedConsentReferences(parameters);
//         consenttest::ConsentAnswers answers;                 // everything accepted, signed by drawing
//         auto stored = consenttest::storeCustomerWithConsent("C1", answers, true);
//         // stored.customer->getCustomerTerm() is stored.term; stored.signature is the stored drawing
//     }
//
// Every seeding operation empties the record caches afterwards (NEBOrmClass::uncacheAllModelsDictionary), so the
// next lookup reads the new rows; call resetConsentCaches() after changing rows by other means. Rows are written
// without change-log rows. Threads: main thread, as the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
// This file shares its name with the records' consent fixture (apptest::ConsentTest) and, in this folder, is the
// one an include of "ConsentTestSupport.h" finds: it brings that fixture along for the tests built on it.
#include "../app/ConsentTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ReferenceRows.h"
#include "ScreenForms.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ui/EventInjector.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ns/Bundle.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/CommunicationParam.h"
#include "records/CommunicationWay.h"
#include "records/Customer.h"
#include "records/CustomerSignature.h"
#include "records/CustomerTerm.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "records/Term.h"
#include "records/TermLoyaltyPolicy.h"
#include "records/TermParam.h"
#include "records/TermPolicy.h"
#include "records/TermSummaryInfo.h"
#include "records/TermVariable.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"

namespace consenttest {

inline constexpr const char* kCountry = "GR";
inline constexpr const char* kClub = "GOLD";
inline constexpr const char* kStore = "S1";  // the session's store (apptest::kStore)
inline constexpr const char* kStoreDescr = "Athens Centre";
inline constexpr const char* kStore2 = "S2";
inline constexpr const char* kStore2Descr = "Piraeus Port";
inline constexpr const char* kUser = "U1";  // the session's user (apptest::kUser)
inline constexpr const char* kUserDescr = "Maria Kosta";

inline constexpr const char* kTermParam = "TP1";
inline constexpr const char* kTerm = "T1";
inline constexpr const char* kLoyalty = "L1";
inline constexpr const char* kPolicy = "P1";
inline constexpr const char* kSummary = "SUM1";
inline constexpr const char* kCommunicationParam = "CP1";
inline constexpr const char* kVariable1 = "V1";  // module 0, no long text
inline constexpr const char* kVariable2 = "V2";  // module 2 (consultation)
// The channel codes, in the set's order; each code is also its typeway.
inline constexpr const char* kChannels[] = {"sms", "email", "phones"};

// The English texts (the Greek ones are their translations).
inline constexpr const char* kTermShortEn =
    "I accept the <url>https://example.com/terms</url><link>terms and conditions</link> of the club.";
inline constexpr const char* kTermShortEl =
    "Αποδέχομαι τους <url>https://example.com/terms</url><link>όρους χρήσης</link> της λέσχης.";
inline constexpr const char* kTermLongEn =
    "<html><body><p>The full terms of the club.</p><p>Read them online at <a "
    "href=\"https://example.com/terms\">example.com/terms</a>.</p></body></html>";
inline constexpr const char* kTermLongEl =
    "<html><body><p>Οι πλήρεις όροι της λέσχης.</p><p>Διαβάστε τους στο <a "
    "href=\"https://example.com/terms\">example.com/terms</a>.</p></body></html>";
inline constexpr const char* kLoyaltyShortEn = "I join the loyalty scheme and collect points with every purchase.";
inline constexpr const char* kLoyaltyLongEn = "Points are kept for a year and may be exchanged for gifts in store.";
inline constexpr const char* kVariable1LabelEn = "Newsletter";
inline constexpr const char* kVariable1ShortEn = "Send me news and offers.";
inline constexpr const char* kVariable2LabelEn = "Skin consultation";
inline constexpr const char* kVariable2ShortEn = "Keep the results of my skin consultation.";
inline constexpr const char* kVariable2LongEn = "The consultation results are kept to suggest the right products.";
inline constexpr const char* kSummaryEn =
    "We will reach you at <title>e-mail </title><column>email</column> and <title>mobile </title><column>mobile</column>.";

// The settable columns of the parameterisation.
struct ConsentParameters {
    int gdprStep{0};
    std::string acceptedFieldsGdprStep;  // "" for none, else e.g. "term,term_variable1"
    int reqStatus{1};
    int reqStatusUpd{1};
    int duration{365};
    int reqHandmode{1};
    std::string store{"*"};  // the per-store row's store: "*" for every store of the country
};

// A customer's stored consent. Answers: -1 unanswered, 0 declined, 1 accepted; nullopt leaves the column NULL.
struct ConsentAnswers {
    int term{1};
    int loyalty{1};
    int sign{1};  // -1 not signed, 1 drawn, 2 on paper
    std::optional<int> variable1{1};
    std::optional<int> variable2{1};
    std::optional<int> variable3{};
    std::optional<std::string> communicationPreferred{"sms,email"};  // nullopt: unanswered
    std::string termParam{kTermParam};
    std::string termStore{"*"};
    std::optional<std::string> expiredate{"2099-12-31 23:59:59"};  // database date-time text; nullopt: none
};

struct StoredConsent {
    std::shared_ptr<Customer> customer;           // also holds term as its customerTerm
    std::shared_ptr<CustomerTerm> term;
    std::shared_ptr<CustomerSignature> signature;  // null unless asked for
};

// Empties the record caches (class caches and cached language texts).
inline void resetConsentCaches() { NEBOrmClass::uncacheAllModelsDictionary(); }

// A database date-time text ("yyyy-MM-dd HH:mm:ss") as a date value.
inline ns::Value dbDate(const std::string& text) {
    return ns::Value(*GlobalFormatters::dbDateTimeFormatter()->dateFromString(text));
}

// A small drawn signature (a stroke on white), as the signing screen encodes it: JPEG at quality 0.
inline ns::Data signatureJpeg() {
    ui::ImageRenderer renderer({240, 90}, 1);
    ui::ImagePtr image = renderer.image([](ui::GraphicsContext& c) {
        c.setFillColor(ui::Color::whiteColor());
        c.fillRect({0, 0, 240, 90});
        auto stroke = ui::BezierPath::create();
        stroke->moveTo({20, 60});
        stroke->lineTo({70, 20});
        stroke->lineTo({110, 70});
        stroke->lineTo({160, 25});
        stroke->lineTo({220, 55});
        c.setStrokeColor(ui::Color::blackColor());
        c.setLineWidth(3);
        c.strokePath(*stroke);
    });
    return image ? image->jpegRepresentation(0.0) : ns::Data{};
}

namespace detail {
using Values = std::initializer_list<std::pair<const char*, ns::Value>>;
// The rows of a text table in English and Greek for the code.
template <class Lang>
void texts(const char* code, Values en, Values el) {
    for (const auto& [language, values] : {std::pair{"en", en}, std::pair{"el", el}}) {
        auto row = std::make_shared<Lang>();
        row->setValueForKey(ns::Value(code), "code");
        row->setValueForKey(ns::Value(language), "language");
        for (const auto& [key, value] : values) row->setValueForKey(value, key);
        row->saveOnConnection(nullptr, false);
    }
}
}  // namespace detail

// Seeds the stores, club, user and the parameterisation described at the top, with the given settable columns.
// Call once per test (the rows are inserted; a second call replaces rows of the same keys).
inline void seedConsentReferences(const ConsentParameters& parameters = {}) {
    using apptest::saveRow;
    using ns::Value;
    saveRow<Store>({{"code", Value(kStore)}, {"descr", Value(kStoreDescr)}, {"country", Value(kCountry)},
                    {"language", Value("el")}, {"vatcat", Value(1)}, {"active", Value(1)}});
    saveRow<Store>({{"code", Value(kStore2)}, {"descr", Value(kStore2Descr)}, {"country", Value(kCountry)},
                    {"language", Value("el")}, {"vatcat", Value(1)}, {"active", Value(1)}});
    saveRow<Club>({{"code", Value(kClub)}, {"descr", Value("Gold club")}, {"active", Value(1)}});
    saveRow<Iuser>({{"code", Value(kUser)}, {"descr", Value(kUserDescr)}, {"country", Value(kCountry)},
                    {"clubs", Value(kClub)}});

    saveRow<TermParam>({{"code", Value(kTermParam)},
                        {"descr", Value("Gold club consent")},
                        {"req_status", Value(parameters.reqStatus)},
                        {"req_status_upd", Value(parameters.reqStatusUpd)},
                        {"req_handmode", Value(parameters.reqHandmode)},
                        {"duration", Value(parameters.duration)},
                        {"term", Value(kTerm)},
                        {"term_loyalty_policy", Value(kLoyalty)},
                        {"term_policy", Value(kPolicy)},
                        {"term_summary_info", Value(kSummary)},
                        {"communication_param", Value(kCommunicationParam)},
                        {"term_variable1", Value(kVariable1)},
                        {"term_variable2", Value(kVariable2)},
                        {"allows_edit", Value(1)},
                        {"accepted_fields_gdpr_step", parameters.acceptedFieldsGdprStep.empty()
                                                          ? Value()
                                                          : Value(parameters.acceptedFieldsGdprStep)}});
    saveRow<TermParamPerStore>({{"term_param", Value(kTermParam)},
                                {"country", Value(kCountry)},
                                {"store", Value(parameters.store)},
                                {"club", Value(kClub)},
                                {"fdateactive", dbDate("2020-01-01 00:00:00")},
                                {"expiredate", dbDate("2099-12-31 23:59:59")},
                                {"gdpr_step", Value(parameters.gdprStep)}});

    saveRow<Term>({{"code", Value(kTerm)}, {"descr", Value(kTermLongEn)}, {"short_descr", Value(kTermShortEn)},
                   {"view_check_button", Value(1)}});
    for (const auto& [language, shortText, longText] :
         {std::tuple{"en", kTermShortEn, kTermLongEn}, std::tuple{"el", kTermShortEl, kTermLongEl}})
        saveRow<TermLangDescr>({{"code", Value(kTerm)}, {"linenum", Value(1)}, {"language", Value(language)},
                                {"descr", Value(longText)}, {"short_descr", Value(shortText)}});

    saveRow<TermLoyaltyPolicy>({{"code", Value(kLoyalty)}, {"descr", Value(kLoyaltyLongEn)},
                                {"short_descr", Value(kLoyaltyShortEn)}, {"view_check_button", Value(1)}});
    detail::texts<TermLoyaltyPolicyLangDescr>(
        kLoyalty, {{"descr", Value(kLoyaltyLongEn)}, {"short_descr", Value(kLoyaltyShortEn)}},
        {{"descr", Value("Οι πόντοι ισχύουν για ένα έτος και εξαργυρώνονται με δώρα στο κατάστημα.")},
         {"short_descr", Value("Γίνομαι μέλος του προγράμματος πιστότητας και κερδίζω πόντους.")}});

    saveRow<TermPolicy>({{"code", Value(kPolicy)}, {"descr", Value("How the club keeps your data.")},
                         {"view_check_button", Value(1)}});
    detail::texts<TermPolicyLangDescr>(kPolicy, {{"descr", Value("How the club keeps your data.")}},
                                       {{"descr", Value("Πώς η λέσχη φυλάσσει τα στοιχεία σας.")}});

    saveRow<TermSummaryInfo>({{"code", Value(kSummary)}, {"descr", Value(kSummaryEn)}, {"module", Value(0)}});
    detail::texts<TermSummaryInfoLangDescr>(
        kSummary, {{"descr", Value(kSummaryEn)}},
        {{"descr", Value("Θα επικοινωνούμε μαζί σας στο <title>e-mail </title><column>email</column> και στο "
                         "<title>κινητό </title><column>mobile</column>.")}});

    saveRow<TermVariable>({{"code", Value(kVariable1)}, {"descr", Value("")}, {"short_descr", Value(kVariable1ShortEn)},
                           {"label", Value(kVariable1LabelEn)}, {"text_checkbox", Value("Yes, send me news")},
                           {"module", Value(0)}, {"view_check_button", Value(1)}});
    detail::texts<TermVariableLangDescr>(
        kVariable1,
        {{"descr", Value("")}, {"short_descr", Value(kVariable1ShortEn)}, {"label", Value(kVariable1LabelEn)},
         {"text_checkbox", Value("Yes, send me news")}},
        {{"descr", Value("")}, {"short_descr", Value("Στείλτε μου νέα και προσφορές.")}, {"label", Value("Ενημερωτικό")},
         {"text_checkbox", Value("Ναι, θέλω νέα")}});
    saveRow<TermVariable>({{"code", Value(kVariable2)}, {"descr", Value(kVariable2LongEn)},
                           {"short_descr", Value(kVariable2ShortEn)}, {"label", Value(kVariable2LabelEn)},
                           {"text_checkbox", Value("Yes, keep them")}, {"module", Value(CustomerTerm::kModuleConsultation)},
                           {"view_check_button", Value(1)}});
    detail::texts<TermVariableLangDescr>(
        kVariable2,
        {{"descr", Value(kVariable2LongEn)}, {"short_descr", Value(kVariable2ShortEn)},
         {"label", Value(kVariable2LabelEn)}, {"text_checkbox", Value("Yes, keep them")}},
        {{"descr", Value("Τα αποτελέσματα φυλάσσονται για να προτείνουμε τα σωστά προϊόντα.")},
         {"short_descr", Value("Κρατήστε τα αποτελέσματα της συμβουλευτικής.")}, {"label", Value("Συμβουλευτική")},
         {"text_checkbox", Value("Ναι, κρατήστε τα")}});

    saveRow<CommunicationParam>({{"code", Value(kCommunicationParam)}, {"descr", Value("Contact channels")}});
    detail::texts<CommunicationParamLangDescr>(kCommunicationParam, {{"descr", Value("Contact channels")}},
                                               {{"descr", Value("Κανάλια επικοινωνίας")}});
    const char* english[] = {"SMS", "E-mail", "Phone"};
    const char* greek[] = {"SMS", "E-mail", "Τηλέφωνο"};
    for (int i = 0; i < 3; ++i) {
        saveRow<CommunicationWay>({{"code", Value(kChannels[i])}, {"descr", Value(english[i])},
                                   {"typeway", Value(kChannels[i])}, {"active", Value(1)}});
        detail::texts<CommunicationWayLangDescr>(kChannels[i], {{"descr", Value(english[i])}},
                                                 {{"descr", Value(greek[i])}});
        saveRow<CommunicationParamRelWay>({{"communication_param", Value(kCommunicationParam)},
                                           {"communication_way", Value(kChannels[i])},
                                           {"sort", Value(i + 1)}});
    }
    resetConsentCaches();
}

// A stored customer of the club (membership row included) whose initial and current store is `store`, with an
// e-mail and a mobile; the record answered has its main club set.
inline std::shared_ptr<Customer> storeCustomer(const std::string& code, const std::string& fname = "Maria",
                                               const std::string& lname = "Papadopoulou",
                                               const std::string& club = kClub, const std::string& store = kStore) {
    using ns::Value;
    auto customer = apptest::saveRow<Customer>({{"code", Value(code)},
                                                {"fname", Value(fname)},
                                                {"lname", Value(lname)},
                                                {"email", Value("maria@example.com")},
                                                {"mobile", Value("6941234567")},
                                                {"mobile_dial_code", Value("30|GR")},
                                                {"country", Value(kCountry)},
                                                {"initialstore", Value(store)},
                                                {"curstore", Value(store)},
                                                {"active", Value(1)}});
    apptest::saveRow<ClubCustomer>({{"club", Value(club)}, {"customer", Value(code)}, {"active", Value(1)}});
    customer->setMainClub(club);
    resetConsentCaches();
    return customer;
}

// storeCustomer, then its consent with the answers (and, when asked, its drawn signature), stored; the customer
// record holds the consent as its customerTerm.
inline StoredConsent storeCustomerWithConsent(const std::string& code, const ConsentAnswers& answers = {},
                                              bool withSignature = false) {
    using ns::Value;
    StoredConsent stored;
    stored.customer = storeCustomer(code);
    auto optional = [](const std::optional<int>& answer) { return answer ? Value(*answer) : Value(); };
    stored.term = apptest::saveRow<CustomerTerm>(
        {{"customer", Value(code)},
         {"term_param", Value(answers.termParam)},
         {"term", Value(kTerm)},
         {"term_store", Value(answers.termStore)},
         {"communication_param", Value(kCommunicationParam)},
         {"accepted_loyalty", Value(answers.loyalty)},
         {"accepted_term", Value(answers.term)},
         {"accepted_sign", Value(answers.sign)},
         {"accepted_variable1", optional(answers.variable1)},
         {"accepted_variable2", optional(answers.variable2)},
         {"accepted_variable3", optional(answers.variable3)},
         {"expiredate", answers.expiredate ? dbDate(*answers.expiredate) : Value()},
         {"communication_preferred", answers.communicationPreferred ? Value(*answers.communicationPreferred) : Value()},
         {"iuser", Value(kUser)},
         {"store", Value(kStore)},
         {"curdate", dbDate("2025-06-01 10:30:00")},
         {"pda", Value(apptest::kDevice)}});
    if (withSignature) {
        stored.signature = apptest::saveRow<CustomerSignature>({{"customer", Value(code)},
                                                                {"signature", Value(signatureJpeg())},
                                                                {"pda", Value(apptest::kDevice)},
                                                                {"curdate", dbDate("2025-06-01 10:30:00")}});
    }
    stored.customer->setCustomerTerm(stored.term);
    resetConsentCaches();
    return stored;
}

// The application bundle's skins, fonts, images and string files linked into the test bundle (as the program's
// bundle has them), the fonts and image groups installed and English selected.
inline void linkScreenResources() {
    const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
    for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                 "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                 "SettingsInsideApplication.plist"})
        if (!std::filesystem::exists(bundle / resource))
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
    SettingsInsideApplicationPlist::resetCacheForTesting();
    testsupport::useBundleFonts();
    AppImageGroups::install();
    testsupport::selectLanguage("en");
}

// A person's hands on the window of `screens`, for any fixture that owns one.
// One second of the run loop, then the window laid out, so that animations and pushes have landed.
inline void settleWindow(testsupport::ScreenWindow& screens) {
    ui::EventInjector::wait(1.0);
    screens.pump();
    screens.window->layoutIfNeeded();
    screens.pump();
}
inline ui::Point middleInWindow(const testsupport::ScreenWindow& screens, const std::shared_ptr<ui::View>& view) {
    const ui::Rect bounds = view->bounds();
    return view->convertPointToView({bounds.size.width / 2, bounds.size.height / 2}, screens.window.get());
}
// A finger on the middle of the view, through the window.
inline void tapInWindow(testsupport::ScreenWindow& screens, const std::shared_ptr<ui::View>& view) {
    ASSERT_TRUE(view);
    screens.window->layoutIfNeeded();
    ui::EventInjector::tap(*screens.window, middleInWindow(screens, view));
    screens.pump();
}
// The points a finger passes through on a stroke across the view from one relative point (0..1 of its bounds) to
// another, bowed sideways by `bow` of the view's height so that the stroke is no straight line: `steps` + 1 points in
// the view's coordinates.
inline std::vector<ui::Point> strokePath(const ui::View& view, ui::Point from, ui::Point to, double bow = 0.15,
                                         int steps = 48) {
    const ui::Size size = view.bounds().size;
    std::vector<ui::Point> points;
    for (int step = 0; step <= steps; ++step) {
        const double t = double(step) / steps;
        points.push_back({(from.x + (to.x - from.x) * t) * size.width,
                          (from.y + (to.y - from.y) * t + bow * std::sin(t * 3.14159265358979)) * size.height});
    }
    return points;
}
// The points from the view's coordinates to the window's.
inline std::vector<ui::Point> pointsInWindow(const ui::View& view, const std::vector<ui::Point>& points) {
    std::vector<ui::Point> shown;
    for (const ui::Point& p : points) shown.push_back(view.convertPointToView(p, nullptr));
    return shown;
}
// A stroke across the view from one relative point (0..1 of its bounds) to another (see strokePath), drawn through
// the window as a finger does: down, a movement every 1/60 s, up. Answers the path in the view's coordinates.
inline std::vector<ui::Point> strokeInWindow(testsupport::ScreenWindow& screens, const std::shared_ptr<ui::View>& view,
                                             ui::Point from, ui::Point to) {
    EXPECT_TRUE(view);
    if (!view) return {};
    screens.window->layoutIfNeeded();
    const std::vector<ui::Point> path = strokePath(*view, from, to);
    ui::EventInjector::drag(*screens.window, pointsInWindow(*view, path), 1.0 / 60);
    screens.pump();
    return path;
}

// How a picture's ink follows strokes, all in the picture's pixels: the strokes' points with no ink within `near`,
// and the ink found farther than `far` from every stroke inside `region` (a grid of samples, every 2 pixels). Ink is a
// pixel whose brightness differs from the paper's (the region's commonest brightness) by more than a quarter, so a
// light ink on a dark skin's paper counts as well as a dark one on white.
struct InkAlongStrokes {
    std::size_t points{0};
    std::size_t missing{0};
    std::size_t stray{0};
    std::string detail;
    bool holds() const { return points > 0 && missing == 0 && stray == 0; }
};
inline InkAlongStrokes inkAlongStrokes(const ui::Image& image, const std::vector<std::vector<ui::Point>>& strokes,
                                       ui::Rect region, double near = 3, double far = 14) {
    InkAlongStrokes found;
    const auto brightness = [&](int x, int y) {
        const ui::ColorPtr c = image.colorAtPixel(x, y);
        return c ? (c->red() + c->green() + c->blue()) / 3 : 0.0;
    };
    const int x0 = std::max(0, int(region.origin.x)), y0 = std::max(0, int(region.origin.y));
    const int x1 = std::min(image.pixelWidth(), int(region.origin.x + region.size.width));
    const int y1 = std::min(image.pixelHeight(), int(region.origin.y + region.size.height));
    std::map<int, std::size_t> histogram;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) ++histogram[int(std::lround(brightness(x, y) * 20))];
    int commonest = 0;
    std::size_t most = 0;
    for (const auto& [level, count] : histogram)
        if (count > most) std::tie(commonest, most) = std::tie(level, count);
    const double paper = commonest / 20.0;
    const auto isInk = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.pixelWidth() && y < image.pixelHeight() &&
               std::abs(brightness(x, y) - paper) > 0.25;
    };
    const auto distanceToStrokes = [&](ui::Point p) {
        double best = 1e9;
        for (const auto& stroke : strokes)
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                const ui::Point a = stroke[i], b = i + 1 < stroke.size() ? stroke[i + 1] : stroke[i];
                const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
                const double t =
                    length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
            }
        return best;
    };
    for (const auto& stroke : strokes)
        for (const ui::Point& p : stroke) {
            ++found.points;
            bool ink = false;
            for (int dy = -int(near); dy <= int(near) && !ink; ++dy)
                for (int dx = -int(near); dx <= int(near) && !ink; ++dx)
                    ink = isInk(int(std::lround(p.x)) + dx, int(std::lround(p.y)) + dy);
            if (!ink && found.missing++ < 5)
                found.detail += " no ink at (" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
        }
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
            if (isInk(x, y) && distanceToStrokes({double(x), double(y)}) > far && found.stray++ < 5)
                found.detail += " ink away from the strokes at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    found.detail = std::to_string(found.points) + " points, " + std::to_string(found.missing) + " without ink, " +
                   std::to_string(found.stray) + " stray ink samples (paper " + std::to_string(paper) +
                   "):" + found.detail;
    return found;
}
// The same for a stored drawing: its bytes decoded, the strokes in its pixels, the whole picture searched.
inline InkAlongStrokes inkAlongStrokes(const ns::Data& bytes, const std::vector<std::vector<ui::Point>>& strokes) {
    const ui::ImagePtr image = ui::Image::imageWithData(bytes);
    if (!image) return InkAlongStrokes{0, 0, 0, "the bytes are no picture"};
    return inkAlongStrokes(*image, strokes, ui::Rect(0, 0, image->pixelWidth(), image->pixelHeight()));
}

// A records fixture (local database, session of device "PDA-A1", user "U1", store "S1", manual clock) with the
// screen resources linked and `screens`, a window to show screens in, whose pictures go to build/screens/<area>.
// Seeds nothing: a test calls seedConsentReferences with the parameters it needs.
class ConsentTest : public apptest::AppRecordsTest {
protected:
    explicit ConsentTest(const std::string& area = "consent") : screens(area) {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        linkScreenResources();
        SettingsBundle::writeToSettingsValueForSetting(ns::Value("en"), kSettingLanguage);
    }
    void TearDown() override {
        screens.TearDown();
        AppRecordsTest::TearDown();
    }

    testsupport::ScreenWindow screens;

    void settle() { settleWindow(screens); }
    ui::Point middleOf(const std::shared_ptr<ui::View>& view) const { return middleInWindow(screens, view); }
    void tap(const std::shared_ptr<ui::View>& view) { tapInWindow(screens, view); }
    std::vector<ui::Point> stroke(const std::shared_ptr<ui::View>& view, ui::Point from, ui::Point to) {
        return strokeInWindow(screens, view, from, to);
    }
};

}  // namespace consenttest
