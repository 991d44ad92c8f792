/*
 * Opens the mail composer for a customer, either empty but for the address or filled from an HTML
 * template of the bundle. The template supplies the subject, sample blocks and slots; the blocks
 * are cut out, filled per category and line, joined into one string and put back at the
 * recommendations slot. Values from records are escaped before they go into the HTML, while the
 * joined blocks go in as mark-up. Both mail paths check that mail can be sent, find a screen to
 * present on, build the composer and present it from the main queue. A small class object lets the
 * plain mail be opened by class name.
 */
#include "utilities/SendEmailToCustomer.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/edit/AddressMapInterfaces.h"
#include "ns/Bundle.h"
#include "ns/Crypto.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ns/Strings.h"
#include "ns/TextFile.h"
#include "records/AppImageGroups.h"
#include "records/Customer.h"
#include "records/Iuser.h"
#include "records/PrCategory.h"
#include "records/PrItem.h"
#include "records/PrTranDetail.h"
#include "ui/Image.h"
#include "ui/MailComposeViewController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

// Filled with the skin and then the language, so skin "s1" and language "fr" give
// "/s1/fr/email_template"; the file type is passed apart from the name.
constexpr const char* kTemplateNameFormat = "/%@/%@/email_template";
constexpr const char* kTemplateType = "html";

// The two subject marks together form one HTML comment with the subject inside it, so the subject
// can stay in the body without being displayed.
constexpr std::string_view kSubjectStart = "<!-- StartLabelEmailPRSubject::";
constexpr std::string_view kSubjectEnd = "::EndLabelEmailPRSubject -->";
constexpr std::string_view kCustomerFullName = "<!-- REPLACE::CUSTOMERFULLNAME -->";
// The markers are matched as plain text, so the template has to spell them to the letter, spaces
// and capitals included. Being HTML comments, the start and end marks that remain after a block is
// cut are not displayed.
constexpr std::string_view kCategoryStart = "<!-- Start of Category -->";
constexpr std::string_view kCategoryEnd = "<!-- End of Category -->";
constexpr std::string_view kProductStart = "<!-- Start of Product -->";
constexpr std::string_view kProductEnd = "<!-- End of Product -->";
// The "No2" comes before the closing dashes, so a search for the first product's start mark does
// not stop at this one.
constexpr std::string_view kSecondProductStart = "<!-- Start of Product No2 -->";
constexpr std::string_view kSecondProductEnd = "<!-- End of Product No2 -->";
constexpr std::string_view kTimeOfUseStart = "<!-- Start of Am/Pm -->";
constexpr std::string_view kTimeOfUseEnd = "<!-- End of Am/Pm -->";
constexpr std::string_view kCategoryTitle = "<!-- Category Title -->";
constexpr std::string_view kItemUrl = "<!-- Pr Item Url -->";
constexpr std::string_view kItemTitle = "<!-- Item Title -->";
constexpr std::string_view kItemDescription = "<!-- Item Description -->";
constexpr std::string_view kItemNotes = "<!-- Item Notes -->";
// The slot in an item block where the finished time-of-use text goes; the title marker below it
// stands inside that text's own block and takes the single word.
constexpr std::string_view kTimeOfUse = "<!-- REPLACE::Am/Pm -->";
constexpr std::string_view kTimeOfUseTitle = "<!-- Am/Pm Title -->";
constexpr std::string_view kRecommendationItems = "<!-- REPLACE::RECOMMENDATIONITEMS -->";
constexpr std::string_view kStaffFullName = "<!-- REPLACE::BAFULLNAME -->";

constexpr const char* kPictureAddressPrefix = "data:image/png;base64,";

// used_daily: 0 no time of use, 2 evening, 3 morning and evening, anything else (and none) morning.
constexpr std::int64_t kNotUsedDaily = 0;
constexpr std::int64_t kEvening = 2;
constexpr std::int64_t kMorningAndEvening = 3;

using Markers = std::vector<std::pair<std::string_view, std::string>>;

// The characters that can end or start mark-up, and what stands for them in HTML text and attribute values.
constexpr std::pair<char, std::string_view> kHTMLEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}};

// Reads the source once, character by character, so the ampersand of an entity just written is not
// escaped again: "R&D" becomes "R&amp;D" and stays so. Bytes of multi-byte UTF-8 characters match
// none of the five ASCII characters and pass through unchanged.
std::string escapedHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto* entity = std::find_if(std::begin(kHTMLEntities), std::end(kHTMLEntities),
                                          [c](const auto& candidate) { return candidate.first == c; });
        if (entity == std::end(kHTMLEntities))
            out += c;
        else
            out += entity->second;
    }
    return out;
}

// Every occurrence of each marker replaced by its value in one pass from the start: a value is never searched
// again, so a marker that a value holds stays as it is. Where two markers start at the same place the longer wins.
std::string replacingMarkers(std::string_view text, const Markers& markers) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Each round looks for the nearest marker from pos on, copies the text before it, writes
        // its value and moves pos past the marker. With markers "ab" and "abc" and the text
        // "xabcy", both are found at 1, "abc" wins by length, and the search resumes at "y".
        std::size_t best = std::string_view::npos;
        const std::pair<std::string_view, std::string>* chosen = nullptr;
        for (const auto& marker : markers) {
            // An empty marker would be found at pos itself and would not move pos forward, so the
            // loop would not end.
            if (marker.first.empty()) continue;
            const std::size_t at = text.find(marker.first, pos);
            if (at == std::string_view::npos) continue;
            // The second test may read chosen: best starts at npos and at is not npos here, so the
            // two can be equal only after a marker has been chosen.
            if (at < best || (at == best && marker.first.size() > chosen->first.size())) {
                best = at;
                chosen = &marker;
            }
        }
        if (!chosen) break;
        out.append(text.substr(pos, best - pos));
        out += chosen->second;
        pos = best + chosen->first.size();
    }
    // The tail after the last marker, or the whole text when no marker was found.
    if (pos < text.size()) out.append(text.substr(pos));
    return out;
}

std::string removingAll(std::string_view text, std::string_view piece) {
    // A block that the template lacks arrives here as an empty piece, and the text comes back
    // unchanged.
    if (piece.empty()) return std::string(text);
    return replacingMarkers(text, {{piece, std::string()}});
}

// The text between the start marker and the end marker that follows it; "" when the start marker is missing, and
// also when its end marker is (a block without an end has no bounds).
std::string blockBetween(std::string_view text, std::string_view start, std::string_view end) {
    const std::size_t from = text.find(start);
    if (from == std::string_view::npos) return {};
    // The end marker is searched from behind the start marker, so an end marker standing earlier
    // in the text is passed over.
    const std::size_t begin = from + start.size();
    const std::size_t to = text.find(end, begin);
    if (to == std::string_view::npos) return {};
    return std::string(text.substr(begin, to - begin));
}

// A skin or language code as it may name a folder of the bundle: letters, digits, "-" and "_".
bool isPlainCode(const std::string& code) {
    // The code becomes part of a resource path, where a slash or a dot could lead to another
    // folder: "pt-BR" passes, "../x" does not. The ranges are spelled out so that the result does
    // not depend on the locale.
    if (code.empty()) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::string selectedLanguage() { return SettingsBundle::languageSelection().stringValue(); }

// A screen counts as visible when the screen says so (the base screen class keeps it), else while its view is in
// a window.
bool isVisible(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return false;
    if (auto base = std::dynamic_pointer_cast<ZOVViewController>(screen)) return base->isViewControllerVisible();
    // The loaded state is asked first, so view() is reached only for a screen whose view exists.
    return screen->isViewLoaded() && screen->view()->window() != nullptr;
}

// The composer, its result heard by the screen when the screen takes it, else by the shared instance.
std::shared_ptr<ui::MailComposeViewController> composerFor(const std::shared_ptr<ui::ViewController>& screen) {
    auto composer = std::make_shared<ui::MailComposeViewController>();
    if (auto delegate = std::dynamic_pointer_cast<ui::MailComposeViewControllerDelegate>(screen)) {
        composer->setMailComposeDelegate(delegate);
    } else {
        // The shared instance is held by a static and therefore outlives the call that opens the
        // mail, so it is still there when the composer reports its result.
        composer->setMailComposeDelegate(
            std::static_pointer_cast<ui::MailComposeViewControllerDelegate>(SendEmailToCustomer::sharedCustomerMail()));
    }
    return composer;
}

// Needs a screen that is not null; both callers return before this when they have none.
void presentLater(const std::shared_ptr<ui::ViewController>& screen,
                  const std::shared_ptr<ui::MailComposeViewController>& composer) {
    // The lambda holds shared pointers to the screen and the composer, which keeps both alive
    // until the main queue gets to it. The progress display is dismissed after the presentation
    // has been started.
    ns::dispatchAsync(ns::mainQueue(), [screen, composer] {
        screen->presentViewController(composer, true, nullptr);
        ZOVProgressHUD::dismiss();
    });
}

// The picture address of an item: its photo address, else its skin picture as an embedded PNG.
std::string pictureAddress(const std::shared_ptr<PrItem>& item, const std::string& code) {
    // The item may be null when no record was found for the line; the picture is then looked up by
    // the code alone.
    const std::string photo = item ? NSStringAdditions::getCheckedForNullOrEmpty(item->photo_path()) : std::string();
    if (!photo.empty()) return photo;
    ns::Data png;
    if (ui::ImagePtr image = UIImageSkin::imageNamed(code, AppImageGroups::kPR)) png = image->pngRepresentation();
    return kPictureAddressPrefix + ns::base64Encode(png);
}

// The blocks cut out of the template.
struct Blocks {
    std::string category;
    std::string item;
    // Empty when the template has one product layout; all items then use the first.
    std::string secondItem;
    std::string timeOfUse;
};

// Takes the blocks out of html and returns them, leaving their start and end marks behind. The
// caller fills copies of the blocks and puts the result at the recommendations slot, so the
// samples themselves do not show in the mail.
Blocks cutBlocks(std::string& html) {
    Blocks blocks;
    blocks.category = blockBetween(html, kCategoryStart, kCategoryEnd);
    html = removingAll(html, blocks.category);
    // The category text has already left html at this point, so the product blocks have to stand
    // outside the category block: one nested in it would not be found and would come back empty.
    blocks.item = blockBetween(html, kProductStart, kProductEnd);
    html = removingAll(html, blocks.item);
    blocks.secondItem = blockBetween(html, kSecondProductStart, kSecondProductEnd);
    html = removingAll(html, blocks.secondItem);
    // Cut from the item block, not from html. The slot for the finished text has to lie outside
    // this block, or it would be removed together with it.
    blocks.timeOfUse = blockBetween(blocks.item, kTimeOfUseStart, kTimeOfUseEnd);
    if (!blocks.timeOfUse.empty()) {
        blocks.item = removingAll(blocks.item, blocks.timeOfUse);
        // The second layout is not searched for its own time block; the first layout's text is
        // removed from it, which takes effect only where the two are the same to the letter.
        if (!blocks.secondItem.empty()) blocks.secondItem = removingAll(blocks.secondItem, blocks.timeOfUse);
    }
    return blocks;
}

// The category codes: those of the display order first, in that order, then the others (in code order).
std::vector<std::string> orderedCategoryCodes(const ns::Value& categories, const ns::Value& ordered) {
    // The display order supplies ranks only: a category listed there without an entry in the
    // dictionary adds no code.
    std::vector<std::string> display;
    if (ordered.isArray()) {
        for (const ns::Value& entry : ordered.array()) {
            if (auto category = entry.objectAs<PrCategory>())
                display.push_back(NSStringAdditions::getCheckedForNullOrEmpty(category->code()));
        }
    }
    std::vector<std::string> codes;
    if (categories.isDictionary()) {
        for (const auto& [key, lines] : categories.dictionary()) codes.push_back(key.stringValue());
    }
    // A code that is not in the display order gets the rank display.size(), behind all listed
    // ones. With the display order B, A and the codes A, B, C the ranks are 1, 0, 2, giving B, A,
    // C; the stable sort keeps unlisted codes in the order in which they were read.
    const auto rank = [&display](const std::string& code) {
        return static_cast<std::size_t>(std::find(display.begin(), display.end(), code) - display.begin());
    };
    std::stable_sort(codes.begin(), codes.end(),
                     [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
    return codes;
}

// The time-of-use text of a line: the block once with the morning or evening word, twice for both.
std::string timeOfUseText(const std::string& block, std::int64_t usedDaily, const std::string& language) {
    // Uppercased before it is escaped: the other way round, the letters of an entity would be
    // uppercased too and "&lt;" would turn into "&LT;".
    const auto word = [&language](const char* key) {
        return escapedHTML(
            ns::uppercased(NSStringTranslationAdditions::getLanguageTranslationForLanguage(key, language)));
    };
    // For the value 3 this first copy carries the morning word, since it differs from kEvening;
    // the next step then adds the evening copy behind it.
    std::string text =
        replacingMarkers(block, {{kTimeOfUseTitle, word(usedDaily == kEvening ? "labelPm" : "labelAm")}});
    if (usedDaily == kMorningAndEvening) text += replacingMarkers(block, {{kTimeOfUseTitle, word("labelPm")}});
    return text;
}

// The filled category and item blocks of every category that has lines.
std::string recommendationItems(const Blocks& blocks, const ns::Value& info, const std::string& customerLanguage) {
    const ns::Value& categories = info["categories"];
    // Decides where the item records come from: the cache when the customer reads the language
    // selected in the app, else a fetch in the customer's language.
    const bool sameLanguage = customerLanguage == selectedLanguage();
    std::string items;
    std::size_t itemNumber = 0;  // runs on across categories
    for (const std::string& code : orderedCategoryCodes(categories, info["orderedCategories"])) {
        std::vector<std::shared_ptr<PrTranDetail>> lines;
        const ns::Value& array = categories[code];
        if (array.isArray()) {
            for (const ns::Value& entry : array.array()) {
                if (auto line = entry.objectAs<PrTranDetail>()) lines.push_back(line);
            }
        }
        // Skipped before any text is built, so a category without usable lines leaves no lone
        // title in the mail.
        if (lines.empty()) continue;

        // Keyed by item code, so two lines with the same item share one record. A value may be
        // null, which the filling below allows for.
        std::map<std::string, std::shared_ptr<PrItem>> records;
        if (sameLanguage) {
            for (const auto& line : lines) {
                const std::string item = NSStringAdditions::getCheckedForNullOrEmpty(line->item());
                records[item] = PrItem::getCachedPrItemForCode(item);
            }
        } else {
            // One fetch for all the codes of the category rather than one for each line.
            std::vector<std::string> codes;
            for (const auto& line : lines) codes.push_back(NSStringAdditions::getCheckedForNullOrEmpty(line->item()));
            records = PrItem::fetchActivePrItemsDict(codes, customerLanguage);
        }

        // The filled items are appended behind the category block, so that block works as a
        // heading and not as a wrapper around its items.
        std::string categoryText = blocks.category;
        for (const auto& line : lines) {
            const std::string itemCode = NSStringAdditions::getCheckedForNullOrEmpty(line->item());
            const auto found = records.find(itemCode);
            const std::shared_ptr<PrItem> item = found == records.end() ? nullptr : found->second;
            // Counting starts at 0, so the second, fourth and so on take the second layout. After
            // a category with three lines (0, 1, 2) the next category begins with number 3, in the
            // second layout, and the alternation goes on unbroken.
            const bool second = itemNumber % 2 == 1 && !blocks.secondItem.empty();

            // Without a record the title and description are empty, but the notes still come from
            // the line. The time-of-use text added below is not escaped as a whole because it is
            // mark-up; its word was escaped when it was built.
            Markers markers = {
                {kItemUrl, escapedHTML(pictureAddress(item, itemCode))},
                {kItemTitle,
                 escapedHTML(item ? NSStringAdditions::getCheckedForNullOrEmpty(item->descr()) : std::string())},
                {kItemDescription,
                 escapedHTML(item ? NSStringAdditions::getCheckedForNullOrEmpty(item->full_descr()) : std::string())},
                {kItemNotes, escapedHTML(NSStringAdditions::getCheckedForNullOrEmpty(line->notes()))},
            };
            const ns::Value& usedDaily = line->used_daily();
            const std::int64_t daily = usedDaily.isNumber() ? usedDaily.integerValue() : 1;
            // A line without a time of day shows none: its marker goes, rather than stand in the message.
            markers.emplace_back(kTimeOfUse, daily == kNotUsedDaily
                                                 ? std::string()
                                                 : timeOfUseText(blocks.timeOfUse, daily, customerLanguage));
            categoryText += replacingMarkers(second ? blocks.secondItem : blocks.item, markers);
            ++itemNumber;
        }
        const std::string title = PrCategory::getDescrForPrCategoryCode(code, customerLanguage).value_or("");
        // Done after the items are appended, so a title marker inside an item layout is filled as
        // well. Escaped item values hold no "<" and so cannot form a marker of their own.
        items += replacingMarkers(categoryText, {{kCategoryTitle, escapedHTML(title)}});
    }
    return items;
}

// The object the profile makes by the class name: it opens the plain mail.
class SendEmailToCustomerObject final : public ns::Object, public SendEmailToCustomerInterface {
public:
    static const ns::Class& staticClass() {
        // Built once, on the first call, from the class name, the root class and a factory that
        // makes the object.
        static const ns::Class cls(SendEmailToCustomer::kClassName, &ns::Class::rootClass(),
                                   [] { return std::make_shared<SendEmailToCustomerObject>(); });
        return cls;
    }
    const ns::Class& objectClass() const override { return staticClass(); }

    void sendEmailToCustomer(const std::shared_ptr<ns::Object>& customer) override {
        // An object that is not a Customer becomes null in the cast, and the mail then opens
        // without a recipient.
        SendEmailToCustomer::sendEmailToCustomer(std::dynamic_pointer_cast<Customer>(customer));
    }
};

// Its initialisation calls staticClass, so the class object is built without any code here having
// to ask for it; the reference itself is not read afterwards.
[[maybe_unused]] const ns::Class& kSendEmailToCustomerRegisteredClass = SendEmailToCustomerObject::staticClass();

}  // namespace

std::shared_ptr<SendEmailToCustomer> SendEmailToCustomer::sharedCustomerMail() {
    static const std::shared_ptr<SendEmailToCustomer> instance = std::make_shared<SendEmailToCustomer>();
    return instance;
}

void SendEmailToCustomer::sendEmailToCustomer(const std::shared_ptr<Customer>& customer) {
    if (!checkIfCanSendMail()) return;
    std::shared_ptr<ui::ViewController> screen = GlobalMethods::getTopViewController();
    if (!screen) return;
    auto composer = composerFor(screen);
    const std::string email = customer ? NSStringAdditions::getCheckedForNullOrEmpty(customer->email()) : std::string();
    if (!email.empty()) composer->setToRecipients({email});
    presentLater(screen, composer);
}

void SendEmailToCustomer::sendEmailWithInfoDictionary(const ns::Value& info,
                                                      const std::shared_ptr<ui::ViewController>& screen) {
    if (!checkIfCanSendMail()) return;
    // The caller's screen may have left the window by now, so the top screen steps in when it is
    // not visible.
    std::shared_ptr<ui::ViewController> presenter = isVisible(screen) ? screen : GlobalMethods::getTopViewController();
    if (!presenter) return;
    auto composer = composerFor(presenter);
    // The fallback subject, in the app's selected language; a subject in the template replaces it
    // below.
    std::string subject = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelEmailPRSubject");
    const std::shared_ptr<Customer> customer = info["customer"].objectAs<Customer>();
    const std::string email = customer ? NSStringAdditions::getCheckedForNullOrEmpty(customer->email()) : std::string();
    if (!email.empty()) composer->setToRecipients({email});

    const std::string language =
        customer ? NSStringAdditions::getCheckedForNullOrEmpty(customer->language()) : std::string();
    // An empty language is passed as nullopt, which makes the lookup use the selected language.
    // When no template text can be had, the lookup has already shown the alert.
    std::optional<std::string> html =
        checkBundleStringToReturnWithLanguage(language.empty() ? std::nullopt : std::optional(language));
    if (!html || html->empty()) return;
    const std::string customerLanguage = language.empty() ? selectedLanguage() : language;

    // The text between the marks is taken as it stands, before any marker is filled and without
    // escaping, because a subject is plain text and not HTML.
    if (const std::size_t start = html->find(kSubjectStart); start != std::string::npos) {
        const std::size_t begin = start + kSubjectStart.size();
        const std::size_t end = html->find(kSubjectEnd, begin);
        subject = html->substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    // Filled before the blocks are cut, so a name marker inside a block is filled too.
    const std::string name = customer ? customer->getFullCustomerTitleNameWithCommunityTitle() : std::string();
    *html = replacingMarkers(*html, {{kCustomerFullName, escapedHTML(name)}});

    std::string items;
    const ns::Value& categories = info["categories"];
    if (categories.isDictionary() && categories.count() > 0) {
        const Blocks blocks = cutBlocks(*html);
        items = recommendationItems(blocks, info, customerLanguage);
    }
    // Goes in together with the items in one pass. The inserted items are not searched again, so a
    // staff name marker inside a product or category block would stay unfilled.
    const std::string staff = Iuser::getDescrForIuserCode(Globals::sharedSingletonInstance()->iuserCode().value_or(""));
    *html = replacingMarkers(*html, {{kRecommendationItems, items}, {kStaffFullName, escapedHTML(staff)}});

    composer->setSubject(subject);
    composer->setMessageBody(*html, true);
    presentLater(presenter, composer);
}

std::optional<std::string> SendEmailToCustomer::checkBundleStringToReturnWithLanguage(
    const std::optional<std::string>& language) {
    const std::string skin = SettingsBundle::skinSelection().stringValue();
    const std::string chosen = language ? *language : selectedLanguage();
    const std::string defaultLanguage = SettingsBundle::defaultLanguageSelection();
    // Tried in this order, the skin weighing more than the language: with skin s1, language fr and
    // default en, s1/fr comes first, then s1/en. In demo mode the default skin follows with the
    // same two languages.
    std::vector<std::pair<std::string, std::string>> candidates = {{skin, chosen}, {skin, defaultLanguage}};
    if (SettingsBundle::isDemo()) {
        const std::string defaultSkin = SettingsBundle::defaultSkinSelection();
        candidates.push_back({defaultSkin, chosen});
        candidates.push_back({defaultSkin, defaultLanguage});
    }

    std::optional<std::string> path;
    if (std::shared_ptr<ns::Bundle> bundle = ns::Bundle::main()->bundleForResource(kTemplateBundle)) {
        for (const auto& [candidateSkin, candidateLanguage] : candidates) {
            // A code that cannot name a folder, such as an empty one, drops this candidate alone;
            // the later ones are still tried.
            if (!isPlainCode(candidateSkin) || !isPlainCode(candidateLanguage)) continue;
            const std::string name =
                ns::format(kTemplateNameFormat, {ns::Value(candidateSkin), ns::Value(candidateLanguage)});
            path = bundle->pathForResource(name, kTemplateType);
            // The first file that exists ends the search, even if its text then cannot be read.
            if (path) break;
        }
    }
    std::optional<std::string> text;
    if (path) text = ns::stringWithContentsOfFileUsedEncoding(*path);
    // Covers a bundle that was not found, no matching file and a file that could not be read, all
    // with the same alert.
    if (!text) {
        AlertControllerMethods::showAlertWithTitle("alertTitleNoEmailTemplate", "alertMessageNoEmailTemplateFound",
                                                   nullptr);
        return std::nullopt;
    }
    return text;
}
