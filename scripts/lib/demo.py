#!/usr/bin/env python3
"""Fills a local homeserver with a demo account and a few conversations, and says how to sign in.

    demo.py ADDRESS

It can be run again, also after an interruption: what is there already stays as it is.
"""
import json
import sys
import urllib.error
import urllib.parse
import urllib.request

PASSWORD = "demo"
NAMES = {"demo": "Robin Demo", "mira": "Mira Okafor", "jonas": "Jonas Weber", "sofia": "Sofia Lind",
         "echo": "Echo (answers calls)"}
# Each is a room's name, or None for a direct chat, and its messages. Conversations that a demo of an earlier version
# lacks are added at the end.
CONVERSATIONS = [
    ("Book club", [
        ("sofia", "Next up is the short one, I promise. 180 pages."),
        ("jonas", "You said that about the last one 😄"),
    ]),
    (None, [
        ("mira", "Hi Robin! Did the tickets arrive?"),
        ("demo", "They did, row 7 🎉"),
        ("mira", "Perfect. I'll be there by half past six."),
    ]),
    ("Weekend in the hills", [
        ("jonas", "The forecast for Saturday looks great ☀️"),
        ("sofia", "Then let's take the ridge trail. It's 14 km, with a hut halfway."),
        ("demo", "Count me in. Which train?"),
        ("mira", "8:12 from the main station, platform 4."),
        ("jonas", "I'll bring coffee and the map."),
    ]),
    # scripts/lib/demo.sh has this user answer calls.
    (None, [
        ("echo", "Call me, with or without video: I answer with a tone and colour bars."),
    ]),
]


class User:
    def __init__(self, address, name):
        self.address = address
        self.token = None
        try:
            session = self.call("POST", "register", username=name, password=PASSWORD, auth={"type": "m.login.dummy"})
        except urllib.error.HTTPError:
            session = self.call("POST", "login", type="m.login.password", password=PASSWORD,
                                identifier={"type": "m.id.user", "user": name})
        self.id, self.token = session["user_id"], session["access_token"]
        self.call("PUT", f"profile/{self.id}/displayname", displayname=NAMES[name])

    def call(self, method, path, **body):
        request = urllib.request.Request(f"{self.address}/_matrix/client/v3/{urllib.parse.quote(path)}", method=method,
                                         data=None if method == "GET" else json.dumps(body).encode())
        if self.token:
            request.add_header("Authorization", f"Bearer {self.token}")
        with urllib.request.build_opener(urllib.request.ProxyHandler({})).open(request) as answer:
            return json.load(answer)


def direct_chats(user):
    try:
        return user.call("GET", f"user/{user.id}/account_data/m.direct")
    except urllib.error.HTTPError as error:
        if error.code == 404:
            return {}
        raise


def hold_conversation(users, name, lines):
    demo = users["demo"]
    guests = {users[speaker] for speaker, _ in lines} - {demo}
    settings = {"name": name} if name else {"is_direct": True}
    # Every member may take part in its calls.
    settings["power_level_content_override"] = {"events": {"org.matrix.msc3401.call.member": 0}}
    room = demo.call("POST", "createRoom", invite=[guest.id for guest in guests], **settings)["room_id"]
    for guest in guests:
        guest.call("POST", f"join/{room}")
    if not name:
        direct = direct_chats(demo)
        direct.update({guest.id: [room] for guest in guests})
        demo.call("PUT", f"user/{demo.id}/account_data/m.direct", **direct)
    for number, (speaker, text) in enumerate(lines):
        users[speaker].call("PUT", f"rooms/{room}/send/m.room.message/{number}", msgtype="m.text", body=text)


def main(address):
    users = {name: User(address, name) for name in NAMES}
    held = len(users["demo"].call("GET", "joined_rooms")["joined_rooms"])
    for name, lines in CONVERSATIONS[held:]:
        hold_conversation(users, name, lines)
    for user in users.values():
        user.call("POST", "logout")
    print(f"==> Sign in with the homeserver {address}, the user 'demo' and the password '{PASSWORD}'")


if __name__ == "__main__":
    main(sys.argv[1].rstrip("/"))
