/*
 * Connects a search view to the hooks of a record search screen, mostly by forwarding each
 * delegate call to an overridable method. A search takes the view's criteria to the query hook;
 * the results then come back through the completion callback, are stored, and are handed to a
 * display hook. Query errors and empty searches end in showAlert, which moves to the main queue,
 * and closing the alert runs dismissAudioPLayer, which clears the sounding state and may return
 * the focus. Keyboard handlers are registered on appearing and removed on disappearing, while the
 * user-change registration made at load stays in place between appearances.
 */
#include "criteria/ModelSearchViewController.h"

#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/Bundle.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ui/Keyboard.h"

namespace {

constexpr std::int64_t kFontStyle = 2;
constexpr std::int64_t kFontSize = 4;
constexpr const char* kScreenBackgroundColorName = "searchBarBackgroundColor";
constexpr const char* kErrorTitleKey = "alertTitleError";
constexpr const char* kNoRecordsMessageKey = "messageNoRecords";
constexpr const char* kProgressStatusKey = "progressLoading";
constexpr const char* kDbErrorCodeKey = "DbErrorCode";

// The five keyboard notifications the screen follows while it is on screen.
const char* const kKeyboardNotifications[] = {
    ui::UIKeyboardWillShowNotification, ui::UIKeyboardDidShowNotification,         ui::UIKeyboardWillHideNotification,
    ui::UIKeyboardDidHideNotification,  ui::UIKeyboardWillChangeFrameNotification,
};

// A text of the user information that is not blank, or none.
std::optional<std::string> nonBlankText(const ns::Value& value) {
    // The type is tested first, so string() is read only from a value that holds a string.
    if (!value.isString() || ns::isBlank(value.string())) return std::nullopt;
    return value.string();
}

}  // namespace

// Works only once a shared_ptr owns the object, so it cannot be called from a constructor.
std::shared_ptr<ModelSearchViewController> ModelSearchViewController::self() {
    return std::static_pointer_cast<ModelSearchViewController>(shared_from_this());
}

// ---- Life cycle ----

void ModelSearchViewController::viewDidLoad() {
    SearchViewController::viewDidLoad();
    // The search view may already call back once the delegate is set, so this follows the base
    // class's own loading.
    if (auto view = searchView())
        view->setModelSearchViewDelegate(std::static_pointer_cast<ModelSearchViewDelegate>(self()));
    // No handler is given here; the notification is dealt with in notificationCenter, which
    // compares its name.
    registerNotification(UpdateCurrentUserNotif);
}

void ModelSearchViewController::viewWillAppear(bool animated) {
    SearchViewController::viewWillAppear(animated);
    // The handlers hold the screen weakly, so a registration does not keep it alive and a late
    // notification finds nothing to call.
    std::weak_ptr<ModelSearchViewController> weak = self();
    // Turns a member function into a notification handler. The call goes through a pointer to a
    // virtual member, so a subclass's override of the hook is the one that runs.
    auto on = [weak](void (ModelSearchViewController::*hook)(const ns::Notification&)) {
        return [weak, hook](const ns::Notification& n) {
            if (auto screen = weak.lock()) ((*screen).*hook)(n);
        };
    };
    // Each name registered here must also stand in kKeyboardNotifications, because
    // viewDidDisappear walks that list to undo these registrations. A name missing there would
    // stay registered after the screen has gone.
    registerNotification(ui::UIKeyboardWillShowNotification, on(&ModelSearchViewController::keyboardWillShow));
    registerNotification(ui::UIKeyboardDidShowNotification, on(&ModelSearchViewController::keyboardDidShow));
    registerNotification(ui::UIKeyboardWillHideNotification, on(&ModelSearchViewController::keyboardWillHide));
    registerNotification(ui::UIKeyboardDidHideNotification, on(&ModelSearchViewController::keyboardDidHide));
    registerNotification(ui::UIKeyboardWillChangeFrameNotification,
                         on(&ModelSearchViewController::keyboardWillChangeFrame));
}

void ModelSearchViewController::viewDidDisappear(bool animated) {
    SearchViewController::viewDidDisappear(animated);
    for (const char* name : kKeyboardNotifications) unRegisterNotification(name);
}

void ModelSearchViewController::viewWillAppearForFirstTime() {
    SearchViewController::viewWillAppearForFirstTime();
    loadCriteriaForUserAndModelSearchView();
}

void ModelSearchViewController::applySkin() {
    SearchViewController::applySkin();
    // The skin may be applied before the view exists. In UIKit, reading a controller's view loads
    // it, so the check keeps a theme change from forcing that.
    if (isViewLoaded()) {
        UIViewTheme::applyThemeFontStyle(view(), kFontStyle, kFontSize);
        UIViewTheme::applyThemeBackgroundColorName(view(), kScreenBackgroundColorName);
    }
    if (auto search = searchView()) search->applySkin();
}

// ---- Keyboard ----

void ModelSearchViewController::keyboardWillChangeFrame(const ns::Notification& notification) {
    auto search = searchView();
    auto field = search ? search->searchTextField() : nullptr;
    // Keyboard frames also change for other fields on screen; without this check they would switch
    // the search field's keyboard type.
    if (!field || !field->isFirstResponder()) return;
    const auto begin = ui::rectFromValue(notification.userInfo[ui::UIKeyboardFrameBeginUserInfoKey]);
    const auto end = ui::rectFromValue(notification.userInfo[ui::UIKeyboardFrameEndUserInfoKey]);
    // The decision rests on the end frame, so nothing changes without one. A missing begin frame
    // is tolerated below.
    if (!end) return;
    const double endHeight = end->size.height;
    // A 55-point end frame lands here. A height of 0 does not, so a keyboard leaving altogether
    // does not switch the type, and exactly 60 matches neither this test nor the one below.
    if (endHeight > 0 && endHeight < kOnScreenKeyboardMinimumHeight) {
        didHideKeyboard();
        return;
    }
    const ui::Rect from = begin.value_or(ui::Rect());
    // A smaller y means a higher position on screen. Going from height 55 at y 745 to height 300
    // at y 500 passes all three tests, while a keyboard that only moves at an unchanged height of
    // 300 fails the first.
    if (endHeight != from.size.height && end->origin.y < from.origin.y && endHeight > kOnScreenKeyboardMinimumHeight)
        didShowKeyboard();
}

void ModelSearchViewController::didShowKeyboard() {
    auto search = searchView();
    auto field = search ? search->searchTextField() : nullptr;
    // The current keyboard type doubles as the record of which mode is active, so repeated frame
    // notifications do not add the shortcut items or reload the input views again.
    if (!field || field->keyboardType() == ui::KeyboardType::Default) return;
    field->setKeyboardType(ui::KeyboardType::Default);
    search->addSearchTextFieldInputAssistantItem();
    // UIKit applies a changed keyboard type to a field that is already being edited only after its
    // input views are reloaded, so this comes last.
    field->reloadInputViews();
}

void ModelSearchViewController::didHideKeyboard() {
    auto search = searchView();
    auto field = search ? search->searchTextField() : nullptr;
    if (!field || field->keyboardType() == ui::KeyboardType::ASCIICapable) return;
    // Mirrors didShowKeyboard: the type set here is what lets the next didShowKeyboard pass its
    // own check.
    field->setKeyboardType(ui::KeyboardType::ASCIICapable);
    search->removeSearchTextFieldInputAssistantItem();
    field->reloadInputViews();
}

// ---- User change ----

void ModelSearchViewController::notificationCenter(const ns::Notification& notification) {
    SearchViewController::notificationCenter(notification);
    if (notification.name == UpdateCurrentUserNotif) updateCriteriaForUserUpdate();
}

void ModelSearchViewController::updateCriteriaForUserUpdate() {
    auto search = searchView();
    if (!search) return;
    auto panel = search->criteriaViewController();
    // The order matters: the panel is told of the change, the old user's criteria are removed, the
    // subclass loads the new ones, and the table is reloaded last so that it reads the new set.
    panel->setHasChangedUser(true);
    search->removeCriteriaModelSearchCriteriaArray();
    loadCriteriaForUserAndModelSearchView();
    if (auto table = panel->criteriaTableView()) table->reloadData();
}

// ---- Sound and alerts ----

void ModelSearchViewController::showMessageAndPlayErrorSound() {
    // A second empty search while the first alert is still open adds neither a sound nor another
    // alert. dismissAudioPLayer clears the flag.
    if (m_isPlayerRunning) return;
    if (auto path = ns::Bundle::main()->pathForResource(kErrorSoundName, kErrorSoundType)) {
        // A sound that cannot be played only goes unheard: the alert says it all.
        if (auto player = ns::AudioPlayer::createWithContentsOfFile(*path)) {
            // The member keeps the player alive after this scope; the local pointer alone would
            // release it while the sound is still playing.
            m_audioPlayer = player;
            player->setVolume(kErrorSoundVolume);
            player->setNumberOfLoops(0);
            player->play();
        }
    }
    // The focus is given up before the alert is queued, and dismissAudioPLayer later tries to
    // return it.
    shouldSearchBarBecomeFirstResponder(false);
    // Set even when no sound could be found or played, because the flag guards the alert as well
    // as the sound.
    m_isPlayerRunning = true;
    showAlertMessageNoRecords();
}

void ModelSearchViewController::showAlertMessageNoRecords() { showAlertWithMessage(kNoRecordsMessageKey); }

void ModelSearchViewController::showAlertMessageForError(const ns::Error& error) {
    showAlertWithMessage(getAlertMessageStringForError(error));
}

std::string ModelSearchViewController::getAlertMessageStringForError(const ns::Error& error) {
    if (error.userInfo.isDictionary()) {
        // With a blank "DbErrorCode" and a description of "Timeout", the result is "Timeout"; with
        // both blank it is the error's domain.
        if (auto text = nonBlankText(error.userInfo[kDbErrorCodeKey])) return *text;
        if (auto text = nonBlankText(error.userInfo[ns::Error::kLocalizedDescriptionKey])) return *text;
    }
    return error.domain;
}

void ModelSearchViewController::showAlertWithMessage(const std::string& message) { showAlert(kErrorTitleKey, message); }

std::shared_ptr<ui::ViewController> ModelSearchViewController::presentedNotDismissing() const {
    auto presented = presentedViewController();
    // A controller on its way out is passed over, since an alert placed on it would lose its
    // presenter.
    if (presented && !presented->isBeingDismissed()) return presented;
    return nullptr;
}

void ModelSearchViewController::showAlert(const std::string& titleKey, const std::string& message) {
    std::weak_ptr<ModelSearchViewController> weak = self();
    // Queued even when called on the main thread, so the alert does not exist yet when showAlert
    // returns. The texts are copied into the block, and a screen destroyed in the meantime shows
    // nothing.
    ns::dispatchAsync(ns::mainQueue(), [weak, titleKey, message] {
        auto screen = weak.lock();
        if (!screen) return;
        std::shared_ptr<ui::ViewController> over = screen->presentedNotDismissing();
        if (!over) over = screen;
        auto alert = ZOVAlertControllerMethods::showAlertWithTitle(titleKey, message, over);
        // The cast selects the delegate base within this object. With several base classes its
        // address can differ from that of the screen itself, so a raw comparison would be
        // unreliable.
        if (alert && alert->delegate().get() != static_cast<AlertControllerMethodsDelegate*>(screen.get()))
            alert->setDelegate(std::static_pointer_cast<AlertControllerMethodsDelegate>(screen));
        // Both forms are dismissed because showProgressHudForView may have shown the indicator
        // either on its own or inside the view.
        ZOVProgressHUD::dismiss();
        if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
    });
}

void ModelSearchViewController::didOkButtonTapped() {
    if (presentedViewController()) dismissViewControllerAnimated(true, nullptr);
    dismissAudioPLayer();
}

void ModelSearchViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string&, const ui::AlertActionPtr&, std::int64_t,
        const std::shared_ptr<ns::Object>&, std::uint64_t) {
    dismissAudioPLayer();
}

// Runs when any alert of this screen reports an action, including query error alerts that played
// no sound, hence the null check. Clearing the flag lets showMessageAndPlayErrorSound work again.
void ModelSearchViewController::dismissAudioPLayer() {
    if (m_audioPlayer) m_audioPlayer->stop();
    m_audioPlayer.reset();
    m_isPlayerRunning = false;
    didOkButtonTappedToDismissAudioPlayer();
}

void ModelSearchViewController::didOkButtonTappedToDismissAudioPlayer() {
    auto search = searchView();
    if (!search) return;
    auto container = search->searchTextFieldContainer();
    // The focus returns only when the field's container is fully opaque and nothing is presented
    // over the screen.
    if (!container || container->alpha() != 1 || presentedViewController()) return;
    shouldSearchBarTextFieldBecomeFirstResponder(search->searchTextField());
}

// ---- Focus ----

void ModelSearchViewController::shouldSearchBarBecomeFirstResponder(bool wish) {
    auto search = searchView();
    if (!search) return;
    const bool takesTouches = isViewLoaded() && view()->isUserInteractionEnabled();
    const bool presented = presentedViewController() != nullptr;
    const bool focused = search->modelSearchViewIsFirstResponder();
    // A wish for focus is granted only on a screen that takes touches and has nothing over it. If
    // it does not, even a wish of true removes an existing focus; asking again while already
    // focused changes nothing.
    if (wish && takesTouches && !presented && !focused) {
        shouldSearchBarTextFieldBecomeFirstResponder(search->searchTextField());
    } else if (focused && (!wish || !takesTouches || presented)) {
        search->modelSearchViewResignFirstResponder();
    }
}

bool ModelSearchViewController::isSearchBarFirstResponder() {
    auto search = searchView();
    return search && search->modelSearchViewIsFirstResponder();
}

void ModelSearchViewController::shouldSearchBarTextFieldBecomeFirstResponder(const std::shared_ptr<ui::TextField>& f) {
    if (auto search = searchView()) search->modelSearchViewBecomeFirstResponderForTextField(f);
}

// ---- Services ----

void ModelSearchViewController::searchViewShowCriteria() {
    if (auto search = searchView()) search->didShowCriteriaButtonTapped(nullptr);
}

void ModelSearchViewController::searchViewClearCriteria() {
    if (auto search = searchView()) search->clearCriteriaButtonTapped(nullptr);
}

void ModelSearchViewController::tapSearchViewSearchButton(const std::shared_ptr<ns::Object>& sender) {
    if (auto search = searchView()) search->didCriteriaSearchButtonTapped(sender);
}

void ModelSearchViewController::tapSearchViewSearchButtonAfterDelay(const std::shared_ptr<ns::Object>& sender) {
    std::weak_ptr<ModelSearchViewController> weak = self();
    // The block holds the sender strongly but the screen weakly, so a screen closed before the
    // next turn starts no search.
    ns::dispatchAsync(ns::mainQueue(), [weak, sender] {
        if (auto screen = weak.lock()) screen->tapSearchViewSearchButton(sender);
    });
}

bool ModelSearchViewController::isConenctionEnabledForViewController() {
    return CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl();
}

void ModelSearchViewController::setToModelSearchListTextFieldViewDelegate(const std::shared_ptr<ns::Object>& l) {
    if (auto search = searchView()) search->setSearchTextFieldViewTextFieldDelegate(l);
}

void ModelSearchViewController::setToModelSearchListViewType(std::int64_t type) {
    if (auto search = searchView()) search->setSearchListViewType(type);
}

bool ModelSearchViewController::shouldAddAndReloadTableForCompletedSearchWithResultsArray(
    const std::optional<ns::Array>& results) {
    m_searchResults = results.value_or(ns::Array());
    return true;
}

// ---- As the search view's delegate ----

bool ModelSearchViewController::searchHasChangedCriteria() {
    // The hook's work has no say in the answer, which is true in every case.
    modelSearchViewSearchHasChangedCriteria();
    return true;
}

void ModelSearchViewController::modelSearchViewShowCriteriaButtonTapped(ModelSearchView&,
                                                                        const std::shared_ptr<ns::Object>& sender) {
    searchViewDidShowCriteriaButtonTapped(sender);
}

void ModelSearchViewController::modelSearchViewHelpButtonTapped(ModelSearchView&,
                                                                const std::shared_ptr<ns::Object>& sender) {
    searchViewDidHelpButtonTapped(sender);
}

void ModelSearchViewController::modelSearchViewSearchCompletedWithResults(ModelSearchView&,
                                                                          const std::optional<ns::Array>& results,
                                                                          const std::shared_ptr<ZOVTextField>& source) {
    // The results are stored before the display hook runs, so the hook can read them from
    // searchResultsMutableArray(). An override that answers false does not suppress the hook; it
    // only changes the reload argument.
    const bool reload = shouldAddAndReloadTableForCompletedSearchWithResultsArray(results);
    searchViewCompletedSearchWithResultsFromSender(source, reload);
}

bool ModelSearchViewController::modelSearchViewTextFieldClearButtonTapped(ModelSearchView&, ui::View& field) {
    searchViewDidSearchTextFieldClearButtonTapped(field);
    return true;
}

void ModelSearchViewController::modelSearchViewTextFieldShouldBeginEditing(ModelSearchView&, ui::TextField& field) {
    modelSearchTextFieldShouldBeginEditing(field);
}

void ModelSearchViewController::modelSearchViewTextFieldDidBeginEditing(ModelSearchView&, ui::TextField& field) {
    modelSearchTextFieldDidBeginEditing(field);
}

void ModelSearchViewController::modelSearchViewTextFieldDidChangeCharactersInRangeWithString(ModelSearchView&,
                                                                                             const std::string& text) {
    modelSearchTextFieldDidChangeCharactersInRangeWithString(text);
}

void ModelSearchViewController::modelSearchViewTextFieldDidEndEditing(ModelSearchView&, ui::TextField&) {
    // Leaving the search field and leaving a criterion cell end in the same hook, so a subclass
    // handles both in one place.
    searchViewSearchTextFieldOrCriterioTableViewCellDidEndEditing();
}

void ModelSearchViewController::modelSearchViewCriterioCellDidEndEditing(ModelSearchView&, CriteriaTableViewCell&) {
    searchViewSearchTextFieldOrCriterioTableViewCellDidEndEditing();
}

void ModelSearchViewController::didModelSearchViewSearchListTextFieldIsVisible(bool visible) {
    didSearchListTextFieldIsVisible(visible);
}

void ModelSearchViewController::showProgressHudForView() {
    // A cancel button needs both the screen's setting and an enabled connection; the setting is
    // tested first, so the connection is not checked when it is off.
    const bool cancel = m_shouldHaveCancelButtonToProgress && isConenctionEnabledForViewController();
    // With something presented on top, an indicator inside this screen's view would be covered, so
    // the form without a view is used.
    if (presentedViewController()) {
        ZOVProgressHUD::showWithStatus(kProgressStatusKey);
        return;
    }
    if (isViewLoaded()) ZOVProgressHUD::showWithStatus(kProgressStatusKey, view(), cancel);
}

std::optional<ns::Array> ModelSearchViewController::modelSearchViewExecuteSystemQueryOrProcedureForCriteria(
    const Criteria& criteria) {
    ns::Error error;
    auto results = executeSystemQueryOrProcedureForCriteria(criteria, &error);
    // A cancelled request skips the alert, and whatever the query returned is passed on unchanged.
    if (error.isSet() && error.code != kCancelledErrorCode) {
        showAlertMessageForError(error);
        return std::nullopt;
    }
    return results;
}

const ns::Class& ModelSearchViewController::staticClass() {
    // Built once, on the first call, and linked to the parent's class object. The factory lets an
    // instance be created from the class object alone.
    static const ns::Class cls("ModelSearchViewController", &SearchViewController::staticClass(),
                               [] { return ZOVViewController::create<ModelSearchViewController>(); });
    return cls;
}
const ns::Class& ModelSearchViewController::objectClass() const { return staticClass(); }
