// Helpers for the storage tests.
#include "StorageTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace qk::test {

ScratchDir::ScratchDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "qkstorage-XXXXXX").string();
    if (mkdtemp(templ.data()))
        m_path = templ;
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

int RunScript(const std::string& interpreter, const std::string& script,
              const std::vector<std::string>& args, std::string& out)
{
    ScratchDir dir;
    const std::string file = dir.File("script");
    {
        std::ofstream f(file);
        f << script;
    }
    std::string cmd = interpreter + " '" + file + "'";
    for (const auto& a : args)
        cmd += " '" + a + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    out.clear();
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace qk::test
