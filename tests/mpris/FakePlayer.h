#pragma once
// The test side of fake_mpris_player: starts one on the private session bus
// the test runs under (dbus-run-session), sets its state, reads the calls it
// got, and can make it hang (stopped, it never answers), answer late, or
// answer a property in a shape of the wrong D-Bus type.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStringList>

#include <signal.h>

#include <stdexcept>
#include <string>

namespace pellucon::test {

// The private bus's address; refuses to run on a desktop's bus.
inline QString PrivateBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() || qEnvironmentVariableIsEmpty("PELLUCON_PRIVATE_BUS"))
        throw std::runtime_error("run this test under dbus-run-session with PELLUCON_PRIVATE_BUS=1");
    return QString::fromLocal8Bit(address);
}

class FakePlayer {
public:
    explicit FakePlayer(const QString& name, const QString& status = QStringLiteral("Stopped"),
                        qlonglong positionUs = 0, qlonglong lengthUs = -1)
        : service_(QStringLiteral("org.mpris.MediaPlayer2.") + name)
        , control_(QDBusConnection::connectToBus(PrivateBusAddress(), QStringLiteral("fake-control")))
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(PELLUCON_FAKE_PLAYER),
                       {PrivateBusAddress(), name, status, QString::number(positionUs), QString::number(lengthUs)});
        if (!process_.waitForReadyRead(10000) || !process_.readLine().startsWith("ready"))
            throw std::runtime_error("fake_mpris_player did not come up");
    }
    ~FakePlayer()
    {
        Resume();
        process_.closeWriteChannel();  // its cue to end
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    FakePlayer(const FakePlayer&) = delete;
    FakePlayer& operator=(const FakePlayer&) = delete;

    const QString& service() const { return service_; }

    void Set(const QString& status, qlonglong positionUs, qlonglong lengthUs)
    {
        Control(QStringLiteral("Set"), {status, positionUs, lengthUs});
    }
    // `property` is answered in `shape` (see FakeMprisPlayer.cpp) from now on.
    void Shape(const QString& property, const QString& shape)
    {
        Control(QStringLiteral("Shape"), {property, shape});
    }
    // Every player call is answered `ms` late from now on.
    void Delay(int ms) { Control(QStringLiteral("Delay"), {ms}); }
    // The calls since the last look, as "Get Position", "Pause", ...
    QStringList Calls()
    {
        const QDBusMessage reply = Control(QStringLiteral("Calls"), {});
        return reply.arguments().value(0).toStringList();
    }
    QString Status()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service_, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        const QDBusMessage reply = control_.call(call);
        Calls();  // the test's own look is no call of the link's
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    // Stopped, it keeps its name on the bus and answers nothing.
    void Hang() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    void Resume() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

private:
    QDBusMessage Control(const QString& method, const QVariantList& args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service_, QStringLiteral("/org/mpris/MediaPlayer2"),
                                                           QStringLiteral("org.pellucon.FakePlayer"), method);
        call.setArguments(args);
        const QDBusMessage reply = control_.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            throw std::runtime_error("fake player: " + reply.errorMessage().toStdString());
        return reply;
    }

    QString service_;
    QDBusConnection control_;
    QProcess process_;
};

} // namespace pellucon::test
