// libFuzzer target over the configuration form of help files (";QKH", an
// INI text): the header-only and the full read into a document, then what
// callers read of it (titles, keywords, switches, the main topic).
//
// The reader takes a file name, so each input is written over one scratch
// file of this process (in /dev/shm when there is one); the help library's
// settings live in a scratch folder too, away from the user's.
#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr size_t CONFIG_FUZZ_MAX_INPUT = 64 * 1024;

// The scratch folder, removed when the process ends.
class Scratch {
public:
    Scratch()
    {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string path = (base / "qkhelp-config-fuzz-XXXXXX").string();
        if (mkdtemp(path.data()))
            m_folder = path;
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!m_folder.empty())
            fs::remove_all(m_folder, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    [[nodiscard]] const fs::path& Folder() const { return m_folder; }

private:
    fs::path m_folder;
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!scratch().Folder().empty())
        setenv("XDG_CONFIG_HOME", (scratch().Folder() / "config").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > CONFIG_FUZZ_MAX_INPUT || scratch().Folder().empty())
        return 0;
    const fs::path file = scratch().Folder() / "help.hcf";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const qk::String name(file.string());

    qk::HelpDocInfo header;
    (void)header.ReadHeader(name, /*headerOnly=*/true);

    qk::HelpDocInfo doc;
    if (doc.ReadHeader(name, /*headerOnly=*/false) != 0 || !doc.pTopicTable)
        return 0;
    for (const auto& [id, topic] : doc.pTopicTable->Entries()) {
        (void)doc.GetTitle(topic);
        doc.CheckDynProgramSwitch(topic->aURL);
    }
    if (const qk::HelpKeywordList* keywords = doc.GetKeywordList())
        for (size_t i = 0; i < keywords->Count(); ++i)
            (void)keywords->FindKeyword((*keywords)[i].aText);
    (void)doc.FindSwitchValue(qk::String("System"));
    (void)doc.FindSwitchValue(qk::String("Program"));
    return 0;
}
