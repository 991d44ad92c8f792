// FReportTableLayoutView: the report grid framed by the report's title and subtitle and a search field that
// filters the rows as the user types. The free reports screen makes one from its nib and hands it every new
// table; the search field and the shadow over the grid show only while the table has rows.
//
//     auto layout = ZOVView::newFromXib<FReportTableLayoutView>();   // the nib "FReportTableLayoutView"
//     container->addSubview(layout);
//     layout->applyReportSetupObject(table);      // title, subtitle, the grid
//     layout->applyFilterString("ab");            // what typing does: the table filters, the grid refreshes
//
// The search field refuses a backslash and a double quote, as the lists' search fields do; clearing or hiding it
// removes the filter. While the field shows, the title block fades out.
// Ownership: the outlets are held weakly (the view tree owns them). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/SearchClasses/SearchViewTextFieldDelegate.h"
#include "ZOVClasses/ZOVView.h"

class FReportCollectionView;
class FReportSetupObject;
class SearchTextFieldView;
class ZOVImageView;
class ZOVLabel;

class FReportTableLayoutView : public ZOVView, public SearchViewTextFieldDelegate {
public:
    static constexpr const char* kNibName = "FReportTableLayoutView";
    // Registers the nib (done once when the library loads).
    static void registerNib();

    // ---- Outlets ----
    std::shared_ptr<FReportCollectionView> reportCollectionView() const { return m_reportCollectionView.lock(); }
    std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel.lock(); }
    std::shared_ptr<ZOVLabel> subTitleLabel() const { return m_subTitleLabel.lock(); }
    std::shared_ptr<ZOVView> labelsView() const { return m_labelsView.lock(); }
    std::shared_ptr<SearchTextFieldView> searchView() const { return m_searchView.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVLabel> footerLabel() const { return m_footerLabel.lock(); }

    // Hands the table to the grid and shows its title and subtitle; the search field and the top shadow show
    // only when it has rows.
    void applyReportSetupObject(const std::shared_ptr<FReportSetupObject>& table);
    // Filters the grid's table by the text (none: no filter); the grid refreshes when the filter changed.
    void applyFilterString(const std::optional<std::string>& text);

    // ---- As a listener of the search field ----
    // Refuses a replacement holding a backslash or a double quote.
    std::optional<bool> searchTextFieldViewTextFieldShouldChangeCharactersInRange(
        SearchTextFieldView& view, ui::TextField& field, ns::Range range, const std::string& replacement) override;
    void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView& view, ui::TextField& field,
                                                      const std::string& text,
                                                      const std::optional<std::string>& previous) override;
    // Removes the filter and lets the field clear.
    std::optional<bool> searchTextFieldViewTextFieldShouldClear(SearchTextFieldView& view,
                                                                ui::TextField& field) override;
    void searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                                bool visible) override;

    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FReportTableLayoutViewNib;
    void listenToSearchView();

    std::weak_ptr<FReportCollectionView> m_reportCollectionView;
    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::weak_ptr<ZOVLabel> m_subTitleLabel;
    std::weak_ptr<ZOVView> m_labelsView;
    std::weak_ptr<SearchTextFieldView> m_searchView;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVLabel> m_footerLabel;
};
