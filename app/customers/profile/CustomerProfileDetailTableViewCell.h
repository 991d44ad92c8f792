// CustomerProfileDetailTableViewCell: one row of the customer details card: a customer field's icon, translated
// title and value, or (note form) one customer note. Contact values are masked when the club's scenario hides the
// field or the customer's consent does not allow that way of contact (then behind a lock image); a validated e-mail
// is marked and opens a mail to the customer on a tap; a group-colour field shows the customer's colour tags; the
// consent row shows the consent summary with a button to its history.
//
//     row->setTypeCell("customer");
//     row->setModelField("mobile");
//     row->setScenarioToCheck(scenario);         // the card's: masked fields apply to this customer
//     row->setClubCode("GOLD");
//     row->setModelObject(ns::Value(customer));  // draws the row (updateUI)
//     row->setContainerViewController(page);     // presents the consent history
//
// Ownership: the record is held weakly (by the model-row base); the page and the nib's views weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelTableViewCell.h"
#include "ns/AttributedString.h"

class Customer;
class CustomerGroupColorCollectionView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
class ZOVViewController;
namespace ui {
class Label;
class LayoutConstraint;
class TapGestureRecognizer;
}  // namespace ui

class CustomerProfileDetailTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerProfileDetailTableViewCell";
    // The phone's first row: the same row, laid out as a large block.
    static constexpr const char* kMainDetailsNibName = "CustomerProfileMainDetailsTableViewCell";
    static constexpr const char* kTypeCustomer = "customer";
    static constexpr const char* kTypeNotes = "notes";
    // What a masked group-colour field shows.
    static constexpr const char* kMaskedGroupColors = "*** *** ***";
    // Registers the nibs (done once, also when the library loads).
    static void registerNibs();

    // ---- Configuration ----
    const std::string& typeCell() const { return m_typeCell; }
    void setTypeCell(std::string type) { m_typeCell = std::move(type); }
    const std::string& modelField() const { return m_modelField; }
    // Stores the field; a row of another field than a group colour drops the colour tags.
    void setModelField(const std::string& field);
    const std::optional<std::string>& scenarioToCheck() const { return m_scenarioToCheck; }
    void setScenarioToCheck(std::optional<std::string> scenario) { m_scenarioToCheck = std::move(scenario); }
    const std::optional<std::string>& clubCode() const { return m_clubCode; }
    void setClubCode(std::optional<std::string> club) { m_clubCode = std::move(club); }
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& page) {
        m_containerViewController = page;
    }

    // ---- Drawing ----
    void updateUI() override;
    // The button's alpha and the value's room for it.
    void customerButtonShow(bool show);
    // The field's display value of the customer into *value, or an attributed value into *attributed (left
    // untouched when none). Masking, the consent lock and the marks follow the class comment.
    void getCustomerModelFieldValue(std::string* value, std::optional<ns::AttributedString>* attributed,
                                    const std::shared_ptr<ui::Label>& label);
    // The value with the lock or the validation tick in front, in the field's colours; none where the field shows
    // its plain value.
    std::optional<ns::AttributedString> createdCustomAttributtedStringForModelFieldAndVlaue(
        const std::string& value, bool gdprLock, const std::shared_ptr<ui::Label>& label);

    // ---- Actions ----
    // A tap on the value: a mail to the customer (only a validated, unlocked e-mail takes taps).
    void didTapTableViewCell();
    // The consent row's button: the customer's consent history, when this program has that screen.
    void didCustomerButtonTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Outlets ----
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ZOVLabel> customerTitleLabel() const { return m_customerTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> customerDataLabel() const { return m_customerDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> customerImageView() const { return m_customerImageView.lock(); }
    std::shared_ptr<ZOVButton> customerButton() const { return m_customerButton.lock(); }
    std::shared_ptr<CustomerGroupColorCollectionView> customerGroupCollectionView() const {
        return m_customerGroupCollectionView.lock();
    }

    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerProfileDetailTableViewCellNib;

    std::shared_ptr<Customer> customerObject() const;
    bool isFieldMasked() const;
    void showGroupColors(bool show);
    // The value label's lines, breaking and shrinking, by device.
    void applyValueLines(ZOVLabel& value) const;

    std::string m_typeCell;
    std::shared_ptr<ui::LayoutConstraint> m_noteLeadingConstraint;  // the note form's text from the leading edge
    std::string m_modelField;
    std::optional<std::string> m_scenarioToCheck;
    std::optional<std::string> m_clubCode;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    std::shared_ptr<ui::TapGestureRecognizer> m_valueTap;
    bool m_mainDetails{false};

    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVLabel> m_customerTitleLabel;
    std::weak_ptr<ZOVLabel> m_customerDataLabel;
    std::weak_ptr<ZOVImageView> m_customerImageView;
    std::weak_ptr<ZOVButton> m_customerButton;
    std::weak_ptr<CustomerGroupColorCollectionView> m_customerGroupCollectionView;
    std::weak_ptr<ui::LayoutConstraint> m_customerImageViewHeightConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_customerImageViewLeadingToSuperview;
    std::weak_ptr<ui::LayoutConstraint> m_customerTitleLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_customerTitleLabelWidthConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_dataLabelWithButtonHorizontalConstraint;
};

// The phone's notices row (birthday today, customer data to complete) and notes row of the details card: both are
// given the customer only and say what they show themselves.
class CustomerProfileNoticeTableViewCell : public ModelTableViewCell {
public:
    static constexpr const char* kNotificationsNibName = "CustomerProfileNotificationsTableViewCell";
    static constexpr const char* kNotesNibName = "CustomerProfileNotesMBTableViewCell";

    bool isNotesRow() const { return m_isNotesRow; }
    // The notices, or the customer's newest notes (at most 4 lines), with the row's title.
    void updateUI() override;
    void applySkin() override;

    std::shared_ptr<ZOVLabel> titleLabel() const { return m_titleLabel.lock(); }
    std::shared_ptr<ZOVLabel> textLabel() const { return m_textLabel.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerProfileNoticeTableViewCellNib;

    bool m_isNotesRow{false};
    std::weak_ptr<ZOVLabel> m_titleLabel;
    std::weak_ptr<ZOVLabel> m_textLabel;
};
