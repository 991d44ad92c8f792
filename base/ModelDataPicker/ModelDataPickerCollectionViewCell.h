// ModelDataPickerCollectionViewCell: the default tile of the selection grid: a rounded card with an image and, under
// it, a title of up to two lines. It shows the record's "descr"; a record with a ready image ("modelImage") shows
// that image alone (the title hidden and its place given to the image); otherwise a record that answers
// "imageName" shows that skin image (from its "imageBundlePath", group 1 when it has none) above the title.
//
//     collection->registerCell("tile", [] { return ZOVCollectionViewCell::newFromXibName<
//                                               ModelDataPickerCollectionViewCell>(ModelDataPickerCollectionViewCell::kNibName);
//                                               });
//     tile->setModelObject(group);
//
// The layout comes from the nib "ModelDataPickerCollectionViewCell" (registered in code when the library loads).
// When the record reports a save (on whatever thread saved it) and it is the tile's own record, the tile redraws
// on the main queue.
// Ownership: outlets weak (the view tree owns them), the title's place constraint strong. Main thread only, but
// for the save report.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelCollectionViewCell.h"

class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class ModelDataPickerCollectionViewCell : public ModelCollectionViewCell {
public:
    static constexpr const char* kNibName = "ModelDataPickerCollectionViewCell";
    static constexpr int kTitleLines = 2;

    // ---- Outlets (connected by the nib) ----
    std::shared_ptr<ZOVView> shadowView() const { return m_shadowView.lock(); }
    void setShadowView(const std::shared_ptr<ZOVView>& view) { m_shadowView = view; }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    void setContainerView(const std::shared_ptr<ZOVView>& view) { m_containerView = view; }
    std::shared_ptr<ZOVImageView> companyImageView() const { return m_companyImageView.lock(); }
    void setCompanyImageView(const std::shared_ptr<ZOVImageView>& view) { m_companyImageView = view; }
    std::shared_ptr<ZOVLabel> titleDataLabel() const { return m_titleDataLabel.lock(); }
    void setTitleDataLabel(const std::shared_ptr<ZOVLabel>& label) { m_titleDataLabel = label; }
    const std::shared_ptr<ui::LayoutConstraint>& titleToSuperviewHeight() const { return m_titleToSuperviewHeight; }
    void setTitleToSuperviewHeight(std::shared_ptr<ui::LayoutConstraint> c) { m_titleToSuperviewHeight = std::move(c); }

    // ---- Hooks ----
    // The base, then: the title takes up to two lines, the highlight overlay is enabled.
    void awakeFromNib() override;
    // Container "prItemImageBackgroundColor", shadow and rounded corners, the title's line and colours, the image
    // "groupImage" fitted.
    void applySkin() override;
    // See above.
    void updateUI() override;
    // A save of the tile's own record redraws the tile on the main queue (from any thread).
    void modelDidFinishSavingRecord(NEBOrmModel& record) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void showTitle(bool shown);

    std::weak_ptr<ZOVView> m_shadowView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVImageView> m_companyImageView;
    std::weak_ptr<ZOVLabel> m_titleDataLabel;
    std::shared_ptr<ui::LayoutConstraint> m_titleToSuperviewHeight;
};
