/*
 * Checks a list that calls its listeners through whichever callback interface they implement,
 * while holding them only weakly. The listener types differ in what they let a test see: one
 * records the callback, one lacks it, and one compares by value. Each test builds its own list and
 * owns the listeners through shared pointers, so dropping a pointer ends that listener's life.
 * Gathering the live listeners also compacts the list, so the order of calls matters where
 * wrappers are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneralClasses/MultiDelegateMethods.h"
#include "TestContainer.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A callback some listeners implement.
class SelectionListener {
public:
    virtual ~SelectionListener() = default;
    virtual void didSelect(const std::string& item) = 0;
};

class Listener : public ns::Object, public SelectionListener {
public:
    explicit Listener(std::string name) : m_name(std::move(name)) {}
    void didSelect(const std::string& item) override { received.push_back(m_name + ":" + item); }
    std::vector<std::string> received;

private:
    std::string m_name;
};

// Listens but does not implement the callback.
class Bystander : public ns::Object {};

// Two instances with the same code are equal.
class CodedListener : public ns::Object {
public:
    explicit CodedListener(int code) : m_code(code) {}
    bool isEqual(const ns::Object& other) const override {
        // The pointer form of the cast gives null for any other type, so a mixed comparison is
        // false and does not throw.
        auto* coded = dynamic_cast<const CodedListener*>(&other);
        return coded && coded->m_code == m_code;
    }
    // Built from the same code that isEqual compares, so equal listeners also hash alike; change
    // the two together.
    std::size_t hash() const override { return static_cast<std::size_t>(m_code); }

private:
    int m_code;
};

void broadcast(MultiDelegateMethods& list, const std::string& item) {
    // The template argument selects who is called: a Bystander in the list is passed over.
    list.forEachDelegate<SelectionListener>([&](SelectionListener& listener) { listener.didSelect(item); });
}

}  // namespace

TEST(MultiDelegateMethods, BroadcastReachesEachListenerThatAnswersOnce) {
    auto list = MultiDelegateMethods::create();
    auto first = std::make_shared<Listener>("first");
    auto second = std::make_shared<Listener>("second");
    auto bystander = std::make_shared<Bystander>();
    EXPECT_TRUE(list->addDelegate(first));
    EXPECT_FALSE(list->addDelegate(first));  // already there
    EXPECT_FALSE(list->addDelegate(nullptr));
    // first is already listed, so it is neither added again nor moved: the order stays first,
    // bystander, second.
    list->addDelegatesFromArray({bystander, second, first});

    broadcast(*list, "item");
    EXPECT_EQ(first->received, std::vector<std::string>{"first:item"});
    EXPECT_EQ(second->received, std::vector<std::string>{"second:item"});
    EXPECT_EQ(list->delegatesArray(), (std::vector<MultiDelegateMethods::Delegate>{first, bystander, second}));
}

TEST(MultiDelegateMethods, ListenersAreHeldWeaklyAndDeadOnesArePruned) {
    auto list = MultiDelegateMethods::create();
    auto kept = std::make_shared<Listener>("kept");
    auto gone = std::make_shared<Listener>("gone");
    std::weak_ptr<Listener> watch = gone;
    list->addDelegatesFromArray({gone, kept});
    // The temporary array from the line above is already destroyed, so this drops the last strong
    // reference.
    gone.reset();
    EXPECT_TRUE(watch.expired());  // registering never kept it alive

    EXPECT_EQ(list->wrapperObjectsMutableArray().size(), 2u);  // still there until the next walk
    // This call does the pruning, taking the wrapper count from 2 to 1; it must stay between the
    // two size checks.
    EXPECT_EQ(list->delegatesArray(), (std::vector<MultiDelegateMethods::Delegate>{kept}));
    EXPECT_EQ(list->wrapperObjectsMutableArray().size(), 1u);
}

TEST(MultiDelegateMethods, RemovingUsesTheListenersOwnEquality) {
    auto list = MultiDelegateMethods::create();
    auto listener = std::make_shared<CodedListener>(7);
    auto twin = std::make_shared<CodedListener>(7);
    auto other = std::make_shared<CodedListener>(8);
    EXPECT_TRUE(list->addDelegate(listener));
    EXPECT_FALSE(list->addDelegate(twin));  // equal listeners count as one

    EXPECT_FALSE(list->removeDelegate(other));  // never added: nothing changes
    EXPECT_FALSE(list->removeDelegate(nullptr));
    EXPECT_EQ(list->delegatesArray().size(), 1u);
    // twin is a separate object, but its code 7 equals the listener's 7, so the entry goes.
    EXPECT_TRUE(list->removeDelegate(twin));  // an equal object removes it
    EXPECT_TRUE(list->delegatesArray().empty());

    list->addDelegatesFromArray({listener, other});
    list->removeDelegatesInArray({other, listener});
    EXPECT_TRUE(list->delegatesArray().empty());
}

TEST(MultiDelegateMethods, Wrappers) {
    auto listener = std::make_shared<Bystander>();
    auto wrapper = MultiDelegateMethods::createWrapperObjectForDelegate(listener);
    EXPECT_EQ(MultiDelegateMethods::getDelegateFromWrapperObject(wrapper), listener);
    EXPECT_EQ(MultiDelegateMethods::getDelegateFromWrapperObject(listener), nullptr);  // not a wrapper
    EXPECT_EQ(MultiDelegateMethods::getDelegateFromWrapperObject(nullptr), nullptr);
    // The wrapper outlives its listener and must then yield null, not a dangling pointer.
    listener.reset();
    EXPECT_EQ(MultiDelegateMethods::getDelegateFromWrapperObject(wrapper), nullptr);
    EXPECT_EQ(wrapper->objectClass().name(), "MultiDelegateMethods");
    EXPECT_EQ(ns::Class::named("MultiDelegateMethods"), &MultiDelegateMethods::staticClass());
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
