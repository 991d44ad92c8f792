// What the document screens ask of the loyalty exchange, which is built in a module of its own that links the
// documents (never the other way round): the exchange model ("TransactionExchangeObject") and the exchange screen
// ("TransactionExchangeViewController"), both found by class name. Where the program has no such class nothing is
// made, as the platform's lookup of a missing class answers nil.
//
//     // The header panel of a document whose loyalty-redeem module is active:
//     auto model = LoyaltyExchangeModelInterface::newExchangeModel();          // null without the module
//     if (model) { model->addDelegate(panel); model->loadWithTransactionObject(engine); }
//     auto totals = model->calculateTotalLoyals();                             // {loyal, loyalExchange}
//
//     // The exchange button (document mode) and the customer action (customer mode):
//     auto exchange = LoyaltyExchangeScreenInterface::newExchangeScreen();     // null on a phone
//     if (exchange.interface) {
//         exchange.interface->setAddExchangedItemsDirectly(true);
//         exchange.interface->loadWithTransactionObject(engine, model);       // or loadWithCustomer(customer)
//         TopContainerViewController::presentVC(exchange.screen, true, 1, from);
//     }
//
// Threads: main thread only, as the screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Value.h"

class Club;
class Customer;
class NEBOrmModel;
class TransactionsObject;
class ZOVViewController;
class LoyaltyExchangeModelInterface;

// What the exchange model tells the objects registered with it (all optional; each is sent to every delegate, in
// the order of registration). Delegates are held weakly.
class TransactionExchangeDelegate {
public:
    virtual ~TransactionExchangeDelegate() = default;

    // The points or the gift lines changed: re-read points and lists.
    virtual void transactionExchangeObjectShouldRefreshLoyals(LoyaltyExchangeModelInterface& exchange) {
        (void)exchange;
    }
    // The clubs were reset: re-read the club list.
    virtual void transactionExchangeObjectShouldRefreshClubs(LoyaltyExchangeModelInterface& exchange) {
        (void)exchange;
    }
    // Another club was selected (null: none, or a code the club cache does not know).
    virtual void transactionExchangeObjectDidSelectClub(LoyaltyExchangeModelInterface& exchange,
                                                        const std::shared_ptr<Club>& club) {
        (void)exchange;
        (void)club;
    }
    // The records to save with a campaign exchange; nullopt when this delegate has none to give.
    virtual std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> transactionExchangeObjectGetCampaignActivityModels(
        LoyaltyExchangeModelInterface& exchange) {
        (void)exchange;
        return std::nullopt;
    }
};

// The exchange model as the document screens use it. The loyalty module's TransactionExchangeObject implements it.
class LoyaltyExchangeModelInterface {
public:
    static constexpr const char* kClassName = "TransactionExchangeObject";

    virtual ~LoyaltyExchangeModelInterface() = default;

    // A new, empty exchange model; null when the program has no exchange module.
    static std::shared_ptr<LoyaltyExchangeModelInterface> newExchangeModel();

    // Keeps the engine weakly and loads its document: its stored gift lines and shipping address (none for a new
    // document), then resets the clubs.
    virtual void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine) = 0;
    // Registers a delegate once, held weakly; removing one that is not registered does nothing.
    virtual void addDelegate(const std::shared_ptr<TransactionExchangeDelegate>& delegate) = 0;
    virtual void removeDelegate(const TransactionExchangeDelegate* delegate) = 0;

    // The points of every offered club summed: "loyal" (still available, net of this exchange and counting what
    // the open document earns) and "loyalExchange" (redeemed in this exchange), both reals.
    virtual ns::Value calculateTotalLoyals() = 0;
    // Tells the delegates that the points or lines changed (after the document's lines changed).
    virtual void refreshLoyals() = 0;
    // Reads the gift lines and the shipping address again and resets the clubs.
    virtual void checkAndReloadExchangedItems() = 0;
    // Whether the exchange's document exists and is finalised (read-only then).
    virtual bool isFinalized() = 0;
    // Whether the exchange holds at least one gift line.
    virtual bool hasExchangedItems() const = 0;
    // The campaign row and the campaign action a campaign exchange was loaded with; null for other exchanges.
    virtual std::shared_ptr<NEBOrmModel> campaignModel() const { return nullptr; }
    virtual std::shared_ptr<NEBOrmModel> campaignActivity() const { return nullptr; }
};

// The exchange screen as the document screens use it.
class LoyaltyExchangeScreenInterface {
public:
    static constexpr const char* kClassName = "TransactionExchangeViewController";

    virtual ~LoyaltyExchangeScreenInterface() = default;

    // A new exchange screen with its interface: on a tablet made from its storyboard; on a phone none (the system
    // has no phone layout of it). Both null without the module.
    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        LoyaltyExchangeScreenInterface* interface { nullptr };
    };
    static Created newExchangeScreen();
    // The interface of a screen (null when it has none).
    static LoyaltyExchangeScreenInterface* of(const std::shared_ptr<ZOVViewController>& screen);

    // Document mode: every change goes to the document engine at once. Set before loading.
    virtual void setAddExchangedItemsDirectly(bool directly) = 0;
    // Customer mode: a new exchange of the customer, kept in memory and saved by the screen in one transaction.
    virtual void loadWithCustomer(const std::shared_ptr<Customer>& customer) = 0;
    // Customer mode limited to clubs (empty: all), with the campaign row and activity it comes from (or null).
    virtual void loadWithCustomer(const std::shared_ptr<Customer>& customer, const std::vector<std::string>& clubs,
                                  const std::shared_ptr<NEBOrmModel>& campaignModel,
                                  const std::shared_ptr<NEBOrmModel>& campaignActivity) = 0;
    // A campaign row: its club as the only club, its customer; nothing when the row has no customer on the device.
    virtual void loadWithCampaignModel(const std::shared_ptr<NEBOrmModel>& campaignModel,
                                       const std::shared_ptr<NEBOrmModel>& campaignActivity) = 0;
    // Document mode: the engine's document, with the caller's model (kept weakly) or, when null, a model of the
    // screen's own loaded with the engine.
    virtual void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine,
                                           const std::shared_ptr<LoyaltyExchangeModelInterface>& exchange) = 0;
    // History view: the stored exchange with that key, read-only.
    virtual void loadWithMap(const ns::Value& map, const std::string& pda, const std::string& customer) = 0;
    // The model the screen works with (null before loading).
    virtual std::shared_ptr<LoyaltyExchangeModelInterface> getExchangeObject() = 0;
};
