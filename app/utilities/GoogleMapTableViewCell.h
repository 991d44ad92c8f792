// GoogleMapTableViewCell: one row of the map panel's results: the address line and a location icon tinted by the
// result's grade (valid, not valid, or a prediction / a failed look-up); a look-up that failed (-1) shows its
// address struck through.
//
//     table->registerNib(GoogleMapTableViewCell::kNibName, GoogleMapTableViewCell::kCellIdentifier);
//     row->loadWithSearhResult(result);
//
// Ownership: the result is held by the row (the list owns it too); the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewCell.h"

class GoogleGeocodingApi;
class ZOVImageView;
class ZOVLabel;

class GoogleMapTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "GoogleMapTableViewCell";
    static constexpr const char* kCellIdentifier = "MapTableViewCellIdentifier";
    static constexpr double kRowHeight = 50;
    static void registerNib();

    const std::shared_ptr<GoogleGeocodingApi>& searchResult() const { return m_searchResult; }
    std::shared_ptr<ZOVLabel> addressLabel() const { return m_addressLabel.lock(); }
    std::shared_ptr<ZOVImageView> locationTypeImageView() const { return m_locationTypeImageView.lock(); }

    // Remembers the result and shows its address line and grade.
    void loadWithSearhResult(const std::shared_ptr<GoogleGeocodingApi>& result);
    // The colour name the icon is tinted with for the result's grade.
    static const char* tintNameForResult(const GoogleGeocodingApi* result);

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct GoogleMapTableViewCellNib;
    std::shared_ptr<GoogleGeocodingApi> m_searchResult;
    std::weak_ptr<ZOVLabel> m_addressLabel;
    std::weak_ptr<ZOVImageView> m_locationTypeImageView;
};
