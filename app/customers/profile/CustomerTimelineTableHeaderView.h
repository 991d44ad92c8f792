// CustomerTimelineTableHeaderView: the header of one month or year group of the customer timeline: the group's
// caption beside the time line, and a down arrow on the line that only the topmost visible header shows.
//
//     auto header = table->dequeueReusableHeaderFooterView(CustomerTimelineTableHeaderView::kReuseIdentifier);
//     static_cast<CustomerTimelineTableHeaderView&>(*header).sectionLabel()->setText(caption);
//
// The nib "CustomerTimelineTableHeaderView" is registered in code when the library loads.
// Ownership: the outlets weakly (the view tree owns them). Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerTimelineTableHeaderView : public ZOVTableViewHeaderFooterView {
public:
    static constexpr const char* kNibName = "CustomerTimelineTableHeaderView";
    static constexpr const char* kReuseIdentifier = "CustomerTimelineHeaderIdentifier";
    static constexpr double kHeaderHeight = 25;
    // Where the time line runs on phones.
    static constexpr double kPhoneLineLeading = 30;

    using ZOVTableViewHeaderFooterView::ZOVTableViewHeaderFooterView;
    static void registerNib();

    // Shows (alpha 1) or hides the arrow and the line.
    void showArrow(bool show);
    void applySkin() override;

    std::shared_ptr<ZOVLabel> sectionLabel() const { return m_sectionLabel.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageView() const { return m_arrowImageView.lock(); }
    std::shared_ptr<ZOVImageView> lineImageView() const { return m_lineImageView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTimelineTableHeaderViewNib;

    std::weak_ptr<ZOVLabel> m_sectionLabel;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
    std::weak_ptr<ZOVImageView> m_lineImageView;
    std::shared_ptr<ui::LayoutConstraint> m_verticalLineLeadingConstraint;
};
