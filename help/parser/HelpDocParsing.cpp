// HelpDocInfo members that run the topic parser: filling document-cache
// records and the document's graphic filter.
#include "help/HelpDocInfo.h"
#include "help/HelpGraphicFilter.h"
#include "help/parser/HelpHTMLParser.h"
#include "platform/controls/GraphicFilter.h"

namespace qk {

bool HelpDocInfo::FillCache(HTMLCacheInfo* info)
{
    return info && HelpHTMLParser::FillCacheRecord(this, info, nullptr);
}

GraphicFilter* HelpDocInfo::GetGraphicFilter()
{
    if (!pGraphicFilter)
        pGraphicFilter = CreateGraphicFilter();
    return pGraphicFilter.get();
}

} // namespace qk
