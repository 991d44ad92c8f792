/*
 * Creates two views looked up by name at run time and returns each as a shared pointer that owns
 * it plus a raw interface pointer into the same object. The raw pointer is valid only while a
 * shared owner is kept.
 */
#include "consent/ConsentModuleViewsInterface.h"

#include "ns/Object.h"
#include "ui/CollectionViewCell.h"
#include "ui/Nib.h"
#include "ui/View.h"

CustomerCategoryOverViewInterface::Created CustomerCategoryOverViewInterface::newOverview(const ui::Rect& frame) {
    const ns::Class* cls = ns::Class::named(kClassName);
    if (!cls) return {};
    auto view = std::dynamic_pointer_cast<ui::View>(cls->create());
    auto* interface = dynamic_cast<CustomerCategoryOverViewInterface*>(view.get());
    if (!view || !interface) return {};
    view->setFrame(frame);
    return {view, interface};
}

CustomerProfilePRCardInterface::Created CustomerProfilePRCardInterface::newCard() {
    auto nib = ui::Nib::nibWithName(kNibName);
    if (!nib) return {};
    for (const auto& object : nib->instantiateWithOwner(nullptr)) {
        auto cell = std::dynamic_pointer_cast<ui::CollectionViewCell>(object);
        auto* interface = dynamic_cast<CustomerProfilePRCardInterface*>(cell.get());
        // The nib may hold other top-level objects; the first that is both a cell and this
        // interface wins.
        if (cell && interface) return {cell, cell->contentView(), interface};
    }
    return {};
}
