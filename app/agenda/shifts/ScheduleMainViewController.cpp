/*
 * Fixes the agenda screen to attendance shifts: its engine lists shifts only, the first entry of
 * that engine gets the day's schedule as its page, and a legend of shift types stands beside the
 * month's title. postInit builds the engine and the page and hands the engine to the base screen,
 * while viewDidLoad places the legend among the views the base has loaded. The two menu hooks take
 * away the strip and the filter area. Page and legend are held weakly here, so their owners, the
 * engine's entry and the view tree, decide how long they live.
 */
#include "agenda/shifts/ScheduleMainViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuItem.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/shifts/AttendanceShiftTypesCollectionView.h"
#include "agenda/shifts/ScheduleDetailViewController.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/LayoutConstraint.h"

const ns::Class& ScheduleMainViewController::staticClass() {
    static const ns::Class cls("ScheduleMainViewController", &AgendaMainViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<ScheduleMainViewController>());
    });
    return cls;
}
const ns::Class& ScheduleMainViewController::objectClass() const { return staticClass(); }

namespace {
// Runs staticClass() at load time, so the class is registered before the first screen is made.
[[maybe_unused]] const ns::Class& kScheduleMainViewControllerClass = ScheduleMainViewController::staticClass();
}

void ScheduleMainViewController::postInit() {
    AgendaMainViewController::postInit();
    auto engine = UserAgendaMethods::initWithMainFilter(UserAgendaMethods::kShifts);
    const auto& items = engine->activeMenuItemsArray();
    // Without an entry the screen still gets its engine but has no page, and
    // scheduleDetailViewController() returns null.
    if (!items.empty()) {
        // The page is named too, so that the screen finds it as it finds the pages of the menu's entries.
        items.front()->setViewControllerClassName(ScheduleDetailViewController::staticClass().name());
        auto page = ZOVViewController::newFromXib<ScheduleDetailViewController>();
        items.front()->setMainViewController(page);
        m_page = page;
    }
    // Handed over last, when the first entry already names and holds its page.
    setUserAgendaMethods(engine);
}

std::shared_ptr<ScheduleDetailViewController> ScheduleMainViewController::scheduleDetailViewController() const {
    return m_page.lock();
}

void ScheduleMainViewController::viewDidLoad() {
    AgendaMainViewController::viewDidLoad();
    auto titleArea = monthViewHeaderLabelView();
    auto band = titleArea ? titleArea->superview() : nullptr;
    if (!band) return;
    auto legend = AttendanceShiftTypesCollectionView::initWithFrame(titleArea->frame(),
                                                                    std::make_shared<ui::CollectionViewFlowLayout>());
    if (!legend) return;
    // The theme goes first, so that it cannot paint over the clear background set next.
    legend->applyTheme(0, nullptr);
    // The chips stand on the band's own colour.
    UIViewTheme::applyThemeBackgroundColorName(legend, std::string("clearBackgroundColor"));
    legend->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The legend must be in the band before its constraints are activated, since they need a
    // common ancestor view.
    band->addSubview(legend);
    // Beside the month's title, in the band up to the panel's switch button (or the panel's edge without one).
    const double titleRoom = GlobalMethods::isIphoneDevice() ? kPhoneTitleRoom : kTabletTitleRoom;
    // With the margin of 20 the legend starts 220 points after the title's leading edge on tablets
    // (200 + 20) and 130 on phones (110 + 20).
    auto button = monthButton();
    ui::LayoutConstraint::activateConstraints({
        legend->leadingAnchor().constraintEqualToAnchor(titleArea->leadingAnchor(), titleRoom + kLegendMargin),
        button ? legend->trailingAnchor().constraintEqualToAnchor(button->leadingAnchor(), -kLegendMargin)
               : legend->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor(), -kLegendMargin),
        legend->topAnchor().constraintEqualToAnchor(titleArea->topAnchor(), kLegendVerticalInset),
        legend->bottomAnchor().constraintEqualToAnchor(titleArea->bottomAnchor(), -kLegendVerticalInset),
    });
    m_legend = legend;
    legend->reloadData();
}

void ScheduleMainViewController::loadMenuView() { hideMenuContainerView(); }

void ScheduleMainViewController::loadFilterView() {
    if (auto area = filterContainerView()) area->removeFromSuperview();
}
