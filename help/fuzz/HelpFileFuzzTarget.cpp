// The compiled help file reader under arbitrary input: header, every section,
// and a topic table built from what was read.
#include "help/fuzz/HelpFileFuzzTarget.h"

#include "help/CompiledHelpFile.h"
#include "help/TopicTable.h"
#include "platform/tools/QkMemoryStream.h"

namespace qk {

bool HelpFileFuzzOne(const uint8_t* data, size_t size)
{
    if (size > HELPFILE_FUZZ_MAX_INPUT)
        return false;
    // Each section gets a reader of its own, as the lazy scans do, so that a
    // damaged section does not hide the ones after it.
    QkMemoryStream stream(data, size);
    CompiledHelpHeader h;
    if (!CompiledHelpFile(stream, size).ReadHeader(h))
        return false;
    auto fresh = [&](auto&& read) {
        QkMemoryStream s(data, size);
        CompiledHelpFile f(s, size);
        return read(f);
    };
    std::vector<std::pair<uint32_t, String>> topics, titles;
    std::vector<CompiledKeyword> keywords;
    std::vector<std::pair<String, String>> switches;
    std::vector<String> cache;
    std::vector<uint32_t> index;
    bool ok = fresh([&](CompiledHelpFile& f) { return f.ReadTopics(h.nTopicsOffset, topics); });
    ok = fresh([&](CompiledHelpFile& f) { return f.ReadTitles(h.nTitlesOffset, titles); }) && ok;
    ok = fresh([&](CompiledHelpFile& f) { return f.ReadKeywords(h.nKeywordsOffset, keywords); }) &&
         ok;
    ok = fresh([&](CompiledHelpFile& f) { return f.ReadSwitches(h.nSwitchesOffset, switches); }) &&
         ok;
    ok = fresh([&](CompiledHelpFile& f) { return f.ReadDocumentCache(h.nCacheOffset, cache); }) &&
         ok;
    if (topics.size() > TopicTable::MAX_TOPICS)
        return false;
    TopicTable table(false);
    for (auto& [id, url] : topics) {
        Topic* t = new Topic(url, id, 1);
        if (!table.Insert(id, t))
            delete t;
    }
    if (h.nURLIndexOffset && fresh([&](CompiledHelpFile& f) {
            return f.ReadURLIndex(h.nURLIndexOffset, uint16_t(topics.size()), index);
        })) {
        auto ids = std::make_unique<IDs>(0, 128);
        ids->TakeOver(std::move(index));
        table.SetURLIndex(std::move(ids));
    }
    if (!table.IsURLIndexValid())
        table.RebuildURLIndex();
    uint16_t pos = 0;
    for (const auto& [id, url] : topics)
        (void)table.FindURLIndex(url, pos);
    table.Reset();
    return ok;
}

} // namespace qk
