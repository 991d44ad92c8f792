// TransactionExchangeTableViewCell: a row of the gift exchange screen: a gift of the available list, a gift line of
// the selected list, or the column header of either list. The row shows the item code, a thin divider (the centre
// view), the description, the points and (gift lines) the quantity, which is edited through the screen: the quantity field's editing events are handed
// to the editTextViewDelegate with the column "qty", the row's record and the row as sender.
//
//     auto row = ZOVTableViewCell::newFromXibName<TransactionExchangeTableViewCell>(
//         TransactionExchangeTableViewCell::kNibName);
//     row->loadLoyalExchangeGift(gift, true, true);     // or loadGt(line), loadAsAvailableItemsHeader() ...
//     row->setEditTextViewDelegate(screen);
//
// Ownership: the record and the points strongly, the delegate and the outlets weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "ns/Value.h"
#include "ui/TextField.h"

class EditTextViewDelegateProtocol;
class Gt;
class LoyalExchangeGift;
class ZOVLabel;
class ZOVTextField;
class ZOVView;

class TransactionExchangeTableViewCell : public ZOVTableViewCell, public ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "TransactionExchangeTableViewCell";
    // What the row shows.
    enum CellType : std::int64_t {
        kNotLoaded = 0,
        kAvailableItem = 1,
        kAvailableItemsHeader = 2,
        kSelectedItem = 3,
        kSelectedItemsHeader = 4,
    };
    static constexpr double kRowHeight = 60;

    using ZOVTableViewCell::ZOVTableViewCell;
    static void registerNib();

    // Column headers (types 2 and 4): their captions are translated; the parts a header lacks are removed.
    void loadAsAvailableItemsHeader();
    void loadAsSelectedItemsHeader();
    // Type 1: a gift; active gifts take the available colours, others the selected ones. The row takes touches when
    // it is selectable or the gift is not active (a tap then takes the choice back); otherwise it is dimmed.
    void loadLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift, bool active, bool selectable);
    // Type 3: a gift line; the quantity field shows its qty (none reads 0) as a plain number.
    void loadGt(const std::shared_ptr<Gt>& line);

    std::int64_t cellType() const { return m_cellType; }
    const std::shared_ptr<ns::Object>& cellModel() const { return m_cellModel; }
    // Keeps the record and shows its item, description and points where it has them.
    void setCellModel(const std::shared_ptr<ns::Object>& model);
    const ns::Value& loyal() const { return m_loyal; }
    // Keeps the points and shows them (none reads 0) as a plain number.
    void setLoyal(const ns::Value& loyal);
    std::shared_ptr<EditTextViewDelegateProtocol> editTextViewDelegate() const { return m_editTextViewDelegate.lock(); }
    void setEditTextViewDelegate(const std::shared_ptr<EditTextViewDelegateProtocol>& d) { m_editTextViewDelegate = d; }

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> centerView() const { return m_centerView.lock(); }
    std::shared_ptr<ZOVLabel> codeLabel() const { return m_codeLabel.lock(); }
    std::shared_ptr<ZOVLabel> descriptionLabel() const { return m_descriptionLabel.lock(); }
    std::shared_ptr<ZOVLabel> loyalLabel() const { return m_loyalLabel.lock(); }
    std::shared_ptr<ZOVLabel> qtyLabel() const { return m_qtyLabel.lock(); }
    std::shared_ptr<ZOVTextField> qtyTextField() const { return m_qtyTextField.lock(); }

    void applySkin() override;
    void applyLanguage() override;

    // The quantity field's events, handed on to the delegate (other fields' events are not).
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                const std::string& replacement) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionExchangeTableViewCellNib;
    bool isQtyField(const ui::TextField& field) const;
    void applyTypeTheme();

    std::int64_t m_cellType { kNotLoaded };
    std::shared_ptr<ns::Object> m_cellModel;
    ns::Value m_loyal;
    bool m_active { true };
    std::weak_ptr<EditTextViewDelegateProtocol> m_editTextViewDelegate;

    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_centerView;
    std::weak_ptr<ZOVLabel> m_codeLabel;
    std::weak_ptr<ZOVLabel> m_descriptionLabel;
    std::weak_ptr<ZOVLabel> m_loyalLabel;
    std::weak_ptr<ZOVLabel> m_qtyLabel;
    std::weak_ptr<ZOVTextField> m_qtyTextField;
};
