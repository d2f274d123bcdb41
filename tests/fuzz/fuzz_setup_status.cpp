// The setup status as the home screen, the progress card and the wizard read
// it, from an arbitrary JSON value.

#include "fuzz_input.h"
#include "setup_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto value = jsonOf(data, size);
    if (!value)
        return 0;
    const QVariantMap status = SetupStatus::toVariant(*value).toMap();
    static_cast<void>(SetupStatus::startStep(status));
    static_cast<void>(SetupStatus::storeSettings(status));
    static_cast<void>(SetupStatus::initialMargin(status));
    static_cast<void>(SetupStatus::settingText(status, QStringLiteral("store_name")));
    static_cast<void>(SetupStatus::settingText(status, QStringLiteral("subdomain"), QStringLiteral("x")));
    static_cast<void>(SetupStatus::progressCardShown(status));
    static_cast<void>(SetupStatus::progressFraction(status));
    static_cast<void>(SetupStatus::isTrue(status.value(QStringLiteral("onboarding_complete"))));
    static_cast<void>(SetupStatus::isFalse(status.value(QStringLiteral("onboarding_complete"))));
    return 0;
}
