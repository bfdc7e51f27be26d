/*
 * Builds the contents of test messages and drives the running application through item names,
 * clicks and grabbed frames. A derived fixture hands its options to the constructor and calls
 * start() before it uses the window. After that, turns() polls isAt() until a colour appears, and
 * choose() takes an entry from a message's menu.
 */
#pragma once

#include "core/media/media_player.h"
#include "core/overlays/overlays.h"
#include "support/await.h"
#include "window/signed_in_app.h"

namespace ostrel::test {

inline Json messageOf(const QString& type, const QString& body) {
    return Json::object({{"msgtype", type}, {"body", body}});
}

inline Json htmlMessage(const QString& html) {
    return messageOf("m.text", "fallback")
        .set("format", "org.matrix.custom.html")
        .set("formatted_body", html);
}

/// The application, with what tests of bubbles look at beyond names.
class MessageWindow : public testing::Test {
protected:
    explicit MessageWindow(SignedInApp::Options options) : app(std::move(options)) {}

    void start() {
        app.start();
        app.get(mediaBackendProvider).audioOutput = "null";
    }

    /// Waits until the window is of that colour, give or take what codecs do, in the middle of the named
    /// item.
    bool turns(const QString& name, const QColor& colour) {
        return eventually([&] {
            const QQuickItem* item = app->find(name);
            return item && isAt(item->mapToScene(item->boundingRect().center()).toPoint(), colour);
        });
    }

    bool isAt(QPoint position, const QColor& colour) {
        const QImage frame = app->window().grabWindow();
        // A point outside the frame counts as black.
        const QColor shown = frame.valid(position) ? frame.pixelColor(position) : QColor(Qt::black);
        // The differences of the three channels are added up: pure green against (10, 245, 12)
        // gives 10 + 10 + 12 = 32, which still matches.
        return std::abs(shown.red() - colour.red()) + std::abs(shown.green() - colour.green()) +
                   std::abs(shown.blue() - colour.blue()) <
               40;
    }

    void choose(const QString& message, const QString& action) {
        Overlays& overlays = app.get(overlaysProvider);
        // A snack left from an earlier action could satisfy a later wait for a new one.
        if (overlays.isSnackShown()) {
            overlays.hideSnack();
            app->waitUntilGone(overlays.snack().text);
        }
        app->click(message, Qt::RightButton);
        // "View source" stands for the whole menu: its presence means open, its absence closed.
        app->waitFor("View source");
        app->click(action);
        app->waitUntilGone("View source");
    }

    SignedInApp app;
};

}  // namespace ostrel::test
