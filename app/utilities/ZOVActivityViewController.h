// ZOVActivityViewController: the share sheet that asks its delegate for the shared items once the user has chosen an
// activity, so that a screen can share different items per activity (a subject line and a file for mail, the file
// alone elsewhere).
//
// The sheet is its own item source, maxNumberOfItems times: the k-th source asked for an activity type hands out
// item k of the delegate's array for that type (counted from 0), or nothing past its end. The delegate is asked
// once per activity type for the life of the sheet; the position for a type only grows, so choosing the same
// activity again hands out nothing once its array is used up.
//
// Use (main thread):
//     auto sheet = ZOVActivityViewController::create(ns::Value("report.pdf"), 2, {});
//     sheet->setDelegate(screen);  // right after creation, before presenting
//     screen->presentViewController(sheet, true, nullptr);
//
// Ownership: the delegate is weak. The item operations of one sheet are served one at a time (main thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Value.h"
#include "ui/ActivityViewController.h"

class ZOVActivityViewController;

class ZOVActivityViewControllerDelegate {
public:
    virtual ~ZOVActivityViewControllerDelegate() = default;
    // The items to share for the activity, in order (an array; anything else shares nothing).
    virtual ns::Value activityViewControllerItemsForActivityType(ZOVActivityViewController& controller,
                                                                 const ui::ActivityType& activityType) = 0;
};

class ZOVActivityViewController : public ui::ActivityViewController, public ui::ActivityItemSource {
public:
    static constexpr const char* kClassName = "ZOVActivityViewController";

    // A sheet whose placeholder is `placeholderItem` (nil: none) and that shares at most `maxNumberOfItems` items
    // per activity, with the application's activities (may be empty).
    static std::shared_ptr<ZOVActivityViewController> create(ns::Value placeholderItem, unsigned long maxNumberOfItems,
                                                             std::vector<std::shared_ptr<ui::Activity>> activities);

    const ns::Value& placeholderItem() const { return m_placeholderItem; }
    void setPlaceholderItem(ns::Value item) { m_placeholderItem = std::move(item); }
    unsigned long maxNumberOfItems() const { return m_maxNumberOfItems; }
    void setMaxNumberOfItems(unsigned long n) { m_maxNumberOfItems = n; }
    std::shared_ptr<ZOVActivityViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZOVActivityViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    // Activity type -> {"items": the delegate's array, "index": the position of the next item to hand out}.
    ns::Value& itemsMapping() { return m_itemsMapping; }
    void setItemsMapping(ns::Value mapping) { m_itemsMapping = std::move(mapping); }

    // ---- Item source ----
    // The placeholder, or "" without one.
    ns::Value activityViewControllerPlaceholderItem(ui::ActivityViewController& controller) override;
    // The next item of the delegate's array for the type (asking the delegate the first time), or nil.
    ns::Value activityViewControllerItemForActivityType(ui::ActivityViewController& controller,
                                                        const ui::ActivityType& activityType) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    ns::Value m_placeholderItem;
    unsigned long m_maxNumberOfItems{0};
    std::weak_ptr<ZOVActivityViewControllerDelegate> m_delegate;
    ns::Value m_itemsMapping;
};
