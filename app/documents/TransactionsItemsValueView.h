// TransactionsItemsValueView: the strip of values in a document line row. It holds one column per column of its
// column model (TransactionsItemsValueObject), in the model's order: a caption label and, in line rows, a value
// field under it. A closed line row shows only the value fields, vertically centred, without the columns the view
// policy hides and with the masked ones drawn as "✱✱✱✱"; an opened row shows the captions above the values and
// every column in clear. The lines header uses the same view with captions only, so that its captions stand exactly
// over the values of the lines below.
//
//     strip->setContainerViewWidthConstraint(rowWidthConstraint);   // the strip writes its total width here
//     strip->loadWithTranItemValueObject(model, false);              // builds the columns once, closed
//     strip->refreshValues();                                        // the current line's texts
//     strip->showDetails(true, true);                                // opened, fading in
//
// The columns are built once (at the first load whose model has a document header) and afterwards only switched
// on and off through their width and gap constraints and their alpha; a collapsed column falls back to no width
// and no gap (priority 999 constraints). Every state change consumes the model's shouldUpdateView; a change only
// lays the columns out again when that flag is set or the document has view-policy columns.
//
// Ownership: the model weakly (the row owns it), the width constraint strongly; the labels and fields belong to
// the view tree and are also kept by column name. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Categories/UIViewConstraints.h"
#include "ZOVClasses/ZOVView.h"

class TransactionsItemsValueObject;
class ZOVLabel;
class ZOVTextField;
namespace ui {
class LayoutConstraint;
}

class TransactionsItemsValueView : public ZOVView {
public:
    using ConstraintMap = UIViewConstraints::ConstraintMap;
    // Kinds of a column's stored constraints.
    static constexpr const char* kWidthConstraint = "width";
    static constexpr const char* kLeadingConstraint = "leading";
    static constexpr const char* kTopConstraint = "top";
    static constexpr const char* kBottomConstraint = "bottom";

    static constexpr double kColumnGap = 8;
    static constexpr double kCaptionRowHeight = 21;
    // The caption row's centre lies this far above the view's centre.
    static constexpr double kCaptionRowCenterOffset = 15;
    static constexpr double kValueRowHeight = 30;
    // The value row's top under the caption row's bottom while the row is open.
    static constexpr double kValueRowTopGap = 4;
    static constexpr double kFadeInDuration = 0.6;
    // The width of a column: qty 75, qty_gift 45, price 75, disc_perc 60, finalValue 90, any other that of qty.
    static double columnWidth(const std::string& column);

    // ---- Loading ----
    // Stores the model and builds the columns (captions only as a header, captions and value fields otherwise),
    // then closes the strip without animation. Nothing is built while the model has no document header; a later
    // load tries again.
    void loadWithTranItemValueObject(const std::shared_ptr<TransactionsItemsValueObject>& model, bool asHeader);
    // Puts the current line's texts into the value fields; when the model asks for it, lays the columns out again
    // in the state the strip is in. Nothing without a model.
    void refreshValues();
    // Opens (captions, every column, values in clear) or closes (values only, view policy applied) the strip.
    // Does nothing unless the model's shouldUpdateView is set or the model has view-policy columns.
    void showDetails(bool open, bool animated);
    // The model recomputes its custom captions; the captions are translated again.
    void refreshCustomTranslationDictionary();

    // ---- Columns ----
    // The value field of a column; null for an empty name, a column the strip does not hold, or a header strip.
    std::shared_ptr<ZOVTextField> getTextFieldForColumn(const std::string& column) const;
    std::shared_ptr<ZOVLabel> getLabelForColumn(const std::string& column) const;
    // Shows (alpha 1 when the column is active, else 0; width and gap on) or collapses (alpha 0; width and gap
    // off) one column's label or field.
    void labelShow(bool show, const std::string& column);
    void textFieldShow(bool show, const std::string& column);
    // One stored constraint of a column; null when there is none.
    static std::shared_ptr<ui::LayoutConstraint> getViewConstraint(const std::string& kind, const std::string& column,
                                                                   const std::map<std::string, ConstraintMap>& from);

    // ---- State ----
    std::shared_ptr<TransactionsItemsValueObject> tranItemValueObject() const { return m_tranItemValueObject.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& containerViewWidthConstraint() const {
        return m_containerViewWidthConstraint;
    }
    void setContainerViewWidthConstraint(std::shared_ptr<ui::LayoutConstraint> constraint) {
        m_containerViewWidthConstraint = std::move(constraint);
    }
    bool didInitialized() const { return m_didInitialized; }
    // The caption row (the view itself in a header strip) and the value row (null in a header strip).
    std::shared_ptr<ZOVView> labelsContainerView() const { return m_labelsContainerView.lock(); }
    std::shared_ptr<ZOVView> textFieldsContainerView() const { return m_textFieldsContainerView; }
    const std::map<std::string, std::shared_ptr<ZOVLabel>>& labelsMutableDictionary() const { return m_labels; }
    const std::map<std::string, ConstraintMap>& labelsConstraintsMutableDictionary() const {
        return m_labelsConstraints;
    }
    const std::map<std::string, std::shared_ptr<ZOVTextField>>& textFieldsMutableDictionary() const {
        return m_textFields;
    }
    const std::map<std::string, ConstraintMap>& textFieldsConstraintsMutableDictionary() const {
        return m_textFieldsConstraints;
    }
    // The value row's vertical centring; active while the strip is closed.
    const std::shared_ptr<ui::LayoutConstraint>& textfieldsContainerViewTopConstraint() const {
        return m_textfieldsContainerViewTopConstraint;
    }

    // ---- Theme and language ----
    // Text colour theme 4, captions in font style 4 size 3, centred and shrunk to fit; editable fields with a bottom
    // line, the others closed to touches.
    void applySkin() override;
    // Caption keys on the labels and as the fields' floating captions; a caption of two words or two lines on two
    // lines.
    void applyLanguage() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void prepareViewWithTextFields(bool withTextFields);
    // Builds one column's view in its row after the previous one and answers its constraints.
    ConstraintMap addColumnView(const std::shared_ptr<ui::View>& row, const std::shared_ptr<ui::View>& view,
                                const std::shared_ptr<ui::View>& previous, const std::string& column);
    void viewShow(bool show, const std::string& column, const std::shared_ptr<ui::View>& view,
                  const ConstraintMap& constraints);
    // Open when the value row's centring is off.
    bool isOpen() const;

    std::weak_ptr<TransactionsItemsValueObject> m_tranItemValueObject;
    std::shared_ptr<ui::LayoutConstraint> m_containerViewWidthConstraint;
    bool m_didInitialized{false};
    bool m_isHeader{false};
    // The caption row is a subview, or the view itself in a header strip (hence weak).
    std::weak_ptr<ZOVView> m_labelsContainerView;
    std::shared_ptr<ZOVView> m_textFieldsContainerView;
    std::map<std::string, std::shared_ptr<ZOVLabel>> m_labels;
    std::map<std::string, ConstraintMap> m_labelsConstraints;
    std::map<std::string, std::shared_ptr<ZOVTextField>> m_textFields;
    std::map<std::string, ConstraintMap> m_textFieldsConstraints;
    std::shared_ptr<ui::LayoutConstraint> m_textfieldsContainerViewTopConstraint;
    // The fields that already carry their bottom line (a layer theme adds a new line on every call).
    std::map<std::string, bool> m_fieldLineApplied;
};
