// FReportDelegate: what the free report's model and engine tell the screen that shows a report. Every operation is
// optional: the defaults answer "does not respond" or do nothing.
//
// Threads: the cell operations on the main thread (the grid draws there); the engine's data notice on the main
// queue, its completion notice on the engine's background thread (the receiver moves to the main queue before it
// touches views).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "ns/Value.h"

class FReportColumnObject;
class FReportMethodsObject;
class FReportSetupObject;
namespace ui {
class View;
}

class FReportDelegate {
public:
    // The engine's result: one table model per table line, by line number.
    using ReportDictionary = std::map<std::int64_t, std::shared_ptr<FReportSetupObject>>;

    virtual ~FReportDelegate() = default;

    // A footer cell asks for its computed value (computedType: 1 sum, 2 max, 3 min, 4 average). nullopt: the
    // delegate does not answer, and the cell keeps its value; a nil value: the answer is "none".
    virtual std::optional<ns::Value> fReportColumnObjectGetColumnValueForType(FReportColumnObject& /*column*/,
                                                                              unsigned /*computedType*/) {
        return std::nullopt;
    }
    // A cell was tapped in a view (the grid sorts on header taps).
    virtual void fReportColumnObjectDidTappedFromView(FReportColumnObject& /*column*/,
                                                      const std::shared_ptr<ui::View>& /*view*/) {}
    // The server answered without error; the engine is about to read its XML.
    virtual void fReportMethodsObjectReceivedDataAndWillCalculateXML(FReportMethodsObject& /*engine*/) {}
    // The end of every read of an answer: the models and the line to show (none when nothing can be shown).
    virtual void fReportMethodsObjectfDidInitializeReportDictionary(const ReportDictionary& /*dictionary*/,
                                                                    std::optional<std::int64_t> /*selectedLinenum*/) {}
};
