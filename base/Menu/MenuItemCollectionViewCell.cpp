#include "Menu/MenuItemCollectionViewCell.h"

#include <vector>

#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

void MenuItemCollectionViewCell::registerNibs() {
    static const bool registered = [] {
        for (const char* name : {kLeftNibName, kRightNibName}) {
            ui::Nib::registerNib(name, [](const std::shared_ptr<ns::Object>&) {
                auto cell = ui::View::create<MenuItemCollectionViewCell>();
                cell->buildContent();
                return std::vector<std::shared_ptr<ns::Object>>{cell};
            });
        }
        return true;
    }();
    (void)registered;
}

// The nib's tree: the icon centred in the upper part, the caption and the comment below it.
void MenuItemCollectionViewCell::buildContent() {
    const auto content = contentView();
    auto image = ui::View::create<ZOVImageView>();
    image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(image);
    auto label = ui::View::create<ZOVLabel>();
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(label);
    auto comments = ui::View::create<ZOVLabel>();
    comments->setTextAlignment(ui::TextAlignment::Center);
    comments->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(comments);
    ui::LayoutConstraint::activateConstraints({
        image->topAnchor().constraintEqualToAnchor(content->topAnchor(), 6),
        image->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor(), 0),
        image->widthAnchor().constraintEqualToConstant(28),
        image->heightAnchor().constraintEqualToConstant(28),
        label->topAnchor().constraintEqualToAnchor(image->bottomAnchor(), 4),
        label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 4),
        label->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -4),
        comments->topAnchor().constraintEqualToAnchor(label->bottomAnchor(), 0),
        comments->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 4),
        comments->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -4),
    });
    m_menuImage = image;
    m_menuLabel = label;
    m_menuComments = comments;
}

void MenuItemCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    setEnableHighlightImageView(true);
}

void MenuItemCollectionViewCell::setMenuItem(const MenuItemPtr& item) {
    if (item) item->setCellView(std::static_pointer_cast<ui::View>(shared_from_this()));
    m_menuItem = item;
}

const ns::Class& MenuItemCollectionViewCell::staticClass() {
    static const ns::Class cls("MenuItemCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<MenuItemCollectionViewCell>(); });
    return cls;
}
const ns::Class& MenuItemCollectionViewCell::objectClass() const { return staticClass(); }
