#include "ui/Nib.h"

#include <map>
#include <mutex>

#include "ui/View.h"

namespace ui {

namespace {
struct NibRegistry {
    std::mutex mutex;
    std::map<std::string, Nib::Builder> nibs;
};
NibRegistry& nibRegistry() {
    static auto* r = new NibRegistry;
    return *r;
}
// Nesting depth of builders running on this thread (a builder may load another nib).
thread_local int t_instantiating = 0;
}  // namespace

void Nib::registerNib(const std::string& name, Builder builder) {
    auto& r = nibRegistry();
    std::lock_guard lock(r.mutex);
    r.nibs[name] = std::move(builder);
}

void Nib::unregisterNib(const std::string& name) {
    auto& r = nibRegistry();
    std::lock_guard lock(r.mutex);
    r.nibs.erase(name);
}

std::shared_ptr<Nib> Nib::nibWithName(const std::string& name) {
    auto& r = nibRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.nibs.find(name);
    if (it == r.nibs.end() || !it->second) return nullptr;
    return std::make_shared<Nib>(name, it->second);
}

std::vector<std::shared_ptr<ns::Object>> Nib::instantiateWithOwner(const std::shared_ptr<ns::Object>& owner) const {
    std::vector<std::shared_ptr<ns::Object>> objects;
    ++t_instantiating;
    try {
        objects = m_builder(owner);
    } catch (...) {
        --t_instantiating;
        throw;
    }
    --t_instantiating;
    for (const auto& object : objects) {
        if (auto view = std::dynamic_pointer_cast<View>(object)) view->awakeFromNibRecursively();
    }
    return objects;
}

bool Nib::isInstantiating() { return t_instantiating > 0; }

}  // namespace ui
