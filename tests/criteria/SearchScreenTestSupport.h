// What the search view and search screen tests share: a gate that holds a search's query on its background thread
// until the test opens it (with a time limit, so a fault fails the test instead of hanging it), and a delegate of the
// search view that records the queries it was asked to run (thread, columns and values of the criteria it was given)
// and the deliveries it received.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "criteria/Criterio.h"
#include "criteria/ModelSearchView.h"
#include "ns/RunLoop.h"

namespace searchtest {

// Blocks the threads that wait on it until it is opened.
class Gate {
public:
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // False when it did not open within the limit.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open{false};
};

// One criterion as a query saw it.
struct SeenCriterio {
    std::string column;
    std::string value;
};

struct Query {
    std::thread::id thread;
    std::vector<SeenCriterio> criteria;
    // The criteria themselves, to read them again later in the query.
    ModelSearchViewDelegate::Criteria objects;
    // The value of the criterion of that column, or "" when the query had none.
    std::string valueOf(const std::string& column) const {
        for (const auto& c : criteria)
            if (c.column == column) return c.value;
        return "";
    }
};

struct Delivery {
    std::thread::id thread;
    std::optional<ns::Array> results;
};

class RecordingSearchDelegate : public ns::Object, public ModelSearchViewDelegate {
public:
    // Answers a query (on the search thread); none by default.
    std::function<std::optional<ns::Array>(const Query&)> answer;

    std::optional<ns::Array> modelSearchViewExecuteSystemQueryOrProcedureForCriteria(
        const Criteria& criteria) override {
        Query query;
        query.thread = std::this_thread::get_id();
        for (const auto& c : criteria) query.criteria.push_back({c->columnName(), c->value()});
        query.objects = criteria;
        std::function<std::optional<ns::Array>(const Query&)> reply;
        {
            std::lock_guard lock(mutex);
            queries.push_back(query);
            reply = answer;
        }
        ++running;
        auto found = reply ? reply(query) : std::nullopt;
        --running;
        return found;
    }
    void modelSearchViewSearchCompletedWithResults(ModelSearchView&, const std::optional<ns::Array>& results,
                                                   const std::shared_ptr<ZOVTextField>&) override {
        deliveries.push_back({std::this_thread::get_id(), results});
    }
    void showProgressHudForView() override { ++progressShown; }
    bool searchHasChangedCriteria() override {
        ++changedReports;
        return true;
    }

    std::vector<Query> queriesSoFar() {
        std::lock_guard lock(mutex);
        return queries;
    }

    std::mutex mutex;
    std::vector<Query> queries;
    std::vector<Delivery> deliveries;
    int progressShown{0};
    std::atomic<int> changedReports{0};
    // Queries answering right now.
    std::atomic<int> running{0};
};

// Runs the main loop (its queue included) until the condition holds; false after the limit of real time.
inline bool runUntil(const std::function<bool()>& condition, double limitSeconds = 10.0) {
    return ns::RunLoop::main().runUntil(condition, limitSeconds);
}

inline ns::Array rows(std::initializer_list<const char*> texts) {
    ns::Array a;
    for (const char* t : texts) a.push_back(ns::Value(t));
    return a;
}

}  // namespace searchtest
