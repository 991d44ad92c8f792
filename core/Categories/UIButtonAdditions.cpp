/*
 * Mirrors the whole button by an x scale of -1; the same scale on title and image cancels it for
 * each of them.
 */
#include "Categories/UIButtonAdditions.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void UIButtonAdditions::drawImageViewOnRight(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    const ui::AffineTransform mirror = ui::AffineTransform::scale(-1, 1);
    button->setTransform(mirror);
    button->titleLabel()->setTransform(mirror);
    button->imageView()->setTransform(mirror);
}
