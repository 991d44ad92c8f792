// What the consent record tests share: the session's stores and their countries, a customer of a club and store,
// and the rows of a consent parameterisation with its channels and variables.
#pragma once

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ReferenceRows.h"
#include "SetupClasses/SettingsBundle.h"
#include "records/CommunicationParam.h"
#include "records/CommunicationWay.h"
#include "records/Customer.h"
#include "records/TermParam.h"
#include "records/TermVariable.h"

namespace apptest {

inline constexpr const char* kCountry = "GR";
inline constexpr const char* kClub = "GOLD";
// Valid around the manual clock's start (2026-01-01).
inline constexpr const char* kValidFrom = "2025-01-01 00:00:00";
inline constexpr const char* kValidTo = "2027-12-31 23:59:59";

class ConsentTest : public AppRecordsTest {
protected:
    void SetUp() override {
        AppRecordsTest::SetUp();
        SettingsBundle::writeToSettingsValueForSetting(ns::Value("en"), kSettingLanguage);
        saveStore(kStore, kCountry);
        saveStore("S2", kCountry);
        saveStore("S9", "CY");
    }

    // A row of term_param_per_store, valid between the two moments (database date-time texts).
    static void perStore(const std::string& param, const std::string& country, const std::string& store,
                         const std::string& club, const std::string& from = kValidFrom,
                         const std::string& to = kValidTo) {
        const auto& format = GlobalFormatters::dbDateTimeFormatter();
        saveRow<TermParamPerStore>({{"term_param", ns::Value(param)},
                                    {"country", ns::Value(country)},
                                    {"store", ns::Value(store)},
                                    {"club", ns::Value(club)},
                                    {"fdateactive", ns::Value(*format->dateFromString(from))},
                                    {"expiredate", ns::Value(*format->dateFromString(to))}});
    }
    static void way(const std::string& code, const std::string& type, int active = 1) {
        saveRow<CommunicationWay>({{"code", ns::Value(code)},
                                   {"descr", ns::Value("Way " + code)},
                                   {"typeway", ns::Value(type)},
                                   {"active", ns::Value(active)}});
    }
    static void variable(const std::string& code, int module, const std::string& label = "") {
        saveRow<TermVariable>({{"code", ns::Value(code)},
                               {"descr", ns::Value("Variable " + code)},
                               {"label", ns::Value(label.empty() ? "Label " + code : label)},
                               {"module", ns::Value(module)}});
    }
    // A customer of the club whose initial store is the store.
    static std::shared_ptr<Customer> customerOf(const std::string& club = kClub, const std::string& store = kStore) {
        auto customer = std::make_shared<Customer>();
        customer->setCode("C1");
        customer->setMainClub(club);
        customer->setInitialstore(store);
        return customer;
    }
};

}  // namespace apptest
