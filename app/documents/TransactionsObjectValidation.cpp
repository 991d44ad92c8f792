// The engine's checks before a document is finalised: each line against the limits of its document type and the
// item's stock, the redeemed gifts' shipping, and the destination store of a transfer. Nothing here changes the
// document.
#include <cstdint>

#include "Categories/NSNumberAdditions.h"
#include "documents/TransactionExchangeInterface.h"
#include "documents/TransactionsObject.h"
#include "ns/Strings.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/ItemBalanceInventory.h"
#include "records/Pt.h"

namespace {

// Only these two codes have an effect in takeResult. Another code, such as the 0 that
// validatePtModel gives a line with warnings alone, neither stops the validation nor joins the
// questions.
constexpr std::int64_t kBlockingError = -1;
constexpr std::int64_t kQuestion = -2;

// Transaction types whose lines may stay without quantity: stock count, order, sell-in invoice.
bool allowsZeroQuantity(std::int64_t tranType) { return tranType == 0 || tranType == 1 || tranType == 7; }

ns::Value textList(const std::vector<std::string>& keys) {
    ns::Array list;
    for (const std::string& key : keys) list.push_back(ns::Value(key));
    return ns::Value(std::move(list));
}

// Sorts one result of a check: a blocking error ends the validation, a question joins the list.
bool takeResult(const ns::Error& result, ns::Error* error, std::vector<ns::Error>& questions) {
    if (!result.isSet()) return false;
    if (result.code == kBlockingError) {
        ns::setError(error, result);
        return true;
    }
    if (result.code == kQuestion) questions.push_back(result);
    return false;
}

}  // namespace

// Gathers a line's findings in two lists instead of stopping at the first, then reports them as
// one error. The error is cleared first, so a missing line, or a missing or finalised header,
// leaves it unset.
void TransactionsObject::validatePtModel(const std::shared_ptr<Pt>& line, ns::Error* error) {
    if (error) *error = ns::Error();
    const std::shared_ptr<Dt> header = dt();
    if (!line || !header || header->isFinalized()) return;
    std::shared_ptr<Document> document = header->document();
    // Without a document the type becomes INT64_MAX, which allowsZeroQuantity refuses, and the
    // limits below read as 0, which switches them off.
    const std::int64_t tranType = document ? document->tranType() : INT64_MAX;
    const std::int64_t itemBalanceCheck = document ? document->check_itembalance().integerValue() : 0;

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // True only when itemBalanceCheck is above 0, which needs a document; the stock step below
    // relies on this when it reads document without a null test.
    bool stockCheck = isItemBalanceInventoryEnabled() && itemBalanceCheck > 0;

    if (NSNumberAdditions::isNullOrZero(line->qty()) && NSNumberAdditions::isNullOrZero(line->qty_transformation())) {
        if (allowsZeroQuantity(tranType))
            warnings.push_back("ptItemValidationWarningZeroQty");
        else
            errors.push_back("ptItemValidationErrorZeroQty");
        stockCheck = false;
    }

    const double qty = line->qty().doubleValue();
    const std::int64_t maxQty = document ? document->check_max_qty_per_line().integerValue() : 0;
    const std::int64_t minQty = document ? document->check_min_qty_per_line().integerValue() : 0;
    // A limit of 0 means no limit, and the bounds themselves are allowed: with limits 2 and 10,
    // quantities 2 and 10 pass while 1 and 11 fail. A quantity of 0 skips both tests.
    if (line->qty().integerValue() != 0 && maxQty != 0 && qty > static_cast<double>(maxQty))
        errors.push_back("ptItemValidationErrorMaxQty");
    if (qty != 0 && minQty != 0 && qty < static_cast<double>(minQty)) errors.push_back("ptItemValidationErrorMinQty");

    if (document && document->check_zero_price().boolValue() && !line->isSampleItem() &&
        NSNumberAdditions::isNullOrZero(line->price()))
        errors.push_back("ptItemValidationErrorZeroPrice");

    if (stockCheck && line->item().isString()) {
        auto& stocks = itemsBalanceInventoryMutableDictionary();
        auto found = stocks.find(line->item().string());
        if (found != stocks.end() && found->second) {
            const std::int64_t stock = static_cast<std::int64_t>(found->second->stock());
            const std::int64_t total = getTotalQtyForPtModel(line).integerValue();
            // The two columns give the sign of the movement: imp_qty 0 and exp_qty 1 give -1, so a
            // stock of 5 with a total of 7 projects to -2 and is reported, while a total of 5
            // projects to 0 and passes.
            const std::int64_t direction = document->imp_qty().integerValue() - document->exp_qty().integerValue();
            const ns::Value projected =
                NSNumberAdditions::withRoundedDouble(static_cast<double>(stock + total * direction));
            if (projected.integerValue() < 0) {
                if (itemBalanceCheck == 1) warnings.push_back("ptItemValidationWarningItemBalance");
                if (itemBalanceCheck == 2) errors.push_back("ptItemValidationErrorItemBalance");
            }
        }
    }

    if (errors.empty() && warnings.empty()) return;
    ns::Value info{ns::Dictionary{}};
    info.set(ns::Value("ptModel"), ns::Value(line));
    if (!errors.empty()) info.set(ns::Value("errors"), textList(errors));
    if (!warnings.empty()) info.set(ns::Value("warnings"), textList(warnings));
    // The first error key becomes the message, or the first warning when there are no errors. The
    // full lists travel in info, so the other findings are not lost.
    ns::setError(error, ns::Error(errors.empty() ? warnings.front() : errors.front(),
                                  errors.empty() ? 0 : kBlockingError, std::move(info)));
}

void TransactionsObject::checkAndValidateRedeemedItemsWithError(ns::Error* error) {
    if (error) *error = ns::Error();
    const std::shared_ptr<Dt> header = dt();
    if (!header || header->isFinalized() || !isLoyalRedeemModuleActive()) return;
    TransactionExchangeInterface::validateExchangedItems(gtModelsArray().value_or(std::vector<std::shared_ptr<Gt>>{}),
                                                         gtShippingModel(), error);
}

// Checks the lines, then the gifts, then the destination store. The first blocking error returns
// at once and leaves questions empty, so the caller gets either that error or the questions, not
// both.
void TransactionsObject::validateTransactionWithError(ns::Error* error,
                                                      std::optional<std::vector<ns::Error>>* questions) {
    if (error) *error = ns::Error();
    if (questions) questions->reset();
    const std::shared_ptr<Dt> header = dt();
    if (!header || header->isFinalized()) return;

    std::vector<ns::Error> asked;
    for (const auto& line : ptModelsArray()) {
        ns::Error result;
        validatePtModel(line, &result);
        if (takeResult(result, error, asked)) return;
    }

    if (isLoyalRedeemModuleActive()) {
        ns::Error result;
        checkAndValidateRedeemedItemsWithError(&result);
        if (takeResult(result, error, asked)) return;
    }

    std::shared_ptr<Document> document = header->document();
    const std::int64_t tranType = document ? document->tranType() : INT64_MAX;
    // Types 4 and 5 can only come from an existing document, so it is read here without a null
    // test.
    if ((tranType == 4 || tranType == 5) && document->isReqToStoreActive() && ns::isNullOrBlank(header->to_store())) {
        const std::int64_t required = document->req_to_store().integerValue();
        if (required == 3) {
            ns::setError(error, ns::Error("alertMessageRequireFillReqToStore", kBlockingError));
            return;
        }
        if (required == 2) asked.push_back(ns::Error("alertMessageFillReqToStore", kQuestion));
    }

    // The optional is set only when something was asked, so a caller that finds it set has at
    // least one question.
    if (questions && !asked.empty()) *questions = std::move(asked);
}
