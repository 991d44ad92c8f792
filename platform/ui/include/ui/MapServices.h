// The map kit's services: the API key the application hands over at launch, which the map views and the place
// look-ups of the map kit send with their requests.
//
// Use: ui::MapServices::provideAPIKey(key);  ... ui::MapServices::apiKey()
// Thread-safe.
#pragma once

#include <string>

namespace ui {

class MapServices {
public:
    MapServices() = delete;

    // Keeps the key (the last one given wins); answers whether it was taken: false, keeping the one before, for an
    // empty key.
    static bool provideAPIKey(const std::string& key);
    // The key given; "" before any.
    static std::string apiKey();
    // Tests: forgets the key.
    static void resetForTesting();
};

}  // namespace ui
