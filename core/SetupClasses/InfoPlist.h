// The bundle's information list, read key by key. Every answer is read from the main bundle at the call (the
// bundle keeps the parsed dictionary), unchanged; nil when the key is missing. Thread-safe.
#pragma once

#include <string>

#include "ns/Value.h"

class InfoPlist {
public:
    InfoPlist() = delete;

    static ns::Value infoPlistDictionary();
    static ns::Value companyIdentifier();     // "CompanyIdentifier": selects the company sections of the lists
    static ns::Value appVersion();            // "CFBundleVersion"
    static ns::Value productBundleName();     // "CFBundleName"
    static ns::Value productBundleIdentifier();  // "CFBundleIdentifier"
    static ns::Value mainStoryBoardName();    // "UIMainStoryboardFile"
    static ns::Value appName();               // "AppName": the edition, and the application's library folder
    static ns::Value dbVersion();             // "DBVersion": schema version shipped with the bundle
};
