#pragma once

// The portal's logo, drawn at start as a PNG so the sim needs no asset files.

#include <string>

[[nodiscard]] std::string logoPng();
