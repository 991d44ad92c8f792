// TransactionSummaryItemView: a value tile of the document screens: a caption (with an icon for the known
// columns), over a read-only value. The document line row uses four of them for the line's price-list prices.
//
//     auto tile = TransactionSummaryItemView::transactionPriceView();   // from its nib, themed as a price tile
//     tile->setColumnName("price1");     // caption from the custom item-column labels, no icon
//     tile->setColumnValue(ns::Value(12.5));
//     tile->setNoView(true);             // the value masked ("✱✱✱✱")
//
// Captions: the tile's own table for the known columns (qty, qty_gift, qtySample, totalDiscValue, finalValue,
// finalPayValue, stock, inventoryDiff, qty_transformation, transformationDiff), else the custom label of that column
// of the item table. Values: the shared decimal formatter for price, disc_perc, totalDiscValue, finalValue and
// finalPayValue, the number's plain text for other columns. The value field never takes input.
// The nib "TransactionSummaryItemView" is registered in code when the library loads.
// Ownership: the outlets weakly (the view tree owns them). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVView.h"
#include "ns/Value.h"

class ZOVImageView;
class ZOVLabel;
class ZOVTextField;

class TransactionSummaryItemView : public ZOVView {
public:
    static constexpr const char* kNibName = "TransactionSummaryItemView";

    static void registerNib();

    // A new tile from its nib, its caption in text colour index 4 and font style 4 size 3, its value in style 2
    // size 3. Null only when the nib is missing.
    static std::shared_ptr<TransactionSummaryItemView> transactionPriceView();

    // Caption key (see above), caption text and the icon (image group 91, tinted "transactionSummaryTitleColor"
    // when the skin has it; else the icon view is removed). For price4 the caption breaks at every blank.
    void setColumnName(const std::optional<std::string>& name);
    const std::optional<std::string>& columnName() const { return m_columnName; }
    // Stores the number and shows it in the column's format (a missing number reads as 0).
    void setColumnValue(const ns::Value& value);
    const ns::Value& columnValue() const { return m_columnValue; }
    // Masks the value (true) or shows it (false).
    void setNoView(bool noView);
    bool noView() const { return m_noView; }

    // Column to caption key, and column to icon name; built on first use and kept.
    const std::map<std::string, std::string>& translationKeyDictionary();
    const std::map<std::string, std::string>& imagesDictionary();
    // The caption key of a column as the tile chooses it; none for no column.
    std::optional<std::string> translationKeyForColumn(const std::optional<std::string>& column);

    std::shared_ptr<ZOVImageView> summaryImageView() const { return m_summaryImageView.lock(); }
    std::shared_ptr<ZOVLabel> summaryLabel() const { return m_summaryLabel.lock(); }
    std::shared_ptr<ZOVTextField> summaryTextField() const { return m_summaryTextField.lock(); }

    // Caption in "transactionSummaryTitleFont" / "transactionSummaryTitleColor"; value left aligned in
    // "transactionSummaryValueFont", colour index 4, closed to input.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionSummaryItemViewNib;

    void refreshCaption();
    void refreshValueText();

    std::optional<std::string> m_columnName;
    ns::Value m_columnValue;
    bool m_noView{false};
    // Made by transactionPriceView: the price tiles' fonts and caption colour.
    bool m_isPriceView{false};
    std::map<std::string, std::string> m_translationKeyDictionary;
    std::map<std::string, std::string> m_imagesDictionary;
    std::weak_ptr<ZOVImageView> m_summaryImageView;
    std::weak_ptr<ZOVLabel> m_summaryLabel;
    std::weak_ptr<ZOVTextField> m_summaryTextField;
};
