// bench_steps: the steps of the customer and document screens timed as a store employee meets them, in the shipped
// program on a tablet: the program started through its start function in the desktop window host (a real window when
// there is a display, SDL's offscreen driver otherwise; the output says which), against the development web service
// with the demo content, on the shipped bundle and settings. Each step is timed from the person's tap (or Return)
// until its screen is in place and one frame of the window is drawn and shown as the host's loop shows it (with
// STEPS_READ_BACK=1, also read back from the renderer, as tests read frames): the main thread's CPU time (the measure that the
// loaded machine disturbs least) beside the wall time. Animations move on the program's manual clock, so a step's
// time is what the program computes, never a wait for an animation to run out.
//
//   login            the demo login typed and tapped to the main screen (the first login on the device: the store
//                    chosen, the PIN chosen twice); one sample.
//   menu-search      the customer search from the menu (from the price list, which is opened before each sample).
//   search           a search by name in the customer search (the name typed, timed from its Return).
//   page             the customer page of a demo customer of the store, opened from the search's first row (then
//                    left by its back button).
//   form             the customer form of a new customer (the club's tile tapped in the search's club picker; then
//                    cancelled).
//   sale             a new sale from the retail customer's panel of the customer search (its footer's button).
//   line             each further line added by its item code typed into the sale's item search (timed from Return):
//                    the median over every line of every sale and the last line's.
//   finalise         the sale of that many lines saved and its question answered, until its screen closed.
//   price-search     a search in the price list (the item code's start typed, timed from Return).
//
// The customers: the device's database and the server's get generated customers (copies of one of the user's customers,
// new codes and names, in the user's club) by SQL in one transaction, up to each count of --customers in turn; the
// first count runs every step, a further count (a second pass) the customer search's steps again. Steps that repeat are
// sampled five times (--samples) and each figure is the median; a sale has --lines lines (50) and --sales sales run.
//
//   bench_steps [--customers 2000,100000] [--samples 5] [--sales 5] [--lines 50] [--only step,step...]
//
// Pin it to a core (taskset -c N bench_steps) and say what the load was. Not a test: it never fails for time. Every
// wait is bounded; a step that does not reach its screen ends the program with a message.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuItemTableViewCell.h"
#include "Menu/MenuViewController.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ProgramSession.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "criteria/ModelSearchView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/page/CustomerNewPageViewController.h"
#include "customers/search/CustomerSearchHeaderView.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsViewController.h"
#include "loyalty/ItemPriceListSearchViewController.h"
#include "orm/AppDBConnection.h"
#include "orm/NEBDbConnection.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "records/Iuser.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"
#include "ui/Label.h"

namespace {

using bench::die;
using Session = bench::ProgramSession;

// ---- Options ----

struct Options {
    std::vector<int> customers{2000, 100000};
    int samples = 5;
    int sales = 5;
    int lines = 50;
    std::set<std::string> only;  // empty: every step

    bool runs(const std::string& step) const { return only.empty() || only.count(step) > 0; }

    std::string encode() const {
        std::ostringstream out;
        for (std::size_t i = 0; i < customers.size(); ++i) out << (i ? "," : "") << customers[i];
        out << ";" << samples << ";" << sales << ";" << lines << ";";
        bool first = true;
        for (const auto& step : only) out << (first ? "" : ",") << step, first = false;
        return out.str();
    }
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

int number(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size() && value > 0) return value;
    } catch (const std::exception&) {
    }
    die(std::string("not a positive number for ") + what + ": " + text);
}

Options decode(const std::string& text) {
    const auto fields = split(text + ";", ';');
    Options options;
    options.customers.clear();
    if (fields.size() < 4) die("bad options for the child: " + text);
    for (const auto& count : split(fields[0], ',')) options.customers.push_back(number(count, "--customers"));
    options.samples = number(fields[1], "--samples");
    options.sales = number(fields[2], "--sales");
    options.lines = number(fields[3], "--lines");
    if (fields.size() > 4)
        for (const auto& step : split(fields[4], ',')) options.only.insert(step);
    return options;
}

// ---- Samples ----

struct Sample {
    double cpu;
    double wall;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The results, written by the child to its file as lines the parent prints.
FILE*& results() {
    static FILE* file = nullptr;
    return file;
}

void report(const std::string& step, const std::vector<Sample>& samples, const std::string& note = {}) {
    std::vector<double> cpu, wall;
    for (const Sample& s : samples) cpu.push_back(s.cpu * 1000), wall.push_back(s.wall * 1000);
    std::fprintf(results(), "  %-44s CPU %8.1f ms  wall %8.1f ms  (n=%zu, CPU %.1f..%.1f)%s%s\n", step.c_str(),
                 median(cpu), median(wall), samples.size(), *std::min_element(cpu.begin(), cpu.end()),
                 *std::max_element(cpu.begin(), cpu.end()), note.empty() ? "" : "  ", note.c_str());
    std::fflush(results());
}

// With STEPS_PERF_CTL naming the control FIFO of `perf record -D -1 --control fifo:FIFO`, the profile is taken
// only while steps are timed.
void perfControl(const char* what) {
    static FILE* ctl = getenv("STEPS_PERF_CTL") ? std::fopen(getenv("STEPS_PERF_CTL"), "w") : nullptr;
    if (!ctl) return;
    std::fputs(what, ctl);
    std::fflush(ctl);
}

// Times the step: the block does the person's tap and waits for its screen in place; one frame is then drawn.
Sample timeStep(const std::function<void()>& block) {
    perfControl("enable\n");
    struct Off {
        ~Off() { perfControl("disable\n"); }
    } off;
    const double cpuStart = bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    block();
    // The frame a person sees, as the host's loop presents it; STEPS_READ_BACK=1 reads it back as tests do.
    static const bool readBack = getenv("STEPS_READ_BACK") && std::string(getenv("STEPS_READ_BACK")) == "1";
    if (!(readBack ? Session::renderFrame() : Session::presentFrame())) die("the window host drew no frame");
    return {bench::threadCpuSeconds() - cpuStart,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// ---- What the person sees and does ----

constexpr double kStepWait = 60;  // at most, for each step's screen (real seconds)

// Waits for the condition: the main loop runs (background work comes back to it) and the program's clock moves on
// 50 ms for each 20 ms of real time that passes without it, so that animations and their completions end as they
// would for a person (a search's indicator goes when its table's reload transition has ended). At most `seconds`
// of real time; answers whether the condition holds.
bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        if (ns::RunLoop::main().runUntil(condition, 0.02)) break;
        ui::EventInjector::wait(0.05);
    }
    Session::pump();
    return true;
}

void waitOrDie(const std::function<bool()>& condition, const std::string& what, double seconds = kStepWait) {
    if (!waitUntil(condition, seconds))
        die("waited " + std::to_string(static_cast<int>(seconds)) + " s for " + what + " (" + Session::alertText() +
            ")");
}

// The texts of the labels under the view, for messages.
std::string textsOf(const ui::ViewPtr& view) {
    if (!view) return {};
    std::string out;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
        if (!label->text().empty()) out += "\"" + label->text() + "\" ";
    for (const auto& sub : view->subviews()) out += textsOf(sub);
    return out;
}

bool busy(ui::ViewController& screen) { return screen.isViewLoaded() && ZOVProgressHUD::HUDForView(screen.view()); }

template <class T>
std::shared_ptr<T> findScreen(const ui::ViewControllerPtr& root) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
    for (const auto& child : root->childViewControllers())
        if (auto found = findScreen<T>(child)) return found;
    return findScreen<T>(root->presentedViewController());
}
template <class T>
std::shared_ptr<T> onWindow() {
    auto w = Session::window();
    auto found = w ? findScreen<T>(w->rootViewController()) : nullptr;
    return found && found->isViewLoaded() && found->view()->window() ? found : nullptr;
}

std::shared_ptr<ui::View> buttonView(const std::shared_ptr<ui::BarButtonItem>& button) {
    if (!button) return nullptr;
    return button->customView() ? button->customView() : button->itemView();
}
std::shared_ptr<ui::View> barButton(ZOVViewController& screen, bool right) {
    auto items = screen.zovNavigationItem();
    if (!items) return nullptr;
    return buttonView(right ? items->rightBarButtonAtIndex(0) : items->leftBarButtonAtIndex(0));
}

// Answers the alert shown with the action of the key, if there is such an alert.
bool answerAlert(const std::string& key) {
    auto a = Session::alert();
    if (!a) return false;
    const std::string title = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
    for (const auto& action : a->actions())
        if (action->title().value_or("") == title || action->title().value_or("") == key) {
            a->tapAction(action);
            Session::pump();
            return true;
        }
    return false;
}

// The left menu's row of the entry, if shown.
std::shared_ptr<ui::View> menuCell(const std::string& menuIdentifier) {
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
    if (auto main = Session::mainScreen()) visit(main->leftMenuViewController()->view());
    return found;
}

// The menu opened by its bar button; answers the entry's row (dies when the menu does not show it).
std::shared_ptr<ui::View> openMenuAt(const std::string& entry) {
    auto main = Session::mainScreen();
    if (!main) die("the main screen is not shown");
    Session::tapView(buttonView(main->mainContainerViewController()->leftMenuBarButton()));
    Session::settle();
    auto cell = menuCell(entry);
    if (!cell) die("the menu offers no " + entry);
    return cell;
}

std::shared_ptr<CustomerSearchViewController> customerSearch() {
    auto search = onWindow<CustomerSearchViewController>();
    if (!search) die("the customer search is not shown");
    return search;
}

void typeInto(const std::shared_ptr<ui::View>& fieldView, ZOVTextField* field, const std::string& text) {
    if (field) field->setText("");
    for (int tap = 0; tap < 3 && !(field && field->isFirstResponder()); ++tap) {
        Session::tapView(fieldView);
        Session::settle(0.3);
    }
    if (!field || !field->isFirstResponder())
        die("a tap on the field does not start typing (top of the window: " +
            (Session::presented().empty() ? std::string("nothing")
                                          : Session::presented().back()->objectClass().name()) +
            ")");
    if (!ui::EventInjector::typeText(text)) die("cannot type");
    Session::pump();
}

// The search's first row swiped open by a finger from its right end.
void swipeRowOpen(const std::shared_ptr<CustomerSearchTableViewCell>& row) {
    const ui::Rect frame = Session::frameInWindow(row);
    const double y = frame.midY(), x = frame.maxX() - 40;
    ui::EventInjector::drag(*Session::window(), {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
    Session::settle();
}

std::shared_ptr<CustomerSearchTableViewCell> firstRow(CustomerSearchViewController& search) {
    auto table = search.searchResultsTableView();
    return std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
        table ? table->cellForRowAtIndexPath(ns::IndexPath{0, 0}) : nullptr);
}

std::shared_ptr<ZOVButton> rowButton(CustomerSearchTableViewCell& row, const std::string& action) {
    for (const auto& view : row.actionViews())
        if (view->actionType() == action) return view->actionViewButton();
    return nullptr;
}

std::shared_ptr<ZOVButton> footerButton(CustomerSearchViewController& search, const std::string& key) {
    std::function<std::shared_ptr<ZOVButton>(const ui::ViewPtr&)> find = [&](const ui::ViewPtr& view) {
        if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view))
            if (action->actionType() == key) return action->actionViewButton();
        for (const auto& sub : view->subviews())
            if (auto found = find(sub)) return found;
        return std::shared_ptr<ZOVButton>();
    };
    return search.footerButtonView() ? find(search.footerButtonView()) : nullptr;
}

// Types the text into the customer search, then Return (timed); answers the time of the search, or nothing (with
// the reason in `failure`) when no new rows came within the bound.
constexpr double kSearchWait = 30;
std::optional<Sample> searchCustomers(const std::string& text, std::string* failure) {
    auto search = customerSearch();
    auto field = search->searchView()->searchTextField();
    if (!field) die("the customer search has no field");
    typeInto(field, field.get(), text);
    const auto before = search->customerAtRow(0);
    bool shown = false;
    const Sample sample = timeStep([&] {
        ui::EventInjector::typeText("\n");
        shown = waitUntil(
            [&] {
                auto first = search->customerAtRow(0);
                return (first && first != before && !busy(*search)) || Session::alert();
            },
            kSearchWait);
        Session::settle();
    });
    if (Session::alert()) die("the search answered " + Session::alertText());
    if (!shown) {
        *failure = "no rows within " + std::to_string(static_cast<int>(kSearchWait)) + " s (" +
                   std::to_string(search->tableViewRowCount()) + " rows, progress indicator " +
                   (busy(*search) ? "still shown" : "gone") + ")";
        return std::nullopt;
    }
    return sample;
}

// ---- The device's customers ----

std::string deviceText(const std::string& sql) {
    auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
    if (!connection) die("no connection to the device's database");
    const ns::Array rows = connection->query(sql);
    AppDBConnection::sharedDBConnection().closeConnection(connection);
    if (rows.empty() || !rows[0].isDictionary()) return {};
    for (const auto& [column, value] : rows[0].dictionary())
        return value.isNull() ? std::string() : value.description();
    return {};
}

constexpr const char* kGeneratedPrefix = "BNCH";
constexpr const char* kGeneratedName = "Bench";

// The central database of the web service (a plain SQLite file), where the generated customers are made too: the
// search asks the server first when it is reachable, and the device holds what the server has.
std::string& centralDatabase() {
    static std::string path;
    return path;
}

long long centralCount(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(centralDatabase().c_str(), &db) != SQLITE_OK) die("cannot open " + centralDatabase());
    sqlite3_stmt* s = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        value = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

void centralExecute(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(centralDatabase().c_str(), &db) != SQLITE_OK) die("cannot open " + centralDatabase());
    sqlite3_busy_timeout(db, 30000);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) die("the central database: " + text + " in " + sql.substr(0, 300));
}

// The statements that generate customers from `from` up to `count` (copies of the model customer with new codes,
// names, phones and e-mails; a surname repeats every 1,543 customers), customers of the store, as members of the club.
std::string generationSql(int from, int count, const std::string& club, const std::string& model,
                          const std::string& store) {
    const std::string range = "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) +
                              " UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) + ") ";
    const std::string code = std::string("printf('") + kGeneratedPrefix + "%07d', i)";
    return "BEGIN; INSERT INTO customer (code, fname, lname, country, address, address_nr, city, zip, mobile, email, "
           "title, active, curdate, curuser, curstore, custgroup, dbupddate) " +
           range + "SELECT " + code + ", 'Name' || (i % 977), '" + kGeneratedName +
           "' || printf('%04d', i % 1543), m.country, (i % 300) || ' Long Street', '5', 'City' || (i % 91), m.zip, "
           "'69' || (10000000 + i), 'customer' || i || '@example.org', m.title, 1, m.curdate, m.curuser, "
           "'" +
           store + "', m.custgroup, m.dbupddate FROM n, customer m WHERE m.code = '" + model +
           "'; INSERT INTO club_customer (club, customer, active, curdate, curstore, dbupddate) " + range +
           "SELECT m.club, " + code + ", 1, m.curdate, '" + store +
           "', m.dbupddate FROM n, club_customer m WHERE m.club = '" + club + "' AND m.customer = '" + model +
           "'; COMMIT;";
}

devserver::DemoLogin stepsLogin();

// Generates customers up to `count` of them, on the device and on the server alike, by SQL in one transaction each.
// Answers the number of customers of the user's clubs on the device.
long long generateCustomers(int count, double* seconds) {
    const std::string clubs = Iuser::getLoginUsersClubCodesString();
    const std::string templateRow = deviceText("SELECT club || '|' || customer FROM club_customer WHERE club IN (" +
                                               clubs + ") AND active = 1 AND customer NOT LIKE '" + kGeneratedPrefix +
                                               "%' ORDER BY club, customer LIMIT 1");
    const auto bar = templateRow.find('|');
    if (bar == std::string::npos) die("the user's clubs have no customer to copy (clubs " + clubs + ")");
    const std::string club = templateRow.substr(0, bar), model = templateRow.substr(bar + 1);
    const std::string have =
        deviceText(std::string("SELECT count(*) FROM customer WHERE code LIKE '") + kGeneratedPrefix + "%'");
    const int from = have.empty() ? 0 : std::stoi(have);
    const auto start = std::chrono::steady_clock::now();
    if (count > from) {
        const std::string sql = generationSql(from, count, club, model, stepsLogin().store);
        auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
        if (!connection) die("no connection to the device's database");
        for (const auto& statement : split(sql, ';'))
            if (!ns::isBlank(statement)) connection->execute(statement);
        AppDBConnection::sharedDBConnection().closeConnection(connection);
        centralExecute(sql);
    }
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string total =
        deviceText("SELECT count(DISTINCT customer) FROM club_customer WHERE club IN (" + clubs + ")");
    return total.empty() ? 0 : std::stoll(total);
}

// The demo login the steps use (a store that asks for a PIN, so that the login goes through every step).
devserver::DemoLogin stepsLogin() { return bench::DemoCentral::demoLogin(); }

// ---- The steps ----

// The price list opened from the menu, once it has done loading.
std::shared_ptr<ItemPriceListSearchViewController> openPriceList() {
    Session::tapView(openMenuAt("priceListMenuID"));
    waitOrDie(
        [] {
            auto list = onWindow<ItemPriceListSearchViewController>();
            return list && !busy(*list);
        },
        "the price list");
    Session::settle();
    return onWindow<ItemPriceListSearchViewController>();
}

void customerSearchFromMenu(const Options& options, const std::string& label) {
    std::vector<Sample> samples;
    for (int i = 0; i < options.samples; ++i) {
        openPriceList();  // the search is opened from the price list (not timed)
        auto cell = openMenuAt("customersMenuID");
        samples.push_back(timeStep([&] {
            Session::tapView(cell);
            waitOrDie(
                [] {
                    auto search = onWindow<CustomerSearchViewController>();
                    return search && !busy(*search) && !onWindow<ItemPriceListSearchViewController>();
                },
                "the customer search from the menu");
            Session::settle();
        }));
    }
    report("customer search from the menu" + label, samples);
}

bool customerSearches(const Options& options, const std::string& label) {
    std::vector<Sample> samples;
    const std::string term = std::string(kGeneratedName) + "0123";
    std::string failure;
    for (int i = 0; i < options.samples && failure.empty(); ++i)
        if (auto sample = searchCustomers(term, &failure)) samples.push_back(*sample);
    auto search = customerSearch();
    if (!failure.empty()) {
        std::fprintf(results(), "  %-44s NOT MEASURED: %s\n", ("search by name \"" + term + "\"" + label).c_str(),
                     failure.c_str());
        return false;
    }
    report("search by name \"" + term + "\"" + label, samples,
           std::to_string(search->tableViewRowCount()) + " rows shown");
    return true;
}

void customerPages(const Options& options, const std::string& label) {
    std::vector<Sample> samples;
    // The loading indicator's appearances and disappearances, with the taps, for the message if a step blocks.
    static std::vector<std::string> hudLog;
    static std::vector<ns::ObserverToken> hudObservers;
    if (hudObservers.empty())
        for (const char* name : {ZOVProgressHUDWillAppearNotification, ZOVProgressHUDDidAppearNotification,
                                 ZOVProgressHUDWillDisappearNotification, ZOVProgressHUDDidDisappearNotification})
            hudObservers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
                name, ns::Value(), [name](const ns::Notification& n) {
                    auto hud = n.object.objectAs<ZOVProgressHUD>();
                    hudLog.push_back(std::string(name) +
                                     (hud && hud == ZOVProgressHUD::sharedView() ? " (shared)" : "") + " '" +
                                     ZOVProgressHUD::status() + "'");
                }));
    // A customer of the demo content, of the user's store (a generated one has no data parts to open).
    const std::string code =
        deviceText("SELECT min(c.code) FROM customer c JOIN club_customer m ON m.customer = c.code WHERE m.club IN (" +
                   Iuser::getLoginUsersClubCodesString() + ") AND c.curstore = '" + stepsLogin().store +
                   "' AND c.code NOT LIKE '" + kGeneratedPrefix + "%'");
    if (code.empty()) die("no demo customer of the store for the customer page");
    auto search = customerSearch();
    for (int i = 0; i < options.samples; ++i) {
        // The customer found anew before each sample (the rows as a search leaves them; not timed).
        std::string failure;
        if (!searchCustomers(code, &failure)) die("the search for " + code + ": " + failure);
        auto row = firstRow(*search);
        if (!row) die("the customer search shows no first row");
        auto page = [&] {
            auto navigation = search->navigationController();
            auto pushed = std::dynamic_pointer_cast<CustomerContainerViewController>(
                navigation ? navigation->topViewController() : nullptr);
            return pushed ? pushed : onWindow<CustomerContainerViewController>();
        };
        std::shared_ptr<ZOVButton> profile;
        if (!search->openProfileWhenSelectCell()) {
            if (!row->isSwipableViewOpened()) swipeRowOpen(row);
            profile = rowButton(*row, "buttonProfile");
            if (!profile) die("the open row offers no profile");
        }
        std::string notMeasured;
        hudLog.push_back("-- row tapped, sample " + std::to_string(i + 1));
        const Sample sample = timeStep([&] {
            Session::tapView(profile ? std::static_pointer_cast<ui::View>(profile)
                                     : std::static_pointer_cast<ui::View>(row));
            const bool opened = waitUntil(
                [&] {
                    auto shown = page();
                    return (shown && shown->isViewLoaded() && shown->view()->window() && !busy(*shown) &&
                            !busy(*search)) ||
                           Session::alert();
                },
                kStepWait);
            if (!opened) {
                auto shown = page();
                notMeasured =
                    std::string("the customer page did not come: ") +
                    (shown ? (shown->isViewLoaded() && shown->view()->window() ? "shown" : "not on the window")
                           : "not pushed") +
                    (shown && busy(*shown) ? ", its indicator shown" : "") +
                    (busy(*search) ? ", the search's indicator shown" : "") + "; on top: " +
                    (Session::presented().empty() ? std::string("nothing")
                                                  : Session::presented().back()->objectClass().name()) +
                    " " +
                    textsOf(Session::presented().empty() ? nullptr : Session::presented().back()->view())
                        .substr(0, 200);
            }
            Session::settle();
            if (Session::alert()) die("the customer page answered " + Session::alertText());
        });
        if (!notMeasured.empty()) {
            std::fprintf(results(), "  %-44s NOT MEASURED (sample %d): %s\n",
                         ("customer page from a row" + label).c_str(), i + 1, notMeasured.c_str());
            return;
        }
        samples.push_back(sample);
        // Back to the search.
        auto shown = page();
        auto back = shown ? barButton(*shown, false) : nullptr;
        // What the tap on back reaches, for the message if the search does not come back.
        std::string backHit = "no back button";
        if (back) {
            const ui::Rect frame = back->convertRectToView(back->bounds(), Session::window().get());
            auto hit = Session::window()->hitTest({frame.midX(), frame.midY()}, nullptr);
            backHit = std::string("the tap on back reaches ") + (hit ? hit->objectClass().name() : "nothing");
            if (hit && (hit == back || hit->isDescendantOfView(back.get()))) backHit += " (the button)";
            if (hit && hit == ZOVProgressHUD::sharedView()->overlayView())
                backHit += " (the loading indicator's cover)";
        }
        hudLog.push_back("-- back tapped, sample " + std::to_string(i + 1));
        if (back)
            Session::tapView(back);
        else if (search->navigationController())
            search->navigationController()->popViewControllerAnimated(false);
        Session::settle();
        if (!waitUntil([&] { return !page(); }, kStepWait)) {
            std::string events;
            for (std::size_t e = hudLog.size() > 12 ? hudLog.size() - 12 : 0; e < hudLog.size(); ++e)
                events += hudLog[e] + "; ";
            die("waited " + std::to_string(static_cast<int>(kStepWait)) +
                " s for the search again after the customer page (" + Session::alertText() + "): " + backHit +
                "; the loading indicator is " + (ZOVProgressHUD::isVisible() ? "shown" : "not shown") +
                "; its last events: " + events);
        }
    }
    report("customer page from a row" + label, samples);
}

void customerForms(const Options& options) {
    std::vector<Sample> samples;
    for (int i = 0; i < options.samples; ++i) {
        auto search = customerSearch();
        auto add = footerButton(*search, "buttonAddCustomer");
        if (!add) die("the search's footer offers no new customer");
        Session::tapView(add);
        Session::settle();
        std::shared_ptr<ui::View> tile;
        if (search->isClubCollectionViewOpened()) {
            auto clubs = search->existingModelDataPickerVC();
            if (!clubs || !clubs->modelDataCollectionView()) die("the club picker shows no clubs");
            tile = clubs->modelDataCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, 0});
            if (!tile) die("the club picker shows no first club");
        }
        samples.push_back(timeStep([&] {
            if (tile) Session::tapView(tile);
            waitOrDie(
                [] {
                    auto pages = onWindow<CustomerNewPageViewController>();
                    return (pages && pages->customerEditViewController() && !busy(*pages)) || Session::alert();
                },
                "the new customer's form");
            Session::settle();
            if (Session::alert()) die("the new customer answered " + Session::alertText());
        }));
        auto pages = onWindow<CustomerNewPageViewController>();
        Session::tapView(barButton(*pages, false));
        Session::settle();
        answerAlert("buttonYes");
        Session::settle();
        waitOrDie([] { return !onWindow<CustomerNewPageViewController>(); }, "the new customer's form to close");
    }
    report("customer form (new customer)", samples);
}

// The item codes a sale's lines are made of: the store's first items, one line each.
std::vector<std::string> saleItems(int lines) {
    auto connection = AppDBConnection::sharedDBConnection().connectionWithError(nullptr);
    if (!connection) die("no connection to the device's database");
    const ns::Array rows = connection->query("SELECT code FROM item WHERE ifnull(active, 1) = 1 ORDER BY code LIMIT " +
                                             std::to_string(lines));
    AppDBConnection::sharedDBConnection().closeConnection(connection);
    std::vector<std::string> codes;
    for (const auto& row : rows)
        if (row.isDictionary()) codes.push_back(row.dictionary().at("code").description());
    if (codes.size() < static_cast<std::size_t>(lines))
        die("the device has " + std::to_string(codes.size()) + " items for " + std::to_string(lines) + " lines");
    return codes;
}

void sales(const Options& options) {
    const bool timeSale = options.runs("sale"), timeLines = options.runs("line"),
               timeFinalise = options.runs("finalise");
    if (!timeSale && !timeLines && !timeFinalise) return;
    const std::vector<std::string> items = saleItems(options.lines);
    std::vector<Sample> opened, lines, last, finalised;
    for (int round = 0; round < options.sales; ++round) {
        // The retail customer's panel, from the search's footer (not timed).
        auto search = customerSearch();
        if (!search->isDefCustomerViewOpened()) {
            auto retail = footerButton(*search, CustomerSearchMainViewController::kDefCustomerKey);
            if (!retail) die("the search's footer offers no retail customer");
            Session::tapView(retail);
            Session::settle();
        }
        auto panel = search->existingDefCustomerHeaderView();
        if (!panel) die("the retail customer's panel did not open");
        std::shared_ptr<ZOVButton> saleButton;
        for (const auto& action : panel->actionViews())
            if (action->actionType() == "buttonSale") saleButton = action->actionViewButton();
        if (!saleButton) die("the retail customer's panel offers no sale");
        std::shared_ptr<TransactionsViewController> screen;
        const Sample sale = timeStep([&] {
            Session::tapView(saleButton);
            waitOrDie(
                [&] {
                    screen = onWindow<TransactionsViewController>();
                    return (screen && !busy(*screen) && screen->itemSearchViewController()) || Session::alert();
                },
                "the new sale's screen");
            Session::settle();
            if (Session::alert()) die("the new sale answered " + Session::alertText());
        });
        opened.push_back(sale);
        auto field = screen->itemSearchViewController()->searchView()->searchTextField();
        if (!field) die("the sale has no item search");
        for (std::size_t line = 0; line < items.size(); ++line) {
            if (!field->isFirstResponder()) Session::tapView(field);
            if (!ui::EventInjector::typeText(items[line])) die("cannot type into the item search");
            Session::pump();
            const Sample added = timeStep([&] {
                ui::EventInjector::typeText("\n");
                waitOrDie(
                    [&] {
                        return (screen->activeItemsArray().size() == line + 1 && !busy(*screen)) || Session::alert();
                    },
                    "line " + std::to_string(line + 1) + " (" + items[line] + ")");
                Session::settle();
                if (Session::alert()) die("the item " + items[line] + " answered " + Session::alertText());
            });
            if (line > 0) lines.push_back(added);  // each further line
            if (line + 1 == items.size()) last.push_back(added);
        }
        const std::string map = screen->tranObject()->dt()->map().description();
        auto save = barButton(*screen, true);
        if (!save) die("the sale offers no Save");
        finalised.push_back(timeStep([&] {
            Session::tapView(save);
            Session::settle();
            if (!answerAlert("buttonYes")) die("Save asked no question (" + Session::alertText() + ")");
            waitOrDie([&] { return !onWindow<TransactionsViewController>() || Session::alert(); },
                      "the finalised sale's screen to close");
            Session::settle();
            if (Session::alert()) die("the finalised sale answered " + Session::alertText());
        }));
        const std::string saved = deviceText("SELECT count(*) FROM pt WHERE map = " + map);
        if (saved != std::to_string(items.size()))
            die("the finalised sale has " + saved + " lines of " + std::to_string(items.size()));
    }
    if (timeSale) report("new sale (the retail customer's sale button)", opened);
    if (timeLines) {
        report("each further line added (median of lines 2.." + std::to_string(options.lines) + ")", lines);
        report("the last line added (line " + std::to_string(options.lines) + ")", last);
    }
    if (timeFinalise) report("finalising " + std::to_string(options.lines) + " lines (Save, Yes)", finalised);
}

void priceListSearches(const Options& options) {
    auto list = openPriceList();
    Session::settle();
    auto field = list->searchView()->searchTextField();
    if (!field) die("the price list has no search field");
    waitOrDie([&] { return !busy(*list); }, "the price list's refresh on appearance");
    const std::string term = deviceText("SELECT substr(min(code), 1, length(min(code)) - 1) FROM item");
    std::vector<Sample> samples;
    for (int i = 0; i < options.samples; ++i) {
        typeInto(field, field.get(), term);
        const auto listed = list->listedItems();
        const auto before = listed.empty() ? nullptr : listed.front();
        samples.push_back(timeStep([&] {
            ui::EventInjector::typeText("\n");
            waitOrDie(
                [&] {
                    const auto now = list->listedItems();
                    return (!now.empty() && now.front() != before && !busy(*list)) || Session::alert();
                },
                "the price list's rows for " + term);
            Session::settle();
            if (Session::alert()) die("the price list answered " + Session::alertText());
        }));
    }
    report("price list search \"" + term + "\"", samples, std::to_string(list->listedItems().size()) + " items");
}

int runSteps(const Options& options) {
    // Login: once the start-up screen shows it.
    waitOrDie(
        [] {
            auto w = Session::window();
            auto startup = w ? std::dynamic_pointer_cast<AppStartupViewController>(w->rootViewController()) : nullptr;
            return startup && startup->loginViewController();
        },
        "the start-up screen's login", Session::kWaitSeconds);
    Session::settle();
    std::string failure;
    const Sample login = timeStep([&] {
        if (!Session::logInToMainScreen(stepsLogin(), &failure)) die("login: " + failure);
    });
    std::fprintf(results(), "device: tablet; the demo user %s of store %s; the user's clubs %s\n",
                 stepsLogin().user.c_str(), stepsLogin().store.c_str(), Iuser::getLoginUsersClubCodesString().c_str());
    if (options.runs("login")) report("login to the main screen (first login)", {login});
    Session::settle();
    waitOrDie([] { return onWindow<CustomerSearchViewController>() != nullptr; }, "the customer search after login");

    for (std::size_t pass = 0; pass < options.customers.size(); ++pass) {
        double seconds = 0;
        const long long total = generateCustomers(options.customers[pass], &seconds);
        const std::string label = " [" + std::to_string(total) + " customers]";
        std::fprintf(results(),
                     "pass %zu: %lld customers in the user's clubs on the device, %lld generated on the server "
                     "(generated in %.2f s)\n",
                     pass + 1, total,
                     centralCount(std::string("SELECT count(*) FROM club_customer WHERE customer LIKE '") +
                                  kGeneratedPrefix + "%'"),
                     seconds);
        std::fflush(results());
        if (options.runs("menu-search")) customerSearchFromMenu(options, label);
        const bool rows = (options.runs("search") || options.runs("page")) && customerSearches(options, label);
        if (options.runs("page") && rows) customerPages(options, label);
        if (pass > 0) continue;
        if (options.runs("form")) customerForms(options);
        sales(options);
        if (options.runs("price-search")) {
            priceListSearches(options);
            Session::tapView(openMenuAt("customersMenuID"));
            waitOrDie([] { return onWindow<CustomerSearchViewController>() != nullptr; }, "the customer search");
            Session::settle();
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::programName() = "bench_steps";
    if (argc == 7 && std::string(argv[1]) == "--child") {
        // --child FOLDER SERVER OPTIONS RESULTS CENTRAL
        results() = std::fopen(argv[5], "w");
        centralDatabase() = argv[6];
        if (!results()) die(std::string("cannot write ") + argv[5]);
        const Options options = decode(argv[4]);
        const int status = Session::run(argv[2], argv[3], [&] { return runSteps(options); });
        std::fclose(results());
        std::fflush(nullptr);
        _exit(status);
    }

    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) die("no value for " + arg);
            return argv[++i];
        };
        if (arg == "--customers") {
            options.customers.clear();
            for (const auto& count : split(value(), ',')) options.customers.push_back(number(count, "--customers"));
            if (options.customers.empty()) die("--customers needs a count");
        } else if (arg == "--samples") {
            options.samples = number(value(), "--samples");
        } else if (arg == "--sales") {
            options.sales = number(value(), "--sales");
        } else if (arg == "--lines") {
            options.lines = number(value(), "--lines");
        } else if (arg == "--only") {
            for (const auto& step : split(value(), ',')) options.only.insert(step);
        } else {
            die("unknown argument " + arg +
                " (bench_steps [--customers 2000,100000] [--samples 5] [--sales 5] [--lines 50] [--only steps])");
        }
    }

    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bench_steps_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    bench::DemoCentral central((root / "central").string());
    const std::string folder = (root / "device").string(), log = folder + ".log", out = folder + ".steps";
    const char* display = getenv("DISPLAY");
    const std::string host = display && *display ? std::string("a window on the display ") + display
                                                 : std::string("SDL's offscreen driver (no display)");
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0) load[0] = -1;
    std::printf("steps: the shipped program on a tablet in the window host, %s; load average %.2f %.2f %.2f\n",
                host.c_str(), load[0], load[1], load[2]);
    std::printf("steps: tap (or Return) to the screen in place plus one frame; main-thread CPU and wall, medians\n");
    std::fflush(stdout);

    const pid_t child = fork();
    if (child < 0) die("cannot fork");
    if (child == 0) {
        bench::sendOutputTo(log);
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        execl(argv[0], argv[0], "--child", folder.c_str(), central.baseUrl().c_str(), options.encode().c_str(),
              out.c_str(), (root / "central" / "central.sqlite").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) die("cannot wait for the program");
    if (FILE* in = std::fopen(out.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, in)) std::fputs(line, stdout);
        std::fclose(in);
    }
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok)
        std::fprintf(stderr, "bench_steps: the program failed (status %d):%s\n", status,
                     bench::childLog(log, 40).c_str());
    std::filesystem::remove_all(root);
    return ok ? 0 : 1;
}
