#include "documents/TransactionsObject.h"

#include "GeneralClasses/MultiDelegateMethods.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Pt.h"

TransactionsObject::ItemCodeList::ItemCodeList(const Items& items) {
    for (const auto& item : items)
        if (item && item->code().isString() && !item->code().string().empty()) codes.push_back(item->code().string());
}

TransactionsObject::ItemCodeList::ItemCodeList(const Pts& lines) {
    for (const auto& line : lines)
        if (line && line->item().isString() && !line->item().string().empty()) codes.push_back(line->item().string());
}

TransactionsObject::ItemCodeList::ItemCodeList(std::vector<std::string> itemCodes) {
    for (auto& code : itemCodes)
        if (!code.empty()) codes.push_back(std::move(code));
}

TransactionsObject::TransactionsObject() { postInit(); }

TransactionsObject::~TransactionsObject() = default;

void TransactionsObject::postInit() {
    m_isNewTransaction = false;
    m_isModifiedTransaction = false;
    m_isRestoredTransaction = false;
    m_didLoadTransactionItems = false;
    m_maxTranLine = 0;
}

void TransactionsObject::customerDidChanged() {}
void TransactionsObject::doccodeDidChanged() {}
void TransactionsObject::insdateDidChanged() {}
void TransactionsObject::relmapfromDidChanged() {}
void TransactionsObject::salesmanDidChanged() {}
