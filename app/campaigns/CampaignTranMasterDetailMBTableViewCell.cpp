/*
 * Shows one aspect of a campaign master in a table cell: its period, its counts or its criteria,
 * depending on the type set. The nib builder lays out three caption and value pairs plus an inner
 * table, and updateUI then fills, empties or hides them. Either setter triggers that refresh, as
 * does a language change, so master and type can arrive in any order. For the criteria type the
 * cell also acts as data source and delegate of the inner table, whose rows come straight from the
 * master.
 */
#include "campaigns/CampaignTranMasterDetailMBTableViewCell.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranCriteriaTableViewCell.h"
#include "ns/Strings.h"
#include "records/CampaignTranCriteria.h"
#include "records/CampaignTranMaster.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

using namespace campaignhelpers;

constexpr double kFactInset = 16;
// Must be at least the largest number of facts updateUI collects, which is three for the counts
// type; a fourth would be collected but never shown.
constexpr std::size_t kFactFacts = 3;
constexpr const char* kFactTitleColor = "userTargetsViewBoxLabel";
constexpr const char* kFactValueColor = "userTargetsViewBoxValue";

}  // namespace

// Three facts stacked (a caption over its value), and for the criteria row a caption over the criteria table.
struct CampaignTranMasterDetailMBTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CampaignTranMasterDetailMBTableViewCell>(ui::Rect(0, 0, 375, 150));
        const auto& content = cell->contentView();
        content->setClipsToBounds(true);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        // Last value label placed so far; null on the first pass, which is how the first caption
        // knows to attach to the top of the cell.
        std::shared_ptr<ui::View> above;
        for (std::size_t i = 0; i < kFactFacts; ++i) {
            auto title = ui::View::create<ZOVLabel>();
            auto value = ui::View::create<ZOVLabel>();
            for (const auto& label : {title, value}) {
                // Without this, constraints derived from the label's frame would compete with the
                // ones added below.
                label->setTranslatesAutoresizingMaskIntoConstraints(false);
                content->addSubview(label);
                c.push_back(label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kFactInset));
                // Written from the content to the label so that the inset stays a positive number;
                // the table's trailing and bottom edges below follow the same pattern.
                c.push_back(content->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kFactInset));
            }
            // The first caption sits 12 points below the top, and later ones 8 points below the
            // value before them. Each value follows 2 points under its own caption.
            c.push_back(above ? title->topAnchor().constraintEqualToAnchor(above->bottomAnchor(), 8)
                              : title->topAnchor().constraintEqualToAnchor(content->topAnchor(), 12));
            c.push_back(value->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 2));
            above = value;
            cell->m_titles.push_back(title);
            cell->m_values.push_back(value);
        }
        auto table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(table);
        // The table is pinned to the content's top at a fixed distance, not to the last value, so
        // the unused labels do not push it down.
        c.insert(c.end(),
                 {
                     table->topAnchor().constraintEqualToAnchor(
                         content->topAnchor(), CampaignTranMasterDetailMBTableViewCell::kCriteriaTopHeight),
                     table->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
                     content->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
                     content->bottomAnchor().constraintEqualToAnchor(
                         table->bottomAnchor(), CampaignTranMasterDetailMBTableViewCell::kCriteriaBottomHeight),
                 });
        // Activated in one go at the end, when all the views share the content view as ancestor,
        // which a constraint between two views requires.
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_criteria = table;
        return {cell};
    }
};

namespace {
// registerNib returns nothing, so the comma expression supplies the value that lets the call run
// during static initialisation.
[[maybe_unused]] const bool kCampaignTranMasterDetailMBTableViewCellNibRegistered =
    (CampaignTranMasterDetailMBTableViewCell::registerNib(), true);
}  // namespace

void CampaignTranMasterDetailMBTableViewCell::registerNib() {
    // The static's initialiser runs once, so registerNib can be called repeatedly and from several
    // places without registering twice.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranMasterDetailMBTableViewCellNib::build);
        // The inner table looks this nib up by name in awakeFromNib, so it is registered together
        // with the cell that depends on it.
        CampaignTranCriteriaTableViewCell::registerNib();
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

void CampaignTranMasterDetailMBTableViewCell::setCampaignTranMaster(const std::shared_ptr<CampaignTranMaster>& master) {
    m_master = master;
    updateUI();
}

void CampaignTranMasterDetailMBTableViewCell::setType(std::int64_t type) {
    m_type = type;
    updateUI();
}

void CampaignTranMasterDetailMBTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto table = criteriaTableView()) {
        table->registerNib(CampaignTranCriteriaTableViewCell::kNibName, CampaignTranCriteriaTableViewCell::kIdentifier);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // The inner table does not scroll, so the cell itself has to be tall enough for its
        // criteria: their number times kCriterionHeight, plus the top and bottom margins.
        table->setScrollEnabled(false);
        auto self = std::static_pointer_cast<CampaignTranMasterDetailMBTableViewCell>(shared_from_this());
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    }
}

void CampaignTranMasterDetailMBTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    for (const auto& title : m_titles) {
        UIViewTheme::applyThemeTextColorName(title, kFactTitleColor);
        UIViewTheme::applyThemeFontStyle(title, kFontDemiBold, kSizeMedium);
    }
    for (const auto& value : m_values) {
        UIViewTheme::applyThemeTextColorName(value, kFactValueColor);
        UIViewTheme::applyThemeFontStyle(value, kFontRegular, kSizeMedium);
    }
}

void CampaignTranMasterDetailMBTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    // Dates and counts are stored in the labels as finished text, so they have to be formatted
    // again for the new language.
    updateUI();
}

void CampaignTranMasterDetailMBTableViewCell::updateUI() {
    struct Fact {
        std::string key;
        std::string value;
    };
    std::vector<Fact> facts;
    const auto& master = m_master;
    if (master && m_type == kTypePeriod) {
        const std::string from = displayDate(master->fdateactivecriteria());
        const std::string to = displayDate(master->tdateactivecriteria());
        // With both dates the text reads "from - to"; with one, that date stands alone. With
        // neither, the period is left out and the expiry date moves up to the first pair of
        // labels.
        if (!from.empty() || !to.empty())
            facts.push_back({"labelPeriod", from.empty() ? to : (to.empty() ? from : from + " - " + to)});
        facts.push_back({"labelExpireDate", displayDate(master->tdateactive())});
    } else if (master && m_type == kTypeCounts) {
        // Has to come before the reads below, which use the counts it fills in; its own result is
        // not needed.
        master->campaignDetailCount();  // counts all four when they are not known
        const ns::Value completions = master->campaignCompletionCount();
        // A part of 3 with 12 completions reads as 3/12. If either is not a number the value is
        // empty, yet its caption still appears.
        const auto outOf = [&](const ns::Value& part) {
            return part.isNumber() && completions.isNumber() ? countText(part) + "/" + countText(completions)
                                                             : std::string();
        };
        facts.push_back({"labelRejected", outOf(master->campaignRejectedCount())});
        facts.push_back({"labelCompletedWithAppointment", outOf(master->campaignAppointmentCount())});
        const ns::Value& curdate = master->curdate();
        // A real date is formatted for display, with an empty text if that fails; anything else is
        // shown as the text it holds.
        facts.push_back({"labelCampaignRegistrationDate",
                         curdate.isDate()
                             ? DateTimeMethods::getDisplayDateTimeStringFromDate(curdate.dateValue()).value_or("")
                             : textOf(curdate)});
    } else if (master && m_type == kTypeCriteria) {
        // Only a caption: the inner table below it shows the actual criteria.
        facts.push_back({"labelConfiguration", ""});
    }
    // Goes through all three pairs, not just those in use, because a reused cell may still hold
    // text from another type. The labels are indexed unchecked, so the nib builder must have
    // created them first.
    for (std::size_t i = 0; i < kFactFacts; ++i) {
        const bool used = i < facts.size();
        if (used) {
            m_titles[i]->applyTranslationKey(facts[i].key);
            m_values[i]->setText(facts[i].value);
        } else {
            m_titles[i]->setText("");
            m_values[i]->setText("");
        }
        m_titles[i]->setHidden(!used);
        // For criteria the first caption is in use but its value is blank, so the value label is
        // hidden as well.
        m_values[i]->setHidden(!used || m_type == kTypeCriteria);
    }
    if (auto table = criteriaTableView()) {
        table->setHidden(m_type != kTypeCriteria);
        // Reloaded even when hidden: after a change to another type the row count becomes 0 and
        // the old criteria rows go away.
        table->reloadData();
    }
}

std::int64_t CampaignTranMasterDetailMBTableViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    if (!m_master || m_type != kTypeCriteria) return 0;
    return static_cast<std::int64_t>(m_master->campaignCriteriaArray().size());
}

std::shared_ptr<ui::TableViewCell> CampaignTranMasterDetailMBTableViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(CampaignTranCriteriaTableViewCell::kIdentifier, indexPath);
    if (auto row = std::dynamic_pointer_cast<CampaignTranCriteriaTableViewCell>(cell); row && m_master) {
        const auto& criteria = m_master->campaignCriteriaArray();
        // The sign is tested before the cast, since a negative row would turn into a huge unsigned
        // index. A row outside the array leaves the cell without a new model object.
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < criteria.size())
            row->setModelObject(ns::Value(criteria[static_cast<std::size_t>(indexPath.row)]));
    }
    return cell;
}

ui::Float CampaignTranMasterDetailMBTableViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    // The same height for each criterion, which keeps the total height of the inner table a simple
    // product.
    return kCriterionHeight;
}

const ns::Class& CampaignTranMasterDetailMBTableViewCell::staticClass() {
    // Created once, on the first call; registerNib makes that call, so registering the nib also
    // sets up the class.
    static const ns::Class cls("CampaignTranMasterDetailMBTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranMasterDetailMBTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranMasterDetailMBTableViewCell::objectClass() const { return staticClass(); }
