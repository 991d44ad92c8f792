/*
 * A view that stretches a content view over its whole area and builds one text label inside it the
 * first time the label is asked for. Layout then places that label, if there is one.
 */
#include "ui/TableViewHeaderFooterView.h"

#include "ui/Font.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr Float kTextMargin = 15;
}

void TableViewHeaderFooterView::initialize() {
    View::initialize();
    m_contentView = View::create(Rect(Point{}, bounds().size));
    m_contentView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    if (!m_textLabel) {
        m_textLabel = View::create<Label>();
        m_textLabel->setFont(Font::systemFontOfSize(13));
        m_textLabel->setTextColor(Color::darkGrayColor());
        m_contentView->addSubview(m_textLabel);
        // The new label has no frame yet; the next layout pass gives it one.
        setNeedsLayout();
    }
    return m_textLabel;
}

void TableViewHeaderFooterView::layoutSubviews() {
    View::layoutSubviews();
    const Size size = bounds().size;
    // A width of 320 gives the label x 15 and width 290; below 30 the width stays at 0.
    if (m_textLabel)
        m_textLabel->setFrame(Rect(kTextMargin, 0, std::max<Float>(0, size.width - 2 * kTextMargin), size.height));
}

const ns::Class& TableViewHeaderFooterView::staticClass() {
    static const ns::Class cls("UITableViewHeaderFooterView", &View::staticClass(),
                               [] { return View::create<TableViewHeaderFooterView>(); });
    return cls;
}

const ns::Class& TableViewHeaderFooterView::objectClass() const { return staticClass(); }

}  // namespace ui
