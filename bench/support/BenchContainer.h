// A temporary application container for the benchmarks that run the record layer: a folder on the memory-backed
// file system (/tmp when there is none) set as the container root, holding a bundle whose lists name one SQLite
// data source with its file and key, set as the main bundle.
//
//     const std::string root = bench::makeAppContainer("orm", "Orvan_V3", "Orvan_V3.sqlite", "bench-key");
//
// Only for the benchmark programs, which link the foundation stand-in. Main thread, once at start.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "ns/Bundle.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/PropertyList.h"

namespace bench {

inline std::string makeAppContainer(const std::string& name, const char* dataSource, const char* databaseFile,
                                    const char* databaseKey) {
    std::string pattern = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm/orvan-bench-" : "/tmp/orvan-bench-") +
                          name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) die("cannot create a temporary container");
    std::string root = pattern;
    ns::FileManager::setContainerRoot(root);
    std::string bundle = root + "/Bundle";
    std::filesystem::create_directories(bundle);
    ns::Error error;
    auto write = [&](const std::string& file, const ns::Value& value) {
        if (!ns::PropertyList::writeFile(value, bundle + "/" + file, true, &error)) die("cannot write " + file);
    };
    write("Info.plist", ns::Value{{"CFBundleIdentifier", "bench.orvan." + name}, {"AppName", "OrvanBench"}});
    write("db.plist", ns::Value{{dataSource, ns::Value{{"type", "sqlite"}, {"database", databaseFile}}}});
    write("GeneralAppSettings.plist",
          ns::Value{{"DEFAULT", ns::Value{{"Database", ns::Value{{"DATABASE_KEY", databaseKey}}}}}});
    ns::Bundle::setMainBundlePath(bundle);
    return root;
}

}  // namespace bench
