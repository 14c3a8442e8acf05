// libdistinfo: the language, version number and transmitter address of the
// installed distribution, read from the record built into the library.
#pragma once

#include "platform/tools/Export.h"

#include <stdint.h>

// The distribution's Windows language id (1043 for Dutch); 0 when the
// record's language field holds no value.
QK_EXTERN_C uint16_t GetLanguage();

// The distribution's version number; 0 when the record holds none.
QK_EXTERN_C uint16_t GetVersionNr();

// The transmitter's http address, without its "TRANS:" key; valid for the
// life of the library.
QK_EXTERN_C const char* GetTransmitter();
