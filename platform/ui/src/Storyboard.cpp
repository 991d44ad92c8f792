#include "ui/Storyboard.h"

#include <map>
#include <mutex>

#include "ui/ViewController.h"

namespace ui {

namespace {
struct StoryboardRegistry {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, Storyboard::Factory>> scenes;
};
StoryboardRegistry& storyboardRegistry() {
    static auto* r = new StoryboardRegistry;
    return *r;
}
}  // namespace

void Storyboard::registerViewController(const std::string& storyboard, const std::string& identifier, Factory factory) {
    auto& r = storyboardRegistry();
    std::lock_guard lock(r.mutex);
    r.scenes[storyboard][identifier] = std::move(factory);
}

void Storyboard::unregisterStoryboard(const std::string& storyboard) {
    auto& r = storyboardRegistry();
    std::lock_guard lock(r.mutex);
    r.scenes.erase(storyboard);
}

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
    auto& r = storyboardRegistry();
    std::lock_guard lock(r.mutex);
    if (!r.scenes.count(name)) return nullptr;
    return std::make_shared<Storyboard>(name);
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) const {
    Factory factory;
    {
        auto& r = storyboardRegistry();
        std::lock_guard lock(r.mutex);
        auto board = r.scenes.find(m_name);
        if (board == r.scenes.end()) return nullptr;
        auto scene = board->second.find(identifier);
        if (scene == board->second.end() || !scene->second) return nullptr;
        factory = scene->second;  // called outside the lock: a factory may look up other scenes
    }
    auto controller = factory();
    if (controller) controller->awakeFromNib();
    return controller;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
    return instantiateViewControllerWithIdentifier("");
}

}  // namespace ui
