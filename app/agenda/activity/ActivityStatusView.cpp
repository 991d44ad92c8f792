#include "agenda/activity/ActivityStatusView.h"

#include "agenda/activity/CustomerActivityStatusObject.h"

const ns::Class& ActivityStatusView::staticClass() {
    static const ns::Class cls("ActivityStatusView", &ZOVView::staticClass(),
                               [] { return std::static_pointer_cast<ns::Object>(newFromXib<ActivityStatusView>()); });
    return cls;
}
const ns::Class& ActivityStatusView::objectClass() const { return staticClass(); }
void ActivityStatusView::registerClass() { (void)staticClass(); }

void ActivityStatusView::loadWithModel(const std::shared_ptr<ns::Object>&) {}
void ActivityStatusView::refreshCurrentStatusTitleWithDictionary(
    const std::optional<std::map<std::int64_t, std::string>>&) {}
void ActivityStatusView::setAllowUserInteraction(bool allow) { m_allowUserInteraction = allow; }
void ActivityStatusView::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_zovViewController = screen;
}
const std::shared_ptr<CustomerActivityStatusObject>& ActivityStatusView::myActivityStatusObject() {
    if (!m_myActivityStatusObject) m_myActivityStatusObject = std::make_shared<CustomerActivityStatusObject>();
    return m_myActivityStatusObject;
}
void ActivityStatusView::didViewTapped() {}
void ActivityStatusView::actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton&,
                                                                         const ModelDataPickerObject::Ptr&) {}
void ActivityStatusView::applySkin() { ZOVView::applySkin(); }
void ActivityStatusView::awakeFromNib() { ZOVView::awakeFromNib(); }
void ActivityStatusView::applyEntryImage(const std::shared_ptr<ZOVImageView>&, const ModelDataPickerObject::Ptr&,
                                         const std::string&) {}
