// A small MPRIS player for the tests and the benchmark. It plays nothing: it
// answers PlaybackStatus, Position and Metadata from its state, changes the
// state on Play, Pause, PlayPause and Stop, and writes down every call it
// gets. A test sets its state and reads the calls through
// org.pellucon.FakePlayer (Set, Calls).
//
//   fake_mpris_player ADDRESS NAME [STATUS POSITION_US LENGTH_US]
//
// NAME is the part after org.mpris.MediaPlayer2.; a negative LENGTH_US
// leaves mpris:length out of the metadata. Prints "ready" once the name is
// on the bus; ends when its standard input closes.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kControl = QStringLiteral("org.pellucon.FakePlayer");

// One object answers every message sent to its path, so the standard Properties interface, the
// player interface and the test's own interface all arrive in handleMessage and are told apart
// there. The state is public because main fills it from the command line before the object goes on
// the bus.
class FakePlayer : public QDBusVirtualObject {
public:
    QString status = QStringLiteral("Stopped");
    qlonglong positionUs = 0;
    // Negative means no known length. Zero is a length like any other and is still sent.
    qlonglong lengthUs = -1;
    QStringList calls;

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.mpris.MediaPlayer2.Player\"/>");
    }

    // Returning false tells QtDBus that the message was not handled, and it then answers the
    // caller with an error itself. On the handled paths the result is that of sending the reply.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (interface == kControl) {
            // Control calls are not written to the list, so Calls shows only what the program
            // under test did. Set with another number of arguments ends in the false below.
            if (member == QLatin1String("Set") && args.size() == 3) {
                status = args[0].toString();
                positionUs = args[1].toLongLong();
                lengthUs = args[2].toLongLong();
                return connection.send(message.createReply());
            }
            if (member == QLatin1String("Calls")) {
                // Taken before the list is cleared: each Calls hands over the calls since the one
                // before it and starts afresh.
                const QStringList taken = calls;
                calls.clear();
                return connection.send(message.createReply(QVariant(taken)));
            }
            return false;
        }
        if (interface == kProperties && member == QLatin1String("Get") && args.size() == 2) {
            const QString property = args[1].toString();
            // Noted before the name is looked at, so a request for an unknown property shows up in
            // the list too. The interface named in args[0] is not checked.
            calls << QStringLiteral("Get ") + property;
            QVariant value;
            if (property == QLatin1String("PlaybackStatus")) {
                value = status;
            } else if (property == QLatin1String("Position")) {
                value = positionUs;
            } else if (property == QLatin1String("Metadata")) {
                QVariantMap metadata;
                metadata.insert(QStringLiteral("mpris:trackid"),
                                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/pellucon/track/1"))));
                if (lengthUs >= 0)
                    metadata.insert(QStringLiteral("mpris:length"), lengthUs);
                value = metadata;
            } else {
                return connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), property));
            }
            // Properties.Get is declared to return a variant. Without the QDBusVariant around it
            // the value would go out under its own type, such as a plain string.
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        }
        // D-Bus lets a method call leave out its interface, so an empty one counts as a player
        // call. A member not listed below is noted and gets an empty reply, with the status
        // unchanged.
        if (interface == kPlayer || interface.isEmpty()) {
            calls << member;
            // PlayPause pauses only from Playing; from Paused or Stopped it goes to Playing. None
            // of these calls touches positionUs.
            if (member == QLatin1String("Play"))
                status = QStringLiteral("Playing");
            else if (member == QLatin1String("Pause"))
                status = QStringLiteral("Paused");
            else if (member == QLatin1String("PlayPause"))
                status = status == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing");
            else if (member == QLatin1String("Stop"))
                status = QStringLiteral("Stopped");
            return connection.send(message.createReply());
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts: 3 is ADDRESS and NAME, 6 adds the three state values, which
    // come together or not at all.
    if (args.size() != 3 && args.size() != 6) {
        std::fprintf(stderr, "usage: fake_mpris_player ADDRESS NAME [STATUS POSITION_US LENGTH_US]\n");
        return 2;
    }
    FakePlayer player;
    if (args.size() == 6) {
        player.status = args[3];
        player.positionUs = args[4].toLongLong();
        player.lengthUs = args[5].toLongLong();
    }
    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("fake"));
    // The object is registered before the name, so a client that sees the name appear finds the
    // object already answering.
    if (!bus.isConnected() || !bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + args[2])) {
        std::fprintf(stderr, "fake_mpris_player: cannot serve on %s\n", qPrintable(args[1]));
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        // What arrives is read and dropped, since unread bytes would make the notifier fire again
        // at once. A read of 0 is the end of the input, -1 an error; both end the program.
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    std::printf("ready\n");
    // Standard output into a pipe is buffered in full, so without the flush a test waiting for the
    // word would not get it.
    std::fflush(stdout);
    return app.exec();
}
