// EditTableViewHeader: the header of a section of an edit form. It shows the section's header item (an edit item of
// type 12) as its title in capitals, shows with an arrow that turns over whether the section is open, and opens or
// closes the section when tapped; the form then keeps one section open at a time and collapses the others' rows.
//
//     auto header = ZOVTableViewHeaderFooterView::newFromXib<EditTableViewHeader>();   // the nib registered below
//     header->loadWithItem(sectionItem, form);                                         // on every (re)use
//     auto plain = EditTableViewHeader::newWithTitle("labelContactWays", 2, form);     // without an item
//
// The nib "EditTableViewHeader" is registered in code when the library loads: a coloured main view holding the
// title, the arrow and a side (edit or add) button. The outlets are weak, as the nib's: a part the header removes
// from its view (the side button of an item's header, the arrow of a display-only one) is gone for good.
//
// Ownership: the view tree owns the parts; the item and the delegate are held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVTableViewHeaderFooterView.h"
#include "ZOVClasses/ZOVTranslationViewMethods.h"

class EditTableViewHeader;
class EditTableViewItem;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
class TapGestureRecognizer;
}  // namespace ui

// The height of an edit form's section header.
inline constexpr double EditHeaderHeight = 52.0;

// What the form hears from its section headers; both operations optional.
class EditTableViewHeaderDelegate {
public:
    virtual ~EditTableViewHeaderDelegate() = default;
    // The header was tapped (after it toggled).
    virtual void editTableViewHeaderDidSelected(EditTableViewHeader&) {}
    // The side button was tapped.
    virtual void didEditTableViewHeaderOpenEditButtonTapped(EditTableViewHeader&) {}
};

class EditTableViewHeader : public ZOVTableViewHeaderFooterView, public TranslationViewMethodsDelegate {
public:
    // A closed header from the nib with the section and delegate set and the title key translated. With a delegate
    // it reports taps (without toggling itself, having no item); without one it has neither arrow nor side button.
    // Null when the nib is missing.
    static std::shared_ptr<EditTableViewHeader> newWithTitle(
        const std::string& titleKey, std::int64_t section,
        const std::shared_ptr<EditTableViewHeaderDelegate>& delegate);

    // Shows a header item: its title, its open state; a display-only item gives an always-open header without arrow
    // that ignores taps. The side button is removed.
    void loadWithItem(const std::shared_ptr<EditTableViewItem>& item,
                      const std::shared_ptr<EditTableViewHeaderDelegate>& delegate);
    // Tap action: with an item the header toggles; then the delegate hears of it.
    void didHeaderTapped();
    // Side button action.
    void didOpenEditViewsButtonTapped();

    bool isOpened() const { return m_isOpened; }
    // Opens or closes (an always-open header stays open) and shows it: the arrow turned over and the open colours,
    // or not. The item is told; without an item the side button shows only while open.
    void setIsOpened(bool opened);
    bool isAlwaysOpened() const { return m_isAlwaysOpened; }
    // YES also opens the header.
    void setIsAlwaysOpened(bool on);
    bool isTypeAdd() const { return m_isTypeAdd; }
    // YES gives the side button the add image.
    void setIsTypeAdd(bool on);
    // The header item's itemHeight; 0 without an item.
    double getRowHeight() const;

    std::int64_t section() const { return m_section; }
    void setSection(std::int64_t section) { m_section = section; }
    std::shared_ptr<EditTableViewItem> editTableViewItem() const { return m_item.lock(); }
    std::shared_ptr<EditTableViewHeaderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<EditTableViewHeaderDelegate>& delegate) { m_delegate = delegate; }
    // The translation object of the title, created on first read with the header as its object.
    std::shared_ptr<ZOVTranslationViewMethods> translation();

    // Outlets (null once removed from the view).
    std::shared_ptr<ZOVLabel> headerLabel() const { return m_headerLabel.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    std::shared_ptr<ZOVImageView> buttonImageView() const { return m_buttonImageView.lock(); }
    std::shared_ptr<ZOVButton> openEditViewButton() const { return m_openEditViewButton.lock(); }
    std::shared_ptr<ui::LayoutConstraint> mainViewTrailingConstraint() const {
        return m_mainViewTrailingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> mainViewLeadingContrstaint() const {
        return m_mainViewLeadingContrstaint.lock();
    }

    void applySkin() override;
    void applyLanguage() override;
    // The translated title, shown in capitals with a letter spacing of 2 points.
    void translationViewMethodsDidApplyTranslatedText(ZOVTranslationViewMethods& methods,
                                                      const std::optional<std::string>& text, const std::string& key,
                                                      const std::string& type, std::int64_t status) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct EditTableViewHeaderNib;
    // Makes the header react to taps (or not), with one recogniser kept for its reuses.
    void respondToTaps(bool respond);

    std::weak_ptr<ZOVLabel> m_headerLabel;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<ZOVImageView> m_buttonImageView;
    std::weak_ptr<ZOVButton> m_openEditViewButton;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewTrailingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_mainViewLeadingContrstaint;
    std::shared_ptr<ZOVTranslationViewMethods> m_translation;
    std::weak_ptr<EditTableViewItem> m_item;
    std::weak_ptr<EditTableViewHeaderDelegate> m_delegate;
    std::shared_ptr<ui::TapGestureRecognizer> m_tap;
    std::int64_t m_section{0};
    bool m_isAlwaysOpened{false};
    bool m_isTypeAdd{false};
    bool m_isOpened{false};
};
