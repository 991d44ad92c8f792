// A few web pages of the development web service, under "/pages/", for the application's web page screen (the
// links of the demo notifications and texts open them): plain HTML with a title, no script, no style sheet.
//
//     DemoPages::addRoutes(server);          // GET /pages/<name>.html
//     DemoPages::titleOf("welcome.html");    // "Welcome to the store"
//
// An unknown page answers 404 with a short HTML text. Threads: the handlers read constant tables only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace DemoPages {

// The pages' file names ("welcome.html", ...), in a fixed order.
std::vector<std::string> pageNames();
// The title of a page, or nullopt when there is no such page.
std::optional<std::string> titleOf(const std::string& name);
// The whole HTML of a page, or nullopt.
std::optional<std::string> htmlOf(const std::string& name);
// Serves GET "/pages/<name>" from the table.
void addRoutes(httplib::Server& server);

}  // namespace DemoPages
