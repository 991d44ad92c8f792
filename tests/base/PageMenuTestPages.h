// The pages the page-screen tests show: a themed screen with a title line and a short text, which notes the size
// changes it hears of, registered under three class names so that menu items can make them; a delegate that notes
// what a page screen tells it and answers its questions as told; and helpers that touch a page screen as a person
// does (a tap on a segment, a swipe over the pages).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "Menu/MenuItem.h"
#include "PageMenu/PageViewController.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Object.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace pagemenutest {

class TestPage : public ZOVViewController {
public:
    std::string heading;
    std::string body;
    std::shared_ptr<ZOVLabel> headingLabel;
    std::vector<ui::Size> transitions;

    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override {
        ZOVViewController::viewWillTransitionToSize(size, coordinator);
        transitions.push_back(size);
    }

protected:
    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        headingLabel = ui::View::create<ZOVLabel>();
        headingLabel->setText(heading);
        UIViewConstraints::addSubview(view(), headingLabel, ns::Value{{"leading", 20}, {"trailing", 20}});
        headingLabel->topAnchor().constraintEqualToAnchor(view()->topAnchor(), 24)->setActive(true);
        auto bodyLabel = ui::View::create<ZOVLabel>();
        bodyLabel->setText(body);
        bodyLabel->setNumberOfLines(0);
        UIViewConstraints::addSubview(view(), bodyLabel, ns::Value{{"leading", 20}, {"trailing", 20}});
        UIViewConstraints::addConstraints(headingLabel, ns::Value{{"top", 12}}, bodyLabel);
    }
};

inline std::shared_ptr<TestPage> makePage(std::string heading, std::string body) {
    auto page = ZOVViewController::create<TestPage>();
    page->heading = std::move(heading);
    page->body = std::move(body);
    return page;
}

// The screen classes menu items name.
inline const ns::Class& salesPageClass() {
    static const ns::Class cls("PageMenuTestSalesPage", &ZOVViewController::staticClass(), [] {
        return makePage("Sales of the day", "Twelve receipts, three of them with loyalty points.");
    });
    return cls;
}
inline const ns::Class& ordersPageClass() {
    static const ns::Class cls("PageMenuTestOrdersPage", &ZOVViewController::staticClass(),
                               [] { return makePage("Open orders", "Two orders wait for delivery to the store."); });
    return cls;
}
inline const ns::Class& returnsPageClass() {
    static const ns::Class cls("PageMenuTestReturnsPage", &ZOVViewController::staticClass(),
                               [] { return makePage("Returns", "No goods were returned this week."); });
    return cls;
}
[[maybe_unused]] inline const bool kPageClassesRegistered = [] {
    (void)salesPageClass(), (void)ordersPageClass(), (void)returnsPageClass();
    return true;
}();

inline MenuItemPtr pageItem(const std::string& label, const std::string& className) {
    auto item = MenuItem::create();
    item->setMenuIdentifier(label + "ID");
    item->setMenuLabel(label);
    item->setViewControllerClassName(className);
    return item;
}

// The three pages of the tests' page menus, captioned by keys both string files have.
inline std::vector<MenuItemPtr> threePageItems() {
    return {pageItem("labelSales", "PageMenuTestSalesPage"), pageItem("labelOrder", "PageMenuTestOrdersPage"),
            pageItem("labelReturn", "PageMenuTestReturnsPage")};
}

// Notes what a page screen tells it; answers the two questions as told.
class RecordingDelegate : public ns::Object, public PageViewControllerDelegate {
public:
    struct Question {
        ui::ViewControllerPtr page;
        std::uint64_t index;
        std::uint64_t newIndex;
    };
    bool allowsSwipe{true};
    bool allowsUnSelect{true};
    std::vector<Question> swipeQuestions;
    std::vector<Question> unSelectQuestions;
    std::vector<std::uint64_t> selections;

    bool pageViewControllerShouldSwipeViewController(PageViewController&, const ui::ViewControllerPtr& page,
                                                     std::uint64_t index, std::uint64_t newIndex) override {
        swipeQuestions.push_back({page, index, newIndex});
        return allowsSwipe;
    }
    bool pageViewControllerShouldUnSelectViewController(PageViewController&, const ui::ViewControllerPtr& page,
                                                        std::uint64_t index, std::uint64_t newIndex) override {
        unSelectQuestions.push_back({page, index, newIndex});
        return allowsUnSelect;
    }
    void pageViewControllerDidSelectViewController(PageViewController&, const ui::ViewControllerPtr&,
                                                   std::uint64_t index) override {
        selections.push_back(index);
    }
};

// The centre of a view in window coordinates.
inline ui::Point centerInWindow(const std::shared_ptr<ui::View>& view) {
    const ui::Rect frame = view->convertRectToView(view->bounds(), nullptr);
    return {frame.midX(), frame.midY()};
}

// A tap on the segment's button, as a person taps it.
inline void tapSegment(ui::Window& window, PageViewController& screen, std::uint64_t segment) {
    auto row = screen.topMenuView()->segmentedButtonsView();
    auto button = row ? row->getButtonForIndex(segment) : nullptr;
    if (button) ui::EventInjector::tap(window, centerInWindow(button));
}

// A quick horizontal drag across the middle of the page area: towards the start of the line (`forward`) for the next
// page, the other way for the previous one.
inline void swipePages(ui::Window& window, PageViewController& screen, bool forward) {
    const ui::Rect area = screen.pageContainerView()->convertRectToView(screen.pageContainerView()->bounds(), nullptr);
    const double y = area.midY();
    const double from = forward ? area.maxX() - 40 : area.minX() + 40;
    const double step = (forward ? -1 : 1) * (area.width() - 80) / 5;
    std::vector<ui::Point> points;
    for (int i = 0; i <= 5; ++i) points.push_back({from + step * i, y});
    ui::EventInjector::drag(window, points, 0.016);
}

}  // namespace pagemenutest
