// DemoRecommendations: the personal-recommendation catalogue of the demo content (see DemoData.h): recommendation
// groups per club, categories in display order, collections, products with texts in English and Greek and a photo
// each, and which products each group offers in each category.
//
//     DemoRecommendations::add(database);                                   // inside DemoData::generate()
//     DemoRecommendations::addRoutes(server);                               // GET /photos/pr/<item>.png
//     DemoRecommendations::pointPhotosAt(database, "http://127.0.0.1:8123"); // once the service listens
//
// The first club offers two groups (skin care and hair care), so its staff choose a group; the second club offers
// the skin care group alone. A photo is a small PNG drawn here (a jar or bottle in the product's colour) and served
// by this service: a product's photo_path names it on this service, and as the service's address is only known once
// it listens, the service points the addresses at itself when it starts (a change like any other, which reaches the
// devices, also those that received the products in an earlier run).
//
// Threads: add() and pointPhotosAt() run inside the caller's transaction or under its database lock; the photo
// handler reads constant tables only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

class CentralDatabase;

class DemoRecommendations {
public:
    // The path of a product's photo on this service ("/photos/pr/PR001.png").
    static std::string photoPath(const std::string& item);
    // The products' codes, in catalogue order.
    static std::vector<std::string> itemCodes();
    // A product's photo as PNG bytes; nullopt for a code that is not in the catalogue.
    static std::optional<std::string> photoPng(const std::string& item);

    // Writes the rows; throws SqlError when a table or column is missing.
    static void add(CentralDatabase& database);
    // Writes each product's photo_path for the service at that address (no trailing "/") where it names another
    // one; nothing for a product that holds the right address already.
    static void pointPhotosAt(CentralDatabase& database, const std::string& serviceAddress);
    // Serves GET "/photos/pr/<item>.png" (404 for an unknown product).
    static void addRoutes(httplib::Server& server);
};

}  // namespace devserver
