// LabelImageView: a caption followed by an image, laid out by hand so that the image always sits right behind the
// caption's text, whatever the caption's length and alignment. Report tables use it as a column header with the
// sort-direction arrow as its image, shown or hidden.
//
//     auto header = ui::View::create<LabelImageView>(ui::Rect(0, 0, 200, 40));
//     header->titleImageView()->applyThemeBackgroundImageName("downArrowButton", kImageGroupGlobal);
//     header->setImageSize({12, 12});
//     header->applyText("Amount");           // lays the view out again only when the text changes
//     header->applyTextAlignment(ui::TextAlignment::Center);
//     header->showImage(false);
//
// A centred caption is centred in the width the image leaves over; the image follows the caption at the caption's
// right inset plus the image's left inset, and is vertically centred in the caption's available height. The image
// counts as shown only when its opacity is exactly 1. The apply* operations and showImage lay the view out again
// only when something changes; the plain setters of the sizes and insets leave that to the caller.
// Ownership: the view owns its caption and image (made on first read). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVView.h"
#include "ui/Geometry.h"
#include "ui/TextAttributes.h"

class ZOVLabel;
class ZOVImageView;

class LabelImageView : public ZOVView {
public:
    // The caption: a themed label (theme 0) over the view's frame, any number of lines, never shrinking its font.
    std::shared_ptr<ZOVLabel> titleLabel();
    // The image: a themed image view (theme 0) with a zero frame.
    std::shared_ptr<ZOVImageView> titleImageView();

    // The image's size; zero means a square as high as the view.
    ui::Size imageSize() const { return m_imageSize; }
    void setImageSize(ui::Size size) { m_imageSize = size; }
    // Space around the image: top, left and right count.
    ui::EdgeInsets imageInsets() const { return m_imageInsets; }
    void setImageInsets(ui::EdgeInsets insets) { m_imageInsets = insets; }
    // Space around the caption: all four sides count.
    ui::EdgeInsets titleInsets() const { return m_titleInsets; }
    void setTitleInsets(ui::EdgeInsets insets) { m_titleInsets = insets; }

    // A missing text counts as the empty one.
    void applyText(const std::optional<std::string>& text);
    void applyTextAlignment(ui::TextAlignment alignment);
    // The theme font style and size codes of the caption.
    void applyThemeFontStyle(std::int64_t style, std::int64_t size);
    void showImage(bool show);
    bool isImageShown();

    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ZOVLabel> m_titleLabel;
    std::shared_ptr<ZOVImageView> m_titleImageView;
    ui::Size m_imageSize{0, 0};
    ui::EdgeInsets m_imageInsets;
    ui::EdgeInsets m_titleInsets;
};
