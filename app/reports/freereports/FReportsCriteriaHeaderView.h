// FReportsCriteriaHeaderView: the header of the report's own criteria on the free report criteria panel: the
// caption "labelCriteria" and a button that clears the criteria chosen (nib "FReportsCriteriaHeaderView").
//
//     table->registerHeaderFooterView(FReportsCriteriaHeaderView::kNibName, factory);   // the panel does this
//     header->headerButton()->setEnabled(selected > 2);
//
// The button's own action does nothing: the panel attaches its own.
// Ownership: the outlets are weak (the view tree owns them). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

class ZOVButton;
class ZOVLabel;

class FReportsCriteriaHeaderView : public ZOVTableViewHeaderFooterView {
public:
    static constexpr const char* kNibName = "FReportsCriteriaHeaderView";
    // The application's "Search" image group and the clear image in it.
    static constexpr std::int64_t kSearchImageGroup = 94;
    static constexpr const char* kClearImageName = "searchClearSelectedButton";

    using ZOVTableViewHeaderFooterView::ZOVTableViewHeaderFooterView;
    static std::string xibName() { return kNibName; }
    // Registers the nib (done once, when the library loads).
    static void registerNib();

    std::shared_ptr<ZOVLabel> headerLabel() const { return m_headerLabel.lock(); }
    std::shared_ptr<ZOVButton> headerButton() const { return m_headerButton.lock(); }
    // Does nothing: the panel attaches its own action to the button.
    void didHeaderButtonTapped(const std::shared_ptr<ns::Object>& /*sender*/) {}

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FReportsCriteriaHeaderViewNib;

    std::weak_ptr<ZOVLabel> m_headerLabel;
    std::weak_ptr<ZOVButton> m_headerButton;
};
