// Helpers for the dBase driver tests: peers run as child processes.
#include "DbfTestSupport.h"

#include "platform/tools/testing/TempDir.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

extern char** environ;

namespace qk::test {

namespace {

bool Run(const std::vector<std::string>& argv, std::string& out)
{
    out.clear();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    std::array<char, 4096> buf;
    for (ssize_t n; (n = ::read(pipeFds[0], buf.data(), buf.size())) > 0;)
        out.append(buf.data(), size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunScript(const char* interpreter, const char* ext, const std::string& script,
               const std::vector<std::string>& args, std::string& out)
{
    TempDir dir;
    const std::string path = dir.Path() + "/script." + ext;
    WriteFile(path, script);
    std::vector<std::string> argv{interpreter, path};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv, out);
}

} // namespace

bool RunPython(const std::string& script, const std::vector<std::string>& args, std::string& out)
{
    return RunScript("/usr/bin/python3", "py", script, args, out);
}

bool RunPerl(const std::string& script, const std::vector<std::string>& args, std::string& out)
{
    return RunScript("/usr/bin/perl", "pl", script, args, out);
}

std::string DbfreadView(const std::string& file, bool withDeleted)
{
    static const char* SCRIPT = R"(
import sys, dbfread
path, deleted = sys.argv[1], sys.argv[2] == "1"
def show(v):
    if v is None: return "NULL"
    if isinstance(v, bytes): return "bytes:" + v.hex()
    if isinstance(v, float) and v == int(v): return repr(int(v))
    return str(v)
t = dbfread.DBF(path, load=False, encoding="cp437", char_decode_errors="strict")
out = []
for r in t.records:
    out.append(" " + "|".join(show(v) for v in r.values()))
if deleted:
    for r in t.deleted:
        out.append("*" + "|".join(show(v) for v in r.values()))
sys.stdout.write("\n".join(out) + "\n")
)";
    std::string out;
    if (!RunPython(SCRIPT, {file, withDeleted ? "1" : "0"}, out))
        return "dbfread failed: " + out;
    return out;
}

} // namespace qk::test
