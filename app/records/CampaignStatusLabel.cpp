/*
 * Supplies the titles a campaign shows for its contact statuses, from its own label rows or, when
 * it has none, from the default translation keys. The cached lookup sits on top: it asks the class
 * cache first, and on a miss it builds the titles from the fetched rows and stores them under the
 * campaign code. That cache is shared by all callers, and titles once kept there are not rebuilt
 * by this code.
 */
#include "records/CampaignStatusLabel.h"

#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordQueries.h"

NEB_RECORD_DEFINE(CampaignStatusLabel, [](NEBOrmClass& c) {
    c.setTable("campaign_status_label")
        .setPrimaryKey({"campaign", "status"})
        .setLangDescrModelClass("CampaignStatusLabelLangDescr");
})
NEB_RECORD_DEFINE(CampaignStatusLabelLangDescr, [](NEBOrmClass& c) {
    // The data source is passed as a function, not as a fixed name, so the name is whatever
    // NEBOrmModel reports when the function is called.
    c.setTable("campaign_status_label_lang_descr")
        .setPrimaryKey({"campaign", "status", "language"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); });
})

std::shared_ptr<CampaignStatusLabel> CampaignStatusLabel::initWithCampaing(const std::string& campaign,
                                                                           std::int64_t status) {
    return AppRecordQueries::loadByKey<CampaignStatusLabel>([&](CampaignStatusLabel& l) {
        l.setCampaign(campaign);
        l.setStatus(status);
    });
}

const CampaignStatusLabel::Titles& CampaignStatusLabel::statusTitleDictionary() {
    static const Titles titles{{0, "labelNoStatus"}, {1, "labelCompleted"}, {2, "labelPending"}, {3, "labelRejected"}};
    return titles;
}

std::vector<std::shared_ptr<CampaignStatusLabel>> CampaignStatusLabel::fetchCamapignStatusLabelsForCampaignCode(
    const std::string& campaign) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    // The column carries its table name because the language table has a "campaign" column too.
    select->whereOperatorValue("campaign_status_label.campaign", "=", ns::Value(campaign));
    return select->query<CampaignStatusLabel>();
}

CampaignStatusLabel::Titles CampaignStatusLabel::createCampaingStatusLabelForCampaign(const std::string& campaign) {
    auto rows = fetchCamapignStatusLabelsForCampaignCode(campaign);
    if (rows.empty()) return statusTitleDictionary();
    // Status 0 is put in first, so it has a title even without a row, and a row for status 0 still
    // replaces it. Rows (1, "Reached") and (3, null) give {0: "labelNoStatus", 1: "Reached", 3:
    // ""}; status 2 gets no entry.
    Titles titles{{0, statusTitleDictionary().at(0)}};
    for (const auto& row : rows) {
        if (row->status().isNull()) continue;
        titles[row->status().integerValue()] = row->descr().isNull() ? std::string() : row->descr().stringValue();
    }
    return titles;
}

std::optional<CampaignStatusLabel::Titles> CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(
    const std::string& campaign) {
    if (ns::isBlank(campaign)) return std::nullopt;
    std::optional<ns::Value> cached;
    // The entry is only copied out inside the callback; the database read on a miss happens
    // between the two cache accesses. Two threads that miss together may both build the titles,
    // and the later store replaces the earlier. If the fetch raises, nothing is stored and the
    // next call tries again.
    staticOrmClass().withCachedModels([&](ns::Dictionary& cache) {
        auto it = cache.find(ns::Value(campaign));
        if (it != cache.end()) cached = it->second;
    });
    Titles titles;
    if (cached) {
        for (const auto& [status, title] : cached->dictionary()) titles[status.integerValue()] = title.stringValue();
        return titles;
    }
    titles = createCampaingStatusLabelForCampaign(campaign);
    ns::Dictionary kept;
    for (const auto& [status, title] : titles) kept[ns::Value(status)] = ns::Value(title);
    staticOrmClass().withCachedModels([&](ns::Dictionary& cache) { cache[ns::Value(campaign)] = ns::Value(kept); });
    return titles;
}
