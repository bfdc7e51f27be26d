#include "features/call/remote_control/key_maps.h"

#include <algorithm>
#include <array>

namespace ostrel::call {
namespace {

// Indexed by usage − 4, for the usages 0x04 to 0x65: A to Z, the digits, the main block, the function keys,
// the navigation block, the keypad, and the two keys after it.
constexpr std::array<int, 0x65 - 0x04 + 1> kMainBlock{
    30, 48, 46, 32, 18, 33, 34, 35, 23,  36,  37,  38,  50,  49,  24,  25,  16,  19,  31,  20,
    22, 47, 17, 45, 21, 44, 2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  28,  1,   14,  15,
    57, 12, 13, 26, 27, 43, 43, 39, 40,  41,  51,  52,  53,  58,  59,  60,  61,  62,  63,  64,
    65, 66, 67, 68, 87, 88, 99, 70, 119, 110, 102, 104, 111, 107, 109, 106, 105, 108, 103, 69,
    98, 55, 74, 78, 96, 79, 80, 81, 75,  76,  77,  71,  72,  73,  82,  83,  86,  127};

// Indexed by usage − 0xE0: left Ctrl, Shift, Alt, GUI, then the right ones.
constexpr std::array kModifiers{29, 42, 56, 125, 97, 54, 100, 126};

struct Extended {
    int event;
    ScanCode scan;
};

// Event codes whose scan code differs from the code itself, or that are extended keys.
constexpr std::array kExtendedKeys{
    Extended{69, {0x45, true}},  Extended{96, {0x1C, true}},   Extended{97, {0x1D, true}},
    Extended{98, {0x35, true}},  Extended{99, {0x37, true}},   Extended{100, {0x38, true}},
    Extended{102, {0x47, true}}, Extended{103, {0x48, true}},  Extended{104, {0x49, true}},
    Extended{105, {0x4B, true}}, Extended{106, {0x4D, true}},  Extended{107, {0x4F, true}},
    Extended{108, {0x50, true}}, Extended{109, {0x51, true}},  Extended{110, {0x52, true}},
    Extended{111, {0x53, true}}, Extended{119, {0x45, false}}, Extended{125, {0x5B, true}},
    Extended{126, {0x5C, true}}, Extended{127, {0x5D, true}},
};

}  // namespace

std::optional<int> evdevForHidUsage(quint32 usage) {
    if (usage > 0xFFFF && (usage >> 16) != 7) return std::nullopt;
    const quint32 key = usage & 0xFFFF;
    if (key >= 0x04 && key <= 0x65) return kMainBlock[key - 0x04];
    if (key >= 0xE0 && key <= 0xE7) return kModifiers[key - 0xE0];
    return std::nullopt;
}

std::optional<ScanCode> windowsScanForHidUsage(quint32 usage) {
    const std::optional<int> event = evdevForHidUsage(usage);
    if (!event) return std::nullopt;
    for (const Extended& each : kExtendedKeys) {
        if (each.event == *event) return each.scan;
    }
    // Linux event codes 1 to 88 are the scan codes of set 1.
    if (*event <= 88) return ScanCode{*event, false};
    return std::nullopt;
}

std::optional<platform::PhysicalKey> physicalKeyForHidUsage(quint32 usage) {
    const std::optional<int> event = evdevForHidUsage(usage);
    const std::optional<ScanCode> scan = windowsScanForHidUsage(usage);
    if (!event || !scan) return std::nullopt;
    return platform::PhysicalKey{.linuxCode = *event, .scan = *scan};
}

namespace {

// Linux event codes of the keys in system chords.
constexpr int kEscape = 1, kBackspace = 14, kTab = 15, kLeftCtrl = 29, kLeftAlt = 56, kF1 = 59, kF2 = 60,
              kF10 = 68, kKeypadDelete = 83, kF11 = 87, kF12 = 88, kRightCtrl = 97, kRightAlt = 100,
              kDelete = 111, kLeftGui = 125, kRightGui = 126;

}  // namespace

bool reachesBeyondWindow(const platform::PhysicalKey& key, std::span<const platform::PhysicalKey> held) {
    const auto holds = [held](int left, int right) {
        return std::ranges::any_of(held, [&](const platform::PhysicalKey& each) {
            return each.linuxCode == left || each.linuxCode == right;
        });
    };
    const int code = key.linuxCode;
    if (code == kLeftGui || code == kRightGui) return true;
    const bool ctrl = holds(kLeftCtrl, kRightCtrl);
    const bool alt = holds(kLeftAlt, kRightAlt);
    const bool functionKey = (code >= kF1 && code <= kF10) || code == kF11 || code == kF12;
    if (alt && (code == kTab || code == kEscape)) return true;
    if (ctrl && code == kEscape) return true;
    if (alt && (code == kF1 || code == kF2)) return true;
    return ctrl && alt && (functionKey || code == kBackspace || code == kDelete || code == kKeypadDelete);
}

namespace {

constexpr quint32 kFirstUsage = 0x04;
constexpr quint32 kLastUsage = 0xE7;

}  // namespace

std::optional<quint32> hidUsageForEvdev(int event) {
    // The first usage of a code wins: 0x31 over the non-US 0x32, which shares its key.
    for (quint32 usage = kFirstUsage; usage <= kLastUsage; ++usage) {
        if (evdevForHidUsage(usage) == event) return kHidKeyboardPage | usage;
    }
    return std::nullopt;
}

std::optional<quint32> hidUsageForScan(ScanCode scan) {
    for (quint32 usage = kFirstUsage; usage <= kLastUsage; ++usage) {
        if (windowsScanForHidUsage(usage) == scan) return kHidKeyboardPage | usage;
    }
    return std::nullopt;
}

std::optional<quint32> hidUsageForNativeScanCode(quint32 nativeScanCode) {
    switch (platform::nativeScanCodes()) {
        case platform::NativeScanCodes::linuxPlus8:
            if (nativeScanCode <= 8) return std::nullopt;
            return hidUsageForEvdev(static_cast<int>(nativeScanCode) - 8);
        case platform::NativeScanCodes::pcSet1:
            return hidUsageForScan(
                {.code = static_cast<int>(nativeScanCode & 0xFF), .extended = (nativeScanCode & 0x100) != 0});
    }
    return std::nullopt;
}

}  // namespace ostrel::call
