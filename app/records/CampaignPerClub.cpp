#include "records/CampaignPerClub.h"

#include "orm/NEBOrmSelectStatement.h"

NEB_RECORD_DEFINE(CampaignPerClub, [](NEBOrmClass& c) {
    c.setTable("campaign_per_club").setPrimaryKey({"campaign", "club"}).setAutoIncremented(false).setDataSource([] {
        return NEBOrmModel::getDatasourceName();
    });
})

std::optional<std::string> CampaignPerClub::getClubCodesStringForCampaignCode(const std::string& campaign) {
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("campaign", "=", ns::Value(campaign));
    auto rows = select->query<CampaignPerClub>();
    if (rows.empty()) return std::nullopt;
    std::string joined;
    for (const auto& row : rows) {
        const std::string club = row->club().isNull() ? std::string() : row->club().stringValue();
        if (club == "*") return std::string("*");
        if (!joined.empty()) joined += ",";
        joined += club;
    }
    return joined;
}
