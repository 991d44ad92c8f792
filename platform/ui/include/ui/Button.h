// A button: a control that shows a title, an image and a background image, each chosen for the control's
// current state, and sends touch-up-inside when tapped.
//
//     auto ok = ui::View::create<ui::Button>(ui::Rect(0, 0, 120, 44), ui::ButtonType::System);
//     ok->setTitle("OK", ui::ControlStateNormal);
//     ok->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
//     ok->addAction([](ui::Control&, ui::Event*) { ... }, ui::ControlEventTouchUpInside);
//
// Per-state values (title, attributed title, title colour, title shadow colour, image, background image) are kept
// for each state bit set; a state without its own value shows the normal state's value, as on the platform. The
// title is shown by titleLabel() and the image by imageView(), both made with the button; the background image
// fills backgroundRectForBounds. Layout: the content rectangle is the bounds less contentEdgeInsets; image and
// title sit side by side, placed by the content alignments (left and right are the screen's sides whatever the
// content order); each is then moved by its own edge insets. The image comes first, left of the title, unless the
// semantic content attribute forces right to left: then the title comes first and the image right of it, which is
// how a button shows an image after its title. Subclasses may override the rectangle hooks to lay out otherwise.
// A system button draws its title in the tint colour by default and dims it while highlighted; a custom button's
// default title colour is white.
// Threads: main thread only.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "ns/AttributedString.h"
#include "ui/Control.h"
#include "ui/Image.h"

namespace ui {

class Label;
class ImageView;

// The platform's button types.
enum class ButtonType {
    Custom = 0,
    System = 1,
    DetailDisclosure = 2,
    InfoLight = 3,
    InfoDark = 4,
    ContactAdd = 5,
    Close = 7
};

// The order of a view's content. On the platform every view has it; here the button's layout is what reads it.
enum class SemanticContentAttribute { Unspecified, Playback, Spatial, ForceLeftToRight, ForceRightToLeft };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom) : m_buttonType(type) {}

    ButtonType buttonType() const { return m_buttonType; }

    // ---- Per-state content (null / none: fall back to the normal state) ----
    // The title colour and image setters are virtual so that a subclass that ties them to a theme hears of a value
    // set through a plain button pointer.
    void setTitle(std::optional<std::string> title, ControlState state);
    std::optional<std::string> titleForState(ControlState state) const;
    void setAttributedTitle(std::optional<ns::AttributedString> title, ControlState state);
    std::optional<ns::AttributedString> attributedTitleForState(ControlState state) const;
    virtual void setTitleColor(ColorPtr color, ControlState state);
    ColorPtr titleColorForState(ControlState state) const;
    void setTitleShadowColor(ColorPtr color, ControlState state);
    ColorPtr titleShadowColorForState(ControlState state) const;
    virtual void setImage(ImagePtr image, ControlState state);
    ImagePtr imageForState(ControlState state) const;
    virtual void setBackgroundImage(ImagePtr image, ControlState state);
    ImagePtr backgroundImageForState(ControlState state) const;

    // The values shown in the current state.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::optional<ns::AttributedString> currentAttributedTitle() const { return attributedTitleForState(state()); }
    ColorPtr currentTitleColor() const;
    ImagePtr currentImage() const { return imageForState(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label and image view that show the title and the image (never null).
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    // ForceRightToLeft shows the image right of the title; every other value left of it (the application's
    // languages are all written left to right).
    SemanticContentAttribute semanticContentAttribute() const { return m_semanticContentAttribute; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute);

    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    // Whether a disabled button draws its image faded (unless an image of its own is set for the disabled state).
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts);
    // While highlighted, a soft white glow is drawn at the centre, under the title and image; false by default.
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows);

    // ---- Layout hooks ----
    virtual Rect backgroundRectForBounds(const Rect& bounds) const;
    virtual Rect contentRectForBounds(const Rect& bounds) const;
    virtual Rect titleRectForContentRect(const Rect& contentRect) const;
    virtual Rect imageRectForContentRect(const Rect& contentRect) const;

    // The image and title side by side plus the content insets.
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void stateDidChange() override;
    void tintColorDidChange() override;

private:
    template <class T>
    static T lookup(const std::map<ControlState, T>& values, ControlState state);
    Size titleSize() const;
    Size imageSize() const;
    // Whether the image follows the title (right of it).
    bool imageAfterTitle() const { return m_semanticContentAttribute == SemanticContentAttribute::ForceRightToLeft; }
    // Places a box of the size in the rectangle by the content alignments.
    Rect align(const Rect& area, Size size) const;
    // Shows the current state's values in the title label and image view.
    void updateContent();

    ButtonType m_buttonType;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    std::map<ControlState, std::string> m_titles;
    std::map<ControlState, ns::AttributedString> m_attributedTitles;
    std::map<ControlState, ColorPtr> m_titleColors;
    std::map<ControlState, ColorPtr> m_titleShadowColors;
    std::map<ControlState, ImagePtr> m_images;
    std::map<ControlState, ImagePtr> m_backgroundImages;
    EdgeInsets m_contentEdgeInsets;
    EdgeInsets m_titleEdgeInsets;
    EdgeInsets m_imageEdgeInsets;
    SemanticContentAttribute m_semanticContentAttribute{SemanticContentAttribute::Unspecified};
    bool m_showsTouchWhenHighlighted{false};
    bool m_adjustsImageWhenHighlighted{true};
    bool m_adjustsImageWhenDisabled{true};
    // The image view's alpha is the button's (faded while disabled, dimmed while highlighted): put back to 1 after.
    bool m_imageAlphaAdjusted{false};
};

}  // namespace ui
