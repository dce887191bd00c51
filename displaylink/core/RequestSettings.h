// How long a request to a display may take, from the settings file's "Display" section.
#pragma once

#include "displaylink/core/HttpClient.h"

class IniFile;

inline constexpr auto kDisplaySection = "Display";

// "RequestTimeout": seconds one exchange may last in all (10..3600, default 120); the
// per-wait limits stay as they are.
HttpTimeouts readRequestTimeouts(const IniFile& ini);
