// HelpDocInfo as the topic parser's host: filling document-cache records,
// the document's graphic filter, the command-link icon, topic ids of URLs and the debug log.
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpGraphicFilter.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/parser/HelpHTMLParser.h"
#include "platform/controls/GraphicFilter.h"

namespace qk {

bool HelpDocInfo::FillCache(HTMLCacheInfo* info)
{
    return info && HelpHTMLParser::FillCacheRecord(this, info, nullptr);
}

GraphicFilter* HelpDocInfo::GetGraphicFilter()
{
    if (!m_graphicFilter)
        m_graphicFilter = CreateGraphicFilter();
    return m_graphicFilter.get();
}

Graphic HelpDocInfo::GetCommandIcon()
{
    return HelpResGraphic(RID_COMMAND_ICON);
}

uint32_t HelpDocInfo::FindURLTopic(const String& url)
{
    return pTopicTable ? pTopicTable->FindURLTopic(url) : 0;
}

void HelpDocInfo::ShowDebugInfo(const String& title, const String& text)
{
    if (pDebugWindow)
        pDebugWindow->ShowDebugInfo(title, text);
}

} // namespace qk
