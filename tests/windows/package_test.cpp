#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QSet>
#include <QSslSocket>

#include "base/deployment.h"
#include "support/await.h"
#include "support/printers.h"
#include "windows/program.h"

namespace ostrel::test {
namespace {

/// Smoothed text brings many shades, which an empty or half-drawn window lacks.
bool showsText(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    return colours.size() > 32;
}

TEST(Package, DrawsItsWindowAndClosesCleanly) {
    Program program(packageFolder());
    ASSERT_TRUE(program.waitUntilShown());
    EXPECT_EQ(frameOf(program.view()), clientAreaOf(program.window()));
    SendMessageW(program.window(), WM_FONTCHANGE, 0, 0);
    EXPECT_TRUE(eventually([&] { return showsText(program.screenshot("windows-start")); }));
    EXPECT_EQ(program.close(), 0u);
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

}  // namespace
}  // namespace ostrel::test
