// TransactionsActionProtocol: how the document screen's child views (the header panel, the totals summary) tell the
// screen of a button tap, a header value change or a refresh request. Every operation is optional: the defaults do
// nothing. A host derives from it and hands itself to the child, which holds it weakly.
//
//     class DocumentScreen : public ZOVViewController, public TransactionsActionProtocol {
//         void transactionViewControllerDidButtonTapped(ui::ViewController& sender, ui::View* button,
//                                                       const ns::Value& userInfo) override { ... }
//     };
//     summary->setTransactionDelegate(screen);
//
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ns/Value.h"

class NEBOrmModel;
namespace ui {
class View;
class ViewController;
}  // namespace ui

class TransactionsActionProtocol {
public:
    virtual ~TransactionsActionProtocol() = default;

    // A button of a child view was tapped.
    virtual void transactionViewDidButtonTapped(ui::View& sender, ui::View* button) {
        (void)sender;
        (void)button;
    }
    // A button of a child screen was tapped; userInfo says what the tap is about (the summary: the more-info state
    // the tap is about to set, as a boolean).
    virtual void transactionViewControllerDidButtonTapped(ui::ViewController& sender, ui::View* button,
                                                          const ns::Value& userInfo) {
        (void)sender;
        (void)button;
        (void)userInfo;
    }
    // A header value was changed in a child screen.
    virtual void transactionViewControllerDtValueChangedTo(ui::ViewController& sender, const ns::Value& value,
                                                           const std::optional<std::string>& description,
                                                           const std::string& column) {
        (void)sender;
        (void)value;
        (void)description;
        (void)column;
    }
    // A child screen asks the host to check and refresh the values shown for a record.
    virtual void transactionViewControllerCheckAndRefreshValuesForModel(ui::ViewController& sender,
                                                                        const std::shared_ptr<NEBOrmModel>& model) {
        (void)sender;
        (void)model;
    }
};
