// The text-input engine shared by the themed text field (ZOVTextField) and text view (ZOVTextView). Each owner
// makes one engine when it is created; the engine lays a transparent container over the owner and places in it,
// on demand, a floating label (the caption above the text once there is text), a placeholder label (text view), a
// left and a right image, its own clear button and a left and a right action button. It computes the text insets
// so that text never runs under a decoration, switches the decorations between their empty and filled looks when
// the text becomes empty or non-empty (animated while the user edits), reports text changes and button taps to
// its delegate, restricts the edit menu by the user settings, and keeps a typed value behind the shown text.
//
// Use (through the owners, which forward their decoration requests):
//     field->enableFloatingLabel(true);
//     field->applyClearButtonMode(4);                  // a clear button whenever there is text
//     field->setZovDelegate(screen);                   // a ZOVTextMethodsDelegate, held weakly
//
// Clear button modes: 1 none (the platform's own area is kept); 2 shown with text while editing; 3 with text while
// not editing; 4 with text; 5-7 always; 8 always, enabled only with text; any other value: made but never shown.
// The engine does not filter characters: the owner's platform delegate decides first (see the input filter of
// NSStringAdditions); the engine hears of the change through the platform's change notification.
// Ownership: the owner keeps the engine for its life; the engine holds its owner, its delegate and the action
// buttons weakly, everything else strongly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ThemeCategories/UIColorSkin.h"
#include "ns/AttributedString.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"
#include "ui/Geometry.h"
#include "ui/LayoutConstraint.h"

namespace ui {
class View;
class Font;
}  // namespace ui
class ZOVButton;
class ZOVContainerView;
class ZOVImageView;
class ZOVLabel;
class ZOVTextField;
class ZOVTextView;

// Callbacks of the engine, all optional. `editTextView` is the owner (text field or text view).
class ZOVTextMethodsDelegate {
public:
    virtual ~ZOVTextMethodsDelegate() = default;
    // After the clear button emptied the text.
    virtual void editTextViewDidClearButtonTapped(ui::View& /*editTextView*/) {}
    // Asked first when the clear button is tapped; false leaves the text alone. Nullopt: not answered (clears).
    virtual std::optional<bool> editTextViewShouldClear(ui::View& /*editTextView*/) { return std::nullopt; }
    virtual void editTextViewDidLeftButtonTapped(ui::View& /*editTextView*/, ZOVButton& /*button*/) {}
    virtual void editTextViewDidRightButtonTapped(ui::View& /*editTextView*/, ZOVButton& /*button*/) {}
    // After each change made by the user; `previous` is the last plain text recorded (null when there was none).
    virtual void editTextViewDidTextChangedTo(ui::View& /*editTextView*/, const std::string& /*text*/,
                                              const std::optional<std::string>& /*previous*/) {}
};

class ZOVTextMethods : public ns::Object {
public:
    using ConstraintPtr = std::shared_ptr<ui::LayoutConstraint>;
    using Name = std::optional<std::string>;

    static constexpr double kDefaultContainerViewHeight = 60;
    static constexpr double kDecorationSide = 35;
    static constexpr double kFloatingLeftImageWidth = 19;
    static constexpr double kFloatingLabelHeight = 21;
    static constexpr double kRefreshAnimationDuration = 0.3;

    // The engine of a text field or text view (else a container with top and leading pins only): makes the
    // container and observes the owner's platform notifications.
    static std::shared_ptr<ZOVTextMethods> initWithEditTextView(const std::shared_ptr<ui::View>& owner);
    ZOVTextMethods();
    ~ZOVTextMethods() override;

    // ---- Layout of the container ----
    double topInset() const { return m_topInset; }
    void setTopInset(double inset);
    double leftInset() const { return m_leftInset; }
    void setLeftInset(double inset);
    double rightInset() const { return m_rightInset; }
    void setRightInset(double inset);
    double containerViewHeight() const { return m_containerViewHeight; }
    void setContainerViewHeight(double height);
    // Text view: the container's fixed width follows the owner's width less the insets.
    void checkContainerViewWidth();
    std::shared_ptr<ui::View> viewToAddSubViews() const;
    const std::shared_ptr<ZOVContainerView>& containerView() const { return m_containerView; }

    // ---- Decorations ----
    bool enableFloatingLabel() const { return m_enableFloatingLabel; }
    void setEnableFloatingLabel(bool enable);
    bool enablePlaceHolderLabel() const { return m_enablePlaceHolderLabel; }
    void setEnablePlaceHolderLabel(bool enable);
    bool enableLeftImage() const { return m_enableLeftImage; }
    void setEnableLeftImage(bool enable);
    bool enableRightImage() const { return m_enableRightImage; }
    void setEnableRightImage(bool enable);
    bool enableLeftImageFloating() const { return m_enableLeftImageFloating; }
    void setEnableLeftImageFloating(bool enable);
    std::uint64_t textClearButtonMode() const { return m_textClearButtonMode; }
    void setTextClearButtonMode(std::uint64_t mode);
    void leftButtonEnabled(bool enabled);
    void rightButtonEnabled(bool enabled);

    // ---- Decoration content ----
    // An image group of kThemeNotFound means none.
    void applyLeftImageName(const Name& name, std::optional<std::int64_t> group);
    void applyRightImageName(const Name& name, std::optional<std::int64_t> group);
    void applyClearButtonImageName(const Name& name, std::optional<std::int64_t> group);
    void applyLeftButtonImageName(const Name& name, std::int64_t group, std::uint64_t state, const Name& tintName,
                                  std::int64_t category);
    void applyRightButtonImageName(const Name& name, std::int64_t group, std::uint64_t state, const Name& tintName,
                                   std::int64_t category);
    // Translation keys. Setting the placeholder also sets the floating text.
    void setPlaceholderText(const Name& key);
    const Name& placeholderText() const { return m_placeholderText; }
    void setFloatingText(const Name& key);
    // Lazily the placeholder key when none was set.
    Name floatingText();
    const std::string& labelsLanguage() const { return m_labelsLanguage; }
    void setLabelsLanguage(std::string language) { m_labelsLanguage = std::move(language); }
    void setPlaceholderTextColorName(const Name& name);
    const Name& placeholderTextColorName() const { return m_placeholderTextColorName; }
    void setFloatingLabelTextColorName(const Name& name);
    const Name& floatingLabelTextColorName() const { return m_floatingLabelTextColorName; }
    void setLeftImageFilledColorName(const Name& name);
    void setLeftImageEmptyColorName(const Name& name);
    void setRightImageFilledColorName(const Name& name);
    void setRightImageEmptyColorName(const Name& name);
    void setClearButtonColorName(const Name& name);
    // Lazily the name of theme colour 6 (the default tint).
    Name clearButtonColorName();

    // ---- Text tracking ----
    // Called by the owner after every programmatic change.
    void applyText(const std::optional<std::string>& text);
    void applyAttributtedText(const std::optional<ns::AttributedString>& text);
    bool hasText() const;
    // The owner's text; never null (empty without one).
    std::string getEditTextViewText() const;
    std::shared_ptr<ui::Font> getEditTextViewFont() const;
    // Refreshes every decoration for the text presence.
    void didTextEnabled(bool hasText, bool animated);
    const std::optional<std::string>& lastText() const { return m_lastText; }

    // ---- Insets and the text rectangle ----
    ui::EdgeInsets getEditTextViewContainerInsets() const;
    ui::EdgeInsets getContainerInsetsWithTextInsets(bool textInsets, bool havingText) const;
    ui::Rect getTextFieldNewRectFromRect(const ui::Rect& rect, const std::string& text) const;

    // ---- Value behind the text ----
    void applyTextValue(const ns::Value& value, bool refreshDisplayValue);
    const ns::Value& textValue() const { return m_textValue; }
    // A string as it is, a number as its decimal text, a date in the database date-time format; else null.
    ns::Value getTextValueString() const;
    ns::Value getDisplayValue() const { return getTextValueString(); }

    // ---- Edit menu ----
    // False for cut, copy and "_share:" while the setting disableTextViewCopy is on, and for paste while
    // disableTextViewPaste is on; true otherwise.
    bool shouldPerformAction(const std::string& action) const;

    // ---- Clear-button rules ----
    bool isClearButtonAlwaysVisible() const;
    bool shouldBeClearButtonVisible() const;

    // ---- Button actions (also reached by taps on the buttons) ----
    void didClearButtonTapped();
    void didLeftButtonTapped();
    void didRightButtonTapped();

    // ---- Parts ----
    std::shared_ptr<ZOVTextMethodsDelegate> editTextViewDelegate() const { return m_delegate.lock(); }
    void setEditTextViewDelegate(const std::shared_ptr<ZOVTextMethodsDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<ui::View> editTextView() const { return m_editTextView.lock(); }
    // The owner when it is a themed text field (text view), else null.
    std::shared_ptr<ZOVTextField> getTextField() const;
    std::shared_ptr<ZOVTextView> getTextView() const;
    const std::shared_ptr<ZOVImageView>& leftImageView() const { return m_leftImageView; }
    const std::shared_ptr<ZOVImageView>& rightImageView() const { return m_rightImageView; }
    const std::shared_ptr<ZOVLabel>& floatingLabel() const { return m_floatingLabel; }
    const std::shared_ptr<ZOVLabel>& placeholderLabel() const { return m_placeholderLabel; }
    const std::shared_ptr<ZOVButton>& clearButton() const { return m_clearButton; }
    std::shared_ptr<ZOVButton> leftButton() const { return m_leftButton.lock(); }
    std::shared_ptr<ZOVButton> rightButton() const { return m_rightButton.lock(); }
    double leftImageViewWidth() const { return m_leftImageViewWidth; }
    double textLeftMargin() const { return m_textLeftMargin; }
    double textRightMargin() const { return m_textRightMargin; }
    const ConstraintPtr& containerViewHeightConstraint() const { return m_containerViewHeightConstraint; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void start(const std::shared_ptr<ui::View>& owner);
    void observe(const char* name, void (ZOVTextMethods::*handler)());
    void didTextChangedNotif();
    void didBeginEditingNotif();
    void didEndEditingNotif();

    void makeFloatingLabel();
    void makePlaceholderLabel();
    void makeLeftImage();
    void makeRightImage();
    void makeClearButton();
    std::shared_ptr<ZOVButton> makeActionButton(bool left);
    void removeDecoration(const std::shared_ptr<ui::View>& view);
    void afterDecorationMade(const std::shared_ptr<ui::View>& view, bool refreshFloatingLabel);
    void addCrossConstraints();
    void checkAndEnableContainerViewHeightConstraint();
    void checkLeftButtonWidth();
    void checkRightButtonWidth();
    void checkAndEnableButtons();
    std::vector<std::shared_ptr<ui::View>> getCustomObjectsArray() const;
    void checkAndApplyStateForView(const std::shared_ptr<ui::View>& view, bool hasText);
    void tintImage(const std::shared_ptr<ZOVImageView>& image, const Name& filled, const Name& empty);
    void applyImageContent(const std::shared_ptr<ZOVImageView>& image, const Name& name,
                           std::optional<std::int64_t> group);
    void translateLabels();
    void layoutOwner();
    // A new active constraint v1.a1 = v2.a2 + constant (v2 null: v1.a1 = constant).
    ConstraintPtr pin(const std::shared_ptr<ui::View>& v1, ui::LayoutAttribute a1, const std::shared_ptr<ui::View>& v2,
                      ui::LayoutAttribute a2, double constant, ui::LayoutPriority priority = 1000);
    void refreshCenterOffsets(double offset);

    // Flags and names.
    bool m_enableFloatingLabel{false};
    bool m_enableLeftImage{false};
    bool m_enableRightImage{false};
    bool m_enablePlaceHolderLabel{false};
    bool m_enableLeftImageFloating{false};
    Name m_clearButtonColorName;
    Name m_floatingText;
    Name m_placeholderTextColorName;
    Name m_floatingLabelTextColorName;
    Name m_leftImageFilledColorName;
    Name m_leftImageEmptyColorName;
    Name m_rightImageFilledColorName;
    Name m_rightImageEmptyColorName;
    std::uint64_t m_textClearButtonMode{1};
    std::string m_labelsLanguage;
    Name m_placeholderText;
    double m_topInset{0};
    double m_leftInset{0};
    double m_rightInset{0};
    double m_containerViewHeight{kDefaultContainerViewHeight};
    std::weak_ptr<ZOVTextMethodsDelegate> m_delegate;

    // Decorations.
    std::shared_ptr<ZOVImageView> m_rightImageView;
    std::shared_ptr<ZOVImageView> m_leftImageView;
    std::shared_ptr<ZOVLabel> m_placeholderLabel;
    std::shared_ptr<ZOVLabel> m_floatingLabel;
    std::shared_ptr<ZOVButton> m_clearButton;
    std::weak_ptr<ZOVButton> m_leftButton;
    std::weak_ptr<ZOVButton> m_rightButton;
    ns::Value m_textValue;
    std::shared_ptr<ZOVContainerView> m_containerView;

    // Constraints.
    ConstraintPtr m_containerViewTopConstraint;
    ConstraintPtr m_containerViewLeadingConstraint;
    ConstraintPtr m_containerViewTrailingConstraint;
    ConstraintPtr m_containerViewHeightConstraint;
    ConstraintPtr m_containerViewWidthConstraint;
    ConstraintPtr m_leftImageViewCenterYConstraint;
    ConstraintPtr m_leftImageViewWidthConstraint;
    ConstraintPtr m_rightImageViewCenterYConstraint;
    ConstraintPtr m_clearButtonCenterYConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_leftButtonWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_leftButtonCenterYConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_rightButtonWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_rightButtonCenterYConstraint;
    // Cross constraints between decorations, dropped with either of their views.
    std::vector<ConstraintPtr> m_crossConstraints;

    std::weak_ptr<ui::View> m_editTextView;
    std::optional<std::string> m_lastText;
    std::optional<ns::AttributedString> m_lastAttributedText;
    Name m_leftImageName;
    Name m_rightImageName;
    std::optional<std::int64_t> m_leftImageBundlePath;
    std::optional<std::int64_t> m_rightImageBundlePath;
    Name m_clearButtonImageName;
    std::optional<std::int64_t> m_clearButtonImageBundlePath;
    double m_leftImageViewWidth{kDecorationSide};
    double m_textLeftMargin{4};
    double m_textRightMargin{4};
    bool m_isTextView{false};
    bool m_isTextField{false};
    std::vector<ns::ObserverToken> m_observers;
};
