// CustomerTermTraceDetailsTableViewCell: one item of the consent trace details: its title, its short text (links
// tappable), the answer given and a read-more button that opens the full text in the term acceptance screen in its
// consent-history mode.
//
//     cell->setParentViewController(details);
//     cell->setTermVariableModelObject(item);     // object: TermLoyaltyPolicy, Term or TermVariable; codeid: answer
//
// The row is the delegate of its text view: a finished tap on a link opens its address in the web view from the
// details screen. Ownership: the item and the details screen weakly; the nib's views weakly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "consent/CustomerTermMethods.h"
#include "ui/TextView.h"

class ModelDataPickerObject;
class ZOVButton;
class ZOVLabel;
class ZOVTextView;
class ZOVViewController;
namespace ui {
class LayoutConstraint;
}

class CustomerTermTraceDetailsTableViewCell : public ZOVTableViewCell,
                                              public ui::TextViewDelegate,
                                              public CustomerTermHyperLinkTarget {
public:
    static constexpr const char* kNibName = "CustomerTermTraceDetailsTableViewCell";
    static constexpr double kReadMoreHeight = 35.0;
    static constexpr double kReadMoreInsets = 40.0;
    static constexpr int kShortTextLines = 4;
    // Registers the nib (done when the library loads).
    static void registerNib();

    std::shared_ptr<ZOVViewController> parentViewController() const { return m_parent.lock(); }
    void setParentViewController(const std::shared_ptr<ZOVViewController>& parent) { m_parent = parent; }
    std::shared_ptr<ModelDataPickerObject> termVariableModelObject() const { return m_item.lock(); }
    // Fills the row from the item: title and short text by the kind of its object, the read-more button's height
    // (kReadMoreHeight when the object has a full text, else 0) and the answer's status text when codeid is set.
    // An object of another kind only hides the read-more button.
    void setTermVariableModelObject(const std::shared_ptr<ModelDataPickerObject>& item);
    // "term_loyalty_policy", "term" or "term_variable", by the item's object; "" for another kind.
    const std::string& termVariableColumn() const { return m_termVariableColumn; }

    // Opens the term acceptance screen for the item (phone: from the bottom of the details screen; tablet: in the
    // modal container with kReadMoreInsets on every side). Answers the screen, null when it cannot be made.
    std::shared_ptr<ZOVViewController> didReadMoreButtonTapped();
    // The link action of the text view's recognisers.
    void didTappedTextViewWithHyperLink(ui::GestureRecognizer& recognizer) override;
    // Opens a non-empty address in the web view from the details screen.
    void didhyperlinkTappedForURL(const std::string& address);

    std::shared_ptr<ZOVLabel> termTitleLabel() const { return m_title.lock(); }
    std::shared_ptr<ZOVTextView> termDescrTextView() const { return m_text.lock(); }
    std::shared_ptr<ZOVLabel> termStatusLabel() const { return m_status.lock(); }
    std::shared_ptr<ZOVButton> readMoreButton() const { return m_readMore.lock(); }
    std::shared_ptr<ui::LayoutConstraint> readMoreButtonHeightConstraint() const { return m_readMoreHeight.lock(); }

    void applySkin() override;
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerTermTraceDetailsTableViewCellNib;
    std::string language() const;

    std::weak_ptr<ZOVViewController> m_parent;
    std::weak_ptr<ModelDataPickerObject> m_item;
    std::string m_termVariableColumn;
    std::weak_ptr<ZOVLabel> m_title, m_status;
    std::weak_ptr<ZOVTextView> m_text;
    std::weak_ptr<ZOVButton> m_readMore;
    std::weak_ptr<ui::LayoutConstraint> m_readMoreHeight;
};
