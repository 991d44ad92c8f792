// The themed table cell, base of the application's cells: it themes itself (skin and language hooks), draws its
// own separator in the style its table pushes (a 1-point line in "cellBorderColor", a 5-point "topShadow" strip, a
// strip of a chosen height, or none), shows a highlight overlay while touched (when enabled) and a half-opaque
// overlay while disabled, and loads from the nib named after its class.
//
//     class CustomerCell : public ZOVTableViewCell { void applySkin() override { ZOVTableViewCell::applySkin(); ... }
//     }; table->registerCell("CustomerCell", [] { return ZOVTableViewCell::newFromXib<CustomerCell>(); });
//
// On its first layout inside a ZOVTableView (at most three views up) the cell finds the table and registers with
// it when the table has a custom separator style or a separator colour other than "cellBorderColor".
// Ownership: the cell owns its engine and overlays; the table is held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ThemeCategories/UIViewTheme.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVListSupport.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/TableViewCell.h"

class ZOVImageView;
class ZOVTableView;

class ZOVTableViewCell : public ui::TableViewCell, public UIViewThemeHooks, public ThemeViewMethodsDelegate {
public:
    // How far up the cell looks for its table.
    static constexpr int kTableSearchDepth = 3;
    // The colour index of the highlight overlay ("buttonHighlightedBackgroundColor").
    static constexpr std::int64_t kHighlightColorIndex = 13;

    explicit ZOVTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const override { return m_themeView; }
    std::shared_ptr<ZOVThemeViewMethods> myThemeView() override { return themeView(); }

    // ---- Nib factory (see ZOVNibFactory) ----
    template <class T = ZOVTableViewCell>
    static std::shared_ptr<T> newFromXib() {
        return ZOVNibFactory::load<T>(ZOVNibFactory::xibNameOf<T>());
    }
    template <class T = ZOVTableViewCell>
    static std::shared_ptr<T> newFromXibName(const std::optional<std::string>& name) {
        return ZOVNibFactory::load<T>(name);
    }

    // ---- Hooks ----
    // Where a cell built in code makes its subviews. After it, such a cell (not one a nib is building) runs
    // applyLanguage and applySkin, so that it looks as the same cell loaded from its nib.
    virtual void postInit() {}
    // After the base: postAwakeFromNib, applySkin, applyLanguage.
    void awakeFromNib() override;
    virtual void postAwakeFromNib() {}
    // applyLanguage, then applySkin.
    virtual void postNewFromXib();
    // The default theme to the cell and its subviews.
    virtual void applySkin();
    virtual void applyLanguage() {}
    // What a change of skin ("UpdateSkinNotif") or language ("UpdateLanguageNotif") runs on every live cell, shown
    // or kept for reuse: the hook again (applySkin, applyLanguage), then a new layout.
    virtual void skinDidChange();
    virtual void languageDidChange();
    virtual void refreshViewForSelectedBackground() {}
    // The base theme; type 0 also sets the separator inset and the layout margins to zero.
    void applyTheme(std::int64_t type, const std::shared_ptr<ns::Object>& parent) override;

    // ---- Table ----
    std::shared_ptr<ZOVTableView> zovTableView() const { return m_zovTableView.lock(); }
    // Stores the table (weakly) and registers with it (when it has a theme engine and something to push).
    void setZovTableView(const std::shared_ptr<ZOVTableView>& table);
    bool didCheckZOVTableView() const { return m_didCheckZOVTableView; }

    // ---- Separator ----
    std::uint64_t customSeparatorStyle() const { return m_customSeparatorStyle; }
    // A different style replaces the separator view (none for not set and 10).
    void setCustomSeparatorStyle(std::uint64_t style);
    double customSeparatorHeight() const { return m_customSeparatorHeight; }
    void setCustomSeparatorHeight(double height) { m_customSeparatorHeight = height; }
    // The separator's background colour theme; only for the line style.
    void applyCustomSeparatorColorThemeName(const ThemeName& name);
    // Created on first use according to the style; null for not set and 10.
    virtual std::shared_ptr<ZOVImageView> separatorImageView();

    // ---- Overlays ----
    bool enableHighlightImageView() const { return m_enableHighlightImageView; }
    // False also forgets an existing overlay (it stays in the view tree).
    void setEnableHighlightImageView(bool enable);
    // Created on first use only when enabled; else null.
    virtual std::shared_ptr<ZOVImageView> highlightedImageView();
    // Created on first use.
    virtual std::shared_ptr<ZOVImageView> disableImageView();
    // A new selected background for subclasses (colour theme "defaultListCellSelectedBackgroundColor").
    std::shared_ptr<ZOVImageView> createSelectedBackgoundImageView();
    // Disabling shows the overlay at half opacity in front; enabling hides an existing one behind. Sets the
    // cell's user interaction to the flag.
    virtual void enableCell(bool enable);

    // ---- Notifications ----
    // Observes the name from any object, delivered to notificationCenter(); every observation ends with the cell.
    void registerNotification(const std::string& name);
    void unRegisterNotification(const std::string& name);
    virtual void notificationCenter(const ns::Notification& notification) { (void)notification; }

    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    using ui::TableViewCell::setHighlighted;
    using ui::TableViewCell::setSelected;

    void setBackgroundColor(ui::ColorPtr color) override;
    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    void layoutSubviews() override;

private:
    void checkZOVTableView();
    void followSkinAndLanguage();
    void runPendingChanges();

    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::weak_ptr<ZOVTableView> m_zovTableView;
    std::shared_ptr<ZOVImageView> m_highlightedImageView;
    std::shared_ptr<ZOVImageView> m_disableImageView;
    std::shared_ptr<ZOVImageView> m_separatorImageView;
    std::uint64_t m_customSeparatorStyle{std::uint64_t(INT64_MAX)};
    double m_customSeparatorHeight{0};
    bool m_enableHighlightImageView{false};
    ZOVNotificationRegistrations m_notifications;
    ZOVCellChangeFollower m_changeFollower;
    bool m_didCheckZOVTableView{false};
};
