// FilterViewController: the reusable filter screen: a grouped list of selectable picker values in numbered
// sections, each with its own rules (several values or one, empty selection allowed or not, disabled, hidden), an
// optional section of periods whose custom entry opens a date picker, an optional select-all bar and an apply bar.
//
// The screen keeps three selections per section: the applied one (handed to the delegates last), the current one
// (edited by taps, select-all and the date pickers) and the default one (the target of a reset). Configuration sets
// all three; applying copies current into applied and reports the result; closing without applying copies applied
// back into current.
//
//     auto filter = ZOVViewController::newFromXib<FilterViewController>();
//     filter->applyFilterArray(stores, 1);
//     filter->applyMultiSelection(true, 1);
//     filter->enablePeriodsFilterAtSection(0, 1);          // period group 1, first entry selected
//     filter->addDelegate(listScreen);                     // told through FilterViewControllerDelegate
//
// A filter button presents it (a popover on tablets, a bottom sheet on phones); in list mode it is pushed as a
// plain list picker (Back button, no apply bar, the selection applied when going back). Sections are numbers from
// 0; every operation that takes a section ignores kNotFound. Changes made while the screen is not shown only mark
// it for a reload at its next appearance.
// Ownership: the delegates are held weakly, in the order they were added. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataPicker/DatePickerViewControllerDelegate.h"
#include "Filter/FilterViewControllerDelegate.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Value.h"
#include "ui/TableView.h"

class MultiDelegateMethods;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// Reuse identifiers of the screen's list.
inline constexpr const char* FILTER_CELL_IDENTIFIER = "cellIdentifier";
inline constexpr const char* FILTER_HEADER_IDENTIFIER = "headerIdentifier";
inline constexpr const char* FILTER_HEADER_SEPARATOR_IDENTIFIER = "headerSeparatorIdentifier";
// Section setting keys.
inline constexpr const char* FILTER_MULTI_SELECTION_KEY = "multiSelection";
inline constexpr const char* FILTER_ALLOWS_NO_SELECTION_KEY = "allowsNoSelection";
inline constexpr const char* FILTER_DISABLE_SECTION_KEY = "disableSection";
inline constexpr const char* FILTER_HIDE_SECTION_KEY = "hideSection";

class FilterViewController : public ZOVViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public DatePickerViewControllerDelegate {
public:
    using Ptr = std::shared_ptr<FilterViewController>;
    using Value = ModelDataPickerObject::Ptr;

    // No section: ignored as an argument, answered where nothing is found.
    static constexpr std::uint64_t kNotFound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    static constexpr double kRowHeight = 50;
    // Section header heights: with a caption (phone, tablet) and the separator before an untitled section.
    static constexpr double kPhoneHeaderHeight = 60;
    static constexpr double kTabletHeaderHeight = 40;
    static constexpr double kSeparatorHeaderHeight = 30;
    // The auto-sized popover: its width, the room under the list and the smallest height.
    static constexpr double kPopoverWidth = 375;
    static constexpr double kPopoverExtraHeight = 70;
    static constexpr double kPopoverMinHeight = 300;
    static constexpr double kApplyBarAnimationDuration = 0.3;
    static constexpr double kSelectAllFadeDuration = 0.65;

    static std::string xibName() { return "FilterViewController"; }
    // Registers the screen's nib and its cell's nib (once); newFromXib does it too.
    static void registerNibs();
    template <class T = FilterViewController>
    static std::shared_ptr<T> newFromXib() {
        registerNibs();
        return ZOVViewController::newFromXib<T>();
    }

    void postInit() override;

    // ---- Flags ----
    bool enableSelectAll() const { return m_enableSelectAll; }
    // Shows the select-all bar when more than one value is offered in all; then every offering section becomes a
    // multi-selection section that allows no selection, with all its values selected (applied, current, default).
    void setEnableSelectAll(bool enable);
    bool enableSectionSeparator() const { return m_enableSectionSeparator; }
    void setEnableSectionSeparator(bool enable) { m_enableSectionSeparator = enable; }
    // At most one value selected across all sections.
    bool enableSingleSelection() const { return m_enableSingleSelection; }
    void setEnableSingleSelection(bool enable) { m_enableSingleSelection = enable; }
    bool shouldHideNavigationBar() const { return m_shouldHideNavigationBar; }
    void setShouldHideNavigationBar(bool hide) { m_shouldHideNavigationBar = hide; }
    // Size the popover to the content once, at the next appearance.
    bool shouldAutoResize() const { return m_shouldAutoResize; }
    void setShouldAutoResize(bool resize) { m_shouldAutoResize = resize; }
    bool enableListMode() const { return m_enableListMode; }
    void setEnableListMode(bool enable) { m_enableListMode = enable; }
    // A pending reload: setting it while the screen is (about to be) shown reloads at once and clears it.
    bool shouldRefresh() const { return m_shouldRefresh; }
    void setShouldRefresh(bool refresh);
    const std::string& mainTitle() const { return m_mainTitle; }
    void setMainTitle(std::string key) { m_mainTitle = std::move(key); }
    const std::string& backButtonTitle() const { return m_backButtonTitle; }
    void setBackButtonTitle(std::string key) { m_backButtonTitle = std::move(key); }

    // ---- Delegates ----
    std::shared_ptr<MultiDelegateMethods> delegateMethods();
    void addDelegate(const std::shared_ptr<ns::Object>& delegate);
    void removeDelegate(const std::shared_ptr<ns::Object>& delegate);

    // ---- Configuration ----
    // The offered values of a section (empty removes them); forgets the section's three selections.
    void applyFilterArray(const FilterArray& values, std::uint64_t section);
    // The section's selection (all values in a multi-selection section, else the first) as applied, current and
    // default selection; empty removes the three. Reports the visible selection.
    void applySelectedFilterArray(const FilterArray& values, std::uint64_t section);
    // The section's header caption key (empty removes it).
    void applyHeaderTranslationKey(const std::string& key, std::uint64_t section);
    void applyMultiSelection(bool enable, std::uint64_t section);
    void applyAllowsNoSelection(bool enable, std::uint64_t section);
    void disable(bool disabled, std::uint64_t section);
    // A hidden section has no rows and no header and is left out of the visible selection (reported at once).
    void hide(bool hidden, std::uint64_t section);
    // Stores (nil removes) a section setting; marks for reload when the stored value changed.
    void applySettingValue(const ns::Value& value, const std::string& key, std::uint64_t section);
    ns::Value getSettingValueForSettingKey(const std::string& key, std::uint64_t section) const;
    bool allowsNoSelectionSection(std::uint64_t section) const;
    bool isMultiSelectionSection(std::uint64_t section) const;
    bool isHiddenSection(std::uint64_t section) const;
    bool isDisabledSection(std::uint64_t section) const;
    // Caption keys of the select-all bar per control state (empty removes); defaults "buttonUnSelectAll" for the
    // selected state (4) and "buttonSelectAll" otherwise.
    void applySelectAllButtonTranslationKey(const std::string& key, std::uint64_t state);
    std::string getSelectAllButtonTranslationKeyForState(std::uint64_t state) const;

    // ---- Periods ----
    // The entries of a period group, then as below. A group equal to kNotFound is ignored.
    void enablePeriodsFilterAtSection(std::uint64_t section, std::int64_t periodGroup);
    void enablePeriodsFilterAtSection(std::uint64_t section, std::int64_t periodGroup, bool selectFirstObject);
    // Only while no section holds periods and the array is not empty: offers the entries in the section, selects
    // the first one when asked (the short form does) and records the section.
    void enablePeriodsFilterAtSection(std::uint64_t section, const FilterArray& periods);
    void enablePeriodsFilterAtSection(std::uint64_t section, const FilterArray& periods, bool selectFirstObject);
    bool isPeriodsFilterEnabled() const { return m_periodsFilterSection != kNotFound; }
    std::uint64_t periodsFilterSection() const { return m_periodsFilterSection; }
    // The first current value of the periods section; null when none.
    Value selectedPeriodFilterObject() const;
    // The offered entries of the periods section; nullopt when there is none.
    std::optional<FilterArray> getPeriodsFilterArray() const;

    // ---- Queries ----
    std::uint64_t maxSection() const { return m_maxSection; }
    // The offered values of a section; nullopt when none.
    std::optional<FilterArray> getArrayForSection(std::uint64_t section) const;
    std::optional<FilterArray> getFilterArrayForSection(std::uint64_t section) const {
        return getArrayForSection(section);
    }
    // The section's current selection itself (created empty when missing): changing it changes the selection.
    // kNotFound answers a scratch array that belongs to no section.
    FilterArray& getSelectedArrayForSection(std::uint64_t section);
    // A copy of the current selection; nullopt when empty.
    std::optional<FilterArray> getCurrentSelectedArrayForSection(std::uint64_t section) const;
    FilterDictionary& getCurrentSelectedDictionary() { return m_selectedFilters; }
    FilterDictionary getCurrentSelectedDictionaryWithoutHiddenSections() const;
    const FilterDictionary& filterMutableDictionary() const { return m_filters; }
    const FilterDictionary& defaultSelectedFiltersMutableDictionary() const { return m_defaultSelectedFilters; }
    const FilterDictionary& originalSelectedFiltersMutableDictionary() const { return m_originalSelectedFilters; }
    const std::map<std::uint64_t, std::string>& headersMutableDictionary() const { return m_headers; }
    // All offered / all selected values in one array; nullopt when empty.
    std::optional<FilterArray> getTotalItemsFiterArray() const { return getTotalItemsFromDictionary(m_filters); }
    std::optional<FilterArray> getTotalSelectedItemsFiterArray() const {
        return getTotalItemsFromDictionary(m_selectedFilters);
    }
    static std::optional<FilterArray> getTotalItemsFromDictionary(const FilterDictionary& dictionary);
    bool isAllSelected() const;
    bool isAllSelectedAtSection(std::uint64_t section) const;
    // The first section offering the value (by identity); kNotFound when none.
    std::uint64_t getSectionForFilterObject(const Value& value) const;

    // ---- Actions ----
    // Compares current with applied per section, copies current into applied and reports both (see the .cpp).
    void applySelectedFilters();
    // After the first appearance: the section's current selection goes back to its default and is applied.
    void applyDefaultSelectedArrayAtSection(std::uint64_t section);
    void applyDefaultSelectedArrays();
    // Closing without applying: the applied selection comes back and the delegates are told.
    void willClose();
    void didVisibleSelectedDictionaryChanged();
    bool shouldApplySelectedItems();
    void didApplyButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didSelectButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // Opens the date picker of a custom period (taking the dates of a previous, not custom, period first).
    void continueWithMoreInfoForFilterObject(const Value& value, const Value& previous);
    // Shows (true, outside list mode) or hides the apply bar.
    void enableApplyButton(bool enable);
    bool isApplyButtonShown() const;
    void checkSelectAllButtonStatus();
    void selectButtonApplySelection(bool selected);
    // Empties the target and fills it with copies of the source's arrays; hides the apply bar.
    void applyFiltersFromDictionary(const FilterDictionary& source, FilterDictionary& target);
    bool haveEqualValuesNewSelectedItemsArray(const FilterArray& current, const FilterArray& applied,
                                              std::uint64_t section) const;
    static bool shouldShowMoreForSelectedFilterObject(const Value& value);

    // ---- Views (outlets of the nib) ----
    std::shared_ptr<ZOVTableView> filterTableView() const { return m_filterTableView.lock(); }
    std::shared_ptr<ZOVButton> applyButton() const { return m_applyButton.lock(); }
    std::shared_ptr<ZOVButton> selectButton() const { return m_selectButton.lock(); }
    std::shared_ptr<ZOVLabel> selectLabel() const { return m_selectLabel.lock(); }
    std::shared_ptr<ZOVImageView> headerTitleLineImageView() const { return m_headerTitleLineImageView.lock(); }
    std::shared_ptr<ZOVImageView> bottomShadowImageView() const { return m_bottomShadowImageView.lock(); }
    std::shared_ptr<ZOVView> applyButtonContainerView() const { return m_applyButtonContainerView.lock(); }

    // ---- List ----
    std::int64_t numberOfSectionsInTableView(ui::TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return kRowHeight; }
    ui::Float tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView&, std::int64_t) override { return 0; }
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    // The header height of a section by the rules above (no table needed).
    double heightForHeaderInSection(std::uint64_t section) const;
    // The tap on a row, as the list reports it.
    void didSelectFilterAtIndexPath(ns::IndexPath indexPath);

    // ---- Popover and date pickers ----
    bool popoverPresentationControllerShouldDismissPopover(ui::PopoverPresentationController&) override;
    bool datePickerViewControllerShouldApplyDate(DatePickerViewController& picker, const ns::Value& date,
                                                 std::uint64_t index) override;
    void datePickerViewControllerDidApplyDate(DatePickerViewController& picker, const ns::Value& date,
                                              std::uint64_t index) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void applySkin() override;

private:
    friend struct FilterViewControllerNib;
    Ptr filterSelf() { return std::static_pointer_cast<FilterViewController>(shared_from_this()); }
    bool isIgnoredSection(std::uint64_t section) const { return section == kNotFound; }
    bool settingFlag(const char* key, std::uint64_t section) const;
    void reloadNow();
    void removeSelections(std::uint64_t section);
    bool anyValueSelected() const;
    // From and to of a picker with the new date at its index (both none for another index).
    using DatePair = std::pair<std::optional<ns::Date>, std::optional<ns::Date>>;
    DatePair datePairFor(DatePickerViewController& picker, const ns::Value& date, std::uint64_t index) const;
    void markCellsOfValues(const FilterArray& values, bool selected);
    std::optional<ns::IndexPath> indexPathOfValue(const Value& value, std::uint64_t section) const;

    bool m_enableSelectAll{false};
    bool m_enableSectionSeparator{false};
    bool m_enableSingleSelection{false};
    bool m_shouldHideNavigationBar{false};
    bool m_shouldAutoResize{false};
    bool m_enableListMode{false};
    bool m_shouldRefresh{false};
    std::string m_mainTitle;
    std::string m_backButtonTitle;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;

    FilterDictionary m_filters;
    FilterDictionary m_selectedFilters;
    FilterDictionary m_defaultSelectedFilters;
    FilterDictionary m_originalSelectedFilters;
    std::map<std::uint64_t, std::string> m_headers;
    std::map<std::uint64_t, std::map<std::string, ns::Value>> m_settings;
    std::map<std::uint64_t, std::string> m_translationSelectButton;
    std::uint64_t m_maxSection{0};
    std::uint64_t m_periodsFilterSection{kNotFound};
    FilterArray m_scratchSelection;

    std::weak_ptr<ZOVTableView> m_filterTableView;
    std::weak_ptr<ZOVButton> m_applyButton;
    std::weak_ptr<ZOVButton> m_selectButton;
    std::weak_ptr<ZOVLabel> m_selectLabel;
    std::weak_ptr<ZOVImageView> m_headerTitleLineImageView;
    std::weak_ptr<ZOVImageView> m_bottomShadowImageView;
    std::weak_ptr<ZOVView> m_applyButtonContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_mainContainerViewTopConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_tableViewWithSelectButtonVerticalConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_tableViewWithApplyButtonVerticalConstraint;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_applyButtonConstraintsArray;
};
