/*
 * Keeps each instance under its provider's address and, in order of completion, for teardown.
 */
#include "base/provider.h"

#include <algorithm>
#include <stdexcept>

#include <QScopeGuard>

namespace ostrel {

// Pops one by one, since a vector does not promise to destroy its elements last to first.
ProviderScope::~ProviderScope() {
    while (!_inOrder.empty()) _inOrder.pop_back();
}

void* ProviderScope::find(Name name) const {
    const auto entry = _byName.find(name);
    return entry == _byName.end() ? nullptr : entry->second;
}

void* ProviderScope::create(Name name, const std::function<std::shared_ptr<void>()>& factory) {
    if (std::ranges::count(_underConstruction, name) > 0)
        throw std::logic_error("A provider depends on itself");
    _underConstruction.push_back(name);
    const auto done = qScopeGuard([this] { _underConstruction.pop_back(); });
    // Adopted only once the factory returns, so services it asked for stand earlier in `_inOrder`
    // and go later.
    return adopt(name, factory());
}

void* ProviderScope::adopt(Name name, std::shared_ptr<void> instance) {
    if (!_byName.emplace(name, instance.get()).second) {
        throw std::logic_error("A provider was overridden after its first use");
    }
    return _inOrder.emplace_back(std::move(instance)).get();
}

}  // namespace ostrel
