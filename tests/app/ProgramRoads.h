// ProgramRoads: what the road tests of the shipped program (tests/app/*RoadProgramTest.cpp) do on every road, in one
// place: the window pictured into a folder and audited, a screen found or waited for, the side menu's entries, a
// screen's bar buttons, a list row's action menu and a query on the device's database; and RoadTest, the fixture
// that holds the program and the pictures' folder.
//
//     programtest::Roads::shoot(screensDir(), std::string(GetParam()) + "-", "s1-sale");
//     programtest::Roads::chooseMenuEntry("transactionsMenuID", "ordersMenuID");
//     auto screen = programtest::Roads::waitForScreen<TransactionsSearchViewController>(30);
//
// Failures go through gtest in the calling test. Threads: main thread only (the script of a programtest::Program).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuViewController.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "TextView/TextViewViewController.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ProgramDriver.h"
#include "ScreenAudit.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/ScrollView.h"

namespace programtest {

struct Roads {
    // Accepts an audit finding that the picture shows on purpose (left out of the report).
    using MeantFinding = std::function<bool(const testsupport::ScreenFinding&)>;

    // Draws the window into <folder>/<prefix><name>.png and audits it; findings `meant` accepts do not count.
    static void shoot(const std::string& folder, const std::string& prefix, const std::string& name,
                      const MeantFinding& meant = nullptr) {
        auto window = Person::window();
        ASSERT_TRUE(window);
        Person::pump();
        window->layoutIfNeeded();
        auto picture = ui::ImageRenderer(window->bounds().size, 2, true).image([&](ui::GraphicsContext& c) {
            window->layer()->renderInContext(c);
        });
        ASSERT_TRUE(picture);
        const ns::Data png = picture->pngRepresentation();
        std::ofstream(folder + "/" + prefix + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        auto report = testsupport::ScreenAudit::auditRendered(window, picture);
        if (meant) std::erase_if(report.findings, meant);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }

    // The first screen of the class in the tree under `root` (children and presented screens) that `accept` takes
    // (any when none is given).
    template <class T>
    static std::shared_ptr<T> findScreen(const ui::ViewControllerPtr& root,
                                         const std::function<bool(T&)>& accept = nullptr) {
        if (!root) return nullptr;
        if (auto found = std::dynamic_pointer_cast<T>(root); found && (!accept || accept(*found))) return found;
        for (const auto& child : root->childViewControllers())
            if (auto found = findScreen<T>(child, accept)) return found;
        return findScreen<T>(root->presentedViewController(), accept);
    }
    // The screen of the class that `accept` takes, shown anywhere on the window; waits for it (background hops) at
    // most `seconds`.
    template <class T>
    static std::shared_ptr<T> waitForScreen(const std::function<bool(T&)>& accept, double seconds = 20) {
        std::shared_ptr<T> found;
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                found = findScreen<T>(Person::window()->rootViewController(), accept);
                return found != nullptr;
            },
            seconds);
        Person::settle();
        if (!found) {
            ADD_FAILURE() << "waited " << seconds << " s for a screen of class " << T::staticClass().name()
                          << "; the window shows: " << screenTree(Person::window()->rootViewController());
        }
        return found;
    }
    // The classes of the screens under `root` (children in brackets, presented ones after "→"), for messages.
    static std::string screenTree(const ui::ViewControllerPtr& root) {
        if (!root) return "nothing";
        std::string text = root->objectClass().name();
        const auto& children = root->childViewControllers();
        if (!children.empty()) {
            text += " [";
            for (std::size_t i = 0; i < children.size(); ++i) text += (i ? ", " : "") + screenTree(children[i]);
            text += "]";
        }
        if (auto presented = root->presentedViewController()) text += " → " + screenTree(presented);
        return text;
    }
    template <class T>
    static std::shared_ptr<T> waitForScreen(double seconds = 20) {
        return waitForScreen<T>(std::function<bool(T&)>(), seconds);
    }
    // The screen presented last (containers and navigations taken for the screen they show).
    static ui::ViewControllerPtr topScreen() {
        auto all = Person::presented();
        return all.empty() ? nullptr : all.back();
    }

    // Waits for the screen's progress indicator to go (a refresh or a save in the background), at most a minute.
    static void waitForIndicator(ui::ViewController& screen) {
        Person::waitFor(
            [&] {
                Person::settle(0.2);
                return !ZOVProgressHUD::HUDForView(screen.view());
            },
            60);
        Person::settle();
    }

    // ---- The side menu ----
    static std::shared_ptr<AppMainViewController> mainScreen() {
        return std::dynamic_pointer_cast<AppMainViewController>(Person::window()->rootViewController());
    }
    // The left menu's row of the entry, if shown.
    static std::shared_ptr<ui::View> menuCell(const std::string& menuIdentifier) {
        std::shared_ptr<ui::View> found;
        std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
            if (!view || found || view->isHidden()) return;
            if (auto row = std::dynamic_pointer_cast<MenuItemTableViewCell>(view)) {
                if (row->menuItem() && row->menuItem()->menuIdentifier() == menuIdentifier && row->window()) {
                    found = row->mainView() ? std::static_pointer_cast<ui::View>(row->mainView()) : view;
                    return;
                }
            }
            for (const auto& sub : view->subviews()) visit(sub);
        };
        visit(mainScreen()->leftMenuViewController()->view());
        return found;
    }
    // The menu opened by its bar button, the heading unfolded when the entry is not shown (none: the entry must be
    // shown at once) and the entry tapped.
    static void chooseMenuEntry(const std::string& heading, const std::string& entry) {
        auto main = mainScreen();
        ASSERT_TRUE(main);
        auto button = main->mainContainerViewController()->leftMenuBarButton();
        ASSERT_TRUE(button);
        Person::tapView(button->customView() ? button->customView() : button->itemView());
        Person::settle();
        auto cell = menuCell(entry);
        if (!cell && !heading.empty()) {
            auto head = menuCell(heading);
            ASSERT_TRUE(head) << "the menu offers " << heading;
            Person::tapView(head);
            Person::settle();
            cell = menuCell(entry);
        }
        // A menu longer than the screen has no row yet for an entry below its edge: the list is panned up to it.
        for (int pans = 0; !cell && pans < 6 && panMenuListUp(); ++pans) cell = menuCell(entry);
        ASSERT_TRUE(cell) << "the menu offers " << entry;
        bringMenuRowIntoView(cell);
        Person::tapView(cell);
        Person::settle();
    }
    // A row of the menu's list below (or above) the screen's edge brought into view by slow pans of the list, as a
    // person scrolls a menu longer than the screen.
    static void bringMenuRowIntoView(const std::shared_ptr<ui::View>& cell) {
        std::shared_ptr<ui::ScrollView> list;
        for (auto view = cell->superview(); view && !list; view = view->superview())
            list = std::dynamic_pointer_cast<ui::ScrollView>(view);
        if (!list) return;
        for (int pans = 0; pans < 6; ++pans) {
            const ui::Rect visible = Person::frameInWindow(list).intersection(Person::window()->bounds());
            const ui::Rect row = Person::frameInWindow(cell);
            // A row a fraction past an edge is in view: so small a pan would be a tap choosing another entry.
            constexpr double kInView = 2;
            double shift = 0;
            if (row.maxY() > visible.maxY() + kInView) shift = row.maxY() - visible.maxY() + 8;
            if (row.minY() < visible.minY() - kInView) shift = row.minY() - visible.minY() - 8;
            if (std::abs(shift) < 1) return;
            shift = std::clamp(shift, -visible.height() / 2, visible.height() / 2);
            std::vector<ui::Point> path;
            for (int step = 0; step <= 20; ++step)
                path.emplace_back(visible.midX(), visible.midY() + shift / 2 - shift * step / 20);
            ui::EventInjector::drag(*Person::window(), path, 0.05);
            Person::settle(0.5);
        }
    }
    static void chooseMenuEntry(const std::string& entry) { chooseMenuEntry(std::string(), entry); }
    // The menu's list panned up by half its shown height, as a person scrolls to the rows below; false when the
    // list is not found or cannot scroll further.
    static bool panMenuListUp() {
        std::shared_ptr<ui::ScrollView> list;
        std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
            if (!view || list || view->isHidden()) return;
            if (std::dynamic_pointer_cast<MenuItemTableViewCell>(view)) {
                for (auto up = view->superview(); up && !list; up = up->superview())
                    list = std::dynamic_pointer_cast<ui::ScrollView>(up);
                return;
            }
            for (const auto& sub : view->subviews()) visit(sub);
        };
        visit(mainScreen()->leftMenuViewController()->view());
        if (!list) return false;
        const double before = list->contentOffset().y;
        const ui::Rect visible = Person::frameInWindow(list).intersection(Person::window()->bounds());
        std::vector<ui::Point> path;
        for (int step = 0; step <= 20; ++step)
            path.emplace_back(visible.midX(), visible.midY() + visible.height() / 4 - visible.height() / 2 * step / 20);
        ui::EventInjector::drag(*Person::window(), path, 0.05);
        Person::settle(0.5);
        return list->contentOffset().y > before;
    }

    // ---- Buttons and rows ----
    // A bar button of the screen's navigation item as a person taps it.
    static std::shared_ptr<ui::View> barButton(ZOVViewController& screen, bool right, std::size_t index = 0) {
        auto items = screen.zovNavigationItem();
        if (!items) return nullptr;
        auto button = right ? items->rightBarButtonAtIndex(index) : items->leftBarButtonAtIndex(index);
        if (!button) return nullptr;
        return button->customView() ? button->customView() : button->itemView();
    }
    // Taps the row's action button and the entry of the action (its codeid) in the list it opens.
    template <class Row>
    static void chooseRowAction(Row& row, std::uint64_t action) {
        ASSERT_TRUE(row.actionButton());
        Person::tapView(row.actionButton());
        Person::settle();
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(topScreen());
        ASSERT_TRUE(list && list->modelDataTableView())
            << (topScreen() ? topScreen()->objectClass().name() : std::string("no screen"));
        const ns::Array& entries = list->modelResultsMutableArray();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto entry = entries[i].objectAs<ModelDataPickerObject>();
            if (entry && entry->codeid() == static_cast<std::int64_t>(action)) {
                Person::tapView(
                    list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
                Person::settle();
                return;
            }
        }
        FAIL() << "the row offers no action " << action;
    }

    // ---- The device's database ----
    // The rows the program's database answers for the query (a missing connection fails).
    static ns::Array deviceRows(const std::string& sql) {
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        EXPECT_TRUE(connection);
        if (!connection) return {};
        ns::Array rows = connection->query(sql);
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        return rows;
    }
    // The first value of the query's first row ("NULL" for a null, "(none)" without a row).
    static std::string deviceText(const std::string& sql) {
        const ns::Array rows = deviceRows(sql);
        if (rows.empty() || !rows[0].isDictionary()) return "(none)";
        for (const auto& [column, value] : rows[0].dictionary()) return value.isNull() ? "NULL" : value.description();
        return "(none)";
    }
    // The first value of the query's first row as a number (-1 without a row or a number).
    static long long deviceCount(const std::string& sql) {
        const ns::Array rows = deviceRows(sql);
        if (rows.empty() || !rows[0].isDictionary()) return -1;
        for (const auto& [column, value] : rows[0].dictionary()) return value.isNumber() ? value.integerValue() : -1;
        return -1;
    }
};

// The fixture of a road test. Base: ::testing::Test, or ::testing::TestWithParam<const char*> whose parameter (the
// skin or the device) prefixes the pictures' names. Holds the program, the process's exit handler held off while the
// test runs, and the folder of the pictures (made before the test).
template <class Base>
class RoadTest : public Base, public Roads {
protected:
    explicit RoadTest(std::string folder) : m_folder(std::move(folder)) {}
    void SetUp() override {
        previousExit = ui::Application::sharedApplication().setExitHandler([](int) {});
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        program.stop();
        ui::Application::sharedApplication().setExitHandler(previousExit);
    }
    const std::string& screensDir() const { return m_folder; }
    // The prefix of the pictures' names: "<parameter>-", or none.
    std::string picturePrefix() const {
        if constexpr (std::is_base_of_v<::testing::WithParamInterface<const char*>, Base>)
            return std::string(this->GetParam()) + "-";
        else
            return {};
    }
    // Draws the window into <folder>/<prefix><name>.png and audits it; findings `meant` accepts do not count.
    void shoot(const std::string& name, const MeantFinding& meant = nullptr) {
        Roads::shoot(m_folder, picturePrefix(), name, meant);
    }
    // The notes editor the last tap opened: `text` typed into it, pictured as `picture`, and saved by its bar
    // button; false (with a failure) when no editor came up.
    bool typeNotesAndSave(const std::string& text, const std::string& picture) {
        auto notes = waitForScreen<TextViewViewController>(20);
        EXPECT_TRUE(notes) << "no notes editor opened";
        if (!notes) return false;
        Person::tapAndType(notes->notesTextView(), text);
        shoot(picture);
        auto save = barButton(*notes, true);
        EXPECT_TRUE(save) << "the notes editor has no save button";
        if (!save) return false;
        Person::tapView(save);
        Person::settle();
        return true;
    }

    Program program;
    std::function<void(int)> previousExit;

private:
    std::string m_folder;
};

}  // namespace programtest
