// AgendaDetailTableViewCell: the base of every item row of an agenda page (the activity row, the scheduled-shift
// row, the to-do row). It holds the shown calendar item, the page that owns the row, the agenda main screen, an
// optional action button, and the hooks each kind of row fills in.
//
//     row->setMainViewHeight(pageRowHeight);
//     row->setResizableCellDelegate(page);
//     row->setZovViewController(page);                 // also the row's agendaDetailDelegate when it answers it
//     row->setAgendaMainDelegate(mainScreen);
//     row->applyMoreInfoSelection(isOpened, false);
//     row->setCalendarItem(item);
//     row->enableCell(enabled);
//
// Subclasses override the hooks (applySkin, setCalendarItem, setZovViewController, setMainViewHeight,
// setIsForSummary, setAllowUserInteraction, loadAsHeader), calling the base first, and hand their action button to
// setMenuActionButon once their nib is loaded.
// Ownership: the item and the action button strongly; the page, both delegates weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Menu/ActionMenuButton.h"
#include "ModelDataPicker/ResizableTableViewCell.h"

class AgendaDetailTableViewCell;
class CalendarTableViewItem;
class ZOVViewController;

// What an agenda item row tells its page and the agenda main screen. Both operations are optional.
class AgendaDetailTableViewCellMethodsDelegate {
public:
    virtual ~AgendaDetailTableViewCellMethodsDelegate() = default;
    // A button of the row was tapped (sent to the row's agendaDetailDelegate, the page).
    virtual void agendaDetailTableViewCellDidButtonTapped(AgendaDetailTableViewCell& /*row*/, ui::Button& /*button*/) {}
    // The row asks to open the customer of that code (sent to the row's agendaMainDelegate, the main screen).
    virtual void zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(ZOVTableViewCell& /*row*/,
                                                                                 const std::string& /*code*/) {}
};

class AgendaDetailTableViewCell : public ResizableTableViewCell, public ActionMenuButtonDelegate {
public:
    // The look the row gives its action button.
    static constexpr std::int64_t kMenuButtonTheme = ActionMenuButton::kThemeListIcon;

    using ResizableTableViewCell::ResizableTableViewCell;

    // ---- Item and links ----
    const std::shared_ptr<CalendarTableViewItem>& calendarItem() const { return m_calendarItem; }
    // Stores the item; subclasses fill the row from it.
    virtual void setCalendarItem(const std::shared_ptr<CalendarTableViewItem>& item);
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    // Stores the page weakly, makes it the agendaDetailDelegate (null when it does not answer the interface), and
    // hands it to the action button, which then also reports its choices to it.
    virtual void setZovViewController(const std::shared_ptr<ZOVViewController>& controller);
    std::shared_ptr<AgendaDetailTableViewCellMethodsDelegate> agendaDetailDelegate() const {
        return m_agendaDetailDelegate.lock();
    }
    std::shared_ptr<AgendaDetailTableViewCellMethodsDelegate> agendaMainDelegate() const {
        return m_agendaMainDelegate.lock();
    }
    void setAgendaMainDelegate(const std::shared_ptr<AgendaDetailTableViewCellMethodsDelegate>& delegate) {
        m_agendaMainDelegate = delegate;
    }

    // ---- Action button ----
    const std::shared_ptr<ActionMenuButton>& menuActionButon() const { return m_menuActionButon; }
    // Stores the button, hands it the page when the row has one, gives it the row's look (theme 91, the disabled
    // tint "buttonDisableColor") and adds the row to its delegates. Null forgets the button.
    void setMenuActionButon(const std::shared_ptr<ActionMenuButton>& button);

    // ---- Hooks ----
    double mainViewHeight() const { return m_mainViewHeight; }
    // Stores the height of the row's main area (the page's row height).
    virtual void setMainViewHeight(double height) { m_mainViewHeight = height; }
    bool isForSummary() const { return m_isForSummary; }
    // Stores the flag and turns on the row's highlight image.
    virtual void setIsForSummary(bool summary);
    bool allowUserInteraction() const { return m_allowUserInteraction; }
    virtual void setAllowUserInteraction(bool allow) { m_allowUserInteraction = allow; }
    // Lays the row out as its page's column header; the base does nothing.
    virtual void loadAsHeader() {}

    // Selection style none, text colour "inverted", background "defaultListCellBackgroundColor".
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<CalendarTableViewItem> m_calendarItem;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    std::weak_ptr<AgendaDetailTableViewCellMethodsDelegate> m_agendaDetailDelegate;
    std::weak_ptr<AgendaDetailTableViewCellMethodsDelegate> m_agendaMainDelegate;
    std::shared_ptr<ActionMenuButton> m_menuActionButon;
    double m_mainViewHeight{0};
    bool m_isForSummary{false};
    bool m_allowUserInteraction{false};
};
