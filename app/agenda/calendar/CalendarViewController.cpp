#include "agenda/calendar/CalendarViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarCollectionHeaderView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "ns/Dispatch.h"
#include "ns/Format.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {
constexpr const char* kSceneNibName = "CalendarViewController";
constexpr const char* kBackgroundColorName = "editBackgroundColor";
}  // namespace

// The scene: the top area (the header container beside the filter container) over the body with the calendar.
struct CalendarViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto top = ui::View::create<ZOVContainerView>();
        auto header = ui::View::create<ZOVContainerView>();
        auto filter = ui::View::create<ZOVContainerView>();
        auto main = ui::View::create<ZOVView>();
        auto calendar = ui::View::create<CalendarCollectionView>();
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{top, main}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{header, filter}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            top->addSubview(view);
        }
        UIViewConstraints::addSubview(main, calendar, ns::Value());

        const auto& safe = root->safeAreaLayoutGuide();
        auto filterWidth = filter->widthAnchor().constraintEqualToConstant(CalendarViewController::kFilterViewWidth);
        // The body follows the top area, or the safe area's top once the top area is removed.
        auto bodyBelowSafeTop = main->topAnchor().constraintEqualToAnchor(safe->topAnchor());
        bodyBelowSafeTop->setPriority(ui::LayoutPriority{250});
        ui::LayoutConstraint::activateConstraints({
            top->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            top->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            top->heightAnchor().constraintEqualToConstant(CalendarViewController::kTopViewHeight),
            header->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            header->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor()),
            header->trailingAnchor().constraintEqualToAnchor(filter->leadingAnchor()),
            filter->topAnchor().constraintEqualToAnchor(top->topAnchor()),
            filter->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            filter->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor()),
            filterWidth,
            main->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            bodyBelowSafeTop,
            main->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        });
        if (auto screen = std::dynamic_pointer_cast<CalendarViewController>(owner)) {
            screen->m_topContainerView = top;
            screen->m_headerContainerView = header;
            screen->m_filterContainerView = filter;
            screen->m_filterContainerViewWidthConstraint = filterWidth;
            screen->m_mainView = main;
            screen->m_mainCalendar = calendar;
        }
        return {root};
    }
};

namespace {
const bool kCalendarViewControllerSceneRegistered = (CalendarViewController::registerStoryboardScene(), true);
}  // namespace

void CalendarViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &CalendarViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<CalendarViewController>();
            screen->setNibName(kSceneNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kCalendarViewControllerSceneRegistered;
}

const ns::Class& CalendarViewController::staticClass() {
    static const ns::Class cls("CalendarViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromStoryboard<CalendarViewController>());
    });
    return cls;
}
const ns::Class& CalendarViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCalendarViewControllerRegistered = CalendarViewController::staticClass();
}

std::weak_ptr<CalendarViewController> CalendarViewController::weakSelf() {
    return std::static_pointer_cast<CalendarViewController>(shared_from_this());
}

// ---- Delegates ----

std::shared_ptr<MultiDelegateMethods> CalendarViewController::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void CalendarViewController::addCalendarCollectionViewDelegate(const std::shared_ptr<ns::Object>& delegate) {
    if (!delegate) return;
    delegateMethods()->addDelegate(delegate);
    if (auto calendar = mainCalendarCollectionView()) calendar->addCalendarDelegate(delegate);
}

void CalendarViewController::addDelegatesToCalendarCollectionView(CalendarCollectionView& calendar) {
    for (const auto& delegate : delegateMethods()->delegatesArray()) calendar.addCalendarDelegate(delegate);
    calendar.addCalendarDelegate(shared_from_this());
}

// ---- View ----

void CalendarViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack, m_backButtonTitle);

    auto calendar = mainCalendarCollectionView();
    if (!calendar) return;
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    if (!m_calendarXibName.empty()) {
        calendar->loadCalendarType(m_calendarType, m_calendarXibName, self);
    } else {
        calendar->loadCalendarType(m_calendarType, self);
    }
    calendar->setAllowsMultipleSelection(m_allowsMultiSelect);
    calendar->setShowDisableViewOnScroll(true);
    calendar->setLoadDayDataWithDelay(true);
    addDelegatesToCalendarCollectionView(*calendar);
    calendar->setInitialDate(m_selectedDate ? m_selectedDate : m_initialDate);
    // A tap on the date already selected is reported again, so a host may take the same date twice.
    if (!m_allowsMultiSelect) calendar->setShouldSelectAlways(true);

    auto top = topContainerView();
    if (!top) return;
    if (m_hideTopView || (m_hideHeaderView && !m_filterView)) {
        top->removeFromSuperview();
        return;
    }
    if (!m_hideHeaderView)
        if (auto header = headerContainerView())
            UIViewConstraints::addSubview(header, calendar->calendarHeaderView(), ns::Value());
    if (!m_filterView) {
        // Without a filter the header takes the whole top area.
        if (m_filterContainerViewWidthConstraint) m_filterContainerViewWidthConstraint->setConstant(0);
        return;
    }
    if (auto filter = filterContainerView()) {
        if (m_filterViewHeight > 0) {
            UIViewConstraints::addSubview(
                filter, m_filterView,
                ns::Value(ns::Dictionary{{ns::Value("leading"), ns::Value(0.0)},
                                         {ns::Value("trailing"), ns::Value(0.0)},
                                         {ns::Value("centerhorizontal"), ns::Value(0.0)},
                                         {ns::Value("height"), ns::Value(m_filterViewHeight)}}));
        } else {
            UIViewConstraints::addSubview(filter, m_filterView, ns::Value());
        }
    }
    if (m_filterViewWidth > 0 && m_filterContainerViewWidthConstraint)
        m_filterContainerViewWidthConstraint->setConstant(m_filterViewWidth);
}

void CalendarViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(view(), kBackgroundColorName);
}

void CalendarViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    setShouldUpdateCurrentView(m_shouldUpdateCurrentView);
    setShouldScrollToSelectedDate(m_shouldScrollToSelectedDate);
}

void CalendarViewController::viewDidAppearForFirstTime() {
    ZOVViewController::viewDidAppearForFirstTime();
    if (auto calendar = mainCalendarCollectionView()) calendar->checkAndReloadDayData();
}

// ---- State ----

void CalendarViewController::setSelectedDate(std::optional<ns::Date> date) {
    m_selectedDate = date;
    if (date && didAppearedOnce()) setShouldScrollToSelectedDate(true);
}

void CalendarViewController::setShouldScrollToSelectedDate(bool scroll) {
    m_shouldScrollToSelectedDate = scroll;
    if (!scroll || !didAppearedOnce() || !isViewControllerVisible() || m_shouldUpdateCurrentView) return;
    m_shouldScrollToSelectedDate = false;
    auto weak = weakSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto calendar = self->mainCalendarCollectionView())
            calendar->scrollToSectionForDate(self->m_selectedDate, self->m_selectedDate);
    });
}

void CalendarViewController::setShouldUpdateCurrentView(bool update) {
    m_shouldUpdateCurrentView = update;
    if (!update) return;
    m_shouldScrollToSelectedDate = false;
    if (!didAppearedOnce() || !isViewControllerVisible()) return;
    auto calendar = mainCalendarCollectionView();
    const std::optional<ns::Date> firstVisible = calendar ? calendar->getFirstVisibleDate() : std::nullopt;
    const std::vector<ns::Date> selected = getSelectedDatesArray().value_or(std::vector<ns::Date>{});
    auto weak = weakSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, firstVisible, selected] {
        auto self = weak.lock();
        if (!self) return;
        self->updateData();
        ns::dispatchAsync(ns::mainQueue(), [weak, firstVisible, selected] {
            auto self = weak.lock();
            if (!self) return;
            if (auto calendar = self->mainCalendarCollectionView())
                calendar->scrollToSectionForDate(firstVisible, selected);
        });
    });
}

void CalendarViewController::updateData() {
    if (auto calendar = mainCalendarCollectionView()) {
        calendar->setIsActive(true);
        calendar->reloadData();
    }
    m_shouldUpdateCurrentView = false;
}

// ---- Selected dates ----

std::optional<std::vector<ns::Date>> CalendarViewController::getSelectedDatesArray() {
    return getSelectedDatesArrayWithLastSelectedLast(true);
}

std::optional<std::vector<ns::Date>> CalendarViewController::getSelectedDatesArrayWithLastSelectedLast(
    bool lastSelectedLast) {
    auto calendar = mainCalendarCollectionView();
    if (!calendar) return std::nullopt;
    const std::optional<ns::Date> last = calendar->selectedDate();
    if (!m_allowsMultiSelect) {
        if (!last) return std::nullopt;
        return std::vector<ns::Date>{*last};
    }
    std::vector<ns::Date> dates;
    for (const ns::IndexPath& ip : calendar->indexPathsForSelectedItems())
        if (auto date = calendar->getDateFromIndexPath(ip)) dates.push_back(*date);
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    if (dates.empty()) return std::nullopt;
    if (lastSelectedLast && last) {
        auto at = std::find(dates.begin(), dates.end(), *last);
        if (at != dates.end()) std::rotate(at, at + 1, dates.end());
    }
    return dates;
}

// ---- Edit-form list editor ----

void CalendarViewController::editDelegateListApplyEditTableViewItem(ns::Object* sender,
                                                                    const std::shared_ptr<EditTableViewItem>& item) {
    m_myEditDelegate = sender ? sender->weak_from_this() : std::weak_ptr<ns::Object>();
    m_editTableViewItem = item;
    if (item) zovNavigationItem()->applyNavigationTitle(item->labelTitle());
}

void CalendarViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto delegateObject = m_myEditDelegate.lock();
    auto item = m_editTableViewItem.lock();
    auto* delegate = dynamic_cast<EditDelegateMethodsValueProtocol*>(delegateObject.get());
    if (delegate && item) {
        ns::Value value;
        ns::Value display;
        if (auto dates = getSelectedDatesArrayWithLastSelectedLast(false)) {
            ns::Array list;
            for (const ns::Date& date : *dates) list.push_back(ns::Value(date));
            value = ns::Value(list);
            display = ns::Value(ns::format(
                kSelectedDatesFormat,
                {ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kSelectedDatesKey)),
                 ns::Value(static_cast<unsigned long>(dates->size()))}));
        }
        const std::string column = item->columnName();
        const auto model = item->getMainModel();
        if (!delegate->editDelegateValueShouldApplyValue(this, value, display, column, model, item)) return;
        delegate->editDelegateValueDidApplyValue(this, value, display, column, model, item);
    }
    ZOVViewController::didBackButtonTapped(sender);
}
