// MultipleCellSelectionBarView: the bar the price list shows while several rows are being chosen: a select-all check
// box with its caption, a Set price button and a button that leaves multiple selection. It holds no list logic: it
// tells its delegate what was tapped. Made from the nib "MultipleCellSelectionBarView" (registered in code):
//
//     auto bar = ZOVView::newFromXib<MultipleCellSelectionBarView>();
//     bar->setMultipleCellSelectionDelegate(priceList);
//     bar->resetSelectAllButton();            // before the mode starts: not selected, no delegate call
//
// On a phone the caption is taken out and the exit button shows a close picture (22 x 22); on a tablet it shows the
// caption "buttonCancel". The buttons' widths follow their translated titles (calculateSizeOfButtons, run after
// every language change). Ownership: the delegate and the outlets are weak. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"

class ZOVButton;
class ZOVImageView;
class ZOVLabel;
namespace ui {
class LayoutConstraint;
}

// What the bar tells its host; every operation is optional.
class MultipleCellSelectionBarViewDelegate {
public:
    virtual ~MultipleCellSelectionBarViewDelegate() = default;
    // The select-all button was tapped; `selectAll` is its new state.
    virtual void didSelectAllButtonTapped(bool /*selectAll*/) {}
    // The exit button was tapped (always YES).
    virtual void didExitMultipleSelectionButtonTapped(bool /*exit*/) {}
    virtual void didSetPriceButtonTapped() {}
};

class MultipleCellSelectionBarView : public ZOVView {
public:
    static constexpr const char* kNibName = "MultipleCellSelectionBarView";
    // Added to a measured title's width; a non-empty title always gets it.
    static constexpr double kButtonTitlePadding = 40;
    // The exit button's side on a phone, where it shows a picture.
    static constexpr double kPhoneExitButtonSide = 22;

    static std::string xibName() { return kNibName; }
    static void registerNib();

    // The width a button takes for a title measured `measuredWidth` points wide: 0 for an empty title, else the
    // width rounded up to a whole point plus 40.
    static double buttonWidthForTitle(const std::string& title, double measuredWidth);

    std::shared_ptr<MultipleCellSelectionBarViewDelegate> multipleCellSelectionDelegate() const {
        return m_delegate.lock();
    }
    void setMultipleCellSelectionDelegate(const std::shared_ptr<MultipleCellSelectionBarViewDelegate>& d) {
        m_delegate = d;
    }

    // Select-all off and its check box unchecked; the delegate hears nothing.
    void resetSelectAllButton();
    // The two buttons' widths from their titles, measured in the caption's font (see buttonWidthForTitle); the
    // exit button is 22 x 22 on a phone.
    void calculateSizeOfButtons();

    // ---- Button actions ----
    // Toggles select-all, checks or unchecks the box and tells the delegate the new state.
    void didSelectAllButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didExitMultipleSelectionButtonTapped(const std::shared_ptr<ns::Object>& sender);
    void didSetPriceButtonTapped(const std::shared_ptr<ns::Object>& sender);

    void applySkin() override;
    void applyLanguage() override;

    // ---- Outlets ----
    std::shared_ptr<ZOVButton> multipleSelectionExitButton() const { return m_exit.lock(); }
    std::shared_ptr<ZOVLabel> selectLabel() const { return m_selectLabel.lock(); }
    std::shared_ptr<ZOVButton> setPriceButton() const { return m_setPrice.lock(); }
    std::shared_ptr<ZOVButton> selectAllButton() const { return m_selectAll.lock(); }
    std::shared_ptr<ZOVImageView> selectAllImageView() const { return m_selectAllImage.lock(); }
    std::shared_ptr<ui::LayoutConstraint> multipleSelectionExitButtonWidthConstraint() const {
        return m_exitWidth.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> multipleSelectionExitButtonHeightConstraint() const {
        return m_exitHeight.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> setPriceButtonWidthConstraint() const { return m_setPriceWidth.lock(); }
    std::shared_ptr<ui::LayoutConstraint> selectAllButtonTrailingConstraintWithSetPriceButton() const {
        return m_selectAllTrailing.lock();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct MultipleCellSelectionBarViewNib;

    std::weak_ptr<MultipleCellSelectionBarViewDelegate> m_delegate;
    std::weak_ptr<ZOVButton> m_exit;
    std::weak_ptr<ZOVLabel> m_selectLabel;
    std::weak_ptr<ZOVButton> m_setPrice;
    std::weak_ptr<ZOVButton> m_selectAll;
    std::weak_ptr<ZOVImageView> m_selectAllImage;
    std::weak_ptr<ui::LayoutConstraint> m_exitWidth;
    std::weak_ptr<ui::LayoutConstraint> m_exitHeight;
    std::weak_ptr<ui::LayoutConstraint> m_setPriceWidth;
    std::weak_ptr<ui::LayoutConstraint> m_selectAllTrailing;
    // The layout of a phone (caption out, picture exit button) is set once.
    bool m_phoneLayoutApplied{false};
    ns::ObserverScope m_languageObservers;
};
