// TransactionSalesTableviewCell: the small sales table of an order line's sales area. The same row serves as the
// month header (the twelve short month names, the year column empty) and as a year row (the year, then the item's
// net quantity sold in each month; a month without sales stays blank, never "0").
//
//     auto header = ZOVTableViewCell::newFromXib<TransactionSalesTableviewCell>();   // the nib of the class
//     header->loadAsHeaderView();
//     table->registerNib(TransactionSalesTableviewCell::kNibName, "salesBalanceCellIdentifier");
//     yearRow->setSalesArray(years[0]);          // twelve ItemBalanceSales of one year, January first
//
// The nib "TransactionSalesTableviewCell" is registered in code when the library loads.
// Ownership: the row holds its year's records strongly; the labels weakly (the view tree owns them). Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"

class ItemBalanceSales;
class ZOVLabel;
class ZOVView;

class TransactionSalesTableviewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "TransactionSalesTableviewCell";

    using ZOVTableViewCell::ZOVTableViewCell;

    static void registerNib();

    // After the base: empties every label.
    void awakeFromNib() override;

    // Turns the row into the month header: the n-th short stand-alone month name of the display language in the
    // label of month n, the year label empty, the text bolder than a year row's.
    void loadAsHeaderView();
    bool isHeaderView() const { return m_isHeaderView; }

    // Shows one year: the first record's year, and for each record with a month (1-12) its net quantity
    // (finalQty) as plain number text, the sign kept. Months without a record, or whose quantity is none, stay
    // blank; records of a month outside 1-12 are ignored. An empty list shows an empty row.
    void setSalesArray(std::vector<std::shared_ptr<ItemBalanceSales>> sales);
    const std::vector<std::shared_ptr<ItemBalanceSales>>& salesArray() const { return m_salesArray; }

    // Empties the year label and every month label.
    void clearAllLabels();

    // Text colour index 4, every label centred, font style 2 size 2 (the header: style 4).
    void applySkin() override;

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVLabel> yearLabel() const { return m_yearLabel.lock(); }
    // The label of month 1-12; null for any other number.
    std::shared_ptr<ZOVLabel> monthLabel(int month) const;
    // Month number to label; built on first use, and only when the month labels exist (empty otherwise).
    const std::map<int, std::weak_ptr<ZOVLabel>>& monthLabelDictionary();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionSalesTableviewCellNib;

    std::vector<std::shared_ptr<ItemBalanceSales>> m_salesArray;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVLabel> m_yearLabel;
    // January first.
    std::vector<std::weak_ptr<ZOVLabel>> m_monthLabels;
    std::map<int, std::weak_ptr<ZOVLabel>> m_monthLabelDictionary;
    bool m_isHeaderView{false};
};
