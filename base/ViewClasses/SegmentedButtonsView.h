// SegmentedButtonsView: a horizontal row of themed buttons, one per segment, captioned by translation keys, with a
// thin background line under the whole row and a selection line that slides under the selected segment. The
// segments either share the width equally or each take its caption's width plus 20 points on either side.
//
//     auto row = SegmentedButtonsView::createWithItems({"labelSales", "labelOrder"});
//     row->setDelegate(screen);            // held weakly; set it before the segments to hear the default tap
//     row->tapButtonAtSegment(1);          // as if the user tapped: should-tap, then did-tap
//     row->setSelectedSegment(0);          // only shows the selection; nobody is told
//
// Setting `segments` (or captioning a segment beyond the last) rebuilds every button and then taps the default
// segment. A tap on the segment already selected and already reported is applied again but not reported again
// (unless the row has a single segment), until tapButtonAtSelectedSegment clears the last reported segment.
// Selection changes slide the line over 0.4 seconds once the row has been laid out, unless the delegate is a
// screen that is not visible.
//
// Subclasses override postInit (calling the base first) for their own set-up, applySkin (base first) to change
// fonts, and setDelegate. Ownership: the row owns its buttons, their caption-sized containers, the dividers and the
// lines; the delegate is held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "ui/Control.h"

class ZOVButton;
class ZOVImageView;
class SegmentedButtonsView;
namespace ui {
class LayoutConstraint;
}

// What a row tells its delegate; every operation is optional.
class SegmentedButtonsViewDelegate {
public:
    virtual ~SegmentedButtonsViewDelegate() = default;
    // A segment's button was added and laid out.
    virtual void segmentedButtonsViewDidButtonAdded(SegmentedButtonsView& /*view*/,
                                                    const std::shared_ptr<ZOVButton>& /*button*/,
                                                    std::uint64_t /*segment*/) {}
    // Before a tap is applied; false cancels it (the selection stays). `previousSegment` may be ns::NotFound.
    virtual bool segmentedButtonsViewShouldButtonTapped(SegmentedButtonsView& /*view*/,
                                                        const std::shared_ptr<ZOVButton>& /*button*/,
                                                        std::uint64_t /*newSegment*/,
                                                        std::uint64_t /*previousSegment*/) {
        return true;
    }
    // After a tap was applied.
    virtual void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& /*view*/,
                                                     const std::shared_ptr<ZOVButton>& /*button*/,
                                                     std::uint64_t /*newSegment*/, std::uint64_t /*previousSegment*/) {}
    // Whether the delegate hears taps at all; one that does not (false) is not taken as having heard of a tap, so
    // tapping the same segment again asks it again.
    virtual bool respondsToSegmentedButtonsViewDidButtonTapped() const { return true; }
};

class SegmentedButtonsView : public ZOVView {
public:
    static constexpr std::uint64_t kNotFound = ns::NotFound;
    // The default style's line heights, and the page-menu style's selection line.
    static constexpr double kSelectedLineHeight = 3.0;
    static constexpr double kBackgroundLineHeight = 1.0;
    static constexpr double kPageMenuSelectedLineHeight = 14.0;
    // Auto-resized segments: the caption's insets on either side, and the cap of a segment's width when none is set.
    static constexpr double kAutoResizeInset = 20.0;
    static constexpr double kAutoResizeMaxSegmentWidth = 200.0;
    // Equal segments: the room kept free on either side of a caption inside its segment, so that a caption shrunk
    // to fit stays clear of its neighbour's.
    static constexpr double kEqualSegmentTitleInset = 8.0;
    static constexpr double kDividerWidth = 1.0;
    static constexpr double kSelectionAnimationDuration = 0.4;
    // The page-menu style of segment rows and strips.
    static constexpr std::int64_t kThemePageMenu = 91;

    // A row (of class T) with one segment per translation key; no buttons for an empty list.
    template <class T = SegmentedButtonsView>
    static std::shared_ptr<T> createWithItems(const std::vector<std::string>& keys) {
        auto view = ui::View::create<T>();
        if (!keys.empty()) {
            view->setSegments(keys.size());
            view->applyTranslationKeyArray(keys);
        }
        return view;
    }

    // ---- Delegate ----
    std::shared_ptr<SegmentedButtonsViewDelegate> delegate() const { return m_delegate.lock(); }
    virtual void setDelegate(const std::shared_ptr<SegmentedButtonsViewDelegate>& delegate) { m_delegate = delegate; }
    // A free tag for a delegate that serves several rows; the row never reads it.
    const std::optional<std::string>& segmentedIdentifier() const { return m_segmentedIdentifier; }
    void setSegmentedIdentifier(std::optional<std::string> identifier) {
        m_segmentedIdentifier = std::move(identifier);
    }

    // ---- Segments and selection ----
    std::uint64_t segments() const { return m_segments; }
    // Rebuilds every button (removing the old ones, dividers and lines), then taps the default segment.
    void setSegments(std::uint64_t count);
    // Grows the row to at least `count` segments keeping each old segment's caption, language and image; nothing
    // when the row already has more buttons.
    void refreshWithSegments(std::uint64_t count);
    std::uint64_t selectedSegment() const { return m_selectedSegment; }
    // Shows the segment as selected (and moves the line under it) without telling the delegate.
    void setSelectedSegment(std::uint64_t segment);
    std::uint64_t defaultSegment() const { return m_defaultSegment; }
    // Stores the value and taps that segment's button when it exists.
    void setDefaultSegment(std::uint64_t segment);
    // Taps the segment's button, if any, as the user would.
    void tapButtonAtSegment(std::uint64_t segment);
    // Forgets the last reported segment and taps the selected one, so that the delegate hears of it again.
    void tapButtonAtSelectedSegment();
    // The segment's button after selecting it (no delegate calls); null when there is none.
    std::shared_ptr<ZOVButton> selectButtonAtSegment(std::uint64_t segment);
    std::uint64_t lastTappedSegment() const { return m_lastTappedSegment; }

    // ---- Look and layout switches ----
    bool showSelectedLine() const { return m_showSelectedLine; }
    // On (from off) rebuilds with the captions kept; off removes both lines.
    void setShowSelectedLine(bool show);
    bool showDividers() const { return m_showDividers; }
    // A change after the buttons exist rebuilds them, with a 1-point divider between neighbours.
    void setShowDividers(bool show);
    bool showHighlightedTouch() const { return m_showHighlightedTouch; }
    void setShowHighlightedTouch(bool show) { m_showHighlightedTouch = show; }
    bool enableSegmentsAutoResize() const { return m_enableSegmentsAutoResize; }
    // Takes effect at the next rebuild.
    void setEnableSegmentsAutoResize(bool enable) { m_enableSegmentsAutoResize = enable; }
    double selectedLineImageViewHeight() const { return m_selectedLineImageViewHeight; }
    void setSelectedLineImageViewHeight(double height);
    double backgroundLineImageViewHeight() const { return m_backgroundLineImageViewHeight; }
    void setBackgroundLineImageViewHeight(double height);
    // Fixed, lower and upper segment widths; 0 is unset. The bounds apply to auto-resized segments and to
    // getTotalWidth.
    double segmentWidth() const { return m_segmentWidth; }
    void setSegmentWidth(double width) { m_segmentWidth = width; }
    double minSegmentWidth() const { return m_minSegmentWidth; }
    void setMinSegmentWidth(double width) { m_minSegmentWidth = width; }
    double maxSegmentWidth() const { return m_maxSegmentWidth; }
    void setMaxSegmentWidth(double width) { m_maxSegmentWidth = width; }

    // ---- Captions ----
    // Key i to segment i; a list of another length than `segments` first rebuilds with its length; nothing for an
    // empty list. Without a language, each button keeps its own.
    void applyTranslationKeyArray(const std::vector<std::string>& keys);
    void applyTranslationKeyArray(const std::vector<std::string>& keys, const std::optional<std::string>& language);
    void applyTranslationKey(const std::optional<std::string>& key, std::uint64_t segment);
    void applyTranslationKey(const std::optional<std::string>& key, const std::optional<std::string>& language,
                             std::uint64_t segment);
    void applyTranslationKey(const std::optional<std::string>& key, const std::optional<std::string>& imageName,
                             std::int64_t imageGroup, std::uint64_t segment);
    // A segment beyond the last grows the row first. An image (name and group) is shown in its own colours, above
    // the caption when there is one, with the caption centred.
    void applyTranslationKey(const std::optional<std::string>& key, const std::optional<std::string>& language,
                             const std::optional<std::string>& imageName, std::int64_t imageGroup,
                             std::uint64_t segment);

    // ---- Theme names of every button, per control state (kept for buttons added later) ----
    void applyThemeFontStyle(std::int64_t style, std::int64_t size, ui::ControlState state);
    // Also the tint (font colours) of the state when it has none.
    void applyThemeTextColorName(const ThemeName& name, ui::ControlState state);
    // A tint of the background colours.
    void applyThemeTintColorName(const ThemeName& name, ui::ControlState state);
    void applyThemeBackgroundColorName(const ThemeName& name, ui::ControlState state);
    // State 4 (selected) themes the selection line, state 0 the background line; other states are ignored.
    void applyThemeLineColorName(const ThemeName& name, ui::ControlState state);
    void applyThemeLineImageName(const ThemeName& name, std::int64_t group, ui::ControlState state);

    // ---- Queries ----
    std::shared_ptr<ZOVButton> getButtonForIndex(std::uint64_t index) const;
    // The button's current title; "" when there is no such button.
    std::string getTitleForIndex(std::uint64_t index) const;
    // kNotFound for null or a button of another row.
    std::uint64_t getIndexForButton(const std::shared_ptr<ZOVButton>& button) const;
    // The width the segments need (see the .cpp).
    double getTotalWidth();
    // Enables or disables every button; disabling unselects them, enabling selects the selected segment again.
    void applyButtonsEnabled(bool enabled);
    // The layout box of a segment: its caption-sized container when auto-resized, else the button.
    std::shared_ptr<ui::View> getLayoutBoxForIndex(std::uint64_t index) const;

    const std::vector<std::shared_ptr<ZOVButton>>& buttons() const { return m_buttons; }
    const std::vector<std::shared_ptr<ZOVView>>& dividers() const { return m_dividers; }
    std::shared_ptr<ZOVImageView> selectedLineImageView() const { return m_selectedLineImageView; }
    std::shared_ptr<ZOVImageView> backgroundLineImageView() const { return m_backgroundLineImageView; }
    bool hasAppeared() const { return m_hasAppeared; }

    // ---- Skin ----
    // The base skin, then theme type 0 with the row as parent.
    void applySkin() override;
    bool shouldApplyDefaultTheme() override { return false; }
    // The base with type 0, then the row's own style for 0 (default) and 91 (page menu, over the default).
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    // The button's touch-up-inside action.
    void didButtonTapped(const std::shared_ptr<ZOVButton>& button);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // Runs segmentedInit; subclasses call the base first.
    void postInit() override;
    void layoutSubviews() override;

private:
    struct LineConstraints {
        std::shared_ptr<ui::LayoutConstraint> left;
        std::shared_ptr<ui::LayoutConstraint> right;
    };
    // The theme names every button takes for a control state.
    struct ButtonStateTheme {
        ThemeName textColorName;
        ThemeName tintColorName;
        std::optional<std::int64_t> tintColorCategory;
        ThemeName backgroundColorName;
        std::optional<std::int64_t> fontStyle;
        std::optional<std::int64_t> fontSize;
    };
    struct LineLook {
        ThemeName colorName;
        ThemeName imageName;
        std::int64_t imageGroup{1};
    };

    void segmentedInit();
    void removeButtonsAndLines();
    void addLinesIfNeeded();
    void addButtonForIndex(std::uint64_t index);
    void appySkinForButton(const std::shared_ptr<ZOVButton>& button);
    void applyLineLook(const std::shared_ptr<ZOVImageView>& line, const LineLook& look, bool selectionLine);
    void animateSelectionIfAllowed();

    std::weak_ptr<SegmentedButtonsViewDelegate> m_delegate;
    std::optional<std::string> m_segmentedIdentifier;
    std::uint64_t m_segments{0};
    std::uint64_t m_defaultSegment{0};
    bool m_showSelectedLine{true};
    bool m_showDividers{false};
    bool m_showHighlightedTouch{true};
    bool m_enableSegmentsAutoResize{false};
    std::uint64_t m_selectedSegment{kNotFound};
    double m_selectedLineImageViewHeight{kSelectedLineHeight};
    double m_segmentWidth{0};
    double m_minSegmentWidth{0};
    double m_maxSegmentWidth{0};

    std::vector<std::shared_ptr<ZOVButton>> m_buttons;
    std::vector<std::shared_ptr<ZOVView>> m_dividers;
    std::vector<LineConstraints> m_segmentViewConstraints;
    std::shared_ptr<ZOVImageView> m_selectedLineImageView;
    std::shared_ptr<ZOVImageView> m_backgroundLineImageView;
    std::uint64_t m_lastTappedSegment{kNotFound};
    double m_backgroundLineImageViewHeight{kBackgroundLineHeight};
    bool m_hasAppeared{false};
    std::shared_ptr<ui::LayoutConstraint> m_selectedLineImageViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_backgroundLineImageViewHeightConstraint;
    LineLook m_selectedLine;
    LineLook m_backgroundLine;
    std::map<ui::ControlState, ButtonStateTheme> m_buttonsTheme;
};
