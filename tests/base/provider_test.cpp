/*
 * Checks how a scope makes, shares, replaces and ends the objects that providers describe. Each
 * service writes its name to a shared list when it is destroyed, so the tests can compare the
 * order in which objects end, and its name also tells what it was built from.
 */
#include "base/provider.h"

#include <gmock/gmock.h>

namespace ostrel::test {
namespace {

using testing::ElementsAre;

struct Service {
    ~Service() { ended.push_back(name); }

    std::string name;
    // Written to by the destructor, so the list has to outlive the services.
    std::vector<std::string>& ended;
};

struct Providers : testing::Test {
    std::vector<std::string> ended;
    const Provider<Service> store{
        [this](ProviderScope&) { return std::make_unique<Service>("store", ended); }};
    const Provider<Service> sync{[this](ProviderScope& scope) {
        return std::make_unique<Service>("sync on " + scope.get(store).name, ended);
    }};
    const KeyedProvider<std::string, Service> chat{
        [this](ProviderScope&, const std::string& room) { return std::make_unique<Service>(room, ended); }};
};

TEST_F(Providers, AreMadeOnceAndEndBeforeWhatTheyWereBuiltFrom) {
    {
        ProviderScope scope;
        EXPECT_EQ(&scope.get(sync), &scope.get(sync));
    }
    EXPECT_THAT(ended, ElementsAre("sync on store", "store"));
}

TEST_F(Providers, CanBeOverriddenOnlyBeforeUse) {
    ProviderScope scope;
    scope.override(store, std::make_shared<Service>("fake", ended));
    EXPECT_EQ(scope.get(sync).name, "sync on fake");
    // `sync` was already made by the `get` above, so its override comes too late.
    EXPECT_THROW(scope.override(sync, std::make_shared<Service>("late", ended)), std::logic_error);
}

TEST_F(Providers, ReportACycle) {
    // The factory refers to the provider it belongs to, which works because it runs only on `get`.
    // Asking again from inside must throw instead of recursing.
    const Provider<int> loop([&](ProviderScope& scope) { return std::make_unique<int>(scope.get(loop)); });
    EXPECT_THROW(ProviderScope().get(loop), std::logic_error);
}

TEST_F(Providers, KeyedOneGoesWithItsLastHolder) {
    ProviderScope scope;
    auto screen = scope.hold(chat, "a");
    auto thread = scope.hold(chat, "a");
    const auto other = scope.hold(chat, "b");
    EXPECT_EQ(screen, thread);
    screen.reset();
    EXPECT_EQ(scope.peek(chat, "a"), thread);
    thread.reset();
    // "b" is missing from the list because `other` still holds it.
    EXPECT_THAT(ended, ElementsAre("a"));
    EXPECT_EQ(scope.peek(chat, "a"), nullptr);
    EXPECT_EQ(scope.hold(chat, "a")->name, "a");
}

}  // namespace
}  // namespace ostrel::test
