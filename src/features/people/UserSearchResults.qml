pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.People

// The people that a search found, or why there are none.
Item {
    id: root

    required property UserSearchController search
    property bool selecting: false

    signal tapped(string userId)

    InlineSpinner {
        anchors.centerIn: parent
        visible: root.search.loading
    }
    ErrorBanner {
        anchors.top: parent.top
        width: parent.width
        visible: root.search.error !== ""
        message: root.search.error
        retryable: true
        onRetried: root.search.retry()
    }
    EmptyState {
        anchors.fill: parent
        visible: !root.search.loading && root.search.error === "" && list.count === 0
        iconName: root.search.query === "" ? "person_search" : "search_off"
        title: root.search.emptyTitle
        message: root.search.emptyMessage
    }
    OstrelListView {
        id: list
        anchors.fill: parent
        // The rows of the query before stay out of sight while the new one is asked.
        visible: !root.search.loading
        model: root.search.rows
        spacing: 2

        delegate: MemberTile {
            required property personRow row

            width: ListView.view.width
            title: row.title
            subtitle: row.userId
            userId: row.userId
            avatarUrl: row.avatarUrl
            selected: row.selected
            selectable: root.selecting
            onClicked: root.tapped(row.userId)
        }
    }
}
