// BottomPickerViewController: a sheet that hosts another screen under a title, with a Done button at its foot. On
// phones the filters show their date pickers in it and the application its selection lists:
//
//     auto sheet = ZOVViewController::newFromXib<BottomPickerViewController>();
//     sheet->setDoneButtonAlwaysEnabled(true);               // no Cancel; Done enabled from the start
//     sheet->loadMyContainerViewController(picker, "labelNotes");
//     TopContainerViewController::presentFromBottomVC(sheet, from, ui::Size(0, 550), ui::EdgeInsets{-999, 4, 4, 4});
//
// The view comes from the nib "BottomPickerViewController": a shadow strip along the top edge, the area that
// receives the hosted screen's view, and the Done button under it, above the safe area's bottom. The title key is
// shown as the navigation title of the sheet (the top container wraps it in a navigation controller).
//
// Done is enabled, disabled or hidden. Without doneButtonAlwaysEnabled it starts disabled and the hosted screen
// or the delegate enables it (enableDoneButton) once there is something to confirm; doneButtonAlwaysHidden wins
// over doneButtonAlwaysEnabled and lets the hosted area reach the sheet's foot. Done closes the sheet unless the
// delegate takes it over; Cancel closes it and then tells the delegate.
//
// Ownership: the hosted screen is held weakly, or strongly when handed in with loadMyContainerViewController; the
// delegate is weak; the outlets are weak, the constraint ending the hosted area at Done is strong. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "BottomPicker/BottomPickerViewControllerDelegate.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/Geometry.h"

class ZOVButton;
class ZOVContainerControllerView;
class ZOVImageView;
namespace ui {
class LayoutConstraint;
}

class BottomPickerViewController : public ZOVViewController {
public:
    using Ptr = std::shared_ptr<BottomPickerViewController>;

    static std::string xibName() { return "BottomPickerViewController"; }
    // Registers the sheet's nib (done once when the library loads; newFromXib finds it).
    static void registerNib();

    // Sets the insets to zero.
    void postInit() override;

    // ---- The hosted screen ----
    // Keeps the screen (strongly) and hosts it with zero insets.
    void loadMyContainerViewController(const std::shared_ptr<ZOVViewController>& screen, const std::string& titleKey);
    // Hosts the screen with zero insets without keeping it.
    void loadContainerViewController(const std::shared_ptr<ZOVViewController>& screen, const std::string& titleKey);
    // Stores screen (weakly), title key and insets; once the view is loaded, sets Done's state, shows the title,
    // adds the screen as a child filling the hosted area less the insets (each cut to whole points) unless it is
    // already a child, and tells the delegate. A screen handed in before the view loads is hosted by viewDidLoad.
    void loadContainerViewController(const std::shared_ptr<ZOVViewController>& screen, const std::string& titleKey,
                                     ui::EdgeInsets insets);

    // ---- Done ----
    // Enables Done with animation.
    void enableDoneButton();
    // Acts only when Done's enabled state differs; with animation over 0.3 seconds.
    void enableDoneButton(bool enabled, bool animated);
    // Hides (and disables) or shows (and enables) Done without animation; the hosted area then reaches the foot
    // or ends at Done, laid out at once. Nothing changes when the state is already the one asked for.
    void hideDoneButton(bool hidden);

    // Closes the sheet: through its top container (returning nothing) when it has one, else by dismissing itself.
    void dismiss();
    // Done's action: the delegate that takes Done over hears of it and the sheet stays open; otherwise it closes.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The Cancel bar button's action: closes as the base screen does, then tells the delegate.
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Properties ----
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVButton> doneButton() const { return m_doneButton.lock(); }
    std::shared_ptr<ZOVContainerControllerView> viewControllerContainerView() const {
        return m_viewControllerContainerView.lock();
    }
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    const std::shared_ptr<ZOVViewController>& myContainerViewController() const { return m_myContainerViewController; }
    const std::string& containerTitle() const { return m_containerTitle; }
    ui::EdgeInsets containerInsets() const { return m_containerInsets; }
    const std::shared_ptr<ui::LayoutConstraint>& contairViewWithDoneButtonBottomConstraint() const {
        return m_contairViewWithDoneButtonBottomConstraint;
    }
    std::shared_ptr<BottomPickerViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<BottomPickerViewControllerDelegate>& delegate) { m_delegate = delegate; }
    bool doneButtonAlwaysEnabled() const { return m_doneButtonAlwaysEnabled; }
    void setDoneButtonAlwaysEnabled(bool enabled) { m_doneButtonAlwaysEnabled = enabled; }
    bool doneButtonAlwaysHidden() const { return m_doneButtonAlwaysHidden; }
    void setDoneButtonAlwaysHidden(bool hidden) { m_doneButtonAlwaysHidden = hidden; }

    void viewWillAppear(bool animated) override;
    // Background colour 5; the shadow image "bottomShadow" along the top; Done's colours.
    void applySkin() override;
    // Done's title "buttonDone".
    void applyLanguage() override;

protected:
    void viewDidLoad() override;

private:
    friend struct BottomPickerViewControllerNib;
    // Done as step 3 of the set-up: hidden, or enabled exactly when always enabled, without animation.
    void applyDoneButtonState();
    void hostContainerViewController();

    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVButton> m_doneButton;
    std::weak_ptr<ZOVContainerControllerView> m_viewControllerContainerView;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    std::shared_ptr<ZOVViewController> m_myContainerViewController;
    std::string m_containerTitle;
    ui::EdgeInsets m_containerInsets;
    std::shared_ptr<ui::LayoutConstraint> m_contairViewWithDoneButtonBottomConstraint;
    std::weak_ptr<BottomPickerViewControllerDelegate> m_delegate;
    bool m_doneButtonAlwaysEnabled{false};
    bool m_doneButtonAlwaysHidden{false};
};
