/*
 * Reads discount policies by code, singly through the class cache or several in one query, and
 * classifies each by its typeprice. The list of codes in force comes from the current store's
 * scenario, and the display colour is made on demand.
 */
#include "records/DiscPolicy.h"

#include "ThemeCategories/UIColorAdditions.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ns/Strings.h"
#include "orm/NEBOrmSelectStatement.h"
#include "records/AppRecordCache.h"
#include "records/DiscPolicyScenario.h"
#include "records/DiscountRecordSupport.h"

using discountsupport::textOf;

NEB_RECORD_DEFINE(DiscPolicy,
                  [](NEBOrmClass& c) { c.setTable("disc_policy").setPrimaryKey({"code"}).setAutoIncremented(false); })

std::shared_ptr<DiscPolicy> DiscPolicy::initWithPolicy(const std::string& code) {
    if (code.empty()) return nullptr;
    return discountsupport::loadOrNull<DiscPolicy>([&](DiscPolicy& p) { p.setCode(code); });
}

std::shared_ptr<DiscPolicy> DiscPolicy::cachedDiscPolicy(const std::string& code) {
    return AppRecordCache::lookup<DiscPolicy>(code, [&] { return initWithPolicy(code); });
}

DiscPolicy::Policies DiscPolicy::fetchDiscPoliciesForCodes(const std::vector<std::string>& codes) {
    // Returning early keeps an empty list out of the IN condition.
    if (codes.empty()) return {};
    auto select = NEBOrmSelectStatement::initWithModel(&staticOrmClass());
    select->whereOperatorValue("disc_policy.code", "IN", ns::Value(ns::Array(codes.begin(), codes.end())));
    return select->query<DiscPolicy>();
}

std::optional<std::vector<std::string>> DiscPolicy::storeDiscPolicyCodesArray() {
    std::shared_ptr<DiscPolicyScenario> scenario = DiscPolicyScenario::storeDiscPolicyScentario();
    if (!scenario) return std::nullopt;
    const std::string lines = ns::trimmingWhitespaceAndNewlines(textOf(scenario->dim_lines()));
    if (lines.empty()) return std::nullopt;
    // Only the ends of the whole text are trimmed: "P1, P2" gives "P1" and " P2", so a caller must
    // trim each code before looking it up.
    return ns::componentsSeparatedBy(lines, ",");
}

bool DiscPolicy::isPercentageType() const { return !typeprice().isNull() && typeprice().integerValue() == 1; }

bool DiscPolicy::isPriceType() const {
    return !typeprice().isNull() && (typeprice().integerValue() == 2 || typeprice().integerValue() == 3);
}

// Typeprice 3 is a price type as well, so a caller that treats it apart must test this before
// isPriceType.
bool DiscPolicy::hasNoDisc() const { return !typeprice().isNull() && typeprice().integerValue() == 3; }

std::shared_ptr<ui::Color> DiscPolicy::rgbcolor() {
    if (!m_rgbcolor) {
        const std::string text = textOf(rgb());
        if (!text.empty()) m_rgbcolor = UIColorSkin::colorFromRGBString(text);
        // Reached for an empty rgb and also when the colour reader returns null.
        if (!m_rgbcolor) m_rgbcolor = UIColorAdditions::generateRandomColor();
    }
    return m_rgbcolor;
}
