/*
 * Gives a table row a detail area with a button to open and close it. A tap is only reported to
 * the delegate; the open state changes in applyMoreInfoSelection, which sets the button's selected
 * state and the area's alpha but not the row's height. An animated opening also raises a flag that
 * layoutSubviews consumes later, when it scrolls the table to a row that is not fully visible. The
 * thin lines on top of views are made on request and kept in a map until they are removed
 * together.
 */
#include "ModelDataPicker/ResizableTableViewCell.h"

#include "Categories/UIViewConstraints.h"
#include "Categories/UIViewTableView.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ui/TableView.h"

namespace {
constexpr double kTopBorderHeight = 1;
}  // namespace

// ---- Outlets ----

void ResizableTableViewCell::setViewMoreInfo(const std::shared_ptr<ZOVView>& view) {
    m_viewMoreInfo = view;
    if (view) getTopBorderImageViewForView(view);
}

void ResizableTableViewCell::setButtonMoreInfo(const std::shared_ptr<ZOVButton>& button) {
    m_buttonMoreInfo = button;
    if (!button) return;
    // One action per button, however often it is set.
    button->removeTarget(this, ui::ControlEventTouchUpInside);
    // The closure holds the row weakly, so it does not keep the row alive, and a tap that comes
    // after the row has gone does nothing.
    std::weak_ptr<ResizableTableViewCell> weakSelf =
        std::static_pointer_cast<ResizableTableViewCell>(shared_from_this());
    button->addTarget(
        shared_from_this(),
        [weakSelf](ui::Control& sender, ui::Event*) {
            auto self = weakSelf.lock();
            if (auto* tapped = dynamic_cast<ui::Button*>(&sender); self && tapped)
                self->didMoreInfoButtonTapped(*tapped);
        },
        ui::ControlEventTouchUpInside);
}

// ---- Opening and closing ----

void ResizableTableViewCell::didMoreInfoButtonTapped(ui::Button& button) {
    auto delegate = resizableCellDelegate();
    auto previous = buttonMoreInfo();
    // Must run before setButtonMoreInfo replaces the current button. With the row open under
    // button A, a tap on B reports B together with A, makes B the current button, then reports the
    // tap on B; with the row closed only the last report is sent.
    if (m_moreInfoButtonSelected && previous.get() != &button && delegate)
        delegate->resizableTableViewCellDidSelectedButton(*this, button, previous.get());
    if (auto tapped = std::dynamic_pointer_cast<ZOVButton>(button.shared_from_this())) setButtonMoreInfo(tapped);
    if (delegate) delegate->resizableTableViewCellDidMoreInfoButtonTapped(*this, button);
}

void ResizableTableViewCell::applyMoreInfoSelection(bool open) { applyMoreInfoSelection(open, true); }

void ResizableTableViewCell::applyMoreInfoSelection(bool open, bool animated) {
    m_moreInfoButtonSelected = open;
    auto button = buttonMoreInfo();
    auto area = viewMoreInfo();
    auto table = UIViewTableView::tableView(std::static_pointer_cast<ui::View>(shared_from_this()));
    const bool dragging = table && table->isDragging();
    // The animated close needs an area with some height and a table that is not being dragged;
    // otherwise the code below applies the closed state at once. The area keeps its alpha during
    // the transition and drops to 0 only in the completion.
    if (!open && animated && area && area->bounds().size.height > 0 && !dragging) {
        std::weak_ptr<ZOVView> weakArea = area;
        const auto changes = [button] {
            if (button) button->setSelected(false);
        };
        const auto fadeOut = [weakArea](bool) {
            if (auto a = weakArea.lock()) a->setAlpha(0);
        };
        if (button)
            ui::View::transition(button, kCloseTransitionDuration, ui::ViewAnimationOptionTransitionCrossDissolve,
                                 changes, fadeOut);
        else
            ui::View::animate(kCloseTransitionDuration, changes, fadeOut);
        return;
    }
    if (button) button->setSelected(open);
    if (area) area->setAlpha(open ? 1 : 0);
    // The scroll waits for a layout pass instead of using the row's present frame.
    if (open && animated) {
        m_shouldScrollToBecomeVisible = true;
        setNeedsLayout();
    }
}

void ResizableTableViewCell::layoutSubviews() {
    ZOVTableViewCell::layoutSubviews();
    if (!m_shouldScrollToBecomeVisible) return;
    auto table = UIViewTableView::tableView(std::static_pointer_cast<ui::View>(shared_from_this()));
    // Returning here leaves the flag set, so a later layout pass tries again, for instance once
    // the row is in a table or the drag has ended.
    if (!m_moreInfoButtonSelected || !mainHeightConstraint() || !table || table->isDragging()) return;
    m_shouldScrollToBecomeVisible = false;
    const std::optional<ns::IndexPath> path = table->indexPathForCell(this);
    if (!path) return;
    // A table's bounds start at its scroll offset, so this tests the visible part: with 100 to 500
    // showing, a row from 120 to 200 stays put, while one from 450 to 520 is scrolled to.
    if (table->bounds().contains(table->rectForRowAtIndexPath(*path))) return;
    std::weak_ptr<ui::TableView> weakTable = table;
    const ns::IndexPath row = *path;
    // Queued so that the scroll starts after the current layout pass has finished.
    ns::dispatchAsync(ns::mainQueue(), [weakTable, row] {
        if (auto t = weakTable.lock()) t->scrollToRow(row, ui::TableViewScrollPosition::None, true);
    });
}

// ---- Top border lines ----

std::shared_ptr<ZOVImageView> ResizableTableViewCell::getTopBorderImageViewForView(
    const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    // One line per view: setting the same area again finds its line here instead of stacking a
    // second one.
    if (auto found = m_topBorders.find(view.get()); found != m_topBorders.end()) return found->second;
    auto line = ui::View::create<ZOVImageView>(ui::Rect(0, 0, view->bounds().size.width, kTopBorderHeight));
    line->applyThemeBackgroundColorName("moreInfoShadowBackgroundColor");
    UIViewConstraints::addSubview(
        view, line, ns::Value{{"leading", 0}, {"trailing", 0}, {"height", kTopBorderHeight}, {"aligntop", 0}});
    m_topBorders.emplace(view.get(), line);
    return line;
}

std::shared_ptr<ZOVImageView> ResizableTableViewCell::viewMoreInfoTopBorderImageView() {
    return getTopBorderImageViewForView(viewMoreInfo());
}

void ResizableTableViewCell::hideMoreInfoSeparatorImageViewFromCell() {
    // The map is emptied too, so a later request for a view's line builds a new one.
    for (const auto& [view, line] : m_topBorders) line->removeFromSuperview();
    m_topBorders.clear();
}

// ---- Hooks ----

void ResizableTableViewCell::awakeFromNib() {
    connectViews();
    ZOVTableViewCell::awakeFromNib();
}

void ResizableTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    if (auto button = buttonMoreInfo()) {
        setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
        // Keeps the button above its sibling views, which could otherwise cover it.
        if (auto parent = button->superview()) parent->bringSubviewToFront(button.get());
        button->applyThemeImageName("moreInfoButton", kImageGroupGlobal, std::nullopt, ui::ControlStateNormal, true,
                                    std::optional<std::string>("moreInfoButtonBackgroundColor"), kColorCategoryBack);
        button->applyThemeBackgroundColorName("moreInfoDetailSelectedBackgroundColor", ui::ControlStateSelected);
    }
    if (auto area = viewMoreInfo()) {
        UIViewTheme::applyThemeBackgroundColorName(area, "moreInfoDetailSelectedBackgroundColor");
        area->setAlpha(0);
        // Keeps the content from drawing outside the area when the area is lower than its content.
        area->setClipsToBounds(true);
    }
}

const ns::Class& ResizableTableViewCell::staticClass() {
    static const ns::Class cls("ResizableTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<ResizableTableViewCell>(); });
    return cls;
}
const ns::Class& ResizableTableViewCell::objectClass() const { return staticClass(); }
