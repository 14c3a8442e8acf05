// Helpers for the storage tests: a scratch folder per test and running the
// system Python (with Debian's olefile) on a script.
#pragma once

#include <string>
#include <vector>

namespace qk::test {

// A fresh folder under the system temp dir, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Runs `interpreter` (such as /usr/bin/python3, /usr/bin/perl) on `script`
// with `args`; returns the exit code and fills `out` with standard output.
int RunScript(const std::string& interpreter, const std::string& script,
              const std::vector<std::string>& args, std::string& out);

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace qk::test
