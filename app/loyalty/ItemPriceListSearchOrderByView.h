// ItemPriceListSearchOrderByView: the price list's sort bar: three columns (code, name, price), each with an
// ascending and a descending arrow button. At most one of the six buttons is selected; tapping one selects it and
// asks the delegate to sort by its column in its direction. Made from the nib "ItemPriceListSearchOrderByView"
// (registered in code); the price list slides it in and out above its footer buttons (tablets only).
//
//     auto bar = ZOVView::newFromXib<ItemPriceListSearchOrderByView>();
//     bar->setItemSearchOrderByDelegate(priceList);
//     bar->initializeSortView();              // after a search: the current sort again (code ascending at first)
//
// Applying the skin unselects every button, so the next initializeSortView sorts by code ascending.
// Ownership: the delegate and the outlets are weak. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVView.h"

class ZOVButton;
class ZOVImageView;
class ZOVLabel;

class ItemPriceListSearchOrderByViewDelegate {
public:
    virtual ~ItemPriceListSearchOrderByViewDelegate() = default;
    // flag: 0 code, 1 name, 2 price.
    virtual void sortSearchResultsByFlag(std::int64_t flag, bool ascending) = 0;
};

class ItemPriceListSearchOrderByView : public ZOVView {
public:
    static constexpr const char* kNibName = "ItemPriceListSearchOrderByView";
    static constexpr std::int64_t kSortByCode = 0;
    static constexpr std::int64_t kSortByName = 1;
    static constexpr std::int64_t kSortByPrice = 2;

    static std::string xibName() { return kNibName; }
    static void registerNib();

    std::shared_ptr<ItemPriceListSearchOrderByViewDelegate> itemSearchOrderByDelegate() const {
        return m_delegate.lock();
    }
    void setItemSearchOrderByDelegate(const std::shared_ptr<ItemPriceListSearchOrderByViewDelegate>& d) {
        m_delegate = d;
    }

    // With a delegate: the tapped button alone is selected and the delegate sorts by its column and direction.
    // Without one (or for a button that is none of the six) nothing changes.
    void didSortButtonTapped(const std::shared_ptr<ZOVButton>& button);
    // The first selected button (codeAsc, codeDesc, nameAsc, nameDesc, priceAsc, priceDesc) handled as tapped;
    // codeAscButton when none is.
    void initializeSortView();

    void applySkin() override;
    void applyLanguage() override;
    // A skin change: the themed colours follow, and every button is unselected as when the skin is applied.
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> codeView() const { return m_codeView.lock(); }
    std::shared_ptr<ZOVView> nameView() const { return m_nameView.lock(); }
    std::shared_ptr<ZOVView> priceView() const { return m_priceView.lock(); }
    std::shared_ptr<ZOVLabel> codeLabel() const { return m_codeLabel.lock(); }
    std::shared_ptr<ZOVLabel> nameLabel() const { return m_nameLabel.lock(); }
    std::shared_ptr<ZOVLabel> priceLabel() const { return m_priceLabel.lock(); }
    std::shared_ptr<ZOVButton> codeAscButton() const { return m_buttons[0].lock(); }
    std::shared_ptr<ZOVButton> codeDescButton() const { return m_buttons[1].lock(); }
    std::shared_ptr<ZOVButton> nameAscButton() const { return m_buttons[2].lock(); }
    std::shared_ptr<ZOVButton> nameDescButton() const { return m_buttons[3].lock(); }
    std::shared_ptr<ZOVButton> priceAscButton() const { return m_buttons[4].lock(); }
    std::shared_ptr<ZOVButton> priceDescButton() const { return m_buttons[5].lock(); }
    std::shared_ptr<ZOVImageView> codeSeparatorImageView() const { return m_codeSeparator.lock(); }
    std::shared_ptr<ZOVImageView> nameSeparatorImageView() const { return m_nameSeparator.lock(); }
    std::shared_ptr<ZOVImageView> bottomSeparatorImageView() const { return m_bottomSeparator.lock(); }
    // The six buttons in the order above (null for a missing one).
    std::vector<std::shared_ptr<ZOVButton>> sortButtons() const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ItemPriceListSearchOrderByViewNib;

    std::weak_ptr<ItemPriceListSearchOrderByViewDelegate> m_delegate;
    std::weak_ptr<ZOVView> m_codeView;
    std::weak_ptr<ZOVView> m_nameView;
    std::weak_ptr<ZOVView> m_priceView;
    std::weak_ptr<ZOVLabel> m_codeLabel;
    std::weak_ptr<ZOVLabel> m_nameLabel;
    std::weak_ptr<ZOVLabel> m_priceLabel;
    std::weak_ptr<ZOVButton> m_buttons[6];
    std::weak_ptr<ZOVImageView> m_codeSeparator;
    std::weak_ptr<ZOVImageView> m_nameSeparator;
    std::weak_ptr<ZOVImageView> m_bottomSeparator;
};
