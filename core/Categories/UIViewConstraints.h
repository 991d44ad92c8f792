// Layout helpers of views in the screens' constraint-dictionary vocabulary: adding a subview with constraints
// (optionally faded in), turning a dictionary into constraints, stacking views side by side or one under another.
// The platform extends its view class with these; here they are static functions whose first argument is the
// view the platform would have sent the message to (the reference view), e.g.
//
//     UIViewConstraints::addSubview(card, badge, ns::Value{{"top", 8}, {"trailing", 8}, {"height", 20}});
//
// A constraint dictionary maps keys (compared in lower case) to a number (the constant, relation equal, required)
// or to a dictionary {"constant": number, "priority": integer, "relation": -1|0|1}; each key makes one constraint
// between the view (first item) and the reference view (second item), see keyTable in the .cpp. A view inside the
// reference view is constrained against its edges (the reference view holds the constraints); any other view is
// taken as its sibling, placed against the outside of its edges (the reference view's superview holds them).
// A dictionary value of another kind reads as constant 0, equal, required; a key outside the vocabulary is logged
// ("Undefined Constraint -->key") and makes nothing.
//
// Threads: main thread only, like all view work.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "ui/LayoutPriority.h"

namespace ui {
class View;
class LayoutConstraint;
}  // namespace ui

class UIViewConstraints {
public:
    UIViewConstraints() = delete;

    using ViewPtr = std::shared_ptr<ui::View>;
    // Key as spelled in the dictionary → its constraint.
    using ConstraintMap = std::map<std::string, std::shared_ptr<ui::LayoutConstraint>>;

    // {"Top": 0, "Bottom": 0, "Trailing": 0, "Leading": 0}: the view pinned to all four edges.
    static ns::Value defaultConstraints();

    // Makes the constraints of the dictionary (nil: the default one) between `view` and `reference`, switches off
    // the view's autoresizing-mask translation, installs them on the holder (see above) and asks the view to update
    // its constraints. Answers each key → its constraint; empty for null views. A sibling whose reference view has
    // no superview gets its constraints made but not installed (there is no view to hold them).
    static ConstraintMap addConstraints(const ViewPtr& reference, const ns::Value& constraints, const ViewPtr& view);

    // Adds `view` as the receiver's last subview and constrains it with the dictionary.
    static void addSubview(const ViewPtr& receiver, const ViewPtr& view, const ns::Value& constraints);
    // The same; with `animated`, the view starts transparent, the receiver is laid out at once (when it has a
    // superview), the view's alpha animates to 1 over `duration` seconds, and the receiver is laid out again when
    // the animation ends (if it still has a superview).
    static void addSubview(const ViewPtr& receiver, const ViewPtr& view, const ns::Value& constraints, bool animated,
                           double duration);

    // Adds the views side by side, top and bottom pinned, each starting where the previous ends with the same
    // width, the first at the receiver's leading edge and the last at its trailing edge. Nothing for an empty list.
    static void addSubviewsHorizontalyFromArray(const ViewPtr& receiver, const std::vector<ViewPtr>& views);
    // Adds the views one under another, leading and trailing pinned, the first at the top, the last at the bottom,
    // each starting where the previous ends; with `equalHeights`, all as high as the previous.
    static void addSubviewsVerticallyFromArray(const ViewPtr& receiver, const std::vector<ViewPtr>& views);
    static void addSubviewsVerticallyFromArray(const ViewPtr& receiver, const std::vector<ViewPtr>& views,
                                               bool equalHeights);

    // Gives the constraint the priority and switches it on; nothing for a null constraint. The nibs built in code
    // make their constraints with anchors and switch each on with this.
    static void activate(const std::shared_ptr<ui::LayoutConstraint>& constraint,
                         ui::LayoutPriority priority = ui::kLayoutPriorityRequired);
};
