// FilterButton: the button a screen puts in its bar or header to open a filter screen. It owns that screen for its
// whole life (selections survive between presentations), forwards its owner's configuration to it, presents it (a
// popover under the button on tablets, a bottom sheet on phones) and writes the chosen values as a summary with
// " • " between them; on phones a small dot on the button tells that a filter is active.
//
//     auto filter = ui::View::create<FilterButton>(ui::Rect(0, 0, 44, 44));
//     filter->setZovViewController(screen);              // presents the filter; the delegate unless one is set
//     filter->setSelectedFilterLabel(summaryLabel);      // phones: where the summary goes (tablets: the title)
//     filter->applyFilterArray(stores, 1);
//     filter->enablePeriodsFilterAtSection(0, 1);
//
// The delegate (FilterButtonDelegate) also becomes a delegate of the filter screen, so it receives the filter
// screen's reports too. The presenting screen, the delegate and the summary label are held weakly.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Filter/FilterViewController.h"
#include "Filter/FilterViewControllerDelegate.h"
#include "ZOVClasses/ZOVButton.h"
#include "ns/AttributedString.h"
#include "ns/NotificationCenter.h"

class FilterButton;
class ZOVImageView;
class ZOVViewController;
namespace ui {
class Label;
}

// What a filter button asks its owner; both optional, answering true when not implemented.
class FilterButtonDelegate {
public:
    virtual ~FilterButtonDelegate() = default;
    // False stops the presentation.
    virtual bool filterButtonShouldPresent(FilterButton&, FilterViewController&) { return true; }
    // False leaves the label as it is (the delegate may write it itself).
    virtual bool filterButtonShouldApplyLabelText(FilterButton&, const ns::AttributedString& /*summary*/,
                                                  const FilterDictionary& /*visible*/, ui::Label& /*label*/) {
        return true;
    }
};

class FilterButton : public ZOVButton, public FilterViewControllerDelegate {
public:
    using ZOVButton::ZOVButton;

    // The separator between the summary's values: a space, a bullet, a space.
    static constexpr const char* kSummarySeparator = " \xE2\x80\xA2 ";
    static constexpr double kIndicatorSide = 8;
    static constexpr double kIndicatorAnimationDuration = 0.1;

    // ---- Wiring ----
    std::shared_ptr<ui::Label> selectedFilterLabel() const { return m_selectedFilterLabel.lock(); }
    void setSelectedFilterLabel(const std::shared_ptr<ui::Label>& label) { m_selectedFilterLabel = label; }
    std::shared_ptr<ZOVViewController> zovViewController() const { return m_zovViewController.lock(); }
    // Also makes the screen the delegate when none is set yet.
    virtual void setZovViewController(const std::shared_ptr<ZOVViewController>& screen);
    std::shared_ptr<ns::Object> delegate() const { return m_delegate.lock(); }
    // Stores the delegate and adds it to the filter screen's delegates.
    virtual void setDelegate(const std::shared_ptr<ns::Object>& delegate);
    void addFilterViewControllerDelegate(const std::shared_ptr<ns::Object>& delegate);
    // The active-filter dot, made on first use.
    std::shared_ptr<ZOVImageView> indicatorImageview();
    // The owned filter screen, made on first use with the button as its first delegate.
    std::shared_ptr<FilterViewController> filterViewController();

    // ---- Forwarders to the filter screen ----
    void applyFilterArray(const FilterArray& values, std::uint64_t section);
    void applySelectedFilterArray(const FilterArray& values, std::uint64_t section);
    void applyDefaultSelectedArrayAtSection(std::uint64_t section);
    void applyDefaultSelectedArrays();
    void applyHeaderTranslationKey(const std::string& key, std::uint64_t section);
    void enableMultiSelection(bool enable, std::uint64_t section);
    void allowsNoSelection(bool allows, std::uint64_t section);
    void hide(bool hidden, std::uint64_t section);
    void disable(bool disabled, std::uint64_t section);
    void applySelectAllButtonTranslationKey(const std::string& key, std::uint64_t state);
    void enableSelectAll(bool enable);
    void enableSectionSeparator(bool enable);
    void enableSingleSelection(bool enable);
    bool isPeriodsFilterEnabled();
    FilterViewController::Value getSelectedPeriodFilterObject();

    // ---- Periods: only while no periods section exists; then didPeriodsFilterEnabledAtSection ----
    void enablePeriodsFilterAtSection(std::uint64_t section, const FilterArray& periods);
    void enablePeriodsFilterAtSection(std::uint64_t section, std::int64_t periodGroup);

    // The single selected value of the section when exactly one is selected; null otherwise.
    FilterViewController::Value getSelectedFilterObjectAtSection(std::uint64_t section);

    // ---- Presenting and the summary ----
    // Presents the filter screen from the presenting screen (nothing without one, or when the delegate refuses).
    void didButtonTapped();
    // Writes the summary of the visible selection and shows or hides the dot.
    void checkAndApplySelectedLabelTextForFilterDictionary(const FilterDictionary& visible);
    // The summary text alone: the values' captions in section order with " • " between them.
    ns::AttributedString summaryForFilterDictionary(const FilterDictionary& visible) const;
    // Phones only: the dot's alpha 1 or 0 (over 0.1 s when animated).
    void showIndicator(bool show, bool animated);

    // ---- Theme and state ----
    bool shouldApplyDefaultTheme() override { return false; }
    virtual void applySkin();
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;

    // ---- Filter screen reports ----
    void filterViewControllerDidApplyFilterDictionary(FilterViewController&, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;
    void filterViewControllerDidChangedVisibleSelectedDictionary(FilterViewController&,
                                                                 const FilterDictionary& visible) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;
    // Runs once the button exists; subclasses call the base first.
    virtual void customInit();
    // Hooks for subclasses (nothing by default).
    virtual void didPeriodsFilterEnabledAtSection(std::uint64_t section) { (void)section; }
    virtual void willApplyNewSelectedFilterDictionary(const FilterDictionary& changed) { (void)changed; }

private:
    std::shared_ptr<FilterButton> buttonSelf() { return std::static_pointer_cast<FilterButton>(shared_from_this()); }

    std::weak_ptr<ui::Label> m_selectedFilterLabel;
    std::weak_ptr<ZOVViewController> m_zovViewController;
    std::weak_ptr<ns::Object> m_delegate;
    std::shared_ptr<ZOVImageView> m_indicatorImageview;
    std::shared_ptr<FilterViewController> m_filterViewController;
    // The summary of the chosen values is shown again in the new language when the language changes.
    ns::ObserverScope m_languageObservers;
};
