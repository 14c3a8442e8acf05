// DocTestHost: a summary reader for the tests that counts its calls, and
// helpers that lay out document folders with chosen modification times.
#pragma once

#include "docmanager/DocCollector.h"
#include "docmanager/DocInfo.h"
#include "docmanager/DocManager.h"
#include "platform/tools/testing/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qk::docmgr::test {

// A document is a text file whose first line is "DOC"; the lines after it
// are "key: value" (title, topic, author, changed, keywords, description,
// created as YYYYMMDD HHMMSShh). Anything else is no document.
class CountingHost {
public:
    DocCollector::Reader Reader()
    {
        return [this](const DirEntry& file) { return Read(file); };
    }
    std::unique_ptr<DocInfo> Read(const DirEntry& file)
    {
        asked.push_back(file.GetName());
        std::ifstream in(file.GetFull());
        std::string line;
        if (!std::getline(in, line) || line != "DOC")
            return nullptr;
        auto doc = std::make_unique<DocInfo>();
        while (std::getline(in, line)) {
            const size_t colon = line.find(": ");
            if (colon == std::string::npos)
                continue;
            const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
            if (key == "title")
                doc->title = value;
            else if (key == "topic")
                doc->topic = value;
            else if (key == "author")
                doc->createdBy = value;
            else if (key == "changed")
                doc->changedBy = value;
            else if (key == "keywords")
                doc->keywords = value;
            else if (key == "description")
                doc->description = value;
            else if (key == "created") {
                doc->createdDate = Date(uint32_t(std::stoul(value.substr(0, value.find(' ')))));
                doc->createdTime = Time(uint32_t(std::stoul(value.substr(value.find(' ') + 1))));
            }
        }
        return doc;
    }
    std::vector<std::string> asked;
};

// Sets a file's modification time to `seconds` after the epoch.
inline void SetMTime(const std::string& path, time_t seconds)
{
    const timespec t[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW);
}

// A document with a summary, dated long ago so that a cache written now is
// newer.
inline std::string WriteDoc(const qk::test::TempDir& dir, const std::string& name,
                            const std::string& title, const std::string& extra = {})
{
    const std::string path = dir.Write(name, "DOC\ntitle: " + title + "\n" + extra);
    SetMTime(path, 1500000000);
    return path;
}

// The document manager of a host whose summaries are CountingHost's.
class TestManager : public DocManager {
public:
    TestManager(Config* config, const String& paths, unsigned char openMode)
        : DocManager(nullptr, config, paths, openMode)
    {
    }
    DocInfo* ReadDocInfo(const DirEntry& file) override { return host.Read(file).release(); }
    unsigned char EditDocSummary(Window*, const DirEntry&) override { return 0; }
    CountingHost host;
};

} // namespace qk::docmgr::test
