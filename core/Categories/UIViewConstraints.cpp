/*
 * Turns dictionaries of named keys into layout constraints between two views, and builds subview
 * insertion and row or column stacking on top of that. Each key is looked up without regard to
 * case in one table, its value is read as a number or a small dictionary, and the resulting
 * constraint goes to the reference view or to its superview. Which attribute a key refers to
 * depends on whether the view already lies inside the reference view, so a view must be in the
 * hierarchy before it is constrained. The stacking methods rely on this: they insert first, then
 * link each view to its predecessor.
 */
#include "Categories/UIViewConstraints.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "ns/Log.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

namespace {

using ui::LayoutAttribute;

// One key of the vocabulary: the view's attribute, the reference view's attribute when the view lies inside it
// and when it does not, and whether the value is the multiplier (ratios) or the constant (with its sign).
struct KeyRule {
    const char* key;
    LayoutAttribute viewAttribute;
    // kNone here and in the next field marks a plain size, which is built without a reference
    // view.
    LayoutAttribute insideAttribute;
    LayoutAttribute outsideAttribute;
    bool valueIsMultiplier;
    // Read only for constants; ratio keys ignore it.
    double constantSign;
};

constexpr LayoutAttribute kNone = LayoutAttribute::NotAnAttribute;

// "bottom" and "trailing" are insets measured inwards; against a sibling the four edge keys place the view
// outside the reference view's edge. "centerhorizontal" aligns the vertical centres and "centervertical" the
// horizontal ones, as the screens expect.
constexpr std::array<KeyRule, 20> keyTable{{
    {"top", LayoutAttribute::Top, LayoutAttribute::Top, LayoutAttribute::Bottom, false, 1},
    {"bottom", LayoutAttribute::Bottom, LayoutAttribute::Bottom, LayoutAttribute::Top, false, -1},
    {"leading", LayoutAttribute::Leading, LayoutAttribute::Leading, LayoutAttribute::Trailing, false, 1},
    {"trailing", LayoutAttribute::Trailing, LayoutAttribute::Trailing, LayoutAttribute::Leading, false, -1},
    {"height", LayoutAttribute::Height, kNone, kNone, false, 1},
    {"width", LayoutAttribute::Width, kNone, kNone, false, 1},
    {"equalwidth", LayoutAttribute::Width, LayoutAttribute::Width, LayoutAttribute::Width, false, 1},
    {"equalheight", LayoutAttribute::Height, LayoutAttribute::Height, LayoutAttribute::Height, false, 1},
    {"equalheightwidth", LayoutAttribute::Height, LayoutAttribute::Width, LayoutAttribute::Width, false, 1},
    {"equalwidthheight", LayoutAttribute::Width, LayoutAttribute::Height, LayoutAttribute::Height, false, 1},
    {"centerhorizontal", LayoutAttribute::CenterY, LayoutAttribute::CenterY, LayoutAttribute::CenterY, false, 1},
    {"centervertical", LayoutAttribute::CenterX, LayoutAttribute::CenterX, LayoutAttribute::CenterX, false, 1},
    {"alignleft", LayoutAttribute::Left, LayoutAttribute::Left, LayoutAttribute::Left, false, 1},
    {"alignright", LayoutAttribute::Right, LayoutAttribute::Right, LayoutAttribute::Right, false, 1},
    {"aligntop", LayoutAttribute::Top, LayoutAttribute::Top, LayoutAttribute::Top, false, 1},
    {"alignbottom", LayoutAttribute::Bottom, LayoutAttribute::Bottom, LayoutAttribute::Bottom, false, 1},
    {"widthratio", LayoutAttribute::Width, LayoutAttribute::Width, LayoutAttribute::Width, true, 1},
    {"heightratio", LayoutAttribute::Height, LayoutAttribute::Height, LayoutAttribute::Height, true, 1},
    {"widthheightratio", LayoutAttribute::Width, LayoutAttribute::Height, LayoutAttribute::Height, true, 1},
    {"heightwidthratio", LayoutAttribute::Height, LayoutAttribute::Width, LayoutAttribute::Width, true, 1},
}};

// Returns a pointer into the constant table, so it stays valid for the whole run; null means an
// unknown key.
const KeyRule* ruleFor(const std::string& key) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const KeyRule& rule : keyTable)
        if (lower == rule.key) return &rule;
    return nullptr;
}

// What a dictionary value says: the value (single precision, as the screens read it), the relation and the
// priority (0 for none).
struct KeyValue {
    float value{0};
    ui::LayoutRelation relation{ui::LayoutRelation::Equal};
    long long priority{0};
};

// A plain number gives an equal relation and no priority. {"constant": 8, "relation": 1,
// "priority": 750} under "leading" reads as "at least 8, at priority 750". A value that is neither
// number nor dictionary keeps the defaults: 0, equal, no priority.
KeyValue readValue(const std::string& key, const ns::Value& v) {
    KeyValue out;
    if (v.isNumber()) {
        out.value = static_cast<float>(v.doubleValue());
    } else if (v.isDictionary()) {
        out.value = static_cast<float>(v["constant"].doubleValue());
        out.priority = v["priority"].integerValue();
        const long long relation = v["relation"].integerValue();
        // The platform's numbering: -1 is at most, 0 is equal, 1 is at least.
        if (relation >= -1 && relation <= 1) {
            out.relation = static_cast<ui::LayoutRelation>(relation);
        } else {
            // Not a relation the layout knows: equal, said once in the log rather than refused by the engine.
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%lld", relation);
            ns::NSLog("Invalid layout relation " + std::string(buffer) + " for constraint " + key + ": equal used");
        }
    }
    return out;
}

}  // namespace

ns::Value UIViewConstraints::defaultConstraints() {
    return ns::Value{{"Top", 0}, {"Bottom", 0}, {"Trailing", 0}, {"Leading", 0}};
}

UIViewConstraints::ConstraintMap UIViewConstraints::addConstraints(const ViewPtr& reference,
                                                                   const ns::Value& constraints, const ViewPtr& view) {
    ConstraintMap made;
    // Returning here leaves the view untouched, including its autoresizing setting.
    if (!reference || !view) return made;
    const ns::Value dictionary = constraints.isNil() ? defaultConstraints() : constraints;
    // Otherwise the constraints derived from the autoresizing mask would compete with the ones
    // made below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Inside: a direct subview or any deeper descendant of the reference view.
    const bool inside = view != reference && view->isDescendantOfView(reference.get());
    // A constraint must be held by a common ancestor of both its views: the reference view when it
    // contains the view, else the superview the siblings share. If that superview is missing, the
    // constraints are still made and returned, but no view holds them.
    const ViewPtr holder = inside ? reference : reference->superview();

    std::vector<std::shared_ptr<ui::LayoutConstraint>> list;
    for (const auto& [keyValue, value] : dictionary.dictionary()) {
        const std::string key = keyValue.stringValue();
        const KeyRule* rule = ruleFor(key);
        if (!rule) {
            ns::NSLog("Undefined Constraint -->" + key);
            continue;
        }
        const KeyValue read = readValue(key, value);
        const LayoutAttribute second = inside ? rule->insideAttribute : rule->outsideAttribute;
        const double multiplier = rule->valueIsMultiplier ? read.value : 1.0;
        // Inside, "trailing" 12 gives view.trailing = reference.trailing - 12; beside a sibling it
        // gives view.trailing = reference.leading - 12. The sign does not turn the relation round:
        // "bottom" 20 with relation 1 means view.bottom >= reference.bottom - 20, an inset of at
        // most 20. "heightratio" 0.5 gives half the reference height plus 0.
        const double constant = rule->valueIsMultiplier ? 0.0 : rule->constantSign * read.value;
        auto constraint = ui::LayoutConstraint::constraintWithItem(view, rule->viewAttribute, read.relation,
                                                                   second == kNone ? nullptr : reference, second,
                                                                   multiplier, constant);
        if (!constraint) continue;
        // Set before the constraint is installed, because the platform does not let an installed
        // constraint change between required and optional. A priority of 0 keeps the constraint's
        // own default.
        if (read.priority != 0) constraint->setPriority(static_cast<ui::LayoutPriority>(read.priority));
        // Stored under the caller's spelling, not the lower-case one, so a constraint made from
        // "Top" is found again only as "Top".
        made[key] = constraint;
        list.push_back(constraint);
    }
    if (holder) holder->addConstraints(list);
    view->setNeedsUpdateConstraints();
    view->updateConstraintsIfNeeded();
    return made;
}

void UIViewConstraints::addSubview(const ViewPtr& receiver, const ViewPtr& view, const ns::Value& constraints) {
    addSubview(receiver, view, constraints, false, 0);
}

void UIViewConstraints::addSubview(const ViewPtr& receiver, const ViewPtr& view, const ns::Value& constraints,
                                   bool animated, double duration) {
    if (!receiver || !view) return;
    // Transparent before it is inserted, so it cannot show at full opacity ahead of the fade.
    if (animated) view->setAlpha(0);
    receiver->addSubview(view);
    // Must follow the insertion: only then does the view count as inside the receiver, and the
    // edge keys become insets.
    addConstraints(receiver, constraints, view);
    if (!animated) return;
    // Settles the new view's frame before the animation begins, so only the alpha is animated and
    // not a move into place.
    if (receiver->superview()) receiver->layoutIfNeeded();
    // Weak, so a running animation does not keep the views alive; the completion may find the
    // receiver gone or taken off the screen.
    std::weak_ptr<ui::View> weakReceiver = receiver;
    std::weak_ptr<ui::View> weakView = view;
    ui::View::animate(
        duration,
        [weakView] {
            if (auto v = weakView.lock()) v->setAlpha(1);
        },
        [weakReceiver](bool) {
            auto r = weakReceiver.lock();
            if (r && r->superview()) r->layoutIfNeeded();
        });
}

// Lays the views out as one row of equal widths filling the receiver: in a receiver 300 wide,
// three views get 100 each, at 0, 100 and 200. Entries must not be null, since each view is the
// anchor of the next.
void UIViewConstraints::addSubviewsHorizontalyFromArray(const ViewPtr& receiver, const std::vector<ViewPtr>& views) {
    if (!receiver) return;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const ViewPtr& view = views[i];
        ns::Value dictionary{{"top", 0}, {"bottom", 0}};
        // Only the last view is tied to the trailing edge; together with the equal widths this
        // fixes every width. A single view gets both edges and fills the row.
        if (i + 1 == views.size()) dictionary.set("trailing", 0);
        addSubview(receiver, view, dictionary);
        if (i == 0)
            addConstraints(receiver, ns::Value{{"leading", 0}}, view);
        else
            addConstraints(views[i - 1], ns::Value{{"leading", 0}, {"EqualWidth", 0}}, view);
    }
}

void UIViewConstraints::addSubviewsVerticallyFromArray(const ViewPtr& receiver, const std::vector<ViewPtr>& views) {
    addSubviewsVerticallyFromArray(receiver, views, false);
}

// Stacks the views from top to bottom at full width. Without equalHeights the constraints made
// here leave the division of the height open, so it has to come from the views' content or their
// own constraints.
void UIViewConstraints::addSubviewsVerticallyFromArray(const ViewPtr& receiver, const std::vector<ViewPtr>& views,
                                                       bool equalHeights) {
    if (!receiver) return;
    for (std::size_t i = 0; i < views.size(); ++i) {
        const ViewPtr& view = views[i];
        ns::Value dictionary{{"trailing", 0}, {"leading", 0}};
        if (i + 1 == views.size()) dictionary.set("bottom", 0);
        if (i == 0) {
            dictionary.set("top", 0);
            addSubview(receiver, view, dictionary);
            continue;
        }
        addSubview(receiver, view, dictionary);
        // Against a sibling "Top" refers to its bottom edge, so 0 places this view directly under
        // the previous one.
        ns::Value below{{"Top", 0}};
        if (equalHeights) below.set("EqualHeight", 0);
        addConstraints(views[i - 1], below, view);
    }
}

void UIViewConstraints::activate(const std::shared_ptr<ui::LayoutConstraint>& constraint, ui::LayoutPriority priority) {
    if (!constraint) return;
    // Priority first, while the constraint may still be inactive and free to change between
    // required and optional.
    constraint->setPriority(priority);
    constraint->setActive(true);
}
