#pragma once

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QtGlobal>

namespace ostrel {

class ProviderScope;

/// Names a service and says how to make it. Declared `extern const` beside the service's type:
///
///     const Provider<Drafts> draftsProvider([](ProviderScope& scope) {
///         return std::make_unique<Drafts>(scope.get(sharedPreferencesProvider));
///     });
template <typename T>
class Provider {
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderScope&)>;

    /// A provider without a factory must be overridden before its first use.
    Provider() = default;
    explicit Provider(Factory factory) : _factory(std::move(factory)) {}
    Q_DISABLE_COPY_MOVE(Provider)

private:
    friend class ProviderScope;
    Factory _factory;
};

/// Names a family of objects, one per key, each of which lives only while somebody holds it.
template <typename Key, typename T>
class KeyedProvider {
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderScope&, const Key&)>;

    explicit KeyedProvider(Factory factory) : _factory(std::move(factory)) {}
    Q_DISABLE_COPY_MOVE(KeyedProvider)

private:
    friend class ProviderScope;
    Factory _factory;
};

/// Creates each service on first use and destroys them in reverse order, so a service outlives all that were
/// built from it. Only factories and the composition root see the scope. Main thread only.
class ProviderScope {
public:
    ProviderScope() = default;
    Q_DISABLE_COPY_MOVE(ProviderScope)
    ~ProviderScope();

    template <typename T>
    T& get(const Provider<T>& provider) {
        if (void* existing = find(&provider)) return *static_cast<T*>(existing);
        return *static_cast<T*>(create(&provider, [&] { return provider._factory(*this); }));
    }

    /// The object of `key`, shared with its other holders and destroyed with the last of them.
    template <typename Key, typename T>
    [[nodiscard]] std::shared_ptr<T> hold(const KeyedProvider<Key, T>& provider,
                                          const std::type_identity_t<Key>& key) {
        if (auto existing = peek(provider, key)) return existing;
        auto created = provider._factory(*this, key);
        auto& family = familyOf(provider);
        std::erase_if(family, [](const auto& member) { return member.second.expired(); });
        family[key] = created;
        return created;
    }

    /// The object of `key` if somebody holds it now, else null.
    template <typename Key, typename T>
    std::shared_ptr<T> peek(const KeyedProvider<Key, T>& provider, const std::type_identity_t<Key>& key) {
        const auto& family = familyOf(provider);
        const auto member = family.find(key);
        return member == family.end() ? nullptr : member->second.lock();
    }

    /// Makes `instance` the provider's service. Throws if the provider has been used already.
    template <typename T, typename Actual>
    Actual& override(const Provider<T>& provider, std::shared_ptr<Actual> instance) {
        adopt(&provider, std::shared_ptr<T>(instance));
        return *instance;
    }

    /// Whether the service exists already, by use or by override.
    template <typename T>
    bool has(const Provider<T>& provider) const {
        return find(&provider) != nullptr;
    }

private:
    using Name = const void*;

    template <typename Key, typename T>
    auto& familyOf(const KeyedProvider<Key, T>& provider) {
        using Family = std::map<Key, std::weak_ptr<T>>;
        void* family = find(&provider);
        return *static_cast<Family*>(family ? family : adopt(&provider, std::make_shared<Family>()));
    }

    void* find(Name name) const;
    void* create(Name name, const std::function<std::shared_ptr<void>()>& factory);
    void* adopt(Name name, std::shared_ptr<void> instance);

    std::unordered_map<Name, void*> _byName;
    std::vector<std::shared_ptr<void>> _inOrder;
    std::vector<Name> _underConstruction;
};

}  // namespace ostrel
