// The personal-recommendation selection as the screens hand it on: for each recommendation group, an ordered
// dictionary from category code to the chosen lines (PrTranDetail, each with its product in prItem()), the
// categories in their display order.
//
//     ns::Value chosen = screen->selectedOrderedItemsPerGroupDictionary();     // group -> PrGroupSelection
//     auto group = PrGroupSelection::of(chosen["SKIN"]);                         // null when not such a value
//     for (const auto& [category, lines] : *group->categories()) ...
//     ns::Value plain = group->plainDictionary();                              // category -> array of lines
//
// The lists are shared with the screen that made them (not copied): a later change there is seen here.
// Threads: as the screens, main thread only.
#pragma once

#include <memory>
#include <string>

#include "ns/Object.h"
#include "recommendations/OrderedDictionary.h"
#include "records/PrItem.h"
#include "records/PrTranDetail.h"

// category code -> the chosen lines; collection code -> the products not chosen.
using PrCategoryLines = OrderedDictionary<PrTranDetail::Lines>;
using PrCollectionItems = OrderedDictionary<PrItem::Items>;

class PrGroupSelection : public ns::Object {
public:
    explicit PrGroupSelection(std::shared_ptr<PrCategoryLines> categories) : m_categories(std::move(categories)) {}

    const std::shared_ptr<PrCategoryLines>& categories() const { return m_categories; }
    // The lines of every category, category after category.
    PrTranDetail::Lines allLines() const;
    // category code -> array of the lines (objects); categories without lines left out.
    ns::Value plainDictionary() const;
    // The selection held by the value; null when it holds none.
    static std::shared_ptr<PrGroupSelection> of(const ns::Value& value);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<PrCategoryLines> m_categories;
};
