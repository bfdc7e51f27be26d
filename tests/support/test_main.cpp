#include "support/test_main.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include "support/await.h"

namespace ostrel::test {
namespace {

/// Lets the coroutines that died with a test's objects unwind, so that none of them shows up as a leak.
class UnwindAfterEachTest final : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        QThreadPool::globalInstance()->waitForDone();
        settle();
    }
};

}  // namespace

int runAllTests() {
    setUncaughtHandler([](const std::exception_ptr& error) {
        ADD_FAILURE() << "Uncaught: " << errorMessage(error).toStdString();
    });
    testing::UnitTest::GetInstance()->listeners().Append(new UnwindAfterEachTest);
    return RUN_ALL_TESTS();
}

}  // namespace ostrel::test

/// Read by AddressSanitizer. Allocations are traced through the libraries that keep no frame pointers, such
/// as OpenSSL's, so that a leak there names who allocated it and the suppressions below can tell.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

/// Read by LeakSanitizer. Under libsecret's calls GLib loses a few bytes that none of our code holds, and
/// Qt's TLS backend now and then a certificate chain of a connection that ends as the process does.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0\n"
           "leak:libqopensslbackend\n";
}
