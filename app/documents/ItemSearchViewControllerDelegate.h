// What the item search tells the screen that opened it. Every operation is optional: a host answers only those it
// needs (the document lines screen all three, the editing-mode hosts the first).
#pragma once

#include <memory>
#include <vector>

class Item;
class ItemSearchViewController;

class ItemSearchViewControllerDelegate {
public:
    virtual ~ItemSearchViewControllerDelegate() = default;

    // Items are handed over: at once for a single result, from the results list, or the whole chosen list when an
    // editing-mode search goes back (then possibly empty).
    virtual void itemSearchViewControllerDidCloseSearchWithSelectedItems(
        ItemSearchViewController& search, const std::vector<std::shared_ptr<Item>>& items) {
        (void)search, (void)items;
    }
    // The search view showed (YES) or hid its list filter field.
    virtual void itemSearchViewControllerSearchListTextFieldIsVisible(ItemSearchViewController& search, bool visible) {
        (void)search, (void)visible;
    }
    // The scan button was pressed (YES once a scanner is open) or the scanner was closed (NO).
    virtual void itemSearchViewControllerDidPresentBarcodeScanner(ItemSearchViewController& search, bool presenting) {
        (void)search, (void)presenting;
    }
};
