// What the customer edit form asks of the consultation editor ("CustomerCategoriesViewController") and the
// personal-recommendation editor ("CustomerPersonalRecommendationViewController"), screens of the consultation
// module that the form hosts as sections (phones) or beside it as pages. The form finds them by class name and
// talks to them through these interfaces only; a missing class means no such section, as on the platform.
//
// Threads: main thread only, as the screens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ns/Value.h"

class Customer;
class EditDelegateMethodsUpdateProtocol;
class ZOVViewController;

// What both editors are given.
class CustomerHostedScreenInterface {
public:
    virtual ~CustomerHostedScreenInterface() = default;
    virtual void setCustomer(const std::shared_ptr<Customer>& customer) = 0;
    virtual void setSelectedClub(const std::string& club) = 0;
    virtual void setIsNewCustomer(bool isNew) = 0;
    // Held weakly; told (editDelegateUpdateEnableUpdateAction) when the selection changes.
    virtual void setUpdateDelegate(const std::shared_ptr<EditDelegateMethodsUpdateProtocol>& delegate) = 0;
    // YES when the form may save (an existing customer, no rule, or the rule holds for the selection).
    virtual bool shouldContinueWithUpdate() = 0;
};

class CustomerConsultationScreenInterface : public virtual CustomerHostedScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerCategoriesViewController";
    // A new consultation editor (null when the class is missing or lacks this interface).
    static std::shared_ptr<ZOVViewController> newScreen();
    static CustomerConsultationScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    virtual bool hasSelectedCustSubCategories() = 0;
    // YES when the editor, shown as a page of a paged screen, may be left for another page.
    virtual bool shouldContinueToOtherViewController() { return true; }
    // The selections by category code (a dictionary of arrays); null when there is none.
    virtual ns::Value customerSelectedCategoriesTransMutableDictionary() = 0;
    // 0 nothing to save, 1 saved, negative on failure.
    virtual std::int64_t shouldSaveCustCategoryTranForCustomer() = 0;
};

class CustomerRecommendationScreenInterface : public virtual CustomerHostedScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerPersonalRecommendationViewController";
    static std::shared_ptr<ZOVViewController> newScreen();
    static CustomerRecommendationScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    // The chosen groups (an array) and the chosen items by group (a dictionary).
    virtual ns::Value selectedPrGroupsArray() = 0;
    virtual ns::Value selectedOrderedItemsPerGroupDictionary() = 0;
    // 0 nothing to save, -1 on failure, else the save's result.
    virtual std::int64_t shouldSavePersonalRecommendationsForCustomer() = 0;
    // YES when items are chosen in the selected group.
    virtual bool shouldContinueWithEmail() = 0;
    virtual void didSendEmailButtonTapped() = 0;
};
