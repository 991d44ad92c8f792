/*
 * Lays decorations (floating label, placeholder, two images, clear button, two action buttons)
 * over a text field or text view and keeps them in step with its text. start builds a container
 * view on the owner; the decorations are made on demand as its subviews and tied to each other by
 * constraints that are rebuilt whenever one is added or removed. Text changes come in through
 * notifications, applyText or applyAttributtedText, and a switch between empty and non-empty runs
 * didTextEnabled, which passes the container's subviews to checkAndApplyStateForView. From the
 * same state the inset methods work out the room that the owner's text leaves for the decorations.
 */
#include "ZOVClasses/ZOVTextMethods.h"

#include <algorithm>
#include <cmath>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/Globals.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/ColorSkinIndexes.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/DateFormatter.h"
#include "ui/Font.h"
#include "ui/TextInput.h"

using ui::LayoutAttribute;

namespace {

// Theme type of every decoration: the default look, with the owner as parent.
constexpr std::int64_t kDecorationTheme = 0;
// Font style and size indexes of the labels ("regular", "medium").
constexpr std::int64_t kLabelFontStyle = 2;
constexpr std::int64_t kLabelFontSize = 3;
// The image state of the empty look.
constexpr std::int64_t kEmptyState = 2;
constexpr const char* kDefaultClearButtonImage = "clearTextFieldButton";
constexpr std::int64_t kDefaultClearButtonGroup = 1;
// Gap between the clear button and a right image.
constexpr double kClearButtonGap = 1;

// Both ends count: 5 and 8 give true, 4 and 9 give false. For these modes
// checkAndApplyStateForView leaves the clear button's alpha alone, whatever the text.
bool isAlwaysMode(std::uint64_t mode) { return mode >= 5 && mode <= 8; }

// Turns the "not found" marker into an empty optional, so that callers have a single test for a
// missing group.
std::optional<std::int64_t> groupOrNone(std::optional<std::int64_t> group) {
    if (group && *group == kThemeNotFound) return std::nullopt;
    return group;
}

// The alpha must be exactly 1: a button at 0.5 counts as not shown and gets no room in the insets.
bool shownFully(const std::shared_ptr<ui::View>& view) { return view && view->alpha() == 1 && !view->isHidden(); }

// Prefers the constraint's constant, which holds the new width even before a layout pass has
// updated the frame. The frame is the fallback once the constraint is gone, and without a view the
// width is 0.
double widthOf(const std::weak_ptr<ui::LayoutConstraint>& constraint, const std::shared_ptr<ui::View>& view) {
    if (auto c = constraint.lock()) return c->constant();
    return view ? view->frame().size.width : 0;
}

}  // namespace

// ---- Creation ----

ZOVTextMethods::ZOVTextMethods() : m_labelsLanguage(SettingsBundle::languageSelection().stringValue()) {}

// The observer blocks hold weak references, so the engine can be destroyed while they are
// registered; their tokens are handed back here.
ZOVTextMethods::~ZOVTextMethods() {
    for (auto& token : m_observers) ns::NotificationCenter::defaultCenter().removeObserver(token);
}

// Construction and start are two steps because start calls shared_from_this, which works only once
// a shared_ptr owns the engine. Called from the constructor it would throw.
std::shared_ptr<ZOVTextMethods> ZOVTextMethods::initWithEditTextView(const std::shared_ptr<ui::View>& owner) {
    auto engine = std::make_shared<ZOVTextMethods>();
    engine->start(owner);
    return engine;
}

// Without an owner only the defaults are set and no container exists. An owner that is neither a
// text field nor a text view gets a container pinned at its top and leading edges, but no
// observers.
void ZOVTextMethods::start(const std::shared_ptr<ui::View>& owner) {
    m_editTextView = owner;
    m_containerViewHeight = kDefaultContainerViewHeight;
    // Mode 1 stands for no clear button; setTextClearButtonMode makes one for any other value.
    m_textClearButtonMode = 1;
    if (!owner) return;
    m_isTextField = std::dynamic_pointer_cast<ZOVTextField>(owner) != nullptr;
    m_isTextView = std::dynamic_pointer_cast<ZOVTextView>(owner) != nullptr;

    const ui::Size size = owner->bounds().size;
    // For an owner of 200 by 40 with insets of 10 left, 6 right and 4 at the top, the first size
    // is 184 by 36. The constraints below take over from there.
    m_containerView = ui::View::create<ZOVContainerView>(
        ui::Rect(m_leftInset, 0, size.width - m_leftInset - m_rightInset, size.height - m_topInset));
    // The container covers the text, so it must let touches through to the owner until
    // checkAndEnableButtons finds a button to serve.
    m_containerView->setUserInteractionEnabled(false);
    m_containerView->setBackgroundColor(ui::Color::clearColor());
    // Otherwise the autoresizing mask would yield constraints of its own that conflict with the
    // pins below.
    m_containerView->setTranslatesAutoresizingMaskIntoConstraints(false);
    owner->addSubview(m_containerView);

    m_containerViewTopConstraint = pin(m_containerView, LayoutAttribute::Top, owner, LayoutAttribute::Top, m_topInset);
    m_containerViewLeadingConstraint =
        pin(m_containerView, LayoutAttribute::Leading, owner, LayoutAttribute::Leading, m_leftInset);
    // A text field's container stretches with the owner through its trailing and bottom pins. A
    // text view's container has constants for width and height, which don't follow the owner:
    // checkContainerViewWidth has to run when the owner's width changes.
    if (m_isTextField) {
        m_containerViewTrailingConstraint =
            pin(m_containerView, LayoutAttribute::Trailing, owner, LayoutAttribute::Trailing, -m_rightInset);
        pin(m_containerView, LayoutAttribute::Bottom, owner, LayoutAttribute::Bottom, 0);
    } else if (m_isTextView) {
        m_containerViewWidthConstraint = pin(m_containerView, LayoutAttribute::Width, nullptr,
                                             LayoutAttribute::NotAnAttribute, size.width - m_leftInset - m_rightInset);
        m_containerViewHeightConstraint = pin(m_containerView, LayoutAttribute::Height, nullptr,
                                              LayoutAttribute::NotAnAttribute, m_containerViewHeight);
        // Comes after the height constraint on purpose. With the placeholder as the sole
        // decoration, checkAndEnableContainerViewHeightConstraint switches that constraint off
        // again, and the container takes its height from the label.
        setEnablePlaceHolderLabel(true);
    } else {
        return;
    }
    observe(m_isTextField ? ui::UITextFieldTextDidChangeNotification : ui::UITextViewTextDidChangeNotification,
            &ZOVTextMethods::didTextChangedNotif);
    observe(
        m_isTextField ? ui::UITextFieldTextDidBeginEditingNotification : ui::UITextViewTextDidBeginEditingNotification,
        &ZOVTextMethods::didBeginEditingNotif);
    observe(m_isTextField ? ui::UITextFieldTextDidEndEditingNotification : ui::UITextViewTextDidEndEditingNotification,
            &ZOVTextMethods::didEndEditingNotif);
}

void ZOVTextMethods::observe(const char* name, void (ZOVTextMethods::*handler)()) {
    // A strong reference in the block would keep the engine alive through the notification centre,
    // and the destructor that removes the token would not run.
    std::weak_ptr<ZOVTextMethods> weak = std::static_pointer_cast<ZOVTextMethods>(shared_from_this());
    // The owner is given as the object to watch, so that typing in another field doesn't reach
    // this engine.
    m_observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(name, ns::Value(editTextView()),
                                                                              [weak, handler](const ns::Notification&) {
                                                                                  if (auto self = weak.lock())
                                                                                      ((*self).*handler)();
                                                                              }));
}

// Makes v1.a1 equal to v2.a2 plus the constant and activates it at once. A null v2 with
// NotAnAttribute gives a fixed size. Both views must already share an ancestor, which is why the
// make methods add the subview before they pin it. The result can be null, so users of a stored
// constraint test it first.
ZOVTextMethods::ConstraintPtr ZOVTextMethods::pin(const std::shared_ptr<ui::View>& v1, LayoutAttribute a1,
                                                  const std::shared_ptr<ui::View>& v2, LayoutAttribute a2,
                                                  double constant, ui::LayoutPriority priority) {
    auto c = ui::LayoutConstraint::constraintWithItem(v1, a1, ui::LayoutRelation::Equal, v2, a2, 1, constant);
    if (!c) return nullptr;
    // The priority is set before activation, as an active constraint may not change between
    // required and optional.
    c->setPriority(priority);
    c->setActive(true);
    return c;
}

std::shared_ptr<ZOVTextField> ZOVTextMethods::getTextField() const {
    return std::dynamic_pointer_cast<ZOVTextField>(editTextView());
}
std::shared_ptr<ZOVTextView> ZOVTextMethods::getTextView() const {
    return std::dynamic_pointer_cast<ZOVTextView>(editTextView());
}

// Forces a layout pass now instead of at the next update, so that frames are current when the
// caller goes on.
void ZOVTextMethods::layoutOwner() {
    if (auto owner = editTextView()) {
        owner->setNeedsLayout();
        owner->layoutIfNeeded();
    }
}

// ---- Layout of the container ----

void ZOVTextMethods::setTopInset(double inset) {
    // The value is stored before the test, so an inset set ahead of start is still used when start
    // builds the container.
    m_topInset = inset;
    if (!m_containerViewTopConstraint) return;
    m_containerViewTopConstraint->setConstant(inset);
    layoutOwner();
}

void ZOVTextMethods::setLeftInset(double inset) {
    m_leftInset = inset;
    if (!m_containerViewLeadingConstraint) return;
    m_containerViewLeadingConstraint->setConstant(inset);
    // A text view's container has a constant width, so moving its leading edge alone would shift
    // its trailing edge by the same distance.
    checkContainerViewWidth();
    layoutOwner();
}

void ZOVTextMethods::setRightInset(double inset) {
    m_rightInset = inset;
    // The inset runs inwards from the owner's trailing edge, hence the sign: an inset of 8 becomes
    // a constant of -8.
    if (m_containerViewTrailingConstraint) m_containerViewTrailingConstraint->setConstant(-inset);
    checkContainerViewWidth();
    if (m_containerViewTrailingConstraint || m_containerViewWidthConstraint) layoutOwner();
}

// The constant is updated even while the constraint is inactive, so the new height applies as soon
// as a further decoration switches it on.
void ZOVTextMethods::setContainerViewHeight(double height) {
    m_containerViewHeight = height;
    if (!m_containerViewHeightConstraint) return;
    m_containerViewHeightConstraint->setConstant(height);
    layoutOwner();
}

// Acts for text views alone, since a text field has no width constraint. With bounds 300 wide and
// insets of 5 and 7 the width becomes 288; an unchanged width is not written again.
void ZOVTextMethods::checkContainerViewWidth() {
    auto owner = editTextView();
    if (!owner || !m_containerViewWidthConstraint) return;
    const double width = owner->bounds().size.width - m_leftInset - m_rightInset;
    if (m_containerViewWidthConstraint->constant() != width) m_containerViewWidthConstraint->setConstant(width);
}

// Parent for new decorations. Without a container they go straight onto the owner, a case that
// getCustomObjectsArray covers as well.
std::shared_ptr<ui::View> ZOVTextMethods::viewToAddSubViews() const {
    if (m_containerView) return m_containerView;
    return editTextView();
}

// ---- Making and removing decorations ----

void ZOVTextMethods::setEnableFloatingLabel(bool enable) {
    m_enableFloatingLabel = enable;
    // Set before the label is made, because addCrossConstraints, reached through
    // makeFloatingLabel, reads this flag to decide whether the left image is tied to the label.
    setEnableLeftImageFloating(enable);
    if (enable && !m_floatingLabel) {
        makeFloatingLabel();
    } else if (!enable && m_floatingLabel) {
        // The member is cleared before removeDecoration, which rebuilds the constraints from the
        // members and would otherwise pin the departing label again. The local copy keeps the
        // label alive until it has left its superview.
        auto label = m_floatingLabel;
        m_floatingLabel.reset();
        removeDecoration(label);
    }
}

void ZOVTextMethods::setEnablePlaceHolderLabel(bool enable) {
    m_enablePlaceHolderLabel = enable;
    if (enable && !m_placeholderLabel) {
        makePlaceholderLabel();
    } else if (!enable && m_placeholderLabel) {
        auto label = m_placeholderLabel;
        m_placeholderLabel.reset();
        removeDecoration(label);
    }
}

void ZOVTextMethods::setEnableLeftImage(bool enable) {
    m_enableLeftImage = enable;
    if (enable && !m_leftImageView) {
        makeLeftImage();
    } else if (!enable && m_leftImageView) {
        auto image = m_leftImageView;
        m_leftImageView.reset();
        // The stored constraints go with the view, so that later state changes, which test these
        // pointers, don't adjust constraints of a removed image.
        m_leftImageViewCenterYConstraint.reset();
        m_leftImageViewWidthConstraint.reset();
        removeDecoration(image);
    }
}

void ZOVTextMethods::setEnableRightImage(bool enable) {
    m_enableRightImage = enable;
    // makeRightImage may decline for lack of a name or group. The view then stays null while the
    // flag is set, and applyRightImageName makes the image once both are known.
    if (enable && !m_rightImageView) {
        makeRightImage();
    } else if (!enable && m_rightImageView) {
        auto image = m_rightImageView;
        m_rightImageView.reset();
        m_rightImageViewCenterYConstraint.reset();
        removeDecoration(image);
    }
}

void ZOVTextMethods::setEnableLeftImageFloating(bool enable) {
    const bool was = m_enableLeftImageFloating;
    m_enableLeftImageFloating = enable;
    // The floating width becomes the image's standing width, so it is the same with and without
    // text.
    if (enable) m_leftImageViewWidth = kFloatingLeftImageWidth;
    // Views are touched just on the change from off to on with an image present. In the other
    // cases makeLeftImage or the removal of the label brings things into line.
    if (was || !enable || !m_leftImageView) return;
    // The label's colour goes first so that image and label match; makeLeftImage makes the same
    // choice.
    const Name& tint = m_floatingLabelTextColorName ? m_floatingLabelTextColorName : m_leftImageFilledColorName;
    if (tint) m_leftImageView->applyThemeTintColorName(tint, kColorCategoryBack, 0);
    if (m_leftImageViewWidthConstraint) m_leftImageViewWidthConstraint->setConstant(m_leftImageViewWidth);
    if (m_floatingLabel) addCrossConstraints();
}

void ZOVTextMethods::setTextClearButtonMode(std::uint64_t mode) {
    // Stored before the button is made, because afterDecorationMade reads the mode to pick the new
    // button's first alpha or enabled state.
    m_textClearButtonMode = mode;
    if (mode == 1) {
        if (m_clearButton) {
            auto button = m_clearButton;
            m_clearButton.reset();
            m_clearButtonCenterYConstraint.reset();
            removeDecoration(button);
        }
        return;
    }
    if (!m_clearButton) {
        makeClearButton();
    } else {
        checkAndApplyStateForView(m_clearButton, hasText());
    }
}

void ZOVTextMethods::leftButtonEnabled(bool enabled) {
    auto button = leftButton();
    if (enabled && !button) {
        makeActionButton(true);
    } else if (!enabled && button) {
        // The width and centre constraints of the action buttons are weak references read through
        // lock, so unlike those of the images they are not reset here.
        m_leftButton.reset();
        removeDecoration(button);
    }
}

void ZOVTextMethods::rightButtonEnabled(bool enabled) {
    auto button = rightButton();
    if (enabled && !button) {
        makeActionButton(false);
    } else if (!enabled && button) {
        m_rightButton.reset();
        removeDecoration(button);
    }
}

// Makes the small label at the top of the container. Its alpha and the shift of its neighbours
// follow from checkAndApplyStateForView, called at the end through afterDecorationMade.
void ZOVTextMethods::makeFloatingLabel() {
    auto container = viewToAddSubViews();
    auto label = ui::View::create<ZOVLabel>(ui::Rect(0, 0, container->bounds().size.width, kFloatingLabelHeight));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewTheme::applyTheme(label, kDecorationTheme, editTextView());
    label->setTextAlignment(ui::TextAlignment::Natural);
    UIViewTheme::applyThemeFontStyle(label, kLabelFontStyle, kLabelFontSize);
    if (m_floatingLabelTextColorName) {
        UIViewTheme::applyThemeTextColorName(label, m_floatingLabelTextColorName);
    } else {
        label->setTextColor(ui::Color::grayColor());
    }
    container->addSubview(label);
    m_floatingLabel = label;
    pin(label, LayoutAttribute::Height, nullptr, LayoutAttribute::NotAnAttribute, kFloatingLabelHeight);
    pin(label, LayoutAttribute::Top, container, LayoutAttribute::Top, 0);
    // At 999 this gives way to the pin that addCrossConstraints sets between the label and a left
    // image.
    pin(label, LayoutAttribute::Leading, container, LayoutAttribute::Leading, m_textLeftMargin, 999);
    // The lowest of three trailing priorities: 998 to the container, 999 to a right image, and the
    // default to the clear button. The label thus stops at the nearest neighbour present without
    // any pin having to be removed.
    pin(label, LayoutAttribute::Trailing, container, LayoutAttribute::Trailing, -m_textRightMargin, 998);
    // The text key may have been set while no label existed, so it is applied now.
    translateLabels();
    // False because the label's own state is applied in that call anyway; a refresh would do the
    // same work twice.
    afterDecorationMade(label, false);
}

void ZOVTextMethods::makePlaceholderLabel() {
    auto container = viewToAddSubViews();
    auto label = ui::View::create<ZOVLabel>(container->bounds());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewTheme::applyTheme(label, kDecorationTheme, editTextView());
    label->setTextAlignment(ui::TextAlignment::Natural);
    label->setBackgroundColor(ui::Color::clearColor());
    if (m_placeholderTextColorName) UIViewTheme::applyThemeTextColorName(label, m_placeholderTextColorName);
    // The placeholder takes over the owner's font so that it looks like the text typed in its
    // place. Style and size indexes go before a font name, and without a theme the label keeps its
    // default look.
    if (auto owner = editTextView()) {
        if (auto theme = UIViewTheme::getThemeView(owner)) {
            if (theme->fontStyle() && theme->fontSize()) {
                UIViewTheme::applyThemeFontStyle(label, *theme->fontStyle(), *theme->fontSize());
            } else if (theme->fontThemeName()) {
                UIViewTheme::applyThemeFontName(label, theme->fontThemeName());
            }
        }
    }
    container->addSubview(label);
    m_placeholderLabel = label;
    // Pinned at top and bottom, the label fills the container, and it can also give the container
    // its height when the fixed height is off.
    pin(label, LayoutAttribute::Top, container, LayoutAttribute::Top, 0);
    pin(label, LayoutAttribute::Bottom, container, LayoutAttribute::Bottom, 0);
    pin(label, LayoutAttribute::Leading, container, LayoutAttribute::Leading, m_textLeftMargin, 999);
    pin(label, LayoutAttribute::Trailing, container, LayoutAttribute::Trailing, -m_textRightMargin, 998);
    translateLabels();
    afterDecorationMade(label, false);
}

// Unlike the right image, this view is made even without a name or group; applyImageContent then
// does nothing, and applyLeftImageName can fill the image in later.
void ZOVTextMethods::makeLeftImage() {
    auto container = viewToAddSubViews();
    auto image = ui::View::create<ZOVImageView>(ui::Rect(0, 0, m_leftImageViewWidth, m_leftImageViewWidth));
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewTheme::applyTheme(image, kDecorationTheme, editTextView());
    container->addSubview(image);
    m_leftImageView = image;
    applyImageContent(image, m_leftImageName, m_leftImageBundlePath);
    const Name& normal = (m_enableLeftImageFloating && m_floatingLabelTextColorName) ? m_floatingLabelTextColorName
                                                                                     : m_leftImageFilledColorName;
    if (normal) image->applyThemeTintColorName(normal, kColorCategoryBack, 0);
    // State 0 carries the tint for a field with text and kEmptyState the one for an empty field;
    // checkAndApplyStateForView switches between them.
    if (m_leftImageEmptyColorName)
        image->applyThemeTintColorName(m_leftImageEmptyColorName, kColorCategoryBack, kEmptyState);
    // Kept in a member because the image changes its width when it floats beside the label.
    m_leftImageViewWidthConstraint =
        pin(image, LayoutAttribute::Width, nullptr, LayoutAttribute::NotAnAttribute, m_leftImageViewWidth);
    // The height is tied to the image's own width, so a change of the one width constant keeps it
    // square.
    pin(image, LayoutAttribute::Height, image, LayoutAttribute::Width, 0);
    pin(image, LayoutAttribute::Leading, container, LayoutAttribute::Leading, 0);
    // Kept because floating mode switches it off while there is text and lets the tie to the
    // floating label place the image.
    m_leftImageViewCenterYConstraint = pin(image, LayoutAttribute::CenterY, container, LayoutAttribute::CenterY, 0);
    afterDecorationMade(image, true);
}

void ZOVTextMethods::makeRightImage() {
    // Without both a name and a group no view is made; callers see that from the member staying
    // null.
    if (!m_rightImageName || !m_rightImageBundlePath) return;
    auto container = viewToAddSubViews();
    auto image = ui::View::create<ZOVImageView>(ui::Rect(0, 0, kDecorationSide, kDecorationSide));
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewTheme::applyTheme(image, kDecorationTheme, editTextView());
    container->addSubview(image);
    m_rightImageView = image;
    applyImageContent(image, m_rightImageName, m_rightImageBundlePath);
    if (m_rightImageFilledColorName) image->applyThemeTintColorName(m_rightImageFilledColorName, kColorCategoryBack, 0);
    if (m_rightImageEmptyColorName)
        image->applyThemeTintColorName(m_rightImageEmptyColorName, kColorCategoryBack, kEmptyState);
    pin(image, LayoutAttribute::Width, nullptr, LayoutAttribute::NotAnAttribute, kDecorationSide);
    pin(image, LayoutAttribute::Height, nullptr, LayoutAttribute::NotAnAttribute, kDecorationSide);
    pin(image, LayoutAttribute::Trailing, container, LayoutAttribute::Trailing, 0);
    m_rightImageViewCenterYConstraint = pin(image, LayoutAttribute::CenterY, container, LayoutAttribute::CenterY, 0);
    afterDecorationMade(image, true);
}

void ZOVTextMethods::makeClearButton() {
    auto container = viewToAddSubViews();
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, kDecorationSide, kDecorationSide));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewTheme::applyTheme(button, kDecorationTheme, editTextView());
    container->addSubview(button);
    m_clearButton = button;
    // The defaults are written into the members, so a button that is removed and made again gets
    // the same image.
    if (!m_clearButtonImageName) m_clearButtonImageName = kDefaultClearButtonImage;
    if (!m_clearButtonImageBundlePath) m_clearButtonImageBundlePath = kDefaultClearButtonGroup;
    button->applyThemeImageName(m_clearButtonImageName, *m_clearButtonImageBundlePath, std::nullopt,
                                ui::ControlStateNormal, true, clearButtonColorName(), kColorCategoryBack);
    // The container holds the button and the engine holds the container, so a strong reference in
    // the action would form a cycle.
    std::weak_ptr<ZOVTextMethods> weak = std::static_pointer_cast<ZOVTextMethods>(shared_from_this());
    button->addAction(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = weak.lock()) self->didClearButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    pin(button, LayoutAttribute::Width, nullptr, LayoutAttribute::NotAnAttribute, kDecorationSide);
    pin(button, LayoutAttribute::Height, nullptr, LayoutAttribute::NotAnAttribute, kDecorationSide);
    // At 999 this gives way to the pin in addCrossConstraints that puts the button before a right
    // image; with no such image the button sits at the edge.
    pin(button, LayoutAttribute::Trailing, container, LayoutAttribute::Trailing, 0, 999);
    m_clearButtonCenterYConstraint = pin(button, LayoutAttribute::CenterY, container, LayoutAttribute::CenterY, 0);
    afterDecorationMade(button, true);
}

// Makes the button for one side. It lies at the bottom of the stack because the width checks may
// widen it beneath an image or the clear button, which must stay on top.
std::shared_ptr<ZOVButton> ZOVTextMethods::makeActionButton(bool left) {
    auto container = viewToAddSubViews();
    auto button = ui::View::create<ZOVButton>(ui::Rect(0, 0, kDecorationSide, kDecorationSide));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIViewTheme::applyTheme(button, kDecorationTheme, editTextView());
    container->insertSubviewAt(button, 0);  // beneath the other decorations
    std::weak_ptr<ZOVTextMethods> weak = std::static_pointer_cast<ZOVTextMethods>(shared_from_this());
    button->addAction(
        [weak, left](ui::Control&, ui::Event*) {
            auto self = weak.lock();
            if (!self) return;
            left ? self->didLeftButtonTapped() : self->didRightButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    pin(button, LayoutAttribute::Height, nullptr, LayoutAttribute::NotAnAttribute, kDecorationSide);
    auto width = pin(button, LayoutAttribute::Width, nullptr, LayoutAttribute::NotAnAttribute, kDecorationSide);
    auto centre = pin(button, LayoutAttribute::CenterY, container, LayoutAttribute::CenterY, 0);
    if (left) {
        pin(button, LayoutAttribute::Leading, container, LayoutAttribute::Leading, 0);
        m_leftButton = button;
        m_leftButtonWidthConstraint = width;
        m_leftButtonCenterYConstraint = centre;
        checkLeftButtonWidth();
    } else {
        pin(button, LayoutAttribute::Trailing, container, LayoutAttribute::Trailing, 0);
        m_rightButton = button;
        m_rightButtonWidthConstraint = width;
        m_rightButtonCenterYConstraint = centre;
        checkRightButtonWidth();
    }
    // The members for this side are set by now, as afterDecorationMade reaches the button, its
    // width and its centre offset through them.
    afterDecorationMade(button, false);
    return button;
}

// Shared last step of the make methods. The view must already be in its member and in the
// container, since the calls below find it there.
void ZOVTextMethods::afterDecorationMade(const std::shared_ptr<ui::View>& view, bool refreshFloatingLabel) {
    addCrossConstraints();
    checkAndEnableContainerViewHeightConstraint();
    checkLeftButtonWidth();
    checkRightButtonWidth();
    checkAndEnableButtons();
    const bool text = hasText();
    // A decoration made while the floating label already shows (the field has its text) sits below the label at
    // once, as the decorations made before it do: the offsets otherwise follow the label only as the text changes.
    if (m_floatingLabel && view != m_floatingLabel) refreshCenterOffsets(text ? kFloatingLabelHeight / 2 : 0);
    checkAndApplyStateForView(view, text);
    // Images and the clear button ask for this, because the floating label's state also moves the
    // left image, which refreshCenterOffsets leaves out, and brings the label back to the front
    // over the new view.
    if (refreshFloatingLabel && m_floatingLabel) checkAndApplyStateForView(m_floatingLabel, text);
}

// Counterpart of afterDecorationMade. The caller must have cleared the member that held the view,
// because everything after removeFromSuperview works from the members.
void ZOVTextMethods::removeDecoration(const std::shared_ptr<ui::View>& view) {
    // Constraints that tie the view to the others go with it; those that remain are rebuilt without it.
    for (auto& c : m_crossConstraints) {
        if (c) c->setActive(false);
    }
    m_crossConstraints.clear();
    view->removeFromSuperview();
    addCrossConstraints();
    checkAndEnableContainerViewHeightConstraint();
    checkLeftButtonWidth();
    checkRightButtonWidth();
    checkAndEnableButtons();
    // Lays out at once, so that the remaining labels spread into the freed room.
    layoutOwner();
}

// The constraints between two present decorations: labels keep clear of the images and the clear button, the clear
// button sits just before the right image, and a floating left image follows the floating label.
void ZOVTextMethods::addCrossConstraints() {
    // Starting from nothing makes the method repeatable after any change, without duplicates or
    // leftovers from an earlier set.
    for (auto& c : m_crossConstraints) {
        if (c) c->setActive(false);
    }
    m_crossConstraints.clear();
    auto add = [this](const ConstraintPtr& c) {
        if (c) m_crossConstraints.push_back(c);
    };
    // Take a container 200 wide, decorations 20 wide and a right margin of 4. The right image
    // starts at 180, the clear button ends at 179 and starts at 159, so the label ends at 155. The
    // weaker pins, which ask for 176 and 196, give way.
    for (const auto& label : {m_floatingLabel, m_placeholderLabel}) {
        if (!label) continue;
        if (m_leftImageView)
            add(pin(label, LayoutAttribute::Leading, m_leftImageView, LayoutAttribute::Trailing, m_textLeftMargin));
        if (m_rightImageView)
            add(pin(label, LayoutAttribute::Trailing, m_rightImageView, LayoutAttribute::Leading, -m_textRightMargin,
                    999));
        if (m_clearButton)
            add(pin(label, LayoutAttribute::Trailing, m_clearButton, LayoutAttribute::Leading, -m_textRightMargin));
    }
    if (m_clearButton && m_rightImageView)
        add(pin(m_clearButton, LayoutAttribute::Trailing, m_rightImageView, LayoutAttribute::Leading,
                -kClearButtonGap));
    // At 999 this loses to the image's own centre constraint while the field is empty. When text
    // arrives checkAndApplyStateForView switches that one off, and the image moves up beside the
    // label.
    if (m_floatingLabel && m_leftImageView && m_enableLeftImageFloating)
        add(pin(m_floatingLabel, LayoutAttribute::CenterY, m_leftImageView, LayoutAttribute::CenterY, 0, 999));
}

// Exists for text views alone. With just a placeholder the container follows the label's height;
// an image, a floating label or an action button needs the fixed height to be centred or placed
// in. The clear button doesn't count here.
void ZOVTextMethods::checkAndEnableContainerViewHeightConstraint() {
    if (!m_containerViewHeightConstraint) return;
    const bool fixed =
        !m_placeholderLabel || m_leftImageView || m_rightImageView || m_floatingLabel || leftButton() || rightButton();
    if (m_containerViewHeightConstraint->isActive() != fixed) m_containerViewHeightConstraint->setActive(fixed);
}

// The button lies beneath the left image, so its width has to span both. With a left image 24 wide
// and a side of 20 the width is 45, and the inset of 25 moves the button's own picture clear of
// the image. With neither picture the width stays as it is.
void ZOVTextMethods::checkLeftButtonWidth() {
    auto button = leftButton();
    auto width = m_leftButtonWidthConstraint.lock();
    if (!button || !width) return;
    const bool hasImage = button->imageForState(ui::ControlStateNormal) != nullptr;
    if (hasImage && m_leftImageView) {
        width->setConstant(m_leftImageViewWidth + kDecorationSide + 1);
        button->setImageEdgeInsets({0, m_leftImageViewWidth + 1, 0, 0});
    } else if (!hasImage && m_leftImageView) {
        width->setConstant(m_leftImageViewWidth);
    } else if (hasImage) {
        width->setConstant(kDecorationSide);
        button->setImageEdgeInsets({});
    }
}

// Here n is the room taken by the right image and the clear button, each with 1 point of gap. With
// a side of 20 and both present, n is 42 and the width 62, and the inset of 42 keeps the button's
// picture to their left. Without its own picture the button is one side wide.
void ZOVTextMethods::checkRightButtonWidth() {
    auto button = rightButton();
    auto width = m_rightButtonWidthConstraint.lock();
    if (!button || !width) return;
    const bool hasImage = button->imageForState(ui::ControlStateNormal) != nullptr;
    const double n = (m_rightImageView ? kDecorationSide + 1 : 0) + (m_clearButton ? kDecorationSide + 1 : 0);
    if (hasImage && n > 0) {
        button->setImageEdgeInsets({0, 0, 0, n});
        width->setConstant(n + kDecorationSide);
    } else if (n > 0 || hasImage) {
        width->setConstant(kDecorationSide);
        if (hasImage) button->setImageEdgeInsets({});
    }
}

// Must run after any button is added or removed. The container accepts touches on the listed
// buttons and leaves the rest to the text beneath; with no button it takes none.
void ZOVTextMethods::checkAndEnableButtons() {
    if (!m_containerView) return;
    std::vector<ui::ViewPtr> buttons;
    for (const ui::ViewPtr& b :
         {std::static_pointer_cast<ui::View>(m_clearButton), std::static_pointer_cast<ui::View>(leftButton()),
          std::static_pointer_cast<ui::View>(rightButton())}) {
        if (b) buttons.push_back(b);
    }
    m_containerView->setUserInteractionEnabled(!buttons.empty());
    m_containerView->enableTouchesOnlyOnSubViews(buttons);
}

// ---- Content of the decorations ----

void ZOVTextMethods::applyImageContent(const std::shared_ptr<ZOVImageView>& image, const Name& name,
                                       std::optional<std::int64_t> group) {
    if (!image || !name || !group) return;
    // Both states get the same picture; what sets them apart is the tint.
    image->applyThemeBackgroundImageName(name, *group, 0, true);
    image->applyThemeBackgroundImageName(name, *group, kEmptyState, true);
}

void ZOVTextMethods::applyLeftImageName(const Name& name, std::optional<std::int64_t> group) {
    m_leftImageName = name;
    // A name without a group, or a group without a name, counts as no image and removes the view
    // below.
    m_leftImageBundlePath = groupOrNone(group);
    if (m_leftImageName && m_leftImageBundlePath) {
        if (m_leftImageView) {
            applyImageContent(m_leftImageView, m_leftImageName, m_leftImageBundlePath);
        } else {
            // Goes through the setter because it also sets m_enableLeftImage, which
            // getEditTextViewContainerInsets reads.
            setEnableLeftImage(true);
        }
    } else if (m_leftImageView) {
        setEnableLeftImage(false);
    }
}

void ZOVTextMethods::applyRightImageName(const Name& name, std::optional<std::int64_t> group) {
    m_rightImageName = name;
    m_rightImageBundlePath = groupOrNone(group);
    if (m_rightImageName && m_rightImageBundlePath) {
        if (m_rightImageView) {
            applyImageContent(m_rightImageView, m_rightImageName, m_rightImageBundlePath);
        } else {
            // Name and group are stored above before this call, as makeRightImage returns early
            // without them.
            setEnableRightImage(true);
        }
    } else if (m_rightImageView) {
        setEnableRightImage(false);
    }
}

void ZOVTextMethods::applyClearButtonImageName(const Name& name, std::optional<std::int64_t> group) {
    group = groupOrNone(group);
    // Incomplete input is ignored here and the current image stays, whereas for the left and right
    // images it removes the view.
    if (!name || !group) return;
    m_clearButtonImageName = name;
    m_clearButtonImageBundlePath = group;
    if (m_clearButton)
        m_clearButton->applyThemeImageName(name, *group, std::nullopt, ui::ControlStateNormal, true,
                                           clearButtonColorName(), kColorCategoryBack);
}

void ZOVTextMethods::applyLeftButtonImageName(const Name& name, std::int64_t group, std::uint64_t state,
                                              const Name& tintName, std::int64_t category) {
    auto button = leftButton();
    if (!button) button = makeActionButton(true);
    button->applyThemeImageName(name, group, std::nullopt, static_cast<ui::ControlState>(state), true, tintName,
                                category);
    // A new button was measured before it had a picture, and the width depends on the picture of
    // the normal state, so it is measured again.
    checkLeftButtonWidth();
}

void ZOVTextMethods::applyRightButtonImageName(const Name& name, std::int64_t group, std::uint64_t state,
                                               const Name& tintName, std::int64_t category) {
    auto button = rightButton();
    if (!button) button = makeActionButton(false);
    button->applyThemeImageName(name, group, std::nullopt, static_cast<ui::ControlState>(state), true, tintName,
                                category);
    // As on the left: the picture just set decides between the wide and the single width.
    checkRightButtonWidth();
}

// Applies the stored keys to the labels that exist; a label without a key is left as it is. The
// floating label falls back to the placeholder's key.
void ZOVTextMethods::translateLabels() {
    if (m_placeholderLabel && m_placeholderText)
        m_placeholderLabel->applyTranslationKey(*m_placeholderText, m_labelsLanguage);
    if (m_floatingLabel) {
        if (Name key = floatingText()) m_floatingLabel->applyTranslationKey(*key, m_labelsLanguage);
    }
}

void ZOVTextMethods::setPlaceholderText(const Name& key) {
    m_placeholderText = key;
    if (m_placeholderLabel && key) m_placeholderLabel->applyTranslationKey(*key, m_labelsLanguage);
    // Replaces any floating key set earlier, so a floating text that differs from the placeholder
    // must be set after it. A null key is stored but leaves the shown text in place.
    setFloatingText(key);
}

void ZOVTextMethods::setFloatingText(const Name& key) {
    m_floatingText = key;
    if (m_floatingLabel && key) m_floatingLabel->applyTranslationKey(*key, m_labelsLanguage);
}

// The fallback is written into the member, so a mere read can change the state; that is why the
// method isn't const.
ZOVTextMethods::Name ZOVTextMethods::floatingText() {
    if (!m_floatingText) m_floatingText = m_placeholderText;
    return m_floatingText;
}

// Fills in the default tint on first use and keeps it. After setClearButtonColorName with a null
// name the next call takes the default again.
ZOVTextMethods::Name ZOVTextMethods::clearButtonColorName() {
    if (!m_clearButtonColorName)
        m_clearButtonColorName = UIColorSkin::getColorThemeNameForIndex(colorindex::kTintDefault);
    return m_clearButtonColorName;
}

void ZOVTextMethods::setPlaceholderTextColorName(const Name& name) {
    m_placeholderTextColorName = name;
    if (m_placeholderLabel && name) {
        UIViewTheme::applyThemeTextColorName(m_placeholderLabel, name);
        checkAndApplyStateForView(m_placeholderLabel, hasText());
    }
}

void ZOVTextMethods::setFloatingLabelTextColorName(const Name& name) {
    m_floatingLabelTextColorName = name;
    if (!name) return;
    if (m_floatingLabel) {
        UIViewTheme::applyThemeTextColorName(m_floatingLabel, name);
        checkAndApplyStateForView(m_floatingLabel, hasText());
    }
    // In floating mode the image shares the label's colour, so it changes along with it.
    if (m_leftImageView && m_enableLeftImageFloating) {
        m_leftImageView->applyThemeTintColorName(name, kColorCategoryBack, 0);
        checkAndApplyStateForView(m_leftImageView, hasText());
    }
}

// The setters pass just the colour that changed, and a null leaves the other alone. The state is
// applied again because an image starts to switch states once both colours are known and differ.
void ZOVTextMethods::tintImage(const std::shared_ptr<ZOVImageView>& image, const Name& filled, const Name& empty) {
    if (!image) return;
    if (filled) image->applyThemeTintColorName(filled, kColorCategoryBack, 0);
    if (empty) image->applyThemeTintColorName(empty, kColorCategoryBack, kEmptyState);
    checkAndApplyStateForView(image, hasText());
}

void ZOVTextMethods::setLeftImageFilledColorName(const Name& name) {
    m_leftImageFilledColorName = name;
    tintImage(m_leftImageView, name, std::nullopt);
}
void ZOVTextMethods::setLeftImageEmptyColorName(const Name& name) {
    m_leftImageEmptyColorName = name;
    tintImage(m_leftImageView, std::nullopt, name);
}
void ZOVTextMethods::setRightImageFilledColorName(const Name& name) {
    m_rightImageFilledColorName = name;
    tintImage(m_rightImageView, name, std::nullopt);
}
void ZOVTextMethods::setRightImageEmptyColorName(const Name& name) {
    m_rightImageEmptyColorName = name;
    tintImage(m_rightImageView, std::nullopt, name);
}

void ZOVTextMethods::setClearButtonColorName(const Name& name) {
    m_clearButtonColorName = name;
    if (m_clearButton && name) {
        m_clearButton->applyThemeTintColorName(name, kColorCategoryBack);
        checkAndApplyStateForView(m_clearButton, hasText());
    }
}

// ---- States ----

bool ZOVTextMethods::isClearButtonAlwaysVisible() const { return isAlwaysMode(m_textClearButtonMode); }

// Tells whether the mode and the focus allow the button; the callers add the test for text. Mode 2
// needs the owner to be editing, mode 3 needs it not to be, mode 4 ignores focus, and mode 1 gives
// false.
bool ZOVTextMethods::shouldBeClearButtonVisible() const {
    if (isClearButtonAlwaysVisible() || m_textClearButtonMode == 4) return true;
    auto owner = editTextView();
    const bool editing = owner && owner->isFirstResponder();
    if (m_textClearButtonMode == 2) return editing;
    if (m_textClearButtonMode == 3) return !editing;
    return false;
}

// Returns its own list rather than a view of the container's. didTextEnabled needs that, because
// it walks the list while checkAndApplyStateForView changes the order of the subviews.
std::vector<std::shared_ptr<ui::View>> ZOVTextMethods::getCustomObjectsArray() const {
    if (m_containerView) return m_containerView->subviews();
    std::vector<std::shared_ptr<ui::View>> views;
    for (const ui::ViewPtr& v :
         {std::static_pointer_cast<ui::View>(m_leftImageView), std::static_pointer_cast<ui::View>(m_rightImageView),
          std::static_pointer_cast<ui::View>(m_clearButton), std::static_pointer_cast<ui::View>(m_floatingLabel),
          std::static_pointer_cast<ui::View>(m_placeholderLabel)}) {
        if (v) views.push_back(v);
    }
    return views;
}

// The left image is left out because in floating mode it follows the label;
// checkAndApplyStateForView sets its centre itself.
void ZOVTextMethods::refreshCenterOffsets(double offset) {
    for (const ConstraintPtr& c : {m_rightImageViewCenterYConstraint, m_clearButtonCenterYConstraint,
                                   m_leftButtonCenterYConstraint.lock(), m_rightButtonCenterYConstraint.lock()}) {
        if (c) c->setConstant(offset);
    }
}

// Picks the rule by comparing the view with the members, so a view that matches none, such as an
// action button, passes through unchanged. The text flag comes from the caller and is not read
// from the owner.
void ZOVTextMethods::checkAndApplyStateForView(const std::shared_ptr<ui::View>& view, bool text) {
    if (!view) return;
    if (view == m_leftImageView || view == m_rightImageView) {
        const bool left = view == m_leftImageView;
        const Name& filled = left ? m_leftImageFilledColorName : m_rightImageFilledColorName;
        const Name& empty = left ? m_leftImageEmptyColorName : m_rightImageEmptyColorName;
        // With one colour missing, or both the same, there is nothing to tell apart and the state
        // stays as it is.
        if (filled && empty && *filled != *empty)
            std::static_pointer_cast<ZOVImageView>(view)->setCurrentState(text ? 0 : kEmptyState);
        return;
    }
    if (view == m_clearButton) {
        // In mode 8 the button stays in place and text decides whether it can be tapped; modes 5
        // to 7 change neither alpha nor enabled state.
        if (m_textClearButtonMode == 8) {
            m_clearButton->setEnabled(text);
        } else if (!isAlwaysMode(m_textClearButtonMode)) {
            m_clearButton->setAlpha(text && shouldBeClearButtonVisible() ? 1 : 0);
        }
        return;
    }
    if (view == m_placeholderLabel) {
        view->setAlpha(text ? 0 : 1);
        return;
    }
    if (view != m_floatingLabel) return;
    const bool floatingImage = m_leftImageView && m_enableLeftImageFloating;
    // The floating label's state also places its neighbours. Without text they all return to the
    // centre of the container.
    if (!text) {
        view->setAlpha(0);
        if (floatingImage) {
            // Once active again, this constraint outranks the 999 tie to the label and brings the
            // image back to the centre.
            if (m_leftImageViewCenterYConstraint) m_leftImageViewCenterYConstraint->setActive(true);
            if (m_leftImageViewWidthConstraint) m_leftImageViewWidthConstraint->setConstant(m_leftImageViewWidth);
        }
        if (m_leftImageViewCenterYConstraint) m_leftImageViewCenterYConstraint->setConstant(0);
        refreshCenterOffsets(0);
    } else {
        view->setAlpha(1);
        // The label takes a strip at the top, and the middle of what remains lies half the label's
        // height lower. In a container of 50 with a label of 14 the rest runs from 14 to 50, with
        // its middle at 32, which is 25 plus 7.
        const double offset = kFloatingLabelHeight / 2;
        if (floatingImage) {
            if (m_leftImageViewCenterYConstraint) {
                // Has to be switched off, not just changed, or the tie to the label's centre could
                // not take effect.
                m_leftImageViewCenterYConstraint->setActive(false);
                m_leftImageViewCenterYConstraint->setConstant(0);
            }
            if (m_leftImageViewWidthConstraint) m_leftImageViewWidthConstraint->setConstant(kFloatingLeftImageWidth);
        } else if (m_leftImageViewCenterYConstraint) {
            m_leftImageViewCenterYConstraint->setConstant(offset);
        }
        refreshCenterOffsets(offset);
    }
    // Other decorations may have been added after the label, so it is raised above them each time
    // its state is applied.
    if (auto parent = view->superview()) parent->bringSubviewToFront(view.get());
}

// ---- Text tracking ----

std::string ZOVTextMethods::getEditTextViewText() const {
    if (auto field = getTextField()) return field->text();
    if (auto view = getTextView()) return view->text();
    return {};
}

std::shared_ptr<ui::Font> ZOVTextMethods::getEditTextViewFont() const {
    if (auto field = getTextField()) return field->font();
    if (auto view = getTextView()) return view->font();
    return nullptr;
}

// Reads the owner's present text, not m_lastText, so the two can differ until applyText has run.
bool ZOVTextMethods::hasText() const { return !getEditTextViewText().empty(); }

void ZOVTextMethods::applyText(const std::optional<std::string>& text) {
    // Just the change between empty and non-empty matters to the decorations: going from 0 to 3
    // characters refreshes them, from 3 to 5 doesn't. Earlier attributed text forces a refresh
    // whatever the lengths.
    const std::size_t a = text ? ns::utf16Length(*text) : 0;
    const std::size_t b = m_lastText ? ns::utf16Length(*m_lastText) : 0;
    const bool hadAttributed = m_lastAttributedText.has_value();
    // Plain and attributed text exclude each other: each of the two apply methods clears the
    // other's record, so at most one is set afterwards.
    m_lastAttributedText.reset();
    m_lastText = text;
    if (hadAttributed || (a == 0) != (b == 0)) {
        auto owner = editTextView();
        // Animated while the user is editing; text set from code on an unfocused owner changes the
        // decorations at once.
        didTextEnabled(a > 0, owner && owner->isFirstResponder());
    }
}

void ZOVTextMethods::applyAttributtedText(const std::optional<ns::AttributedString>& text) {
    // Same rule as in applyText with the roles exchanged: a recorded plain text forces the
    // refresh.
    const std::size_t a = text ? text->length() : 0;
    const std::size_t b = m_lastAttributedText ? m_lastAttributedText->length() : 0;
    const bool hadPlain = m_lastText.has_value();
    m_lastText.reset();
    m_lastAttributedText = text;
    if (hadPlain || (a == 0) != (b == 0)) {
        auto owner = editTextView();
        didTextEnabled(a > 0, owner && owner->isFirstResponder());
    }
}

void ZOVTextMethods::didTextEnabled(bool text, bool animated) {
    // The owner must hold the new text by now, because these insets ask it through hasText, while
    // the decorations below follow the argument.
    if (auto view = getTextView()) view->setTextContainerInset(getEditTextViewContainerInsets());
    auto changes = [this, text] {
        for (const auto& view : getCustomObjectsArray()) checkAndApplyStateForView(view, text);
        // The layout pass belongs inside the block: constraint changes are animated only if the
        // layout they cause happens there.
        if (auto owner = editTextView()) owner->layoutIfNeeded();
    };
    if (!animated) {
        changes();
        return;
    }
    // Starting from the current state lets a quick change back, such as typing and deleting one
    // character, reverse from where the views are instead of jumping.
    ui::View::animate(kRefreshAnimationDuration, 0,
                      ui::ViewAnimationOptionBeginFromCurrentState |
                          (text ? ui::ViewAnimationOptionCurveEaseOut : ui::ViewAnimationOptionCurveEaseIn),
                      changes, nullptr);
}

void ZOVTextMethods::didTextChangedNotif() {
    Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
    // Taken before applyText overwrites it, for the delegate. It is null if the last text was
    // attributed or none was recorded.
    const std::optional<std::string> previous = m_lastText;
    const std::string current = getEditTextViewText();
    applyText(current);
    auto owner = editTextView();
    if (auto d = editTextViewDelegate(); d && owner) d->editTextViewDidTextChangedTo(*owner, current, previous);
}

// Focus matters to the clear button alone, in modes 2 and 3, so the other decorations aren't
// touched.
void ZOVTextMethods::didBeginEditingNotif() { checkAndApplyStateForView(m_clearButton, hasText()); }
void ZOVTextMethods::didEndEditingNotif() { checkAndApplyStateForView(m_clearButton, hasText()); }

// ---- Insets ----

ui::EdgeInsets ZOVTextMethods::getEditTextViewContainerInsets() const {
    // The placeholder and the right side alone don't ask for the extra top inset; a floating label
    // or a left image does.
    return getContainerInsetsWithTextInsets(m_enableFloatingLabel || m_enableLeftImage, hasText());
}

// textInsets turns on the extra room at the top, while havingText tells whether the floating label
// and the clear button are to be counted as shown. They are separate because a text view may need
// the top inset while still empty.
ui::EdgeInsets ZOVTextMethods::getContainerInsetsWithTextInsets(bool textInsets, bool havingText) const {
    ui::EdgeInsets insets;
    insets.top = m_topInset;
    if (textInsets) {
        if (m_isTextView) {
            // The container's height: its fixed height while that holds, else what layout gave it.
            double height = m_containerView ? m_containerView->bounds().size.height : 0;
            if (m_containerViewHeightConstraint && m_containerViewHeightConstraint->isActive())
                height = m_containerViewHeightConstraint->constant();
            // With a top inset of 4 and a container of 40, y is 28. Text under a floating label of
            // height 14 makes it 35, and a cap height of 10 then gives a top inset of 25.
            double y = 2 * m_topInset + height / 2;
            if (havingText && m_floatingLabel) y += kFloatingLabelHeight / 2;
            auto font = getEditTextViewFont();
            const double cap = font ? font->capHeight() : 0;
            // Subtracts only while the result stays above 0; otherwise y is used as it is.
            insets.top = y > cap ? y - cap : y;
        } else if (m_floatingLabel) {
            // A left image that floats beside the label needs its full height above the text.
            const bool imageFloats = m_leftImageView && m_enableLeftImageFloating;
            insets.top = m_topInset + (imageFloats ? kFloatingLabelHeight : kFloatingLeftImageWidth);
        }
    }
    insets.left = m_leftInset + m_textLeftMargin;
    if (m_leftImageView)
        insets.left += (havingText && m_enableLeftImageFloating) ? kFloatingLeftImageWidth : m_leftImageViewWidth;
    // The larger of the two is taken, not the sum, because the button's width already spans the
    // left image. With a margin of 4, an image of 24 and a button of 45 the image asks for 28 and
    // the button for 49, so the left inset is 49.
    if (auto button = leftButton(); shownFully(button))
        insets.left =
            std::max(insets.left, m_leftInset + m_textLeftMargin + widthOf(m_leftButtonWidthConstraint, button));
    insets.bottom = 0;
    insets.right = m_rightInset + m_textRightMargin;
    if (m_rightImageName) insets.right += kDecorationSide;
    // The clear button takes room only while it shows (1 point more for the gap before a right image).
    if (m_clearButton && ((havingText && shouldBeClearButtonVisible()) || isClearButtonAlwaysVisible()))
        insets.right += kDecorationSide + (m_rightImageView ? kClearButtonGap : 0);
    // Likewise on the right: the button's width already includes the right image and the clear
    // button beneath which it reaches.
    if (auto button = rightButton(); shownFully(button))
        insets.right =
            std::max(insets.right, m_rightInset + m_textRightMargin + widthOf(m_rightButtonWidthConstraint, button));
    return insets;
}

// Takes the text as a parameter, so the result follows what the caller passes and not the owner's
// current text. The origin comes from the insets alone; of rect just the size is used.
ui::Rect ZOVTextMethods::getTextFieldNewRectFromRect(const ui::Rect& rect, const std::string& text) const {
    const bool hasText = !text.empty();
    ui::EdgeInsets insets = getContainerInsetsWithTextInsets(hasText, hasText);
    auto font = getEditTextViewFont();
    auto owner = editTextView();
    if (hasText && insets.top > 0 && font && owner) {
        const double room = std::max(0.0, owner->bounds().size.height - insets.top - insets.bottom);
        const double line = font->lineHeight();
        // Moves the text up when a line doesn't fit under the inset. With an owner of height 40, a
        // top inset of 24 and a line of 20.5, the room is 16 and 4.5 is lacking, so the inset
        // drops by 5 to 19. It stops at 0.
        if (line > room) insets.top = std::max(0.0, insets.top - std::ceil(line - room));
    }
    // Sizes stop at 0, so insets larger than the rect give an empty rect and not a negative one.
    return ui::Rect(insets.left, insets.top, std::max(0.0, rect.size.width - insets.left - insets.right),
                    std::max(0.0, rect.size.height - insets.bottom - insets.top));
}

// ---- Value ----

void ZOVTextMethods::applyTextValue(const ns::Value& value, bool refreshDisplayValue) {
    m_textValue = value;
    // Without a refresh just the stored value changes and the shown text stays as it is.
    if (!refreshDisplayValue) return;
    if (auto field = getTextField()) field->applyDisplayValue(getDisplayValue());
    if (auto view = getTextView()) view->applyDisplayValue(getDisplayValue());
}

// Strings pass through unchanged, while numbers and dates are turned into text, dates with the
// database formatter. Any other kind gives an empty value.
ns::Value ZOVTextMethods::getTextValueString() const {
    if (m_textValue.isString()) return m_textValue;
    if (m_textValue.isNumber()) return ns::Value(m_textValue.stringValue());
    if (m_textValue.isDate())
        return ns::Value(GlobalFormatters::dbDateTimeFormatter()->stringFromDate(m_textValue.dateValue()));
    return ns::Value();
}

// ---- Edit menu ----

bool ZOVTextMethods::shouldPerformAction(const std::string& action) const {
    // Cut and share take text out of the field just as copy does, so one setting covers all three;
    // paste has its own.
    if (SettingsBundle::disableTextViewCopy() &&
        (action == ui::kEditActionCut || action == ui::kEditActionCopy || action == ui::kEditActionShare))
        return false;
    if (SettingsBundle::disableTextViewPaste() && action == ui::kEditActionPaste) return false;
    return true;
}

// ---- Button actions ----

void ZOVTextMethods::didClearButtonTapped() {
    // This shared_ptr keeps the owner alive through the delegate calls below, which may drop other
    // references to it.
    auto owner = editTextView();
    if (!owner) return;
    auto d = editTextViewDelegate();
    if (d) {
        // Just an explicit false stops the clearing; a delegate that gives no answer lets it go
        // on.
        if (std::optional<bool> answer = d->editTextViewShouldClear(*owner); answer && !*answer) return;
    }
    if (auto field = getTextField()) {
        field->setText("");
        // The custom attributed text is a separate setting, so emptying the plain text is followed
        // by clearing it too.
        field->setCustomAttributedText(std::nullopt);
    } else if (auto view = getTextView()) {
        view->setText("");
        view->setCustomAttributedText(std::nullopt);
    }
    // Comes after the clearing, so the delegate finds the owner already empty.
    if (d) d->editTextViewDidClearButtonTapped(*owner);
}

void ZOVTextMethods::didLeftButtonTapped() {
    auto owner = editTextView();
    auto button = leftButton();
    if (auto d = editTextViewDelegate(); d && owner && button) d->editTextViewDidLeftButtonTapped(*owner, *button);
}

void ZOVTextMethods::didRightButtonTapped() {
    auto owner = editTextView();
    auto button = rightButton();
    if (auto d = editTextViewDelegate(); d && owner && button) d->editTextViewDidRightButtonTapped(*owner, *button);
}

const ns::Class& ZOVTextMethods::staticClass() {
    // A local static is built once, on the first call, so each caller gets a reference to the same
    // object.
    static const ns::Class cls("ZOVTextMethods", &ns::Class::rootClass());
    return cls;
}
const ns::Class& ZOVTextMethods::objectClass() const { return staticClass(); }
