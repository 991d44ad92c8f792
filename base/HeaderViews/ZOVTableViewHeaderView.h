// ZOVTableViewHeaderView: a themed section header with an image at its leading side and a title, for any list
// screen. Tables register its nib "ZOVTableViewHeaderView" (registerOnTableView) and set the title through the
// label's translation key, or the header is made alone with newFromXib:
//
//     ZOVTableViewHeaderView::registerOnTableView(table, "statusHeader");
//     auto header = std::static_pointer_cast<ZOVTableViewHeaderView>(
//         table->dequeueReusableHeaderFooterView("statusHeader"));
//     header->setDisableImageView(true);                  // a title-only header
//     header->headerTitleLabel()->setText("SEND");
//
// The nib lays out a coloured main content view filling the header; inside it the image (a circle, vertically
// centred) and the title, which starts after the image, or at the image's place once the image is taken out.
// The outlets are weak, as the nib's: a part removed from the view is gone for good.
//
// Ownership: the view tree owns the parts. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
class TableView;
}  // namespace ui

class ZOVTableViewHeaderView : public ZOVTableViewHeaderFooterView {
public:
    // The name of the nib the header is built from.
    static std::string xibName() { return "ZOVTableViewHeaderView"; }
    // Headers of the identifier come from the nib; nothing for a null table.
    static void registerOnTableView(const std::shared_ptr<ui::TableView>& table, const std::string& identifier);

    // Outlets (null until the nib connects them, or once removed from the view).
    std::shared_ptr<ZOVImageView> headerImageView() const { return m_headerImageView.lock(); }
    std::shared_ptr<ZOVLabel> headerTitleLabel() const { return m_headerTitleLabel.lock(); }
    std::shared_ptr<ui::LayoutConstraint> headerImageViewHeightConstraint() const {
        return m_headerImageViewHeightConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> headerImageViewLeadingToSuperviewConstraint() const {
        return m_headerImageViewLeadingToSuperviewConstraint.lock();
    }

    bool disableImageView() const { return m_disableImageView; }
    // Stores the flag; true takes the image view out of the header for good.
    void setDisableImageView(bool disable);

    // After the base's: the main content view in "editBackgroundColor", the title in the default text colour
    // (readable on that background in every skin) with a demi-bold medium font, the image (when present) round.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct ZOVTableViewHeaderViewNib;

    std::weak_ptr<ZOVImageView> m_headerImageView;
    std::weak_ptr<ZOVLabel> m_headerTitleLabel;
    std::weak_ptr<ui::LayoutConstraint> m_headerImageViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_headerImageViewLeadingToSuperviewConstraint;
    bool m_disableImageView{false};
};
