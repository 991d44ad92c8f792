// CustomerPRDetailTableViewCell: one recommendation line as a row of the profile's recommendation lists: the
// product's photo and description and the chosen times of day (AM, PM, both or none).
//
//     table->registerNib(CustomerPRDetailTableViewCell::kNibName, identifier);
//     row->setModelObject(ns::Value(line));        // a PrTranDetail; the product from the product cache
//
// Ownership: the line weakly, its product (the cache's copy) strongly. Threads: main thread, except
// prItemDidLoadedImage (download thread; shown on the main queue).
#pragma once

#include <memory>
#include <string>

#include "recommendations/CustomerDetailTableViewCell.h"
#include "records/PrItem.h"

class PrTranDetail;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

class CustomerPRDetailTableViewCell : public CustomerDetailTableViewCell, public PrItemModelDelegate {
public:
    static constexpr const char* kNibName = "CustomerPRDetailTableViewCell";
    static constexpr double kPhoneRowHeight = 90;
    static constexpr double kTabletRowHeight = 80;
    static void registerNib();

    using CustomerDetailTableViewCell::CustomerDetailTableViewCell;

    std::shared_ptr<PrTranDetail> prTransaction() const;
    const std::shared_ptr<PrItem>& prItem() const { return m_prItem; }
    const std::string& amString() const { return m_amString; }
    const std::string& pmString() const { return m_pmString; }

    void updateUI() override;
    void prItemDidLoadedImage(PrItem& item) override;
    void applySkin() override;
    void applyLanguage() override;

    std::shared_ptr<ZOVImageView> prItemImageView() const { return m_prItemImageView.lock(); }
    std::shared_ptr<ZOVLabel> prItemDescriptionDataLabel() const { return m_prItemDescriptionDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> firstDailyImageView() const { return m_firstDailyImageView.lock(); }
    std::shared_ptr<ZOVLabel> firstDailyTitleLabel() const { return m_firstDailyTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> secondDailyImageView() const { return m_secondDailyImageView.lock(); }
    std::shared_ptr<ZOVLabel> secondDailyTitleLabel() const { return m_secondDailyTitleLabel.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& prItemImageViewLeadingConstraint() const {
        return m_prItemImageViewLeadingConstraint;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerPRDetailTableViewCellNib;
    std::shared_ptr<CustomerPRDetailTableViewCell> rowSelf();

    std::shared_ptr<PrItem> m_prItem;
    std::string m_amString;
    std::string m_pmString;
    std::weak_ptr<ZOVImageView> m_prItemImageView;
    std::weak_ptr<ZOVLabel> m_prItemDescriptionDataLabel;
    std::weak_ptr<ZOVImageView> m_firstDailyImageView;
    std::weak_ptr<ZOVLabel> m_firstDailyTitleLabel;
    std::weak_ptr<ZOVImageView> m_secondDailyImageView;
    std::weak_ptr<ZOVLabel> m_secondDailyTitleLabel;
    std::shared_ptr<ui::LayoutConstraint> m_prItemImageViewLeadingConstraint;
    // A phone's first mark: above the middle when the second shows, in the middle when it is alone.
    std::shared_ptr<ui::LayoutConstraint> m_firstDailyCenterYConstraint;
};
