/*
 * Sends real requests through the client to scripted servers and checks what comes back: a
 * response, a kind of failure or an exception for a timeout or cancellation. Timeouts run on a
 * fake clock, so a test reaches a deadline by advancing it. Two tests need a server that answers
 * while the test blocks its own event loop, so theirs runs on a second thread. The others share
 * one server on the test's thread, which works only while the test awaits or polls.
 */
#include "base/http_client.h"

#include <gmock/gmock.h>

#include "support/await.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"

namespace ostrel::test {
namespace {

using Kind = HttpError::Kind;

struct Http : testing::Test {
    // Gives the kind of failure, or nothing when a response arrives.
    std::optional<Kind> failureOf(HttpRequest request) {
        try {
            await(client.send(std::move(request)));
            return std::nullopt;
        } catch (const HttpError& error) {
            // Tests put "secret" into their queries, so this catches an error message that repeats
            // the address in full.
            EXPECT_FALSE(error.message().contains(u"secret")) << error.what();
            return error.kind();
        }
    }

    FakeClock clock;
    NetworkHttpClient client{clock};
    ScriptedServer server;
};

TEST_F(Http, ErrorStatusesAreResponsesWithTheirBody) {
    // The client throws for none of these: an error status is an ordinary response, and judging it
    // is left to the caller.
    for (const int status : {200, 400, 401, 403, 404, 429, 502}) {
        server.on("PUT", "/x", script::answer({status, "body", {{"Retry-After", "3"}}}));
        const auto response = await(client.send({.method = "PUT", .url = server.url("/x"), .body = "sent"}));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "body");
        // The server sends "Retry-After", and the name is looked up in lower case.
        EXPECT_EQ(response.headers["retry-after"], "3");
        EXPECT_EQ(server.requests().last().body, "sent");
    }
}

/// A server on a thread of its own, which answers while the test holds the event loop, as a window that
/// builds a screen holds it.
class ServerElsewhere {
public:
    ServerElsewhere() {
        // Work sent to `_context` runs on the thread that the object belongs to. The server is
        // therefore created there, and its events are handled there.
        _context.moveToThread(&_thread);
        _thread.start();
        onThread([this] { _server = std::make_unique<ScriptedServer>(); });
    }

    ~ServerElsewhere() {
        // The server has to go on its own thread while that still runs its event loop. Only then
        // can the thread quit, and it is waited for before the members are destroyed.
        onThread([this] { _server.reset(); });
        _thread.quit();
        _thread.wait();
    }

    /// Has `handler` answer on the server's thread.
    void on(const QByteArray& method, const QString& path, Handler handler) {
        onThread([&] {
            // The flag is set after the handler, so whoever sees it knows that the answer was
            // written. It is never reset, so one object serves for one awaited answer.
            _server->on(method, path, [this, handler](Exchange& exchange) {
                handler(exchange);
                _answered = true;
            });
        });
    }

    QUrl url(const QString& path) const { return _server->url(path); }

    /// Holds the event loop until the server has answered, then for `after` more.
    void holdUntilAnswered(Duration after = 0ms) const {
        // Real time, because the fake clock does not move here. Sleeping handles no events, which
        // is what holds the loop.
        const QDeadlineTimer patience(5s);
        while (!_answered && !patience.hasExpired()) QThread::msleep(5);
        EXPECT_TRUE(_answered);
        QThread::msleep(after.count());
    }

private:
    void onThread(const std::function<void()>& work) {
        // Blocks until the work is done, so the work may capture locals by reference. Called from
        // the server's own thread, it would wait for itself for ever.
        QMetaObject::invokeMethod(&_context, work, Qt::BlockingQueuedConnection);
    }

    QThread _thread;
    QObject _context;
    std::unique_ptr<ScriptedServer> _server;
    std::atomic<bool> _answered = false;
};

TEST_F(Http, ARequestWithoutABodyLeavesWhileTheEventLoopIsHeld) {
    ServerElsewhere elsewhere;
    elsewhere.on("GET", "/x", script::answer({.body = "x"}));
    // The request has to be on its way when `send` returns, or the server would never see it
    // during the hold below.
    auto response = client.send({.url = elsewhere.url("/x")});
    elsewhere.holdUntilAnswered();
    EXPECT_EQ(await(std::move(response)).body, "x");
}

TEST_F(Http, WhatArrivedWhileTheEventLoopWasHeldIsReadInAFewTurns) {
    ServerElsewhere elsewhere;
    // 4 MiB, enough to need many small reads.
    const QByteArray large(4 << 20, 'x');
    elsewhere.on("GET", "/x", script::answer({.body = large}));
    int turns = 0;
    auto response =
        client.send({.url = elsewhere.url("/x"), .onDownloadProgress = [&](qint64, qint64) { ++turns; }});
    // Long enough for the whole answer to come in meanwhile.
    elsewhere.holdUntilAnswered(500ms);
    const QByteArray body = await(std::move(response)).body;
    EXPECT_EQ(body.size(), large.size());
    // Compared as a bool, so that a failure does not print both bodies.
    EXPECT_TRUE(body == large);
    // A piece of 256 KB a turn would take 16.
    EXPECT_LE(turns, 3);
}

TEST_F(Http, EachStallEndsAtItsOwnDeadline) {
    server.on("GET", "/head", script::stall());
    // Sends the head and four of the ten bytes, then nothing more.
    server.on("GET", "/body", script::stallBody({.body = "0123456789"}, 4));
    int begun = 0;
    const auto count = [&](qint64, qint64) { ++begun; };
    auto head = client.send({.url = server.url("/head"), .headTimeout = 15s});
    auto whole = client.send(
        {.url = server.url("/body"), .headTimeout = 15s, .totalTimeout = 20s, .onDownloadProgress = count});
    auto idle = client.send({.url = server.url("/body"), .headTimeout = 15s, .onDownloadProgress = count});
    // Both bodies have begun, so their heads are in and the limit of 15 s for the head no longer
    // applies to them.
    ASSERT_TRUE(eventually([&] { return begun == 2; }));

    clock.advance(15s);
    EXPECT_THROW(await(std::move(head)), TimeoutError);
    EXPECT_FALSE(whole.isFinished());
    // 20 s in all, the total that `whole` was given.
    clock.advance(5s);
    EXPECT_THROW(await(std::move(whole)), TimeoutError);
    EXPECT_FALSE(idle.isFinished());
    // 60 s since the last byte. This request has no total of its own and ends because nothing more
    // arrives.
    clock.advance(40s);
    EXPECT_THROW(await(std::move(idle)), TimeoutError);
}

TEST_F(Http, FailuresHaveTheirKindAndNoQuery) {
    server.on("GET", "/cut", script::cut({.body = "0123456789"}, 4));
    server.on("GET", "/big", script::answer({.body = "0123456789"}));
    // Redirects to itself without end.
    server.on("GET", "/loop", script::answer(Answer::redirect(server.url("/loop?secret"))));
    server.on("GET", "/file", script::answer(Answer::redirect(QUrl("file:///etc/passwd?secret"))));
    const ScriptedServer impostor({.tls = ScriptedServer::Tls::untrusted});

    EXPECT_EQ(failureOf({.url = server.url("/cut?secret")}), Kind::cutOff);
    // The body has ten bytes, one more than allowed.
    EXPECT_EQ(failureOf({.url = server.url("/big?secret"), .maxBodyBytes = 9}), Kind::tooLarge);
    EXPECT_EQ(failureOf({.url = server.url("/loop")}), Kind::badRedirect);
    EXPECT_EQ(failureOf({.url = server.url("/file")}), Kind::badRedirect);
    // The same address as in the redirect above, but asked for directly, so the kind differs.
    EXPECT_EQ(failureOf({.url = QUrl("file:///etc/passwd?secret")}), Kind::invalidUrl);
    EXPECT_EQ(failureOf({.url = impostor.url("/?secret")}), Kind::tls);
    // Comes last, because the server answers nothing after this.
    server.goDown();
    EXPECT_EQ(failureOf({.url = server.url("/?secret")}), Kind::refused);
}

TEST_F(Http, RedirectsCarryCredentialsOnlyWithinTheOrigin) {
    ScriptedServer other;
    // The first hop is relative and stays on the server, the second leads to another one. Status
    // 307 keeps the method and the body.
    server.on("*", "/first", script::answer(Answer::redirect(QUrl("/second"), 307)));
    server.on("*", "/second", script::answer(Answer::redirect(other.url("/third"), 307)));
    other.on("GET", "/third", script::answer({.body = "there"}));
    const HttpHeaders headers = {
        {"Authorization", "Bearer secret"}, {"X-Api-Key", "secret"}, {"Range", "bytes=0-"}};

    EXPECT_EQ(await(client.send({.url = server.url("/first"), .headers = headers})).body, "there");
    // The last request here was for "/second", so the credentials survived the hop within the
    // origin.
    EXPECT_EQ(server.requests().last().headers["authorization"], "Bearer secret");
    // Looks at the values, so a credential would be found under any header name.
    EXPECT_THAT(other.requests().last().headers.values(),
                testing::Not(testing::Contains(testing::AnyOf("Bearer secret", "secret"))));
    // Not a credential, so it goes along.
    EXPECT_EQ(other.requests().last().headers["range"], "bytes=0-");

    // A 307 would hand the body to the other server, so the client refuses instead.
    EXPECT_EQ(failureOf({.method = "POST", .url = server.url("/first"), .body = "password"}),
              Kind::badRedirect);
    ScriptedServer secure({.tls = ScriptedServer::Tls::trusted});
    // Leads from a server with TLS to one without.
    secure.on("GET", "/", script::answer(Answer::redirect(other.url("/third"))));
    EXPECT_EQ(failureOf({.url = secure.url("/")}), Kind::badRedirect);
    // Only the first GET ever got there. Both refused redirects ended before a request was sent.
    EXPECT_EQ(other.requests().size(), 1);
}

TEST_F(Http, EndsWhenAbortedOrWhenTheClientGoes) {
    server.on("GET", "/", script::stall());
    std::stop_source stop;
    // Stops the request from within the handler, when it has arrived but has no answer yet.
    server.on("GET", "/abort", [&](Exchange&) { stop.request_stop(); });
    EXPECT_EQ(failureOf({.url = server.url("/abort"), .abort = stop.get_token()}), Kind::aborted);

    auto shortLived = std::make_unique<NetworkHttpClient>(clock);
    auto orphan = shortLived->send({.url = server.url("/orphan")});
    // Makes sure that the request is under way before its client is destroyed.
    ASSERT_TRUE(eventually([&] { return server.count("GET", "/orphan") == 1; }));
    shortLived.reset();
    // The waiting caller gets an exception instead of waiting for ever.
    EXPECT_THROW(await(std::move(orphan)), Cancelled);
}

TEST_F(Http, ALargeBodyArrivesWholeAnnouncedOrInChunksAndNotBeyondItsBound) {
    QByteArray body(3 << 19, Qt::Uninitialized);
    // The quotient shifts the pattern every 4093 bytes, so a piece that is lost, doubled or out of
    // place changes the result.
    for (qsizetype i = 0; i < body.size(); ++i) body[i] = char('a' + (i * 7 + i / 4093) % 26);
    // Chunks of odd sizes, of a length that the head does not announce.
    server.on("GET", "/chunked", [&](Exchange& exchange) {
        exchange.write("HTTP/1.1 200 Scripted\r\nTransfer-Encoding: chunked\r\n\r\n");
        // 1572864 bytes make 22 chunks of 70001 and a last one of 32842.
        for (qsizetype at = 0; at < body.size(); at += 70001) {
            const QByteArray chunk = body.mid(at, 70001);
            // The size goes ahead of each chunk in hex, 11171 for 70001.
            exchange.write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        }
        // A chunk of size 0 ends the body.
        exchange.write("0\r\n\r\n");
        exchange.close();
    });
    server.on("GET", "/announced", script::answer({.body = body}));

    for (const QString& path : {QStringLiteral("/announced"), QStringLiteral("/chunked")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(await(client.send({.url = server.url(path)})).body, body);
        // One byte too few. The announced length can give this away at the head, the chunks only
        // by counting.
        EXPECT_EQ(failureOf({.url = server.url(path), .maxBodyBytes = body.size() - 1}), Kind::tooLarge);
    }
}

TEST_F(Http, StreamsWithProgressAndSendsForms) {
    const QByteArray large(1 << 20, 'x');
    server.on("POST", "/", script::answer({.body = large}));
    QByteArray streamed;
    qint64 uploaded = 0;
    HttpRequest request{.method = "POST",
                        .url = withQuery(server.url("/"), {{"q", "a+b&c"}}),
                        .onUploadProgress = [&](qint64 done, qint64) { uploaded = done; },
                        .onData = [&](const QByteArray& piece) { streamed += piece; }};
    // The file name holds a quote and a line break, which would end the header early if written as
    // they are.
    setMultipartBody(request, {{"file", "data", "a\"\r\n.ogg", "audio/ogg"}});

    // Sent as a copy, because the size of the body is needed below. The response's own body stays
    // empty, since the pieces went to `onData`.
    EXPECT_TRUE(await(client.send(request)).body.isEmpty());
    EXPECT_EQ(streamed.size(), large.size());
    EXPECT_EQ(uploaded, request.body.size());
    // Left as they are, "+" could be read as a space and "&" as the start of another parameter.
    EXPECT_EQ(server.requests().last().target, "/?q=a%2Bb%26c");
    EXPECT_TRUE(server.requests().last().body.contains(
        "name=\"file\"; filename=\"a%22%0D%0A.ogg\"\r\nContent-Type: audio/ogg\r\n\r\ndata\r\n"));
}

}  // namespace
}  // namespace ostrel::test
