// AgendaSummaryViewController: the summary page of the agenda screen. For the selected day it shows up to three
// tables side by side (one over the other on phones), each with a title over it: the day's appointments (activity
// rows), to-dos (to-do rows) and repeated-campaign calls (one row per campaign with its pending count), in the order
// the agenda's page menu lists those pages. The rows are compact and read-only; choosing one opens its page on the
// agenda screen with that item chosen there.
//
//     auto summary = ZOVViewController::newFromStoryboard<AgendaSummaryViewController>();  // "Users" storyboard
//     summary->setAgendaDetailDelegate(mainScreen);     // told agendaObjectDidSelectItem for a row chosen
//     calendar->addCalendarDelegate(summary);           // the day's summary items arrive as the detail array
//
// The day's items are the engine's summary items: one per page of the menu but the summary, each with the page's
// caption key as title, its main filter and that page's items of the day. The tables skip the pages without a
// table (the shifts page), and so do the titles: every title names the table under it, wherever the menu lists
// the shifts page. Tables are assigned once, when the view loads; a table left without a page is taken off the
// screen.
//
// The scene registers under the storyboard "Users", identifier "AgendaSummaryViewControllerStoryboardID", and the
// class under "AgendaSummaryViewController", when the agenda library loads.
// Ownership: as AgendaDetailViewController; the tables and titles by the page's view (held weakly here) and by the
// two arrays (strongly). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agenda/main/AgendaDetailViewController.h"

class CollectionTableView;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

class AgendaSummaryViewController : public AgendaDetailViewController {
public:
    static constexpr const char* kClassName = "AgendaSummaryViewController";
    static constexpr const char* kNibName = "AgendaSummaryViewController";
    static constexpr double kRowHeight = 60;
    static constexpr std::size_t kTables = 3;
    static constexpr const char* kCellIdentifierPrefix = "CELL_";

    static std::optional<std::string> storyboardName() { return "Users"; }
    static std::optional<std::string> storyboardIdentifier() { return "AgendaSummaryViewControllerStoryboardID"; }
    // Registers the scene and its view's nib (done once when the library loads).
    static void registerStoryboardScene();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

    // ---- Outlets ----
    std::shared_ptr<CollectionTableView> firstTableView() const { return m_tables[0].lock(); }
    std::shared_ptr<CollectionTableView> secondTableView() const { return m_tables[1].lock(); }
    std::shared_ptr<CollectionTableView> thirdTableView() const { return m_tables[2].lock(); }
    std::shared_ptr<ZOVLabel> firstTitleLabel() const { return m_titles[0].lock(); }
    std::shared_ptr<ZOVLabel> secondTitleLabel() const { return m_titles[1].lock(); }
    std::shared_ptr<ZOVLabel> thirdTitleLabel() const { return m_titles[2].lock(); }
    std::shared_ptr<ZOVImageView> lineImageView() const { return m_lineImageView.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    // The three tables and the three titles, in order (made on first use).
    const std::vector<std::shared_ptr<CollectionTableView>>& tableViewsArray();
    const std::vector<std::shared_ptr<ZOVLabel>>& titleLabelsArray();

    // ---- Tables in use ----
    // Main filter -> table.
    const std::map<std::int64_t, std::shared_ptr<CollectionTableView>>& activeTableViewsMutableDictionary() const {
        return m_activeTables;
    }
    std::vector<std::shared_ptr<CollectionTableView>> getActiveTableViewsArray() const;
    // The main filter the table shows; kNotFound for a table not in use.
    std::int64_t getAgendaMainFilterForTable(const ui::TableView& table) const;
    // "CELL_" and the filter's identifier; none for a filter without one.
    static std::optional<std::string> getCellIdentifierForAgendaMainFilter(std::int64_t mainFilter);
    // The visible items of the filter's summary item of the day; none when the day has no single such item.
    std::optional<Items> getDetailArrayForAgendaMainFilter(std::int64_t mainFilter) const;
    // The day's summary items that have a table, in order: the ones the titles follow.
    Items getTabledSummaryItems() const;

    // ---- Hooks of the list base ----
    void postInit() override;
    void applySkin() override;
    std::shared_ptr<ui::Nib> getCellNib() override { return nullptr; }
    void refreshTableViewsData() override;
    std::shared_ptr<ui::TableViewCell> prepareCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                   ns::IndexPath indexPath, const Item& item) override;
    void checkAndRefeshScroll() override;

    // ---- Tables ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    // Tells the agenda screen which item was chosen.
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    // The summary has nothing to update in place: the agenda screen rebuilds it.
    bool agendaMainViewControllerShouldUpdateCurrentViewForObject(ZOVViewController&, const ns::Value&) override {
        return true;
    }

protected:
    void viewDidLoad() override;

private:
    friend struct AgendaSummaryViewControllerNib;
    bool isSummaryTable(const ui::TableView& table) const;
    // Each title takes the caption of the summary item its table shows; the others are emptied.
    void refreshTitles();
    Item itemAt(const ui::TableView& table, ns::IndexPath indexPath) const;

    std::array<std::weak_ptr<CollectionTableView>, kTables> m_tables;
    std::array<std::weak_ptr<ZOVLabel>, kTables> m_titles;
    std::weak_ptr<ZOVImageView> m_lineImageView;
    std::weak_ptr<ZOVImageView> m_firstVerticalShadowImageView;
    std::weak_ptr<ZOVImageView> m_secondVerticalShadowImageView;
    std::weak_ptr<ZOVView> m_mainView;
    std::vector<std::shared_ptr<CollectionTableView>> m_tableViewsArray;
    std::vector<std::shared_ptr<ZOVLabel>> m_titleLabelsArray;
    std::map<std::int64_t, std::shared_ptr<CollectionTableView>> m_activeTables;
};
