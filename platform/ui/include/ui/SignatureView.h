// A signature pad: the person draws with a finger, each touch sequence becoming a stroke (a tap leaves a dot), and
// the view draws its strokes smoothly (quadratic curves through the midpoints of the sampled points) in its own
// drawing, so renders of the screen show them.
//
//     auto pad = ui::View::create<ui::SignatureView>(ui::Rect(0, 0, 400, 200));
//     pad->setDelegate(screen);                        // a SignatureViewDelegate, held weakly
//     ...
//     if (pad->isSigned()) record.setSignature(pad->signatureImage()->jpegRepresentation(0));
//     pad->clear();                                    // empties the pad; the delegate hears "not signed" once
//
// A finger that comes down on the pad draws until it lifts: the recognisers of the views around the pad (the pan of a
// scroll view the pad sits in, a swipe or a tap of its page) do not begin on touches that began on it, so the page
// does not move under a stroke and the stroke keeps every point (allowsGestureRecognizerToBegin). A pad that takes no
// touches (userInteractionEnabled false) leaves them to the views around it, which then scroll as usual.
//
// The delegate hears that the pad changed between empty and signed (signed as soon as a stroke or dot begins on
// an empty pad; empty when it is cleared) and that a stroke ended (the finger lifted, or the touches were
// cancelled, for instance by a gesture recogniser or a scroll view taking them over).
// Ownership and threads: as every view (held by shared_ptr, main thread only); the delegate is held weakly.
#pragma once

#include <memory>
#include <vector>

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class SignatureView;

// Both operations optional.
class SignatureViewDelegate {
public:
    virtual ~SignatureViewDelegate() = default;
    // The pad went from empty to signed (true) or from signed to empty (false).
    virtual void signatureViewDidChangeSigned(SignatureView& view, bool isSigned) {
        (void)view;
        (void)isSigned;
    }
    // A stroke (or dot) ended: the finger lifted or its touch was cancelled. The stroke is part of the drawing.
    virtual void signatureViewDidEndStroke(SignatureView& view) { (void)view; }
};

class SignatureView : public View {
public:
    SignatureView();

    std::shared_ptr<SignatureViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<SignatureViewDelegate>& delegate) { m_delegate = delegate; }

    // Whether anything is drawn (a stroke or dot has begun since the last clear).
    bool isSigned() const { return !m_strokes.empty(); }
    // Empties the pad. When something was drawn, the delegate hears once that it is empty; clearing an empty pad
    // tells nobody. A stroke in progress is dropped (its later touches draw nothing).
    void clear();
    // The drawing as the pad shows it, at its bounds size and scale 1: the strokes over the view's background
    // colour (white where the view has none or a clear one, so that an encoding without transparency, such as
    // JPEG, still shows ink on paper). Null when nothing is drawn or the bounds are empty.
    ImagePtr signatureImage() const;

    // The ink: black, 3 points wide by default.
    const ColorPtr& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(ColorPtr color);
    Float lineWidth() const { return m_lineWidth; }
    void setLineWidth(Float width);

    // The sampled points of each stroke, in the view's coordinates (a dot is a stroke of one point).
    const std::vector<std::vector<Point>>& strokes() const { return m_strokes; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;
    // No recogniser of a view around the pad begins on a finger that came down on it: the finger draws.
    bool allowsGestureRecognizerToBegin(GestureRecognizer& recognizer) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    // Draws the strokes (not the background) into the context, in the view's coordinates.
    void drawStrokes(GraphicsContext& context) const;
    void endStroke(const TouchSet& touches);

    std::weak_ptr<SignatureViewDelegate> m_delegate;
    std::vector<std::vector<Point>> m_strokes;
    // The touch drawing the current stroke; expired when none.
    std::weak_ptr<Touch> m_activeTouch;
    ColorPtr m_strokeColor;
    Float m_lineWidth{3};
};

}  // namespace ui
