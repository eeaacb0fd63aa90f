// A small MPRIS player for the tests and the benchmark. It plays nothing: it
// answers PlaybackStatus, Position and Metadata from its state, changes the
// state on Play, Pause, PlayPause and Stop, and writes down every call it
// gets. A test sets its state and reads the calls through
// org.pellucon.FakePlayer (Set, Calls). As a hostile or slow player it can
// answer a property in another shape than MPRIS gives it (Shape) and answer
// every player call late (Delay); the control calls are answered at once.
//
// Shapes: "bare" (the value itself, not in a variant) or the D-Bus type of
// the variant's content: PlaybackStatus "i"; Position "s", "i"; Metadata
// "a{ss}", "a{iv}", "ai", "(sx)", and "a{sv} s" for an mpris:length that is
// a string.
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
#include <QHash>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kControl = QStringLiteral("org.pellucon.FakePlayer");

// Metadata in one of the shapes a hostile player may give it.
QVariant MetadataShaped(const QString& shape, qlonglong lengthUs)
{
    QDBusArgument value;
    if (shape == QLatin1String("a{ss}")) {
        value.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
        value.beginMapEntry();
        value << QStringLiteral("mpris:length") << QString::number(lengthUs);
        value.endMapEntry();
        value.endMap();
    } else if (shape == QLatin1String("a{iv}")) {
        value.beginMap(QMetaType::fromType<int>(), QMetaType::fromType<QDBusVariant>());
        value.beginMapEntry();
        value << 1 << QDBusVariant(lengthUs);
        value.endMapEntry();
        value.endMap();
    } else if (shape == QLatin1String("ai")) {
        value.beginArray(QMetaType::fromType<int>());
        value << 1 << 2 << 3;
        value.endArray();
    } else if (shape == QLatin1String("(sx)")) {
        value.beginStructure();
        value << QStringLiteral("mpris:length") << lengthUs;
        value.endStructure();
    } else if (shape == QLatin1String("a{sv} s")) {
        QVariantMap metadata;
        metadata.insert(QStringLiteral("mpris:length"), QString::number(lengthUs));
        return metadata;
    } else {
        return {};
    }
    return QVariant::fromValue(value);
}

class FakePlayer : public QDBusVirtualObject {
public:
    QString status = QStringLiteral("Stopped");
    qlonglong positionUs = 0;
    qlonglong lengthUs = -1;
    QStringList calls;
    QHash<QString, QString> shapes;  // property -> the shape of its answer
    int delayMs = 0;

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.mpris.MediaPlayer2.Player\"/>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (interface == kControl) {
            if (member == QLatin1String("Set") && args.size() == 3) {
                status = args[0].toString();
                positionUs = args[1].toLongLong();
                lengthUs = args[2].toLongLong();
                return connection.send(message.createReply());
            }
            if (member == QLatin1String("Shape") && args.size() == 2) {
                shapes.insert(args[0].toString(), args[1].toString());
                return connection.send(message.createReply());
            }
            if (member == QLatin1String("Delay") && args.size() == 1) {
                delayMs = args[0].toInt();
                return connection.send(message.createReply());
            }
            if (member == QLatin1String("Calls")) {
                const QStringList taken = calls;
                calls.clear();
                return connection.send(message.createReply(QVariant(taken)));
            }
            return false;
        }
        if (interface == kProperties && member == QLatin1String("Get") && args.size() == 2) {
            const QString property = args[1].toString();
            calls << QStringLiteral("Get ") + property;
            const QString shape = shapes.value(property);
            QVariant value;
            if (property == QLatin1String("PlaybackStatus")) {
                value = shape == QLatin1String("i") ? QVariant(1) : QVariant(status);
            } else if (property == QLatin1String("Position")) {
                if (shape == QLatin1String("s"))
                    value = QString::number(positionUs);
                else if (shape == QLatin1String("i"))
                    value = static_cast<int>(positionUs);
                else
                    value = positionUs;
            } else if (property == QLatin1String("Metadata") && !shape.isEmpty() && shape != QLatin1String("bare")) {
                value = MetadataShaped(shape, lengthUs);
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
            return Answer(connection, message.createReply(shape == QLatin1String("bare")
                                                              ? value
                                                              : QVariant::fromValue(QDBusVariant(value))));
        }
        if (interface == kPlayer || interface.isEmpty()) {
            calls << member;
            if (member == QLatin1String("Play"))
                status = QStringLiteral("Playing");
            else if (member == QLatin1String("Pause"))
                status = QStringLiteral("Paused");
            else if (member == QLatin1String("PlayPause"))
                status = status == QLatin1String("Playing") ? QStringLiteral("Paused") : QStringLiteral("Playing");
            else if (member == QLatin1String("Stop"))
                status = QStringLiteral("Stopped");
            return Answer(connection, message.createReply());
        }
        return false;
    }

private:
    // A slow player answers after its delay, the others at once.
    bool Answer(const QDBusConnection& connection, const QDBusMessage& reply) const
    {
        if (delayMs <= 0)
            return connection.send(reply);
        QTimer::singleShot(delayMs, [connection, reply] { connection.send(reply); });
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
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
    if (!bus.isConnected() || !bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + args[2])) {
        std::fprintf(stderr, "fake_mpris_player: cannot serve on %s\n", qPrintable(args[1]));
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
