// CustSubCategoriesListObject: one entry of the sub-category picker: the sub-category offered and, once it is (or
// was) chosen, the customer's choice row for it, which carries the note. The picker searches the entries by their
// "descr" (the sub-category's).
//
//     auto entry = std::make_shared<CustSubCategoriesListObject>();
//     entry->setCustSubCategory(sub);
//     entry->setCustCategoryTran(copyOfChosenRow);   // only for a chosen sub-category
//
// Ownership: both records strongly. Main thread only.
#pragma once

#include <memory>

#include "ns/Object.h"

class CustCategoryTran;
class CustSubCategory;

class CustSubCategoriesListObject : public ns::Object {
public:
    const std::shared_ptr<CustSubCategory>& custSubCategory() const { return m_custSubCategory; }
    void setCustSubCategory(std::shared_ptr<CustSubCategory> sub) { m_custSubCategory = std::move(sub); }
    const std::shared_ptr<CustCategoryTran>& custCategoryTran() const { return m_custCategoryTran; }
    void setCustCategoryTran(std::shared_ptr<CustCategoryTran> row) { m_custCategoryTran = std::move(row); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<CustSubCategory> m_custSubCategory;
    std::shared_ptr<CustCategoryTran> m_custCategoryTran;
};
