// CustomReminderViewController: the custom reminder panel of the reminder screen. The user types a number on the
// keypad and picks a unit (minutes, hours, days, and weeks on tablets); the panel keeps the total in minutes and
// refuses any number or unit that would put the reminder before now.
//
//     auto panel = ZOVViewController::newFromXib<CustomReminderViewController>();
//     panel->setIsSubView(!GlobalMethods::isIphoneDevice());
//     panel->setStartDateDiffFromToday(secondsUntilTheEvent);
//     panel->setTotalMinutesValue(ns::Value(120));       // shows "2" hours
//     panel->setSelectionDelegate(screen);              // customNotificationSelection(minutes, caption)
//
// On tablets the panel lives inside the reminder screen and reports every change at once; on phones it has its
// own title and Done button and reports on Done, then closes.
//
// Ownership: the delegate and the outlets are weak; the panel owns its unit bar and keypad. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Value.h"

class NumPadViewController;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

// Hears the panel's choice: the minutes (nil or 0: none) and the unit's caption.
class CustomNotifSelectionDelegate {
public:
    virtual ~CustomNotifSelectionDelegate() = default;
    virtual void customNotificationSelection(const ns::Value& minutes, const std::string& caption) = 0;
};

class CustomReminderViewController : public ZOVViewController,
                                     public SegmentedButtonsViewDelegate,
                                     public EditDelegateMethodsValueProtocol {
public:
    static std::string xibName() { return "CustomReminderViewController"; }
    // Registers the panel's nib (done once when the library loads).
    static void registerNib();

    // The units by segment index: caption keys and minutes per unit (weeks on tablets only).
    static constexpr const char* kUnitCaptionKeys[] = {"labelMinutes", "labelHours", "labelDays", "labelWeeks"};
    static constexpr std::int64_t kUnitMinutes[] = {1, 60, 1440, 10080};
    // Minutes per unit of a segment index; an index outside 1 to 3 counts as minutes.
    static std::int64_t minutesForSegment(std::uint64_t segment);
    // The navigation-bar item type of the phone's panel and its title key.
    static constexpr std::int64_t kPhoneBarItemType = 2;
    static constexpr const char* kPhoneTitleKey = "menuLabelCustomReminder";

    // ---- Properties ----
    bool isSubView() const { return m_isSubView; }
    void setIsSubView(bool value) { m_isSubView = value; }
    bool notificationButtonSelected() const { return m_notificationButtonSelected; }
    void setNotificationButtonSelected(bool value) { m_notificationButtonSelected = value; }
    std::uint64_t startDateDiffFromToday() const { return m_startDateDiffFromToday; }
    void setStartDateDiffFromToday(std::uint64_t seconds) { m_startDateDiffFromToday = seconds; }
    std::shared_ptr<CustomNotifSelectionDelegate> selectionDelegate() const { return m_selectionDelegate.lock(); }
    void setSelectionDelegate(const std::shared_ptr<CustomNotifSelectionDelegate>& d) { m_selectionDelegate = d; }
    const ns::Value& totalMinutes() const { return m_totalMinutes; }
    // The value read as an integer (nil gives 0).
    void setTotalMinutesValue(const ns::Value& value);
    std::int64_t segmentValue() const { return m_segmentValue; }
    void setSegmentValue(std::int64_t value) { m_segmentValue = value; }

    // The unit bar and the keypad, made on first use.
    std::shared_ptr<SegmentedButtonsView> periodSegmentedControl();
    std::shared_ptr<NumPadViewController> numPadView();

    // ---- Outlets (null before the view loads; the tablet's panel has no Done button or shadows) ----
    std::shared_ptr<ZOVLabel> customNotifLabel() const { return m_customNotifLabel.lock(); }
    std::shared_ptr<ZOVLabel> periodDataLabel() const { return m_periodDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> remindTitleLabel() const { return m_remindTitleLabel.lock(); }
    std::shared_ptr<ZOVLabel> beforeTitleLabel() const { return m_beforeTitleLabel.lock(); }
    std::shared_ptr<ZOVButton> doneButton() const { return m_doneButton.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> customNotifShadowImageView() const { return m_customNotifShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> underlineImageView() const { return m_underlineImageView.lock(); }
    std::shared_ptr<ZOVView> segmentationContainerView() const { return m_segmentationContainerView.lock(); }
    std::shared_ptr<ZOVView> buttonsContainerView() const { return m_buttonsContainerView.lock(); }

    // ---- Text ----
    // Shows the text in the number label and the keypad's field, and makes it the keypad's starting entry.
    void updateReminderStatus(const std::string& text);
    // createCustomNotifStringWithPeriodLabel(false).
    std::string createCustomNotifString();
    // The total expressed in the largest unit that divides it (weeks on tablets only), which becomes the current
    // unit: "<n> <unit caption>" with the flag, else "<n>" (also selecting the unit's segment and showing its
    // caption). Empty below 1 minute.
    std::string createCustomNotifStringWithPeriodLabel(bool withPeriodLabel);
    // Whether the number, in the current unit, still reminds before the event (not before now).
    bool checkNewValueStringForCustomNotifLabel(const std::string& number) const;
    // totalMinutes = number x unit; on tablets the delegate hears it at once.
    void updateTotalMinutes();

    // ---- Actions ----
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Unit bar ----
    bool segmentedButtonsViewShouldButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                                std::uint64_t newSegment, std::uint64_t previousSegment) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    // ---- Keypad: every key stroke; a number that would remind before now is refused ----
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const std::shared_ptr<EditTableViewItem>& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const std::shared_ptr<EditTableViewItem>& item) override;

    void viewWillAppear(bool animated) override;
    void applyLanguage() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomReminderViewControllerNib;

    std::uint64_t segmentForMinutes(std::int64_t minutesPerUnit) const;
    static std::string numberOfEntry(const ns::Value& value);

    bool m_isSubView{false};
    bool m_notificationButtonSelected{false};
    std::uint64_t m_startDateDiffFromToday{0};
    std::weak_ptr<CustomNotifSelectionDelegate> m_selectionDelegate;
    ns::Value m_totalMinutes;
    std::int64_t m_segmentValue{1};
    std::shared_ptr<SegmentedButtonsView> m_periodSegmentedControl;
    std::shared_ptr<NumPadViewController> m_numPadView;

    std::weak_ptr<ZOVLabel> m_customNotifLabel;
    std::weak_ptr<ZOVLabel> m_periodDataLabel;
    std::weak_ptr<ZOVLabel> m_remindTitleLabel;
    std::weak_ptr<ZOVLabel> m_beforeTitleLabel;
    std::weak_ptr<ZOVButton> m_doneButton;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVImageView> m_customNotifShadowImageView;
    std::weak_ptr<ZOVImageView> m_underlineImageView;
    std::weak_ptr<ZOVView> m_segmentationContainerView;
    std::weak_ptr<ZOVView> m_buttonsContainerView;
    std::weak_ptr<ZOVView> m_segmentedControlContainerView;
};
