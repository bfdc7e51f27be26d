#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QSslSocket>

#include "base/deployment.h"
#include "base/files.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/program.h"

namespace ostrel::test {
namespace {

/// The window has no background of its own, so it is black wherever the view has not drawn.
bool isDrawnAllOver(const QImage& image) {
    const QRect area = image.rect();
    return std::ranges::none_of(std::array{area.topLeft(), area.center(), area.bottomRight()},
                                [&](QPoint point) { return image.pixelColor(point) == Qt::black; });
}

TEST(Package, DrawsItsWindowAndClosesCleanly) {
    Program program(packageFolder());
    ASSERT_TRUE(program.waitUntilShown());
    EXPECT_EQ(frameOf(program.view()), clientAreaOf(program.window()));
    SendMessageW(program.window(), WM_FONTCHANGE, 0, 0);
    EXPECT_TRUE(eventually([&] { return isDrawnAllOver(program.screenshot("windows-start")); }));
    EXPECT_EQ(program.close(), 0u);
}

// Wine shows nothing of what Direct3D draws, but the frames and the render thread are those of a real
// Windows.
TEST(Package, ShowsAndClosesWithDirect3D) {
    const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
    const auto restore = qScopeGuard([&] { qputenv("QT_QUICK_BACKEND", backend); });
    qputenv("QT_QUICK_BACKEND", "rhi");
    Program program(packageFolder());
    ASSERT_TRUE(program.waitUntilShown());
    EXPECT_EQ(program.close(), 0u);
}

TEST(Package, ASecondStartBringsTheFirstBack) {
    Program first(packageFolder());
    ASSERT_TRUE(first.waitUntilShown());
    ShowWindow(first.window(), SW_MINIMIZE);
    ASSERT_TRUE(eventually([&] { return IsIconic(first.window()); }));
    EXPECT_EQ(Program(packageFolder()).exitCode(), 0u);
    EXPECT_TRUE(eventually([&] { return !IsIconic(first.window()); }));
    EXPECT_EQ(first.close(), 0u);
}

TEST(Package, DoesNotStartWithoutAPlugin) {
    QFile plugin(packageFolder() + "/data/assets/plugins/imageformats/qgif.dll");
    const QString path = plugin.fileName();
    ASSERT_TRUE(plugin.rename(packageFolder() + "/qgif.aside"));
    const auto restore = qScopeGuard([&] { plugin.rename(path); });
    EXPECT_EQ(Program(packageFolder()).exitCode(), 1u);
}

TEST(Package, HasTlsAndEveryImageFormat) {
    EXPECT_EQ(QSslSocket::activeBackend(), "schannel");
    for (const char* format : {"png", "jpeg", "gif", "webp", "svg"}) {
        EXPECT_TRUE(QImageReader::supportedImageFormats().contains(format)) << format;
    }
}

TEST(Package, NamesItsVersion) {
    const std::wstring path = (packageFolder() + "/ostrel.exe").toStdWString();
    std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, block.size(), block.data()));
    const auto field = [&](const std::wstring& name) {
        void* value = nullptr;
        UINT length = 0;
        VerQueryValueW(block.data(), (L"\\StringFileInfo\\040904b0\\" + name).c_str(), &value, &length);
        return QString::fromWCharArray(static_cast<wchar_t*>(value));
    };
    const QString version = deployment::version + u'+' + QString::number(deployment::buildNumber);
    EXPECT_EQ(field(L"FileVersion"), version);
    EXPECT_EQ(field(L"ProductVersion"), version);
    EXPECT_EQ(field(L"OriginalFilename"), "ostrel.exe");
}

TEST(Package, CarriesTheMediaLibraryWithTheLicencesOfWhatItContains) {
    const QString folder = packageFolder();
    EXPECT_TRUE(QFile::exists(folder + "/ostrel-media.exe"));
    EXPECT_TRUE(QFile::exists(folder + "/data/livekit_ffi.dll"));
    EXPECT_TRUE(readFile(folder + "/licenses/livekit.txt").contains("Apache License"));
    for (const char* part :
         {"webrtc", "boringssl", "srtp", "vpx", "aom", "dav1d", "openh264", "yuv", "abseil"}) {
        EXPECT_TRUE(readFile(folder + "/licenses/livekit-" + QString::fromLatin1(part) + ".txt")
                        .contains("Copyright"))
            << part;
    }
    // The tests' Wine has a stand-in for the system's random numbers; a Windows has its own.
    EXPECT_FALSE(QFile::exists(folder + "/bcryptprimitives.dll"));
    EXPECT_FALSE(QFile::exists(folder + "/data/bcryptprimitives.dll"));
}

}  // namespace
}  // namespace ostrel::test
