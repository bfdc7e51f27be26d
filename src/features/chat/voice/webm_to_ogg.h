#pragma once

#include <QByteArray>

namespace ostrel {

/// The Opus packets of a WebM or Matroska file as an Ogg Opus file. A last block that is cut off is dropped;
/// any other damage throws `AudioFormatError`.
QByteArray webmOpusToOgg(QByteArrayView webm);

}  // namespace ostrel
