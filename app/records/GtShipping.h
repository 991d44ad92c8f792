// GtShipping: the shipping address of a loyalty gift exchange (table "gt_shipping", key map and pda), with
// GtShippingLog, its change-log companion, and GtShippingTemp ("gt_shipping_temp"), the address of an exchange
// within an unfinished document.
//
//     auto shipping = GtShipping::initWithCustomer(customer);   // the customer's address, phone in the notes
//     shipping->setMap(map);
//     shipping->saveOnConnection(nullptr);                       // gt_shipping row and gt_shipping_log row
//     auto same = GtShipping::initWithMap(map, "PDA-A1");
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "orm/NEBOrmModel.h"

class Customer;
class Dt;

#define GT_SHIPPING_COLUMNS(X)                         \
    X(map, setMap, NSNumber)                           \
    X(pda, setPda, NSString)                           \
    X(country, setCountry, NSString)                   \
    X(address, setAddress, NSString)                   \
    X(address_nr, setAddress_nr, NSString)             \
    X(city, setCity, NSString)                         \
    X(area, setArea, NSString)                         \
    X(zip, setZip, NSString)                           \
    X(validate_address, setValidate_address, NSNumber) \
    X(latitude, setLatitude, NSString)                 \
    X(longitude, setLongitude, NSString)               \
    X(mobile_dial_code, setMobile_dial_code, NSString) \
    X(mobile, setMobile, NSString)                     \
    X(notes, setNotes, NSString)                       \
    X(freetext1, setFreetext1, NSString)               \
    X(freetext2, setFreetext2, NSString)               \
    X(freetext3, setFreetext3, NSString)               \
    X(freetext4, setFreetext4, NSString)

class GtShipping : public NEBOrmModel {
    NEB_RECORD(GtShipping, NEBOrmModel, GT_SHIPPING_COLUMNS)

    // A plain new record: pda the device identifier, validate_address 0.
    void initWithDefaultValues() override;

    // The address with that key, loaded; null when there is none.
    static std::shared_ptr<GtShipping> initWithMap(const ns::Value& map, const std::string& pda);
    // A new address with the defaults and the customer's address, mobile and free texts; notes "<label>: <phone>"
    // (the translated "labelPhone" and the full phone) when the customer has a phone1. Defaults only without one.
    static std::shared_ptr<GtShipping> initWithCustomer(const std::shared_ptr<Customer>& customer);
    // The address of the header's customer, with map and pda of the header; defaults only without a header.
    static std::shared_ptr<GtShipping> initWithDt(const std::shared_ptr<Dt>& header);
    // Fills this new record as initWithCustomer does (for GtShippingTemp and other subclasses).
    void fillFromCustomer(const Customer* customer);
};

class GtShippingLog : public GtShipping {
    NEB_RECORD(GtShippingLog, GtShipping, NEB_LOG_COLUMNS)
};

class GtShippingTemp : public GtShipping {
    NEB_RECORD(GtShippingTemp, GtShipping, NEB_NO_COLUMNS)
};
