// libFuzzer target over what the update server hands the help viewer: the
// input's lines up to its first NUL byte are archive names, the rest (the
// whole input when there is no NUL) is an "update.inf". Names must keep
// their promises (a safe name stays inside the update root, the order is a
// strict order); the instructions are carried out on a fresh copy of a small
// document archive, whose entry names must all stay acceptable.
#include "helpviewer/HelpUpdateName.h"
#include "helpviewer/HelpUpdater.h"

#include "platform/archive/SimpleFileArchive.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/MemoryFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool PlainName(const qk::String& s)
{
    return !s.empty() && s != "." && s != ".." && std::none_of(s.begin(), s.end(), [](char c) {
        return c == '/' || c == '\\' || uint8_t(c) < 0x20;
    });
}

// The scratch folder (removed when the process ends) and the bytes of the
// document archive every input starts from.
struct Scratch {
    Scratch()
    {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string path = (base / "qkupdate-fuzz-XXXXXX").string();
        if (!mkdtemp(path.data()))
            std::abort();
        folder = path;
        const qk::String zhelp((folder / "zhelp").string());
        {
            qk::SimpleFileArchive archive(zhelp, qk::STREAM_READWRITE);
            for (const char* name : {"index.htm", "pics/logo.png", "Common.css", "old/page.htm"}) {
                qk::QkMemoryStream content(name, std::char_traits<char>::length(name));
                if (!archive.AddFile(qk::String(name), content))
                    std::abort();
            }
            if (!archive.WriteIndex())
                std::abort();
        }
        std::ifstream in(zhelp, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::string original;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qk::viewer::HelpUpdateName;
    static Scratch scratch;
    static qk::test::MemoryFile inf;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const size_t nul = in.find('\0');
    const std::string_view namesText = nul == std::string_view::npos ? in : in.substr(0, nul);
    const std::string_view infText = nul == std::string_view::npos ? in : in.substr(nul + 1);

    std::vector<HelpUpdateName> names;
    for (size_t start = 0; start <= namesText.size() && names.size() < 64;) {
        size_t end = namesText.find('\n', start);
        if (end == std::string_view::npos)
            end = namesText.size();
        names.emplace_back(qk::String(namesText.substr(start, end - start)));
        start = end + 1;
    }
    for (const HelpUpdateName& n : names) {
        if (n.IsSafe() && (!PlainName(n.GetDir()) || !PlainName(n.GetFile())))
            std::abort();
        if (HelpUpdateName::Less(n, n))
            std::abort();
        (void)HelpUpdateName::CreateCommonFileName(n.GetName());
        (void)HelpUpdateName::CreateSizeStr(n.GetName().size() * 1000003ull);
    }
    std::sort(names.begin(), names.end(), HelpUpdateName::Less);
    for (size_t i = 1; i < names.size(); ++i)
        if (HelpUpdateName::Less(names[i], names[i - 1]))
            std::abort();

    if (!inf.Assign(reinterpret_cast<const uint8_t*>(infText.data()), infText.size()))
        return 0;
    const std::string zhelp = (scratch.folder / "work.zhelp").string();
    {
        std::ofstream out(zhelp, std::ios::binary | std::ios::trunc);
        out.write(scratch.original.data(), std::streamsize(scratch.original.size()));
    }
    {
        qk::SimpleFileArchive archive{qk::String(zhelp), qk::STREAM_READWRITE};
        if (!archive.IsOpen())
            std::abort();
        qk::viewer::HelpUpdater::ApplyArchiveInstructions(archive, qk::String(inf.Path()));
        for (uint32_t i = 0; i < archive.GetFileCount(); ++i)
            if (!qk::SimpleFileArchive::IsValidEntryName(archive.GetFileName(i)))
                std::abort();
        (void)archive.WriteIndex();
    }
    fs::remove(zhelp);
    return 0;
}
