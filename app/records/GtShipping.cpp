#include "records/GtShipping.h"

#include "GeneralClasses/Globals.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordQueries.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/RecordValues.h"

NEB_RECORD_DEFINE(GtShipping, [](NEBOrmClass& c) {
    c.setTable("gt_shipping")
        .setPrimaryKey({"map", "pda"})
        .setAutoIncremented(false)
        .setDataSource([] { return NEBOrmModel::getDatasourceName(); })
        .setLogModelClass("GtShippingLog");
})
NEB_RECORD_DEFINE(GtShippingLog, [](NEBOrmClass& c) {
    c.setTable("gt_shipping_log")
        .setPrimaryKey({"log_id"})
        .setAutoIncremented(true)
        .setNotNull({})
        .setEnableOriginalRecord(false);
})
NEB_RECORD_DEFINE(GtShippingTemp, [](NEBOrmClass& c) {
    c.setTable("gt_shipping_temp").setLogModelClass("").setEnableOriginalRecord(true);
})

void GtShipping::initWithDefaultValues() {
    setPda(ns::Value(Globals::sharedSingletonInstance()->pda()));
    setValidate_address(0);
}

std::shared_ptr<GtShipping> GtShipping::initWithMap(const ns::Value& map, const std::string& pda) {
    if (map.isNull() || pda.empty()) return nullptr;
    return AppRecordQueries::loadByKey<GtShipping>([&](GtShipping& s) {
        s.setMap(map);
        s.setPda(ns::Value(pda));
    });
}

void GtShipping::fillFromCustomer(const Customer* customer) {
    initWithDefaultValues();
    if (!customer) return;
    setCountry(customer->country());
    setAddress(customer->address());
    setAddress_nr(customer->address_nr());
    setCity(customer->city());
    setArea(customer->area());
    setZip(customer->zip());
    setLongitude(customer->longitude());
    setLatitude(customer->latitude());
    setMobile(customer->mobile());
    setMobile_dial_code(customer->mobile_dial_code());
    setFreetext1(customer->freetext1());
    setFreetext2(customer->freetext2());
    setFreetext3(customer->freetext3());
    setFreetext4(customer->freetext4());
    if (!textOf(customer->phone1()).empty())
        setNotes(ns::Value(AppNeighbours::sessionRecords()->translate("labelPhone") + ": " +
                           customer->getCustomerFullPhone()));
}

std::shared_ptr<GtShipping> GtShipping::initWithCustomer(const std::shared_ptr<Customer>& customer) {
    auto shipping = std::make_shared<GtShipping>();
    shipping->fillFromCustomer(customer.get());
    return shipping;
}

std::shared_ptr<GtShipping> GtShipping::initWithDt(const std::shared_ptr<Dt>& header) {
    auto shipping = std::make_shared<GtShipping>();
    if (!header) {
        shipping->initWithDefaultValues();
        return shipping;
    }
    shipping->fillFromCustomer(Customer::initWithCustomer(textOf(header->customer())).get());
    shipping->setMap(header->map());
    shipping->setPda(header->pda());
    return shipping;
}
