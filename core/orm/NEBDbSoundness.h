// The soundness of a data source's database file, asked before anything reads on from it (the start-up).
//
//     if (auto damage = NEBDbSoundness::damageOfDataSource(NEBOrmModel::getDatasourceName())) ... // *damage: why
//
// Threads: any thread; it opens an ordinary connection (NEBDbConnection) for the time of the check.
#pragma once

#include <optional>
#include <string>

class NEBDbSoundness {
public:
    NEBDbSoundness() = delete;

    // Why the data source's database cannot be trusted: it does not open with its key, or SQLite's quick check of
    // its pages, records and indexes finds a fault (its first finding). Nullopt for a sound database. The file is
    // only read (a missing file is first copied from the bundle, as any opening does).
    static std::optional<std::string> damageOfDataSource(const std::string& dataSource);
};
