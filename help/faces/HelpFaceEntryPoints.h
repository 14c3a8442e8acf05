// HelpFaceEntryPoints: the names and types of the C entry points of the
// help library's two host faces, for hosts that load libhelpcore by name
// and look them up (dlsym). Strings, windows and links are the platform's;
// a host passes its own and keeps them.
#pragma once

#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {
class HelpPI;
class Window;
class ZHelpInfo;
} // namespace qk

namespace qk::faces {

// The per-file face.
using CreateZHelpInfoFn = ZHelpInfo* (*)(const String* helpFile);
using GetHelpTextFn = void (*)(ZHelpInfo* info, uint32_t topicId, uint16_t first, uint16_t count,
                               uint16_t flags, String* text);
using GetFileNameFn = const String* (*)(ZHelpInfo* info);
using DeleteZHelpInfoFn = void (*)(ZHelpInfo* info);

// The plug-in face.
using CreateHelpPIFn = HelpPI* (*)(Window* parent);
using LoadTopicFn = void (*)(HelpPI* pi, const String* file, uint32_t topicId);
using LoadKeywordTopicFn = void (*)(HelpPI* pi, const String* file, const String* keyword);
using ChangeScaleFn = void (*)(HelpPI* pi, uint16_t percent);
using GetCurScaleFn = uint16_t (*)(HelpPI* pi);
using ResizeFn = void (*)(HelpPI* pi);
using DeleteHelpPIFn = void (*)(HelpPI* pi);
using GetTopicChangedHdlFn = Link* (*)(HelpPI* pi);
using GetTopicTitleFn = const char* (*)(HelpPI* pi);

inline constexpr const char* CREATE_ZHELPINFO = "CreateZHelpInfo";
inline constexpr const char* GET_HELP_TEXT = "GetHelpText";
inline constexpr const char* GET_FILE_NAME = "GetFileName";
inline constexpr const char* DELETE_ZHELPINFO = "DeleteZHelpInfo";
inline constexpr const char* CREATE_HELPPI = "CreateHelpPI";
inline constexpr const char* LOAD_TOPIC = "LoadTopic";
inline constexpr const char* LOAD_KEYWORD_TOPIC = "LoadKeywordTopic";
inline constexpr const char* CHANGE_SCALE = "ChangeScale";
inline constexpr const char* GET_CUR_SCALE = "GetCurScale";
inline constexpr const char* RESIZE = "Resize";
inline constexpr const char* DELETE_HELPPI = "DeleteHelpPI";
inline constexpr const char* GET_TOPIC_CHANGED_HDL = "GetTopicChangedHdl";
inline constexpr const char* GET_TOPIC_TITLE = "GetTopicTitle";

} // namespace qk::faces
