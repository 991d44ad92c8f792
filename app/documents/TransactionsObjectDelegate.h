// TransactionsObjectDelegate: what a listener of the document engine (TransactionsObject) hears.
//
// Every operation is optional. A listener derives from ns::Object (the engine keeps its listeners in a
// MultiDelegateMethods list, weakly) and from this interface, and overrides what it handles; the defaults do
// nothing. The broadcast operations are sent to every listener in the order the listeners were added. The two
// operations that only one listener takes (choosing a quantity, reporting an error) go to the first listener that
// says it implements them: a listener that overrides one of them also answers true from the matching responds...
// operation, as the engine cannot tell an override apart from the default otherwise.
//
//     class LinesScreen : public ZOVViewController, public TransactionsObjectDelegate {
//         void transactionsObjectDidRefreshPtModels(TransactionsObject& engine) override { reload(); }
//         bool respondsToShouldSelectQtyForPtModel() const override { return true; }
//         void transactionsObjectShouldSelectQtyForPtModel(TransactionsObject&, const std::shared_ptr<Pt>& line)
//             override { showNumPadFor(line); }
//     };
//     engine->addDelegate(screen);       // held weakly
//
// Threads: called synchronously on the engine's thread (the main thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ns/Value.h"

class TransactionsObject;
class NEBOrmModel;
class Pt;

class TransactionsObjectDelegate {
public:
    using Pts = std::vector<std::shared_ptr<Pt>>;
    using Models = std::vector<std::shared_ptr<NEBOrmModel>>;

    virtual ~TransactionsObjectDelegate() = default;

    // ---- Sent to every listener ----
    // Lines were added, changed or removed.
    virtual void transactionsObjectDidRefreshPtModels(TransactionsObject& /*engine*/) {}
    // Other records (points, gifts, shipping, activities, appointment) were added, changed or removed.
    virtual void transactionsObjectDidRefreshOtherTransactionModels(TransactionsObject& /*engine*/) {}
    // After an apply that saved the header or asked for its views to be rebuilt (reload).
    virtual void transactionsObjectDidRefreshTransactionAndAllTransactionItems(TransactionsObject& /*engine*/,
                                                                               bool /*headerSaved*/,
                                                                               bool /*reload*/) {}
    // After an apply without reload that touched lines: the changed lines that were listed already, and the
    // newly listed lines.
    virtual void transactionsObjectDidUpdatePtModelsWithNewPtModels(TransactionsObject& /*engine*/,
                                                                    const Pts& /*changed*/, const Pts& /*added*/) {}
    // The same for the other records.
    virtual void transactionsObjectDidUpdatedOtherTransactionModelsWithNewOtherTransactionModels(
        TransactionsObject& /*engine*/, const Models& /*changed*/, const Models& /*added*/) {}
    // After lines were taken from the line list.
    virtual void transactionsObjectDidRemovePtModels(TransactionsObject& /*engine*/, const Pts& /*removed*/) {}
    // After records were taken from the other list.
    virtual void transactionsObjectDidRemoveOtherTransactionModels(TransactionsObject& /*engine*/,
                                                                   const Models& /*removed*/) {}
    // A header column has a new value; oldValue is the value before the change.
    virtual void transactionsObjectDidRefreshTransactionColumnFromOldValue(TransactionsObject& /*engine*/,
                                                                           const std::string& /*column*/,
                                                                           const ns::Value& /*oldValue*/) {}

    // ---- Taken by the first listener that implements them ----
    // The user should choose the quantity of an existing line (an item added again to a document type that asks
    // for the quantity). A listener that implements it makes the engine answer canSelectQtyFromNumPad.
    virtual bool respondsToShouldSelectQtyForPtModel() const { return false; }
    virtual void transactionsObjectShouldSelectQtyForPtModel(TransactionsObject& /*engine*/,
                                                             const std::shared_ptr<Pt>& /*line*/) {}
    // A save or delete failed.
    virtual bool respondsToLogErrorWithTitleAndErrorMessage() const { return false; }
    virtual void transactionsObjectLogErrorWithTitleAndErrorMessage(TransactionsObject& /*engine*/,
                                                                    const std::string& /*title*/,
                                                                    const std::string& /*message*/) {}
};
