#include "documents/TransactionsTableViewCell.h"

#include "documents/TransactionsItemsValueObject.h"
#include "records/Pt.h"

const std::shared_ptr<TransactionsItemsValueObject>& TransactionsTableViewCell::tranItemValueObject() {
    if (!m_tranItemValueObject) {
        m_tranItemValueObject = std::make_shared<TransactionsItemsValueObject>();
        m_tranItemValueObject->setEditTextViewSender(shared_from_this());
    }
    return m_tranItemValueObject;
}

std::shared_ptr<Pt> TransactionsTableViewCell::ptModel() const {
    return m_tranItemValueObject ? m_tranItemValueObject->ptModel() : nullptr;
}

std::shared_ptr<TransactionsObject> TransactionsTableViewCell::tranObject() const {
    return m_tranItemValueObject ? m_tranItemValueObject->tranObject() : nullptr;
}

void TransactionsTableViewCell::loadWithTransactionObject(const std::shared_ptr<TransactionsObject>& tranObject,
                                                          const std::shared_ptr<Pt>& ptModel) {
    const auto& model = tranItemValueObject();
    model->loadWithTransactionObject(tranObject, ptModel);
    model->setEditTextViewDelegate(std::dynamic_pointer_cast<EditTextViewDelegateProtocol>(shared_from_this()));
}

void TransactionsTableViewCell::awakeFromNib() {
    ResizableTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

const ns::Class& TransactionsTableViewCell::staticClass() {
    static const ns::Class cls("TransactionsTableViewCell", &ResizableTableViewCell::staticClass(),
                               [] { return ui::View::create<TransactionsTableViewCell>(); });
    return cls;
}

const ns::Class& TransactionsTableViewCell::objectClass() const { return staticClass(); }
