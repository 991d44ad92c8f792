// ZOVCollectionView: the themed base of every grid, strip and calendar of the application. Beside the platform
// collection it shows a no-records message over itself (faded in and out), can put a pair of prior and next arrow
// buttons beside or over itself that page the content and show only while there is content in their direction,
// and can invalidate its layout whenever its frame changes.
//
//     auto days = ui::View::create<ZOVCollectionView>(frame);
//     days->setCollectionViewLayout(flow);
//     parent->addSubview(days);
//     days->enableScrollingArrowIndicators();      // arrows for the layout's scroll direction, in the parent
//     days->showNoResultsLabel(items.empty());
//
// Subclasses override postInit (end of creation) and layoutSubviews (calling the base).
// Ownership: the arrow buttons belong to the collection's superview and are referenced weakly; the message label
// is owned here and lives in the superview. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ui/CollectionView.h"

class ZOVButton;
class ZOVLabel;

class ZOVCollectionView : public ui::CollectionView, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    ~ZOVCollectionView() override;

    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }
    bool shouldApplyDefaultThemeToSubViews() override { return false; }

    virtual void postInit() {}

    // ---- No-records message ----
    // The label, created on first use over the collection (in its superview, pinned to its edges).
    std::shared_ptr<ZOVLabel> noResultsLabel();
    // Fades the message in (1) or out (0) over 0.3 seconds; hiding a list that never showed it creates nothing.
    void showNoResultsLabel(bool show);
    // A key neither absent nor empty replaces the message's translation key; then the message is shown.
    void showNoResultsLabelWithMessage(const std::optional<std::string>& key);

    // ---- Arrow indicators ----
    // Arrows for the scroll direction of the current layout (32 × 32, inside the bounds); none without a layout.
    void enableScrollingArrowIndicators();
    // (Re)creates the two arrows in the superview: direction 0 vertical, 1 horizontal; other directions remove
    // them. Nothing without a superview.
    void enableArrowIndicatorsForScrollDirection(std::int64_t direction, ui::Size imageSize, bool inBounds);
    // The arrows' action: one frame back or forward, within the content.
    void didButtonTapped(ZOVButton& button);
    std::shared_ptr<ZOVButton> nextArrowIndicatorButton() const { return m_nextArrow.lock(); }
    std::shared_ptr<ZOVButton> priorArrowIndicatorButton() const { return m_priorArrow.lock(); }

    bool enableAutoInvalidateLayout() const { return m_enableAutoInvalidateLayout; }
    void setEnableAutoInvalidateLayout(bool enable) { m_enableAutoInvalidateLayout = enable; }
    ui::Rect invalidatedRect() const { return m_invalidatedRect; }
    const std::string& viewControllerName() const { return m_viewControllerName; }

    // Setter rule: a colour set by ordinary code drops the background theme binding.
    void setBackgroundColor(ui::ColorPtr color) override;
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void updateArrowVisibility();

    bool m_enableAutoInvalidateLayout{false};
    std::weak_ptr<ZOVButton> m_nextArrow;
    std::weak_ptr<ZOVButton> m_priorArrow;
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    ZOVNoResultsMessage m_noResults;
    std::string m_viewControllerName;
    ui::Rect m_invalidatedRect;
};
