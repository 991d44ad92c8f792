/*
 * Lists the gifts a user may hand out in a club today and supplies the item text shown for them.
 * The list comes from one handwritten statement that joins the scheme's redemption period, the
 * item, its translation and the brands of the user's department. That statement fills itemDescr as
 * it goes, so its gifts need no further lookup for their text. A gift loaded by key has no such
 * text, and it is read from the item on first request.
 */
#include "records/LoyalExchangeGift.h"

#include "Categories/NSDateAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "orm/NEBDbConnection.h"
#include "records/AppRecordQueries.h"
#include "records/Item.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(LoyalExchangeGift, [](NEBOrmClass& c) {
    // itemDescr is declared below as absent from the table because it exists only as an alias in
    // the gift query.
    c.setTable("loyal_exchange_gift")
        .setPrimaryKey({"club", "item"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setColumnsThatExistInModelButNotInDatabase({"itemDescr"});
})

std::shared_ptr<LoyalExchangeGift> LoyalExchangeGift::initWithClub(const std::string& club, const std::string& item) {
    return AppRecordQueries::loadByKey<LoyalExchangeGift>([&](LoyalExchangeGift& g) {
        g.setClub(club);
        g.setItem(item);
    });
}

std::vector<std::shared_ptr<LoyalExchangeGift>> LoyalExchangeGift::fetchLoyalExchangeGiftForClubCode(
    const std::string& club) {
    std::vector<std::shared_ptr<LoyalExchangeGift>> out;
    if (club.empty()) return out;
    // The start of the day is compared, not the current moment. A period ending today at 00:00
    // still includes today, while one that begins today at 10:00 does not yet.
    const std::optional<ns::Date> today = NSDateAdditions::getDateStart(ns::Date::now());
    // If the day start can't be found, null is bound; BETWEEN is never true for null, so no gift
    // is returned.
    const ns::Value start =
        today ? ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(*today)) : ns::Value();
    // Without a user the bound null equals no iuser.code, and the inner join on brands leaves the
    // list empty. The brands are selected as distinct so that a brand reached twice through the
    // department doesn't repeat its gifts.
    const std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    // The statement of the gift list; the day, the language, the user and the club are bound values.
    ns::Value rows = NEBDbConnection::classQuery(
        "SELECT loyal_exchange_gift.*,ifnull(ifnull(langDescr.descr, item.descr),item.code) as itemDescr \n"
        "FROM loyal_exchange_gift \n"
        "INNER JOIN loyal ON loyal.club = loyal_exchange_gift.club \n"
        "AND ? BETWEEN loyal.fdate_exchange AND loyal.tdate_exchange \n"
        "INNER JOIN item on item.code = loyal_exchange_gift.item \n"
        "LEFT OUTER JOIN item_lang_descr langDescr ON (item.code = langDescr.code AND langDescr.language = ?) \n"
        "INNER JOIN \n"
        "(select distinct depbrd.brand as brand from iuser inner join depbrd ON depbrd.depcode = iuser.department "
        "AND iuser.code = ? \n"
        "  ) as dep ON dep.brand = item.brand \n"
        "WHERE loyal_exchange_gift.club = ? \n"
        "AND ifnull(loyal_exchange_gift.active, 0) = 1 \n"
        "AND loyal_exchange_gift.loyal <> 0 \n"
        "ORDER BY loyal_exchange_gift.loyal,loyal_exchange_gift.item",
        ns::Array{start, SettingsBundle::languageSelection(), user ? ns::Value(*user) : ns::Value(), ns::Value(club)},
        &staticOrmClass(), nullptr);
    if (!rows.isArray()) return out;
    for (std::size_t i = 0; i < rows.count(); ++i)
        if (auto gift = rows.at(i).objectAs<LoyalExchangeGift>()) out.push_back(gift);
    return out;
}

std::string LoyalExchangeGift::resolvedItemDescr() {
    // Only null leads to a lookup; a kept text is returned as it is, even when empty.
    if (!itemDescr().isNull()) return textOf(itemDescr());
    const std::string code = textOf(item());
    if (code.empty()) return {};
    std::string descr = itemDescrForItem(code);
    // The text is stored in the record, which is why this method isn't const and why a second call
    // doesn't load the item again.
    setItemDescr(ns::Value(descr));
    return descr;
}

std::string LoyalExchangeGift::itemDescrForItem(const std::string& item) {
    if (item.empty()) return {};
    std::shared_ptr<Item> record = Item::initWithItem(item);
    const std::string descr = record ? textOf(record->descr()) : std::string();
    // An unknown item and an item without a description end alike: the caller gets the code back.
    return descr.empty() ? item : descr;
}

std::string LoyalExchangeGift::description() const {
    std::string text = NEBOrmModel::description();
    // The array points at the record's own values, which outlive this call. Null ones are left out
    // of the text.
    const std::pair<const char*, const ns::Value*> parts[] = {{" | club: ", &club()},
                                                              {" | item: ", &item()},
                                                              {" | loyal: ", &loyal()},
                                                              {" | qty: ", &qty()},
                                                              {" | change_qty: ", &change_qty()}};
    for (const auto& [label, value] : parts)
        if (!value->isNull()) text += label + value->stringValue();
    return text;
}
