// ZdbDBFSwap: the rename protocol of table rebuilds.
//
// Invariant: the table's memo file and table file always belong together
// when no intent file exists; with one, Recover makes them so.
#include "dbengine/drivers/dbf/ZdbDBFSwap.h"

#include "dbengine/drivers/file/ZdbRegularFile.h"
#include "platform/tools/ReplaceFile.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace qk {

namespace {

void SyncFolder(const DirEntry& file)
{
    const int fd = ::open(file.GetPath().GetFull().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool Rename(const DirEntry& from, const DirEntry& to)
{
    return std::rename(from.GetFull().c_str(), to.GetFull().c_str()) == 0;
}

// Version byte of a table file; 0 when it cannot be read.
unsigned char VersionOf(const DirEntry& table)
{
    const std::optional<std::string> head = ZdbRegularFile::ReadHead(table.GetFull(), 1);
    return head && !head->empty() ? static_cast<unsigned char>((*head)[0]) : 0;
}

// Index files rebuilt with the table: "<temp base>~<index>.ndx" becomes
// "<index>.ndx".
void MoveIndexes(const DirEntry& temp)
{
    const std::string prefix = temp.GetBase() + "~";
    std::error_code ec;
    for (const auto& item :
         std::filesystem::directory_iterator(temp.GetPath().GetFull().c_str(), ec)) {
        const std::string name = item.path().filename().string();
        if (name.size() > prefix.size() + 4 && name.starts_with(prefix) && name.ends_with(".ndx"))
            Rename(DirEntry(item.path().string().c_str()),
                   temp.GetPath() + DirEntry(name.substr(prefix.size()).c_str()));
    }
}

void Finish(const DirEntry& table, const DirEntry& temp)
{
    if (temp.Exists()) {
        MoveIndexes(temp);
        for (const char* ext : {"dbt", "fpt"}) {
            const DirEntry memo = temp.WithExtension(ext);
            if (memo.Exists())
                Rename(memo, table.WithExtension(ext));
        }
        if (!Rename(temp, table))
            return; // the intent stays; the next Recover tries again
    }
    // Memo files of the old table that the new one does not use.
    const unsigned char version = VersionOf(table);
    if (version == 0)
        return; // unreadable: nothing is removed on a guess
    if (version <= 0x04 || version == 0xF5)
        table.WithExtension("dbt").Kill();
    if (version != 0xF5)
        table.WithExtension("fpt").Kill();
    SyncFolder(table);
    ZdbDBFSwap::IntentFile(table).Kill();
    SyncFolder(table);
}

} // namespace

DirEntry ZdbDBFSwap::IntentFile(const DirEntry& table)
{
    return DirEntry(table.GetFull() + ".swap");
}

bool ZdbDBFSwap::Commit(const DirEntry& table, const DirEntry& temp)
{
    if (!ReplaceFile(IntentFile(table).GetFull(), temp.GetName()))
        return false;
    Finish(table, temp);
    return !IntentFile(table).Exists();
}

void ZdbDBFSwap::Recover(const DirEntry& table)
{
    const DirEntry intent = IntentFile(table);
    // Nothing but a regular file is an intent of ours (a FIFO would block
    // the read); a name longer than any file name is no intent either.
    const std::optional<std::string> held =
        ZdbRegularFile::ReadHead(intent.GetFull(), NAME_MAX + 1);
    if (!held)
        return;
    const std::string& name = *held;
    // Only a plain name in the table's own folder is followed.
    if (name.empty() || name.size() > NAME_MAX || name.find('/') != std::string::npos ||
        name == "." || name == "..") {
        intent.Kill();
        return;
    }
    Finish(table, table.GetPath() + DirEntry(name.c_str()));
}

} // namespace qk
