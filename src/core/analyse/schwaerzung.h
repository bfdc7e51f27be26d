#pragma once

#include <QString>

#include "base/json.h"

namespace ostrel {

/// Makes a text fit to be kept or to leave the device: credentials, queries, e-mail addresses, IBANs and
/// telephone numbers go, and Matrix ids other than `eigeneNutzerId`, media ids and the hosts of addresses
/// other than `betreiberHost` become stable pseudonyms. Linear in the text's length.
QString schwaerze(QString text, const QString& eigeneNutzerId, const QString& betreiberHost);
/// With the operator's homeserver of this build.
QString schwaerze(QString text, const QString& eigeneNutzerId = {});

/// `schwaerze` for every text in a structure, except below the keys "screenshot" and "fingerabdruck".
Json schwaerzeStruktur(JsonView wert, const QString& eigeneNutzerId, const QString& betreiberHost);
Json schwaerzeStruktur(JsonView wert, const QString& eigeneNutzerId = {});

/// The first `laenge` hexadecimal digits of the text's SHA-256.
QString kurzHash(const QString& text, int laenge = 10);

}  // namespace ostrel
