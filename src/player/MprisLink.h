#pragma once
// The player link over MPRIS on a D-Bus bus: the player is the first
// org.mpris.MediaPlayer2.* name on the bus, preferring the one that names
// the player path's program. Every call waits at most kCallTimeoutMs, so a
// player that hangs costs that and no more; one that let a call time out is
// passed over for kSilenceMs, so that it does not cost that on every tick.

#include "player/PlayerLink.h"

#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <QVariant>

namespace pellucon {

class MprisLink final : public PlayerLink {
public:
    static constexpr int kCallTimeoutMs = 200;
    static constexpr int kSilenceMs = 5000;

    // Connects to the bus at `address`; with none, to the session bus the
    // environment names. Without a connection every query answers 0.
    explicit MprisLink(const QString& address = {}, int silenceMs = kSilenceMs);
    ~MprisLink() override;
    MprisLink(const MprisLink&) = delete;
    MprisLink& operator=(const MprisLink&) = delete;

    bool connected() const { return bus_.isConnected(); }
    // The bus name the last search found; empty when none.
    const QString& player() const { return player_; }

    void Find(const std::string& nameHint) override;
    int32_t IsPlaying() override;
    int64_t PositionMs() override;
    int64_t LengthSeconds() override;
    void PressPause() override;
    void PressStop() override;

private:
    std::optional<QVariant> PlayerProperty(const QString& name);
    QString PlaybackStatus();
    void CallPlayer(const QString& method);
    // The reply of a call to the player found; a timeout makes it silent.
    QDBusMessage AskPlayer(const QDBusMessage& call);

    int silenceMs_;
    QString connectionName_;
    QDBusConnection bus_;
    QString player_;
    QHash<QString, QDeadlineTimer> silent_;  // players that did not answer, until when
};

// The program's player link: MPRIS on the session bus when there is one,
// otherwise no player at all.
std::unique_ptr<PlayerLink> MakeSessionPlayerLink();

} // namespace pellucon
