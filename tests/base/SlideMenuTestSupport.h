// The floating menu tests' placement: the menu added to a host view as a screen does it.
#pragma once

#include <memory>

#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutConstraint.h"

namespace slidemenutest {

// Position 0 (the bar): a 64-point footer along the bottom of `content` hosts the menu, with the data view ending
// on top of it; position 1 (the corner button): `content` itself hosts it and the data view reaches its bottom.
// Adds the menu to its host and answers the footer (null for the corner button).
inline std::shared_ptr<ZOVView> placeSlideMenu(const std::shared_ptr<SlideMenuView>& menu,
                                               const std::shared_ptr<ui::View>& content,
                                               const std::shared_ptr<ui::View>& data, std::uint64_t position) {
    std::shared_ptr<ZOVView> footer;
    std::shared_ptr<ui::View> host = content;
    if (position == SlideMenuView::kPositionBottom) {
        footer = ui::View::create<ZOVView>();
        footer->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(footer);
        ui::LayoutConstraint::activateConstraints({
            footer->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            footer->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            footer->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            footer->heightAnchor().constraintEqualToConstant(64),
            data->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()),
        });
        host = footer;
    } else {
        data->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor())->setActive(true);
    }
    menu->addToView(host);
    return footer;
}

}  // namespace slidemenutest
