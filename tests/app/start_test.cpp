#include <gtest/gtest.h>

#include "window/test_app.h"

namespace ostrel::test {
namespace {}  // namespace
}  // namespace ostrel::test
