/*
 * Controls a media player through blocking D-Bus calls on a connection of its own. Find chooses a
 * bus name and keeps it in player_; the queries and button presses after it go to that name
 * through AskPlayer, and send nothing while it is empty. A call that times out clears player_ and
 * notes the name in silent_, so the rest of the operation costs no further wait and later searches
 * pass that player over for a while. Find must therefore run before the other calls, and again
 * after a timeout.
 */
#include "player/MprisLink.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>

namespace pellucon {

namespace {

const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Qt shares connections by name: connecting under a name already in use gives back the existing
// one. A number for each link keeps one link's destructor from disconnecting another. Relaxed
// order is enough, as only uniqueness matters.
QString NewConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("pellucon-player-%1").arg(counter.fetchAndAddRelaxed(1));
}

QDBusConnection Connect(const QString& name, const QString& address)
{
    if (!address.isEmpty())
        return QDBusConnection::connectToBus(address, name);
    const QByteArray fromEnvironment = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return QDBusConnection::connectToBus(QString::fromLocal8Bit(fromEnvironment), name);
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

// A number of any D-Bus integer type; nullopt for anything else.
std::optional<int64_t> Integer(const QVariant& value)
{
    // A double or a string gives nullopt even where QVariant could convert it, so callers treat a
    // value of the wrong type like a missing one.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

} // namespace

// Members are initialized in the order the class declares them, so connectionName_ must stay ahead
// of bus_, which is opened under that name.
MprisLink::MprisLink(const QString& address, int silenceMs)
    : silenceMs_(silenceMs)
    , connectionName_(NewConnectionName())
    , bus_(Connect(connectionName_, address))
{
}

MprisLink::~MprisLink()
{
    QDBusConnection::disconnectFromBus(connectionName_);
}

void MprisLink::Find(const std::string& nameHint)
{
    // Cleared first, so that every early return below leaves no player instead of the one from the
    // last search.
    player_.clear();
    if (!bus_.isConnected())
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    QStringList players;
    for (const QString& name : reply.arguments().constFirst().toStringList()) {
        // A name that is nothing but the prefix names no player.
        if (!name.startsWith(kPlayerPrefix) || name.size() == kPlayerPrefix.size())
            continue;
        const auto silence = silent_.constFind(name);
        if (silence != silent_.cend()) {
            if (!silence->hasExpired())
                continue;
            // Its time is up, so the player gets another try; a new timeout would enter it again.
            silent_.erase(silence);
        }
        players << name;
    }
    if (players.isEmpty())
        return;
    // The bus lists names in no order of its own: sorted, "the first" is the
    // same player from one search to the next.
    players.sort();
    const QString wanted = QString::fromStdString(nameHint);
    const auto named = std::find_if(players.cbegin(), players.cend(), [&](const QString& name) {
        // Every name contains the empty string, so an empty hint is ruled out first. With the hint
        // "vlc", players ending in "mpv" and "vlc" give the second; a hint that matches none falls
        // back to the first.
        return !wanted.isEmpty() && name.mid(kPlayerPrefix.size()).contains(wanted, Qt::CaseInsensitive);
    });
    player_ = named != players.cend() ? *named : players.constFirst();
}

std::optional<QVariant> MprisLink::PlayerProperty(const QString& name)
{
    if (player_.isEmpty())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(player_, kObjectPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kPlayerInterface << name;
    const QDBusMessage reply = AskPlayer(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get answers with its value wrapped in a D-Bus variant, which is taken off here.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

QString MprisLink::PlaybackStatus()
{
    const auto status = PlayerProperty(QStringLiteral("PlaybackStatus"));
    return status ? status->toString() : QString();
}

void MprisLink::CallPlayer(const QString& method)
{
    if (player_.isEmpty())
        return;
    // Waited for (at most the timeout), so that a Stop has reached the player
    // before anything that follows it.
    AskPlayer(QDBusMessage::createMethodCall(player_, kObjectPath, kPlayerInterface, method));
}

QDBusMessage MprisLink::AskPlayer(const QDBusMessage& call)
{
    QDBusMessage message = call;
    // Otherwise the bus could start a program to answer for a player that has just quit.
    message.setAutoStartService(false);
    const QDBusMessage reply = bus_.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError::ErrorType error = QDBusError(reply).type();
        // Only a missing answer silences the player. Other errors, such as an unknown property,
        // leave player_ set, and the caller sees them in the reply's type.
        if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut) {
            silent_.insert(player_, QDeadlineTimer(silenceMs_));
            player_.clear();  // nothing more goes to it in this operation
        }
    }
    return reply;
}

int32_t MprisLink::IsPlaying()
{
    // A failed query gives an empty status, which counts as not playing.
    return PlaybackStatus() == QLatin1String("Playing") ? 1 : 0;
}

int64_t MprisLink::PositionMs()
{
    const auto position = PlayerProperty(QStringLiteral("Position"));
    if (!position)
        return 0;
    const auto microseconds = Integer(*position);
    // MPRIS gives the position in microseconds: 2500000 becomes 2500.
    return microseconds ? *microseconds / 1000 : 0;
}

int64_t MprisLink::LengthSeconds()
{
    const auto metadata = PlayerProperty(QStringLiteral("Metadata"));
    if (!metadata)
        return 0;
    QVariantMap values;
    // A map inside a variant comes off the bus as a QDBusArgument still to be unpacked, which
    // toMap alone would not do.
    if (metadata->canConvert<QDBusArgument>())
        values = qdbus_cast<QVariantMap>(*metadata);
    else
        values = metadata->toMap();
    const auto microseconds = Integer(values.value(QStringLiteral("mpris:length")));
    // The fraction is dropped: 215900000 microseconds become 215. A result of -1 means that
    // metadata came without a usable length; 0 above means that no metadata came.
    return microseconds ? *microseconds / 1'000'000 : -1;
}

void MprisLink::PressPause()
{
    // The player's pause button: a playing song pauses, a paused one goes on,
    // a stopped player stays stopped.
    const QString status = PlaybackStatus();
    // An empty status, as after a timeout, matches neither case and nothing is sent.
    if (status == QLatin1String("Playing"))
        CallPlayer(QStringLiteral("Pause"));
    else if (status == QLatin1String("Paused"))
        CallPlayer(QStringLiteral("Play"));
}

void MprisLink::PressStop()
{
    CallPlayer(QStringLiteral("Stop"));
}

std::unique_ptr<PlayerLink> MakeSessionPlayerLink()
{
    auto link = std::make_unique<MprisLink>();
    // Callers get a link object either way and need no null check.
    if (!link->connected())
        return std::make_unique<NoPlayerLink>();
    return link;
}

} // namespace pellucon
