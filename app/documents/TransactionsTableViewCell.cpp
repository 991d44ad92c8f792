#include "documents/TransactionsTableViewCell.h"

#include "documents/TransactionsItemsValueObject.h"
#include "records/Pt.h"
#include "ui/Nib.h"

namespace {
// The base row's layout: the row alone. The document screens name their own rows' layouts; the lines screen's base
// names this one, so that its rows are rows of this class.
std::vector<std::shared_ptr<ns::Object>> buildBaseRow(const std::shared_ptr<ns::Object>&) {
    return {ui::View::create<TransactionsTableViewCell>(ui::Rect(0, 0, 320, TransactionsTableViewCell::kDefaultRowHeight))};
}
const bool kTransactionsTableViewCellNibRegistered =
    (ui::Nib::registerNib("TransactionsTableViewCell", &buildBaseRow), true);
}  // namespace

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
