// FReportFileOptionsViewController: the report file options, edited in three pages that the user swipes between or
// picks in the strip above them: titles (whether and where the title lines are printed, their texts), margins (the
// four page margins) and page (page numbers, orientation, zoom). The file preview makes it from the nib
// "FReportFileOptionsViewController", hands it the file options record before its view loads and embeds it; every
// edit writes the record and marks it changed ("applyChanges"), so that the preview knows its PDF is stale.
//
//     auto options = ZOVViewController::newViewController<FReportFileOptionsViewController>();
//     options->setInfoMutableDictionary(record);
//     preview->setChildViewController(options, container);
//
// Linked options: "landscape" and "portrait" stay opposite; "applyTitles" off turns "titleAll" off and disables it
// and makes the title texts read-only. Only the cells of the visible page are reached; cells of another page read
// the record again when they are next configured.
// Ownership: the screen holds the record strongly (the cells weakly). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TableCollectionView/TableCollectionView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "reports/freereports/FReportFileOptionTableViewCell.h"
#include "ui/TableView.h"

class SegmentedButtonsScrollView;
class ZOVContainerView;

class FReportFileOptionsViewController : public ZOVScrollViewController,
                                         public SegmentedButtonsViewDelegate,
                                         public TableCollectionViewDelegate,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public FReportFileOptionCellProtocol {
public:
    static constexpr const char* kClassName = "FReportFileOptionsViewController";
    static constexpr std::uint64_t kPages = 3;
    static constexpr std::uint64_t kTitlesPage = 0;
    static constexpr std::uint64_t kMarginsPage = 1;
    static constexpr std::uint64_t kPagePage = 2;
    static constexpr double kSwitchRowHeight = 60;
    static constexpr double kTextRowHeight = 150;
    static constexpr double kMarginsRowHeight = 350;
    static constexpr double kZoomRowHeight = 270;
    static constexpr double kTabletSegmentWidth = 150;
    static constexpr double kTopSectionHeight = 44;

    static std::string xibName() { return kClassName; }
    static bool registerNib();

    // The record shown and edited (given before the view loads).
    const FReportFileOptionsRecord& infoMutableDictionary() const { return m_info; }
    void setInfoMutableDictionary(FReportFileOptionsRecord record) { m_info = std::move(record); }
    std::uint64_t selectedSection() const { return m_selectedSection; }

    // The page captions, in page order.
    static std::vector<std::string> getTranslationKeysArray();
    // "text" and "zoom" give their identifiers, any other type the switch identifier.
    static std::string getTableViewCellIdentifierForCellType(const std::string& type);
    // The option names of the pages, made on first use.
    const std::vector<std::string>& titleColumnsArray();
    const std::shared_ptr<std::vector<std::string>>& marginColumnsArray();
    const std::vector<std::string>& pageColumnsArray();
    // The cell type of a row of a page ("switch", "text", "zoom"; "margins" on the margins page).
    static std::string cellTypeForRow(std::uint64_t page, std::int64_t row);

    // ---- Outlets ----
    std::shared_ptr<ZOVContainerView> topSectionContainerView() const { return m_topSectionContainerView.lock(); }
    std::shared_ptr<TableCollectionView> printOptionsTableCollectionView() const {
        return m_printOptionsTableCollectionView.lock();
    }
    // The page strip, made on first use.
    const std::shared_ptr<SegmentedButtonsScrollView>& topSectionsScrollView();

    // ---- Page strip ----
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    // ---- Paged tables ----
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableCollectionViewWillDisplayTableView(TableCollectionView& view,
                                                 const std::shared_ptr<CollectionTableView>& table,
                                                 ns::IndexPath indexPath) override;
    void tableCollectionViewWillScrollToSection(TableCollectionView& view, std::uint64_t section,
                                                std::uint64_t fromSection, bool byDragging) override;
    void tableCollectionViewDidScrolledToSection(
        TableCollectionView& view, std::uint64_t section, std::uint64_t fromSection, bool byDragging,
        const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) override;

    // ---- Tables ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Cells ----
    void fReportFileOptionCellProtocolDidObjectTapped(FReportFileOptionTableViewCell& cell,
                                                      const std::shared_ptr<ui::View>& control,
                                                      const std::string& option) override;
    // The visible option cell of the page and option (null when that page's table is not on screen).
    std::shared_ptr<FReportFileOptionTableViewCell> visibleCellForOption(std::uint64_t page, const std::string& option);

    void viewWillRotateFromOrientation(ui::DeviceOrientation from, ui::Size size,
                                       ui::TransitionCoordinator& coordinator) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    // The page strip is fitted again whenever the screen's width changed (it is embedded at the nib's width).
    void viewDidLayoutSubviews() override;

private:
    friend struct FReportFileOptionsViewControllerNib;
    std::shared_ptr<FReportFileOptionsViewController> self();
    // The page of a table of the paged view (its section), or none.
    std::optional<std::uint64_t> pageOfTable(ui::TableView& table) const;

    FReportFileOptionsRecord m_info;
    std::weak_ptr<ZOVContainerView> m_topSectionContainerView;
    std::weak_ptr<TableCollectionView> m_printOptionsTableCollectionView;
    std::shared_ptr<SegmentedButtonsScrollView> m_topSectionsScrollView;
    std::vector<std::string> m_titleColumnsArray;
    std::shared_ptr<std::vector<std::string>> m_marginColumnsArray;
    std::vector<std::string> m_pageColumnsArray;
    std::uint64_t m_selectedSection{0};
    double m_stripFittedWidth{-1};
};
