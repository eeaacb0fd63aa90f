#pragma once
// The player link over MPRIS on a D-Bus bus: the player is the first
// org.mpris.MediaPlayer2.* name on the bus, preferring the one that names
// the player path's program. Every call waits at most kCallTimeoutMs, so a
// player that hangs costs that and no more; one that let a call time out,
// or answered in another D-Bus type than MPRIS promises, is passed over for
// kSilenceMs, so that it does not cost that on every tick.
//
// The gauge's progress never waits: LatestProgress answers from the replies
// of calls made without waiting, on the thread the link was made on (the
// window's), whose event loop delivers them.

#include "player/PlayerLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>

namespace pellucon {

class MprisLink final : public PlayerLink {
public:
    static constexpr int kCallTimeoutMs = 200;
    static constexpr int kSilenceMs = 5000;
    // How long a progress is shown after its refresh set out: a few ticks
    // of the timer. An older one (the timer was held, say) is no answer.
    static constexpr int kProgressLifeMs = 2000;

    // Connects to the bus at `address`; with none, to the session bus the
    // environment names. Without a connection every query answers 0.
    explicit MprisLink(const QString& address = {}, int silenceMs = kSilenceMs);
    ~MprisLink() override;
    MprisLink(const MprisLink&) = delete;
    MprisLink& operator=(const MprisLink&) = delete;

    bool connected() const { return bus_.isConnected(); }
    // The bus name the last search found; empty when none.
    const QString& player() const { return player_; }
    // Whether a refresh of the latest progress is under way.
    bool refreshing() const { return refresh_.has_value(); }

    void Find(const std::string& nameHint) override;
    int32_t IsPlaying() override;
    int64_t PositionMs() override;
    int64_t LengthSeconds() override;
    bool IsHalted() override;
    void PressPause() override;
    void PressStop() override;
    // Starts a refresh when none is under way.
    std::optional<PlayerProgress> LatestProgress(const std::string& nameHint) override;

private:
    using Reader = std::optional<int64_t> (*)(const QDBusMessage&);
    struct Refresh {
        QString player;
        PlayerProgress progress;
        int awaited = 0;            // replies still to come
        QDeadlineTimer shownUntil;  // the life of its answer
        uint64_t epoch = 0;
    };

    // The player the search prefers among the names a ListNames reply holds,
    // leaving out those passed over; empty when none.
    QString ChoosePlayer(const QDBusMessage& names, const QString& hint);
    void PassOver(const QString& player);
    // Reads a reply of `player` with `read`, passing the player over when the
    // reply says so; nullopt when there is nothing to read.
    template <class Read>
    auto Take(const QString& player, const QDBusMessage& reply, Read read) -> decltype(read(reply));
    // The player found by the last search, asked for a property and waited for.
    template <class Read>
    auto Property(const QString& name, Read read) -> decltype(read(QDBusMessage()));
    void CallPlayer(const QString& method);
    // A command changes the player's state: what the link heard before it
    // is no longer shown, nor is a refresh that set out before it.
    void ForgetProgress();

    void StartRefresh(const QString& hint);
    void RefreshStatus(const QDBusMessage& reply);
    void RefreshPart(const QDBusMessage& reply, int64_t PlayerProgress::*part, Reader read);
    void EndRefresh();
    void WhenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> then);

    int silenceMs_;
    QString connectionName_;
    QDBusConnection bus_;
    QString player_;
    QHash<QString, QDeadlineTimer> silent_;  // players passed over, until when
    std::optional<Refresh> refresh_;
    std::optional<PlayerProgress> latest_;
    QDeadlineTimer latestShownUntil_;
    uint64_t epoch_ = 0;  // the commands sent so far
    // The parent of the calls in flight: with it go their answers.
    std::unique_ptr<QObject> calls_ = std::make_unique<QObject>();
};

// The program's player link: MPRIS on the session bus when there is one,
// otherwise no player at all.
std::unique_ptr<PlayerLink> MakeSessionPlayerLink();

} // namespace pellucon
