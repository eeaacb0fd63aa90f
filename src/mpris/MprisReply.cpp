/*
 * Turns D-Bus replies into plain values by narrowing them in stages. OnlyArgument checks the
 * message kind, signature and argument count, PropertyValue opens the variant around a property,
 * and each reader then tests the exact type inside before converting. A mismatch at any stage ends
 * in nullopt, which PassesOver later tells apart from an error the player sent. No state is kept
 * between calls.
 */
#include "mpris/MprisReply.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>
#include <QVariant>
#include <QVariantMap>

namespace pellucon::mpris {

namespace {

// The one argument of a reply whose signature is `signature`.
std::optional<QVariant> OnlyArgument(const QDBusMessage& reply, QLatin1String signature)
{
    // An error message carries arguments too, usually its text, so the message kind is tested
    // before the content.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != signature ||
        reply.arguments().size() != 1)
        return std::nullopt;
    return reply.arguments().constFirst();
}

// The content of the variant a Properties.Get answers.
std::optional<QVariant> PropertyValue(const QDBusMessage& reply)
{
    const auto argument = OnlyArgument(reply, QLatin1String("v"));
    if (!argument || argument->metaType() != QMetaType::fromType<QDBusVariant>())
        return std::nullopt;
    return qvariant_cast<QDBusVariant>(*argument).variant();
}

// A number of any D-Bus integer type; nullopt for anything else.
std::optional<int64_t> Integer(const QVariant& value)
{
    // The type is tested first because QVariant would also convert a double or a numeric string.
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

std::optional<QStringList> NamesFrom(const QDBusMessage& reply)
{
    const auto argument = OnlyArgument(reply, QLatin1String("as"));
    if (!argument || argument->metaType() != QMetaType::fromType<QStringList>())
        return std::nullopt;
    return argument->toStringList();
}

std::optional<QString> StatusFrom(const QDBusMessage& reply)
{
    const auto value = PropertyValue(reply);
    if (!value || value->metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value->toString();
}

std::optional<int64_t> PositionMsFrom(const QDBusMessage& reply)
{
    const auto value = PropertyValue(reply);
    // Only int64 passes here, whereas the length below may be any integer type.
    if (!value || value->metaType() != QMetaType::fromType<qlonglong>())
        return std::nullopt;
    // Division drops the rest: 1,234,567 microseconds give 1234.
    return value->toLongLong() / 1000;
}

std::optional<int64_t> LengthSecondsFrom(const QDBusMessage& reply)
{
    const auto value = PropertyValue(reply);
    // A container arrives unread, as a QDBusArgument: its signature is
    // checked before it is taken apart.
    if (!value || value->metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto metadata = qvariant_cast<QDBusArgument>(*value);
    if (metadata.currentSignature() != QLatin1String("a{sv}"))
        return std::nullopt;
    const QVariantMap values = qdbus_cast<QVariantMap>(metadata);
    const auto length = values.constFind(QStringLiteral("mpris:length"));
    // A missing length is a valid answer, so it gives -1; nullopt would make PassesOver count the
    // reply against the player.
    if (length == values.cend())
        return -1;
    const auto microseconds = Integer(*length);
    if (!microseconds)
        return std::nullopt;
    // Whole seconds, cut and not rounded: 215,900,000 gives 215.
    return *microseconds / 1'000'000;
}

bool TimedOut(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    const QDBusError::ErrorType error = QDBusError(reply).type();
    // Qt has several codes for a call that ran out of time.
    return error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut;
}

// Meaningful only after a reader gave nullopt, since every ordinary reply answers true here, even
// a well-formed one.
bool PassesOver(const QDBusMessage& unreadReply)
{
    // An answer that was not read was not of the promised type.
    return unreadReply.type() == QDBusMessage::ReplyMessage || TimedOut(unreadReply);
}

} // namespace pellucon::mpris
