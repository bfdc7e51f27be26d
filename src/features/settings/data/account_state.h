#pragma once

#include "base/provider.h"
#include "features/settings/data/fetched.h"
#include "matrix/account/account.h"
#include "matrix/account/presence.h"
#include "matrix/api/api.h"

// What the settings ask an account's server. Each answer is shared by the screens that hold it, and is asked
// for anew once none does.
namespace ostrel {

/// This device first, then the most recently seen.
QList<matrix::Device> sortDevices(QList<matrix::Device> devices, const QString& thisDevice);

extern const KeyedProvider<matrix::Client*, Fetched<QList<matrix::Device>>> devicesProvider;
extern const KeyedProvider<matrix::Client*, Fetched<matrix::Presence>> ownPresenceProvider;
extern const KeyedProvider<matrix::Client*, Fetched<matrix::ServerVersions>> homeserverVersionsProvider;
extern const KeyedProvider<matrix::Client*, Observable<QList<matrix::UserId>>> ignoredUsersProvider;

}  // namespace ostrel
