// AppImageGroups: the image groups of the application's modules (customer, transactions, campaign, user, search,
// action, store, recommendations), added to the skin image groups of the core library, so that a skin image of a
// module is looked up by its group number like the core's own.
//
//     AppImageGroups::install();   // once; further calls do nothing
//     auto image = UIImageSkin::imageNamed("maleListCustomerImage", AppImageGroups::kCustomer);
//
// Threads: any thread.
#pragma once

#include <cstdint>

class AppImageGroups {
public:
    static constexpr std::int64_t kCustomer = 90;
    static constexpr std::int64_t kTransactions = 91;
    static constexpr std::int64_t kCampaign = 92;
    static constexpr std::int64_t kUser = 93;
    static constexpr std::int64_t kSearch = 94;
    static constexpr std::int64_t kAction = 95;
    static constexpr std::int64_t kStore = 96;
    static constexpr std::int64_t kPR = 97;

    // Adds the application's groups to the core's table; safe to call more than once and from any thread.
    static void install();
};
