// ModelSearchView: the search bar at the top of every record search screen. It holds a free-text search field with
// a small search button, a button that opens the criteria panel (a CriteriaTableViewController presented from the
// bottom of the screen) with a mark while criteria are selected, an optional help button and optionally a second,
// list text field. It runs the searches: it gathers the criteria selected on the panel and the criterion of the free
// text (the search-bar criterion), asks its delegate to run them on a background queue, tries the next column of the
// search-bar criterion when the free text found nothing, and hands the results to its delegate on the main queue.
//
//     auto bar = ui::View::create<ModelSearchView>(ui::Rect(0, 0, width, 55));   // loads the nib "ModelSearchView"
//     bar->setModelSearchViewDelegate(screen);                 // a ModelSearchViewDelegate, held weakly
//     bar->setSearchBarCriterioModel("Item");
//     bar->setSearchBarCriterioFieldsArray({"barcode", "code", "descr"});   // tried in this order
//     bar->setCriteriaForModelSearch(criteria);                // the panel's rows; empty removes the panel's button
//
// A search works on copies made when it starts: of the selected criteria and of the search-bar criterion, so that
// the user may go on editing while the query runs, and the column fallback never touches the view's own criterion.
// Only the delivery of the latest search reaches the delegate: a search that finishes after a later one was started
// is dropped.
// Ownership: the view holds its content, the panel, the search-bar criterion and the list text field strongly; the
// outlets and the delegate weakly. While a search runs it holds the view and the delegate, and lets go of them on the
// main thread. Threads: main thread, except the delegate's searchHasChangedCriteria and query, which run on the
// search's background queue (on the main thread in synchronous mode).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/SearchClasses/SearchView.h"
#include "ModelDataPicker/SearchClasses/SearchViewTextFieldDelegate.h"
#include "ZOVClasses/ZOVTextMethods.h"
#include "criteria/CriteriaTableViewController.h"
#include "ns/Value.h"
#include "ui/TextField.h"

class Criterio;
class CriteriaTableViewCell;
class ModelSearchView;
class SearchBarTextField;
class SearchButton;
class SearchTextFieldView;
class ZOVButton;
class ZOVImageView;
class ZOVTextField;
namespace ui {
class LayoutConstraint;
}

// What the search view asks and tells its search screen. Every operation is optional; the defaults are what a
// delegate that does not implement it answers.
class ModelSearchViewDelegate {
public:
    using Criteria = std::vector<std::shared_ptr<Criterio>>;
    // Makes the criteria panel of the screen's own class.
    using CriteriaPanelFactory = std::function<std::shared_ptr<CriteriaTableViewController>()>;

    virtual ~ModelSearchViewDelegate() = default;

    // Before a search whose criteria or text changed since the delegate was last told; on the search thread.
    // Answers whether the delegate took the report (NO: the view keeps its changed mark).
    virtual bool searchHasChangedCriteria() { return false; }
    // After the criteria panel was presented.
    virtual void modelSearchViewShowCriteriaButtonTapped(ModelSearchView& /*view*/,
                                                         const std::shared_ptr<ns::Object>& /*sender*/) {}
    // The help button, before the criteria are reset.
    virtual void modelSearchViewHelpButtonTapped(ModelSearchView& /*view*/,
                                                 const std::shared_ptr<ns::Object>& /*sender*/) {}
    // The delivery of a search: the results (none: nothing, or no query) and the field the search came from (null
    // when it came from elsewhere).
    virtual void modelSearchViewSearchCompletedWithResults(ModelSearchView& /*view*/,
                                                           const std::optional<ns::Array>& /*results*/,
                                                           const std::shared_ptr<ZOVTextField>& /*source*/) {}
    // The field's clear button emptied it. Answers whether the delegate took it (YES also clears the criteria).
    virtual bool modelSearchViewTextFieldClearButtonTapped(ModelSearchView& /*view*/, ui::View& /*field*/) {
        return false;
    }
    virtual void modelSearchViewTextFieldShouldBeginEditing(ModelSearchView& /*view*/, ui::TextField& /*field*/) {}
    virtual void modelSearchViewTextFieldDidBeginEditing(ModelSearchView& /*view*/, ui::TextField& /*field*/) {}
    // After each change of the search text, with the new text.
    virtual void modelSearchViewTextFieldDidChangeCharactersInRangeWithString(ModelSearchView& /*view*/,
                                                                              const std::string& /*text*/) {}
    // Editing of a field ended and no field of the view keeps the focus.
    virtual void modelSearchViewTextFieldDidEndEditing(ModelSearchView& /*view*/, ui::TextField& /*field*/) {}
    // A criterion of the panel ended editing.
    virtual void modelSearchViewCriterioCellDidEndEditing(ModelSearchView& /*view*/, CriteriaTableViewCell& /*cell*/) {}
    // The list text field was shown (YES) or hidden (NO).
    virtual void didModelSearchViewSearchListTextFieldIsVisible(bool /*visible*/) {}
    // On the main thread, before a search that runs in the background.
    virtual void showProgressHudForView() {}
    // Runs the search for the criteria (copies owned by the search); on the search thread. None: no results.
    virtual std::optional<ns::Array> modelSearchViewExecuteSystemQueryOrProcedureForCriteria(
        const Criteria& /*criteria*/) {
        return std::nullopt;
    }
    // The factory of the criteria panel when it is of another class than CriteriaTableViewController; empty: the
    // base class. Asked once, when the panel is first made.
    virtual CriteriaPanelFactory getCriteriaViewControllerClass() { return {}; }
};

class ModelSearchView : public SearchView,
                        public ui::TextFieldDelegate,
                        public ZOVTextMethodsDelegate,
                        public CriteriaTableViewControllerDelegate,
                        public SearchViewTextFieldDelegate {
public:
    using Criteria = ModelSearchViewDelegate::Criteria;

    static constexpr const char* kNibName = "ModelSearchView";
    // The height the view takes when it loads its nib.
    static constexpr double kViewHeight = 55;
    // The free-text column of the criteria engines, searched when no columns are given.
    static constexpr const char* kDefaultSearchBarColumn = "searchBar";
    // The application's "Search" image group.
    static constexpr std::int64_t kSearchImageGroup = 94;
    // The search field's clear-button mode of the text-input engine (ZOVTextMethods): the button shows only while
    // the field has text (with the skin's image unless the field's clear-list button is disabled); a cross on an
    // empty field would offer to clear nothing.
    static constexpr std::uint64_t kClearButtonModeWithText = 4;

    ~ModelSearchView() override;

    // ---- Outlets (null once removed) ----
    std::shared_ptr<ZOVView> contentView() const { return m_contentView; }
    std::shared_ptr<ZOVView> searchTextFieldContainer() const { return m_searchTextFieldContainer.lock(); }
    std::shared_ptr<SearchBarTextField> searchTextField() const { return m_searchTextField.lock(); }
    std::shared_ptr<SearchButton> searchButtonSmall() const { return m_searchButtonSmall.lock(); }
    std::shared_ptr<ZOVButton> helpButton() const { return m_helpButton.lock(); }
    std::shared_ptr<SearchButton> showCriteriaButton() const { return m_showCriteriaButton.lock(); }
    std::shared_ptr<ZOVImageView> criteriaIndicatorImageView() const { return m_criteriaIndicatorImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> searchTextFieldContainerHeightLayoutConstraint() const {
        return m_containerHeight.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> searchTextFieldToShowCriteriaButtonConstraint() const {
        return m_fieldToShowCriteria.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> searchTextFieldToSuperviewLeading() const { return m_fieldLeading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> expandButtonToSuperviewConstraint() const { return m_expandLeading.lock(); }

    // ---- Owned parts ----
    // The list text field, made on first read.
    std::shared_ptr<SearchTextFieldView> searchTextFieldView();
    // Whether the list text field has been made (reading searchTextFieldView() makes it).
    bool hasSearchTextFieldView() const { return m_searchTextFieldView != nullptr; }
    // The criteria panel, made on first read (of the delegate's class when it names one).
    std::shared_ptr<CriteriaTableViewController> criteriaViewController();
    // The search-bar criterion, made on first read on the record class and the first column.
    std::shared_ptr<Criterio> searchBarCriterio();

    // ---- Configuration ----
    std::shared_ptr<ModelSearchViewDelegate> modelSearchViewDelegate() const { return m_delegate.lock(); }
    void setModelSearchViewDelegate(const std::shared_ptr<ModelSearchViewDelegate>& delegate) { m_delegate = delegate; }
    const std::optional<std::string>& searchBarCriterioModel() const { return m_searchBarCriterioModel; }
    void setSearchBarCriterioModel(std::optional<std::string> model) { m_searchBarCriterioModel = std::move(model); }
    // ["searchBar"] when none were given.
    const std::vector<std::string>& searchBarCriterioFieldsArray();
    void setSearchBarCriterioFieldsArray(std::vector<std::string> columns) { m_fields = std::move(columns); }
    // The panel's rows (a copy of the array); an empty array removes the show-criteria button for good.
    void setCriteriaForModelSearch(const Criteria& criteria);
    void setNotEditableCriteriaForModelSearch(const Criteria& criteria);
    // Empties the panel's selected criteria and rows.
    void removeCriteriaModelSearchCriteriaArray();
    // The search field's placeholder.
    void setSearchTranslationKey(const std::string& key);
    bool shouldSearchWithEmptyCriteria() const { return m_shouldSearchWithEmptyCriteria; }
    // Also passes the flag to an existing panel and re-evaluates the small search button for no text.
    void setShouldSearchWithEmptyCriteria(bool on);
    bool shouldHaveHelpButton() const { return m_shouldHaveHelpButton; }
    void setShouldHaveHelpButton(bool on) { m_shouldHaveHelpButton = on; }
    bool shouldDisableAsyncExecutionFromSearchTextField() const { return m_synchronousFromSearchField; }
    // YES: a search started from the search field runs on the main thread at once, without the progress indicator.
    void setShouldDisableAsyncExecutionFromSearchTextField(bool on) { m_synchronousFromSearchField = on; }
    void setDisableSearchViewClearListButton(bool disable);
    void setIsCriteriaViewOpened(bool opened);
    void enableOrDisableCriteriaViewControllerToCloseOnSearch(bool close);
    std::int64_t searchListViewType() const { return m_searchListViewType; }
    // 1: a list text field behind a hide-and-show button; 2: only the list text field; 3 and above: only the
    // show-criteria button. A type below 1 or equal to the current one is only stored.
    void setSearchListViewType(std::int64_t type);
    // One more listener of the list text field (list view types 1 and 2 only).
    void setSearchTextFieldViewTextFieldDelegate(const std::shared_ptr<ns::Object>& listener);
    void removeAllButtonsFromSearchTextField();
    bool hasAppeared() const { return m_hasAppeared; }
    bool hasChangedCriteria() const { return m_hasChangedCriteria; }

    // ---- Actions ----
    // Starts a search from the sender (a text field, the panel's button, or null for the search field).
    void searchButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didHelpButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void clearCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The "%" shortcut: appended to a search text that is not empty.
    void addCharacterToSearchTextField();
    void addSearchTextFieldInputAssistantItem();
    void removeSearchTextFieldInputAssistantItem();

    // ---- Focus ----
    bool modelSearchViewIsFirstResponder();
    void modelSearchViewResignFirstResponder();
    void modelSearchViewBecomeFirstResponder();
    // Null: the search field.
    void modelSearchViewBecomeFirstResponderForTextField(const std::shared_ptr<ui::TextField>& field);

    // ---- Theme ----
    void applyLanguage() override;
    void applySkin() override;
    void postInit() override;
    void awakeFromNib() override;
    void layoutSubviews() override;

    // ---- As the search field's delegates ----
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void editTextViewDidClearButtonTapped(ui::View& editTextView) override;
    void editTextViewDidTextChangedTo(ui::View& editTextView, const std::string& text,
                                      const std::optional<std::string>& previous) override;

    // ---- As the panel's delegate ----
    void didCriteriaSearchButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void criteriaTableViewControllerDidCriterioTableViewCellEndEditing(CriteriaTableViewController& screen,
                                                                       CriteriaTableViewCell& cell) override;

    // ---- As the list text field's listener ----
    void searchTextFieldViewTextFieldDidEndEditing(SearchTextFieldView& view, ui::TextField& field) override;
    void searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                                bool visible) override;
    void searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                            bool visible) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    virtual void commonInit();
    // Enables the button for the text (or always with empty searches allowed) and sets the field's clear mode.
    void enableDisableButton(const std::shared_ptr<ui::Control>& button, const std::string& text);

private:
    friend struct ModelSearchViewNib;
    struct SearchJob;

    std::shared_ptr<ModelSearchView> self();
    // Runs one search of the job on the calling thread, with the column fallback; answers the results.
    static std::optional<ns::Array> searchFunction(SearchJob& job);
    void deliver(const std::shared_ptr<SearchJob>& job);
    void setIndicatorVisible(bool visible);
    void clearSearchBarCriterio();
    void removeView(const std::shared_ptr<ui::View>& view);

    std::shared_ptr<ZOVView> m_contentView;
    std::weak_ptr<ZOVView> m_searchTextFieldContainer;
    std::weak_ptr<SearchBarTextField> m_searchTextField;
    std::weak_ptr<SearchButton> m_searchButtonSmall;
    std::weak_ptr<ZOVButton> m_helpButton;
    std::weak_ptr<SearchButton> m_showCriteriaButton;
    std::weak_ptr<ZOVImageView> m_criteriaIndicatorImageView;
    std::weak_ptr<ui::LayoutConstraint> m_containerHeight;
    std::weak_ptr<ui::LayoutConstraint> m_helpLeading;
    std::weak_ptr<ui::LayoutConstraint> m_fieldToShowCriteria;
    std::weak_ptr<ui::LayoutConstraint> m_fieldLeading;
    std::weak_ptr<ui::LayoutConstraint> m_expandLeading;

    std::shared_ptr<SearchTextFieldView> m_searchTextFieldView;
    std::shared_ptr<CriteriaTableViewController> m_criteriaViewController;
    std::shared_ptr<Criterio> m_searchBarCriterio;
    std::weak_ptr<ModelSearchViewDelegate> m_delegate;
    std::optional<std::string> m_searchBarCriterioModel;
    std::vector<std::string> m_fields;
    std::int64_t m_searchListViewType{0};
    bool m_shouldHaveHelpButton{false};
    bool m_shouldSearchWithEmptyCriteria{false};
    bool m_synchronousFromSearchField{false};
    bool m_hasAppeared{false};
    bool m_commonInitDone{false};
    // Written on the search thread when the delegate took the report.
    std::atomic<bool> m_hasChangedCriteria{false};
    // Counts the searches started; a delivery whose search is not the latest is dropped.
    std::uint64_t m_searchGeneration{0};
};
