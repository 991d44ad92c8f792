// TransactionsSearchTableViewCell: one store document (Dt or DtTemp) in the document search's page tables, and, in
// header mode, the page's column captions. It shows the document date, the item type (or "export" / "import"), the
// brand, the total quantity, the trade code, the relation icons (pre-order or source document, derived document),
// and either the action button (view / cancel for a finalised document, edit / delete for a temporary one) or the
// cancelled mark.
//
//     table->registerCell(identifier, [] {
//         return ZOVTableViewCell::newFromXibName<TransactionsSearchTableViewCell>(
//             TransactionsSearchTableViewCell::nibNameForDevice());
//     });
//     cell->setZovViewControllerToActionButton(screen);   // the screen hears the chosen action
//     cell->setModelObject(ns::Value(header));             // loadWithDt
//
// The parts a transaction type does not use are taken out of the row the first time a type is given (setTranType);
// a cell keeps its type for its life, so each page registers its own cell identifier.
// Ownership: the record is held by the screen's results (the row keeps it through its model object); outlets weak.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "criteria/ModelSearchTableViewCell.h"

class ActionMenuButton;
class Dt;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;

class TransactionsSearchTableViewCell : public ModelSearchTableViewCell {
public:
    static constexpr const char* kNibName = "TransactionsSearchTableViewCell";
    static constexpr const char* kPhoneNibName = "TransactionsSearchMBTableViewCell";
    static constexpr std::int64_t kNoTranType = std::numeric_limits<std::int64_t>::max();

    using ModelSearchTableViewCell::ModelSearchTableViewCell;

    // Registers both nibs (done once when the library loads).
    static void registerNib();
    // The phone nib on phones, else the tablet nib.
    static std::string nibNameForDevice();

    // ---- Content ----
    // Shows the header record (its type fixes the row's parts on first use). Null leaves the row as it is.
    void loadWithDt(const std::shared_ptr<Dt>& dt);
    // Turns the row into the column captions of the type.
    void loadAsHeaderWithTranType(std::int64_t tranType);
    std::int64_t tranType() const { return m_tranType; }
    // The first type given fixes the row's parts; later calls only store the type.
    void setTranType(std::int64_t tranType);
    // The screen presents the action list and hears the choice.
    void setZovViewControllerToActionButton(const std::shared_ptr<ZOVViewController>& screen);
    // Loads the model object (a Dt or DtTemp) with loadWithDt.
    void updateUI() override;

    // ---- Outlets (null once taken out of the row) ----
    std::shared_ptr<ZOVLabel> curdateDataLabel() const { return m_curdate.lock(); }
    std::shared_ptr<ZOVLabel> typeDataLabel() const { return m_type.lock(); }
    std::shared_ptr<ZOVLabel> brandDataLabel() const { return m_brand.lock(); }
    std::shared_ptr<ZOVLabel> quantityDataLabel() const { return m_quantity.lock(); }
    std::shared_ptr<ZOVLabel> tradeCodeLabel() const { return m_tradeCode.lock(); }
    std::shared_ptr<ZOVLabel> canceledLabel() const { return m_canceled.lock(); }
    std::shared_ptr<ActionMenuButton> actionButton() const { return m_actionButton.lock(); }
    std::shared_ptr<ZOVImageView> list1ImageView() const { return m_list1.lock(); }
    std::shared_ptr<ZOVImageView> list2ImageView() const { return m_list2.lock(); }
    std::shared_ptr<ZOVView> listContainerView() const { return m_listContainer.lock(); }
    bool isHeader() const { return m_isHeader; }
    bool isPhoneLayout() const { return m_phoneLayout; }

    void applySkin() override;
    void layoutSubviews() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionsSearchTableViewCellNib;
    void applyPartsForTranType(std::int64_t tranType);
    void applyTextColors();

    std::weak_ptr<ZOVLabel> m_curdate;
    std::weak_ptr<ZOVLabel> m_type;
    std::weak_ptr<ZOVLabel> m_brand;
    std::weak_ptr<ZOVLabel> m_quantity;
    std::weak_ptr<ZOVLabel> m_tradeCode;
    std::weak_ptr<ZOVLabel> m_canceled;
    std::weak_ptr<ActionMenuButton> m_actionButton;
    std::weak_ptr<ZOVImageView> m_list1;
    std::weak_ptr<ZOVImageView> m_list2;
    std::weak_ptr<ZOVView> m_listContainer;
    std::int64_t m_tranType{kNoTranType};
    bool m_partsApplied{false};
    bool m_isHeader{false};
    // Whether rows of the type show the relation icons (the column header keeps their column free).
    bool m_typeHasIcons{true};
    bool m_phoneLayout{false};
};
