/*
 * Builds and drives a table row whose front view slides left to uncover a strip of action buttons.
 * postInit makes the views and constraints, and the first layout pass fills the strip from
 * m_buttonsArray or drops it, so the types must be set before then. A swipe ends in
 * setConstraintsToShowAllButtons or resetConstraintContstantsToZero, which set the flag, tell the
 * delegate, turn the recogniser round and move the front view in two steps. Two pieces of state
 * run side by side: m_isSwipableViewOpened changes when a move starts,
 * m_startingRightLayoutConstraintConstant when its last step completes.
 */
#include "criteria/ModelSwipeableTableViewCell.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVView.h"
#include "records/AppImageGroups.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"

namespace {

constexpr double kIndicatorSide = 24;
constexpr double kIndicatorTrailing = 8;
constexpr const char* kFrontColor = "defaultListCellBackgroundColor";
constexpr const char* kFrontSelectedColor = "defaultListCellSelectedBackgroundColor";
constexpr const char* kPhoneIndicatorImage = "rightArrowButton";
constexpr const char* kPhoneIndicatorColor = "viewArrowListColor";
constexpr const char* kOpenedIndicatorImage = "customerCellOpenedIndicator";
constexpr const char* kClosedIndicatorImage = "customerCellClosedIndicator";

// The language the buttons' captions are shown in: the user's selection, or none.
std::string captionLanguage() {
    const ns::Value language = SettingsBundle::languageSelection();
    return language.isString() ? language.string() : std::string();
}

}  // namespace

// ---- Creation and first layout ----

void ModelSwipeableTableViewCell::postInit() {
    ModelSearchTableViewCell::postInit();
    const auto& content = contentView();
    auto buttons = ui::View::create<ZOVView>();
    auto front = ui::View::create<ZOVView>();
    auto indicator = ui::View::create<ZOVImageView>();
    // These views are placed by constraints alone. Left on, the flag would turn their frames into
    // extra constraints that conflict with the ones below.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{buttons, front, indicator})
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The button row lies behind the front view.
    content->addSubview(buttons);
    content->addSubview(front);
    front->addSubview(indicator);

    // The two constraints run in opposite directions: front.leading = content.leading + constant,
    // but content.trailing = front.trailing + constant. A shift to the left by 330 therefore needs
    // -330 here and +330 on the trailing one, and the front view keeps its width.
    auto leading = front->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor());
    auto trailing = content->trailingAnchor().constraintEqualToAnchor(front->trailingAnchor());
    // Starts with no width; initializeModelSwipeableTableViewCellView widens it once the number of
    // buttons is known.
    auto width = buttons->widthAnchor().constraintEqualToConstant(0);
    auto indicatorHeight = indicator->heightAnchor().constraintEqualToConstant(kIndicatorSide);
    auto indicatorTrailing =
        front->trailingAnchor().constraintEqualToAnchor(indicator->trailingAnchor(), kIndicatorTrailing);
    ui::LayoutConstraint::activateConstraints({
        leading,
        trailing,
        front->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        front->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
        buttons->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
        buttons->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        buttons->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
        width,
        indicator->centerYAnchor().constraintEqualToAnchor(front->centerYAnchor()),
        indicator->widthAnchor().constraintEqualToConstant(kIndicatorSide),
        indicatorHeight,
        indicatorTrailing,
    });
    // The part of the front view on the row: its leading edge never goes past the row's.
    auto visible = std::make_shared<ui::LayoutGuide>();
    front->addLayoutGuide(visible);
    // Two required minimums and this weaker equality make the guide start at whichever edge lies
    // further in. With the front view at -330 the guide starts at the row's edge, 0; in the
    // closing overshoot, with the front view at 20, it starts at 20. As a required constraint the
    // equality would clash with the row's edge while the row is open.
    auto followFront = visible->leadingAnchor().constraintEqualToAnchor(front->leadingAnchor());
    followFront->setPriority(ui::kLayoutPriorityDefaultHigh);
    ui::LayoutConstraint::activateConstraints({
        visible->leadingAnchor().constraintGreaterThanOrEqualToAnchor(front->leadingAnchor()),
        visible->leadingAnchor().constraintGreaterThanOrEqualToAnchor(content->leadingAnchor()),
        followFront,
        visible->trailingAnchor().constraintEqualToAnchor(front->trailingAnchor()),
        visible->topAnchor().constraintEqualToAnchor(front->topAnchor()),
        visible->bottomAnchor().constraintEqualToAnchor(front->bottomAnchor()),
    });
    // The guide is held strongly, but the views and constraints below go into weak members. They
    // last as long as the view tree keeps them, which is why the accessors' results are checked
    // for null.
    m_frontContentLayoutGuide = visible;
    m_swipableView = front;
    m_buttonsView = buttons;
    m_cellIndicatorImageView = indicator;
    m_swipableViewLeadingConstraint = leading;
    m_swipableViewTrailingConstraint = trailing;
    m_buttonsViewWidthLayoutConstaint = width;
    m_cellIndicatorImageViewHeight = indicatorHeight;
    m_cellIndicatorTrailingToSuperviewConstraint = indicatorTrailing;
}

void ModelSwipeableTableViewCell::layoutSubviews() {
    // The flag is set before the call, so a layout pass started from within the set-up cannot run
    // it a second time. The set-up comes before the base layout, which then works with the final
    // constraints.
    if (!m_cellHasBeenInitialized) {
        m_cellHasBeenInitialized = true;
        initializeCellView();
    }
    ModelSearchTableViewCell::layoutSubviews();
}

void ModelSwipeableTableViewCell::initializeCellView() {
    auto buttons = buttonsView();
    // False when the strip has already been dropped or sits under another parent; neither branch
    // below touches it then.
    const bool inContent = buttons && buttons->superview() == contentView();
    if (!m_buttonsArray.empty() && inContent) {
        initializeModelSwipeableTableViewCellView();
        buttons->setClipsToBounds(true);
        if (auto indicator = cellIndicatorImageView()) indicator->setAlpha(0);
        return;
    }
    if (!inContent) return;
    // After this branch buttonsView() is null and buttonTotalWidth gives 0. The local pointer
    // keeps the strip alive until the member has been reset.
    if (auto width = buttonsViewWidthLayoutConstaint()) width->setConstant(0);
    buttons->removeFromSuperview();
    m_buttonsView.reset();
    // A tablet row without buttons hides the indicator and gives up its 8-point margin; a phone
    // row keeps both.
    if (!GlobalMethods::isIphoneDevice()) {
        if (auto indicator = cellIndicatorImageView()) indicator->setAlpha(0);
        if (auto trailing = cellIndicatorTrailingToSuperviewConstraint()) trailing->setConstant(0);
    }
}

void ModelSwipeableTableViewCell::initializeModelSwipeableTableViewCellView() {
    auto buttons = buttonsView();
    if (!buttons) return;
    const std::string language = captionLanguage();
    // The delegate interface is a separate base class, so reaching it from the pointer
    // shared_from_this returns takes a dynamic cast.
    auto self = std::dynamic_pointer_cast<ModelTableViewCellActionViewDelegate>(shared_from_this());
    std::vector<ui::ViewPtr> views;
    m_actionViews.clear();
    for (const std::string& type : m_buttonsArray) {
        // A type for which no view can be made is skipped, so positions in m_actionViews need not
        // match those in m_buttonsArray.
        auto view = ModelTableViewCellActionView::newFromXibWithActionType(type, language);
        if (!view) continue;
        view->setActionViewDelegate(self);
        m_actionViews.push_back(view);
        views.push_back(view);
    }
    UIViewConstraints::addSubviewsHorizontalyFromArray(buttons, views);
    // Three types give 3 * 110 = 330 points. buttonTotalWidth later reads this width back from the
    // laid-out frame.
    if (auto width = buttonsViewWidthLayoutConstaint())
        width->setConstant(kButtonWidth * static_cast<double>(m_buttonsArray.size()));
}

// ---- Gesture ----

std::shared_ptr<ui::SwipeGestureRecognizer> ModelSwipeableTableViewCell::swipeGestureRecognizer() {
    // Later calls return the same recogniser, with whatever direction and enabled state it has by
    // then. The first call needs shared_from_this, so it cannot be made from a constructor.
    if (m_swipeGestureRecognizer) return m_swipeGestureRecognizer;
    auto recognizer = ui::GestureRecognizer::create<ui::SwipeGestureRecognizer>();
    recognizer->setDirection(ui::SwipeGestureRecognizerDirectionLeft);
    recognizer->setDelegate(std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(shared_from_this()));
    // The cell owns the recogniser and the recogniser keeps this closure, so a strong pointer in
    // it would form a cycle and the cell would never be freed.
    std::weak_ptr<ModelSwipeableTableViewCell> weakSelf =
        std::static_pointer_cast<ModelSwipeableTableViewCell>(shared_from_this());
    recognizer->addTarget(shared_from_this(), [weakSelf](ui::GestureRecognizer& sender) {
        if (auto self = weakSelf.lock()) self->swipeThisCell(sender);
    });
    if (auto front = swipableView()) front->addGestureRecognizer(recognizer);
    m_swipeGestureRecognizer = recognizer;
    return recognizer;
}

void ModelSwipeableTableViewCell::setShouldHaveSwipableView(bool should) {
    m_shouldHaveSwipableView = should;
    // Turning swiping off does not create a recogniser just to disable it. It does not move the
    // front view either: a row that is open stays open.
    if (should)
        swipeGestureRecognizer()->setEnabled(true);
    else if (m_swipeGestureRecognizer)
        m_swipeGestureRecognizer->setEnabled(false);
}

void ModelSwipeableTableViewCell::setSwipeDirection(unsigned direction) {
    // A missing recogniser is not created here, so a row can be opened from code without becoming
    // swipeable. A disabled one keeps its direction.
    if (m_swipeGestureRecognizer && m_swipeGestureRecognizer->isEnabled())
        m_swipeGestureRecognizer->setDirection(direction);
}

void ModelSwipeableTableViewCell::swipeThisCell(ui::GestureRecognizer& recognizer) {
    auto* swipe = dynamic_cast<ui::SwipeGestureRecognizer*>(&recognizer);
    // The direction read here is the one the recogniser is set to, which setSwipeDirection flips
    // at the start of each move. A right swipe during the opening animation still finds the
    // recorded offset at 0, but left is false, so the row closes.
    const bool left = swipe && (swipe->direction() & ui::SwipeGestureRecognizerDirectionLeft);
    if (m_startingRightLayoutConstraintConstant == 0 && left)
        setConstraintsToShowAllButtons(true, true);
    else
        resetConstraintContstantsToZero(true, true);
}

// ---- Opening and closing ----

double ModelSwipeableTableViewCell::buttonTotalWidth() {
    auto buttons = buttonsView();
    if (!buttons) return 0;
    // The frame is valid after layout only, and the strip's width constraint may just have
    // changed. In a row 768 points wide whose content view fills it, a strip of 330 starts at x =
    // 438, and 768 - 438 gives 330.
    contentView()->layoutIfNeeded();
    return bounds().size.width - buttons->frame().origin.x;
}

void ModelSwipeableTableViewCell::updateConstraintsIfNeeded(bool animated,
                                                            const std::function<void(bool)>& completion) {
    std::weak_ptr<ui::View> weakContent = contentView();
    auto layout = [weakContent] {
        if (auto content = weakContent.lock()) content->layoutIfNeeded();
    };
    // Without animation the completion runs before this method returns, so a whole chain of moves
    // is finished when the caller goes on.
    if (!animated) {
        layout();
        if (completion) completion(true);
        return;
    }
    // The constants have already been changed by the caller; doing the layout inside the animation
    // block is what makes the views glide to their new frames.
    ui::View::animate(kAnimationDuration, 0, ui::ViewAnimationOptionCurveEaseOut, layout, [completion](bool finished) {
        if (completion) completion(finished);
    });
}

void ModelSwipeableTableViewCell::moveFrontView(bool animated, double leading, double trailing,
                                                const std::function<void()>& then) {
    auto leadingConstraint = swipableViewLeadingConstraint();
    auto trailingConstraint = swipableViewTrailingConstraint();
    // If either constraint is gone nothing moves and the follow-up is not called, so the recorded
    // offset keeps its old value.
    if (!leadingConstraint || !trailingConstraint) return;
    leadingConstraint->setConstant(leading);
    trailingConstraint->setConstant(trailing);
    // The finished flag is ignored: an interrupted first step still goes on to the settling step.
    updateConstraintsIfNeeded(animated, [then](bool) {
        if (then) then();
    });
}

void ModelSwipeableTableViewCell::setConstraintsToShowAllButtons(bool animated, bool notifyDelegateDidOpen) {
    // Flag, delegate and selection come before the movement and before the early returns below.
    // The delegate is therefore told while the front view is still at its old place, and again if
    // an open row is opened once more.
    setIsSwipableViewOpened(true);
    if (notifyDelegateDidOpen) {
        if (auto delegate = swipableDelegate()) delegate->modelSwipeableTableViewCellDidOpen(*this);
        setSelected(true, true);
    }
    setSwipeDirection(ui::SwipeGestureRecognizerDirectionRight);

    const double width = buttonTotalWidth();
    auto trailing = swipableViewTrailingConstraint();
    if (!trailing) return;
    // Both values must match, because the recorded offset lags behind during a move. While a row
    // is closing it may still be 330 with the constraint already at -20, and opening must then go
    // ahead.
    if (m_startingRightLayoutConstraintConstant == width && trailing->constant() == width) return;

    std::weak_ptr<ModelSwipeableTableViewCell> weakSelf =
        std::static_pointer_cast<ModelSwipeableTableViewCell>(shared_from_this());
    // With 330 points of buttons the constants go to -350 and 350, then back to -330 and 330, and
    // 330 is recorded at the end. The weak pointer lets the row be destroyed while the animation
    // runs.
    moveFrontView(animated, -kBounceValue - width, width + kBounceValue, [weakSelf, animated, width] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->moveFrontView(animated, -width, width, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto trailing = self->swipableViewTrailingConstraint())
                self->m_startingRightLayoutConstraintConstant = trailing->constant();
        });
    });
}

void ModelSwipeableTableViewCell::resetConstraintContstantsToZero(bool animated, bool notifyDelegateDidClose) {
    if (m_buttonsArray.empty()) return;
    // Either sign of being open is enough. A row whose closing animation still runs has the flag
    // cleared but 330 recorded, so a reuse at that moment still gets through and puts it at 0.
    if (!m_isSwipableViewOpened && !(m_startingRightLayoutConstraintConstant > 0)) return;
    setIsSwipableViewOpened(false);
    if (notifyDelegateDidClose) {
        if (auto delegate = swipableDelegate()) delegate->modelSwipeableTableViewCellDidClose(*this);
    }
    setSwipeDirection(ui::SwipeGestureRecognizerDirectionLeft);

    auto trailing = swipableViewTrailingConstraint();
    if (!trailing) return;
    if (m_startingRightLayoutConstraintConstant == 0 && trailing->constant() == 0) return;

    std::weak_ptr<ModelSwipeableTableViewCell> weakSelf =
        std::static_pointer_cast<ModelSwipeableTableViewCell>(shared_from_this());
    // The front view first goes 20 points past its resting place to the trailing side, then
    // settles at 0, which is recorded as the closed offset.
    moveFrontView(animated, kBounceValue, -kBounceValue, [weakSelf, animated] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->moveFrontView(animated, 0, 0, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto trailing = self->swipableViewTrailingConstraint())
                self->m_startingRightLayoutConstraintConstant = trailing->constant();
        });
    });
}

void ModelSwipeableTableViewCell::openModelSwipeableTableViewCell() { setConstraintsToShowAllButtons(false, false); }

void ModelSwipeableTableViewCell::prepareForReuse() {
    ModelSearchTableViewCell::prepareForReuse();
    // Closing without animation finishes here, so the offset is back at 0 before the row is filled
    // with new content.
    if (!m_buttonsArray.empty()) resetConstraintContstantsToZero(false, false);
}

// ---- Look ----

void ModelSwipeableTableViewCell::setIsSwipableViewOpened(bool opened) {
    m_isSwipableViewOpened = opened;
    // The state names read the other way round from what one might expect: normal stands for
    // opened and selected for closed. applySkin assigns the tablet images to match.
    if (auto indicator = cellIndicatorImageView())
        indicator->setCurrentState(opened ? kIndicatorNormalState : kIndicatorSelectedState);
}

void ModelSwipeableTableViewCell::setSelected(bool selected, bool animated) {
    ModelSearchTableViewCell::setSelected(selected, animated);
    auto front = swipableView();
    // The background follows the selection in rows with and without buttons; what comes after
    // concerns rows with buttons.
    if (front) UIViewTheme::applyThemeBackgroundColorName(front, selected ? kFrontSelectedColor : kFrontColor);
    if (m_buttonsArray.empty()) return;
    auto indicator = cellIndicatorImageView();
    if (!indicator) return;
    if (!selected) {
        indicator->setAlpha(0);
        indicator->setCurrentState(kIndicatorNormalState);
        return;
    }
    const bool active = m_swipeGestureRecognizer && m_swipeGestureRecognizer->isEnabled();
    // An indicator that is already visible keeps its state, so selecting a row again does not
    // overwrite the opened look. One that was hidden appears in the closed state.
    if (active && indicator->alpha() == 0) {
        indicator->setCurrentState(kIndicatorSelectedState);
        indicator->setAlpha(1);
    } else if (!active && indicator->alpha() != 0) {
        indicator->setAlpha(0);
    }
}

void ModelSwipeableTableViewCell::applySkin() {
    ModelSearchTableViewCell::applySkin();
    if (auto front = swipableView()) UIViewTheme::applyThemeBackgroundColorName(front, kFrontColor);
    auto indicator = cellIndicatorImageView();
    if (!indicator) return;
    UIViewTheme::applyThemeBackgroundColorName(indicator, "clearBackgroundColor");
    if (GlobalMethods::isIphoneDevice()) {
        // Both states get the same arrow, so opening and closing do not change the picture on a
        // phone.
        for (std::uint64_t state : {kIndicatorNormalState, kIndicatorSelectedState})
            indicator->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
                kPhoneIndicatorImage, kImageGroupGlobal, static_cast<std::int64_t>(state), kPhoneIndicatorColor,
                kColorCategoryBack);
    } else {
        // The customer image group has to be installed before images are looked up in it.
        AppImageGroups::install();
        indicator->applyThemeBackgroundImageName(kOpenedIndicatorImage, AppImageGroups::kCustomer,
                                                 static_cast<std::int64_t>(kIndicatorNormalState));
        indicator->applyThemeBackgroundImageName(kClosedIndicatorImage, AppImageGroups::kCustomer,
                                                 static_cast<std::int64_t>(kIndicatorSelectedState));
    }
    // Sets the state to its present value once both images are assigned, so that it is applied
    // with the new skin's images in place.
    indicator->setCurrentState(indicator->currentState());
}

// ---- Button taps ----

void ModelSwipeableTableViewCell::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) {
    // The delegate is weak and may be gone, and it can decline taps. The row stays open after a
    // tap unless the delegate closes it.
    auto delegate = swipableDelegate();
    if (delegate && delegate->respondsToModelSwipeableTableViewCellDidCellActionViewTapped())
        delegate->modelSwipeableTableViewCellDidCellActionViewTapped(*this, view);
}

const ns::Class& ModelSwipeableTableViewCell::staticClass() {
    static const ns::Class cls("ModelSwipeableTableViewCell", &ModelSearchTableViewCell::staticClass(),
                               [] { return ui::View::create<ModelSwipeableTableViewCell>(); });
    return cls;
}
const ns::Class& ModelSwipeableTableViewCell::objectClass() const { return staticClass(); }
