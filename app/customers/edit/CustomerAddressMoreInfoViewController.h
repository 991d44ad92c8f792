// CustomerAddressMoreInfoViewController: the free-text lines of an address (freetext1 to freetext4), edited in a
// list screen of their own opened from the address form's row "address_freetexts". Each line the record has shows
// in the order of the club's address scenario; the row shows the lines joined as the scenario's edit view does.
//
//     auto more = ZOVViewController::newFromXib<CustomerAddressMoreInfoViewController>();
//     more->setClubCode("GOLD");
//     more->loadWithModel(customer);
//
// Ownership and threads as the base: the record is held weakly; main thread only.
#pragma once

#include <string>
#include <vector>

#include "EditTableViewController/EditCustomListViewController.h"

class CustomerAddressMoreInfoViewController : public EditCustomListViewController {
public:
    static const std::vector<std::string>& freetextColumns();

    const std::string& clubCode() const { return m_clubCode; }
    void setClubCode(std::string club) { m_clubCode = std::move(club); }

    void postInit() override;
    void buildEditViewController() override;
    ns::Value displayValue() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string m_clubCode;
};
