// The nib registry: views and cells that the system loads "from a nib" are registered in code under the nib's
// name, with a function that builds the top-level objects and connects the owner's outlets.
//
// Use: Nib::registerNib("CustomerCell", [](const std::shared_ptr<ns::Object>& owner) { ...; return objects; });
//      auto objects = Nib::nibWithName("CustomerCell")->instantiateWithOwner(owner);
// An unknown nib name answers null, as a missing nib would. After building, awakeFromNib() runs on every view of
// the built trees, as the platform calls it on every object of the nib.
// Threads: registration and lookup are thread-safe; the views are used on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ns/Object.h"

namespace ui {

class Nib : public ns::Object {
public:
    // Builds the nib's top-level objects (views first, in the nib's order); `owner` (may be null) is the object
    // whose outlets the builder connects.
    using Builder = std::function<std::vector<std::shared_ptr<ns::Object>>(const std::shared_ptr<ns::Object>& owner)>;

    // Registers (or replaces) a nib.
    static void registerNib(const std::string& name, Builder builder);
    static void unregisterNib(const std::string& name);
    // The nib of that name, or null when none is registered.
    static std::shared_ptr<Nib> nibWithName(const std::string& name);

    const std::string& name() const { return m_name; }
    // The top-level objects of a new copy of the nib.
    std::vector<std::shared_ptr<ns::Object>> instantiateWithOwner(const std::shared_ptr<ns::Object>& owner) const;
    // Whether a nib's builder is running on this thread: views made now are nib objects, which take their
    // configuration in awakeFromNib rather than at creation.
    static bool isInstantiating();

    Nib(std::string name, Builder builder) : m_name(std::move(name)), m_builder(std::move(builder)) {}

private:
    std::string m_name;
    Builder m_builder;
};

}  // namespace ui
