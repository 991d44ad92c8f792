// DatePickerViewController: the small screen with one, two or three date picker views (index 0, 1, 2), each with
// an optional title, that reports the chosen values by picker index. It serves for a date, a time, a period (from
// and to: two pickers, the first never after the second) or a date in parts (day, month, year wheels).
//
// Everything about a picker (type, initial value, title, own delegate, step, year range) may be given before the
// view exists: it is kept by index and applied when the pickers are built (once, in index order, when the view
// loads), and applied at once to a picker already built.
//
// Use:
//     auto screen = ZOVViewController::newFromStoryboard<DatePickerViewController>();   // the default scene
//     screen->setUsingDatePickerTitles(true);
//     screen->initDatePickers({DatePickerView::kTypeDate}, {"timeFrom"}, {cell});
//     screen->applyInitialValue(ns::Value(date), 0);
//     screen->setDelegate(owner);           // asked and told through DatePickerViewControllerDelegate
//     ... screen->getSelectedDatesDictionary() answers index -> value.
//   or a period: DatePickerViewController::newHorizontalDatePickerViewController() ("timeFrom" / "timeTo").
//
// Each picker asks its own delegate first and falls back to the screen (its main delegate): a picker with a
// delegate of its own reports straight to it, and the screen answers only what that delegate leaves open.
// Ownership: the screen's delegate and the pickers' own delegates are held weakly (the cells that give themselves
// as delegates hold the screen); the built pickers and labels are held strongly. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/DatePickerView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Value.h"

class DatePickerViewControllerDelegate;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class DatePickerViewController : public ZOVViewController, public DatePickerViewDelegate {
public:
    using Ptr = std::shared_ptr<DatePickerViewController>;
    // "Not found": an index, type, step or year that is not set.
    static constexpr std::uint64_t kNotFound = 9223372036854775807ULL;
    // The keys of the per-index picker properties.
    static constexpr const char* kPickerStepProperty = "pickerStep";
    static constexpr const char* kPickerMinValueProperty = "pickerMinValue";
    static constexpr const char* kPickerMaxValueProperty = "pickerMaxValue";
    // The scenes: stacked pickers (default), two side by side on tablets and on phones.
    static constexpr const char* kHorizontalStoryboardIdentifier = "DatePickerHorizontalViewControllerStoryboardID";
    static constexpr const char* kHorizontalIphoneStoryboardIdentifier =
        "DatePickerHorizontalIphoneViewControllerStoryboardID";

    DatePickerViewController();
    ~DatePickerViewController() override;

    static std::optional<std::string> storyboardName() { return "BaseClassesStoryboard"; }
    static std::optional<std::string> storyboardIdentifier() { return "DatePickerViewControllerStoryboardID"; }
    // Registers the three scenes (done once; the factories below and loading the library do it).
    static void registerStoryboardScenes();

    // ---- Creating ----
    // The two-picker screen with two date pickers (type 1), titled "timeFrom" and "timeTo".
    static Ptr newHorizontalDatePickerViewController();
    // The two-picker screen with two date-and-time pickers (type 9), titled "timeFrom" and "timeTo".
    static Ptr newHorizontalDateTimePickerViewController();
    // The horizontal scene of the device (phone or tablet). With exactly two types: titles on, the titles
    // "timeFrom" and "timeTo", no delegates of their own (both pickers report to the screen). With any other
    // number of types the screen is answered without set-up.
    static Ptr newHorizontalDatePickerViewControllerWithPickers(const std::vector<std::uint64_t>& types);

    // ---- Configuration ----
    // The titles flag, the date-in-parts flag and the types also set the size the screen asks for in a popover.
    bool usingDatePickerTitles() const { return m_usingDatePickerTitles; }
    // Without titles the title area and its shadow are removed when the view loads.
    void setUsingDatePickerTitles(bool value);
    bool isBirthDatePicker() const { return m_isBirthDatePicker; }
    // Three pickers laid out for a date in parts: a narrow day wheel, a month wheel, a wider year wheel.
    void setIsBirthDatePicker(bool value);
    std::shared_ptr<DatePickerViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<DatePickerViewControllerDelegate>& delegate) { m_delegate = delegate; }
    // The picker type of each index; its length is the number of pickers (changing it after loading does not
    // change the pickers already built).
    const std::vector<std::uint64_t>& datePickerViewTypesArray() const { return m_types; }
    void setDatePickerViewTypesArray(std::vector<std::uint64_t> types);

    // ---- Setting up ----
    // One picker of the type at index 0 with the value (null: none), no title, no delegate. kNotFound does nothing.
    void initDatePicker(std::uint64_t type, const ns::Value& initialValue);
    // Stores the types; titles and delegates are applied index by index when their list is as long as the types
    // list (and not empty), ignored as a whole otherwise. An empty title is kept as an empty title.
    void initDatePickers(const std::vector<std::uint64_t>& types, const std::vector<std::string>& titles,
                         const std::vector<std::shared_ptr<DatePickerViewDelegate>>& delegates);
    // Each stores its value under the index (null / nullopt / null pointer removes it) and applies it at once to
    // the built picker (or title label) of that index. kNotFound as index is ignored.
    void applyInitialValue(const ns::Value& value, std::uint64_t index);
    void applyTitle(const std::optional<std::string>& titleKey, std::uint64_t index);
    void applyDelegate(const std::shared_ptr<DatePickerViewDelegate>& delegate, std::uint64_t index);
    // The same delegate for the indices 0, 1 and 2.
    void applyDelegate(const std::shared_ptr<DatePickerViewDelegate>& delegate);
    // A step of 1 up to (not including) kNotFound is stored and applied at once; any other step removes it.
    void applyPickerStep(std::uint64_t step, std::uint64_t index);
    // The same step for the indices 0, 1 and 2.
    void applyPickerStep(std::uint64_t step);
    // The first / last year of the picker (kNotFound removes it), applied at once to a built picker.
    void applyPickerMinValue(std::uint64_t year, std::uint64_t index);
    void applyPickerMaxValue(std::uint64_t year, std::uint64_t index);
    // Stores (nullopt: removes) one property of one index; ignored for kNotFound as index or an empty key.
    void applyPickerProperty(const std::optional<std::uint64_t>& number, const std::string& key, std::uint64_t index);
    // Passed to the three picker views: the wheels' row font and text colour.
    void applyThemeFontStyle(int style, int size);
    void applyThemeTextColorName(const std::string& name);

    // ---- Reading ----
    // The current value of the built picker of that index; nil when there is none.
    ns::Value getDateAtIndex(std::uint64_t index) const;
    // Each built picker's index to its current value, for the pickers that have one.
    std::map<std::uint64_t, ns::Value> getSelectedDatesDictionary() const;
    // Among the built pickers: by index (null when absent), and the index of one (kNotFound when absent).
    std::shared_ptr<DatePickerView> getDatePickerViewAtIndex(std::uint64_t index) const;
    std::uint64_t getIndexForDatePickerView(const DatePickerView* view) const;

    // What was stored by index (read by tests and callers that copy a set-up).
    const std::map<std::uint64_t, ns::Value>& initialValuesMutableDictionary() const { return m_initialValues; }
    const std::map<std::uint64_t, std::string>& titlesMutableDictionary() const { return m_titles; }
    const std::map<std::uint64_t, std::weak_ptr<DatePickerViewDelegate>>& delegatesMutableDictionary() const {
        return m_delegates;
    }
    const std::map<std::uint64_t, std::map<std::string, std::uint64_t>>& pickerPropertiesMutableDictionary() const {
        return m_pickerProperties;
    }
    const std::vector<std::shared_ptr<DatePickerView>>& pickerViewsMutableArray() const { return m_pickerViews; }
    const std::vector<std::shared_ptr<ZOVLabel>>& pickerLabelsMutableArray() const { return m_pickerLabels; }

    // ---- Views (weak outlets of the scene; null once removed or before loading) ----
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVView> datePickerTitleView() const { return m_datePickerTitleView.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> firstDividerImageView() const { return m_firstDividerImageView.lock(); }
    std::shared_ptr<ZOVImageView> secondDividerImageView() const { return m_secondDividerImageView.lock(); }
    std::shared_ptr<ZOVImageView> middleDividerImageView() const { return m_middleDividerImageView.lock(); }
    std::shared_ptr<DatePickerView> firstDatePickerView() const { return m_firstDatePickerView.lock(); }
    std::shared_ptr<DatePickerView> secondDatePickerView() const { return m_secondDatePickerView.lock(); }
    std::shared_ptr<DatePickerView> thirdDatePickerView() const { return m_thirdDatePickerView.lock(); }
    std::shared_ptr<ZOVLabel> firstDatePickerTitleLabel() const { return m_firstDatePickerTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> secondDatePickerTitleLabel() const { return m_secondDatePickerTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> thirdDatePickerTitleLabel() const { return m_thirdDatePickerTitleLabel.lock(); }
    std::shared_ptr<ZOVImageView> firstBottomShadowImageView() const { return m_firstBottomShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> firstTopShadowImageView() const { return m_firstTopShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> secondBottomShadowImageView() const { return m_secondBottomShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> secondTopShadowImageView() const { return m_secondTopShadowImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewLeadingConstraint() const { return m_mainViewLeading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewTrailingConstraint() const { return m_mainViewTrailing.lock(); }

    // ---- As the pickers' delegate ----
    // A picker not built by this screen: yes. A null value: no. Two pickers: no when the first would come after
    // the second. Otherwise the screen's delegate decides.
    std::optional<bool> datePickerViewShouldApplyValue(DatePickerView& view, const ns::Value& value,
                                                       const std::optional<std::string>& description) override;
    // Tells the screen's delegate, for a built picker and a value.
    bool datePickerViewDidApplyValue(DatePickerView& view, const ns::Value& value,
                                     const std::optional<std::string>& description) override;

    // ---- Skin ----
    // Title colour and font, shadows, dividers and background from the skin; no side margins on phones.
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    enum class Scene { Stacked, Horizontal, HorizontalPhone };
    static Ptr newFromScene(Scene scene);

    void buildPickers();
    void removeUnusedViews();
    // Places the views that are left: stacked, or side by side in the horizontal scenes and for a date in parts.
    void layoutPickers();
    bool isSideBySide() const;
    // The size the screen asks for in a popover, from its set-up (kept current by the setters).
    void updatePreferredContentSize();
    void applyPickerPropertyToBuiltPicker(const std::string& key, std::uint64_t index);
    std::shared_ptr<DatePickerView> outletPicker(std::uint64_t index) const;
    std::shared_ptr<ZOVLabel> outletLabel(std::uint64_t index) const;
    std::optional<std::uint64_t> pickerProperty(std::uint64_t index, const std::string& key) const;

    Scene m_scene{Scene::Stacked};
    bool m_usingDatePickerTitles{false};
    bool m_isBirthDatePicker{false};
    std::weak_ptr<DatePickerViewControllerDelegate> m_delegate;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVView> m_datePickerTitleView;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVImageView> m_firstDividerImageView;
    std::weak_ptr<ZOVImageView> m_secondDividerImageView;
    std::weak_ptr<DatePickerView> m_firstDatePickerView;
    std::weak_ptr<DatePickerView> m_secondDatePickerView;
    std::weak_ptr<DatePickerView> m_thirdDatePickerView;
    std::weak_ptr<ZOVLabel> m_firstDatePickerTitleLabel;
    std::weak_ptr<ZOVLabel> m_secondDatePickerTitleLabel;
    std::weak_ptr<ZOVLabel> m_thirdDatePickerTitleLabel;
    std::map<std::uint64_t, ns::Value> m_initialValues;
    std::map<std::uint64_t, std::string> m_titles;
    std::map<std::uint64_t, std::weak_ptr<DatePickerViewDelegate>> m_delegates;
    std::map<std::uint64_t, std::map<std::string, std::uint64_t>> m_pickerProperties;
    std::vector<std::shared_ptr<DatePickerView>> m_pickerViews;
    std::vector<std::shared_ptr<ZOVLabel>> m_pickerLabels;
    std::vector<std::uint64_t> m_types;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewLeading;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewTrailing;
    std::weak_ptr<ZOVImageView> m_middleDividerImageView;
    std::weak_ptr<ZOVImageView> m_firstBottomShadowImageView;
    std::weak_ptr<ZOVImageView> m_firstTopShadowImageView;
    std::weak_ptr<ZOVImageView> m_secondBottomShadowImageView;
    std::weak_ptr<ZOVImageView> m_secondTopShadowImageView;
    // The layout constraints of the scene that are changed after it is made (the date-in-parts widths).
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_sceneConstraints;
};
