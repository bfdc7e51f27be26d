// A media server for the call tests: one process, any number of rooms. It listens on 127.0.0.1 and takes
// media on 127.0.0.2, the address of the call tests' own network (tests/support/in_private_network). It speaks
// the client protocol with two peer connections per participant, forwards media and data, stamps the sender
// on data, and counts for each track how many packets arrived encrypted and how many in the clear.
//
//   node server.mjs SECRET [TOKENS-PORT HOMESERVER [CERTIFICATE KEY]]
//
// As the real server, it holds a video back from a participant who disabled it in the track's settings, and asks
// its publisher for a key frame once it is enabled again; and it leaves the tracks of a participant whose token
// says "video.canPublish": false unanswered, so that their publication fails.
//
// It prints "ready PORT" once it listens. Access tokens are JSON Web Tokens signed with HMAC-SHA256 under SECRET,
// naming the participant in "sub" and the room in "video.room". GET /stats answers what has been counted, as JSON.
//
// With TOKENS-PORT, it is also the token service on 127.0.0.1:TOKENS-PORT: POST /sfu/get checks the request's OpenID
// token at HOMESERVER and answers {"url", "jwt"}, the identity being the token's user and the request's device. It
// speaks HTTPS with the certificate and key in those PEM files, and plain HTTP without them.
import { createHmac, timingSafeEqual } from "node:crypto";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { createServer as createSecureServer } from "node:https";

import * as signal from "@livekit/protocol";
import { RTCPeerConnection, RTCRtpCodecParameters, useSdesMid, useSdesRTPStreamId } from "werift";
import { WebSocketServer } from "ws";

const secret = process.argv[2];
if (!secret) throw new Error("usage: node server.mjs SECRET");

// An encrypted frame ends in its 12-byte initialisation vector, the vector's length and the key index.
const IV_LENGTH = 12;
const AUDIO = signal.TrackType.AUDIO;

// What a failing test's log shows: when each participant came and went, and each token asked for.
const note = (...words) => console.log(new Date().toISOString(), ...words);

const rooms = new Map();
const counts = { tracks: [], data: {} };
let lastId = 0;
const nextId = (prefix) => `${prefix}_${++lastId}`;

function verify(token) {
    const [header, payload, signature] = (token ?? "").split(".");
    if (!signature) return null;
    const expected = createHmac("sha256", secret).update(`${header}.${payload}`).digest();
    const given = Buffer.from(signature, "base64url");
    if (given.length !== expected.length || !timingSafeEqual(given, expected)) return null;
    const claims = JSON.parse(Buffer.from(payload, "base64url"));
    if (claims.exp && claims.exp * 1000 < Date.now()) return null;
    return typeof claims.sub === "string" && typeof claims.video?.room === "string" ? claims : null;
}

function peerConnection(publishing) {
    const codecs = {
        audio: [new RTCRtpCodecParameters({ mimeType: "audio/opus", clockRate: 48000, channels: 2 })],
        video: [
            new RTCRtpCodecParameters({
                mimeType: "video/VP8",
                clockRate: 90000,
                rtcpFeedback: [{ type: "nack" }, { type: "nack", parameter: "pli" }],
            }),
        ],
    };
    return new RTCPeerConnection({
        codecs,
        iceServers: [],
        iceLite: true,
        iceUseIpv4: false,
        iceUseIpv6: false,
        // Not on 127.0.0.1: Wine binds a media socket that asks for 127.0.0.2 to the device holding that
        // address, and from that device only 127.0.0.2 is reached.
        iceAdditionalHostAddresses: ["127.0.0.2"],
        iceInterfaceAddresses: { udp4: "127.0.0.2" },
        bundlePolicy: "max-bundle",
        headerExtensions: publishing ? { audio: [useSdesMid()], video: [useSdesMid(), useSdesRTPStreamId()] } : {},
    });
}

class Participant {
    constructor(socket, room, identity, mayPublish) {
        this.socket = socket;
        this.room = room;
        this.identity = identity;
        this.mayPublish = mayPublish;
        this.publisher = peerConnection(true);
        this.subscriber = peerConnection(false);
        this.tracks = [];
        this.announced = new Map(); // client track id → TrackInfo, until its media arrives
        this.channels = {
            _reliable: this.subscriber.createDataChannel("_reliable"),
            _lossy: this.subscriber.createDataChannel("_lossy", { ordered: false, maxRetransmits: 0 }),
        };
        this.info = new signal.ParticipantInfo({
            sid: nextId("PA"),
            identity,
            state: signal.ParticipantInfo_State.ACTIVE,
            joinedAt: BigInt(Math.floor(Date.now() / 1000)),
        });
        this.offering = false;
        this.offerAgain = false;
        this.publisher.onDataChannel.subscribe((channel) =>
            channel.onMessage.subscribe((bytes) => this.forwardData(channel.label, bytes)),
        );
    }

    send(kind, value) {
        if (this.socket.readyState === this.socket.OPEN) {
            this.socket.send(new signal.SignalResponse({ message: { case: kind, value } }).toBinary());
        }
    }

    async offer() {
        if (this.offering) {
            this.offerAgain = true;
            return;
        }
        this.offering = true;
        await this.subscriber.setLocalDescription(await this.subscriber.createOffer());
        this.send("offer", { type: "offer", sdp: this.subscriber.localDescription.sdp });
    }

    async answered(sdp) {
        await this.subscriber.setRemoteDescription({ type: "answer", sdp });
        this.offering = false;
        if (this.offerAgain) {
            this.offerAgain = false;
            await this.offer();
        }
    }

    subscribe(track) {
        const transceiver = this.subscriber.addTransceiver(track.receiver.kind, { direction: "sendonly" });
        transceiver.sender.streamId = `${track.owner.info.sid}|${track.info.sid}`;
        transceiver.sender.trackId = track.info.sid;
        transceiver.sender.onPictureLossIndication.subscribe(() => track.requestKeyFrame());
        track.outputs.set(this, transceiver.sender);
        this.offer().catch((error) => console.error("offer failed", error));
    }

    forwardData(label, bytes) {
        const packet = signal.DataPacket.fromBinary(bytes);
        packet.participantIdentity = this.identity;
        packet.participantSid = this.info.sid;
        const count = (counts.data[this.identity] ??= { encrypted: 0, plaintext: 0 });
        if (packet.value.case === "encryptedPacket") count.encrypted++;
        else if (packet.value.case === "user") count.plaintext++;
        const wanted = packet.destinationIdentities;
        for (const other of this.room.participants) {
            const channel = other.channels[label];
            if (other === this || channel?.readyState !== "open") continue;
            if (wanted.length && !wanted.includes(other.identity)) continue;
            channel.send(Buffer.from(packet.toBinary()));
        }
    }

    // Tracks whose media section the client's offer has just added.
    takePublished(sdp) {
        for (const section of sdp.split("\r\nm=").slice(1)) {
            const clientId = section.match(/a=msid:\S+ (\S+)/)?.[1];
            const info = this.announced.get(clientId);
            if (!info) continue;
            this.announced.delete(clientId);
            const mid = section.match(/a=mid:(\S+)/)[1];
            const receiver = this.publisher.getTransceivers().find((transceiver) => transceiver.mid === mid).receiver;
            const track = new ForwardedTrack(this, info, receiver);
            track.mid = mid;
            this.tracks.push(track);
            this.info.tracks.push(info);
            this.room.announce(this);
            for (const other of this.room.participants) if (other !== this) other.subscribe(track);
        }
    }

    // A track that the client unpublished is no longer sent in its next offer.
    takeUnpublished(sdp) {
        const sending = new Set();
        for (const section of sdp.split("\r\nm=").slice(1)) {
            const mid = section.match(/a=mid:(\S+)/)?.[1];
            if (mid && /a=(sendonly|sendrecv)/.test(section)) sending.add(mid);
        }
        const gone = this.tracks.filter((track) => !sending.has(track.mid));
        if (!gone.length) return;
        this.tracks = this.tracks.filter((track) => sending.has(track.mid));
        this.info.tracks = this.tracks.map((track) => track.info);
        for (const track of gone) track.outputs.clear();
        this.room.announce(this);
    }

    async handle(request) {
        const { case: kind, value } = request.message;
        if (kind === "ping") {
            this.send("pong", BigInt(Date.now()));
        } else if (kind === "pingReq") {
            this.send("pongResp", { lastPingTimestamp: value.timestamp, timestamp: BigInt(Date.now()) });
        } else if (kind === "offer") {
            await this.publisher.setRemoteDescription({ type: "offer", sdp: value.sdp });
            await this.publisher.setLocalDescription(await this.publisher.createAnswer());
            this.send("answer", { type: "answer", sdp: this.publisher.localDescription.sdp, id: value.id });
            this.takeUnpublished(value.sdp);
            this.takePublished(value.sdp);
        } else if (kind === "answer") {
            await this.answered(value.sdp);
        } else if (kind === "addTrack") {
            if (!this.mayPublish) return;
            const info = new signal.TrackInfo({
                sid: nextId("TR"),
                type: value.type,
                name: value.name,
                source: value.source,
                width: value.width,
                height: value.height,
                encryption: value.encryption,
                mimeType: value.type === AUDIO ? "audio/opus" : "video/VP8",
            });
            this.announced.set(value.cid, info);
            this.send("trackPublished", { cid: value.cid, track: info });
        } else if (kind === "mute") {
            const track = this.tracks.find((candidate) => candidate.info.sid === value.sid);
            if (track) {
                track.info.muted = value.muted;
                this.room.announce(this);
            }
        } else if (kind === "trackSetting") {
            for (const sid of value.trackSids) {
                for (const owner of this.room.participants) {
                    const track = owner.tracks.find((candidate) => candidate.info.sid === sid);
                    if (track) track.setPaused(this, value.disabled);
                }
            }
        } else if (kind === "leave") {
            this.socket.close();
        }
    }

    close() {
        this.info.state = signal.ParticipantInfo_State.DISCONNECTED;
        this.publisher.close();
        this.subscriber.close();
    }
}

class ForwardedTrack {
    constructor(owner, info, receiver) {
        this.owner = owner;
        this.info = info;
        this.receiver = receiver;
        this.outputs = new Map();
        this.paused = new Set(); // subscribers who disabled it
        // "sent" counts the packets forwarded to each subscriber, by identity.
        this.count = { identity: owner.identity, sid: info.sid, kind: info.type === AUDIO ? "audio" : "video", encrypted: 0, plaintext: 0, sent: {} };
        counts.tracks.push(this.count);
        receiver.tracks[0].onReceiveRtp.subscribe((packet) => this.forward(packet));
    }

    forward(packet) {
        this.ssrc = packet.header.ssrc;
        const payload = packet.payload;
        // A video frame spans packets, and only its last one carries the trailer.
        const endsFrame = this.count.kind === "audio" || packet.header.marker;
        if (payload.length && endsFrame) {
            if (payload.length > IV_LENGTH + 2 && payload.at(-2) === IV_LENGTH) this.count.encrypted++;
            else this.count.plaintext++;
        }
        for (const [subscriber, sender] of this.outputs) {
            if (this.paused.has(subscriber)) continue;
            this.count.sent[subscriber.identity] = (this.count.sent[subscriber.identity] ?? 0) + 1;
            const copy = packet.clone();
            copy.header.extensions = [];
            copy.header.extension = false;
            sender.sendRtp(copy).catch(() => {});
        }
    }

    setPaused(subscriber, paused) {
        if (!paused && this.paused.delete(subscriber)) this.requestKeyFrame();
        if (paused) this.paused.add(subscriber);
    }

    requestKeyFrame() {
        if (this.ssrc) this.receiver.sendRtcpPLI(this.ssrc);
    }
}

class Room {
    constructor(name) {
        this.name = name;
        this.sid = nextId("RM");
        this.participants = new Set();
    }

    announce(participant) {
        participant.info.version++;
        for (const other of this.participants) other.send("update", { participants: [participant.info] });
    }

    join(participant) {
        participant.send("join", {
            room: { sid: this.sid, name: this.name },
            participant: participant.info,
            otherParticipants: [...this.participants].map((other) => other.info),
            subscriberPrimary: true,
            pingInterval: 5,
            pingTimeout: 15,
            serverInfo: { version: "1.9.0", protocol: 15 },
            enabledPublishCodecs: [{ mime: "video/VP8" }, { mime: "audio/opus" }],
        });
        this.announce(participant);
        this.participants.add(participant);
        participant.offer().catch((error) => console.error("offer failed", error));
        for (const other of this.participants) for (const track of other.tracks) if (other !== participant) participant.subscribe(track);
    }

    leave(participant) {
        this.participants.delete(participant);
        participant.close();
        this.announce(participant);
        for (const other of this.participants) {
            for (const track of other.tracks) {
                track.outputs.delete(participant);
                track.paused.delete(participant);
            }
        }
    }
}

const http = createServer((request, response) => {
    if (request.url === "/stats") {
        response.setHeader("content-type", "application/json");
        response.end(JSON.stringify(counts));
    } else {
        response.statusCode = 404;
        response.end();
    }
});

const sockets = new WebSocketServer({ noServer: true });
http.on("upgrade", (request, socket, head) => {
    const url = new URL(request.url, "ws://server");
    const token = request.headers.authorization?.replace(/^Bearer /, "") ?? url.searchParams.get("access_token");
    const claims = url.pathname === "/rtc" ? verify(token) : null;
    if (!claims) {
        note("refused", url.pathname);
        socket.end("HTTP/1.1 401 Unauthorized\r\n\r\n");
        return;
    }
    sockets.handleUpgrade(request, socket, head, (connection) => {
        const name = claims.video.room;
        const room = rooms.get(name) ?? rooms.set(name, new Room(name)).get(name);
        const participant = new Participant(connection, room, claims.sub, claims.video.canPublish !== false);
        note("joins", claims.sub, name);
        room.join(participant);
        let order = Promise.resolve();
        connection.on("message", (bytes) => {
            order = order
                .then(() => participant.handle(signal.SignalRequest.fromBinary(bytes)))
                .catch((error) => console.error("signal failed", error));
        });
        connection.on("close", () => {
            note("leaves", claims.sub, name);
            room.leave(participant);
        });
    });
});

function sign(identity, room) {
    const part = (value) => Buffer.from(JSON.stringify(value)).toString("base64url");
    const claims = { sub: identity, exp: Math.floor(Date.now() / 1000) + 6 * 3600, video: { room } };
    const signed = `${part({ alg: "HS256", typ: "JWT" })}.${part(claims)}`;
    return `${signed}.${createHmac("sha256", secret).update(signed).digest("base64url")}`;
}

async function answerTokenRequest(body, homeserver) {
    const { room, device_id: device, openid_token: openId } = JSON.parse(body);
    if (typeof room !== "string" || typeof device !== "string" || typeof openId?.access_token !== "string")
        return [400, { errcode: "M_BAD_JSON", error: "room, device and token needed" }];
    const check = new URL("/_matrix/federation/v1/openid/userinfo", homeserver);
    check.searchParams.set("access_token", openId.access_token);
    const answer = await fetch(check);
    const user = answer.ok ? (await answer.json()).sub : null;
    if (typeof user !== "string") return [401, { errcode: "M_UNAUTHORIZED", error: "The OpenID token was not accepted" }];
    return [200, { url: `ws://127.0.0.1:${http.address().port}`, jwt: sign(`${user}:${device}`, room) }];
}

function serveTokens([port, homeserver, certificate, key]) {
    const serve = (request, response) => {
        let body = "";
        request.on("data", (chunk) => (body += chunk));
        request.on("end", async () => {
            let [status, answer] = [404, { errcode: "M_NOT_FOUND", error: "Not found" }];
            try {
                if (request.method === "POST" && request.url === "/sfu/get") [status, answer] = await answerTokenRequest(body, homeserver);
            } catch (error) {
                [status, answer] = [400, { errcode: "M_BAD_JSON", error: String(error) }];
            }
            note("token", request.method, request.url, status);
            response.statusCode = status;
            response.setHeader("content-type", "application/json");
            response.end(JSON.stringify(answer));
        });
    };
    const tokens = certificate ? createSecureServer({ cert: readFileSync(certificate), key: readFileSync(key) }, serve) : createServer(serve);
    return new Promise((resolve) => tokens.listen(Number(port), "127.0.0.1", resolve));
}

http.listen(0, "127.0.0.1", async () => {
    if (process.argv.length > 3) await serveTokens(process.argv.slice(3));
    console.log(`ready ${http.address().port}`);
});
