// TransactionExchangeClubSelectionCollectionViewCell: one club of the exchange's club chooser: the customer's
// available points in the club ("<short name> - Points: 1,200" where the club shows its short name in lists) over
// the points redeemed in this exchange ("300 redeemed"). A selected cell takes the selected background.
//
//     cell->loadClubCode("GOLD", ns::Value(400.0), ns::Value(0.0));
//     cell->refreshWithLoyal(loyals["loyal"], loyals["loyalExchange"]);
//
// Made from the nib named like the class, reused under kCellIdentifier. Outlets weakly held. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ns/Value.h"

class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class TransactionExchangeClubSelectionCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "TransactionExchangeClubSelectionCollectionViewCell";
    static constexpr const char* kCellIdentifier = "clubSelectionCollectionViewCellIdentifier";

    static void registerNib();

    // Sets the club code, then the points, then the redeemed points.
    void loadClubCode(const std::string& club, const ns::Value& loyal, const ns::Value& exchange);
    // Sets the points and the redeemed points only.
    void refreshWithLoyal(const ns::Value& loyal, const ns::Value& exchange);

    const std::string& clubCode() const { return m_clubCode; }
    // Looks the club up: one shown in lists lends its short name to the points line.
    void setClubCode(const std::string& club);
    const ns::Value& loyal() const { return m_loyal; }
    void setLoyal(const ns::Value& loyal);
    const ns::Value& exchange() const { return m_exchange; }
    void setExchange(const ns::Value& exchange);
    const std::optional<std::string>& clubDescrString() const { return m_clubDescrString; }
    void setSelected(bool selected) override;

    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> exchangeView() const { return m_exchangeView.lock(); }
    std::shared_ptr<ZOVLabel> loyalLabel() const { return m_loyalLabel.lock(); }
    std::shared_ptr<ZOVLabel> exchangeLabel() const { return m_exchangeLabel.lock(); }
    // Held strongly: it is out of the view tree while inactive.
    const std::shared_ptr<ui::LayoutConstraint>& exchangeLabelMainWidthConstraint() const {
        return m_exchangeLabelMainWidthConstraint;
    }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionExchangeClubSelectionCollectionViewCellNib;
    void showLoyal();
    void showExchange();

    std::string m_clubCode;
    ns::Value m_loyal;
    ns::Value m_exchange;
    std::string m_loyalLabelString;
    std::string m_exchangeLabelString;
    std::optional<std::string> m_clubDescrString;

    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_exchangeView;
    std::weak_ptr<ZOVLabel> m_loyalLabel;
    std::weak_ptr<ZOVLabel> m_exchangeLabel;
    std::shared_ptr<ui::LayoutConstraint> m_exchangeLabelMainWidthConstraint;
};
