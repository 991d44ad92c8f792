// SetupIpad: which initialisations of the device and of its stores are complete, kept in the property list
// "setupIpadAndStores.plist" in the application's library folder.
//
//     "RELEASE" | "DEMO"  (the section of the current demo setting; the other section is never touched)
//         key code (the device identifier or a store code) ->
//             "setupDate"    date: the setup of the device or store is complete
//             "initialStore" text, device entry only: the store in which the device was first set up
//             "tbnameArray"  texts: the partial setups done for the key code (table or step names), each once
//             "isPda"        Boolean: the key code is the device identifier
//
// The application's remote setup derives from this class; the synchroniser records its first download here and
// asks which stores are set up; the server list asks whether the device is set up at all.
//
// All operations are class-level. A blank value is empty after trimming white space and line ends. The file is
// read from disk at every operation (one that cannot be read counts as empty) and rewritten whole, atomically, at
// every record. Thread-safe: records are serialised by one process-wide lock; asking takes no lock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/Value.h"

// "initialStore": the device entry's field, and the table name that records a store as the device's initial
// store instead of a partial setup.
extern const char* const initialStore;

class SetupIpad {
public:
    SetupIpad() = delete;

    // The sections and the error domain of a failed record.
    static constexpr const char* kReleaseSection = "RELEASE";
    static constexpr const char* kDemoSection = "DEMO";
    static constexpr const char* kCannotWriteError = "Cannot write to SetupIpad Plist File!";

    // The path of the file; "" while the library folder cannot be had.
    static std::string setupStoresPath();
    // The whole file as a dictionary; nil when it cannot be read.
    static ns::Value getDictionaryForRelease();
    // A copy of the current section; nil when the file or the section is missing.
    static ns::Value setupStoresMutableDictionary();
    // Writes the section as the current section into the whole file (begun empty when the file is missing) and
    // answers whether the file was written; NO for anything but a dictionary. The other section stays as it was.
    static bool writeToFileDictionary(const ns::Value& section);

    // The key codes of the current section; nullopt when the file or the section is missing.
    static std::optional<std::vector<std::string>> hasSetupCompletedForStoresArray();

    // Whether the key code's setup is complete: with a blank table name its "setupDate" is set; with
    // "initialStore" its "initialStore" is not blank; otherwise its "tbnameArray" holds the name. NO for a blank
    // key code or a missing entry.
    static bool isSetupCompletedForKeycode(const std::string& keycode, const std::string& tbname);
    static bool isSetupCompletedForStore(const std::string& store);  // the store's "setupDate" is set
    static bool isSetupCompletedForPda();                            // the device's "setupDate" is set
    static bool isInitialStoreSetupCompletedForPda();                // the device's "initialStore" is not blank
    static bool isSetupCompleted();                                  // both of the two above

    // Records a setup step for the key code and answers YES when the file was written:
    //   - a table name that is not blank joins the entry's "tbnameArray" (once);
    //   - "initialStore<S>" for the device sets its "initialStore" to S ("initialStore" alone: its "setupDate");
    //   - "initialStore" for a store sets the store's "setupDate", then makes the store the device's initial store
    //     (the answer is then that second record's);
    //   - a blank table name sets the entry's "setupDate" to now.
    // "isPda" is set on every record. A blank key code answers NO with no error; a failed write answers NO with
    // the error kCannotWriteError (code 0) and leaves the file as it was.
    static bool setSetupCompletedForKeyCode(const std::string& keycode, const std::string& tbname, ns::Error* error);

    // The entry's "initialStore"; nullopt when the entry has none.
    static std::optional<std::string> getInitialStoreCodeForPda(const std::string& keycode);
    // The same for the device identifier.
    static std::optional<std::string> getInitialStoreCodeForPda();

    // The key codes of the current section other than the device identifier, joined with ","; nullopt when there
    // are none. The first answer that is not nullopt is kept for the rest of the process.
    static std::optional<std::string> getInitializedStoreCodes();

    // Tests: forget the kept answer of getInitializedStoreCodes(), as a new process would.
    static void resetInitializedStoreCodesForTesting();
};
