// HelpParserHost: what the topic parser needs of the document it parses for:
// its switches, its topic ids, the streams of its pages, its document cache,
// its graphic filter and its debug log. The help document implements it; the
// parser knows nothing else of the document.
#pragma once

#include "platform/controls/Graphic.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>

namespace qk {

class GraphicFilter;
class HTMLDocCache;

class QK_EXPORT HelpParserHost {
public:
    // The value of the switch `name` that conditional sections test.
    [[nodiscard]] virtual String FindSwitchValue(const String& name) = 0;
    // The topic id of `url` (an unknown URL gets a new topic); 0 when the
    // document has no topic table.
    [[nodiscard]] virtual uint32_t FindURLTopic(const String& url) = 0;
    // A new stream on the page or picture `url`, or null.
    [[nodiscard]] virtual std::unique_ptr<QkStream> CreateRemoteStream(const String& url) const = 0;
    // The pages the document names for parsing ahead; embedded pages are
    // looked up here first.
    [[nodiscard]] virtual HTMLDocCache& GetDocumentCache() = 0;
    // The filter that imports pictures; made on first need.
    virtual GraphicFilter* GetGraphicFilter() = 0;
    // The icon that stands before a command link (an empty graphic when the
    // document has none).
    [[nodiscard]] virtual Graphic GetCommandIcon() = 0;
    // Whether the document is shown through the plug-in face (title regions
    // and command links are handled differently there).
    [[nodiscard]] virtual bool IsPlugIn() const = 0;
    // A line for the document's debug log; nothing when it keeps none.
    virtual void ShowDebugInfo(const String& title, const String& text) = 0;

protected:
    ~HelpParserHost() = default;
};

} // namespace qk
