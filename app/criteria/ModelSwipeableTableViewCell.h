// ModelSwipeableTableViewCell: a search result row whose front view (swipableView) slides to the left on a swipe and
// uncovers a row of action buttons (ModelTableViewCellActionView, swipe look) behind it on the trailing side. The
// customer result rows are built on it: they put their content into swipableView and name their buttons.
//
//     class CustomerRow : public ModelSwipeableTableViewCell {
//         void initializeCellView() override {
//             setButtonsArray({"buttonAppointment", "buttonSale", "buttonProfile"});
//             ModelSwipeableTableViewCell::initializeCellView();
//         }
//     };
//     row->setShouldHaveSwipableView(true);   // a left swipe opens, a right swipe closes
//     row->setSwipableDelegate(screen);       // hears open, close and button taps
//
// Each button is 110 points wide. Opening and closing overshoot by 20 points and settle, each step animated for
// 0.3 s (ease-out) or at once; the offset recorded at the end of the last step decides what the next swipe does.
// A row without buttons loses its button row and never opens. Reuse closes a row at once, telling nobody.
// On a phone the trailing indicator is a right arrow; on a tablet it shows the opened and closed states.
//
// The front view slides out to the leading side by the buttons' width; what a row must keep readable while it is
// open (the customer's name) goes into frontContentLayoutGuide, the part of the front view still on the row: from
// the row's leading edge (or the front view's, while that is inside the row) to the front view's trailing edge.
// The front view, the button row and the indicator are made when the cell is created (postInit).
// Ownership: the delegate and the outlets are weak (the screen and the view tree own them); the recogniser is
// owned by the cell. Main thread only; animation completions run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "criteria/ModelSearchTableViewCell.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "ui/GestureRecognizer.h"

class ModelSwipeableTableViewCell;
class ZOVImageView;
class ZOVView;
namespace ui {
class LayoutConstraint;
class LayoutGuide;
}

// What a swipeable row tells its delegate.
class SwipeableCellDelegate {
public:
    virtual ~SwipeableCellDelegate() = default;
    virtual void modelSwipeableTableViewCellDidOpen(ModelSwipeableTableViewCell& cell) = 0;
    virtual void modelSwipeableTableViewCellDidClose(ModelSwipeableTableViewCell& cell) = 0;
    // One of the uncovered buttons was tapped.
    virtual void modelSwipeableTableViewCellDidCellActionViewTapped(ModelSwipeableTableViewCell& /*cell*/,
                                                                    ModelTableViewCellActionView& /*view*/) {}
    // Whether the delegate hears button taps at all.
    virtual bool respondsToModelSwipeableTableViewCellDidCellActionViewTapped() const { return true; }
};

class ModelSwipeableTableViewCell : public ModelSearchTableViewCell,
                                    public ModelTableViewCellActionViewDelegate,
                                    public ui::GestureRecognizerDelegate {
public:
    static constexpr double kButtonWidth = 110;
    static constexpr double kBounceValue = 20;
    static constexpr double kAnimationDuration = 0.3;
    // The indicator's states (ZOVImageView::currentState).
    static constexpr std::uint64_t kIndicatorNormalState = 0;
    static constexpr std::uint64_t kIndicatorSelectedState = 4;

    using ModelSearchTableViewCell::ModelSearchTableViewCell;

    // ---- Properties ----
    const std::vector<std::string>& buttonsArray() const { return m_buttonsArray; }
    // The action types of the buttons; set before the first layout (initializeCellView reads it once).
    void setButtonsArray(std::vector<std::string> types) { m_buttonsArray = std::move(types); }
    bool shouldHaveSwipableView() const { return m_shouldHaveSwipableView; }
    // True makes the swipe recogniser (once) and enables it; false disables it.
    void setShouldHaveSwipableView(bool should);
    bool isSwipableViewOpened() const { return m_isSwipableViewOpened; }
    // Stores the flag and shows the indicator's normal state when opened, its selected state when closed. Opening
    // and closing go through it, so that a row may rearrange its front part.
    virtual void setIsSwipableViewOpened(bool opened);
    bool cellHasBeenInitialized() const { return m_cellHasBeenInitialized; }
    double startingRightLayoutConstraintConstant() const { return m_startingRightLayoutConstraintConstant; }
    std::shared_ptr<SwipeableCellDelegate> swipableDelegate() const { return m_swipableDelegate.lock(); }
    void setSwipableDelegate(const std::shared_ptr<SwipeableCellDelegate>& d) { m_swipableDelegate = d; }
    // Created on first use: direction left, this cell its delegate and target, attached to swipableView.
    std::shared_ptr<ui::SwipeGestureRecognizer> swipeGestureRecognizer();
    // The action views made for buttonsArray, in order.
    const std::vector<std::shared_ptr<ModelTableViewCellActionView>>& actionViews() const { return m_actionViews; }

    // ---- Outlets ----
    std::shared_ptr<ZOVView> swipableView() const { return m_swipableView.lock(); }
    // The part of the front view that is on the row (see above); a guide of swipableView.
    const std::shared_ptr<ui::LayoutGuide>& frontContentLayoutGuide() const { return m_frontContentLayoutGuide; }
    // Null once a row without buttons has dropped it.
    std::shared_ptr<ZOVView> buttonsView() const { return m_buttonsView.lock(); }
    std::shared_ptr<ZOVImageView> cellIndicatorImageView() const { return m_cellIndicatorImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> swipableViewLeadingConstraint() const {
        return m_swipableViewLeadingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> swipableViewTrailingConstraint() const {
        return m_swipableViewTrailingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> buttonsViewWidthLayoutConstaint() const {
        return m_buttonsViewWidthLayoutConstaint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> cellIndicatorImageViewHeight() const {
        return m_cellIndicatorImageViewHeight.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> cellIndicatorTrailingToSuperviewConstraint() const {
        return m_cellIndicatorTrailingToSuperviewConstraint.lock();
    }

    // ---- Opening and closing ----
    // Uncovers the buttons: marks the row opened; when notifying, tells the delegate and selects the row; an active
    // recogniser then waits for a right swipe; unless the front view already rests at buttonTotalWidth, it moves
    // there with the overshoot.
    void setConstraintsToShowAllButtons(bool animated, bool notifyDelegateDidOpen);
    // Covers the buttons again (nothing for a row without buttons, or one closed and at rest): marks it closed;
    // when notifying, tells the delegate; an active recogniser then waits for a left swipe; the front view moves
    // back with the overshoot unless it rests at 0.
    void resetConstraintContstantsToZero(bool animated, bool notifyDelegateDidClose);
    // Uncovers the buttons at once, telling nobody.
    void openModelSwipeableTableViewCell();
    // The cell's width less the x position of buttonsView (0 without it).
    double buttonTotalWidth();
    // Lays out the changed constraints, animated or at once, then runs the completion.
    void updateConstraintsIfNeeded(bool animated, const std::function<void(bool)>& completion);
    using ModelSearchTableViewCell::updateConstraintsIfNeeded;
    // The swipe's action: a left swipe on a row at rest and closed opens it; anything else closes it.
    void swipeThisCell(ui::GestureRecognizer& recognizer);

    // ---- Hooks ----
    // One-time set-up from the first layout: with buttons, makes them, clips the row and hides the indicator;
    // without, drops the button row (and on a tablet the indicator's room). Subclasses fill buttonsArray first.
    virtual void initializeCellView();
    // Makes one action view per type, side by side, in a row 110 points per button wide.
    virtual void initializeModelSwipeableTableViewCellView();
    void postInit() override;
    void applySkin() override;
    void setSelected(bool selected, bool animated) override;
    using ModelSearchTableViewCell::setSelected;
    void prepareForReuse() override;

    // Passes a button tap on to the delegate.
    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer&,
                                                                             ui::GestureRecognizer&) override {
        return false;
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    void setSwipeDirection(unsigned direction);
    void moveFrontView(bool animated, double leading, double trailing, const std::function<void()>& then);

    std::vector<std::string> m_buttonsArray;
    std::vector<std::shared_ptr<ModelTableViewCellActionView>> m_actionViews;
    std::shared_ptr<ui::SwipeGestureRecognizer> m_swipeGestureRecognizer;
    std::weak_ptr<SwipeableCellDelegate> m_swipableDelegate;
    std::weak_ptr<ZOVView> m_swipableView;
    std::shared_ptr<ui::LayoutGuide> m_frontContentLayoutGuide;
    std::weak_ptr<ZOVView> m_buttonsView;
    std::weak_ptr<ZOVImageView> m_cellIndicatorImageView;
    std::weak_ptr<ui::LayoutConstraint> m_swipableViewLeadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_swipableViewTrailingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_buttonsViewWidthLayoutConstaint;
    std::weak_ptr<ui::LayoutConstraint> m_cellIndicatorImageViewHeight;
    std::weak_ptr<ui::LayoutConstraint> m_cellIndicatorTrailingToSuperviewConstraint;
    double m_startingRightLayoutConstraintConstant{0};
    bool m_shouldHaveSwipableView{false};
    bool m_isSwipableViewOpened{false};
    bool m_cellHasBeenInitialized{false};
};
