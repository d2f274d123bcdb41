// Arbitrary bytes as the update manifest, and the address it names checked
// the way the download button checks it.

#include "auto_update_service.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto update = AutoUpdateService::readManifest(bytesOf(data, size), QStringLiteral("1.0.0"));
    if (update) {
        if (update->version.isEmpty() || update->url.isEmpty())
            __builtin_trap();
        static_cast<void>(AutoUpdateService::isDownloadableUrl(QUrl(update->url.trimmed(), QUrl::StrictMode)));
    }
    return 0;
}
