#pragma once

// The Matrix layer's types by name, for headers that only hold a reference or a pointer to them.

namespace ostrel::matrix {

class Bootstrap;
class Client;
class Crypto;
class MatrixError;
class PushRules;
class Room;
class Rooms;
class Timeline;
class UiaRequest;
class Verification;

struct Event;
struct KeyDirectory;
struct Member;
struct Profile;
struct RoomUpdate;
struct SyncStatus;
struct SyncUpdate;
struct ToDeviceEvent;

}  // namespace ostrel::matrix
