/*
 * Shows a row of segments in a strip that scrolls sideways, with an arrow at either end that fades
 * in when enough of the row lies beyond that edge. The nib builder creates the row and arrows and
 * leaves their adjustable constraints in the strip; makeScrollViewContentSize, run from
 * layoutSubviews, then rewrites the constants to size the row and hold the arrows at the visible
 * edges. The row is measured again only when the strip's size differs from m_lastScrollViewSize,
 * so a change of segments alone needs refreshScrollViewContentSize. Arrow taps and
 * selectSegmentAtIndex scroll by setting the content offset.
 */
#include "ViewClasses/SegmentedButtonsScrollView.h"

#include <algorithm>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ui/Color.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kNibName = "SegmentedButtonsScrollView";
constexpr const char* kPageMenuBackgroundColor = "pageMenuBackgroundColor";
constexpr std::int64_t kTintDefaultColorIndex = 6;
// The nib's design size; the strip is pinned into its container and fitted at its first layout.
constexpr ui::Rect kNibFrame{0, 0, 320, 44};

}  // namespace

// Builds the nib's one top-level object, the strip, with the row and the two arrows and their outlets.
struct SegmentedButtonsScrollViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto strip = ui::View::create<SegmentedButtonsScrollView>(kNibFrame);
        auto row = ui::View::create<SegmentedButtonsView>(ui::Rect(0, 0, kNibFrame.width(), kNibFrame.height()));
        auto left = ui::View::create<ZOVImageView>();
        auto right = ui::View::create<ZOVImageView>();
        for (const std::shared_ptr<ui::View>& view :
             {std::shared_ptr<ui::View>(row), std::shared_ptr<ui::View>(left), std::shared_ptr<ui::View>(right)}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            strip->addSubview(view);
        }
        row->topAnchor().constraintEqualToAnchor(strip->topAnchor())->setActive(true);
        // The row has no trailing or bottom constraint: its extent comes from the width and height
        // constants. They start at the design size and are replaced once a layout pass has
        // measured the segments.
        strip->m_segmentedViewLeadingConstraint = row->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor());
        strip->m_segmentedViewWidthConstraint = row->widthAnchor().constraintEqualToConstant(kNibFrame.width());
        strip->m_segmentedViewHeightConstraint = row->heightAnchor().constraintEqualToConstant(kNibFrame.height());

        const double arrow = SegmentedButtonsScrollView::kArrowWidth;
        strip->m_leftImageViewLeadingConstraint = left->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor());
        // Tied to the leading edge and not the trailing one, because the arrow has to travel with
        // the scroll offset; makeScrollViewContentSize recomputes this constant.
        strip->m_rightImageViewLeadingConstraint =
            right->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor(), kNibFrame.width() - arrow);
        // This one constant sets the height of both arrows, since the right arrow's height is tied
        // to the left one's below.
        strip->m_arrowImageViewHeightConstraint = left->heightAnchor().constraintEqualToConstant(kNibFrame.height());
        ui::LayoutConstraint::activateConstraints(
            {strip->m_segmentedViewLeadingConstraint, strip->m_segmentedViewWidthConstraint,
             strip->m_segmentedViewHeightConstraint, strip->m_leftImageViewLeadingConstraint,
             strip->m_rightImageViewLeadingConstraint, strip->m_arrowImageViewHeightConstraint,
             right->heightAnchor().constraintEqualToAnchor(left->heightAnchor()),
             left->widthAnchor().constraintEqualToConstant(arrow),
             right->widthAnchor().constraintEqualToConstant(arrow),
             left->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor()),
             right->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor())});
        strip->m_segmentedButtonsView = row;
        strip->m_leftImageView = left;
        strip->m_rightImageView = right;
        // An arrow that shows is a control: a tap on it scrolls the strip towards the segments it points at.
        std::weak_ptr<SegmentedButtonsScrollView> weakStrip = strip;
        // The handler belongs to a recognizer on one of the strip's own subviews, so holding the
        // strip strongly in it would form a cycle and keep the strip alive.
        for (const auto& [arrow, direction] : {std::pair{left, -1}, std::pair{right, 1}}) {
            auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
            tap->addTarget(strip, [weakStrip, direction](ui::GestureRecognizer& recognizer) {
                if (recognizer.state() != ui::GestureRecognizerState::Recognized) return;
                if (auto self = weakStrip.lock()) self->scrollTowardsArrow(direction);
            });
            arrow->addGestureRecognizer(tap);
            // Image views in UIKit ignore touches until this is switched on, and the tap would not
            // arrive.
            arrow->setUserInteractionEnabled(true);
        }
        return {strip};
    }
};

bool SegmentedButtonsScrollView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &SegmentedButtonsScrollViewNib::build);
        return true;
    }();
    return registered;
}

[[maybe_unused]] static const bool kSegmentedButtonsScrollViewNibRegistration =
    SegmentedButtonsScrollView::registerNib();

std::shared_ptr<SegmentedButtonsScrollView> SegmentedButtonsScrollView::newFromXib() {
    // Static initialisers in different source files run in no fixed order, so a caller in one of
    // them may get here before the registration above has run. Repeating the call costs nothing,
    // as the work is done once.
    registerNib();
    return ZOVScrollView::newFromXib<SegmentedButtonsScrollView>();
}

void SegmentedButtonsScrollView::initialize() {
    ZOVScrollView::initialize();
    // The strip places its row and arrows by constraints alone.
    setAutoresizesSubviews(false);
}

void SegmentedButtonsScrollView::awakeFromNib() {
    ZOVScrollView::awakeFromNib();
    applySkin();
}

void SegmentedButtonsScrollView::layoutSubviews() {
    ZOVScrollView::layoutSubviews();
    // Runs on each layout pass, so that the arrows can follow the offset; the method therefore
    // skips the measuring when the size is unchanged.
    makeScrollViewContentSize();
}

// ---- Skin ----

void SegmentedButtonsScrollView::applySkin() {
    const ThemeName tint = UIColorSkin::getColorThemeNameForIndex(kTintDefaultColorIndex);
    struct Arrow {
        std::shared_ptr<ZOVImageView> view;
        const char* image;
        ui::ViewContentMode mode;
    };
    // The content modes push each picture towards its outer edge of the strip.
    for (const Arrow& arrow : {Arrow{leftImageView(), "leftArrowButton", ui::ViewContentMode::Left},
                               Arrow{rightImageView(), "rightArrowButton", ui::ViewContentMode::Right}}) {
        if (!arrow.view) continue;
        arrow.view->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(arrow.image, kImageGroupGlobal, 0,
                                                                                 tint, kColorCategoryBack);
        arrow.view->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(arrow.mode), 0);
        // The arrows overlap the row, so they have to lie in front of it to be seen and to receive
        // taps.
        if (auto parent = arrow.view->superview()) parent->bringSubviewToFront(arrow.view.get());
    }
}

void SegmentedButtonsScrollView::applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) {
    // The base theme is applied with 0 whatever the type; only the page menu type goes on to the
    // steps below.
    UIViewTheme::applyThemeBase(std::static_pointer_cast<ui::View>(shared_from_this()), 0, parent);
    if (type != SegmentedButtonsView::kThemePageMenu) return;
    themeView()->applyBackgroundColorThemeName(kPageMenuBackgroundColor);
    auto row = segmentedButtonsView();
    if (!row) return;
    // On a phone the segments resize themselves and the row's theme and width limits are left
    // alone. Elsewhere the row takes the theme and its segments are held between a minimum and a
    // maximum width.
    if (GlobalMethods::isIphoneDevice()) {
        row->setEnableSegmentsAutoResize(true);
    } else {
        row->applyTheme(type, parent);
        row->setMinSegmentWidth(kPageMenuMinSegmentWidth);
        row->setMaxSegmentWidth(kPageMenuMaxSegmentWidth);
    }
}

// ---- Content ----

void SegmentedButtonsScrollView::setApplyBackColorForArrows(bool apply) {
    // Colours are copied only when the flag goes from off to on, so the calls made during layout
    // are cheap after the first. To pick up a changed background, turn the flag off and on again;
    // turning it off leaves the arrows' colours as they are.
    const bool turningOn = apply && !m_applyBackColorForArrows;
    m_applyBackColorForArrows = apply;
    auto left = leftImageView();
    if (!turningOn || !left) return;
    // Searches upwards, starting with the arrow's own parent, for the first background that is
    // neither missing nor clear. Painted with it, the arrows cover the segments beneath them
    // instead of mixing with the captions. If none is found they stay unchanged.
    for (auto view = left->superview(); view; view = view->superview()) {
        ui::ColorPtr color = view->backgroundColor();
        if (!color || ui::colorsEqual(color, ui::Color::clearColor())) continue;
        std::shared_ptr<ZOVThemeViewMethods> engine = UIViewTheme::getThemeView(view);
        const ThemeName name = engine ? engine->backgroundColorThemeName() : std::nullopt;
        for (const auto& arrow : {left, rightImageView()}) {
            if (!arrow) continue;
            arrow->setBackgroundColor(color);
            // With the theme name as well as the plain colour, the arrow is tied to the same theme
            // entry as the view it copies.
            if (name) arrow->applyThemeBackgroundColorName(name);
        }
        break;
    }
}

void SegmentedButtonsScrollView::refreshScrollViewContentSize() {
    // An empty size cannot equal a strip size that passes the check for positive width and height,
    // so the next measurement is forced. If the strip has no size yet, a later layout pass does
    // the work.
    m_lastScrollViewSize = ui::Size{};
    makeScrollViewContentSize();
}

void SegmentedButtonsScrollView::makeScrollViewContentSize() {
    auto row = segmentedButtonsView();
    if (!row) return;
    const ui::Size size = bounds().size;
    const double W = size.width;
    const double H = size.height;
    // A strip not given its size yet has nothing to show: no segment would count as visible in it, and scrolling to
    // one would keep that offset once the strip has its size.
    if (W <= 0 || H <= 0) return;
    if (size != m_lastScrollViewSize) {
        const double T = row->getTotalWidth();
        if (T > 0) {
            // Recorded only once the row reports a width; while it reports none, each layout pass
            // tries again.
            m_lastScrollViewSize = size;
            // The content is never narrower than the strip, which leaves room to centre a short
            // row. With W 320 and T 200 the content is 320 wide and the row starts at 60; with T
            // 500 the content is 500 and the row starts at 0.
            setContentSize({std::max(W, T), H});
            setContentInset({});
            if (m_segmentedViewWidthConstraint) m_segmentedViewWidthConstraint->setConstant(T);
            if (m_segmentedViewHeightConstraint) m_segmentedViewHeightConstraint->setConstant(H);
            if (m_segmentedViewLeadingConstraint)
                m_segmentedViewLeadingConstraint->setConstant(std::max(W - T, 0.0) * 0.5);
            // The selected segment as shown (its layout box: the caption with its insets), across the strip's
            // content; the row starts at its leading constant.
            if (auto box = row->getLayoutBoxForIndex(row->selectedSegment())) {
                // Worked out from W and T and not read from the row's frame, because the constants
                // set just above have not been laid out yet.
                const double left = std::max(W - T, 0.0) * 0.5 + box->frame().minX();
                const double right = left + box->frame().width();
                const ui::Point offset = contentOffset();
                if (left < offset.x || right > offset.x + W) {
                    // Aligns the segment with the left edge unless that would scroll past the end.
                    // With W 320, content 500, offset 0 and a segment from 400 to 480, x starts at
                    // 400 and is cut back to 180, which shows 180 to 500.
                    double x = left;
                    if (x + W > contentSize().width) x = contentSize().width - W;
                    setContentOffset({std::max(x, 0.0), offset.y});
                }
            }
        }
    }

    auto left = leftImageView();
    auto right = rightImageView();
    if (!left || !right) return;
    const double contentWidth = contentSize().width;
    if (contentWidth <= W) {
        left->setAlpha(0);
        right->setAlpha(0);
        return;
    }
    setApplyBackColorForArrows(true);
    auto first = row->getLayoutBoxForIndex(0);
    // The test for zero segments keeps the index from dropping below the first segment.
    auto last = row->segments() > 0 ? row->getLayoutBoxForIndex(row->segments() - 1) : nullptr;
    const double x = contentOffset().x;
    // Changing a constant can call for another layout pass, and this code runs inside one, so
    // equal values are not written again.
    auto setConstant = [](const std::shared_ptr<ui::LayoutConstraint>& c, double value) {
        if (c && c->constant() != value) c->setConstant(value);
    };
    // The arrows are placed in content coordinates, so adding the offset keeps them still on
    // screen. At offset 100 with W 320 the left arrow starts at 100 and the right one ends at 420.
    setConstant(m_leftImageViewLeadingConstraint, x);
    setConstant(m_rightImageViewLeadingConstraint, W + x - kArrowWidth);
    // The arrows are centred on the row, so taking off twice the line height leaves one line
    // height free above and below.
    setConstant(m_arrowImageViewHeightConstraint, H - 2 * row->selectedLineImageViewHeight());
    const double firstWidth = first ? first->frame().width() : 0;
    const double lastWidth = last ? last->frame().width() : 0;
    // An arrow appears only when more than a quarter of the end segment is out of sight. With end
    // segments 80 wide, content 500 and W 320, the left arrow shows above offset 20 and the right
    // one below offset 160. A missing box counts as width 0.
    const bool showLeft = x > firstWidth / 4;
    const bool showRight = x + W < contentWidth - lastWidth / 4;
    ui::View::animate(kArrowAnimationDuration, [left, right, showLeft, showRight] {
        left->setAlpha(showLeft ? 1 : 0);
        right->setAlpha(showRight ? 1 : 0);
    });
}

void SegmentedButtonsScrollView::scrollTowardsArrow(int direction) {
    const double W = bounds().size.width;
    const double maxX = std::max(0.0, contentSize().width - W);
    if (direction == 0 || W <= 0 || maxX <= 0) return;
    // A page less an arrow's width on each side, so that the segment that was cut at the edge shows whole.
    const double step = std::max(W - 2 * kArrowWidth, W * 0.5);
    const ui::Point offset = contentOffset();
    // Clamped to the ends: with content 500 and W 320 the largest offset is 180, so a step of 280
    // from 0 stops there.
    const double x = std::clamp(offset.x + (direction > 0 ? step : -step), 0.0, maxX);
    if (x != offset.x) setContentOffset({x, offset.y}, true);
}

void SegmentedButtonsScrollView::selectSegmentAtIndex(std::int64_t index) {
    auto row = segmentedButtonsView();
    // A negative index is refused before the cast below, which would turn it into a huge unsigned
    // one.
    if (!row || index < 0) return;
    const auto k = static_cast<std::uint64_t>(index);
    // Choosing the segment that is already selected does nothing, not even scroll it back into
    // view.
    if (k == row->selectedSegment()) return;
    auto button = row->selectButtonAtSegment(k);
    if (!button) return;
    // The segment as shown: its layout box (the caption with its insets), across the strip's content.
    auto box = row->getLayoutBoxForIndex(k);
    if (!box) return;
    const double W = bounds().size.width;
    const double contentWidth = contentSize().width;
    const ui::Point offset = contentOffset();
    const double x0 = offset.x;
    // Adds the row's own start to the box position, so that a centred row is compared with the
    // offset in the same coordinates.
    const double bx = row->frame().minX() + box->frame().minX();
    auto left = leftImageView();
    const double arrow = left ? left->frame().width() : 0;
    const double visibleEnd = std::min(contentWidth, x0 + W);
    // Room for an arrow is added after the segment so that the right arrow does not cover it. The
    // cap at the content width matters for the last segment, which has nothing behind it to scroll
    // to.
    const double neededEnd = std::min(contentWidth, bx + box->frame().width() + arrow);
    if (bx >= x0 && neededEnd <= visibleEnd) return;
    // Scrolls by the smallest amount that is enough. With W 320, content 500, offset 0, an arrow
    // of 20 and a segment from 300 to 380, the needed end is 400 and the offset becomes 80. A
    // segment starting at 40 while the offset is 80 moves it back by 40.
    const double distance = bx < x0 ? bx - x0 : neededEnd - visibleEnd;
    setContentOffset({x0 + distance, offset.y}, true);
}

const ns::Class& SegmentedButtonsScrollView::staticClass() {
    // Built on first use; it names the parent class and carries a factory that creates a strip
    // without the nib, and so without row or arrows, which is why the methods above test their
    // outlets.
    static const ns::Class cls("SegmentedButtonsScrollView", &ZOVScrollView::staticClass(),
                               [] { return ui::View::create<SegmentedButtonsScrollView>(); });
    return cls;
}
const ns::Class& SegmentedButtonsScrollView::objectClass() const { return staticClass(); }
