// Symbol visibility for the shipped libraries: everything is hidden unless
// marked QK_EXPORT (exported classes, C entry points).
#pragma once

#define QK_EXPORT __attribute__((visibility("default")))
#define QK_EXTERN_C extern "C" QK_EXPORT
