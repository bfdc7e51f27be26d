#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/test_main.h"
#include "windows/program.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication::addLibraryPath(ostrel::test::packageFolder() + "/data/assets/plugins");
    const QGuiApplication application(argc, argv);
    return ostrel::test::runAllTests();
}
