// TransactionExchangeObject: the model of one loyalty gift exchange, in which a customer redeems the points of a
// club for gifts of that club's catalogue. It knows the clubs the customer may redeem in, the points per club, the
// gifts still on offer and the gift lines chosen per club, the shipping address of the gifts and the address rule
// of the clubs. It holds gift lines; it saves nothing (the document engine saves a document's lines, the exchange
// screen a stand-alone exchange).
//
//     auto exchange = std::make_shared<TransactionExchangeObject>();
//     exchange->addDelegate(screen);                         // weakly held, told of clubs, points and selection
//     exchange->setCustomer(customer);                       // stand-alone; or loadWithTransactionObject(engine)
//     exchange->applyDefaultClubCode();
//     auto gifts = exchange->getAvailableItemsForSelectedClub();
//     auto line = std::make_shared<Gt>(); line->initWithLoyalExchangeGift(gifts->front());
//     exchange->addExchangeItem(line, gifts->front());
//     auto points = exchange->calculateLoyalsForClub("GOLD");   // {"loyal": available, "loyalExchange": redeemed}
//     ns::Error error;
//     exchange->validateExchangedItemsWithError(&error);     // code -1, message in the domain
//
// Three variants: a document exchange (the engine, kept weakly), a stored exchange (a header, finalised when its
// status is 1: read-only, its clubs are those of its lines and it shows no available points) and a stand-alone
// exchange of a customer with its own key. The catalogue of a club is read once per model; clubs, points records
// and available lists are built on first read and kept until the clubs or lines are reloaded.
//
// Threads: main thread only; delegates are called synchronously in the order they were added.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/LoyaltyExchangeScreenInterface.h"
#include "documents/TransactionExchangeInterface.h"
#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

class Club;
class Customer;
class CustomerLoyal;
class Dt;
class Gt;
class GtShipping;
class LoyalExchangeGift;
class LoyaltyPolicyScenario;
class NEBOrmModel;
class TransactionsObject;

class TransactionExchangeObject : public ns::Object,
                                  public LoyaltyExchangeModelInterface,
                                  public TransactionExchangeInterface {
public:
    using Gts = std::vector<std::shared_ptr<Gt>>;
    using Gifts = std::vector<std::shared_ptr<LoyalExchangeGift>>;
    using Models = std::vector<std::shared_ptr<NEBOrmModel>>;

    TransactionExchangeObject() = default;
    ~TransactionExchangeObject() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
    // The model behind the interface the documents hold (null when it is another kind).
    static std::shared_ptr<TransactionExchangeObject> from(const std::shared_ptr<LoyaltyExchangeModelInterface>& model);
    static TransactionExchangeObject* from(LoyaltyExchangeModelInterface* model);

    // ---- Loading ----
    void loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& engine) override;
    // A stored document header: finalised when its status is 1 (the history opens a stored exchange this way).
    void loadWithDt(const std::shared_ptr<Dt>& header);
    // Stand-alone: the club restriction (empty: none), the campaign row and activity (or null), then the customer.
    void loadCustomer(const std::shared_ptr<Customer>& customer, const std::vector<std::string>& clubs,
                      const std::shared_ptr<NEBOrmModel>& campaignModel,
                      const std::shared_ptr<NEBOrmModel>& campaignActivity);
    void checkAndReloadExchangedItems() override;
    // Stores the customer and resets the clubs.
    void setCustomer(const std::shared_ptr<Customer>& customer);
    const std::shared_ptr<Customer>& customer() const { return m_customer; }
    const std::shared_ptr<Dt>& myDt() const { return m_myDt; }
    std::shared_ptr<TransactionsObject> tranObject() const { return m_tranObject.lock(); }
    std::shared_ptr<NEBOrmModel> campaignModel() const override { return m_campaignModel; }
    std::shared_ptr<NEBOrmModel> campaignActivity() const override { return m_campaignActivity; }
    const std::vector<std::string>& filteredClubCodesArray() const { return m_filteredClubCodes; }

    bool useMainClubOnly() const { return m_useMainClubOnly; }
    void setUseMainClubOnly(bool on) { m_useMainClubOnly = on; }
    bool showExchangedItemsOnAvailableList() const { return m_showExchangedItemsOnAvailableList; }
    void setShowExchangedItemsOnAvailableList(bool on) { m_showExchangedItemsOnAvailableList = on; }

    // ---- Delegates ----
    void addDelegate(const std::shared_ptr<TransactionExchangeDelegate>& delegate) override;
    void removeDelegate(const TransactionExchangeDelegate* delegate) override;

    // ---- The exchange's document and key ----
    // myDt when set, else the engine's header, else null.
    std::shared_ptr<Dt> getDt() const;
    bool isFinalized() override;
    bool isFromDt() const;
    bool isFromTempDt() const;
    // The document's map, else the model's own (made from keydate on first read, only for a customer); null when
    // neither.
    ns::Value getMap();
    // The document's pda; without one the device's when there is a customer; empty otherwise.
    std::string getPda() const;
    std::string getCustomerCode() const;
    std::string getMainClubCode() const;

    // ---- Clubs and points ----
    // The clubs offered, in the order they were read (finalised: the clubs with lines).
    const std::vector<std::string>& availableClubCodesArray();
    std::optional<std::string> getDefaultClubCode();
    void applyDefaultClubCode();
    const std::optional<std::string>& selectedClubCode() const { return m_selectedClubCode; }
    // Stores the code and tells the delegates, unless the old and new codes are equal.
    void setSelectedClubCode(const std::optional<std::string>& code);
    // {"loyal": points still available, "loyalExchange": points redeemed here}; zeros without a points record.
    ns::Value calculateLoyalsForClub(const std::string& club);
    ns::Value calculateTotalLoyals() override;
    // The points records whose balances this exchange changes (left by the last calculateLoyalsForClub of each
    // club), marked local; nullopt when none changed.
    std::optional<std::vector<std::shared_ptr<CustomerLoyal>>> getModifiedCustomerLoyalsArray();
    // Computes the points of every club with gift lines, then answers getModifiedCustomerLoyalsArray: what a
    // stand-alone save writes, with no club's redeemed points left out.
    std::optional<std::vector<std::shared_ptr<CustomerLoyal>>> getModifiedCustomerLoyalsArrayForSave();
    void refreshLoyals() override;
    void refreshClubs();
    void refreshSelectedClub();

    // ---- Gifts and lines ----
    // The club's catalogue (empty when it has none; nullopt for an empty code).
    std::optional<Gifts> getLoyalExchangeGiftItemsForClub(const std::string& club);
    // The club's gifts not chosen yet; nullopt when the catalogue is empty.
    std::optional<Gifts> getAvailableItemsForClub(const std::string& club);
    std::optional<Gifts> getAvailableItemsForSelectedClub();
    std::optional<Gts> getExchangedItemsForClub(const std::string& club) const;
    std::optional<Gts> getExchangedItemsForSelectedClub() const;
    // The lines of every club, clubs in the order they got their first line.
    Gts getAllExchangedItemsArray() const;
    bool hasExchangedItems() const override { return !m_linesPerClub.empty(); }
    bool addExchangeItem(const std::shared_ptr<Gt>& line, const std::shared_ptr<LoyalExchangeGift>& gift);
    bool addExchangeItem(const std::shared_ptr<Gt>& line, bool refreshLoyals,
                         const std::shared_ptr<LoyalExchangeGift>& gift);
    bool removeExchangeItem(const std::shared_ptr<Gt>& line);
    bool isActiveLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift);
    std::shared_ptr<Gt> getExchangeItemForLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift) const;
    void loadExchangedItems();
    void loadExchangedItemsShipping();
    void checkAndCreateExchangedItemsShipping();

    // Points rule of a line: round(floor(qty / unit qty) * unit points), halves away from zero; 0 without a unit
    // quantity.
    static double loyalForQty(double qty, double unitQty, double unitLoyal);
    // Whether a line of the club may change from oldLoyal to newLoyal: no club, a decrease, or enough points left.
    bool shouldModifyExchangedLoyal(double oldLoyal, const std::optional<std::string>& club, double newLoyal);

    // ---- Shipping and validation ----
    const std::shared_ptr<GtShipping>& gtShipping() const { return m_gtShipping; }
    void setGtShipping(const std::shared_ptr<GtShipping>& shipping) { m_gtShipping = shipping; }
    std::optional<std::string> addressValidationClubCode();
    // 0, 1 or 2; nullopt when finalised or when no club is offered.
    std::optional<std::int64_t> loyaltyPolicyAddressValidation();
    // Clears the error, then checks the address rule of the lines' clubs (nothing when finalised).
    void validateExchangedItemsWithError(ns::Error* error);
    // The deciding scenario of the clubs (the highest address rule, the first on equal values) and its club.
    static std::shared_ptr<LoyaltyPolicyScenario> getLoyaltyPolicyScenarioFromClubs(
        const std::vector<std::string>& clubs, std::optional<std::string>* selectedClubCode);
    static std::optional<std::int64_t> loyaltyPolicyAddressValidationFromClubs(
        const std::vector<std::string>& clubs, std::optional<std::string>* selectedClubCode);
    static void validateExchangedItems(const Gts& lines, const std::shared_ptr<GtShipping>& shipping,
                                       ns::Error* error);
    void validateExchangedItemsAndGtShipping(const Gts& gifts, const std::shared_ptr<GtShipping>& shipping,
                                             ns::Error* error) override;

    // ---- Campaign ----
    // The records saved with a campaign exchange (the first delegate's answer, its first activity linked to the
    // exchange); nullopt without a campaign row and activity.
    std::optional<Models> getActivityModelsArray();

private:
    struct DelegateEntry;
    std::shared_ptr<CustomerLoyal> customerLoyalForClub(const std::string& club);
    void buildCustomerLoyals();
    template <class F>
    void forEachDelegate(F&& f);

    std::shared_ptr<Customer> m_customer;
    std::shared_ptr<Dt> m_myDt;
    std::weak_ptr<TransactionsObject> m_tranObject;
    ns::Value m_map;
    std::vector<std::string> m_filteredClubCodes;
    std::shared_ptr<NEBOrmModel> m_campaignModel;
    std::shared_ptr<NEBOrmModel> m_campaignActivity;
    bool m_useMainClubOnly { false };
    bool m_showExchangedItemsOnAvailableList { false };
    std::optional<std::string> m_selectedClubCode;
    std::shared_ptr<GtShipping> m_gtShipping;
    std::vector<std::weak_ptr<TransactionExchangeDelegate>> m_delegates;

    // Club keyed state, each with its keys in the order they were added.
    bool m_customerLoyalsBuilt { false };
    std::vector<std::pair<std::string, std::shared_ptr<CustomerLoyal>>> m_customerLoyals;
    std::optional<std::vector<std::string>> m_availableClubCodes;
    std::map<std::string, Gifts> m_giftsPerClub;
    std::map<std::string, Gifts> m_availablePerClub;
    std::vector<std::pair<std::string, Gts>> m_linesPerClub;
};
