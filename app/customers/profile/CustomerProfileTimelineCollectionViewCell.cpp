/*
 * Shows a customer's timeline entries in a table, grouped into sections and narrowed by a filter
 * button. A load puts the fetched entries into the base class's details array;
 * timelineMutableArray then filters and groups them on demand and caches the result, which the
 * table methods read. A selection in the filter button becomes a predicate text, and a changed
 * text drops the cache and loads again. Code that changes the entries or the filter must therefore
 * reset the cache. Notifications about activities, transactions and synchronisation reload the
 * card but keep the filter, while a new customer marks it for reset.
 */
#include "customers/profile/CustomerProfileTimelineCollectionViewCell.h"

#include <algorithm>
#include <map>

#include "Categories/NSStringAdditions.h"
#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerActivityDetailScreenInterface.h"
#include "customers/profile/CustomerTimelineObject.h"
#include "customers/profile/CustomerTimelineTableHeaderView.h"
#include "customers/profile/CustomerTimelineTableViewCell.h"
#include "customers/profile/CustomerTransactionsDetailViewController.h"
#include "ns/DateFormatter.h"
#include "ns/Log.h"
#include "ns/Predicate.h"
#include "ns/Strings.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerModules.h"
#include "records/RecordValues.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

using Entry = std::shared_ptr<CustomerTimelineObject>;

using customerhelpers::kActivitiesModule;
constexpr const char* kTitleLineImage = "topShadow";
// These codes are compared with the codeid of the selected transaction values;
// filterStringForSelection maps each of the four to a condition.
constexpr std::int64_t kSalesCode = 11;
constexpr std::int64_t kReturnsCode = 12;
constexpr std::int64_t kOrdersCode = 13;
constexpr std::int64_t kExchangesCode = 14;
constexpr std::uint64_t kConsultationSubModule = 32;
constexpr std::uint64_t kRecommendationSubModule = 33;
// Serves both as the width constraint of the top band and as the first frame width of the button
// inside it.
constexpr double kFilterButtonWidth = 220;

// Puts the separator only between parts: "a" and "b" with " OR " give "a OR b", one part stays as
// it is, and no parts give an empty text.
std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : separator) + part;
    return out;
}

// Counts the values over all sections, not the sections.
std::size_t countOf(const FilterDictionary& dictionary) {
    std::size_t count = 0;
    for (const auto& [section, values] : dictionary) count += values.size();
    return count;
}

// Whether every offered value of the section is selected (and there is one).
bool everySelected(const FilterDictionary& selected, const FilterDictionary& offered, std::uint64_t section) {
    // A section that offers nothing gives false, so callers that ask whether everything is
    // selected must pass over empty sections first. Selected values that are not offered do not
    // matter.
    auto o = offered.find(section);
    if (o == offered.end() || o->second.empty()) return false;
    auto s = selected.find(section);
    if (s == selected.end()) return false;
    for (const auto& value : o->second)
        if (std::find(s->second.begin(), s->second.end(), value) == s->second.end()) return false;
    return true;
}

// Treats a section without selected values like a missing one. The pointer refers into the
// dictionary passed in and lives no longer than its content.
const FilterArray* selectedOf(const FilterDictionary& selected, std::uint64_t section) {
    auto s = selected.find(section);
    return s == selected.end() || s->second.empty() ? nullptr : &s->second;
}

// The activity types behind an action value: its object is the list of its activity type records.
std::vector<std::string> activityTypeConditions(const FilterArray& values) {
    // Types 4, 7 and 4 give "subtype = 4" and "subtype = 7": a repeated type is dropped and the
    // first-seen order stays. Records without a numeric type are skipped, so the list can be
    // empty.
    std::vector<std::string> conditions;
    for (const auto& value : values) {
        if (!value || !value->object().isArray()) continue;
        for (const ns::Value& record : value->object().array()) {
            auto object = record.object();
            if (!object) continue;
            const ns::Value type = object->valueForKey("type");
            if (!type.isNumber()) continue;
            const std::string condition = "subtype = " + std::to_string(type.integerValue());
            if (std::find(conditions.begin(), conditions.end(), condition) == conditions.end())
                conditions.push_back(condition);
        }
    }
    return conditions;
}

}  // namespace

// ---- The nib: the base card with a top band in its title container (the filter button at the leading side, the
// registration date at the trailing side) and the title line under it. ----

struct CustomerProfileTimelineCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfileTimelineCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        auto title = cell->titleContainerView();
        auto container = cell->mainContainerView();
        auto top = ui::View::create<ZOVView>();
        auto registration = ui::View::create<ZOVLabel>();
        auto line = ui::View::create<ZOVImageView>();
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{top, registration}) {
            // Without this, constraints derived from the frame would conflict with the ones
            // activated below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            title->addSubview(v);
        }
        line->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The line takes no touches, so it cannot catch a tap meant for a view beneath it.
        line->setUserInteractionEnabled(false);
        container->addSubview(line);
        // The registration label starts at 8 + 220 + 8 = 236 from the title's leading edge. When
        // loadTopView sets this width to 0, it starts at 16.
        auto topWidth = top->widthAnchor().constraintEqualToConstant(kFilterButtonWidth);
        auto lineHeight = line->heightAnchor().constraintEqualToConstant(
            CustomerProfileTimelineCollectionViewCell::kTitleLineHeight);
        // Activation needs views with a common ancestor, so it must follow the addSubview calls.
        // The trailing constraints name the outer view first, which keeps their margins positive.
        ui::LayoutConstraint::activateConstraints({
            top->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor(), 8),
            top->topAnchor().constraintEqualToAnchor(title->topAnchor()),
            title->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            topWidth,
            registration->leadingAnchor().constraintEqualToAnchor(top->trailingAnchor(), 8),
            title->trailingAnchor().constraintEqualToAnchor(registration->trailingAnchor(), 12),
            registration->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            line->topAnchor().constraintEqualToAnchor(title->bottomAnchor()),
            line->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(line->trailingAnchor()),
            lineHeight,
        });
        cell->titleContainerViewHeightConstraint()->setConstant(CustomerProfileTimelineCollectionViewCell::kTopAreaHeight);
        registration->setTextAlignment(ui::TextAlignment::Right);
        // The cell keeps the two constraints besides the views, because loadTopView later changes
        // their constants.
        cell->m_topContainerView = top;
        cell->m_customerRegistrationLabel = registration;
        cell->m_titleLineImageView = line;
        cell->m_titleLineImageViewHeightConstraint = lineHeight;
        cell->m_topContainerViewWidthConstraint = topWidth;
        return {cell};
    }
};

namespace {
const bool kCustomerProfileTimelineCollectionViewCellNibRegistered =
    (CustomerProfileTimelineCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerProfileTimelineCollectionViewCellRegistered =
    CustomerProfileTimelineCollectionViewCell::staticClass();
}  // namespace

void CustomerProfileTimelineCollectionViewCell::registerNib() {
    // Both nib names lead to the same builder, so the card has one layout whichever name a page
    // loads.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileTimelineCollectionViewCellNib::build);
        ui::Nib::registerNib(kPhoneNibName, &CustomerProfileTimelineCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerProfileTimelineCollectionViewCellNibRegistered;
}

// Needs a cell that is already owned by a shared pointer, since shared_from_this fails otherwise.
std::shared_ptr<CustomerProfileTimelineCollectionViewCell> CustomerProfileTimelineCollectionViewCell::timelineSelf() {
    return std::static_pointer_cast<CustomerProfileTimelineCollectionViewCell>(shared_from_this());
}

// No customer and a customer with a null code give the same empty result, so callers have one case
// to check.
std::optional<std::string> CustomerProfileTimelineCollectionViewCell::customerCode() const {
    auto shown = customer();
    if (!shown || shown->code().isNull()) return std::nullopt;
    return shown->code().stringValue();
}

// ---- Nib, skin, language ----

void CustomerProfileTimelineCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();
    // The cell keeps the registration, so a handler holding the cell strongly could keep both
    // alive for ever. With a weak pointer it does nothing once the cell is gone.
    std::weak_ptr<CustomerProfileTimelineCollectionViewCell> weak = timelineSelf();
    m_syncRegistration = SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weak](const ns::Notification& n) {
        if (auto self = weak.lock()) self->synchroNotificationCenter(n);
    });
    // synchroNotificationCenter tests for this same module, so the two places must stay in step.
    SynchroMethods::enableSyncNotificationModule(kActivitiesModule);
    // notificationCenter knows exactly these five names. A name added here also needs a case
    // there, or it is ignored.
    for (const char* name : {"customerActivityNotification", "transactionSalesNotification",
                             "transactionExchangesNotification", "customerPrNotification", "customerConsultationNotif"})
        registerNotification(name);
    loadTopView();
    // The header must be registered before the table first dequeues one under this identifier. The
    // factory runs when a new header is needed.
    if (auto table = mainTableView())
        table->registerHeaderFooterView(CustomerTimelineTableHeaderView::kReuseIdentifier, [] {
            return std::static_pointer_cast<ui::TableViewHeaderFooterView>(
                ZOVTableViewHeaderFooterView::newFromXib<CustomerTimelineTableHeaderView>());
        });
}

std::optional<std::string> CustomerProfileTimelineCollectionViewCell::tableViewCellNibToRegister() {
    return std::string(CustomerTimelineTableViewCell::kNibName);
}

void CustomerProfileTimelineCollectionViewCell::applySkin() {
    CustomerProfileCollectionViewCell::applySkin();
    if (auto registration = customerRegistrationLabel()) {
        UIViewTheme::applyThemeTextColorName(registration, "customerTimelineUpperCaseLabelTextColor");
        UIViewTheme::applyThemeFontStyle(registration, 4, 1);
        registration->setTextAlignment(ui::TextAlignment::Right);
    }
    if (auto line = m_titleLineImageView.lock())
        line->applyThemeBackgroundColorWithImageName(kTitleLineImage, kImageGroupGlobal);
}

void CustomerProfileTimelineCollectionViewCell::applyLanguage() {
    CustomerProfileCollectionViewCell::applyLanguage();
    // The registration text contains a translated word, so it is composed again for the new
    // language.
    applyCustomerRegistrationInfo();
}

// Prepares the band once the nib's views exist. Outside the retail edition it returns before a
// button is made, which is why later uses of m_timelineFilterButton test for null.
void CustomerProfileTimelineCollectionViewCell::loadTopView() {
    if (!AppSettings::isRetailProduct()) {
        // No filter outside the retail edition: the band keeps only the registration date.
        if (auto top = topContainerView()) top->setAlpha(0);
        if (m_topContainerViewWidthConstraint) m_topContainerViewWidthConstraint->setConstant(0);
        if (m_titleLineImageViewHeightConstraint) m_titleLineImageViewHeightConstraint->setConstant(0);
        return;
    }
    loadTimelineFilterButton();
    auto button = m_timelineFilterButton;
    // Still null when the top band is missing; there is then nothing to configure.
    if (!button) return;
    button->applyHeaderTranslationKey("labelActivities", kActivitiesSection);
    button->applyHeaderTranslationKey("labelTransactions", kTransactionsSection);
    button->applyHeaderTranslationKey("labelOther", kOtherSection);
    // A picker list that cannot be obtained counts as empty, so its section offers no values.
    const std::vector<std::pair<std::uint64_t, FilterArray>> sections{
        {kActivitiesSection, CustomerModules::getActionPickerObjectsArray().value_or(FilterArray{})},
        {kTransactionsSection, CustomerModules::getTransactionPickerObjectsArray().value_or(FilterArray{})},
    };
    // The values are offered first and then the same list is passed as the selection, so the
    // filter starts with everything chosen. Several values, or none, may be selected in a section.
    for (const auto& [section, values] : sections) {
        button->applyFilterArray(values, section);
        button->enableMultiSelection(true, section);
        button->allowsNoSelection(true, section);
        button->applySelectedFilterArray(values, section);
    }
    // One value stands for both sub-modules, so either being active is enough to offer it.
    // filterStringForSelection turns it into types 2 and 4.
    if (CustomerModules::isActiveSubModule(kRecommendationSubModule) ||
        CustomerModules::isActiveSubModule(kConsultationSubModule)) {
        auto other = ModelDataPickerObject::create();
        other->setCodeid(kCustomerModuleFilterCode);
        other->setTranslationKey("labelTimelineFilterCustomerModule");
        button->applyFilterArray({other}, kOtherSection);
        button->enableMultiSelection(true, kOtherSection);
        button->allowsNoSelection(true, kOtherSection);
        button->applySelectedFilterArray({other}, kOtherSection);
    }
}

void CustomerProfileTimelineCollectionViewCell::loadTimelineFilterButton() {
    auto top = topContainerView();
    // A second call leaves the existing button alone, so the band does not get two.
    if (!top || m_timelineFilterButton) return;
    auto button = ui::View::create<FilterButton>(ui::Rect(0, 0, kFilterButtonWidth, kTopAreaHeight));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    top->addSubview(button);
    ui::LayoutConstraint::activateConstraints({
        button->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor()),
        button->topAnchor().constraintEqualToAnchor(top->topAnchor(), 6),
        top->bottomAnchor().constraintEqualToAnchor(button->bottomAnchor(), 6),
        top->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor()),
    });
    m_timelineFilterButton = button;
    button->setDelegate(shared_from_this());
    // The controller may not be set yet at this point; setContainerViewController hands it over
    // again when it changes.
    button->setZovViewController(containerViewController());
    button->enableSectionSeparator(true);
    button->enableSelectAll(true);
    button->applySelectAllButtonTranslationKey("buttonSelectAllEvents", 0);
    button->applySelectAllButtonTranslationKey("buttonUnSelectAllEvents", 1);
    if (auto title = titleContainerView()) {
        // Siblings that overlap the title container are drawn above it from here on, now that it
        // gets a background colour of its own.
        if (auto parent = title->superview()) parent->sendSubviewToBack(title.get());
        UIViewTheme::applyThemeBackgroundColorName(title, "customerTimelineContainerBackgroundColor");
    }
}

// ---- Filter ----

void CustomerProfileTimelineCollectionViewCell::setFilterString(const std::optional<std::string>& filter) {
    // The comparison must come before the assignment. An equal filter returns without dropping the
    // cache or loading. No value and kNoFilter count as different here, although both show
    // everything.
    const bool changed = filter != m_filterString;
    m_filterString = filter;
    if (!changed) return;
    m_timelineMutableArray.reset();
    loadDetails();
}

std::string CustomerProfileTimelineCollectionViewCell::filterStringForSelection(const FilterDictionary& selected,
                                                                                const FilterDictionary& offered) {
    // Gives one of three results: kNoFilter when everything offered is selected, an empty text
    // when no condition results, or a predicate text. The counts are only a quick test; the loop
    // then confirms it section by section, because selected values may include some that are not
    // offered.
    if (countOf(offered) > 0 && countOf(selected) >= countOf(offered)) {
        bool all = true;
        for (const auto& [section, values] : offered)
            if (!values.empty() && !everySelected(selected, offered, section)) all = false;
        if (all) return kNoFilter;
    }
    std::vector<std::string> parts;
    if (const FilterArray* activities = selectedOf(selected, kActivitiesSection)) {
        // With the whole section selected, the type alone is tested, so activities whose subtype
        // is in none of the picker values are shown too.
        if (everySelected(selected, offered, kActivitiesSection)) {
            parts.push_back("(type = 1)");
        } else if (auto subtypes = activityTypeConditions(*activities); !subtypes.empty()) {
            // Selected subtypes 4 and 7 give "(type = 1 AND (subtype = 4 OR subtype = 7))". The
            // inner brackets are needed because AND binds tighter than OR.
            parts.push_back("(type = 1 AND (" + joined(subtypes, " OR ") + "))");
        }
    }
    if (const FilterArray* transactions = selectedOf(selected, kTransactionsSection)) {
        // Sales and returns share type 3 and differ in is_return, so the full section needs just
        // three types.
        if (everySelected(selected, offered, kTransactionsSection)) {
            parts.push_back("(type = 3 OR type = 5 OR type = 6)");
        } else {
            // Codes 12 and 13 selected in that order give "((type = 3 and is_return = 1) OR type =
            // 6)". A value without a code, or with one not in this table, adds nothing.
            static const std::map<std::int64_t, const char*> kConditions{
                {kSalesCode, "(type = 3 and is_return = 0)"},
                {kReturnsCode, "(type = 3 and is_return = 1)"},
                {kExchangesCode, "type = 5"},
                {kOrdersCode, "type = 6"},
            };
            std::vector<std::string> conditions;
            for (const auto& value : *transactions)
                if (value && value->codeid())
                    if (auto found = kConditions.find(*value->codeid()); found != kConditions.end())
                        conditions.push_back(found->second);
            if (!conditions.empty()) parts.push_back("(" + joined(conditions, " OR ") + ")");
        }
    }
    if (const FilterArray* other = selectedOf(selected, kOtherSection))
        for (const auto& value : *other)
            if (value && value->codeid() == kCustomerModuleFilterCode) parts.push_back("(type = 2 OR type = 4)");
    // All activities plus sales, as part of a larger offer, give "(type = 1) OR ((type = 3 and
    // is_return = 0))". Without parts the text is empty, which timelineMutableArray reads as "show
    // nothing".
    return joined(parts, " OR ");
}

std::string CustomerProfileTimelineCollectionViewCell::filterButtonTextForSelection(const FilterDictionary& selected,
                                                                                    const FilterDictionary& offered) {
    // Flattens the sections in dictionary order; the first value found supplies the name on the
    // button. An empty selection gives an empty text.
    FilterArray values;
    for (const auto& [section, some] : selected) values.insert(values.end(), some.begin(), some.end());
    if (values.empty() || !values.front()) return {};
    const std::size_t offeredCount = countOf(offered);
    // Uses the same test as filterStringForSelection, so the button says "all" in the cases where
    // the filter is kNoFilter. Change both together.
    if (offeredCount > 0 && values.size() >= offeredCount) {
        bool all = true;
        for (const auto& [section, some] : offered)
            if (!some.empty() && !everySelected(selected, offered, section)) all = false;
        if (all) return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelAll");
    }
    std::string text =
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(values.front()->translationKey());
    // With 3 of 10 values selected, the text is the first value's name, a space and the "and more"
    // translation.
    if (values.size() > 1)
        text += " " + NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelTimelineAndMore");
    return text;
}

bool CustomerProfileTimelineCollectionViewCell::filterButtonShouldApplyLabelText(FilterButton& button,
                                                                                 const ns::AttributedString&,
                                                                                 const FilterDictionary& visible,
                                                                                 ui::Label& label) {
    auto filter = button.filterViewController();
    // Without a filter controller the offer is empty, so the text for "all" cannot come up and the
    // values are named instead.
    const FilterDictionary offered = filter ? filter->filterMutableDictionary() : FilterDictionary{};
    const std::string text = filterButtonTextForSelection(visible, offered);
    // A button puts the title of its state into its title label, so a text written straight into
    // that label would be lost at the next update. Other labels are set directly.
    if (&label == button.titleLabel().get())
        button.setTitle(text, ui::ControlStateNormal);
    else
        label.setText(text);
    // The text has been set above, so the button is told not to apply its own.
    return false;
}

void CustomerProfileTimelineCollectionViewCell::filterViewControllerDidApplyFilterDictionary(
    FilterViewController& filter, const FilterDictionary& current, const FilterDictionary& changed) {
    // An empty change leaves the filter as it is. Otherwise the text is built from the whole
    // current selection, not from the changed values.
    if (changed.empty()) return;
    setFilterString(filterStringForSelection(current, filter.filterMutableDictionary()));
}

// ---- Groups ----

const std::vector<CustomerProfileTimelineCollectionViewCell::Group>&
CustomerProfileTimelineCollectionViewCell::timelineMutableArray() {
    // Groups are built on first use and kept until a reset. The reference, and pointers taken from
    // it, become invalid with that reset.
    if (m_timelineMutableArray) return *m_timelineMutableArray;
    std::vector<Group> groups;
    ns::Predicate::Ptr predicate;
    // Three cases: no filter or kNoFilter shows every entry with a group, an empty text shows
    // none, and other texts are parsed as a predicate.
    const bool everything = !m_filterString || *m_filterString == kNoFilter;
    const bool nothing = m_filterString && m_filterString->empty();
    if (!everything && !nothing) {
        ns::Error error;
        predicate = ns::Predicate::predicateWithFormat(*m_filterString, {}, &error);
        // A text that cannot be parsed leaves the predicate null, so the block below is skipped
        // and the table is empty rather than unfiltered.
        if (!predicate) ns::NSLog("Timeline filter not understood: " + error.localizedDescription());
    }
    if (!nothing && (everything || predicate)) {
        // The map orders the group ids from high to low, while "collected" keeps the groups as
        // they are met. Entries of groups 5, 9, 5 give collected 5 with two entries and 9 with
        // one; the map holds 9 at index 1 and 5 at index 0, so 9 is shown first.
        std::map<std::int64_t, std::size_t, std::greater<>> byGroup;
        std::vector<std::pair<std::int64_t, std::vector<Entry>>> collected;
        for (const ns::Value& value : detailsArray()) {
            auto entry = value.objectAs<CustomerTimelineObject>();
            if (!entry) continue;
            // Filtering before grouping means a group whose entries are all filtered out is never
            // created, so no section is empty.
            if (predicate && !predicate->evaluateWithObject(entry.get())) continue;
            const std::optional<std::int64_t> group = entry->group_id();
            if (!group) continue;
            // The size before the push is the index the new group will get, so the push must
            // follow directly whenever the id was new. Within a group the entries keep the order
            // of the details array.
            auto [at, added] = byGroup.try_emplace(*group, collected.size());
            if (added) collected.push_back({*group, {}});
            collected[at->second].second.push_back(entry);
        }
        // Each index occurs once in the map, so moving the entries out is done once per group.
        for (const auto& [group, index] : byGroup)
            groups.push_back(Group{group, std::move(collected[index].second)});
    }
    // An empty result is cached too, so a filter without matches is not evaluated again for each
    // table call.
    m_timelineMutableArray = std::move(groups);
    return *m_timelineMutableArray;
}

const std::vector<Entry>* CustomerProfileTimelineCollectionViewCell::getTimelineArrayForSection(std::int64_t section) {
    const auto& groups = timelineMutableArray();
    if (section < 0 || static_cast<std::size_t>(section) >= groups.size()) return nullptr;
    // Points into the cached groups; do not hold it across a load or a filter change.
    return &groups[static_cast<std::size_t>(section)].entries;
}

// Null for a section or row outside the shown groups, so callers need no range check of their own.
Entry CustomerProfileTimelineCollectionViewCell::getTimeLineObjectForIndexPath(ns::IndexPath indexPath) {
    const auto* entries = getTimelineArrayForSection(indexPath.section);
    if (!entries || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= entries->size()) return nullptr;
    return (*entries)[static_cast<std::size_t>(indexPath.row)];
}

std::string CustomerProfileTimelineCollectionViewCell::getDescrForSection(std::int64_t section) {
    const auto& groups = timelineMutableArray();
    if (section < 0 || static_cast<std::size_t>(section) >= groups.size()) return {};
    const Group& group = groups[static_cast<std::size_t>(section)];
    // Entries of one section share the group id, so the first one supplies the caption. Without a
    // caption the id is shown as a number: group 5 becomes "5". A section out of range gives an
    // empty text.
    if (!group.entries.empty())
        if (auto caption = group.entries.front()->group_descr()) return *caption;
    return std::to_string(group.sectionKey);
}

// ---- Loading ----

void CustomerProfileTimelineCollectionViewCell::setShouldRefreshCellData(bool refresh) {
    CustomerProfileCollectionViewCell::setShouldRefreshCellData(refresh);
    if (!refresh) return;
    // A refresh fetches again; after a new customer it also forgets the filter.
    m_timelineMutableArray.reset();
    // Emptying the rows is what makes the next load fetch, since initializeDetailsData returns
    // early while rows are present.
    setDetailsArray({});
    // This must come after the rows are emptied: if a filter was set, setFilterString starts a
    // load itself, and that load should find no old rows.
    if (m_shouldResetFilters) setFilterString(std::nullopt);
}

void CustomerProfileTimelineCollectionViewCell::initializeDetailsData() {
    // The groups are dropped even when the rows stay. That lets a filter change regroup the
    // entries already fetched without another fetch.
    m_timelineMutableArray.reset();
    const std::optional<std::string> code = customerCode();
    // Fetches only with a customer code, a selected club and no rows yet.
    if (!code || !selectedClub() || !detailsArray().empty()) return;
    ns::Error error;
    std::optional<CustomerTimelineObject::Entries> entries =
        CustomerTimelineObject::fetchTimelineForCustomer(code, selectedClub(), &error);
    // An error is logged but does not stop the load: entries that came with it are shown, and
    // without entries the card is empty.
    if (error.isSet()) ns::NSLog("Customer timeline: " + error.localizedDescription());
    ns::Array rows;
    if (entries)
        for (auto& entry : *entries) rows.emplace_back(std::move(entry));
    setDetailsArray(std::move(rows));
}

void CustomerProfileTimelineCollectionViewCell::didLoadDetailsView() {
    // Looks at the filtered groups, not the fetched rows, so a filter that hides everything also
    // brings up the label.
    if (auto table = mainTableView()) table->showNoResultsLabel(timelineMutableArray().empty());
    // Loading does not scroll the table, so the handler is called by hand to put the arrow on the
    // right header.
    if (auto table = mainTableView()) scrollViewDidScroll(*table);
}

void CustomerProfileTimelineCollectionViewCell::didCustomerChanged() {
    CustomerProfileCollectionViewCell::didCustomerChanged();
    // Only marks the filter for reset; setShouldRefreshCellData drops it at the next refresh. The
    // button returns to its default selection already here.
    m_shouldResetFilters = true;
    applyCustomerRegistrationInfo();
    if (m_timelineFilterButton) m_timelineFilterButton->applyDefaultSelectedArrays();
}

void CustomerProfileTimelineCollectionViewCell::setContainerViewController(
    const std::shared_ptr<ZOVViewController>& controller) {
    CustomerProfileCollectionViewCell::setContainerViewController(controller);
    // The button is made in awakeFromNib, possibly before the cell has a controller, so it needs
    // the new one passed on.
    if (m_timelineFilterButton) m_timelineFilterButton->setZovViewController(controller);
}

void CustomerProfileTimelineCollectionViewCell::applyCustomerRegistrationInfo() {
    auto registration = customerRegistrationLabel();
    if (!registration) return;
    auto shown = customer();
    // Stays empty without a customer or a registration date; the label then shows just the caption
    // and the colon.
    std::string date;
    if (shown && shown->curdate().isDate())
        date = GlobalFormatters::displayDateFormatter()->stringFromDate(shown->curdate().dateValue());
    // Upper-casing runs over the finished text, so letters in the formatted date, such as a month
    // name, are changed as well.
    const std::string text = ns::uppercased(
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelRegistrationDate") + ": " + date);
    if (auto spaced = NSStringAdditions::getLetterSpacing(ns::Value(text)))
        registration->setAttributedText(*spaced);
    else
        registration->setText(text);
}

// ---- Events ----

void CustomerProfileTimelineCollectionViewCell::reloadForDataChange() {
    // Must come before the load: a refresh that reaches setShouldRefreshCellData with the flag
    // still set would throw away the user's filter.
    m_shouldResetFilters = false;
    checkAndLoadDetails();
}

void CustomerProfileTimelineCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    const std::optional<std::string> code = customerCode();
    // Without a customer code no notification can concern this card.
    if (!code) return;
    const std::string& name = notification.name;
    if (name == "customerActivityNotification") {
        std::vector<std::shared_ptr<At>> activities;
        // Activities arrive in one of three ways: a list under "At" in the user info, a single
        // activity under that key, or the notification's object. They are tried in this order, and
        // one list is built from the first that fits.
        const ns::Value listed =
            notification.userInfo.isDictionary() ? notification.userInfo.objectForKey(ns::Value("At")) : ns::Value();
        if (listed.isArray()) {
            for (const ns::Value& v : listed.array())
                if (auto at = v.objectAs<At>()) activities.push_back(at);
        } else if (auto single = listed.objectAs<At>()) {
            activities.push_back(single);
        } else if (auto object = notification.object.objectAs<At>()) {
            activities.push_back(object);
        }
        // With three activities of which two belong to this customer, the details are refreshed
        // twice, but the card reloads once, after the loop.
        bool mine = false;
        for (const auto& at : activities)
            if (textOf(at->customer()) == *code) {
                mine = true;
                refreshDetailsInfoWithModel(at);
            }
        if (mine) reloadForDataChange();
        return;
    }
    auto object = notification.object.object();
    if (!object) return;
    // Consultation and exchange notifications are matched by the object's "code", sales and
    // "customerPrNotification" by its "customer". The key is chosen before the name is checked,
    // which does no harm because other names return before it is read.
    const char* key = (name == "customerConsultationNotif" || name == "transactionExchangesNotification") ? "code"
                                                                                                         : "customer";
    if (name != "transactionSalesNotification" && name != "customerPrNotification" &&
        name != "customerConsultationNotif" && name != "transactionExchangesNotification")
        return;
    if (textOf(object->valueForKey(key)) == *code) reloadForDataChange();
}

void CustomerProfileTimelineCollectionViewCell::synchroNotificationCenter(const ns::Notification& notification) {
    // Reloads only when the synchronisation touched the activities module enabled in awakeFromNib.
    if (SynchroMethods::shouldRefreshSyncNotificationModule(kActivitiesModule, notification)) reloadForDataChange();
}

// ---- Table ----

std::int64_t CustomerProfileTimelineCollectionViewCell::numberOfSectionsInTableView(ui::TableView&) {
    // Often the first call after a load, so it may be the one that builds the groups.
    return static_cast<std::int64_t>(timelineMutableArray().size());
}

std::int64_t CustomerProfileTimelineCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                       std::int64_t section) {
    const auto* entries = getTimelineArrayForSection(section);
    return entries ? static_cast<std::int64_t>(entries->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerProfileTimelineCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kRowIdentifier, indexPath);
    // A dequeued row may still show another entry, so the object is set on every call, also when
    // it is null.
    if (auto row = std::dynamic_pointer_cast<CustomerTimelineTableViewCell>(cell))
        row->setTimelineObject(getTimeLineObjectForIndexPath(indexPath));
    // The table needs a cell for each row it asks about, so a failed dequeue is answered with a
    // blank one.
    return cell ? cell : ui::View::create<ui::TableViewCell>();
}

ui::Float CustomerProfileTimelineCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return CustomerTimelineTableViewCell::kRowHeight;
}

ui::Float CustomerProfileTimelineCollectionViewCell::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return CustomerTimelineTableHeaderView::kHeaderHeight;
}

std::shared_ptr<ui::View> CustomerProfileTimelineCollectionViewCell::tableViewViewForHeaderInSection(
    ui::TableView& table, std::int64_t section) {
    auto view = table.dequeueReusableHeaderFooterView(CustomerTimelineTableHeaderView::kReuseIdentifier);
    // The caption is written each time, since a reused header carries the text of its former
    // section. A view of another class is returned unchanged.
    if (auto header = std::dynamic_pointer_cast<CustomerTimelineTableHeaderView>(view))
        if (auto caption = header->sectionLabel()) caption->setText(getDescrForSection(section));
    return view;
}

void CustomerProfileTimelineCollectionViewCell::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                 ns::IndexPath indexPath) {
    // On a phone a tap opens the details in any edition; on other devices only in the retail
    // edition.
    if (GlobalMethods::isIphoneDevice() || AppSettings::isRetailProduct()) showDetailsForIndexPath(indexPath);
}

// Works in three steps: choose the screen by entry type, load it, then push it. A missing entry,
// model, screen or navigation controller ends it without a push.
void CustomerProfileTimelineCollectionViewCell::showDetailsForIndexPath(ns::IndexPath indexPath) {
    const Entry entry = getTimeLineObjectForIndexPath(indexPath);
    if (!entry || !entry->type().isNumber()) return;
    std::shared_ptr<ZOVViewController> detail;
    if (entry->type().integerValue() == CustomerTimelineObject::kActivity) {
        auto activity = entry->atModel();
        if (!activity) return;
        // The screen is created at the first tap and reused, so loadWithModel must run each time
        // to replace the activity shown before.
        if (!m_activityDetailViewController)
            m_activityDetailViewController = CustomerActivityDetailScreenInterface::newActivityDetailScreen().screen;
        // The member is held as a plain view controller, while loading belongs to the interface,
        // so a dynamic cast finds that side of the object.
        auto* screen = dynamic_cast<CustomerActivityDetailScreenInterface*>(m_activityDetailViewController.get());
        if (!screen) return;
        screen->loadWithModel(activity);
        detail = m_activityDetailViewController;
    } else if (auto lines = entry->transactionsArray(); lines && !lines->empty()) {
        // A purchase, exchange or pending order: its lines in the purchase-history list.
        if (!m_transactionsDetailViewController)
            m_transactionsDetailViewController =
                ZOVViewController::newFromXib<CustomerTransactionsDetailViewController>();
        if (!m_transactionsDetailViewController) return;
        // This screen is reused as well, so the lines are handed over at each opening.
        m_transactionsDetailViewController->loadWithArray(*lines);
        detail = m_transactionsDetailViewController;
    }
    // Entries that are neither activities nor carry transaction lines arrive here without a
    // screen, and the tap has no effect.
    if (!detail) return;
    auto container = containerViewController();
    auto navigation = container ? container->zovNavigationController() : nullptr;
    if (!navigation) return;
    navigation->pushViewController(detail, true);
    // The title comes from the entry, not from the reused screen, which would otherwise keep the
    // title of the entry opened before.
    if (auto item = detail->zovNavigationItem()) item->applyNavigationTitle(entry->label_master().value_or(""));
}

// Moves the arrow to the topmost visible section header. Runs while scrolling and once after each
// load, from didLoadDetailsView.
void CustomerProfileTimelineCollectionViewCell::scrollViewDidScroll(ui::ScrollView& scrollView) {
    auto* table = dynamic_cast<ui::TableView*>(&scrollView);
    if (!table) return;
    // The content offset and the height give the visible range in the same coordinates as the
    // header rectangles.
    const ui::Float top = table->contentOffset().y;
    const ui::Float bottom = top + table->frame().size.height;
    std::shared_ptr<CustomerTimelineTableHeaderView> topmost;
    ui::Float topmostY = 0;
    for (std::int64_t section = 0; section < numberOfSectionsInTableView(*table); ++section) {
        const ui::Rect rect = table->rectForHeaderInSection(section);
        // With top 100 and bottom 500, a header at 60 with height 30 ends at 90 and is skipped,
        // while one at 80 ends at 110 and counts as visible.
        if (rect.origin.y + rect.size.height < top || rect.origin.y > bottom) continue;
        auto header = std::dynamic_pointer_cast<CustomerTimelineTableHeaderView>(table->headerViewForSection(section));
        if (!header) continue;
        // The arrow is taken off each header visited, because the topmost one is known only after
        // the loop.
        header->showArrow(false);
        // Positions are compared in the card's coordinates: of headers at 120, 48 and 300, the one
        // at 48 gets the arrow.
        const ui::Float y = header->convertPointToView({0, 0}, this).y;
        if (!topmost || y < topmostY) {
            topmost = header;
            topmostY = y;
        }
    }
    if (topmost) topmost->showArrow(true);
}

const ns::Class& CustomerProfileTimelineCollectionViewCell::staticClass() {
    // Created on the first call, after the base class's object, which it needs as its parent. The
    // lambda makes an instance from the nib under kNibName.
    static const ns::Class cls("CustomerProfileTimelineCollectionViewCell",
                               &CustomerProfileCollectionViewCell::staticClass(), [] {
                                   return ZOVCollectionViewCell::newFromXibName<CustomerProfileTimelineCollectionViewCell>(
                                       kNibName);
                               });
    return cls;
}
const ns::Class& CustomerProfileTimelineCollectionViewCell::objectClass() const { return staticClass(); }
