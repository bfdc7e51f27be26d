import QtQuick
import Ostrel.Core
import Ostrel.People

// Over the partners of the direct chats, while nothing is searched for.
OstrelText {
    id: root

    required property UserSearchController search

    visible: root.search.showsSuggestions
    text: PeopleStrings.suggestions.toUpperCase()
    textStyle: Theme.labelSmall
    font.weight: Font.DemiBold
    font.letterSpacing: 0.8
    color: Theme.textMuted
    Accessible.role: Accessible.Heading
}
