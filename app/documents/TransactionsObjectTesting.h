// TransactionsObjectTesting: what tests need to see the document engine as a new process would.
//
//     TransactionsObjectTesting::forgetDtTransferActiveForSend2();   // the next finalisation reads the settings
//
// Threads: any thread.
#pragma once

namespace TransactionsObjectTesting {

// Forgets the answer of TransactionsObject::isDtTransferActiveForSend2, which is otherwise kept for the process.
void forgetDtTransferActiveForSend2();

}  // namespace TransactionsObjectTesting
