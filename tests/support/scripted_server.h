#pragma once

#include <functional>
#include <limits>
#include <list>
#include <memory>

#include <QLockFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUrlQuery>

#include "base/http.h"
#include "base/json.h"

namespace ostrel::test {

struct ServedRequest {
    QByteArray method;
    QByteArray target;    ///< Path and query, as sent.
    HttpHeaders headers;  ///< With names in lower case.
    QByteArray body;
    /// The names of the headers in the order in which they came, in lower case.
    QByteArrayList headerOrder;

    /// Percent-decoded.
    QString path() const;
    QString query(const QString& name) const;
    /// Null if the body is not JSON.
    Json json() const { return Json::tryParse(body).value_or(Json()); }
};

struct Answer {
    int status = 200;
    QByteArray body;
    HttpHeaders headers;

    static Answer json(const Json& body, int status = 200);
    static Answer matrixError(int status, const QString& code, const QString& message = "Scripted failure");
    static Answer redirect(const QUrl& location, int status = 302);
};

/// One request that waits for its answer. It dies with its connection: keep a `QPointer` to answer later.
class Exchange : public QObject {
public:
    Exchange(QTcpSocket& socket, ServedRequest request, QUrl upstream);

    /// What `forward` sends; a handler may change it first.
    ServedRequest request;

    void answer(const Answer& answer);
    /// Announces the whole body, but sends only `bodyBytes` of it and leaves the connection open.
    void begin(const Answer& answer, qsizetype bodyBytes);
    /// More of the body, after `begin`.
    void write(const QByteArray& bytes);
    /// Qt repeats a request whose connection closes before any answer; `script::cut` fails it for certain.
    void close();
    /// Sends the request upstream. Its answer goes to `then`, by default straight to the client.
    void forward(std::function<void(Answer)> then = {});

private:
    QTcpSocket& _socket;
    QUrl _upstream;
};

using Handler = std::function<void(Exchange&)>;

/// The usual handlers.
namespace script {

Handler answer(Answer answer);
Handler json(const Json& body, int status = 200);
Handler matrixError(int status, const QString& code);
/// Never answers.
Handler stall();
/// Sends `bodyBytes` of the body, then nothing more.
Handler stallBody(Answer answer, qsizetype bodyBytes);
/// Sends `bodyBytes` of the body, then closes the connection.
Handler cut(Answer answer = {.body = "{}"}, qsizetype bodyBytes = 0);
/// Lets the upstream act, then breaks the connection in place of its answer.
Handler dropAnswer();
/// Changes the JSON body on its way to the upstream.
Handler rewriteRequest(std::function<void(Json&)> change);
/// Changes the JSON body of a successful answer on its way back.
Handler rewriteAnswer(std::function<void(Json&)> change);

}  // namespace script

/// An HTTP(S) server on loopback that does what a test tells it to, and records what it is asked.
///
///     ScriptedServer proxy({.upstream = sharedHomeserver()});
///     proxy.once("PUT", "/send/", script::dropAnswer());
///     ...
///     EXPECT_EQ(proxy.count("PUT", "/send/"), 2);
///
/// A `method` may be "*". A `pattern` is a regular expression that is searched in the decoded path. The
/// newest matching rule serves a request; without one it goes upstream, or is answered with 404.
class ScriptedServer : public QObject {
public:
    enum class Tls {
        off,
        trusted,  ///< With a certificate for "localhost" and 127.0.0.1 that this process is made to trust.
        untrusted,
    };

    struct Options {
        QUrl upstream;
        Tls tls = Tls::off;
    };

    ScriptedServer() : ScriptedServer(Options{}) {}
    explicit ScriptedServer(Options options);
    ~ScriptedServer() override;

    QUrl url(const QString& pathAndQuery = {}) const;
    quint16 port() const { return _port; }

    void on(const QByteArray& method, const QString& pattern, Handler handler,
            int times = std::numeric_limits<int>::max());
    void once(const QByteArray& method, const QString& pattern, Handler handler);
    void clearRules() { _rules.clear(); }

    /// Breaks all connections and refuses new ones, until `goUp`.
    void goDown();
    void goUp();

    /// What has been asked so far, oldest first.
    QList<ServedRequest> requests(const QByteArray& method = "*", const QString& pattern = {}) const;
    qsizetype count(const QByteArray& method, const QString& pattern) const {
        return requests(method, pattern).size();
    }
    void clearRequests() { _requests.clear(); }

private:
    struct Rule {
        QByteArray method;
        QRegularExpression pattern;
        Handler handler;
        int remaining = 0;

        bool matches(const ServedRequest& request) const;
    };

    void accept();
    void serve(QTcpSocket& socket, ServedRequest request);

    Options _options;
    std::list<Rule> _rules;
    QList<ServedRequest> _requests;
    quint16 _port = 0;
    /// Keeps the servers of other test processes off the port, also while this one is down.
    std::unique_ptr<QLockFile> _portClaim;
    std::unique_ptr<QTcpServer> _listener;
};

}  // namespace ostrel::test
