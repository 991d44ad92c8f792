// CustomerProductDetailViewController: one purchased item of a customer's history: a summary of the item (its picture
// when it has one, description, code, date, quantity and value) over its detail entries: the days left of its life
// cycle (sales lines), the store, and outside gift exchanges the justification, the user, the gift quantity (not for
// samples) and the notes, which take the height of their text.
//
//     auto product = ZOVViewController::newFromXib<CustomerProductDetailViewController>();   // the base's nib
//     product->setSelectedCustomerTransactionObject(row);   // reloads now, or when next shown
//
// Also here: CustomerProductDetailTableViewCell ("CustomerProductDetailTableViewCell": the summary, of type 0 sale,
// 1 sample, 2 exchange) and DetailDataTableViewCell ("DetailDataTableViewCell": a caption over its value, with a
// coloured mark for the life cycle; the activity detail screen uses it too).
// Ownership: the row and the entries strongly. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "customers/profile/DetailDataViewController.h"

class CustomerTransactionObject;
class ZOVImageView;
class ZOVLabel;

class CustomerProductDetailTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerProductDetailTableViewCell";
    static void registerNib();
    void setType(std::int64_t type) { m_type = type; }
    std::int64_t type() const { return m_type; }
    // Shows the row: picture (when the item has one), description, code, date, quantity and, but for samples and
    // exchanges, the value (an exchange's value is its points).
    void setSelectedTransactionObject(const std::shared_ptr<CustomerTransactionObject>& row);
    std::shared_ptr<ZOVImageView> photoImageView() const { return m_photo.lock(); }
    std::shared_ptr<ZOVLabel> descriptionLabel() const { return m_descr.lock(); }
    std::shared_ptr<ZOVLabel> valueLabel() const { return m_value.lock(); }

    void applySkin() override;
    void applyLanguage() override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerProductDetailTableViewCellNib;
    std::int64_t m_type{0};
    std::weak_ptr<ZOVImageView> m_photo;
    std::weak_ptr<ui::LayoutConstraint> m_photoHeight;
    std::weak_ptr<ZOVLabel> m_descr, m_code, m_date, m_qty, m_value;
    std::vector<std::shared_ptr<ZOVLabel>> m_captions;
};

class DetailDataTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "DetailDataTableViewCell";
    static void registerNib();
    // The entry's caption key, its value as text, and the mark in its colour name when it has one.
    void setDetailDataObject(const ModelDataPickerObject::Ptr& entry);
    std::shared_ptr<ZOVLabel> titleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVLabel> dataLabel() const { return m_data.lock(); }
    std::shared_ptr<ZOVImageView> markImageView() const { return m_mark.lock(); }

    void applySkin() override;
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct DetailDataTableViewCellNib;
    ModelDataPickerObject::Ptr m_entry;
    std::weak_ptr<ZOVLabel> m_title, m_data;
    std::weak_ptr<ZOVImageView> m_mark;
    std::weak_ptr<ui::LayoutConstraint> m_markGap;
};

class CustomerProductDetailViewController : public DetailDataViewController {
public:
    static std::string xibName() { return DetailDataViewController::kNibName; }
    static constexpr const char* kMainCellIdentifiers[3] = {"MainCellIdentifier0", "MainCellIdentifier1",
                                                            "MainCellIdentifier2"};
    static constexpr const char* kDetailCellIdentifier = "DetailCellIdentifier";
    static constexpr double kSummaryHeight = 244.0;
    static constexpr double kSummaryHeightWithPhoto = 350.0;
    static constexpr double kEntryHeight = 65.0;
    // The notes entry (it takes the height of its text).
    static constexpr std::int64_t kNotesEntry = 1;

    const std::shared_ptr<CustomerTransactionObject>& selectedCustomerTransactionObject() const { return m_row; }
    // Stores the row, builds the entries and asks for a reload.
    void setSelectedCustomerTransactionObject(const std::shared_ptr<CustomerTransactionObject>& row);
    const std::vector<ModelDataPickerObject::Ptr>& detailEntries() const { return m_entries; }

    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<CustomerTransactionObject> m_row;
    std::vector<ModelDataPickerObject::Ptr> m_entries;
};
