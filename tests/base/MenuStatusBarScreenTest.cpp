// Pictures of the menu status bar where the frame puts it: in the narrow strip beside the left menu on a phone, in
// the top strip on a tablet; in its states (nothing known yet, all answering, a mix of failures and a missing
// address, the first download pending), in both skins, under build/screens/base-statusbar/. Every picture must
// pass the screen audit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "MenuStatusBarTestSupport.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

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

}  // namespace
