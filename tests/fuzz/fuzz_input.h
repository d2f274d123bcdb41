#pragma once

// What every fuzz target shares: the libFuzzer entry point's signature and
// the reading of the fuzzer's bytes as the JSON value a portal could send.

#include "json_coercion.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

[[nodiscard]] inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Bytes that are not JSON, or nest deeper than the program reads, are not a
// value: the targets fed values skip them (the reply target covers that path).
[[nodiscard]] inline std::optional<Json> jsonOf(const std::uint8_t *data, std::size_t size)
{
    return readJson(bytesOf(data, size));
}
