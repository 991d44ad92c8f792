// Customer: the record of one customer of the retail chain (table "customer", key "code"), and CustomerLog, its
// change-log companion ("customer_log"), which carries every insert and update to the server.
//
// Besides its columns a customer has model-only fields (never columns): companions read on first use and kept on
// the record (main club, loyalty points, cards, club memberships, the count of recommendations), the server's
// newest update time of each attached table, and `dataOriginType`, where the record came from:
//   1 a server result row, 2 known locally (a new record, a cache hit, a load of a customer with a device
//   identifier), 3 a load of a customer without a device identifier, 4 the first load into the cache.
//
//     auto customer = std::make_shared<Customer>();
//     customer->initWithDefaultValues();              // stamps, store's country and language, title, flags
//     customer->setCode("C1"); customer->setFname("Ann"); customer->setLname("Lee");
//     customer->saveOnConnection(nullptr);             // row and customer_log row; drops "C1" from the cache
//     std::shared_ptr<Customer> same = Customer::cachedCustomer("C1");   // the caller's own copy
//
// The class cache hands out private copies (AppRecordCache): changing an answer changes no other holder's record,
// and a save through saveOnConnection drops the code, so the next lookup reads the saved row.
//
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orm/NEBOrmModel.h"

class CustomerCard;
class ClubCustomer;
class CustGroupColorCustomer;
class CustomerSignature;
class CustomerTerm;
class Title;
namespace ns {
class AttributedString;
}
namespace ui {
class Image;
}

#define CUSTOMER_COLUMNS(X)                                \
    X(code, setCode, NSString)                             \
    X(fname, setFname, NSString)                           \
    X(lname, setLname, NSString)                           \
    X(country, setCountry, NSString)                       \
    X(address, setAddress, NSString)                       \
    X(address_nr, setAddress_nr, NSString)                 \
    X(city, setCity, NSString)                             \
    X(area, setArea, NSString)                             \
    X(zip, setZip, NSString)                               \
    X(phone_dial_code, setPhone_dial_code, NSString)       \
    X(phone1, setPhone1, NSString)                         \
    X(mobile_dial_code, setMobile_dial_code, NSString)     \
    X(mobile, setMobile, NSString)                         \
    X(email, setEmail, NSString)                           \
    X(occupation, setOccupation, NSString)                 \
    X(daybirth, setDaybirth, NSNumber)                     \
    X(monthbirth, setMonthbirth, NSNumber)                 \
    X(yearbirth, setYearbirth, NSNumber)                   \
    X(title, setTitle, NSString)                           \
    X(active, setActive, NSNumber)                         \
    X(curdate, setCurdate, NSDate)                         \
    X(curuser, setCuruser, NSString)                       \
    X(upddate, setUpddate, NSDate)                         \
    X(upduser, setUpduser, NSString)                       \
    X(curstore, setCurstore, NSString)                     \
    X(updstore, setUpdstore, NSString)                     \
    X(pda, setPda, NSString)                               \
    X(first_purchase, setFirst_purchase, NSDate)           \
    X(custgroup, setCustgroup, NSString)                   \
    X(custgroup2, setCustgroup2, NSString)                 \
    X(custgroup3, setCustgroup3, NSString)                 \
    X(servuser, setServuser, NSString)                     \
    X(initialstore, setInitialstore, NSString)             \
    X(updpda, setUpdpda, NSString)                         \
    X(ref_customer, setRef_customer, NSString)             \
    X(dbupddate, setDbupddate, NSDate)                     \
    X(validate_address, setValidate_address, NSNumber)     \
    X(latitude, setLatitude, NSString)                     \
    X(longitude, setLongitude, NSString)                   \
    X(language, setLanguage, NSString)                     \
    X(freetext1, setFreetext1, NSString)                   \
    X(freetext2, setFreetext2, NSString)                   \
    X(freetext3, setFreetext3, NSString)                   \
    X(freetext4, setFreetext4, NSString)                   \
    X(freestring1, setFreestring1, NSString)               \
    X(freestring2, setFreestring2, NSString)               \
    X(freestring3, setFreestring3, NSString)               \
    X(freedate1, setFreedate1, NSDate)                     \
    X(freedate2, setFreedate2, NSDate)                     \
    X(freedate3, setFreedate3, NSDate)                     \
    X(validate_info, setValidate_info, NSNumber)           \
    X(origin, setOrigin, NSNumber)                         \
    X(cust_disc_category, setCust_disc_category, NSString) \
    X(fname2, setFname2, NSString)                         \
    X(lname2, setLname2, NSString)                         \
    CUSTOMER_MODEL_FIELDS(X)

// Model-only fields (listed as columnsThatExistInModelButNotInDatabase).
#define CUSTOMER_MODEL_FIELDS(X)                                                                   \
    X(mainClub, setMainClub, NSString)                                                             \
    X(loyal, setLoyal, NSNumber)                                                                   \
    X(mainCustgroupcolor, setMainCustgroupcolor, NSString)                                         \
    X(last_clubcustomer_dbupddate, setLast_clubcustomer_dbupddate, NSDate)                         \
    X(last_custcategory_tran_dbupddate, setLast_custcategory_tran_dbupddate, NSDate)               \
    X(last_customerloyal_dbupddate, setLast_customerloyal_dbupddate, NSDate)                       \
    X(last_customerloyalperstore_dbupddate, setLast_customerloyalperstore_dbupddate, NSDate)       \
    X(last_customersignature_dbupddate, setLast_customersignature_dbupddate, NSDate)               \
    X(last_customercard_dbupddate, setLast_customercard_dbupddate, NSDate)                         \
    X(last_custgroupcolor_customer_dbupddate, setLast_custgroupcolor_customer_dbupddate, NSDate)   \
    X(last_custgroupcolor2_customer_dbupddate, setLast_custgroupcolor2_customer_dbupddate, NSDate) \
    X(last_customer_info_dbupddate, setLast_customer_info_dbupddate, NSDate)                       \
    X(last_customer_notes_dbupddate, setLast_customer_notes_dbupddate, NSDate)                     \
    X(last_customer_pr_tran_master_dbupddate, setLast_customer_pr_tran_master_dbupddate, NSDate)   \
    X(last_customer_term_dbupddate, setLast_customer_term_dbupddate, NSDate)                       \
    X(clubCustomerArray, setClubCustomerArray, NSArray)                                            \
    X(dataOriginType, setDataOriginType, q)                                                        \
    X(customerCardsArray, setCustomerCardsArray, NSArray)                                          \
    X(communication_ways, setCommunication_ways, NSString)                                         \
    X(customerPrCount, setCustomerPrCount, NSNumber)                                               \
    X(custGroupColorArray, setCustGroupColorArray, NSArray)                                        \
    X(custGroupColor2Array, setCustGroupColor2Array, NSArray)                                      \
    X(customerCategoriesCount, setCustomerCategoriesCount, NSNumber)

class Customer : public NEBOrmModel {
    NEB_RECORD(Customer, NEBOrmModel, CUSTOMER_COLUMNS)

    // ---- Class operations ----
    static const char* defCustomerCode();  // "00001": the default (anonymous) customer
    // A new record with code "00001" and fname the translated "buttonDefCustomer".
    static std::shared_ptr<Customer> getDefCustomer();
    // The customer by code: "00001" gives getDefCustomer() without reading; null for an empty code or a customer
    // that is not stored locally. dataOriginType 3 when its pda is empty, else 2.
    static std::shared_ptr<Customer> initWithCustomer(const std::string& code);
    // The customer from the class cache (dataOriginType 2), loaded on a miss (dataOriginType 4, companions
    // cleared); null for an empty code or an unknown customer. The answer is the caller's own copy.
    static std::shared_ptr<Customer> cachedCustomer(const std::string& code);
    static void uncacheCustomerForCodes(const std::vector<std::string>& codes);
    // The stored customers whose code is in the list, keyed by code.
    static std::map<std::string, std::shared_ptr<Customer>> fetchCustomerInArray(const std::vector<std::string>& codes);
    // The codes of the list that have no local customer, in list order.
    static std::vector<std::string> fetchCustomerCodesThatDontExistsInArray(const std::vector<std::string>& codes);
    // A new record whose code is the first element; null for an empty list.
    static std::shared_ptr<Customer> getCustomerObjectFromStringsArray(const std::vector<std::string>& strings);
    // "column[:]value,column[:]value": a new record with those text columns set (unknown columns ignored).
    static std::shared_ptr<Customer> getCustomerFromAddressString(const std::string& text);
    // One server customer row ("key[:]value" strings, keys as customerModelPropertiesForWebServicesDictionary).
    static std::shared_ptr<Customer> getReportCustomerFromJSONStatement(const std::vector<std::string>& strings);
    // Server row key -> field; built once.
    static const std::map<std::string, std::string>& customerModelPropertiesForWebServicesDictionary();
    // The greatest number of characters of a column for the edit forms; 0 for none (also "notes": 500).
    static std::int64_t lengthLimitForColumn(std::string_view column);

    // ---- Instance operations ----
    // The base stamps, the current store's country and language, the store's first title, validate_address 0,
    // active 1, origin 1, dataOriginType 2.
    void initWithDefaultValues() override;
    // initWithDefaultValues, then the club's default column values for the login store's country
    // (TableDefaultValuePerClub), which win over the record's own defaults. A blank club adds nothing.
    void initWithDefaultValuesForClub(const std::string& club);
    // initialstore, curdate, curuser, pda; curstore and servuser only while null.
    void prepareInsert();
    // Saves through the record base (with the change log), then drops the code from the class cache.
    void saveOnConnection(NEBDbConnection* connection, bool addToLog) override;
    using NEBOrmModel::saveOnConnection;

    std::string getCustomerDescr() const { return getCustomerDescrWithCode(false); }
    std::string getCustomerDescrWithCode(bool withCode) const;
    std::string getCustomerFullPhone() const;
    std::string getCustomerFullMobile() const;
    // The mobile number when there is one, else the e-mail address.
    std::string getCustomerNotificationInfo() const;
    bool hasBirthdayToday() const;
    // The birth date for display: day, month and year in the order of the display locale ("dd MMM yyyy" or
    // "MMM dd yyyy"), the parts that are missing or 0 left out.
    std::string birthdate() const;

    // ---- Title and name ----
    // The parts that the format names ("<descr> <fname> <lname>": tokens between "<" and ">", separated by blanks),
    // each non-empty part appended after one blank, so a non-empty answer starts with a blank. descr and
    // descr_community come from the title (none without one), fname, fname2, lname, lname2 from the customer; any
    // other token is ignored.
    std::string getFullCustomerTitleNameForTitle(const Title* title, const std::string& format) const;
    // The customer's title of its initial store's country, as "<descr> <fname> <lname>".
    std::string getFullCustomerTitleName() const;
    // The title in the customer's language (the cached one when that is the selected language), in the title's
    // communication format, else "<descr_community> <fname> <lname>".
    std::string getFullCustomerTitleNameWithCommunityTitle() const;
    // The value of a column for display: code columns by their descriptions (title, language, servuser, curstore,
    // the groups, origin), other dates in the display date format, other numbers by the number formatter, mobile
    // and phone1 with their dial codes, any other text unchanged; "" for a null value or an unknown key.
    std::string valueDescriptionForKey(const std::string& key) const;

    // ---- Tests ----
    // The gender of the customer's title (of its initial store's country); false without a title or a known one.
    bool isMaleCustomer() const;
    bool isFemaleCustomer() const;
    // Whether the customer's consent names preferred communication ways (not "NOCHECK") that include e-mail.
    bool canSendEmail();

    // ---- Images ----
    // The customer's profile photo from the library folder (path from the customer logic); null without a file, for
    // a record without a code, and for a path that would leave the library folder.
    std::shared_ptr<ui::Image> getCustomerProfileImage() const;
    // The profile photo, read on first use and kept; null when there is none.
    std::shared_ptr<ui::Image> profileImage();
    void setProfileImage(std::shared_ptr<ui::Image> image) { m_profileImage = std::move(image); }
    // The profile photo, else the skin's male (male title) or female (all others) picture of the customer image
    // group, for a list (true) or for the detail screen (false).
    std::shared_ptr<ui::Image> getCustomerImageForList(bool forList);

    // ---- Consent ----
    // The customer's consent record, read once (when neither it nor last_customer_term_dbupddate is known), which
    // also sets communication_ways ("NOCHECK" when the consent has no communication parameter) and
    // last_customer_term_dbupddate. Null without a consent.
    std::shared_ptr<CustomerTerm> getCustomerTerm();
    void setCustomerTerm(std::shared_ptr<CustomerTerm> term) { m_customerTerm = std::move(term); }
    // The preferred communication ways of the consent, "NOCHECK" or "" without a consent; kept once known.
    std::string getCommunication_ways();
    // The consent summary text that the customer screens compose and keep here. It reads as null again once
    // custom translations have been added (CustomTranslationsAddedLanguageDictionaryNotif), so that the screens
    // compose it with the new texts.
    std::shared_ptr<const ns::AttributedString> termsAndSignature() const;
    void setTermsAndSignature(std::shared_ptr<const ns::AttributedString> text);

    // Companions read on first use and kept on the record.
    std::int64_t getCustomerCategoriesCount();
    std::string getMainClub();
    double getLoyal();
    std::vector<std::shared_ptr<CustomerCard>> getCustomerCardsArray();
    std::vector<std::shared_ptr<ClubCustomer>> getClubCustomerArray();
    std::int64_t getCustomerPrCount();
    // The customer's colour rows of the first and the second colour set, ordered by club and colour; empty, and
    // nothing read, for a record without a code.
    std::vector<std::shared_ptr<CustGroupColorCustomer>> getCustGroupColorArray();
    std::vector<std::shared_ptr<CustGroupColorCustomer>> getCustGroupColor2Array();
    // The customer's signature, or a new one with default values for this customer.
    std::shared_ptr<CustomerSignature> getCustomerSignatureForCustomer() const;
    // dbupddate and the last-update fields made safe from the customer's row of update dates.
    void renewDatesForCustomer();

    // Clears the companions before a record enters the cache.
    void clearCompanions();

protected:
    // A copy takes its own copy of the consent record read here: the consent's update date travels with the
    // fields, and a copy holding the date without the record would take it for a consent already read.
    void copyCompanionsFromModel(const NEBOrmModel& other) override;

private:
    std::shared_ptr<ui::Image> m_profileImage;
    std::shared_ptr<CustomerTerm> m_customerTerm;
    std::shared_ptr<const ns::AttributedString> m_termsAndSignature;
    std::uint64_t m_termsGeneration{0};  // the translations generation the consent text was composed in
};

class CustomerLog : public Customer {
    NEB_RECORD(CustomerLog, Customer, NEB_LOG_COLUMNS)

    // The distinct codes of the customers with log rows not yet sent (log_transfer 0), of the customer or of one of
    // its club memberships.
    static std::vector<std::string> notSynchronizedCustomerCodes();
};
