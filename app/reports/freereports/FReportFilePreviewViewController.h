// FReportFilePreviewViewController: the file preview of a free report. It renders the report grid it was given as
// a paged PDF and shows it, embeds the file options screen beside (tablet, landscape), above (tablet, portrait) or
// under (phone) the PDF, lets the user choose the export type (PDF or CSV) and shares the file through the share
// sheet: mail (the title as subject, the subtitle as first item), message, nearby sharing, print, the reader and
// markup.
//
//     auto preview = std::dynamic_pointer_cast<FReportFilePreviewScreen>(
//         ns::Class::named("FReportFilePreviewViewController")->create());
//     preview->setReportCollectionView(grid);                 // before the view loads
//     TopContainerViewController::presentFromBottomVC(screen, true, 1, reports, true);
//
// The PDF is drawn from an off-screen grid holding a copy of the report's table (its filter and sort as they were
// when the preview was made), with no sticky lines and no fixed columns, its list as wide as the grid on the screen
// (the rendering widens its pages to it). It is rendered when the presentation completes, when the tablet's apply
// button is pressed, and when the phone's preview button or the share button finds pending option changes
// ("applyChanges"). Exported files stay in the temporary folder, one name per report
// and day. A rendering without data, or a file that cannot be written, shows an error and opens no share sheet.
//
// Phones: two states, set-up (the options, titled "labelReportFileSetUp") and preview (the PDF slid over the options,
// "labelReportFilePreview"); the close button slides the PDF out again, or closes the screen in the set-up state.
// Ownership: the grid it was given is weak; the off-screen grid, the record and the last PDF are its own. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Menu/ActionMenuButton.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "reports/freereports/FReportFileOptionTableViewCell.h"
#include "reports/freereports/FReportFilePreviewScreen.h"
#include "ui/Application.h"
#include "utilities/ZOVActivityViewController.h"

class FReportCollectionView;
class FReportFileOptionsViewController;
class ZOVButton;
class ZOVImageView;
class ZOVView;
namespace ui {
class LayoutConstraint;
class PdfView;
class ScrollView;
}  // namespace ui

class FReportFilePreviewViewController : public ZOVViewController,
                                         public FReportFilePreviewScreen,
                                         public ZOVNavigationItemDelegate,
                                         public ZOVActivityViewControllerDelegate,
                                         public TopContainerViewControllerDelegate {
public:
    static constexpr const char* kClassName = "FReportFilePreviewViewController";
    static constexpr const char* kPhoneNibName = "FReportFilePreviewMBViewController";
    // Export types (the chooser's entries' codeid).
    static constexpr std::int64_t kExportPDF = 0;
    static constexpr std::int64_t kExportCSV = 1;
    // Render actions.
    static constexpr int kActionNone = 0;
    static constexpr int kActionShare = 1;
    static constexpr int kActionSlideIn = 2;
    static constexpr double kRenderDelay = 0.1;
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kProgressSettleDelay = 0.5;
    static constexpr float kActivePriority = 999;
    static constexpr float kInactivePriority = 900;
    static constexpr const char* kCsvSeparator = ";";
    static constexpr unsigned long kMaxSharedItems = 2;

    // The nib by device: "FReportFilePreviewMBViewController" on phones, "FReportFilePreviewViewController" on
    // tablets.
    static std::string xibName();
    static bool registerNib();

    // ---- FReportFilePreviewScreen ----
    void setReportCollectionView(const std::shared_ptr<FReportCollectionView>& grid) override;
    std::shared_ptr<FReportCollectionView> reportCollectionView() const { return m_reportCollectionView.lock(); }

    // The off-screen grid that is rendered, made on first use (null without a report grid).
    const std::shared_ptr<FReportCollectionView>& collectionView();
    // The file options record, made by setUpInfoMutableDictionary when the view loads.
    const FReportFileOptionsRecord& infoMutableDictionary() const { return m_info; }
    void setUpInfoMutableDictionary();
    const std::shared_ptr<FReportFileOptionsViewController>& fileOptionsViewController() const { return m_options; }
    // The page size the record asks for: 612 x 792 upright, 792 x 612 turned, else zero.
    static ui::Size pageSizeForInfo(const ns::Value& info);
    const ns::Data& pdfData() const { return m_pdfData; }
    const std::optional<ns::URL>& tempFileURL() const { return m_tempFileURL; }
    // The chosen export type's codeid (PDF when none is chosen).
    std::int64_t selectedExportType() const;
    // The types the preview offers in the share sheet.
    static std::vector<ui::ActivityType> availableActivityTypes();

    // ---- Rendering ----
    void reloadPDFWkWebView();
    // Renders now, then follows the action (none, kActionShare, kActionSlideIn). The rendering itself is queued once
    // more on the main queue so that the progress indicator shown before can be drawn first.
    void reloadPDFWkWebViewForAction(std::optional<int> action);
    void didApplyPreviewButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didExportAsButtonTapped();
    // Writes the export file and opens the share sheet; on an empty rendering or a failed write, an error instead.
    void showActivityViewControllerFromButton(const std::shared_ptr<ns::Object>& button);
    const std::shared_ptr<ZOVActivityViewController>& activityViewController() const { return m_sheet; }

    // ---- Layout ----
    void checkOrientationAndApplyConstraints(ui::InterfaceOrientation orientation);
    void applyPortraitConstraints();
    void applyLandscapeConstraints();
    // Phones: whether the PDF covers the options.
    bool isShowingPreview() const;

    // ---- Outlets ----
    std::shared_ptr<ZOVButton> applyPreviewButton() const { return m_applyPreviewButton.lock(); }
    std::shared_ptr<ZOVView> pdfPropertiesView() const { return m_pdfPropertiesView.lock(); }
    std::shared_ptr<ZOVView> pdfDisplayView() const { return m_pdfDisplayView.lock(); }
    std::shared_ptr<ZOVView> buttonsView() const { return m_buttonsView.lock(); }
    std::shared_ptr<ActionMenuButton> exportAsActionButton() const { return m_exportAsActionButton.lock(); }
    const std::shared_ptr<ui::PdfView>& pdfView() const { return m_pdfView; }

    // ---- Buttons and delegates ----
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void navigationsItemMethodsDidRightBarButtonTapped(ZOVNavigationItemMethods& methods,
                                                       const std::shared_ptr<ns::Object>& sender,
                                                       std::uint64_t index) override;
    ns::Value activityViewControllerItemsForActivityType(ZOVActivityViewController& controller,
                                                         const ui::ActivityType& activityType) override;
    void topContainerViewControllerPresentationDidCompleted(TopContainerViewController& container) override;
    bool topContainerViewControllerShouldDismissProgressHUD(TopContainerViewController&) override { return false; }

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void viewDidRotateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct FReportFilePreviewViewControllerNib;
    std::shared_ptr<FReportFilePreviewViewController> self();
    void slidePdfView(bool in);
    // Takes the progress indicator down (see the .cpp).
    void dismissProgress();
    void showError(const std::string& messageKey);
    void renderAfterDelay(std::optional<int> action);

    std::weak_ptr<FReportCollectionView> m_reportCollectionView;
    std::shared_ptr<FReportCollectionView> m_collectionView;
    FReportFileOptionsRecord m_info;
    std::shared_ptr<FReportFileOptionsViewController> m_options;
    ns::Data m_pdfData;
    std::shared_ptr<ui::PdfView> m_pdfView;
    std::weak_ptr<ui::ScrollView> m_pdfScrollView;
    std::shared_ptr<ns::Object> m_shareButton;
    std::optional<ns::URL> m_tempFileURL;
    std::shared_ptr<ZOVActivityViewController> m_sheet;

    std::weak_ptr<ZOVButton> m_applyPreviewButton;
    std::weak_ptr<ZOVView> m_pdfPropertiesView;
    std::weak_ptr<ZOVView> m_pdfDisplayView;
    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ZOVImageView> m_bottomShadowImageView;
    std::weak_ptr<ZOVView> m_buttonsView;
    std::weak_ptr<ActionMenuButton> m_exportAsActionButton;
    std::shared_ptr<ui::LayoutConstraint> m_pdfViewTopToSuperViewConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_pdfViewTrailingToSuperViewConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_propertiesViewLeadingToPdfViewTrailingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_propertiesViewLeadingToSuperViewConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_buttonsViewBottomToSuperViewConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_buttonsViewBottomToPdfViewTopConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_pdfViewTopToSuperviewTopConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_pdfViewTopToSuperviewBottomConstraint;
};
