// TransactionExchangeView: the points display of the document header: the customer's loyalty points ("Points: 1,250")
// and, in a rounded box with the exchange icon, the points exchanged for gifts in this document (or the caption
// "Exchange" while none are). Made from its nib by the header panel, which feeds it the exchange model's totals.
//
//     auto points = ZOVView::newFromXib<TransactionExchangeView>();
//     points->applyLoyal(ns::Value(1250));
//     points->applyExchange(ns::Value(0));     // shows the caption
//     points->disableLoyals();                 // a finalised exchange: only the exchanged points stay
//
// Ownership: the outlets are weak (the view tree owns them); removed parts are forgotten. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVView.h"
#include "ns/Value.h"

class ZOVImageView;
class ZOVLabel;

class TransactionExchangeView : public ZOVView {
public:
    static constexpr const char* kNibName = "TransactionExchangeView";
    static std::string xibName() { return kNibName; }
    static void registerNib();

    // Stores the number and shows "<Points>: <number>" (nil counts as 0) while the points label exists.
    void applyLoyal(const ns::Value& loyal);
    // Stores the number and shows the exchange caption for 0, else "<number> <exchanged>", while the label exists.
    void applyExchange(const ns::Value& exchange);
    // Only the exchanged points are shown: the points label goes.
    void disableLoyals();
    // Only the points are shown: the exchange box goes.
    void disableExchanges();

    const ns::Value& loyal() const { return m_loyal; }
    const ns::Value& exchange() const { return m_exchange; }
    bool showOnlyExchanges() const { return m_showOnlyExchanges; }
    bool showOnlyLoyals() const { return m_showOnlyLoyals; }

    std::shared_ptr<ZOVLabel> loyalLabel() const { return m_loyalLabel.lock(); }
    std::shared_ptr<ZOVView> exchangeView() const { return m_exchangeView.lock(); }
    std::shared_ptr<ZOVImageView> exchangeImageView() const { return m_exchangeImageView.lock(); }
    std::shared_ptr<ZOVLabel> exchangeLabel() const { return m_exchangeLabel.lock(); }

    void awakeFromNib() override;
    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct TransactionExchangeViewNib;

    std::weak_ptr<ZOVLabel> m_loyalLabel;
    std::weak_ptr<ZOVView> m_exchangeView;
    std::weak_ptr<ZOVImageView> m_exchangeImageView;
    std::weak_ptr<ZOVLabel> m_exchangeLabel;
    ns::Value m_loyal;
    ns::Value m_exchange;
    bool m_showOnlyExchanges{false};
    bool m_showOnlyLoyals{false};
};
