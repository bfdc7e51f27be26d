/*
 * Runs all tests under one application object, a test display in window builds and a plain
 * QCoreApplication otherwise; merely listing them creates neither.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "support/test_main.h"
#ifdef OSTREL_TEST_WINDOW
#include "window/test_display.h"
#endif

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
#ifdef OSTREL_TEST_WINDOW
    const ostrel::test::TestDisplay display(argc, argv);
#else
    const QCoreApplication application(argc, argv);
#endif
    return ostrel::test::runAllTests();
}
