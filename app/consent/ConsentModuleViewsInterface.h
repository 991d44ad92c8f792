// What the consent's signature page asks of the views of the consultation and recommendation screens, which belong
// to another module: the consultation overview table (class "CustomerCategoryOverViewTableView", found by class
// name) and the personal recommendations card (nib "CustomerProfilePRCollectionViewCell"). Each is found at run
// time; without the module both lookups answer null, as the platform's lookup of a missing class or nib does, and
// the page shows nothing for the link.
//
//     auto overview = CustomerCategoryOverViewInterface::newOverview(page->bounds());
//     if (overview.view) { overview.interface->setOverviewDictionary(selections, ns::Value());
//                          overview.interface->initializeTableView(); }
//
// Threads: main thread only, as views.
#pragma once

#include <memory>
#include <string>

#include "ns/Value.h"
#include "ui/Geometry.h"

class Customer;
class ZOVViewController;
namespace ui {
class View;
}

class CustomerCategoryOverViewInterface {
public:
    static constexpr const char* kClassName = "CustomerCategoryOverViewTableView";
    virtual ~CustomerCategoryOverViewInterface() = default;

    struct Created {
        std::shared_ptr<ui::View> view;
        CustomerCategoryOverViewInterface* interface { nullptr };
    };
    // A new overview table with the frame; both null when the class is missing or is not such a view.
    static Created newOverview(const ui::Rect& frame);

    // The customer's selections by category code, and the categories to show (null: those of the selections).
    virtual void setOverviewDictionary(const ns::Value& overview, const ns::Value& custCategoriesArray) = 0;
    virtual void initializeTableView() = 0;
};

class CustomerProfilePRCardInterface {
public:
    static constexpr const char* kNibName = "CustomerProfilePRCollectionViewCell";
    virtual ~CustomerProfilePRCardInterface() = default;

    struct Created {
        // The card (a collection cell) and its content view, which the page shows.
        std::shared_ptr<ui::View> card;
        std::shared_ptr<ui::View> contentView;
        CustomerProfilePRCardInterface* interface { nullptr };
    };
    // A card from its nib; all null when the nib is missing or does not make such a card.
    static Created newCard();

    virtual void setContainerViewController(const std::shared_ptr<ZOVViewController>& controller) = 0;
    virtual void setCustomer(const std::shared_ptr<Customer>& customer) = 0;
    virtual void setSelectedClub(const std::string& club) = 0;
    // The chosen recommendations (a dictionary); an empty one makes the card load the customer's own.
    virtual void setCustomerSelectedPRDictionary(const ns::Value& selections) = 0;
    virtual void loadDetails() = 0;
};
