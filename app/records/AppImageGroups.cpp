/*
 * Hands the application's image group numbers and names to UIImageSkin in a single call, once per
 * process.
 */
#include "records/AppImageGroups.h"

#include <mutex>

#include "ThemeCategories/UIImageSkin.h"

void AppImageGroups::install() {
    static std::once_flag once;
    // A concurrent caller waits here until the first one finishes, so the groups are in place
    // whenever install returns.
    std::call_once(once, [] {
        UIImageSkin::addApplicationImageGroups({{kCustomer, "Customer"},
                                                {kTransactions, "Transactions"},
                                                {kCampaign, "Campaign"},
                                                {kUser, "User"},
                                                {kSearch, "Search"},
                                                {kAction, "Action"},
                                                {kStore, "Store"},
                                                {kPR, "PR"}});
    });
}
