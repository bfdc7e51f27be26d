#pragma once

#include <algorithm>
#include <array>

#include <QString>

namespace ostrel {

/// The texts under which the members of `Choice` are stored, in the order of their declaration.
template <typename Choice>
inline constexpr std::nullptr_t kChoiceIds = nullptr;

/// The member that an unknown text stands for.
template <typename Choice>
inline constexpr Choice kFallbackChoice{};

template <typename Choice>
concept StoredChoice = requires { kChoiceIds<Choice>.size(); };

template <StoredChoice Choice>
QString idOf(Choice choice) {
    return QLatin1String(kChoiceIds<Choice>[static_cast<size_t>(choice)]);
}

template <StoredChoice Choice>
Choice fromId(QStringView id) {
    const auto& ids = kChoiceIds<Choice>;
    const auto match =
        std::ranges::find_if(ids, [id](const char* each) { return id == QLatin1String(each); });
    return match == ids.end() ? kFallbackChoice<Choice> : static_cast<Choice>(match - ids.begin());
}

/// Every member, in the order of their declaration.
template <StoredChoice Choice>
constexpr auto allChoices() {
    std::array<Choice, kChoiceIds<Choice>.size()> choices;
    for (size_t i = 0; i < choices.size(); ++i) choices[i] = static_cast<Choice>(i);
    return choices;
}

}  // namespace ostrel
