// DashboardCollectionViewCell: one tile of the dashboard: a figure's caption (its translation key translated) over
// its number. Sales tiles show the grouped number; customer tiles the grouped number and its unit; key-figure tiles
// the number with two fraction digits and its unit ("2.50 %").
//
//     auto tile = collection->dequeueReusableCell("activityCellIdentifier", indexPath);   // nib registered by a panel
//     tile->setDashboardObject(figure);
//
// Nibs: "DashboardCollectionViewCell" (caption over the number) and, for the tablet's sales tiles,
// "DashboardSalesCollectionViewCell" (caption beside the number), registered when the library loads.
// Ownership: the figure and the outlets are weak. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"

class DashboardObject;
class ZOVLabel;

class DashboardCollectionViewCell : public ZOVCollectionViewCell {
public:
    static constexpr const char* kNibName = "DashboardCollectionViewCell";
    static constexpr const char* kSalesNibName = "DashboardSalesCollectionViewCell";
    static void registerNibs();

    std::shared_ptr<DashboardObject> dashboardObject() const { return m_dashboardObject.lock(); }
    // Shows the figure (none: an empty tile).
    void setDashboardObject(const std::shared_ptr<DashboardObject>& figure);
    // The number's text of a figure, as the tile shows it; empty without a number.
    static std::string numberText(const DashboardObject& figure);

    std::shared_ptr<ZOVLabel> dashboardDetailTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVLabel> dashboardDetailDataLabel() const { return m_data.lock(); }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct DashboardCollectionViewCellNib;
    void showFigure();

    std::weak_ptr<DashboardObject> m_dashboardObject;
    std::weak_ptr<ZOVLabel> m_title;
    std::weak_ptr<ZOVLabel> m_data;
};
