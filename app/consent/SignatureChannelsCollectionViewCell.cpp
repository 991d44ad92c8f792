/*
 * Presents one consent page on which a customer accepts or declines communication channels, and
 * turns the choices into a comma-separated string on the customer's term. The channels are first
 * read for the term's parameter and language, then marked from the stored string; a tap changes
 * the marks, rebuilds the string and tells the page's delegate whether there is an answer. All
 * steps share one dictionary with up to two groups: the "all" entries, present from two channels
 * up, and the channels themselves. The table's sections, rows and heights are computed from that
 * dictionary, so it must be filled before the list is reloaded or the page is measured.
 */
#include "consent/SignatureChannelsCollectionViewCell.h"

#include <algorithm>
#include <exception>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "consent/ConsentHelpers.h"
#include "consent/CustomerTermMethods.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "records/CommunicationParam.h"
#include "records/CommunicationWay.h"
#include "records/Customer.h"
#include "records/CustomerTerm.h"
#include "records/TermParam.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kCellMargin = 20;
constexpr double kPhoneMargin = 15;
constexpr double kTabletTitleWidth = 220;
constexpr double kTitleToText = 20;
constexpr double kListTopGap = 20;
constexpr double kBottomMargin = 15;
constexpr double kPhoneListBottom = 14;
// On a tablet page 768 wide the list is 460.8 wide and, being centred, leaves 153.6 on either
// side.
constexpr double kTabletListWidthRatio = 0.6;
constexpr double kPhoneTitleHeight = 25;
constexpr double kPhoneTitleTop = 10;
// Equals the gap of 20 above the list plus the margin of 15 below it;
// recalculateCellHeightForContent adds it once.
constexpr double kPageMargin = 35;
constexpr std::int64_t kOpenedBottomLineLayerTheme = 11;

std::string wayCodeOf(const CommunicationWay& way) { return way.code().string(); }

// The states used on this page are 1 for accepted, 0 for not accepted and -1 for a channel the
// customer cannot be reached by.
void setState(CommunicationWay& way, std::int64_t state) { way.setHasSelected(ns::Value(state)); }

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part, so the
// result is never an empty vector. Callers that cannot use empty parts must skip them.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

// The page: the container over the whole cell, the closed part (title, the parameter's text, the alert band) and
// the opened part under it with the list. A tablet puts the title beside the text and the list centred at 60 % of
// the width; a phone (see applySkin) puts the title over the text and the list across the page.
struct SignatureChannelsCollectionViewCellNib {
    // The page is its own top-level object, so the owner is not used. The tablet layout is built
    // for every device, and applySkin later switches parts of it off on a phone.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto page = ui::View::create<SignatureChannelsCollectionViewCell>(ui::Rect(0, 0, 768, 400));
        const auto& content = page->contentView();
        auto container = ui::View::create<ZOVView>();
        auto closed = ui::View::create<ZOVView>();
        auto opened = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        auto table = ui::View::create<ZOVTableView>();
        auto open = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{container, closed, opened, title, text, table, open})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        UIViewConstraints::addSubview(content, container, ns::Value());
        UIViewConstraints::addSubview(container, closed, ns::Value());
        container->addSubview(opened);
        closed->addSubview(title);
        closed->addSubview(text);
        opened->addSubview(table);
        // The button is added after the closed and opened parts, so it lies above them and
        // receives the taps in its corner.
        container->addSubview(open);
        auto band = CustomerSignatureCollectionViewCell::buildAlertView(page, closed);
        band->setTranslatesAutoresizingMaskIntoConstraints(false);

        title->setNumberOfLines(4);
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.7);

        // Ties the title to the text's top; the weaker textTop below then places both at 20. On a
        // phone the title stands above the text, so this one has to be switched off there.
        auto alignTitle = title->topAnchor().constraintEqualToAnchor(text->topAnchor());
        // With the title at margin 20 and at most 220 wide, the text starts no further right than
        // 20 + 220 + 20 = 260.
        auto titleToText = text->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kTitleToText);
        auto textAfterBand = text->leadingAnchor().constraintGreaterThanOrEqualToAnchor(band->trailingAnchor(), 10);
        auto bandTop = band->topAnchor().constraintEqualToAnchor(closed->topAnchor(), kCellMargin);
        // Below required, so the band can give way to the rule that it stays 4 under the title.
        // With a title from 20 to 45 the band starts at 49, not at 20.
        bandTop->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto titleWidth = title->widthAnchor().constraintLessThanOrEqualToConstant(kTabletTitleWidth);
        auto tableCenter = opened->centerXAnchor().constraintEqualToAnchor(container->centerXAnchor());
        auto tableWidth =
            opened->widthAnchor().constraintEqualToAnchor(container->widthAnchor(), kTabletListWidthRatio, 0);
        // An inequality, so the page may be taller than its content without stretching the list.
        auto tableBottom =
            container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(opened->bottomAnchor(), kBottomMargin);
        // Starts at 0 and is set to the sum of the rows and the header by
        // recalculateCellHeightForContent; until that runs the list has no height.
        auto tableHeight = table->heightAnchor().constraintEqualToConstant(0);
        auto textHeight = text->heightAnchor().constraintEqualToConstant(40);
        // What holds when the tablet's constraints above are switched off on a phone.
        auto textAtMargin = text->leadingAnchor().constraintEqualToAnchor(closed->leadingAnchor(), kPhoneMargin);
        // The low priority lets this exist beside titleToText without a conflict: the required one
        // wins on a tablet, and this one takes effect once a phone switches it off.
        textAtMargin->setPriority(ui::kLayoutPriorityDefaultLow);
        auto textTop = text->topAnchor().constraintEqualToAnchor(closed->topAnchor(), kCellMargin);
        textTop->setPriority(ui::kLayoutPriorityDefaultLow);
        auto openedAtMargin = opened->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), 10);
        // The same arrangement for the list: centre and proportional width win on a tablet, and
        // without them the margins of 10 apply. A phone page 375 wide then gives a list of 355.
        openedAtMargin->setPriority(ui::kLayoutPriorityDefaultLow);
        auto openedToTrailing = container->trailingAnchor().constraintEqualToAnchor(opened->trailingAnchor(), 10);
        openedToTrailing->setPriority(ui::kLayoutPriorityDefaultLow);
        ui::LayoutConstraint::activateConstraints({
            alignTitle,
            titleToText,
            textAfterBand,
            bandTop,
            tableCenter,
            tableWidth,
            tableBottom,
            tableHeight,
            textHeight,
            textAtMargin,
            textTop,
            openedAtMargin,
            openedToTrailing,
            title->leadingAnchor().constraintEqualToAnchor(closed->leadingAnchor(), kCellMargin),
            titleWidth,
            title->topAnchor().constraintGreaterThanOrEqualToAnchor(closed->topAnchor(), kPhoneTitleTop),
            text->trailingAnchor().constraintEqualToAnchor(closed->trailingAnchor(), -kCellMargin),
            band->leadingAnchor().constraintEqualToAnchor(closed->leadingAnchor(), kCellMargin),
            band->topAnchor().constraintGreaterThanOrEqualToAnchor(title->bottomAnchor(), 4),
            band->heightAnchor().constraintEqualToConstant(30),
            opened->topAnchor().constraintGreaterThanOrEqualToAnchor(text->bottomAnchor(), kListTopGap),
            opened->topAnchor().constraintGreaterThanOrEqualToAnchor(title->bottomAnchor(), kListTopGap),
            table->leadingAnchor().constraintEqualToAnchor(opened->leadingAnchor()),
            table->trailingAnchor().constraintEqualToAnchor(opened->trailingAnchor()),
            table->topAnchor().constraintEqualToAnchor(opened->topAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(opened->bottomAnchor()),
            open->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), -kCellMargin),
            open->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), -10),
            open->widthAnchor().constraintEqualToConstant(44),
            open->heightAnchor().constraintEqualToConstant(44),
        });
        // The list sits high in the page; the page's height comes from its content (recalculateCellHeightForContent).
        auto listHigh = opened->topAnchor().constraintEqualToAnchor(text->bottomAnchor(), kListTopGap);
        // Two required inequalities keep the list below both text and title. This weaker equality
        // pulls it up to 20 under the text, and yields when the title reaches lower.
        listHigh->setPriority(ui::kLayoutPriorityDefaultLow);
        listHigh->setActive(true);

        page->m_containerView = container;
        page->m_closedCellView = closed;
        page->m_openedCellView = opened;
        page->m_channelsTopTitleLabel = title;
        page->m_channelsTopTextView = text;
        page->m_channelsTableView = table;
        page->m_alertBand = band;
        // The constraints that applySkin changes on a phone are kept by name, along with the two
        // heights set from the content. The references are weak, so each use locks them first.
        page->m_channelsTableViewCenterConstraint = tableCenter;
        page->m_channelsTableViewProportionalWidthConstraint = tableWidth;
        page->m_channelsTableViewBottomConstraint = tableBottom;
        page->m_topTitleLabelAlignToTextViewConstraint = alignTitle;
        page->m_topTitleLabelTrailingToTextViewConstraint = titleToText;
        page->m_channelsTopTextViewLeadingToAlertViewTrailingConsrtraint = textAfterBand;
        page->m_alertViewTopConstraint = bandTop;
        page->m_topTitleLabelWidthConstraint = titleWidth;
        page->m_channelsTableViewHeightConstraint = tableHeight;
        page->m_channelsTopTextViewHeightConstraint = textHeight;
        page->setOpenButton(open);
        return {page};
    }
};

namespace {
// Runs when the library loads. The nib is registered under the class name, and calling staticClass
// sets up the class object at the same time.
[[maybe_unused]] const bool kSignatureChannelsCollectionViewCellNibRegistered = [] {
    ui::Nib::registerNib(SignatureChannelsCollectionViewCell::kClassName,
                         &SignatureChannelsCollectionViewCellNib::build);
    (void)SignatureChannelsCollectionViewCell::staticClass();
    return true;
}();
}  // namespace

// ---- Availability ----

bool SignatureChannelsCollectionViewCell::isChannelKindAvailableForCustomer(const std::string& typeway,
                                                                            const Customer& customer) {
    const auto& kinds = CommunicationWay::getTypeWayDictionaryForCustomerColumns();
    const auto kind = kinds.find(typeway);
    // A kind that the dictionary does not know cannot be checked against the customer's data, so
    // it counts as available.
    if (kind == kinds.end()) return true;
    bool anyColumn = false;
    for (const std::string& column : split(kind->second, ',')) {
        // A trailing or doubled comma in the column list produces empty names; they are skipped
        // and do not count as columns.
        if (column.empty()) continue;
        anyColumn = true;
        const ns::Value value = customer.valueForKey(column);
        if (value.isNull()) continue;
        // One filled column is enough. A value that is not a string counts as filled as soon as it
        // is not null; a string must hold more than blanks.
        if (!value.isString() || !ns::isBlank(value.stringValue())) return true;
    }
    // Reached when no column was filled. With columns named, the kind is unavailable; with none
    // named, as for an empty list, there is nothing to require and it is available.
    return !anyColumn;
}

// ---- Entries ----

void SignatureChannelsCollectionViewCell::initializeSignatureCollectionViewCellForCustomerTerm() {
    // Builds the text and the entries for the current language but reads no answer. The marks come
    // from initializeSignatureCollectionViewCellForCustomer, which has to run afterwards.
    const auto term = customerTerm();
    if (!termParam() || !term) return;
    const std::string language = selectedLanguage();
    const std::string code = term->communication_param().string();
    std::shared_ptr<CommunicationParam> param;
    Ways channels;
    try {
        // An empty code asks for nothing; the parameter stays null, and the page ends up without
        // channels through the same path as a missing parameter.
        param = code.empty() ? nullptr : CommunicationParam::getCommunicationParamForCode(code, language);
        if (param) channels = CommunicationWay::fetchAllActiveCommunicationWaysForCommunicationParam(code, language);
    } catch (const std::exception& e) {
        // An unreadable parameterisation leaves the page without channels, as a missing one does.
        ns::NSLog("SignatureChannelsCollectionViewCell: the channels of \"" + code + "\" cannot be read: " + e.what());
        param.reset();
        channels.clear();
    }
    if (auto text = channelsTopTextView()) {
        // When the parameter has no description, or is missing, its code is shown in place of the
        // text.
        const std::string descr = param ? param->descr().string() : std::string();
        CustomerTermMethods::createAttributedTextForTextview(text, ns::Value(descr.empty() ? code : descr), false);
    }
    // The dictionary becomes absent, not empty, so the list has no sections and the tap handler
    // returns early.
    if (channels.empty()) {
        m_channelsDictionary.reset();
        return;
    }
    ChannelsDictionary dictionary;
    dictionary[kChannelsKey] = channels;
    // With a single channel the "all" entries would only repeat its own choice, so that page has
    // one section and no header.
    if (channels.size() >= 2) {
        Ways made;
        // Entries made earlier are reused and only get new descriptions, so the same objects and
        // their marks survive a change of language. The channels, in contrast, are the newly
        // fetched ones.
        if (m_channelsDictionary && m_channelsDictionary->count(kAllEntriesKey)) {
            made = m_channelsDictionary->at(kAllEntriesKey);
            for (const auto& entry : made)
                entry->setDescr(ns::Value(
                    NSStringTranslationAdditions::getDefaultTranslationForLanguage(wayCodeOf(*entry), language)));
        } else {
            // The order here is the order of the rows: "all no" stands above "all yes".
            for (const char* entryCode : {kAllNoCode, kAllYesCode}) {
                auto entry = std::make_shared<CommunicationWay>();
                entry->setCode(ns::Value(entryCode));
                entry->setDescr(
                    ns::Value(NSStringTranslationAdditions::getDefaultTranslationForLanguage(entryCode, language)));
                entry->setHasSelected(ns::Value(std::int64_t{0}));
                made.push_back(entry);
            }
        }
        dictionary[kAllEntriesKey] = made;
    }
    // Replaced in one step at the end, because the old dictionary is still read above for its
    // "all" entries. Pointers handed out by entriesOfSection are not valid past this point.
    m_channelsDictionary = std::move(dictionary);
}

void SignatureChannelsCollectionViewCell::initializeSignatureCollectionViewCellForCustomer() {
    const auto term = customerTerm();
    const auto owner = customer();
    if (!term || !owner) return;
    // Null means not answered yet, while an empty string means that every channel was declined.
    // The two must not be merged, as the marks and the delegate call below depend on the
    // difference.
    const ns::Value preferred = term->communication_preferred();
    const std::vector<std::string> parts =
        preferred.isString() ? split(preferred.stringValue(), ',') : std::vector<std::string>{};
    if (m_channelsDictionary) {
        for (auto& [key, entries] : *m_channelsDictionary) {
            for (const auto& entry : entries) {
                const std::string code = wayCodeOf(*entry);
                if (key == kChannelsKey) {
                    // Whole codes are compared, not substrings: with "A,BC" stored, the channels A
                    // and BC are accepted while B is not.
                    const bool accepted = std::find(parts.begin(), parts.end(), code) != parts.end();
                    setState(*entry, accepted ? 1 : 0);
                    // Comes after the stored answer and overrides it: a channel accepted earlier
                    // shows as unavailable once the customer's data for it is gone.
                    if (!isChannelKindAvailableForCustomer(entry->typeway().string(), *owner)) setState(*entry, -1);
                } else if (code == kAllNoCode) {
                    // Marked only for the stored empty string, so a consent without an answer does
                    // not look like a refusal.
                    setState(*entry, preferred.isString() && preferred.stringValue().empty() ? 1 : 0);
                } else if (code == kAllYesCode) {
                    // Not derived from the answer: even when the stored codes cover every channel,
                    // the marks on the channels show it and this entry stays off.
                    setState(*entry, 0);
                }
            }
        }
    }
    reloadList();
    // A re-asked consent whose stored answer still stands counts as answered without a tap.
    auto open = openButton();
    // A page without an open button, as on a phone after applySkin, is treated like one whose
    // button is fully transparent.
    const bool arrowHidden = !open || open->alpha() == 0;
    if (!preferred.isNull() && !term->status_upd().isNull() && arrowHidden && !isOpened()) {
        if (auto delegate = signatureCollectionCellDelegate())
            delegate->customerSignatureCollectionViewCellDidCheckAllOptions(*this, true, true);
    }
}

void SignatureChannelsCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict() {
    // The order matters: the base class refreshes first, then the entries are rebuilt in the new
    // language, and last their marks are set again from the term.
    CustomerSignatureCollectionViewCell::refreshSignatureCellForNewLanguageAndTranslationDict();
    initializeSignatureCollectionViewCellForCustomerTerm();
    initializeSignatureCollectionViewCellForCustomer();
}

// ---- Answers ----

void SignatureChannelsCollectionViewCell::signatureChannelsTableViewCellDidAcceptOrDeclineCommynication(
    SignatureChannelsTableViewCell&, const std::shared_ptr<CommunicationWay>& way) {
    // For a tap on a single channel this method reads the channel's state and does not set it, so
    // the row must have changed the state before calling.
    if (!way || !m_channelsDictionary) return;
    auto& dictionary = *m_channelsDictionary;
    if (auto made = dictionary.find(kAllEntriesKey); made != dictionary.end()) {
        // The "all" entries exclude each other and also go out when a single channel is tapped,
        // because the selection may no longer match them.
        for (const auto& entry : made->second)
            if (entry != way) setState(*entry, 0);
    }
    const std::string tapped = wayCodeOf(*way);
    // Both start absent. A setting is present only for an "all" tap and is then written to the
    // channels; a result still absent after the loop means that nothing was accepted and "all no"
    // was not tapped.
    std::optional<std::int64_t> setting;
    std::optional<std::string> result;
    if (tapped == kAllYesCode) {
        setting = 1;
    } else if (tapped == kAllNoCode) {
        setting = 0;
        // Declining everything is an answer in itself, so the result becomes present but empty.
        result = std::string();
    }
    if (auto channels = dictionary.find(kChannelsKey); channels != dictionary.end()) {
        for (const auto& channel : channels->second) {
            // Unavailable channels keep -1 even when "all yes" is tapped, and their codes never
            // reach the stored string.
            if (consenthelpers::selectionStateOf(*channel) == -1) continue;
            if (setting) setState(*channel, *setting);
            if (consenthelpers::selectionStateOf(*channel) != 1) continue;
            // With channels A at 0, B at -1 and C at 0, "all yes" sets A and C to 1, and the
            // result grows from absent to "A" and then to "A,C".
            if (result && !result->empty()) *result += ",";
            result = result.value_or(std::string()) + wayCodeOf(*channel);
        }
    }
    const auto owner = customer();
    // Switching off the last accepted channel of an existing customer counts as declining
    // everything: the empty answer is stored and "all no" lights up. For a new customer the result
    // stays absent, so the page is still unanswered.
    if (!result && owner && !owner->isNew()) {
        result = std::string();
        if (auto made = dictionary.find(kAllEntriesKey); made != dictionary.end()) {
            for (const auto& entry : made->second)
                if (wayCodeOf(*entry) == kAllNoCode) setState(*entry, 1);
        }
    }
    // Keeps the distinction that initializeSignatureCollectionViewCellForCustomer reads back: null
    // for no answer, an empty string for all declined, codes joined by commas otherwise.
    if (auto term = customerTerm()) term->setCommunication_preferred(result ? ns::Value(*result) : ns::Value());
    // The term is updated first, so a delegate that looks at it during this call finds the new
    // answer.
    if (auto delegate = signatureCollectionCellDelegate())
        delegate->customerSignatureCollectionViewCellDidCheckAllOptions(*this, result.has_value(), result.has_value());
    // A tap can change several rows, so the whole list is redrawn and not just the tapped row.
    reloadList();
}

// ---- List ----

std::vector<std::string> SignatureChannelsCollectionViewCell::sectionKeys() const {
    std::vector<std::string> keys;
    if (!m_channelsDictionary) return keys;
    // The fixed list sets the order of the sections, whatever order the dictionary keeps. With
    // both groups present the "all" entries are section 0 and the channels section 1; with one
    // channel the channels move up to section 0.
    for (const char* key : {kAllEntriesKey, kChannelsKey})
        if (m_channelsDictionary->count(key)) keys.emplace_back(key);
    return keys;
}

// Null stands for a section that does not exist. The pointer leads into the dictionary, so use it
// at once and do not keep it across a rebuild of the entries.
const SignatureChannelsCollectionViewCell::Ways* SignatureChannelsCollectionViewCell::entriesOfSection(
    std::int64_t section) const {
    const auto keys = sectionKeys();
    if (section < 0 || section >= static_cast<std::int64_t>(keys.size())) return nullptr;
    return &m_channelsDictionary->at(keys[static_cast<std::size_t>(section)]);
}

// The table and recalculateCellHeightForContent both take the height from here; with separate
// values the fixed list height would cut rows off or leave a gap.
double SignatureChannelsCollectionViewCell::rowHeight() const {
    return GlobalMethods::isIphoneDevice() ? kPhoneRowHeight : kTabletRowHeight;
}

void SignatureChannelsCollectionViewCell::reloadList() {
    if (auto table = channelsTableView()) table->reloadData();
}

std::int64_t SignatureChannelsCollectionViewCell::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(sectionKeys().size());
}

std::int64_t SignatureChannelsCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const Ways* entries = entriesOfSection(section);
    return entries ? static_cast<std::int64_t>(entries->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> SignatureChannelsCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row =
        std::dynamic_pointer_cast<SignatureChannelsTableViewCell>(table.dequeueReusableCell(kRowIdentifier, indexPath));
    if (!row) return nullptr;
    const Ways* entries = entriesOfSection(indexPath.section);
    // Makes the page the receiver of the row's answers. It is set on each dequeue, since a row may
    // come back from reuse.
    row->setSignatureChannelCellDelegate(std::dynamic_pointer_cast<SignatureChannelsCollectionViewCell>(pageSelf()));
    std::shared_ptr<CommunicationWay> entry;
    // An index outside the entries leaves the entry null, and it is still passed on so that a
    // reused row does not keep the channel it showed before.
    if (entries && indexPath.row >= 0 && indexPath.row < static_cast<std::int64_t>(entries->size()))
        entry = (*entries)[static_cast<std::size_t>(indexPath.row)];
    row->setCommunicationWay(entry);
    return row;
}

ui::Float SignatureChannelsCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return rowHeight();
}

ui::Float SignatureChannelsCollectionViewCell::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) {
    // Only the channels under the "all" entries get a header. The view method below and the height
    // calculation use the same condition, so change all three together.
    return sectionKeys().size() == 2 &&
                   sectionKeys()[static_cast<std::size_t>(std::max<std::int64_t>(section, 0))] == kChannelsKey
               ? kHeaderHeight
               : 0;
}

std::shared_ptr<ui::View> SignatureChannelsCollectionViewCell::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                               std::int64_t section) {
    const auto keys = sectionKeys();
    if (keys.size() != 2 || section != 1) return nullptr;
    // The header is made from the row's own nib and then switched to its header form.
    auto header = ZOVTableViewCell::newFromXibName<SignatureChannelsTableViewCell>(
        std::string(SignatureChannelsTableViewCell::kNibName));
    if (!header) return nullptr;
    header->prepareForHeaderView();
    // The text is the one applyLanguage stored last, so a change of language shows here when the
    // table next asks for its headers.
    if (auto title = header->channelTitleLabel()) title->setText(m_headerTranslation);
    if (auto border = header->borderImageView())
        UIViewTheme::applyThemeBackgroundColorName(border, "progressBarBackgroundColor");
    return header;
}

// ---- Height ----

float SignatureChannelsCollectionViewCell::recalculateCellHeightForContent() {
    // The first layout pass gives the text view its real width, which the measurement below
    // depends on.
    layoutIfNeeded();
    double list = 0;
    const auto keys = sectionKeys();
    for (std::size_t section = 0; section < keys.size(); ++section)
        list += rowHeight() * static_cast<double>(m_channelsDictionary->at(keys[section]).size());
    // Two sections mean one header, the one above the channels, so its height is added once.
    if (keys.size() == 2) list += kHeaderHeight;
    // The list does not scroll, so the table has to be exactly as high as its content for every
    // row to be reachable.
    if (auto height = m_channelsTableViewHeightConstraint.lock()) height->setConstant(list);
    auto text = channelsTopTextView();
    auto title = channelsTopTitleLabel();
    // The text view is as high as its text at its width, which the page's height counts.
    double textHeight = 0;
    if (text) {
        // Before the page has a width the text is measured at 300, which keeps the result usable.
        // The height of 1e6 is there to put no limit on the text.
        const double width = text->bounds().size.width > 0 ? text->bounds().size.width : 300;
        textHeight = text->sizeThatFits({width, 1e6}).height;
        if (auto height = m_channelsTopTextViewHeightConstraint.lock()) height->setConstant(textHeight);
    }
    // The new heights move the views, so the frames are read only after a second pass.
    layoutIfNeeded();
    const double titleHeight = title ? title->frame().size.height : 0;
    const double textTop = text ? text->frame().origin.y : 0;
    // Text and title stand side by side on a tablet, so the higher one counts. With text 40, title
    // 60, the text's top at 20 and a list of 200 the page is 60 + 20 + 35 + 200 = 315 high.
    return static_cast<float>(std::max(textHeight, titleHeight) + textTop + kPageMargin + list);
}

// ---- Loading, skin, language ----

void SignatureChannelsCollectionViewCell::awakeFromNib() {
    CustomerSignatureCollectionViewCell::awakeFromNib();
    if (auto table = channelsTableView()) {
        table->registerNib(SignatureChannelsTableViewCell::kNibName, kRowIdentifier);
        auto self = std::dynamic_pointer_cast<SignatureChannelsCollectionViewCell>(pageSelf());
        // The table gets weak references to the page, because the page already owns the table
        // through its view tree and strong ones would form a cycle.
        table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        table->hideEmptyCells();
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // Answers come through the row's delegate call, not through the selection of a table row.
        table->setAllowsSelection(false);
        // The page is made high enough for the whole list, so scrolling inside it is not needed.
        table->setScrollEnabled(false);
    }
    if (auto text = channelsTopTextView())
        text->setDelegate(std::dynamic_pointer_cast<SignatureChannelsCollectionViewCell>(pageSelf()));
}

void SignatureChannelsCollectionViewCell::applySkin() {
    CustomerSignatureCollectionViewCell::applySkin();
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{containerView(), closedCellView(), openedCellView(),
                                                                   channelsTableView()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, "editBackgroundColor");
    if (auto text = channelsTopTextView()) {
        text->setContentOffset({0, 0});
        text->setEditable(false);
        // Without inset and padding the measured height is that of the text alone, and its first
        // line begins at the view's very edge.
        text->setTextContainerInset({0, 0, 0, 0});
        text->textContainer().lineFragmentPadding = 0;
        text->textContainer().setMaximumNumberOfLines(0);
        UIViewTheme::applyThemeTextColorName(text, "editTextFontColor");
        UIViewTheme::applyThemeFontStyle(text, 2, 3);
    }
    auto title = channelsTopTitleLabel();
    // A tablet keeps the layout from the nib, so only the title's look is set before returning.
    if (!GlobalMethods::isIphoneDevice()) {
        if (title) {
            title->setNumberOfLines(4);
            UIViewTheme::applyThemeTextColorName(title, "editLabelsColor");
            UIViewTheme::applyThemeFontStyle(title, 4, 2);
        }
        return;
    }
    // Taking the button out of the view tree also releases the constraints that tie it to the
    // container. The channels page is then treated as having its arrow hidden.
    if (auto open = openButton()) open->removeFromSuperview();
    // applySkin can run again whenever the theme is applied, but the added constraints must not
    // pile up. The flag is set only when there is a title, so a call without one leaves the change
    // for later.
    if (!m_phoneLayoutApplied && title) {
        m_phoneLayoutApplied = true;
        // These must go before the phone's constraints are added: a title limited to 220 and level
        // with the text cannot also span the page above it.
        for (const auto& weak :
             {m_channelsTableViewCenterConstraint, m_channelsTableViewProportionalWidthConstraint,
              m_topTitleLabelAlignToTextViewConstraint, m_topTitleLabelTrailingToTextViewConstraint,
              m_channelsTopTextViewLeadingToAlertViewTrailingConsrtraint, m_topTitleLabelWidthConstraint})
            if (auto constraint = weak.lock()) constraint->setActive(false);
        if (auto bottom = m_channelsTableViewBottomConstraint.lock()) bottom->setConstant(kPhoneListBottom);
        if (auto closed = closedCellView()) {
            UIViewConstraints::addConstraints(
                closed, ns::Value(ns::Dictionary{{ns::Value("Height"), ns::Value(kPhoneTitleHeight)}}), title);
            UIViewConstraints::addConstraints(
                closed, ns::Value(ns::Dictionary{{ns::Value("Trailing"), ns::Value(kPhoneMargin)}}), title);
        }
        // The text under the title.
        if (auto text = channelsTopTextView())
            UIViewConstraints::addConstraints(
                title, ns::Value(ns::Dictionary{{ns::Value("Top"), ns::Value(kPhoneTitleTop)}}), text);
        // The title's frame is valid for the new constraints only after this pass, and the band's
        // offset is computed from it.
        layoutIfNeeded();
        if (auto bandTop = m_alertViewTopConstraint.lock())
            bandTop->setConstant(title->frame().origin.y + title->frame().size.height);
    }
    // Outside the one-time block, so colour and font follow a later change of theme.
    if (title) {
        title->setTextAlignment(ui::TextAlignment::Left);
        UIViewTheme::applyThemeTextColorName(title, "editTermsSectionHeader");
        UIViewTheme::applyThemeFontStyle(title, 4, 4);
    }
    if (auto opened = openedCellView()) UIViewTheme::applyLayerTheme(opened, kOpenedBottomLineLayerTheme);
}

void SignatureChannelsCollectionViewCell::applyLanguage() {
    // Without a language nothing is translated, not even by the base class, and the texts already
    // shown stay as they are.
    if (selectedLanguage().empty()) return;
    CustomerSignatureCollectionViewCell::applyLanguage();
    // Removes the text of the previous language.
    // initializeSignatureCollectionViewCellForCustomerTerm writes the new one, so it has to run
    // after this method.
    if (auto text = channelsTopTextView()) text->setText(std::string());
    if (auto title = channelsTopTitleLabel()) title->applyTranslationKey("labelContactWays", selectedLanguage());
    // Stored and not set on a label, because the header view is created later, when the table asks
    // for it.
    m_headerTranslation = NSStringTranslationAdditions::getLanguageTranslationForLanguage(
        "labelMultipleChoiseContactWays", selectedLanguage());
}

const ns::Class& SignatureChannelsCollectionViewCell::staticClass() {
    // Built once, at the first call, with the base page's class as parent. The factory creates a
    // bare page without the nib's views, so the outlets are null and their users check for that.
    static const ns::Class cls(kClassName, &CustomerSignatureCollectionViewCell::staticClass(),
                               [] { return ui::View::create<SignatureChannelsCollectionViewCell>(); });
    return cls;
}
const ns::Class& SignatureChannelsCollectionViewCell::objectClass() const { return staticClass(); }
