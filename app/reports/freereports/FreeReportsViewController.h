// FreeReportsViewController: the free reports screen. The search bar holds only the criteria button (with rings
// that draw the eye to it until it is first tapped) and the chosen category and report; the criteria panel
// (FReportCriteriaViewController) picks them and the report's criteria, and its search runs the report on the
// report service (FReportMethodsObject). The result shows in the report grid (FReportTableLayoutView) under the bar;
// the preview button hands the grid to the file preview screen, when the report allows printing and has rows.
//
//     auto screen = ZOVViewController::newFromStoryboard<FreeReportsViewController>();   // "Reports"
//     navigation->pushViewController(screen, true);     // the application menu opens it
//
// One run at a time: a search or a pull to refresh while a run is going starts nothing. A cancelled run takes its
// progress indicator down; a failed run leaves the table shown before.
// Scene "FreeReportsViewControllerID" of the storyboard "Reports", its view built in code. Ownership: the engine,
// the table layout view and the container's top constraint are strong; the scene's other views weak.
// Threads: main thread, except the search's query (the search's background queue), which hands the run to a
// global queue and returns at once; the engine's completion notice is moved to the main queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "ZOVClasses/ZOVRefreshControl.h"
#include "criteria/ModelSearchViewController.h"
#include "reports/freereports/FReportDelegate.h"

class FReportCriteriaViewController;
class FReportMethodsObject;
class FReportSetupObject;
class FReportTableLayoutView;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class FreeReportsViewController : public ModelSearchViewController,
                                  public FReportDelegate,
                                  public ZOVRefreshControlDelegate,
                                  public MenuContainerViewControllerDelegate {
public:
    static std::optional<std::string> storyboardName() { return "Reports"; }
    static std::optional<std::string> storyboardIdentifier() { return "FreeReportsViewControllerID"; }
    static void registerStoryboardScene();

    // The class the preview button makes by name, and what it hands the grid through (FReportFilePreviewScreen).
    static constexpr const char* kFilePreviewClassName = "FReportFilePreviewViewController";
    // The delay before the attention rings start, and before a pull to refresh runs the search again (seconds).
    static constexpr double kAttentionDelay = 0.35;
    static constexpr double kRefreshDelay = 1.2;
    // The attention rings: the first grows to this scale while it fades, in this time; the button pulses.
    static constexpr double kRingScale = 2.0;
    static constexpr double kRingDuration = 1.0;
    static constexpr double kPulseScale = 1.1;
    static constexpr double kPulseDuration = 0.5;
    static constexpr double kRingBorderWidth = 0.5;

    // ---- Outlets ----
    std::shared_ptr<ZOVView> reportContainerView() const { return m_reportContainerView.lock(); }
    std::shared_ptr<ZOVButton> filePreviewButton() const { return m_filePreviewButton.lock(); }
    std::shared_ptr<ZOVImageView> filePreviewImageView() const { return m_filePreviewImageView.lock(); }
    std::shared_ptr<ZOVView> titleLabelsContainerView() const { return m_titleLabelsContainerView.lock(); }
    std::shared_ptr<ZOVLabel> categoryDataLabel() const { return m_categoryDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> reportDataLabel() const { return m_reportDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> shadowImageView() const { return m_shadowImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> filePreviewImageViewLeadingToSuperviewConstraint() const {
        return m_filePreviewLeading.lock();
    }
    const std::shared_ptr<ui::LayoutConstraint>& reportContainerTopConstraint() const { return m_reportContainerTop; }

    // ---- State ----
    const std::shared_ptr<FReportTableLayoutView>& reportTableLayoutView() const { return m_reportTableLayoutView; }
    const std::shared_ptr<FReportMethodsObject>& reportMethodObject() const { return m_reportMethodObject; }
    // The criteria panel of the search view (made on first read).
    std::shared_ptr<FReportCriteriaViewController> criteriaPanel();
    // Whether a run is going on (from the search's hand-over until the run ended). Thread-safe.
    bool isRunningReport() const { return m_runningReport.load(); }
    // Whether the attention rings are on the criteria button.
    bool hasAttentionAnimation() const;

    // ---- Actions ----
    // Opens the file preview over the screen with the grid; nothing while no preview class exists.
    void didFilePreviewButtonTapped(const std::shared_ptr<ns::Object>& sender);

    // ---- Hooks of the search screen ----
    void loadCriteriaForUserAndModelSearchView() override;
    CriteriaPanelFactory getCriteriaViewControllerClass() override;
    void updateCriteriaForUserUpdate() override;
    // The indicator over the view, with a cancel button while the report service is reachable; none while a run
    // is going on (that run's indicator stays).
    void showProgressHudForView() override;
    // Whether the report service is reachable.
    bool isConenctionEnabledForViewController();
    // Hands the run to a global queue and answers none; nothing while a run is going on.
    std::optional<ns::Array> executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                      ns::Error* error) override;
    void searchViewDidShowCriteriaButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- The engine's notices ----
    void fReportMethodsObjectReceivedDataAndWillCalculateXML(FReportMethodsObject& engine) override;
    void fReportMethodsObjectfDidInitializeReportDictionary(const ReportDictionary& dictionary,
                                                            std::optional<std::int64_t> selectedLinenum) override;
    // ---- Pull to refresh on the grid ----
    void zovRefreshControlRefreshData(ZOVRefreshControl& control) override;
    // ---- Side menu ----
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController& container,
                                                                     ui::GestureRecognizer& recognizer) override;
    void menuContainerViewControllerWillActivated(MenuContainerViewController& container, bool activated) override;

    // ---- Life cycle and look ----
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidAppearForFirstTime() override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FreeReportsViewControllerNib;

    std::shared_ptr<FreeReportsViewController> screenSelf();
    void startAttentionAnimation();
    void removeAttentionAnimation();
    void enableFilePreview(bool enable);
    // Runs the report on the calling (background) thread; clears the running mark at its end.
    void runReport(const Criteria& criteria);
    void showResult(const std::shared_ptr<FReportSetupObject>& table);
    void applyOrientation(bool portrait);

    std::weak_ptr<ZOVView> m_reportContainerView;
    std::weak_ptr<ZOVButton> m_filePreviewButton;
    std::weak_ptr<ZOVImageView> m_filePreviewImageView;
    std::weak_ptr<ZOVView> m_titleLabelsContainerView;
    std::weak_ptr<ZOVLabel> m_categoryDataLabel;
    std::weak_ptr<ZOVLabel> m_reportDataLabel;
    std::weak_ptr<ZOVImageView> m_shadowImageView;
    std::weak_ptr<ui::LayoutConstraint> m_filePreviewLeading;
    std::shared_ptr<ui::LayoutConstraint> m_reportContainerTop;
    std::shared_ptr<ui::LayoutConstraint> m_reportContainerTopLandscape;

    std::shared_ptr<FReportTableLayoutView> m_reportTableLayoutView;
    std::shared_ptr<FReportMethodsObject> m_reportMethodObject;
    std::atomic<bool> m_runningReport{false};
};
