#pragma once

#include <QString>

#include "base/json.h"

namespace ostrel {

/// The name under which the attachment of a message is written, whatever its sender called it: one safe file
/// name.
QString attachmentFileName(JsonView content);

/// What tells the file of a message from any other, also when an edit gives the message another one: a digest
/// of the file's address and, for an encrypted file, of its key. Empty when the content has no file.
QString attachmentKey(JsonView content);

/// `name` for the first copy (0), then "photo (1).png" and so on.
QString numberedFileName(const QString& name, int copy);

/// Whether opening the file could start it as a program or a script, on any system. `start` is its first
/// bytes.
bool isProgram(const QString& fileName, const QByteArray& start = {});

/// A sender's file name as it may be shown: on one line, not endless, and without the invisible characters
/// that make "gpj.exe" read as "exe.jpg".
QString shownFileName(const QString& name);

}  // namespace ostrel
