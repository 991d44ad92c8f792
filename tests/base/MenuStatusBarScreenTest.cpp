// Pictures of the menu status bar where the frame puts it: in the narrow strip beside the left menu on a phone, in
// the top strip on a tablet; in its states (nothing known yet, all answering, a mix of failures and a missing
// address, the first download pending), in both skins, under build/screens/base-statusbar/. Every picture must
// pass the screen audit. Each indicator's look is then read back from the drawn pixels, case by case: a phone's dot
// in its state's colour on the pill, a tablet's picture inked in the strip's text colour with the strip showing
// around it, hidden ones leaving the background as it is, the arrow in its blinking look; all readable (3:1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "MenuStatusBarTestSupport.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageRenderer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
namespace ORVAN_TEST_FILE {

using statusbartest::postResult;

namespace {

constexpr std::int64_t kRefused = -1004;

// A screen with the strip the frame keeps for the bar, the bar embedded in it.
class StripScreen : public ZOVViewController {
public:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        auto root = view();
        strip = ui::View::create<ZOVView>();
        strip->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(strip);
        const bool pad = ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
            strip->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            strip->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor())};
        if (pad) {
            constraints.push_back(strip->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
            constraints.push_back(strip->heightAnchor().constraintEqualToConstant(24));
            UIViewTheme::applyThemeBackgroundColorName(strip, "navigationBarBackgroundColor");
        } else {
            constraints.push_back(strip->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()));
            constraints.push_back(strip->widthAnchor().constraintEqualToConstant(35));
            UIViewTheme::applyThemeBackgroundColorName(strip, "backgroundDefaultColor");
        }
        for (const auto& c : constraints) c->setActive(true);
        bar = ZOVViewController::newFromXib<MenuStatusBarViewController>();
        setChildViewController(bar, strip);
    }
    std::shared_ptr<ZOVView> strip;
    MenuStatusBarViewController::Ptr bar;
};

struct State {
    const char* name;
    std::function<void()> post;
};

void postAll(std::int64_t synchro, std::int64_t synchro2, std::int64_t report) {
    postResult(JSON_URL_SYNCHRO, synchro);
    postResult(JSON_URL_SYNCHRO2, synchro2);
    postResult(JSON_URL_REPORT, report);
}

const std::vector<State>& states() {
    static const std::vector<State> all = {
        {"unknown", [] {}},
        {"connected", [] { postAll(0, 0, 0); }},
        {"mixed", [] { postAll(kRefused, 0, CheckConnectionError_UNDEFINED_URL); }},
        {"initializing",
         [] {
             postAll(0, kRefused, 0);
             ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
         }},
        {"initializing-no-synchro2",
         [] {
             postAll(0, CheckConnectionError_UNDEFINED_URL, kRefused);
             ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
         }},
    };
    return all;
}

class MenuStatusBarScreenTest : public statusbartest::StatusBarTest {};

TEST_F(MenuStatusBarScreenTest, StatesInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const State& state : states()) {
                openWindow(skin, form);
                auto screen = ZOVViewController::create<StripScreen>();
                showInWindow(screen);
                quietChecker();
                state.post();
                pump();
                const std::string name = std::string(skin) + "-" + form.name + "-" + state.name;
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
                // What shows stays inside the strip.
                const ui::Rect strip = screen->strip->convertRectToView(screen->strip->bounds(), nullptr);
                for (const auto& mark : {screen->bar->urlSynchro1ImageView(), screen->bar->urlReportImageView(),
                                         screen->bar->urlSynchro2ImageView()}) {
                    if (!mark || mark->alpha() == 0) continue;
                    const ui::Rect frame = mark->convertRectToView(mark->bounds(), nullptr);
                    EXPECT_TRUE(strip.contains(frame)) << name;
                }
            }
        }
    }
    writeFindings();
}

// ---- What each indicator shows, read from the drawn pixels ----

// The drawing's scale: a pixel of the picture is half a point.
constexpr double kScale = 2;

struct Rgb {
    double r, g, b;
};

Rgb rgbOf(const ui::ColorPtr& color) { return {color->red(), color->green(), color->blue()}; }

bool near(const Rgb& a, const Rgb& b, double tolerance = 0.06) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

double contrast(const Rgb& a, const Rgb& b) {
    return testsupport::ScreenAudit::contrastRatio(a.r, a.g, a.b, b.r, b.g, b.b);
}

std::string describe(const Rgb& c) {
    return std::to_string(static_cast<int>(c.r * 255)) + "|" + std::to_string(static_cast<int>(c.g * 255)) + "|" +
           std::to_string(static_cast<int>(c.b * 255));
}

// A view's rectangle in the picture's pixels.
struct PixelRect {
    int x0, y0, x1, y1;
};

PixelRect pixelRectOf(const std::shared_ptr<ui::View>& view) {
    const ui::Rect r = view->convertRectToView(view->bounds(), nullptr);
    return {static_cast<int>(std::lround(r.minX() * kScale)), static_cast<int>(std::lround(r.minY() * kScale)),
            static_cast<int>(std::lround(r.maxX() * kScale)), static_cast<int>(std::lround(r.maxY() * kScale))};
}

// How many pixels of the rectangle are near the colour.
int countNear(const ui::Image& picture, const PixelRect& rect, const Rgb& color) {
    int count = 0;
    for (int y = rect.y0; y < rect.y1; ++y) {
        for (int x = rect.x0; x < rect.x1; ++x) {
            if (auto pixel = picture.colorAtPixel(x, y); pixel && near(rgbOf(pixel), color)) ++count;
        }
    }
    return count;
}

enum class Look { Hidden, Connected, Disconnected };
enum class Arrow { Off, Coloured, Plain };

const char* lookName(Look look) {
    return look == Look::Hidden ? "hidden" : look == Look::Connected ? "connected" : "disconnected";
}

struct LookCase {
    const char* name;
    std::vector<std::pair<const char*, std::int64_t>> results;  // posted once the bar shows
    // What the synchroniser posts: 0 nothing, 1 pending, 2 pending then completed.
    int initialisation;
    double secondsAfter;  // the clock moves on by this much after the posts
    Look synchro, synchro2, report;
    Arrow arrow;
};

const std::vector<LookCase>& lookCases() {
    constexpr auto C = Look::Connected;
    constexpr auto D = Look::Disconnected;
    constexpr auto H = Look::Hidden;
    static const std::vector<LookCase> cases = {
        {"all-connected", {}, 0, 0, C, C, C, Arrow::Off},
        {"synchro-disconnected", {{JSON_URL_SYNCHRO, kRefused}}, 0, 0, D, C, C, Arrow::Off},
        {"synchro2-disconnected", {{JSON_URL_SYNCHRO2, kRefused}}, 0, 0, C, D, C, Arrow::Off},
        {"report-disconnected", {{JSON_URL_REPORT, kRefused}}, 0, 0, C, C, D, Arrow::Off},
        {"synchro-undefined", {{JSON_URL_SYNCHRO, CheckConnectionError_UNDEFINED_URL}}, 0, 0, H, C, C, Arrow::Off},
        {"synchro2-undefined", {{JSON_URL_SYNCHRO2, CheckConnectionError_UNDEFINED_URL}}, 0, 0, C, H, C, Arrow::Off},
        {"report-undefined", {{JSON_URL_REPORT, CheckConnectionError_UNDEFINED_URL}}, 0, 0, C, C, H, Arrow::Off},
        {"report-not-probed", {{JSON_URL_REPORT, CheckConnectionError_UNINITIALIZED_URL}}, 0, 0, C, C, H, Arrow::Off},
        {"initialisation-pending", {{JSON_URL_SYNCHRO2, kRefused}}, 1, 0, C, D, C, Arrow::Coloured},
        {"initialisation-pending-blink",
         {},
         1,
         MenuStatusBarViewController::kBlinkIntervalSeconds,
         C,
         C,
         C,
         Arrow::Plain},
        {"initialisation-ended", {{JSON_URL_REPORT, kRefused}}, 2, 0, C, C, D, Arrow::Off},
    };
    return cases;
}

class MenuStatusBarLookTest : public statusbartest::StatusBarTest {
protected:
    ui::ImagePtr render() {
        window->layoutIfNeeded();
        return ui::ImageRenderer(window->bounds().size, kScale, true).image([&](ui::GraphicsContext& c) {
            window->layer()->renderInContext(c);
        });
    }

    // A phone's dot: its middle has the look's colour, readable on the pill; a hidden one leaves the pill's colour
    // (or has left the bar).
    void expectDot(const ui::Image& picture, const std::shared_ptr<ZOVImageView>& dot, Look look, const Rgb& pill) {
        SCOPED_TRACE(lookName(look));
        if (!dot || !dot->superview()) {
            EXPECT_EQ(look, Look::Hidden) << "the dot left the bar";
            return;
        }
        const PixelRect r = pixelRectOf(dot);
        const auto middle = picture.colorAtPixel((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        ASSERT_NE(middle, nullptr);
        const Rgb shown = rgbOf(middle);
        if (look == Look::Hidden) {
            EXPECT_TRUE(near(shown, pill)) << describe(shown) << " instead of the pill's " << describe(pill);
            return;
        }
        const Rgb expected =
            rgbOf(UIColorSkin::colorThemeName(look == Look::Connected ? "serviceConnectionStatusConnectedColor"
                                                                      : "serviceConnectionStatusDisconnectedColor",
                                              kColorCategoryBack));
        EXPECT_TRUE(near(shown, expected)) << describe(shown) << " instead of " << describe(expected);
        EXPECT_GE(contrast(shown, pill), 3.0) << describe(shown) << " on " << describe(pill);
    }

    // A tablet's picture: drawn in the strip's text colour where the state's picture has ink, the strip showing
    // through elsewhere, readable on it; a hidden one leaves the strip as it is.
    void expectPicture(const ui::Image& picture, const std::shared_ptr<ZOVImageView>& view, Look look,
                       const char* connected, const char* disconnected, const Rgb& strip) {
        SCOPED_TRACE(lookName(look));
        ASSERT_NE(view, nullptr) << "a tablet keeps every indicator";
        const Rgb tint = rgbOf(UIColorSkin::colorThemeName("statusBarColor", kColorCategoryFont));
        const PixelRect r = pixelRectOf(view);
        if (look == Look::Hidden) {
            EXPECT_EQ(countNear(picture, r, tint), 0);
            const int area = (r.x1 - r.x0) * (r.y1 - r.y0);
            EXPECT_EQ(countNear(picture, r, strip), area) << "the strip shows through";
            return;
        }
        EXPECT_GE(contrast(tint, strip), 3.0) << describe(tint) << " on " << describe(strip);
        const auto image =
            UIImageSkin::imageNamed(look == Look::Connected ? connected : disconnected, kImageGroupGlobal);
        ASSERT_NE(image, nullptr);
        // The picture is centred in its view.
        const double offsetX = (view->bounds().width() - image->size().width) / 2;
        const double offsetY = (view->bounds().height() - image->size().height) / 2;
        // The picture's alpha at a point of the view.
        auto alphaAt = [&](double x, double y) {
            const auto ink = image->colorAtPixel(static_cast<int>(std::floor((x - offsetX) * image->scale())),
                                                 static_cast<int>(std::floor((y - offsetY) * image->scale())));
            return ink ? ink->alpha() : 0.0;
        };
        // Pixels at the edges of the picture's strokes are blended: only those of full ink, and those clear of any
        // ink around them, are judged.
        int inked = 0, inkShown = 0, clear = 0, clearShown = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const double px = (x + 0.5 - r.x0) / kScale, py = (y + 0.5 - r.y0) / kScale;
                double highest = 0;
                for (double dx : {-1.0, 0.0, 1.0}) {
                    for (double dy : {-1.0, 0.0, 1.0}) {
                        highest = std::max(highest, alphaAt(px + dx / kScale, py + dy / kScale));
                    }
                }
                const double alpha = alphaAt(px, py);
                const auto source = picture.colorAtPixel(x, y);
                ASSERT_NE(source, nullptr);
                if (alpha >= 0.9) {
                    ++inked;
                    if (near(rgbOf(source), tint)) ++inkShown;
                } else if (highest <= 0.1) {
                    ++clear;
                    if (near(rgbOf(source), strip)) ++clearShown;
                }
            }
        }
        ASSERT_GT(inked, 0);
        EXPECT_GE(inkShown, inked * 90 / 100) << "the picture's ink in the strip's text colour";
        EXPECT_GE(clearShown, clear * 98 / 100) << "the strip around the picture";
    }

    // The arrow: drawn in its look's colour, readable on what lies behind the bar's indicators; gone when off.
    void expectArrow(const ui::Image& picture, Arrow arrow, const Rgb& behind) {
        auto view = bar->initializationSecondaryImageView();
        auto container = bar->initializationContainerView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(container, nullptr);
        const Rgb plain = rgbOf(UIColorSkin::colorThemeName("statusBarColor", kColorCategoryFont));
        const Rgb coloured = rgbOf(UIColorSkin::colorThemeName("dbSyncColor", kColorCategoryBack));
        const PixelRect r = pixelRectOf(view);
        if (arrow == Arrow::Off) {
            EXPECT_EQ(container->alpha(), 0);
            EXPECT_EQ(countNear(picture, r, coloured), 0) << "no coloured arrow";
            return;
        }
        const Rgb expected = arrow == Arrow::Coloured ? coloured : plain;
        EXPECT_GE(countNear(picture, r, expected), 20) << "the arrow in " << describe(expected);
        if (arrow == Arrow::Plain) {
            EXPECT_EQ(countNear(picture, r, coloured), 0) << "no coloured arrow";
        }
        EXPECT_GE(contrast(expected, behind), 3.0) << describe(expected) << " on " << describe(behind);
    }

    // Every indicator's look in the drawn picture of the screen.
    void expectLooks(StripScreen& screen, const ui::Image& picture, bool pad, Look synchro, Look synchro2, Look report,
                     Arrow arrow) {
        if (pad) {
            // The strip's colour, read beyond the bar's indicators.
            const ui::Rect strip = screen.strip->convertRectToView(screen.strip->bounds(), nullptr);
            const Rgb stripColor = rgbOf(picture.colorAtPixel(static_cast<int>((strip.maxX() - 4) * kScale),
                                                              static_cast<int>(strip.midY() * kScale)));
            expectPicture(picture, bar->urlSynchro1ImageView(), synchro, "urlSynchroConnectedImage",
                          "urlSynchroDisconnectedImage", stripColor);
            expectPicture(picture, bar->urlSynchro2ImageView(), synchro2, "urlSynchro2ConnectedImage",
                          "urlSynchro2DisconnectedImage", stripColor);
            expectPicture(picture, bar->urlReportImageView(), report, "urlReportConnectedImage",
                          "urlReportDisconnectedImage", stripColor);
            expectArrow(picture, arrow, stripColor);
        } else {
            // The pill is opaque, so that the dots read the same whatever the frame puts behind the bar,
            // and drawn in its colour around the column.
            const auto pillColor =
                UIColorSkin::colorThemeName("serviceConnectionStatusBackgroundColor", kColorCategoryBack);
            ASSERT_NE(pillColor, nullptr);
            EXPECT_EQ(pillColor->alpha(), 1);
            const PixelRect back = pixelRectOf(bar->backgroundView());
            const auto edge = picture.colorAtPixel((back.x0 + back.x1) / 2, back.y0 + 3);
            ASSERT_NE(edge, nullptr);
            const Rgb pill = rgbOf(edge);
            EXPECT_TRUE(near(pill, rgbOf(pillColor))) << describe(pill);
            expectDot(picture, bar->urlSynchro1ImageView(), synchro, pill);
            expectDot(picture, bar->urlSynchro2ImageView(), synchro2, pill);
            expectDot(picture, bar->urlReportImageView(), report, pill);
            expectArrow(picture, arrow, pill);
        }
    }
};

TEST_F(MenuStatusBarLookTest, EachIndicatorShowsItsLookReadablyInBothSkinsOnPhoneAndTablet) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const bool pad = form.idiom == ui::UserInterfaceIdiom::Pad;
            for (const LookCase& c : lookCases()) {
                const std::string name = std::string(skin) + "-" + form.name + "-look-" + c.name;
                SCOPED_TRACE(name);
                openWindow(skin, form);
                // Every address answered the checker before the bar shows.
                for (const char* type : {JSON_URL_SYNCHRO, JSON_URL_SYNCHRO2, JSON_URL_REPORT}) {
                    checker->applyLastUrlIndex(1, std::nullopt, type, false);
                }
                auto screen = ZOVViewController::create<StripScreen>();
                showInWindow(screen);
                quietChecker();
                bar = screen->bar;
                for (const auto& [type, code] : c.results) postResult(type, code);
                auto& center = ns::NotificationCenter::defaultCenter();
                if (c.initialisation >= 1) center.post(SYNC_PENDING_INITIALIZATION_NOTIF);
                if (c.initialisation >= 2) center.post(SYNC_COMPLETED_INITIALIZATION_NOTIF);
                pump();
                if (c.secondsAfter > 0) {
                    clock->advance(c.secondsAfter);
                    pump();
                }
                const auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
                const auto picture = render();
                ASSERT_NE(picture, nullptr);
                expectLooks(*screen, *picture, pad, c.synchro, c.synchro2, c.report, c.arrow);
            }
        }
    }
}

// The skin chosen in the settings while the bar shows: every indicator keeps its state in the new skin's look.
TEST_F(MenuStatusBarLookTest, ASkinChangeWhileShownKeepsEachIndicatorsState) {
    for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
        const std::string name = std::string("ZV-to-ZVDark-") + form.name;
        SCOPED_TRACE(name);
        openWindow("ZV", form);
        for (const char* type : {JSON_URL_SYNCHRO, JSON_URL_SYNCHRO2, JSON_URL_REPORT}) {
            checker->applyLastUrlIndex(1, std::nullopt, type, false);
        }
        auto screen = ZOVViewController::create<StripScreen>();
        showInWindow(screen);
        quietChecker();
        bar = screen->bar;
        postResult(JSON_URL_SYNCHRO, kRefused);
        postResult(JSON_URL_REPORT, CheckConnectionError_UNDEFINED_URL);
        ns::NotificationCenter::defaultCenter().post(SYNC_PENDING_INITIALIZATION_NOTIF);
        pump();

        ns::UserDefaults::standard().setObject(ns::Value("ZVDark"), "skin");
        ns::NotificationCenter::defaultCenter().post("UpdateSkinNotif");
        pump();
        EXPECT_TRUE(shoot(name).isClean());
        const auto picture = render();
        ASSERT_NE(picture, nullptr);
        expectLooks(*screen, *picture, form.idiom == ui::UserInterfaceIdiom::Pad, Look::Disconnected, Look::Connected,
                    Look::Hidden, Arrow::Coloured);
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
