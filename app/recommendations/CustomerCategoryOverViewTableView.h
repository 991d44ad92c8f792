// CustomerCategoryOverViewTableView: the consultation overview: one section per consultation category and one row
// per chosen sub-category with its note. It is its own data source and delegate. In the full view a section header
// shows the category's description over its colour; in single view each header is a bullet and a title, with a
// button that opens the category (`shouldHaveHeaderButtons`). A row's note opens below it on its notes button.
//
//     auto overview = ui::View::create<CustomerCategoryOverViewTableView>(frame);
//     overview->setShouldBeSingleView(true);
//     overview->setOverviewDictionaryDelegate(screen);   // told of header taps
//     overview->setOverviewDictionary(choices, std::nullopt);   // sections: the categories of the keys, by sort
//     overview->reloadData();
//
// Also made by class name ("CustomerCategoryOverViewTableView") by the modules that link none of this code, and then
// given its rows through CustomerCategoryOverViewInterface.
// Ownership: the choices and categories strongly (the caller's records or copies), the delegate weakly.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVTableView.h"
#include "consent/ConsentModuleViewsInterface.h"
#include "recommendations/CustCategoryMBHeaderView.h"
#include "recommendations/CustCategoryTranTableViewCell.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"

class CustomerCategoryOverViewTableView;

class CustomerCategoryOverViewTableViewDelegate {
public:
    virtual ~CustomerCategoryOverViewTableViewDelegate() = default;
    // A single-view header's button was tapped.
    virtual void didCustomerCategoryOverViewTableViewTapped(CustomerCategoryOverViewTableView& list,
                                                            const std::shared_ptr<CustCategory>& category) = 0;
};

class CustomerCategoryOverViewTableView : public ZOVTableView,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public CustCategoryTranTableViewCellDelegate,
                                          public CustCategoryMBHeaderViewDelegate,
                                          public CustomerCategoryOverViewInterface {
public:
    static constexpr const char* kHeaderIdentifier = "CustCategoryHeaderViewIdentifier";
    static constexpr double kRowHeight = 34;
    static constexpr double kFullHeaderHeight = 32;
    static constexpr double kSingleHeaderHeightWithButtons = 50;
    static constexpr double kSingleHeaderHeight = 65;
    static constexpr double kSingleFooterHeight = 10;
    static constexpr double kNoFooterHeight = 0.01;
    static constexpr double kSingleRowLeading = 58;
    static constexpr double kResizeSeconds = 0.4;

    using ZOVTableView::ZOVTableView;

    // ---- Contents ----
    // Stores the choices; the sections become the categories given, by sort, or without any the categories of the
    // choices' keys (none for no keys). The caller reloads.
    void setOverviewDictionary(const CustCategoryTran::ChoicesByCategory& overview,
                               const std::optional<CustCategory::Categories>& categories);
    // The same from dynamic values (category code -> array of choices; an array of categories or null).
    void setOverviewDictionary(const ns::Value& overview, const ns::Value& custCategoriesArray) override;
    // Null until a dictionary was given.
    const std::optional<CustCategoryTran::ChoicesByCategory>& overviewDictionary() const { return m_overview; }
    const CustCategory::Categories& sectionsArray() const { return m_sections; }
    // Source and delegate, no separators, the row and header registrations (also done when the list is made).
    void initializeTableView() override;

    // Sub-category code -> the description a row shows in place of its record's (a screen shown in another
    // language than the settings' one); empty: the records' own.
    void setSubCategoryDescriptions(std::map<std::string, std::string> descriptions) {
        m_descriptions = std::move(descriptions);
    }

    bool shouldBeSingleView() const { return m_singleView; }
    // YES also registers the single-view header.
    void setShouldBeSingleView(bool single);
    bool shouldHaveHeaderButtons() const { return m_headerButtons; }
    void setShouldHaveHeaderButtons(bool should) { m_headerButtons = should; }
    std::shared_ptr<CustomerCategoryOverViewTableViewDelegate> overviewDictionaryDelegate() const {
        return m_delegate.lock();
    }
    void setOverviewDictionaryDelegate(const std::shared_ptr<CustomerCategoryOverViewTableViewDelegate>& delegate) {
        m_delegate = delegate;
    }

    // ---- Notes ----
    // "section/row" -> the open note's height (0 for a note closed again).
    const std::map<std::string, double>& selectedIndexPathsMutableDictionary() const { return m_openNotes; }
    // Closes every open note and forgets them.
    void resetAllTableViewCellHeight();

    // ---- Source and delegate ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& table, std::int64_t section) override;

    void didCustCategoryTranTableViewCellNotesButtontapped(CustCategoryTranTableViewCell& cell, double height) override;
    void didCustCategoryMBHeaderViewTappedCustCategory(CustCategoryMBHeaderView& header,
                                                       const std::shared_ptr<CustCategory>& category) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;

private:
    std::shared_ptr<CustomerCategoryOverViewTableView> overviewSelf();
    const CustCategoryTran::Choices* rowsOfSection(std::int64_t section) const;

    std::optional<CustCategoryTran::ChoicesByCategory> m_overview;
    CustCategory::Categories m_sections;
    bool m_singleView{false};
    bool m_headerButtons{false};
    std::weak_ptr<CustomerCategoryOverViewTableViewDelegate> m_delegate;
    std::map<std::string, double> m_openNotes;
    std::map<std::string, std::string> m_descriptions;
};
