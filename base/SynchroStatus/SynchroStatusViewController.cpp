#include "SynchroStatus/SynchroStatusViewController.h"

#include <exception>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "Synchro/SynchroMethods.h"
#include "SynchroStatus/SynchroStatusTableViewCell.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Log.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

const char* const SynchroStatusTableViewHeaderIdentifier = "synchroStatusTableViewHeaderIdentifier";

namespace {

constexpr const char* kStatusSceneNibName = "SynchroStatusViewController";
constexpr const char* kStatusTitleKey = "synchroStatus";
constexpr const char* kBackCaptionKey = "menuLabelSettings";
constexpr const char* kRefreshCaptionKey = "labelRefreshing";
constexpr const char* kErrorTitleKey = "Error";
constexpr const char* kStatusBackgroundColorName = "editBackgroundColor";
constexpr double kRefreshControlHeight = 60;

}  // namespace

// The scene's view: the list filling the safe area; its rows come from the status cell's nib.
struct SynchroStatusViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto table = ui::View::create<ZOVTableView>();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(table);
        const auto& safe = root->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            table->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            table->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
        });
        SynchroStatusTableViewCell::registerNib();
        table->registerNib(SynchroStatusTableViewCell::kNibName, SynchroStatusViewController::kCellIdentifier);
        table->hideEmptyCells();
        // A short list can be pulled down too, to refresh it.
        table->setAlwaysBounceVertical(true);
        if (auto screen = std::dynamic_pointer_cast<SynchroStatusViewController>(owner)) {
            screen->m_synchroStatusTableView = table;
            table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(screen));
            table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(screen));
        }
        return {root};
    }
};

namespace {
const bool kSynchroStatusViewControllerSceneRegistered = (SynchroStatusViewController::registerStoryboardScene(), true);
}  // namespace

void SynchroStatusViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(kStatusSceneNibName, &SynchroStatusViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<SynchroStatusViewController>();
            screen->setNibName(kStatusSceneNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kSynchroStatusViewControllerSceneRegistered;
}

// ---- Data ----

const std::vector<std::string>& SynchroStatusViewController::sectionsArray() {
    if (m_sectionsArray.empty()) m_sectionsArray = {SYNC_ACTION_SEND, SYNC_ACTION_SEND2, SYNC_ACTION_GET};
    return m_sectionsArray;
}

const std::vector<SynchroStatusArray>& SynchroStatusViewController::synchroStatusMutableArray() {
    if (m_synchroStatusMutableArray) return *m_synchroStatusMutableArray;
    std::vector<SynchroStatusArray> sections;
    for (const std::string& tipos : sectionsArray()) {
        SynchroStatusArray rows;
        try {
            rows = SynchroStatus::loadSynchroStatusForTipos(tipos);
        } catch (const std::exception& failure) {
            // A direction that cannot be read shows as an empty section; the list stays usable for the others.
            ns::NSLog("Synchronisation status of " + tipos + " not read: " + failure.what());
        }
        // Entries of the send lists that send nothing show as failed rows, whatever the last pass did.
        SynchroMethods::markSendSettingsProblems(tipos, rows);
        sections.push_back(std::move(rows));
    }
    m_synchroStatusMutableArray = std::move(sections);
    return *m_synchroStatusMutableArray;
}

SynchroStatusPtr SynchroStatusViewController::statusAtIndexPath(ns::IndexPath indexPath) {
    const auto& sections = synchroStatusMutableArray();
    if (indexPath.section < 0 || std::size_t(indexPath.section) >= sections.size()) return nullptr;
    const auto& rows = sections[std::size_t(indexPath.section)];
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= rows.size()) return nullptr;
    return rows[std::size_t(indexPath.row)];
}

void SynchroStatusViewController::refreshDataAnimated(bool animated) {
    m_synchroStatusMutableArray.reset();
    std::weak_ptr<SynchroStatusViewController> weakSelf =
        std::static_pointer_cast<SynchroStatusViewController>(shared_from_this());
    auto reload = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto table = self->synchroStatusTableView()) table->reloadData();
        self->refreshControl()->endRefreshing();
        self->refreshControl()->setHidden(true);
    };
    if (animated) {
        GlobalMethods::performBlock(reload, kRefreshDelay);
    } else {
        reload();
    }
}

// ---- Parts made on first use ----

const TextViewViewController::Ptr& SynchroStatusViewController::errorTextViewController() {
    if (!m_errorTextViewController) {
        m_errorTextViewController = ZOVViewController::newFromStoryboard<TextViewViewController>();
        m_errorTextViewController->setIsPushedViewController(true);
        m_errorTextViewController->setShouldDisableEditing(true);
        m_errorTextViewController->setTitleString(kErrorTitleKey);
    }
    return m_errorTextViewController;
}

const std::shared_ptr<ZOVRefreshControl>& SynchroStatusViewController::refreshControl() {
    if (!m_refreshControl) {
        const auto table = synchroStatusTableView();
        const double width = table ? table->bounds().width() : 0;
        m_refreshControl =
            ui::View::create<ZOVRefreshControl>(ui::Rect(0, -kRefreshControlHeight, width, kRefreshControlHeight));
        m_refreshControl->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        m_refreshControl->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(
            std::static_pointer_cast<SynchroStatusViewController>(shared_from_this())));
        m_refreshControl->applyTheme(0, nullptr);
        // It lies above the list's content and shows only while refreshing.
        m_refreshControl->setHidden(true);
    }
    return m_refreshControl;
}

void SynchroStatusViewController::zovRefreshControlRefreshData(ZOVRefreshControl& control) {
    control.setHidden(false);
    refreshDataAnimated(true);
}

// ---- Life cycle ----

void SynchroStatusViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto bar = zovNavigationItem();
    bar->applyNavigationTitle(kStatusTitleKey);
    bar->addNavigationItemType(ZOVNavigationItemMethods::kBack, kBackCaptionKey);
    auto table = synchroStatusTableView();
    ZOVTableViewHeaderView::registerOnTableView(table, SynchroStatusTableViewHeaderIdentifier);
    if (table) table->addSubview(refreshControl());
    // The caption, now that the control exists (the base's language pass ran before).
    refreshControl()->applyTranslationKey(kRefreshCaptionKey);
}

void SynchroStatusViewController::viewWillAppear(bool animated) {
    // Read before the base marks the screen as having appeared: the first appearance loads the list by itself.
    const bool cameBack = didAppearedOnce();
    ZOVViewController::viewWillAppear(animated);
    if (cameBack) refreshDataAnimated(false);
}

void SynchroStatusViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = view()) UIViewTheme::applyThemeBackgroundColorName(root, kStatusBackgroundColorName);
}

void SynchroStatusViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (m_refreshControl) m_refreshControl->applyTranslationKey(kRefreshCaptionKey);
    // The packet names are shown in the selected language.
    if (auto table = synchroStatusTableView()) table->reloadData();
}

// ---- Table ----

std::int64_t SynchroStatusViewController::numberOfSectionsInTableView(ui::TableView&) {
    return std::int64_t(synchroStatusMutableArray().size());
}

std::int64_t SynchroStatusViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    const auto& sections = synchroStatusMutableArray();
    if (section < 0 || std::size_t(section) >= sections.size()) return 0;
    return std::int64_t(sections[std::size_t(section)].size());
}

std::shared_ptr<ui::TableViewCell> SynchroStatusViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    if (auto row = std::dynamic_pointer_cast<SynchroStatusTableViewCell>(cell))
        row->setModelObject(ns::Value(statusAtIndexPath(indexPath)));
    return cell;
}

ui::Float SynchroStatusViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kRowHeight;
}

ui::Float SynchroStatusViewController::tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) {
    return tableViewNumberOfRowsInSection(table, section) > 0 ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> SynchroStatusViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                       std::int64_t section) {
    auto header = std::dynamic_pointer_cast<ZOVTableViewHeaderView>(
        table.dequeueReusableHeaderFooterView(SynchroStatusTableViewHeaderIdentifier));
    if (!header) return nullptr;
    header->setDisableImageView(true);
    const auto& names = sectionsArray();
    if (auto title = header->headerTitleLabel())
        title->setText(section >= 0 && std::size_t(section) < names.size() ? names[std::size_t(section)] : "");
    return header;
}

ui::Float SynchroStatusViewController::tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) {
    return kFooterHeight;
}

bool SynchroStatusViewController::tableViewShouldHighlightRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    auto status = statusAtIndexPath(indexPath);
    return status && status->synchroHasError();
}

void SynchroStatusViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    auto status = statusAtIndexPath(indexPath);
    const auto& editor = errorTextViewController();
    editor->setNotesTextString(
        NSStringAdditions::getCheckedForNullOrEmpty(status ? status->error_text() : ns::Value()));
    if (auto nav = zovNavigationController()) nav->pushViewController(editor, true);
}
