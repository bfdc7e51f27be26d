#pragma once

namespace ostrel::test {

/// Runs the program's tests under an application object that exists already. A failure that reaches the
/// top-level guard fails the test that is running.
int runAllTests();

}  // namespace ostrel::test
