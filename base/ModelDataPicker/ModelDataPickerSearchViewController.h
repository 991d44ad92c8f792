// ModelDataPickerSearchViewController: a selection list with a search field above its rows. It filters the shown
// entries as the user types, and shows or hides the field as the list is scrolled (search view type 1) or as the
// number of rows asks (the table list).
//
// Search filter: the text is taken whole, after every change. A longer text narrows the rows already shown;
// any other change first restores all the results. An empty text shows every result. Otherwise an entry stays
// when one of the configuration's search columns (those the first shown entry has as a property) contains the
// text, ignoring case but not accents; with no such column nothing stays. The conditions of the last search are
// kept, so that refreshFilteredArrayAfterResultsArrayChanged can apply them to new rows.
//
// Search view types: 0 or less, no search field; 1, a field that shows and hides as the list scrolls; any other
// value, a field that stays.
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerViewController.h"
#include "ModelDataPicker/SearchClasses/SearchViewTextFieldDelegate.h"
#include "ui/Geometry.h"
#include "ui/LayoutPriority.h"

class SearchTextFieldView;
class ZOVImageView;
namespace ui {
class LayoutConstraint;
class ScrollView;
}  // namespace ui

class ModelDataPickerSearchViewController : public ModelDataPickerViewController, public SearchViewTextFieldDelegate {
public:
    // The height of the search field.
    static constexpr double kSearchViewHeight = 55.0;
    static constexpr double kSearchVisibilityDuration = 0.4;
    static constexpr double kFilterReloadDuration = 0.15;

    // One condition of a search: the entry's property `column` contains `text`, ignoring case.
    struct SearchCondition {
        std::string column;
        std::string text;
    };

    // ---- Outlets ----
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadowImageView.lock(); }
    void setShadowImageView(const std::shared_ptr<ZOVImageView>& view) { m_shadowImageView = view; }
    std::shared_ptr<ui::ScrollView> searchScrollView() const { return m_searchScrollView.lock(); }
    void setSearchScrollView(const std::shared_ptr<ui::ScrollView>& view) { m_searchScrollView = view; }
    std::shared_ptr<SearchTextFieldView> searchTextView() const { return m_searchTextView.lock(); }
    void setSearchTextView(const std::shared_ptr<SearchTextFieldView>& view) { m_searchTextView = view; }
    struct SearchConstraints {
        std::shared_ptr<ui::LayoutConstraint> searchViewHeight, searchViewTop, searchViewTrailing, searchViewLeading;
        std::shared_ptr<ui::LayoutConstraint> scrollViewToSearchView, scrollViewToTop, scrollViewLeading,
            scrollViewTrailing, scrollViewBottom;
    };
    void setSearchConstraints(const SearchConstraints& constraints);

    // The frame the list nibs share: the container inside the root's safe area, the search field strip on top of
    // it, the list view below the strip (or at the container's top once the strip is gone) with the shadow line
    // over its top edge. The list view's bottom is the caller's (`constraints.scrollViewBottom`): a grid keeps room
    // for its page control. `connectSearchListFrame` hands the frame's views and constraints to the screen.
    struct SearchListFrame {
        std::shared_ptr<ZOVView> root;
        std::shared_ptr<ZOVContainerView> container;
        std::shared_ptr<SearchTextFieldView> search;
        std::shared_ptr<ZOVImageView> shadow;
        std::shared_ptr<ui::LayoutConstraint> top, leading, trailing, bottom;
        SearchConstraints constraints;
    };
    static SearchListFrame makeSearchListFrame(const std::shared_ptr<ui::ScrollView>& list);
    // Activates the constraint at the priority (required by default) and answers it: the list nibs' one way of
    // making their constraints.
    static std::shared_ptr<ui::LayoutConstraint> activated(std::shared_ptr<ui::LayoutConstraint> constraint,
                                                           ui::LayoutPriority priority = ui::kLayoutPriorityRequired);
    void connectSearchListFrame(const SearchListFrame& frame, const std::shared_ptr<ui::ScrollView>& list);
    std::shared_ptr<ui::LayoutConstraint> scrollViewToSearchViewConstraint() const {
        return m_scrollViewToSearch.lock();
    }

    // ---- State ----
    std::int64_t searchViewType() const { return m_searchViewType; }
    void setSearchViewType(std::int64_t type) { m_searchViewType = type; }
    bool searchVisible() const { return m_searchVisible; }
    // Stores the flag, slides the list over the field (hidden) or below it (visible) and fades the shadow.
    void setSearchVisible(bool visible);
    bool searchDisabledForResultsCount() const { return m_searchDisabledForResultsCount; }
    // Disabling hides a visible field; enabling shows a hidden one.
    void setSearchDisabledForResultsCount(bool disabled);
    bool enableSearchTextFieldHideView() const { return m_enableSearchTextFieldHideView; }
    virtual void setEnableSearchTextFieldHideView(bool enable);
    const std::vector<SearchCondition>& predicatesMutableArray() const { return m_conditions; }
    // The vertical offset when the last drag began.
    ui::Point pointNow() const { return m_pointNow; }

    // ---- Operations ----
    void configureSearchView();
    void disableSearchView();
    // The search filter (see above) on the shown entries.
    void filterContentForSearchText(const std::string& text, const std::string& oldText);
    // Filters, then reloads the list view and brings the first row to the top.
    virtual void filterContentAndReloadTableForSearchText(const std::string& text, const std::string& oldText);
    // Applies the kept conditions to the shown entries again (after the application replaced them).
    void refreshFilteredArrayAfterResultsArrayChanged();
    // Hooks: after the search field is set up; after its own hide button changed its visibility.
    virtual void didAddSearchViewAsSubView() {}
    virtual void searchViewSearchTextFieldIsVisible(bool visible) { (void)visible; }

    void postInit() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void applySkin() override;

    // The list scrolled by the user (search view type 1); the table list and the grid pass their list view's
    // reports on.
    void searchScrollViewWillBeginDragging(ui::ScrollView& scrollView);
    void searchScrollViewWillBeginDecelerating(ui::ScrollView& scrollView);

    // ---- As a listener of the search field view ----
    // A change of the text filters with the new and the previous text.
    void searchTextFieldViewTextFieldDidTextChangedTo(SearchTextFieldView& view, ui::TextField& field,
                                                      const std::string& text,
                                                      const std::optional<std::string>& previous) override;
    // The clear button shows every row again and lets the field clear.
    std::optional<bool> searchTextFieldViewTextFieldShouldClear(SearchTextFieldView& view,
                                                                ui::TextField& field) override;
    void searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                            bool visible) override;

protected:
    void viewDidLoad() override;
    // Reloads the list view after a filter; the table list and the grid.
    virtual void reloadSearchScrollView() {}
    // Scrolls the first row to the top (the table list).
    virtual void scrollToFirstRow() {}

private:
    static bool entryMatches(const ns::Value& entry, const std::vector<SearchCondition>& conditions);
    void applyConditions();

    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ui::ScrollView> m_searchScrollView;
    std::weak_ptr<SearchTextFieldView> m_searchTextView;
    std::weak_ptr<ui::LayoutConstraint> m_searchViewHeight, m_searchViewTop, m_searchViewTrailing, m_searchViewLeading;
    std::weak_ptr<ui::LayoutConstraint> m_scrollViewToSearch, m_scrollViewToTop, m_scrollViewLeading,
        m_scrollViewTrailing, m_scrollViewBottom;
    std::vector<SearchCondition> m_conditions;
    ui::Point m_pointNow;
    std::int64_t m_searchViewType{1};
    bool m_searchVisible{false};
    bool m_searchDisabledForResultsCount{false};
    bool m_enableSearchTextFieldHideView{false};
};
