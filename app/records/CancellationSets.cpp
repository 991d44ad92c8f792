#include "records/CancellationSets.h"

#include "GeneralClasses/Globals.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/CampaignActivity.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/Pt.h"
#include "records/PtLoyal.h"
#include "records/PtSales.h"
#include "records/RecordValues.h"

namespace {

bool sameValue(const ns::Value& a, const ns::Value& b) {
    if (a.isNull() || b.isNull()) return false;
    if (a.isNumber() && b.isNumber()) return a.integerValue() == b.integerValue();
    return a.stringValue() == b.stringValue();
}

ns::Value userCode() {
    std::optional<std::string> user = Globals::sharedSingletonInstance()->iuserCode();
    return user ? ns::Value(*user) : ns::Value();
}

// The gift rows' cancellation: set directly, without the record layer's update stamping.
void cancelGiftRow(Gt& row, ns::Date now) {
    row.setValueForKey(ns::Value(1), "canceled");
    row.setValueForKey(ns::Value(now), "upddate");
    row.setValueForKey(ns::Value(Globals::sharedSingletonInstance()->pda()), "updpda");
    row.setValueForKey(userCode(), "upduser");
}

template <class T>
void appendAll(CancellationSets::Records& records, const std::vector<std::shared_ptr<T>>& more) {
    records.insert(records.end(), more.begin(), more.end());
}

}  // namespace

std::optional<CancellationSets::Records> CancellationSets::prepareCancelForDt(const std::shared_ptr<Dt>& header) {
    if (!header) return std::nullopt;
    Records records;
    header->setValueForKey(ns::Value(1), "canceled");
    header->prepareUpdate();
    records.push_back(header);

    // A source document whose forward link names this one becomes available for transformation again.
    if (std::shared_ptr<Dt> source = header->relFromDt();
        source && sameValue(source->relmap_to(), header->map()) && sameValue(source->relpda_to(), header->pda())) {
        source->setValueForKey(ns::Value(), "relmap_to");
        source->setValueForKey(ns::Value(), "relpda_to");
        source->prepareUpdate();
        records.push_back(source);
    }

    if (auto lines = Pt::fetchPtForDt(header)) {
        for (auto& line : *lines) line->setValueForKey(ns::Value(1), "canceled");
        appendAll(records, *lines);
    }

    if (Document::isCustomerSalesGroupTransaction(header.get())) {
        if (textOf(header->customer()) != Customer::defCustomerCode()) {
            if (auto copies = PtSales::fetchPtSalesForDt(header)) {
                for (auto& copy : *copies) copy->setValueForKey(ns::Value(1), "canceled");
                appendAll(records, *copies);
            }
        }
        if (auto activities = At::fetchLinkedAtArrayForDt(header.get())) {
            for (auto& activity : *activities) {
                records.push_back(activity);
                activity->prepareUpdate();
                activity->setValueForKey(ns::Value(), "map");
                activity->setValueForKey(ns::Value(), "pdasales");
                const ns::Value& relLine = activity->rel_linenum();
                if (!relLine.isNull() && relLine.integerValue() >= 2) {
                    if (std::shared_ptr<Agd> appointment = Agd::fetchAgdFromAt(activity.get(), nullptr)) {
                        records.push_back(appointment);
                        appointment->prepareUpdate();
                    }
                }
            }
        }
    }

    if (PtLoyal::shouldCalculateLoyalsForDt(header)) {
        const ns::Date now = ns::Date::now();
        if (auto points = PtLoyal::fetchPtLoyalsForDt(header)) {
            for (auto& row : *points) row->setValueForKey(ns::Value(now), "curdate");
            appendAll(records, *points);
        }
        Gt::Gts gifts = Gt::fetchGtForMap(header->map(), textOf(header->pda()));
        for (auto& gift : gifts) cancelGiftRow(*gift, now);
        appendAll(records, gifts);
    }
    return records;
}

std::optional<CancellationSets::Records> CancellationSets::prepareCancelForGtItems(const std::shared_ptr<Gt>& row) {
    if (!row || row->map().isNull() || textOf(row->pda()).empty()) return std::nullopt;

    if (!row->from_document().isNull() && row->from_document().boolValue()) {
        std::shared_ptr<Dt> header = Dt::initWithMap(row->map(), row->pda());
        if (!header) return std::nullopt;
        const bool cancelled = !header->canceled().isNull() && header->canceled().boolValue();
        if (cancelled || !header->canBeCanceled()) return std::nullopt;
        return prepareCancelForDt(header);
    }

    Records records;
    Gt::Gts active = Gt::fetchGtForMap(row->map(), textOf(row->pda()), true);
    if (!active.empty()) {
        const ns::Date now = ns::Date::now();
        for (auto& gift : active) cancelGiftRow(*gift, now);
        appendAll(records, active);
        if (std::shared_ptr<At> activity = At::fetchAtForGt(row.get())) {
            if (auto activityRecords = prepareCancelForAt(activity))
                records.insert(records.end(), activityRecords->begin(), activityRecords->end());
        }
    }
    return records;
}

std::optional<CancellationSets::Records> CancellationSets::prepareCancelForAt(const std::shared_ptr<At>& activity) {
    if (!activity) return std::nullopt;
    Records records;
    activity->setValueForKey(ns::Value(1), "iscanceled");
    activity->prepareUpdate();
    records.push_back(activity);

    const std::string customer = textOf(activity->customer());
    std::shared_ptr<NEBOrmModel> contact;
    if (!activity->map_campaign().isNull() && !textOf(activity->pda_campaign()).empty()) {
        contact = CampaignTranDetail::initWithMap(activity->map_campaign(), textOf(activity->pda_campaign()), customer);
    } else if (!activity->map_campaign_repeated().isNull() && !textOf(activity->pda_campaign_repeated()).empty()) {
        contact = CampaignRepeatedTran::initWithMap(activity->map_campaign_repeated(),
                                                    textOf(activity->pda_campaign_repeated()), customer);
    }
    if (!contact) return records;

    records.push_back(contact);
    contact->prepareUpdate();
    // The contact goes back to the state of its latest remaining activity.
    std::shared_ptr<CampaignActivity> campaignActivity;
    if (std::shared_ptr<At> latest = At::fetchLastActiveAtForCampaignModel(contact.get(), activity.get()))
        campaignActivity =
            CampaignActivity::cachedCampaignActivity(textOf(latest->activity()), textOf(latest->campaign()));
    ns::Value status(0);
    ns::Value contactWay(1);
    ns::Value activityCode;
    if (campaignActivity) {
        activityCode = campaignActivity->activity();
        if (!campaignActivity->status().isNull()) status = campaignActivity->status();
        const ns::Value& way = campaignActivity->contact_way();
        if (!way.isNull() && way.integerValue() != 0) contactWay = way;
    }
    contact->setValueForKey(activityCode, "activity");
    contact->setValueForKey(status, "status");
    contact->setValueForKey(contactWay, "contact_way");
    return records;
}
