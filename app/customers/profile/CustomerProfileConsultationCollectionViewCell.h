// CustomerProfileConsultationCollectionViewCell: the consultation card of the customer profile (section 32 of the
// details page): the customer's consultation answers in the selected club, one section per category (in the
// categories' order) listing the chosen answers.
//
//     // made by the profile page from the nib "CustomerProfileConsultationCollectionViewCell"
//     card->setSelectedClub(std::string("GOLD"));   // another club marks the card for a reload
//
// The card reloads when the consultation of its customer was saved (customerConsultationNotif) and never shows the
// no-results message. It shows the answers in the consultation module's overview table (the class
// "CustomerCategoryOverViewTableView", found by name, laid over the card's own table); a program without that module
// lists them in the card's own table.
// Ownership: the answers of the shown club. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "customers/profile/CustomerProfileCollectionViewCell.h"

class CustCategoryTran;
class CustomerCategoryOverViewInterface;

class CustomerProfileConsultationCollectionViewCell : public CustomerProfileCollectionViewCell {
public:
    static constexpr const char* kNibName = "CustomerProfileConsultationCollectionViewCell";
    static constexpr const char* kAnswerIdentifier = "CustomerProfileConsultationAnswerIdentifier";
    static constexpr const char* kHeaderIdentifier = "tableViewHeaderIdentifierToRegister";
    static constexpr double kHeaderHeight = 31;

    static void registerNib();

    // One shown category: its description and the descriptions of the chosen answers.
    struct Category {
        std::string title;
        std::vector<std::string> answers;
    };
    const std::vector<Category>& overview() const { return m_overview; }
    // The consultation module's overview table the card shows its answers in; null without the module.
    const std::shared_ptr<ui::View>& overviewTableView() const { return m_overviewTableView; }

    // Marks the card for a reload when the club changes (a missing club on one side only counts as a change).
    void setSelectedClub(const std::optional<std::string>& clubCode) override;
    void initializeDetailsData() override;
    // Gives the overview table the answers loaded last.
    void didLoadDetailsView() override;
    void awakeFromNib() override;
    void notificationCenter(const ns::Notification& notification) override;

    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::vector<Category> m_overview;
    std::shared_ptr<ui::View> m_overviewTableView;
    CustomerCategoryOverViewInterface* m_overviewInterface{nullptr};
    // The answers by category code, as the overview table takes them.
    ns::Value m_overviewDictionary;
};
