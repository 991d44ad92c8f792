/*
 * Builds an edit list with one item for each free-text address column the record has, and joins
 * those columns into one display text. The club code has to be set before the record is loaded,
 * because it decides both the order of the lines and the joined text. The class object is created
 * during static initialization, so the screen can also be found and configured by name.
 */
#include "customers/edit/CustomerAddressMoreInfoViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "orm/NEBOrmModel.h"
#include "records/AppImageGroups.h"
#include "records/CustParamAddress.h"
#include "records/CustomerModelMethods.h"

const ns::Class& CustomerAddressMoreInfoViewController::staticClass() {
    static const ns::Class cls(
        "CustomerAddressMoreInfoViewController", &EditCustomListViewController::staticClass(),
        [] {
            return std::static_pointer_cast<ns::Object>(
                ZOVViewController::newFromXib<CustomerAddressMoreInfoViewController>());
        },
        {{"clubCode", "NSString",
          [](const ns::Object& o) {
              return ns::Value(static_cast<const CustomerAddressMoreInfoViewController&>(o).clubCode());
          },
          [](ns::Object& o, const ns::Value& v) {
              // A value that is no string clears the club code.
              static_cast<CustomerAddressMoreInfoViewController&>(o).setClubCode(v.isString() ? v.stringValue() : "");
          }}});
    return cls;
}
const ns::Class& CustomerAddressMoreInfoViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerAddressMoreInfoViewControllerRegistered =
    CustomerAddressMoreInfoViewController::staticClass();
}

const std::vector<std::string>& CustomerAddressMoreInfoViewController::freetextColumns() {
    static const std::vector<std::string> columns{"freetext1", "freetext2", "freetext3", "freetext4"};
    return columns;
}

void CustomerAddressMoreInfoViewController::postInit() {
    EditCustomListViewController::postInit();
    // Lets the order set on each item in buildEditViewController decide its place.
    setUsingSortedItems(true);
}

void CustomerAddressMoreInfoViewController::buildEditViewController() {
    EditCustomListViewController::buildEditViewController();
    auto record = model();
    if (!record) return;
    std::int64_t line = 0;
    for (const std::string& column : freetextColumns()) {
        // Skipped columns are counted too, so the fallback order is the column's own number:
        // freetext3 gets 3 even when the record has no freetext2.
        ++line;
        if (!record->respondsToKey(column)) continue;
        auto item = EditTableViewItem::initWithColumnName(column, record);
        if (auto image = CustomerModelMethods::getImageNameForFieldIdentifier(column))
            item->setLeftImageName(*image, AppImageGroups::kCustomer);
        // Without a translation the column name itself becomes the title.
        item->setTitle(CustomerModelMethods::getTranslationForCustomerField(column).value_or(column));
        // A scenario that orders the free-text row as a whole leaves its lines in their own order.
        const std::int64_t order = CustParamAddress::getAddressOrderForColumn(column, m_clubCode);
        item->setOrder(order != CustParamAddress::kNotFound ? order : line);
        addCellItem(item, 0);
    }
}

ns::Value CustomerAddressMoreInfoViewController::displayValue() {
    auto record = std::dynamic_pointer_cast<NEBOrmModel>(model());
    // The joined description is made from an ORM record, so no model, or a model of another type,
    // gives an empty value.
    if (!record) return {};
    return ns::Value(CustParamAddress::getFullDescriptionOfAddressForModelOnlyForColumns(
        record.get(), m_clubCode, "edit", freetextColumns(), false));
}
