#include "ui/LayoutAnchor.h"

#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/View.h"

namespace ui {

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(int relation, const LayoutAnchor* other, Float multiplier,
                                                     Float constant) const {
    const auto view1 = view();
    const auto guide1 = guide();
    if (!view1 && !guide1) return nullptr;
    std::shared_ptr<View> view2;
    std::shared_ptr<LayoutGuide> guide2;
    if (other) {
        view2 = other->view();
        guide2 = other->guide();
        if (!view2 && !guide2) return nullptr;
    }
    return LayoutConstraint::constraintWithItems(
        view1, guide1, m_attribute, static_cast<LayoutRelation>(relation), view2, guide2,
        other ? other->m_attribute : LayoutAttribute::NotAnAttribute, multiplier, constant);
}

}  // namespace ui
