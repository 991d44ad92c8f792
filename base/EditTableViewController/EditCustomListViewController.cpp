/*
 * Carries one value from a calling row into a list screen and back. The row's cell hands over its
 * item, the screen keeps sender and item weakly and takes the item's record as its model. The
 * refresh flag links the setters to the build: setting a record raises it, viewWillAppear acts on
 * one raised while the screen was off, and a finished build clears it. Back and done both pass
 * through shouldDismissAndApplyValue, where first the value delegate and then the list delegate
 * can keep the screen open.
 */
#include "EditTableViewController/EditCustomListViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/Strings.h"
#include "orm/NEBOrmModel.h"

const ns::Class& EditCustomListViewController::staticClass() {
    static const ns::Class cls(
        "EditCustomListViewController", &EditTableViewController::staticClass(),
        [] { return ZOVViewController::newFromXib<EditCustomListViewController>(); },
        {
            {"displayValue",
             "NSObject",
             [](const ns::Object& o) {
                 // The getter receives a const object while the hooks are non-const virtuals,
                 // hence the cast; the call still reaches a subclass's override.
                 return const_cast<EditCustomListViewController&>(static_cast<const EditCustomListViewController&>(o))
                     .displayValue();
             },
             {}},
            {"appliedValue",
             "NSObject",
             [](const ns::Object& o) {
                 return const_cast<EditCustomListViewController&>(static_cast<const EditCustomListViewController&>(o))
                     .appliedValue();
             },
             {}},
        });
    return cls;
}
const ns::Class& EditCustomListViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference runs staticClass() at program start, so the class is built before
// anything else asks for it.
[[maybe_unused]] const ns::Class& kEditCustomListViewControllerRegistered = EditCustomListViewController::staticClass();
}

// ---- Form hooks ----

void EditCustomListViewController::postInit() {
    EditTableViewController::postInit();
    setLoadAsContainerView(true);
}

// Both records are weak, so a record released by its owner also stops the build.
bool EditCustomListViewController::shouldBuildEditViewController() {
    if (!isViewLoaded()) return false;
    return model() != nullptr || getEditModel() != nullptr;
}

void EditCustomListViewController::didBeginBuildEditViewController() {
    EditTableViewController::didBeginBuildEditViewController();
    // A live model wins, so on a rebuild the copy made earlier is kept together with its edits.
    if (model()) return;
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(getEditModel());
    if (!record) return;
    addEditModel(record);
    // Assigned directly because setModel would raise the refresh flag and could start another
    // build inside this one. The reference is weak: the copy lives only while something else owns
    // it.
    m_model = getCopiedModelFor(record);
}

void EditCustomListViewController::didEndBuildEditViewController() {
    EditTableViewController::didEndBuildEditViewController();
    m_shouldRefresh = false;
}

void EditCustomListViewController::viewWillAppear(bool animated) {
    EditTableViewController::viewWillAppear(animated);
    // Storing the flag's own value changes nothing; the call is made for its side effect, the
    // rebuild when the flag is raised.
    setShouldRefresh(m_shouldRefresh);
}

void EditCustomListViewController::viewWillAppearForFirstTime() {
    EditTableViewController::viewWillAppearForFirstTime();
    auto navigation = zovNavigationController();
    if (!navigation) return;
    auto buttons = zovNavigationItem();
    // Fewer than two controllers means this screen is the root, with nothing to go back to, so it
    // gets close and done, the latter disabled at first.
    if (navigation->childViewControllers().size() < 2) {
        buttons->addNavigationItemType(ZOVNavigationItemMethods::kClose);
        buttons->addNavigationItemType(ZOVNavigationItemMethods::kDone);
        buttons->rightBarButtonEnable(false);
    } else {
        buttons->addNavigationItemType(ZOVNavigationItemMethods::kBack, m_backButtonTitle);
    }
}

// ---- Records ----

void EditCustomListViewController::loadWithModel(const std::shared_ptr<ns::Object>& record) {
    m_editModel.reset();
    setModel(record);
}

void EditCustomListViewController::editModel(const std::shared_ptr<ns::Object>& record) {
    // Dropped before setEditModel, which may rebuild at once: with the old model still set, the
    // build would return early and never copy the new record.
    m_model.reset();
    setEditModel(record);
}

void EditCustomListViewController::setModel(const std::shared_ptr<ns::Object>& record) {
    m_model = record;
    setShouldRefresh(true);
}

void EditCustomListViewController::setEditModel(const std::shared_ptr<ns::Object>& record) {
    m_editModel = record;
    setShouldRefresh(true);
}

void EditCustomListViewController::setShouldRefresh(bool refresh) {
    m_shouldRefresh = refresh;
    if (refresh && (isViewControllerVisible() || preparingViewControllerVisible())) refreshEditViewController();
}

void EditCustomListViewController::setBackButtonTitle(const std::string& key) {
    m_backButtonTitle = key;
    if (!GlobalMethods::isIphoneDevice()) zovNavigationItem()->applyLeftButtonTitle(key);
}

// ---- Taking over an item ----

void EditCustomListViewController::editDelegateListApplyEditTableViewItem(
    ns::Object* sender, const std::shared_ptr<EditTableViewItem>& item) {
    m_myEditDelegate = sender ? sender->weak_from_this() : std::weak_ptr<ns::Object>();
    m_editTableViewItem = item;
    if (!item) return;
    setModel(item->getMainModel());
    // The cell sends its item on every load, so the starting value is taken only before the first
    // appearance; later the hooks may already return the user's choice. The model is set first
    // because a subclass's hooks may read it.
    if (item->initialValue().isNil() && !didAppearedOnce()) {
        ns::Value value = appliedValue();
        if (value.isNil()) value = displayValue();
        item->setInitialValue(value);
    }
    setEditViewControllerTitle(item->labelTitle());
    setBackButtonTitle(item->viewControllerTitle());
}

// ---- Apply and close ----

bool EditCustomListViewController::shouldOnBackTappedApplyValue(const ns::Value& value) {
    auto item = editTableViewItem();
    // With the item gone this answers false, which handBackListValue treats as nothing to apply,
    // so the screen may still close.
    return item && item->valueWillChangeWithValue(value);
}

bool EditCustomListViewController::handBackListValue(ns::Object* screen, EditDelegateMethodsValueProtocol& delegate,
                                                     const std::shared_ptr<EditTableViewItem>& item,
                                                     const ns::Value& appliedValue, const ns::Value& displayValue,
                                                     const std::function<bool(const ns::Value&)>& shouldApply) {
    // With a nil applied value and the display value "Main", "Main" is what gets checked and
    // applied.
    ns::Value applied = appliedValue.isNil() ? displayValue : appliedValue;
    if (!item || !shouldApply(applied)) return true;
    // Done after shouldApply, which therefore sees the blank text itself, while the delegate
    // receives nil.
    if (applied.isString() && ns::isBlank(applied.stringValue())) applied = ns::Value();
    const std::string column = item->columnName();
    const auto record = item->getMainModel();
    if (!delegate.editDelegateValueShouldApplyValue(screen, applied, displayValue, column, record, item)) return false;
    delegate.editDelegateValueDidApplyValue(screen, applied, displayValue, column, record, item);
    return true;
}

bool EditCustomListViewController::shouldDismissAndApplyValue() {
    checkAndHideKeyboard();
    auto sender = myEditDelegate();
    auto item = editTableViewItem();
    if (sender && item) {
        // A sender without the value protocol is passed over, and closing then depends on the list
        // delegate alone.
        if (auto delegate = dynamic_cast<EditDelegateMethodsValueProtocol*>(sender.get())) {
            const auto shouldApply = [this](const ns::Value& value) { return shouldOnBackTappedApplyValue(value); };
            if (!handBackListValue(this, *delegate, item, appliedValue(), displayValue(), shouldApply)) return false;
        }
    }
    if (auto delegate = listDelegate()) {
        // The value has been handed over by now; a NO keeps the screen open but does not take it
        // back.
        if (!delegate->editDelegateListShouldDismissed(this)) return false;
        delegate->editDelegateListWillDismissed(this);
    }
    return true;
}

void EditCustomListViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (shouldDismissAndApplyValue()) EditTableViewController::didBackButtonTapped(sender);
}

void EditCustomListViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (shouldDismissAndApplyValue()) dismissEditViewController();
}
