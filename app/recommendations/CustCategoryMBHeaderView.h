// CustCategoryMBHeaderView: a section header of the consultation overview in single view: a bullet in the
// category's colour and its description, and (with header buttons) an arrow and a button over the header that
// opens the category's sub-categories.
//
//     header->setShouldHaveHeaderButton(false);    // a plain title header: taken out for good
//     header->setCustCategory(category);           // shows it
//     header->setCustCategoryHeaderDelegate(list); // told of taps on the button
//
// Ownership: the category strongly, the delegate and the nib's views weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"

class CustCategory;
class CustCategoryMBHeaderView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
class TableView;
}  // namespace ui

class CustCategoryMBHeaderViewDelegate {
public:
    virtual ~CustCategoryMBHeaderViewDelegate() = default;
    virtual void didCustCategoryMBHeaderViewTappedCustCategory(CustCategoryMBHeaderView& header,
                                                               const std::shared_ptr<CustCategory>& category) = 0;
};

class CustCategoryMBHeaderView : public ZOVTableViewHeaderFooterView {
public:
    static constexpr const char* kNibName = "CustCategoryMBHeaderView";
    static constexpr const char* kIdentifier = "CustCategoryMBHeaderViewIdentifier";
    static constexpr double kPlainContentHeight = 35;
    static constexpr double kPlainBulletLeading = 24;
    static constexpr double kPlainBulletWidth = 16;

    using ZOVTableViewHeaderFooterView::ZOVTableViewHeaderFooterView;
    static void registerNib();
    // Headers of the identifier come from the nib.
    static void registerOnTableView(ui::TableView& table);

    const std::shared_ptr<CustCategory>& custCategory() const { return m_custCategory; }
    // Shows the category's description and colour.
    void setCustCategory(const std::shared_ptr<CustCategory>& category);
    std::shared_ptr<CustCategoryMBHeaderViewDelegate> custCategoryHeaderDelegate() const { return m_delegate.lock(); }
    void setCustCategoryHeaderDelegate(const std::shared_ptr<CustCategoryMBHeaderViewDelegate>& delegate) {
        m_delegate = delegate;
    }
    // NO (while the button exists) takes the button out and lays the header out as a plain title; YES changes
    // nothing.
    void setShouldHaveHeaderButton(bool should);
    // The button: tells the delegate of the shown category.
    void didHeaderButtonTapped();

    void applySkin() override;
    void applyLanguage() override;

    std::shared_ptr<ZOVView> mainBackgroundView() const { return m_mainBackgroundView.lock(); }
    std::shared_ptr<ZOVView> mainContentView() const { return m_mainContentView.lock(); }
    std::shared_ptr<ZOVImageView> bulletImageView() const { return m_bullet.lock(); }
    std::shared_ptr<ZOVLabel> custCategoryDescrLabel() const { return m_descr.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageView() const { return m_arrow.lock(); }
    std::shared_ptr<ZOVButton> headerButton() const { return m_headerButton.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainContentViewHeightConstraint() const { return m_contentHeight.lock(); }
    std::shared_ptr<ui::LayoutConstraint> bulletImageViewLeadingConstraint() const { return m_bulletLeading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> bulletImageViewWidthConstraint() const { return m_bulletWidth.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustCategoryMBHeaderViewNib;

    std::shared_ptr<CustCategory> m_custCategory;
    std::weak_ptr<CustCategoryMBHeaderViewDelegate> m_delegate;
    std::weak_ptr<ZOVView> m_mainBackgroundView;
    std::weak_ptr<ZOVView> m_mainContentView;
    std::weak_ptr<ZOVImageView> m_bullet;
    std::weak_ptr<ZOVLabel> m_descr;
    std::weak_ptr<ZOVImageView> m_arrow;
    std::weak_ptr<ZOVButton> m_headerButton;
    std::weak_ptr<ui::LayoutConstraint> m_contentTop;
    std::weak_ptr<ui::LayoutConstraint> m_contentHeight;
    std::weak_ptr<ui::LayoutConstraint> m_bulletLeading;
    std::weak_ptr<ui::LayoutConstraint> m_bulletWidth;
};
