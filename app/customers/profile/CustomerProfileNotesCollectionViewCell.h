// CustomerProfileNotesCollectionViewCell: the notes card of the customer profile (section 34 of the details page):
// the customer's notes grouped by day, newest day first, each day under its own header, a note per row whose height
// follows the length and lines of its text.
//
//     // made by the profile page from the nib "CustomerProfileNotesCollectionViewCell"
//     const double height = CustomerProfileNotesCollectionViewCell::heightForNoteText(note->notes().stringValue());
//
// The card reloads when the lone notes list saved the notes of its customer (customerNotesNotif).
// The rows are the details card's row in its note form ("CustomerProfileDetailTableViewCell", type "notes"), or a
// plain row showing the text where that row is not in the program.
// Ownership: the notes of the shown days. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "customers/profile/CustomerProfileCollectionViewCell.h"

class CustomerNotes;

class CustomerProfileNotesCollectionViewCell : public CustomerProfileCollectionViewCell {
public:
    static constexpr const char* kNibName = "CustomerProfileNotesCollectionViewCell";
    static constexpr const char* kRowNibName = "CustomerProfileDetailTableViewCell";
    static constexpr const char* kHeaderIdentifier = "tableViewHeaderIdentifierToRegister";
    static constexpr double kHeaderHeight = 31;

    static void registerNib();

    // 85 for more than two lines or more than 300 characters, 65 for two lines or more than 200, 50 for more than
    // 110, else 43 (characters counted in UTF-16 units, lines split at line breaks).
    static double heightForNoteText(const std::string& text);

    // Day text -> that day's notes, newest first; detailsArray holds the day texts in display order.
    const std::map<std::string, std::vector<std::shared_ptr<CustomerNotes>>>& rowsPerSectionDictionary() const {
        return m_rowsPerSectionDictionary;
    }
    std::shared_ptr<CustomerNotes> noteAtIndexPath(ns::IndexPath indexPath) const;

    void awakeFromNib() override;
    std::optional<std::string> tableViewCellNibToRegister() override { return std::string(kRowNibName); }
    void initializeDetailsData() override;
    void notificationCenter(const ns::Notification& notification) override;

    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    const std::vector<std::shared_ptr<CustomerNotes>>* notesOfSection(std::int64_t section) const;

    std::map<std::string, std::vector<std::shared_ptr<CustomerNotes>>> m_rowsPerSectionDictionary;
};
