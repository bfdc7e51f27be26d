// One device of an independent Matrix client, used through its public API only.
//
// Each input line is {"id", "command", "arguments"}; each output line is {"id", "result"} or {"id", "error"}.
// Commands run concurrently. Those that need something to have arrived wait for it.
import { createInterface } from "node:readline";
import { setTimeout as sleep } from "node:timers/promises";

import { Attachment, EncryptedAttachment } from "@matrix-org/matrix-sdk-crypto-wasm";
import * as sdk from "matrix-js-sdk";
import * as cryptoApi from "matrix-js-sdk/lib/crypto-api/index.js";

const PATIENCE_MS = 40_000;

// Standard output belongs to the protocol.
for (const level of ["log", "trace", "debug", "info", "warn", "error"]) {
    console[level] = process.env.OSTREL_PEER_LOG ? (...words) => process.stderr.write(`${words.join(" ")}\n`) : () => {};
}
process.on("unhandledRejection", (error) => console.error(error));

let client;
let credentials;
let storageKey;
let verification;
let sas;
const toDeviceEvents = [];

const crypto = () => client.getCrypto();

async function until(what, probe) {
    const deadline = Date.now() + PATIENCE_MS;
    for (;;) {
        const value = await probe();
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}`);
        await sleep(40);
    }
}

// Returns once the client has caught up with the server's present membership and encryption of the room.
async function currentRoom(roomId) {
    const state = await client.roomState(roomId);
    return until(`the state of ${roomId}`, () => {
        const room = client.getRoom(roomId);
        const isKnown = (event) => room.currentState.getStateEvents(event.type, event.state_key)?.getId() === event.event_id;
        return room && state.every(isKnown) && room;
    });
}

function describe(event) {
    return {
        event_id: event.getId(),
        sender: event.getSender(),
        type: event.getType(),
        content: event.getOriginalContent(),
        encrypted: event.isEncrypted(),
        failure: event.decryptionFailureReason ?? null,
    };
}

async function decrypt(json) {
    const event = new sdk.MatrixEvent(json);
    await client.decryptEventIfNeeded(event);
    return describe(event);
}

function track(request) {
    verification = request;
    sas = undefined;
    let running;
    const runVerifier = () => {
        if (!request.verifier || running === request.verifier) return;
        running = request.verifier;
        running.on(cryptoApi.VerifierEvent.ShowSas, (callbacks) => (sas = callbacks));
        running.verify().catch((error) => console.error(error));
    };
    request.on(cryptoApi.VerificationRequestEvent.Change, runVerifier);
    runVerifier();
}

const inPhase = (name) => until(`phase ${name}`, () => verification?.phase === cryptoApi.VerificationPhase[name]);
const withPassword = (request) => request({ type: "m.login.password", ...credentials });

const commands = {
    async login({ homeserver, user, password }) {
        credentials = { identifier: { type: "m.id.user", user }, password };
        const session = await sdk.createClient({ baseUrl: homeserver }).loginRequest({ type: "m.login.password", ...credentials });
        client = sdk.createClient({
            baseUrl: homeserver,
            userId: session.user_id,
            deviceId: session.device_id,
            accessToken: session.access_token,
            verificationMethods: ["m.sas.v1"],
            cryptoCallbacks: {
                getSecretStorageKey: async ({ keys }) => {
                    const id = await client.secretStorage.getDefaultKeyId();
                    return storageKey ? [id in keys ? id : Object.keys(keys)[0], storageKey] : null;
                },
                cacheSecretStorageKey: (id, info, key) => (storageKey = key),
            },
        });
        await client.initRustCrypto({ useIndexedDB: false });
        // Decrypted, as they were sent; the older event delivers encrypted ones as they arrived.
        client.on(sdk.ClientEvent.ReceivedToDeviceMessage, ({ message }) => toDeviceEvents.push(message));
        client.on(cryptoApi.CryptoEvent.VerificationRequestReceived, track);
        await client.startClient();
        await until("the first sync", () => client.isInitialSyncComplete());
        await until("the upload of one-time keys", async () => (await client.uploadKeysRequest({})).one_time_key_counts.signed_curve25519);
        return { userId: session.user_id, deviceId: session.device_id, ...(await crypto().getOwnDeviceKeys()) };
    },

    // Any method of the client or of its encryption whose arguments and result are plain JSON.
    client: ({ method, args }) => client[method](...args),
    crypto: ({ method, args }) => crypto()[method](...args),

    async join({ room }) {
        await client.joinRoom(room);
        await currentRoom(room);
    },

    async send({ room, type, content }) {
        await currentRoom(room);
        return (await client.sendEvent(room, type, content)).event_id;
    },

    // The event as far as it can be read now.
    decrypt: ({ event }) => decrypt(event),

    read: ({ room, event }) =>
        until(`the key of ${event}`, async () => {
            const found = await decrypt(await client.fetchRoomEvent(room, event));
            return !found.failure && found;
        }),

    async uploadEncrypted({ base64 }) {
        const encrypted = Attachment.encrypt(Buffer.from(base64, "base64"));
        const file = JSON.parse(encrypted.mediaEncryptionInfo);
        file.url = (await client.uploadContent(Buffer.from(encrypted.encryptedData))).content_uri;
        return file;
    },

    async sendFile({ room, name, base64 }) {
        const file = await commands.uploadEncrypted({ base64 });
        return commands.send({ room, type: "m.room.message", content: { msgtype: "m.file", body: name, file } });
    },

    async readFile({ file }) {
        const url = client.mxcUrlToHttp(file.url, undefined, undefined, undefined, false, true, true);
        const response = await fetch(url, { headers: { Authorization: `Bearer ${client.getAccessToken()}` } });
        const encrypted = new EncryptedAttachment(new Uint8Array(await response.arrayBuffer()), JSON.stringify(file));
        return Buffer.from(Attachment.decrypt(encrypted)).toString("base64");
    },

    // Needs an encrypted room in common with a foreign user.
    knowDevice: ({ user, device }) =>
        until(`device ${device}`, async () => (await crypto().getDeviceVerificationStatus(user, device)) !== null),

    async sendToDevice({ user, device, type, content }) {
        await commands.knowDevice({ user, device });
        await client.queueToDevice(await crypto().encryptToDeviceMessages(type, [{ userId: user, deviceId: device }], content));
    },

    // A failure names what did arrive, since an undecryptable message arrives as "m.room.encrypted".
    readToDevice: ({ type }) =>
        until(type, () => toDeviceEvents.find((event) => event.type === type)).catch((error) => {
            throw new Error(`${error.message}; to-device messages received: ${JSON.stringify(toDeviceEvents.map((event) => event.type))}`);
        }),

    // Creates cross-signing, secret storage and a backup; returns the recovery key.
    async bootstrap({ passphrase }) {
        const key = await crypto().createRecoveryKeyFromPassphrase(passphrase);
        await crypto().bootstrapCrossSigning({ authUploadDeviceSigningKeys: withPassword });
        await crypto().bootstrapSecretStorage({ createSecretStorageKey: async () => key, setupNewKeyBackup: true });
        await crypto().checkKeyBackupAndEnable();
        return key.encodedPrivateKey;
    },

    // Opens secret storage, signs this device and restores the backup; returns the number of keys restored.
    async recover({ recoveryKey, passphrase }) {
        if (recoveryKey) {
            storageKey = cryptoApi.decodeRecoveryKey(recoveryKey);
        } else {
            const [, { passphrase: derivation }] = await client.secretStorage.getKey();
            storageKey = await cryptoApi.deriveRecoveryKeyFromPassphrase(passphrase, derivation.salt, derivation.iterations);
        }
        await until("the published identity", () => crypto().userHasCrossSigningKeys());
        await crypto().bootstrapCrossSigning({});
        await crypto().loadSessionBackupPrivateKeyFromSecretStorage();
        await crypto().checkKeyBackupAndEnable();
        return (await crypto().restoreKeyBackup()).imported;
    },

    async isDeviceVerified({ user, device }) {
        return (await crypto().getDeviceVerificationStatus(user, device))?.isVerified() ?? false;
    },

    isUserVerified: async ({ user }) => (await crypto().getUserVerificationStatus(user)).isVerified(),

    // Asks one device, or, given a room, the user.
    async requestVerification({ user, device, room }) {
        if (room) {
            await currentRoom(room);
            await until("the other's identity", () => crypto().userHasCrossSigningKeys(user, true));
            return track(await crypto().requestVerificationDM(user, room));
        }
        await commands.knowDevice({ user, device });
        track(await crypto().requestDeviceVerification(user, device));
    },

    async acceptVerification() {
        await inPhase("Requested");
        await verification.accept();
    },

    async startSas() {
        await inPhase("Ready");
        await verification.startVerification("m.sas.v1");
    },

    async readSas() {
        const { sas: shown } = await until("the emoji", () => sas);
        return { emoji: shown.emoji.map(([symbol]) => symbol), numbers: shown.decimal };
    },

    confirmSas: async () => (await until("the emoji", () => sas)).confirm(),
    rejectSas: async () => (await until("the emoji", () => sas)).mismatch(),
    cancelVerification: async () => (await until("a verification", () => verification)).cancel(),

    // "done", or the code with which the verification was cancelled.
    verificationOutcome: () =>
        until("the end of the verification", () => {
            if (verification?.phase === cryptoApi.VerificationPhase.Done) return "done";
            return verification?.phase === cryptoApi.VerificationPhase.Cancelled && verification.cancellationCode;
        }),
};

const input = createInterface({ input: process.stdin });
input.on("close", () => process.exit(0));
input.on("line", async (line) => {
    const { id, command, arguments: parameters } = JSON.parse(line);
    let answer;
    try {
        answer = { id, result: (await commands[command](parameters)) ?? null };
    } catch (error) {
        answer = { id, error: `${command}: ${error?.message ?? error}` };
    }
    process.stdout.write(`${JSON.stringify(answer)}\n`);
});
