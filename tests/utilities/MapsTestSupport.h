// What the tests of the address look-up and the map panel share: the customer screens' records and window (a store
// in Greece, the countries, the club's address scenario), the development web service in the process answering the
// maps paths with its demo addresses and requiring a key, the maps settings pointing there with that key, and the
// captions of the panel.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "CustomerAddressTestSupport.h"
#include "DevServer.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"
#include "ns/UserDefaults.h"
#include "utilities/GoogleGeocodingApi.h"

namespace mapstest {

inline constexpr const char* kMapsKey = "test-maps-key";

// Runs the main loop, letting time pass on the test's clock, until the condition holds (false after `seconds` of
// real time): the look-ups run on a background queue against the service.
inline bool waitUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        ui::EventInjector::wait(0.05);
        ns::RunLoop::main().runUntil(done, 0.01);
    }
    return done();
}

class MapsTest : public customertest::CustomerScreenTest {
protected:
    void SetUp() override {
        CustomerScreenTest::SetUp();
        devserver::DevServerOptions options;
        options.databasePath = testsupport::tempDir() + "/maps-central.sqlite";
        options.hmacKey = "unused";
        options.mapsApiKey = kMapsKey;
        central = std::make_unique<devserver::DevServer>(options);
        ns::Error error;
        ASSERT_GT(central->start(0, &error), 0) << error.localizedDescription();
        useMapsSettings(central->baseUrl(), kMapsKey);
        apptest::addTranslations({
            {"buttonValidate", "Validate"},
            {"buttonSearch", "Search"},
            {"buttonYes", "Yes"},
            {"buttonNo", "No"},
            {"alertTitleError", "Error"},
            {"progressSearching", "Searching..."},
            {"alertTitleGoogleAddressNotValidSelection", "Address not valid"},
            {"alertMessageGoogleAddressNotValidSelection", "This address is not precise enough. Use it anyway?"},
            {"messageAddressSearchStreetName", "Fill in the street and the country to search."},
            {"messageAddressSearchZERO_RESULTS", "No address was found."},
            {"messageAddressSearchREQUEST_DENIED", "The maps service refused the request."},
        });
    }
    void TearDown() override {
        CustomerScreenTest::TearDown();
        if (central) central->stop();
        ns::UserDefaults::standard().removeObjectForKey(GoogleGeocodingApi::kServiceUrlSetting);
        GeneralAppSettingsPlist::resetCacheForTesting();
        SettingsBundle::resetCacheForTesting();
    }

    // The service's address as the user's setting and the key in the bundle's general settings ("" for none).
    static void useMapsSettings(const std::string& address, const std::string& key) {
        ns::UserDefaults::standard().setObject(ns::Value(address), GoogleGeocodingApi::kServiceUrlSetting);
        const std::string path = ns::appendingPathComponent(ns::Bundle::main()->bundlePath(), "GeneralAppSettings.plist");
        ns::Value list = ns::PropertyList::readFile(path).value_or(ns::Value(ns::Dictionary()));
        ns::Value section = list["DEFAULT"];
        if (!section.isDictionary()) section = ns::Value(ns::Dictionary());
        section.set(ns::Value("Maps"), ns::Value{{"googleMapsApiKey", ns::Value(key)}});
        list.set(ns::Value("DEFAULT"), section);
        ASSERT_TRUE(ns::PropertyList::writeFile(list, path, true));
        GeneralAppSettingsPlist::resetCacheForTesting();
        SettingsBundle::resetCacheForTesting();
    }

    // The criteria the address form would make.
    static std::shared_ptr<GoogleGeocodingApi> criteria(const std::string& street, const std::string& number = "",
                                                        const std::string& country = "GR") {
        auto c = std::make_shared<GoogleGeocodingApi>();
        c->setCountry(country);
        c->setStreet(street);
        c->setStreetNumber(number);
        return c;
    }

    std::unique_ptr<devserver::DevServer> central;
};

}  // namespace mapstest
