/*
 * Runs operations on background threads, by priority and up to a limit. The queue's data sits in a
 * shared state that the workers also hold, so work can go on after the OperationQueue object is
 * gone. Adding an operation puts it in pending and starts workers; a worker moves it to running,
 * calls start() without the lock, and leaves once nothing may start. Cancelling a pending
 * operation finishes it on the spot, and its blocks are released after unlocking. Where both
 * mutexes are held, the queue's is taken before the operation's.
 */
#include "ns/OperationQueue.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <stdexcept>

#include "RuntimeSupport.h"
#include "ns/Dispatch.h"

namespace ns {

namespace detail {

struct OperationQueueState : std::enable_shared_from_this<OperationQueueState> {
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::string name;
    int maxConcurrent{OperationQueue::kDefaultMaxConcurrentOperationCount};
    bool suspended{false};
    // Counts a worker from the moment it is requested until it leaves work().
    int workers{0};
    std::deque<std::shared_ptr<Operation>> pending;
    std::vector<std::shared_ptr<Operation>> running;  // in the order they started, which is the order added

    // A negative limit means the runtime's default, and 0 works as 1.
    int effectiveMaxLocked() const { return maxConcurrent < 0 ? defaultConcurrency() : std::max(1, maxConcurrent); }

    // Starts enough workers to run what may run now. A worker takes operations until none may start.
    void startWorkersLocked() {
        if (suspended || runtimeShuttingDown()) return;
        // Running operations count too, since each occupies a worker: with a limit of 4, one
        // running and two pending, three workers are wanted, so one existing worker is joined by
        // two more.
        std::size_t want = std::min(static_cast<std::size_t>(effectiveMaxLocked()), running.size() + pending.size());
        while (static_cast<std::size_t>(workers) < want) {
            ++workers;
            // The captured pointer keeps the state alive for as long as the thread works.
            startRuntimeThread([self = shared_from_this()] { self->work(); });
        }
    }

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            // Checked again after each operation, because the limit may have dropped meanwhile: if
            // it is now 2 and three others are running, this worker leaves.
            if (suspended || pending.empty() || static_cast<int>(running.size()) >= effectiveMaxLocked() ||
                runtimeShuttingDown()) {
                break;
            }
            // The first waiting operation of the highest priority.
            auto next = pending.begin();
            // The strict comparison keeps the earlier of two equals, so operations of the same
            // priority start in the order they were added.
            for (auto it = pending.begin(); it != pending.end(); ++it)
                if (static_cast<int>((*it)->queuePriority()) > static_cast<int>((*next)->queuePriority())) next = it;
            std::shared_ptr<Operation> op = std::move(*next);
            pending.erase(next);
            // Moved between the lists under a single lock, so waitUntilAllOperationsAreFinished()
            // cannot find the operation in neither.
            running.push_back(op);
            lock.unlock();
            try {
                op->start();
            } catch (...) {
                // The mutex is free here, as nameUnlocked() requires. Catching the exception lets
                // the worker carry on with the next operation.
                reportUncaughtException("operation \"" + op->name() + "\" of queue \"" + nameUnlocked() + "\"",
                                        std::current_exception());
            }
            lock.lock();
            running.erase(std::find(running.begin(), running.end(), op));
            cv.notify_all();
            lock.unlock();
            op.reset();  // released outside the lock
            lock.lock();
        }
        // Done under the same lock as the check that ended the loop: an operation added later
        // finds the lower count and starts a new worker.
        --workers;
        cv.notify_all();
    }

    // Takes the mutex itself, so it must be called without it.
    std::string nameUnlocked() const {
        std::lock_guard lock(mutex);
        return name;
    }

    // Finishes pending operations that were cancelled (the mutex held); returns what to run and release after.
    struct Leftovers {
        std::vector<std::function<void()>> completions;
        std::vector<Operation::Body> bodies;
        std::vector<std::shared_ptr<Operation>> operations;
        // To be called with no lock held, since destroying the bodies may run code that uses the
        // queue. Completions go to the global queue and do not run on the cancelling thread.
        void dispose() {
            for (auto& c : completions) {
                if (c) globalQueue().async(std::move(c));
            }
            bodies.clear();
            operations.clear();
        }
    };

    void finishCancelledLocked(const std::shared_ptr<Operation>& op, Leftovers& leftovers) {
        std::function<void()> completion;
        Operation::Body body;
        {
            std::lock_guard opLock(op->m_mutex);
            op->m_cancelled = true;
            // Makes a later start() return at once.
            op->m_started = true;
            op->finishLocked(completion, body);
        }
        leftovers.completions.push_back(std::move(completion));
        leftovers.bodies.push_back(std::move(body));
        leftovers.operations.push_back(op);
    }

    void cancelPending(const Operation* op) {
        Leftovers leftovers;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(pending.begin(), pending.end(), [&](const auto& p) { return p.get() == op; });
            // Not pending any more: a worker has taken it or it has finished, and the cancelled
            // flag is all that remains to act on.
            if (it == pending.end()) return;
            std::shared_ptr<Operation> removed = std::move(*it);
            pending.erase(it);
            finishCancelledLocked(removed, leftovers);
            cv.notify_all();
        }
        leftovers.dispose();
    }

    void cancelAllPendingLocked(Leftovers& leftovers) {
        for (auto& op : pending) finishCancelledLocked(op, leftovers);
        pending.clear();
        cv.notify_all();
    }
};

}  // namespace detail

// Operation

Operation::Operation(Body body, std::string name) : m_name(std::move(name)), m_body(std::move(body)) {}

Operation::~Operation() = default;

std::shared_ptr<Operation> Operation::create(Body body, std::string name) {
    return std::make_shared<Operation>(std::move(body), std::move(name));
}

std::string Operation::name() const {
    std::lock_guard lock(m_mutex);
    return m_name;
}

void Operation::setName(std::string name) {
    std::lock_guard lock(m_mutex);
    m_name = std::move(name);
}

// Has to be set before the operation finishes; a block set later is not run.
void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(m_mutex);
    m_completion = std::move(block);
}

void Operation::cancel() {
    m_cancelled = true;
    std::shared_ptr<detail::OperationQueueState> queue;
    {
        std::lock_guard lock(m_mutex);
        // The queue is copied out so that the operation's lock ends before cancelPending() takes
        // the queue's and then this one again.
        queue = m_queue.lock();
    }
    if (queue) queue->cancelPending(this);
}

void Operation::main() {
    // The body changes only before the operation starts and after it finished, never while main() runs.
    if (m_body) m_body(*this);
}

// Runs the operation once; further calls return without effect. One cancelled beforehand skips its
// body but still finishes and runs its completion.
void Operation::start() {
    // Keeps the operation alive to the end of the call, even if the body or the completion drops
    // the last other reference.
    std::shared_ptr<Operation> self = weak_from_this().lock();
    bool run;
    {
        std::lock_guard lock(m_mutex);
        if (m_started || m_finished) return;
        m_started = true;
        run = !m_cancelled;
        if (run) m_executing = true;
    }
    std::exception_ptr error;
    if (run) {
        try {
            main();
        } catch (...) {
            error = std::current_exception();
        }
    }
    std::function<void()> completion;
    Body body;
    {
        std::lock_guard lock(m_mutex);
        finishLocked(completion, body);
    }
    // Frees what the body captured before the completion runs and outside the lock. This also
    // breaks the cycle of a body that holds its own operation.
    body = nullptr;
    // Waiters were already woken by finishLocked(), so waitUntilFinished() may return before this
    // has run. The queue counts the operation as running until start() returns.
    if (completion) completion();
    if (error) std::rethrow_exception(error);
}

// The caller holds m_mutex. The blocks are handed out so that they can be run and destroyed after
// it is released.
void Operation::finishLocked(std::function<void()>& completion, Body& body) {
    m_executing = false;
    m_finished = true;
    m_queue.reset();
    completion = std::move(m_completion);
    m_completion = nullptr;
    body = std::move(m_body);
    m_body = nullptr;
    m_cv.notify_all();
}

// Must not be called from the operation's own body, which would wait for itself.
void Operation::waitUntilFinished() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [&] { return m_finished.load(); });
}

// OperationQueue

OperationQueue::OperationQueue(std::string name) : m_state(std::make_shared<detail::OperationQueueState>()) {
    m_state->name = std::move(name);
}

OperationQueue::~OperationQueue() {
    detail::OperationQueueState::Leftovers leftovers;
    {
        std::lock_guard lock(m_state->mutex);
        // Without the queue object nobody could resume a suspended state, so its pending
        // operations are cancelled, which also wakes those waiting for them. Otherwise the workers
        // carry on with what is pending.
        if (m_state->suspended) m_state->cancelAllPendingLocked(leftovers);
    }
    leftovers.dispose();
}

std::string OperationQueue::name() const { return m_state->nameUnlocked(); }

void OperationQueue::setName(std::string name) {
    std::lock_guard lock(m_state->mutex);
    m_state->name = std::move(name);
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    std::lock_guard lock(m_state->mutex);
    m_state->maxConcurrent = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
    // A higher limit takes effect at once; a lower one lets running operations end and only holds
    // back new ones.
    m_state->startWorkersLocked();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->maxConcurrent;
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    if (!operation) throw std::invalid_argument("OperationQueue::addOperation: null operation");
    {
        std::lock_guard opLock(operation->m_mutex);
        // An operation can be queued once only, because m_enqueued is not cleared when it
        // finishes.
        if (operation->m_enqueued || operation->m_started || operation->m_finished) {
            throw std::invalid_argument("OperationQueue::addOperation: operation already enqueued, running or finished");
        }
        operation->m_enqueued = true;
        operation->m_queue = m_state;
    }
    // The operation's lock has ended by now. If cancel() comes in between, it finds nothing
    // pending, and start() later skips the body because of the flag.
    std::lock_guard lock(m_state->mutex);
    m_state->pending.push_back(operation);
    m_state->startWorkersLocked();
}

std::shared_ptr<Operation> OperationQueue::addOperation(Operation::Body body, std::string name) {
    auto op = Operation::create(std::move(body), std::move(name));
    addOperation(op);
    return op;
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> block, std::string name) {
    return addOperation(Operation::Body([block = std::move(block)](Operation&) { block(); }), std::move(name));
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::shared_ptr<Operation>> all = m_state->running;
    all.insert(all.end(), m_state->pending.begin(), m_state->pending.end());
    return all;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running.size() + m_state->pending.size();
}

std::shared_ptr<Operation> OperationQueue::operationNamed(const std::string& name) const {
    // Searches a copy, running operations first, so op->name() is called without the queue's
    // mutex.
    for (auto& op : operations()) {
        if (op->name() == name) return op;
    }
    return nullptr;
}

void OperationQueue::cancelAllOperations() {
    detail::OperationQueueState::Leftovers leftovers;
    {
        std::lock_guard lock(m_state->mutex);
        // A running operation is only flagged, and its body has to watch for that; pending ones
        // are finished right here.
        for (auto& op : m_state->running) op->m_cancelled = true;
        m_state->cancelAllPendingLocked(leftovers);
    }
    leftovers.dispose();
}

void OperationQueue::setSuspended(bool suspended) {
    std::lock_guard lock(m_state->mutex);
    m_state->suspended = suspended;
    // Workers leave while the queue is suspended, so resuming has to start new ones.
    if (!suspended) m_state->startWorkersLocked();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->suspended;
}

// With operations pending in a suspended queue, this waits until the queue is resumed or they are
// cancelled.
void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(m_state->mutex);
    m_state->cv.wait(lock, [&] { return m_state->pending.empty() && m_state->running.empty(); });
}

}  // namespace ns
