#include "utilities/ZOVActivityViewController.h"

const ns::Class& ZOVActivityViewController::staticClass() {
    static const ns::Class cls(kClassName, &ui::ActivityViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVActivityViewController::create(ns::Value(), 0, {}));
    });
    return cls;
}
const ns::Class& ZOVActivityViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kZOVActivityViewControllerRegistered = ZOVActivityViewController::staticClass();
}  // namespace

std::shared_ptr<ZOVActivityViewController> ZOVActivityViewController::create(
    ns::Value placeholderItem, unsigned long maxNumberOfItems, std::vector<std::shared_ptr<ui::Activity>> activities) {
    auto sheet = std::make_shared<ZOVActivityViewController>();
    sheet->m_placeholderItem = std::move(placeholderItem);
    sheet->m_maxNumberOfItems = maxNumberOfItems;
    // The sheet stands for each of its items; held weakly, as the sheet owns its item list.
    std::vector<ui::ActivityItem> items(maxNumberOfItems, ui::ActivityItem::withWeakSource(sheet));
    sheet->initWithActivityItems(std::move(items), std::move(activities));
    return sheet;
}

ns::Value ZOVActivityViewController::activityViewControllerPlaceholderItem(ui::ActivityViewController&) {
    return m_placeholderItem.isNil() ? ns::Value("") : m_placeholderItem;
}

ns::Value ZOVActivityViewController::activityViewControllerItemForActivityType(ui::ActivityViewController&,
                                                                               const ui::ActivityType& activityType) {
    const ns::Value key(activityType);
    if (!m_itemsMapping.contains(activityType)) {
        ns::Value items;
        if (auto delegate = m_delegate.lock())
            items = delegate->activityViewControllerItemsForActivityType(*this, activityType);
        ns::Value entry;
        entry.set(ns::Value("items"), items.isArray() ? items : ns::Value(ns::Array{}));
        entry.set(ns::Value("index"), ns::Value(0));
        m_itemsMapping.set(key, std::move(entry));
    }
    ns::Value entry = m_itemsMapping.objectForKey(key);
    const ns::Array& items = entry["items"].array();
    const std::int64_t index = entry["index"].integerValue();
    ns::Value result;
    if (index >= 0 && static_cast<std::size_t>(index) < items.size()) result = items[static_cast<std::size_t>(index)];
    entry.set(ns::Value("index"), ns::Value(index + 1));
    m_itemsMapping.set(key, std::move(entry));
    return result;
}
