// ModelSearchViewController: the base of every record search screen. It owns a search view (ModelSearchView, placed
// by the subclass's nib in the searchView outlet), answers as that view's delegate, runs the subclass's query when
// the view asks for it, reports query errors in alerts, shows the progress indicator while a search runs, plays the
// error sound together with the no-records alert, keeps the search field's focus and keyboard type in step with
// the screen, and reloads the criteria when the current user changes. It shows no results itself
// (ModelSearchTableViewController adds a results table).
//
// A subclass supplies:
//     void loadCriteriaForUserAndModelSearchView() override {          // first appearance, and after a user change
//         searchView()->setCriteriaForModelSearch(engine->modelCriterioArrayForModelClass("Customer"));
//     }
//     std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
//                                                                       ns::Error* error) override;  // search thread
//     void searchViewCompletedSearchWithResultsFromSender(...) override;  // shows searchResultsMutableArray()
//
// Ownership: the search view is a weak outlet; the results, the audio player and the height constraint are held
// strongly. Threads: main thread, except modelSearchViewSearchHasChangedCriteria and the query with its error
// handling, which run on the search's background queue; the alert operations may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/SearchClasses/SearchViewController.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "criteria/ModelSearchView.h"
#include "ns/AudioPlayer.h"
#include "ns/Error.h"
#include "ns/Value.h"

namespace ui {
class LayoutConstraint;
}

class ModelSearchViewController : public SearchViewController,
                                  public ModelSearchViewDelegate,
                                  public AlertControllerMethodsDelegate {
public:
    using Criteria = ModelSearchViewDelegate::Criteria;

    // The error sound, in the main bundle.
    static constexpr const char* kErrorSoundName = "fail-buzzer";
    static constexpr const char* kErrorSoundType = "wav";
    // The volume asked of the player (the player keeps it within its range).
    static constexpr float kErrorSoundVolume = 10.0f;
    // The error code of a cancelled request: never shown.
    static constexpr std::int64_t kCancelledErrorCode = -999;
    // Keyboard frames lower than this are the shortcut bar of a hardware keyboard, not an on-screen keyboard.
    static constexpr double kOnScreenKeyboardMinimumHeight = 60;

    // ---- Outlets ----
    std::shared_ptr<ModelSearchView> searchView() const { return m_searchView.lock(); }
    void setSearchView(const std::shared_ptr<ModelSearchView>& view) { m_searchView = view; }
    const std::shared_ptr<ui::LayoutConstraint>& searchViewHeightConstraint() const { return m_searchViewHeight; }
    void setSearchViewHeightConstraint(std::shared_ptr<ui::LayoutConstraint> c) { m_searchViewHeight = std::move(c); }

    // ---- State ----
    // The results of the last delivered search; empty after a search without results.
    const ns::Array& searchResultsMutableArray() const { return m_searchResults; }
    ns::Array& searchResultsMutableArray() { return m_searchResults; }
    // The player of the error sound while it is held (until its alert is closed); null otherwise.
    const std::shared_ptr<ns::AudioPlayer>& audioPlayer() const { return m_audioPlayer; }
    // YES from the start of the error sound until its alert is closed.
    bool isPlayerRunning() const { return m_isPlayerRunning; }
    bool shouldHaveCancelButtonToProgress() const { return m_shouldHaveCancelButtonToProgress; }
    void setShouldHaveCancelButtonToProgress(bool on) { m_shouldHaveCancelButtonToProgress = on; }

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillAppearForFirstTime() override;
    void applySkin() override;

    // ---- Hooks (the base behaviour is described on each) ----
    virtual void keyboardWillShow(const ns::Notification&) {}
    virtual void keyboardDidShow(const ns::Notification&) {}
    virtual void keyboardWillHide(const ns::Notification&) {}
    virtual void keyboardDidHide(const ns::Notification&) {}
    // While the search field is first responder: an end frame lower than 60 points is no on-screen keyboard
    // (didHideKeyboard); a taller end frame that changed height and rose is one (didShowKeyboard).
    virtual void keyboardWillChangeFrame(const ns::Notification& notification);
    // The search field takes the default keyboard type with the shortcut items.
    virtual void didShowKeyboard();
    // The search field takes the ASCII-capable keyboard type without the shortcut items.
    virtual void didHideKeyboard();
    // UpdateCurrentUserNotif reloads the criteria.
    void notificationCenter(const ns::Notification& notification) override;
    virtual void updateCriteriaForUserUpdate();
    // The error sound and the no-records alert, once until that alert is closed.
    virtual void showMessageAndPlayErrorSound();
    virtual void showAlertMessageNoRecords();
    virtual void showAlertMessageForError(const ns::Error& error);
    // "DbErrorCode" of the user information, else the description, else the domain (blank values skipped).
    virtual std::string getAlertMessageStringForError(const ns::Error& error);
    // Gives the search field the focus back after an alert of the screen was closed.
    virtual void didOkButtonTappedToDismissAudioPlayer();
    // Focuses the search field (YES) or takes the focus from the search view (NO), as the screen's state allows.
    virtual void shouldSearchBarBecomeFirstResponder(bool wish);
    // Stores the results (empty when none) and answers YES: the results are shown.
    virtual bool shouldAddAndReloadTableForCompletedSearchWithResultsArray(const std::optional<ns::Array>& results);
    virtual void searchViewCompletedSearchWithResultsFromSender(const std::shared_ptr<ZOVTextField>& /*sender*/,
                                                                bool /*reload*/) {}
    virtual void didSearchListTextFieldIsVisible(bool /*visible*/) {}
    virtual void searchViewDidSearchTextFieldClearButtonTapped(ui::View& /*field*/) {}
    virtual void searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>& /*sender*/) {}
    virtual void searchViewDidShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& /*sender*/) {}
    virtual void modelSearchTextFieldShouldBeginEditing(ui::TextField& /*field*/) {}
    virtual void modelSearchTextFieldDidBeginEditing(ui::TextField& /*field*/) {}
    virtual void modelSearchTextFieldDidChangeCharactersInRangeWithString(const std::string& /*text*/) {}
    virtual void searchViewSearchTextFieldOrCriterioTableViewCellDidEndEditing() {}
    virtual void shouldApplyBlurOnTableView(bool /*apply*/) {}
    virtual void checkResultsArrayForSpalshImage() {}
    // On the search thread.
    virtual void modelSearchViewSearchHasChangedCriteria() {}
    // Runs the search; on the search thread. The base answers none and no error.
    virtual std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& /*criteria*/,
                                                                              ns::Error* /*error*/) {
        return std::nullopt;
    }
    virtual void loadCriteriaForUserAndModelSearchView() {}

    // ---- Services for subclasses ----
    // An alert with a title key and a message, over what is presented over the screen; from any thread.
    void showAlert(const std::string& titleKey, const std::string& message);
    // The same with the title "alertTitleError".
    void showAlertWithMessage(const std::string& message);
    // Dismisses what is presented over the screen, then ends the error sound.
    void didOkButtonTapped() override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;
    // Stops the sound, forgets the player, ends the sounding state, then didOkButtonTappedToDismissAudioPlayer.
    void dismissAudioPLayer();
    bool isSearchBarFirstResponder();
    void shouldSearchBarTextFieldBecomeFirstResponder(const std::shared_ptr<ui::TextField>& field);
    void searchViewShowCriteria();
    void searchViewClearCriteria();
    void tapSearchViewSearchButton(const std::shared_ptr<ns::Object>& sender);
    // The same on the next turn of the main queue.
    void tapSearchViewSearchButtonAfterDelay(const std::shared_ptr<ns::Object>& sender);
    bool isConenctionEnabledForViewController();
    void setToModelSearchListTextFieldViewDelegate(const std::shared_ptr<ns::Object>& listener);
    void setToModelSearchListViewType(std::int64_t type);

    // ---- ModelSearchViewDelegate ----
    bool searchHasChangedCriteria() override;
    void modelSearchViewShowCriteriaButtonTapped(ModelSearchView& view,
                                                 const std::shared_ptr<ns::Object>& sender) override;
    void modelSearchViewHelpButtonTapped(ModelSearchView& view, const std::shared_ptr<ns::Object>& sender) override;
    void modelSearchViewSearchCompletedWithResults(ModelSearchView& view, const std::optional<ns::Array>& results,
                                                   const std::shared_ptr<ZOVTextField>& source) override;
    bool modelSearchViewTextFieldClearButtonTapped(ModelSearchView& view, ui::View& field) override;
    void modelSearchViewTextFieldShouldBeginEditing(ModelSearchView& view, ui::TextField& field) override;
    void modelSearchViewTextFieldDidBeginEditing(ModelSearchView& view, ui::TextField& field) override;
    void modelSearchViewTextFieldDidChangeCharactersInRangeWithString(ModelSearchView& view,
                                                                      const std::string& text) override;
    void modelSearchViewTextFieldDidEndEditing(ModelSearchView& view, ui::TextField& field) override;
    void modelSearchViewCriterioCellDidEndEditing(ModelSearchView& view, CriteriaTableViewCell& cell) override;
    void didModelSearchViewSearchListTextFieldIsVisible(bool visible) override;
    void showProgressHudForView() override;
    // The subclass's query; an error other than a cancelled request drops the results and shows the alert.
    std::optional<ns::Array> modelSearchViewExecuteSystemQueryOrProcedureForCriteria(const Criteria& criteria) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<ModelSearchViewController> self();
    // The controller presented over the screen that is not being dismissed, or null.
    std::shared_ptr<ui::ViewController> presentedNotDismissing() const;

    std::weak_ptr<ModelSearchView> m_searchView;
    std::shared_ptr<ui::LayoutConstraint> m_searchViewHeight;
    ns::Array m_searchResults;
    std::shared_ptr<ns::AudioPlayer> m_audioPlayer;
    bool m_isPlayerRunning{false};
    bool m_shouldHaveCancelButtonToProgress{false};
};
