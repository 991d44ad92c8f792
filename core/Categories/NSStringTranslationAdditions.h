// NSStringTranslationAdditions: the lookup of a translation key's phrase, with its fallbacks.
//
// Every caption of the system is a translation key ("labelContactWays"); its text is found in this order:
//   1. the key's phrase in the language's dictionary of the `translation` table (GeneralClasses/Translation.h);
//   2. the string files of the application bundle, "<language>.lproj/Localizable.strings" (a phrase found there is
//      added to the cached dictionary, so the files are asked once per key);
//   3. the key itself (with the default flag and a language that is no column of the table: the selected language).
// With the general setting VERSIONING_DEBUG on, a key without a phrase in the table is marked on screen with
// nineteen "!" instead of being looked up further.
//
// Reading never writes to the database, with one exception: in demo mode a phrase found only in the string files
// is written into the demo database's `translation` table. The lookup answers at once and only notes the phrase;
// the phrases noted are written together, in one transaction, by a block on the main queue, that is once the main
// thread's current work (the screen being built) is done, or at once by writePendingPhrases() (the program calls it
// when it ends). A failure of that write is logged and reported to the session globals (Globals::recordError) for
// each phrase that could not be written; the others are written all the same.
//
//     std::string text = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelContactWays");
//
// Threads: see Translation.h (main thread as a rule; safe from background queues).
#pragma once

#include <optional>
#include <string>

class NSStringTranslationAdditions {
public:
    NSStringTranslationAdditions() = delete;

    // The key's phrase in the selected language.
    static std::string getLanguageTranslationForSelectedKey(const std::string& key);
    // The key's phrase in the language (nullopt: the selected language); never empty-handed: the key itself when
    // nothing better is found. With orDefaultLanguage and a language that is no column of the table, the phrase in
    // the selected language instead of the key.
    static std::string getLanguageTranslationForLanguage(const std::string& key,
                                                         const std::optional<std::string>& language,
                                                         bool orDefaultLanguage = false);
    // getLanguageTranslationForLanguage with the default flag set.
    static std::string getDefaultTranslationForLanguage(const std::string& key,
                                                        const std::optional<std::string>& language);
    // The key's entry in "<language>.lproj" of the main bundle: the key when the folder's tables lack it; nullopt
    // when there is no such folder.
    static std::optional<std::string> getLanguageTranslationFromResourcesForLanguage(const std::string& key,
                                                                                     const std::string& language);

    // Demo mode: writes the phrases noted by lookups and not written yet (see above); nothing when there are none or
    // demo mode has ended meanwhile. Main thread (it opens a connection and waits for it).
    static void writePendingPhrases();
    // Tests: the phrases noted and not written yet are forgotten (a test's lookups never write into the next one's
    // database).
    static void forgetPendingPhrasesForTesting();
};
