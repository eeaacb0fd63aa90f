/*
 * Multiplies the stored scale by any factor already in the environment and writes the product
 * back, so a second call would apply the scale again.
 */
#include "gui/WindowScaleStart.h"

#include "settings/SettingsStore.h"
#include "settings/WindowScale.h"

#include <QtGlobal>

#include <exception>

namespace pellucon {

namespace {
constexpr char kScaleFactorVariable[] = "QT_SCALE_FACTOR";
}

QByteArray ScaleFactorText(double scale, const QByteArray& environment)
{
    bool ok = false;
    const double desktop = environment.toDouble(&ok);
    // A scale of 1.5 with 2 in the environment gives 3; with no usable positive number there it
    // stays 1.5.
    const double factor = scale * (ok && desktop > 0 ? desktop : 1.0);
    if (factor == 1.0)
        return {};
    return QByteArray::number(factor, 'g', 6);
}

void SetStoredWindowScale()
{
    double scale = 1.0;
    try {
        SettingsStore store;
        scale = WindowScaleOfText(store.ReadString(kSettingsSection, kWindowScaleSettingName, "1"));
    } catch (const std::exception&) {
        // The variable keeps whatever the environment gave it.
        return;
    }
    const QByteArray factor = ScaleFactorText(scale, qgetenv(kScaleFactorVariable));
    if (!factor.isEmpty())
        qputenv(kScaleFactorVariable, factor);
}

} // namespace pellucon
