// devserver: the development web service, run on its own for `make run` and manual tests.
//
// Prints "devserver listening on 127.0.0.1:<port>" once it accepts requests, and runs until SIGINT or SIGTERM,
// then stops cleanly (exit status 0). With --demo-data it first fills an empty central database with the demo
// content ("demo data generated"; "demo data kept" when the database holds it already) and prints the demo logins,
// one "demo login: ..." line each.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "DemoData.h"
#include "DevServer.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"
#include "ns/Strings.h"

namespace {

constexpr const char* kDefaultDatabase = "devserver.sqlite";
// Used twice: as the scripts folder's name inside DatabaseScripts.bundle and as the data source
// when the bundled key is looked up.
constexpr const char* kDefaultDataSource = "Orvan_V3";

// The defaults are written out by hand here, so a change to the constants above or to the options
// in main() has to be repeated in this text.
const char* kUsage =
    "usage: devserver [options]\n"
    "  --port N            port on 127.0.0.1 (0, the default: a free port)\n"
    "  --database PATH     central database file, created when missing (default: devserver.sqlite)\n"
    "  --scripts DIR       database-scripts folder of version lists\n"
    "                      (default: <resources>/DatabaseScripts.bundle/Orvan_V3)\n"
    "  --company ID        company identifier for company-specific script lines\n"
    "                      (default: CompanyIdentifier of <resources>/Info.plist)\n"
    "  --hmac-key KEY      the key requests must be signed with (header APISecret)\n"
    "                      (default: the application's key, from <resources>/Servers.plist)\n"
    "  --maps-key KEY      the key the maps web service's paths require (default: none checked)\n"
    "  --bearer            issue tokens at /token and require them (Authorization: Bearer)\n"
    "                      instead of signatures\n"
    "  --module M=T[,T..]  put tables into a synchronisation module (repeatable)\n"
    "  --demo-data         fill an empty database with the demo stores, users, customers and items\n"
    "                      (a database that holds them is kept), and print the demo logins\n"
    "  --verbose           log every request\n"
    "  --help              this text\n";

// An unreadable Info.plist gives an empty company. STATEMENT lines that name a bundle are then all
// skipped, since no filled-in bundle equals "".
std::string defaultCompany() {
    const auto info = ns::PropertyList::readFile(ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "Info.plist"));
    return info ? (*info)["CompanyIdentifier"].stringValue() : "";
}

// Index 0 is the read end, index 1 the write end. They are global because a signal handler gets no
// argument through which it could reach them.
int gStopPipe[2] = {-1, -1};

// Restricted to write(), which POSIX allows in a signal handler; printing, taking locks or
// stopping the server here could deadlock. One byte is enough, as main() waits only for something
// to arrive.
void onStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(gStopPipe[1], &byte, 1);
}

// Status 2 marks a wrong or incomplete command line, while failures of the work itself end with
// status 1.
int usageError(const std::string& message) {
    std::cerr << "devserver: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    devserver::DevServerOptions options;
    // The defaults are set before the arguments are parsed, so an option simply overwrites its
    // default and the last of several wins.
    options.databasePath = kDefaultDatabase;
    options.scriptsDirectory = ns::appendingPathComponent(
        ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "DatabaseScripts.bundle"), kDefaultDataSource);
    options.company = defaultCompany();
    int port = 0;
    bool demoData = false;
    std::vector<std::pair<std::string, std::string>> modules;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument as the option's value, whatever it looks like, and moves i
        // past it so that the loop does not read it as an option. False means the command line
        // ended, and the target is left unchanged.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--port") {
            if (!value(&text)) return usageError("--port needs a number");
            char* end = nullptr;
            // strtol stops at the first character that is no digit, so "80x" leaves end at "x" and
            // is refused. The range is tested on the long, before the cast to int; an overflowing
            // number becomes LONG_MAX and fails that test.
            const long n = std::strtol(text.c_str(), &end, 10);
            if (*end || n < 0 || n > 65535) return usageError("bad port " + text);
            port = static_cast<int>(n);
        } else if (arg == "--database") {
            if (!value(&options.databasePath)) return usageError("--database needs a path");
        } else if (arg == "--scripts") {
            if (!value(&options.scriptsDirectory)) return usageError("--scripts needs a folder");
        } else if (arg == "--company") {
            if (!value(&options.company)) return usageError("--company needs an identifier");
        } else if (arg == "--hmac-key") {
            if (!value(&options.hmacKey)) return usageError("--hmac-key needs a key");
        } else if (arg == "--maps-key") {
            if (!value(&options.mapsApiKey)) return usageError("--maps-key needs a key");
        } else if (arg == "--bearer") {
            options.bearer = true;
        } else if (arg == "--demo-data") {
            demoData = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--module") {
            if (!value(&text) || text.find('=') == std::string::npos) return usageError("--module needs M=T[,T...]");
            const std::string module = text.substr(0, text.find('='));
            // "Sales=Orders,,Items" becomes the pairs (Sales, Orders) and (Sales, Items); the
            // empty part is dropped. The pairs are only collected here because the server that
            // takes them does not exist yet.
            for (const auto& table : ns::componentsSeparatedBy(text.substr(text.find('=') + 1), ","))
                if (!table.empty()) modules.emplace_back(module, table);
        } else {
            return usageError("unknown option " + arg);
        }
    }

    // Requests are always checked: without a key of its own the service takes the one the application signs with.
    if (options.hmacKey.empty() && !options.bearer) {
        ns::Error error;
        const auto key =
            devserver::DevServer::bundledHmacKey(ns::appendingPathComponent(ORVAN_RESOURCES_DIR, "Servers.plist"),
                                                 options.company, kDefaultDataSource, &error);
        // Status 2 again, since the user can cure this by giving a key. With --bearer the lookup
        // is not made at all.
        if (!key) return usageError(error.localizedDescription() + "; give --hmac-key");
        options.hmacKey = *key;
    }

    // Only a warning: VersionScripts::versions() answers an empty list for a missing folder, so
    // there are simply no scripts to apply.
    if (!ns::FileManager::defaultManager().fileExists(options.scriptsDirectory))
        std::cerr << "devserver: no scripts folder " << options.scriptsDirectory << "; the central schema has only "
                  << "the server's own tables\n";

    // Runs before the server object is created, with the same database path, scripts folder and
    // company, so the data is in place when the service starts.
    if (demoData) {
        devserver::DemoData::Outcome outcome = devserver::DemoData::Outcome::Kept;
        ns::Error demoError;
        if (!devserver::DemoData::prepareDatabase(options.databasePath, options.scriptsDirectory, options.company,
                                                  &outcome, &demoError)) {
            std::cerr << "devserver: " << demoError.localizedDescription() << "\n";
            return 1;
        }
        std::printf("%s\n",
                    outcome == devserver::DemoData::Outcome::Generated ? "demo data generated" : "demo data kept");
        for (const auto& login : devserver::DemoData::logins())
            std::printf("%s\n", devserver::DemoData::loginLine(login).c_str());
        // Output to a pipe or file is buffered in full, so without the flush a script reading the
        // logins would wait for them.
        std::fflush(stdout);
    }

    // SIGINT and SIGTERM may arrive on any thread: the handler only wakes the main thread through a pipe.
    if (pipe(gStopPipe) != 0) {
        std::perror("devserver: pipe");
        return 1;
    }
    // The pipe has to exist before the handlers are installed, or the handler would write to
    // descriptor -1. They are installed before the server starts, so a signal during startup
    // leaves its byte in the pipe and the read below returns at once.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    devserver::DevServer server(options);
    ns::Error error;
    // Answers the port actually bound, which matters when port 0 asked for a free one; 0 as the
    // answer means failure.
    const int bound = server.start(port, &error);
    if (bound == 0) {
        std::cerr << "devserver: " << error.localizedDescription() << "\n";
        return 1;
    }
    // Done after the start but before the listening line is printed, so a client that waits for
    // that line finds the modules complete.
    for (const auto& [module, table] : modules) {
        if (!server.addModuleTable(module, table, &error)) {
            std::cerr << "devserver: " << error.localizedDescription() << "\n";
            return 1;
        }
    }
    std::printf("devserver listening on 127.0.0.1:%d\n", bound);
    std::fflush(stdout);

    char byte = 0;
    // Blocks until the handler's byte arrives. A signal handled on this thread can interrupt the
    // read with EINTR; the retry then finds the byte already in the pipe.
    while (read(gStopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    // Runs on the main thread after the wait, where ordinary code is allowed, and not in the
    // signal handler.
    server.stop();
    return 0;
}
