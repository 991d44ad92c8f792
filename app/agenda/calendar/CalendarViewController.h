// CalendarViewController: the screen on which the user picks one date or several. It hosts one calendar (week,
// month, year or day grid) under a top area with the calendar's month-and-year header and an optional filter view
// of the host. A host registers its own calendar delegates, reads the selected dates when it needs them, or makes
// the screen an edit-form field's list editor: the dates then go back to the field when the user taps back.
//
//     auto picker = ZOVViewController::newFromStoryboard<CalendarViewController>();
//     picker->setCalendarType(CalendarCollectionView::kCalendarTypeMonth);
//     picker->setAllowsMultiSelect(true);
//     picker->addCalendarCollectionViewDelegate(host);
//     ... picker->getSelectedDatesArray();   // the last date selected last
//
// Scene "CalendarViewControllerStoryboardID" of the storyboard "GeneralClassesStoryboard", its view built in code.
// The settings are read when the view loads. Ownership: the filter view strong, the outlets, the edit item and the
// edit delegate weak. Threads: main thread only; scrolls and updates wait one or two turns of the main queue so
// that the calendar has laid out its pages first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Date.h"
#include "shell/CalendarCollectionViewDelegate.h"

class CalendarCollectionView;
class EditTableViewItem;
class MultiDelegateMethods;
class ZOVContainerView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CalendarViewController : public ZOVViewController,
                               public EditDelegateMethodsListProtocol,
                               public CalendarCollectionViewDelegate {
public:
    static std::optional<std::string> storyboardName() { return "GeneralClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "CalendarViewControllerStoryboardID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();
    // The translation key and format of the text an edit field shows for the chosen dates.
    static constexpr const char* kSelectedDatesKey = "labelHasSelectDates";
    static constexpr const char* kSelectedDatesFormat = "%@ (%lu)";
    // The scene's top area and filter width.
    static constexpr double kTopViewHeight = 50;
    static constexpr double kFilterViewWidth = 110;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Settings, read when the view loads ----
    std::uint64_t calendarType() const { return m_calendarType; }
    void setCalendarType(std::uint64_t type) { m_calendarType = type; }
    const std::string& calendarXibName() const { return m_calendarXibName; }
    void setCalendarXibName(std::string name) { m_calendarXibName = std::move(name); }
    const std::string& backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(std::string key) { m_backButtonTitle = std::move(key); }
    bool allowsMultiSelect() const { return m_allowsMultiSelect; }
    void setAllowsMultiSelect(bool v) { m_allowsMultiSelect = v; }
    const std::optional<ns::Date>& initialDate() const { return m_initialDate; }
    void setInitialDate(std::optional<ns::Date> date) { m_initialDate = date; }
    bool hideTopView() const { return m_hideTopView; }
    void setHideTopView(bool v) { m_hideTopView = v; }
    bool hideHeaderView() const { return m_hideHeaderView; }
    void setHideHeaderView(bool v) { m_hideHeaderView = v; }
    const std::shared_ptr<ZOVView>& filterView() const { return m_filterView; }
    void setFilterView(std::shared_ptr<ZOVView> view) { m_filterView = std::move(view); }
    // Points; 0 keeps the scene's.
    double filterViewWidth() const { return m_filterViewWidth; }
    void setFilterViewWidth(double v) { m_filterViewWidth = v; }
    double filterViewHeight() const { return m_filterViewHeight; }
    void setFilterViewHeight(double v) { m_filterViewHeight = v; }

    // ---- State ----
    const std::optional<ns::Date>& selectedDate() const { return m_selectedDate; }
    // Stores the date; once the screen has appeared, a date also asks for a scroll to it.
    void setSelectedDate(std::optional<ns::Date> date);
    bool shouldUpdateCurrentView() const { return m_shouldUpdateCurrentView; }
    // YES reloads the calendar on the next turn of the main queue (kept for the next appearance while hidden) and
    // on the turn after brings back the page and the dates selected before.
    void setShouldUpdateCurrentView(bool update);
    bool shouldScrollToSelectedDate() const { return m_shouldScrollToSelectedDate; }
    // YES scrolls to and selects selectedDate on the next turn of the main queue once the screen shows (and no
    // update is pending); until then the flag stays set.
    void setShouldScrollToSelectedDate(bool scroll);
    std::shared_ptr<EditTableViewItem> editTableViewItem() const { return m_editTableViewItem.lock(); }
    std::shared_ptr<ns::Object> myEditDelegate() const { return m_myEditDelegate.lock(); }
    // The host's calendar delegates, made on first read.
    std::shared_ptr<MultiDelegateMethods> delegateMethods();

    // ---- Outlets ----
    std::shared_ptr<ZOVContainerView> topContainerView() const { return m_topContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> headerContainerView() const { return m_headerContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> filterContainerView() const { return m_filterContainerView.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<CalendarCollectionView> mainCalendarCollectionView() const { return m_mainCalendar.lock(); }

    // ---- Operations ----
    // Adds the object to the host's delegates and, at once, to the calendar's.
    void addCalendarCollectionViewDelegate(const std::shared_ptr<ns::Object>& delegate);
    // Adds every host delegate, in order, to the calendar, then this screen.
    void addDelegatesToCalendarCollectionView(CalendarCollectionView& calendar);
    // The selected dates with the date selected last at the end.
    std::optional<std::vector<ns::Date>> getSelectedDatesArray();
    // Single selection: the selected date alone. Multiple: the selected cells' dates ascending, the date selected
    // last moved to the end when lastSelectedLast. None when no date is selected.
    std::optional<std::vector<ns::Date>> getSelectedDatesArrayWithLastSelectedLast(bool lastSelectedLast);
    // Activates and reloads the calendar; clears shouldUpdateCurrentView.
    void updateData();

    // ---- Edit-form list editor ----
    // The calling cell becomes the value delegate; the item's caption is the screen's title.
    void editDelegateListApplyEditTableViewItem(ns::Object* sender,
                                                const std::shared_ptr<EditTableViewItem>& item) override;
    // Hands the dates (ascending) and their text to the edit field; a refusal keeps the screen open.
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Life cycle and skin ----
    void viewDidAppear(bool animated) override;
    void viewDidAppearForFirstTime() override;
    void applySkin() override;

protected:
    void viewDidLoad() override;

private:
    friend struct CalendarViewControllerNib;
    std::weak_ptr<CalendarViewController> weakSelf();

    std::uint64_t m_calendarType{0};
    std::string m_calendarXibName;
    std::string m_backButtonTitle;
    bool m_allowsMultiSelect{false};
    std::optional<ns::Date> m_initialDate;
    std::optional<ns::Date> m_selectedDate;
    bool m_hideTopView{false};
    bool m_hideHeaderView{false};
    std::shared_ptr<ZOVView> m_filterView;
    double m_filterViewWidth{0};
    double m_filterViewHeight{0};
    bool m_shouldUpdateCurrentView{false};
    bool m_shouldScrollToSelectedDate{false};
    std::weak_ptr<EditTableViewItem> m_editTableViewItem;
    std::weak_ptr<ns::Object> m_myEditDelegate;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;

    std::weak_ptr<ZOVContainerView> m_topContainerView;
    std::weak_ptr<ZOVContainerView> m_headerContainerView;
    std::weak_ptr<ZOVContainerView> m_filterContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_filterContainerViewWidthConstraint;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<CalendarCollectionView> m_mainCalendar;
};
