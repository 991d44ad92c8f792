// Pt: one line of a store document (table "pt", key map + pda + line): an item with its quantity, free quantity,
// unit price, discount, VAT, values and stock movements, and its loyalty points. The line prices itself (the
// document type's price list, the store's price policy or the price-list collection), applies the matching
// discount policy and computes its values; every computed amount is rounded to 2 decimals, half away from zero,
// on its decimal value. Lines being edited live in "pt_temp" (PtTemp, no change log); finalised lines in "pt"
// with PtLog rows.
//
//     auto line = Pt::initWithItem(item, dt, 1);        // priced, discounted and valued
//     line->didUserUpdateColumn("qty", ns::Value(5));   // adjusts the discount fields only
//     line->setQty(ns::Value(5));
//     line->refreshValues();                             // discount policy and values again, price kept
//
// Missing reference data (an item price, a price-list row, a VAT category, a direction) counts as 0; a failing
// database or discount query raises to the caller. Every value reaches SQL as a bound value.
// Threads: a record belongs to one thread at a time; the class operations may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "orm/NEBOrmModel.h"

class Dt;
class Item;
class ItemPricelistCollection;
class PtLoyal;

#define PT_COLUMNS(X)                                                            \
    X(map, setMap, NSNumber)                                                     \
    X(line, setLine, NSNumber)                                                   \
    X(pda, setPda, NSString)                                                     \
    X(item, setItemValue, NSString)                                              \
    X(curdate, setCurdate, NSDate)                                               \
    X(qty, setQty, NSNumber)                                                     \
    X(qty_gift, setQty_gift, NSNumber)                                           \
    X(price, setPrice, NSNumber)                                                 \
    X(linevalue, setLinevalue, NSNumber)                                         \
    X(vat, setVat, NSNumber)                                                     \
    X(vat_value, setVat_value, NSNumber)                                         \
    X(disc_perc, setDisc_perc, NSNumber)                                         \
    X(disc_value, setDisc_value, NSNumber)                                       \
    X(dt_disc_value, setDt_disc_value, NSNumber)                                 \
    X(netvalue, setNetvalue, NSNumber)                                           \
    X(imp_qty, setImp_qty, NSNumber)                                             \
    X(imp_value, setImp_value, NSNumber)                                         \
    X(exp_qty, setExp_qty, NSNumber)                                             \
    X(exp_value, setExp_value, NSNumber)                                         \
    X(notes, setNotes, NSString)                                                 \
    X(justification, setJustification, NSString)                                 \
    X(dbupddate, setDbupddate, NSDate)                                           \
    X(pricelist, setPricelistValue, NSNumber)                                    \
    X(price1, setPrice1, NSNumber)                                               \
    X(price2, setPrice2, NSNumber)                                               \
    X(price3, setPrice3, NSNumber)                                               \
    X(price4, setPrice4, NSNumber)                                               \
    X(disc_policy, setDisc_policy, NSString)                                     \
    X(canceled, setCanceled, NSNumber)                                           \
    X(qty_transformation, setQty_transformation, NSNumber)                       \
    X(salesman, setSalesman, NSString)                                           \
    X(disc_limit_policy_data_id, setDisc_limit_policy_data_idValue, NSNumber)    \
    X(batch_number, setBatch_number, NSString)                                   \
    X(itemDescr, setItemDescr, NSString)                                         \
    X(itemIsSample, setItemIsSample, NSNumber)                                   \
    X(itemIsProtected, setItemIsProtected, NSNumber)                             \
    X(pt_id, setPt_id, NSNumber)                                                 \
    X(selectedDiscLimitPolicyDataId, setSelectedDiscLimitPolicyDataId, NSNumber) \
    X(activeDiscLimitPolicyDataIds, setActiveDiscLimitPolicyDataIds, NSString)

class Pt : public NEBOrmModel {
    NEB_RECORD(Pt, NEBOrmModel, PT_COLUMNS)

    using Pts = std::vector<std::shared_ptr<Pt>>;
    using PtLoyals = std::vector<std::shared_ptr<PtLoyal>>;

    // qty 1; the amounts, prices, discount and canceled 0; vat null; then the insert stamping.
    void initWithDefaultValues() override;
    // A new line of the header for the item (or the item of the code), priced and valued: a record of `cls`
    // (null: Pt; PtTemp::staticOrmClass() for a line of a document being edited).
    static std::shared_ptr<Pt> initWithItem(const std::shared_ptr<Item>& item, const std::shared_ptr<Dt>& dt,
                                            std::int64_t line, const NEBOrmClass* cls = nullptr);
    static std::shared_ptr<Pt> initWithItemCode(const std::string& itemCode, const std::shared_ptr<Dt>& dt,
                                                std::int64_t line, const NEBOrmClass* cls = nullptr);

    // ---- Linked records ----
    std::shared_ptr<Dt> dtModel() const { return m_dtModel; }
    void setDtModel(std::shared_ptr<Dt> dt) { m_dtModel = std::move(dt); }
    // Loaded from `item` on first read; null while item is null.
    std::shared_ptr<Item> itemModel();
    void setItemModel(std::shared_ptr<Item> item);
    void setItem(const ns::Value& code);
    // itemDescr as shown: the one read with the line, else the item's description, kept; "" without an item (a line
    // made from an item just chosen carries no description of its own).
    std::string resolvedItemDescr();
    // Only for price list 4: the item's collection price in the current store, a new one when none exists.
    std::shared_ptr<ItemPricelistCollection> itemPricelistCollectionModel();
    void setPricelist(const ns::Value& pricelist);
    // The line's points rows: created for a new line, read for a stored one, on first use.
    PtLoyals ptLoyalArray();
    void setPtLoyalArray(std::optional<PtLoyals> loyals) { m_ptLoyalArray = std::move(loyals); }
    const std::optional<PtLoyals>& getCurrentPtLoyalArray() const { return m_ptLoyalArray; }
    void resetCurrentPtLoyalArray() { m_ptLoyalArray.reset(); }
    // Stores the id; a set id removes a percentage-type policy code; the selection being edited is cleared.
    void setDisc_limit_policy_data_id(const ns::Value& id);

    // ---- Item kinds ----
    bool isSampleItem();
    bool isProtectedItem();
    bool isEditableItem();
    bool shouldApplyPrice();
    bool shouldApplyDisc();
    // Whether a discount percentage changes the line's value: a line that takes discounts, unless its price list
    // keeps the stored discount amount (price list 1). A line that takes none shows no percentage and offers none.
    bool shouldApplyDiscPerc();
    bool shouldCalculateLoyals();

    // ---- Calculations ----
    // preparePricesAndDiscounts, then calculateValues.
    void reCalculateValues();
    // applyDiscPolicy, then calculateValues (the price is not looked up again).
    void refreshValues();
    void preparePricesAndDiscounts();
    void applyDiscPolicy();
    void calculateValues();
    void calculateLoyals();
    double calculateDiscValueWithLineValue(double lineValue);
    // Adjusts the discount fields after the user changed a column; the caller then calls refreshValues.
    void didUserUpdateColumn(const std::string& column, const ns::Value& value);

    // ---- Validation ----
    // Zero quantity (without a transformed one) and, where the type checks it, zero price; the error's user info
    // maps each message key to "error".
    bool validateWithError(ns::Error* error);
    bool isValid();

    // ---- Derived values ----
    double totalDiscValue() const;
    double finalPayValue() const;
    double finalValue() const;
    double initialValue() const;
    double qtySales();
    double qtySample();
    double inventoryDiff();
    double transformationDiff() const;

    // ---- Fetches ----
    // The sum of the quantities of the header's lines in `cls`'s table (null: pt), cancelled ones included.
    static std::int64_t getPtSumQtyForDt(const Dt* dt, const NEBOrmClass* cls = nullptr);
    // The header's lines read into `cls` (null: Pt). With item values (or another class than `receiving`): all
    // lines in line order with the item's description and kind, each given the header; otherwise the active
    // lines. nullopt when the header's map is null or its pda blank.
    static std::optional<Pts> fetchPtForDt(const std::shared_ptr<Dt>& dt, bool withItemValues = false,
                                           const NEBOrmClass* cls = nullptr, const NEBOrmClass* receiving = nullptr);

private:
    // Price list 1 keeps the line's stored discount amount whatever its percentage.
    bool keepsStoredDiscValue() const;

    std::shared_ptr<Dt> m_dtModel;
    std::shared_ptr<Item> m_itemModel;
    std::shared_ptr<ItemPricelistCollection> m_itemPricelistCollectionModel;
    std::optional<PtLoyals> m_ptLoyalArray;
};

// The change-log companion: the seven log columns, then Pt's columns.
class PtLog : public Pt {
    NEB_RECORD(PtLog, Pt, NEB_LOG_COLUMNS)
};

// A line being edited: Pt's columns in "pt_temp", no change log.
class PtTemp : public Pt {
    NEB_RECORD(PtTemp, Pt, NEB_NO_COLUMNS)
};
