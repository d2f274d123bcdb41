#pragma once

// The load state every data store shares, and where authentication stands.

#include <QObject>

namespace StateEnums {
Q_NAMESPACE

enum class LoadingStatus { Initial, Loading, Loaded, Error };
Q_ENUM_NS(LoadingStatus)

enum class AuthStatus { Initial, Loading, Authenticated, Unauthenticated, Error };
Q_ENUM_NS(AuthStatus)

} // namespace StateEnums

using LoadingStatus = StateEnums::LoadingStatus;
using AuthStatus = StateEnums::AuthStatus;
