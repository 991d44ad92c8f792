// A picker view: one or more spinning wheels (components) of rows, with one selected row each, asked of a data
// source (how many components and rows) and a delegate (titles, sizes, selection).
//
//     picker->setDataSource(source);   // held weakly
//     picker->setDelegate(delegate);   // held weakly
//     picker->selectRow(2, 0, false);
//
// The selected row of each wheel sits on the centre line; the rows above and below show the neighbours. A tap on
// a row of a wheel, or a vertical drag over it (one row per row height), selects that row and tells the delegate
// (didSelectRow); selecting by code tells nobody, as on the platform. selectedRowInComponent answers -1 for a
// wheel without rows or outside the components.
// Threads: main thread only.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/AttributedString.h"
#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // The row's title; empty by default.
    virtual std::string pickerViewTitleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    // A styled title (its colour and font), used instead of the plain one when answered.
    virtual std::optional<ns::AttributedString> pickerViewAttributedTitleForRow(PickerView&, int /*row*/,
                                                                                int /*component*/) {
        return std::nullopt;
    }
    // The row height; 0 for the default (32).
    virtual Float pickerViewRowHeightForComponent(PickerView&, int /*component*/) { return 0; }
    // The wheel's width; 0 for an equal share of the bounds.
    virtual Float pickerViewWidthForComponent(PickerView&, int /*component*/) { return 0; }
    virtual void pickerViewDidSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
public:
    static constexpr Float kDefaultRowHeight = 32;

    std::shared_ptr<PickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate);

    // What the data source answered at the last reload (0 without one).
    int numberOfComponents() const { return static_cast<int>(m_rows.size()); }
    int numberOfRowsInComponent(int component) const;
    // Asks the data source again; selections are kept within the new rows.
    void reloadAllComponents();
    void reloadComponent(int component);

    // Out-of-range rows are clamped; components outside the picker are ignored.
    void selectRow(int row, int component, bool animated = false);
    int selectedRowInComponent(int component) const;

    Float rowHeightForComponent(int component);
    // The wheel's rectangle in the bounds.
    Rect componentRect(int component);

    Size intrinsicContentSize() const override { return {320, 216}; }

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    int componentAt(Point point);
    void userSelect(int row, int component);

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    std::vector<int> m_rows;
    std::vector<int> m_selected;
    TouchPtr m_touch;
    Point m_touchStart;
    bool m_dragged{false};
};

}  // namespace ui
