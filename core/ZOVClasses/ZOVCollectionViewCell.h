// ZOVCollectionViewCell: the themed base of the collection cells of the application. It follows the skin through
// its own theme engine, can show a highlight overlay while a finger is on it (when enabled) and a half-transparent
// disabled overlay that also takes its touches, loads from a nib named after its class, and observes
// notifications by name on the cell's behalf (every observation ends with the cell).
//
//     class ClubCell : public ZOVCollectionViewCell {
//         void applySkin() override { ZOVCollectionViewCell::applySkin(); ... }
//         void notificationCenter(const ns::Notification& n) override { ... }
//     };
//     collection->registerCellClass<ClubCell>("club");
//     cell->registerNotification("UpdateSkinNotif");
//     cell->enableCell(false);                       // greyed out, takes no touches
//
// Subclasses override above all applySkin, awakeFromNib, applyLanguage and notificationCenter.
// Ownership: the cell owns its engine and its highlight overlay; the disabled overlay lives in the cell's view
// tree. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NotificationCenter.h"
#include "ui/CollectionViewCell.h"

class ZOVImageView;

class ZOVCollectionViewCell : public ui::CollectionViewCell, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    ~ZOVCollectionViewCell() override;

    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    template <class T = ZOVCollectionViewCell>
    static std::shared_ptr<T> newFromXib() {
        return ZOVNibFactory::load<T>(ZOVNibFactory::xibNameOf<T>());
    }
    template <class T = ZOVCollectionViewCell>
    static std::shared_ptr<T> newFromXibName(const std::optional<std::string>& name) {
        return ZOVNibFactory::load<T>(name);
    }

    // ---- Hooks ----
    // Where a cell built in code makes its subviews. After it, such a cell (not one a nib is building) runs
    // applyLanguage and applySkin, so that it looks as the same cell loaded from its nib.
    virtual void postInit() {}
    virtual void postNewFromXib();
    void awakeFromNib() override;
    virtual void postAwakeFromNib() {}
    virtual void applySkin();
    virtual void applyLanguage() {}
    // What a change of skin ("UpdateSkinNotif") or language ("UpdateLanguageNotif") runs on every live cell, shown
    // or kept for reuse: the hook again (applySkin, applyLanguage), then a new layout.
    virtual void skinDidChange();
    virtual void languageDidChange();
    // A notification the cell registered for.
    virtual void notificationCenter(const ns::Notification& notification) { (void)notification; }

    // ---- Overlays ----
    bool enableHighlightImageView() const { return m_enableHighlightImageView; }
    // False also drops the reference to an existing overlay (which stays in the view tree).
    void setEnableHighlightImageView(bool enable);
    // Made on first use, only while enabled; null otherwise.
    virtual std::shared_ptr<ZOVImageView> highlightedImageView();
    // Made on first use.
    virtual std::shared_ptr<ZOVImageView> disableImageView();
    void setHighlighted(bool highlighted) override;
    // Shows (false) or hides (true) the disabled overlay and sets whether the cell takes touches.
    virtual void enableCell(bool enable);

    // ---- Notifications ----
    void registerNotification(const std::string& name);
    void unRegisterNotification(const std::string& name);

    void setBackgroundColor(ui::ColorPtr color) override;
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void followSkinAndLanguage();
    void runPendingChanges();
    bool m_enableHighlightImageView{false};
    std::shared_ptr<ZOVImageView> m_highlightedImageView;
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::weak_ptr<ZOVImageView> m_disableImageView;
    ZOVNotificationRegistrations m_notifications;
    ZOVCellChangeFollower m_changeFollower;
};
