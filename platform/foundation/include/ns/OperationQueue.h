// Operations and operation queues, in the manner of the platform's.
//
// An operation queue starts its operations in the order they were added, at most maxConcurrentOperationCount at
// a time, each on a worker thread of the queue (queues do not share threads with the global dispatch pool, so
// slow blocking work such as downloads cannot starve it). A suspended queue starts nothing new; operations
// already running continue. Cancelling an operation that has not started removes it from its queue at once:
// its body never runs and it is finished. A running operation sees isCancelled() and may stop early.
// Among the operations waiting in a queue, the one of the highest queue priority starts first (those of equal
// priority in the order they were added). The quality of service is kept for the caller: the stand-in's worker
// threads all run at one priority.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ns {

namespace detail {
struct OperationQueueState;
}

class Operation : public std::enable_shared_from_this<Operation> {
public:
    using Body = std::function<void(Operation&)>;

    // The platform's values.
    enum class QueuePriority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };
    enum class QualityOfService : int {
        Background = 9,
        Utility = 17,
        Default = -1,
        UserInitiated = 25,
        UserInteractive = 33,
    };

    explicit Operation(Body body = {}, std::string name = {});
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    static std::shared_ptr<Operation> create(Body body, std::string name = {});

    // Thread-safe.
    std::string name() const;
    void setName(std::string name);
    // Normal unless set. A priority set while the operation waits in a queue counts from the next start on.
    // Thread-safe.
    QueuePriority queuePriority() const { return m_queuePriority.load(); }
    void setQueuePriority(QueuePriority priority) { m_queuePriority = priority; }
    // Default unless set. Thread-safe.
    QualityOfService qualityOfService() const { return m_qualityOfService.load(); }
    void setQualityOfService(QualityOfService quality) { m_qualityOfService = quality; }

    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isExecuting() const { return m_executing.load(); }
    bool isFinished() const { return m_finished.load(); }

    // Called once the operation finished: on the thread that ran it, or on the global queue for an operation
    // cancelled before it started. Released after the call.
    void setCompletionBlock(std::function<void()> block);

    // Runs the operation on the calling thread, as a queue does: a cancelled operation only finishes. Ignored
    // once started. An exception from the body is rethrown after the operation finished.
    void start();
    // Blocks until the operation is finished.
    void waitUntilFinished();

protected:
    // The work; by default calls the body. Subclasses may override it instead of giving a body.
    virtual void main();

private:
    friend struct detail::OperationQueueState;
    friend class OperationQueue;

    // Marks the operation finished (m_mutex held) and hands over its completion block and body, which the
    // caller runs or releases outside every lock.
    void finishLocked(std::function<void()>& completion, Body& body);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::string m_name;
    Body m_body;
    std::function<void()> m_completion;
    std::atomic<QueuePriority> m_queuePriority{QueuePriority::Normal};
    std::atomic<QualityOfService> m_qualityOfService{QualityOfService::Default};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
    bool m_started{false};
    bool m_enqueued{false};
    std::weak_ptr<detail::OperationQueueState> m_queue;
};

class OperationQueue {
public:
    // The default of maxConcurrentOperationCount: the width of the global dispatch pool.
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(std::string name = {});
    // Running and pending operations go on to completion; a suspended queue's pending operations are cancelled.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    std::string name() const;
    void setName(std::string name);

    // -1 (the default) means the width of the global pool; values below 1 otherwise count as 1.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    // Throws std::invalid_argument for an operation that is already in a queue, running or finished.
    void addOperation(const std::shared_ptr<Operation>& operation);
    // Wraps the block in an operation, adds it and returns it.
    std::shared_ptr<Operation> addOperation(Operation::Body body, std::string name = {});
    std::shared_ptr<Operation> addOperation(std::function<void()> block, std::string name = {});

    // Operations not yet finished (running, then waiting), in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;
    // The first unfinished operation of that name, or null.
    std::shared_ptr<Operation> operationNamed(const std::string& name) const;

    void cancelAllOperations();
    void setSuspended(bool suspended);
    bool isSuspended() const;
    // Blocks until no operation is running or waiting (forever if the queue is suspended with waiting work).
    void waitUntilAllOperationsAreFinished();

private:
    std::shared_ptr<detail::OperationQueueState> m_state;
};

}  // namespace ns
