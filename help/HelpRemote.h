// Streams on topic URLs and the internet session behind remote ones.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class INetSession;

// A read stream on `url`: a file stream for "file" URLs, a remote stream
// through the internet session otherwise; null when it cannot be opened.
QK_EXPORT std::unique_ptr<QkStream> CreateRemoteStream(const String& url);

} // namespace qk

// The help library's internet session (kept by the library), or null when
// there are no proxy settings or no internet library. Installed as the
// platform's session factory for remote streams.
QK_EXTERN_C qk::INetSession* HelpSessionFactory();
