// CustSubCategoryPickerViewController: the list of a consultation category's sub-categories, from which the
// customer's answers are chosen, each with a note (its rows are CustomerSubCategoriesTableViewCell). Its entries are
// CustSubCategoriesListObject. Leaving it with Back hands the chosen entries to its delegate and pops it without
// animation; the search field is not cleared on the way, as the entries are the screen's own.
//
//     auto picker = ZOVViewController::newFromXib<CustSubCategoryPickerViewController>();
//     picker->setModelDataPickerDelegate(screen);   // didModelDataPickerDoneButtonTappedWithSelectedItemsArray
//     picker->setModelDataPicker(ModelDataPicker::initWithPickerClassString("CustSubCategory", std::nullopt));
//     picker->modelDataPicker()->setResultsArray(entries);
//
// Ownership: as the base list. Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerTableViewController.h"

class CustSubCategoryPickerViewController : public ModelDataPickerTableViewController {
public:
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
