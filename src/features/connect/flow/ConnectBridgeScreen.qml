pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Connect

// Links one network to the account, phase by phase.
PageScaffold {
    id: root

    required property ConnectController controller

    title: root.controller.label
    showBack: true
    topBar.navigatesBack: false
    topBar.onBackClicked: Router.canPop ? Router.pop() : Router.go("/settings/bridges")

    InlineSpinner {
        anchors.centerIn: parent
        visible: root.controller.phase === ConnectController.Phase.loading
        size: 32
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.controller.phase === ConnectController.Phase.unavailable
        sourceComponent: ConnectUnavailableView {
            controller: root.controller
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.controller.phase === ConnectController.Phase.connected
        sourceComponent: ConnectedLoginsView {
            controller: root.controller
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.controller.phase === ConnectController.Phase.chooseMethod
        sourceComponent: ConnectChooseMethodView {
            controller: root.controller
        }
    }
    OstrelLoader {
        id: input
        anchors.fill: parent
        active: root.controller.phase === ConnectController.Phase.input
        sourceComponent: form

        // A step shown again under the same id keeps what the user typed; a new one starts empty.
        Connections {
            target: root.controller

            function onFormReplaced() {
                input.sourceComponent = null;
                input.sourceComponent = form;
            }
        }
        Component {
            id: form

            ConnectInputView {
                controller: root.controller
            }
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.controller.phase === ConnectController.Phase.waiting
        sourceComponent: ConnectWaitView {
            controller: root.controller
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.controller.phase === ConnectController.Phase.error
        sourceComponent: ConnectErrorView {
            controller: root.controller
        }
    }
}
