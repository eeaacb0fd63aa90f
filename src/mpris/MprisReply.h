#pragma once
// The replies of the bus and of an MPRIS player, read only when they are of
// the D-Bus type the call promises. Any process may own a player's name, so
// a reply is checked before any of it is read; one of another type reads as
// nullopt, like no answer at all.

#include <cstdint>
#include <optional>

#include <QDBusMessage>
#include <QString>
#include <QStringList>

namespace pellucon::mpris {

// ListNames of the bus: an array of strings.
std::optional<QStringList> NamesFrom(const QDBusMessage& reply);
// Properties.Get of PlaybackStatus: a variant holding a string.
std::optional<QString> StatusFrom(const QDBusMessage& reply);
// Properties.Get of Position: a variant holding an int64 of microseconds;
// answered in milliseconds.
std::optional<int64_t> PositionMsFrom(const QDBusMessage& reply);
// Properties.Get of Metadata: a variant holding a{sv}, whose mpris:length,
// when there is one, is an integer of microseconds. Answered in whole
// seconds, -1 when the metadata holds no length.
std::optional<int64_t> LengthSecondsFrom(const QDBusMessage& reply);

// The call got no answer in its time.
bool TimedOut(const QDBusMessage& reply);
// Whether a reply that one of the readers above read as nullopt passes the
// player over for a while: it timed out, or it answered in another type
// than promised. An error the player sent (an unknown property, say) does
// not.
bool PassesOver(const QDBusMessage& unreadReply);

} // namespace pellucon::mpris
