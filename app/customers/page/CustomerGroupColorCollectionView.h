// CustomerGroupColorCollectionView: a horizontal strip of coloured tags showing a customer's group colours in one
// club, for one of the two colour dimensions ("custgroupcolor" or "custgroupcolor2").
//
//     strip->awakeFromNib();                                        // once, when built in code (a nib does it)
//     strip->loadWithCustomer(customer, "GOLD", "custgroupcolor");  // reloads only when a value changed
//
// No customer, an empty club code or any other field name show no tags. On a phone, with isInMainDetail, the row of
// tags is centred in the strip.
// Ownership: the strip holds the customer and its colours, and is its own data source and layout delegate.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVCollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class CustGroupColor;
class Customer;
class ZOVLabel;

class CustomerGroupColorCollectionView : public ZOVCollectionView,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegate,
                                         public ui::CollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kFirstDimension = "custgroupcolor";
    static constexpr const char* kSecondDimension = "custgroupcolor2";
    // A tag: its height, and the room around its description (the whole width when it has none).
    static constexpr double kTagHeight = 25;
    static constexpr double kTagPadding = 50;
    // The layout: the gap between neighbouring tags, between rows, and the insets on every side.
    static constexpr double kLineSpacing = 1;
    static constexpr double kItemSpacing = 9;
    static constexpr double kSectionInset = 1;

    // The strip's own data source and layout (horizontal), and the tag's cell.
    void awakeFromNib() override;

    // The only entry point: stores the three values and, unless all equal the stored ones, drops the colours and
    // reloads.
    void loadWithCustomer(const std::shared_ptr<Customer>& customer, const std::string& clubCode,
                          const std::string& fieldName);

    const std::shared_ptr<Customer>& customer() const { return m_customer; }
    const std::string& clubCode() const { return m_clubCode; }
    const std::string& fieldName() const { return m_fieldName; }
    // The colours shown, built on first use (see the file comment); cleared by a reload.
    const std::vector<std::shared_ptr<CustGroupColor>>& customerGroupColorsArray();
    // Measures the descriptions; made on first use.
    const std::shared_ptr<ZOVLabel>& helpDescrLabel();
    // The width of the row of tags without their gaps, as last measured to centre it (0 after a reload).
    double totalCellWidth() const { return m_totalCellWidth; }
    bool isInMainDetail() const { return m_isInMainDetail; }
    void setIsInMainDetail(bool centred) { m_isInMainDetail = centred; }

    // ---- As its own data source and layout delegate ----
    using ui::CollectionView::cellForItemAtIndexPath;
    using ui::CollectionView::numberOfItemsInSection;
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                         ui::CollectionViewLayout& layout, long section) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<Customer> m_customer;
    std::string m_clubCode;
    std::string m_fieldName;
    std::optional<std::vector<std::shared_ptr<CustGroupColor>>> m_colors;
    std::shared_ptr<ZOVLabel> m_helpDescrLabel;
    double m_totalCellWidth{0};
    bool m_isInMainDetail{false};
    std::shared_ptr<ui::CollectionViewFlowLayout> m_layout;
};
