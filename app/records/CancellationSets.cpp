#include "records/CancellationSets.h"

#include "records/Gt.h"

std::optional<CancellationSets::Records> CancellationSets::prepareCancelForDt(const std::shared_ptr<Dt>&) {
    return std::nullopt;
}

std::optional<CancellationSets::Records> CancellationSets::prepareCancelForGtItems(const std::shared_ptr<Gt>&) {
    return std::nullopt;
}

std::optional<CancellationSets::Records> CancellationSets::prepareCancelForAt(const std::shared_ptr<At>&) {
    return std::nullopt;
}
