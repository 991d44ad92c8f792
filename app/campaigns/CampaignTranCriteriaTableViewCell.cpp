/*
 * Builds and fills a two-column table row that shows one criterion of a campaign transaction. When
 * the program loads, the cell's layout is registered under the nib name, so that a table can
 * create rows from it later. A row given a record goes through updateUI, which gets the caption
 * and the value from two static functions that depend only on the record and the lookups. The skin
 * then adjusts insets, fonts and colours by device. Labels and constraints are held weakly, so
 * code that uses them must allow for null.
 */
#include "campaigns/CampaignTranCriteriaTableViewCell.h"

#include <functional>
#include <utility>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "campaigns/CampaignHelpers.h"
#include "criteria/CampaignCriteriaMethods.h"
#include "ns/Strings.h"
#include "records/Action.h"
#include "records/Activity.h"
#include "records/Brand.h"
#include "records/CampaignTranCriteria.h"
#include "records/Club.h"
#include "records/CustGroup.h"
#include "records/CustGroupColor.h"
#include "records/CustSubCategory.h"
#include "records/Itemcategory.h"
#include "records/Itemtype.h"
#include "records/Iuser.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

using namespace campaignhelpers;

// The nib is built with the tablet inset; applySkin replaces it with the wider one on a phone.
constexpr double kCriterionTabletInset = 8;
constexpr double kCriterionPhoneInset = 16;
constexpr double kCriterionColumnGap = 8;
constexpr const char* kCriterionPhoneNameColor = "userTargetsViewBoxLabel";
constexpr const char* kCriterionPhoneValueColor = "userTargetsViewBoxValue";

using Lookup = std::function<std::string(const std::string&)>;

// The column's description lookup, in the order the columns are matched (exact names; "date" and "itemcat" are
// matched before and after them by the caller).
const std::vector<std::pair<std::string, Lookup>>& lookups() {
    // Built on the first call, so nothing here depends on the order of static initialization. No
    // name in either table contains "date" or "itemcat"; a new name that did would be caught by
    // those substring tests in valueForCriterion before reaching its entry in the later table, and
    // "date" would win over this one too.
    static const std::vector<std::pair<std::string, Lookup>> table{
        {"club", [](const std::string& v) { return Club::getDescrForClubCode(v); }},
        {"iuser", [](const std::string& v) { return Iuser::getDescrForIuserCode(v); }},
        {"iusertran", [](const std::string& v) { return Iuser::getDescrForIuserCode(v); }},
        {"brand", [](const std::string& v) { return Brand::getDescrForBrandCode(v); }},
        {"action", [](const std::string& v) { return Action::getDescrForActionCode(v); }},
        {"activity", [](const std::string& v) { return Activity::getDescriptionForActivityCode(v); }},
        {"itemtype", [](const std::string& v) { return Itemtype::getDescrForItemtypeCode(v); }},
        {"custgroup", [](const std::string& v) { return CustGroup::getDescrForCustGroupCode(v); }},
        {"custgroup2", [](const std::string& v) { return CustGroup2::getDescrForCustGroupCode(v); }},
        {"custgroup3", [](const std::string& v) { return CustGroup3::getDescrForCustGroupCode(v); }},
    };
    return table;
}
const std::vector<std::pair<std::string, Lookup>>& lookupsAfterCategories() {
    static const std::vector<std::pair<std::string, Lookup>> table{
        {"custcli1", [](const std::string& v) { return CustGroupColor::getDescrForCustGroupColorCode(v); }},
        {"custcli2", [](const std::string& v) { return CustGroupColor2::getDescrForCustGroupColorCode(v); }},
        {"consultation", [](const std::string& v) { return CustSubCategory::getDescrForCustSubCategoryCode(v); }},
    };
    return table;
}

// Keeps a value from vanishing: when a lookup answers blank text, the raw code is shown instead.
std::string orStored(const std::string& description, const std::string& stored) {
    return ns::isBlank(description) ? stored : description;
}

}  // namespace

// The two labels side by side: the caption at the leading edge, the value after it up to the trailing edge. On a
// phone the value hangs on the trailing edge instead (its leading constraint is switched off by the skin).
struct CampaignTranCriteriaTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CampaignTranCriteriaTableViewCell>(ui::Rect(0, 0, 320, 25));
        const auto& content = cell->contentView();
        auto name = ui::View::create<ZOVLabel>();
        auto value = ui::View::create<ZOVLabel>();
        for (const auto& label : {name, value}) {
            // Without this the autoresizing mask would add constraints of its own that clash with
            // the ones below.
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(label);
        }
        value->setTextAlignment(ui::TextAlignment::Right);
        auto nameLeading =
            name->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kCriterionTabletInset);
        auto valueLeading = value->leadingAnchor().constraintEqualToAnchor(name->trailingAnchor(), kCriterionColumnGap);
        // The content's edge comes first so that the constant is a positive inset, which lets
        // applySkin set it just like the leading one.
        auto valueTrailing =
            content->trailingAnchor().constraintEqualToAnchor(value->trailingAnchor(), kCriterionTabletInset);
        // The caption takes 0.4 of the content width. With a content width of 320 and tablet
        // insets it is 128 wide and spans 8 to 136, and the value spans 144 to 312. The bottom
        // constraints are inequalities, so the taller label sets the least height and the shorter
        // one may leave space under it.
        ui::LayoutConstraint::activateConstraints({
            nameLeading,
            valueLeading,
            valueTrailing,
            name->topAnchor().constraintEqualToAnchor(content->topAnchor(), 3),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(name->bottomAnchor(), 3),
            value->topAnchor().constraintEqualToAnchor(content->topAnchor(), 3),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(value->bottomAnchor(), 3),
            name->widthAnchor().constraintEqualToAnchor(content->widthAnchor(), 0.4, 0),
            value->leadingAnchor().constraintGreaterThanOrEqualToAnchor(name->trailingAnchor(), kCriterionColumnGap),
        });
        // These members are weak: the content view owns the labels as its subviews, and the cell
        // only refers to them.
        cell->m_name = name;
        cell->m_value = value;
        cell->m_nameLeading = nameLeading;
        cell->m_valueLeading = valueLeading;
        cell->m_valueTrailing = valueTrailing;
        return {cell};
    }
};

namespace {
// The comma expression exists for its side effect: initializing this constant runs the
// registration.
[[maybe_unused]] const bool kCampaignTranCriteriaTableViewCellNibRegistered =
    (CampaignTranCriteriaTableViewCell::registerNib(), true);
}  // namespace

void CampaignTranCriteriaTableViewCell::registerNib() {
    // The static local makes repeated calls harmless. Asking for staticClass here also creates the
    // class object at the same moment as the nib entry.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranCriteriaTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

std::string CampaignTranCriteriaTableViewCell::captionForCriterion(const CampaignTranCriteria& criterion) {
    const std::string described = textOf(criterion.columnDescr());
    if (!ns::isBlank(described)) return described;
    const std::string column = textOf(criterion.field_name());
    // The dictionary stays in a local because the iterator found in it is used until the text is
    // copied out.
    const auto captions = CampaignCriteriaMethods::shared().getTranslationDictionariesForCriterioColumns();
    if (const auto found = captions.find(column); found != captions.end() && !ns::isBlank(found->second))
        return found->second;
    return column;
}

std::string CampaignTranCriteriaTableViewCell::valueForCriterion(const CampaignTranCriteria& criterion) {
    const std::string ready = textOf(criterion.valueDescr());
    if (!ns::isBlank(ready)) return ready;
    const std::string column = textOf(criterion.field_name());
    const std::string stored = textOf(criterion.field_value());
    // An empty value ends here, so neither the date parsing nor a lookup runs on it.
    if (stored.empty()) return stored;
    // A substring test, so a column such as "fromdate" counts as a date too.
    if (column.find("date") != std::string::npos) {
        // Stored as database date text, with or without its time.
        std::optional<ns::Date> date = GlobalFormatters::dbDateTimeFormatter()->dateFromString(stored);
        // If the full date and time can't be read, the first ten characters are tried as a plain
        // date; substr accepts a shorter text. When both fail, the stored text is shown.
        if (!date) date = GlobalFormatters::dbDateFormatter()->dateFromString(stored.substr(0, 10));
        return date ? GlobalFormatters::displayDateFormatter()->stringFromDate(*date) : stored;
    }
    for (const auto& [name, lookup] : lookups())
        if (column == name) return orStored(lookup(stored), stored);
    if (const auto at = column.find("itemcat"); at != std::string::npos) {
        // Removes the seven letters of "itemcat" and keeps the rest as the group: "itemcat2"
        // leaves "2" and passes the number 2, while plain "itemcat" or "itemcatx" passes a null
        // value. The digit check matters because std::stoll throws on text without a number.
        const std::string group = column.substr(0, at) + column.substr(at + 7);
        const bool numeric = !group.empty() && group.find_first_not_of("0123456789") == std::string::npos;
        return orStored(Itemcategory::getDescrForItemcategoryCode(
                            stored, numeric ? ns::Value(static_cast<std::int64_t>(std::stoll(group))) : ns::Value()),
                        stored);
    }
    for (const auto& [name, lookup] : lookupsAfterCategories())
        if (column == name) return orStored(lookup(stored), stored);
    return stored;
}

void CampaignTranCriteriaTableViewCell::updateUI() {
    ModelTableViewCell::updateUI();
    auto criterion = modelObject().objectAs<CampaignTranCriteria>();
    // With no record of this class the labels keep their previous texts.
    if (!criterion) return;
    // The caption may be a translation key, so it goes through translation; the value is already
    // readable text and is set directly.
    if (auto name = fieldNameDataLabel()) name->applyTranslationKey(captionForCriterion(*criterion));
    if (auto value = fieldValueDataLabel()) value->setText(valueForCriterion(*criterion));
    // A row is a layout boundary: its labels take the new texts' sizes at the next layout.
    setNeedsLayout();
}

void CampaignTranCriteriaTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    // Tapping the row gives no highlight.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Sets absolute values and adds nothing, so it can run again with the same result. On a phone, a
// 320 wide content gives the caption 16 to 144 and the value 152 to 304.
void CampaignTranCriteriaTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    auto name = fieldNameDataLabel();
    auto value = fieldValueDataLabel();
    if (GlobalMethods::isIphoneDevice()) {
        // The value keeps to its column after the caption (aligned to the trailing edge): without that column its
        // width would follow the first text it was laid out with.
        if (auto trailing = fieldValueDataLabelTrailingConstraint()) trailing->setConstant(kCriterionPhoneInset);
        if (auto leading = fieldNameDataLabelLeadingConstraint()) leading->setConstant(kCriterionPhoneInset);
        UIViewTheme::applyThemeTextColorName(name, kCriterionPhoneNameColor);
        UIViewTheme::applyThemeFontStyle(name, kFontStyleRegular, kFontSizeMedium);
        UIViewTheme::applyThemeTextColorName(value, kCriterionPhoneValueColor);
    } else {
        // On a tablet the caption stands out by weight alone; the insets stay as built and no text
        // colour is set here.
        UIViewTheme::applyThemeFontStyle(name, kFontDemiBold, kFontSizeMedium);
    }
    UIViewTheme::applyThemeFontStyle(value, kFontStyleRegular, kFontSizeMedium);
    if (value) {
        // Long texts wrap to a second line and are then cut with an ellipsis at the end.
        value->setNumberOfLines(2);
        value->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    }
    if (name) {
        name->setNumberOfLines(2);
        // A long caption keeps its font size, so captions look alike from row to row.
        name->setAdjustsFontSizeToFitWidth(false);
    }
}

const ns::Class& CampaignTranCriteriaTableViewCell::staticClass() {
    // The factory makes a bare cell without labels or constraints; only the nib's build function
    // supplies them, so on a cell made here the label accessors return null.
    static const ns::Class cls("CampaignTranCriteriaTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranCriteriaTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranCriteriaTableViewCell::objectClass() const { return staticClass(); }
