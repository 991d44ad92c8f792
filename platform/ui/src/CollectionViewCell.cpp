/*
 * Builds a cell as a stack of subviews: a background at the bottom, a selected background over it
 * and the content view on top. Selection and highlight are separate flags, and their setters both
 * end in updateSelectedBackground, which alone decides visibility. initialize must run before a
 * background is set, because both backgrounds are inserted relative to views already in the cell.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

void CollectionViewCell::initialize() {
    CollectionReusableView::initialize();
    m_contentView = View::create(Rect(Point{}, bounds().size));
    m_contentView->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    addSubview(m_contentView);
}

namespace {
// Puts a background view under the content view, filling the cell.
void installUnderContent(View& cell, const ViewPtr& view, const ViewPtr& contentView) {
    // Replaces whatever frame the caller gave the view.
    view->setFrame(Rect(Point{}, cell.bounds().size));
    view->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    cell.insertSubviewBelow(view, contentView.get());
}
}  // namespace

void CollectionViewCell::setBackgroundView(const ViewPtr& view) {
    if (view == m_backgroundView) return;
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    // An existing selected background becomes the upper neighbour, so the stacking is the same
    // whichever setter ran first.
    if (view) installUnderContent(*this, view, m_selectedBackgroundView ? m_selectedBackgroundView : m_contentView);
}

void CollectionViewCell::setSelectedBackgroundView(const ViewPtr& view) {
    if (view == m_selectedBackgroundView) return;
    if (m_selectedBackgroundView) m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    if (view) installUnderContent(*this, view, m_contentView);
    // A view set while the cell is neither selected nor highlighted is hidden at once.
    updateSelectedBackground();
}

void CollectionViewCell::setSelected(bool selected) {
    m_selected = selected;
    updateSelectedBackground();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    updateSelectedBackground();
}

void CollectionViewCell::updateSelectedBackground() {
    // Either flag is enough, so ending a highlight on a selected cell leaves the view showing.
    if (m_selectedBackgroundView) m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

void CollectionViewCell::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    setHighlighted(false);
    setSelected(false);
}

const ns::Class& CollectionViewCell::staticClass() {
    static const ns::Class cls("UICollectionViewCell", &CollectionReusableView::staticClass(),
                               [] { return View::create<CollectionViewCell>(); });
    return cls;
}

const ns::Class& CollectionViewCell::objectClass() const { return staticClass(); }

}  // namespace ui
