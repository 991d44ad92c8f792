// SearchTextField: the themed text field of the search fields, with an optional 1-point line along its bottom edge
// in a skin colour, and a switch that hides its clear button. SearchBarTextField is the field of the search field
// view (SearchTextFieldView): it always draws its line, 10 points above its bottom edge, in
// "searchTextFieldLineColor".
//
//     auto field = ui::View::create<SearchTextField>(ui::Rect(0, 0, 300, 44));
//     field->setShouldAddBottomBorder(true);      // the line shows from the next layout on
//     field->setDisableClearListButton(true);     // clear-button mode 1 instead of 5
//
// The line is a themed layer (ZOVLayer) in the field's own layer, made on first read of bottomBorder(); its colour
// is the border colour of getThemeViewForBottomBorder(), which subclasses override to recolour the line.
// Ownership: the field owns its line. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVTextField.h"

class ZOVLayer;
class ZOVThemeViewMethods;

class SearchTextField : public ZOVTextField {
public:
    // The line's thickness in points.
    static constexpr double kBottomBorderHeight = 1;

    // The line, made (and added to the field's layer, coloured) on first read.
    std::shared_ptr<ZOVLayer> bottomBorder();
    bool shouldAddBottomBorder() const { return m_shouldAddBottomBorder; }
    // Takes effect at the next layout.
    void setShouldAddBottomBorder(bool add);
    bool disableClearListButton() const { return m_disableClearListButton; }
    // Stores the flag and sets the clear-button mode: 1 when set, 5 otherwise.
    void setDisableClearListButton(bool disable);

    // The theme state whose border colour name colours the line: colour index 8 of the background colours, with
    // the field's own theme parent. A new object on every call.
    virtual std::shared_ptr<ZOVThemeViewMethods> getThemeViewForBottomBorder();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;
    // Where the line goes in the field's bounds; a zero rectangle leaves it where it is.
    virtual ui::Rect bottomBorderFrame() const;
    // A theme state whose border colour is the named background colour, with the field's theme parent.
    std::shared_ptr<ZOVThemeViewMethods> themeViewWithBorderColorName(const std::string& name);

private:
    std::shared_ptr<ZOVLayer> m_bottomBorder;
    bool m_shouldAddBottomBorder{false};
    bool m_disableClearListButton{false};
};

class SearchBarTextField : public SearchTextField {
public:
    // How far above the bottom edge the line lies.
    static constexpr double kBottomBorderOffset = 10;

    // "searchTextFieldLineColor" of the background colours.
    std::shared_ptr<ZOVThemeViewMethods> getThemeViewForBottomBorder() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    ui::Rect bottomBorderFrame() const override;
};
