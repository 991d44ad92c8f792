// ZOVPageViewController: the page controller of the system's paged screens. It adds no behaviour of its own to
// the platform's page view controller (view loading and memory warnings are the platform's); the paged screens of
// the base components use it as their content page controller, and find it by its class.
//
// Use: auto pages = std::make_shared<ZOVPageViewController>(ui::PageViewControllerTransitionStyle::Scroll,
//                                                          ui::PageViewControllerNavigationOrientation::Horizontal);
// Threads: main thread only.
#pragma once

#include "ui/PageViewController.h"

class ZOVPageViewController : public ui::PageViewController {
public:
    using ui::PageViewController::PageViewController;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
