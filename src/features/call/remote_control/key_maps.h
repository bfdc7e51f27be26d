#pragma once

#include <optional>
#include <span>

#include <QtGlobal>

#include "platform/input_injector.h"

namespace ostrel::call {

// Keys travel as USB HID keyboard usages, so that a key means the same physical key on both sides, whatever
// their layouts. These maps lead from a usage to what the sharer's system injects.

/// The Linux input event code of a keyboard usage, given alone (0 to 0xFFFF) or with the keyboard page 7 in
/// the upper 16 bits; none for keys outside the main block, the keypad and the modifiers.
std::optional<int> evdevForHidUsage(quint32 usage);

using platform::ScanCode;

/// The scan code of a keyboard usage; none for a key that has no scan code here, which reaches the sharer
/// only as the text it typed.
std::optional<ScanCode> windowsScanForHidUsage(quint32 usage);

/// The physical key of a keyboard usage, in the codes of both systems; none where `evdevForHidUsage` has
/// none.
std::optional<platform::PhysicalKey> physicalKeyForHidUsage(quint32 usage);

/// Whether pressing `key` while the keys `held` are down acts beyond the window that has the focus: a system
/// (Windows, Super) key, which opens the start menu or leads its shortcuts; Alt with Tab or Esc, which switch
/// windows; Alt with F1 or F2, which open the application menu or the run dialog of Linux desktops; Ctrl with
/// Esc, which opens the start menu or, with Shift, the task manager; Ctrl+Alt with a function key, which
/// changes the virtual terminal, or with Backspace or Delete, which end the desktop session or open the
/// system's secure screen.
bool reachesBeyondWindow(const platform::PhysicalKey& key, std::span<const platform::PhysicalKey> held);

/// The keyboard page of USB HID, in the upper 16 bits of a usage that names its page.
inline constexpr quint32 kHidKeyboardPage = 0x70000;

/// The keyboard usage, with its page, of a Linux input event code; none for a key that the maps lack.
std::optional<quint32> hidUsageForEvdev(int event);
/// The keyboard usage, with its page, of a PC scan code; none for a key that the maps lack.
std::optional<quint32> hidUsageForScan(ScanCode scan);
/// The keyboard usage of a key event's native scan code on this system.
std::optional<quint32> hidUsageForNativeScanCode(quint32 nativeScanCode);

}  // namespace ostrel::call
