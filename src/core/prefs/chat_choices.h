/*
 * Holds the choices that the chat preferences offer, each as an enum with the string ids that
 * stand for it in the store, and declares the functions that give a choice its label, description
 * or icon. `ChatPrefs` keeps the enum values; `chat_prefs.cpp` turns them into ids and back with
 * `idOf` and `fromId`.
 */
#pragma once

#include "core/l10n/catalogue.h"
#include "core/prefs/choice_ids.h"

namespace ostrel {

enum class BubbleStyle { rounded, compact };
// One id for each enumerator, in the same order; a new enumerator needs its id at the same place.
template <>
inline constexpr std::array kChoiceIds<BubbleStyle> = {"rounded", "compact"};

/// What the home screen starts on.
enum class HomeLayout { chats, spacesFirst };
template <>
inline constexpr std::array kChoiceIds<HomeLayout> = {"chats", "spacesFirst"};

/// The order of the room list.
enum class SortMode { activity, unreadFirst, alphabetical };
template <>
inline constexpr std::array kChoiceIds<SortMode> = {"activity", "unreadFirst", "alphabetical"};

/// The height of the room list's rows.
enum class TileDensity { comfortable, compact };
template <>
inline constexpr std::array kChoiceIds<TileDensity> = {"comfortable", "compact"};

// One set of actions serves both edges of a row; `none` is stored like the others.
enum class RoomSwipeAction { none, favourite, mute, markRead, archive, leave };
template <>
inline constexpr std::array kChoiceIds<RoomSwipeAction> = {"none",     "favourite", "mute",
                                                           "markRead", "archive",   "leave"};

QString labelOf(BubbleStyle style, Strings strings);
QString labelOf(HomeLayout layout, Strings strings);
QString labelOf(SortMode mode, Strings strings);
QString labelOf(TileDensity density, Strings strings);
QString labelOf(RoomSwipeAction action, Strings strings);

QString descriptionOf(BubbleStyle style, Strings strings);
QString descriptionOf(HomeLayout layout, Strings strings);

QString iconOf(BubbleStyle style);
QString iconOf(HomeLayout layout);
QString iconOf(RoomSwipeAction action);

}  // namespace ostrel
