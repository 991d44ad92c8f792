// What the document screens ask of the agenda module's activity editor ("CustomerActivityEditViewController"): a new
// activity for a sale's header, not saved by the editor but handed back when it closes (its modal container
// returns the records it produced, the new activity among them). The document screens find the editor by class
// name and talk to it through this interface only; without such a class nothing opens, as the platform's lookup of
// a missing class answers nil.
//
//     auto editor = TransactionsActivityEditScreenInterface::newActivityEditScreen();   // null without the module
//     if (editor.interface) {
//         editor.interface->createTempActivityForDt(header, {3, 4});
//         TopContainerViewController::presentVC(editor.screen, true, 2, links);
//     }
//
// Threads: main thread only, as the screens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ns/Object.h"
#include "ns/Value.h"

class Dt;
class ZOVViewController;

class TransactionsActivityEditScreenInterface {
public:
    static constexpr const char* kClassName = "CustomerActivityEditViewController";

    virtual ~TransactionsActivityEditScreenInterface() = default;

    // A new activity editor with its interface (both null when the class is missing or lacks this interface).
    struct Created {
        std::shared_ptr<ZOVViewController> screen;
        TransactionsActivityEditScreenInterface* interface { nullptr };
    };
    static Created newActivityEditScreen();

    // What the editor hands back through its modal container when it closes: the records it produced (the new
    // activity among them), in order.
    class ReturnedRecords : public ns::Object {
    public:
        explicit ReturnedRecords(ns::Array records) : m_records(std::move(records)) {}
        const ns::Array& records() const { return m_records; }

    private:
        ns::Array m_records;
    };

    // Prepares a new activity for the header's customer (with the header's anonymous, tourist, country, mobile
    // and club data), offering only activity types of the given type groups.
    virtual void createTempActivityForDt(const std::shared_ptr<Dt>& header,
                                         const std::vector<std::int64_t>& activityTypeGroups) = 0;
};
