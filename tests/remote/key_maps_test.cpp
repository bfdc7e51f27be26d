#include "features/call/remote_control/key_maps.h"

namespace ostrel::test {
namespace {

using namespace call;

TEST(KeyMaps, leadFromAUsageToTheLinuxCodeAndTheScanCode) {
    const struct {
        quint32 usage;
        std::optional<int> event;
        std::optional<ScanCode> scan;
    } cases[] = {
        {0x04, 30, ScanCode{30, false}},       // A
        {0x7001D, 44, ScanCode{44, false}},    // Z, with the keyboard page
        {0x27, 11, ScanCode{11, false}},       // 0
        {0x32, 43, ScanCode{43, false}},       // non-US #, where the backslash lies
        {0x45, 88, ScanCode{88, false}},       // F12
        {0x70050, 105, ScanCode{0x4B, true}},  // Left
        {0x48, 119, ScanCode{0x45, false}},    // Pause
        {0x53, 69, ScanCode{0x45, true}},      // Num Lock
        {0x58, 96, ScanCode{0x1C, true}},      // keypad Enter
        {0x63, 83, ScanCode{83, false}},       // keypad .
        {0x65, 127, ScanCode{0x5D, true}},     // Application
        {0xE0, 29, ScanCode{29, false}},       // left Ctrl
        {0xE4, 97, ScanCode{0x1D, true}},      // right Ctrl
        {0xE6, 100, ScanCode{0x38, true}},     // right Alt
        {0xE7, 126, ScanCode{0x5C, true}},     // right GUI
        {0x03, std::nullopt, std::nullopt},    // no key
        {0x66, std::nullopt, std::nullopt},    // Power, outside the table
        {0xE8, std::nullopt, std::nullopt},   {0x80004, std::nullopt, std::nullopt},  // another page
    };
    for (const auto& [usage, event, scan] : cases) {
        EXPECT_EQ(evdevForHidUsage(usage), event) << std::hex << usage;
        EXPECT_EQ(windowsScanForHidUsage(usage), scan) << std::hex << usage;
    }
}

TEST(KeyMaps, everyKeyOfTheTableHasAScanCode) {
    for (quint32 usage = 0x04; usage <= 0xE7; ++usage) {
        if (usage > 0x65 && usage < 0xE0) continue;
        EXPECT_TRUE(windowsScanForHidUsage(usage)) << std::hex << usage;
    }
}

// The controller's side reads the physical key of each event back into its usage.
TEST(KeyMaps, leadBackFromTheLinuxCodeAndTheScanCodeToTheUsage) {
    for (quint32 usage = 0x04; usage <= 0xE7; ++usage) {
        if (usage > 0x65 && usage < 0xE0) continue;
        // The non-US # shares the backslash's key, which is the one read back.
        const quint32 expected = kHidKeyboardPage | (usage == 0x32 ? 0x31 : usage);
        EXPECT_EQ(hidUsageForEvdev(*evdevForHidUsage(usage)), expected) << std::hex << usage;
        EXPECT_EQ(hidUsageForScan(*windowsScanForHidUsage(usage)), expected) << std::hex << usage;
    }
    EXPECT_EQ(hidUsageForEvdev(0), std::nullopt);
    EXPECT_EQ(hidUsageForEvdev(240), std::nullopt);
    EXPECT_EQ(hidUsageForScan({0x7F, true}), std::nullopt);
    // X numbers its keys from 8.
    EXPECT_EQ(hidUsageForNativeScanCode(30 + 8), kHidKeyboardPage | 0x04);
    EXPECT_EQ(hidUsageForNativeScanCode(0), std::nullopt);
}

TEST(KeyMaps, tellTheChordsThatActBeyondTheFocusedWindow) {
    const auto key = [](quint32 usage) { return *physicalKeyForHidUsage(usage); };
    const quint32 ctrl = 0xE0, shift = 0xE1, alt = 0xE2, rightCtrl = 0xE4, altGr = 0xE6;
    const struct {
        std::vector<quint32> held;
        quint32 pressed;
        bool beyond;
    } cases[] = {
        {{}, 0xE3, true},                // left GUI
        {{ctrl}, 0xE7, true},            // right GUI
        {{alt}, 0x2B, true},             // Alt+Tab
        {{alt, shift}, 0x2B, true},      // Alt+Shift+Tab
        {{ctrl, alt}, 0x2B, true},       // Ctrl+Alt+Tab
        {{alt}, 0x29, true},             // Alt+Esc
        {{ctrl}, 0x29, true},            // Ctrl+Esc
        {{ctrl, shift}, 0x29, true},     // Ctrl+Shift+Esc
        {{alt}, 0x3B, true},             // Alt+F2
        {{rightCtrl, alt}, 0x3A, true},  // Ctrl+Alt+F1
        {{ctrl, altGr}, 0x45, true},     // Ctrl+Alt+F12
        {{ctrl, alt}, 0x2A, true},       // Ctrl+Alt+Backspace
        {{ctrl, alt}, 0x4C, true},       // Ctrl+Alt+Delete
        {{}, 0x2B, false},               // Tab
        {{ctrl}, 0x2B, false},           // Ctrl+Tab
        {{shift}, 0x29, false},          // Shift+Esc
        {{alt}, 0x3D, false},            // Alt+F4 closes the window itself
        {{ctrl}, 0x3A, false},           // Ctrl+F1
        {{ctrl, shift}, 0x4C, false},    // Ctrl+Shift+Delete
        {{ctrl, alt}, 0x14, false},      // Ctrl+Alt+Q, AltGr+Q on many layouts
    };
    for (const auto& [held, pressed, beyond] : cases) {
        std::vector<platform::PhysicalKey> keys;
        for (const quint32 usage : held) keys.push_back(key(usage));
        EXPECT_EQ(reachesBeyondWindow(key(pressed), keys), beyond) << std::hex << pressed;
    }
}

}  // namespace
}  // namespace ostrel::test
