// The web view stand-in: it keeps the address it is given, loads http and https addresses through the HTTP client
// (a small server of the test on 127.0.0.1), tells its navigation delegate of start, finish and failure, answers
// the page's title and draws the page's text (no script, no style), and shows PDF data as the PDF view does.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "ns/RunLoop.h"
#include "ui/ImageRenderer.h"
#include "ui/PdfRenderer.h"
#include "ui/PdfView.h"
#include "ui/TextView.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/EventInjector.h"
#include "ns/Strings.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace ui;

namespace {

// Records what the web view tells its delegate, in order.
struct Recorder : WebViewNavigationDelegate {
    std::vector<std::string> events;
    void webViewDidStartProvisionalNavigation(WebView&) override { events.push_back("start"); }
    void webViewDidFinishNavigation(WebView& web) override { events.push_back("finish:" + web.title()); }
    void webViewDidFailNavigation(WebView&, const ns::Error& error) override {
        events.push_back("fail:" + std::to_string(error.code));
    }
    bool ended() const { return !events.empty() && events.back() != "start"; }
    // The links the view asked about; those on `refused` are not followed.
    std::vector<std::string> asked;
    std::string refused;
    bool webViewShouldFollowLinkToURL(WebView&, const std::string& url) override {
        asked.push_back(url);
        return url != refused;
    }
};

// A server of a few pages on 127.0.0.1, on a port of its own.
class PageServer {
public:
    PageServer() {
        m_server.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>Store &amp; Care</title><style>body{color:red}</style>"
                "<script>document.write('injected')</script></head>"
                "<body><h1>Welcome</h1><p>Opening hours</p></body></html>",
                "text/html; charset=utf-8");
        });
        m_server.Get("/store/welcome.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>Welcome</title></head><body><h1>Welcome</h1>"
                "<p>See the <a href=\"offers.html?week=2\">offers</a>.</p></body></html>",
                "text/html; charset=utf-8");
        });
        m_server.Get("/store/offers.html", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("<html><head><title>Offers " + req.get_param_value("week") + "</title></head>"
                            "<body><p>Two for one</p></body></html>",
                            "text/html; charset=utf-8");
        });
        m_server.Get("/hours.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Hours</title></head><body><p>9 to 5</p></body></html>",
                            "text/html; charset=utf-8");
        });
        m_server.Get("/doc.pdf", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(pdf.begin(), pdf.end()), "application/pdf");
        });
        // One request a connection, so that stopping does not wait for idle connections.
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PageServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    ns::Data pdf;

private:
    httplib::Server m_server;
    int m_port{0};
    std::thread m_thread;
};

// A one-page PDF of 200 x 100 points, filled blue.
ns::Data bluePdf() {
    const std::string path = ::testing::TempDir() + "/webview-blue.pdf";
    PdfRenderer renderer(path, {200, 100});
    EXPECT_TRUE(renderer.writePDF([](PdfRendererContext& c) {
        c.beginPage();
        c.context().setFillColor(Color::blueColor());
        c.context().fillRect({0, 0, 200, 100});
    }));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ns::Data data;
    if (!f) return data;
    for (int ch = std::fgetc(f); ch != EOF; ch = std::fgetc(f)) data.push_back(static_cast<std::uint8_t>(ch));
    std::fclose(f);
    return data;
}

ImagePtr draw(const std::shared_ptr<View>& view) {
    view->layoutIfNeeded();
    const ImageRenderer renderer(view->bounds().size, 1, true);
    return renderer.image([&](GraphicsContext& c) { view->layer()->renderInContext(c); });
}

}  // namespace

TEST(WebView, KeepsTheAddressItIsGivenAndCountsItsLoads) {
    auto web = View::create<WebView>(Rect(0, 0, 320, 200));
    EXPECT_EQ(web->url(), "");
    web->reload();
    EXPECT_EQ(web->loadCount(), 0);

    web->loadURL("https://example.org/terms?lang=el&v=2");
    EXPECT_EQ(web->url(), "https://example.org/terms?lang=el&v=2");
    web->loadRequest(ns::URLRequest(*ns::URL::fromString("http://127.0.0.1:9/policy")));
    EXPECT_EQ(web->url(), "http://127.0.0.1:9/policy");
    web->reload();
    EXPECT_EQ(web->loadCount(), 3);
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());

    // Before any page it draws a plain background with the address in grey.
    const ImagePtr image = draw(web);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(uitest::pixelIs(*image, 5, 190, 1, 1, 1));
    EXPECT_TRUE(uitest::pixelIs(*image, 160, 150, 1, 1, 1));
}

TEST(WebView, LoadsAPageShowsItsTextAndTellsItsDelegate) {
    PageServer server;
    auto web = View::create<WebView>(Rect(0, 0, 320, 200));
    auto recorder = std::make_shared<Recorder>();
    web->setNavigationDelegate(recorder);

    web->loadURL(server.address("/page.html"));
    EXPECT_TRUE(web->isLoading());
    ASSERT_EQ(recorder->events, std::vector<std::string>{"start"}) << "the start is told at once";
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish:Store & Care"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->title(), "Store & Care");
    const std::string text = web->pageText();
    EXPECT_NE(text.find("Welcome"), std::string::npos) << text;
    EXPECT_NE(text.find("Opening hours"), std::string::npos) << text;
    EXPECT_EQ(text.find("injected"), std::string::npos) << "no script runs";
    EXPECT_EQ(text.find("color"), std::string::npos) << "no style sheet shows";
    ASSERT_TRUE(web->textView());
    const ImagePtr image = draw(web);
    ASSERT_NE(image, nullptr);
    // The heading's ink lies near the top left, on white.
    bool ink = false;
    for (int y = 8; y < 40 && !ink; ++y)
        for (int x = 12; x < 120 && !ink; ++x) ink = uitest::pixelIs(*image, x, y, 0, 0, 0, 1, 0.35);
    EXPECT_TRUE(ink) << "the page's text is drawn";

    // A page that does not exist on a closed port fails; an address that is not http or https loads nothing.
    struct Case {
        std::string address;
        std::int64_t code;
    };
    for (const Case& c : std::vector<Case>{{"http://127.0.0.1:9/x", ns::kURLErrorCannotConnectToHost},
                                           {"file:///etc/hosts?y=http://", ns::kURLErrorUnsupportedURL},
                                           {"not an address", ns::kURLErrorBadURL}}) {
        SCOPED_TRACE(c.address);
        recorder->events.clear();
        web->loadURL(c.address);
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "fail:" + std::to_string(c.code)}));
        EXPECT_EQ(web->title(), "");
        EXPECT_FALSE(web->textView()) << "nothing of the earlier page stays";
    }
}

// Links of a loaded page are followed as the platform's web view follows them: a tap on a link's text loads its
// address resolved against the page's, after the delegate agreed; links the delegate refuses, links to other
// schemes and links to a place in the page load nothing.
TEST(WebView, ATapOnALinkLoadsItsAddressResolvedAgainstThePage) {
    PageServer server;
    auto window = View::create<Window>(Rect(0, 0, 320, 200));
    window->makeKeyAndVisible();
    auto web = View::create<WebView>(Rect(0, 0, 320, 200));
    window->addSubview(web);
    auto recorder = std::make_shared<Recorder>();
    web->setNavigationDelegate(recorder);
    const auto load = [&](const std::string& address) {
        recorder->events.clear();
        web->loadURL(address);
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
        window->layoutIfNeeded();
    };
    load(server.address("/store/welcome.html"));
    ASSERT_EQ(web->title(), "Welcome");

    // The link's text tapped through the window.
    auto text = web->textView();
    ASSERT_TRUE(text);
    const std::string shown = text->text();
    const std::size_t link = ns::utf16Length(shown.substr(0, shown.find("offers")));
    std::optional<Point> onLink;
    for (Float y = 0; y < text->bounds().height() && !onLink; y += 2)
        for (Float x = 0; x < text->bounds().width() && !onLink; x += 2)
            if (std::size_t i = text->characterIndexForPoint({x, y}); i > link && i < link + 5) onLink = Point{x, y};
    ASSERT_TRUE(onLink) << shown;
    recorder->events.clear();
    EventInjector::tap(*window, text->convertPointToView(*onLink, nullptr));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
    EXPECT_EQ(recorder->asked, std::vector<std::string>{server.address("/store/offers.html?week=2")});
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish:Offers 2"}));
    EXPECT_EQ(web->url(), server.address("/store/offers.html?week=2"));

    struct Case {
        std::string link;
        std::string loaded;  // the page's title after the link, "" for no load
    };
    for (const Case& c : std::vector<Case>{
             {"/hours.html", "Hours"},                      // from the host's root
             {"../store/welcome.html", "Welcome"},          // up and down again
             {"  offers.html?week=3 ", "Offers 3"},         // spaces around the address
             {server.address("/hours.html"), "Hours"},      // absolute
             {"#top", ""},                                  // a place in the page
             {"mailto:care@example.com", ""},               // another scheme
             {"javascript:alert(1)", ""},
             {"file:///etc/hosts", ""},
             {"http://refused.example/x", ""},              // refused by the delegate
         }) {
        SCOPED_TRACE(c.link);
        load(server.address("/store/welcome.html"));
        recorder->refused = "http://refused.example/x";
        recorder->events.clear();
        const bool followed = web->followLink(c.link);
        EXPECT_EQ(followed, !c.loaded.empty());
        if (!followed) {
            EXPECT_TRUE(recorder->events.empty());
            EXPECT_EQ(web->title(), "Welcome") << "the page stays";
            continue;
        }
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
        EXPECT_EQ(recorder->events.back(), "finish:" + c.loaded);
    }
}

TEST(WebView, AStoppedOrReplacedLoadReportsNothingMore) {
    PageServer server;
    auto web = View::create<WebView>(Rect(0, 0, 320, 200));
    auto recorder = std::make_shared<Recorder>();
    web->setNavigationDelegate(recorder);
    web->loadURL(server.address("/page.html"));
    web->stopLoading();
    web->loadURL(server.address("/page.html"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->ended(); }, 10));
    ns::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "start", "finish:Store & Care"}));
}

TEST(WebView, ShowsPdfAsThePdfViewDoes) {
    PageServer server;
    server.pdf = bluePdf();
    ASSERT_FALSE(server.pdf.empty());
    auto recorder = std::make_shared<Recorder>();

    // Given as data, and loaded from an address.
    auto given = View::create<WebView>(Rect(0, 0, 216, 200));
    given->setNavigationDelegate(recorder);
    given->loadData(server.pdf, "application/pdf");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "finish:"}));
    auto loaded = View::create<WebView>(Rect(0, 0, 216, 200));
    loaded->loadURL(server.address("/doc.pdf"));
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !loaded->isLoading(); }, 10));

    for (const auto& web : {given, loaded}) {
        ASSERT_TRUE(web->pdfView());
        EXPECT_TRUE(web->pdfView()->autoScales());
        EXPECT_EQ(web->pdfView()->document()->pageCount(), 1);
        const ImagePtr image = draw(web);
        ASSERT_NE(image, nullptr);
        // The page, 200 points wide in 216 less the gaps, is blue; the gap around it is not.
        EXPECT_TRUE(uitest::pixelIs(*image, 108, 50, 0, 0, 1));
        EXPECT_FALSE(uitest::pixelIs(*image, 2, 50, 0, 0, 1));
    }

    // Data that is no PDF fails.
    recorder->events.clear();
    given->loadData(ns::Data{'%', 'P', 'D', 'F', '-', 'x'}, "application/pdf");
    ASSERT_EQ(recorder->events.size(), 2u);
    EXPECT_EQ(recorder->events[1].rfind("fail:", 0), 0u);
    EXPECT_FALSE(given->pdfView());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
