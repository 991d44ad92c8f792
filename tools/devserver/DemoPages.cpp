/*
 * Answers GET requests under "/pages/" from a constant table of small HTML pages. Each lookup by
 * name goes through find, and document wraps the body it yields, or the "not found" text, in the
 * same HTML frame. No file is read at run time, so a new page needs only a new table entry.
 */
#include "DemoPages.h"

#include <httplib.h>

namespace DemoPages {

namespace {

struct Page {
    const char* name;
    const char* title;
    const char* body;
};

// The order here is the order pageNames returns. Bodies link to other entries by full path, so
// renaming a page means changing those links too.
constexpr Page kPages[] = {
    {"welcome.html", "Welcome to the store",
     "<h1>Welcome to the store</h1>"
     "<p>This week the store welcomes its club members with a skin consultation and samples of the new "
     "season's care line.</p>"
     "<ul><li>Consultations every morning from 10:00</li><li>Double points on the care line</li>"
     "<li>Gift wrapping at the counter</li></ul>"
     "<p>See also the <a href=\"/pages/offers.html\">offers</a> and the <a href=\"/pages/hours.html\">opening "
     "hours</a>.</p>"},
    {"offers.html", "Offers of the month",
     "<h1>Offers of the month</h1>"
     "<p>Members of the club receive 20% off the second item of the care line, and every purchase above 50 "
     "earns a gift.</p>"
     "<ol><li>Choose two items of the care line</li><li>Show the club card</li><li>The discount is applied at "
     "the till</li></ol>"},
    {"hours.html", "Opening hours",
     "<h1>Opening hours</h1>"
     "<p>Monday to Friday 09:00 &ndash; 21:00<br>Saturday 09:00 &ndash; 18:00<br>Sunday closed</p>"},
    {"terms.html", "Terms of the club",
     "<h1>Terms of the club</h1>"
     "<p>Points are earned on every purchase and may be exchanged in any store of the chain. Points expire two "
     "years after they were earned.</p>"},
};

// Matches the exact name, including case and extension. The pointer refers to the constant table
// and stays valid while the program runs.
const Page* find(const std::string& name) {
    for (const Page& page : kPages)
        if (name == page.name) return &page;
    return nullptr;
}

// Inserts title and body unescaped, so both must already be valid HTML, with entities such as
// &ndash; written out.
std::string document(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
           "</body></html>\n";
}

}  // namespace

std::vector<std::string> pageNames() {
    std::vector<std::string> names;
    for (const Page& page : kPages) names.emplace_back(page.name);
    return names;
}

std::optional<std::string> titleOf(const std::string& name) {
    const Page* page = find(name);
    if (!page) return std::nullopt;
    return std::string(page->title);
}

std::optional<std::string> htmlOf(const std::string& name) {
    const Page* page = find(name);
    if (!page) return std::nullopt;
    return document(page->title, page->body);
}

void addRoutes(httplib::Server& server) {
    // The group has no "/" in its character set, so a nested path does not match this route at
    // all; "/pages/hours.html" captures "hours.html".
    server.Get(R"(/pages/([A-Za-z0-9_.-]+))", [](const httplib::Request& req, httplib::Response& res) {
        if (auto html = htmlOf(req.matches[1])) {
            res.set_content(*html, "text/html; charset=utf-8");
            return;
        }
        // Set explicitly, since a response with content would otherwise go out as 200.
        res.status = 404;
        res.set_content(document("Not found", "<p>There is no such page.</p>"), "text/html; charset=utf-8");
    });
}

}  // namespace DemoPages
