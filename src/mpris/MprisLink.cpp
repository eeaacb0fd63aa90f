#include "mpris/MprisLink.h"

#include "mpris/MprisReply.h"

#include <QAtomicInt>
#include <QDBusPendingCallWatcher>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace pellucon {

namespace {

const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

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

QDBusMessage ListNamesCall()
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
}

// A call to a player: it is never started by the bus for the call's sake.
QDBusMessage PlayerCall(const QString& player, const QString& interface, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(player, kObjectPath, interface, method);
    call.setAutoStartService(false);
    return call;
}

QDBusMessage PropertyCall(const QString& player, const QString& name)
{
    QDBusMessage call = PlayerCall(player, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kPlayerInterface << name;
    return call;
}

} // namespace

MprisLink::MprisLink(const QString& address, int silenceMs)
    : silenceMs_(silenceMs)
    , connectionName_(NewConnectionName())
    , bus_(Connect(connectionName_, address))
{
}

MprisLink::~MprisLink()
{
    calls_.reset();  // no answer comes to a link that is gone
    QDBusConnection::disconnectFromBus(connectionName_);
}

QString MprisLink::ChoosePlayer(const QDBusMessage& names, const QString& hint)
{
    const auto listed = mpris::NamesFrom(names);
    if (!listed)
        return {};
    QStringList players;
    for (const QString& name : *listed) {
        if (!name.startsWith(kPlayerPrefix) || name.size() == kPlayerPrefix.size())
            continue;
        const auto silence = silent_.constFind(name);
        if (silence != silent_.cend()) {
            if (!silence->hasExpired())
                continue;
            silent_.erase(silence);
        }
        players << name;
    }
    if (players.isEmpty())
        return {};
    // The bus lists names in no order of its own: sorted, "the first" is the
    // same player from one search to the next.
    players.sort();
    const auto named = std::find_if(players.cbegin(), players.cend(), [&](const QString& name) {
        return !hint.isEmpty() && name.mid(kPlayerPrefix.size()).contains(hint, Qt::CaseInsensitive);
    });
    return named != players.cend() ? *named : players.constFirst();
}

void MprisLink::PassOver(const QString& player)
{
    silent_.insert(player, QDeadlineTimer(silenceMs_));
    if (player == player_)
        player_.clear();  // nothing more goes to it in this operation
}

template <class Read>
auto MprisLink::Take(const QString& player, const QDBusMessage& reply, Read read) -> decltype(read(reply))
{
    auto value = read(reply);
    if (!value && mpris::PassesOver(reply))
        PassOver(player);
    return value;
}

void MprisLink::Find(const std::string& nameHint)
{
    player_.clear();
    if (!bus_.isConnected())
        return;
    player_ = ChoosePlayer(bus_.call(ListNamesCall(), QDBus::Block, kCallTimeoutMs),
                           QString::fromStdString(nameHint));
}

template <class Read>
auto MprisLink::Property(const QString& name, Read read) -> decltype(read(QDBusMessage()))
{
    if (player_.isEmpty())
        return std::nullopt;
    const QString player = player_;
    return Take(player, bus_.call(PropertyCall(player, name), QDBus::Block, kCallTimeoutMs), read);
}

void MprisLink::CallPlayer(const QString& method)
{
    if (player_.isEmpty())
        return;
    // Waited for (at most the timeout), so that a Stop has reached the player
    // before anything that follows it. What it answers is not read.
    const QDBusMessage reply =
        bus_.call(PlayerCall(player_, kPlayerInterface, method), QDBus::Block, kCallTimeoutMs);
    if (mpris::TimedOut(reply))
        PassOver(player_);
}

int32_t MprisLink::IsPlaying()
{
    return Property(QStringLiteral("PlaybackStatus"), mpris::StatusFrom) == QLatin1String("Playing") ? 1 : 0;
}

int64_t MprisLink::PositionMs()
{
    return Property(QStringLiteral("Position"), mpris::PositionMsFrom).value_or(0);
}

int64_t MprisLink::LengthSeconds()
{
    return Property(QStringLiteral("Metadata"), mpris::LengthSecondsFrom).value_or(0);
}

bool MprisLink::IsHalted()
{
    if (player_.isEmpty())
        return bus_.isConnected();
    return Property(QStringLiteral("PlaybackStatus"), mpris::StatusFrom) == QLatin1String("Stopped");
}

void MprisLink::PressPause()
{
    ForgetProgress();
    // The player's pause button: a playing song pauses, a paused one goes on,
    // a stopped player stays stopped.
    const auto status = Property(QStringLiteral("PlaybackStatus"), mpris::StatusFrom);
    if (status == QLatin1String("Playing"))
        CallPlayer(QStringLiteral("Pause"));
    else if (status == QLatin1String("Paused"))
        CallPlayer(QStringLiteral("Play"));
}

void MprisLink::PressStop()
{
    ForgetProgress();
    CallPlayer(QStringLiteral("Stop"));
}

void MprisLink::ForgetProgress()
{
    ++epoch_;
    latest_.reset();
}

std::optional<PlayerProgress> MprisLink::LatestProgress(const std::string& nameHint)
{
    if (!bus_.isConnected())
        return PlayerProgress{};
    if (!refresh_)
        StartRefresh(QString::fromStdString(nameHint));
    if (latest_ && latestShownUntil_.hasExpired())
        latest_.reset();
    return latest_;
}

// A refresh asks what the gauge's tick asks, in the same order, without
// waiting: the search, PlaybackStatus, then, while playing, Position and
// Metadata at once. Each step runs when the answer before it has come.
void MprisLink::StartRefresh(const QString& hint)
{
    refresh_.emplace();
    refresh_->shownUntil = QDeadlineTimer(kProgressLifeMs);
    refresh_->epoch = epoch_;
    WhenAnswered(bus_.asyncCall(ListNamesCall(), kCallTimeoutMs), [this, hint](const QDBusMessage& names) {
        refresh_->player = ChoosePlayer(names, hint);
        if (refresh_->player.isEmpty()) {
            // No player on a bus that answered: the one that played is gone
            // (or was passed over, not answering for a while).
            refresh_->progress.halted = mpris::NamesFrom(names).has_value();
            return EndRefresh();
        }
        WhenAnswered(bus_.asyncCall(PropertyCall(refresh_->player, QStringLiteral("PlaybackStatus")),
                                    kCallTimeoutMs),
                     [this](const QDBusMessage& reply) { RefreshStatus(reply); });
    });
}

void MprisLink::RefreshStatus(const QDBusMessage& reply)
{
    const QString& player = refresh_->player;
    const auto status = Take(player, reply, mpris::StatusFrom);
    if (status != QLatin1String("Playing")) {
        refresh_->progress.halted = status == QLatin1String("Stopped");
        return EndRefresh();
    }
    refresh_->progress.playing = 1;
    refresh_->awaited = 2;
    WhenAnswered(bus_.asyncCall(PropertyCall(player, QStringLiteral("Position")), kCallTimeoutMs),
                 [this](const QDBusMessage& position) {
                     RefreshPart(position, &PlayerProgress::positionMs, mpris::PositionMsFrom);
                 });
    WhenAnswered(bus_.asyncCall(PropertyCall(player, QStringLiteral("Metadata")), kCallTimeoutMs),
                 [this](const QDBusMessage& metadata) {
                     RefreshPart(metadata, &PlayerProgress::lengthSeconds, mpris::LengthSecondsFrom);
                 });
}

void MprisLink::RefreshPart(const QDBusMessage& reply, int64_t PlayerProgress::*part, Reader read)
{
    refresh_->progress.*part = Take(refresh_->player, reply, read).value_or(0);
    if (--refresh_->awaited == 0)
        EndRefresh();
}

void MprisLink::EndRefresh()
{
    if (refresh_->epoch == epoch_) {
        latest_ = refresh_->progress;
        latestShownUntil_ = refresh_->shownUntil;
    }
    refresh_.reset();
}

void MprisLink::WhenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> then)
{
    // The watcher tells of the answer through the event loop, also of one
    // that is there already.
    auto* watcher = new QDBusPendingCallWatcher(call, calls_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, calls_.get(),
                     [watcher, then = std::move(then)] {
                         watcher->deleteLater();
                         then(watcher->reply());
                     });
}

std::unique_ptr<PlayerLink> MakeSessionPlayerLink()
{
    auto link = std::make_unique<MprisLink>();
    if (!link->connected())
        return std::make_unique<NoPlayerLink>();
    return link;
}

} // namespace pellucon
