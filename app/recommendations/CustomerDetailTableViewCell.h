// CustomerDetailTableViewCell: the base of the customer-detail rows: a table row holding a table of its own (the
// inner table) that lists one kind of a customer's details for a customer code and a club code. The base owns the
// inner table's plumbing (data source, delegate, the row nib it registers, heights) and two shadow strips above and
// below the content; subclasses fill `sectionsArray` / `rowsPerSectionDictionary` and serve the rows.
//
//     class MyDetailCell : public CustomerDetailTableViewCell {
//         std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath p) override
//         {
//             auto row = t.dequeueReusableCell(kRowIdentifier, p);   // a CustomerProfileDetailTableViewCell
//             ...
//         }
//     };
//     cell->setCustomerCode("C1");   // first: the club code starts a subclass's load
//     cell->setClubCode("GOLD");
//     cell->updateUI();               // reloads the inner table
//
// A subclass's nib is built with buildBaseViews (the strips and the inner table it is given, pinned to the cell);
// the nib "CustomerDetailTableViewCell" is the base alone. With the application setting useDetailSections off the
// strips are taken out when the cell wakes from its nib.
// Ownership: the nib's views weakly (the cell's view tree holds them). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelTableViewCell.h"
#include "ui/TableView.h"

class ZOVImageView;

class CustomerDetailTableViewCell : public ModelTableViewCell,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "CustomerDetailTableViewCell";
    // The row nib and identifier the inner table registers by default (the profile's detail row).
    static constexpr const char* kRowNibName = "CustomerProfileDetailTableViewCell";
    static constexpr const char* kRowIdentifier = "CustomerProfileDetailTableViewCellIdentifier";
    static constexpr const char* kTopShadowImage = "sectionTopShadow";
    static constexpr const char* kBottomShadowImage = "sectionBottomShadow";
    static constexpr double kRowHeight = 38;
    static constexpr double kFooterHeight = 0.01;
    static constexpr double kShadowStripHeight = 6;

    using ModelTableViewCell::ModelTableViewCell;
    // Registers the base nib (done once, also when the library loads).
    static void registerNib();
    // Builds a nib's views into the cell: the shadow strips and `innerTable` filling the content view.
    static void buildBaseViews(const std::shared_ptr<CustomerDetailTableViewCell>& cell,
                               const std::shared_ptr<ui::TableView>& innerTable);

    // ---- What is listed ----
    const std::string& customerCode() const { return m_customerCode; }
    virtual void setCustomerCode(const std::string& code) { m_customerCode = code; }
    const std::string& clubCode() const { return m_clubCode; }
    virtual void setClubCode(const std::string& code) { m_clubCode = code; }
    // Section keys of the inner table in order, and each key's rows (both empty until a subclass fills them).
    std::vector<std::string>& sectionsArray() { return m_sectionsArray; }
    std::map<std::string, std::vector<ns::Value>>& rowsPerSectionDictionary() { return m_rowsPerSectionDictionary; }

    // ---- Outlets ----
    std::shared_ptr<ui::TableView> cellTableViewCell() const { return m_cellTableViewCell.lock(); }
    std::shared_ptr<ZOVImageView> sectionTopShadow() const { return m_sectionTopShadow.lock(); }
    std::shared_ptr<ZOVImageView> sectionBottomShadow() const { return m_sectionBottomShadow.lock(); }

    // ---- Hooks ----
    // After the base: the inner table's source and delegate are the cell, no separators, no selection style, the
    // row nib registered; the strips taken out unless detail sections are used.
    void awakeFromNib() override;
    // The strips' patterns from the customer images.
    void applySkin() override;
    // Reloads the inner table.
    void updateUI() override;
    // The row nib the inner table registers (none: nothing registered) and its identifier.
    virtual std::optional<std::string> tableViewCellNibToRegister() const { return std::string(kRowNibName); }
    virtual std::string tableViewCellIdentifierToRegister() const { return kRowIdentifier; }

    // ---- Inner table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    // The base lists no rows: an empty row (a subclass that lists rows serves them).
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath) override {}

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    std::shared_ptr<CustomerDetailTableViewCell> detailCellSelf();

private:
    std::string m_customerCode;
    std::string m_clubCode;
    std::vector<std::string> m_sectionsArray;
    std::map<std::string, std::vector<ns::Value>> m_rowsPerSectionDictionary;
    std::weak_ptr<ui::TableView> m_cellTableViewCell;
    std::weak_ptr<ZOVImageView> m_sectionTopShadow;
    std::weak_ptr<ZOVImageView> m_sectionBottomShadow;
};
