// The shipped program in the desktop window host (SDL's offscreen driver), with every partial redraw checked against
// a whole drawing of the window: a person logs in by typing, picks the store from its list with a search typed,
// starts the shift, and on the main screen opens the menu, its entries and the bar's screens, tapping the switches
// and segments, typing into a text field and panning a list on each. Frames are presented between the steps, and
// no frame may differ from the whole drawing: a view that changed what it draws without noting it leaves stale
// pixels in the desktop window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuViewController.h"
#include "ProgramDriver.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "host/WindowHost.h"
#include "ns/Clock.h"
#include "ns/Date.h"
#include "ui/Control.h"
#include "ui/EventInjector.h"
#include "ui/NavigationBar.h"
#include "ui/ScrollView.h"
#include "ui/SegmentedControl.h"
#include "ui/Switch.h"
#include "ui/TextField.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// The program's host for the test: the desktop window host, checking its partial redraws, whose run is the script.
class CheckedWindowHost : public AppStartHost {
public:
    CheckedWindowHost(const AppStartOptions& options, std::function<void(ui::host::WindowHost&)> script)
        : m_host(appstart::hostConfiguration(options.device)), m_script(std::move(script)) {}
    void showWindow(const std::shared_ptr<ui::Window>& window) override { m_host.showWindow(window); }
    int run() override {
        ns::Error error;
        EXPECT_TRUE(m_host.open(&error)) << error.localizedDescription();
        if (!m_host.isOpen()) return 1;
        m_host.setVerifiesPartialRedraws(true);
        m_script(m_host);
        return 0;
    }

private:
    ui::host::WindowHost m_host;
    std::function<void(ui::host::WindowHost&)> m_script;
};

// Whether a person sees the view: in the window, no hidden or faded ancestor, some of it on the window.
bool isShown(const std::shared_ptr<ui::View>& view) {
    auto window = Person::window();
    if (!view || !window || view->window() != window) return false;
    for (auto v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    const ui::Rect frame = Person::frameInWindow(view);
    return frame.width() > 0 && frame.height() > 0 && window->bounds().contains(ui::Point(frame.midX(), frame.midY()));
}

// The shown views of type T under `root`, in the order of the tree.
template <class T>
std::vector<std::shared_ptr<T>> shownViews(const std::shared_ptr<ui::View>& root) {
    std::vector<std::shared_ptr<T>> out;
    std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
        if (!view || view->isHidden() || view->alpha() < 0.01) return;
        if (auto found = std::dynamic_pointer_cast<T>(view); found && isShown(view)) out.push_back(found);
        for (const auto& sub : view->subviews()) visit(sub);
    };
    visit(root);
    return out;
}

class ProgramRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Animations and timers move with the test's clock; background work (requests, passes) runs for real.
        previousClock = ns::Clock::currentShared();
        clock->setNow(ns::Date::now());
        ns::Clock::setCurrent(clock);
        previousExit = ui::Application::sharedApplication().setExitHandler([](int) {});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    void TearDown() override {
        program.stop();
        ui::Application::sharedApplication().setExitHandler(previousExit);
        ns::Clock::setCurrent(previousClock);
    }

    // What was done since the last frame is presented (the run loop's work first, as the host's loop runs it).
    void frame(const std::string& step) {
        Person::pump();
        host->processEvents();
        host->renderFrame();
        for (std::size_t i = reported; i < host->redrawMismatches().size(); ++i) {
            const auto& m = host->redrawMismatches()[i];
            std::string damage;
            for (const ui::Rect& r : m.damage) damage += " " + ui::toString(r);
            ADD_FAILURE() << step << ": frame " << m.frame << " differs from a whole drawing in " << m.pixels
                          << " pixels within " << ui::toString(m.rect) << " (redrawn:" << damage << ")";
        }
        reported = host->redrawMismatches().size();
    }
    // Time passes (animations, presentations), a frame at each tenth of it.
    void settle(const std::string& step, double seconds = 1.0) {
        for (int i = 0; i < 10; ++i) {
            Person::settle(seconds / 10);
            frame(step);
        }
    }
    void tap(const std::string& step, const std::shared_ptr<ui::View>& view) {
        Person::tapView(view);
        frame(step + " (tapped)");
        settle(step);
    }
    // Types the text character by character into the first responder, a frame after each.
    void type(const std::string& step, const std::string& text) {
        for (char c : text) {
            EXPECT_TRUE(ui::EventInjector::typeText(std::string(1, c))) << step;
            frame(step + " (typed " + std::string(1, c) + ")");
        }
    }
    // A slow pan of the scroll view's content by `dy` points, frames on the way.
    void pan(const std::string& step, const std::shared_ptr<ui::ScrollView>& list, double dy) {
        auto window = Person::window();
        const ui::Rect area = Person::frameInWindow(list).intersection(window->bounds());
        const ui::Point start(area.midX(), area.midY() + dy / 2);
        auto touch = ui::EventInjector::touchDown(*window, start);
        for (int i = 1; i <= 10; ++i) {
            Person::settle(0.03);
            ui::EventInjector::touchMove(*window, touch, ui::Point(start.x, start.y - dy * i / 10));
            frame(step + " (panning)");
        }
        ui::EventInjector::touchUp(*window, touch);
        settle(step + " (panned)");
    }

    // On the screen under `root`: a switch flipped and back, another segment chosen, text typed into a field and
    // taken back, and the first list that scrolls panned down and back.
    void exercise(const std::string& step, const std::shared_ptr<ui::View>& root) {
        if (auto switches = shownViews<ui::Switch>(root); !switches.empty()) {
            tap(step + " switch", switches.front());
            tap(step + " switch back", switches.front());
        }
        for (const auto& segmented : shownViews<ui::SegmentedControl>(root)) {
            if (segmented->numberOfSegments() < 2 || !segmented->isEnabled()) continue;
            const int other = segmented->selectedSegmentIndex() == 0 ? 1 : 0;
            const ui::Rect area = Person::frameInWindow(segmented);
            const double width = area.width() / segmented->numberOfSegments();
            Person::tapAt(ui::Point(area.minX() + width * (other + 0.5), area.midY()));
            frame(step + " segment");
            settle(step + " segment");
            break;
        }
        for (const auto& field : shownViews<ui::TextField>(root)) {
            if (!field->isEnabled() || !field->isUserInteractionEnabled()) continue;
            tap(step + " field", field);
            if (!field->isFirstResponder()) continue;
            type(step + " field", "Ab1");
            for (int i = 0; i < 3; ++i) {
                ui::EventInjector::deleteBackward();
                frame(step + " field (deleted)");
            }
            field->resignFirstResponder();
            settle(step + " field (done)");
            break;
        }
        for (const auto& list : shownViews<ui::ScrollView>(root)) {
            if (list->contentSize().height <= list->bounds().height() + 20 || !list->isScrollEnabled()) continue;
            pan(step + " list", list, std::min<double>(200, list->bounds().height() / 2));
            pan(step + " list back", list, -std::min<double>(200, list->bounds().height() / 2));
            break;
        }
    }

    programtest::Program program;
    ui::host::WindowHost* host = nullptr;
    std::size_t reported = 0;
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ns::Clock> previousClock;
    ui::Application::ExitHandler previousExit;
};

TEST_F(ProgramRedrawTest, EveryFrameOfAPersonsWorkMatchesAWholeDrawing) {
    // A user with one store that asks for a password.
    const devserver::DemoLogin demo = programtest::Program::demoLogin(1, 1);
    ASSERT_FALSE(demo.user.empty());
    bool ended = false;
    programtest::ProgramOptions options;
    options.makeHost = [&](const AppStartOptions& parsed, std::function<void()>) -> std::unique_ptr<AppStartHost> {
        return std::make_unique<CheckedWindowHost>(parsed, [&](ui::host::WindowHost& shown) {
            host = &shown;
            frame("start");
            auto start = Person::logIn(demo, [&] {
                // Typed as a person types, a frame at each key (the login then types it again whole).
                auto login = std::dynamic_pointer_cast<AppStartupViewController>(Person::window()->rootViewController())
                                 ->loginViewController();
                tap("user name", login->userNameTextField());
                type("user name", demo.user);
                tap("password", login->passwordTextField());
                type("password", demo.password);
                // The login types both again; only the user name field is emptied first.
                login->passwordTextField()->setText("");
                frame("password emptied");
            });
            ASSERT_TRUE(start);
            settle("attendance start");

            // The store, from its list: a search typed and taken back, the list panned, the row tapped.
            tap("store field", start->storeTextField());
            auto list = Person::storePicker();
            ASSERT_TRUE(list) << "the store field opens the user's stores";
            exercise("store list", list->view());
            const ns::Array& rows = list->modelResultsMutableArray();
            auto table = list->modelDataTableView();
            for (std::size_t row = 0; table && row < rows.size(); ++row) {
                auto store = rows[row].objectAs<Store>();
                if (!store || store->code() != ns::Value(demo.store)) continue;
                table->scrollToRow(ns::IndexPath{0, static_cast<std::int64_t>(row)},
                                   ui::TableViewScrollPosition::Middle, false);
                frame("store row shown");
                tap("store row", table->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(row)}));
                break;
            }
            auto main = Person::startShift(start, demo);
            ASSERT_TRUE(main);
            settle("main screen");
            exercise("main screen", main->view());

            // The menu, and its first entries with screens of their own.
            auto container = main->mainContainerViewController();
            auto menuItem = container->leftMenuBarButton();
            ASSERT_TRUE(menuItem);
            auto menuButton = menuItem->customView() ? menuItem->customView() : menuItem->itemView();
            int opened = 0;
            const auto menuView = [&] { return main->leftMenuViewController()->view(); };
            for (int entry = 0; entry < 4; ++entry) {
                if (shownViews<MenuItemTableViewCell>(menuView()).empty()) tap("menu button", menuButton);
                if (entry == 0) exercise("menu", menuView());
                auto rows = shownViews<MenuItemTableViewCell>(menuView());
                if (static_cast<std::size_t>(entry) >= rows.size()) break;
                const auto& row = rows[static_cast<std::size_t>(entry)];
                const std::string step =
                    "menu entry " + (row->menuItem() ? row->menuItem()->menuIdentifier() : std::to_string(entry));
                tap(step, row->mainView() ? std::static_pointer_cast<ui::View>(row->mainView()) : row);
                ++opened;
                if (Person::presentedChain().size() > 1) {
                    exercise(step, Person::presentedChain().back()->view());
                    main->dismissViewControllerAnimated(true, nullptr);
                    settle(step + " (closed)");
                } else if (auto hosted = container->hostedViewController()) {
                    exercise(step, hosted->view());
                }
            }
            EXPECT_GT(opened, 0) << "the menu shows no entries";

            // The bar's buttons: each screen they open, exercised and closed.
            auto nav = container->navigationController();
            ASSERT_TRUE(nav);
            std::vector<std::shared_ptr<ui::Control>> bar;
            const ui::Rect barFrame = Person::frameInWindow(nav->navigationBar());
            for (const auto& control : shownViews<ui::Control>(nav->view())) {
                const ui::Rect f = Person::frameInWindow(control);
                if (control->isEnabled() && f.midY() >= barFrame.minY() && f.midY() <= barFrame.maxY())
                    bar.push_back(control);
            }
            for (std::size_t i = 0; i < bar.size(); ++i) {
                if (bar[i] == menuButton) continue;
                const std::string step = "bar button " + std::to_string(i);
                const std::size_t before = Person::presentedChain().size();
                tap(step, bar[i]);
                if (Person::presentedChain().size() > before) {
                    exercise(step, Person::presentedChain().back()->view());
                    for (int down = 0; down < 3 && Person::presentedChain().size() > before; ++down) {
                        main->dismissViewControllerAnimated(true, nullptr);
                        settle(step + " (closed)");
                    }
                }
            }
            ended = true;
        });
    };
    const int status = program.start(options, {});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ended) << "the script did not reach its end";
    ASSERT_NE(host, nullptr);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
